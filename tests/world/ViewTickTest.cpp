// The view's timer tick on the real view: it waits while busy, then loads and runs the
// sensors; readiness told on the view's window; each change drawn once on its tick;
// nothing drawn inside a timer load's box or during a load.
#include "WorldGui.h"

using namespace worldgui;

// ---- the timer tick on the real view -----------------------------------------------------

TEST_F(WorldGui, TickWaitsWhileBusyThenLoadsAndRunsSensors) {
    const std::string first = WriteWorld("tick1.wrl", std::string(kCamera) + " Cube { }");
    const std::string second = WriteWorld("tick2.wrl", std::string(kCamera) + " Sphere { }");
    ASSERT_EQ(Load(first), 1);
    SoNode* shown = Viewer()->GetScene();

    // A finished fetch hands its file over (on the user-interface thread, as the
    // location bar does once the fetch's result has reached it).
    g_view->RequestLoad(second, "http://127.0.0.1/tick2.wrl");

    std::atomic<int> fired{0};
    SoAlarmSensor alarm([](void* d, SoSensor*) { ++*static_cast<std::atomic<int>*>(d); }, &fired);
    alarm.setTimeFromNow(SbTime(0.0));
    alarm.schedule();
    {
        world::BusyScope dialog(g_view->m_bBusy);
        {
            // A nested loop raises and lowers its own: the dialog's raise stays.
            world::BusyScope nested(g_view->m_bBusy);
        }
        for (int i = 0; i < 3; ++i) g_view->OnTimer(ID_TIMER_VIEW);
        EXPECT_TRUE(g_view->IsLoadPending());
        EXPECT_EQ(Viewer()->GetScene(), shown);
        EXPECT_EQ(fired.load(), 0);
    }
    g_view->OnTimer(ID_TIMER_VIEW);
    EXPECT_FALSE(g_view->IsLoadPending());
    EXPECT_NE(Viewer()->GetScene(), shown);
    EXPECT_EQ(g_view->m_strCurrentUrl, "http://127.0.0.1/tick2.wrl");
    EXPECT_EQ(fired.load(), 1);
    alarm.unschedule();

    // A long path is handed over whole.
    const std::string longDir = g_dir + "/" + std::string(200, 'd');
    mkdir(longDir.c_str(), 0700);
    const std::string longPath = longDir + "/" + std::string(100, 'w') + ".wrl";
    WriteFile(longPath, World(std::string(kCamera) + " Cone { }"));
    ASSERT_GT(longPath.size(), 300u);
    g_view->RequestLoad(longPath, longPath);
    g_view->OnTimer(ID_TIMER_VIEW);
    EXPECT_EQ(g_view->m_strCurrentUrl, longPath);
    EXPECT_TRUE(g_boxes.empty());
}

// What the view writes on its GL window in a batch run; false while it wrote nothing.
bool ToldReadiness(platform::ViewReadiness& out) {
    Display* dpy = wxGetX11Display();
    const Atom atom = XInternAtom(dpy, platform::kViewReadinessAtom, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, g_view->GetCanvas()->GetXWindow(), atom, 0, 2, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) != Success)
        return false;
    const bool ok = data && type == XA_CARDINAL && format == 32 && count == 2;
    if (ok) {
        const long* words = reinterpret_cast<const long*>(data);
        out.ready = words[0] == 1;
        out.pictures = static_cast<unsigned long>(words[1]);
    }
    if (data) XFree(data);
    return ok;
}

// The screenshot's readiness: nothing left to do, told on the view's window in batch
// runs only. A texture decoded on a later tick, a change not drawn yet, a delivery and
// a load waiting each make the view busy until ticks have seen them through.
TEST_F(WorldGui, ReadinessIsToldOnTheViewsWindowInBatchRuns) {
    WriteFile(g_dir + "/flag.gif", ReadFile(SourcePath("examples/textures/flag.gif")));
    const std::string world = WriteWorld(
        "ready.wrl", std::string(kCamera) +
                         " DEF Box Separator { Texture2 { filename \"flag.gif\" } Cube { } }");
    ASSERT_EQ(Load(world), 1);  // not a batch run yet: nothing is told
    platform::ViewReadiness told;
    PumpFor(100);
    EXPECT_FALSE(ToldReadiness(told));

    setenv("TOLMEN_BATCH", "1", 1);
    struct Unset {
        ~Unset() { unsetenv("TOLMEN_BATCH"); }
    } unset;
    ASSERT_EQ(Load(world), 1);
    ASSERT_TRUE(ToldReadiness(told));
    EXPECT_FALSE(told.ready);  // told busy as the load began
    // The texture was asked of the browser: its download is the browser's to count.
    ASSERT_EQ(g_view->m_textureRequests.size(), 1u);
    const std::string textureUrl = g_view->m_textureRequests[0]->m_strUrl;
    for (int tick = 0; tick < 100 && !world::ViewIsReady(*g_view); ++tick) PumpFor(10);
    EXPECT_TRUE(world::ViewIsReady(*g_view));
    // Delivered, it is decoded on a later tick: busy until then.
    EXPECT_EQ(g_view->OnUrlDownloaded(textureUrl, g_dir + "/flag.gif"), 1);
    ASSERT_TRUE(ToldReadiness(told));
    EXPECT_FALSE(told.ready);
    EXPECT_FALSE(world::ViewIsReady(*g_view));
    for (int tick = 0; tick < 100 && !world::ViewIsReady(*g_view); ++tick) PumpFor(10);
    ASSERT_TRUE(world::ViewIsReady(*g_view));
    EXPECT_TRUE(g_view->m_textureRequests.empty());
    g_view->OnTimer(ID_TIMER_VIEW);
    ASSERT_TRUE(ToldReadiness(told));
    EXPECT_TRUE(told.ready);
    EXPECT_EQ(told.pictures, static_cast<unsigned long>(Viewer()->m_nSwapCount));

    // A change: not ready until a tick has drawn it.
    SoNode::getByName("Box")->touch();
    EXPECT_FALSE(world::ViewIsReady(*g_view));
    const int drawn = Viewer()->m_nSwapCount;
    g_view->OnTimer(ID_TIMER_VIEW);
    EXPECT_EQ(Viewer()->m_nSwapCount, drawn + 1);
    ASSERT_TRUE(ToldReadiness(told));
    EXPECT_TRUE(told.ready);
    EXPECT_EQ(told.pictures, static_cast<unsigned long>(drawn + 1));

    // Work given to the view by a delivery: told busy at once, before any tick.
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a delivery to attach", [] { g_view->OnUrlDownloaded("http://127.0.0.1/gone.wrl", ""); }},
        {"a load waiting, then its texture",
         [world] {
             g_view->RequestLoad(world);
             EXPECT_FALSE(world::ViewIsReady(*g_view));
             g_view->OnTimer(ID_TIMER_VIEW);  // loads; the texture is asked again
             ASSERT_EQ(g_view->m_textureRequests.size(), 1u);
             g_view->OnUrlDownloaded(g_view->m_textureRequests[0]->m_strUrl, g_dir + "/flag.gif");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        ASSERT_TRUE(ToldReadiness(told));
        EXPECT_FALSE(told.ready);
        for (int tick = 0; tick < 100 && !world::ViewIsReady(*g_view); ++tick) PumpFor(10);
        g_view->OnTimer(ID_TIMER_VIEW);
        ASSERT_TRUE(ToldReadiness(told));
        EXPECT_TRUE(told.ready);
    }
}

TEST_F(WorldGui, EachTicksChangeIsDrawnOnceOnThatTick) {
    ASSERT_EQ(Load(WriteWorld("pace.wrl", std::string(kCamera) + " DEF Box Cube { }")), 1);
    PumpFor(300);  // let the load's own redraw go out
    SoNode* box = SoNode::getByName("Box");
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(Viewer()->IsRedrawPending());
    // The scene changes before every tick, as in a flight: each tick asks for one
    // picture, however many changes it saw, and it is drawn before the tick ends (no
    // waiting for the delay queue's 1/12 s time-out, nor for the toolkit's next frame).
    for (int tick = 0; tick < 20; ++tick) {
        SCOPED_TRACE("tick " + std::to_string(tick));
        const int asked = Viewer()->m_nRedrawRequests;
        const int drawn = Viewer()->m_nSwapCount;
        box->touch();
        box->touch();
        EXPECT_TRUE(Viewer()->IsRedrawPending());
        g_view->OnTimer(ID_TIMER_VIEW);
        EXPECT_EQ(Viewer()->m_nRedrawRequests, asked + 1);
        EXPECT_EQ(Viewer()->m_nSwapCount, drawn + 1);
        EXPECT_FALSE(Viewer()->IsRedrawPending());
    }
    // Ticks that saw no change ask for nothing and draw nothing.
    PumpFor(100);
    const int quiet = Viewer()->m_nRedrawRequests;
    const int shown = Viewer()->m_nSwapCount;
    for (int tick = 0; tick < 10; ++tick) g_view->OnTimer(ID_TIMER_VIEW);
    EXPECT_EQ(Viewer()->m_nRedrawRequests, quiet);
    EXPECT_EQ(Viewer()->m_nSwapCount, shown);

    // While the view is busy the tick runs no sensors, so no redraw goes out.
    PumpFor(300);
    const int busyBefore = Viewer()->m_nRedrawRequests;
    {
        world::BusyScope dialog(g_view->m_bBusy);
        box->touch();
        const wxLongLong t = wxGetLocalTimeMillis();
        while (wxGetLocalTimeMillis() - t < 200) {
            g_view->OnTimer(ID_TIMER_VIEW);
            wxMilliSleep(5);
        }
        EXPECT_EQ(Viewer()->m_nRedrawRequests, busyBefore);
    }
}

TEST_F(WorldGui, TicksAndPaintsInsideATimerLoadsBoxDoNothing) {
    ASSERT_EQ(Load(WriteWorld("boxbefore.wrl", std::string(kCamera) + " Cube { }")), 1);
    SoNode* shown = Viewer()->GetScene();
    const std::string corrupt = WriteWorld("boxcorrupt.wrl", "Cube { width }} {");
    const std::string good = WriteWorld("boxgood.wrl", std::string(kCamera) + " Sphere { }");
    bool nestedRan = false;
    int swapsInBox = -1, swapsBefore = -1;
    g_whileBoxUp = [&] {
        // The read-failure box has the busy flag down; the timer's own flag holds.
        g_view->RequestLoad(good, good);
        swapsBefore = Viewer()->m_nSwapCount;
        g_view->OnTimer(ID_TIMER_VIEW);
        g_view->OnDraw(nullptr);
        swapsInBox = Viewer()->m_nSwapCount;
        nestedRan = true;
    };
    g_view->RequestLoad(corrupt, corrupt);
    g_view->OnTimer(ID_TIMER_VIEW);
    ASSERT_TRUE(nestedRan);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, "Vrml Format Error");
    EXPECT_EQ(swapsInBox, swapsBefore);    // no picture while the timer's load runs
    EXPECT_TRUE(g_view->IsLoadPending());  // the nested tick left the new load waiting
    EXPECT_EQ(Viewer()->GetScene(), shown);
    g_view->OnTimer(ID_TIMER_VIEW);  // the next tick carries it out
    EXPECT_FALSE(g_view->IsLoadPending());
    EXPECT_NE(Viewer()->GetScene(), shown);
    EXPECT_EQ(g_view->m_strCurrentUrl, good);
}

TEST_F(WorldGui, PaintDuringALoadDrawsNothing) {
    ASSERT_EQ(Load(WriteWorld("paint.wrl", std::string(kCamera) + " Cube { }")), 1);
    const int swaps = Viewer()->m_nSwapCount;
    {
        world::BusyScope loading(g_worldLoading);
        g_view->OnDraw(nullptr);
        EXPECT_EQ(Viewer()->m_nSwapCount, swaps);
    }
    g_view->OnDraw(nullptr);
    EXPECT_EQ(Viewer()->m_nSwapCount, swaps + 1);
}
