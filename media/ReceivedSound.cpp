// Received whole sound files (see ReceivedSound.h).
#include "media/ReceivedSound.h"

namespace media {

ReceivedSoundPlayer::ReceivedSoundPlayer() {
    Bind(platform::EVT_MCI_NOTIFY, &ReceivedSoundPlayer::OnNotify, this);
}

ReceivedSoundPlayer::~ReceivedSoundPlayer() = default;

bool ReceivedSoundPlayer::Play(const std::string& path) {
    m_player.reset();
    auto player = std::make_unique<CMciPlayer>(path, this);
    if (!player->Play()) return false;
    m_player = std::move(player);
    return true;
}

// The end (or the interruption) of the current sound releases its player; a notice of an
// earlier, already released one changes nothing.
void ReceivedSoundPlayer::OnNotify(wxCommandEvent& event) {
    if (m_player &&
        static_cast<platform::MciDeviceId>(event.GetExtraLong()) == m_player->m_nDeviceId)
        m_player.reset();
}

}  // namespace media
