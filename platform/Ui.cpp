// Work handed to the UI thread through wxTheApp->CallAfter (thread-safe event
// queueing); a plain queue stands in while no wx application exists.
#include "platform/Ui.h"

#include <wx/app.h>

#include <deque>
#include <mutex>

namespace platform {
namespace {
std::mutex g_lock;
std::deque<std::function<void()>> g_pending;
}  // namespace

void PostToUi(std::function<void()> fn) {
    if (!fn) return;
    // wxAppConsole: console programs have one too, and wxTheApp's cast to wxApp
    // would be wrong for them.
    if (wxAppConsole* app = wxAppConsole::GetInstance()) {
        app->CallAfter(std::move(fn));
        return;
    }
    std::lock_guard<std::mutex> l(g_lock);
    g_pending.push_back(std::move(fn));
}

int RunPendingUiCalls() {
    int n = 0;
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard<std::mutex> l(g_lock);
            if (g_pending.empty()) break;
            fn = std::move(g_pending.front());
            g_pending.pop_front();
        }
        fn();
        ++n;
    }
    return n;
}

}  // namespace platform
