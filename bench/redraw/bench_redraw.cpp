// Redraws per second while the camera flies through examples/room.wrl: once as the
// view paces them, once with a picture forced on every 10 ms tick (the baseline: what
// the same view and GL stack can draw). Prints both and their ratio; then the pictures
// per second of the world left idle (none are due) and per tick during a walk-mode drag
// (at most one is due); then a turn in a frame with its controls, whose heading dial over
// the view is repainted after every picture: pictures per repaint of the dial (1 when the
// dial's repaint costs no picture of its own).
#include <cstdio>
#include <cstdlib>
#include <string>

#include <Inventor/nodes/SoCamera.h>
#include <wx/timer.h>

#include "bench/common/ViewBench.h"
#include "controls/nav/HorizonPad.h"
#include "platform/npapi.h"
#include "resources/Ids.h"
#include "shell/MainFrame.h"
#include "support/FrameProbe.h"
#include "support/ViewProbe.h"
#include "viewer/SoMfcViewer.h"

namespace {

using bench::Pump;

// One flight of `seconds` from the world's camera 4 units ahead; redraws per second.
double Fly(CDunelView* view, double seconds, bool forceEveryTick) {
    SoMfcViewer* viewer = view->GetViewer();
    view->ResetView();
    Pump(200);
    SoCamera* camera = viewer->GetCamera();
    const SbVec3f target = camera->position.getValue() + SbVec3f(0, 0, -4);
    const int swaps = viewer->m_nSwapCount;
    viewer->FlyTo(target, camera->orientation.getValue(), static_cast<float>(seconds), false,
                  false);
    wxTimer forcer;
    forcer.Bind(wxEVT_TIMER, [view](wxTimerEvent&) { view->OnDraw(nullptr); });
    if (forceEveryTick) forcer.Start(10);
    const wxLongLong t0 = wxGetLocalTimeMillis();
    Pump(static_cast<int>(seconds * 1000));
    forcer.Stop();
    const double took = (wxGetLocalTimeMillis() - t0).ToDouble() / 1000.0;
    return (viewer->m_nSwapCount - swaps) / took;
}

// Pictures per second while the event loop runs for `seconds`.
double Pictures(CDunelView* view, double seconds) {
    SoMfcViewer* viewer = view->GetViewer();
    const int swaps = viewer->m_nSwapCount;
    const wxLongLong t0 = wxGetLocalTimeMillis();
    Pump(static_cast<int>(seconds * 1000));
    const double took = (wxGetLocalTimeMillis() - t0).ToDouble() / 1000.0;
    return (viewer->m_nSwapCount - swaps) / took;
}

}  // namespace

int main(int argc, char** argv) {
    const char* src = std::getenv("TOLMEN_SOURCE_DIR");
    std::string world = std::string(src ? src : SOURCE_DIR_FALLBACK) + "/examples/room.wrl";
    if (!bench::StartViewApp("bench_redraw", argc, argv)) return 1;
    wxFrame* frame = nullptr;
    CDunelDoc* doc = nullptr;
    CDunelView* view = bench::OpenView(frame, doc, "redraw bench", 800, 570);
    if (!view) return 1;
    view->m_strCurrentUrl = world;
    std::string path = world;
    if (!view->LoadWorld(path)) {
        std::fprintf(stderr, "bench_redraw: cannot load %s\n", world.c_str());
        return 1;
    }
    const double seconds = 3.0;
    const double paced = Fly(view, seconds, false);
    const double every = Fly(view, seconds, true);
    std::printf(
        "redraws per second during a %.0f s flight, 800x570: paced %.1f, "
        "drawn every tick %.1f, ratio %.3f\n",
        seconds, paced, every, every > 0 ? paced / every : 0.0);
    Pump(300);
    const double idle = Pictures(view, 2.0);
    // A left-button drag held in walk mode: one navigation step per tick.
    view->m_nDragKind = 1;
    testsupport::Probe(*view).m_dragVector[0] = 20.0f;
    testsupport::Probe(*view).m_dragVector[1] = 5.0f;
    view->m_bDragging = 1;
    const double drag = Pictures(view, 2.0);
    view->m_bDragging = 0;
    const double ticks = 1000.0 / res::kViewTimerPeriodMs;
    std::printf("idle world: %.1f pictures per second; drag: %.1f per second, %.2f per tick\n",
                idle, drag, drag / ticks);

    // The same drag in a frame started as the host starts one: it turns, so the dial's
    // marker moves after each picture.
    auto* top = new wxFrame(nullptr, wxID_ANY, "redraw bench frame", wxPoint(0, 0));
    top->SetClientSize(800, 600);
    top->Show();
    Pump(100);
    TolmenStart(top, world.c_str());
    Pump(500);
    auto* started = dynamic_cast<CMainFrame*>(top->GetEventHandler());
    if (started && started->GetView() && testsupport::Probe(*started).m_pHorizonPad) {
        CDunelView* framed = started->GetView();
        int dialPaints = 0;
        testsupport::Probe(*started).m_pHorizonPad->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
            ++dialPaints;
            e.Skip();
        });
        framed->m_nDragKind = 1;
        testsupport::Probe(*framed).m_dragVector[0] = 150.0f;
        testsupport::Probe(*framed).m_dragVector[1] = 0.0f;
        framed->m_bDragging = 1;
        const int paintsBefore = dialPaints;
        const double turn = Pictures(framed, 2.0);
        const double repaints = (dialPaints - paintsBefore) / 2.0;
        framed->m_bDragging = 0;
        std::printf(
            "turn in a frame: %.1f pictures per second (%.2f per tick), the heading "
            "dial repainted %.1f times per second\n",
            turn, turn / ticks, repaints);
    }
    top->Close(true);
    Pump(200);
    bench::CloseViewApp(frame, doc);
    return 0;
}
