// The pitch pad's rows and drags, and the elevation pad raising from the height at the
// press, in a frame.
#include "NavControlsGui.h"

using namespace navgui;

namespace {

TEST_F(NavCtl, PitchPadRowsSetThePitch) {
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
        EXPECT_EQ(g_a.lookup->m_nKnobY, c.y - 4);
        EXPECT_NEAR(std::asin(std::clamp(Direction()[1], -1.0f, 1.0f)), c.pitch, 2e-3f);
        Mouse(g_a.lookup, wxEVT_LEFT_UP, 12, c.y);
        EXPECT_EQ(g_a.lookup->m_bKnobDragging, 0);
    }
    // Outside the hit rectangle nothing happens.
    Camera()->orientation = SbRotation::identity();
    Mouse(g_a.lookup, wxEVT_LEFT_DOWN, 2, 20, true);
    EXPECT_NEAR(Direction()[1], 0.0f, 1e-6f);
    EXPECT_EQ(g_a.lookup->m_bKnobDragging, 0);
}

TEST_F(NavCtl, PitchPadDragLandsOnTheRowEvenBetweenPictures) {
    // Many moves arrive between two pictures; each must aim at its own row.
    Mouse(g_a.lookup, wxEVT_LEFT_DOWN, 12, 37, true);
    for (int y = 36; y >= 20; --y) Mouse(g_a.lookup, wxEVT_MOTION, 12, y, true);
    EXPECT_NEAR(std::asin(Direction()[1]), (37 - 20) / 22.0f * 1.5707f, 2e-3f);
    // A move with the button up (released elsewhere) ends the drag.
    Mouse(g_a.lookup, wxEVT_MOTION, 12, 50, false);
    EXPECT_EQ(g_a.lookup->m_bKnobDragging, 0);
    Mouse(g_a.lookup, wxEVT_MOTION, 12, 55, false);
    EXPECT_NEAR(std::asin(Direction()[1]), (37 - 20) / 22.0f * 1.5707f, 2e-3f);
}

TEST_F(NavCtl, PitchPadAtTheTopLevelsACameraLookingUp) {
    Camera()->orientation = SbRotation(SbVec3f(1, 0, 0), kPi / 2);
    ASSERT_GT(Direction()[1], 0.9999f);
    Mouse(g_a.lookup, wxEVT_LEFT_DOWN, 12, 15, true);
    Mouse(g_a.lookup, wxEVT_LEFT_UP, 12, 15);
    EXPECT_NEAR(Direction()[1], 0.0f, 1e-3f);
}

TEST_F(NavCtl, ElevationPadRaisesFromTheHeightAtThePress) {
    const float y0 = Camera()->position.getValue()[1];
    const float perRow = g_a.view->GetTurnScale() / 19.0f;
    ASSERT_GT(perRow, 0.0f);
    Mouse(g_a.elev, wxEVT_LEFT_DOWN, 10, 33, true);
    EXPECT_FLOAT_EQ(Camera()->position.getValue()[1], y0);  // row 33 changes nothing
    Mouse(g_a.elev, wxEVT_MOTION, 10, 20, true);
    EXPECT_NEAR(Camera()->position.getValue()[1], y0 + 13 * perRow, 1e-3f);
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

}  // namespace
