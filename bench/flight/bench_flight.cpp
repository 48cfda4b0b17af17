// Pictures per second while the 3D view flies its camera through a world, paced as the
// view paces them. Usage: bench_flight WORLD.wrl SECONDS DISTANCE (under a display).
#include <cstdio>
#include <cstdlib>
#include <string>

#include <Inventor/nodes/SoCamera.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_flight WORLD.wrl SECONDS DISTANCE\n");
        return 2;
    }
    std::string world = argv[1];
    const double seconds = std::atof(argv[2]);
    const float distance = static_cast<float>(std::atof(argv[3]));
    int wxArgc = 1;
    wxSetAssertHandler(nullptr);
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "bench_flight: needs a display (run it under xvfb-run)\n");
        return 1;
    }
    wxEventLoop loop;
    wxEventLoopBase::SetActive(&loop);
    platform::SetMessageSink(platform::StderrMessageSink());

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "flight bench", wxPoint(0, 0), wxDefaultSize);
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
    if (!view->LoadWorld(world)) {
        std::fprintf(stderr, "bench_flight: cannot load %s\n", argv[1]);
        return 1;
    }
    Pump(500);
    SoMfcViewer* viewer = view->m_pViewer;
    SoCamera* camera = viewer->m_pCamera;
    const SbVec3f start = camera->position.getValue();
    const SbRotation orientation = camera->orientation.getValue();
    const int swaps = viewer->m_nSwapCount;
    viewer->FlyTo(start + SbVec3f(0, 0, -distance), orientation, static_cast<float>(seconds), false, false);
    const wxLongLong t0 = wxGetLocalTimeMillis();
    Pump(static_cast<int>(seconds * 1000));
    const double took = (wxGetLocalTimeMillis() - t0).ToDouble() / 1000.0;
    std::printf("%.2f\n", (viewer->m_nSwapCount - swaps) / took);
    frame->Destroy();
    Pump(50);
    delete doc;
    wxEventLoopBase::SetActive(nullptr);
    wxEntryCleanup();
    return 0;
}
