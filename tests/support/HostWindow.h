// A host's windows on the X display, as a test that drives it finds them: its frame and
// the 3D view inside it (the view has an X window of its own for GL), and a dialog the
// pointer is moved into. The test X servers run no window manager: keys go to the window
// under the pointer.
#pragma once

#include "support/XDisplay.h"

#include <string>

namespace hosttest {

struct HostFrame {
    Window top = 0, view = 0;
    int x = 0, y = 0, w = 0, h = 0;  // the view's rectangle on the screen

    // Reads the view's place again (after a bar was shown or hidden).
    void Refresh(const xtest::Display& d) {
        view = d.LargestChild(top);
        d.Rect(view, x, y, w, h);
    }
    long Centre(const xtest::Display& d) const { return d.Pixel(view, w / 2, h / 2); }
    // The pointer to the middle of the view, without a click.
    void PointAtView(const xtest::Display& d) const {
        d.MoveTo(x + w / 2, y + h / 2);
        xtest::Display::Pause(200);
    }
};

// Waits for the window whose title starts with title and for its 3D view.
inline bool FindHostFrame(const xtest::Display& d, const std::string& title, HostFrame& f) {
    return xtest::Display::WaitFor(
        [&] {
            f.top = d.WaitForWindow(title, 200);
            f.view = f.top ? d.LargestChild(f.top) : 0;
            if (!f.view) return false;
            d.Rect(f.view, f.x, f.y, f.w, f.h);
            return f.w * f.h > 10000;
        },
        20000);
}

// The window titled title (within 20 s), with the pointer moved into it; 0 when none came.
inline Window PointInto(const xtest::Display& d, const std::string& title) {
    const Window w = d.WaitForWindow(title);
    if (!w) return 0;
    int x = 0, y = 0, width = 0, height = 0;
    d.Rect(w, x, y, width, height);
    d.MoveTo(x + width / 2, y + height / 2);
    xtest::Display::Pause(200);
    return w;
}

// Waits until no window's title starts with title.
inline bool WaitGone(const xtest::Display& d, const std::string& title) {
    return xtest::Display::WaitFor([&] { return d.WindowsTitled(title).empty(); }, 20000);
}

}  // namespace hosttest
