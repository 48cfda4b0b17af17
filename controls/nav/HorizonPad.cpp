/*
 * Draws the heading dial and turns mouse input on it into camera changes. Clicks and drags go
 * through HeadingAt to the view, and the viewer's direction comes back through SetNeedle when the
 * dial is painted. m_paintedMarker links the two ways: RaiseOverView compares it with where the
 * marker belongs now and asks for a paint only if they differ. A left press switches the view's
 * motion draw style on, and EndDrag switches it off.
 */
#include "controls/nav/HorizonPad.h"

#include "controls/nav/NavCamera.h"
#include "controls/nav/Pads.h"
#include "controls/nav/Recolour.h"
#include "resources/Ids.h"
#include "resources/bitmaps/NavBitmaps.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"
#include "world/ViewFrame.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <cmath>

namespace controls {

// Window y grows downwards, so the top of the dial has theta -pi/2 and heading 0; the right side
// gives pi/2 and the left 3pi/2. At the exact centre both parts are 1e-8, which gives theta pi/4,
// a defined direction.
DialHeading HeadingAt(int x, int y) {
    float dx = static_cast<float>(x - 33);
    float dy = static_cast<float>(y - 37);
    if (dx == 0.0f) dx = 1e-8f;
    if (dy == 0.0f) dy = 1e-8f;
    const float theta = std::atan2(dy, dx);
    return {std::cos(theta), std::sin(theta), theta + 1.570796325f};
}

}  // namespace controls

namespace {

constexpr int kDialWidth = 67;
constexpr int kDialHeight = 70;
// The dial's part of the pad strip starts at this column.
constexpr int kStripX = 96;

// The marker (icon 416), loaded at the first drawing and kept for the process.
const wxBitmap& HeadingMarker() {
    // Held by a pointer that is never deleted, so no bitmap destructor runs at process exit, after
    // wx has shut down. A failed load is kept as well, hence the IsOk test in OnPaint.
    static const wxBitmap* marker = new wxBitmap(res::LoadNavBitmap(IDI_HEADING_MARKER));
    return *marker;
}

float Distance(int x, int y) {
    float dx = static_cast<float>(x - 33);
    float dy = static_cast<float>(y - 37);
    if (dx == 0.0f) dx = 1e-8f;
    if (dy == 0.0f) dy = 1e-8f;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

CArtificialHorizonPad::CArtificialHorizonPad() = default;

CArtificialHorizonPad::~CArtificialHorizonPad() = default;

bool CArtificialHorizonPad::Create(wxWindow* parent, const char* name, const wxRect& rect, int id) {
    // With this style wx does not erase the background before a paint, so OnPaint fills it itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, res::WxId(id), rect.GetPosition(), rect.GetSize(), wxBORDER_NONE,
                          name))
        return false;
    Bind(wxEVT_PAINT, &CArtificialHorizonPad::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CArtificialHorizonPad::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CArtificialHorizonPad::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CArtificialHorizonPad::OnLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &CArtificialHorizonPad::OnRightDown, this);
    Bind(wxEVT_RIGHT_UP, &CArtificialHorizonPad::OnRightUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CArtificialHorizonPad::OnLeftDClick, this);
    return true;
}

void CArtificialHorizonPad::SetNeedle(float x, float z) {
    // A bad direction leaves the last needle in place; letting it through would make the cast to
    // int in MarkerOriginFor undefined.
    if (!std::isfinite(x) || !std::isfinite(z)) return;
    m_needleX = 22.0f * x;
    m_needleZ = 22.0f * z;
}

void CArtificialHorizonPad::SetDirection(float x, float z) {
    SetNeedle(x, z);
}

// The argument is ignored; the value comes from the viewer, and without one the old pitch stays.
void CArtificialHorizonPad::UpdatePitch(float) {
    CDunelView* view = controls::FrameView(m_pFrame);
    if (!view || !view->GetViewer()) return;
    SbVec3f direction;
    m_fPitch = view->GetViewer()->GetViewDirection(direction)[1];
}

void CArtificialHorizonPad::RaiseOverView() {
    CDunelView* view = controls::FrameView(m_pFrame);
    if (!GetHandle() || !view || !view->GetViewer()) return;
    const float x = view->GetViewer()->GetViewDirectionX();
    const float z = view->GetViewer()->GetViewDirectionZ();
    if (!std::isfinite(x) || !std::isfinite(z)) return;
    // Compares whole pixels: from x = 0, a change to 0.01 gives 27.22, cut to the same 27, and
    // paints nothing, while 0.05 gives 28.1 and repaints. The needle itself is left for OnPaint to
    // set.
    if (MarkerOriginFor(22.0f * x, 22.0f * z) != m_paintedMarker) Refresh(false);
}

wxPoint CArtificialHorizonPad::MarkerOrigin() const {
    return MarkerOriginFor(m_needleX, m_needleZ);
}

// Straight ahead, needle (0, -22), gives (27, 8). For a unit direction the results stay within 5
// to 49 and 8 to 52, so the ball fits the dial and the cast never meets a negative number.
wxPoint CArtificialHorizonPad::MarkerOriginFor(float needleX, float needleZ) {
    // The ball (12 across) is centred on the needle's end, from the drawing centre (33, 36).
    return wxPoint(static_cast<int>(33.0f + needleX - 6.0f),
                   static_cast<int>(36.0f + needleZ - 6.0f));
}

void CArtificialHorizonPad::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    // Drawn off screen first, so the marker never flickers over the ring.
    wxBitmap buffer(kDialWidth, kDialHeight);
    wxMemoryDC mem(buffer);
    mem.SetBackground(wxBrush(controls::ButtonFace()));
    mem.Clear();
    if (wxBitmap* strip = controls::PreparedPadStrip(controls::PadStripUser::HeadingDial)) {
        const wxRect part =
            wxRect(kStripX, 0, kDialWidth, kDialHeight).Intersect(wxRect(strip->GetSize()));
        // A strip narrower or lower than expected is copied only as far as it reaches.
        if (!part.IsEmpty()) {
            wxMemoryDC src;
            src.SelectObjectAsSource(*strip);
            mem.Blit(0, 0, part.width, part.height, &src, part.x, part.y);
        }
    }
    CDunelView* view = controls::FrameView(m_pFrame);
    if (view && view->GetViewer()) {
        // The heading as of the viewer's last picture.
        SetNeedle(view->GetViewer()->GetViewDirectionX(), view->GetViewer()->GetViewDirectionZ());
        const wxBitmap& marker = HeadingMarker();
        if (marker.IsOk()) mem.DrawBitmap(marker, MarkerOrigin(), true);
        // Recorded even if the marker failed to load; otherwise RaiseOverView would ask for a
        // paint after each picture.
        m_paintedMarker = MarkerOrigin();
    } else {
        // No real marker position equals this, so the first picture after a viewer appears
        // repaints the dial.
        m_paintedMarker = wxPoint(-1000, -1000);
    }
    // The bitmap must leave the memory DC before it is drawn, since wx does not allow drawing one
    // that is still selected.
    mem.SelectObject(wxNullBitmap);
    dc.DrawBitmap(buffer, 0, 0);
}

void CArtificialHorizonPad::SetHeadingFrom(int x, int y) {
    CDunelView* view = controls::FrameView(m_pFrame);
    if (!view) return;
    const controls::DialHeading h = controls::HeadingAt(x, y);
    view->SetHeading(h.cosTheta, h.heading);
    // Sets the needle without a Refresh; RaiseOverView notices the moved marker after the view's
    // next picture.
    SetNeedle(h.cosTheta, h.sinTheta);
}

void CArtificialHorizonPad::EndDrag() {
    m_bHeadingDragging = 0;
    if (CDunelView* view = controls::FrameView(m_pFrame)) view->SetMotionDrawStyle(0);
}

void CArtificialHorizonPad::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
    CDunelView* view = controls::CameraView(m_pFrame);
    if (!view) return;
    const int x = event.GetX(), y = event.GetY();
    view->SetMotionDrawStyle(1);
    // Distance is tested before the rectangle, so the corner (31, 35), 2.83 pixels out, turns the
    // camera although m_levelRect contains it.
    if (Distance(x, y) > 2.0f) {
        SetHeadingFrom(x, y);
        m_bHeadingDragging = 1;
    } else if (m_levelRect.Contains(x, y)) {
        controls::LevelPitch(*view);
    }
}

void CArtificialHorizonPad::OnMotion(wxMouseEvent& event) {
    event.Skip();
    if (!m_bHeadingDragging) return;
    // The dial takes no capture, so a release elsewhere is never seen: the first move
    // without the button ends the drag.
    if (!event.LeftIsDown()) {
        EndDrag();
        return;
    }
    CDunelView* view = controls::CameraView(m_pFrame);
    if (!view) return;
    // No distance test during a drag: crossing the middle keeps turning the camera.
    SetHeadingFrom(event.GetX(), event.GetY());
    view->SetMotionDrawStyle(1);
}

void CArtificialHorizonPad::OnLeftUp(wxMouseEvent& event) {
    // Not tied to m_bHeadingDragging, because a press on the dot also switched the motion style
    // on.
    EndDrag();
    event.Skip();
}

void CArtificialHorizonPad::OnRightDown(wxMouseEvent& event) {
    event.Skip();
    CDunelView* view = controls::CameraView(m_pFrame);
    if (view && m_levelRect.Contains(event.GetX(), event.GetY())) controls::LevelRoll(*view);
}

void CArtificialHorizonPad::OnRightUp(wxMouseEvent& event) {
    if (CDunelView* view = controls::FrameView(m_pFrame)) view->SetMotionDrawStyle(0);
    event.Skip();
}

// The second press of a double click arrives here and not as another left-down, so OnLeftDown has
// already handled the first.
void CArtificialHorizonPad::OnLeftDClick(wxMouseEvent& event) {
    event.Skip();
    CDunelView* view = controls::CameraView(m_pFrame);
    if (!view || !m_levelRect.Contains(event.GetX(), event.GetY())) return;
    controls::LevelPitch(*view);  // levels the roll as well
    controls::LevelRoll(*view);
}
