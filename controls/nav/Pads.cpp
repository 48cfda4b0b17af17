#include "controls/nav/Pads.h"

#include "controls/PadStrip.h"
#include "controls/nav/NavCamera.h"
#include "controls/nav/Recolour.h"
#include "resources/Ids.h"
#include "resources/bitmaps/NavBitmaps.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"
#include "world/ViewFrame.h"

#include <Inventor/nodes/SoCamera.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace controls {

bool PadWindow::Create(wxWindow* parent, const char* name, const wxRect& rect, int id) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, res::WxId(id), rect.GetPosition(), rect.GetSize(), wxBORDER_NONE,
                          name))
        return false;
    Bind(wxEVT_PAINT, &PadWindow::OnPaint, this);
    return true;
}

wxBitmap* CurrentPadStrip() {
    PadStrip* strip = PadStrip::Current();
    return strip && strip->bitmap && strip->bitmap->IsOk() ? strip->bitmap.get() : nullptr;
}

wxBitmap* PreparedPadStrip(PadStripUser user) {
    wxBitmap* bitmap = CurrentPadStrip();
    if (!bitmap) return nullptr;
    PadStrip* strip = PadStrip::Current();
    if (!strip->prepared) {
        RecolourPadStrip(*bitmap, user);
        strip->prepared = true;
    }
    return bitmap;
}

void PadWindow::MovePointer(int& row, int value) {
    if (row == value) return;
    row = value;
    if (GetHandle()) Refresh(false);
}

void PadWindow::PaintStrip(wxDC& dc, wxBitmap* strip, const wxRect& part) {
    dc.SetBackground(wxBrush(ButtonFace()));
    dc.Clear();
    if (!strip) return;
    // The strip is smaller than some regions: copy only what it holds.
    const wxRect from = wxRect(part).Intersect(wxRect(strip->GetSize()));
    if (from.IsEmpty()) return;
    wxMemoryDC src;
    src.SelectObjectAsSource(*strip);
    dc.Blit(from.x - part.x, from.y - part.y, from.width, from.height, &src, from.x, from.y);
}

}  // namespace controls

namespace {

// The strip's region of each pad.
const wxRect kPitchPart(0, 0, 30, 74);
const wxRect kMovePart(26, 0, 96, 95);
const wxRect kElevPart(164, 0, 26, 74);

constexpr int kKnobRest = 33;

int16_t DeadZone(int v) {
    const int16_t d = static_cast<int16_t>(v);
    return d >= -4 && d <= 4 ? 0 : d;
}

}  // namespace

// ---- pitch pad ------------------------------------------------------------------------------

CLookupPad::CLookupPad() = default;

CLookupPad::~CLookupPad() = default;

bool CLookupPad::Create(wxWindow* parent, const char* name, const wxRect& rect, int id) {
    if (!PadWindow::Create(parent, name, rect, id)) return false;
    Bind(wxEVT_LEFT_DOWN, &CLookupPad::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CLookupPad::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CLookupPad::OnLeftUp, this);
    return true;
}

void CLookupPad::ResetKnob() {
    MovePointer(m_nKnobY, kKnobRest);
}

void CLookupPad::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (!m_bKnobLoaded) {
        m_knobBitmap = res::LoadNavBitmap(IDB_PITCH_POINTER);
        m_bKnobLoaded = 1;
    }
    PaintStrip(dc, controls::PreparedPadStrip(controls::PadStripUser::PitchPad), kPitchPart);
    if (m_knobBitmap.IsOk()) dc.DrawBitmap(m_knobBitmap, 8, m_nKnobY - 1, true);
}

void CLookupPad::Track(int y) {
    CDunelView* view = controls::CameraView(m_pFrame);
    if (!view) return;
    SoCamera& camera = *controls::ViewCamera(view);
    view->SetMotionDrawStyle(1);
    m_bKnobDragging = 1;
    MovePointer(m_nKnobY, y - 4);
    // Row 15 looks straight up, 37 level, 59 straight down.
    const int row = std::clamp(y, 15, 59);
    float target = static_cast<float>((37 - row) / 22.0 * 1.5707);
    const float b = controls::ViewDirectionNow(camera)[1];
    // At the very top while already looking nearly straight up, or the very bottom while
    // looking steeply down, the pad levels the camera.
    if (b >= 0.0f) {
        if (b > 0.9999f && target > 1.57f) target = 0.0f;
    } else if (b < -0.99f && target < -1.57f) {
        target = 0.0f;
    }
    controls::PitchCamera(camera, controls::ClampedAsin(b) - target);
    view->Refresh(false);
}

void CLookupPad::EndDrag() {
    m_bKnobDragging = 0;
    if (CDunelView* view = controls::FrameView(m_pFrame)) {
        view->SetMotionDrawStyle(0);
        view->Refresh(false);
    }
}

void CLookupPad::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
    if (m_hitRect.Contains(event.GetPosition())) Track(event.GetY());
}

void CLookupPad::OnMotion(wxMouseEvent& event) {
    event.Skip();
    if (!m_bKnobDragging) return;
    // The pad takes no capture: a release elsewhere is seen as the first move without
    // the button, which ends the drag.
    if (!event.LeftIsDown()) {
        EndDrag();
        return;
    }
    if (m_hitRect.Contains(event.GetPosition())) Track(event.GetY());
}

void CLookupPad::OnLeftUp(wxMouseEvent& event) {
    EndDrag();
    event.Skip();
}

// ---- move pad -------------------------------------------------------------------------------

CPad::CPad() : m_timer(this, ID_TIMER_NAV_PAD) {}

CPad::~CPad() {
    m_timer.Stop();
}

bool CPad::Create(wxWindow* parent, const char* name, const wxRect& rect, int id) {
    if (!PadWindow::Create(parent, name, rect, id)) return false;
    Bind(wxEVT_LEFT_DOWN, &CPad::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CPad::OnLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &CPad::OnRightDown, this);
    Bind(wxEVT_RIGHT_UP, &CPad::OnRightUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CPad::OnLeftDClick, this);
    Bind(wxEVT_MOTION, &CPad::OnMotion, this);
    Bind(wxEVT_TIMER, &CPad::OnTimer, this, ID_TIMER_NAV_PAD);
    Bind(wxEVT_KILL_FOCUS, &CPad::OnKillFocus, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CPad::OnCaptureLost, this);
    return true;
}

void CPad::RaiseOverView() {
    // The pad is a window of its own above the view, so nothing the view draws covers
    // it, and its picture does not change with its state: there is nothing to redraw.
    // (Redrawing it on every picture would expose the view below and draw it again.)
}

void CPad::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    PaintStrip(dc, controls::PreparedPadStrip(controls::PadStripUser::MovePad), kMovePart);
}

wxPoint CPad::OffsetOf(int x, int y) const {
    const wxSize size = GetClientSize();
    return wxPoint(DeadZone(size.x / 2 - x), DeadZone(size.y / 2 - y));
}

void CPad::StepBy(const wxPoint& offset) {
    CDunelView* view = controls::CameraView(m_pFrame);
    if (!view) return;
    view->Navigate(view->m_nDragKind, static_cast<float>(offset.x), static_cast<float>(-offset.y),
                   controls::PadNavigateScale(*view));
}

void CPad::Step(int x, int y) {
    StepBy(OffsetOf(x, y));
}

void CPad::TakeCapture() {
    if (!HasCapture()) CaptureMouse();
}

void CPad::DropCapture() {
    if (HasCapture()) ReleaseMouse();
}

bool CPad::StopCyclingButtons() {
    auto* cycling = m_pFrame.Live<world::ViewCycling>();
    return cycling && cycling->StopViewCycling();
}

void CPad::Unlatch() {
    CDunelView* view = controls::FrameView(m_pFrame);
    m_bPadLatched = 0;
    if (!view) return;
    view->m_nDragKind = 0;
    view->m_bPadMoving = 0;
    view->SetMotionDrawStyle(0);
}

void CPad::StopLeft() {
    DropCapture();
    m_bPadLatched = 0;
    CDunelView* view = controls::FrameView(m_pFrame);
    if (!view) return;
    view->m_bPadMoving = 0;
    view->m_bDragging = 0;
    if (view->GetViewer()) view->GetViewer()->EndFlight(0);
    view->m_nDragKind = 0;
    view->SetMotionDrawStyle(0);
    view->Navigate(0, 0.0f, 0.0f, controls::PadNavigateScale(*view));
    view->Refresh(false);
}

void CPad::StopMotion() {
    m_bPadLatched = 0;
    m_timer.Stop();
    DropCapture();
}

void CPad::StopRight() {
    CDunelView* view = controls::FrameView(m_pFrame);
    m_timer.Stop();
    if (!view) return;
    view->m_bPadMoving = 0;
    view->m_nDragKind = 0;
    view->SetMotionDrawStyle(0);
    view->Refresh(false);
}

void CPad::OnLeftDown(wxMouseEvent& event) {
    CDunelView* view = controls::CameraView(m_pFrame);
    if (!view) {
        event.Skip();
        return;
    }
    TakeCapture();
    event.Skip();
    // A press while a view button cycles only stops the cycle.
    if (StopCyclingButtons()) return;
    if (m_bPadLatched) {
        Unlatch();  // the release that follows stops the motion
        return;
    }
    view->SetMotionDrawStyle(1);
    view->m_nDragKind = 1;
    if (!view->m_bPadMoving) {
        view->m_bPadMoving = 1;
        view->SetMotionDrawStyle(1);
        m_padPoint = event.GetPosition();
        Step(event.GetX(), event.GetY());
    }
}

void CPad::OnMotion(wxMouseEvent& event) {
    event.Skip();
    CDunelView* view = controls::CameraView(m_pFrame);
    if (!view) return;
    // A button that went up where the pad could not see it ends its drag at the first
    // move without it.
    if (!m_bPadLatched && view->m_bPadMoving) {
        if (view->m_nDragKind == 1 && !event.LeftIsDown()) {
            StopLeft();
            return;
        }
        if (view->m_nDragKind == 2 && !event.RightIsDown()) {
            StopRight();
            return;
        }
    }
    const int x = event.GetX(), y = event.GetY();
    m_padPoint = wxPoint(x, y);
    if (!wxRect(GetClientSize()).Contains(x, y)) {
        StepBy(wxPoint(0, 0));
        DropCapture();
        if (m_bPadLatched) {
            // Leaving the pad ends the hands-free motion at once.
            m_bPadLatched = 0;
            view->m_nDragKind = 0;
            view->m_bPadMoving = 0;
            view->m_bDragging = 0;
            view->GetViewer()->EndFlight(0);
            view->SetMotionDrawStyle(0);
        }
    }
    // A drag that leaves the pad with the button held steers on by the larger offset.
    if (view->m_bPadMoving || m_bPadLatched) {
        TakeCapture();
        Step(x, y);
    }
}

void CPad::OnLeftUp(wxMouseEvent& event) {
    // The release right after a latching double click leaves the motion going.
    if (m_bPadLatched) return;
    StopLeft();
    event.Skip();
}

void CPad::OnLeftDClick(wxMouseEvent& event) {
    event.Skip();
    CDunelView* view = controls::CameraView(m_pFrame);
    if (!view) return;
    if (StopCyclingButtons()) return;
    if (m_bPadLatched) {
        Unlatch();
        return;
    }
    view->m_bPadMoving = 1;
    view->m_nDragKind = 1;
    view->SetMotionDrawStyle(1);
    m_padPoint = event.GetPosition();
    Step(event.GetX(), event.GetY());
    m_bPadLatched = 1;
    // The pad must see the pointer leave, however it goes: leaving ends the latch.
    TakeCapture();
}

void CPad::OnRightDown(wxMouseEvent& event) {
    event.Skip();
    CDunelView* view = controls::CameraView(m_pFrame);
    if (!view) return;
    view->m_nDragKind = 2;
    if (!view->m_bPadMoving) {
        m_timer.Start(res::kNavPadTimerPeriodMs);
        view->m_bPadMoving = 1;
        view->SetMotionDrawStyle(1);
    }
}

void CPad::OnRightUp(wxMouseEvent& event) {
    StopRight();
    event.Skip();
}

void CPad::OnTimerTick() {
    CDunelView* view = controls::CameraView(m_pFrame);
    if (view && (view->m_bPadMoving || m_bPadLatched)) Step(m_padPoint.x, m_padPoint.y);
}

void CPad::OnTimer(wxTimerEvent&) {
    OnTimerTick();
}

void CPad::OnKillFocus(wxFocusEvent& event) {
    event.Skip();
    if (m_bPadLatched) return;
    CDunelView* view = controls::FrameView(m_pFrame);
    if (!view) return;
    m_timer.Stop();
    view->m_bPadMoving = 0;
    view->m_bDragging = 0;
    if (view->GetViewer()) view->GetViewer()->EndFlight(0);
    view->m_nDragKind = 0;
    view->Navigate(0, 0.0f, 0.0f, controls::PadNavigateScale(*view));
    view->SetMotionDrawStyle(0);
}

void CPad::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // Without the capture the pad cannot see the pointer leave: every motion it drives
    // stops, the latched one included.
    m_timer.Stop();
    StopLeft();
}

// ---- elevation pad --------------------------------------------------------------------------

CElevPad::CElevPad() = default;

CElevPad::~CElevPad() = default;

bool CElevPad::Create(wxWindow* parent, const char* name, const wxRect& rect, int id) {
    if (!PadWindow::Create(parent, name, rect, id)) return false;
    Bind(wxEVT_LEFT_DOWN, &CElevPad::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CElevPad::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CElevPad::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CElevPad::OnLeftDClick, this);
    return true;
}

void CElevPad::ResetKnob() {
    MovePointer(m_nKnobY, kKnobRest);
}

void CElevPad::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (!m_bPainted) {
        m_knobBitmap = res::LoadNavBitmap(IDB_ELEV_POINTER);
        // Whatever the other pads did: recolouring a strip that has no grey left
        // changes nothing.
        if (wxBitmap* strip = controls::CurrentPadStrip())
            controls::RecolourPadStrip(*strip, controls::PadStripUser::ElevPad);
    }
    PaintStrip(dc, controls::CurrentPadStrip(), kElevPart);
    if (m_knobBitmap.IsOk()) dc.DrawBitmap(m_knobBitmap, 3, m_nKnobY, true);
    m_bPainted = 1;
}

void CElevPad::Track(int y) {
    CDunelView* view = controls::CameraView(m_pFrame);
    if (!view) return;
    SoCamera& camera = *controls::ViewCamera(view);
    // Each row above 33 raises the camera by a 19th of the world's depth.
    const float h = view->GetTurnScale() / 19.0f * static_cast<float>(33 - y);
    if (!std::isfinite(h)) return;
    SbVec3f p = camera.position.getValue();
    p[1] = m_fStartHeight + h;
    camera.position.setValue(p);
}

void CElevPad::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
    CDunelView* view = controls::CameraView(m_pFrame);
    if (!view || !m_hitRect.Contains(event.GetPosition())) return;
    view->GetViewer()->EndFlight(0);
    view->SetMotionDrawStyle(1);
    m_bKnobDragging = 1;
    MovePointer(m_nKnobY, event.GetY() - 4);
    m_fStartHeight = controls::ViewCamera(view)->position.getValue()[1];
    Track(event.GetY());
    m_pFrame.Get<world::CameraGauges>()->UpdatePitch(view->GetViewer()->GetDownVectorY());
}

void CElevPad::OnMotion(wxMouseEvent& event) {
    event.Skip();
    if (!m_bKnobDragging) return;
    CDunelView* view = controls::CameraView(m_pFrame);
    // No capture: the first move without the button ends a drag whose release went
    // elsewhere.
    if (!event.LeftIsDown()) {
        m_bKnobDragging = 0;
        if (view) view->SetMotionDrawStyle(0);
        return;
    }
    if (!view || !m_hitRect.Contains(event.GetPosition())) return;
    view->SetMotionDrawStyle(1);
    MovePointer(m_nKnobY, event.GetY() - 4);
    Track(event.GetY());
}

void CElevPad::OnLeftUp(wxMouseEvent& event) {
    if (CDunelView* view = controls::FrameView(m_pFrame)) view->SetMotionDrawStyle(0);
    m_bKnobDragging = 0;
    event.Skip();
}

void CElevPad::OnLeftDClick(wxMouseEvent& event) {
    if (CDunelView* view = controls::FrameView(m_pFrame)) view->SetMotionDrawStyle(0);
    event.Skip();
}
