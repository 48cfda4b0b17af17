// SoMfcRenderArea on Coin's SoSceneManager.
#include "viewer/SoMfcRenderArea.h"

#include <Inventor/SbTime.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/sensors/SoSensorManager.h>
#include <wx/glcanvas.h>

#include "platform/SceneImageReader.h"
#include "platform/SceneLibrary.h"
#include "viewer/SoWindowElement.h"

// Connects one Coin scene manager to a window. A redraw request from the manager reaches
// RenderCallback, which only marks a repaint as pending and refreshes the window; the picture
// itself is made later, when DrawScene clears the mark and renders. Sensors run only when a caller
// asks through ProcessTimerQueue and ProcessDelayQueue, and both work on the sensor manager shared
// by the whole scene library.
SoMfcRenderArea::SoMfcRenderArea() {
    // Only the first area built initialises the library; the two platform calls must come before
    // SoDB::init.
    if (!SoDB::isInitialized()) {
        platform::DisableSceneTypeLoading();
        platform::NameSceneImageReader();
        SoDB::init();
    }
    SoWindowElement::initClass();
    m_pSceneManager = new SoSceneManager;
    m_pSceneManager->setRenderCallback(&SoMfcRenderArea::RenderCallback, this);
    // Every render area keeps its own GL caches: display lists and textures of one
    // context must not be used in another.
    m_pSceneManager->getGLRenderAction()->setCacheContext(
        SoGLCacheContextElement::getUniqueCacheContext());
}

SoMfcRenderArea::~SoMfcRenderArea() {
    m_pSceneManager->deactivate();
    delete m_pSceneManager;
    m_pSceneManager = nullptr;
}

int SoMfcRenderArea::SizeChanged(int width, int height) {
    m_pSceneManager->setWindowSize(SbVec2s(static_cast<short>(width), static_cast<short>(height)));
    return 1;
}

int SoMfcRenderArea::InitScene() {
    m_pSceneManager->reinitialize();
    m_pSceneManager->setRGBMode(TRUE);
    // Redraws go before other delayed work.
    m_pSceneManager->setRedrawPriority(1);
    m_pSceneManager->activate();
    return 1;
}

int SoMfcRenderArea::DrawScene() {
    // Cleared before drawing, so a request raised while the picture is being made stays pending.
    m_bRedrawPending = false;
    Render();
    return 1;
}

void SoMfcRenderArea::Activate() {
    m_pSceneManager->activate();
}

void SoMfcRenderArea::Deactivate() {
    m_pSceneManager->deactivate();
}

void SoMfcRenderArea::SetSceneGraph(SoNode* node) {
    // Calls the manager directly, so the swap still pauses and resumes it in SoMfcViewer, whose
    // Activate and Deactivate are empty.
    m_pSceneManager->deactivate();
    m_pSceneManager->setSceneGraph(node);
    m_pSceneManager->activate();
    m_pSceneManager->scheduleRedraw();
}

SoNode* SoMfcRenderArea::GetSceneGraph() {
    return m_pSceneManager->getSceneGraph();
}

void SoMfcRenderArea::RequestRedraw() {
    ++m_nRedrawRequests;
    m_bRedrawPending = true;
    // Without a window, only the counter and the flag change.
    if (m_pWnd) m_pWnd->Refresh(false);
}

void SoMfcRenderArea::Render() {
    m_pSceneManager->render(TRUE, TRUE);
}

void SoMfcRenderArea::ProcessEvent(const SoEvent* event) {
    m_pSceneManager->processEvent(event);
    if (m_bFirstEvent) {
        SoState* state = m_pSceneManager->getHandleEventAction()->getState();
        // While there is no state the flag stays set, and the next event tries again.
        if (state) {
            SoWindowElement::set(state, m_pWnd, m_hGLRC, m_pDC,
                                 m_pSceneManager->getGLRenderAction());
            m_bFirstEvent = false;
        }
    }
}

int SoMfcRenderArea::ProcessTimerQueue(int) {
    SoSensorManager* sm = SoDB::getSensorManager();
    SbTime due;
    // Fills due with the earliest trigger time: due 10.00 at now 9.98 returns 0, at 10.00 the
    // queue runs.
    if (!sm->isTimerSensorPending(due)) return 0;
    SbTime now = SbTime::getTimeOfDay();
    if (now >= due) {
        sm->processTimerQueue();
        return 1;
    }
    return 0;
}

int SoMfcRenderArea::ProcessDelayQueue() {
    SoSensorManager* sm = SoDB::getSensorManager();
    if (!sm->isDelaySensorPending()) return 0;
    // Not idle processing: sensors marked idle-only keep waiting, as under the time-out.
    sm->processDelayQueue(FALSE);
    return 1;
}

bool SoMfcRenderArea::IsRedrawPending() const {
    // Any waiting delay sensor counts, so this can be true without a RequestRedraw.
    return m_bRedrawPending || SoDB::getSensorManager()->isDelaySensorPending();
}

void SoMfcRenderArea::UpdateVisibility() {
    Activate();
}

void SoMfcRenderArea::RenderCallback(void* userData, SoSceneManager*) {
    static_cast<SoMfcRenderArea*>(userData)->RequestRedraw();
}
