// Stand-ins for the bars that are still to be built: windows of the final class name,
// id, window name and size, with the calls the frame makes on them and the least
// behaviour that keeps those calls right. The work that builds a control
// replaces its class here with the real one (in a file of its own) and deletes the
// stand-in; when the last one goes, so does this folder.
#pragma once

#include "controls/DialogBar.h"

#include <string>

class CAviWnd;
class CViewFrame;

// ---- the bars ------------------------------------------------------------------------

class CChatDialogBar : public CDialogBar {
public:
    // Dialog template 437 is 534 x 82 dialog units.
    static wxSize TemplateSize(wxWindow* parent);
};

class CTravelersBar : public CDialogBar {
public:
    // Closes the media window's movie and destroys the window.
    ~CTravelersBar() override;
    // Dialog template 438 is 120 x 233 dialog units.
    static wxSize TemplateSize(wxWindow* parent);

    // The media window received sounds and movies play in; the frame makes it.
    CAviWnd* m_pMediaWnd = nullptr;
};
