#include "world/ViewTick.h"

#include "world/ViewFlags.h"

world::BusyFlag g_worldLoading;
world::BusyFlag g_timerBusy;
world::BusyFlag g_inDraw;
world::BusyFlag g_cancellingRequests;
world::BusyFlag g_decompressing;
bool g_serverErrorFlag = false;

// g_timerBusy is up around the pumps, the load and the session's step: they can open
// message boxes whose loops dispatch further ticks and paints, which must then do
// nothing.

void world::RunViewTick(world::ViewTickSteps& steps, int nIdEvent) {
    if (g_timerBusy) return;
    if (steps.TickBusy()) return;
    if (steps.TickThrottle()) steps.TickMoveForward();
    if (steps.TickDragging()) {
        steps.TickNavigateDrag();
    } else {
        world::BusyScope busy(g_timerBusy);
        if (!g_inDraw && !g_cancellingRequests) steps.TickPumpDownloads();
    }
    std::string path;
    if (steps.TickTakePendingLoad(path)) {
        world::BusyScope busy(g_timerBusy);
        steps.TickLoadWorld(path);
    }
    {
        world::BusyScope busy(g_timerBusy);
        steps.TickSession();
    }
    steps.TickSensors(nIdEvent);
}
