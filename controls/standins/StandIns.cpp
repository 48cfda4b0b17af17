#include "controls/standins/StandIns.h"

#include "media/AviWnd.h"

#include "resources/Ids.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

bool CPlaceholderWindow::Create(wxWindow* parent, const char* name, const wxRect& rect, int id) {
    // The window carries the id as wx takes it (see WxId).
    if (!wxWindow::Create(parent, res::WxId(id), rect.GetPosition(), rect.GetSize(), wxNO_BORDER,
                          name))
        return false;
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    Bind(wxEVT_PAINT, &CPlaceholderWindow::OnPaint, this);
    return true;
}

void CPlaceholderWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize s = GetClientSize();
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, s.x, s.y);
}

bool CNavBitmapButton::SubclassDlgItem(int id, wxWindow* bar, const wxSize& bitmapSize,
                                       const char* name) {
    return Create(bar, name, wxRect(wxPoint(0, 0), bitmapSize), id);
}

wxSize CChatDialogBar::TemplateSize(wxWindow* parent) {
    return parent->ConvertDialogToPixels(wxSize(534, 82));
}

CTravelersBar::~CTravelersBar() {
    if (!m_pMediaWnd) return;
    if (m_pMediaWnd->m_pMoviePlayer) m_pMediaWnd->m_pMoviePlayer->Close();
    m_pMediaWnd->Destroy();
    m_pMediaWnd = nullptr;
}

wxSize CTravelersBar::TemplateSize(wxWindow* parent) {
    return parent->ConvertDialogToPixels(wxSize(120, 233));
}

wxBitmap* controls::LoadPadStripBitmap() {
    auto* bmp = new wxBitmap(188, 72, 24);
    wxMemoryDC dc(*bmp);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    dc.SelectObject(wxNullBitmap);
    return bmp;
}
