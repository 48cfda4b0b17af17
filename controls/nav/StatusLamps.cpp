/*
 * Draws three status lamps from one process-wide bitmap, which LoadLampBitmap must fill before a
 * picture can appear. The setters store a lamp's state and request a repaint; the paint handler
 * then has LampImage build a fresh picture with the lit lamps flooded green. The shared bitmap
 * itself stays unlit, so controls with different states can use it.
 */
#include "controls/nav/StatusLamps.h"

#include "controls/nav/Recolour.h"
#include "resources/Ids.h"
#include "resources/bitmaps/NavBitmaps.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/image.h>

#include <algorithm>
#include <vector>

// Lives for the whole process once loaded (never freed: the toolkit may be gone by
// the time static objects are destroyed).
wxBitmap* g_lampBitmap = nullptr;
int g_bLampBitmapLoaded = 0;

CStatusLamps::CStatusLamps() = default;

CStatusLamps::~CStatusLamps() = default;

bool CStatusLamps::Create(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size) {
    // With this style the system doesn't erase the background, so OnPaint must clear the whole
    // area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, res::WxId(id), pos, size, wxBORDER_NONE)) return false;
    Bind(wxEVT_PAINT, &CStatusLamps::OnPaint, this);
    return true;
}

void CStatusLamps::LoadLampBitmap() {
    if (g_bLampBitmapLoaded) return;
    // Set before the load, so a failed load is not tried again; the shared bitmap is then invalid
    // and only the background is painted.
    g_bLampBitmapLoaded = 1;
    wxBitmap bitmap = res::LoadNavBitmap(IDB_STATUS_LAMPS);
    if (bitmap.IsOk()) {
        wxImage image = bitmap.ConvertToImage();
        controls::RecolourLampImage(image, controls::ButtonFace());
        bitmap = wxBitmap(image);
    }
    if (!g_lampBitmap) g_lampBitmap = new wxBitmap();
    *g_lampBitmap = bitmap;
}

wxImage CStatusLamps::LampImage() const {
    if (!g_lampBitmap || !g_lampBitmap->IsOk()) return wxImage();
    wxImage image = g_lampBitmap->ConvertToImage();
    // In the order RCV, SND, CNC.
    std::vector<wxPoint> lit;
    if (m_bReceive) lit.push_back(m_receiveLampPoint);
    if (m_bSend) lit.push_back(m_sendLampPoint);
    if (m_bConnected) lit.push_back(m_connectedLampPoint);
    controls::LightLamps(image, lit);
    return image;
}

// A client width of 66 and a picture width of 60 give x = 3; a client width of 50 would give -5,
// which is raised to 0.
wxPoint CStatusLamps::PictureOrigin(const wxSize& client, const wxSize& picture) {
    return wxPoint(std::max(0, (client.x - picture.x) / 2),
                   std::max(0, (client.y - picture.y) / 2));
}

void CStatusLamps::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(controls::ButtonFace()));
    dc.Clear();
    const wxImage image = LampImage();
    if (!image.IsOk()) return;
    const wxBitmap picture(image);
    dc.DrawBitmap(picture, PictureOrigin(GetClientSize(), picture.GetSize()));
}

// Setting a lamp to the state it has costs no repaint. Before the window exists the state is only
// stored, and the first paint shows it.
void CStatusLamps::Set(int& lamp, bool on) {
    const int value = on ? 1 : 0;
    if (lamp == value) return;
    lamp = value;
    // Every change is drawn at once, off as well as on.
    if (GetHandle()) Refresh(false);
}

void CStatusLamps::SetReceiveLamp(bool on) {
    Set(m_bReceive, on);
}

void CStatusLamps::SetSendLamp(bool on) {
    Set(m_bSend, on);
}

void CStatusLamps::SetConnectedLamp(bool on) {
    Set(m_bConnected, on);
}
