// The baseline of the main-road bench: read a world with Coin, render one frame into a
// plain GLX window of the size the host's view gets, read the pixels back, exit.
// Nothing else: no toolkit, no frame, no viewer; only the clipping planes are fitted to
// the scene, as any viewer fits them, so that the frame shows what the host's does.
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include "bench/common/FitClipping.h"
#include "bench/common/GlxWindow.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: mainroad_baseline WORLD.wrl [WIDTH HEIGHT]\n");
        return 2;
    }
    int w = argc > 3 ? std::atoi(argv[2]) : 800, h = argc > 3 ? std::atoi(argv[3]) : 570;
    SoDB::init();
    SoInput in;
    if (!in.openFile(argv[1])) return 1;
    SoSeparator* world = SoDB::readAll(&in);
    if (!world) return 1;
    SoSeparator* root = new SoSeparator;
    root->ref();
    SoSearchAction search;
    search.setType(SoCamera::getClassTypeId());
    search.apply(world);
    SoPerspectiveCamera* made = nullptr;
    SoCamera* camera = nullptr;
    if (search.getPath()) {
        camera = static_cast<SoCamera*>(search.getPath()->getTail());
    } else {
        camera = made = new SoPerspectiveCamera;
        root->addChild(made);
    }
    root->addChild(new SoDirectionalLight);
    root->addChild(world);

    GlxWindow window;
    if (!window.Open(w, h)) {
        std::fprintf(stderr, "mainroad_baseline: no GL window\n");
        return 1;
    }
    SbViewportRegion vp(static_cast<short>(w), static_cast<short>(h));
    if (made) made->viewAll(root, vp);
    SoGetBoundingBoxAction bbox(vp);
    bench::FitClippingPlanes(bbox, camera, root);
    SoGLRenderAction render(vp);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    render.apply(root);
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    window.Swap();
    unsigned long sum = 0;
    for (unsigned char c : px) sum += c;
    std::printf("%lu\n", sum);  // keeps the read-back honest
    root->unref();
    return 0;
}
