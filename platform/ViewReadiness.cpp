// The view's readiness property on Xlib, over the toolkit's own display connection: a
// reader on the same connection (the host) sees the writes in the order they were made.
#include "platform/ViewReadiness.h"

#include <wx/utils.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

namespace platform {

bool IsBatchRun() {
    const char* v = std::getenv("TOLMEN_BATCH");
    return v && *v && std::strcmp(v, "0") != 0;
}

void PublishViewReadiness(unsigned long xwindow, const ViewReadiness& state) {
    Display* dpy = wxGetX11Display();
    if (!dpy || xwindow == 0) return;
    static Atom atom = XInternAtom(dpy, kViewReadinessAtom, False);
    // Format 32 properties are passed as longs whatever their size on the wire.
    long words[kViewReadinessWords] = {state.ready ? 1L : 0L,
                                       static_cast<long>(state.pictures & 0xffffffffUL)};
    XChangeProperty(dpy, static_cast<Window>(xwindow), atom, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(words), kViewReadinessWords);
}

}  // namespace platform
