// CMciPlayer: for now opens nothing but the file itself; the GStreamer player that
// sounds it comes later behind the same interface.
#include "media/MciPlayer.h"

#include <unistd.h>

#include "platform/Paths.h"

CMciPlayer::CMciPlayer() = default;

CMciPlayer::CMciPlayer(const std::string& file, wxWindow* notifyWnd)
    : m_strFile(file), m_hNotifyWnd(notifyWnd) {}

CMciPlayer::~CMciPlayer() {
    Stop();
}

void CMciPlayer::SetFile(const std::string& file, wxWindow* notifyWnd) {
    Stop();
    m_strFile = file;
    m_hNotifyWnd = notifyWnd;
}

std::string CMciPlayer::ResolvePath(const std::string& file) {
    if (file.empty()) return std::string();
    if (access(file.c_str(), R_OK) == 0) return file;
    if (file[0] == '/') return std::string();
    const std::string dir = platform::InstallDir();
    if (dir.empty()) return std::string();
    const std::string inInstall = platform::JoinPath(dir, file);
    if (access(inInstall.c_str(), R_OK) == 0) return inInstall;
    return std::string();
}

bool CMciPlayer::Play() {
    Stop();
    if (ResolvePath(m_strFile).empty()) return false;
    m_bOpen = true;
    ++m_nDeviceId;
    ++m_nPlayCount;
    return true;
}

void CMciPlayer::Stop() {
    if (!m_bOpen) return;
    m_bOpen = false;
}
