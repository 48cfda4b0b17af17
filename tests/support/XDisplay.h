// A test's hands and eyes on the X display a host process runs on: find its windows by
// title, press keys and click through XTest (input reaches whatever the server gives it
// to, as a user's would), close a window as a window manager does, and read what the
// screen shows.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace xtest {

class Display {
public:
    // Windows of the host come and go while the tree is walked: an error about one
    // that has just gone is no failure (Xlib's own handler would end the test program).
    // The display named (as ":1"), by default $DISPLAY.
    explicit Display(const std::string& name = "")
        : m_d(XOpenDisplay(name.empty() ? nullptr : name.c_str())) {
        XSetErrorHandler(&IgnoreErrors);
    }
    ~Display() {
        if (m_d) XCloseDisplay(m_d);
    }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    explicit operator bool() const { return m_d != nullptr; }
    ::Display* get() const { return m_d; }

    // Every window below the root whose title starts with prefix.
    std::vector<Window> WindowsTitled(const std::string& prefix) const {
        std::vector<Window> found;
        Collect(DefaultRootWindow(m_d), prefix, found);
        return found;
    }
    // The first such window within timeoutMs, else 0.
    Window WaitForWindow(const std::string& prefix, int timeoutMs = 20000) const {
        Window w = 0;
        WaitFor([&] { return (w = First(prefix)) != 0; }, timeoutMs);
        return w;
    }
    // The first window titled prefix... once it is viewable and, with minChildArea, once
    // it holds a viewable child window of at least that many pixels (a frame's 3D view:
    // the frame is set up); 0 when that does not come within timeoutMs.
    Window WaitForShown(const std::string& prefix, int minChildArea = 0,
                        int timeoutMs = 30000) const {
        Window w = 0;
        WaitFor(
            [&] {
                w = First(prefix);
                return w && Viewable(w) &&
                       (minChildArea == 0 || LargestChildArea(w) >= minChildArea);
            },
            timeoutMs);
        return w && Viewable(w) ? w : 0;
    }
    std::string Title(Window w) const {
        char* name = nullptr;
        std::string s;
        if (XFetchName(m_d, w, &name) && name) {
            s = name;
            XFree(name);
        }
        return s;
    }
    // The window's rectangle on the screen.
    void Rect(Window w, int& x, int& y, int& width, int& height) const {
        XWindowAttributes a{};
        XGetWindowAttributes(m_d, w, &a);
        Window child = 0;
        XTranslateCoordinates(m_d, w, DefaultRootWindow(m_d), 0, 0, &x, &y, &child);
        width = a.width;
        height = a.height;
    }

    // Whether the window is mapped and all its parents are.
    bool Viewable(Window w) const {
        XWindowAttributes a{};
        return XGetWindowAttributes(m_d, w, &a) && a.map_state == IsViewable;
    }

    void Click(int x, int y, unsigned button = 1) const {
        XTestFakeMotionEvent(m_d, -1, x, y, 0);
        XSync(m_d, False);
        Pause(100);
        XTestFakeButtonEvent(m_d, button, True, 0);
        XSync(m_d, False);
        Pause(50);
        XTestFakeButtonEvent(m_d, button, False, 0);
        XSync(m_d, False);
    }
    // The pointer to (x, y) on the screen; a button pressed or let go where it is.
    void MoveTo(int x, int y) const {
        XTestFakeMotionEvent(m_d, -1, x, y, 0);
        XSync(m_d, False);
    }
    void Button(bool down, unsigned button = 1) const {
        XTestFakeButtonEvent(m_d, button, down ? True : False, 0);
        XSync(m_d, False);
    }
    // Presses and lets go of key, with Alt held when alt is set.
    void Key(KeySym key, bool alt = false) const {
        Press(key, alt ? std::vector<KeySym>{XK_Alt_L} : std::vector<KeySym>{});
    }
    // Presses and lets go of key with the modifiers (XK_Control_L, XK_Shift_L, XK_Alt_L)
    // held, in order.
    void Press(KeySym key, const std::vector<KeySym>& modifiers = {}) const {
        for (KeySym m : modifiers) XTestFakeKeyEvent(m_d, XKeysymToKeycode(m_d, m), True, 0);
        const KeyCode code = XKeysymToKeycode(m_d, key);
        XTestFakeKeyEvent(m_d, code, True, 0);
        XTestFakeKeyEvent(m_d, code, False, 0);
        for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m)
            XTestFakeKeyEvent(m_d, XKeysymToKeycode(m_d, *m), False, 0);
        XSync(m_d, False);
    }
    // Whether the character key needs Shift (':', capitals): its key's first symbol is
    // another one.
    bool NeedsShift(KeySym key) const {
        if (key >= 0x100 || (key >= 'a' && key <= 'z')) return false;
        KeySym plain = NoSymbol;
        int per = 0;
        if (KeySym* map = XGetKeyboardMapping(m_d, XKeysymToKeycode(m_d, key), 1, &per)) {
            plain = map[0];
            XFree(map);
        }
        return plain != key && plain != NoSymbol;
    }
    // Types ASCII text key by key, with Shift where a character needs it.
    void Type(const std::string& text) const {
        for (unsigned char c : text) {
            if (NeedsShift(KeySym(c)))
                Press(KeySym(c), {XK_Shift_L});
            else
                Press(KeySym(c));
        }
    }
    // The largest viewable child of a top-level window: a frame's 3D view, which has an
    // X window of its own for GL. 0 when there is none yet.
    Window LargestChild(Window top) const {
        Window root = 0, parent = 0, *kids = nullptr, best = 0;
        unsigned n = 0;
        int bestArea = 0;
        if (!XQueryTree(m_d, top, &root, &parent, &kids, &n)) return 0;
        for (unsigned i = 0; i < n; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(m_d, kids[i], &a) && a.map_state == IsViewable &&
                a.width * a.height > bestArea) {
                bestArea = a.width * a.height;
                best = kids[i];
            }
        }
        if (kids) XFree(kids);
        return best;
    }
    // The colour of the pixel (x, y) of window w as 0xRRGGBB; -1 when it cannot be read.
    long Pixel(Window w, int x, int y) const {
        XImage* img = XGetImage(m_d, w, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!img) return -1;
        const long p = long(XGetPixel(img, 0, 0) & 0xffffff);
        XDestroyImage(img);
        return p;
    }

    // Does what a window manager does when the user clicks the close button.
    void Close(Window w) const {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(m_d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(m_d, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_d, w, False, NoEventMask, &e);
        XSync(m_d, False);
    }

    // What the screen shows in a rectangle (the whole screen when width is 0), as RGB
    // bytes row by row: what a person sees there, whoever drew it.
    std::vector<unsigned char> Pixels(int x = 0, int y = 0, int width = 0, int height = 0) const {
        const Window root = DefaultRootWindow(m_d);
        if (width <= 0) {
            XWindowAttributes a{};
            XGetWindowAttributes(m_d, root, &a);
            x = y = 0;
            width = a.width;
            height = a.height;
        }
        std::vector<unsigned char> px;
        XImage* img =
            XGetImage(m_d, root, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (!img) return px;
        px.reserve(size_t(width) * size_t(height) * 3);
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col) {
                const unsigned long p = XGetPixel(img, col, row);
                px.push_back((p >> 16) & 0xff);
                px.push_back((p >> 8) & 0xff);
                px.push_back(p & 0xff);
            }
        XDestroyImage(img);
        return px;
    }

    static void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    // Polls done() every 20 ms until it holds or timeoutMs passed; its last answer.
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Pause(20);
        }
        return true;
    }

private:
    static int IgnoreErrors(::Display*, XErrorEvent*) { return 0; }
    // The area of w's largest viewable child window.
    int LargestChildArea(Window w) const {
        const Window child = LargestChild(w);
        XWindowAttributes a{};
        return child && XGetWindowAttributes(m_d, child, &a) ? a.width * a.height : 0;
    }
    Window First(const std::string& prefix) const {
        const std::vector<Window> all = WindowsTitled(prefix);
        return all.empty() ? 0 : all.front();
    }
    void Collect(Window w, const std::string& prefix, std::vector<Window>& found) const {
        if (Title(w).rfind(prefix, 0) == 0 && w != DefaultRootWindow(m_d)) found.push_back(w);
        Window root = 0, parent = 0, *kids = nullptr;
        unsigned n = 0;
        if (!XQueryTree(m_d, w, &root, &parent, &kids, &n)) return;
        for (unsigned i = 0; i < n; ++i) Collect(kids[i], prefix, found);
        if (kids) XFree(kids);
    }

    ::Display* m_d;
};

// How many pixels of RGB bytes are clearly magenta (the colour test worlds, avatars and
// movies show where nothing else in a picture is).
inline size_t MagentaPixels(const std::vector<unsigned char>& rgb) {
    size_t n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        n += rgb[i] > 150 && rgb[i + 1] < 60 && rgb[i + 2] > 150;
    return n;
}

}  // namespace xtest
