// The 3D view's mouse in a real window under Xvfb with real picking: drags turned
// into motion per tick (walls, ledges, fly mode), the click test, anchors and the
// get-URL calls they make, the hover tip, the context menu and the mouse capture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <Inventor/nodes/SoCamera.h>
#include <Inventor/sensors/SoTimerSensor.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include "platform/Browser.h"
#include "platform/MessageBox.h"
#include "platform/npapi.h"
#include "resources/Ids.h"
#include "shell/MainFrame.h"
#include "support/FrameProbe.h"
#include "support/ViewProbe.h"
#include "support/ViewTestEnv.h"
#include "support/ViewerProbe.h"
#include "support/WxTestEnv.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelDoc.h"
#include "world/DunelView.h"
#include "world/mouse/TipWnd.h"
#include "world/mouse/ViewMouse.h"

namespace {

// Drives one viewer window, shared by all the tests here, and checks what mouse input does to it.
// Mouse builds wx events and hands them straight to the canvas, so most tests need no real
// pointer; PumpFor then lets timers run, which is when a held drag moves the camera. Results are
// read from the view, from the viewer through probes, and from two recorders: g_urlCalls for
// get-URL requests and g_menu for context menus. Since the window outlives each test, NavGui
// clears the recorders and stops motion around every test, and each test loads the world or sets
// the modes it depends on.
constexpr int kSize = 300;

CDunelView* g_view = nullptr;
wxFrame* g_frame = nullptr;
CDunelDoc* g_doc = nullptr;
CMainFrame* g_mainFrame = nullptr;
// Its address serves as the browser instance: the main frame is given it, and the anchor test
// checks that the same pointer arrives in the get-URL call.
NPP_t g_instance{};
std::string g_dir;

// Holds copies of the strings, so a recorded call can be checked after the caller's buffers are
// gone.
struct UrlCall {
    NPP instance;
    std::string url;
    std::string target;  // "(none)" for a null target
};
std::vector<UrlCall> g_urlCalls;

// Takes the place of the browser's geturl entry and reports success. A null target is stored as
// "(none)" so that a test can tell it from an empty string.
NPError RecordGetUrl(NPP instance, const char* url, const char* target) {
    g_urlCalls.push_back({instance, url ? url : "", target ? target : "(none)"});
    return NPERR_NO_ERROR;
}

// Value-initialised, so every entry the environment does not fill in is a null pointer. Only size
// and geturl are set, which means code under test that calls another entry needs it added in
// SetUp.
NPNetscapeFuncs g_funcs{};

using wxtest::PumpFor;

std::string WriteWorld(const std::string& name, const std::string& body) {
    return wxtest::WriteWorld(g_dir, name, body);
}

int Load(const std::string& path) {
    return wxtest::LoadWorld(g_view, path);
}

// A mouse event as the canvas receives it from the window system.
void Mouse(wxEventType type, int x, int y, bool left = false, bool right = false) {
    wxMouseEvent e(type);
    e.m_x = x;
    e.m_y = y;
    // The flags give the buttons held at the time of the event. A press passes true for its own
    // button, and a release leaves it false while any other button still down is passed as true.
    e.m_leftDown = left;
    e.m_rightDown = right;
    wxWindow* canvas = g_view->GetCanvas();
    e.SetEventObject(canvas);
    // Dispatch is synchronous: the handlers have finished when Mouse returns, so a test can check
    // their effect at once. Only work done by timers needs PumpFor.
    canvas->GetEventHandler()->ProcessEvent(e);
}

// Sends no motion between press and release, so the distance between the two points alone decides
// whether it is a click. Hover is not updated either; a test that aims at an anchor sends a plain
// motion event there first.
void LeftClick(int x0, int y0, int x1, int y1) {
    Mouse(wxEVT_LEFT_DOWN, x0, y0, true);
    Mouse(wxEVT_LEFT_UP, x1, y1);
}

SbVec3f Eye() {
    return g_view->GetViewer()->GetCamera()->position.getValue();
}

// Builds the window, document and main frame once for the whole run and takes them down after the
// last test.
class GuiEnvironment : public wxtest::Environment {
public:
    GuiEnvironment() : wxtest::Environment("mouse_gui", true) {}
    void SetUp() override {
        wxtest::Environment::SetUp();
        if (!Started()) return;
        g_dir = wxtest::UseTempWorkDir("tolmen-navgui");
        // Answers OK to each message, so a box raised by the code under test does not wait for a
        // person.
        platform::SetMessageSink(
            [](const std::string&, const std::string&, unsigned) { return platform::IDOK; });
        platform::SetBeepSink([](unsigned) {});

        g_funcs.size = sizeof(NPNetscapeFuncs);
        g_funcs.geturl = &RecordGetUrl;
        g_pBrowserFuncs = &g_funcs;

        g_doc = new CDunelDoc;
        g_view = wxtest::OpenView(g_frame, g_doc, "Tolmen navigation test", kSize, 300);
        // Everything below goes through the view, so a missing view or viewer ends the setup here
        // instead of crashing on the lines after.
        ASSERT_NE(g_view, nullptr);
        ASSERT_NE(g_view->GetViewer(), nullptr);
        // A frame of the instance the view follows anchors for (made after the view, so
        // it does not own it).
        g_mainFrame = new CMainFrame;
        g_mainFrame->SetInstance(&g_instance);
        g_view->m_pFrame = g_mainFrame;
    }
    void TearDown() override {
        // The order matters: the view's link to the main frame is cut before its window closes,
        // the document is deleted only after the window that shows it, and the browser table is
        // withdrawn once no view is left to call through it.
        if (g_view) g_view->m_pFrame = nullptr;
        wxtest::CloseView(g_frame);
        g_view = nullptr;
        delete g_doc;
        g_pBrowserFuncs = nullptr;
        wxtest::Environment::TearDown();
    }
};

::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Gives each test a quiet view. The cleanup in TearDown also runs after a test stopped at a fatal
// assertion, so a drag or flight it left behind does not leak into the next one.
class NavGui : public ::testing::Test {
protected:
    void SetUp() override {
        g_urlCalls.clear();
        // Without a tracker the menu is really shown. Tests that only want its contents install
        // RecordMenu themselves, and this line removes it again for the next test.
        world::SetContextMenuTracker(nullptr);
        // A test that stopped between press and release can still hold the capture; the next
        // test's presses are to start without it.
        if (wxWindow* w = wxWindow::GetCapture()) w->ReleaseMouse();
    }
    void TearDown() override {
        Viewer()->EndFlight(0);
        // A zero drag of kind 1 sets both the continuous forward speed and the turn rate to zero,
        // which is how motion is stopped here.
        g_view->Navigate(1, 0, 0, 1.0f);
        g_view->m_bDragging = 0;
        g_view->OnWalkMode();
        EXPECT_EQ(wxWindow::GetCapture(), nullptr) << "a drag outlived its button";
    }
    SoMfcViewer* Viewer() { return g_view->GetViewer(); }
    // A drag with the left button from the centre to (x, y), held for ms.
    void LeftDrag(int x, int y, int ms) {
        Mouse(wxEVT_MOTION, kSize / 2, kSize / 2);
        Mouse(wxEVT_LEFT_DOWN, kSize / 2, kSize / 2, true);
        Mouse(wxEVT_MOTION, x, y, true);
        // The eye advances only while events are pumped, so the hold time, together with the drag
        // length, decides how far the drag travels. The release follows at the same point and ends
        // it.
        PumpFor(ms);
        Mouse(wxEVT_LEFT_UP, x, y);
    }
};

// The slab is 0.1 thick and centred at -0.05, so its top lies exactly at y = 0 and heights above
// the floor equal the eye's y. It reaches 30 units from the origin on each side.
const char* kFloor =
    "Separator { Translation { translation 0 -0.05 0 } Cube { width 60 height 0.1 depth 60 } }";

// The eye 1.6 above a terrace 2 high that ends at z = -2; the yard below is at 0.
std::string LedgeWorld() {
    return std::string(
               "PerspectiveCamera { position 0 3.6 0 nearDistance 0.1 farDistance 100 }\n") +
           kFloor +
           "Separator { Translation { translation 0 1 0 } Cube { width 10 height 2 depth 4 } }";
}

}  // namespace

// ---- drags into motion ----------------------------------------------------------------------

TEST_F(NavGui, DragTableGivesTheViewerCalls) {
    ASSERT_EQ(
        Load(WriteWorld(
            "open.wrl",
            std::string("PerspectiveCamera { position 0 1.6 0 farDistance 100 }\n") + kFloor)),
        1);
    // With gravity and collision off, the camera's move comes from the drag alone, and the floor
    // cannot hold back or correct a step.
    Viewer()->SetGravityOn(false);
    Viewer()->SetCollisionOn(false);
    struct Case {
        const char* name;
        // Kind 1 sets speeds that act later and leaves the camera where it is for now; kind 2
        // moves or turns the camera within the call and sets no speed; kind 0 does nothing.
        int16_t kind;
        NavigationMode mode;
        // Horizontal drags count from the current point back to the press, so a positive dx means
        // the mouse went left: that is why dx = 20 moves the camera to the left. A positive dy
        // means the mouse went down.
        float dx, dy;
        int forward;       // sign of the continuous forward speed
        int turn;          // sign of the continuous turn rate
        int moveX, moveY;  // sign of the camera's move
        bool turned;       // orientation changed at once
    } cases[] = {
        {"1 walk forward", 1, MODE_WALK, 0, -20, +1, 0, 0, 0, false},
        {"1 walk backward", 1, MODE_WALK, 0, 20, -1, 0, 0, 0, false},
        {"1 walk turn left", 1, MODE_WALK, 5, 0, 0, -1, 0, 0, false},
        {"1 walk turn right", 1, MODE_WALK, -5, 0, 0, +1, 0, 0, false},
        {"1 fly forward", 1, MODE_FLY, 0, -20, +1, 0, 0, 0, false},
        {"1 model turns too", 1, MODE_MODEL, 5, 0, 0, -1, 0, 0, false},
        {"2 walk down", 2, MODE_WALK, 0, 20, 0, 0, 0, -1, false},
        {"2 walk up", 2, MODE_WALK, 0, -20, 0, 0, 0, +1, false},
        {"2 walk mouse left goes left", 2, MODE_WALK, 20, 0, 0, 0, -1, 0, false},
        {"2 walk mouse right goes right", 2, MODE_WALK, -20, 0, 0, 0, +1, 0, false},
        {"2 fly pitch", 2, MODE_FLY, 0, 20, 0, 0, 0, 0, true},
        {"2 fly roll", 2, MODE_FLY, 20, 0, 0, 0, 0, 0, true},
        {"2 model nothing", 2, MODE_MODEL, 20, 20, 0, 0, 0, 0, false},
        {"0 pads nothing", 0, MODE_WALK, 20, 20, 0, 0, 0, 0, false},
    };
    // Values within 1e-6 of zero count as zero, so float rounding in a camera position is not
    // taken for a move.
    auto sign = [](float v) { return v > 1e-6f ? 1 : v < -1e-6f ? -1 : 0; };
    for (const Case& c : cases) {
        Viewer()->GetCamera()->position = SbVec3f(0, 1.6f, 0);
        Viewer()->GetCamera()->orientation = SbRotation::identity();
        g_view->Navigate(1, 0, 0, 1.0f);  // nothing continuous left over
        g_view->m_nNavigationMode = c.mode;
        const SbVec3f before = Eye();
        // Chosen so that this factor times m_stepScale is 1000 in every row, whatever the step
        // scale currently is. It is read after the zero Navigate call above.
        const float scale = 1000.0f / g_view->m_stepScale;
        g_view->Navigate(c.kind, c.dx, c.dy, scale);
        const SbVec3f moved = Eye() - before;
        EXPECT_EQ(sign(testsupport::Probe(*Viewer()).m_fForwardSpeed), c.forward) << c.name;
        EXPECT_EQ(sign(testsupport::Probe(*Viewer()).m_fTurnRate), c.turn) << c.name;
        EXPECT_EQ(sign(moved[0]), c.moveX) << c.name;
        EXPECT_EQ(sign(moved[1]), c.moveY) << c.name;
        // An exact comparison, which works because the orientation was set to identity just
        // before. A kind 1 turn passes as not turned: it has only set a rate, and no tick has run
        // yet.
        EXPECT_EQ(!(Viewer()->GetCamera()->orientation.getValue() == SbRotation::identity()),
                  c.turned)
            << c.name;
        Viewer()->EndFlight(0);
    }
    // The step scale: sqrt(truncated far distance) x movement resolution / 3; the
    // initial turn factor and resolution give turns of 4 tan(dx).
    g_view->m_nNavigationMode = MODE_WALK;
    // The numbers below hold only for these two settings, so both are fixed first. The step scale
    // becomes 10 * 8 / 3, about 26.67, and a dx of -10 gives 4 * tan(10 degrees), about 0.705,
    // positive and therefore a turn to the right.
    testsupport::Probe(*g_view).m_turnFactor = 10.0f;
    g_view->m_movementRes = 8.0f;
    g_view->Navigate(1, -10.0f, 0, 1.0f);
    EXPECT_NEAR(g_view->m_stepScale, std::sqrt(100.0f) * 8.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(testsupport::Probe(*Viewer()).m_fTurnRate, 4.0f * std::tan(10.0f / 57.2958f),
                1e-5f);
}

// Follows a whole left drag from press to release. The wall is 0.4 thick and centred at z = -5.2,
// which puts its near face at -5.0.
TEST_F(NavGui, LeftDragWalksEachTickAndAWallStopsItAtTheMargin) {
    ASSERT_EQ(Load(WriteWorld(
                  "wall.wrl",
                  std::string("PerspectiveCamera { position 0 1.6 0 farDistance 100 }\n") + kFloor +
                      "Separator { Translation { translation 0 2 -5.2 } Cube { width 20 height 4 "
                      "depth 0.4 } }")),
              1);
    Viewer()->SetCollisionOn(true);
    Viewer()->SetGravityOn(false);
    // Pressed and moved up: the drag vector is measured from the press point and the
    // timer turns it into forward motion.
    Mouse(wxEVT_LEFT_DOWN, 150, 150, true);
    EXPECT_EQ(g_view->m_bDragging, 1);
    EXPECT_EQ(g_view->m_nDragKind, 1);
    Mouse(wxEVT_MOTION, 140, 120, true);
    // From the press at (150, 150) to (140, 120) the vector is 150 - 140 = 10 across and 120 - 150
    // = -30 down: x is press minus current, y is current minus press.
    EXPECT_FLOAT_EQ(testsupport::Probe(*g_view).m_dragVector[0], 10.0f);
    EXPECT_FLOAT_EQ(testsupport::Probe(*g_view).m_dragVector[1], -30.0f);
    // Straight on, so the view ray meets the wall square.
    Mouse(wxEVT_MOTION, 150, 120, true);
    PumpFor(150);
    EXPECT_LT(Eye()[2], 0.0f) << "ticks moved the eye forward";
    // Long enough for the walk to reach the wall, so the position read next is where collision
    // stopped it and not a point on the way.
    PumpFor(1500);
    const float z = Eye()[2];
    // The wall's face is at z = -5, the margin 1.0: the walk stops in front of it.
    EXPECT_GE(z, -5.0f + testsupport::Probe(*Viewer()).m_fCollisionMargin - 1e-3f);
    // Together with the lower bound this puts the eye between about -4.0 and -3.0, so a walk that
    // stalled far from the wall fails as well as one that went into the margin.
    EXPECT_LT(z, -3.0f);
    Mouse(wxEVT_LEFT_UP, 150, 120);
    EXPECT_EQ(g_view->m_bDragging, 0);
    EXPECT_EQ(testsupport::Probe(*Viewer()).m_fForwardSpeed, 0.0f)
        << "the release stops the motion";
    EXPECT_EQ(testsupport::Probe(*Viewer()).m_fTurnRate, 0.0f);
}

// Runs the same drag in walk and fly mode. The world is loaded again for each, so both start at z
// = 0 and height 3.6 with the edge of the terrace two units ahead.
TEST_F(NavGui, WalkingOffALedgeDropsToTheFloorBelowButFlyingDoesNot) {
    for (NavigationMode mode : {MODE_WALK, MODE_FLY}) {
        ASSERT_EQ(Load(WriteWorld("ledge.wrl", LedgeWorld())), 1);
        Viewer()->SetCollisionOn(true);
        Viewer()->SetGravityOn(true);
        // Equal to the eye's height over the terrace, 3.6 - 2 = 1.6, so gravity has nothing to
        // correct until the edge is passed.
        Viewer()->SetWalkHeight(1.6f);
        if (mode == MODE_FLY)
            g_view->OnFlyMode();
        else
            g_view->OnWalkMode();
        LeftDrag(150, 135, 700);
        const SbVec3f eye = Eye();
        // Fatal, because the height says something about the drop only once the eye is beyond the
        // edge at z = -2. The extra half unit keeps a stop right at the edge from passing.
        ASSERT_LT(eye[2], -2.5f) << "walked past the ledge";
        if (mode == MODE_WALK) {
            EXPECT_NEAR(eye[1], 1.6f, 1e-3f) << "gravity: the yard's floor plus the walk height";
        } else {
            EXPECT_NEAR(eye[1], 3.6f, 1e-3f) << "fly mode ignores gravity";
        }
    }
}

// ---- clicks and anchors ---------------------------------------------------------------------

namespace {

// An anchor filling the middle of the view; the camera looks at its front face (z = 2).
std::string AnchorWorld(const std::string& anchorFields, const std::string& extraChildren = "") {
    // The Switch with whichChild -1 keeps the Entrance camera out of the traversal, so the first
    // camera gives the view and Entrance can be reached only by name. The extra children come
    // after the cube and inside the anchor, so they can supply its last child.
    return "PerspectiveCamera { position 0 0 10 farDistance 100 }\n"
           "Switch { whichChild -1 DEF Entrance PerspectiveCamera { position 0 0 20 } }\n"
           "WWWAnchor { " +
           anchorFields + " Cube { width 4 height 4 depth 4 } " + extraChildren + " }";
}

}  // namespace

// Checks the limit between click and drag in both directions on both axes. A release at (2, 2)
// still counts as a click although it lies about 2.8 pixels away; (3, 0) does not.
TEST_F(NavGui, TwoPixelsIsAClickThreeIsADrag) {
    ASSERT_EQ(
        Load(WriteWorld("click.wrl", AnchorWorld("name \"other.wrl\" description \"Other\""))), 1);
    struct Case {
        int dx, dy;
        bool click;
    } cases[] = {{0, 0, true},  {2, 2, true},  {-2, -2, true}, {2, -2, true}, {-2, 2, true},
                 {3, 0, false}, {0, 3, false}, {-3, 0, false}, {0, -3, false}};
    for (const Case& c : cases) {
        g_urlCalls.clear();
        Mouse(wxEVT_MOTION, 150, 150);
        // Hover has to be on before each press. Otherwise the rows that expect no URL would pass
        // simply because no anchor was under the mouse.
        ASSERT_EQ(g_view->m_bAnchorHover, 1);
        LeftClick(150, 150, 150 + c.dx, 150 + c.dy);
        EXPECT_EQ(g_urlCalls.size(), c.click ? 1u : 0u) << c.dx << "," << c.dy;
        EXPECT_EQ(g_view->m_bDragging, 0);
        EXPECT_FALSE(Viewer()->IsFlying());
    }
}

// The plain cube hides the middle of a large anchor that lies behind it, so one world offers a
// point without an anchor at the centre and a point on one near the corner.
TEST_F(NavGui, AClickOffAnyAnchorMovesAndAClickDuringTheFlightOnlyEndsIt) {
    ASSERT_EQ(
        Load(WriteWorld("plain.wrl",
                        "PerspectiveCamera { position 0 0 10 farDistance 100 }\n"
                        "Cube { width 4 height 4 depth 4 }\n"
                        "Translation { translation 0 0 -6 }\n"
                        "WWWAnchor { name \"behind.wrl\" Cube { width 40 height 40 depth 1 } }")),
        1);
    Viewer()->SetMovementSpeed(3.0f);
    Mouse(wxEVT_MOTION, 150, 150);
    EXPECT_EQ(g_view->m_bAnchorHover, 0);
    LeftClick(150, 150, 150, 150);
    ASSERT_TRUE(Viewer()->IsFlying()) << "a click on no anchor moves towards the clicked point";
    // The eye is at z = 10 and the clicked face at z = 2, so the way is 8 units. Stopping a tenth
    // short leaves 0.8, which gives 2 + 0.8 = 2.8.
    EXPECT_NEAR(testsupport::Probe(*Viewer()).m_flightEndPosition[2], 2.8f,
                1e-3f);  // 10% short of z = 2
    // The flight must still be under way after this. Had it ended, the click below would be an
    // ordinary click on an anchor and would ask for its URL.
    PumpFor(100);
    // Over the anchor behind, the second click only ends the flight.
    Mouse(wxEVT_MOTION, 5, 5);
    ASSERT_EQ(g_view->m_bAnchorHover, 1);
    const SbVec3f stopped = Eye();
    LeftClick(5, 5, 5, 5);
    EXPECT_FALSE(Viewer()->IsFlying());
    EXPECT_TRUE(g_urlCalls.empty());
    PumpFor(50);
    // The eye has to stay exactly where the second click caught it, neither drifting on nor
    // jumping to the planned end.
    EXPECT_EQ(Eye(), stopped);
}

TEST_F(NavGui, AnchorUrlCases) {
    // A name with a # part flies to that viewpoint and asks for no URL, even with a world name
    // before the #. Other names are made absolute against the world's directory unless they
    // already are. A .wrl name, in either case, goes out with a null target, and another page with
    // _current. A start position is kept only when a camera follows the shape as the anchor's last
    // child.
    struct Case {
        const char* name;
        std::string fields, extra;
        std::string url;     // expected get-URL (empty: none)
        std::string target;  // "(none)" or "_current"
        bool pendingStart;
        bool fliesToEntrance;
    } cases[] = {
        {"viewpoint link", "name \"#Entrance\"", "", "", "", false, true},
        {"other world's viewpoint", "name \"other.wrl#Entrance\"", "", "", "", false, true},
        {"world with a camera", "name \"room.wrl\"", "PerspectiveCamera { position 7 8 9 }",
         g_dir + "/room.wrl", "(none)", true, false},
        {"world, one child", "name \"room.wrl\"", "", g_dir + "/room.wrl", "(none)", false, false},
        {"world, last child no camera", "name \"ROOM.WRL\"", "Info { }", g_dir + "/ROOM.WRL",
         "(none)", false, false},
        {"absolute world", "name \"http://127.0.0.1/w/a.wrl\"", "", "http://127.0.0.1/w/a.wrl",
         "(none)", false, false},
        {"another page", "name \"page.html\"", "", g_dir + "/page.html", "_current", false, false},
    };
    for (const Case& c : cases) {
        g_urlCalls.clear();
        ASSERT_EQ(Load(WriteWorld("anchor.wrl", AnchorWorld(c.fields, c.extra))), 1) << c.name;
        Viewer()->SetMovementSpeed(3.0f);
        Mouse(wxEVT_MOTION, 150, 150);
        // The release is one pixel off on each axis, which is still a click.
        LeftClick(150, 150, 151, 149);
        if (c.url.empty()) {
            EXPECT_TRUE(g_urlCalls.empty()) << c.name;
        } else {
            ASSERT_EQ(g_urlCalls.size(), 1u) << c.name;
            EXPECT_EQ(g_urlCalls[0].instance, &g_instance) << c.name;
            EXPECT_EQ(g_urlCalls[0].url, c.url) << c.name;
            EXPECT_EQ(g_urlCalls[0].target, c.target) << c.name;
        }
        EXPECT_EQ(testsupport::Probe(*g_view).m_bPendingStart, c.pendingStart ? 1 : 0) << c.name;
        if (c.pendingStart) {
            EXPECT_EQ(testsupport::Probe(*g_view).m_pendingStartPosition, SbVec3f(7, 8, 9))
                << c.name;
            // The next world starts at the anchor's camera, once.
            ASSERT_EQ(Load(WriteWorld("room.wrl", "PerspectiveCamera { position 1 2 3 } Cube { }")),
                      1);
            // The camera in room.wrl itself is at (1, 2, 3), so an eye at (7, 8, 9) can only come
            // from the anchor. The second load of the same world then shows that the stored start
            // was used up.
            EXPECT_EQ(Eye(), SbVec3f(7, 8, 9)) << c.name;
            EXPECT_EQ(testsupport::Probe(*g_view).m_bPendingStart, 0) << c.name;
            ASSERT_EQ(Load(WriteWorld("room.wrl", "PerspectiveCamera { position 1 2 3 } Cube { }")),
                      1);
            EXPECT_EQ(Eye(), SbVec3f(1, 2, 3)) << c.name;
            continue;
        }
        EXPECT_EQ(Viewer()->IsFlying(), c.fliesToEntrance) << c.name;
        if (c.fliesToEntrance) {
            EXPECT_EQ(testsupport::Probe(*Viewer()).m_flightEndPosition, SbVec3f(0, 0, 20))
                << c.name;
        }
        Viewer()->EndFlight(0);
        // Cleared by hand so that a row that set the flag unexpectedly does not also move the
        // starting eye of the next row's world.
        testsupport::Probe(*g_view).m_bPendingStart = 0;
    }
}

// The numbers after the ? must be the picked point in the anchor's own space. The click is at the
// centre of the view, so x and y should be near zero and z should be the cube's front face.
TEST_F(NavGui, MapAnchorSendsTheClickedObjectPoint) {
    ASSERT_EQ(Load(WriteWorld("map.wrl",
                              AnchorWorld("name \"map.html\" description \"The map\" map POINT"))),
              1);
    Mouse(wxEVT_MOTION, 150, 150);
    LeftClick(150, 150, 150, 150);
    ASSERT_EQ(g_urlCalls.size(), 1u);
    const std::string prefix = g_dir + "/map.html?";
    const std::string& url = g_urlCalls[0].url;
    ASSERT_EQ(url.compare(0, prefix.size(), prefix), 0) << url;
    EXPECT_EQ(g_urlCalls[0].target, "_current");
    // Starts outside the accepted range, so a number that was never parsed cannot pass the checks
    // below.
    double x = 99, y = 99, z = 99;
    ASSERT_EQ(std::sscanf(url.c_str() + prefix.size(), "%lf,%lf,%lf", &x, &y, &z), 3) << url;
    // The centre of the window may fall half a pixel beside the axis. A pixel covers roughly 0.02
    // units at the cube's face, 8 units from the eye, so 0.1 leaves room for that.
    EXPECT_LT(std::fabs(x), 0.1);
    EXPECT_LT(std::fabs(y), 0.1);
    EXPECT_EQ(url.substr(url.size() - 4), ",2.0") << "the front face at z = 2, in object space";
    // The tip shows the description, without the suffix.
    EXPECT_EQ(g_view->m_szAnchorDescription, "The map");
}

// Moves between two anchors and the gap between them and checks the hover flag, the tip's text and
// its visibility at each stop.
TEST_F(NavGui, HoverTipFollowsTheAnchorUnderTheMouse) {
    ASSERT_EQ(Load(WriteWorld(
                  "two.wrl",
                  "PerspectiveCamera { position 0 0 10 farDistance 100 }\n"
                  "Separator { Translation { translation -2.5 0 0 } WWWAnchor { name \"one.wrl\" "
                  "description \"Door one\" Cube { width 2 height 2 depth 2 } } }\n"
                  "Separator { Translation { translation 2.5 0 0 } WWWAnchor { name \"two.wrl\" "
                  "Cube { width 2 height 2 depth 2 } } }")),
              1);
    EXPECT_EQ(g_view->m_pAnchorTip, nullptr) << "a world load deletes the tip";
    Mouse(wxEVT_MOTION, 150, 150);
    EXPECT_EQ(g_view->m_bAnchorHover, 0);
    // The door's face is 9 units away and its centre at x = -2.5, which lands close to pixel 50 of
    // 300. The other door lies mirrored near pixel 250, and the centre of the window shows
    // neither.
    Mouse(wxEVT_MOTION, 50, 150);
    ASSERT_EQ(g_view->m_bAnchorHover, 1);
    ASSERT_NE(g_view->m_pAnchorTip, nullptr);
    EXPECT_TRUE(g_view->m_pAnchorTip->IsShown());
    EXPECT_EQ(g_view->m_pAnchorTip->GetText(), "Door one");
    // The tip sits at a fixed place in the view, not beside the mouse, which is at (50, 150) here.
    EXPECT_EQ(g_view->m_pAnchorTip->GetPosition(), wxPoint(10, 10));
    CTipTextWnd* tip = g_view->m_pAnchorTip;
    // An anchor without a description shows its URL; the same window is reused.
    Mouse(wxEVT_MOTION, 250, 150);
    EXPECT_EQ(g_view->m_pAnchorTip, tip);
    EXPECT_EQ(tip->GetText(), "two.wrl");
    EXPECT_TRUE(tip->IsShown());
    Mouse(wxEVT_MOTION, 150, 150);
    // Leaving an anchor hides the tip but keeps the window, so the pointer taken above is still
    // good.
    EXPECT_FALSE(tip->IsShown());
    EXPECT_EQ(g_view->m_bAnchorHover, 0);
    // No hover test while a drag is under way.
    Mouse(wxEVT_LEFT_DOWN, 150, 150, true);
    Mouse(wxEVT_MOTION, 50, 150, true);
    // The mouse is over the first door now, as it was earlier when hover came on; only the held
    // button makes the difference.
    EXPECT_EQ(g_view->m_bAnchorHover, 0);
    Mouse(wxEVT_LEFT_UP, 50, 150);

    // What a person sees: the real pointer resting on the first door. On request
    // only: tests share one display and its pointer when they run side by side.
    if (testsupport::ShotsDir().empty()) return;
    wxUIActionSimulator sim;
    // The simulator moves the real pointer in screen coordinates, so the view's own coordinates
    // have to be converted first.
    const wxPoint screen = g_view->ClientToScreen(wxPoint(50, 150));
    sim.MouseMove(screen);
    PumpFor(300);
    EXPECT_EQ(g_view->m_bAnchorHover, 1);
    EXPECT_EQ(tip->GetText(), "Door one");
    g_view->Refresh();
    PumpFor(200);
    testsupport::SaveScreen("nav-hover-tip");
    // Puts the pointer back on a spot of the view without a door, so it does not stay resting on
    // an anchor when the test ends.
    sim.MouseMove(g_view->ClientToScreen(wxPoint(150, 290)));
    PumpFor(100);
}

// ---- the right button, the context menu and the capture ------------------------------------

namespace {

// What RecordMenu has seen so far. The lines are those of the latest menu only, while opened
// counts all of them since the last reset; choose is the command to report as picked, with 0 for
// none.
struct MenuSeen {
    int opened = 0;
    std::vector<std::string> lines;  // "text enabled checked"
    int choose = 0;
};
MenuSeen g_menu;

// Writes one line for each entry and recurses into submenus, which are framed by a line ending in
// { and a line with }. A greyed Back item becomes "Back.. grey 32774".
void Describe(wxMenu* menu, std::vector<std::string>& out) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) {
            out.push_back("-");
        } else if (item->IsSubMenu()) {
            out.push_back(item->GetItemLabelText().ToStdString() + " {");
            Describe(item->GetSubMenu(), out);
            out.push_back("}");
        } else {
            // The check mark is asked only of checkable items, where it has a meaning. The id is
            // turned back from its wx form, so the lines show the program's command numbers.
            out.push_back(item->GetItemLabelText().ToStdString() +
                          (item->IsEnabled() ? "" : " grey") +
                          (item->IsCheckable() && item->IsChecked() ? " checked" : "") + " " +
                          std::to_string(res::CommandId(item->GetId())));
        }
    }
}

// Reads the menu and returns at once instead of showing it, so no test has to close one. The
// return value acts as the user's choice.
int RecordMenu(CDunelView*, wxMenu* menu, int, int) {
    ++g_menu.opened;
    g_menu.lines.clear();
    Describe(menu, g_menu.lines);
    return g_menu.choose;
}

}  // namespace

// Goes through the right button in each mode: a click opens the menu in walk, fly and model mode,
// and a longer drag in walk mode steps the camera instead.
TEST_F(NavGui, RightClickOpensTheMenuARightDragSteps) {
    ASSERT_EQ(
        Load(WriteWorld(
            "open2.wrl",
            std::string("PerspectiveCamera { position 0 1.6 0 farDistance 100 }\n") + kFloor)),
        1);
    // These settings reappear in the expected lines: Headlight is checked, Collision and Gravity
    // are not.
    Viewer()->SetGravityOn(false);
    Viewer()->SetHeadlightOn(true);
    Viewer()->SetCollisionOn(false);
    testsupport::Probe(*g_mainFrame).m_bEmbedded = 0;
    testsupport::Probe(*g_mainFrame).m_bShowNavAids = 1;
    world::SetContextMenuTracker(&RecordMenu);
    g_menu = MenuSeen{};

    Mouse(wxEVT_RIGHT_DOWN, 100, 100, false, true);
    EXPECT_EQ(g_view->m_nDragKind, 2);
    EXPECT_EQ(g_view->m_bDragging, 1);
    // Two pixels off on each axis, so the release still counts as a click, by the same limit as
    // for the left button.
    Mouse(wxEVT_RIGHT_UP, 102, 98);
    EXPECT_EQ(g_menu.opened, 1);
    EXPECT_EQ(g_view->m_bDragging, 0);
    const std::vector<std::string> walk = {"Back.. grey 32774",
                                           "Forward.. grey 32773",
                                           "-",
                                           "View Navigation Aids.. checked 32780",
                                           "Viewing Options.. 1005",
                                           "-",
                                           "Model Mode.. 32782",
                                           "Walk Mode.. checked 32783",
                                           "Fly Mode.. 32784",
                                           "-",
                                           "Headlight.. checked 32851",
                                           "Collision.. 32837",
                                           "Gravity.. 32839",
                                           "-",
                                           "Restore Scene.. 32813",
                                           "View Positions.. {",
                                           "Next View.. 32859",
                                           "Previous View.. 32862",
                                           "Add View.. 32844",
                                           "Select Positions.. 32846",
                                           "}",
                                           "-",
                                           "About.. 57664",
                                           "Help.. 57670"};
    EXPECT_EQ(g_menu.lines, walk);

    // Fly mode and an embedded instance grey gravity and the navigation aids.
    g_view->OnFlyMode();
    testsupport::Probe(*g_mainFrame).m_bEmbedded = 1;
    Mouse(wxEVT_RIGHT_DOWN, 100, 100, false, true);
    Mouse(wxEVT_RIGHT_UP, 100, 100);
    EXPECT_EQ(g_menu.opened, 2);
    // The entries keep their places whatever their state, so an index from the full list above
    // still fits: 3 is the navigation aids, 6, 7 and 8 are the modes, and 12 is gravity.
    EXPECT_EQ(g_menu.lines[3], "View Navigation Aids.. grey 32780");
    EXPECT_EQ(g_menu.lines[8], "Fly Mode.. checked 32784");
    EXPECT_EQ(g_menu.lines[12], "Gravity.. grey 32839");
    testsupport::Probe(*g_mainFrame).m_bEmbedded = 0;

    // Model mode: the right button still opens the menu.
    g_view->OnModelMode();
    Mouse(wxEVT_RIGHT_DOWN, 100, 100, false, true);
    Mouse(wxEVT_RIGHT_UP, 100, 100);
    EXPECT_EQ(g_menu.opened, 3);
    EXPECT_EQ(g_menu.lines[6], "Model Mode.. checked 32782");
    EXPECT_EQ(g_menu.lines[12], "Gravity.. grey 32839");

    // In walk mode a right drag of 3 pixels or more steps each tick, and no menu opens.
    g_view->OnWalkMode();
    const SbVec3f before = Eye();
    Mouse(wxEVT_RIGHT_DOWN, 100, 100, false, true);
    Mouse(wxEVT_MOTION, 100, 80, false, true);  // up
    PumpFor(200);
    Mouse(wxEVT_RIGHT_UP, 100, 80);
    EXPECT_EQ(g_menu.opened, 3);
    // The mouse went 20 pixels up, which in walk mode raises the eye. The small minimum asks for a
    // visible climb without tying the test to the number of ticks that ran.
    EXPECT_GT(Eye()[1], before[1] + 0.05f) << "stepped up";
    EXPECT_EQ(g_view->m_bDragging, 0);
    const SbVec3f after = Eye();
    PumpFor(100);
    EXPECT_EQ(Eye(), after) << "the release ends the steps";
}

// A drag takes the capture once, however many buttons join it, and gives it back on the first
// release or when the window system takes it away.
TEST_F(NavGui, CaptureIsTakenOnceAndReleasedOnButtonUpOrLoss) {
    ASSERT_EQ(
        Load(WriteWorld(
            "open3.wrl",
            std::string("PerspectiveCamera { position 0 1.6 0 farDistance 100 }\n") + kFloor)),
        1);
    wxWindow* canvas = g_view->GetCanvas();
    // The view and its counter are shared with the other tests, so captures are counted from here
    // and not from zero.
    const int taken = testsupport::Probe(*g_view).m_mouseHookup.m_nCaptures;
    Mouse(wxEVT_LEFT_DOWN, 100, 100, true);
    EXPECT_EQ(wxWindow::GetCapture(), canvas);
    Mouse(wxEVT_RIGHT_DOWN, 100, 100, true, true);  // a second button joins the drag
    EXPECT_EQ(testsupport::Probe(*g_view).m_mouseHookup.m_nCaptures, taken + 1);
    Mouse(wxEVT_MOTION, 100, 60, true, true);
    // The left button is still down, yet this release ends the whole drag. The left release that
    // follows finds no drag and must leave the capture alone.
    Mouse(wxEVT_RIGHT_UP, 100, 60, true);
    EXPECT_EQ(wxWindow::GetCapture(), nullptr) << "one release gives the capture back";
    EXPECT_EQ(g_view->m_bDragging, 0);
    Mouse(wxEVT_LEFT_UP, 100, 60);
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);

    // Losing the capture ends the drag as a release would.
    Mouse(wxEVT_LEFT_DOWN, 100, 100, true);
    Mouse(wxEVT_MOTION, 100, 60, true);
    PumpFor(150);
    // Makes sure the eye is really moving before the capture is lost; otherwise the zero speed
    // checked afterwards would prove nothing.
    ASSERT_GT(testsupport::Probe(*Viewer()).m_fForwardSpeed, 0.0f);
    wxMouseCaptureLostEvent lost(canvas->GetId());
    lost.SetEventObject(canvas);
    canvas->GetEventHandler()->ProcessEvent(lost);
    if (canvas->HasCapture()) canvas->ReleaseMouse();  // what the window system did
    EXPECT_EQ(g_view->m_bDragging, 0);
    EXPECT_EQ(testsupport::Probe(*Viewer()).m_fForwardSpeed, 0.0f);
    // Zero speed alone is not enough: a sensor still scheduled would go on ticking after the drag
    // has ended.
    EXPECT_FALSE(testsupport::Probe(*Viewer()).m_pFlightSensor->isScheduled())
        << "nothing left firing";
    const SbVec3f still = Eye();
    PumpFor(100);
    EXPECT_EQ(Eye(), still);
}

// Shows the real menu once and saves a picture of it. The fixture has removed any tracker, so the
// release of the right button opens the menu through wx.
TEST_F(NavGui, ContextMenuOnScreen) {
    // The real pointer and keyboard: on request only, as the tests share one display.
    if (testsupport::ShotsDir().empty()) GTEST_SKIP() << "set TOLMEN_SHOTS to look at the menu";
    ASSERT_EQ(Load(WriteWorld("menu.wrl", AnchorWorld("name \"x.wrl\""))), 1);
    testsupport::Probe(*g_mainFrame).m_bShowNavAids = 1;
    // The real menu, tracked by wx: a timer looks at it and closes it with Escape.
    bool shown = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        shown = true;
        testsupport::SaveScreen("nav-context-menu");
        wxUIActionSimulator sim;
        sim.Char(WXK_ESCAPE);
    });
    // Both timers are started before the click, because the release below does not return until
    // the menu has closed; they fire while it is open.
    timer.StartOnce(700);
    wxTimer guard;  // should Escape not reach the menu
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxUIActionSimulator sim;
        sim.MouseMove(wxPoint(1200, 1000));  // far outside the window and the menu
        sim.MouseClick();
    });
    // Comes well after the first timer, which leaves Escape 1.8 seconds to work before a click
    // elsewhere is tried.
    guard.StartOnce(2500);
    Mouse(wxEVT_RIGHT_DOWN, 60, 60, false, true);
    Mouse(wxEVT_RIGHT_UP, 60, 60);
    // The menu is closed by now, so the fallback click must not fire any more.
    guard.Stop();
    EXPECT_TRUE(shown);
    EXPECT_EQ(g_view->m_bDragging, 0);
}

// Picks commands through the recorder and checks that the view carries them out itself and lets
// none travel on to its parent frame.
TEST_F(NavGui, ChosenMenuCommandsGoToTheViewAlone) {
    static bool installed = false;
    if (!installed) {
        g_view->InstallCommandHandlers();
        installed = true;
    }
    // wx passes an unhandled command event up through the parent windows, so this count rises as
    // soon as the view lets one go by.
    int frameMenuEvents = 0;
    auto onFrame = [&](wxCommandEvent&) { ++frameMenuEvents; };
    g_frame->Bind(wxEVT_MENU, onFrame);
    ASSERT_EQ(
        Load(WriteWorld(
            "open4.wrl",
            std::string("PerspectiveCamera { position 0 1.6 0 farDistance 100 }\n") + kFloor)),
        1);
    world::SetContextMenuTracker(&RecordMenu);
    g_view->OnWalkMode();
    Viewer()->SetCollisionOn(false);
    Viewer()->SetGravityOn(true);
    // Sets what RecordMenu will return, then makes a right click without moving, so the choice
    // comes back the way a real one would.
    auto choose = [](int id) {
        g_menu.choose = id;
        Mouse(wxEVT_RIGHT_DOWN, 100, 100, false, true);
        Mouse(wxEVT_RIGHT_UP, 100, 100);
    };
    choose(ID_MODE_FLY);
    EXPECT_EQ(g_view->m_nNavigationMode, MODE_FLY);
    choose(ID_COLLISION);
    EXPECT_TRUE(Viewer()->IsCollisionOn());
    // Gravity is grey in fly mode: choosing it anyway does nothing.
    choose(ID_GRAVITY);
    // Gravity was switched on above, so a toggle would have turned it off. After the return to
    // walk mode the same command does.
    EXPECT_TRUE(Viewer()->IsGravityOn());
    choose(ID_MODE_WALK);
    EXPECT_EQ(g_view->m_nNavigationMode, MODE_WALK);
    choose(ID_GRAVITY);
    EXPECT_FALSE(Viewer()->IsGravityOn());
    EXPECT_EQ(frameMenuEvents, 0) << "a context-menu command climbed past the view";
    // The handler refers to a local counter and the frame outlives this test, so it has to come
    // off here. Unbind needs the same function object that was bound, which is why the lambda has
    // a name.
    g_frame->Unbind(wxEVT_MENU, onFrame);
    // A later recorded menu would otherwise report gravity as chosen once more.
    g_menu.choose = 0;
    Viewer()->SetCollisionOn(false);
}

// The left double click stops a moving drag before the button comes up; the right one takes the
// camera back to where the world started.
TEST_F(NavGui, DoubleClicksStopMotionAndTheRightOneResetsTheView) {
    ASSERT_EQ(
        Load(WriteWorld(
            "home.wrl",
            std::string("PerspectiveCamera { position 0 1.6 0 farDistance 100 }\n") + kFloor)),
        1);
    Viewer()->SetCollisionOn(false);
    Viewer()->SetGravityOn(false);
    const SbVec3f home = Eye();
    Mouse(wxEVT_LEFT_DOWN, 100, 100, true);
    Mouse(wxEVT_MOTION, 100, 60, true);
    PumpFor(150);
    ASSERT_GT(testsupport::Probe(*Viewer()).m_fForwardSpeed, 0.0f);
    Mouse(wxEVT_LEFT_DCLICK, 100, 60, true);
    EXPECT_EQ(testsupport::Probe(*Viewer()).m_fForwardSpeed, 0.0f);
    Mouse(wxEVT_LEFT_UP, 100, 60);
    // The eye has to be away from home first, or the return below would pass without anything
    // having happened.
    ASSERT_FALSE(Eye() == home);
    Mouse(wxEVT_RIGHT_DCLICK, 100, 60, false, true);
    EXPECT_EQ(Eye(), home) << "back at the home view";
}

TEST_F(NavGui, APressStillMakesTheViewTheFramesActiveView) {
    // The frame watches the view's presses as the mouse handlers do; both see them.
    testsupport::Probe(*g_mainFrame).m_pView = g_view;
    // With no active view to begin with, the one found at the end must have been set by the press.
    g_mainFrame->SetActiveView(nullptr);
    g_mainFrame->WatchViewActivation(g_view);
    Mouse(wxEVT_LEFT_DOWN, 100, 100, true);
    EXPECT_EQ(g_view->m_bDragging, 1);
    Mouse(wxEVT_LEFT_UP, 100, 100);
    EXPECT_EQ(g_mainFrame->GetActiveView(), g_view);
    // The link was made for this test only and is undone, so the shared main frame does not keep
    // pointing at the view.
    testsupport::Probe(*g_mainFrame).m_pView = nullptr;
}

// No mouse event is sent between the mode changes, so each cursor read here was set by the command
// itself.
TEST_F(NavGui, ModeCommandsSetTheirCursorAtOnce) {
    wxWindow* canvas = g_view->GetCanvas() ? static_cast<wxWindow*>(g_view->GetCanvas()) : g_view;
    g_view->OnWalkMode();
    const wxCursor walk = canvas->GetCursor();
    g_view->OnModelMode();
    const wxCursor model = canvas->GetCursor();
    EXPECT_FALSE(model.IsSameAs(walk)) << "model mode shows its own cursor before any mouse move";
    g_view->OnFlyMode();
    // Fly and walk share one cursor, so leaving model mode for either of them must bring it back.
    EXPECT_TRUE(canvas->GetCursor().IsSameAs(walk));
}
