// SoMfcRenderArea: draws a scene graph through Coin's scene manager into the window of
// a CGL, passes input events to the graph and runs the scene library's due timer
// sensors when the view timer asks. It has no window or loop of its own.
#pragma once
#include "viewer/GL.h"

class SoSceneManager;
class SoNode;
class SoEvent;

class SoMfcRenderArea : public CGL {
public:
    SoMfcRenderArea();
    ~SoMfcRenderArea() override;

    // Run-time class name ("SoMfcRenderArea", "SoMfcViewer"), compared by the view base.
    virtual const char* GetRuntimeClassName() const { return "SoMfcRenderArea"; }

    int SizeChanged(int width, int height) override;
    int InitScene() override;
    int DrawScene() override;
    void Activate() override;
    void Deactivate() override;

    virtual void SetSceneGraph(SoNode* node);
    virtual SoNode* GetSceneGraph();
    virtual void RequestRedraw();
    // Draws through the scene manager. It hides CGL::Render (make current, draw, swap),
    // which the view's paint calls as CGL::Render().
    virtual void Render();
    virtual void ProcessEvent(const SoEvent* event);
    // Runs the sensor manager's timer queue when its earliest sensor is due; 1 if it ran.
    virtual int ProcessTimerQueue(int unused);
    // Runs the sensors waiting in the scene library's delay queue (the redraw requests
    // among them); 1 if any waited. The view timer calls it at the end of each tick, so
    // a change reaches the screen on the next tick instead of after the queue's time-out.
    int ProcessDelayQueue();
    // A picture is still to come: a repaint was asked for and not drawn yet, or the scene
    // library holds delayed work (a change whose redraw request has not gone out).
    bool IsRedrawPending() const;
    virtual void UpdateVisibility();

    // The scene manager's redraw request: a repaint of the window, background kept.
    static void RenderCallback(void* userData, SoSceneManager* manager);

    SoSceneManager* GetSceneManager() const { return m_pSceneManager; }

    SoSceneManager* m_pSceneManager = nullptr;  // owned
    bool m_bFirstEvent = true;
    int m_nRedrawRequests = 0;      // repaints asked for (for tests)
    bool m_bRedrawPending = false;  // a repaint was asked for and not drawn yet
};
