// The player of the sound files other users send whole (message 15): each one plays at
// once through a sound player of its own, which is released when the sound finishes or
// when the next one starts. UI thread only.
#pragma once
#include <wx/event.h>

#include <memory>
#include <string>

#include "media/MciPlayer.h"

namespace media {

class ReceivedSoundPlayer : public wxEvtHandler {
public:
    ReceivedSoundPlayer();
    ~ReceivedSoundPlayer() override;

    // Stops and releases the sound still playing, then plays this one; false when it
    // cannot be opened (nothing is kept then).
    bool Play(const std::string& path);
    // The player of the sound now playing, or null.
    CMciPlayer* Current() const { return m_player.get(); }

private:
    void OnNotify(wxCommandEvent& event);

    std::unique_ptr<CMciPlayer> m_player;
};

}  // namespace media
