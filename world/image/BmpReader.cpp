/*
 * Reads an uncompressed BMP into one normalised block and turns that block into packed 3-byte
 * pixels. ReadDibMemory checks the header, then writes a fresh 40-byte header, a table of 4-byte
 * entries and the rows into a PackedDib. DibToRgb relies on the sizes and offsets kept there, so
 * the structure must be filled first. Rows keep the file's order until DibToRgb, which settles it
 * together with the caller's flags.
 */
#include "world/image/BmpReader.h"

#include <cstdlib>
#include <cstring>

#include "platform/Text.h"
#include "world/image/ImageDecode.h"
#include "world/image/ImageFile.h"

namespace world {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kCoreHeaderSize = 12;

using platform::Get16;
using platform::Get32;
using platform::Put16;
using platform::Put32;

int ColoursForBits(int bits) {
    switch (bits) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        default:
            return 0;
    }
}

}  // namespace

bool ReadDibMemory(const uint8_t* data, size_t size, PackedDib& out) {
    out = PackedDib();
    if (!data) return false;
    // A file header ("BM") is optional; without it the info header starts the data.
    size_t start = 0;
    // Stays -1 when there is no file header; the rows are then taken to follow the colour table
    // directly.
    int64_t offBits = -1;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        if (size < kFileHeaderSize) return false;
        offBits = Get32(data + 10);
        start = kFileHeaderSize;
    }
    // The subtraction cannot wrap: start is 0, or 14 once size is known to be at least 14.
    if (size - start < 4) return false;
    const uint8_t* h = data + start;
    const uint32_t headerSize = Get32(h);
    int64_t width, height;
    int bits;
    uint32_t compression = 0;
    int64_t clrUsed = 0;
    const bool core = headerSize == kCoreHeaderSize;
    if (core) {
        // A core header has no compression or colour count field, so both keep their zeros from
        // above.
        if (size - start < kCoreHeaderSize) return false;
        width = Get16(h + 4);
        height = Get16(h + 6);
        bits = Get16(h + 10);
    } else if (headerSize == kInfoHeaderSize) {
        if (size - start < kInfoHeaderSize) return false;
        width = int32_t(Get32(h + 4));
        // Read as signed, because a negative height marks top-down rows.
        height = int32_t(Get32(h + 8));
        bits = Get16(h + 14);
        compression = Get32(h + 16);
        clrUsed = Get32(h + 32);
    } else {
        return false;
    }
    if (compression != 0) return false;  // only uncompressed (BI_RGB) rows
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    const int64_t rows = height < 0 ? -height : height;
    if (!ImageSizeAllowed(width, rows)) return false;
    // A count of 0 means the full table for the depth: 256 entries at 8 bits, none at 16 bits or
    // more, where the pixels hold their colours themselves.
    int64_t colours = (!core && clrUsed != 0) ? clrUsed : ColoursForBits(bits);
    if (colours > 256) return false;
    // Rows are padded to whole 32-bit words: 5 pixels at 24 bits are 120 bits, which round up to 4
    // words or 16 bytes.
    const int64_t stride = ((width * bits + 31) / 32) * 4;
    const int64_t imageBytes = stride * rows;
    const int64_t paletteBytes = colours * 4;

    // Zero-filled, which is what lets the copies below stop early on a short file.
    out.block.assign(size_t(kInfoHeaderSize + paletteBytes + imageBytes), 0);
    uint8_t* b = out.block.data();
    Put32(b, kInfoHeaderSize);
    Put32(b + 4, uint32_t(int32_t(width)));
    Put32(b + 8, uint32_t(int32_t(height)));
    Put16(b + 12, 1);
    Put16(b + 14, uint16_t(bits));
    Put32(b + 16, 0);
    Put32(b + 20, uint32_t(imageBytes));
    if (!core) {
        // Copied for the 40-byte header alone; in a core file these bytes lie beyond the header.
        std::memcpy(b + 24, h + 24, 8);  // resolutions
    }
    Put32(b + 32, uint32_t(colours));
    Put32(b + 36, uint32_t(colours));

    // The colour table follows the header; a core header's entries are 3 bytes.
    size_t pos = start + headerSize;
    const size_t entrySize = core ? 3 : 4;
    uint8_t* table = b + kInfoHeaderSize;
    for (int64_t i = 0; i < colours; ++i) {
        // size < pos is tested first, since the unsigned difference would otherwise wrap to a huge
        // number.
        if (size < pos || size - pos < entrySize) break;  // the rest stays black
        table[i * 4 + 0] = data[pos];
        table[i * 4 + 1] = data[pos + 1];
        table[i * 4 + 2] = data[pos + 2];
        table[i * 4 + 3] = 0;
        pos += entrySize;
    }
    // The file header's offset wins over the running position, so a gap between table and rows is
    // skipped. An offset past the end leaves the whole picture zero.
    if (offBits >= 0) pos = size_t(offBits);
    // Rows the file does not hold stay zero.
    size_t pixelOffset = size_t(kInfoHeaderSize + paletteBytes);
    if (pos < size) {
        size_t n = size - pos;
        if (n > size_t(imageBytes)) n = size_t(imageBytes);
        std::memcpy(b + pixelOffset, data + pos, n);
    }
    out.width = int(width);
    out.height = int(height);
    out.bitCount = bits;
    out.colours = int(colours);
    out.stride = size_t(stride);
    out.pixelOffset = pixelOffset;
    return true;
}

unsigned char* DibToRgb(const PackedDib& dib, int* width, int* height, int flags) {
    // A default PackedDib, as a failed read may leave it, has width 0 and ends here. The block
    // must also hold each row in full, because the loops below do not check again.
    if (!width || !height || dib.width <= 0 || dib.height == 0 ||
        dib.block.size() <
            dib.pixelOffset +
                dib.stride * size_t(dib.height < 0 ? -int64_t(dib.height) : dib.height))
        return nullptr;
    const int w = dib.width;
    const int h = dib.height < 0 ? -dib.height : dib.height;
    const bool bgr = (flags & DECODE_BGR) != 0;
    // The colour table as output triples; indices past it read black.
    uint8_t map[256 * 3] = {};
    const uint8_t* table = dib.block.data() + kInfoHeaderSize;
    for (int i = 0; i < dib.colours; ++i) {
        // Table entries are stored B, G, R, so the RGB case swaps the outer two.
        map[i * 3 + 0] = bgr ? table[i * 4 + 0] : table[i * 4 + 2];
        map[i * 3 + 1] = table[i * 4 + 1];
        map[i * 3 + 2] = bgr ? table[i * 4 + 2] : table[i * 4 + 0];
    }
    const size_t outStride = size_t(w) * 3;
    auto* out = static_cast<unsigned char*>(std::malloc(outStride * size_t(h)));
    if (!out) return nullptr;
    for (int y = 0; y < h; ++y) {
        // y counts output rows; top is the picture's top row unless bottom-up is asked.
        int top = (flags & DECODE_BOTTOM_UP) ? h - 1 - y : y;
        // Bottom-up files hold the top row last: with h = 4, output row 0 reads file row 3. If
        // bottom-up output is asked too, top is 3 and file row 0 is read, so the two flips cancel.
        int fileRow = dib.height > 0 ? h - 1 - top : top;
        const uint8_t* in = dib.Pixels() + size_t(fileRow) * dib.stride;
        unsigned char* o = out + size_t(y) * outStride;
        switch (dib.bitCount) {
            case 1:
            case 4:
            case 8: {
                const int bits = dib.bitCount;
                const int perByte = 8 / bits;
                const int mask = (1 << bits) - 1;
                for (int x = 0; x < w; ++x) {
                    // The leftmost pixel sits in the highest bits: at 4 bits x = 0 shifts by 4 and
                    // x = 1 by 0.
                    int shift = 8 - bits * (x % perByte + 1);
                    int index = (in[x / perByte] >> shift) & mask;
                    // The mask keeps the index at 255 or less, so it stays inside map even when
                    // the file's table is shorter.
                    std::memcpy(o + x * 3, map + index * 3, 3);
                }
                break;
            }
            case 16:
                for (int x = 0; x < w; ++x) {
                    unsigned v = unsigned(in[x * 2]) | (unsigned(in[x * 2 + 1]) << 8);
                    // Five bits per colour with red highest; the top bit is ignored.
                    unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
                    // Repeating the high bits in the low ones spreads 0 to 31 over 0 to 255: 31
                    // gives 248 | 7 = 255, and 16 gives 128 | 4 = 132.
                    r = (r << 3) | (r >> 2);
                    g = (g << 3) | (g >> 2);
                    b = (b << 3) | (b >> 2);
                    o[x * 3 + 0] = uint8_t(bgr ? b : r);
                    o[x * 3 + 1] = uint8_t(g);
                    o[x * 3 + 2] = uint8_t(bgr ? r : b);
                }
                break;
            case 24:
            case 32: {
                // At 32 bits the fourth byte of each pixel is stepped over.
                const int step = dib.bitCount / 8;
                for (int x = 0; x < w; ++x) {
                    const uint8_t* p = in + size_t(x) * step;
                    o[x * 3 + 0] = bgr ? p[0] : p[2];
                    o[x * 3 + 1] = p[1];
                    o[x * 3 + 2] = bgr ? p[2] : p[0];
                }
                break;
            }
            default:
                // ReadDibMemory lets no other depth through; this covers a PackedDib filled
                // elsewhere.
                std::free(out);
                return nullptr;
        }
    }
    *width = w;
    *height = h;
    return out;
}

}  // namespace world

unsigned char* world::BmpMemoryToRgb(const unsigned char* data, size_t size, int* width,
                                     int* height, int flags) {
    world::PackedDib dib;
    if (!world::ReadDibMemory(data, size, dib)) return nullptr;
    return world::DibToRgb(dib, width, height, flags);
}

bool ReadDIBFile(const std::string& path, world::PackedDib& out) {
    std::vector<unsigned char> bytes;
    // When the file cannot be read, out keeps its old contents; ReadDibMemory, once reached,
    // clears it first.
    if (!world::ReadImageFile(path, bytes)) return false;
    return world::ReadDibMemory(bytes.data(), bytes.size(), out);
}
