// The move pad in a frame: its state table, steering by the offset from its centre, the
// latch (its own frame's alone), capture and focus loss, a zero step scale.
#include "NavControlsGui.h"
#include "support/ViewTestEnv.h"

using namespace navgui;

namespace {

struct PadStep {
    const char* what;
    wxEventType type;  // wxEVT_NULL: a tick of the pad's timer
    int x, y;
    bool left, right;  // buttons held after the event
    int moving, kind, latched;
    bool timer;
};

TEST_F(NavCtl, MovePadStateTable) {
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
    PumpFor(200);
    EXPECT_FLOAT_EQ(Camera()->position.getValue()[2], z1) << "moved after the release";
}

TEST_F(NavCtl, MovePadLatchKeepsWalkingUntilTheNextClick) {
    CPad* pad = g_a.pad;
    PointerAt(pad, 34, 8);  // latched, the pad holds the pointer: it is over the pad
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
    const float z2 = Camera()->position.getValue()[2];
    PumpFor(200);
    EXPECT_FLOAT_EQ(Camera()->position.getValue()[2], z2);
}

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
    Mouse(g_a.pad, wxEVT_MOTION, 200, 8);
    EXPECT_FALSE(Moving(g_a));
}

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
    g_a.view->m_stepScale = 4.0f;
    EXPECT_FLOAT_EQ(controls::PadNavigateScale(*g_a.view), 50.0f);
}

TEST_F(NavCtl, MovePadLatchSeesThePointerLeaveHoweverItGoes) {
    CPad* pad = g_a.pad;
    // The first click of the double click takes the capture and its release lets it go.
    Mouse(pad, wxEVT_LEFT_DOWN, 34, 8, true);
    Mouse(pad, wxEVT_LEFT_UP, 34, 8);
    Mouse(pad, wxEVT_LEFT_DCLICK, 34, 8, true);
    Mouse(pad, wxEVT_LEFT_UP, 34, 8);
    ASSERT_EQ(pad->m_bPadLatched, 1);
    ASSERT_TRUE(Moving());
    // Latched, the pad holds the pointer: a jump out of it with no move inside first is
    // still seen, and ends the motion.
    EXPECT_EQ(wxWindow::GetCapture(), pad);
    Mouse(pad, wxEVT_MOTION, 200, 8);
    EXPECT_EQ(pad->m_bPadLatched, 0);
    EXPECT_FALSE(Moving());
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
}

TEST_F(NavCtl, ANewWorldEndsEveryMotionOfTheOldOne) {
    const std::string world = wxtest::SourcePath("examples/viewpoints.wrl");
    ASSERT_EQ(wxtest::LoadWorld(g_a.view, world), 1);
    const SbVec3f own = Camera()->position.getValue();
    const SbRotation ownFacing = Camera()->orientation.getValue();
    CPad* pad = g_a.pad;
    CDunelView* view = g_a.view;
    wxWindow* canvas = view->GetCanvas();
    SoMfcViewer* viewer = view->GetViewer();
    struct Case {
        const char* what;
        std::function<void()> start, end;  // end: the buttons still down go up
    } cases[] = {
        {"the move pad's latch",
         [&] {
             PointerAt(pad, 34, 8);  // latched, the pad holds the pointer: it is over the pad
             Mouse(pad, wxEVT_LEFT_DOWN, 34, 8, true);
             Mouse(pad, wxEVT_LEFT_UP, 34, 8);
             Mouse(pad, wxEVT_LEFT_DCLICK, 34, 8, true);
             Mouse(pad, wxEVT_LEFT_UP, 34, 8);
         },
         [] {}},
        {"the move pad's stepping", [&] { Mouse(pad, wxEVT_RIGHT_DOWN, 34, 8, false, true); },
         [&] { Mouse(pad, wxEVT_RIGHT_UP, 34, 8); }},
        {"the throttle", [&] { view->m_bThrottle = 1; }, [] {}},
        {"a drag in the view",
         [&] {
             Mouse(canvas, wxEVT_LEFT_DOWN, 100, 100, true);
             Mouse(canvas, wxEVT_MOTION, 100, 60, true);
         },
         [&] { Mouse(canvas, wxEVT_LEFT_UP, 100, 60); }},
        {"a model-mode spin",
         [&] {
             view->OnModelMode();
             Mouse(canvas, wxEVT_LEFT_DOWN, 100, 100, true);
             for (int x = 110; x <= 130; x += 10) Mouse(canvas, wxEVT_MOTION, x, 100, true);
             Mouse(canvas, wxEVT_LEFT_UP, 130, 100);
         },
         [] {}},
        {"a flight", [&] { viewer->FlyTo(own + SbVec3f(0, 0, -20), ownFacing, 5.0f, true, true); },
         [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset(g_a);
        c.start();
        const SbVec3f from = Camera()->position.getValue();
        PumpFor(300);
        const SbRotation facing = Camera()->orientation.getValue();
        ASSERT_TRUE(wxtest::PumpUntil(
            [&] {
                return !(Camera()->position.getValue() == from) ||
                       !Camera()->orientation.getValue().equals(facing, 1e-6f);
            },
            3000))
            << "nothing moved";
        ASSERT_EQ(wxtest::LoadWorld(view, world), 1);
        PumpFor(200);
        EXPECT_TRUE(Camera()->position.getValue() == own) << "not at the world's own camera";
        EXPECT_TRUE(Camera()->orientation.getValue().equals(ownFacing, 1e-6f));
        EXPECT_FALSE(Moving());
        EXPECT_FALSE(viewer->IsFlying());
        EXPECT_FALSE(testsupport::Probe(*viewer).m_bSpinning);
        EXPECT_EQ(view->m_bThrottle, 0);
        EXPECT_EQ(view->m_bDragging, 0);
        EXPECT_EQ(view->m_bPadMoving, 0);
        EXPECT_EQ(pad->m_bPadLatched, 0);
        EXPECT_FALSE(pad->IsTimerRunning());
        c.end();
        PumpFor(50);
        EXPECT_TRUE(Camera()->position.getValue() == own) << "moved after the buttons went up";
    }
}

// ---- the pitch and elevation pads ----------------------------------------------------------

}  // namespace
