// The heading dial of the pad bar: a compass seen from above. The marker on its ring
// shows where the camera looks, projected onto the ground, with the view's forward
// direction (-z) at the top; a click or drag on the ring turns the camera that way, the
// dot in the middle levels it.
#pragma once
#include <wx/gdicmn.h>
#include <wx/window.h>

#include "world/ViewFrame.h"

class wxMouseEvent;
class wxPaintEvent;

namespace controls {

// What a point of the dial means: the angle theta of (x - 33, y - 37) (a zero
// component counts as 1e-8) and the heading theta + pi/2 handed to the view.
struct DialHeading {
    float cosTheta;
    float sinTheta;
    float heading;
};
DialHeading HeadingAt(int x, int y);

}  // namespace controls

class CArtificialHorizonPad : public wxWindow {
public:
    CArtificialHorizonPad();
    ~CArtificialHorizonPad() override;

    // The window "ArtificialHorizonPad" in the pad bar; false when it cannot be made.
    bool Create(wxWindow* parent, const char* name, const wxRect& rect, int id);

    // The marker 22 pixels from the centre along (x, z), a horizontal unit direction.
    void SetNeedle(float x, float z);
    void SetDirection(float x, float z);
    // Keeps the viewer's view direction's y; nothing draws it.
    void UpdatePitch(float value);

    // The view drew a picture: the dial is drawn again when the heading it showed moves
    // the marker (only then, or every picture would expose the view and draw it again).
    void RaiseOverView();

    // Where the marker's top-left corner goes now (window coordinates), and for a needle.
    wxPoint MarkerOrigin() const;
    static wxPoint MarkerOriginFor(float needleX, float needleZ);

    bool AcceptsFocus() const override { return false; }

    world::FrameRef m_pFrame;
    float m_fPitch = -1.0f;
    float m_needleX = 0.0f;
    float m_needleZ = -24.0f;
    int m_bHeadingDragging = 0;
    wxRect m_levelRect{31, 35, 4, 4};

private:
    // Where the last paint put the marker (none: no marker drawn).
    wxPoint m_paintedMarker{-1000, -1000};

    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void SetHeadingFrom(int x, int y);
    void EndDrag();
};
