// The pads of the pad bar that move the camera without the mouse entering the 3D view:
// the pitch pad (a gauge whose pointer row sets the pitch), the move pad (a dial:
// holding a button on it moves and turns by the pointer's offset from its centre, a
// double click keeps the motion going hands-free) and the elevation pad (a gauge whose
// pointer raises and lowers the camera). All three paint from the shared pad strip.
#pragma once
#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <cstdint>

#include "world/ViewFrame.h"

class wxMouseEvent;
class wxMouseCaptureLostEvent;
class wxFocusEvent;
class wxPaintEvent;
class wxTimerEvent;

namespace controls {
enum class PadStripUser;

// The shared pad strip, recoloured from the seeds of `user` unless a pad did it already
// for this strip; null when no frame holds a strip.
wxBitmap* PreparedPadStrip(PadStripUser user);
// The shared pad strip as it is; null when no frame holds one.
wxBitmap* CurrentPadStrip();

// A pad window of the pad bar: made plain, never focused, painted from the strip.
class PadWindow : public wxWindow {
public:
    bool Create(wxWindow* parent, const char* name, const wxRect& rect, int id);
    bool AcceptsFocus() const override { return false; }

    world::FrameRef m_pFrame;

protected:
    // Paints the pad: the button face, then the strip's region `part` at (0, 0).
    static void PaintStrip(wxDC& dc, wxBitmap* strip, const wxRect& part);
    // Puts a pointer at `value`; the pad is repainted only when the pointer moved (the pad
    // lies over the 3D view, and a repaint there is not free).
    void MovePointer(int& row, int value);
    virtual void OnPaint(wxPaintEvent& event) = 0;
};

}  // namespace controls

class CLookupPad : public controls::PadWindow {
public:
    CLookupPad();
    ~CLookupPad() override;
    bool Create(wxWindow* parent, const char* name, const wxRect& rect, int id);
    // The pointer back at its rest row (repainted when it was elsewhere).
    void ResetKnob();

    int m_nKnobY = 33;
    wxRect m_hitRect{6, 14, 22, 47};
    int m_bKnobDragging = 0;
    wxBitmap m_knobBitmap;
    int m_bKnobLoaded = 0;

private:
    void OnPaint(wxPaintEvent& event) override;
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void Track(int y);
    void EndDrag();
};

class CPad : public controls::PadWindow {
public:
    CPad();
    ~CPad() override;
    bool Create(wxWindow* parent, const char* name, const wxRect& rect, int id);

    // The pointer's offset from the dial's centre as the view steers by it (x to the
    // left, y upward; 4 pixels each side of the centre count as 0).
    wxPoint OffsetOf(int x, int y) const;
    bool IsTimerRunning() const { return m_timer.IsRunning(); }
    // The view drew a picture under the pad bar.
    void RaiseOverView();
    // One tick of timer 32000.
    void OnTimerTick();
    // The pad lets go of the camera: no latch, no stepping timer, no capture (the view
    // resets its own drag state).
    void StopMotion();

    // Hands-free motion is latched; the last pointer position over the pad. Each frame
    // has its own move pad, so two instances on one page never steer each other.
    int16_t m_bPadLatched = 0;
    wxPoint m_padPoint{0, 0};

private:
    void OnPaint(wxPaintEvent& event) override;
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    // Navigate with the kind the view holds and the offset of (x, y).
    void Step(int x, int y);
    void StepBy(const wxPoint& offset);
    // A cycling view button stops; true when one did.
    bool StopCyclingButtons();
    // The latched motion ends (the release that follows stops it).
    void Unlatch();
    // The motion stops at once, as at the release of the button that drives it.
    void StopLeft();
    void StopRight();
    void TakeCapture();
    void DropCapture();

    wxTimer m_timer;
};

class CElevPad : public controls::PadWindow {
public:
    CElevPad();
    ~CElevPad() override;
    bool Create(wxWindow* parent, const char* name, const wxRect& rect, int id);
    // The pointer back at its rest row (repainted when it was elsewhere).
    void ResetKnob();

    int m_nKnobY = 33;
    wxRect m_hitRect{4, 14, 14, 47};
    int m_bKnobDragging = 0;
    float m_fStartHeight = 0.0f;
    wxBitmap m_knobBitmap;
    int m_bPainted = 0;

private:
    void OnPaint(wxPaintEvent& event) override;
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void Track(int y);
};
