// The screenshot hook: the host exports its own glXSwapBuffers, which the dynamic
// linker binds ahead of libGL's, so the 3D view's back buffer can be read just before
// the plug-in's swap (the front buffer reads as zeros under Xvfb). Nothing is exported
// from libtolmen.so for this. The view's readiness is read from its window.
#pragma once
#include <vector>

#include "platform/ViewReadiness.h"

namespace host {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // top row first
};

// While on, every swap keeps its back buffer (replacing the one before).
void RecordSwaps(bool on);
// True (and the pixels) once a swap was kept while recording; the kept pixels go to `out`.
bool TakeSwapCapture(Pixels* out);
// How many swaps the process has made.
unsigned long SwapCount();
// Called after every swap with the count so far (the host's --trace lists the pictures).
void SetSwapObserver(void (*observer)(unsigned long swaps));

// The plug-in view's readiness property on the X window `xwindow` (see
// platform/ViewReadiness.h); false while the view has written none.
bool ReadViewReadiness(unsigned long xwindow, platform::ViewReadiness* out);

}  // namespace host
