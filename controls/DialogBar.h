// A dialog bar: a panel of the frame made from a dialog template id (its window id).
// Its controls are children; their commands reach the bar first and then go on to
// the frame (wx command events climb the parent chain).
#pragma once

#include <wx/panel.h>

#include "world/ViewFrame.h"

class CDialogBar : public wxPanel {
public:
    CDialogBar() = default;
    // Made hidden; the frame shows it by its flags. False when the window fails.
    bool Create(wxWindow* parent, int templateId, const wxSize& size);

    world::FrameRef m_pFrame;

private:
};
