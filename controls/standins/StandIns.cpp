#include "controls/standins/StandIns.h"

#include "platform/Browser.h"
#include "resources/Ids.h"
#include "world/DunelView.h"
#include "world/ViewFrame.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <sys/stat.h>

namespace {

// A local file named by a path or a file: URL; "" for anything else.
std::string LocalPath(const std::string& url) {
    std::string path = url;
    if (url.compare(0, 7, "file://") == 0)
        path = url.substr(7);
    else if (url.compare(0, 5, "file:") == 0)
        path = url.substr(5);
    else if (url.find("://") != std::string::npos)
        return "";
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
    return path;
}

}  // namespace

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

std::string CUrlDialogBar::GetText() const {
    if (!CViewFrame::IsLive(m_pFrame) || !m_pFrame->GetView()) return "";
    return m_pFrame->GetView()->m_strCurrentUrl;
}

void CUrlDialogBar::LoadUrl(const std::string& url) {
    if (!CViewFrame::IsLive(m_pFrame) || url.empty()) return;
    const NPP instance = m_pFrame->GetInstance();
    if (instance && NPN_GetURL(instance, url.c_str(), nullptr) == NPERR_NO_ERROR) return;
    // No browser to ask: a local world opens here.
    const std::string path = LocalPath(url);
    if (!path.empty()) m_pFrame->OpenWorld(path.c_str(), url.c_str());
}

void CUrlDialogBar::Reload() {
    const std::string url = GetText();
    if (!url.empty() && url != "Test Url") LoadUrl(url);
}

void CUrlDialogBar::StopAll() {
    if (!CViewFrame::IsLive(m_pFrame) || !m_pFrame->GetView()) return;
    m_pFrame->GetView()->CancelInlineRequests();
    m_pFrame->GetView()->CancelTextureRequests();
}
