#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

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
        SoDB::init();
        world::InstallSceneImageReaders();
    }
    static void TearDownTestSuite() { SoDB::finish(); }
    TempDir dir;
};

Bytes ImageField(SoTexture2* tex, int* w, int* h, int* nc) {
    SbVec2s size;
    const unsigned char* bytes = tex->image.getValue(size, *nc);
    *w = size[0];
    *h = size[1];
    return bytes ? Bytes(bytes, bytes + size_t(*w) * *h * *nc) : Bytes();
}

// A verbatim SGI RGB file of w x h pixels and z channels (header and pixels); the header's
// zsize may be given apart from the pixels actually there.
Bytes SgiFile(int w, int h, int z, int zsizeInHeader = 0) {
    Bytes f(512, 0);
    const int zs = zsizeInHeader ? zsizeInHeader : z;
    f[0] = 0x01, f[1] = 0xda;  // magic
    f[3] = 1;                  // one byte a channel
    f[5] = 3;                  // dimension
    f[6] = uint8_t(w >> 8), f[7] = uint8_t(w);
    f[8] = uint8_t(h >> 8), f[9] = uint8_t(h);
    f[10] = uint8_t(zs >> 8), f[11] = uint8_t(zs);
    f[19] = 0xff;  // max
    f.resize(f.size() + size_t(w) * h * z, 0x80);
    return f;
}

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
    g.indices = {0, 1, 2, 3, 3, 3};
    const Bytes jpeg = JpegEncode(Gradient(16, 8, 3), 16, 8, JCS_RGB, 3);
    int jw, jh;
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
    EXPECT_TRUE(ImageField(tex, &w, &h, &nc).empty());
    // SGI RGB: the library is given the name inside the hook's lifting, and only then.
    std::string rgb = dir.Write("wall.rgb", SgiFile(2, 2, 3));
    std::string beforeHandOver, afterHandOver;
    EXPECT_EQ(world::DecodeTextureFile(tex, rgb,
                                       [&](const std::function<void()>& handOver) {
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

// A file under an SGI RGB name that is no SGI RGB image the library's reader takes safely
// is never handed over: no lifting of the hook, the node left as it was.
TEST_F(SceneTexture, OnlyACheckedSgiRgbFileIsHandedOver) {
    GifImageSpec g;
    g.w = 1;
    g.h = 1;
    g.globalPalette = Palette(2, 0);
    g.indices = {0};
    Bytes truncated = SgiFile(16, 16, 3);  // 768 bytes of pixels, 88 of them there
    truncated.resize(600);
    const std::string folder = dir.Path("folder.rgb");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"zsize 255", dir.Write("z.rgb", SgiFile(2, 2, 3, 255))},
        {"pixels missing", dir.Write("short.rgb", truncated)},
        {"a GIF under an SGI name", dir.Write("gif.rgb", GiflibEncode(g))},
        {"no file", dir.Path("none.rgb")},
        {"a folder", folder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SoTexture2* tex = new SoTexture2;
        tex->ref();
        bool lifted = false;
        EXPECT_EQ(world::DecodeTextureFile(tex, c.file,
                                           [&](const std::function<void()>& handOver) {
                                               lifted = true;
                                               handOver();
                                           }),
                  TextureDecodeResult::Failed);
        EXPECT_FALSE(lifted);
        EXPECT_EQ(tex->filename.getValue(), SbString(""));
        tex->unref();
    }
}

// An SGI RGB file handed over by name is read by the scene library itself.
TEST_F(SceneTexture, SgiRgbIsReadByTheSceneLibrary) {
    if (access("/usr/bin/convert", X_OK) != 0) GTEST_SKIP() << "no ImageMagick";
    std::string rgb = dir.Path("wall.rgb");
    // One byte a channel: a deeper file gives no image (world/screen/SgiCheck.h).
    std::string cmd = "/usr/bin/convert -size 6x4 xc:red -depth 8 'SGI:" + rgb + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    SoTexture2* tex = new SoTexture2;
    tex->ref();
    EXPECT_EQ(world::DecodeTextureFile(tex, rgb, nullptr), TextureDecodeResult::ToSceneLibrary);
    int w, h, nc;
    Bytes field = ImageField(tex, &w, &h, &nc);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 4);
    ASSERT_FALSE(field.empty());
    EXPECT_EQ(field[0], 255);
    tex->unref();
}

// The scene library reads BMP files by name with our reader.
TEST_F(SceneTexture, SceneLibraryReadsBmp) {
    BmpLayout s;
    s.w = 2;
    s.h = 2;
    s.bits = 24;
    s.rows = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};  // bottom row first
    std::string path = dir.Write("wall.bmp", BmpFile(s));
    SoTexture2* tex = new SoTexture2;
    tex->ref();
    tex->filename.setValue(path.c_str());
    int w, h, nc;
    Bytes field = ImageField(tex, &w, &h, &nc);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    ASSERT_EQ(nc, 3);
    EXPECT_EQ(field, (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
    tex->unref();
}

}  // namespace
