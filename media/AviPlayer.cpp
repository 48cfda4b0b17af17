// CAviPlayer on a media device (platform/Mci.h).
#include "media/AviPlayer.h"

#include <wx/window.h>

#include "platform/MessageBox.h"

namespace media {
// Keeps at most one movie device open, and a nonzero m_nDeviceId is the sign that there is one.
// Open gets the device, attaches it to the parent and places the picture; Play, FitToWindow,
// SetDestination and UpdateFrame need that device and do nothing without it. A failed play goes
// through Close, which clears the id.
const char* const kOpenErrorCaption = "AVI Plugin: Error Opening Device!";
// The classic error text buffer held 256 characters.
constexpr size_t kErrorTextMax = 255;
}  // namespace media

CAviPlayer::~CAviPlayer() {
    Close();
}

bool CAviPlayer::Open(wxWindow* parent, const std::string& file) {
    if (m_nDeviceId) Close();
    m_pParent = parent;
    platform::MciDeviceId id = 0;
    if (const unsigned e = platform::MciOpen(file, platform::MciKind::Movie, parent, &id)) {
        platform::MessageBox(platform::MciErrorText(e).substr(0, media::kErrorTextMax),
                             media::kOpenErrorCaption, platform::MB_OK);
        return false;
    }
    m_nDeviceId = id;
    m_hMovieWnd = parent;
    FitToWindow();
    if (platform::MciWindow(id, parent) != platform::MCI_OK) return false;
    FitToWindow();
    return true;
}

void CAviPlayer::Close() {
    if (!m_nDeviceId) return;
    platform::MciClose(m_nDeviceId);
    m_nDeviceId = 0;
}

bool CAviPlayer::Play(bool repeat, wxEvtHandler* notify) {
    if (!m_nDeviceId) return false;
    if (platform::MciPlay(m_nDeviceId, notify, repeat) != platform::MCI_OK) {
        Close();
        return false;
    }
    return true;
}

// Both sides must fit for the natural size to be kept. A 320x240 movie in a 640x480 client area
// lands at (160, 120); in a 300x480 area it is too wide and is stretched to 300x480.
bool CAviPlayer::FitToWindow() {
    int w = 0, h = 0;
    if (!m_nDeviceId || platform::MciWhereSource(m_nDeviceId, &w, &h) != platform::MCI_OK)
        return false;
    int cw = 0, ch = 0;
    if (m_pParent) m_pParent->GetClientSize(&cw, &ch);
    if (cw >= w && ch >= h)
        SetDestination(cw / 2 - w / 2, ch / 2 - h / 2, w, h);
    else
        SetDestination(0, 0, cw, ch);
    return true;
}

bool CAviPlayer::SetDestination(int x, int y, int width, int height) {
    if (!m_nDeviceId) return false;
    platform::MciPutDestination(m_nDeviceId, x, y, width, height);
    return true;
}

void CAviPlayer::UpdateFrame() {
    if (m_nDeviceId) platform::MciUpdate(m_nDeviceId);
}
