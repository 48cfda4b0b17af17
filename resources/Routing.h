// How one command finds its handler. The frame and the view implement this with
// wx's event propagation; Route() states the rule over the table of Commands.h so
// both owners (and the tests) agree on it.
//
//  1. A control on a bar (navigation, pad, chat, travelers bar) sends its command to
//     its bar. The bar's own map is searched first; only when the bar has no entry
//     does the command go on to the frame (the travelers bar's IDC_FIND_AVATAR stays
//     in the bar).
//  2. The frame offers a command to its active view first, then to its own map,
//     then to the application object. The view becomes the active view at its first
//     mouse activation; before that a command that both map runs the frame's handler,
//     afterwards the view's only.
//  3. A command from the view's context menu goes to the view alone (every id of that
//     menu is mapped by the view). Since it comes from a menu, the view's update
//     handler for the id runs first, and a disabled item is not executed.
//  4. CNextViewButton and CPrevViewButton map ID_NEXT_VIEW / ID_PREVIOUS_VIEW, but no
//     command is routed to them: the view's handlers call them.
//  5. A command no class maps does nothing. No command ever propagates past the
//     application object into the host's own handlers: the frame stops every command
//     event of this id space once it has offered it (handled or not).
//  6. Within one class, an own handler placed before the framework's standard one for
//     the same id (ID_FILE_OPEN, ID_HELP_INDEX, ID_HELP) replaces it.
#pragma once

namespace res {

enum class Source {
    Frame,         // the frame's menu bar, accelerators, or anything offered to the frame
    BarControl,    // a control of one of the frame's bars
    TravelersBar,  // a control of the travelers bar (has its own map)
    ContextMenu,   // the view's context menu
    AvatarMenu,    // the avatar tree's popup menu
};

enum class Target { None, Bar, View, Frame, App, AvatarTreeView };

// Which class's command handler runs for id, given where it came from and whether
// the view has become the frame's active view (first mouse click into it).
Target Route(int id, Source source, bool viewActive);

}  // namespace res
