// The view buttons in a frame under an injected clock: a click flies one step, a double
// click cycles after each flight and dwell, and what stops the cycle; Reset Scene.
#include "NavControlsGui.h"

using namespace navgui;

namespace {

class ViewButtons : public NavCtl {
protected:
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
        Cursor().Attach(&g_a.view->m_userPositions,
                        &testsupport::Probe(*g_a.view).m_worldPositions);
    }
    CPositionCursor& Cursor() { return g_a.view->m_positionCursor; }
    int Index() { return Cursor().m_nIndex; }
    void Click(wxWindow* w) {
        Mouse(w, wxEVT_LEFT_DOWN, 5, 5, true);
        Mouse(w, wxEVT_LEFT_UP, 5, 5);
    }
    void DoubleClick(wxWindow* w) {
        Click(w);
        Mouse(w, wxEVT_LEFT_DCLICK, 5, 5, true);
        Mouse(w, wxEVT_LEFT_UP, 5, 5);
    }
};

TEST_F(ViewButtons, AClickFliesOneStep) {
    CNextViewButton* next = g_a.next;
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
    list.GetAt(2)->m_dwell = 0.0f;   // no rest at the third
    list.GetAt(3)->m_dwell = -2.0f;  // the cycle ends at the fourth
    CNextViewButton* next = g_a.next;
    DoubleClick(next);
    ASSERT_EQ(next->m_nState, 2);
    EXPECT_TRUE(next->IsTimerRunning());
    EXPECT_EQ(Index(), 1);  // the first press made one step

    // Step 1 (to index 1) reached a position of dwell 1: the wait is 3000 + 1000.
    g_now += 3999;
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
    Mouse(next, wxEVT_LEFT_DCLICK, 5, 5, true);
    Mouse(next, wxEVT_LEFT_UP, 5, 5);
    EXPECT_EQ(next->m_nState, 0);
    EXPECT_FALSE(next->IsTimerRunning());

    // A press on the move pad stops the cycle and moves nothing.
    DoubleClick(next);
    ASSERT_EQ(next->m_nState, 2);
    Mouse(g_a.pad, wxEVT_LEFT_DOWN, 34, 8, true);
    EXPECT_EQ(next->m_nState, 0);
    EXPECT_FALSE(next->IsTimerRunning());
    EXPECT_FALSE(Moving());
    EXPECT_EQ(g_a.view->m_bPadMoving, 0);
    Mouse(g_a.pad, wxEVT_LEFT_UP, 34, 8);
    // So does its double click.
    DoubleClick(g_a.prev);
    ASSERT_EQ(g_a.prev->m_nState, 2);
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
    Cursor().Clear();
    prev->OnPreviousView();
    EXPECT_EQ(prev->m_nState, 0);
    EXPECT_FALSE(prev->IsTimerRunning());
}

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
    ASSERT_NE(g_a.lookup->m_nKnobY, 33);
    ASSERT_NE(g_a.elev->m_nKnobY, 33);
    g_a.view->OnResetScene();
    EXPECT_EQ(g_a.lookup->m_nKnobY, 33);
    EXPECT_EQ(g_a.elev->m_nKnobY, 33);
}

// ---- repaints over the view -----------------------------------------------------------------

}  // namespace
