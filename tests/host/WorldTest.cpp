// Whole runs of the staged host on the worlds a user meets, in a real window under Xvfb:
// what the screen shows after a load, and which settings a world leaves behind.
#include "support/HostTest.h"
#include "support/TestFiles.h"
#include "support/XDisplay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace hosttest;

// A wall of self-lit red cubes in rows of 98, seen whole from its front: 98 rows fill the
// view's height. Each cube has its own material, as worlds exported by modellers do.
std::string CubeWall(int cubes) {
    constexpr int kRow = 98;
    const int rows = (cubes + kRow - 1) / kRow;
    std::string s =
        "#VRML V1.0 ascii\nSeparator {\n"
        " PerspectiveCamera { position 0 0 120 heightAngle 0.785398 }\n";
    char cube[200];
    for (int i = 0; i < cubes; ++i) {
        std::snprintf(cube, sizeof cube,
                      " Separator {\n  Translation { translation %.1f %.1f 0 }\n"
                      "  Material { diffuseColor 0 0 0 emissiveColor 1 0 0 }\n"
                      "  Cube { width 0.8 height 0.8 depth 0.8 }\n }\n",
                      i % kRow - (kRow - 1) / 2.0, i / kRow - (rows - 1) / 2.0);
        s += cube;
    }
    return s + "}\n";
}

bool IsRed(int r, int g, int b) {
    return r > 200 && g < 60 && b < 60;
}

// The share of red pixels in the middle of a picture (the middle 30 % each way).
double RedShareInTheMiddle(const Picture& p) {
    const int w = p.img.GetWidth(), h = p.img.GetHeight();
    int red = 0, all = 0;
    for (int y = h * 35 / 100; y < h * 65 / 100; ++y)
        for (int x = w * 35 / 100; x < w * 65 / 100; ++x, ++all)
            red += IsRed(p.img.GetRed(x, y), p.img.GetGreen(x, y), p.img.GetBlue(x, y));
    return all ? double(red) / all : 0.0;
}

// The same for what the screen shows in the middle of the window: the view there, in
// every host.
double RedShareOnScreen(const xtest::Display& d, Window w) {
    int x = 0, y = 0, width = 0, height = 0;
    d.Rect(w, x, y, width, height);
    const std::vector<unsigned char> px =
        d.Pixels(x + width * 35 / 100, y + height * 35 / 100, width * 30 / 100, height * 30 / 100);
    int red = 0;
    for (size_t i = 0; i + 2 < px.size(); i += 3) red += IsRed(px[i], px[i + 1], px[i + 2]);
    return px.empty() ? 0.0 : double(red) / double(px.size() / 3);
}

class HostWorld : public HostTest {};

// A big world is drawn by the first picture after its load, whatever the host, and stays
// on the screen with nothing else happening: no drag, no second picture needed.
TEST_F(HostWorld, BigWorldsShowAtOnceInEveryHost) {
    struct World {
        const char* name;
        int cubes;
    } worlds[] = {{"big", 9577}, {"half", 5200}};
    const struct Host {
        const char* name;
        std::vector<std::string> args;
    } hosts[] = {{"full", {}}, {"embed", {"--embed"}}, {"start", {"--start"}}};
    for (const World& world : worlds) {
        const std::string path = home.Path(std::string(world.name) + ".wrl");
        testsupport::WriteFile(path, CubeWall(world.cubes));
        for (const Host& host : hosts) {
            const std::string name = std::string(world.name) + "-" + host.name;
            SCOPED_TRACE(name);
            std::vector<std::string> args = host.args;
            args.push_back(path);
            const RunResult shot = Shoot(args, name);
            ASSERT_EQ(shot.code, 0) << shot.err;
            const Picture p(shot.png);
            ASSERT_TRUE(p.ok);
            EXPECT_GT(RedShareInTheMiddle(p), 0.4) << "the picture is not the world";

            double onScreen = 0;
            const RunResult run =
                Run(args, WhileRunning([&] {
                        xtest::Display d;
                        ASSERT_TRUE(d);
                        const Window w = d.WaitForShown("Tolmen - " + path);
                        ASSERT_NE(w, 0u);
                        xtest::Display::WaitFor(
                            [&] { return (onScreen = RedShareOnScreen(d, w)) > 0.4; }, 20000);
                        testsupport::SaveScreen("BigWorldsShowAtOnce-" + name);
                        d.Close(w);
                    }));
            EXPECT_EQ(run.code, 0) << run.err;
            EXPECT_GT(onScreen, 0.4) << "the screen does not show the world";
        }
    }
}

// A white square turned on black: its edges run across the pixel grid.
constexpr const char* kTurnedSquare =
    "#VRML V1.0 ascii\nSeparator {\n"
    " PerspectiveCamera { position 0 0 10 heightAngle 0.8 }\n"
    " Material { diffuseColor 0 0 0 emissiveColor 1 1 1 }\n"
    " Rotation { rotation 0 0 1 0.3 }\n"
    " Cube { width 4 height 4 depth 0.1 }\n}\n";

// Pixels that are neither the square's white nor the black around it.
int InBetween(const Picture& p) {
    int n = 0;
    for (int y = 0; y < p.img.GetHeight(); ++y)
        for (int x = 0; x < p.img.GetWidth(); ++x) {
            const int g = p.img.GetGreen(x, y);
            n += g > 40 && g < 215;
        }
    return n;
}

// The antialiased draw style smooths edges (its passes need an accumulation buffer, which
// the view asks for); texture mapping, the style the others are drawn like, does not.
TEST_F(HostWorld, TheAntialiasedStyleSmoothsEdges) {
    const std::string world = home.Path("square.wrl");
    testsupport::WriteFile(world, kTurnedSquare);
    home.MakeDir("config");
    struct {
        int style;
        bool smooth;
    } cases[] = {{0, false}, {9, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("StillDrawStyle=" + std::to_string(c.style));
        testsupport::WriteFile(
            home.Path("config/TOLMEN.INI"),
            "[Multiuser Rendering Options]\nStillDrawStyle=" + std::to_string(c.style) + "\n");
        const RunResult r = Shoot({world}, "style" + std::to_string(c.style));
        ASSERT_EQ(r.code, 0) << r.err;
        const Picture p(r.png);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(r.err.find("accumulation"), std::string::npos) << r.err;
        // The square's edges are about 4 x 260 pixels long: smoothed, most of their pixels
        // are in between.
        if (c.smooth)
            EXPECT_GT(InBetween(p), 400);
        else
            EXPECT_EQ(InBetween(p), 0);
    }
}

// Waits until the window shows colour c (within 12 a channel) a little in from its top
// left corner, in the view in every host; false after 20 s.
bool WaitForColourOnScreen(const xtest::Display& d, Window w, const Rgb& c) {
    return xtest::Display::WaitFor(
        [&] {
            int x = 0, y = 0, width = 0, height = 0;
            d.Rect(w, x, y, width, height);
            const std::vector<unsigned char> px = d.Pixels(x + width / 10, y + height / 4, 1, 1);
            return px.size() == 3 && Near({px[0], px[1], px[2]}, c, 12);
        },
        20000);
}

// In a TolmenStart frame: a click on the sky makes the view the frame's active view; then
// View > Viewing Options from the keyboard, and OK (the default button) at once. What the
// options file holds then; empty when the dialog did not come and go.
std::string OkInViewingOptions(const xtest::Display& d, Window w, const std::string& ini) {
    const char* kTitle = "Navigation and Rendering Options";
    int x = 0, y = 0, width = 0, height = 0;
    d.Rect(w, x, y, width, height);
    d.Click(x + width / 6, y + height / 4);
    xtest::Display::Pause(300);
    d.Key(XK_v, true);
    xtest::Display::Pause(300);
    d.Key(XK_o);
    if (!d.WaitForShown(kTitle, 0, 20000)) {
        ADD_FAILURE() << "no Viewing Options dialog";
        return {};
    }
    xtest::Display::Pause(300);
    d.Key(XK_Return);
    if (!xtest::Display::WaitFor([&] { return d.WindowsTitled(kTitle).empty(); }, 20000)) {
        ADD_FAILURE() << "the Viewing Options dialog stayed";
        return {};
    }
    return testsupport::ReadFile(ini);
}

// examples/info.wrl asks through its Info nodes for speed 1.5, walk height 1.2, collision
// on and gravity off. Those are the world's: the options file keeps the user's own, when
// the window is closed and when the Viewing Options dialog is left with OK untouched.
TEST_F(HostWorld, AWorldsInfoSettingsAreNotSavedAsTheUsers) {
    const std::string world = home.Path("info.wrl");
    testsupport::WriteFile(world,
                           testsupport::ReadFile(Env("TOLMEN_SOURCE_DIR") + "/examples/info.wrl"));
    const std::string ini = home.Path("config/TOLMEN.INI");
    const char* kUsers = "Gravity=1\nCollision=0\nMovementSpeed=4.00\nWalkHeight=1.80\n";
    const Rgb kDusk{26, 31, 77};  // its background colour, "0.1 0.12 0.3": the world is in
    struct Case {
        const char* name;
        std::vector<std::string> host;
        bool okInViewingOptions;
    } cases[] = {
        {"full page, closed", {}, false},
        {"start frame, closed", {"--start"}, false},
        {"start frame, Viewing Options left with OK", {"--start"}, true},
    };
    home.MakeDir("config");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteFile(ini, std::string("[Multiuser Options]\n") + kUsers);
        std::vector<std::string> args = c.host;
        args.push_back(world);
        std::string afterOk;
        const RunResult r = Run(args, WhileRunning([&] {
                                    xtest::Display d;
                                    ASSERT_TRUE(d);
                                    const Window w = d.WaitForShown("Tolmen - " + world);
                                    ASSERT_NE(w, 0u);
                                    if (WaitForColourOnScreen(d, w, kDusk)) {
                                        if (c.okInViewingOptions)
                                            afterOk = OkInViewingOptions(d, w, ini);
                                    } else {
                                        ADD_FAILURE() << "the world did not show";
                                    }
                                    d.Close(w);
                                }));
        EXPECT_EQ(r.code, 0) << r.err;
        const std::string saved = testsupport::ReadFile(ini);
        for (const std::string& text : {afterOk, saved}) {
            if (text.empty()) continue;
            for (const char* key :
                 {"Gravity=1", "Collision=0", "MovementSpeed=4.00", "WalkHeight=1.80"})
                EXPECT_NE(text.find(std::string("\n") + key + "\n"), std::string::npos)
                    << key << " in\n"
                    << text;
        }
        // OK saves the whole set of options.
        if (c.okInViewingOptions) {
            EXPECT_NE(afterOk.find("StillDrawStyle="), std::string::npos) << "OK saved nothing";
        }
    }
}

}  // namespace
