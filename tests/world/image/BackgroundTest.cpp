/*
 * Checks how a background file goes from its name to a tiled pixel buffer: the name picks a
 * decoder, the decoder gives RGB pixels, and these are repeated three by three. The tests take the
 * steps one at a time and then together through real files in a temporary directory. Expected
 * pixels are built beside each file and compared tile by tile. Returned buffers belong to the
 * caller and are released with free.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ImageFixtures.h"
#include "world/image/BackgroundImage.h"
#include "world/image/ImageDecode.h"
#include "world/image/ImageFile.h"

using namespace fixtures;
using world::BackgroundKind;

namespace {

// For 100 x 50 the red and green values stay below 256 (at most 198 and 196), so no two pixels are
// equal and a shifted tile cannot match by chance.
Bytes Picture(int w, int h) {
    Bytes rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgb.insert(rgb.end(), {uint8_t(x * 2), uint8_t(y * 4), uint8_t(x ^ y)});
    return rgb;
}

// Every tile of the 3w x 3h result equals the picture.
void ExpectNineTimes(const unsigned char* tiled, const Bytes& rgb, int w, int h) {
    for (int ty = 0; ty < 3; ++ty)
        for (int tx = 0; tx < 3; ++tx)
            for (int y = 0; y < h; ++y) {
                // A tiled row is w * 3 pixels long. With w = 100, h = 50, tile (1, 2) and y = 3
                // the start is pixel 103 * 300 + 100 = 31000, byte 93000.
                const unsigned char* row =
                    tiled + ((size_t(ty) * h + y) * w * 3 + size_t(tx) * w) * 3;
                ASSERT_TRUE(std::equal(row, row + size_t(w) * 3, rgb.begin() + size_t(y) * w * 3))
                    << "tile " << tx << "," << ty << " row " << y;
            }
}

// Case does not matter, and the last extension does not decide alone: x.bmp.gif counts as Bmp and
// x.rgb.gif as None.
TEST(Background, KindByName) {
    struct {
        const char* name;
        BackgroundKind kind;
    } cases[] = {
        {"sky.gif", BackgroundKind::Gif},    {"SKY.GIF", BackgroundKind::Gif},
        {"a/b.JPG", BackgroundKind::Jpeg},   {"wall.Bmp", BackgroundKind::Bmp},
        {"sky.rgb", BackgroundKind::None},   {"sky.png", BackgroundKind::None},
        {"sky.fif", BackgroundKind::None},   {"x.bmp.gif", BackgroundKind::Bmp},
        {"x.rgb.gif", BackgroundKind::None}, {"sky.jpeg", BackgroundKind::None},
    };
    for (auto& c : cases) EXPECT_EQ(world::BackgroundKindOf(c.name), c.kind) << c.name;
}

// The refused 11000 x 1 picture would become 33000 pixels wide. Its source buffer holds only 15000
// bytes, so the refusal must come before the pixels are read.
TEST(Background, TilesThreeByThree) {
    const Bytes rgb = Picture(100, 50);
    unsigned char* tiled = world::TileThreeByThree(rgb.data(), 100, 50);
    ASSERT_NE(tiled, nullptr);
    ExpectNineTimes(tiled, rgb, 100, 50);
    std::free(tiled);
    // Nine times the picture must itself stay within the image caps.
    EXPECT_EQ(world::TileThreeByThree(rgb.data(), 11000, 1), nullptr);
}

TEST(Background, LoadsEachKindOfFile) {
    TempDir dir;
    const int w = 12, h = 8;
    // GIF: a 4-colour picture made by giflib.
    GifImageSpec g;
    g.w = w;
    g.h = h;
    g.globalPalette = Palette(4, 0);
    for (int i = 0; i < w * h; ++i) g.indices.push_back(uint8_t((i / 3) % 4));
    const Bytes gifFile = GiflibEncode(g);
    const Bytes gifRgb = Colour(g.indices, g.globalPalette);
    // BMP with a core header and a 256-entry colour table of 3-byte entries.
    BmpLayout b;
    b.w = w;
    b.h = h;
    b.bits = 8;
    b.coreHeader = true;
    Bytes bmpRgb;
    for (int i = 0; i < 256; ++i)
        b.palette.insert(b.palette.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
    // Rows are stored bottom-up, and 12 one-byte pixels already fill a multiple of four, so no
    // padding is needed.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) b.rows.push_back(uint8_t(y * w + x));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int i = y * w + x;
            // The palette holds B, G, R, so the expected bytes are reversed: index 13 is stored as
            // 13, 242, 6 and reads as 6, 242, 13.
            bmpRgb.insert(bmpRgb.end(), {uint8_t(i / 2), uint8_t(255 - i), uint8_t(i)});
        }
    BmpLayout bare = b;
    bare.coreHeader = false;
    bare.fileHeader = false;
    const Bytes jpegFile = JpegEncode(Gradient(w, h, 3), w, h, JCS_RGB, 3);
    int jw = 0, jh = 0;
    // JPEG is lossy, so the reference is a direct decode of the same file, not the gradient.
    const Bytes jpegRgb = JpegDirect(jpegFile, &jw, &jh);

    struct {
        const char* name;
        Bytes file;
        Bytes rgb;
    } cases[] = {
        {"sky.gif", gifFile, gifRgb},     {"SKY.GIF", gifFile, gifRgb},
        {"wall.bmp", BmpFile(b), bmpRgb}, {"bare.BMP", BmpFile(bare), bmpRgb},
        {"photo.jpg", jpegFile, jpegRgb},
    };
    for (auto& c : cases) {
        std::string path = dir.Write(c.name, c.file);
        int tw = 0, th = 0;
        unsigned char* tiled = world::LoadBackgroundPixels(path, &tw, &th);
        ASSERT_NE(tiled, nullptr) << c.name;
        EXPECT_EQ(tw, w);
        EXPECT_EQ(th, h);
        ExpectNineTimes(tiled, c.rgb, w, h);
        std::free(tiled);
    }

    // Names without a decoder, a damaged file, a missing file and a non-regular file give
    // nothing.
    std::string fifo = dir.Path("pipe.gif");
    // A plain blocking open of a FIFO for reading waits for a writer, and there is none here, so
    // the loader has to give up without waiting.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    mkdir((dir.Path("folder.gif")).c_str(), 0700);
    // The first three hold a valid GIF, so only the name can rule them out. bad.gif stops after 20
    // bytes, inside the colour table that runs from byte 13 to 25.
    const std::string none[] = {
        dir.Write("sky.rgb", gifFile),
        dir.Write("sky.png", gifFile),
        dir.Write("sky.fif", gifFile),
        dir.Write("bad.gif", Bytes(gifFile.begin(), gifFile.begin() + 20)),
        dir.Write("empty.jpg", {}),
        dir.Path("missing.gif"),
        fifo,
        dir.Path("folder.gif"),
    };
    for (const std::string& path : none) {
        // The -1 shows that a failed load leaves the width untouched.
        int tw = -1, th = -1;
        EXPECT_EQ(world::LoadBackgroundPixels(path, &tw, &th), nullptr) << path;
        EXPECT_EQ(tw, -1);
    }
}

}  // namespace
