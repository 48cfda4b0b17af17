/*
 * Checks the in-memory BMP reader against small files built byte by byte. A BmpLayout describes a
 * file, BmpFile turns it into bytes, and Decode runs the reader and leaves the result in a Pixels,
 * which tests false when the file is refused. Indexed and TrueColour store the same 3 x 2 picture
 * in different ways, so one expected RGB array serves several depths and headers. The other tests
 * cover row and byte order, missing data, refused headers and files written by ImageMagick.
 */
#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "world/image/BmpReader.h"
#include "world/image/ImageDecode.h"

using namespace fixtures;

namespace {

// A 3 x 2 picture at each depth. Palette entries are B, G, R.
const Bytes kPalette = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
// Top-down RGB of palette indices {0, 1, 2 / 3, 2, 1}.
const Bytes kIndexedRgb = {30,  20,  10,  60, 50, 40, 90, 80, 70,
                           120, 110, 100, 90, 80, 70, 60, 50, 40};

// Builds the picture with palette indices, for depths of 4 and 8 bits.
BmpLayout Indexed(int bits) {
    BmpLayout s;
    s.w = 3;
    s.h = 2;
    s.bits = bits;
    s.palette = kPalette;
    s.clrUsed = 4;
    // File rows are bottom-up: first the picture's second row.
    auto row = [&](std::vector<int> idx) {
        Bytes r;
        int acc = 0, n = 0;
        for (int i : idx) {
            // Indices are packed from the high bits down. At 4 bits {3, 2, 1} becomes 0x32, 0x10
            // and two zero bytes; at 8 bits it becomes 3, 2, 1 and one zero.
            acc = (acc << bits) | i;
            n += bits;
            if (n == 8) r.push_back(uint8_t(acc)), acc = 0, n = 0;
        }
        // A half-filled byte keeps its pixel in the high bits, so the rest is shifted up.
        if (n) r.push_back(uint8_t(acc << (8 - n)));
        // BMP rows end on a 4-byte boundary; three pixels take at most three bytes here, so one
        // group of four is enough.
        r.resize(4, 0);
        return r;
    };
    s.rows = row({3, 2, 1});
    Append(s.rows, row({0, 1, 2}));
    return s;
}

// Builds the same picture without a palette. A 24-bit row is 9 bytes padded to 12, while a 32-bit
// row is 12 bytes and needs no padding.
BmpLayout TrueColour(int bits) {
    BmpLayout s;
    s.w = 3;
    s.h = 2;
    s.bits = bits;
    auto row = [&](int top) {
        Bytes r;
        for (int x = 0; x < 3; ++x) {
            // The source is top-down RGB, so row 1, pixel 0 starts at byte 9: 120, 110, 100 goes
            // into the file as 100, 110, 120.
            const uint8_t* p = kIndexedRgb.data() + (top * 3 + x) * 3;
            r.push_back(p[2]);
            r.push_back(p[1]);
            r.push_back(p[0]);
            // The fourth byte is not part of the colour; a nonzero value would show if it leaked
            // into the output.
            if (bits == 32) r.push_back(0xEE);
        }
        while (r.size() % 4) r.push_back(0);
        return r;
    };
    s.rows = row(1);
    Append(s.rows, row(0));
    return s;
}

TEST(BmpReader, DepthsAndHeaders) {
    struct {
        const char* what;
        BmpLayout layout;
    } cases[] = {
        {"8-bit", Indexed(8)},
        {"4-bit", Indexed(4)},
        {"24-bit", TrueColour(24)},
        {"32-bit", TrueColour(32)},
    };
    for (auto& c : cases) {
        for (int variant = 0; variant < 3; ++variant) {
            BmpLayout s = c.layout;
            if (variant == 1) s.fileHeader = false;  // starts with the info header
            if (variant == 2) {
                s.coreHeader = true;  // 12-byte header, 3-byte palette entries
                // The core header format defines 1, 4, 8 and 24 bits a pixel, so the 32-bit layout
                // has no such variant.
                if (s.bits == 32) continue;
            }
            Pixels px;
            Decode(world::BmpMemoryToRgb, BmpFile(s), px);
            ASSERT_TRUE(px) << c.what << " variant " << variant;
            EXPECT_EQ(px.w, 3);
            EXPECT_EQ(px.h, 2);
            EXPECT_EQ(px.Vec(), kIndexedRgb) << c.what << " variant " << variant;
        }
    }
}

TEST(BmpReader, OneBitAndTopDown) {
    BmpLayout s;
    s.w = 10;
    s.h = -2;  // rows top-down in the file
    s.bits = 1;
    s.palette = {0, 0, 0, 255, 255, 255};
    // Ten pixels take two bytes, padded to four, with the leftmost pixel in the highest bit. The
    // top row's pixels 8 and 9 are the two high bits of its second byte, 0 and 1.
    s.rows = {0b10100000, 0b01000000, 0, 0, 0b11111111, 0b11000000, 0, 0};
    Pixels px;
    Decode(world::BmpMemoryToRgb, BmpFile(s), px);
    ASSERT_TRUE(px);
    ASSERT_EQ(px.w, 10);
    // The negative height only gives the row order; the reported height is positive.
    ASSERT_EQ(px.h, 2);
    const int bitsTop[10] = {1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(px.p[x * 3], bitsTop[x] ? 255 : 0) << x;
        // The second row starts at byte 10 * 3 = 30, since output rows carry no padding, and its
        // ten bits are all set.
        EXPECT_EQ(px.p[30 + x * 3], 255) << x;
    }
}

TEST(BmpReader, FlagsGiveRowOrderAndByteOrder) {
    const Bytes file = BmpFile(TrueColour(24));
    Pixels px;
    Decode(world::BmpMemoryToRgb, file, px, DECODE_BOTTOM_UP | DECODE_BGR);
    ASSERT_TRUE(px);
    // First stored row is the picture's bottom one, bytes B, G, R.
    EXPECT_EQ(Bytes(px.p, px.p + 3), (Bytes{100, 110, 120}));
    // With bottom-up output the picture's top row comes second, at byte 9; its first pixel is RGB
    // 30, 20, 10, so B, G, R gives 10, 20, 30.
    EXPECT_EQ(Bytes(px.p + 9, px.p + 12), (Bytes{10, 20, 30}));
    Decode(world::BmpMemoryToRgb, file, px, DECODE_BOTTOM_UP);
    EXPECT_EQ(Bytes(px.p, px.p + 3), (Bytes{120, 110, 100}));
}

TEST(BmpReader, IndexPastTheTableAndShortPixelsReadZero) {
    BmpLayout s = Indexed(8);
    s.clrUsed = 2;  // indices 2 and 3 are beyond the table
    s.palette.resize(6);
    Pixels px;
    Decode(world::BmpMemoryToRgb, BmpFile(s), px);
    ASSERT_TRUE(px);
    // The top row holds indices 0, 1, 2, so its third pixel, bytes 6 to 8, is the first without a
    // table entry and reads black.
    EXPECT_EQ(Bytes(px.p + 6, px.p + 9), Bytes(3, 0));
    EXPECT_EQ(Bytes(px.p, px.p + 6), Bytes(kIndexedRgb.begin(), kIndexedRgb.begin() + 6));

    // Pixel rows cut short: what is missing is black (here index 0 of the table).
    Bytes cut = BmpFile(TrueColour(24));
    // Twelve bytes are exactly one padded 24-bit row.
    cut.resize(cut.size() - 12);
    Decode(world::BmpMemoryToRgb, cut, px);
    ASSERT_TRUE(px);
    EXPECT_EQ(Bytes(px.p, px.p + 9), Bytes(9, 0));  // the picture's top row was last
    EXPECT_EQ(Bytes(px.p + 9, px.p + 18), Bytes(kIndexedRgb.begin() + 9, kIndexedRgb.end()));
}

TEST(BmpReader, RefusedFiles) {
    // Changes only the size in the header and keeps the 3 x 2 pixel data. Short pixel data alone
    // is accepted, as the test before shows, so the size itself must cause the refusal.
    auto withSize = [](int w, int h) {
        BmpLayout s = TrueColour(24);
        s.w = w;
        s.h = h;
        return BmpFile(s);
    };
    BmpLayout manyColours = Indexed(8);
    manyColours.clrUsed = 257;
    BmpLayout rle = Indexed(8);
    rle.compression = 1;
    BmpLayout odd = TrueColour(24);
    odd.bits = 7;
    Bytes v5 = BmpFile(TrueColour(24));
    // Byte 14 follows the 14-byte file header and is the low byte of the info header's own
    // little-endian size field.
    v5[14] = 124;  // a header size the reader does not know
    const Bytes good = BmpFile(TrueColour(24));
    // 20000 x 20000 keeps each side under 32767 but gives 400 million pixels, so it needs the
    // separate area limit. The most negative height has no positive counterpart in a 32-bit int,
    // so it cannot simply be negated into a row count.
    struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"file header only", Bytes(good.begin(), good.begin() + 14)},
        {"short info header", Bytes(good.begin(), good.begin() + 40)},
        {"wider than 32767", withSize(32768, 1)},
        {"more than 64 Mpixels", withSize(20000, 20000)},
        {"zero wide", withSize(0, 2)},
        {"negative width", withSize(-3, 2)},
        {"zero high", withSize(3, 0)},
        {"most negative height", withSize(3, int(0x80000000u))},
        {"257 colours", BmpFile(manyColours)},
        {"compressed", BmpFile(rle)},
        {"7 bits a pixel", BmpFile(odd)},
        {"124-byte header", v5},
    };
    for (auto& c : cases) {
        Pixels px;
        Decode(world::BmpMemoryToRgb, c.file, px);
        EXPECT_FALSE(px) << c.what;
    }
}

// ImageMagick's BMPs (version 3 headers, 8-bit palette and 24-bit) read as the PPM they
// were made from.
TEST(BmpReader, ReadsImageMagickFiles) {
    if (access("/usr/bin/convert", X_OK) != 0) GTEST_SKIP() << "no ImageMagick";
    TempDir dir;
    Bytes ppm = {'P', '6', '\n', '7', ' ', '5', '\n', '2', '5', '5', '\n'};
    std::mt19937 rng(3);
    // Four colours fit an 8-bit palette, so the Palette conversion can be expected to lose
    // nothing.
    const uint8_t colours[4][3] = {{255, 0, 0}, {0, 128, 255}, {20, 200, 20}, {250, 250, 10}};
    for (int i = 0; i < 35; ++i) {
        const uint8_t* c = colours[rng() % 4];
        ppm.insert(ppm.end(), c, c + 3);
    }
    std::string src = dir.Write("in.ppm", ppm);
    // Skips the PPM text header: the last 35 * 3 = 105 bytes are the pixels, already top-down RGB.
    const Bytes want(ppm.end() - 35 * 3, ppm.end());
    for (const char* type : {"TrueColor", "Palette"}) {
        std::string out = dir.Path(std::string("out-") + type + ".bmp");
        std::string cmd = "/usr/bin/convert '" + src + "' -type " + type + " 'BMP3:" + out + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        Pixels px;
        Decode(world::BmpMemoryToRgb, ReadAll(out), px);
        ASSERT_TRUE(px) << type;
        EXPECT_EQ(px.w, 7);
        EXPECT_EQ(px.h, 5);
        EXPECT_EQ(px.Vec(), want) << type;
    }
}

}  // namespace
