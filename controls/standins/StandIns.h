// Stand-ins for the bars that are still to be built: windows of the final class name,
// id, window name and size, with the calls the frame makes on them and the least
// behaviour that keeps those calls right. The work that builds a control
// replaces its class here with the real one (in a file of its own) and deletes the
// stand-in; when the last one goes, so does this folder.
#pragma once

#include "controls/DialogBar.h"

#include <cstdint>

class CAviWnd;
class CViewFrame;

// ---- the bars ------------------------------------------------------------------------

// The travelers bar: the tree of the session's users with their switches, the selected
// user (the addressee of text, files and talk) and the follow camera. The stand-in
// shows nothing, selects nobody and never follows.
class CAvatar;
class CTravelersBar : public CDialogBar {
public:
    // Closes the media window's movie and destroys the window.
    ~CTravelersBar() override;
    // Dialog template 438 is 120 x 233 dialog units.
    static wxSize TemplateSize(wxWindow* parent);

    // The media window received sounds and movies play in; the frame makes it.
    CAviWnd* m_pMediaWnd = nullptr;

    int AddAvatarItem(CAvatar*) { return 1; }
    int RemoveAvatarItem(CAvatar*) { return 1; }
    void UpdateFollowCamera(CAvatar*) {}
    void OnPanesHidden() {}
    // Id of the selected user; 0 when none is.
    uint16_t m_nSelectedId = 0;
};
