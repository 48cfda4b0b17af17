// The About box's picture (569): the program's icon, drawn by scripts/draw-icon as a
// 64 x 64 XPM in the icon's own colours on a transparent ground.
#pragma once
#include <wx/bitmap.h>

enum { IDB_ABOUT_PICTURE = 569 };

namespace res {

wxBitmap LoadAboutPicture();

}  // namespace res
