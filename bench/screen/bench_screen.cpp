// One world, in one process: the screen's pass over its text (file read included), Coin's
// read of the file, the shape check and the viewpoint gathering of the read scene. Prints
// the median of each in seconds, then the screen's and the check's share of Coin's read,
// one "name seconds" line each for the run script.
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoInteraction.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/common/Timing.h"
#include "platform/SceneLibrary.h"
#include "world/screen/ShapeCheck.h"
#include "world/screen/Viewpoints.h"
#include "world/screen/VrmlScreen.h"

using bench::Median;
using bench::Seconds;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_screen WORLD [RUNS]\n");
        return 2;
    }
    const std::string path = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    platform::DisableSceneTypeLoading();
    SoInteraction::init();
    std::vector<double> screen, read, check, gather;
    for (int i = 0; i < runs; ++i) {
        bool ok = false;
        screen.push_back(Seconds([&] { ok = world::ScreenVrmlFile(path).ok; }));
        if (!ok) {
            std::fprintf(stderr, "bench_screen: the screen refuses %s\n", path.c_str());
            return 1;
        }
        SoSeparator* root = nullptr;
        read.push_back(Seconds([&] {
            SoInput in;
            if (in.openFile(path.c_str())) root = SoDB::readAll(&in);
        }));
        if (!root) return 1;
        root->ref();
        check.push_back(Seconds([&] { world::CheckShapes(root); }));
        gather.push_back(Seconds([&] { world::GatherSwitchCameras(root); }));
        root->unref();
    }
    const double s = Median(screen), r = Median(read), c = Median(check), g = Median(gather);
    std::printf("screen %.4f\nread %.4f\ncheck %.4f\ngather %.4f\n", s, r, c, g);
    std::printf("screen/read %.3f check/read %.3f gather/read %.3f\n", s / r, c / r, g / r);
    return 0;
}
