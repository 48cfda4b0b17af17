/*
 * Wraps the tiled pixels of a background file in a wxBitmap that the caller owns.
 */
#include "world/image/BackgroundBitmap.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include "world/image/BackgroundImage.h"

namespace world {

wxBitmap* LoadBackgroundBitmap(const std::string& name, int* tileWidth, int* tileHeight,
                               int64_t maxBytes) {
    int w = 0, h = 0;
    unsigned char* tiled = LoadBackgroundPixels(name, &w, &h, maxBytes);
    // Here w and h are nonzero only when the tiling would pass maxBytes, so a caller can tell that
    // from an unreadable file.
    if (!tiled) {
        if (tileWidth) *tileWidth = w;
        if (tileHeight) *tileHeight = h;
        return nullptr;
    }
    // wxImage takes the malloc buffer over and frees it.
    wxImage image(w * 3, h * 3, tiled, false);
    auto* bitmap = new wxBitmap(image);
    if (!bitmap->IsOk()) {
        delete bitmap;
        return nullptr;
    }
    if (tileWidth) *tileWidth = w;
    if (tileHeight) *tileHeight = h;
    return bitmap;
}

}  // namespace world
