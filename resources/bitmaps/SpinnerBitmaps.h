// The four halves of the value spinner, by resource id: up and down arrows, normal and
// pressed, 18 x 10 each. Drawn here as XPM with a fixed palette and no antialiasing.
#pragma once
#include <wx/bitmap.h>

enum {
    IDB_SPIN_UP = 371,
    IDB_SPIN_DOWN = 372,
    IDB_SPIN_UP_PRESSED = 373,
    IDB_SPIN_DOWN_PRESSED = 374,
};

namespace resources {

// An invalid bitmap for any other id. The grey face of the picture takes the system's
// button-face colour, so the spinner matches the dialog it sits in.
wxBitmap LoadSpinnerBitmap(int id);

}  // namespace resources
