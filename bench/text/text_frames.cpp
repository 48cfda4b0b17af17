// The cost of a world's text as the viewer draws it: read a world with Coin, draw it for a
// few frames into a plain GLX window under a root that caches its rendering as the
// viewer's does (the second frame records every glyph's vertices), and print the seconds
// of the first frame and of the slowest one, and the peak memory of the process.
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/common/GlxWindow.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: text_frames WORLD.wrl [FRAMES]\n");
        return 2;
    }
    const int frames = argc > 2 ? std::atoi(argv[2]) : 6;
    const int w = 800, h = 570;
    SoDB::init();
    SoInput in;
    if (!in.openFile(argv[1])) return 1;
    SoSeparator* world = SoDB::readAll(&in);
    if (!world) return 1;
    auto* root = new SoSeparator;
    root->ref();
    root->renderCaching = SoSeparator::ON;  // as the viewer's root
    auto* camera = new SoPerspectiveCamera;
    camera->position.setValue(0, 0, 5);
    root->addChild(camera);
    root->addChild(new SoDirectionalLight);
    root->addChild(world);
    GlxWindow window;
    if (!window.Open(w, h)) return 1;
    SoGLRenderAction render(SbViewportRegion(static_cast<short>(w), static_cast<short>(h)));
    double first = 0, slowest = 0;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        render.apply(root);
        glFinish();
        window.Swap();
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (i == 0) first = s;
        slowest = std::max(slowest, s);
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("first %.3f s slowest %.3f s peak %ld MB\n", first, slowest, ru.ru_maxrss / 1024);
    root->unref();
    return 0;
}
