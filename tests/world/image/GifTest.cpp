#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "world/image/GifDecoder.h"
#include "world/image/ImageDecode.h"

using namespace fixtures;

namespace {

Bytes Literals2x2() {
    return LzwLiterals({0, 1, 2, 3}, 2);
}

Bytes Gif(const char* version, int w, int h, const Bytes& palette, const Bytes& blocks) {
    Bytes b = GifHeader(version, w, h, palette);
    Append(b, blocks);
    b.push_back(0x3B);
    return b;
}

Bytes FlipRows(const Bytes& rgb, int w, int h) {
    Bytes out;
    for (int y = h - 1; y >= 0; --y)
        out.insert(out.end(), rgb.begin() + size_t(y) * w * 3, rgb.begin() + size_t(y + 1) * w * 3);
    return out;
}

Bytes SwapRB(Bytes rgb) {
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) std::swap(rgb[i], rgb[i + 2]);
    return rgb;
}

TEST(GifDecoder, FlagsGiveRowOrderAndByteOrder) {
    const Bytes pal = Palette(4, 0);
    const Bytes file = Gif("87a", 2, 2, pal, GifImageBlock(2, 2, Literals2x2(), 2));
    const Bytes topDown = Colour({0, 1, 2, 3}, pal);
    struct {
        int flags;
        Bytes want;
    } cases[] = {
        {0, topDown},
        {DECODE_BOTTOM_UP, FlipRows(topDown, 2, 2)},
        {DECODE_BGR, SwapRB(topDown)},
        {DECODE_BGR | DECODE_BOTTOM_UP, SwapRB(FlipRows(topDown, 2, 2))},
    };
    for (auto& c : cases) {
        Pixels px;
        Decode(GifMemoryToRgb, file, px, c.flags);
        ASSERT_TRUE(px) << c.flags;
        EXPECT_EQ(px.w, 2);
        EXPECT_EQ(px.h, 2);
        EXPECT_EQ(px.Vec(), c.want) << "flags " << c.flags;
    }
}

TEST(GifDecoder, InterlacedRowOrder) {
    struct {
        int height;
        std::vector<int> order;
    } cases[] = {{10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}}, {3, {0, 2, 1}}, {1, {0}}, {2, {0, 1}}};
    for (auto& c : cases) {
        world::GifInterlace il;
        std::vector<int> got;
        for (int i = 0; i < c.height; ++i) got.push_back(il.Next(c.height));
        EXPECT_EQ(got, c.order) << "height " << c.height;
    }
}

// Random images encoded by giflib decode to the same pixels, and giflib agrees on them.
TEST(GifDecoder, MatchesGiflibOnRandomImages) {
    std::mt19937 rng(1234);
    for (int iter = 0; iter < 60; ++iter) {
        GifImageSpec s;
        s.w = 1 + int(rng() % 90);
        s.h = 1 + int(rng() % 70);
        if (iter == 0) s.h = 10, s.interlaced = true;
        if (iter == 1) s.h = 3, s.interlaced = true;
        if (iter == 2) s.h = 1, s.interlaced = true;
        if (iter > 2) s.interlaced = rng() % 3 == 0;
        int bits = int(rng() % 8);
        int colours = 2 << bits;
        s.gif89 = rng() % 2;
        s.globalPalette = Palette(colours, 1);
        if (rng() % 3 == 0) s.localPalette = Palette(colours, 50);
        // Runs and noise, so that strings of all lengths appear.
        s.indices.resize(size_t(s.w) * s.h);
        int run = 0, value = 0;
        for (auto& v : s.indices) {
            if (run-- <= 0) {
                run = int(rng() % 20);
                value = int(rng() % colours);
            }
            v = uint8_t(rng() % 4 == 0 ? rng() % colours : value);
        }
        const Bytes file = GiflibEncode(s);
        ASSERT_FALSE(file.empty());
        int gw = 0, gh = 0;
        EXPECT_EQ(GiflibIndices(file, &gw, &gh), s.indices) << "giflib, iteration " << iter;
        Pixels px;
        Decode(GifMemoryToRgb, file, px);
        ASSERT_TRUE(px) << "iteration " << iter;
        EXPECT_EQ(px.w, s.w);
        EXPECT_EQ(px.h, s.h);
        const Bytes& table = s.localPalette.empty() ? s.globalPalette : s.localPalette;
        EXPECT_EQ(px.Vec(), Colour(s.indices, table)) << "iteration " << iter << " " << s.w << "x"
                                                      << s.h << (s.interlaced ? " interlaced" : "");
    }
}

TEST(GifDecoder, ExtensionsBeforeTheImageAreSkipped) {
    const Bytes pal = Palette(4, 0);
    Bytes blocks = {0x21, 0xF9, 4, 1, 0, 0, 3, 0};      // graphic control, transparent 3
    Append(blocks, {0x21, 0xFE, 3, 'a', 'b', 'c', 0});  // comment
    Append(blocks,
           {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
    Bytes text = {0x21, 0x01, 12};
    text.resize(text.size() + 12, 1);
    Append(text, {2, 'h', 'i', 0});
    Append(blocks, text);  // plain text
    Append(blocks, GifImageBlock(2, 2, Literals2x2(), 2));
    Pixels px;
    Decode(GifMemoryToRgb, Gif("89a", 2, 2, pal, blocks), px);
    ASSERT_TRUE(px);
    // The transparent index is not honoured: entry 3 keeps its colour.
    EXPECT_EQ(px.Vec(), Colour({0, 1, 2, 3}, pal));
}

TEST(GifDecoder, FirstImageLocalTableAndMissingEntries) {
    const Bytes global = Palette(4, 0), local = Palette(4, 90);
    // Two images: only the first counts, coloured by its own table.
    Bytes blocks = GifImageBlock(2, 2, Literals2x2(), 2, false, local);
    Append(blocks, GifImageBlock(2, 2, LzwLiterals({3, 3, 3, 3}, 2), 2));
    Pixels px;
    Decode(GifMemoryToRgb, Gif("89a", 2, 2, global, blocks), px);
    ASSERT_TRUE(px);
    EXPECT_EQ(px.Vec(), Colour({0, 1, 2, 3}, local));

    // A two-entry table with indices 2 and 3 in the data: those read black.
    const Bytes small = Palette(2, 5);
    Decode(GifMemoryToRgb, Gif("89a", 2, 2, small, GifImageBlock(2, 2, Literals2x2(), 2)), px);
    ASSERT_TRUE(px);
    EXPECT_EQ(px.Vec(), Colour({0, 1, 2, 3}, small));
    EXPECT_EQ(px.Vec()[6], 0);

    // No table at all: every pixel is black, nothing is read beyond the data.
    Decode(GifMemoryToRgb, Gif("89a", 2, 2, {}, GifImageBlock(2, 2, Literals2x2(), 2)), px);
    ASSERT_TRUE(px);
    EXPECT_EQ(px.Vec(), Bytes(12, 0));
}

TEST(GifDecoder, FilesThatGiveNothing) {
    const Bytes pal = Palette(4, 0);
    const Bytes image = GifImageBlock(2, 2, Literals2x2(), 2);
    Bytes badLabel = {0x21, 0x02, 1, 0, 0};
    Append(badLabel, image);
    Bytes huge = GifHeader("89a", 2, 2, pal);
    Bytes desc = {0x2C, 0, 0, 0, 0, 0xFF, 0x7F, 0x00, 0x40, 0};  // 32767 x 16384
    Append(huge, desc);
    Append(huge, {2, 2, 0x4C, 0x01, 0, 0x3B});
    const Bytes withTable = GifHeader("89a", 2, 2, pal);
    Bytes zeroWide = GifHeader("89a", 2, 2, pal);
    Append(zeroWide, GifImageBlock(0, 2, Literals2x2(), 2));
    struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"five bytes", {'G', 'I', 'F', '8', '9'}},
        {"other version", Gif("88a", 2, 2, pal, image)},
        {"not a GIF", Bytes(64, 'x')},
        {"header only", GifHeader("89a", 2, 2, {})},
        {"short screen descriptor", {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2}},
        {"table ends the file", GifHeader("89a", 2, 2, pal)},
        {"short table", Bytes(withTable.begin(), withTable.end() - 2)},
        {"trailer only", Gif("89a", 2, 2, pal, {})},
        {"zero byte before any image", Gif("89a", 2, 2, pal, {0})},
        {"garbage block", Gif("89a", 2, 2, pal, {0x55})},
        {"extension label 0x02", Gif("89a", 2, 2, pal, badLabel)},
        {"short graphic control", Gif("89a", 2, 2, pal, {0x21, 0xF9, 4})},
        {"short image descriptor", Gif("89a", 2, 2, pal, {0x2C, 0, 0, 0})},
        {"min code size 12", Gif("89a", 2, 2, pal, GifImageBlock(2, 2, Literals2x2(), 12))},
        {"min code size 255", Gif("89a", 2, 2, pal, GifImageBlock(2, 2, Literals2x2(), 255))},
        {"no min code size", Gif("89a", 2, 2, pal, {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0})},
        {"image beyond the size caps", huge},
        {"image zero wide", zeroWide},
    };
    for (auto& c : cases) {
        Pixels px;
        Decode(GifMemoryToRgb, c.file, px);
        EXPECT_FALSE(px) << c.what;
    }
    // A failed decode leaves nothing behind: the next one works.
    Pixels px;
    Decode(GifMemoryToRgb, Gif("89a", 2, 2, pal, image), px);
    EXPECT_TRUE(px);
}

// Hand-made code streams (minimum code size 2: clear 4, end 5, first table entry 6).
TEST(GifDecoder, DamagedCodeStreams) {
    const Bytes pal = Palette(4, 0);
    struct {
        const char* what;
        int w, h;
        std::vector<Code> codes;
        Bytes indices;
    } cases[] = {
        // A code beyond the next free one ends the row; decoding goes on with the next code
        // in the next row, and the unreached pixel keeps the row before's value.
        {"code past next free", 2, 2, {{4, 3}, {1, 3}, {7, 3}, {2, 3}, {5, 3}}, {1, 0, 2, 0}},
        // The code equal to the next free code is the previous string and its first byte.
        {"next free code", 3, 1, {{4, 3}, {1, 3}, {6, 3}, {5, 3}}, {1, 1, 1}},
        // A first code that is not a single byte is refused; a byte code then starts again.
        {"table code first", 3, 1, {{4, 3}, {6, 3}, {1, 3}, {6, 3}, {5, 3}}, {1, 1, 1}},
        // Clear codes in a row, then data.
        {"repeated clear", 2, 1, {{4, 3}, {4, 3}, {4, 3}, {3, 3}, {2, 3}, {5, 3}}, {3, 2}},
        // An end code stops: the rest repeats the last decoded row.
        {"early end", 2, 3, {{4, 3}, {1, 3}, {2, 3}, {5, 3}, {3, 3}}, {1, 2, 1, 2, 1, 2}},
        // A string longer than the row spills into the next rows.
        {"string across rows", 1, 4, {{4, 3}, {2, 3}, {6, 3}, {7, 3}, {5, 4}}, {2, 2, 2, 2}},
    };
    for (auto& c : cases) {
        Pixels px;
        Decode(GifMemoryToRgb,
               Gif("89a", c.w, c.h, pal, GifImageBlock(c.w, c.h, PackCodes(c.codes), 2)), px);
        ASSERT_TRUE(px) << c.what;
        EXPECT_EQ(px.Vec(), Colour(c.indices, pal)) << c.what;
    }
}

// A table that fills at 12 bits and goes on without a clear code keeps decoding with its
// entries frozen (as giflib and other readers do).
TEST(GifDecoder, FullTableWithoutClearCode) {
    const int w = 100, h = 60;
    std::mt19937 rng(7);
    Bytes indices(size_t(w) * h);
    for (auto& v : indices) v = uint8_t(rng() % 16);
    const Bytes pal = Palette(16, 3);
    const Bytes file =
        Gif("89a", w, h, pal, GifImageBlock(w, h, LzwLiterals(indices, 4, false), 4));
    int gw = 0, gh = 0;
    EXPECT_EQ(GiflibIndices(file, &gw, &gh), indices);
    Pixels px;
    Decode(GifMemoryToRgb, file, px);
    ASSERT_TRUE(px);
    EXPECT_EQ(px.Vec(), Colour(indices, pal));
}

TEST(GifDecoder, TruncatedDataRepeatsTheLastDecodedRow) {
    GifImageSpec s;
    s.w = 40;
    s.h = 30;
    s.globalPalette = Palette(256, 0);
    std::mt19937 rng(99);
    s.indices.resize(size_t(s.w) * s.h);
    for (auto& v : s.indices) v = uint8_t(rng());
    const Bytes file = GiflibEncode(s);
    const Bytes full = Colour(s.indices, s.globalPalette);
    const size_t headerEnd = 13 + 768 + 10 + 1;  // screen, table, descriptor, code size
    for (size_t cut = headerEnd + 2; cut < file.size(); cut += 97) {
        Bytes part(file.begin(), file.begin() + cut);
        Pixels px;
        Decode(GifMemoryToRgb, part, px);
        ASSERT_TRUE(px) << "cut " << cut;
        Bytes got = px.Vec();
        const size_t stride = size_t(s.w) * 3;
        // The rows decoded in full are right; from the first wrong row on every row is equal.
        size_t good = 0;
        while (good < size_t(s.h) &&
               std::equal(got.begin() + good * stride, got.begin() + (good + 1) * stride,
                          full.begin() + good * stride))
            ++good;
        for (size_t r = good + 1; r < size_t(s.h); ++r)
            EXPECT_TRUE(std::equal(got.begin() + r * stride, got.begin() + (r + 1) * stride,
                                   got.begin() + good * stride))
                << "cut " << cut << " row " << r;
    }
    // Cut right after the code size byte: an image of zeros, not a failure.
    Pixels px;
    Decode(GifMemoryToRgb, Bytes(file.begin(), file.begin() + headerEnd), px);
    ASSERT_TRUE(px);
    EXPECT_EQ(px.Vec(), Colour(Bytes(size_t(s.w) * s.h, 0), s.globalPalette));
}

TEST(GifDecoder, LargestMinimumCodeSizeStaysInTheTables) {
    // Minimum code size 11: clear 2048, codes of 12 bits; the table holds two entries.
    std::vector<Code> codes = {{2048, 12}, {65, 12}, {66, 12}, {2050, 12}, {2049, 12}};
    const Bytes pal = Palette(256, 0);
    Pixels px;
    Decode(GifMemoryToRgb, Gif("89a", 4, 1, pal, GifImageBlock(4, 1, PackCodes(codes), 11)), px);
    ASSERT_TRUE(px);
    EXPECT_EQ(px.Vec(), Colour({65, 66, 65, 66}, pal));
}

}  // namespace
