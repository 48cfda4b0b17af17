/*
 * Checks JpegMemoryToRgb on files that libjpeg encodes in memory, with libjpeg's own decode of the
 * same bytes as the reference. JpegDirect gives that reference as top-down RGB, and Transform
 * rearranges it into the layout the decode flags ask for, so the two can be compared byte for
 * byte. The remaining tests feed in cut, damaged, oversized or unsupported files and expect a null
 * result, or for random damage merely no crash. Each decoded buffer belongs to a Pixels, which
 * frees it.
 */
#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "world/image/ImageDecode.h"

using namespace fixtures;

namespace {

// Takes tightly packed top-down RGB, w x 3 bytes a row. With DECODE_BOTTOM_UP, output row y comes
// from row h - 1 - y: for h = 32, row 0 is source row 31.
Bytes Transform(const Bytes& rgb, int w, int h, int flags) {
    Bytes out(rgb.size());
    for (int y = 0; y < h; ++y) {
        int src = (flags & DECODE_BOTTOM_UP) ? h - 1 - y : y;
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = rgb.data() + (size_t(src) * w + x) * 3;
            uint8_t* o = out.data() + (size_t(y) * w + x) * 3;
            o[0] = (flags & DECODE_BGR) ? p[2] : p[0];
            o[1] = p[1];
            o[2] = (flags & DECODE_BGR) ? p[0] : p[2];
        }
    }
    return out;
}

TEST(JpegDecoder, FlagsMatchTheDirectDecode) {
    const Bytes file = JpegEncode(Gradient(64, 32, 3), 64, 32, JCS_RGB, 3);
    int dw = 0, dh = 0;
    const Bytes direct = JpegDirect(file, &dw, &dh);
    // Fatal checks, since Transform below indexes the reference as 64 x 32 and would read past a
    // smaller one.
    ASSERT_EQ(dw, 64);
    ASSERT_EQ(dh, 32);
    for (int flags : {0, DECODE_BGR, DECODE_BOTTOM_UP, DECODE_BGR | DECODE_BOTTOM_UP}) {
        Pixels px;
        Decode(JpegMemoryToRgb, file, px, flags);
        ASSERT_TRUE(px) << flags;
        EXPECT_EQ(px.w, 64);
        EXPECT_EQ(px.h, 32);
        EXPECT_EQ(px.Vec(), Transform(direct, 64, 32, flags)) << "flags " << flags;
    }
}

TEST(JpegDecoder, GreyscaleComesOutAsRgb) {
    const Bytes grey = Gradient(24, 16, 1);
    const Bytes file = JpegEncode(grey, 24, 16, JCS_GRAYSCALE, 1);
    int dw = 0, dh = 0;
    const Bytes direct = JpegDirect(file, &dw, &dh);  // libjpeg's own grey to RGB
    Pixels px;
    Decode(JpegMemoryToRgb, file, px, DECODE_BOTTOM_UP);
    ASSERT_TRUE(px);
    ASSERT_EQ(px.w, 24);
    ASSERT_EQ(px.h, 16);
    EXPECT_EQ(px.Vec(), Transform(direct, 24, 16, DECODE_BOTTOM_UP));
    for (int i = 0; i < 24 * 16; ++i) {
        EXPECT_EQ(px.p[i * 3], px.p[i * 3 + 1]);
        EXPECT_EQ(px.p[i * 3], px.p[i * 3 + 2]);
        // The output is bottom-up while grey is top-down: i = 0 is compared with grey[15 * 24] =
        // grey[360], the start of the last row. JPEG is lossy, hence the tolerance.
        EXPECT_NEAR(px.p[i * 3], grey[size_t((15 - i / 24) * 24 + i % 24)], 12);
    }
}

TEST(JpegDecoder, FilesThatGiveNothing) {
    const Bytes good = JpegEncode(Gradient(16, 16, 3), 16, 16, JCS_RGB, 3);
    const Bytes cmyk = JpegEncode(Gradient(16, 16, 4), 16, 16, JCS_CMYK, 4);
    Bytes tooWide = good;
    // The frame header (SOF0, FF C0): length, precision, height, width.
    for (size_t i = 0; i + 9 < tooWide.size(); ++i)
        if (tooWide[i] == 0xFF && tooWide[i + 1] == 0xC0) {
            // i is at the FF byte, so the big-endian width is at i + 7 and i + 8: 0x9C40 = 40000.
            // The compressed data stays that of a 16 x 16 picture.
            tooWide[i + 7] = 0x9C;  // width 40000
            tooWide[i + 8] = 0x40;
            break;
        }
    Bytes notJpeg(200, 0x42);
    struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"nine bytes", Bytes(good.begin(), good.begin() + 9)},
        {"not a JPEG", notJpeg},
        {"CMYK", cmyk},
        {"wider than the cap", tooWide},
        {"half the file", Bytes(good.begin(), good.begin() + good.size() / 2)},
        {"no end marker", Bytes(good.begin(), good.end() - 2)},
    };
    for (auto& c : cases) {
        Pixels px;
        Decode(JpegMemoryToRgb, c.file, px);
        EXPECT_FALSE(px) << c.what;
    }
    int w = 0, h = 0;
    EXPECT_EQ(JpegMemoryToRgb(nullptr, 100, &w, &h, 0), nullptr);
}

// Every cut of the file ends before the image does, so none of them gives a picture.
TEST(JpegDecoder, EveryTruncationGivesNothing) {
    const Bytes file = JpegEncode(Gradient(20, 12, 3), 20, 12, JCS_RGB, 3);
    for (size_t n = 0; n < file.size(); ++n) {
        Pixels px;
        Decode(JpegMemoryToRgb, Bytes(file.begin(), file.begin() + n), px);
        EXPECT_FALSE(px) << "cut at " << n << " of " << file.size();
    }
    // The whole file does decode, so the failures above come from the cuts.
    Pixels px;
    Decode(JpegMemoryToRgb, file, px);
    EXPECT_TRUE(px);
}

// A progressive grey file with the given number of refinement steps per AC coefficient:
// 1 + 63 x (steps + 1) scans.
Bytes ManyScans(int steps) {
    const int w = 16, h = 16;
    const Bytes grey = Gradient(w, h, 1);
    std::vector<jpeg_scan_info> scans;
    // The DC coefficient goes first, in full precision: libjpeg rejects a progressive script that
    // sends AC before DC.
    scans.push_back({1, {0, 0, 0, 0}, 0, 0, 0, 0});
    for (int k = 1; k < 64; ++k) {
        // Each AC coefficient gets its own first scan without its lowest `steps` bits, then one
        // scan for each missing bit. With steps = 3 that is Al 3, 2, 1, 0: four scans.
        scans.push_back({1, {0, 0, 0, 0}, k, k, 0, steps});
        for (int al = steps - 1; al >= 0; --al)
            scans.push_back({1, {0, 0, 0, 0}, k, k, al + 1, al});
    }
    return JpegEncode(grey, w, h, JCS_GRAYSCALE, 1, 75, &scans);  // 75: the library's default
}

TEST(JpegDecoder, ProgressiveScanCountIsBounded) {
    Pixels px;
    Decode(JpegMemoryToRgb, ManyScans(3), px);  // 253 scans: a picture
    EXPECT_TRUE(px);
    const Bytes many = ManyScans(9);  // 631 scans: a valid file, refused
    int w = 0, h = 0;
    // libjpeg's default error handler exits the process, so a full-size result here proves the
    // script valid and the null below a refusal.
    EXPECT_EQ(JpegDirect(many, &w, &h).size(), 16u * 16 * 3);
    // Decode frees the earlier picture and overwrites the pointer, so px can be reused.
    Decode(JpegMemoryToRgb, many, px);
    EXPECT_FALSE(px);
}

TEST(JpegDecoder, CorruptBytesDoNotCrash) {
    const Bytes file = JpegEncode(Gradient(48, 40, 3), 48, 40, JCS_RGB, 3);
    // The fixed seed repeats the same damage on every run.
    std::mt19937 rng(5);
    for (int i = 0; i < 300; ++i) {
        Bytes bad = file;
        for (int k = 0; k < 4; ++k) bad[rng() % bad.size()] = uint8_t(rng());
        Pixels px;
        Decode(JpegMemoryToRgb, bad, px, int(rng() % 4));
        // Either outcome passes, as damage may leave a decodable file; a picture must still have a
        // positive size.
        if (px) {
            EXPECT_GT(px.w, 0);
            EXPECT_GT(px.h, 0);
        }
    }
}

}  // namespace
