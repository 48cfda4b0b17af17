// The 3D view's readiness for a batch run's screenshot, told through the view's window:
// a property of the GL canvas's X window that any client of the display can read. It is
// written only in batch runs (TOLMEN_BATCH=1, which the host's --screenshot sets), so an
// interactive run never pays for it.
//
// The property, kViewReadinessAtom, holds 32-bit CARDINALs: kViewReadinessWords of them,
//   [0] 1 when, at the view's last look, nothing was left to do: no world load waiting,
//       no inline or texture request waiting to be asked or to be attached or decoded,
//       no redraw waiting to go out and no picture asked for and not drawn yet; else 0.
//   [1] the pictures the view has drawn (buffer swaps), so a reader can tell that one
//       was drawn at all.
// Requests the view has asked of the browser and that have not come back are the
// browser's to count: a reader adds its own downloads in flight.
#pragma once

namespace platform {

constexpr const char* kViewReadinessAtom = "_TOLMEN_VIEW_READY";
constexpr int kViewReadinessWords = 2;

struct ViewReadiness {
    bool ready = false;
    unsigned long pictures = 0;
    bool operator==(const ViewReadiness& o) const {
        return ready == o.ready && pictures == o.pictures;
    }
    bool operator!=(const ViewReadiness& o) const { return !(*this == o); }
};

// True in a batch run (TOLMEN_BATCH set and not "0").
bool IsBatchRun();

// Writes the property on the X window `xwindow` (0: nothing is written) of the
// toolkit's display. The caller writes only on a change.
void PublishViewReadiness(unsigned long xwindow, const ViewReadiness& state);

}  // namespace platform
