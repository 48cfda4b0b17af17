// The pictures of the navigation controls, by resource id: the pad strip and its two
// pointers, the heading marker, the navigation bar's buttons (released and pressed),
// the view buttons and the status lamps. Drawn by scripts/draw-nav-bitmaps as XPM from
// a fixed palette with no antialiasing, on the grey that the controls flood-fill with
// the button face at run time.
#pragma once
#include <wx/bitmap.h>

enum {
    IDB_WALK_UP = 334,       // walking figure
    IDB_FLY_UP = 335,        // aeroplane
    IDB_MODEL_UP = 336,      // cube
    IDB_POSITIONS_UP = 338,  // film camera on a tripod (30 x 22)
    IDB_OPTIONS_UP = 339,    // the word Options (45 x 22)
    IDB_RESET_UP = 341,      // the word Reset (45 x 22)
    IDB_WALK_DOWN = 342,
    IDB_FLY_DOWN = 343,
    IDB_MODEL_DOWN = 344,
    IDB_POSITIONS_DOWN = 346,
    IDB_OPTIONS_DOWN = 347,
    IDB_RESET_DOWN = 349,
    IDB_PREV_VIEW_UP = 405,
    IDB_PREV_VIEW_DOWN = 406,
    IDB_NEXT_VIEW_UP = 407,
    IDB_NEXT_VIEW_DOWN = 408,
    IDI_HEADING_MARKER = 416,  // 32 x 32, a ball 12 across in the top-left corner
    IDB_ELEV_POINTER = 480,    // 12 x 11
    IDB_PITCH_POINTER = 481,   // 12 x 11
    IDB_PAD_STRIP = 484,       // 188 x 72
    IDB_STATUS_LAMPS = 566,    // 66 x 20
};

namespace res {

// The grey of every picture's background (red, green and blue alike).
constexpr unsigned char kNavBitmapGrey = 0xC0;

// An invalid bitmap for any other id. The pointers and the marker carry a mask.
wxBitmap LoadNavBitmap(int id);

}  // namespace res
