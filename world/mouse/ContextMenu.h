// The view's context menu as data: its items in order with their grey and check
// states for the view's state now. The view builds a wx menu from these lines each
// time it opens (ContextMenuWx.cpp).
#pragma once
#include <vector>

class wxMenu;

namespace world {

struct ContextMenuState {
    bool canGoBack = false;  // the location bar's history
    bool canGoForward = false;
    bool showNavAids = false;  // the frame shows its navigation aids
    bool embedded = false;     // an embedded instance
    int mode = 1;              // NavigationMode
    bool headlight = false;
    bool collision = false;
    bool gravity = false;
};

struct ContextMenuLine {
    enum Kind { Item, Separator, Popup, EndPopup } kind;
    int id;            // command id (Item), 0 otherwise
    const char* text;  // Item and Popup
    bool grayed;
    bool checked;
    bool checkable;  // shown with a check mark when checked
};

std::vector<ContextMenuLine> ContextMenuLines(const ContextMenuState& state);

// A wx popup menu from the lines; items carry WxId(command). The caller owns it.
wxMenu* BuildContextMenuWx(const std::vector<ContextMenuLine>& lines);

}  // namespace world
