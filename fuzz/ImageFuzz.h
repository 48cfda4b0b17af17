// One image decoder on arbitrary bytes, with each flag combination (the last byte
// picks them).
#pragma once

#include <cstddef>
#include <cstdlib>

using ImageDecoder = unsigned char* (*)(const unsigned char* data, size_t size, int* width,
                                        int* height, int flags);

inline int FuzzImageDecoder(ImageDecoder decode, const unsigned char* data, size_t size) {
    int flags = size ? data[size - 1] & 3 : 0;
    int w = 0, h = 0;
    unsigned char* px = decode(data, size, &w, &h, flags);
    if (px) {
        // Touch the whole buffer so a short allocation shows.
        volatile unsigned sum = 0;
        (void)sum;
        for (size_t i = 0; i < size_t(w) * size_t(h) * 3; i += 997) sum += px[i];
        sum += px[size_t(w) * size_t(h) * 3 - 1];
        std::free(px);
    }
    return 0;
}
