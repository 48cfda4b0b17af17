// Windows bitmap (BMP / device-independent bitmap) reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace world {

// A packed device-independent bitmap: a 40-byte BITMAPINFOHEADER (a 12-byte core header
// is widened to it), the colour table of 4-byte entries (B, G, R, 0), then the pixel rows
// as the format lays them out (bottom-up unless the height is negative, each row padded to
// a multiple of 4 bytes). Pixel bytes the file did not hold are zero.
struct PackedDib {
    std::vector<uint8_t> block;
    int width = 0;
    int height = 0;          // as in the header: negative for top-down rows
    int bitCount = 0;        // 1, 4, 8, 16, 24 or 32
    int colours = 0;         // entries in the colour table, at most 256
    size_t stride = 0;       // bytes per pixel row
    size_t pixelOffset = 0;  // where the rows begin in block

    const uint8_t* Pixels() const { return block.data() + pixelOffset; }
};

// Parses a BMP file held in memory, with or without its 14-byte file header. Only
// uncompressed bitmaps are read. False for anything malformed or too large.
bool ReadDibMemory(const uint8_t* data, size_t size, PackedDib& out);

// The bitmap as packed 3-byte pixels per the decoder contract (ImageDecode.h): a malloc
// buffer, or null.
unsigned char* DibToRgb(const PackedDib& dib, int* width, int* height, int flags);

}  // namespace world

// Reads a BMP file from disk (a regular file under the image size cap).
bool ReadDIBFile(const std::string& path, world::PackedDib& out);
