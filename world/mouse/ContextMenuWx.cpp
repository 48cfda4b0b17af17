/*
 * Builds the wx menu in one pass over the lines, with current pointing at the menu that receives
 * the next entry: the top menu, or the submenu between Popup and EndPopup.
 */
#include <wx/menu.h>

#include "resources/Ids.h"
#include "resources/Strings.h"
#include "world/mouse/ContextMenu.h"

namespace world {

wxMenu* BuildContextMenuWx(const std::vector<ContextMenuLine>& lines) {
    auto* top = new wxMenu;
    wxMenu* current = top;
    wxMenu* sub = nullptr;
    wxString subText;
    for (const ContextMenuLine& line : lines) {
        switch (line.kind) {
            case ContextMenuLine::Separator:
                current->AppendSeparator();
                break;
            case ContextMenuLine::Popup:
                sub = new wxMenu;
                // The title is kept because the submenu joins the top menu only once it is filled.
                subText = wxString::FromUTF8(line.text);
                current = sub;
                break;
            case ContextMenuLine::EndPopup:
                if (sub) top->AppendSubMenu(sub, subText);
                sub = nullptr;
                current = top;
                break;
            case ContextMenuLine::Item: {
                // wx refuses ids of 32767 and more: the item carries WxId(command).
                wxMenuItem* item =
                    current->Append(res::WxId(line.id), wxString::FromUTF8(line.text),
                                    wxString::FromUTF8(res::Prompt(line.id).c_str()),
                                    line.checkable ? wxITEM_CHECK : wxITEM_NORMAL);
                // wx allows Check only on checkable items, hence the test.
                if (line.checkable) item->Check(line.checked);
                item->Enable(!line.grayed);
                break;
            }
        }
    }
    // Attaches a submenu whose EndPopup never came, which would otherwise leak; after an EndPopup
    // sub is null, so nothing is added twice.
    if (sub) top->AppendSubMenu(sub, subText);
    return top;
}

}  // namespace world
