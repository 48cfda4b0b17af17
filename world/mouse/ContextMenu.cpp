/*
 * Turns the view's current state into the complete, ordered list of menu lines without touching
 * wx. The same lines come out in the same order for every state; only the grey and check flags
 * vary. BuildContextMenuWx walks the list in order, so whatever stands between Popup and EndPopup
 * lands in the submenu.
 */
#include "world/mouse/ContextMenu.h"

#include "resources/Ids.h"

namespace world {

std::vector<ContextMenuLine> ContextMenuLines(const ContextMenuState& s) {
    using L = ContextMenuLine;
    // Embedding greys the item and also drops its check mark, even while showNavAids is true.
    const bool navAidsChecked = s.showNavAids && !s.embedded;
    // Gravity applies to walking only.
    const bool gravityUsable = s.mode != 0 && s.mode != 2;
    // The three flags are grayed, checked, checkable, all bool, so a swapped pair still compiles.
    // With gravity on, mode 1 gives an enabled, checked Gravity line, while mode 2 gives a grey,
    // unchecked one.
    return {
        {L::Item, ID_GO_BACK, "Back..", !s.canGoBack, false, false},
        {L::Item, ID_GO_FORWARD, "Forward..", !s.canGoForward, false, false},
        {L::Separator, 0, nullptr, false, false, false},
        {L::Item, ID_NAVIGATION_AIDS, "View Navigation Aids..", s.embedded, navAidsChecked, true},
        {L::Item, ID_VIEWING_OPTIONS, "Viewing Options..", false, false, false},
        {L::Separator, 0, nullptr, false, false, false},
        {L::Item, ID_MODE_MODEL, "Model Mode..", false, s.mode == 0, true},
        {L::Item, ID_MODE_WALK, "Walk Mode..", false, s.mode == 1, true},
        {L::Item, ID_MODE_FLY, "Fly Mode..", false, s.mode == 2, true},
        {L::Separator, 0, nullptr, false, false, false},
        {L::Item, ID_HEADLIGHT, "Headlight..", false, s.headlight, true},
        {L::Item, ID_COLLISION, "Collision..", false, s.collision, true},
        {L::Item, ID_GRAVITY, "Gravity..", !gravityUsable, gravityUsable && s.gravity, true},
        {L::Separator, 0, nullptr, false, false, false},
        {L::Item, ID_RESET_SCENE, "Restore Scene..", false, false, false},
        {L::Popup, 0, "View Positions..", false, false, false},
        {L::Item, ID_NEXT_VIEW, "Next View..", false, false, false},
        {L::Item, ID_PREVIOUS_VIEW, "Previous View..", false, false, false},
        {L::Item, ID_ADD_VIEW, "Add View..", false, false, false},
        {L::Item, ID_SELECT_POSITIONS, "Select Positions..", false, false, false},
        {L::EndPopup, 0, nullptr, false, false, false},
        {L::Separator, 0, nullptr, false, false, false},
        {L::Item, ID_APP_ABOUT, "About..", false, false, false},
        {L::Item, ID_HELP, "Help..", false, false, false},
    };
}

}  // namespace world
