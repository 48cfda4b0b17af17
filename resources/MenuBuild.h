// wx objects from the menu and accelerator tables of Menus.h. Each menu item gets
// its prompt from the string table as help text, so the frame's status line shows it.
// Items and accelerators carry WxId(command) (resources/Ids.h): a handler of the
// wxEVT_MENU they send reads the command back with CommandId(event.GetId()).
#pragma once
#include <wx/accel.h>
#include <wx/menu.h>

#include <vector>

namespace res {

// A menu bar from menu IDR_MAINFRAME or IDR_DUNELTYPE (each top-level popup one
// menu); nullptr for a menu that has no popups at its top.
wxMenuBar* BuildMenuBar(int menuId);
// A popup menu: a plain list (IDR_VIEW_POPUP) as it is, a one-popup menu
// (IDR_AVATAR_POPUP, IDR_MULTIUSER_POPUP) as that popup's items. nullptr if unknown.
wxMenu* BuildPopupMenu(int menuId);

// The accelerator table IDR_MAINFRAME. With commandsOnly, the entries whose command
// no class of the system handles (the edit keys, Save) and Enter (a do-nothing IDOK)
// are left out, so that a frame that attaches the table does not take those keys
// from its text fields.
wxAcceleratorTable BuildAcceleratorTable(bool commandsOnly = true);
std::vector<wxAcceleratorEntry> AcceleratorEntries(bool commandsOnly = true);

// A key that a text field edits with (flags are wxACCEL_*): Home, End, the arrows, Insert,
// Delete and Backspace with any modifiers, and Ctrl with A, C, V, X or Z. An accelerator
// on such a key acts only where no text field has the focus.
bool IsTextEditingKey(int flags, int keyCode);

}  // namespace res
