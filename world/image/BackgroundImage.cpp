/*
 * Picks a decoder from the file's name, decodes one tile to packed RGB and copies it into a three
 * by three malloc buffer. The byte limit is for the tiled result, so each tile is held to a ninth
 * of it. The single tile is freed here; the caller gets just the tiled buffer.
 */
#include "world/image/BackgroundImage.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "world/image/BmpReader.h"
#include "world/image/ImageDecode.h"
#include "world/image/ImageFile.h"

namespace world {

BackgroundKind BackgroundKindOf(const std::string& name) {
    std::string lower(name);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    auto has = [&](const char* ext) { return lower.find(ext) != std::string::npos; };
    // The order of these tests decides, not the place in the name: "a.gif.bmp" is Bmp, and
    // "a.rgb.gif" is None.
    if (has(".bmp")) return BackgroundKind::Bmp;
    if (has(".rgb")) return BackgroundKind::None;
    if (has(".gif")) return BackgroundKind::Gif;
    if (has(".jpg")) return BackgroundKind::Jpeg;
    return BackgroundKind::None;  // ".fif" has no decoder; other names no reader
}

unsigned char* TileThreeByThree(const unsigned char* rgb, int w, int h) {
    // The tiled size is what must be allowed; widening first keeps the tripling from overflowing
    // int.
    if (!rgb || !ImageSizeAllowed(int64_t(w) * 3, int64_t(h) * 3)) return nullptr;
    const size_t tileStride = size_t(w) * 3;
    const size_t stride = tileStride * 3;
    auto* out = static_cast<unsigned char*>(std::malloc(stride * size_t(h) * 3));
    if (!out) return nullptr;
    for (int ty = 0; ty < 3; ++ty)
        for (int y = 0; y < h; ++y) {
            // With w = 2 and h = 2, stride is 18, so ty = 1, y = 0 starts at byte 36.
            unsigned char* row = out + (size_t(ty) * size_t(h) + size_t(y)) * stride;
            const unsigned char* src = rgb + size_t(y) * tileStride;
            for (int tx = 0; tx < 3; ++tx)
                std::memcpy(row + size_t(tx) * tileStride, src, tileStride);
        }
    return out;
}

unsigned char* LoadBackgroundPixels(const std::string& name, int* tileWidth, int* tileHeight,
                                    int64_t maxBytes) {
    if (!tileWidth || !tileHeight) return nullptr;
    BackgroundKind kind = BackgroundKindOf(name);
    if (kind == BackgroundKind::None) return nullptr;
    // The tiled picture holds nine tiles of three bytes a pixel.
    const int64_t tileRoom = maxBytes / 9;
    int w = 0, h = 0;
    unsigned char* px = nullptr;
    if (kind == BackgroundKind::Bmp) {
        PackedDib dib;
        if (!ReadDIBFile(name, dib)) return nullptr;
        px = DibToRgb(dib, &w, &h, 0);
    } else {
        std::vector<unsigned char> bytes;
        if (!ReadImageFile(name, bytes)) return nullptr;
        px = kind == BackgroundKind::Gif
                 ? GifMemoryToRgbWithin(bytes.data(), bytes.size(), &w, &h, 0, tileRoom)
                 : JpegMemoryToRgbWithin(bytes.data(), bytes.size(), &w, &h, 0, tileRoom);
    }
    // DibToRgb takes no limit, so an oversized BMP is caught here after decoding. With maxBytes
    // 900, tileRoom is 100: a 6 x 6 tile needs 108 bytes and is refused.
    const bool pastRoom = int64_t(w) * h * 3 > tileRoom;
    if (px && pastRoom) {
        std::free(px);
        px = nullptr;
    }
    if (pastRoom) {
        *tileWidth = w;
        *tileHeight = h;
    }
    if (!px) return nullptr;
    unsigned char* tiled = TileThreeByThree(px, w, h);
    std::free(px);
    if (!tiled) return nullptr;
    *tileWidth = w;
    *tileHeight = h;
    return tiled;
}

}  // namespace world
