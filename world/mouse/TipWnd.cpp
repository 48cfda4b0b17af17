/*
 * A small tip box drawn as a child window over the view. The base class creates the window and
 * routes paint events to PaintTip, while the text class sizes the box to its text and draws it.
 * Text may be set before or after Create: whichever comes second does the sizing.
 */
#include "world/mouse/TipWnd.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include "world/DunelView.h"

CTipWnd::CTipWnd() = default;

bool CTipWnd::Create(int x, int y, int width, int height, wxWindow* parent) {
    if (!parent) return false;
    // wx has no window that lets the 3D picture show through, so the tip is an opaque
    // pale box only as large as its text (at most width x height).
    if (!wxWindow::Create(parent, 0, wxPoint(x, y), wxSize(width, height), wxBORDER_NONE))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CTipWnd::HandlePaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &CTipWnd::HandleErase, this);
    // m_maxSize must be set before FitSize, which clips to it.
    if (auto* text = dynamic_cast<CTipTextWnd*>(this)) {
        text->m_maxSize = wxSize(width, height);
        SetSize(text->FitSize());
    }
    return true;
}

void CTipWnd::HandlePaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    PaintTip(dc);
}

// Not calling Skip suppresses the default erase, so the box doesn't flicker before PaintTip fills
// it.
void CTipWnd::HandleErase(wxEraseEvent&) {}

CTipTextWnd::~CTipTextWnd() {
    Hide();
}

wxSize CTipTextWnd::FitSize() const {
    wxFont font = wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT);
    int w = 0, h = 0;
    GetTextExtent(wxString::FromUTF8(m_text.c_str()), &w, &h, nullptr, nullptr, &font);
    // The margins match the text drawn at 3, 2: a 50 x 13 text gives 56 x 17, unless the maximum
    // is smaller.
    return wxSize(std::min(w + 6, m_maxSize.x), std::min(h + 4, m_maxSize.y));
}

void CTipTextWnd::SetText(const std::string& text) {
    // m_bHasText lets a first, empty text through although it equals the initial m_text.
    if (m_bHasText && text == m_text) return;
    m_text = text;
    m_bHasText = true;
    if (GetHandle()) {
        SetSize(FitSize());
        Refresh(false);
    }
}

void CTipTextWnd::PaintTip(wxDC& dc) {
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(255, 255, 225)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    if (!m_bHasText) return;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(wxColour(255, 0, 0));
    dc.DrawText(wxString::FromUTF8(m_text.c_str()), 3, 2);
}

void CTipTextWnd::RaiseOverView() {
    if (!IsShown()) return;
    Raise();
    Refresh(false);
}

void CTipTextWnd::HideAndDestroy() {
    Hide();
    // Destroy may delete this object at once, so no member may be touched afterwards.
    Destroy();
}
