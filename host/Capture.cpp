// glXSwapBuffers interposer (see Capture.h). Runs on the UI thread, with the plug-in's
// GL context current, as every swap does.
#include "host/Capture.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <dlfcn.h>
#include <wx/utils.h>

#include <atomic>
#include <mutex>

namespace host {
namespace {

// Copies the 3D view's back buffer at each swap while recording is on, counts the swaps, and reads
// the view's readiness from its X window property. In glXSwapBuffers the order matters: ReadBack
// runs before the real swap, the count goes up, the real swap runs, and the observer is called
// last with the new count. The flag, the count and the observer are atomics, while g_pixels and
// g_have change together and are therefore guarded by g_lock.
std::atomic<bool> g_recording{false};
std::atomic<unsigned long> g_swaps{0};
std::atomic<void (*)(unsigned long)> g_observer{nullptr};
std::mutex g_lock;
bool g_have = false;
Pixels g_pixels;

void ReadBack(Display* dpy, GLXDrawable drawable) {
    unsigned int w = 0, h = 0;
    glXQueryDrawable(dpy, drawable, GLX_WIDTH, &w);
    glXQueryDrawable(dpy, drawable, GLX_HEIGHT, &h);
    // Both sizes start at 0, so a query that reports nothing falls back to the current viewport.
    if (w == 0 || h == 0) {
        GLint vp[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, vp);
        w = static_cast<unsigned>(vp[2]);
        h = static_cast<unsigned>(vp[3]);
    }
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return;
    GLint readBuffer = 0, packAlign = 4, doubleBuffered = 1;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlign);
    glGetIntegerv(GL_DOUBLEBUFFER, &doubleBuffered);
    glReadBuffer(doubleBuffered ? GL_BACK : GL_FRONT);
    // Rows are read without padding, because raw holds exactly w * 3 bytes a row. At width 5 a row
    // is 15 bytes; with alignment 4 GL would use 16 and run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<unsigned char> raw(static_cast<size_t>(w) * h * 3);
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGB, GL_UNSIGNED_BYTE,
                 raw.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlign);
    glReadBuffer(static_cast<GLenum>(readBuffer));
    Pixels p;
    p.width = static_cast<int>(w);
    p.height = static_cast<int>(h);
    p.rgb.resize(raw.size());
    size_t row = static_cast<size_t>(w) * 3;
    for (unsigned y = 0; y < h; ++y)  // GL rows run bottom-up
        std::copy(raw.begin() + static_cast<long>((h - 1 - y) * row),
                  raw.begin() + static_cast<long>((h - y) * row),
                  p.rgb.begin() + static_cast<long>(y * row));
    // The lock is taken only for the hand-over, not during the slow glReadPixels.
    std::lock_guard<std::mutex> l(g_lock);
    g_pixels = std::move(p);
    g_have = true;
}

}  // namespace

void RecordSwaps(bool on) {
    g_recording = on;
}

// Moves the pixels out, so a second call returns false until another swap is kept.
bool TakeSwapCapture(Pixels* out) {
    std::lock_guard<std::mutex> l(g_lock);
    if (!g_have) return false;
    *out = std::move(g_pixels);
    g_have = false;
    return true;
}

unsigned long SwapCount() {
    return g_swaps.load();
}

void SetSwapObserver(void (*observer)(unsigned long)) {
    g_observer = observer;
}

bool ReadViewReadiness(unsigned long xwindow, platform::ViewReadiness* out) {
    // The toolkit's own connection, the one the view writes on: the reply reflects every
    // write made before this call.
    Display* dpy = wxGetX11Display();
    if (!dpy || xwindow == 0) return false;
    static Atom atom = XInternAtom(dpy, platform::kViewReadinessAtom, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, static_cast<Window>(xwindow), atom, 0,
                           platform::kViewReadinessWords, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) != Success)
        return false;
    const bool ok = type == XA_CARDINAL && format == 32 &&
                    count == static_cast<unsigned long>(platform::kViewReadinessWords) && data;
    if (ok) {
        // Xlib hands over format 32 data as an array of long, even where long is 64 bits wide. The
        // mask below drops a sign extension: a word of 0xffffffff may arrive as -1 and becomes
        // 4294967295.
        const long* words = reinterpret_cast<const long*>(data);
        out->ready = words[0] == 1;
        out->pictures = static_cast<unsigned long>(words[1]) & 0xffffffffUL;
    }
    if (data) XFree(data);
    return ok;
}

}  // namespace host

extern "C" __attribute__((visibility("default"))) void glXSwapBuffers(Display* dpy,
                                                                      GLXDrawable drawable) {
    using Swap = void (*)(Display*, GLXDrawable);
    // RTLD_NEXT looks past this definition to the next one in the link order; a plain lookup could
    // find this function again and recurse.
    static Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    if (host::g_recording) host::ReadBack(dpy, drawable);
    const unsigned long swaps = ++host::g_swaps;
    if (real) real(dpy, drawable);
    if (auto observer = host::g_observer.load()) observer(swaps);
}
