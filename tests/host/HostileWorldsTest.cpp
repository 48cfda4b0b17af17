// Hostile worlds through the staged host (`tolmen --screenshot`), as a page on the network
// would hand them over: each of the loading path's crashes and hangs found by trying the
// browser as an adversary would, and variants of each. Every run ends within 10 s with no
// signal; a world the screen refuses gets the loader's own message, one with a shape that
// would draw past what is in force is drawn without that shape.
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/init.h>
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/HostTest.h"
#include "support/TestFiles.h"
#include "support/WxTestEnv.h"

namespace {

using testsupport::Repeat;

using hosttest::Env;

const std::string kHeader = "#VRML V1.0 ascii\n";
// A red cube filling the middle of the picture: what must still be drawn.
const std::string kCamera = "PerspectiveCamera { position 0 0 5 } ";
const std::string kRedCube =
    "Separator { Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } Cube { } } ";

std::string Doubling(const std::string& leaf, int n) {
    std::string s = "DEF A0 " + leaf + "\n";
    for (int i = 1; i <= n; ++i)
        s += "DEF A" + std::to_string(i) + " Separator { USE A" + std::to_string(i - 1) + " USE A" +
             std::to_string(i - 1) + " }\n";
    return s;
}

// An SGI RGB header as struct.pack('>hbbHHHH', 474, 0, 1, 3, 16, 16, zsize), 512 bytes,
// then the pixels.
std::string Sgi(int zsize) {
    std::string s(512, '\0');
    s[0] = 0x01, s[1] = static_cast<char>(0xda), s[2] = 0, s[3] = 1;
    s[5] = 3, s[7] = 16, s[9] = 16;
    s[10] = static_cast<char>(zsize >> 8), s[11] = static_cast<char>(zsize & 0xff);
    return s + std::string(16 * 16 * static_cast<size_t>(zsize), '\x7f');
}

enum class Outcome { Refused, ShapeLeftOut, Drawn };

using Files = std::vector<std::pair<std::string, std::string>>;

struct Case {
    Case(const char* what, std::string world, Outcome outcome, Files files = {},
         const char* stderrHas = nullptr, std::string camerasIni = "", bool gzip = false)
        : what(what),
          world(std::move(world)),
          outcome(outcome),
          files(std::move(files)),
          stderrHas(stderrHas),
          camerasIni(std::move(camerasIni)),
          gzip(gzip) {}
    const char* what;
    std::string world;  // after the header
    Outcome outcome;
    Files files;  // beside the world
    const char* stderrHas;
    std::string camerasIni;  // "CAMERAS.INI" for the world, "@URL@" standing for its URL
    bool gzip;               // the world gzip-compressed, under its .wrl name
};

class HostileWorlds : public hosttest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        home.MakeDir("config");
        home.MakeDir("w");
    }
};

TEST_F(HostileWorlds, EachEndsInTimeWithTheLoadersMessageOrThePictureOfTheRest) {
    const std::string digits3000(3000, '9');
    const std::string name65536(65536, 'a');
    const std::string three = "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] } ";
    const std::vector<Case> cases = {
        // Crashes: a huge number (the stack of Coin's digit reader), in each place a
        // number is read.
        {"a 3000-digit translation", "Translation { translation " + digits3000 + " 0 0 }",
         Outcome::Refused},
        {"2000 digits: Coin passed them, the screen does not",
         "Translation { translation " + std::string(2000, '9') + " 0 0 }", Outcome::Refused},
        {"a 3000-digit coordinate index",
         kCamera + kRedCube + three + "IndexedFaceSet { coordIndex [ " + digits3000 + " ] }",
         Outcome::Refused},
        {"a 3000-digit exponent", "Scale { scaleFactor 1e" + digits3000 + " 1 1 }",
         Outcome::Refused},
        {"a 3000-digit BackgroundColor Info string: not read, the world is",
         kCamera + "DEF BackgroundColor Info { string \"" + digits3000 + " 0 0\" } " + kRedCube,
         Outcome::Drawn},
        {"a 3000-digit ViewerSpeed Info string",
         kCamera + "DEF ViewerSpeed Info { string \"" + digits3000 + "\" } " + kRedCube,
         Outcome::Drawn},
        {"a 3000-digit position in CAMERAS.INI: that entry is skipped, every start",
         kCamera + kRedCube,
         Outcome::Drawn,
         {},
         nullptr,
         "[@URL@]\nCamera Count=2\n[@URL@ C1]\nposition=" + digits3000 +
             " 0 0\norientation=0 1 0 1\nDescription=huge\n[@URL@ C2]\nposition=0 0 5\n"
             "orientation=0 0 1 0\nDescription=fine\n"},
        // A huge name (SbName's heap), of each kind; 50 MB read for minutes.
        {"a 65,536-character DEF name", "DEF " + name65536 + " Separator { }", Outcome::Refused},
        {"a 65,536-character node type", name65536 + " { }", Outcome::Refused},
        {"a 65,536-character field name", "Cube { " + name65536 + " 1 }", Outcome::Refused},
        {"a 65,536-character USE name", "DEF a Cube { } USE " + name65536, Outcome::Refused},
        {"a 50 MB name", "DEF " + std::string(50 << 20, 'n') + " Cube { }", Outcome::Refused},
        // Cycles.
        {"a node using itself", "DEF A Separator { USE A }", Outcome::Refused},
        {"through an inner DEF", "DEF A Separator { DEF B Group { USE A } }", Outcome::Refused},
        {"an inline file using itself: the inline is not read, the world is",
         kCamera + kRedCube + "WWWInline { name \"cycle.wrl\" }",
         Outcome::Drawn,
         {{"cycle.wrl", kHeader + "DEF A Separator { Cube { } USE A }\n"}},
         "is not read"},
        // Depth.
        {"20,000 nested separators", Repeat("Separator { ", 20000) + Repeat("} ", 20000),
         Outcome::Refused},
        {"10,000 nested separators (the quadratic gathering)",
         Repeat("Separator { ", 10000) + Repeat("} ", 10000), Outcome::Refused},
        {"512 levels of nodes draw",  // the reader's root, 509 separators, the cube's two
         kCamera + Repeat("Separator { ", 509) + kRedCube + Repeat("} ", 509), Outcome::Drawn},
        {"513 levels are refused",
         kCamera + Repeat("Separator { ", 510) + kRedCube + Repeat("} ", 510), Outcome::Refused},
        {"braces taken by unquoted strings, nesting Coin deeper",
         Repeat("Separator { Info { string x} } ", 1000), Outcome::Refused},
        // Hangs: the doubling chain (777 bytes: 2 million nodes with every use expanded).
        {"a 777-byte chain of doubling uses", kCamera + kRedCube + Doubling("Separator { }", 20),
         Outcome::Drawn},
        {"a chain doubling a cube (behind the camera)",
         kCamera + kRedCube + "Separator { Translation { translation 0 0 10 } " +
             Doubling("Cube { }", 10) + "}",
         Outcome::Drawn},
        {"a chain past 10 million nodes", Doubling("Separator { }", 24), Outcome::Refused},
        // Indices: a point set past its coordinates, an index near 2^31, faces on one vertex.
        {"a point set past its coordinates",
         kCamera + kRedCube +
             "Coordinate3 { point [0 0 0] } PointSet { startIndex 100 numPoints 1000000 }",
         Outcome::ShapeLeftOut},
        {"a face index near 2^31",
         kCamera + kRedCube + three + "IndexedFaceSet { coordIndex [0, 1, 2147483647, -1] }",
         Outcome::ShapeLeftOut},
        {"100,000 faces on the same three points",
         kCamera + kRedCube + three + "IndexedFaceSet { coordIndex [" +
             Repeat("0,1,2,-1,", 100000) + "] }",
         Outcome::ShapeLeftOut},
        {"100,000 faces on copies of three points",
         kCamera + kRedCube + "Coordinate3 { point [" + Repeat("0 0 0, 1 0 0, 0 1 0, ", 30000) +
             "] } FaceSet { numVertices [ -1 ] }",
         Outcome::ShapeLeftOut},
        {"material indices past the materials",
         kCamera + kRedCube + three +
             "MaterialBinding { value PER_VERTEX_INDEXED } "
             "IndexedFaceSet { coordIndex [0, 1, 2, -1] materialIndex [0, 5, 9, -1] }",
         Outcome::ShapeLeftOut},
        // SGI RGB: zsize 255 overflows simage's heap; the texture gives no image.
        {"an SGI RGB texture of zsize 255",
         kCamera + "Separator { Texture2 { filename \"bad.rgb\" } " +
             "Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } Cube { } }",
         Outcome::Drawn,
         {{"bad.rgb", Sgi(255)}},
         "is damaged"},
        // What the reader opens: gzip by its magic number, whatever the name.
        {"a gzip-compressed huge number under a .wrl name",
         "Translation { translation " + digits3000 + " 0 0 }",
         Outcome::Refused,
         {},
         nullptr,
         "",
         true},
        {"a file read of another node type", "File { name \"/etc/passwd\" }", Outcome::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string world = tmp + "/w/world.wrl";
        const std::string text = kHeader + c.world + "\n";
        testsupport::WriteFile(world, c.gzip ? testsupport::Gzip(text) : text);
        for (const auto& f : c.files) testsupport::WriteFile(tmp + "/w/" + f.first, f.second);
        std::string ini = c.camerasIni;
        for (size_t at; (at = ini.find("@URL@")) != std::string::npos;)
            ini.replace(at, 5, "file://" + world);
        if (!ini.empty()) testsupport::WriteFile(tmp + "/config/CAMERAS.INI", ini);

        const std::string png = tmp + "/out.png";
        unlink(png.c_str());
        const auto started = std::chrono::steady_clock::now();
        const hosttest::HostExit x =
            hosttest::RunHost(tmp, {"--screenshot", png, world}, {}, {}, std::chrono::seconds(10));
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_LT(x.code, 128) << "ended by signal " << x.code - 128 << "\n" << x.err;
        const bool refused = x.err.find("Corrupt or Invalid Vrml File") != std::string::npos;
        // A world that did not load ends the screenshot run with 5.
        EXPECT_EQ(x.code, c.outcome == Outcome::Refused ? 5 : 0) << x.err;
        EXPECT_EQ(refused, c.outcome == Outcome::Refused) << x.err;
        EXPECT_EQ(x.err.find("left out") != std::string::npos, c.outcome == Outcome::ShapeLeftOut)
            << x.err;
        if (c.stderrHas) {
            EXPECT_NE(x.err.find(c.stderrHas), std::string::npos) << x.err;
        }
        if (c.outcome != Outcome::Refused) {
            wxImage img;
            ASSERT_TRUE(img.LoadFile(png, wxBITMAP_TYPE_PNG)) << x.err;
            const int cx = img.GetWidth() / 2, cy = img.GetHeight() / 2;
            EXPECT_GT(img.GetRed(cx, cy), 200) << "the red cube is drawn";
            EXPECT_LT(img.GetGreen(cx, cy) + img.GetBlue(cx, cy), 60);
            EXPECT_LT(img.GetRed(2, 2) + img.GetGreen(2, 2) + img.GetBlue(2, 2), 40)
                << "the background stays black";
        }
        std::printf("  %-70s %5.2f s\n", c.what, took);
        home.Remove("w");
        home.MakeDir("w");
        home.Remove("config/CAMERAS.INI");
    }
}

}  // namespace
