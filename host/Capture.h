// The screenshot hook: the host exports its own glXSwapBuffers, which the dynamic
// linker binds ahead of libGL's, so the 3D view's back buffer can be read just before
// the plug-in's swap (the front buffer reads as zeros under Xvfb). Nothing is exported
// from libtolmen.so for this.
#pragma once
#include <vector>

namespace host {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // top row first
};

// The next swap of any GL window keeps its back buffer.
void ArmSwapCapture();
// While on, every swap keeps its back buffer (replacing the one before).
void RecordSwaps(bool on);
// True (and the pixels) once a swap was captured since ArmSwapCapture, or, while
// recording, once any swap was. `whenMs` (may be null) gets the swap's steady-clock time.
bool TakeSwapCapture(Pixels* out, long long* whenMs = nullptr);
// The steady-clock time in ms of the last captured swap still held, or -1.
long long CapturedSwapMs();
// How many swaps the process has made.
unsigned long SwapCount();

}  // namespace host
