/*
 * Checks how a texture file gets into an SoTexture2 node. The kind is told from the file's name;
 * GIF and JPEG are then decoded straight into the node's image field, while for SGI RGB the node
 * is only given the file name and the scene library does the reading. A caller's hook may wrap
 * that handing over, and it is not called for the other kinds. The tests write small files into a
 * temporary folder, run the decoder on a node they hold a reference to, and compare the pixels
 * copied back out of it.
 */
#include <gtest/gtest.h>

#include <functional>

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoTexture2.h>

#include "ImageFixtures.h"
#include "world/image/ImageDecode.h"
#include "world/image/TextureDecode.h"

using namespace fixtures;
using world::TextureDecodeResult;
using world::TextureFileKind;

namespace {

class SceneTexture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The library must be initialised before readers are added to it or nodes are made. This
        // happens once for the suite, so all tests share the installed readers.
        SoDB::init();
        world::InstallSceneImageReaders();
    }
    static void TearDownTestSuite() { SoDB::finish(); }
    TempDir dir;
};

// Copies the pixels out, so the result stays valid after the node is released. A node without an
// image gives empty Bytes; width and height are set either way.
Bytes ImageField(SoTexture2* tex, int* w, int* h, int* nc) {
    SbVec2s size;
    const unsigned char* bytes = tex->image.getValue(size, *nc);
    *w = size[0];
    *h = size[1];
    return bytes ? Bytes(bytes, bytes + size_t(*w) * *h * *nc) : Bytes();
}

// An extension counts in all lower or all upper case, but not mixed: "x.Gif" is unknown. Only the
// last one decides, so "a.gif.rgb" is SGI RGB.
TEST_F(SceneTexture, KindByName) {
    struct {
        const char* name;
        TextureFileKind kind;
    } cases[] = {
        {"/c/wall.rgb", TextureFileKind::SgiRgb}, {"WALL.RGB", TextureFileKind::SgiRgb},
        {"sky.gif", TextureFileKind::Gif},        {"SKY.GIF", TextureFileKind::Gif},
        {"x.jpg", TextureFileKind::Jpeg},         {"X.JPG", TextureFileKind::Jpeg},
        {"x.fif", TextureFileKind::Fif},          {"x.Gif", TextureFileKind::Unknown},
        {"cache/1234", TextureFileKind::Unknown}, {"a.gif.rgb", TextureFileKind::SgiRgb},
    };
    for (auto& c : cases) EXPECT_EQ(world::TextureKindOf(c.name), c.kind) << c.name;
}

TEST_F(SceneTexture, GifAndJpegGoIntoTheImageFieldBottomRowFirst) {
    GifImageSpec g;
    g.w = 3;
    g.h = 2;
    g.globalPalette = Palette(4, 0);
    // Top row first: 0 1 2, then 3 3 3. The image field starts with the bottom row, so its first
    // three pixels must all be colour 3.
    g.indices = {0, 1, 2, 3, 3, 3};
    const Bytes jpeg = JpegEncode(Gradient(16, 8, 3), 16, 8, JCS_RGB, 3);
    int jw, jh;
    // JPEG is lossy, so the expected pixels come from decoding the same bytes directly and not
    // from the gradient. The last 16 * 3 = 48 bytes are the bottom row.
    const Bytes jpegRgb = JpegDirect(jpeg, &jw, &jh);
    struct {
        const char* name;
        Bytes file;
        int w, h;
        Bytes bottomRow;
    } cases[] = {
        {"sky.gif", GiflibEncode(g), 3, 2, Colour({3, 3, 3}, g.globalPalette)},
        {"photo.JPG", jpeg, 16, 8, Bytes(jpegRgb.end() - 16 * 3, jpegRgb.end())},
    };
    for (auto& c : cases) {
        SoTexture2* tex = new SoTexture2;
        // A new node has a count of zero; without this reference, a ref and unref during the call
        // would delete it.
        tex->ref();
        bool hookLifted = false;
        EXPECT_EQ(world::DecodeTextureFile(tex, dir.Write(c.name, c.file),
                                           [&](const std::function<void()>& handOver) {
                                               hookLifted = true;
                                               handOver();
                                           }),
                  TextureDecodeResult::Decoded);
        EXPECT_FALSE(hookLifted);
        int w, h, nc;
        Bytes field = ImageField(tex, &w, &h, &nc);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(nc, 3);
        // The next check copies this many bytes from the field, so a shorter one must stop the
        // test here.
        ASSERT_GE(field.size(), c.bottomRow.size());
        EXPECT_EQ(Bytes(field.begin(), field.begin() + c.bottomRow.size()), c.bottomRow) << c.name;
        tex->unref();
    }
}

TEST_F(SceneTexture, OtherKinds) {
    SoTexture2* tex = new SoTexture2;
    tex->ref();
    // No known extension: the name is emptied and nothing is read.
    tex->filename.setValue("old");
    EXPECT_EQ(world::DecodeTextureFile(tex, dir.Write("cache123", {1, 2, 3}), nullptr),
              TextureDecodeResult::NoKind);
    EXPECT_EQ(tex->filename.getValue(), SbString(""));
    // FIF has no decoder; a damaged GIF gives no image; both leave the node alone.
    EXPECT_EQ(world::DecodeTextureFile(tex, dir.Write("a.fif", {1, 2, 3}), nullptr),
              TextureDecodeResult::Failed);
    EXPECT_EQ(world::DecodeTextureFile(tex, dir.Write("a.gif", {'G', 'I', 'F'}), nullptr),
              TextureDecodeResult::Failed);
    int w, h, nc;
    // None of the three refusals above may leave pixels behind.
    EXPECT_TRUE(ImageField(tex, &w, &h, &nc).empty());
    // SGI RGB: the library is given the name inside the hook's lifting, and only then.
    std::string rgb = dir.path + "/wall.rgb";
    std::string beforeHandOver, afterHandOver;
    EXPECT_EQ(world::DecodeTextureFile(tex, rgb,
                                       [&](const std::function<void()>& handOver) {
                                           // Still empty from the first case above. The name has
                                           // to be set by the time handOver returns, since the
                                           // hook's effect may end right after it.
                                           beforeHandOver = tex->filename.getValue().getString();
                                           handOver();
                                           afterHandOver = tex->filename.getValue().getString();
                                       }),
              TextureDecodeResult::ToSceneLibrary);
    EXPECT_EQ(beforeHandOver, "");
    EXPECT_EQ(afterHandOver, rgb);
    EXPECT_EQ(std::string(tex->filename.getValue().getString()), rgb);
    tex->unref();
}

// An SGI RGB file handed over by name is read by the scene library itself.
TEST_F(SceneTexture, SgiRgbIsReadByTheSceneLibrary) {
    if (access("/usr/bin/convert", X_OK) != 0) GTEST_SKIP() << "no ImageMagick";
    std::string rgb = dir.path + "/wall.rgb";
    // One byte a channel: a deeper file gives no image (world/screen/SgiCheck.h).
    std::string cmd = "/usr/bin/convert -size 6x4 xc:red -depth 8 'SGI:" + rgb + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    SoTexture2* tex = new SoTexture2;
    tex->ref();
    // Without a hook the name is handed over directly.
    EXPECT_EQ(world::DecodeTextureFile(tex, rgb, nullptr), TextureDecodeResult::ToSceneLibrary);
    int w, h, nc;
    Bytes field = ImageField(tex, &w, &h, &nc);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 4);
    ASSERT_FALSE(field.empty());
    // The whole picture is red, so the first byte is the red channel whichever row comes first.
    EXPECT_EQ(field[0], 255);
    tex->unref();
}

// The scene library reads BMP files by name with our reader.
TEST_F(SceneTexture, SceneLibraryReadsBmp) {
    BmpLayout s;
    s.w = 2;
    s.h = 2;
    s.bits = 24;
    // Two pixels of 3 bytes make 6, padded to 8 because BMP rows are a multiple of 4 long.
    s.rows = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};  // bottom row first
    std::string path = dir.Write("wall.bmp", BmpFile(s));
    SoTexture2* tex = new SoTexture2;
    tex->ref();
    // Setting the name is enough to have the file read; DecodeTextureFile takes no part here.
    tex->filename.setValue(path.c_str());
    int w, h, nc;
    Bytes field = ImageField(tex, &w, &h, &nc);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    ASSERT_EQ(nc, 3);
    // BMP stores blue first, so 1 2 3 becomes 3 2 1. The padding is gone, and the rows keep their
    // order because both sides start at the bottom.
    EXPECT_EQ(field, (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
    tex->unref();
}

}  // namespace
