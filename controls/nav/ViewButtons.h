// The next and previous view buttons of the navigation bar: a click flies the camera to
// the neighbouring saved position; a double click cycles, stepping again each time the
// last flight and the reached position's dwell are over, until a position ends the
// cycle or the user stops it. The two are twins; ViewStepButton holds what they share.
#pragma once
#include <wx/bitmap.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <cstdint>

#include "world/ViewFrame.h"

class wxMouseEvent;
class wxPaintEvent;
class wxTimerEvent;

namespace controls {

// A duration in seconds as whole milliseconds; negative, NaN or none is 0, and one too
// long for 32 bits is the largest.
uint32_t SecondsToMs(float seconds);

class ViewStepButton : public wxWindow {
public:
    enum class Direction { Next, Previous };
    enum State : int16_t { kIdle = 0, kStepping = 1, kCycling = 2 };

    // (direction, kind, released picture, pressed picture, spare picture): each id that
    // is not 0 is loaded; a kind that is not 0 recolours the pictures' grey.
    ViewStepButton(Direction direction, int kind, int upId, int downId, int spareId);
    ~ViewStepButton() override;

    bool Create(wxWindow* parent, const char* name, const wxRect& rect, int id);

    // Ends cycling (the view's and the move pad's presses, the destructor).
    void StopCycling();
    // One tick of the cycling timer: a step once the last flight and dwell are over.
    void OnTimerTick();
    bool IsTimerRunning() const { return m_timer.IsRunning(); }
    bool IsShowingPressed() const { return m_bShowDown; }

    bool AcceptsFocus() const override { return false; }

    world::FrameRef m_pFrame;
    int16_t m_nState = kIdle;
    wxBitmap m_upBitmap, m_downBitmap, m_spareBitmap;
    int m_bUpRecoloured = 0, m_bDownRecoloured = 0;
    int m_nKind;
    uint32_t m_nStepStart = 0;
    uint32_t m_nDwellMs = 0;
    uint32_t m_nFlightMs = 0;

protected:
    // The command handler of Next View / Previous View.
    void OnCommand();

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnTimer(wxTimerEvent& event);
    // A flight to the neighbouring position; 1, or 0 when none could be reached.
    int Step();
    bool HasCurrentPosition() const;
    void ShowPressed(bool down);
    void StartCycling();

    const Direction m_direction;
    wxTimer m_timer;
    bool m_bShowDown = false;
};

}  // namespace controls

class CNextViewButton : public controls::ViewStepButton {
public:
    CNextViewButton(int kind, int upId, int downId, int spareId);
    ~CNextViewButton() override;
    void OnNextView();
};

class CPrevViewButton : public controls::ViewStepButton {
public:
    CPrevViewButton(int kind, int upId, int downId, int spareId);
    ~CPrevViewButton() override;
    void OnPreviousView();
};
