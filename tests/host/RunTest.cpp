// Whole runs of the staged host on real worlds, through the real libtolmen.so, in a
// real window under Xvfb: `tolmen --screenshot` from a file, over http, embedded and
// through TolmenStart, and what the PNG shows.
#include "support/HostTest.h"
#include "support/TestFiles.h"
#include "support/WallWalk.h"
#include "support/XDisplay.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace hosttest;

std::string Fixture(const std::string& name) {
    return Env("TOLMEN_SOURCE_DIR") + "/tests/host/data/" + name;
}

class HostRun : public hosttest::HostWithServerTest {
protected:
    // Runs the host with `args` (with shot, the screenshot goes to home/out.png) and waits
    // for it. `whileRunning` (if any) is called once the process has started.
    RunResult Host(const std::vector<std::string>& args, bool shot = true,
                   std::function<void()> whileRunning = {}) {
        const HostRunSetup setup = whileRunning ? WhileRunning(whileRunning) : HostRunSetup{};
        return shot ? Shoot(args, "out", setup) : Run(args, setup);
    }

    std::string GzipOf(const std::string& src) {
        const std::string out = home.Path("world.wrl.gz");
        testsupport::WriteFile(out, testsupport::Gzip(ReadAll(src)));
        return out;
    }

    // The fixture's three cubes where the camera puts them, on black.
    void ExpectCubes(const RunResult& r, int width) {
        ASSERT_EQ(r.code, 0) << r.err;
        const Picture p(r.png);
        ASSERT_TRUE(p.ok) << r.err;
        EXPECT_EQ(p.img.GetWidth(), width);
        double aspect = static_cast<double>(p.img.GetHeight()) / p.img.GetWidth();
        // x = ±3 at distance 10 with a 0.8 rad field: 3 / (10 tan 0.4) of the half-height.
        double side = 0.5 * 3.0 / (10 * std::tan(0.4)) * aspect;
        Rgb mid = p.AtFraction(0.5, 0.5), left = p.AtFraction(0.5 - side, 0.5),
            right = p.AtFraction(0.5 + side, 0.5), corner = p.AtFraction(0.03, 0.05),
            top = p.AtFraction(0.5, 0.1);
        EXPECT_GT(mid.r, 200);
        EXPECT_LT(mid.g + mid.b, 60);
        EXPECT_GT(left.g, 200);
        EXPECT_LT(left.r + left.b, 60);
        EXPECT_GT(right.b, 200);
        EXPECT_LT(right.r + right.g, 60);
        for (Rgb bg : {corner, top})
            EXPECT_LT(bg.r + bg.g + bg.b, 40) << bg.r << " " << bg.g << " " << bg.b;
    }
};

// Does what a window manager does when the user clicks the close button of the window
// titled titlePrefix..., once the world has had time to arrive (the options are read once
// the view exists).
void CloseLikeTheUser(const std::string& titlePrefix) {
    xtest::Display d;
    ASSERT_TRUE(d);
    const Window w = d.WaitForWindow(titlePrefix, 10000);
    ASSERT_NE(w, 0u) << "no window titled " << titlePrefix;
    xtest::Display::Pause(1500);
    d.Close(w);
}

}  // namespace

TEST_F(HostRun, WorldFromAFileIsDrawnFullPage) {
    ExpectCubes(Host({Fixture("cube.wrl")}), 800);
}

TEST_F(HostRun, GzippedWorldOverHttpFullPageAndEmbedded) {
    ASSERT_TRUE(server.ServeFile("/world.wrl.gz", GzipOf(Fixture("cube.wrl"))));
    ExpectCubes(Host({server.Url("/world.wrl.gz")}), 800);
    ExpectCubes(Host({"--embed", server.Url("/world.wrl.gz")}), 640);
    EXPECT_EQ(server.RequestCount("/world.wrl.gz"), 2);
}

// The bundled examples: the pixel world from its file, the gzipped terrace over http,
// full page and embedded, with its Info-node background.
TEST_F(HostRun, ExampleWorlds) {
    std::string examples = Env("TOLMEN_SOURCE_DIR") + "/examples/";
    ExpectCubes(Host({examples + "cube.wrl"}), 800);
    ASSERT_TRUE(server.ServeFile("/world.wrl.gz", examples + "terrace.wrl.gz"));
    for (std::vector<std::string> args :
         {std::vector<std::string>{server.Url("/world.wrl.gz")},
          std::vector<std::string>{"--embed", server.Url("/world.wrl.gz")}}) {
        RunResult r = Host(args);
        ASSERT_EQ(r.code, 0) << r.err;
        const Picture p(r.png);
        ASSERT_TRUE(p.ok);
        Rgb corner = p.AtFraction(0.02, 0.02), mid = p.AtFraction(0.55, 0.6);
        EXPECT_NEAR(corner.r, 217, 6);  // "0.85 0.75 0.6"
        EXPECT_NEAR(corner.g, 191, 6);
        EXPECT_NEAR(corner.b, 153, 6);
        EXPECT_GT(
            std::abs(mid.r - corner.r) + std::abs(mid.g - corner.g) + std::abs(mid.b - corner.b),
            60)
            << "no terrace in the middle";
    }
}

TEST_F(HostRun, StartFrameDrawsTheFile) {
    RunResult r = Host({"--start", Fixture("cube.wrl")});
    ASSERT_EQ(r.code, 0) << r.err;
    const Picture p(r.png);
    ASSERT_TRUE(p.ok);
    Rgb mid = p.AtFraction(0.5, 0.5);
    EXPECT_GT(mid.r, 200);
    EXPECT_LT(mid.g + mid.b, 60);
}

// A local ".gz" world is unpacked by the plug-in where it lies: that must be the host's
// copy, and the host's folder goes when it ends.
TEST_F(HostRun, LocalFilesAreLeftAloneAndTheTempFolderGoes) {
    std::string gz = GzipOf(Fixture("cube.wrl"));
    std::string before = ReadAll(gz);
    ExpectCubes(Host({gz}), 800);
    EXPECT_EQ(ReadAll(gz), before);
    const std::set<std::string> left = testsupport::Listing(home.Path("tmpdir"));
    EXPECT_TRUE(left.empty()) << *left.begin();
}

// A compressed world a frame of its own opens is read from a copy: the user's own file of
// the same name without ".gz" stays as it was, and nothing is written beside either.
TEST_F(HostRun, StartFrameOfACompressedWorldWritesNothingBesideIt) {
    const std::string dir = home.MakeDir("mine");
    const std::string gz = dir + "/world.wrl.gz", plain = dir + "/world.wrl";
    const std::string compressed = testsupport::Gzip(ReadAll(Fixture("cube.wrl")));
    // The user's own world.wrl: something else altogether (a white face).
    const std::string own =
        "#VRML V1.0 ascii\nSeparator { PerspectiveCamera { position 0 0 10 }\n"
        "Material { emissiveColor 1 1 1 } Cube { width 40 height 40 depth 1 } }\n";
    testsupport::WriteFile(gz, compressed);
    testsupport::WriteFile(plain, own);
    const std::set<std::string> before = testsupport::Listing(dir);
    ExpectCubes(Host({"--start", gz}), 800);
    EXPECT_EQ(ReadAll(plain), own);
    EXPECT_EQ(ReadAll(gz), compressed);
    EXPECT_EQ(testsupport::Listing(dir), before);
}

TEST_F(HostRun, TraceShowsTheBrowserSequence) {
    RunResult r = Host({"--trace", Fixture("cube.wrl")});
    ASSERT_EQ(r.code, 0) << r.err;
    const char* order[] = {"trace: TOLMEN_NP_PluginInit(",
                           "trace: TOLMEN_NPE_PluginInit() -> 0",
                           "trace: TOLMEN_NPE_New(type=\"x-world/x-vrml\"",
                           "mode=2, argc=0) -> 0",
                           "trace: TOLMEN_NPE_SetWindow(",
                           "-> 0",
                           "trace: TOLMEN_NPE_NewStream(",
                           "-> 0 stype=3",
                           "trace: TOLMEN_NPE_WriteReady(",
                           "trace: TOLMEN_NPE_Write(",
                           "trace: TOLMEN_NPE_StreamAsFile(",
                           "trace: TOLMEN_NPE_DestroyStream(",
                           "reason=0) -> 0",
                           "trace: TOLMEN_NPE_Destroy(",
                           "trace: TOLMEN_NPE_PluginShutdown() -> 0"};
    size_t at = 0;
    for (const char* s : order) {
        size_t f = r.err.find(s, at);
        ASSERT_NE(f, std::string::npos) << "missing, in order: " << s << "\n" << r.err;
        at = f + 1;
    }
    RunResult e = Host({"--trace", "--embed", Fixture("cube.wrl")});
    EXPECT_NE(e.err.find("mode=1, argc=4) -> 0"), std::string::npos) << e.err;
}

TEST_F(HostRun, BadWorldsAndMissingPagesEndCleanly) {
    // A world that does not load: the plug-in's message goes to stderr and takes its
    // default answer, and a batch run ends with 5 and no picture (a blank view is no
    // picture of the world), whichever way the world came.
    const std::string html = tmp + "/page.html";
    {
        std::ofstream o(html);
        o << "<html></html>";
    }
    ASSERT_TRUE(server.ServeFile("/bad.wrl", Fixture("corrupt.wrl")));
    struct {
        std::vector<std::string> args;
        const char* message;
    } notLoaded[] = {
        {{Fixture("corrupt.wrl")}, "Corrupt or Invalid Vrml File"},
        {{"--embed", Fixture("corrupt.wrl")}, "Corrupt or Invalid Vrml File"},
        {{server.Url("/bad.wrl")}, "Corrupt or Invalid Vrml File"},
        {{"--start", Fixture("corrupt.wrl")}, "Corrupt or Invalid Vrml File"},
        {{html}, "Only Reads VRML 1.0 Files"},
    };
    for (const auto& c : notLoaded) {
        SCOPED_TRACE(c.args.back());
        RunResult bad = Host(c.args);
        EXPECT_EQ(bad.code, 5) << bad.err;
        EXPECT_NE(bad.err.find(c.message), std::string::npos) << bad.err;
        EXPECT_NE(bad.err.find("did not load"), std::string::npos) << bad.err;
        EXPECT_NE(access(bad.png.c_str(), F_OK), 0);
    }

    RunResult missing = Host({tmp + "/no-such-world.wrl"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("no-such-world.wrl"), std::string::npos);
    EXPECT_NE(access(missing.png.c_str(), F_OK), 0);

    RunResult notFound = Host({server.Url("/gone.wrl")});
    EXPECT_EQ(notFound.code, 1);
    EXPECT_NE(notFound.err.find("404"), std::string::npos) << notFound.err;

    // Wrong command lines: the usage text and 2, and nothing is fetched.
    const std::vector<std::string> wrong[] = {
        {"--bogus"}, {"--start", server.Url("/cube.wrl")}, {"--start", "https://127.0.0.1/x.wrl"}};
    ASSERT_TRUE(server.ServeFile("/cube.wrl", Fixture("cube.wrl")));
    for (const std::vector<std::string>& args : wrong) {
        SCOPED_TRACE(args.back());
        RunResult usage = Host(args, false);
        EXPECT_EQ(usage.code, 2) << usage.err;
        EXPECT_NE(usage.err.find("usage"), std::string::npos) << usage.err;
    }
    EXPECT_EQ(server.RequestCount("/cube.wrl"), 0);
}

// Closing the window is a browser's window close: the plug-in writes its options file.
// A batch screenshot run leaves it alone.
TEST_F(HostRun, ClosingTheWindowSavesTheOptions) {
    std::string ini = tmp + "/config/TOLMEN.INI";
    RunResult shot = Host({Fixture("cube.wrl")});
    ASSERT_EQ(shot.code, 0) << shot.err;
    EXPECT_NE(access(ini.c_str(), F_OK), 0) << "a screenshot run wrote the options";

    // The world's path names this test's window among any others on the display.
    std::string world = tmp + "/cube.wrl";
    {
        std::ofstream o(world);
        o << ReadAll(Fixture("cube.wrl"));
    }
    for (std::vector<std::string> args :
         {std::vector<std::string>{world}, std::vector<std::string>{"--start", world}}) {
        unlink(ini.c_str());
        RunResult r = Host(args, false, [&] { CloseLikeTheUser("Tolmen - " + world); });
        EXPECT_EQ(r.code, 0) << args[0] << "\n" << r.err;
        std::string text = ReadAll(ini);
        EXPECT_NE(text.find("MovementSpeed"), std::string::npos) << args[0] << ": " << text << "\n"
                                                                 << r.err;
    }
}

// The sound goes to a capture device (no sound card): View > Sound Effects from the
// keyboard, then a drag forward into a wall, pressed for real (XTest), and the bump
// sound's own samples reach the wave device.
TEST_F(HostRun, WalkingIntoAWallPlaysTheBumpSoundThroughTheWaveDevice) {
    const std::string world = home.Path("wall.wrl");
    testsupport::WriteFile(world, hosttest::WallWorld());
    // The output volume the options give: 40 of 100, the word 40 × 655 on each channel.
    home.MakeDir("config");
    testsupport::WriteFile(home.Path("config/TOLMEN.INI"),
                           "[Multiuser Options]\nAudio Volume=40\n");
    const int32_t volume = 40 * 655;
    const std::string capture = home.Path("played.pcm");
    const std::string bump = hosttest::WavData(ReadAll(Env("TOLMEN_HOME") + "/boinklo.wav"));
    ASSERT_GT(bump.size(), 4000u);
    bool heard = false;
    const hosttest::HostExit x = hosttest::RunHost(
        tmp, {"--start", world},
        [&] {
            xtest::Display d;
            ASSERT_TRUE(d);
            const Window w = d.WaitForShown("Tolmen - " + world);
            ASSERT_NE(w, 0u);
            // The world and the options are in once the frame has drawn.
            xtest::Display::Pause(1500);
            heard =
                hosttest::WalkIntoTheWall(d, w, [&] { return hosttest::SizeOf(capture) >= 400; });
            xtest::Display::WaitFor([&] { return hosttest::SizeOf(capture) >= off_t(bump.size()); },
                                    30000);
            CloseLikeTheUser("Tolmen - " + world);
        },
        {"TOLMEN_AUDIO_DEVICE=capture:" + capture});
    EXPECT_EQ(x.code, 0) << x.err;
    ASSERT_TRUE(heard) << "nothing reached the wave device\n" << x.err;
    // It starts with the bump's own samples at the options' volume.
    const std::string got = ReadAll(capture);
    ASSERT_GE(got.size(), 400u);
    EXPECT_EQ(hosttest::SamplesOff(got, bump, volume, 400), 0);
}

// A symbolic link as the options file stays a link when the window's close saves it: the
// file it leads to gets the options.
TEST_F(HostRun, ClosingTheWindowSavesThroughASymlinkedOptionsFile) {
    mkdir((tmp + "/config").c_str(), 0700);
    mkdir((tmp + "/dotfiles").c_str(), 0700);
    const std::string ini = tmp + "/config/TOLMEN.INI", real = tmp + "/dotfiles/tolmen.ini";
    {
        std::ofstream o(real);
        o << "[Options]\nProxy=proxy.example\n";
    }
    ASSERT_EQ(symlink("../dotfiles/tolmen.ini", ini.c_str()), 0);
    const std::string world = tmp + "/linked.wrl";
    {
        std::ofstream o(world);
        o << ReadAll(Fixture("cube.wrl"));
    }
    RunResult r = Host({world}, false, [&] { CloseLikeTheUser("Tolmen - " + world); });
    EXPECT_EQ(r.code, 0) << r.err;
    struct stat st;
    ASSERT_EQ(lstat(ini.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    const std::string text = ReadAll(real);
    EXPECT_NE(text.find("MovementSpeed"), std::string::npos) << text;
    EXPECT_NE(text.find("proxy.example"), std::string::npos) << text;
}

// File names are bytes: one that is no UTF-8, and one that starts with "-" after "--".
TEST_F(HostRun, FileNamesAreBytesAndDoubleDashEndsTheOptions) {
    const std::string odd = tmp + "/w\xff\xfe.wrl", dashed = tmp + "/-embed.wrl";
    for (const std::string& f : {odd, dashed}) {
        std::ofstream o(f);
        o << ReadAll(Fixture("cube.wrl"));
    }
    ExpectCubes(Host({odd}), 800);
    ExpectCubes(Host({"--start", odd}), 800);
    // The picture's name too.
    const std::string oddPng = tmp + "/shot\xff.png";
    const hosttest::HostExit named = hosttest::RunHost(tmp, {"--screenshot", oddPng, odd});
    const std::string plain = tmp + "/shot-renamed.png";  // for wx, which wants UTF-8 names
    ASSERT_EQ(rename(oddPng.c_str(), plain.c_str()), 0) << named.err;
    ExpectCubes({named.code, named.err, plain}, 800);
    hosttest::HostRunSetup inTmp;
    inTmp.cwd = tmp;
    const std::string png = tmp + "/dash.png";
    hosttest::HostExit x =
        hosttest::RunHostWith(tmp, {"--screenshot", png, "--", "-embed.wrl"}, inTmp);
    RunResult r{x.code, x.err, png};
    ExpectCubes(r, 800);  // full page: "-embed.wrl" was the world, not an option
    x = hosttest::RunHostWith(tmp, {"--screenshot", png, "-embed.wrl"}, inTmp);
    EXPECT_EQ(x.code, 2) << x.err;
}

// Two hosts on one options file, as one user's two windows: in B a bookmark is added,
// Collision switched on and the options saved from the menus; closing A then leaves
// B's save in the file, and closing B (which changed nothing since) does too.
TEST_F(HostRun, ClosingOneHostNeverTakesBackAnothersSave) {
    const std::string config = tmp + "/config", ini = config + "/TOLMEN.INI";
    const std::string worldA = home.Path("a.wrl"), worldB = home.Path("b.wrl");
    testsupport::WriteFile(worldA, ReadAll(Fixture("cube.wrl")));
    testsupport::WriteFile(worldB, ReadAll(Fixture("cube.wrl")));
    // The file holds the line (each key is written in one section only).
    const auto Holds = [&](const std::string& line) {
        return ("\n" + ReadAll(ini)).find("\n" + line + "\n") != std::string::npos;
    };
    const HostHome second{"tolmen-host-b"};
    HostRunSetup a;
    a.whileRunning = [&](pid_t) {
        xtest::Display d;
        ASSERT_TRUE(d);
        // Each frame has read the options once its 3D view is there.
        const int view = 200 * 200;
        const Window wa = d.WaitForShown("Tolmen - " + worldA, view);
        ASSERT_NE(wa, 0u);
        HostRunSetup b;
        b.env = {"TOLMEN_CONFIG_DIR=" + config};
        b.whileRunning = [&](pid_t) {
            const Window wb = d.WaitForShown("Tolmen - " + worldB, view);
            ASSERT_NE(wb, 0u);
            int x = 0, y = 0, w = 0, h = 0;
            d.Rect(wb, x, y, w, h);
            d.Click(x + w / 2, y + h / 2);  // into B's view (B lies over A)
            d.Key(XK_l, true);              // Location
            xtest::Display::Pause(300);
            d.Key(XK_a);  // Add new bookmark
            ASSERT_NE(d.WaitForWindow("URL Bookmark"), 0u);
            xtest::Display::Pause(300);
            d.Key(XK_Return);
            EXPECT_TRUE(xtest::Display::WaitFor([&] { return Holds("UrlCount=1"); }, 20000));
            d.Key(XK_v, true);  // View
            xtest::Display::Pause(300);
            d.Key(XK_c);  // Collision Detection
            xtest::Display::Pause(300);
            d.Key(XK_p, true);  // Preferences
            xtest::Display::Pause(300);
            d.Key(XK_s);  // Save Options
            EXPECT_TRUE(xtest::Display::WaitFor([&] { return Holds("Collision=1"); }, 20000));
            // A closes: its window goes once it has saved.
            d.Close(wa);
            EXPECT_TRUE(xtest::Display::WaitFor(
                [&] { return d.WindowsTitled("Tolmen - " + worldA).empty(); }, 20000));
            EXPECT_TRUE(Holds("UrlCount=1")) << ReadAll(ini);
            EXPECT_TRUE(Holds("Collision=1")) << ReadAll(ini);
            d.Close(wb);
        };
        const HostExit xb = RunHostWith(second.Path(), {"--start", worldB}, b);
        EXPECT_EQ(xb.code, 0) << xb.err;
    };
    const HostExit xa = RunHostWith(tmp, {"--start", worldA}, a);
    EXPECT_EQ(xa.code, 0) << xa.err;
    EXPECT_TRUE(Holds("UrlCount=1")) << ReadAll(ini);
    EXPECT_TRUE(Holds("Collision=1")) << ReadAll(ini);
}
