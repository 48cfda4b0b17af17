// The view's background bitmap (wx side of BackgroundImage.h).
#pragma once

#include <cstdint>
#include <string>

class wxBitmap;

namespace world {

// Loads the named BMP, GIF or JPEG file into a new bitmap of 3w x 3h holding the picture
// nine times; the caller owns it. Null when the file cannot be read or decoded (the view
// has then no background bitmap). *tileWidth and *tileHeight receive w and h on success,
// and when the tiled pixels would pass maxBytes (LoadBackgroundPixels). User-interface
// thread only.
wxBitmap* LoadBackgroundBitmap(const std::string& name, int* tileWidth, int* tileHeight,
                               int64_t maxBytes = INT64_MAX);

}  // namespace world
