// What the navigation controls draw: the pads repaint only when the pointer moves, a
// control over the view does not draw the world again, a turn draws one picture per
// change, an exposed view is drawn again.
#include "NavControlsGui.h"

using namespace navgui;

namespace {

// The event loop run until done() holds, for at most 3 s; whether it held.
bool PumpUntil(const std::function<bool()>& done) {
    return wxtest::PumpUntil(done, 3000);
}

int Pictures(Instance& in = g_a) {
    return in.view->GetViewer()->m_nSwapCount;
}

// The view drawn after every change so far, and nothing left to draw.
void DrawnAndQuiet(Instance& in = g_a) {
    in.view->Refresh(false);
    const int before = Pictures(in);
    ASSERT_TRUE(PumpUntil([&] { return Pictures(in) > before; }));
    PumpFor(100);
}

// Counts the paints a window receives while it lives.
struct PaintCounter {
    explicit PaintCounter(wxWindow* w) : window(w) {
        window->Bind(wxEVT_PAINT, &PaintCounter::OnPaint, this);
    }
    ~PaintCounter() { window->Unbind(wxEVT_PAINT, &PaintCounter::OnPaint, this); }
    void OnPaint(wxPaintEvent& e) {
        ++paints;
        e.Skip();
    }
    wxWindow* window;
    int paints = 0;
};

TEST_F(NavCtl, PadsRepaintOnlyWhenThePointerMoves) {
    DrawnAndQuiet();
    struct Case {
        controls::PadWindow* pad;
        int* knob;
        std::function<void()> reset;
        const char* what;
    };
    const Case cases[] = {
        {g_a.lookup, &g_a.lookup->m_nKnobY, [] { g_a.lookup->ResetKnob(); }, "pitch pad"},
        {g_a.elev, &g_a.elev->m_nKnobY, [] { g_a.elev->ResetKnob(); }, "elevation pad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(*c.knob, 33);
        PaintCounter counter(c.pad);
        // At rest already (every world load resets both): nothing to repaint.
        c.reset();
        PumpFor(100);
        EXPECT_EQ(counter.paints, 0);
        // A press on another row moves the pointer and shows it there.
        Mouse(c.pad, wxEVT_LEFT_DOWN, 12, 50, true);
        Mouse(c.pad, wxEVT_LEFT_UP, 12, 50);
        ASSERT_EQ(*c.knob, 46);
        EXPECT_TRUE(PumpUntil([&] { return counter.paints > 0; }));
        // Home again: moved, so repainted.
        const int before = counter.paints;
        c.reset();
        EXPECT_EQ(*c.knob, 33);
        EXPECT_TRUE(PumpUntil([&] { return counter.paints > before; }));
    }
    Reset(g_a);
    DrawnAndQuiet();
}

// The pad bar lies over the bottom of the view; a control there that repaints itself is
// drawn into the frame's surface, which the view's GL window does not share: the world
// is not drawn again for it.
TEST_F(NavCtl, AControlRepaintedOverTheViewDoesNotDrawTheWorldAgain) {
    DrawnAndQuiet();
    const wxRect view = g_a.view->GetScreenRect();
    for (wxWindow* control : {static_cast<wxWindow*>(g_a.lookup), static_cast<wxWindow*>(g_a.pad),
                              static_cast<wxWindow*>(g_a.elev), static_cast<wxWindow*>(g_a.dial)}) {
        SCOPED_TRACE(control->GetName().ToStdString());
        ASSERT_TRUE(view.Intersects(control->GetScreenRect()));
        PaintCounter counter(control);
        const int pictures = Pictures();
        control->Refresh();
        ASSERT_TRUE(PumpUntil([&] { return counter.paints > 0; }));
        PumpFor(100);
        EXPECT_EQ(Pictures(), pictures);
    }
}

// A turn moves the heading dial's marker after each picture; the dial's repaint must
// not cost another picture, or every picture of a turn would be drawn twice.
TEST_F(NavCtl, ATurnDrawsOnePicturePerChangeWithTheDialFollowing) {
    DrawnAndQuiet();
    PaintCounter dial(g_a.dial);
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE(step);
        const float heading = 0.25f * static_cast<float>(step);
        const int pictures = Pictures();
        const int dialPaints = dial.paints;
        Camera()->orientation = SbRotation(SbVec3f(0, 1, 0), heading);
        const wxPoint marker = CArtificialHorizonPad::MarkerOriginFor(-22.0f * std::sin(heading),
                                                                      -22.0f * std::cos(heading));
        ASSERT_TRUE(PumpUntil([&] { return dial.paints > dialPaints; }));
        EXPECT_EQ(g_a.dial->MarkerOrigin(), marker);
        PumpFor(100);
        EXPECT_EQ(Pictures(), pictures + 1);
    }
}

// A real expose of the view (a window of another client over it goes away) is drawn
// again at once: no leftovers of the other window.
TEST_F(NavCtl, AnExposedViewIsDrawnAgain) {
    DrawnAndQuiet();
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Window root = DefaultRootWindow(d);
    const wxRect view = g_a.view->GetScreenRect();
    const wxPoint at(view.x + view.width / 2 - 60, view.y + view.height / 2 - 60);
    const wxPoint probe = at + wxPoint(60, 60);
    auto pixel = [&](const wxPoint& p) {
        XImage* image = XGetImage(d, root, p.x, p.y, 1, 1, AllPlanes, ZPixmap);
        const unsigned long value = image ? XGetPixel(image, 0, 0) : 0;
        if (image) XDestroyImage(image);
        return value & 0xFFFFFF;
    };
    const unsigned long drawn = pixel(probe);
    const unsigned long magenta = 0xFF00FF;
    ASSERT_NE(drawn, magenta);

    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = magenta;
    const Window cover =
        XCreateWindow(d, root, at.x, at.y, 120, 120, 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(d, cover);
    XSync(d, False);
    ASSERT_TRUE(PumpUntil([&] { return pixel(probe) == magenta; }));
    const int pictures = Pictures();
    XDestroyWindow(d, cover);
    XSync(d, False);
    EXPECT_TRUE(PumpUntil([&] { return Pictures() > pictures; }));
    EXPECT_TRUE(PumpUntil([&] { return pixel(probe) == drawn; }));
    PumpFor(100);
    EXPECT_EQ(Pictures(), pictures + 1);
    EXPECT_EQ(pixel(probe), drawn);
    XCloseDisplay(d);
}

// ---- the bitmap buttons ---------------------------------------------------------------------

}  // namespace
