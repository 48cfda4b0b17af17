// Options files as large as years of use make them, through the staged host: the camera
// positions of many other worlds, the most positions one world may keep, a long list of
// bookmarks. Each is read when the frame starts and when the world loads; the run still
// draws its world and ends well within the hang guard.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "support/HostTest.h"
#include "support/TestFiles.h"

namespace {

const std::string kWorld =
    "#VRML V1.0 ascii\nPerspectiveCamera { position 0 0 5 }\n"
    "Separator { Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } Cube { } }\n";

std::string Position(const std::string& section, int i) {
    return "[" + section + " C" + std::to_string(i) +
           "]\nposition=0 0 5\norientation=0 0 1 0\nDescription=Camera " + std::to_string(i) + "\n";
}

// 200,000 sections: 100,000 other worlds with a position each, then this world's own.
std::string OtherWorlds(const std::string& url) {
    std::string s;
    s.reserve(14 << 20);
    for (int w = 0; w < 100000; ++w) {
        const std::string other = "file:///other/w" + std::to_string(w) + ".wrl";
        s += "[" + other + "]\nCamera Count=1\n" + Position(other, 1);
    }
    return s + "[" + url + "]\nCamera Count=2\n" + Position(url, 1) + Position(url, 2);
}

// As many positions as one world may keep.
std::string OneWorldsPositions(const std::string& url) {
    std::string s = "[" + url + "]\nCamera Count=32767\n";
    for (int i = 1; i <= 32767; ++i) s += Position(url, i);
    return s;
}

std::string Bookmarks(const std::string&) {
    std::string s = "[BookMark List]\nUrlCount=100000\n";
    for (int i = 0; i < 100000; ++i)
        s += "[Url" + std::to_string(i) + "]\nDescription=Bookmark " + std::to_string(i) +
             "\nUrl=http://127.0.0.1/w" + std::to_string(i) + ".wrl\n";
    return s;
}

class BigOptionsFiles : public hosttest::HostTest {};

TEST_F(BigOptionsFiles, AreReadAtStartAndAtTheWorldsLoadWithinTheHangGuard) {
    struct Case {
        const char* what;
        const char* file;
        std::string (*text)(const std::string& worldUrl);
    } cases[] = {
        {"CAMERAS.INI with 200,000 sections of other worlds", "CAMERAS.INI", OtherWorlds},
        {"CAMERAS.INI with 32,767 positions for this world", "CAMERAS.INI", OneWorldsPositions},
        {"TOLMEN.INI with 100,000 bookmarks", "TOLMEN.INI", Bookmarks},
    };
    const std::string world = home.Path("world.wrl");
    testsupport::WriteFile(world, kWorld);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string ini = home.MakeDir("config") + "/" + c.file;
        testsupport::WriteFile(ini, c.text("file://" + world));
        hosttest::HostRunSetup setup;
        // Reading such a file took minutes when every lookup searched the whole file.
        setup.deadline = std::chrono::seconds(30);
        const auto started = std::chrono::steady_clock::now();
        const hosttest::RunResult r = Shoot({world}, "out", setup);
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ(r.code, 0) << r.err;
        const hosttest::Picture p(r.png);
        EXPECT_TRUE(p.ok) << r.err;
        if (p.ok) {
            EXPECT_TRUE(hosttest::Near(p.AtFraction(0.5, 0.5), hosttest::kRed, 40))
                << "the world is drawn";
        }
        std::printf("  %-55s %5.2f s\n", c.what, took);
        std::remove(ini.c_str());
    }
}

}  // namespace
