// Between wx's events and the id space: which wx ids are ours, and copying an update
// rule's result onto a wxUpdateUIEvent.
#pragma once
#include <wx/event.h>

#include "world/commands/CmdUI.h"

namespace world {

// True when a wx event id (WxId form) names an id of the system's id space: a command
// of the table, an id with a string-table text, or an id in the shifted ranges.
bool InIdSpace(int wxId);

inline void ApplyToEvent(const CCmdUI& ui, wxUpdateUIEvent& event) {
    if (ui.m_bEnableChanged) event.Enable(ui.m_bEnabled);
    if (ui.m_bCheckChanged) event.Check(ui.m_nCheck != 0);
    if (ui.m_bTextChanged) event.SetText(wxString::FromUTF8(ui.m_strText));
}

}  // namespace world
