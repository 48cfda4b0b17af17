// Small image files made by the tests: GIFs by hand and by giflib, JPEGs by libjpeg, BMPs
// by hand.
#pragma once

#include <gif_lib.h>
#include <jpeglib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace fixtures {

using Bytes = std::vector<uint8_t>;

inline void Append(Bytes& b, const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
}
inline void Put16(Bytes& b, int v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// Pixels that malloc returned, freed with the owner.
struct Pixels {
    unsigned char* p = nullptr;
    int w = -1, h = -1;
    Pixels() = default;
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;
    ~Pixels() { std::free(p); }
    explicit operator bool() const { return p != nullptr; }
    Bytes Vec() const { return p ? Bytes(p, p + size_t(w) * h * 3) : Bytes(); }
};

template <typename Decoder>
void Decode(Decoder decoder, const Bytes& file, Pixels& out, int flags = 0) {
    std::free(out.p);
    out.p = decoder(file.data(), file.size(), &out.w, &out.h, flags);
}

// ---- GIF by hand ----

// LZW codes packed least significant bit first.
struct CodeWriter {
    Bytes bytes;
    uint32_t acc = 0;
    int n = 0;
    void Put(int code, int width) {
        acc |= uint32_t(code) << n;
        n += width;
        while (n >= 8) {
            bytes.push_back(uint8_t(acc));
            acc >>= 8;
            n -= 8;
        }
    }
    Bytes Finish() {
        if (n > 0) bytes.push_back(uint8_t(acc));
        n = 0;
        acc = 0;
        return bytes;
    }
};

// Splits data into sub-blocks of at most 255 bytes and ends them with a zero length.
inline Bytes SubBlocks(const Bytes& data, bool terminate = true) {
    Bytes out;
    for (size_t i = 0; i < data.size(); i += 255) {
        size_t n = std::min<size_t>(255, data.size() - i);
        out.push_back(uint8_t(n));
        out.insert(out.end(), data.begin() + i, data.begin() + i + n);
    }
    if (terminate) out.push_back(0);
    return out;
}

// Codes given explicitly with their widths, as a decoder following the table would read
// them.
struct Code {
    int value;
    int width;
};
inline Bytes PackCodes(const std::vector<Code>& codes) {
    CodeWriter w;
    for (const Code& c : codes) w.Put(c.value, c.width);
    return w.Finish();
}

// Every pixel as a literal code, the code width following the decoder's table as it
// fills; with clearWhenFull a clear code is sent whenever the table is full, without it
// the table stays full and frozen.
inline Bytes LzwLiterals(const Bytes& indices, int minCodeSize, bool clearWhenFull = true) {
    CodeWriter w;
    const int clear = 1 << minCodeSize, end = clear + 1;
    int size = minCodeSize + 1, nextFree = clear + 2, limit = 1 << size;
    bool first = true;
    w.Put(clear, size);
    for (uint8_t px : indices) {
        if (!first && nextFree >= 4096 && clearWhenFull) {
            w.Put(clear, size);
            size = minCodeSize + 1;
            nextFree = clear + 2;
            limit = 1 << size;
            first = true;
        }
        w.Put(px, size);
        if (!first && nextFree < 4096) ++nextFree;
        first = false;
        if (nextFree >= limit && size < 12) {
            ++size;
            limit <<= 1;
        }
    }
    w.Put(end, size);
    return w.Finish();
}

inline Bytes Palette(int entries, int seed) {
    Bytes p;
    for (int i = 0; i < entries; ++i) {
        p.push_back(uint8_t(10 + i * 7 + seed));
        p.push_back(uint8_t(200 - i * 3 + seed));
        p.push_back(uint8_t(i * 13 + 1 + seed));
    }
    return p;
}

// Table-size bits for a palette of 2^(bits+1) entries.
inline int TableBits(size_t paletteBytes) {
    int n = int(paletteBytes / 3), bits = 0;
    while ((2 << bits) < n) ++bits;
    return bits;
}

inline Bytes GifHeader(const char* version, int w, int h, const Bytes& globalPalette) {
    Bytes b = {'G', 'I', 'F'};
    for (int i = 0; i < 3; ++i) b.push_back(uint8_t(version[i]));
    Put16(b, w);
    Put16(b, h);
    b.push_back(globalPalette.empty() ? 0 : uint8_t(0x80 | 0x70 | TableBits(globalPalette.size())));
    b.push_back(0);
    b.push_back(0);
    Append(b, globalPalette);
    return b;
}

inline Bytes GifImageBlock(int w, int h, const Bytes& lzwData, int minCodeSize,
                           bool interlaced = false, const Bytes& localPalette = {}) {
    Bytes b = {0x2C};
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, w);
    Put16(b, h);
    uint8_t flags = interlaced ? 0x40 : 0;
    if (!localPalette.empty()) flags |= uint8_t(0x80 | TableBits(localPalette.size()));
    b.push_back(flags);
    Append(b, localPalette);
    b.push_back(uint8_t(minCodeSize));
    Append(b, SubBlocks(lzwData));
    return b;
}

// The expected top-down RGB of indices through a palette; indices past it are black.
inline Bytes Colour(const Bytes& indices, const Bytes& palette) {
    Bytes out;
    for (uint8_t i : indices) {
        for (int c = 0; c < 3; ++c)
            out.push_back(size_t(i) * 3 + 2 < palette.size() ? palette[i * 3 + c] : 0);
    }
    return out;
}

// ---- GIF by giflib ----

inline int GifWrite(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

struct GifImageSpec {
    int w = 1, h = 1;
    Bytes indices;        // w x h, top-down
    Bytes globalPalette;  // 2^k entries x 3, or empty
    Bytes localPalette;   // same, or empty
    bool interlaced = false;
    bool gif89 = true;
};

inline ColorMapObject* MakeMap(const Bytes& palette) {
    int n = int(palette.size() / 3);
    std::vector<GifColorType> colours(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        colours[size_t(i)] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
    return GifMakeMapObject(n, colours.data());
}

// Encodes one image with giflib. Rows are handed over in the file's order, which for an
// interlaced image is the interlaced one.
inline Bytes GiflibEncode(const GifImageSpec& s) {
    Bytes out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &err);
    if (!gif) return {};
    EGifSetGifVersion(gif, s.gif89);
    ColorMapObject* global = s.globalPalette.empty() ? nullptr : MakeMap(s.globalPalette);
    ColorMapObject* local = s.localPalette.empty() ? nullptr : MakeMap(s.localPalette);
    int bits = global ? global->BitsPerPixel : (local ? local->BitsPerPixel : 8);
    EGifPutScreenDesc(gif, s.w, s.h, bits, 0, global);
    EGifPutImageDesc(gif, 0, 0, s.w, s.h, s.interlaced, local);
    std::vector<int> order;
    if (s.interlaced) {
        const int first[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int p = 0; p < 4; ++p)
            for (int r = first[p]; r < s.h; r += step[p]) order.push_back(r);
    } else {
        for (int r = 0; r < s.h; ++r) order.push_back(r);
    }
    for (int r : order) {
        Bytes row(s.indices.begin() + size_t(r) * s.w, s.indices.begin() + size_t(r + 1) * s.w);
        EGifPutLine(gif, row.data(), s.w);
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(global);
    GifFreeMapObject(local);
    return out;
}

struct GifReadState {
    const Bytes* data;
    size_t pos;
};
inline int GifRead(GifFileType* gif, GifByteType* buf, int n) {
    auto* st = static_cast<GifReadState*>(gif->UserData);
    size_t left = st->data->size() - st->pos;
    size_t k = std::min<size_t>(left, size_t(n));
    std::memcpy(buf, st->data->data() + st->pos, k);
    st->pos += k;
    return int(k);
}

// giflib's view of the first image: its indices in top-down order, or empty.
inline Bytes GiflibIndices(const Bytes& file, int* w, int* h) {
    GifReadState st{&file, 0};
    int err = 0;
    GifFileType* gif = DGifOpen(&st, GifRead, &err);
    if (!gif) return {};
    Bytes out;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage& im = gif->SavedImages[0];
        *w = im.ImageDesc.Width;
        *h = im.ImageDesc.Height;
        out.assign(im.RasterBits, im.RasterBits + size_t(*w) * *h);
    }
    DGifCloseFile(gif, &err);
    return out;
}

// ---- JPEG by libjpeg ----

// A test picture: smooth gradients, so decoded pixels stay near the source.
inline Bytes Gradient(int w, int h, int comps) {
    Bytes px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < comps; ++c)
                px.push_back(uint8_t((x * 255 / (w > 1 ? w - 1 : 1) + c * 60 + y * 2) & 255));
    return px;
}

// With `scans`, the file is written with that scan script (e.g. a progressive one).
inline Bytes JpegEncode(const Bytes& pixels, int w, int h, J_COLOR_SPACE space, int comps,
                        int quality = 90, const std::vector<jpeg_scan_info>* scans = nullptr) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = comps;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    if (scans) {
        c.scan_info = scans->data();
        c.num_scans = int(scans->size());
    }
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t(c.next_scanline) * w * comps);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(mem, mem + size);
    std::free(mem);
    return out;
}

// libjpeg called directly (its own memory source): RGB rows top-down.
inline Bytes JpegDirect(const Bytes& file, int* w, int* h) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, file.data(), file.size());
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    *w = int(d.output_width);
    *h = int(d.output_height);
    Bytes out(size_t(*w) * *h * 3);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = out.data() + size_t(d.output_scanline) * *w * 3;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return out;
}

// ---- BMP by hand ----

struct BmpLayout {
    int w = 1, h = 1;  // h < 0: top-down rows
    int bits = 24;
    Bytes palette;  // B, G, R triples
    Bytes rows;     // packed rows in file order (bottom-up unless h < 0), padded
    bool fileHeader = true;
    bool coreHeader = false;
    uint32_t clrUsed = 0;
    uint32_t compression = 0;
};

inline Bytes BmpFile(const BmpLayout& s) {
    Bytes info;
    if (s.coreHeader) {
        Put32(info, 12);
        Put16(info, s.w);
        Put16(info, s.h);
        Put16(info, 1);
        Put16(info, s.bits);
    } else {
        Put32(info, 40);
        Put32(info, uint32_t(s.w));
        Put32(info, uint32_t(s.h));
        Put16(info, 1);
        Put16(info, s.bits);
        Put32(info, s.compression);
        Put32(info, 0);
        Put32(info, 2835);
        Put32(info, 2835);
        Put32(info, s.clrUsed);
        Put32(info, 0);
    }
    Bytes table;
    for (size_t i = 0; i + 2 < s.palette.size(); i += 3) {
        table.push_back(s.palette[i]);
        table.push_back(s.palette[i + 1]);
        table.push_back(s.palette[i + 2]);
        if (!s.coreHeader) table.push_back(0);
    }
    Bytes out;
    if (s.fileHeader) {
        uint32_t off = uint32_t(14 + info.size() + table.size());
        out = {'B', 'M'};
        Put32(out, uint32_t(off + s.rows.size()));
        Put32(out, 0);
        Put32(out, off);
    }
    Append(out, info);
    Append(out, table);
    Append(out, s.rows);
    return out;
}

// ---- files ----

// A private folder that removes itself, with a writer for decoder input.
struct TempDir : testsupport::TempDir {
    TempDir() : testsupport::TempDir("tolmen-image") {}
    std::string Write(const std::string& name, const Bytes& data) const {
        const std::string p = Path(name);
        std::ofstream f(p, std::ios::binary);
        f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        return p;
    }
};

inline Bytes ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

}  // namespace fixtures
