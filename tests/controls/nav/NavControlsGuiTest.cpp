// The navigation controls in real windows under Xvfb, each driving a real 3D view of
// examples/viewpoints.wrl: the heading dial's clicks and drags, the move pad's states,
// the pitch and elevation pads, the view buttons' stepping and cycling under an
// injected clock, the bitmap buttons' pushed look, the lamps and the sliders.
#include <gtest/gtest.h>

#include <Inventor/nodes/SoCamera.h>
#include <Inventor/sensors/SoTimerSensor.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "controls/DialogBar.h"
#include "controls/PadStrip.h"
#include "controls/nav/HorizonPad.h"
#include "controls/nav/NavBitmapButton.h"
#include "controls/nav/NavCamera.h"
#include "controls/nav/Pads.h"
#include "controls/nav/Recolour.h"
#include "controls/nav/Sliders.h"
#include "controls/nav/StatusLamps.h"
#include "controls/nav/ViewButtons.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Wave.h"
#include "resources/Ids.h"
#include "resources/bitmaps/NavBitmaps.h"
#include "shell/MainFrame.h"
#include "support/FrameProbe.h"
#include "support/FrameTestEnv.h"
#include "support/ViewProbe.h"
#include "support/ViewerProbe.h"
#include "support/WxTestEnv.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelDoc.h"
#include "world/DunelView.h"
#include "world/positions/Positions.h"

namespace {

using wxtest::PumpFor;

constexpr float kPi = 3.14159265f;

// One instance: a frame started in a top-level window as the host starts one, with
// its view, pads and buttons.
struct Instance {
    wxFrame* top = nullptr;
    CMainFrame* frame = nullptr;
    CDunelView* view = nullptr;
    wxWindow* padBar = nullptr;
    wxWindow* navBar = nullptr;
    CLookupPad* lookup = nullptr;
    CPad* pad = nullptr;
    CElevPad* elev = nullptr;
    CArtificialHorizonPad* dial = nullptr;
    CNextViewButton* next = nullptr;
    CPrevViewButton* prev = nullptr;
    std::vector<CNavBitmapButton*> buttons;  // reset, walk, model, fly, positions, options
};

Instance g_a;                   // the instance most tests drive
Instance g_b;                   // a second one beside it
wxFrame* g_lampsTop = nullptr;  // lamps and a slider, away from the frames
// The time in milliseconds that the view buttons see once ViewButtons installs its clock. It moves
// when a test adds to it, so a wait of 4000 can be checked at 3999 and at 4000 without sleeping.
uint64_t g_now = 1000000;
// Message boxes raised so far, as "caption: text", appended by the sink in GuiEnvironment and
// emptied in NavCtl::SetUp.
std::vector<std::string> g_boxes;

// Starts a frame on the example world and collects its controls through the probes. An ASSERT
// returns from this function alone, so a failure leaves the remaining fields null for the caller.
// The frame and view checks come before the lines that dereference them.
void Start(Instance& in, const wxPoint& at, const wxSize& client) {
    in.frame = wxtest::StartFrameIn(in.top, wxtest::SourcePath("examples/viewpoints.wrl"), client);
    ASSERT_NE(in.frame, nullptr);
    in.top->Move(at);
    CMainFrame& f = *in.frame;
    in.view = f.GetView();
    ASSERT_NE(in.view, nullptr);
    in.padBar = f.m_pPadBar;
    in.navBar = f.m_pNavBar;
    in.lookup = testsupport::Probe(f).m_pLookupPad;
    in.pad = testsupport::Probe(f).m_pNavPad;
    in.elev = testsupport::Probe(f).m_pElevPad;
    in.dial = testsupport::Probe(f).m_pHorizonPad;
    in.next = testsupport::Probe(f).m_pNextViewButton;
    in.prev = testsupport::Probe(f).m_pPrevViewButton;
    in.buttons = {testsupport::Probe(f).m_pResetButton,     testsupport::Probe(f).m_pWalkButton,
                  testsupport::Probe(f).m_pModelButton,     testsupport::Probe(f).m_pFlyButton,
                  testsupport::Probe(f).m_pPositionsButton, testsupport::Probe(f).m_pOptionsButton};
    for (wxWindow* w : {static_cast<wxWindow*>(in.lookup), static_cast<wxWindow*>(in.pad),
                        static_cast<wxWindow*>(in.elev), static_cast<wxWindow*>(in.dial),
                        static_cast<wxWindow*>(in.next), static_cast<wxWindow*>(in.prev)})
        ASSERT_NE(w, nullptr);
    for (CNavBitmapButton* b : in.buttons) ASSERT_NE(b, nullptr);
    // The view button tests count on exactly four world positions: indexes run from 0 to 3, and
    // stepping back from 0 is expected to give 3.
    ASSERT_EQ(testsupport::Probe(*in.view).m_worldPositions.GetCount(), 4);
}

// Does nothing unless TOLMEN_SCREENSHOT_DIR is set. A failed capture is reported on stderr and
// does not fail the test, since the pictures are for people to look at and no expectation reads
// them.
void Screenshot(const std::string& name) {
    const char* out = std::getenv("TOLMEN_SCREENSHOT_DIR");
    if (!out) return;
    const std::string cmd =
        "/usr/bin/import -window root '" + std::string(out) + "/" + name + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "screenshot %s failed\n", name.c_str());
}

class GuiEnvironment : public wxtest::Environment {
public:
    GuiEnvironment() : wxtest::Environment("nav_controls_gui", true) {}
    void SetUp() override {
        wxtest::Environment::SetUp();
        // Without a started environment no window can be made, so the instances stay null.
        // TearDown still runs after this return, which is why it checks its pointers.
        if (!Started()) return;
        wxtest::UseTempWorkDir("tolmen-navcontrols");
        // Answers a message box at once with OK instead of showing it, since nobody is there to
        // press the button, and records it for tests such as NoPositionsTellsTheUser.
        platform::SetMessageSink([](const std::string& text, const std::string& caption, unsigned) {
            g_boxes.push_back(caption + ": " + text);
            return platform::IDOK;
        });
        platform::SetBeepSink([](unsigned) {});
        platform::SetWaveDeviceSetting("virtual");
        Start(g_a, wxPoint(0, 0), wxSize(640, 480));
        Start(g_b, wxPoint(660, 0), wxSize(420, 320));
        g_lampsTop = new wxFrame(nullptr, wxID_ANY, "Lamps", wxPoint(660, 400));
        g_lampsTop->SetClientSize(300, 220);
        g_lampsTop->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
        g_lampsTop->Show();
        PumpFor(500);
    }
    void TearDown() override {
        platform::SetClockForTests(nullptr);
        // The pointers are null if SetUp stopped early. Close(true) does not let a frame veto its
        // closing, and the pumping below lets the pending destruction happen.
        for (wxFrame* top : {g_a.top, g_b.top, g_lampsTop})
            if (top) top->Close(true);
        PumpFor(200);
        wxtest::Environment::TearDown();
    }
};

::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// A mouse event as a window receives it from the window system.
void Mouse(wxWindow* w, wxEventType type, int x, int y, bool left = false, bool right = false) {
    // ProcessEvent runs the handlers before it returns, so a test can check the result on the next
    // line without pumping. The real pointer does not move. The button flags give the state after
    // the event, so a release is sent with its own button false.
    wxMouseEvent e(type);
    e.m_x = x;
    e.m_y = y;
    e.m_leftDown = left;
    e.m_rightDown = right;
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

SoCamera* Camera(Instance& in = g_a) {
    return in.view->GetViewer()->GetCamera();
}

SbVec3f Direction(Instance& in = g_a) {
    return controls::ViewDirectionNow(*Camera(in));
}

// The viewer moves or turns continuously.
bool Moving(Instance& in = g_a) {
    SoMfcViewer* v = in.view->GetViewer();
    // Both conditions are needed. A press in the move pad's dead zone asks for no speed and no
    // turn, so a scheduled sensor alone does not mean that the camera moves.
    return testsupport::Probe(*v).m_pFlightSensor->isScheduled() &&
           (testsupport::Probe(*v).m_fForwardSpeed != 0.0f ||
            testsupport::Probe(*v).m_fTurnRate != 0.0f);
}

// Brings an instance back to a known state by writing its fields directly, without sending events.
// The camera is placed last, so nothing done earlier in here can shift it: it ends at (0, 1.7, 21)
// looking along -z. The step scale and the pad knobs are not touched, so a test that changes those
// must put them back itself.
void Reset(Instance& in) {
    // The capture belongs to the whole program, not to one instance, so the window released here
    // may be one of the other frame's.
    if (wxWindow* w = wxWindow::GetCapture()) w->ReleaseMouse();
    in.next->StopCycling();
    in.prev->StopCycling();
    in.pad->m_bPadLatched = 0;
    CDunelView* v = in.view;
    v->m_bPadMoving = 0;
    v->m_nDragKind = 0;
    v->m_bDragging = 0;
    v->Navigate(1, 0, 0, 1.0f);
    v->GetViewer()->EndFlight(0);
    v->GetViewer()->SetGravityOn(false);
    v->GetViewer()->SetCollisionOn(false);
    v->m_positionCursor.Attach(&v->m_userPositions, &testsupport::Probe(*v).m_worldPositions);
    // Bitmap button tests rely on walk mode at the start: the walk button must already be pushed
    // and the fly button not.
    if (in.view->m_nNavigationMode != MODE_WALK) in.view->OnWalkMode();
    Camera(in)->position = SbVec3f(0, 1.7f, 21);
    Camera(in)->orientation = SbRotation::identity();
}

class NavCtl : public ::testing::Test {
protected:
    // Both instances are reset before and after every test, because the frames are started once
    // and shared by the whole program. State left in g_b would otherwise reach a later test that
    // looks at g_a alone, for example through the capture.
    void SetUp() override {
        g_boxes.clear();
        Reset(g_a);
        Reset(g_b);
    }
    void TearDown() override {
        // Takes away the injected clock that ViewButtons installs. Tests of the plain fixture then
        // run on the real one.
        platform::SetClockForTests(nullptr);
        Reset(g_a);
        Reset(g_b);
    }
};

// ---- the heading dial ------------------------------------------------------------------------

TEST_F(NavCtl, DialClickTurnsTheCameraThatWay) {
    // The heading comes from where the click lies relative to the dial's centre, with up on the
    // dial meaning -z. A click at (62, 37) is 29 pixels right of (33, 37) and looks along +x; one
    // at (48, 22) is 15 right and 15 up, which gives (0.7071, 0, -0.7071).
    struct Case {
        int x, y;
        SbVec3f look;
        const char* what;
    };
    const Case cases[] = {
        {33, 8, SbVec3f(0, 0, -1), "above the centre: along -z"},
        {62, 37, SbVec3f(1, 0, 0), "right of it: along +x"},
        {33, 66, SbVec3f(0, 0, 1), "below it: along +z"},
        {4, 37, SbVec3f(-1, 0, 0), "left of it: the view turns left"},
        {48, 22, SbVec3f(0.7071f, 0, -0.7071f), "up and right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mouse(g_a.dial, wxEVT_LEFT_DOWN, c.x, c.y, true);
        Mouse(g_a.dial, wxEVT_LEFT_UP, c.x, c.y);
        const SbVec3f d = Direction();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i], c.look[i], 1e-4f) << i;
        // The marker follows at once, 22 pixels out that way.
        EXPECT_NEAR(g_a.dial->m_needleX, 22.0f * c.look[0], 1e-3f);
        // The marker is checked without pumping, so the click itself must have set it and not a
        // later picture. For the diagonal case both parts are about 15.6 pixels, which is 22 times
        // 0.7071.
        EXPECT_NEAR(g_a.dial->m_needleZ, 22.0f * c.look[2], 1e-3f);
        EXPECT_EQ(g_a.dial->m_bHeadingDragging, 0);
    }
}

TEST_F(NavCtl, DialDragTurnsUntilTheButtonIsSeenUp) {
    Mouse(g_a.dial, wxEVT_LEFT_DOWN, 33, 8, true);
    EXPECT_EQ(g_a.dial->m_bHeadingDragging, 1);
    Mouse(g_a.dial, wxEVT_MOTION, 62, 37, true);
    EXPECT_NEAR(Direction()[0], 1.0f, 1e-4f);
    // The release happened outside the dial: the next move, button up, ends the drag.
    Mouse(g_a.dial, wxEVT_MOTION, 33, 66, false);
    // Had this move still counted as dragging, the point below the centre would have turned the
    // view to +z. The heading stays at +x, so the move that finds the button up ends the drag
    // without steering.
    EXPECT_EQ(g_a.dial->m_bHeadingDragging, 0);
    EXPECT_NEAR(Direction()[0], 1.0f, 1e-4f);
    Mouse(g_a.dial, wxEVT_MOTION, 4, 37, false);
    EXPECT_NEAR(Direction()[0], 1.0f, 1e-4f);
}

TEST_F(NavCtl, DialCentreLevelsPitchAndRoll) {
    // Looking 30 degrees down and rolled by 0.4.
    const SbRotation tilted = SbRotation(SbVec3f(0, 0, 1), 0.4f) *
                              SbRotation(SbVec3f(1, 0, 0), -0.5236f) *
                              SbRotation(SbVec3f(0, 1, 0), 0.7f);
    // How far a vector is from horizontal: the size of its y part, 0 when level.
    auto level = [](const SbVec3f& v) { return std::fabs(v[1]); };
    // The dot in the middle takes presses at (33, 37), (33, 36) and (32, 38), while (35, 37) and
    // (30, 36) miss it. The two flags say which angle must become level; the one not levelled must
    // keep its value.
    struct Case {
        wxEventType type;
        int x, y;
        bool pitchLevelled, rollLevelled;
        const char* what;
    };
    const Case cases[] = {
        {wxEVT_LEFT_DOWN, 33, 37, true, true, "a press on the dot levels both"},
        {wxEVT_LEFT_DCLICK, 33, 36, true, true, "a double click on it too"},
        {wxEVT_RIGHT_DOWN, 32, 38, false, true, "a right press only the roll"},
        {wxEVT_LEFT_DOWN, 35, 37, false, false, "2 pixels off is outside the dot"},
        {wxEVT_RIGHT_DOWN, 30, 36, false, false, "so is the right press there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera()->orientation = tilted;
        const SbVec3f downBefore = controls::DownVectorNow(*Camera());
        const float pitchBefore = Direction()[1];
        // The button flags follow from the event type: the right button is held for a right press,
        // the left one for a press or double click.
        Mouse(g_a.dial, c.type, c.x, c.y, c.type != wxEVT_RIGHT_DOWN, c.type == wxEVT_RIGHT_DOWN);
        Mouse(g_a.dial, c.type == wxEVT_RIGHT_DOWN ? wxEVT_RIGHT_UP : wxEVT_LEFT_UP, c.x, c.y);
        if (c.pitchLevelled) {
            EXPECT_LT(level(Direction()), 1e-4f);
        } else {
            EXPECT_NEAR(Direction()[1], pitchBefore, 1e-5f);
        }
        // Roll is read from the camera's left vector, which is horizontal exactly when there is no
        // roll, whatever the pitch. That lets the right press case show the roll gone while the
        // pitch is still there.
        if (c.rollLevelled) {
            EXPECT_NEAR(controls::LeftVectorNow(*Camera())[1], 0.0f, 1e-5f);
        } else {
            EXPECT_NEAR(controls::DownVectorNow(*Camera())[1], downBefore[1], 1e-6f);
        }
    }
}

TEST_F(NavCtl, DialShowsTheHeadingOfTheLastPicture) {
    // Looking along +x: once drawn, the marker sits right of the centre.
    Camera()->orientation = SbRotation(SbVec3f(0, -1, 0), kPi / 2);
    // The view's picture brings the dial up to date by itself.
    g_a.view->Refresh(false);
    // The dial follows the picture, and the picture is drawn from the event loop, so the marker is
    // not up to date until this has run.
    PumpFor(500);
    // Looking along +x puts the marker 22 pixels right of the centre. Its origin is 6 pixels left
    // of and above that spot, so the expected point is (49, 30).
    EXPECT_EQ(g_a.dial->MarkerOrigin(), wxPoint(33 + 22 - 6, 36 - 6));
    Screenshot("navctl-dial.png");
}

// Sends presses, double clicks, timer ticks and commands to the controls while their frame has no
// view. None of them may crash, latch, start a timer, keep the capture or raise a box. The last
// matters because the view buttons do raise one when a view exists but has no positions.
TEST_F(NavCtl, ControlsWithoutAViewDoNothing) {
    Instance& in = g_a;
    const SbRotation before = Camera()->orientation.getValue();
    in.frame->SetView(nullptr);
    Mouse(in.dial, wxEVT_LEFT_DOWN, 62, 37, true);
    Mouse(in.dial, wxEVT_LEFT_UP, 62, 37);
    Mouse(in.pad, wxEVT_LEFT_DOWN, 34, 5, true);
    Mouse(in.pad, wxEVT_LEFT_DCLICK, 34, 5, true);
    Mouse(in.pad, wxEVT_RIGHT_DOWN, 34, 5, false, true);
    in.pad->OnTimerTick();
    Mouse(in.pad, wxEVT_RIGHT_UP, 34, 5);
    Mouse(in.lookup, wxEVT_LEFT_DOWN, 10, 20, true);
    Mouse(in.elev, wxEVT_LEFT_DOWN, 10, 20, true);
    Mouse(in.next, wxEVT_LEFT_DOWN, 5, 5, true);
    Mouse(in.next, wxEVT_LEFT_DCLICK, 5, 5, true);
    Mouse(in.next, wxEVT_LEFT_UP, 5, 5);
    in.next->OnNextView();
    in.prev->OnPreviousView();
    in.dial->Refresh();
    in.pad->Refresh();
    // Lets the two requested repaints take place while the frame still has no view.
    PumpFor(50);
    // The frame is shared with the tests that follow, so it gets its view back here. Instance kept
    // the pointer meanwhile, which is also why Camera() works throughout this test.
    in.frame->SetView(in.view);
    EXPECT_TRUE(Camera()->orientation.getValue() == before);
    EXPECT_EQ(in.pad->m_bPadLatched, 0);
    EXPECT_FALSE(in.pad->IsTimerRunning());
    EXPECT_EQ(in.next->m_nState, 0);
    EXPECT_FALSE(in.next->IsTimerRunning());
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    EXPECT_TRUE(g_boxes.empty());
}

// ---- the move pad
// --------------------------------------------------------------------------------

struct PadStep {
    // One row of the state table: the event to send, then what must hold after it. The fields
    // moving, kind and latched are compared with the view's m_bPadMoving and m_nDragKind and the
    // pad's m_bPadLatched, and timer with IsTimerRunning(). A tick ignores the position and the
    // buttons.
    const char* what;
    wxEventType type;  // wxEVT_NULL: a tick of the pad's timer
    int x, y;
    bool left, right;  // buttons held after the event
    int moving, kind, latched;
    bool timer;
};

// The rows are one continuous sequence with no reset in between, so each starts from the state the
// row above left. Adding, removing or moving a row changes what the later ones test. Each group
// ends with the pad idle, which makes whole groups the units to insert or drop.
TEST_F(NavCtl, MovePadStateTable) {
    // No row sends a null event to the pad, so this value is free to mark a timer tick.
    const wxEventType kTick = wxEVT_NULL;
    const PadStep steps[] = {
        // idle -> moving-left -> idle
        {"left press above the centre", wxEVT_LEFT_DOWN, 34, 8, true, false, 1, 1, 0, false},
        {"dragging steers", wxEVT_MOTION, 10, 8, true, false, 1, 1, 0, false},
        {"left release", wxEVT_LEFT_UP, 10, 8, false, false, 0, 0, 0, false},
        // idle -> stepping -> idle
        {"right press", wxEVT_RIGHT_DOWN, 34, 60, false, true, 1, 2, 0, true},
        {"a tick steps", kTick, 0, 0, false, true, 1, 2, 0, true},
        {"right release", wxEVT_RIGHT_UP, 34, 60, false, false, 0, 0, 0, false},
        // moving-left -> kind 2 without the timer -> idle
        {"left press", wxEVT_LEFT_DOWN, 34, 8, true, false, 1, 1, 0, false},
        {"right press while moving", wxEVT_RIGHT_DOWN, 34, 8, true, true, 1, 2, 0, false},
        {"right release", wxEVT_RIGHT_UP, 34, 8, true, false, 0, 0, 0, false},
        {"left release", wxEVT_LEFT_UP, 34, 8, false, false, 0, 0, 0, false},
        // stepping -> kind 1 -> idle
        {"right press", wxEVT_RIGHT_DOWN, 60, 35, false, true, 1, 2, 0, true},
        {"left press while stepping", wxEVT_LEFT_DOWN, 60, 35, true, true, 1, 1, 0, true},
        {"left release", wxEVT_LEFT_UP, 60, 35, false, true, 0, 0, 0, true},
        {"right release", wxEVT_RIGHT_UP, 60, 35, false, false, 0, 0, 0, false},
        // idle -> latched: the release after the double click leaves it going
        {"first press", wxEVT_LEFT_DOWN, 34, 8, true, false, 1, 1, 0, false},
        {"first release", wxEVT_LEFT_UP, 34, 8, false, false, 0, 0, 0, false},
        {"double click", wxEVT_LEFT_DCLICK, 34, 8, true, false, 1, 1, 1, false},
        {"its release", wxEVT_LEFT_UP, 34, 8, false, false, 1, 1, 1, false},
        {"moving within steers", wxEVT_MOTION, 20, 20, false, false, 1, 1, 1, false},
        // latched -> a press ends the latch; its release stops the motion
        {"press while latched", wxEVT_LEFT_DOWN, 20, 20, true, false, 0, 0, 0, false},
        {"its release", wxEVT_LEFT_UP, 20, 20, false, false, 0, 0, 0, false},
        // latched -> another double click ends it
        {"press", wxEVT_LEFT_DOWN, 34, 8, true, false, 1, 1, 0, false},
        {"release", wxEVT_LEFT_UP, 34, 8, false, false, 0, 0, 0, false},
        {"double click latches", wxEVT_LEFT_DCLICK, 34, 8, true, false, 1, 1, 1, false},
        {"release", wxEVT_LEFT_UP, 34, 8, false, false, 1, 1, 1, false},
        {"second double click", wxEVT_LEFT_DCLICK, 34, 8, true, false, 0, 0, 0, false},
        {"release", wxEVT_LEFT_UP, 34, 8, false, false, 0, 0, 0, false},
        // latched -> leaving the pad stops at once
        {"double click latches", wxEVT_LEFT_DCLICK, 34, 8, true, false, 1, 1, 1, false},
        {"release", wxEVT_LEFT_UP, 34, 8, false, false, 1, 1, 1, false},
        {"leaving the pad", wxEVT_MOTION, 90, 8, false, false, 0, 0, 0, false},
        // moving-left whose release went unseen: the next move without the button ends it
        {"left press", wxEVT_LEFT_DOWN, 34, 8, true, false, 1, 1, 0, false},
        {"a move, button up", wxEVT_MOTION, 30, 8, false, false, 0, 0, 0, false},
        // stepping whose release went unseen
        {"right press", wxEVT_RIGHT_DOWN, 34, 8, false, true, 1, 2, 0, true},
        {"a move, buttons up", wxEVT_MOTION, 30, 8, false, false, 0, 0, 0, false},
    };
    CPad* pad = g_a.pad;
    for (const PadStep& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.type == kTick) {
            pad->OnTimerTick();
        } else {
            Mouse(pad, s.type, s.x, s.y, s.left, s.right);
        }
        EXPECT_EQ(g_a.view->m_bPadMoving, s.moving);
        EXPECT_EQ(g_a.view->m_nDragKind, s.kind);
        EXPECT_EQ(pad->m_bPadLatched, s.latched);
        EXPECT_EQ(pad->IsTimerRunning(), s.timer);
        // Rows with the left button still held are left out. For example, the press that ends a
        // latch already gives 0, 0, 0, but the motion is promised to stop only with its release. A
        // left release during stepping is checked although the timer still runs until the right
        // button goes up.
        if (s.moving == 0 && s.latched == 0 && !s.left) {
            EXPECT_FALSE(Moving()) << "the camera still moves";
            EXPECT_EQ(wxWindow::GetCapture(), nullptr);
        }
    }
}

TEST_F(NavCtl, MovePadSteersByTheOffsetFromItsCentre) {
    CPad* pad = g_a.pad;
    // The pad is 68 x 70: its centre is (34, 35); 4 pixels each side count as nothing.
    EXPECT_EQ(pad->OffsetOf(34, 35), wxPoint(0, 0));
    // The offset is the centre minus the point, so left and up are positive: (10, 60) gives 34 -
    // 10 = 24 and 35 - 60 = -25. The dead zone includes the fourth pixel. Beyond it the full
    // distance counts, so 5 pixels right gives -5 and not -1.
    EXPECT_EQ(pad->OffsetOf(38, 31), wxPoint(0, 0));
    EXPECT_EQ(pad->OffsetOf(39, 35), wxPoint(-5, 0));
    EXPECT_EQ(pad->OffsetOf(10, 60), wxPoint(24, -25));

    struct Case {
        int x, y;
        int forward, turn;  // signs of the viewer's continuous speed and turn rate
        const char* what;
    };
    const Case cases[] = {
        {34, 8, +1, 0, "above the centre walks forward"},
        {34, 62, -1, 0, "below it walks backward"},
        {8, 35, 0, -1, "left of it turns left"},
        {60, 35, 0, +1, "right of it turns right"},
        {36, 33, 0, 0, "the dead zone stops"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mouse(pad, wxEVT_LEFT_DOWN, c.x, c.y, true);
        SoMfcViewer* v = g_a.view->GetViewer();
        // Reduces a speed to its direction. The cases fix which way the camera goes and leave open
        // how fast.
        auto sign = [](float f) { return f > 0 ? 1 : f < 0 ? -1 : 0; };
        EXPECT_EQ(sign(testsupport::Probe(*v).m_fForwardSpeed), c.forward);
        EXPECT_EQ(sign(testsupport::Probe(*v).m_fTurnRate), c.turn);
        Mouse(pad, wxEVT_LEFT_UP, c.x, c.y);
        EXPECT_FALSE(Moving());
    }

    // A real drag walks: the eye moves forward (-z) while the button is held.
    const float z0 = Camera()->position.getValue()[2];
    Mouse(pad, wxEVT_LEFT_DOWN, 34, 8, true);
    PumpFor(400);
    Mouse(pad, wxEVT_LEFT_UP, 34, 8);
    const float z1 = Camera()->position.getValue()[2];
    EXPECT_LT(z1, z0 - 0.05f);
    // The position was read right after the release. Running the event loop again would show a
    // flight sensor that is still driving the camera.
    PumpFor(200);
    EXPECT_FLOAT_EQ(Camera()->position.getValue()[2], z1) << "moved after the release";
}

TEST_F(NavCtl, MovePadLatchKeepsWalkingUntilTheNextClick) {
    CPad* pad = g_a.pad;
    // These four events are what a window receives for a real double click: a full click first,
    // then the double click and its own release. The latch must survive that last release.
    Mouse(pad, wxEVT_LEFT_DOWN, 34, 8, true);
    Mouse(pad, wxEVT_LEFT_UP, 34, 8);
    Mouse(pad, wxEVT_LEFT_DCLICK, 34, 8, true);
    Mouse(pad, wxEVT_LEFT_UP, 34, 8);
    const float z0 = Camera()->position.getValue()[2];
    PumpFor(300);
    const float z1 = Camera()->position.getValue()[2];
    EXPECT_LT(z1, z0 - 0.05f) << "the latched motion did not go on";
    // The next click ends it: the press unlatches, the release stops.
    Mouse(pad, wxEVT_LEFT_DOWN, 34, 8, true);
    Mouse(pad, wxEVT_LEFT_UP, 34, 8);
    // Taken after the release, so movement up to the end of the click is allowed. From here on the
    // camera must stand still.
    const float z2 = Camera()->position.getValue()[2];
    PumpFor(200);
    EXPECT_FLOAT_EQ(Camera()->position.getValue()[2], z2);
}

// The latch is state of one pad, not of the program. With g_a latched, a full press and release on
// g_b must start and stop g_b alone, and g_a must still be moving afterwards.
TEST_F(NavCtl, MovePadLatchBelongsToItsOwnFrame) {
    Mouse(g_a.pad, wxEVT_LEFT_DCLICK, 34, 8, true);
    Mouse(g_a.pad, wxEVT_LEFT_UP, 34, 8);
    ASSERT_EQ(g_a.pad->m_bPadLatched, 1);
    // The other instance's pad neither sees the latch nor ends it.
    EXPECT_EQ(g_b.pad->m_bPadLatched, 0);
    Mouse(g_b.pad, wxEVT_LEFT_DOWN, 34, 60, true);
    EXPECT_EQ(g_b.view->m_bPadMoving, 1);
    EXPECT_TRUE(Moving(g_b));
    Mouse(g_b.pad, wxEVT_LEFT_UP, 34, 60);
    EXPECT_FALSE(Moving(g_b));
    EXPECT_EQ(g_a.pad->m_bPadLatched, 1);
    EXPECT_TRUE(Moving(g_a));
    // The pad is 68 pixels wide, so x = 200 lies outside it. Leaving the pad ends the latch, and
    // with it the motion.
    Mouse(g_a.pad, wxEVT_MOTION, 200, 8);
    EXPECT_FALSE(Moving(g_a));
}

// Checks the two ways a motion ends without a button release. The first part loses the capture
// during a left drag, the second loses the focus while the right button is stepping, where the
// timer has to stop as well.
TEST_F(NavCtl, MovePadCaptureLossAndFocusLossStop) {
    CPad* pad = g_a.pad;
    Mouse(pad, wxEVT_LEFT_DOWN, 34, 8, true);
    ASSERT_TRUE(Moving());
    wxMouseCaptureLostEvent lost(pad->GetId());
    lost.SetEventObject(pad);
    pad->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(Moving());
    EXPECT_EQ(g_a.view->m_bPadMoving, 0);
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);

    Mouse(pad, wxEVT_RIGHT_DOWN, 34, 8, false, true);
    ASSERT_TRUE(pad->IsTimerRunning());
    wxFocusEvent kill(wxEVT_KILL_FOCUS, pad->GetId());
    kill.SetEventObject(pad);
    pad->GetEventHandler()->ProcessEvent(kill);
    EXPECT_EQ(g_a.view->m_bPadMoving, 0);
    EXPECT_FALSE(pad->IsTimerRunning());
}

// With a step scale of 0 the navigate scale must be exactly 0, so a right press and a tick go
// through the usual path and leave the camera where it was.
TEST_F(NavCtl, MovePadWithAZeroStepScaleMovesNothing) {
    g_a.view->m_stepScale = 4.0f;
    EXPECT_FLOAT_EQ(controls::PadNavigateScale(*g_a.view), 50.0f);
    g_a.view->m_stepScale = 0.0f;
    EXPECT_EQ(controls::PadNavigateScale(*g_a.view), 0.0f);
    const SbVec3f before = Camera()->position.getValue();
    Mouse(g_a.pad, wxEVT_MOTION, 34, 8);
    Mouse(g_a.pad, wxEVT_RIGHT_DOWN, 34, 8, false, true);
    g_a.pad->OnTimerTick();  // a step of no length: the scale was 0
    Mouse(g_a.pad, wxEVT_RIGHT_UP, 34, 8);
    EXPECT_TRUE(Camera()->position.getValue() == before);
    // Reset() does not restore the step scale, so the test sets it to a usable value before the
    // next one runs.
    g_a.view->m_stepScale = 4.0f;
    EXPECT_FLOAT_EQ(controls::PadNavigateScale(*g_a.view), 50.0f);
}

// ---- the pitch and elevation pads ----------------------------------------------------------

TEST_F(NavCtl, PitchPadRowsSetThePitch) {
    // Row 37 is level and 22 rows lead to each end, so row 26 is 11 / 22, or half of the 1.5707
    // radians up. Rows beyond 15 and 59 give the same pitch as those two.
    struct Case {
        int y;
        float pitch;  // radians the camera then looks up
        const char* what;
    };
    const Case cases[] = {
        {37, 0.0f, "row 37 is level"},
        {26, 0.5f * 1.5707f, "half way up"},
        {15, 1.5707f, "row 15 looks straight up"},
        {14, 1.5707f, "row 14 counts as 15"},
        {59, -1.5707f, "row 59 straight down"},
        {60, -1.5707f, "row 60 as 59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera()->orientation = SbRotation(SbVec3f(0, 1, 0), 0.3f);
        Mouse(g_a.lookup, wxEVT_LEFT_DOWN, 12, c.y, true);
        // The knob follows the pressed row even where the pitch is limited: row 14 puts it at 10,
        // though the camera looks up no further than for row 15.
        EXPECT_EQ(g_a.lookup->m_nKnobY, c.y - 4);
        // Rounding can make the direction's y part slightly larger than 1, for which asin has no
        // result, hence the clamp.
        EXPECT_NEAR(std::asin(std::clamp(Direction()[1], -1.0f, 1.0f)), c.pitch, 2e-3f);
        Mouse(g_a.lookup, wxEVT_LEFT_UP, 12, c.y);
        EXPECT_EQ(g_a.lookup->m_bKnobDragging, 0);
    }
    // Outside the hit rectangle nothing happens.
    Camera()->orientation = SbRotation::identity();
    // Row 20 would tilt the camera well up if the press counted. Column 2 alone is what puts it
    // outside.
    Mouse(g_a.lookup, wxEVT_LEFT_DOWN, 2, 20, true);
    EXPECT_NEAR(Direction()[1], 0.0f, 1e-6f);
    EXPECT_EQ(g_a.lookup->m_bKnobDragging, 0);
}

TEST_F(NavCtl, PitchPadDragLandsOnTheRowEvenBetweenPictures) {
    // Many moves arrive between two pictures; each must aim at its own row.
    Mouse(g_a.lookup, wxEVT_LEFT_DOWN, 12, 37, true);
    // The event loop does not run between these moves, so no picture is drawn on the way. A pad
    // that worked from the last drawn pitch would add up wrong amounts; the result must be that of
    // row 20 alone, 17 / 22 of 1.5707, about 1.214 radians.
    for (int y = 36; y >= 20; --y) Mouse(g_a.lookup, wxEVT_MOTION, 12, y, true);
    EXPECT_NEAR(std::asin(Direction()[1]), (37 - 20) / 22.0f * 1.5707f, 2e-3f);
    // A move with the button up (released elsewhere) ends the drag.
    Mouse(g_a.lookup, wxEVT_MOTION, 12, 50, false);
    EXPECT_EQ(g_a.lookup->m_bKnobDragging, 0);
    Mouse(g_a.lookup, wxEVT_MOTION, 12, 55, false);
    EXPECT_NEAR(std::asin(Direction()[1]), (37 - 20) / 22.0f * 1.5707f, 2e-3f);
}

// A special case of the top row: it normally looks straight up, but when the camera already does
// so, a press there brings it back to level.
TEST_F(NavCtl, PitchPadAtTheTopLevelsACameraLookingUp) {
    Camera()->orientation = SbRotation(SbVec3f(1, 0, 0), kPi / 2);
    ASSERT_GT(Direction()[1], 0.9999f);
    Mouse(g_a.lookup, wxEVT_LEFT_DOWN, 12, 15, true);
    Mouse(g_a.lookup, wxEVT_LEFT_UP, 12, 15);
    EXPECT_NEAR(Direction()[1], 0.0f, 1e-3f);
}

// The height is worked out from the row and the height at the press, not added up move by move.
// Row 20 is 13 rows above row 33 and raises by 13 steps, going back to 33 restores the starting
// height, and row 50 lowers by 17 steps from that same height.
TEST_F(NavCtl, ElevationPadRaisesFromTheHeightAtThePress) {
    const float y0 = Camera()->position.getValue()[1];
    const float perRow = g_a.view->GetTurnScale() / 19.0f;
    // With a step of 0 the expectations below would hold even if the pad did nothing.
    ASSERT_GT(perRow, 0.0f);
    Mouse(g_a.elev, wxEVT_LEFT_DOWN, 10, 33, true);
    EXPECT_FLOAT_EQ(Camera()->position.getValue()[1], y0);  // row 33 changes nothing
    Mouse(g_a.elev, wxEVT_MOTION, 10, 20, true);
    EXPECT_NEAR(Camera()->position.getValue()[1], y0 + 13 * perRow, 1e-3f);
    // The knob sits 4 above the row: 20 - 4 = 16.
    EXPECT_EQ(g_a.elev->m_nKnobY, 16);
    Mouse(g_a.elev, wxEVT_MOTION, 10, 33, true);
    EXPECT_NEAR(Camera()->position.getValue()[1], y0, 1e-4f);
    Mouse(g_a.elev, wxEVT_MOTION, 10, 50, true);
    EXPECT_NEAR(Camera()->position.getValue()[1], y0 - 17 * perRow, 1e-3f);
    Mouse(g_a.elev, wxEVT_LEFT_UP, 10, 50);
    EXPECT_EQ(g_a.elev->m_bKnobDragging, 0);
    const SbVec3f after = Camera()->position.getValue();
    Mouse(g_a.elev, wxEVT_MOTION, 10, 20, false);
    EXPECT_TRUE(Camera()->position.getValue() == after);
    // x and z are kept.
    EXPECT_FLOAT_EQ(after[0], 0.0f);
    EXPECT_FLOAT_EQ(after[2], 21.0f);
}

// ---- the view buttons ---------------------------------------------------------------------

class ViewButtons : public NavCtl {
protected:
    // The base class resets both frames first; then the clock is replaced and the positions get
    // known times. These are in seconds and reach the buttons as milliseconds: 3000 forward, 2000
    // backward, 1000 rest. Forward and backward differ so that a test can tell which one a button
    // used.
    void SetUp() override {
        NavCtl::SetUp();
        g_now = 1000000;
        platform::SetClockForTests([] { return g_now; });
        CPositionList& list = testsupport::Probe(*g_a.view).m_worldPositions;
        ASSERT_EQ(list.GetCount(), 4);
        for (int i = 0; i < list.GetCount(); ++i) {
            list.GetAt(i)->m_dwell = 1.0f;
            list.GetAt(i)->m_nextDuration = 3.0f;
            list.GetAt(i)->m_prevDuration = 2.0f;
        }
        // Attached again once the times are set, so that every test starts at index 0.
        Cursor().Attach(&g_a.view->m_userPositions,
                        &testsupport::Probe(*g_a.view).m_worldPositions);
    }
    CPositionCursor& Cursor() { return g_a.view->m_positionCursor; }
    int Index() { return Cursor().m_nIndex; }
    void Click(wxWindow* w) {
        Mouse(w, wxEVT_LEFT_DOWN, 5, 5, true);
        Mouse(w, wxEVT_LEFT_UP, 5, 5);
    }
    // Sends the full click that comes before a real double click. That click already makes one
    // step, so after this the index has moved by one and the button is cycling.
    void DoubleClick(wxWindow* w) {
        Click(w);
        Mouse(w, wxEVT_LEFT_DCLICK, 5, 5, true);
        Mouse(w, wxEVT_LEFT_UP, 5, 5);
    }
};

TEST_F(ViewButtons, AClickFliesOneStep) {
    CNextViewButton* next = g_a.next;
    // The step is made on the press: index, flight and times are checked before the button goes
    // up. The release just returns the button to state 0 and its released look, while the flight
    // goes on.
    Mouse(next, wxEVT_LEFT_DOWN, 5, 5, true);
    EXPECT_EQ(next->m_nState, 1);
    EXPECT_TRUE(next->IsShowingPressed());
    EXPECT_EQ(Index(), 1);
    EXPECT_TRUE(g_a.view->GetViewer()->IsFlying());
    EXPECT_EQ(next->m_nFlightMs, 3000u);
    EXPECT_EQ(next->m_nDwellMs, 1000u);
    Mouse(next, wxEVT_LEFT_UP, 5, 5);
    EXPECT_EQ(next->m_nState, 0);
    EXPECT_FALSE(next->IsShowingPressed());
    EXPECT_FALSE(next->IsTimerRunning());
    Click(g_a.prev);
    EXPECT_EQ(Index(), 0);
    EXPECT_EQ(g_a.prev->m_nFlightMs, 2000u);
}

TEST_F(ViewButtons, DoubleClickCyclesAfterEachFlightAndDwell) {
    CPositionList& list = testsupport::Probe(*g_a.view).m_worldPositions;
    // The three kinds of dwell in one cycle: a positive one is waited out, 0 means going on as
    // soon as the flight is over, and a negative one ends the cycle at that position.
    list.GetAt(2)->m_dwell = 0.0f;   // no rest at the third
    list.GetAt(3)->m_dwell = -2.0f;  // the cycle ends at the fourth
    CNextViewButton* next = g_a.next;
    DoubleClick(next);
    ASSERT_EQ(next->m_nState, 2);
    EXPECT_TRUE(next->IsTimerRunning());
    EXPECT_EQ(Index(), 1);  // the first press made one step

    // Step 1 (to index 1) reached a position of dwell 1: the wait is 3000 + 1000.
    g_now += 3999;
    // The tick is called by hand and this test never runs the event loop, so the result depends on
    // g_now alone. The step is due at 3000 + 1000 = 4000, not at 3999.
    next->OnTimerTick();
    EXPECT_EQ(Index(), 1) << "stepped before flight and dwell were over";
    g_now += 1;
    next->OnTimerTick();
    EXPECT_EQ(Index(), 2);
    EXPECT_EQ(next->m_nDwellMs, 0u) << "position 2 rests 0 s";
    // Dwell 0: the next step as soon as the flight time is over.
    g_now += 2999;
    next->OnTimerTick();
    EXPECT_EQ(Index(), 2);
    g_now += 1;
    next->OnTimerTick();
    EXPECT_EQ(Index(), 3);
    EXPECT_EQ(next->m_nState, 2);
    // The fourth ends the cycle: the step from it finds none.
    g_now += 100000;
    next->OnTimerTick();
    EXPECT_EQ(Index(), 3);
    EXPECT_EQ(next->m_nState, 0);
    EXPECT_FALSE(next->IsTimerRunning());
}

TEST_F(ViewButtons, CyclingStopsByDoubleClickPressAndMovePad) {
    CNextViewButton* next = g_a.next;
    DoubleClick(next);
    ASSERT_EQ(next->m_nState, 2);
    // A press on the next button lets the cycle go on; a double click ends it.
    Click(next);
    EXPECT_EQ(next->m_nState, 2);
    // Just the second half of a double click. The helper's leading click is left out, as the lines
    // above have already shown that a click does not end this button's cycle.
    Mouse(next, wxEVT_LEFT_DCLICK, 5, 5, true);
    Mouse(next, wxEVT_LEFT_UP, 5, 5);
    EXPECT_EQ(next->m_nState, 0);
    EXPECT_FALSE(next->IsTimerRunning());

    // A press on the move pad stops the cycle and moves nothing.
    DoubleClick(next);
    ASSERT_EQ(next->m_nState, 2);
    // While a cycle runs, a press on the pad is used up by stopping it. Nothing starts to move,
    // and a new press is needed to walk.
    Mouse(g_a.pad, wxEVT_LEFT_DOWN, 34, 8, true);
    EXPECT_EQ(next->m_nState, 0);
    EXPECT_FALSE(next->IsTimerRunning());
    EXPECT_FALSE(Moving());
    EXPECT_EQ(g_a.view->m_bPadMoving, 0);
    Mouse(g_a.pad, wxEVT_LEFT_UP, 34, 8);
    // So does its double click.
    DoubleClick(g_a.prev);
    ASSERT_EQ(g_a.prev->m_nState, 2);
    // The double click is used up in the same way, so it must not leave the pad latched.
    Mouse(g_a.pad, wxEVT_LEFT_DCLICK, 34, 8, true);
    Mouse(g_a.pad, wxEVT_LEFT_UP, 34, 8);
    EXPECT_EQ(g_a.prev->m_nState, 0);
    EXPECT_EQ(g_a.pad->m_bPadLatched, 0);
}

TEST_F(ViewButtons, PreviousButtonCyclesBackwardAndRestarts) {
    CPrevViewButton* prev = g_a.prev;
    DoubleClick(prev);
    ASSERT_EQ(prev->m_nState, 2);
    EXPECT_EQ(Index(), 3);  // back from the first wraps to the last
    // The backward step takes 2000 and the rest 1000, so the next one is due after 3000. The clock
    // is moved by exactly that sum.
    const uint32_t wait = prev->m_nFlightMs + prev->m_nDwellMs;
    EXPECT_EQ(wait, 3000u);
    g_now += wait;
    prev->OnTimerTick();
    EXPECT_EQ(Index(), 2);
    // A double click while it cycles starts the cycle afresh; a press ends it.
    Mouse(prev, wxEVT_LEFT_DCLICK, 5, 5, true);
    Mouse(prev, wxEVT_LEFT_UP, 5, 5);
    EXPECT_EQ(prev->m_nState, 2);
    EXPECT_TRUE(prev->IsTimerRunning());
    // Here the buttons differ: a press ends the previous button's cycle, while the next button's
    // goes on after one.
    Mouse(prev, wxEVT_LEFT_DOWN, 5, 5, true);
    EXPECT_EQ(prev->m_nState, 0);
    EXPECT_FALSE(prev->IsTimerRunning());
    Mouse(prev, wxEVT_LEFT_UP, 5, 5);
}

TEST_F(ViewButtons, CommandsStepAndLeaveNoCyclingBehind) {
    CNextViewButton* next = g_a.next;
    CPrevViewButton* prev = g_a.prev;
    next->OnNextView();
    EXPECT_EQ(Index(), 1);
    // A command is not followed by a button release, which is what brings the state back to 0
    // after a click. So it stays at 1 for the step just made.
    EXPECT_EQ(next->m_nState, 1);
    next->StopCycling();

    DoubleClick(prev);
    ASSERT_EQ(prev->m_nState, 2);
    prev->OnPreviousView();
    EXPECT_FALSE(prev->IsTimerRunning());
    EXPECT_EQ(prev->m_nState, 1);  // the step it made, not a cycle without a timer
    // With no positions left the command leaves the button idle.
    DoubleClick(prev);
    ASSERT_EQ(prev->m_nState, 2);
    // Emptying the cursor during a cycle leaves the command nothing to step to. It must still stop
    // the timer and leave state 0.
    Cursor().Clear();
    prev->OnPreviousView();
    EXPECT_EQ(prev->m_nState, 0);
    EXPECT_FALSE(prev->IsTimerRunning());
}

// With no positions, a press must raise one box through the sink and change nothing else: no
// flight, no pressed state and the same camera position. The busy flag that goes with the box has
// to be down again once it is answered.
TEST_F(ViewButtons, NoPositionsTellsTheUser) {
    Cursor().Clear();
    const SbVec3f before = Camera()->position.getValue();
    Click(g_a.next);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "Notice: No View Positions Present");
    EXPECT_EQ(g_a.next->m_nState, 0);
    EXPECT_FALSE(g_a.view->GetViewer()->IsFlying());
    EXPECT_TRUE(Camera()->position.getValue() == before);
    EXPECT_FALSE(g_a.view->m_bBusy) << "the box's busy flag stayed up";
    // A double click without positions does not cycle.
    Mouse(g_a.next, wxEVT_LEFT_DCLICK, 5, 5, true);
    Mouse(g_a.next, wxEVT_LEFT_UP, 5, 5);
    EXPECT_EQ(g_a.next->m_nState, 0);
}

// The first press in the view during a cycle is used up by stopping it, so m_bDragging stays 0.
// The last press, with no cycle running, sets it to 1 and shows that dragging still works.
TEST_F(ViewButtons, APressInTheViewOnlyStopsTheCycle) {
    DoubleClick(g_a.next);
    ASSERT_EQ(g_a.next->m_nState, 2);
    wxWindow* canvas = g_a.view->GetCanvas();
    Mouse(canvas, wxEVT_LEFT_DOWN, 100, 100, true);
    EXPECT_EQ(g_a.next->m_nState, 0);
    EXPECT_FALSE(g_a.next->IsTimerRunning());
    EXPECT_EQ(g_a.view->m_bDragging, 0) << "the press also started a drag";
    Mouse(canvas, wxEVT_LEFT_UP, 100, 100);
    // A double click in the view stops the previous button's cycle as well.
    DoubleClick(g_a.prev);
    ASSERT_EQ(g_a.prev->m_nState, 2);
    Mouse(canvas, wxEVT_LEFT_DCLICK, 100, 100, true);
    Mouse(canvas, wxEVT_LEFT_UP, 100, 100);
    EXPECT_EQ(g_a.prev->m_nState, 0);
    // Without a cycle the press drags as before.
    Mouse(canvas, wxEVT_LEFT_DOWN, 100, 100, true);
    EXPECT_EQ(g_a.view->m_bDragging, 1);
    Mouse(canvas, wxEVT_LEFT_UP, 100, 100);
}

// The commands sent to the view must end in the same button code as a click. The flight time of
// 3000 and state 1 on the next button show it, and so does the previous button's cycle giving way
// to a single step.
TEST_F(ViewButtons, TheViewsCommandsGoThroughTheButtons) {
    ASSERT_TRUE(g_a.view->OnCommand(ID_NEXT_VIEW));
    EXPECT_EQ(Index(), 1);
    EXPECT_EQ(g_a.next->m_nState, 1);
    EXPECT_EQ(g_a.next->m_nFlightMs, 3000u);
    DoubleClick(g_a.prev);
    ASSERT_EQ(g_a.prev->m_nState, 2);
    ASSERT_TRUE(g_a.view->OnCommand(ID_PREVIOUS_VIEW));
    EXPECT_FALSE(g_a.prev->IsTimerRunning());
    EXPECT_EQ(g_a.prev->m_nState, 1);
}

TEST_F(NavCtl, ResetSceneBringsBothPointersHome) {
    Mouse(g_a.lookup, wxEVT_LEFT_DOWN, 12, 20, true);
    Mouse(g_a.lookup, wxEVT_LEFT_UP, 12, 20);
    Mouse(g_a.elev, wxEVT_LEFT_DOWN, 10, 50, true);
    Mouse(g_a.elev, wxEVT_LEFT_UP, 10, 50);
    // The presses above moved the knobs to 16 and 46. Were one still at its rest position of 33,
    // the checks after the reset would prove nothing.
    ASSERT_NE(g_a.lookup->m_nKnobY, 33);
    ASSERT_NE(g_a.elev->m_nKnobY, 33);
    g_a.view->OnResetScene();
    EXPECT_EQ(g_a.lookup->m_nKnobY, 33);
    EXPECT_EQ(g_a.elev->m_nKnobY, 33);
}

// ---- repaints over the view -----------------------------------------------------------------

// Pumps the event loop until done() holds, for at most ms; whether it held.
bool PumpUntil(const std::function<bool()>& done, int ms = 3000) {
    // Measured on the real clock, not on g_now. The condition is tested before the deadline, so
    // one that already holds returns true without pumping, even with a time of 0.
    const wxLongLong end = wxGetLocalTimeMillis() + ms;
    while (!done()) {
        if (wxGetLocalTimeMillis() >= end) return false;
        PumpFor(5);
    }
    return true;
}

// The viewer's count of buffer swaps, used as the number of pictures drawn. Tests compare two
// readings and never rely on the value itself.
int Pictures(Instance& in = g_a) {
    return in.view->GetViewer()->m_nSwapCount;
}

// The view drawn after every change so far, and nothing left to draw.
void DrawnAndQuiet(Instance& in = g_a) {
    // Asks for a picture so that there is certainly one to wait for, then pumps a little longer so
    // that late repaints are not counted against the test that follows. A timeout returns from
    // this helper alone.
    in.view->Refresh(false);
    const int before = Pictures(in);
    ASSERT_TRUE(PumpUntil([&] { return Pictures(in) > before; }));
    PumpFor(100);
}

// Counts the paints a window receives while it lives.
struct PaintCounter {
    // Listens from construction to destruction. The handler points at this object, so the window
    // has to outlive it; tests keep the counter in a scope shorter than the window's life.
    explicit PaintCounter(wxWindow* w) : window(w) {
        window->Bind(wxEVT_PAINT, &PaintCounter::OnPaint, this);
    }
    ~PaintCounter() { window->Unbind(wxEVT_PAINT, &PaintCounter::OnPaint, this); }
    void OnPaint(wxPaintEvent& e) {
        ++paints;
        // Passes the event on to the window's own paint handler. Without this the window would be
        // counted but not drawn.
        e.Skip();
    }
    wxWindow* window;
    int paints = 0;
};

TEST_F(NavCtl, PadsRepaintOnlyWhenThePointerMoves) {
    DrawnAndQuiet();
    struct Case {
        controls::PadWindow* pad;
        int* knob;
        std::function<void()> reset;
        const char* what;
    };
    const Case cases[] = {
        {g_a.lookup, &g_a.lookup->m_nKnobY, [] { g_a.lookup->ResetKnob(); }, "pitch pad"},
        {g_a.elev, &g_a.elev->m_nKnobY, [] { g_a.elev->ResetKnob(); }, "elevation pad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first check resets a knob that is already at rest, so it has to be at 33 beforehand.
        ASSERT_EQ(*c.knob, 33);
        PaintCounter counter(c.pad);
        // At rest already (every world load resets both): nothing to repaint.
        c.reset();
        PumpFor(100);
        EXPECT_EQ(counter.paints, 0);
        // A press on another row moves the pointer and shows it there.
        Mouse(c.pad, wxEVT_LEFT_DOWN, 12, 50, true);
        Mouse(c.pad, wxEVT_LEFT_UP, 12, 50);
        // Row 50 minus 4. The same row works for both pads, as column 12 is inside each.
        ASSERT_EQ(*c.knob, 46);
        EXPECT_TRUE(PumpUntil([&] { return counter.paints > 0; }));
        // Home again: moved, so repainted.
        const int before = counter.paints;
        c.reset();
        EXPECT_EQ(*c.knob, 33);
        EXPECT_TRUE(PumpUntil([&] { return counter.paints > before; }));
    }
    // The presses also tilted and lowered the camera. Putting the knobs back does not undo that,
    // so the camera is placed again and the resulting picture waited for.
    Reset(g_a);
    DrawnAndQuiet();
}

// The pad bar lies over the bottom of the view; a control there that repaints itself is
// drawn into the frame's surface, which the view's GL window does not share: the world
// is not drawn again for it.
TEST_F(NavCtl, AControlRepaintedOverTheViewDoesNotDrawTheWorldAgain) {
    DrawnAndQuiet();
    // Screen coordinates, because the view and the pads have different parents and their own
    // positions cannot be compared.
    const wxRect view = g_a.view->GetScreenRect();
    for (wxWindow* control : {static_cast<wxWindow*>(g_a.lookup), static_cast<wxWindow*>(g_a.pad),
                              static_cast<wxWindow*>(g_a.elev), static_cast<wxWindow*>(g_a.dial)}) {
        SCOPED_TRACE(control->GetName().ToStdString());
        // A control that does not overlap the view could not cause a new picture anyway, so the
        // overlap must hold for the check to mean something.
        ASSERT_TRUE(view.Intersects(control->GetScreenRect()));
        PaintCounter counter(control);
        const int pictures = Pictures();
        control->Refresh();
        ASSERT_TRUE(PumpUntil([&] { return counter.paints > 0; }));
        // A wrongly caused picture would come from the event loop after the control's paint, so it
        // is given time to appear before the counts are compared.
        PumpFor(100);
        EXPECT_EQ(Pictures(), pictures);
    }
}

// A turn moves the heading dial's marker after each picture; the dial's repaint must
// not cost another picture, or every picture of a turn would be drawn twice.
TEST_F(NavCtl, ATurnDrawsOnePicturePerChangeWithTheDialFollowing) {
    DrawnAndQuiet();
    PaintCounter dial(g_a.dial);
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE(step);
        const float heading = 0.25f * static_cast<float>(step);
        const int pictures = Pictures();
        const int dialPaints = dial.paints;
        // Changing the camera is enough to get a picture; the view is not refreshed by hand. After
        // a turn by h about the y axis the camera looks along (-sin h, 0, -cos h), and the marker
        // lies 22 pixels out that way: for h = 0.5 at about (-10.5, -19.3).
        Camera()->orientation = SbRotation(SbVec3f(0, 1, 0), heading);
        const wxPoint marker = CArtificialHorizonPad::MarkerOriginFor(-22.0f * std::sin(heading),
                                                                      -22.0f * std::cos(heading));
        ASSERT_TRUE(PumpUntil([&] { return dial.paints > dialPaints; }));
        EXPECT_EQ(g_a.dial->MarkerOrigin(), marker);
        PumpFor(100);
        // Exactly one more: none would mean the turn was not drawn, two that the dial's repaint
        // drew the world again.
        EXPECT_EQ(Pictures(), pictures + 1);
    }
}

// A real expose of the view (a window of another client over it goes away) is drawn
// again at once: no leftovers of the other window.
TEST_F(NavCtl, AnExposedViewIsDrawnAgain) {
    DrawnAndQuiet();
    // A connection of its own makes the covering window belong to another client, so the toolkit
    // knows nothing of it and the view learns of its going from the X server alone.
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Window root = DefaultRootWindow(d);
    const wxRect view = g_a.view->GetScreenRect();
    const wxPoint at(view.x + view.width / 2 - 60, view.y + view.height / 2 - 60);
    const wxPoint probe = at + wxPoint(60, 60);
    // Reads one pixel of what the screen shows, from the root window, so it sees whichever window
    // is on top. The mask drops bits above the 24 colour bits. If no image can be had the result
    // is 0.
    auto pixel = [&](const wxPoint& p) {
        XImage* image = XGetImage(d, root, p.x, p.y, 1, 1, AllPlanes, ZPixmap);
        const unsigned long value = image ? XGetPixel(image, 0, 0) : 0;
        if (image) XDestroyImage(image);
        return value & 0xFFFFFF;
    };
    const unsigned long drawn = pixel(probe);
    const unsigned long magenta = 0xFF00FF;
    // The later waits tell the covering window from the view by colour, so the view must not
    // already show this one at the probe point.
    ASSERT_NE(drawn, magenta);

    XSetWindowAttributes a{};
    // Keeps a window manager from framing or moving the window. It must lie exactly where the
    // probe point is 60 pixels inside it.
    a.override_redirect = True;
    a.background_pixel = magenta;
    const Window cover =
        XCreateWindow(d, root, at.x, at.y, 120, 120, 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(d, cover);
    // Xlib holds requests back in a buffer; this sends them and waits until the server has handled
    // them.
    XSync(d, False);
    ASSERT_TRUE(PumpUntil([&] { return pixel(probe) == magenta; }));
    const int pictures = Pictures();
    XDestroyWindow(d, cover);
    XSync(d, False);
    EXPECT_TRUE(PumpUntil([&] { return Pictures() > pictures; }));
    EXPECT_TRUE(PumpUntil([&] { return pixel(probe) == drawn; }));
    PumpFor(100);
    // One expose must cost one picture. The wait before it gives a second one time to show up.
    EXPECT_EQ(Pictures(), pictures + 1);
    EXPECT_EQ(pixel(probe), drawn);
    XCloseDisplay(d);
}

// ---- the bitmap buttons ---------------------------------------------------------------------

TEST_F(NavCtl, BitmapButtonKeepsItsLookWhenDraggedOff) {
    CNavBitmapButton* walk = g_a.buttons[1];
    CNavBitmapButton* fly = g_a.buttons[3];
    std::vector<int> commands;
    auto record = [&](wxCommandEvent& e) {
        commands.push_back(res::CommandId(e.GetId()));
        // Lets the event go on to the other handlers, so recording does not change what a command
        // does.
        e.Skip();
    };
    g_a.navBar->Bind(wxEVT_BUTTON, record);
    struct Case {
        CNavBitmapButton* button;
        bool pushedBefore;
        const char* what;
    };
    for (const Case& c : {Case{walk, true, "the current mode's button"},
                          Case{fly, false, "another mode's button"}}) {
        SCOPED_TRACE(c.what);
        // Reset() put the view into walk mode, so the walk button starts pushed and the fly button
        // does not.
        ASSERT_EQ(c.button->GetState(), c.pushedBefore);
        Mouse(c.button, wxEVT_LEFT_DOWN, 5, 5, true);
        EXPECT_TRUE(c.button->GetState());
        Mouse(c.button, wxEVT_MOTION, 60, 5, true);  // dragged off
        // Dragged off, a button goes back to the look it had before the press and not simply to
        // released: the walk button stays pushed, the fly button comes up.
        EXPECT_EQ(c.button->GetState(), c.pushedBefore);
        Mouse(c.button, wxEVT_MOTION, 6, 6, true);  // back on
        EXPECT_TRUE(c.button->GetState());
        Mouse(c.button, wxEVT_MOTION, 60, 5, true);
        Mouse(c.button, wxEVT_LEFT_UP, 60, 5);  // let go off the button: no command
        EXPECT_EQ(c.button->GetState(), c.pushedBefore);
        EXPECT_TRUE(commands.empty());
        EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    }
    // Takes the same named lambda that was bound, as wxWidgets finds the handler by that object
    // and would not match an equal copy.
    g_a.navBar->Unbind(wxEVT_BUTTON, record);
}

TEST_F(NavCtl, ModeButtonsSwitchModesAndShowTheMode) {
    CNavBitmapButton* model = g_a.buttons[2];
    CNavBitmapButton* walk = g_a.buttons[1];
    CNavBitmapButton* fly = g_a.buttons[3];
    struct Case {
        CNavBitmapButton* button;
        NavigationMode mode;
        const char* what;
    };
    // Model mode is entered twice, from fly and from walk, and each case leaves a different mode
    // than the one it enters. A button that kept its pushed look after losing its mode would show
    // up in the three checks.
    for (const Case& c : {Case{fly, MODE_FLY, "fly"}, Case{model, MODE_MODEL, "model"},
                          Case{walk, MODE_WALK, "walk"}, Case{model, MODE_MODEL, "model again"}}) {
        SCOPED_TRACE(c.what);
        Mouse(c.button, wxEVT_LEFT_DOWN, 5, 5, true);
        Mouse(c.button, wxEVT_LEFT_UP, 5, 5);
        EXPECT_EQ(g_a.view->m_nNavigationMode, c.mode);
        // Exactly the mode's own button is shown pushed.
        EXPECT_EQ(model->GetState(), c.mode == MODE_MODEL);
        EXPECT_EQ(walk->GetState(), c.mode == MODE_WALK);
        EXPECT_EQ(fly->GetState(), c.mode == MODE_FLY);
    }
    // The view's own commands (its context menu) show the mode the same way.
    ASSERT_TRUE(g_a.view->OnCommand(ID_MODE_FLY));
    EXPECT_TRUE(fly->GetState());
    EXPECT_FALSE(model->GetState());
    // Reset keeps the mode's button pushed and shows itself released.
    CNavBitmapButton* reset = g_a.buttons[0];
    Mouse(reset, wxEVT_LEFT_DOWN, 5, 5, true);
    EXPECT_TRUE(reset->GetState());
    Mouse(reset, wxEVT_LEFT_UP, 5, 5);
    EXPECT_FALSE(reset->GetState());
    EXPECT_TRUE(fly->GetState());
    PumpFor(200);
    Screenshot("nav-controls-fly-mode.png");
    g_a.view->OnWalkMode();
    EXPECT_TRUE(walk->GetState());
    EXPECT_FALSE(fly->GetState());
}

// ---- lamps ------------------------------------------------------------------------------------

TEST_F(NavCtl, LampsLightAndRepaintOnEveryChange) {
    CStatusLamps::LoadLampBitmap();
    CStatusLamps::LoadLampBitmap();  // once per process
    ASSERT_TRUE(g_lampBitmap && g_lampBitmap->IsOk());
    auto* lamps = new CStatusLamps();
    ASSERT_TRUE(lamps->Create(g_lampsTop, 1131, wxPoint(10, 10), wxSize(90, 30)));
    int paints = 0;
    lamps->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        ++paints;
        e.Skip();
    });
    // Gets the first paints of the new control out of the way before changes are counted.
    PumpFor(100);
    const wxColour lit(0, 207, 0);
    struct Case {
        // A pointer to the setter lets one loop drive the three lamps. The points are 22 pixels
        // apart, one inside each lamp of the picture.
        void (CStatusLamps::*set)(bool);
        bool on;
        wxPoint point;
        const char* what;
    };
    const Case cases[] = {
        {&CStatusLamps::SetSendLamp, true, {11, 13}, "SND on"},
        {&CStatusLamps::SetConnectedLamp, true, {33, 13}, "CNC on"},
        {&CStatusLamps::SetReceiveLamp, true, {55, 13}, "RCV on"},
        {&CStatusLamps::SetReceiveLamp, false, {55, 13}, "RCV off repaints too"},
        {&CStatusLamps::SetSendLamp, false, {11, 13}, "SND off"},
        {&CStatusLamps::SetConnectedLamp, false, {33, 13}, "CNC off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = paints;
        (lamps->*c.set)(c.on);
        PumpFor(60);
        EXPECT_GT(paints, before);
        const wxImage image = lamps->LampImage();
        // Compares in both directions: the pixel must have the lit colour when the lamp is on and
        // must not have it when it is off.
        EXPECT_EQ(controls::PixelColour(image, c.point.x, c.point.y) == lit, c.on);
        if (c.on && c.point.x == 55) Screenshot("navctl-lamps-lit.png");
    }
    // Setting a lamp to what it shows already does not repaint.
    const int before = paints;
    lamps->SetConnectedLamp(false);
    PumpFor(60);
    EXPECT_EQ(paints, before);
    // Centred in a larger control, the corner of a smaller one.
    EXPECT_EQ(CStatusLamps::PictureOrigin(wxSize(90, 30), wxSize(66, 20)), wxPoint(12, 5));
    EXPECT_EQ(CStatusLamps::PictureOrigin(wxSize(40, 10), wxSize(66, 20)), wxPoint(0, 0));
    // The parent window stays for the whole run, and the paint handler refers to the local
    // counter, so the control has to go before the test returns.
    lamps->Destroy();
}

// ---- sliders ----------------------------------------------------------------------------------

TEST_F(NavCtl, VolumeSliderAppliesEveryChangeKeysIncluded) {
    auto* slider =
        new CVolumeSlider(g_lampsTop, 1089, 50, 0, 100, wxPoint(200, 10), wxSize(36, 150));
    PumpFor(100);
    // The volume holds two channels of 16 bits, here both at full. The slider runs the other way
    // round: its top, value 0, is full volume, and its bottom, value 100, is silence.
    platform::WaveOutSetVolume(0, 0xFFFFFFFFu);
    slider->SyncWithDevice(0);
    EXPECT_EQ(slider->GetValue(), 0);
    platform::WaveOutSetVolume(0, 0);
    slider->SyncWithDevice(0);
    EXPECT_EQ(slider->GetValue(), 100);

    // The keyboard moves it to the top: the device follows.
    slider->SetFocus();
    // The simulated keys go to whichever window has the keyboard focus, so the focus must have
    // arrived before they are sent.
    PumpFor(100);
    wxUIActionSimulator sim;
    sim.Char(WXK_HOME);
    PumpFor(200);
    EXPECT_EQ(slider->GetValue(), 0);
    uint32_t volume = 0;
    ASSERT_EQ(platform::WaveOutGetVolume(0, &volume), 0u);
    // Home moves the slider to 0, and the device must then hold 65500 in each half, slightly below
    // the 65535 a channel can take.
    EXPECT_EQ(volume, (65500u << 16) | 65500u);
    sim.Char(WXK_END);
    PumpFor(200);
    ASSERT_EQ(platform::WaveOutGetVolume(0, &volume), 0u);
    EXPECT_EQ(volume, 0u);
    slider->Destroy();
}

TEST_F(NavCtl, BothBarsDrawnInFull) {
    g_a.view->Refresh(false);
    PumpFor(300);
    for (wxWindow* w : {static_cast<wxWindow*>(g_a.padBar), static_cast<wxWindow*>(g_a.navBar)})
        w->Refresh();
    PumpFor(200);
    // Every pad painted from the strip: it was recoloured once, by whichever came first.
    ASSERT_NE(controls::PadStrip::Current(), nullptr);
    // The strip is shared by the pads and recoloured when first needed, so after both bars are
    // drawn it must be marked as prepared.
    EXPECT_TRUE(controls::PadStrip::Current()->prepared);
    EXPECT_EQ(g_a.elev->m_bPainted, 1);
    EXPECT_EQ(g_a.lookup->m_bKnobLoaded, 1);
    const wxImage strip = controls::CurrentPadStrip()->ConvertToImage();
    // One pixel of the strip's background must now have the system's button colour, which shows
    // that the recolouring reached the bitmap itself and not just its flag.
    EXPECT_EQ(controls::PixelColour(strip, 4, 4), controls::ButtonFace());
    Screenshot("navctl-bars.png");
}

}  // namespace
