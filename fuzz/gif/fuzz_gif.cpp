// The GIF decoder on arbitrary bytes, with each flag combination.
#include <cstdlib>

#include "world/image/ImageDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  int flags = size ? data[size - 1] & 3 : 0;
  int w = 0, h = 0;
  unsigned char* px = GifMemoryToRgb(data, size, &w, &h, flags);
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
