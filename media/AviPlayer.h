// CAviPlayer: plays one movie in a given parent window, fitted to the parent's client
// area: at its natural size and centred when it fits, else stretched over the whole area.
#pragma once
#include <string>

#include "platform/Mci.h"

class wxEvtHandler;
class wxWindow;

class CAviPlayer {
public:
    CAviPlayer() = default;
    // Closes a device still open (a window that goes away must not be drawn in).
    ~CAviPlayer();
    CAviPlayer(const CAviPlayer&) = delete;
    CAviPlayer& operator=(const CAviPlayer&) = delete;

    // Closes the device it has, then opens the file in the parent. A file that cannot be
    // opened shows the media error in a message box and gives false.
    bool Open(wxWindow* parent, const std::string& file);
    // Closes the device; the device id is cleared.
    void Close();
    // Plays the whole movie once (again from the start when it has ended), or over and
    // over with repeat; a failed play closes the device. With notify, the end of the play
    // (or its interruption) is posted there.
    bool Play(bool repeat, wxEvtHandler* notify = nullptr);
    bool FitToWindow();
    bool SetDestination(int x, int y, int width, int height);
    // Draws the current frame again (paints).
    void UpdateFrame();

    wxWindow* m_pParent = nullptr;
    wxWindow* m_hMovieWnd = nullptr;
    platform::MciDeviceId m_nDeviceId = 0;
};
