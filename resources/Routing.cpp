/*
 * Picks the one class that handles a command by testing the handler bits of its command table
 * entry. The two popup menus have a single possible target; other sources end in the shared order
 * of view, frame, application.
 */
#include "resources/Routing.h"

#include "resources/Commands.h"

namespace res {

Target Route(int id, Source source, bool viewActive) {
    const CommandInfo* c = FindCommand(id);
    // An unknown id gets an empty mask, so it fails each test below and yields Target::None.
    const unsigned m = c ? c->mappedBy : 0u;
    switch (source) {
        case Source::ContextMenu:
            return (m & kByView) ? Target::View : Target::None;
        case Source::AvatarMenu:
            return (m & kByAvatarTreeView) ? Target::AvatarTreeView : Target::None;
        case Source::TravelersBar:
            // Without a bar entry the command goes on to the shared order below.
            if (m & kByTravelersBar) return Target::Bar;
            break;
        case Source::BarControl:
        case Source::Frame:
            break;
    }
    if (viewActive && (m & kByView)) return Target::View;
    if (m & kByFrame) return Target::Frame;
    if (m & kByApp) return Target::App;
    return Target::None;
}

}  // namespace res
