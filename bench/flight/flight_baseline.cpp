// The flight bench's baseline: Coin alone renders the same world into a plain GLX
// window as fast as it can, moving the camera along the same line every frame and
// fitting the clipping planes to the scene before each frame, as the view does.
// Usage: flight_baseline WORLD.wrl SECONDS DISTANCE. Prints pictures per second.
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoSeparator.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/common/FitClipping.h"
#include "bench/common/GlxWindow.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: flight_baseline WORLD.wrl SECONDS DISTANCE\n");
        return 2;
    }
    const double seconds = std::atof(argv[2]);
    const float distance = static_cast<float>(std::atof(argv[3]));
    const int w = 800, h = 570;
    SoDB::init();
    SoInput in;
    if (!in.openFile(argv[1])) return 1;
    SoSeparator* world = SoDB::readAll(&in);
    if (!world) return 1;
    world->ref();
    SoSearchAction search;
    search.setType(SoCamera::getClassTypeId());
    search.apply(world);
    if (!search.getPath()) {
        std::fprintf(stderr, "flight_baseline: the world needs a camera\n");
        return 1;
    }
    SoCamera* camera = static_cast<SoCamera*>(search.getPath()->getTail());
    SoSeparator* root = new SoSeparator;
    root->ref();
    root->addChild(new SoDirectionalLight);
    root->addChild(world);

    GlxWindow window;
    if (!window.Open(w, h)) return 1;
    SbViewportRegion vp(static_cast<short>(w), static_cast<short>(h));
    SoGLRenderAction render(vp);
    SoGetBoundingBoxAction bbox(vp);
    glClearColor(0, 0, 0, 1);
    const SbVec3f start = camera->position.getValue();
    using clock = std::chrono::steady_clock;
    const auto t0 = clock::now();
    int frames = 0;
    for (;;) {
        const double t = std::chrono::duration<double>(clock::now() - t0).count();
        if (t >= seconds) break;
        camera->position = start + SbVec3f(0, 0, -distance * static_cast<float>(t / seconds));
        bench::FitClippingPlanes(bbox, camera, root);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        render.apply(root);
        window.Swap();
        ++frames;
    }
    glFinish();
    const double took = std::chrono::duration<double>(clock::now() - t0).count();
    std::printf("%.2f\n", frames / took);
    root->unref();
    world->unref();
    return 0;
}
