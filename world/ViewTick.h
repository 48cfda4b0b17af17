// One tick of the view timer (id 21234, every 10 ms), the only pacing of the
// system. The order is fixed:
//   1. nothing while an earlier tick's step is still running (g_timerBusy);
//   2. nothing more while the view is busy (a modal dialog is up);
//   3. continuous forward motion while the throttle is on (every mode);
//   4. one step of mouse-drag navigation while a drag is active outside model
//      mode, or else
//   5. one step of each download queue (skipped while a redraw runs or the queues
//      are being cancelled), with the busy flag raised around it;
//   6. a pending world load handed over by the fetch thread;
//   7. the multi-user session's step (sending, the other users' moves and voice);
//   8. the scene library's due timer sensors (flights, spin), then its delay queue,
//      which sends the redraw requests: what the tick changed is drawn once, next.
#pragma once
#include <string>

namespace world {

class ViewTickSteps {
public:
    virtual ~ViewTickSteps() = default;
    virtual bool TickBusy() const = 0;
    virtual bool TickThrottle() const = 0;
    // A drag is active and the mode is not model mode.
    virtual bool TickDragging() const = 0;
    virtual void TickMoveForward() = 0;
    virtual void TickNavigateDrag() = 0;
    // Runs both download pumps; the caller has checked the global flags, the
    // implementation raises the busy flag around them.
    virtual void TickPumpDownloads() = 0;
    // Takes the pending load out of its slot; false when none waits.
    virtual bool TickTakePendingLoad(std::string& path) = 0;
    virtual void TickLoadWorld(std::string& path) = 0;
    // The session's step; the caller raises g_timerBusy around it.
    virtual void TickSession() = 0;
    virtual void TickSensors(int nIdEvent) = 0;
};

void RunViewTick(ViewTickSteps& steps, int nIdEvent);

}  // namespace world
