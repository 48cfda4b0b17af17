// Stand-ins for the bars, pads and buttons that are still to be built: windows of the
// final class name, id, window name and size, with no behaviour. Each is replaced by
// its real class (and this header's entry removed) when that control is built.
#pragma once

#include "shell/DialogBar.h"

#include <wx/window.h>

#include <string>

class CMainFrame;

// An empty child window that outlines itself, so layouts can be seen.
class CPlaceholderWindow : public wxWindow {
public:
    CPlaceholderWindow() = default;
    bool Create(wxWindow* parent, const char* name, const wxRect& rect, int id);
    CMainFrame* m_pFrame = nullptr;

private:
    void OnPaint(wxPaintEvent& event);
};

// Pads of the pad bar.
class CPad : public CPlaceholderWindow {};
class CArtificialHorizonPad : public CPlaceholderWindow {};
class CLookupPad : public CPlaceholderWindow {};
class CElevPad : public CPlaceholderWindow {};

// The next and previous view buttons: (kind, up bitmap, down bitmap, spare bitmap).
class CNextViewButton : public CPlaceholderWindow {
public:
    CNextViewButton(int kind, int up, int down, int spare)
        : m_nKind(kind), m_nUp(up), m_nDown(down), m_nSpare(spare) {}
    int m_nKind, m_nUp, m_nDown, m_nSpare;
};
class CPrevViewButton : public CPlaceholderWindow {
public:
    CPrevViewButton(int kind, int up, int down, int spare)
        : m_nKind(kind), m_nUp(up), m_nDown(down), m_nSpare(spare) {}
    int m_nKind, m_nUp, m_nDown, m_nSpare;
};

// A bitmap button of the navigation bar: (kind, up bitmap, down bitmap).
class CNavBitmapButton : public CPlaceholderWindow {
public:
    CNavBitmapButton(int kind, int up, int down) : m_nKind(kind), m_nUp(up), m_nDown(down) {}
    // Stands for subclassing the bar's control `id`: makes the window, sized to the
    // button's bitmap. False when the window fails.
    bool SubclassDlgItem(int id, wxWindow* bar, const wxSize& bitmapSize, const char* name);
    int m_nKind, m_nUp, m_nDown;
};

// Bars.
class CUrlDialogBar : public CDialogBar {
public:
    static constexpr int kHeight = 30;
};
class CChatDialogBar : public CDialogBar {
public:
    // Dialog template 437 is 534 x 82 dialog units.
    static wxSize TemplateSize(wxWindow* parent);
};
class CTravelersBar : public CDialogBar {
public:
    // Dialog template 438 is 120 x 233 dialog units.
    static wxSize TemplateSize(wxWindow* parent);
};

// The pad strip (bitmap 484, 188 x 72): a plain button-face strip for now.
class wxBitmap;
wxBitmap* LoadPadStripBitmap();
