// Hands work to the UI thread: the replacement for PostMessage from worker threads.
// Runs through wxTheApp->CallAfter; callable from any thread. Without a wx app (some
// unit tests) the work is queued and runs at the next RunPendingUiCalls().
#pragma once
#include <functional>

namespace platform {

void PostToUi(std::function<void()> fn);
// Runs work queued while no wx app existed; returns how many ran. UI thread only.
int RunPendingUiCalls();

}  // namespace platform
