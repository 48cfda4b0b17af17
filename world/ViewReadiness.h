// The 3D view's readiness for a batch run's screenshot (platform/ViewReadiness.h): worked
// out at the end of every tick, and set to busy when a delivery or a load comes in, on
// the view's GL window. Batch runs only.
#pragma once

class CDunelView;

namespace world {

// Nothing left to do: no load waiting or running, no inline or texture request waiting
// to be asked of the browser or to be attached or decoded, no redraw still to come, and
// a picture drawn. Requests asked of the browser and not delivered are the browser's.
bool ViewIsReady(const CDunelView& view);

// Writes the view's state on its window when it differs from what was written last;
// `busy`: the view has just been given work, whatever its state looks like yet.
void PublishReadiness(CDunelView& view, bool busy = false);

}  // namespace world
