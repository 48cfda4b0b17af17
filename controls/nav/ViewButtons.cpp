/*
 * Steps the camera between saved positions, once per click or repeatedly while a timer runs.
 * Presses, commands and timer ticks share one stepping routine, which records when the step began
 * and how long its flight and dwell last; the tick handler compares the clock with that record to
 * decide when the next step is due. A small state value tells idle, single step and cycling apart,
 * and cycling is entered and left together with the timer. The view is looked up through the frame
 * at each use, and without one no step is made.
 */
#include "controls/nav/ViewButtons.h"

#include "controls/nav/NavCamera.h"
#include "controls/nav/Recolour.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "resources/Ids.h"
#include "resources/bitmaps/NavBitmaps.h"
#include "world/DunelView.h"
#include "world/ViewFrame.h"

#include <wx/dcclient.h>

#include <cmath>

namespace controls {

// The negated test also catches NaN, for which every comparison is false. The upper bound is
// tested before the cast because converting an out-of-range value to an integer is undefined.
// Fractions are cut off: 2.5 gives 2500, 0.0015 gives 1, and 5000000 is past the limit and gives
// UINT32_MAX.
uint32_t SecondsToMs(float seconds) {
    if (!(seconds > 0.0f)) return 0;
    const double ms = static_cast<double>(seconds) * 1000.0;
    if (ms >= 4294967295.0) return UINT32_MAX;
    return static_cast<uint32_t>(ms);
}

ViewStepButton::ViewStepButton(Direction direction, int kind, int upId, int downId, int spareId)
    : m_nKind(kind),
      m_direction(direction),
      m_timer(this, direction == Direction::Next ? ID_TIMER_NEXT_VIEW : ID_TIMER_PREV_VIEW) {
    if (upId) m_upBitmap = res::LoadNavBitmap(upId);
    if (downId) m_downBitmap = res::LoadNavBitmap(downId);
    if (spareId) m_spareBitmap = res::LoadNavBitmap(spareId);
}

ViewStepButton::~ViewStepButton() {
    StopCycling();
}

bool ViewStepButton::Create(wxWindow* parent, const char* name, const wxRect& rect, int id) {
    // With this style the system does not erase the background, so OnPaint has to fill the whole
    // client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, res::WxId(id), rect.GetPosition(), rect.GetSize(), wxBORDER_NONE,
                          name))
        return false;
    Bind(wxEVT_PAINT, &ViewStepButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &ViewStepButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &ViewStepButton::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &ViewStepButton::OnLeftDClick, this);
    // Bound by the timer's id, which the constructor chose by direction.
    Bind(wxEVT_TIMER, &ViewStepButton::OnTimer, this, m_timer.GetId());
    return true;
}

bool ViewStepButton::HasCurrentPosition() const {
    CDunelView* view = controls::FrameView(m_pFrame);
    return view && view->m_positionCursor.Current();
}

// Starts one flight and records its timing for OnTimerTick. The flight time belongs to the
// position being left, the dwell to the one being reached: leaving with a duration of 3 s for a
// position with a dwell of 1 s makes the next cycling step due after 3000 + 1000 ms.
int ViewStepButton::Step() {
    CDunelView* view = controls::FrameView(m_pFrame);
    if (!view) return 0;
    CPositionCursor& cursor = view->m_positionCursor;
    const CCameraPosition* current = cursor.Current();
    const bool next = m_direction == Direction::Next;
    // Durations and dwell are read before GoNext or GoPrevious, since the move changes which
    // position is current.
    m_nFlightMs =
        current ? SecondsToMs(next ? current->m_nextDuration : current->m_prevDuration) : 0;
    m_nDwellMs = SecondsToMs(next ? cursor.PeekNextDwell() : cursor.PeekPreviousDwell());
    m_nStepStart = static_cast<uint32_t>(platform::NowMs());
    return next ? cursor.GoNext(view->GetViewer()) : cursor.GoPrevious(view->GetViewer());
}

// Update paints at once instead of waiting for the event loop, so the pressed picture is visible
// before the caller goes on to a step or a message box.
void ViewStepButton::ShowPressed(bool down) {
    if (m_bShowDown == down) return;
    m_bShowDown = down;
    if (GetHandle()) {
        Refresh(false);
        Update();
    }
}

// Makes no step itself. The first press of the double click has normally stepped already, so the
// first tick that steps waits for that flight and dwell.
void ViewStepButton::StartCycling() {
    m_nState = kCycling;
    m_timer.Start(res::kViewButtonTimerPeriodMs);
}

void ViewStepButton::StopCycling() {
    // Stopping a timer that is not running is harmless, so both buttons end the same way
    // whatever the frame shows.
    m_timer.Stop();
    m_nState = kIdle;
}

void ViewStepButton::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    wxBitmap& picture = m_bShowDown ? m_downBitmap : m_upBitmap;
    int& recoloured = m_bShowDown ? m_bDownRecoloured : m_bUpRecoloured;
    // Recolouring is put off until a picture is first drawn, and each picture has its own flag so
    // that it is done once.
    if (m_nKind && !recoloured && picture.IsOk()) {
        RecolourViewButtonBitmap(picture);
        recoloured = 1;
    }
    dc.SetBackground(wxBrush(ButtonFace()));
    dc.Clear();
    if (picture.IsOk()) dc.DrawBitmap(picture, 0, 0);
}

void ViewStepButton::OnLeftDown(wxMouseEvent& event) {
    ShowPressed(true);
    if (m_nState == kCycling) {
        // The next button's cycle goes on; a press on the previous button ends its own.
        if (m_direction == Direction::Previous) StopCycling();
        return;
    }
    CDunelView* view = controls::FrameView(m_pFrame);
    if (!view) {
        ShowPressed(false);
        return;
    }
    if (!HasCurrentPosition()) {
        {
            world::BusyScope busy(view->m_bBusy);
            platform::MessageBox("No View Positions Present", "Notice", platform::MB_OK);
        }
        // The box's loop may have closed the frame; the button is still here (it is
        // destroyed after this event), but check the frame's view again before use.
        ShowPressed(false);
        event.Skip();
        return;
    }
    // Marks a single step, which the release turns back to idle.
    m_nState = kStepping;
    Step();
    event.Skip();
}

void ViewStepButton::OnLeftUp(wxMouseEvent& event) {
    ShowPressed(false);
    // A cycling state survives the release; otherwise the release that follows a double click
    // would end the cycle just started.
    if (m_nState == kStepping) m_nState = kIdle;
    event.Skip();
}

// A double click arrives as press, release, double click, release, so OnLeftDown has already run
// once. For the next button it toggles: it ends a running cycle, else starts one. The first press
// leaves a running next cycle alone so that this handler can still see it.
void ViewStepButton::OnLeftDClick(wxMouseEvent& event) {
    if (m_direction == Direction::Next) {
        ShowPressed(true);
        if (m_nState == kCycling) {
            StopCycling();
            return;
        }
        if (!HasCurrentPosition()) return;
        StartCycling();
        event.Skip();
        return;
    }
    // The previous button restarts its cycle on a double click while it cycles.
    if (m_nState == kCycling) StopCycling();
    if (!HasCurrentPosition()) return;
    ShowPressed(true);
    StartCycling();
}

void ViewStepButton::OnTimerTick() {
    CDunelView* view = controls::FrameView(m_pFrame);
    if (!view || m_nState == kIdle) return;
    // Both stamps are cut to 32 bits: a start of 4294967000 and a present count of 704 give 1000
    // ms waited.
    const uint32_t now = static_cast<uint32_t>(platform::NowMs());
    // Unsigned differences stay right when the millisecond count wraps.
    const uint64_t waited = static_cast<uint32_t>(now - m_nStepStart);
    // The sum is formed in 64 bits because two large 32-bit durations would wrap to a short wait.
    // Step runs only once the time is over, and its 0 ends the cycle.
    if (waited >= static_cast<uint64_t>(m_nDwellMs) + m_nFlightMs && !Step()) StopCycling();
}

void ViewStepButton::OnTimer(wxTimerEvent&) {
    OnTimerTick();
}

// Unlike a press, a command shows no pressed picture and stays silent when there is no current
// position.
void ViewStepButton::OnCommand() {
    if (!(controls::FrameView(m_pFrame))) return;
    // A command while cycling ends the cycle for good: no cycling state is left behind
    // without its timer.
    if (m_nState == kCycling) StopCycling();
    if (HasCurrentPosition()) {
        m_nState = kStepping;
        Step();
    }
}

}  // namespace controls

CNextViewButton::CNextViewButton(int kind, int upId, int downId, int spareId)
    : ViewStepButton(Direction::Next, kind, upId, downId, spareId) {}

CNextViewButton::~CNextViewButton() = default;

void CNextViewButton::OnNextView() {
    OnCommand();
}

CPrevViewButton::CPrevViewButton(int kind, int upId, int downId, int spareId)
    : ViewStepButton(Direction::Previous, kind, upId, downId, spareId) {}

CPrevViewButton::~CPrevViewButton() = default;

void CPrevViewButton::OnPreviousView() {
    OnCommand();
}
