/*
 * Builds a new bitmap from the compiled-in XPM data on each call.
 */
#include "resources/bitmaps/AboutPicture.h"

#include "resources/bitmaps/about_logo.xpm"

namespace res {

wxBitmap LoadAboutPicture() {
    return wxBitmap(about_logo_xpm);
}

}  // namespace res
