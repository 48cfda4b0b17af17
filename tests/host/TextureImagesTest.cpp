// Decoded images bounded in bytes and shared, through the staged host: a 41-byte GIF that
// claims 32767 x 2048 pixels and fills them from a short stream (200 MB decoded), named by
// one Texture2 node and by eight, served from the test HTTP server, and three such files,
// past the cap on a world's images. Every run draws its picture (the textured cubes green,
// one left out white) within its peak memory.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "support/HostTest.h"

namespace {

// GIF89a with a four-colour table (index 0 green), one image of w x h and an LZW stream
// of a clear code and an end: the decoder fills every pixel with index 0.
std::string ClaimingGif(int w, int h) {
    std::string g = "GIF89a";
    auto put16 = [&g](int v) {
        g += static_cast<char>(v & 0xff);
        g += static_cast<char>(v >> 8);
    };
    put16(w);
    put16(h);
    g += std::string("\x81\x00\x00", 3);  // a global table of four entries
    g += std::string("\x00\xff\x00\xff\xff\xff\x00\x00\x00\x00\x00\x00", 12);  // green first
    g += '\x2c';                                                               // the image
    put16(0);
    put16(0);
    put16(w);
    put16(h);
    g += '\0';
    g += std::string("\x02\x02\x44\x01\x00\x3b", 6);  // code size 2, clear and end, trailer
    return g;
}

constexpr double kStep = 1.3;  // between the unit cubes of a row

double CubeX(size_t i, size_t n) {
    return -kStep * (static_cast<double>(n) - 1) / 2 + kStep * static_cast<double>(i);
}

// One white unit cube per name, in a row across the middle of the picture, textured by it.
std::string World(const std::vector<std::string>& textures) {
    std::string w =
        "#VRML V1.0 ascii\nPerspectiveCamera { position 0 0 10 heightAngle 0.8 }\n"
        "Material { diffuseColor 0 0 0 emissiveColor 1 1 1 }\n";
    for (size_t i = 0; i < textures.size(); ++i)
        w += "Separator { Translation { translation " + std::to_string(CubeX(i, textures.size())) +
             " 0 0 } Texture2 { filename \"" + textures[i] +
             "\" } Cube { width 1 height 1 depth 1 } }\n";
    return w;
}

const std::vector<const char*> kGifs = {"/big.gif", "/a.gif", "/b.gif", "/c.gif"};

class TextureImages : public hosttest::HostWithServerTest {};

TEST_F(TextureImages, AreDecodedOncePerUrlAndBoundedTogether) {
    const std::string gif = ClaimingGif(32767, 2048);
    ASSERT_EQ(gif.size(), 41u);
    testsupport::HttpResponse gifResponse;
    gifResponse.contentType = "image/gif";
    gifResponse.body = gif;
    for (const char* path : kGifs) server.Serve(path, gifResponse);
    struct Case {
        const char* what;
        std::vector<std::string> textures;
        size_t leftOut;  // the cubes drawn white (the others green)
        long peakMb;     // the most the run may take
    } cases[] = {
        {"one node", {"big.gif"}, 0, 1024},
        // Eight decodes of the same URL took 3.1 GB.
        {"eight nodes naming one URL", std::vector<std::string>(8, "big.gif"), 0, 1024},
        {"three files of 200 MB, past 512 MiB", {"a.gif", "b.gif", "c.gif"}, 1, 1536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.ServeText("/world.wrl", World(c.textures), "x-world/x-vrml");
        hosttest::HostRunSetup setup;
        setup.deadline = std::chrono::seconds(60);
        setup.memoryLimitMb = 3072;  // one run must not take the machine's memory
        std::vector<int> asked;
        for (const char* path : kGifs) asked.push_back(server.RequestCount(path));
        const hosttest::RunResult r = Shoot({server.Url("/world.wrl")}, "out", setup);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_LT(r.peakKb, c.peakMb * 1024) << "peak memory";
        EXPECT_EQ(r.err.find("is left out: the world's images") != std::string::npos, c.leftOut > 0)
            << r.err;
        for (size_t i = 0; i < kGifs.size(); ++i)
            EXPECT_LE(server.RequestCount(kGifs[i]) - asked[i], 1) << kGifs[i] << " asked once";
        const hosttest::Picture p(r.png);
        ASSERT_TRUE(p.ok) << r.err;
        size_t green = 0, white = 0;
        for (size_t i = 0; i < c.textures.size(); ++i) {
            const hosttest::Rgb at = p.At(CubeX(i, c.textures.size()), 0, 0.5);
            green += hosttest::Near(at, hosttest::kGreen, 40);
            white += hosttest::Near(at, hosttest::kWhite, 40);
        }
        EXPECT_EQ(green, c.textures.size() - c.leftOut) << "cubes textured";
        EXPECT_EQ(white, c.leftOut) << "cubes left without their texture";
        std::printf("  %-40s peak %5ld MB\n", c.what, r.peakKb / 1024);
    }
}

}  // namespace
