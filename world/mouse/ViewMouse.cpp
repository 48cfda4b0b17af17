// The 3D view's mouse: drag navigation (turned into motion by Navigate on the view
// timer), clicks that follow anchors or move to the clicked point, the anchor tip
// while hovering, the context menu, and the mouse capture of a drag.
#include "world/mouse/ViewMouse.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <Inventor/SoPath.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoWWWAnchor.h>
#include <wx/cursor.h>
#include <wx/menu.h>
#include <wx/window.h>

#include "platform/Browser.h"
#include "platform/Warning.h"
#include "resources/Ids.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"
#include "world/ViewFrame.h"
#include "world/download/UrlResolve.h"
#include "world/mouse/ContextMenu.h"
#include "world/mouse/MapSuffix.h"
#include "world/mouse/TipWnd.h"

namespace world {
namespace {

int TrackWithWx(CDunelView* view, wxMenu* menu, int x, int y) {
    const int chosen = view->GetPopupMenuSelectionFromUser(*menu, wxPoint(x, y));
    return chosen == wxID_NONE ? 0 : res::CommandId(chosen);
}

ContextMenuTracker g_tracker = &TrackWithWx;

}  // namespace

void SetContextMenuTracker(ContextMenuTracker tracker) {
    g_tracker = tracker ? tracker : &TrackWithWx;
}

}  // namespace world

namespace {

// A press or release within this many pixels of the press point, in x and in y, is
// a click.
constexpr int kClickSlop = 2;

int16_t Clamp16(int v) {
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

bool IsClick(const int16_t press[2], int x, int y) {
    return std::abs(x - press[0]) <= kClickSlop && std::abs(y - press[1]) <= kClickSlop;
}

unsigned MouseFlags(const wxMouseEvent& e) {
    unsigned flags = 0;
    if (e.LeftIsDown()) flags |= MK_LBUTTON;
    if (e.RightIsDown()) flags |= MK_RBUTTON;
    if (e.MiddleIsDown()) flags |= MK_MBUTTON;
    if (e.ShiftDown()) flags |= MK_SHIFT;
    if (e.ControlDown()) flags |= MK_CONTROL;
    return flags;
}

const wxCursor& ModeCursor(NavigationMode mode) {
    static const wxCursor model(wxCURSOR_SIZING);
    static const wxCursor arrow(wxCURSOR_ARROW);
    return mode == MODE_MODEL ? model : arrow;
}

const wxCursor& AnchorCursor() {
    static const wxCursor hand(wxCURSOR_HAND);
    return hand;
}

void ShowCursor(CDunelView& view, const wxCursor& cursor) {
    view.SetCursor(cursor);
    if (wxWindow* canvas = view.GetCanvas()) canvas->SetCursor(cursor);
}

// The window whose mouse input the view sees: the canvas over it, else the view.
wxWindow* InputWindow(CDunelView& view) {
    return view.GetCanvas() ? static_cast<wxWindow*>(view.GetCanvas()) : &view;
}

void TakeCapture(CDunelView& view, world::ViewMouseHookup& hook) {
    wxWindow* w = InputWindow(view);
    if (!hook.m_bCaptureLostBound) {
        w->Bind(wxEVT_MOUSE_CAPTURE_LOST,
                [&view](wxMouseCaptureLostEvent&) { view.OnCaptureLost(); });
        hook.m_bCaptureLostBound = true;
    }
    // One capture per drag, however many buttons join it.
    if (!w->HasCapture()) {
        w->CaptureMouse();
        ++hook.m_nCaptures;
    }
}

void ReleaseCapture(CDunelView& view) {
    wxWindow* w = InputWindow(view);
    if (w->HasCapture()) w->ReleaseMouse();
}

void HoverAnchor(CDunelView& view, int x, int y) {
    if (!view.PickAnchor(x, y).empty()) {
        ShowCursor(view, AnchorCursor());
        if (!view.m_pAnchorTip) {
            auto* tip = new CTipTextWnd(view.m_szAnchorDescription);
            if (tip->Create(10, 10, 640, 64, &view)) {
                view.m_pAnchorTip = tip;
                tip->Show();
                tip->Raise();
                tip->Refresh(false);
            } else {
                delete tip;
            }
        } else {
            // Whenever the text changes, the tip shows the new one.
            view.m_pAnchorTip->SetText(view.m_szAnchorDescription);
            view.m_pAnchorTip->Show();
            view.m_pAnchorTip->Raise();
        }
        view.m_bAnchorHover = 1;
        return;
    }
    if (view.m_bAnchorHover) {
        if (view.m_pAnchorTip) view.m_pAnchorTip->Hide();
        ShowCursor(view, ModeCursor(view.m_nNavigationMode));
    }
    view.m_bAnchorHover = 0;
}

bool StopViewCycling(CDunelView& view) {
    auto* cycling = view.m_pFrame.Live<world::ViewCycling>();
    return cycling && cycling->StopViewCycling();
}

void PressModeButton(CDunelView& view) {
    if (view.FrameShowsNavigationAids())
        view.m_pFrame.Get<world::NavigationAids>()->ShowModeButtons(view.m_nNavigationMode);
}

float StopScale(const CDunelView& view) {
    return 1000.0f / view.m_stepScale;
}

}  // namespace

world::ViewMouseHookup::ViewMouseHookup(CDunelView* view) : m_pView(view) {
    // The canvas hands its mouse events on to the view (CGLView), so they arrive here
    // in the view's coordinates. Each is skipped on, so that other handlers bound on
    // the view (the frame's active-view watch) see it too, whatever the order.
    auto bind = [view](wxEventTypeTag<wxMouseEvent> type,
                       void (CDunelView::*handler)(unsigned, int, int)) {
        view->Bind(type, [view, handler](wxMouseEvent& e) {
            (view->*handler)(MouseFlags(e), e.GetX(), e.GetY());
            e.Skip();
        });
    };
    bind(wxEVT_LEFT_DOWN, &CDunelView::OnLButtonDown);
    bind(wxEVT_LEFT_UP, &CDunelView::OnLButtonUp);
    bind(wxEVT_RIGHT_DOWN, &CDunelView::OnRButtonDown);
    bind(wxEVT_RIGHT_UP, &CDunelView::OnRButtonUp);
    bind(wxEVT_LEFT_DCLICK, &CDunelView::OnLButtonDblClk);
    bind(wxEVT_RIGHT_DCLICK, &CDunelView::OnRButtonDblClk);
    view->Bind(wxEVT_MOTION, [view](wxMouseEvent& e) {
        view->OnSetCursor();
        view->OnMouseMove(MouseFlags(e), e.GetX(), e.GetY());
        e.Skip();
    });
}

// ---- motion ------------------------------------------------------------------------------

void CDunelView::Navigate(int16_t kind, float dx, float dy, float scale) {
    if (!m_pViewer) return;
    SoCamera* camera = m_pViewer->GetCamera();
    float depth =
        camera ? std::fabs(static_cast<float>(static_cast<int>(camera->farDistance.getValue())))
               : 0.0f;
    if (!(depth >= 0.1f)) depth = 0.1f;
    const float res = std::max(m_movementRes, 1.0f);
    const float turn = m_turnFactor / (20.0f / res);
    m_stepScale = std::sqrt(depth) * m_movementRes / 3.0f;
    // A scale that is no positive finite number moves nothing.
    const bool scaled = scale > 0.0f && std::isfinite(scale);
    auto dist = [&](float v) { return scaled ? v / scale : 0.0f; };
    const short mode = m_nNavigationMode;

    if (kind == 1) {
        if (dx == 0.0f) m_pViewer->TurnRightContinuous(0.0f, mode);
        if (dy == 0.0f) m_pViewer->MoveBackwardContinuous(0.0f, mode);
        if (dy > 0.0f) m_pViewer->MoveBackwardContinuous(dist(dy), mode);
        if (dy < 0.0f) m_pViewer->MoveForwardContinuous(dist(-dy), mode);
        if (dx < 0.0f) m_pViewer->TurnRightContinuous(turn * std::tan(-dx / 57.2958f), mode);
        if (dx > 0.0f) m_pViewer->TurnLeftContinuous(turn * std::tan(dx / 57.2958f), mode);
    } else if (kind == 2 && mode == MODE_WALK) {
        auto refreshRect = [this] {
            const wxSize size = GetClientSize();
            m_clientRect[0] = 0;
            m_clientRect[1] = 0;
            m_clientRect[2] = size.x;
            m_clientRect[3] = size.y;
        };
        if (dy > 0.0f) {
            refreshRect();
            m_pViewer->StepDown(dist(dy), mode);
        }
        if (dy < 0.0f) {
            refreshRect();
            m_pViewer->StepUp(dist(-dy), mode);
        }
        if (dx > 0.0f) {
            refreshRect();
            m_pViewer->StepRight(dist(-dx), mode);
        }
        if (dx < 0.0f) {
            refreshRect();
            m_pViewer->StepLeft(dist(dx), mode);
        }
    } else if (kind == 2 && mode == MODE_FLY) {
        if (dy != 0.0f) m_pViewer->PitchBy(-dy / 1000.0f, mode);
        if (dx != 0.0f) m_pViewer->RollBy(-dx / 1000.0f, mode);
    }
}

// ---- picking and anchors -----------------------------------------------------------------

std::string CDunelView::PickAnchor(int x, int y) {
    if (m_bDecodingTexture || m_bBusy || !m_pViewer || !m_pViewer->GetSceneManager() ||
        !m_pViewer->GetRoot())
        return std::string();
    const SbViewportRegion& vp = m_pViewer->GetSceneManager()->getViewportRegion();
    const int height = vp.getWindowSize()[1];
    SoRayPickAction pick(vp);
    // The same y flip as the events.
    pick.setPoint(SbVec2s(Clamp16(x), Clamp16(height - 1 - y)));
    pick.apply(m_pViewer->GetRoot());
    const SoPickedPoint* picked = pick.getPickedPoint();
    if (!picked) return std::string();
    // The anchor nearest the root on the picked path (derived types included).
    const SoFullPath* path = static_cast<const SoFullPath*>(picked->getPath());
    SoWWWAnchor* anchor = nullptr;
    for (int i = 0; path && i < path->getLength() && !anchor; ++i) {
        SoNode* node = path->getNode(i);
        if (node->isOfType(SoWWWAnchor::getClassTypeId())) anchor = static_cast<SoWWWAnchor*>(node);
    }
    if (!anchor) return std::string();
    m_pAnchorNode = anchor;
    m_szAnchorUrl = anchor->getFullURLName().getString();
    const SbString& description = anchor->description.getValue();
    m_szAnchorDescription = description.getLength() > 0 ? description.getString() : m_szAnchorUrl;
    m_strMapSuffix.clear();
    if (anchor->map.getValue() == SoWWWAnchor::POINT) {
        const SbVec3f p = picked->getObjectPoint();
        m_strMapSuffix = world::MapSuffix(p[0], p[1], p[2]);
        m_szAnchorUrl += m_strMapSuffix;
    }
    return m_szAnchorUrl;
}

const std::string& CDunelView::ResolveAnchorUrl(const std::string& url) {
    const world::ResolvedUrl r = world::ResolveUrl(url, NamesBase());
    // A world from the network cannot send the browser to a local file.
    m_strResolvedAnchorUrl = r.kind == world::UrlKind::Refused ? std::string() : r.text;
    return m_strResolvedAnchorUrl;
}

void CDunelView::FollowAnchor(const std::string& url) {
    const std::string resolved = ResolveAnchorUrl(url);
    if (resolved.empty()) {
        platform::Warn("the anchor \"" + url +
                       "\" is not followed: a world from the network may not name local files");
        return;
    }
    m_szAnchorUrl = resolved;
    if (m_pViewer) {
        m_pViewer->StopSpin();
        m_pViewer->EndFlight(0);
    }
    const std::string::size_type hash = resolved.find('#');
    if (hash != std::string::npos) {
        // A viewpoint of this world (the part after the first "#"); nothing is fetched.
        GoToPosition(resolved.substr(hash + 1));
        return;
    }
    m_bPendingStart = 0;
    const auto* page = m_pFrame.Get<world::PageHost>();
    NPP instance = page ? page->GetInstance() : nullptr;
    if (resolved.find(".wrl") != std::string::npos || resolved.find(".WRL") != std::string::npos) {
        // An anchor that carries a camera as its last child starts the next world there.
        auto* group = m_pAnchorNode && m_pAnchorNode->isOfType(SoGroup::getClassTypeId())
                          ? static_cast<SoGroup*>(m_pAnchorNode)
                          : nullptr;
        if (group && group->getNumChildren() > 1) {
            SoNode* last = group->getChild(group->getNumChildren() - 1);
            if (last->isOfType(SoCamera::getClassTypeId())) {
                auto* camera = static_cast<SoCamera*>(last);
                m_pendingStartOrientation = camera->orientation.getValue();
                m_pendingStartPosition = camera->position.getValue();
                m_bPendingStart = 1;
            }
        }
        // No target: the browser hands the world back to this instance.
        NPN_GetURL(instance, resolved.c_str(), nullptr);
    } else {
        NPN_GetURL(instance, resolved.c_str(), "_current");
    }
}

// ---- buttons -----------------------------------------------------------------------------

void CDunelView::OnLButtonDown(unsigned flags, int x, int y) {
    // A press while a view button cycles through the positions only stops it.
    if (StopViewCycling(*this)) return;
    PressModeButton(*this);
    TakeCapture(*this, m_mouseHookup);
    // A press puts a spinning world down, in every mode.
    if (m_pViewer) m_pViewer->StopSpin();
    // In model mode the press point serves the click test only.
    m_pressPoint[0] = Clamp16(x);
    m_pressPoint[1] = Clamp16(y);
    if (m_nNavigationMode == MODE_MODEL) {
        ForwardLButtonDown(flags, x, y);
    } else {
        m_nDragKind = 1;
        m_dragVector[0] = m_dragVector[1] = 0.0f;
    }
    SetMotionDrawStyle(1);
    m_bDragging = 1;
}

void CDunelView::OnLButtonUp(unsigned flags, int x, int y) {
    ReleaseCapture(*this);
    if (m_nNavigationMode == MODE_MODEL) ForwardLButtonUp(flags, x, y);
    if (m_bDragging) {
        m_dragVector[0] = m_dragVector[1] = 0.0f;
        m_nDragKind = 1;
        Navigate(1, 0.0f, 0.0f, StopScale(*this));
    }
    if (!m_pViewer) return;
    if (m_pViewer->IsFlying()) {
        // A click during a flight only ends the flight.
        m_pViewer->StopSpin();
        m_pViewer->EndFlight(0);
        m_bDragging = 0;
        SetMotionDrawStyle(0);
        return;
    }
    m_pViewer->EndFlight(0);
    m_bDragging = 0;
    if (!IsClick(m_pressPoint, x, y)) {
        SetMotionDrawStyle(0);
        return;
    }
    if (m_bAnchorHover) {
        const std::string url = PickAnchor(x, y);
        if (!url.empty()) {
            FollowAnchor(url);
            return;
        }
    }
    SetMotionDrawStyle(0);
    // In model mode the viewer examines the scene: a click there moves nothing.
    if (m_nNavigationMode != MODE_MODEL) {
        m_pViewer->MoveToClickedPoint(x, y, m_nNavigationMode);
        m_pViewer->RequestRedraw();
    }
}

void CDunelView::OnRButtonDown(unsigned, int x, int y) {
    PressModeButton(*this);
    TakeCapture(*this, m_mouseHookup);
    m_pressPoint[0] = Clamp16(x);
    m_pressPoint[1] = Clamp16(y);
    m_nDragKind = 2;
    m_dragVector[0] = m_dragVector[1] = 0.0f;
    m_bDragging = 1;
}

void CDunelView::OnRButtonUp(unsigned flags, int x, int y) {
    // The menu grabs the pointer itself.
    ReleaseCapture(*this);
    if (m_nNavigationMode == MODE_MODEL) ForwardRButtonUp(flags, x, y);
    if (IsClick(m_pressPoint, x, y)) {
        m_bDragging = 0;
        OpenContextMenu(x, y);
    }
    if (m_bDragging) {
        m_dragVector[0] = m_dragVector[1] = 0.0f;
        m_nDragKind = 2;
        SetMotionDrawStyle(0);
        Navigate(2, 0.0f, 0.0f, StopScale(*this));
    }
    m_bDragging = 0;
}

void CDunelView::OnLButtonDblClk(unsigned, int, int) {
    if (StopViewCycling(*this)) return;
    m_dragVector[0] = m_dragVector[1] = 0.0f;
    if (m_bDragging) {
        m_nDragKind = 2;
        Navigate(2, 0.0f, 0.0f, StopScale(*this));
        m_nDragKind = 1;
        Navigate(1, 0.0f, 0.0f, StopScale(*this));
    }
    if (m_pViewer) {
        m_pViewer->StopSpin();
        m_pViewer->EndFlight(0);
    }
}

void CDunelView::OnRButtonDblClk(unsigned, int, int) {
    m_dragVector[0] = m_dragVector[1] = 0.0f;
    if (m_bDragging) {
        m_nDragKind = 1;
        Navigate(1, 0.0f, 0.0f, StopScale(*this));
    }
    ResetView();
}

void CDunelView::OnMouseMove(unsigned flags, int x, int y) {
    if (m_nNavigationMode == MODE_MODEL) {
        ForwardMouseMove(flags, x, y);
    } else {
        m_currentPoint[0] = Clamp16(x);
        m_currentPoint[1] = Clamp16(y);
        m_dragVector[0] = static_cast<float>(m_pressPoint[0] - m_currentPoint[0]);
        m_dragVector[1] = static_cast<float>(m_currentPoint[1] - m_pressPoint[1]);
    }
    if (!m_bDragging) HoverAnchor(*this, x, y);
}

int CDunelView::OnSetCursor() {
    ShowCursor(*this, m_bAnchorHover ? AnchorCursor() : ModeCursor(m_nNavigationMode));
    return 1;
}

void CDunelView::OnCaptureLost() {
    // wx has released the capture already: end the drag as its button's release would.
    if (!m_bDragging) return;
    m_dragVector[0] = m_dragVector[1] = 0.0f;
    if (m_nDragKind == 1) {
        Navigate(1, 0.0f, 0.0f, StopScale(*this));
        if (m_pViewer) m_pViewer->EndFlight(0);
    } else {
        Navigate(2, 0.0f, 0.0f, StopScale(*this));
    }
    SetMotionDrawStyle(0);
    m_bDragging = 0;
}

// ---- context menu --------------------------------------------------

wxMenu* CDunelView::BuildContextMenu() {
    world::ContextMenuState state;
    const auto* history = m_pFrame.Get<world::UrlHistory>();
    const auto* aids = m_pFrame.Get<world::NavigationAids>();
    state.canGoBack = history && history->CanGoBack();
    state.canGoForward = history && history->CanGoForward();
    state.showNavAids = aids && aids->NavigationAidsShown();
    state.embedded = aids && aids->IsEmbedded();
    state.mode = m_nNavigationMode;
    state.headlight = m_pViewer && m_pViewer->IsHeadlightOn();
    state.collision = m_pViewer && m_pViewer->IsCollisionOn();
    state.gravity = m_pViewer && m_pViewer->IsGravityOn();
    return world::BuildContextMenuWx(world::ContextMenuLines(state));
}

void CDunelView::OpenContextMenu(int x, int y) {
    wxMenu* menu = BuildContextMenu();
    const int chosen = world::g_tracker(this, menu, x, y);
    delete menu;
    if (chosen) OnContextCommand(chosen);
}

void CDunelView::OnContextCommand(int id) {
    // To the view's own command handlers and no one else's: they run the item's update
    // rule first and skip a disabled command.
    wxCommandEvent event(wxEVT_MENU, res::WxId(id));
    event.SetEventObject(this);
    ProcessWindowEventLocally(event);
}
