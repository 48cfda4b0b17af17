// Pictures per second while the 3D view flies its camera through a world, paced as the
// view paces them. Usage: bench_flight WORLD.wrl SECONDS DISTANCE (under a display).
#include <cstdio>
#include <cstdlib>
#include <string>

#include <Inventor/nodes/SoCamera.h>

#include "bench/common/ViewBench.h"
#include "viewer/SoMfcViewer.h"

using bench::Pump;

// Loads the world into a bare view, without the shell's frame, and flies from the world's own
// camera straight along negative z. The result is the number of buffer swaps during the flight
// over its measured duration.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_flight WORLD.wrl SECONDS DISTANCE\n");
        return 2;
    }
    std::string world = argv[1];
    const double seconds = std::atof(argv[2]);
    const float distance = static_cast<float>(std::atof(argv[3]));
    int wxArgc = 1;
    if (!bench::StartViewApp("bench_flight", wxArgc, argv)) return 1;
    wxFrame* frame = nullptr;
    CDunelDoc* doc = nullptr;
    CDunelView* view = bench::OpenView(frame, doc, "flight bench", 800, 570);
    if (!view) return 1;
    view->m_strCurrentUrl = world;
    if (!view->LoadWorld(world)) {
        std::fprintf(stderr, "bench_flight: cannot load %s\n", argv[1]);
        return 1;
    }
    // Lets the loop handle what loading left to do before the counter is read.
    Pump(500);
    SoMfcViewer* viewer = view->GetViewer();
    SoCamera* camera = viewer->GetCamera();
    const SbVec3f start = camera->position.getValue();
    const SbRotation orientation = camera->orientation.getValue();
    // The counter runs from the view's start, so only the difference counts: from 40 to 640 in 10
    // s is 60 a second.
    const int swaps = viewer->m_nSwapCount;
    viewer->FlyTo(start + SbVec3f(0, 0, -distance), orientation, static_cast<float>(seconds), false,
                  false);
    const wxLongLong t0 = wxGetLocalTimeMillis();
    Pump(static_cast<int>(seconds * 1000));
    // Measured rather than taken from SECONDS, as handling an event can carry Pump past its end.
    const double took = (wxGetLocalTimeMillis() - t0).ToDouble() / 1000.0;
    std::printf("%.2f\n", (viewer->m_nSwapCount - swaps) / took);
    bench::CloseViewApp(frame, doc);
    return 0;
}
