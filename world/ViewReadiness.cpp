#include "world/ViewReadiness.h"

#include <wx/glcanvas.h>

#include "platform/ViewReadiness.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"
#include "world/download/DownloadRequests.h"

namespace world {
namespace {

// A request the view itself still has to work on: not yet asked of the browser, or
// delivered and waiting for its attach or decode on a coming tick.
template <typename Queue>
bool HasWork(const Queue& queue) {
    for (const auto* req : queue)
        if (req->m_state == REQUEST_WAITING || req->m_state == REQUEST_READY) return true;
    return false;
}

}  // namespace

bool ViewIsReady(const CDunelView& view) {
    if (g_worldLoading || g_timerBusy || view.m_bBusy || view.IsLoadPending()) return false;
    if (HasWork(view.m_inlineRequests) || HasWork(view.m_textureRequests)) return false;
    const SoMfcViewer* viewer = view.GetViewer();
    return viewer && !viewer->IsRedrawPending() && viewer->m_nSwapCount > 0;
}

void PublishReadiness(CDunelView& view, bool busy) {
    if (!platform::IsBatchRun() || !view.GetViewer()) return;
    wxGLCanvas* canvas = view.GetCanvas();
    if (!canvas) return;
    platform::ViewReadiness state;
    state.ready = !busy && ViewIsReady(view);
    state.pictures = static_cast<unsigned long>(view.GetViewer()->m_nSwapCount);
    if (view.m_bReadinessPublished && view.m_publishedReadiness == state) return;
    platform::PublishViewReadiness(canvas->GetXWindow(), state);
    view.m_publishedReadiness = state;
    view.m_bReadinessPublished = true;
}

}  // namespace world
