#include "world/ViewTick.h"

#include "world/ViewFlags.h"

BusyFlag g_worldLoading;
BusyFlag g_timerBusy;
BusyFlag g_inDraw;
BusyFlag g_cancellingRequests;
BusyFlag g_decompressing;
bool g_serverErrorFlag = false;

// g_timerBusy is up around the pumps and the load: they can open message boxes whose
// loops dispatch further ticks and paints, which must then do nothing.

void RunViewTick(ViewTickSteps& steps, int nIdEvent) {
    if (g_timerBusy) return;
    if (steps.TickBusy()) return;
    if (steps.TickThrottle()) steps.TickMoveForward();
    if (steps.TickDragging()) {
        steps.TickNavigateDrag();
    } else {
        BusyScope busy(g_timerBusy);
        if (!g_inDraw && !g_cancellingRequests) steps.TickPumpDownloads();
    }
    std::string path;
    if (steps.TickTakePendingLoad(path)) {
        BusyScope busy(g_timerBusy);
        steps.TickLoadWorld(path);
    }
    steps.TickSensors(nIdEvent);
}
