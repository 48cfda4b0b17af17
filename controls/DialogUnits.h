// Dialog layouts are given in dialog units (a quarter of the font's average
// character width across, an eighth of its height down); these turn them into
// pixels of the dialog's own font, so the layout follows the font as it should.
#pragma once
#include <wx/font.h>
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

// The dialog base unit of a window's own font (the toolkit's conversions above use the
// top-level window's font): the average letter width and the line height.
inline wxSize FontBaseUnit(wxWindow* w) {
    int cx = 0, cy = 0;
    w->GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &cx, &cy);
    return wxSize((cx / 26 + 1) / 2, cy);
}

// Dialog units in the window's own font.
class OwnDlu {
public:
    explicit OwnDlu(wxWindow* w) : m_base(FontBaseUnit(w)) {}
    wxPoint Pos(int x, int y) const { return wxPoint(x * m_base.x / 4, y * m_base.y / 8); }
    wxSize Size(int w, int h) const { return wxSize(w * m_base.x / 4, h * m_base.y / 8); }

private:
    wxSize m_base;
};

// The fixed layouts of the frame's bars were drawn for a font whose dialog base unit is
// 6 pixels across (their pixel sizes follow from it). Gives the window the largest font,
// no bigger than its own, whose base unit is at most that, so the layout keeps its size
// (7 points at the least: smaller would not be read).
inline void UseTemplateFont(wxWindow* w) {
    wxFont font = w->GetFont();
    if (!font.IsOk()) return;
    for (double pt = font.GetFractionalPointSize(); pt >= 7.0; pt -= 0.5) {
        font.SetFractionalPointSize(pt);
        w->SetFont(font);
        if (FontBaseUnit(w).x <= 6) return;
    }
}

// A control placed smaller than the toolkit draws it (a check box of 10 dialog units in a
// small font) makes the toolkit complain: it gets the size it needs, wider to the right and
// higher about the same middle.
inline void GrowToBestSize(wxWindow* control) {
    const wxRect r = control->GetRect();
    const wxSize need = control->GetBestSize();
    const int h = need.y > r.height ? need.y : r.height;
    control->SetSize(r.x, r.y - (h - r.height) / 2, need.x > r.width ? need.x : r.width, h);
}

}  // namespace controls
