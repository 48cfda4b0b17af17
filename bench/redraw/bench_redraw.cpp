// Redraws per second while the camera flies through examples/room.wrl: once as the
// view paces them, once with a picture forced on every 10 ms tick (the baseline: what
// the same view and GL stack can draw). Prints both and their ratio.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <Inventor/nodes/SoCamera.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/timer.h>
#include <wx/wx.h>

#include "platform/MessageBox.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelDoc.h"
#include "world/DunelView.h"

namespace {

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

void Pump(int ms)
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    const wxLongLong end = wxGetLocalTimeMillis() + ms;
    while (wxGetLocalTimeMillis() < end) {
        while (loop->Pending())
            loop->Dispatch();
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(1);
    }
}

// One flight of `seconds` from the world's camera 4 units ahead; redraws per second.
double Fly(CDunelView* view, double seconds, bool forceEveryTick)
{
    SoMfcViewer* viewer = view->m_pViewer;
    view->ResetView();
    Pump(200);
    SoCamera* camera = viewer->m_pCamera;
    const SbVec3f target = camera->position.getValue() + SbVec3f(0, 0, -4);
    const int swaps = viewer->m_nSwapCount;
    viewer->FlyTo(target, camera->orientation.getValue(), static_cast<float>(seconds), false, false);
    wxTimer forcer;
    forcer.Bind(wxEVT_TIMER, [view](wxTimerEvent&) { view->OnDraw(nullptr); });
    if (forceEveryTick)
        forcer.Start(10);
    const wxLongLong t0 = wxGetLocalTimeMillis();
    Pump(static_cast<int>(seconds * 1000));
    forcer.Stop();
    const double took = (wxGetLocalTimeMillis() - t0).ToDouble() / 1000.0;
    return (viewer->m_nSwapCount - swaps) / took;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* src = std::getenv("TOLMEN_SOURCE_DIR");
    std::string world = std::string(src ? src : SOURCE_DIR_FALLBACK) + "/examples/room.wrl";
    wxSetAssertHandler(nullptr);
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "bench_redraw: needs a display (run it under xvfb-run)\n");
        return 1;
    }
    wxEventLoop loop;
    wxEventLoopBase::SetActive(&loop);
    platform::SetMessageSink(platform::StderrMessageSink());

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "redraw bench", wxPoint(0, 0), wxDefaultSize);
    frame->SetClientSize(800, 570);
    frame->Show();
    Pump(100);
    CDunelDoc* doc = new CDunelDoc;
    CDunelView* view = new CDunelView(doc);
    if (view->Create(frame) != 0)
        return 1;
    view->SetSize(0, 0, 800, 570);
    Pump(300);
    view->m_strCurrentUrl = world;
    std::string path = world;
    if (!view->LoadWorld(path)) {
        std::fprintf(stderr, "bench_redraw: cannot load %s\n", world.c_str());
        return 1;
    }
    const double seconds = 3.0;
    const double paced = Fly(view, seconds, false);
    const double every = Fly(view, seconds, true);
    std::printf("redraws per second during a %.0f s flight, 800x570: paced %.1f, "
                "drawn every tick %.1f, ratio %.3f\n", seconds, paced, every, every > 0 ? paced / every : 0.0);
    frame->Destroy();
    Pump(50);
    delete doc;
    wxEventLoopBase::SetActive(nullptr);
    wxEntryCleanup();
    return 0;
}
