// CGLView: the window that gives a render area or a viewer its OpenGL context
// (a wxGLCanvas child that fills it, with our own wxGLContext). The canvas is a child
// because the view is made in two steps (construct, then CreateView with the parent)
// and wxGTK's canvas can only be made with its parent; the canvas hands every mouse
// event on to this window, so handlers bound here see them in the same coordinates. It creates the
// hosted object by class name, makes the context when its window is created, starts the 10 ms view
// timer 21234, passes size and paint to the render area, shows the document's scene and turns mouse
// input into the scene library's events with the y axis flipped.
//
// The 3D view derives from it: it overrides the virtual handlers (OnCreate, OnSize,
// OnDraw, OnTimer, OnShowWindow ...) and calls these from its own, and it
// overrides the hooks the viewer reaches the view through (SetMotionDrawStyle,
// GetTurnScale, TakePendingStart, GetDocumentRoot).
#pragma once
#include <wx/glcanvas.h>
#include <wx/timer.h>

#include "resources/Ids.h"  // ID_TIMER_VIEW, the view timer: the only pacing of the system

class SoMfcRenderArea;
class SoMfcViewer;
class SoLocation2Event;
class SoMouseButtonEvent;
class SoKeyboardEvent;
class SoNode;
class SbVec3f;
class SbRotation;

#ifndef MK_SHIFT
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#endif

class CGLView : public wxWindow {
public:
    // className "SoMfcViewer" or "SoMfcRenderArea"; anything else hosts nothing.
    explicit CGLView(const char* className);
    ~CGLView() override;

    // Creates the window (PreCreateWindow's style, a double-buffered RGBA visual with a
    // depth buffer) and runs OnCreate. False when either fails; the caller then destroys
    // the window.
    virtual bool CreateView(wxWindow* parent, wxWindowID id = wxID_ANY,
                            const wxPoint& pos = wxDefaultPosition,
                            const wxSize& size = wxDefaultSize, long style = 0);
    virtual long PreCreateWindow(long style);

    // Handlers (the 3D view overrides and calls these).
    virtual int OnCreate();  // 0, or -1 on failure
    virtual void OnSize(int type, int width, int height);
    virtual bool OnEraseBkgnd() { return true; }
    virtual void OnDraw(wxDC* dc);
    // Runs when the window is destroyed (Destroy(), or the parent's teardown), while the
    // derived view still exists; a plain delete skips it and the destructor releases.
    virtual void OnDestroy();
    virtual void OnShowWindow(bool show, int status);
    // The timer tick; the base only runs the scene library's due sensors.
    virtual void OnTimer(int timerId);

    // The render area's due timer sensors, then its delay queue (the redraw requests);
    // the result is the timer queue's.
    int ProcessSensorTimers(int timerId);
    void ForwardLButtonDown(unsigned flags, int x, int y);
    void ForwardLButtonUp(unsigned flags, int x, int y);
    void ForwardRButtonUp(unsigned flags, int x, int y);
    void ForwardMouseMove(unsigned flags, int x, int y);

    // Hooks through which the viewer reaches the 3D view.
    // 1: apply the viewer's in-motion draw style, 0: its still style.
    virtual void SetMotionDrawStyle(int inMotion);
    // Scale of continuous turns (the world's depth in the 3D view); 10 here.
    virtual float GetTurnScale() const { return 10.0f; }
    // A start camera waiting for the next scene: true once, with its pose, then cleared.
    virtual bool TakePendingStart(SbVec3f& position, SbRotation& orientation);
    // The document's scene root; none here.
    virtual SoNode* GetDocumentRoot() { return nullptr; }

    SoMfcViewer* GetViewer() const;  // the hosted object when it is a viewer
    wxGLCanvas* GetCanvas() const { return m_pCanvas; }

    SoMfcRenderArea* m_pRenderArea = nullptr;  // owned
    int m_nWidth = 0;
    int m_nHeight = 0;
    SoLocation2Event* m_pLocationEvent = nullptr;
    SoMouseButtonEvent* m_pMouseButtonEvent = nullptr;
    SoKeyboardEvent* m_pKeyboardEvent = nullptr;
    wxTimer m_viewTimer;
    wxGLCanvas* m_pCanvas = nullptr;  // child, made by CreateView

protected:
    // button: 0 left, 1 middle, 2 right; state 1 down, 0 up.
    void BuildButtonEvent(int button, int state, unsigned flags, int x, int y);
    void BuildLocationEvent(unsigned flags, int x, int y);

private:
    void HandlePaint(wxPaintEvent& event);
    void HandleSize(wxSizeEvent& event);
    void HandleErase(wxEraseEvent& event);
    void HandleTimer(wxTimerEvent& event);
    void HandleShow(wxShowEvent& event);
    void ForwardCanvasMouse(wxMouseEvent& event);
    void HandleDestroy(wxWindowDestroyEvent& event);
    // Releases the context once; runs from OnDestroy or, at the latest, the destructor.
    void OnDestroyBase();
    bool m_bDestroyed = false;
};
