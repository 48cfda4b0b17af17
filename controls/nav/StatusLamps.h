// The three lamps of the chat bar, SND, CNC and RCV: lit green while the session sends,
// while it is connected and while it receives. The picture is shared by every frame.
#pragma once
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/window.h>

class wxBitmap;
class wxPaintEvent;

class CStatusLamps : public wxWindow {
public:
    CStatusLamps();
    ~CStatusLamps() override;

    // The lamps control `id` of the chat bar; false when the window cannot be made.
    bool Create(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size);

    // Each repaints the control when the lamp changes.
    void SetReceiveLamp(bool on);
    void SetSendLamp(bool on);
    void SetConnectedLamp(bool on);

    // The lamp picture (bitmap 566), loaded and recoloured once for the process.
    static void LoadLampBitmap();
    // The picture as drawn now: the lit lamps green.
    wxImage LampImage() const;
    // Where the picture goes in a client area of the given size (centred, never left of
    // or above the corner).
    static wxPoint PictureOrigin(const wxSize& client, const wxSize& picture);

    wxPoint m_receiveLampPoint{55, 13};
    wxPoint m_sendLampPoint{11, 13};
    wxPoint m_connectedLampPoint{33, 13};
    int m_bReceive = 0;
    int m_bConnected = 0;
    int m_bSend = 0;

private:
    void OnPaint(wxPaintEvent& event);
    void Set(int& lamp, bool on);
};

// The lamp picture of the process (null until the first frame loads it) and whether
// it has been loaded and recoloured.
extern wxBitmap* g_lampBitmap;
extern int g_bLampBitmapLoaded;
