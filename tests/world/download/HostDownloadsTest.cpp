// Textures and inlines of a world fetched through the host's GetURL, end to end: the
// staged `tolmen --screenshot` on examples/textured.wrl from a file: URL and from the
// test HTTP server, and on worlds whose textures and inlines are missing or damaged.
// What the PNG shows is checked at the faces' pixels.
#include "support/HostTest.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <initializer_list>
#include <string>

namespace {

using namespace hosttest;
using testsupport::WriteFile;

std::string Examples() {
    return Env("TOLMEN_SOURCE_DIR") + "/examples";
}

class HostDownloads : public hosttest::HostWithServerTest {
protected:
    void SetUp() override {
        HostWithServerTest::SetUp();
        home.MakeDir("site");
    }

    // Runs the host with --trace and --screenshot home/<shot>.png on `target`.
    RunResult Host(const std::string& target, const std::string& shot) {
        return Shoot({"--trace", target}, shot);
    }

    // examples/textured.wrl as it must look: each texture the right way up, the BMP face
    // plain white, the inline's block in both places it is used.
    void ExpectTexturedWorld(const RunResult& r) {
        ASSERT_EQ(r.code, 0) << r.err;
        Picture p(r.png);
        ASSERT_TRUE(p.ok) << r.err;
        struct Face {
            const char* what;
            double x, y;
            Rgb upper, lower;
            int tolerance;
        } faces[] = {
            {"GIF", -3, 1.8, kRed, kBlue, 8},
            {"JPEG", 0, 1.8, kGreen, kMagenta, 24},
            {"SGI RGB", 3, 1.8, kYellow, kCyan, 8},
            {"BMP (not fetched: no image)", -3, -1.8, kWhite, kWhite, 8},
        };
        for (const Face& f : faces) {
            SCOPED_TRACE(f.what);
            EXPECT_PRED3(Near, p.Upper(f.x, f.y), f.upper, f.tolerance) << p.Upper(f.x, f.y);
            EXPECT_PRED3(Near, p.Lower(f.x, f.y), f.lower, f.tolerance) << p.Lower(f.x, f.y);
        }
        for (double x : {0.0, 3.0}) {
            SCOPED_TRACE("inline at x = " + std::to_string(x));
            EXPECT_PRED3(Near, p.At(x, -1.8, 0.8), kOrange, 8) << p.At(x, -1.8, 0.8);
        }
        for (Rgb bg : {p.At(0, 0, 0), p.At(-4.5, 3.5, 0), p.At(1.5, -1.8, 0)})
            EXPECT_PRED3(Near, bg, kBlack, 8) << bg;
    }
};

// The position of the first line of `trace` holding all of `parts`, npos when none.
size_t TraceLine(const std::string& trace, std::initializer_list<std::string> parts) {
    size_t start = 0;
    while (start < trace.size()) {
        size_t end = trace.find('\n', start);
        if (end == std::string::npos) end = trace.size();
        const std::string line = trace.substr(start, end - start);
        bool all = true;
        for (const std::string& p : parts) all = all && line.find(p) != std::string::npos;
        if (all) return start;
        start = end + 1;
    }
    return std::string::npos;
}

}  // namespace

TEST_F(HostDownloads, TexturedWorldFromAFileUrl) {
    const RunResult r = Host(Examples() + "/textured.wrl", "textured-file");
    ExpectTexturedWorld(r);

    // Textures are asked for while the world is read (inside its StreamAsFile), the
    // inline on a later tick, once although it is used twice; the BMP never.
    const size_t worldIn = TraceLine(r.err, {"TOLMEN_NPE_StreamAsFile(", "textured.wrl\""});
    const size_t worldDone = TraceLine(r.err.substr(worldIn == std::string::npos ? 0 : worldIn),
                                       {"TOLMEN_NPE_StreamAsFile -> returned"});
    ASSERT_NE(worldIn, std::string::npos) << r.err;
    ASSERT_NE(worldDone, std::string::npos) << r.err;
    const size_t readEnd = worldIn + worldDone;
    for (const char* texture : {"textures/flag.gif", "textures/stone.jpg", "textures/tiles.rgb"}) {
        SCOPED_TRACE(texture);
        const size_t asked =
            TraceLine(r.err, {"NPN_GetURL(", "url=\"file://", texture, "target=null"});
        ASSERT_NE(asked, std::string::npos) << r.err;
        EXPECT_GT(asked, worldIn);
        EXPECT_LT(asked, readEnd);
    }
    const size_t inlineAsked =
        TraceLine(r.err, {"NPN_GetURL(", "examples/textured-inline.wrl\"", "target=null"});
    ASSERT_NE(inlineAsked, std::string::npos) << r.err;
    EXPECT_GT(inlineAsked, readEnd);
    EXPECT_EQ(TraceLine(r.err.substr(r.err.find('\n', inlineAsked) + 1),
                        {"NPN_GetURL(", "textured-inline.wrl"}),
              std::string::npos);
    EXPECT_EQ(TraceLine(r.err, {"NPN_GetURL(", "wood.bmp"}), std::string::npos);
}

// A frame of its own on the world, started from another folder (the project's root):
// the world's URL reads "Test Url", and its names are found next to its file.
TEST_F(HostDownloads, TexturedWorldInAFrameOfItsOwn) {
    HostRunSetup fromRoot;
    fromRoot.cwd = Env("TOLMEN_SOURCE_DIR");
    const RunResult r =
        Shoot({"--trace", "--start", "examples/textured.wrl"}, "textured-start", fromRoot);
    ExpectTexturedWorld(r);
    EXPECT_EQ(r.err.find("is not read"), std::string::npos) << r.err;
    for (const char* name : {"textures/flag.gif", "textured-inline.wrl"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(TraceLine(r.err, {"NPN_GetURL(", "url=\"file://", "/examples/", name}),
                  std::string::npos)
            << r.err;
    }
}

TEST_F(HostDownloads, TexturedWorldOverHttp) {
    server.ServeDirectory(Examples());
    const RunResult r = Host(server.Url("/textured.wrl"), "textured-http");
    ExpectTexturedWorld(r);
    for (const char* path : {"/textured.wrl", "/textures/flag.gif", "/textures/stone.jpg",
                             "/textures/tiles.rgb", "/textured-inline.wrl"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(server.RequestCount(path), 1);
    }
    EXPECT_EQ(server.RequestCount("/textures/wood.bmp"), 0);
}

// Missing and damaged textures and inlines leave their faces plain and the rest of the
// world as it should be; nothing of them is opened as a world, nothing crashes.
TEST_F(HostDownloads, MissingAndDamagedFilesStillDraw) {
    const std::string site = tmp + "/site";
    mkdir((site + "/textures").c_str(), 0700);
    const std::string gif = ReadAll(Examples() + "/textures/flag.gif");
    const std::string jpg = ReadAll(Examples() + "/textures/stone.jpg");
    const std::string rgb = ReadAll(Examples() + "/textures/tiles.rgb");
    ASSERT_GT(gif.size(), 40u);
    WriteFile(site + "/textures/flag.gif", gif);
    WriteFile(site + "/textures/cut.gif", gif.substr(0, gif.size() / 2));  // truncated LZW data
    WriteFile(site + "/textures/noise.gif",
              "GIF89a\xff\xff\xff\xff\xf7\x00\x00" + std::string(64, '\x5a'));
    WriteFile(site + "/textures/cut.jpg", jpg.substr(0, jpg.size() / 2));  // ends inside the scan
    WriteFile(site + "/textures/bad.rgb", "\x01\xda" + std::string(2, '\xff') + rgb.substr(4, 40));
    WriteFile(site + "/broken.wrl", "#VRML V1.0 ascii\nSeparator { Cube { width 1 \n");
    auto face = [](double x, double y, const std::string& texture) {
        return "Separator { Translation { translation " + std::to_string(x) + " " +
               std::to_string(y) + " 0 } Texture2 { filename \"" + texture +
               "\" } Cube { width 2 height 2 depth 0.1 } }\n";
    };
    const std::string world =
        "#VRML V1.0 ascii\nSeparator {\n"
        "DEF BackgroundColor Info { string \"0 0 0\" }\n"
        "DEF BackgroundImage Info { string \"" +
        site +
        "/textures/cut.gif\" }\n"
        "PerspectiveCamera { position 0 0 10 heightAngle 0.8 nearDistance 1 farDistance 20 }\n"
        "Material { diffuseColor 0 0 0 ambientColor 0 0 0 emissiveColor 1 1 1 }\n" +
        face(-3, 1.8, "textures/cut.gif") + face(0, 1.8, "textures/noise.gif") +
        face(3, 1.8, "textures/cut.jpg") + face(-3, -1.8, "textures/gone.gif") +
        face(3, -1.8, "textures/flag.gif") +
        "WWWInline { name \"broken.wrl\" } WWWInline { name \"gone.wrl\" }\n" +
        face(0, -1.8, "textures/bad.rgb") + "}\n";
    WriteFile(site + "/damaged.wrl", world);

    server.ServeDirectory(site);
    for (const std::string& target : {server.Url("/damaged.wrl"), site + "/damaged.wrl"}) {
        SCOPED_TRACE(target);
        const RunResult r = Host(target, target[0] == '/' ? "damaged-file" : "damaged-http");
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("Vrml"), std::string::npos) << "a delivery was opened as a world:\n"
                                                         << r.err;
        // The damaged SGI RGB file never reaches the library: refused before it is handed over.
        EXPECT_NE(r.err.find("bad.rgb is damaged"), std::string::npos) << r.err;
        Picture p(r.png);
        ASSERT_TRUE(p.ok);
        const struct {
            const char* what;
            double x, y;
        } plain[] = {{"GIF of noise", 0, 1.8},
                     {"truncated JPEG", 3, 1.8},
                     {"missing GIF", -3, -1.8},
                     {"damaged SGI RGB", 0, -1.8}};
        for (const auto& f : plain) {
            SCOPED_TRACE(f.what);
            EXPECT_PRED3(Near, p.Upper(f.x, f.y), kWhite, 8) << p.Upper(f.x, f.y);
            EXPECT_PRED3(Near, p.Lower(f.x, f.y), kWhite, 8) << p.Lower(f.x, f.y);
        }
        // A truncated GIF keeps the rows that arrived (the later ones repeat the last).
        EXPECT_PRED3(Near, p.Upper(-3, 1.8), kRed, 8) << p.Upper(-3, 1.8);
        EXPECT_PRED3(Near, p.Upper(3, -1.8), kRed, 8) << p.Upper(3, -1.8);
        EXPECT_PRED3(Near, p.Lower(3, -1.8), kBlue, 8) << p.Lower(3, -1.8);
        // The broken and the missing inline add nothing.
        EXPECT_PRED3(Near, p.At(0, 0, 0), kBlack, 8) << p.At(0, 0, 0);
    }
}

// The world is seen from its own camera: a camera inside an inline does not take the
// view, neither of the inline's shapes nor of the world's shapes after it.
TEST_F(HostDownloads, ACameraInAnInlineDoesNotTakeTheView) {
    const std::string site = tmp + "/site";
    auto cube = [](double x, const char* emissive) {
        return "Separator { Translation { translation " + std::to_string(x) +
               " 0 0 } Material { diffuseColor 0 0 0 ambientColor 0 0 0 emissiveColor " + emissive +
               " } Cube { width 2 height 2 depth 0.1 } }\n";
    };
    // The inline's camera looks away from everything, from far off.
    WriteFile(site + "/away.wrl",
              "#VRML V1.0 ascii\n"
              "PerspectiveCamera { position 0 0 500 orientation 0 1 0 3.14159 }\n" +
                  cube(3, "0 0 1"));
    WriteFile(site + "/camera-inline.wrl",
              "#VRML V1.0 ascii\nSeparator {\n"
              "PerspectiveCamera { position 0 0 10 heightAngle 0.8 nearDistance 1 "
              "farDistance 20 }\n" +
                  cube(0, "1 0 0") + "WWWInline { name \"away.wrl\" }\n" + cube(-3, "0 1 0") +
                  "}\n");
    const RunResult r = Host(site + "/camera-inline.wrl", "camera-inline");
    ASSERT_EQ(r.code, 0) << r.err;
    Picture p(r.png);
    ASSERT_TRUE(p.ok) << r.err;
    const struct {
        const char* what;
        double x;
        Rgb colour;
    } cubes[] = {{"the world's cube", 0, kRed},
                 {"the inline's cube", 3, kBlue},
                 {"the world's cube after the inline", -3, kGreen}};
    for (const auto& c : cubes) {
        SCOPED_TRACE(c.what);
        EXPECT_PRED3(Near, p.At(c.x, 0, 0.05), c.colour, 8) << p.At(c.x, 0, 0.05);
    }
}
