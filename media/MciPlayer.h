// CMciPlayer: plays one sound file from start to end, optionally telling a window when
// it has finished. For now it only checks that the file can be found and opened (a
// relative name is looked for in the install directory); the GStreamer player that
// actually sounds it comes later and keeps this interface.
#pragma once
#include <string>

class wxWindow;

class CMciPlayer {
public:
    CMciPlayer();
    CMciPlayer(const std::string& file, wxWindow* notifyWnd);
    ~CMciPlayer();
    CMciPlayer(const CMciPlayer&) = delete;
    CMciPlayer& operator=(const CMciPlayer&) = delete;

    // Stops, then stores the name and the notify window.
    void SetFile(const std::string& file, wxWindow* notifyWnd);
    // Stops, then opens and starts the file; false when it cannot be opened.
    bool Play();
    // Stops and closes an open device; nothing when none is open.
    void Stop();

    // Where a name is looked for: as given when absolute or found from the current
    // folder, else in the install directory. Empty when it is nowhere.
    static std::string ResolvePath(const std::string& file);

    std::string m_strFile;
    bool m_bOpen = false;
    unsigned m_nDeviceId = 0;
    wxWindow* m_hNotifyWnd = nullptr;
    int m_nPlayCount = 0;  // successful plays (for tests)
};
