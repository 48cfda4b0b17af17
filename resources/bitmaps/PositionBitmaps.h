// The pictures of the positions tree, by resource id: the expand boxes, the root and
// category picture and the camera of every position. Drawn here as XPM with a fixed
// palette and no antialiasing, so they look the same on every display.
#pragma once
#include <wx/bitmap.h>

enum {
    IDI_TREE_COLLAPSED = 359,   // box with a plus sign
    IDI_TREE_EXPANDED = 360,    // box with a minus sign
    IDI_POSITION_GROUP = 361,   // the root and the two categories
    IDI_CAMERA_POSITION = 362,  // one camera position
};

namespace res {

// An invalid bitmap for any other id. Each picture lies in the top-left corner of
// its image; transparent pixels carry a mask.
wxBitmap LoadPositionBitmap(int id);

}  // namespace res
