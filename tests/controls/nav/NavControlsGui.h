// The navigation controls' test program: two frames started as the host starts them,
// each on a real view of examples/viewpoints.wrl, and a window for lamps and a slider;
// the fixture that brings both back to their start between tests.
#pragma once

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

namespace navgui {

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

extern Instance g_a;         // the instance most tests drive
extern Instance g_b;         // a second one beside it
extern wxFrame* g_lampsTop;  // lamps and a slider, away from the frames
extern uint64_t g_now;       // the clock the view buttons' tests set
extern std::vector<std::string> g_boxes;

// A mouse event as a window receives it from the window system.
inline void Mouse(wxWindow* w, wxEventType type, int x, int y, bool left = false,
                  bool right = false) {
    wxMouseEvent e(type);
    e.m_x = x;
    e.m_y = y;
    e.m_leftDown = left;
    e.m_rightDown = right;
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

// The real pointer at (x, y) of w, where a user's is while using w: a window holding
// the pointer sees where it really is.
inline void PointerAt(wxWindow* w, int x, int y) {
    const wxPoint to = w->ClientToScreen(wxPoint(x, y));
    wxUIActionSimulator().MouseMove(to);
    wxtest::PumpUntil([&] { return wxGetMousePosition() == to; }, 2000);
}

inline SoCamera* Camera(Instance& in = g_a) {
    return in.view->GetViewer()->GetCamera();
}

inline SbVec3f Direction(Instance& in = g_a) {
    return controls::ViewDirectionNow(*Camera(in));
}

// The viewer moves or turns continuously.
inline bool Moving(Instance& in = g_a) {
    SoMfcViewer* v = in.view->GetViewer();
    return testsupport::Probe(*v).m_pFlightSensor->isScheduled() &&
           (testsupport::Probe(*v).m_fForwardSpeed != 0.0f ||
            testsupport::Probe(*v).m_fTurnRate != 0.0f);
}

inline void Reset(Instance& in) {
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
    if (in.view->m_nNavigationMode != MODE_WALK) in.view->OnWalkMode();
    Camera(in)->position = SbVec3f(0, 1.7f, 21);
    Camera(in)->orientation = SbRotation::identity();
}

class NavCtl : public ::testing::Test {
protected:
    void SetUp() override {
        g_boxes.clear();
        Reset(g_a);
        Reset(g_b);
    }
    void TearDown() override {
        platform::SetClockForTests(nullptr);
        Reset(g_a);
        Reset(g_b);
    }
};

// ---- the heading dial ------------------------------------------------------------------------

}  // namespace navgui
