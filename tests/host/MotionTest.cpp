// Motion and collision in the real host (`tolmen --start`), driven as a user drives it:
// drags, clicks, double clicks on the move pad and menu keys pressed for real (XTest),
// what happened read back from the view's pixels. With TOLMEN_SHOTS set, screenshots
// go there.
#include "support/HostTest.h"
#include "support/HostView.h"
#include "support/Screenshot.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace hosttest;
using xtest::Display;

// The rows of the view above the pad bar, which lies over the view's bottom and shows
// the mode buttons.
ViewPixels Picture(const HostView& v) {
    return v.Grab().Rows(0, 0.85);
}

// The view has drawn a world (a black one counts once anything in it is lit).
bool Drawn(const ViewPixels& p) {
    for (double f : {0.3, 0.5, 0.7})
        if (!p.empty() && p.At(f, f) != 0) return true;
    return false;
}

class HostMotion : public HostTest {
protected:
    // Runs `--start world` with `options` as TOLMEN.INI; `user` gets the frame and its
    // view once the world is drawn. With `activate`, the frame's view takes commands
    // first: a click on the top middle of the view, which must pick nothing.
    void RunUser(const std::string& world, const std::string& options,
                 const std::function<void(const Display&, HostView&)>& user, bool activate = true) {
        if (!options.empty()) {
            home.MakeDir("config");
            testsupport::WriteFile(home.Path("config/TOLMEN.INI"), options);
        }
        const HostExit x = RunHost(tmp, {"--start", world}, [&] {
            Display d;
            ASSERT_TRUE(d);
            HostView v(d);
            ASSERT_TRUE(v.Find("Tolmen - " + world)) << "no host window";
            ASSERT_TRUE(v.WaitPicture(Drawn)) << "the world was never drawn";
            // The options are read once the view exists; then the first picture.
            ASSERT_TRUE(v.WaitStill());
            if (activate) v.Click(0.5, 0.05);
            user(d, v);
            d.Close(v.frame);
        });
        EXPECT_EQ(x.code, 0) << x.err;
    }
};

// ---- walls ---------------------------------------------------------------------------

// Self-lit colours (the headlight adds a little of the default ambient).
constexpr unsigned long kRed = 0xff0000, kGreen = 0x00ff00;
bool Is(unsigned long colour, unsigned long want) {
    return NearColour(colour, want, 24);
}

// The eye between two walls 3 m to either side, collision on; ahead, a panel that tells
// where the eye stands: green while it is between the walls, red right of them, blue left.
std::string CorridorWorld() {
    return "#VRML V1.0 ascii\nSeparator {\n"
           "DEF Collision Info { string \"ON\" }\n"
           "PerspectiveCamera { position 0 1.6 0 farDistance 100 }\n"
           "Material { diffuseColor 0 0 0 emissiveColor 0 1 0 }\n"
           "Separator { Translation { translation 0 1.6 -12 } Cube { width 6 height 20 depth "
           "0.2 } }\n"
           "Material { emissiveColor 1 0 0 }\n"
           "Separator { Translation { translation 51.5 1.6 -12 } Cube { width 97 height 20 "
           "depth 0.2 } }\n"
           "Material { emissiveColor 0 0 1 }\n"
           "Separator { Translation { translation -51.5 1.6 -12 } Cube { width 97 height 20 "
           "depth 0.2 } }\n"
           "Material { emissiveColor 1 1 1 }\n"
           "Separator { Translation { translation 3.1 1.6 -3 } Cube { width 0.2 height 4 "
           "depth 16 } }\n"
           "Separator { Translation { translation -3.1 1.6 -3 } Cube { width 0.2 height 4 "
           "depth 16 } }\n"
           "}\n";
}

// A right-button drag sideways in walk mode, held until the eye is at rest.
TEST_F(HostMotion, WallsStopSidewaysDragsBothWays) {
    const std::string world = home.Path("corridor.wrl");
    testsupport::WriteFile(world, CorridorWorld());
    RunUser(
        world, "",
        [&](const Display& d, HostView& v) {
            ASSERT_TRUE(Is(Picture(v).At(0.5, 0.5), kGreen));
            struct Case {
                const char* what;
                int dx;  // pointer pixels: to the right steps right
            } cases[] = {{"to the right", 30}, {"back to the left", -30}};
            for (const Case& c : cases) {
                SCOPED_TRACE(c.what);
                const ViewPixels before = Picture(v);
                v.MoveTo(0.5, 0.5);
                d.Button(true, 3);
                v.MoveBy(0.5, 0.5, c.dx, 0);
                EXPECT_TRUE(v.WaitPicture([&](const ViewPixels& p) {
                    return p.Differing(before) > 0;
                })) << "the eye did not move";
                ViewPixels after;
                EXPECT_TRUE(v.WaitStill(20000, 250, &after));
                d.Button(false, 3);
                EXPECT_TRUE(Is(after.Rows(0, 0.85).At(0.5, 0.5), kGreen))
                    << std::hex << after.Rows(0, 0.85).At(0.5, 0.5)
                    << ": the eye went through the wall (red: right of it, blue: left)";
            }
            testsupport::SaveScreen("corridor-after-side-steps");
        },
        false);
}

// The example yard with collision and gravity on: the eye walks off the terrace, over the
// map, into the far wall, and each walk ends at the wall, which then fills the view.
TEST_F(HostMotion, TheYardsFarWallStopsEveryWalk) {
    const std::string world = testsupport::SourcePath("examples/anchors.wrl");
    RunUser(world, "[Multiuser Options]\nGravity=1\nCollision=1\n",
            [&](const Display& d, HostView& v) {
                // The wall, seen from the terrace: right of the door, above the map.
                const unsigned long wall = Picture(v).At(0.55, 0.6);
                for (int walk = 1; walk <= 3; ++walk) {
                    SCOPED_TRACE("walk " + std::to_string(walk));
                    v.MoveTo(0.5, 0.5);
                    d.Button(true);
                    v.MoveBy(0.5, 0.5, 0, -12);
                    ViewPixels at;
                    EXPECT_TRUE(v.WaitStill(30000, 250, &at));
                    d.Button(false);
                    at = at.Rows(0, 0.85);
                    for (const auto& p : std::vector<std::pair<double, double>>{
                             {0.5, 0.5}, {0.5, 0.1}, {0.1, 0.5}, {0.9, 0.5}, {0.5, 0.9}})
                        EXPECT_TRUE(NearColour(at.At(p.first, p.second), wall, 8))
                            << std::hex << at.At(p.first, p.second) << " at " << p.first << ", "
                            << p.second << ": not the wall close up (" << wall << ")";
                }
                testsupport::SaveScreen("yard-after-three-walks");
            });
}

// ---- model mode ----------------------------------------------------------------------

// Model mode: a drag held still before its release leaves the world as it is; one let go
// while moving spins it, and Reset, a mode change or a click stops that spin. Reset gives
// back the start view exactly.
TEST_F(HostMotion, ModelModeSpinsOnlyWhenThrownAndResetBringsTheStartBack) {
    // The camera looks at the middle of a cube whose faces all differ: turning about that
    // point, it sees the cube from every side, each one its own picture.
    const std::string world = home.Path("cube.wrl");
    testsupport::WriteFile(
        world,
        "#VRML V1.0 ascii\nSeparator {\n"
        " PerspectiveCamera { position 0 0 10 focalDistance 10 }\n"
        " MaterialBinding { value PER_PART }\n"
        " Material { diffuseColor [ 1 0 0, 0 1 0, 0 0 1, 1 1 0, 0 1 1, 1 0 1 ] }\n"
        " Cube { width 4 height 4 depth 4 }\n}\n");
    RunUser(world, "", [&](const Display& d, HostView& v) {
        EXPECT_TRUE(v.MenuItem(XK_v, XK_m));  // View > Model
        ASSERT_TRUE(v.WaitStill());
        const ViewPixels start = Picture(v);
        auto isStart = [&](const ViewPixels& p) { return p.Rows(0, 0.85).Differing(start) == 0; };
        // A drag of 40 pixels to the right; let go after holding still for heldMs.
        auto drag = [&](int heldMs) {
            v.MoveTo(0.5, 0.5);
            d.Button(true);
            v.MoveBy(0.5, 0.5, 40, 0);
            if (heldMs) Display::Pause(heldMs);
            d.Button(false);
        };
        auto reset = [&] { EXPECT_TRUE(v.MenuItem(XK_v, XK_r)); };  // View > Reset Scene

        {
            SCOPED_TRACE("held still, then let go");
            drag(600);
            ViewPixels after;
            EXPECT_TRUE(v.WaitStill(5000, 300, &after)) << "the world spins";
            EXPECT_GT(after.Rows(0, 0.85).Differing(start), 0u) << "the drag turned nothing";
            reset();
            EXPECT_TRUE(v.WaitPicture(isStart, 5000)) << "Reset did not give the start view back";
            EXPECT_TRUE(v.WaitStill(5000, 300));
            EXPECT_TRUE(isStart(v.Grab()));
        }
        struct Case {
            const char* what;
            std::function<void()> stop;
        } cases[] = {
            {"thrown, then Reset", reset},
            {"thrown, then Walk", [&] { EXPECT_TRUE(v.MenuItem(XK_v, XK_w)); }},
            {"thrown, then a click", [&] { v.Click(0.5, 0.5); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            drag(0);
            const ViewPixels released = Picture(v);
            EXPECT_TRUE(v.WaitPicture(
                [&](const ViewPixels& p) { return p.Rows(0, 0.85).Differing(released) > 0; }, 5000))
                << "a throw did not spin";
            c.stop();
            EXPECT_TRUE(v.WaitStill(5000, 300)) << "the spin goes on";
            EXPECT_TRUE(v.MenuItem(XK_v, XK_m));
            reset();
            EXPECT_TRUE(v.WaitPicture(isStart, 5000)) << "Reset did not give the start view back";
            EXPECT_TRUE(v.WaitStill(5000, 300));
            EXPECT_TRUE(isStart(v.Grab()));
        }
        testsupport::SaveScreen("cube-after-reset");
    });
}

// ---- a new world -----------------------------------------------------------------------

// A self-lit cube on black, seen from its own camera.
std::string CubeWorld(const char* rgb) {
    return std::string(
               "#VRML V1.0 ascii\nSeparator {\n PerspectiveCamera { position 0 0 5 }\n"
               " Material { diffuseColor 0 0 0 emissiveColor ") +
           rgb + " }\n Cube { width 2 height 2 depth 1 }\n}\n";
}

// Each case starts a motion in the world shown while the next world's download is held
// back, lets the download go, and looks: the new world shows from its own camera and
// stays there.
TEST_F(HostMotion, ANewWorldStartsStillWhateverMovedBefore) {
    testsupport::ScriptedHttpServer worlds;
    ASSERT_TRUE(worlds.Start());
    const std::string worldA = CubeWorld("1 0 0"), worldB = CubeWorld("0 1 0");
    const std::string first = home.Path("first.wrl");
    testsupport::WriteFile(first, worldA);
    RunUser(first, "", [&](const Display& d, HostView& v) {
        const ViewPixels ownA = Picture(v);
        ASSERT_TRUE(Is(ownA.At(0.5, 0.5), kRed));
        worlds.On("/b.wrl", {testsupport::Send(testsupport::RawResponse("200 OK", worldB))});
        v.Enter(worlds.Url("/b.wrl"));
        ASSERT_TRUE(v.WaitPicture([](const ViewPixels& p) { return Is(p.At(0.5, 0.5), kGreen); }));
        ASSERT_TRUE(v.WaitStill());
        const ViewPixels ownB = Picture(v);

        // The move pad's centre, over the bottom of the view (the pad bar is centred on it).
        int vx = 0, vy = 0, vw = 0, vh = 0;
        d.Rect(v.view, vx, vy, vw, vh);
        const int padX = vx + vw / 2 - 35, padY = vy + vh - 6;
        auto latchPad = [&] {
            d.MoveTo(padX, padY - 20);  // above the centre: forward
            Display::Pause(100);
            for (int i = 0; i < 2; ++i) {
                d.Button(true);
                d.Button(false);
            }
        };
        struct Case {
            const char* what;
            std::function<void()> start;  // the motion, going when it returns
            bool movesOn;                 // it goes on by itself (else: it stopped)
            std::function<void()> after;  // once the new world is in
        } cases[] = {
            {"the pad's hands-free latch", latchPad, true,
             [&] {
                 // Steering within the pad moves nothing now.
                 d.MoveTo(padX + 6, padY - 24);
                 Display::Pause(100);
                 d.MoveTo(vx + vw / 2, vy + vh / 3);
             }},
            {"the latch, then the pointer leaves the pad",
             [&] {
                 latchPad();
                 Display::Pause(300);
                 d.MoveTo(vx + vw / 2, vy + vh / 3);
             },
             false,
             {}},
            {"the throttle",
             [&] {
                 const std::string options = "Navigation and Rendering Options";
                 EXPECT_TRUE(v.MenuItem(XK_v, XK_o));  // View > Viewing Options
                 ASSERT_TRUE(v.WaitWindow(options));
                 v.Key(XK_r, XK_Alt_L);  // Throttle
                 v.Key(XK_Return);
                 EXPECT_TRUE(v.WaitWindow(options, false));
             },
             true,
             {}},
            {"a spin",
             [&] {
                 EXPECT_TRUE(v.MenuItem(XK_v, XK_m));
                 v.MoveTo(0.5, 0.5);
                 d.Button(true);
                 v.MoveBy(0.5, 0.5, 40, 0);
                 d.Button(false);
             },
             true, [&] { EXPECT_TRUE(v.MenuItem(XK_v, XK_w)); }},
            {"a flight to a clicked point", [&] { v.Click(0.5, 0.5); }, true, {}},
            {"a drag still held",
             [&] {
                 v.MoveTo(0.5, 0.5);
                 d.Button(true);
                 v.MoveBy(0.5, 0.5, 0, -20);
             },
             true, [&] { d.Button(false); }},
        };
        bool showingA = false;
        int n = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const std::string path = "/next" + std::to_string(++n) + ".wrl";
            const ViewPixels& own = showingA ? ownB : ownA;
            worlds.Rearm();
            worlds.On(path, {testsupport::Hold(), testsupport::Send(testsupport::RawResponse(
                                                      "200 OK", showingA ? worldB : worldA))});
            v.Enter(worlds.Url(path));
            ASSERT_TRUE(worlds.WaitHolding(1, 20000));
            const ViewPixels before = Picture(v);
            c.start();
            if (c.movesOn) {
                EXPECT_TRUE(v.WaitPicture([&](const ViewPixels& p) {
                    return p.Rows(0, 0.85).Differing(before) > 0;
                })) << "nothing moved";
            } else {
                EXPECT_TRUE(v.WaitStill(5000, 300)) << "the motion goes on";
            }
            worlds.Release();
            EXPECT_TRUE(v.WaitPicture([&](const ViewPixels& p) {
                return p.Rows(0, 0.85).Differing(own) == 0;
            })) << "the new world is not shown from its own camera";
            EXPECT_TRUE(v.WaitStill(5000, 300)) << "the new world moves";
            if (c.after) c.after();
            EXPECT_TRUE(v.WaitStill(5000, 300)) << "the new world moves";
            EXPECT_EQ(Picture(v).Differing(own), 0u);
            testsupport::SaveScreen("new-world-after-" + std::to_string(n));
            showingA = !showingA;
        }
    });
    worlds.Stop();
}

}  // namespace
