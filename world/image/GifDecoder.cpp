// GIF87a / GIF89a decoder: the first image of a file held in memory, as RGB.
//
// The file is read block by block; extensions are skipped; the image's LZW data is decoded
// row by row into 8-bit colour indices, interlaced rows are put in their places, and the
// indices are mapped through the image's colour table. Transparency, animation, the image's
// place on the logical screen and every later image are not used.
//
// Everything is bounded by the bytes that arrived: a short record fails the decode, a
// short LZW stream leaves the remaining rows as the last decoded row. Every decode keeps
// its state in objects of its own, so decodes may run side by side.
#include "world/image/GifDecoder.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/Text.h"
#include "world/image/ImageDecode.h"

int GifMemoryStream::ReadByte() {
    if (error || pos >= size) {
        error = true;
        return -1;
    }
    return data[pos++];
}

bool GifMemoryStream::Read(void* dst, size_t n) {
    if (error || n > size - pos) {
        error = true;
        return false;
    }
    std::memcpy(dst, data + pos, n);
    pos += n;
    return true;
}

bool GifMemoryStream::Skip(size_t n) {
    if (error || n > size - pos) {
        error = true;
        return false;
    }
    pos += n;
    return true;
}

// Codes are packed least significant bit first into data sub-blocks (a length byte 1 to
// 255, then that many bytes). A zero length, the end of the data or a short sub-block ends
// the code stream for good.
int CGifCodeReader::ReadCode() {
    while (nbits_ < codeSize_) {
        if (blockLeft_ == 0) {
            if (ended_) return -1;
            int len = stream_.ReadByte();
            if (len <= 0 || size_t(len) > stream_.size - stream_.pos) {
                ended_ = true;
                failed_ = len != 0;
                return -1;
            }
            block_ = stream_.data + stream_.pos;
            blockLeft_ = size_t(len);
            stream_.pos += size_t(len);
        }
        bits_ |= uint32_t(*block_++) << nbits_;
        --blockLeft_;
        nbits_ += 8;
    }
    int code = int(bits_ & ((1u << codeSize_) - 1));
    bits_ >>= codeSize_;
    nbits_ -= codeSize_;
    return code;
}

CGifLzwDecoder::CGifLzwDecoder(GifMemoryStream& stream, int minCodeSize, int /*rowLength*/)
    : reader_(stream) {
    initialCodeSize_ = minCodeSize + 1;
    clearCode_ = 1 << minCodeSize;
    endCode_ = clearCode_ + 1;
    for (int c = 0; c < kTableSize; ++c) {
        prefix_[c] = 0;
        suffix_[c] = uint8_t(c);
        length_[c] = 1;
    }
}

void CGifLzwDecoder::Reset() {
    codeSize_ = initialCodeSize_;
    reader_.SetCodeSize(codeSize_);
    nextFree_ = clearCode_ + 2;
    codeLimit_ = 1 << codeSize_;
    // Codes below the clear code are single bytes; their entries never change.
}

void CGifLzwDecoder::Grow() {
    if (nextFree_ >= codeLimit_ && codeSize_ < kMaxCodeSize) {
        ++codeSize_;
        codeLimit_ <<= 1;
        reader_.SetCodeSize(codeSize_);
    }
}

// Reads codes until one is not the clear code; that one must be a single byte, which
// starts a new string. Returns false when the stream ends, at the end code, or on a code
// that the fresh table does not hold.
bool CGifLzwDecoder::FirstAfterClear() {
    int code;
    havePrevious_ = false;
    do {
        Reset();
        code = reader_.ReadCode();
    } while (code == clearCode_);
    if (code < 0) {
        status_ = reader_.Failed() ? kStatusStreamFailed : kStatusStreamEnd;
        finished_ = true;
        return false;
    }
    if (code == endCode_) {
        finished_ = true;
        return false;
    }
    if (code > endCode_) {
        status_ = kStatusBadCode;
        return false;
    }
    oldCode_ = code;
    first_ = uint8_t(code);
    havePrevious_ = true;
    scratch_[kTableSize] = first_;
    pending_ = scratch_ + kTableSize;
    pendingLen_ = 1;
    Grow();
    return true;
}

void CGifLzwDecoder::Start() {
    status_ = 0;
    finished_ = false;
    FirstAfterClear();
}

// Writes the string of a table code ending at end (exclusive), backwards; the code's
// string is length_[code] bytes long. Returns its first byte.
inline uint8_t CGifLzwDecoder::Expand(int code, uint8_t* end) const {
    uint8_t* p = end;
    while (code > endCode_) {
        *--p = suffix_[code];
        code = prefix_[code];
    }
    *--p = uint8_t(code);
    return uint8_t(code);
}

int CGifLzwDecoder::DecodeRow(uint8_t* row, int length) {
    int i = 0;
    status_ = 0;
    if (pendingLen_ > 0) {
        int n = pendingLen_ < length ? pendingLen_ : length;
        std::memcpy(row, pending_, size_t(n));
        pending_ += n;
        pendingLen_ -= n;
        i = n;
    }
    while (i < length && !finished_) {
        int code = reader_.ReadCode();
        if (code < 0) {
            status_ = reader_.Failed() ? kStatusStreamFailed : kStatusStreamEnd;
            finished_ = true;
            break;
        }
        if (code == clearCode_) {
            if (!FirstAfterClear()) break;
            row[i++] = first_;
            pendingLen_ = 0;
            continue;
        }
        if (code == endCode_) {
            finished_ = true;
            break;
        }
        if (!havePrevious_) {
            // After a bad first code only a single byte can begin a string again.
            if (code > endCode_) {
                status_ = kStatusBadCode;
                break;
            }
            oldCode_ = code;
            first_ = uint8_t(code);
            havePrevious_ = true;
            row[i++] = first_;
            Grow();
            continue;
        }
        if (code > nextFree_ || (code == nextFree_ && nextFree_ >= kTableSize)) {
            status_ = kStatusBadCode;
            break;
        }
        // The new entry (when the table has room) is the previous string plus the first byte
        // of this one. Its prefix is always an older entry, so no chain can loop.
        int len;
        uint8_t* end;
        bool direct;
        if (code == nextFree_) {
            // The string is the previous one followed by its own first byte.
            len = length_[oldCode_] + 1;
            direct = len <= length - i;
            end = direct ? row + i + len : scratch_ + kTableSize + 1;
            end[-1] = first_;
            first_ = Expand(oldCode_, end - 1);
        } else {
            len = length_[code];
            direct = len <= length - i;
            end = direct ? row + i + len : scratch_ + kTableSize + 1;
            first_ = Expand(code, end);
        }
        if (direct) {
            i += len;
        } else {
            int n = length - i;
            std::memcpy(row + i, end - len, size_t(n));
            i = length;
            pending_ = end - len + n;
            pendingLen_ = len - n;
        }
        if (nextFree_ < kTableSize) {
            prefix_[nextFree_] = uint16_t(oldCode_);
            suffix_[nextFree_] = first_;
            length_[nextFree_] = uint16_t(length_[oldCode_] + 1);
            ++nextFree_;
            Grow();
        }
        // A full table keeps decoding with its entries frozen until a clear code comes.
        oldCode_ = code;
    }
    return i;
}

// The row order of an interlaced image: every 8th row from 0, every 8th from 4, every 4th
// from 2, every 2nd from 1.
int world::GifInterlace::Next(int height) {
    static const int kStep[4] = {8, 8, 4, 2};
    static const int kFirst[4] = {0, 4, 2, 1};
    row += kStep[pass];
    while (row >= height && pass < 3) {
        ++pass;
        row = kFirst[pass];
    }
    return row;
}

namespace {

struct GifHeaderRecord {
    uint8_t sig[3];
    uint8_t ver[3];
};

struct ColourTable {
    // 256 entries, zero beyond what the file gives: an index past the table reads black.
    uint8_t rgb[256 * 3] = {};
    int count = 0;
};

bool ReadColourTable(GifMemoryStream& s, int flags, ColourTable& table) {
    int n = 1 << ((flags & 7) + 1);
    if (!s.Read(table.rgb, size_t(n) * 3)) return false;
    table.count = n;
    // A table that ends the file leaves nothing to decode.
    return !s.error && s.pos < s.size;
}

bool GifSkipSubBlocks(GifMemoryStream& s) {
    int len = s.ReadByte();
    while (len > 0) {
        if (!s.Skip(size_t(len))) return false;
        len = s.ReadByte();
    }
    return len == 0;
}

bool GifReadExtension(GifMemoryStream& s) {
    uint8_t record[13];
    switch (s.ReadByte()) {
        case 0x01:  // plain text
            if (!s.Read(record, 13)) return false;
            break;
        case 0xF9:  // graphic control
            if (!s.Read(record, 5)) return false;
            break;
        case 0xFE:  // comment
            break;
        case 0xFF:  // application
            if (!s.Read(record, 12)) return false;
            break;
        default:
            return false;
    }
    GifSkipSubBlocks(s);
    return true;
}

struct GifImage {
    int width = 0;
    int height = 0;
    bool localTable = false;
    ColourTable local;
    std::unique_ptr<uint8_t[]> indices;  // width x height, row-major, zero-filled
};

// An image whose decoded pixels would pass maxBytes is refused before any is decoded, its
// size kept in image.
bool GifReadImage(GifMemoryStream& s, GifImage& image, int64_t maxBytes) {
    uint8_t desc[9];
    if (!s.Read(desc, 9)) return false;
    image.width = platform::Get16(desc + 4);
    image.height = platform::Get16(desc + 6);
    int flags = desc[8];
    if (flags & 0x80) {
        if (!ReadColourTable(s, flags, image.local)) return false;
        image.localTable = true;
    }
    if (!world::ImageSizeAllowed(image.width, image.height)) return false;
    if (int64_t(image.width) * image.height * 3 > maxBytes) return false;
    int minCodeSize = s.ReadByte();
    // The 4096-entry tables hold codes of at most 12 bits, so 11 is the largest minimum.
    if (minCodeSize < 0 || minCodeSize > 11) return false;

    size_t total = size_t(image.width) * size_t(image.height);
    image.indices.reset(new (std::nothrow) uint8_t[total]());
    std::unique_ptr<CGifLzwDecoder> lzw(new (std::nothrow)
                                            CGifLzwDecoder(s, minCodeSize, image.width));
    if (!image.indices || !lzw) return false;

    lzw->Start();
    bool interlaced = (flags & 0x40) != 0;
    world::GifInterlace order;
    const uint8_t* previous = nullptr;
    for (int r = 0; r < image.height; ++r) {
        int dest = interlaced ? order.Next(image.height) : r;
        if (dest < 0 || dest >= image.height) continue;
        uint8_t* row = image.indices.get() + size_t(dest) * size_t(image.width);
        int done = lzw->DecodeRow(row, image.width);
        // What the codes did not reach keeps the values of the row decoded before.
        if (done < image.width && previous)
            std::memcpy(row + done, previous + done, size_t(image.width - done));
        previous = row;
    }
    return true;
}

// Header, screen descriptor, global colour table and the blocks up to the first image.
bool GifReadFile(GifMemoryStream& s, ColourTable& global, GifImage& image, int64_t maxBytes) {
    GifHeaderRecord header;
    if (!s.Read(&header, sizeof header)) return false;
    if (std::memcmp(header.sig, "GIF", 3) != 0 ||
        (std::memcmp(header.ver, "87a", 3) != 0 && std::memcmp(header.ver, "89a", 3) != 0))
        return false;
    uint8_t screen[7];
    if (!s.Read(screen, 7)) return false;
    if (screen[4] & 0x80) {
        if (!ReadColourTable(s, screen[4], global)) return false;
    }
    for (;;) {
        int id = s.ReadByte();
        if (id < 1) return false;
        if (id == 0x2C) return GifReadImage(s, image, maxBytes);
        if (id != 0x21) return false;  // the trailer or garbage before any image
        if (!GifReadExtension(s)) return false;
    }
}

}  // namespace

unsigned char* GifDecodeToRgb(GifMemoryStream& s, int* width, int* height, int flags,
                              int64_t maxBytes) {
    std::unique_ptr<ColourTable> global(new (std::nothrow) ColourTable);
    std::unique_ptr<GifImage> image(new (std::nothrow) GifImage);
    if (!global || !image) return nullptr;
    if (!GifReadFile(s, *global, *image, maxBytes)) {
        if (!image->indices && world::ImageSizeAllowed(image->width, image->height) &&
            int64_t(image->width) * image->height * 3 > maxBytes) {
            *width = image->width;
            *height = image->height;
        }
        return nullptr;
    }
    const ColourTable& table = image->localTable ? image->local : *global;

    uint8_t map[256 * 3];
    for (int c = 0; c < 256; ++c) {
        const uint8_t* e = table.rgb + c * 3;
        bool bgr = (flags & DECODE_BGR) != 0;
        map[c * 3 + 0] = bgr ? e[2] : e[0];
        map[c * 3 + 1] = e[1];
        map[c * 3 + 2] = bgr ? e[0] : e[2];
    }
    const int w = image->width, h = image->height;
    size_t stride = size_t(w) * 3;
    auto* out = static_cast<unsigned char*>(std::malloc(stride * size_t(h)));
    if (!out) return nullptr;
    for (int y = 0; y < h; ++y) {
        int src = (flags & DECODE_BOTTOM_UP) ? h - 1 - y : y;
        const uint8_t* in = image->indices.get() + size_t(src) * size_t(w);
        unsigned char* o = out + size_t(y) * stride;
        for (int x = 0; x < w; ++x) {
            const uint8_t* e = map + in[x] * 3;
            o[0] = e[0];
            o[1] = e[1];
            o[2] = e[2];
            o += 3;
        }
    }
    *width = w;
    *height = h;
    return out;
}

unsigned char* GifMemoryToRgbWithin(const unsigned char* data, size_t size, int* width, int* height,
                                    int flags, int64_t maxBytes) {
    if (!data || !width || !height) return nullptr;
    GifMemoryStream stream{data, size, 0, false};
    return GifDecodeToRgb(stream, width, height, flags, maxBytes);
}

unsigned char* GifMemoryToRgb(const unsigned char* data, size_t size, int* width, int* height,
                              int flags) {
    return GifMemoryToRgbWithin(data, size, width, height, flags, INT64_MAX);
}
