/*
 * Picks the XPM for a spinner id and recolours its grey to the system's button face before making
 * the bitmap.
 */
#include "resources/bitmaps/SpinnerBitmaps.h"

#include <wx/image.h>
#include <wx/settings.h>

#include "resources/bitmaps/spin_down.xpm"
#include "resources/bitmaps/spin_down_pressed.xpm"
#include "resources/bitmaps/spin_up.xpm"
#include "resources/bitmaps/spin_up_pressed.xpm"

namespace resources {

namespace {

const char* const* SpinnerXpm(int id) {
    switch (id) {
        case IDB_SPIN_UP:
            return spin_up_xpm;
        case IDB_SPIN_DOWN:
            return spin_down_xpm;
        case IDB_SPIN_UP_PRESSED:
            return spin_up_pressed_xpm;
        case IDB_SPIN_DOWN_PRESSED:
            return spin_down_pressed_xpm;
        default:
            return nullptr;
    }
}

}  // namespace

wxBitmap LoadSpinnerBitmap(int id) {
    const char* const* xpm = SpinnerXpm(id);
    if (!xpm) return wxBitmap();
    wxImage image(xpm);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // Replaces exact matches of the grey only, so the XPM must use precisely C0C0C0 for its face.
    // The colour is read on each call, so bitmaps loaded earlier keep the old one.
    if (face.IsOk()) image.Replace(0xC0, 0xC0, 0xC0, face.Red(), face.Green(), face.Blue());
    return wxBitmap(image);
}

}  // namespace resources
