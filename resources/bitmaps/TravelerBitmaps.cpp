/*
 * Builds the bitmap for a travelers-tree id from XPM data compiled in here; a new id needs both a
 * header entry and a switch case, or it falls to the default and loads as an invalid bitmap.
 */
#include "resources/bitmaps/TravelerBitmaps.h"

#include "resources/bitmaps/switch_off.xpm"
#include "resources/bitmaps/switch_on.xpm"
#include "resources/bitmaps/traveler_file.xpm"
#include "resources/bitmaps/traveler_user.xpm"
#include "resources/bitmaps/travelers_root.xpm"

wxBitmap res::LoadTravelerBitmap(int id) {
    switch (id) {
        case IDI_TRAVELERS_ROOT:
            return wxBitmap(travelers_root_xpm);
        case IDI_TRAVELER:
            return wxBitmap(traveler_user_xpm);
        case IDI_TRAVELER_FILE:
            return wxBitmap(traveler_file_xpm);
        case IDI_SWITCH_ON:
            return wxBitmap(switch_on_xpm);
        case IDI_SWITCH_OFF:
            return wxBitmap(switch_off_xpm);
        default:
            return wxBitmap();
    }
}
