/*
 * Turns the flat, marker-delimited menu tables and the accelerator table into wx objects. The menu
 * builders look a table up with FindMenu and pass a cursor through the recursive Fill, which hands
 * back the position where its caller goes on. Accelerators go through AcceleratorEntries, which
 * filters the rows, translates keys and modifiers, and feeds BuildAcceleratorTable. Menu items and
 * accelerators both carry the WxId of their command, so one handler can serve both.
 */
#include "resources/MenuBuild.h"

#include <vector>

#include "resources/Commands.h"
#include "resources/Ids.h"
#include "resources/Menus.h"
#include "resources/Strings.h"

namespace res {
namespace {

// Appends the items from p up to the matching kEndPopup (or kEndMenu) to menu and
// returns the position after it.
const MenuItem* Fill(wxMenu* menu, const MenuItem* p) {
    for (; p->kind != kEndMenu; ++p) {
        switch (p->kind) {
            case kEndPopup:
                return p + 1;
            case kSeparator:
                menu->AppendSeparator();
                break;
            case kPopup: {
                auto* sub = new wxMenu;
                const bool inactive = (p->flags & kInactive) != 0;
                const char* label = p->label;
                // Fill returns the entry after the popup's end marker; the - 1 cancels the loop's
                // ++p, which would otherwise skip the item that follows the submenu.
                p = Fill(sub, p + 1) - 1;
                wxMenuItem* it = menu->AppendSubMenu(sub, wxString::FromUTF8(label));
                if (inactive) it->Enable(false);
                break;
            }
            case kItem: {
                const bool check = (p->flags & kChecked) != 0;
                wxMenuItem* it = menu->Append(WxId(p->id), wxString::FromUTF8(p->label),
                                              wxString::FromUTF8(Prompt(p->id)),
                                              check ? wxITEM_CHECK : wxITEM_NORMAL);
                // Check is valid only on a checkable item, so this relies on the wxITEM_CHECK kind
                // chosen above.
                if (check) it->Check(true);
                if (p->flags & kGrayed) it->Enable(false);
                break;
            }
            case kEndMenu:
                break;
        }
    }
    return p;
}

int WxKey(int vk) {
    switch (vk) {
        case VK_BACK:
            return WXK_BACK;
        case VK_RETURN:
            return WXK_RETURN;
        case VK_HOME:
            return WXK_HOME;
        case VK_INSERT:
            return WXK_INSERT;
        case VK_DELETE:
            return WXK_DELETE;
        case VK_F1:
            return WXK_F1;
        case VK_F6:
            return WXK_F6;
        default:
            // Letters have the same code in both sets, but other keys need a case: VK_DELETE is
            // 46, which wx would take for '.'.
            return vk;  // 'A'..'Z'
    }
}

}  // namespace

wxMenuBar* BuildMenuBar(int menuId) {
    const MenuItem* p = FindMenu(menuId);
    if (!p || p->kind != kPopup) return nullptr;
    auto* bar = new wxMenuBar;
    // Each Fill leaves p on the next top-level popup or on kEndMenu, which ends the loop.
    while (p->kind == kPopup) {
        auto* menu = new wxMenu;
        const char* title = p->label;
        p = Fill(menu, p + 1);
        bar->Append(menu, wxString::FromUTF8(title));
    }
    return bar;
}

wxMenu* BuildPopupMenu(int menuId) {
    const MenuItem* p = FindMenu(menuId);
    if (!p) return nullptr;
    auto* menu = new wxMenu;
    // A leading popup entry is stepped over, so its label is not used.
    Fill(menu, p->kind == kPopup ? p + 1 : p);
    return menu;
}

wxAcceleratorTable BuildAcceleratorTable(bool commandsOnly) {
    std::vector<wxAcceleratorEntry> entries = AcceleratorEntries(commandsOnly);
    return wxAcceleratorTable(int(entries.size()), entries.data());
}

std::vector<wxAcceleratorEntry> AcceleratorEntries(bool commandsOnly) {
    std::vector<wxAcceleratorEntry> entries;
    for (int i = 0; i < kMainAcceleratorCount; ++i) {
        const AccelEntry& a = kMainAccelerators[i];
        if (commandsOnly) {
            const CommandInfo* c = FindCommand(a.command);
            // Command 1 is tested by value because the frame handles it, so mappedBy would not
            // keep Enter out.
            if (!c || c->mappedBy == 0 || a.command == 1) continue;
        }
        int flags = wxACCEL_NORMAL;
        if (a.flags & kCtrl) flags |= wxACCEL_CTRL;
        if (a.flags & kShift) flags |= wxACCEL_SHIFT;
        if (a.flags & kAlt) flags |= wxACCEL_ALT;
        entries.emplace_back(flags, WxKey(a.key), res::WxId(a.command));
    }
    return entries;
}

bool IsTextEditingKey(int flags, int keyCode) {
    switch (keyCode) {
        case WXK_HOME:
        case WXK_END:
        case WXK_LEFT:
        case WXK_RIGHT:
        case WXK_UP:
        case WXK_DOWN:
        case WXK_INSERT:
        case WXK_DELETE:
        case WXK_BACK:
            return true;
        default:
            break;
    }
    // Shift is not tested: Ctrl+Shift+Z counts as editing, Ctrl+Alt+Z does not.
    if ((flags & wxACCEL_CTRL) == 0 || (flags & wxACCEL_ALT) != 0) return false;
    switch (keyCode) {
        case 'A':
        case 'C':
        case 'V':
        case 'X':
        case 'Z':
            return true;
        default:
            return false;
    }
}

}  // namespace res
