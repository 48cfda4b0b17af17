// The picture behind a world's "backgroundimage" Info node: one BMP, GIF or JPEG file
// repeated three times across and three times down.
#pragma once

#include <cstdint>
#include <string>

namespace world {

enum class BackgroundKind { None, Bmp, Gif, Jpeg };

// By the first of ".bmp", ".rgb", ".gif", ".jpg", ".fif" that the name contains, without
// regard to case; SGI RGB, FIF and any other name give None.
BackgroundKind BackgroundKindOf(const std::string& name);

// The 3 x 3 tiling of a w x h RGB picture (rows top-down, packed): a malloc buffer of
// 3w x 3h pixels, or null when that is beyond the image caps or memory.
unsigned char* TileThreeByThree(const unsigned char* rgb, int w, int h);

// Reads and decodes the file and tiles it: the tiled RGB pixels (3w x 3h, top-down rows,
// malloc, the caller frees), or null. *tileWidth and *tileHeight receive w and h, also
// when the tiled picture would pass maxBytes (then nothing is tiled, and a GIF or JPEG is
// not decoded).
unsigned char* LoadBackgroundPixels(const std::string& name, int* tileWidth, int* tileHeight,
                                    int64_t maxBytes = INT64_MAX);

}  // namespace world
