// CMciPlayer: plays one sound file from start to end through a media device
// (platform/Mci.h), optionally telling a window when it has finished (EVT_MCI_NOTIFY,
// the device id in the event). A relative name is looked for in the current folder, then
// in the install directory, where the viewer's sound effects lie.
#pragma once
#include <string>

#include "platform/Mci.h"

class wxEvtHandler;

class CMciPlayer {
public:
    CMciPlayer();
    CMciPlayer(const std::string& file, wxEvtHandler* notifyWnd);
    ~CMciPlayer();
    CMciPlayer(const CMciPlayer&) = delete;
    CMciPlayer& operator=(const CMciPlayer&) = delete;

    // Stops, then stores the name and the notify window.
    void SetFile(const std::string& file, wxEvtHandler* notifyWnd);
    // Stops, then opens the file and starts it; false when it cannot be opened. Without a
    // notify window the device stays open after the sound has ended, until the next
    // SetFile, Play or Stop.
    bool Play();
    // Stops and closes an open device (the device id is cleared); nothing when none is open.
    void Stop();

    // Where a name is looked for: as given when absolute or found from the current
    // folder, else in the install directory. Empty when it is nowhere.
    static std::string ResolvePath(const std::string& file);

    std::string m_strFile;
    bool m_bOpen = false;
    platform::MciDeviceId m_nDeviceId = 0;
    wxEvtHandler* m_hNotifyWnd = nullptr;  // a window, or any handler of the notice
    int m_nPlayCount = 0;                  // plays started
};
