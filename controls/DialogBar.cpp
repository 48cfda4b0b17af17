/*
 * Creates a borderless panel whose controls the Tab key can step through, coloured as a button
 * face and left hidden.
 */
#include "controls/DialogBar.h"

#include <wx/settings.h>

bool CDialogBar::Create(wxWindow* parent, int templateId, const wxSize& size) {
    if (!wxPanel::Create(parent, templateId, wxPoint(0, 0), size, wxTAB_TRAVERSAL | wxNO_BORDER))
        return false;
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    Hide();
    return true;
}
