// Dialog layouts are given in dialog units (a quarter of the font's average
// character width across, an eighth of its height down); these turn them into
// pixels of the dialog's own font, so the layout follows the font as it should.
#pragma once
#include <wx/window.h>

namespace controls {

inline wxPoint DluPos(wxWindow* dlg, int x, int y) {
    return dlg->ConvertDialogToPixels(wxPoint(x, y));
}
inline wxSize DluSize(wxWindow* dlg, int w, int h) {
    return dlg->ConvertDialogToPixels(wxSize(w, h));
}
// Sets the dialog's client area to w x h dialog units.
inline void SetDluClientSize(wxWindow* dlg, int w, int h) {
    dlg->SetClientSize(DluSize(dlg, w, h));
}

}  // namespace controls
