// The pictures of the travelers tree, by resource id: the root, a user, a file, and a
// switch that is on or off. XPM with a fixed palette, like the positions tree's.
#pragma once
#include <wx/bitmap.h>

enum {
    IDI_TRAVELERS_ROOT = 128,  // "Tolmen Travelers"
    IDI_TRAVELER = 129,        // one user
    IDI_TRAVELER_FILE = 487,   // a file, and the file categories
    IDI_SWITCH_ON = 535,
    IDI_SWITCH_OFF = 536,
};

namespace res {

// An invalid bitmap for any other id.
wxBitmap LoadTravelerBitmap(int id);

}  // namespace res
