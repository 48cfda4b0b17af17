/*
 * Behaves like a push button whose pushed look can also be set from outside: a press takes the
 * mouse, the look follows the pointer, and a release inside sends wxEVT_BUTTON with the control's
 * id. The look changes only through SetState, while m_bWasPushed keeps what it was before the
 * press, so that an abandoned press can restore it. The constructor loads the pictures first,
 * because SubclassDlgItem takes the window's size from the released one.
 */
#include "controls/nav/NavBitmapButton.h"

#include "controls/nav/Recolour.h"
#include "resources/Ids.h"
#include "resources/bitmaps/NavBitmaps.h"

#include <wx/dcclient.h>

CNavBitmapButton::CNavBitmapButton(int kind, int upId, int downId, int spareId)
    : m_nKind(kind), m_nUpId(upId), m_nDownId(downId), m_nSpareId(spareId) {
    if (upId) m_upBitmap = res::LoadNavBitmap(upId);
    if (downId) m_downBitmap = res::LoadNavBitmap(downId);
    if (spareId) m_spareBitmap = res::LoadNavBitmap(spareId);
    if (m_nKind) {
        for (wxBitmap* b : {&m_upBitmap, &m_downBitmap, &m_spareBitmap})
            controls::RecolourButtonBitmap(*b);
    }
}

CNavBitmapButton::~CNavBitmapButton() = default;

bool CNavBitmapButton::SubclassDlgItem(int id, wxWindow* bar, const char* name) {
    if (!bar) return false;
    const wxSize size = m_upBitmap.IsOk() ? m_upBitmap.GetSize() : wxSize(22, 22);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(bar, res::WxId(id), wxPoint(0, 0), size, wxBORDER_NONE,
                           wxDefaultValidator, name))
        return false;
    Bind(wxEVT_PAINT, &CNavBitmapButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CNavBitmapButton::OnLeftDown, this);
    // The second press of a double click is a press.
    Bind(wxEVT_LEFT_DCLICK, &CNavBitmapButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CNavBitmapButton::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CNavBitmapButton::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CNavBitmapButton::OnCaptureLost, this);
    return true;
}

wxSize CNavBitmapButton::DoGetBestClientSize() const {
    return m_upBitmap.IsOk() ? m_upBitmap.GetSize() : wxSize(22, 22);
}

// May be called before the window exists; the first paint then shows the state. The early return
// spares a repaint at each mouse move during a press.
void CNavBitmapButton::SetState(bool pushed) {
    if (m_bPushed == pushed) return;
    m_bPushed = pushed;
    if (GetHandle()) Refresh(false);
}

void CNavBitmapButton::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(controls::ButtonFace()));
    dc.Clear();
    const wxBitmap& picture = m_bPushed ? m_downBitmap : m_upBitmap;
    if (picture.IsOk()) dc.DrawBitmap(picture, 0, 0);
}

bool CNavBitmapButton::Inside(const wxMouseEvent& event) const {
    return wxRect(GetClientSize()).Contains(event.GetPosition());
}

void CNavBitmapButton::OnLeftDown(wxMouseEvent&) {
    if (!IsEnabled()) return;
    // Has to be read before SetState(true) below, or a press dragged off would leave the button
    // pushed every time.
    m_bWasPushed = m_bPushed ? 1 : 0;
    // As a push button: it takes the mouse and shows itself pushed while held.
    if (!HasCapture()) CaptureMouse();
    m_bTracking = true;
    SetState(true);
}

void CNavBitmapButton::OnMotion(wxMouseEvent& event) {
    event.Skip();
    if (!m_bTracking) return;
    if (Inside(event)) {
        SetState(true);
    } else {
        // Dragged off, the button shows the state it had before the press, so the
        // current mode's button never looks released.
        SetState(m_bWasPushed != 0);
    }
}

void CNavBitmapButton::OnLeftUp(wxMouseEvent& event) {
    if (!m_bTracking) {
        event.Skip();
        return;
    }
    m_bTracking = false;
    if (HasCapture()) ReleaseMouse();
    const bool clicked = Inside(event);
    // A click clears the pushed look before the command goes out, so a handler that pushes this
    // button as the current mode has the last word. A release outside restores the earlier look
    // and sends nothing.
    SetState(clicked ? false : m_bWasPushed != 0);
    if (!clicked) return;
    wxCommandEvent command(wxEVT_BUTTON, GetId());
    command.SetEventObject(this);
    ProcessWindowEvent(command);
}

// The capture is already gone here, so there is nothing to release, and the press ends without a
// command.
void CNavBitmapButton::OnCaptureLost(wxMouseCaptureLostEvent&) {
    m_bTracking = false;
    SetState(m_bWasPushed != 0);
}
