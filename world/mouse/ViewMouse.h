// The tracking of the view's context menu, which tests replace.
#pragma once

class CDunelView;
class wxMenu;

namespace world {

// Shows the context menu at (x, y) of the view's window and returns the chosen
// command id (a system id, not a wx one), or 0 when nothing was chosen. The default
// tracks the menu with wx.
using ContextMenuTracker = int (*)(CDunelView* view, wxMenu* menu, int x, int y);
void SetContextMenuTracker(ContextMenuTracker tracker);  // nullptr: the default

}  // namespace world
