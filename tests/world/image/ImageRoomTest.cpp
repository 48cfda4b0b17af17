// The room a world leaves for its images: decoders that refuse, before decoding, an image
// past the bytes they may take and say its size; a background past them; the store of a
// world's images, each URL's once and all within the cap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ImageFixtures.h"
#include "world/image/BackgroundImage.h"
#include "world/image/ImageDecode.h"
#include "world/image/WorldImages.h"

using namespace fixtures;

namespace {

constexpr int kW = 20, kH = 12;  // 720 bytes decoded

using Within = unsigned char* (*)(const unsigned char*, size_t, int*, int*, int, int64_t);

TEST(ImageRoom, DecodersRefuseAnImagePastTheRoomBeforeDecodingIt) {
    const Bytes pal = Palette(4, 0);
    const Bytes gif = GifHeader("89a", kW, kH, pal);
    Bytes gifFile = gif;
    Append(gifFile, GifImageBlock(kW, kH, LzwLiterals(Bytes(kW * kH, 1), 2), 2));
    gifFile.push_back(0x3B);
    const Bytes jpegFile = JpegEncode(Gradient(kW, kH, 3), kW, kH, JCS_RGB, 3);
    struct Case {
        const char* what;
        Within decode;
        const Bytes& file;
        int64_t room;
        bool decoded;
    } cases[] = {
        {"GIF with room to spare", GifMemoryToRgbWithin, gifFile, 1 << 20, true},
        {"GIF exactly in its room", GifMemoryToRgbWithin, gifFile, kW * kH * 3, true},
        {"GIF one byte past", GifMemoryToRgbWithin, gifFile, kW * kH * 3 - 1, false},
        {"GIF with no room", GifMemoryToRgbWithin, gifFile, 0, false},
        {"JPEG with room to spare", JpegMemoryToRgbWithin, jpegFile, 1 << 20, true},
        {"JPEG exactly in its room", JpegMemoryToRgbWithin, jpegFile, kW * kH * 3, true},
        {"JPEG one byte past", JpegMemoryToRgbWithin, jpegFile, kW * kH * 3 - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int w = 0, h = 0;
        unsigned char* px = c.decode(c.file.data(), c.file.size(), &w, &h, 0, c.room);
        EXPECT_EQ(px != nullptr, c.decoded);
        // Decoded or refused, the size the file declares comes back.
        EXPECT_EQ(w, kW);
        EXPECT_EQ(h, kH);
        std::free(px);
    }
    // A damaged file says no size: it is not taken for one past its room.
    int w = 0, h = 0;
    const Bytes cut(gifFile.begin(), gifFile.begin() + 10);
    EXPECT_EQ(GifMemoryToRgbWithin(cut.data(), cut.size(), &w, &h, 0, 0), nullptr);
    EXPECT_EQ(int64_t(w) * h, 0);
}

TEST(ImageRoom, BackgroundPastTheRoomIsNotTiled) {
    TempDir dir;
    const std::string path =
        dir.Write("sky.jpg", JpegEncode(Gradient(kW, kH, 3), kW, kH, JCS_RGB, 3));
    const int64_t tiled = int64_t(kW) * kH * 3 * 9;
    for (const int64_t room : {tiled, tiled - 1}) {
        SCOPED_TRACE(room);
        int tw = 0, th = 0;
        unsigned char* px = world::LoadBackgroundPixels(path, &tw, &th, room);
        EXPECT_EQ(px != nullptr, room >= tiled);
        EXPECT_EQ(tw, kW);
        EXPECT_EQ(th, kH);
        std::free(px);
    }
}

world::SharedImage Image(int w, int h) {
    return world::SharedImage(new world::DecodedImage(
        static_cast<unsigned char*>(std::calloc(size_t(w) * h, 3)), w, h, 3));
}

TEST(ImageRoom, AWorldKeepsEachUrlOnceWithinItsCap) {
    world::WorldImages images(1000);
    EXPECT_EQ(images.Room(), 1000);
    EXPECT_EQ(images.Find("http://h/a.gif"), nullptr);
    const world::SharedImage a = Image(10, 10);  // 300 bytes
    ASSERT_TRUE(images.Count(a->Bytes()));
    images.Keep("http://h/a.gif", a);
    EXPECT_EQ(images.Find("http://h/a.gif"), a);
    EXPECT_EQ(images.Room(), 700);
    EXPECT_TRUE(images.Count(700));  // up to the cap exactly
    EXPECT_FALSE(images.Count(1));   // and no further: nothing counted
    EXPECT_FALSE(images.Count(-1));
    EXPECT_EQ(images.Room(), 0);
    images.Clear();
    EXPECT_EQ(images.Room(), 1000);
    EXPECT_EQ(images.Find("http://h/a.gif"), nullptr);
    EXPECT_EQ(a.use_count(), 1);  // what still shows it keeps it
    EXPECT_NE(world::PastImageCap("the texture x").find("is left out"), std::string::npos);
}

}  // namespace
