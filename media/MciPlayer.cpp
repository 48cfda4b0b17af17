// CMciPlayer on a media device: one device per play, closed by the next one.
#include "media/MciPlayer.h"

#include <unistd.h>

#include "platform/Paths.h"

CMciPlayer::CMciPlayer() = default;

CMciPlayer::CMciPlayer(const std::string& file, wxEvtHandler* notifyWnd)
    : m_strFile(file), m_hNotifyWnd(notifyWnd) {}

CMciPlayer::~CMciPlayer() {
    Stop();
}

void CMciPlayer::SetFile(const std::string& file, wxEvtHandler* notifyWnd) {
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
    const std::string path = ResolvePath(m_strFile);
    if (path.empty()) return false;
    platform::MciDeviceId id = 0;
    if (platform::MciOpen(path, platform::MciKind::Sound, nullptr, &id) != platform::MCI_OK)
        return false;
    m_nDeviceId = id;
    // As with the classic interface, the play command's own result is not looked at: a
    // device that cannot play ends with a failure notice.
    platform::MciPlay(id, m_hNotifyWnd);
    m_bOpen = true;
    ++m_nPlayCount;
    return true;
}

void CMciPlayer::Stop() {
    if (!m_bOpen) return;
    platform::MciStop(m_nDeviceId);
    platform::MciClose(m_nDeviceId);
    m_bOpen = false;
    m_nDeviceId = 0;
}
