// The host's 3D view as a user at the X server sees it: the frame found by its title,
// the view inside it (the frame's largest child: the GL canvas has an X window of its
// own), its pixels read back through the server, and the mouse and keys on it (XTest).
#pragma once

#include "support/XDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace hosttest {

// One picture of the view: RGB, rows from the top.
struct ViewPixels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    bool empty() const { return rgb.empty(); }
    // The colour at fractions of the width and the height, from the top left, as 0xRRGGBB.
    unsigned long At(double fx, double fy) const {
        if (empty()) return 0;
        int x = static_cast<int>(fx * width), y = static_cast<int>(fy * height);
        x = x < 0 ? 0 : x >= width ? width - 1 : x;
        y = y < 0 ? 0 : y >= height ? height - 1 : y;
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return (static_cast<unsigned long>(rgb[i]) << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
    }
    // The rows from fraction top to fraction bottom of the height.
    ViewPixels Rows(double top, double bottom) const {
        ViewPixels p;
        const int from = static_cast<int>(top * height), to = static_cast<int>(bottom * height);
        if (empty() || from < 0 || to > height || from >= to) return p;
        p.width = width;
        p.height = to - from;
        const size_t row = static_cast<size_t>(width) * 3;
        p.rgb.assign(rgb.begin() + static_cast<long>(from * row),
                     rgb.begin() + static_cast<long>(to * row));
        return p;
    }
    // Pixels that differ from o's (all of them when the sizes differ).
    size_t Differing(const ViewPixels& o) const {
        if (width != o.width || height != o.height) return static_cast<size_t>(width) * height;
        size_t n = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            n += rgb[i] != o.rgb[i] || rgb[i + 1] != o.rgb[i + 1] || rgb[i + 2] != o.rgb[i + 2];
        return n;
    }
};

// Each channel of a and b (0xRRGGBB) within tolerance of the other's.
inline bool NearColour(unsigned long a, unsigned long b, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 255),
                  cb = static_cast<int>((b >> shift) & 255);
        if (std::abs(ca - cb) > tolerance) return false;
    }
    return true;
}

class HostView {
public:
    explicit HostView(const xtest::Display& display) : x(display), d(display.get()) {}

    // The frame titled title... (viewable) and its view, within timeoutMs.
    bool Find(const std::string& title, int timeoutMs = 30000) {
        return xtest::Display::WaitFor(
            [&] {
                frame = x.WaitForWindow(title, 0);
                return frame && x.Viewable(frame) && FindView();
            },
            timeoutMs);
    }

    ViewPixels Grab() const {
        ViewPixels p;
        XWindowAttributes a{};
        if (!view || !XGetWindowAttributes(d, view, &a) || a.width <= 0 || a.height <= 0) return p;
        XImage* img = XGetImage(d, view, 0, 0, static_cast<unsigned>(a.width),
                                static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        if (!img) return p;
        p.width = a.width;
        p.height = a.height;
        p.rgb.reserve(static_cast<size_t>(a.width) * a.height * 3);
        for (int y = 0; y < a.height; ++y)
            for (int i = 0; i < a.width; ++i) {
                const unsigned long px = XGetPixel(img, i, y);
                p.rgb.push_back((px >> 16) & 255);
                p.rgb.push_back((px >> 8) & 255);
                p.rgb.push_back(px & 255);
            }
        XDestroyImage(img);
        return p;
    }
    // The colour at fractions of the view, as 0xRRGGBB (one pixel read).
    unsigned long Pixel(double fx, double fy) const {
        XWindowAttributes a{};
        if (!view || !XGetWindowAttributes(d, view, &a) || a.width <= 0 || a.height <= 0) return 0;
        const long p =
            x.Pixel(view, static_cast<int>(fx * a.width), static_cast<int>(fy * a.height));
        return p < 0 ? 0 : static_cast<unsigned long>(p);
    }
    // Waits (at most timeoutMs) until the view's picture satisfies is; the last picture.
    bool WaitPicture(const std::function<bool(const ViewPixels&)>& is, int timeoutMs = 20000,
                     ViewPixels* last = nullptr) const {
        ViewPixels p;
        const bool ok = xtest::Display::WaitFor([&] { return is(p = Grab()); }, timeoutMs);
        if (last) *last = p;
        return ok;
    }
    // Waits until the picture stays the same from one poll to the next and for gapMs
    // after it: the view is at rest.
    bool WaitStill(int timeoutMs = 20000, int gapMs = 250, ViewPixels* last = nullptr) const {
        ViewPixels before = Grab();
        return WaitPicture(
            [&](const ViewPixels& now) {
                xtest::Display::Pause(gapMs);
                const ViewPixels after = Grab();
                const bool still = now.Differing(after) == 0 && before.Differing(now) == 0;
                before = after;
                return still;
            },
            timeoutMs, last);
    }

    // The screen point at fractions of the view.
    void Point(double fx, double fy, int& sx, int& sy) const {
        int vx = 0, vy = 0, w = 0, h = 0;
        x.Rect(view, vx, vy, w, h);
        sx = vx + static_cast<int>(fx * w);
        sy = vy + static_cast<int>(fy * h);
    }
    void MoveTo(double fx, double fy) const {
        int sx = 0, sy = 0;
        Point(fx, fy, sx, sy);
        x.MoveTo(sx, sy);
    }
    // The pointer moved by (dx, dy) screen pixels from the view point (fx, fy) in `steps`
    // motions, each after a pause of stepMs.
    void MoveBy(double fx, double fy, int dx, int dy, int steps = 8, int stepMs = 30) const {
        int sx = 0, sy = 0;
        Point(fx, fy, sx, sy);
        for (int i = 1; i <= steps; ++i) {
            xtest::Display::Pause(stepMs);
            x.MoveTo(sx + dx * i / steps, sy + dy * i / steps);
        }
    }
    // A click on the view point (fx, fy).
    void Click(double fx, double fy, unsigned button = 1) const {
        int sx = 0, sy = 0;
        Point(fx, fy, sx, sy);
        x.Click(sx, sy, button);
    }
    // Presses and lets go of key with modifier held (none: NoSymbol); Shift too when the
    // key's character is not the first symbol of its key (':' and the like).
    void Key(KeySym key, KeySym modifier = NoSymbol) const {
        std::vector<KeySym> held;
        if (modifier != NoSymbol) held.push_back(modifier);
        if (x.NeedsShift(key)) held.push_back(XK_Shift_L);
        x.Press(key, held);
        xtest::Display::Pause(5);
    }
    // A click into the location bar, which sits right above the view.
    void ClickIntoBar() const {
        int sx = 0, sy = 0, w = 0, h = 0;
        x.Rect(view, sx, sy, w, h);
        x.Click(sx + w / 2, sy - 18);
        xtest::Display::Pause(150);
    }
    // Types text into the location bar over what it held, then Enter.
    void Enter(const std::string& text) const {
        ClickIntoBar();
        Key(XK_a, XK_Control_L);
        for (unsigned char c : text) Key(KeySym(c));
        Key(XK_Return);
    }
    // The pop-up windows on the screen (menus: viewable, override-redirect).
    int Popups() const {
        Window root = 0, parent = 0, *kids = nullptr;
        unsigned n = 0;
        int popups = 0;
        if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &n)) {
            for (unsigned i = 0; i < n; ++i) {
                XWindowAttributes a{};
                popups += XGetWindowAttributes(d, kids[i], &a) && a.map_state == IsViewable &&
                          a.override_redirect;
            }
            if (kids) XFree(kids);
        }
        return popups;
    }
    // A menu item from the keyboard: Alt+menu, once the menu is up the item's mnemonic,
    // and Return when that only selected it; true once the menu has gone.
    bool MenuItem(KeySym menu, KeySym item) const {
        const int before = Popups();
        x.Key(menu, true);
        if (!xtest::Display::WaitFor([&] { return Popups() > before; }, 5000)) return false;
        x.Key(item);
        if (xtest::Display::WaitFor([&] { return Popups() <= before; }, 500)) return true;
        x.Key(XK_Return);
        return xtest::Display::WaitFor([&] { return Popups() <= before; }, 5000);
    }
    // The window titled title... is up (true), or gone (up false), within timeoutMs.
    bool WaitWindow(const std::string& title, bool up = true, int timeoutMs = 10000) const {
        return xtest::Display::WaitFor(
            [&] {
                const Window w = x.WaitForWindow(title, 0);
                return (w && x.Viewable(w)) == up;
            },
            timeoutMs);
    }

    const xtest::Display& x;
    ::Display* d;
    Window frame = 0, view = 0;

private:
    // The frame's largest child, once it is big enough to be its 3D view.
    bool FindView() {
        view = x.LargestChild(frame);
        XWindowAttributes a{};
        return view && XGetWindowAttributes(d, view, &a) && long(a.width) * a.height > 10000;
    }
};

}  // namespace hosttest
