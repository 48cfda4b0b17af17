// A plain GLX window for the benchmarks' baseline programs: no toolkit, no frame, no
// viewer; a double-buffered RGBA visual with a depth buffer, mapped and current.
#pragma once
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdio>

// Opens an X11 window with a GL context current on the calling thread, and gives both back in its
// destructor. Open has to succeed before Swap or any GL call. The handles start out empty, so the
// destructor can tell how far Open got and release that much.
struct GlxWindow {
    Display* dpy = nullptr;
    Window win = 0;
    GLXContext ctx = nullptr;

    bool Open(int w, int h) {
        dpy = XOpenDisplay(nullptr);
        if (!dpy) {
            std::fprintf(stderr, "no display\n");
            return false;
        }
        int attrs[] = {GLX_RGBA,
                       GLX_DOUBLEBUFFER,
                       GLX_DEPTH_SIZE,
                       16,
                       GLX_RED_SIZE,
                       1,
                       GLX_GREEN_SIZE,
                       1,
                       GLX_BLUE_SIZE,
                       1,
                       None};
        XVisualInfo* vi = glXChooseVisual(dpy, DefaultScreen(dpy), attrs);
        if (!vi) return false;
        XSetWindowAttributes swa{};
        // The chosen visual need not be the root window's own, and X refuses a window whose
        // colormap belongs to another visual.
        swa.colormap = XCreateColormap(dpy, RootWindow(dpy, vi->screen), vi->visual, AllocNone);
        swa.event_mask = StructureNotifyMask;
        win = XCreateWindow(dpy, RootWindow(dpy, vi->screen), 0, 0, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), 0, vi->depth, InputOutput, vi->visual,
                            CWColormap | CWEventMask, &swa);
        XMapWindow(dpy, win);
        // Mapping is asynchronous. StructureNotifyMask, selected above, brings the MapNotify that
        // ends this wait, so drawing starts on a mapped window.
        for (XEvent e;;) {
            XNextEvent(dpy, &e);
            if (e.type == MapNotify) break;
        }
        ctx = glXCreateContext(dpy, vi, nullptr, True);
        XFree(vi);
        glXMakeCurrent(dpy, win, ctx);
        glEnable(GL_DEPTH_TEST);
        return true;
    }
    void Swap() { glXSwapBuffers(dpy, win); }
    ~GlxWindow() {
        if (!dpy) return;
        // The context is released first, while window and display still exist.
        glXMakeCurrent(dpy, None, nullptr);
        if (ctx) glXDestroyContext(dpy, ctx);
        if (win) XDestroyWindow(dpy, win);
        XCloseDisplay(dpy);
    }
};
