/*
 * Loads a GIF through the background loader and checks that the wxBitmap it returns repeats the
 * picture three by three, while the reported size stays that of one tile.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/init.h>

#include "ImageFixtures.h"
#include "support/WxTestEnv.h"
#include "world/image/BackgroundBitmap.h"

using namespace fixtures;

namespace {

::testing::Environment* const env =
    ::testing::AddGlobalTestEnvironment(new wxtest::Environment("image_bitmap"));

TEST(BackgroundBitmap, GifOf100By50GivesA300By150Bitmap) {
    TempDir dir;
    GifImageSpec g;
    g.w = 100;
    g.h = 50;
    g.globalPalette = Palette(4, 0);
    // Each quadrant has its own index, 0 and 1 on top, 2 and 3 below, so swapped axes would show.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            g.indices.push_back(uint8_t((x < 50 ? 0 : 1) + (y < 25 ? 0 : 2)));
    int tw = 0, th = 0;
    wxBitmap* bmp = world::LoadBackgroundBitmap(dir.Write("sky.gif", GiflibEncode(g)), &tw, &th);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(tw, 100);
    EXPECT_EQ(th, 50);
    EXPECT_EQ(bmp->GetWidth(), 300);
    EXPECT_EQ(bmp->GetHeight(), 150);
    wxImage img = bmp->ConvertToImage();
    const Bytes& pal = g.globalPalette;
    for (int ty = 0; ty < 3; ++ty)
        for (int tx = 0; tx < 3; ++tx)
            for (int q = 0; q < 4; ++q) {
                // Bit 0 of q picks the right half, bit 1 the lower half: q = 3 in tile (2, 1)
                // samples (275, 87), away from any quadrant edge.
                int x = tx * 100 + (q & 1 ? 75 : 25), y = ty * 50 + (q & 2 ? 37 : 12);
                EXPECT_EQ(img.GetRed(x, y), pal[q * 3]) << x << "," << y;
                EXPECT_EQ(img.GetGreen(x, y), pal[q * 3 + 1]) << x << "," << y;
                EXPECT_EQ(img.GetBlue(x, y), pal[q * 3 + 2]) << x << "," << y;
            }
    // The caller owns the returned bitmap.
    delete bmp;
    EXPECT_EQ(world::LoadBackgroundBitmap(dir.Write("sky.png", {1, 2}), &tw, &th), nullptr);
}

}  // namespace
