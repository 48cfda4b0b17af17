// Stand-ins for the bars, pads and buttons that are still to be built: windows of the
// final class name, id, window name and size, with the calls the frame makes on them
// and the least behaviour that keeps those calls right. The work that builds a control
// replaces its class here with the real one (in a file of its own) and deletes the
// stand-in; when the last one goes, so does this folder.
#pragma once

#include "controls/DialogBar.h"

#include <wx/window.h>

#include <string>

class CAviWnd;
class CViewFrame;
class wxBitmap;

// An empty child window that outlines itself, so layouts can be seen.
class CPlaceholderWindow : public wxWindow {
public:
    CPlaceholderWindow() = default;
    bool Create(wxWindow* parent, const char* name, const wxRect& rect, int id);
    CViewFrame* m_pFrame = nullptr;

private:
    void OnPaint(wxPaintEvent& event);
};

// ---- the pads of the pad bar ---------------------------------------------------------

// The move pad.
class CPad : public CPlaceholderWindow {
public:
    // Drawn again over the picture the view just drew.
    void RaiseOverView() {}
};

// The heading dial.
class CArtificialHorizonPad : public CPlaceholderWindow {
public:
    // The needle to the camera's view direction (x, z).
    void SetNeedle(float, float) {}
    // The dial's direction after a new camera.
    void SetDirection(float, float) {}
    // The pitch from the camera's down vector (its y).
    void UpdatePitch(float) {}
    void RaiseOverView() {}
};

class CLookupPad : public CPlaceholderWindow {
public:
    // The knob back to its rest, repainted.
    void ResetKnob() {}
};

class CElevPad : public CPlaceholderWindow {};

namespace controls {

// The pad strip (bitmap 484, 188 x 72): a plain button-face strip for now.
wxBitmap* LoadPadStripBitmap();

}  // namespace controls

// ---- the buttons of the navigation bar -----------------------------------------------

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
    // Shown pressed (a mode button of the current mode) or released.
    void SetState(bool) {}
    int m_nKind, m_nUp, m_nDown;
};

// ---- the bars ------------------------------------------------------------------------

class CChatDialogBar : public CDialogBar {
public:
    // Dialog template 437 is 534 x 82 dialog units.
    static wxSize TemplateSize(wxWindow* parent);
};

class CTravelersBar : public CDialogBar {
public:
    // Closes the media window's movie and destroys the window.
    ~CTravelersBar() override;
    // Dialog template 438 is 120 x 233 dialog units.
    static wxSize TemplateSize(wxWindow* parent);

    // The media window received sounds and movies play in; the frame makes it.
    CAviWnd* m_pMediaWnd = nullptr;
};
