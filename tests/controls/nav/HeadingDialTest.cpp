// The heading dial in a frame: clicks and drags turn the camera, its centre levels pitch
// and roll, it shows the heading of the last picture; controls without a view do nothing.
#include "NavControlsGui.h"

using namespace navgui;

namespace {

// The tests send mouse events to the dial of the shared instance and read the result from the
// camera, through Direction() and the orientation itself. A click is measured from the centre at
// (33, 37): across the dial is x, down it is z. A press both turns the camera and starts a drag,
// which a release, or a move with the button up, ends. On the centre dot a press levels the camera
// instead. The last test takes the view away from the frame and must put it back.
TEST_F(NavCtl, DialClickTurnsTheCameraThatWay) {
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
    // The camera is not reset between cases, so each click has to set an absolute heading, not add
    // a turn. (48, 22) is 15 right and 15 up, which gives x 0.7071 and z -0.7071.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mouse(g_a.dial, wxEVT_LEFT_DOWN, c.x, c.y, true);
        Mouse(g_a.dial, wxEVT_LEFT_UP, c.x, c.y);
        const SbVec3f d = Direction();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i], c.look[i], 1e-4f) << i;
        // The marker follows at once, 22 pixels out that way.
        EXPECT_NEAR(g_a.dial->m_needleX, 22.0f * c.look[0], 1e-3f);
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
    EXPECT_EQ(g_a.dial->m_bHeadingDragging, 0);
    // Had that move still turned the camera, it would look along +z and x would be 0.
    EXPECT_NEAR(Direction()[0], 1.0f, 1e-4f);
    Mouse(g_a.dial, wxEVT_MOTION, 4, 37, false);
    EXPECT_NEAR(Direction()[0], 1.0f, 1e-4f);
}

// The dot reaches 1 pixel from the centre: (32, 38) is on it and (35, 37) is not. A left press
// there levels pitch and roll, a right press the roll alone.
TEST_F(NavCtl, DialCentreLevelsPitchAndRoll) {
    // Looking 30 degrees down and rolled by 0.4.
    const SbRotation tilted = SbRotation(SbVec3f(0, 0, 1), 0.4f) *
                              SbRotation(SbVec3f(1, 0, 0), -0.5236f) *
                              SbRotation(SbVec3f(0, 1, 0), 0.7f);
    // The height of a unit look direction is zero when it is horizontal; the tilted camera starts
    // at -sin(30 degrees) = -0.5.
    auto level = [](const SbVec3f& v) { return std::fabs(v[1]); };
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
        // Tilted afresh for each case, since the one before may have levelled it.
        Camera()->orientation = tilted;
        const SbVec3f downBefore = controls::DownVectorNow(*Camera());
        const float pitchBefore = Direction()[1];
        Mouse(g_a.dial, c.type, c.x, c.y, c.type != wxEVT_RIGHT_DOWN, c.type == wxEVT_RIGHT_DOWN);
        // The release matches the button pressed, so no press is carried into the next case.
        Mouse(g_a.dial, c.type == wxEVT_RIGHT_DOWN ? wxEVT_RIGHT_UP : wxEVT_LEFT_UP, c.x, c.y);
        if (c.pitchLevelled) {
            EXPECT_LT(level(Direction()), 1e-4f);
        } else {
            // A left press off the dot may still turn the heading, but a turn about the vertical
            // leaves this height alone.
            EXPECT_NEAR(Direction()[1], pitchBefore, 1e-5f);
        }
        if (c.rollLevelled) {
            EXPECT_NEAR(controls::LeftVectorNow(*Camera())[1], 0.0f, 1e-5f);
        } else {
            // This height depends on pitch as well as roll, which works here because the rows that
            // keep the roll keep the pitch too.
            EXPECT_NEAR(controls::DownVectorNow(*Camera())[1], downBefore[1], 1e-6f);
        }
    }
}

TEST_F(NavCtl, DialShowsTheHeadingOfTheLastPicture) {
    // Looking along +x: once drawn, the marker sits right of the centre.
    Camera()->orientation = SbRotation(SbVec3f(0, -1, 0), kPi / 2);
    // The view's picture brings the dial up to date by itself.
    g_a.view->Refresh(false);
    PumpFor(500);
    // The camera was set directly, without a click, so only the redraw can have moved the marker
    // to (49, 30).
    EXPECT_EQ(g_a.dial->MarkerOrigin(), wxPoint(33 + 22 - 6, 36 - 6));
    wxtest::Shot("navctl-dial");
}

TEST_F(NavCtl, ControlsWithoutAViewDoNothing) {
    Instance& in = g_a;
    const SbRotation before = Camera()->orientation.getValue();
    // Without a view, the presses, double clicks, timer tick and direct calls below must all
    // return without effect.
    in.frame->SetView(nullptr);
    Mouse(in.dial, wxEVT_LEFT_DOWN, 62, 37, true);
    Mouse(in.dial, wxEVT_LEFT_UP, 62, 37);
    Mouse(in.pad, wxEVT_LEFT_DOWN, 34, 5, true);
    Mouse(in.pad, wxEVT_LEFT_DCLICK, 34, 5, true);
    Mouse(in.pad, wxEVT_RIGHT_DOWN, 34, 5, false, true);
    // Called by hand between the right press and its release, as if the pad were repeating.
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
    PumpFor(50);
    // The view goes back before the checks, and nothing above can leave the test early, so the
    // shared instance is whole again.
    in.frame->SetView(in.view);
    EXPECT_TRUE(Camera()->orientation.getValue() == before);
    EXPECT_EQ(in.pad->m_bPadLatched, 0);
    // A press that found no view must not leave a timer, a pushed state or the mouse capture
    // behind.
    EXPECT_FALSE(in.pad->IsTimerRunning());
    EXPECT_EQ(in.next->m_nState, 0);
    EXPECT_FALSE(in.next->IsTimerRunning());
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    EXPECT_TRUE(g_boxes.empty());
}

// ---- the move pad
// --------------------------------------------------------------------------------

}  // namespace
