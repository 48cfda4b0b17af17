// CGLView on wxGLCanvas.
#include "viewer/GLView.h"

#include <Inventor/SbTime.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/events/SoKeyboardEvent.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoNode.h>
#include <wx/dcclient.h>

#include <cstring>
#include <exception>
#include <string>

#include "platform/Paint.h"
#include "platform/Warning.h"
#include "viewer/SoMfcViewer.h"

CGLView::CGLView(const char* className) : wxWindow(), m_viewTimer(this, ID_TIMER_VIEW) {
    m_pLocationEvent = new SoLocation2Event;
    m_pMouseButtonEvent = new SoMouseButtonEvent;
    m_pKeyboardEvent = new SoKeyboardEvent;
    if (className && std::strcmp(className, "SoMfcViewer") == 0) {
        auto* viewer = new SoMfcViewer;
        viewer->SetHostView(this);
        m_pRenderArea = viewer;
    } else if (className && std::strcmp(className, "SoMfcRenderArea") == 0) {
        m_pRenderArea = new SoMfcRenderArea;
    }
}

CGLView::~CGLView() {
    // The toolkit's own destroy notice would come after this object is gone.
    Unbind(wxEVT_DESTROY, &CGLView::HandleDestroy, this);
    m_viewTimer.Stop();
    OnDestroyBase();
    if (SoMfcViewer* viewer = GetViewer()) viewer->SetHostView(nullptr);
    delete m_pRenderArea;
    m_pRenderArea = nullptr;
    delete m_pLocationEvent;
    delete m_pMouseButtonEvent;
    delete m_pKeyboardEvent;
}

SoMfcViewer* CGLView::GetViewer() const {
    if (m_pRenderArea && std::strcmp(m_pRenderArea->GetRuntimeClassName(), "SoMfcViewer") == 0) {
        return static_cast<SoMfcViewer*>(m_pRenderArea);
    }
    return nullptr;
}

long CGLView::PreCreateWindow(long style) {
    // Child window that clips its siblings and children, as a GL window must.
    return style | wxCLIP_CHILDREN | wxFULL_REPAINT_ON_RESIZE;
}

bool CGLView::CreateView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                         long style) {
    const uint32_t flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    if (!wxWindow::Create(parent, id, pos, size, PreCreateWindow(style), "CGLView")) return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxGLAttributes attrs;
    CGL::BuildAttributes(PFD_TYPE_RGBA, flags, attrs);
    // A display without accumulation buffers still gets a view; only the antialiased
    // style then draws in one pass.
    if (!wxGLCanvas::IsDisplaySupported(attrs))
        CGL::BuildAttributes(PFD_TYPE_RGBA, flags, attrs, false);
    if (!wxGLCanvas::IsDisplaySupported(attrs)) return false;
    m_pCanvas = new wxGLCanvas(this, attrs, wxID_ANY, wxPoint(0, 0), GetClientSize(),
                               wxFULL_REPAINT_ON_RESIZE, "CGLCanvas");
    m_pCanvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_pCanvas->Bind(wxEVT_PAINT, &CGLView::HandlePaint, this);
    m_pCanvas->Bind(wxEVT_ERASE_BACKGROUND, &CGLView::HandleErase, this);
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
          wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION,
          wxEVT_MOUSEWHEEL, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW}) {
        m_pCanvas->Bind(type, &CGLView::ForwardCanvasMouse, this);
    }
    Bind(wxEVT_PAINT, &CGLView::HandlePaint, this);
    Bind(wxEVT_SIZE, &CGLView::HandleSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, &CGLView::HandleErase, this);
    Bind(wxEVT_TIMER, &CGLView::HandleTimer, this, ID_TIMER_VIEW);
    Bind(wxEVT_SHOW, &CGLView::HandleShow, this);
    Bind(wxEVT_DESTROY, &CGLView::HandleDestroy, this);
    return OnCreate() == 0;
}

int CGLView::OnCreate() {
    if (!m_pRenderArea) return -1;
    if (!m_pCanvas ||
        !m_pRenderArea->Create(m_pCanvas, PFD_TYPE_RGBA,
                               PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER)) {
        return -1;
    }
    // The one timer that paces the system; it ends with the window.
    m_viewTimer.Start(res::kViewTimerPeriodMs);
    if (SoNode* root = GetDocumentRoot()) m_pRenderArea->SetSceneGraph(root);
    if (SoMfcViewer* viewer = GetViewer()) viewer->FrameScene();
    return 0;
}

void CGLView::OnSize(int, int width, int height) {
    if (width > 0 && height > 0 && m_pRenderArea) {
        m_pRenderArea->Resize(width, height);
        m_nWidth = width;
        m_nHeight = height;
    }
}

void CGLView::OnDraw(wxDC*) {
    // The context holder's Render: make current, draw, swap. (The render area's own
    // Render, which the same name hides, only draws.)
    if (!m_pRenderArea || m_bDestroyed) return;
    // Coin throws from its caches on data it cannot draw: that picture is skipped, and
    // the browser goes on with the next.
    std::string why;
    try {
        m_pRenderArea->CGL::Render();
        return;
    } catch (const std::exception& e) {
        why = e.what();
    } catch (...) {
        why = "an unknown error";
    }
    platform::Warn("a picture was skipped: " + why);
    // The traversal stopped half way: the next picture starts from a fresh state.
    if (SoSceneManager* manager = m_pRenderArea->GetSceneManager())
        manager->getGLRenderAction()->invalidateState();
}

void CGLView::OnDestroy() {
    OnDestroyBase();
}

void CGLView::OnDestroyBase() {
    if (m_bDestroyed) return;
    m_bDestroyed = true;
    m_viewTimer.Stop();
    if (m_pRenderArea) m_pRenderArea->Destroy();
}

void CGLView::OnShowWindow(bool, int) {
    if (m_pRenderArea) m_pRenderArea->UpdateVisibility();
}

void CGLView::OnTimer(int timerId) {
    ProcessSensorTimers(timerId);
}

int CGLView::ProcessSensorTimers(int timerId) {
    if (!m_pRenderArea) return 0;
    const int ran = m_pRenderArea->ProcessTimerQueue(timerId);
    // The tick paces the pictures: what the tick changed is drawn once, on this tick.
    const int asked = m_pRenderArea->m_nRedrawRequests;
    m_pRenderArea->ProcessDelayQueue();
    if (m_pRenderArea->m_nRedrawRequests != asked && m_pCanvas) m_pCanvas->Update();
    return ran;
}

void CGLView::SetMotionDrawStyle(int inMotion) {
    SoMfcViewer* viewer = GetViewer();
    if (!viewer) return;
    if (inMotion) {
        viewer->SetDrawStyle(1, viewer->GetMotionDrawStyle());
    } else {
        viewer->SetDrawStyle(0, viewer->GetStillDrawStyle());
    }
}

bool CGLView::TakePendingStart(SbVec3f&, SbRotation&) {
    return false;
}

void CGLView::BuildButtonEvent(int button, int state, unsigned flags, int x, int y) {
    SoMouseButtonEvent::Button b = SoMouseButtonEvent::ANY;
    switch (button) {
        case 0:
            b = SoMouseButtonEvent::BUTTON1;
            break;
        case 1:
            b = SoMouseButtonEvent::BUTTON2;
            break;
        case 2:
            b = SoMouseButtonEvent::BUTTON3;
            break;
        default:
            break;
    }
    // The window's y grows downwards, the scene library's upwards.
    m_pMouseButtonEvent->setPosition(
        SbVec2s(static_cast<short>(x), static_cast<short>(m_nHeight - 1 - y)));
    m_pMouseButtonEvent->setTime(SbTime::getTimeOfDay());
    m_pMouseButtonEvent->setShiftDown((flags & MK_SHIFT) != 0);
    m_pMouseButtonEvent->setCtrlDown((flags & MK_CONTROL) != 0);
    m_pMouseButtonEvent->setAltDown(FALSE);
    m_pMouseButtonEvent->setState(state ? SoButtonEvent::DOWN : SoButtonEvent::UP);
    m_pMouseButtonEvent->setButton(b);
}

void CGLView::BuildLocationEvent(unsigned flags, int x, int y) {
    m_pLocationEvent->setPosition(
        SbVec2s(static_cast<short>(x), static_cast<short>(m_nHeight - 1 - y)));
    m_pLocationEvent->setTime(SbTime::getTimeOfDay());
    m_pLocationEvent->setShiftDown((flags & MK_SHIFT) != 0);
    m_pLocationEvent->setCtrlDown((flags & MK_CONTROL) != 0);
    m_pLocationEvent->setAltDown(FALSE);
}

void CGLView::ForwardLButtonDown(unsigned flags, int x, int y) {
    if (!m_pRenderArea) return;
    BuildButtonEvent(0, 1, flags, x, y);
    m_pRenderArea->ProcessEvent(m_pMouseButtonEvent);
}

void CGLView::ForwardLButtonUp(unsigned flags, int x, int y) {
    if (!m_pRenderArea) return;
    BuildButtonEvent(0, 0, flags, x, y);
    m_pRenderArea->ProcessEvent(m_pMouseButtonEvent);
}

void CGLView::ForwardRButtonUp(unsigned flags, int x, int y) {
    if (!m_pRenderArea) return;
    BuildButtonEvent(2, 0, flags, x, y);
    m_pRenderArea->ProcessEvent(m_pMouseButtonEvent);
}

void CGLView::ForwardMouseMove(unsigned flags, int x, int y) {
    if (!m_pRenderArea) return;
    BuildLocationEvent(flags, x, y);
    m_pRenderArea->ProcessEvent(m_pLocationEvent);
}

void CGLView::HandlePaint(wxPaintEvent& event) {
    auto* window = static_cast<wxWindow*>(event.GetEventObject());
    wxPaintDC dc(window ? window : this);
    // The canvas covers the whole client area; the view's own paint has nothing to draw.
    // The canvas has a native window of its own: a paint of the frame's surface that it
    // overlaps (a control over the view repainting itself) damaged none of its pixels, and
    // drawing the world for it would cost a whole picture.
    if (window == m_pCanvas && platform::PaintIsForOwnSurface(*m_pCanvas)) OnDraw(&dc);
}

void CGLView::HandleSize(wxSizeEvent& event) {
    const wxSize size = GetClientSize();
    if (m_pCanvas) m_pCanvas->SetSize(0, 0, size.GetWidth(), size.GetHeight());
    OnSize(0, size.GetWidth(), size.GetHeight());
    event.Skip();
}

void CGLView::ForwardCanvasMouse(wxMouseEvent& event) {
    // The canvas lies at (0, 0) of this window: the coordinates hold unchanged.
    wxMouseEvent copy(event);
    copy.SetEventObject(this);
    copy.SetId(GetId());
    if (!GetEventHandler()->ProcessEvent(copy)) event.Skip();
}

void CGLView::HandleErase(wxEraseEvent& event) {
    if (!OnEraseBkgnd()) event.Skip();
}

void CGLView::HandleTimer(wxTimerEvent& event) {
    OnTimer(event.GetId());
}

void CGLView::HandleDestroy(wxWindowDestroyEvent& event) {
    // Destroy() and a parent's teardown announce it while the whole view still exists;
    // children's notices travel up here too and are not ours.
    if (event.GetEventObject() == this) OnDestroy();
    event.Skip();
}

void CGLView::HandleShow(wxShowEvent& event) {
    OnShowWindow(event.IsShown(), 0);
    event.Skip();
}
