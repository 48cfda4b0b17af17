#include "world/ViewTick.h"

#include "world/ViewFlags.h"

int g_worldLoading = 0;
int g_timerBusy = 0;
int g_inDraw = 0;
int g_cancellingRequests = 0;
int g_decompressing = 0;
bool g_serverErrorFlag = false;

namespace {
// Raises g_timerBusy for a scope; the loader and the pumps can open message boxes
// whose loops dispatch further ticks and paints, which must then do nothing.
struct TimerBusyScope {
    int saved;
    TimerBusyScope() : saved(g_timerBusy) { g_timerBusy = 1; }
    ~TimerBusyScope() { g_timerBusy = saved; }
};
}  // namespace

void RunViewTick(ViewTickSteps& steps, int nIdEvent) {
    if (g_timerBusy) return;
    if (steps.TickBusy()) return;
    if (steps.TickThrottle()) steps.TickMoveForward();
    if (steps.TickDragging()) {
        steps.TickNavigateDrag();
    } else {
        TimerBusyScope busy;
        if (!g_inDraw && !g_cancellingRequests) steps.TickPumpDownloads();
    }
    std::string path;
    if (steps.TickTakePendingLoad(path)) {
        TimerBusyScope busy;
        steps.TickLoadWorld(path);
    }
    steps.TickSensors(nIdEvent);
}
