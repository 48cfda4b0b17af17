// A frame started with TolmenStart on a top-level window: every bar, the live layout,
// the get-URL calls without and with a host table, and the ordered teardown.
#include "controls/DialogBar.h"
#include "controls/PadStrip.h"
#include "media/AviWnd.h"
#include "multiuser/TravelersBar.h"
#include "platform/Browser.h"
#include "platform/Clock.h"
#include "platform/npapi.h"
#include "resources/Ids.h"
#include "shell/MainFrame.h"
#include "shell/PluginApp.h"
#include "support/FrameProbe.h"
#include "support/FrameTestEnv.h"
#include "support/WxTestEnv.h"
#include "world/DunelView.h"

#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::string g_configDir;

std::string WriteWorld(const std::string& name, const std::string& text) {
    const std::string path = g_configDir + "/" + name;
    std::ofstream(path) << text;
    return path;
}

class StartFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_configDir = wxtest::UseTempConfigDir();
        setenv("TOLMEN_BATCH", "1", 1);
    }
    // A top-level window of the host's with a frame started in it.
    CMainFrame* Start(wxFrame*& top, const std::string& file, wxSize client = wxSize(800, 560)) {
        return wxtest::StartFrameIn(top, file, client);
    }
    // Pads in the pad bar, buttons in the navigation bar, each with its id, name and size.
    static void ExpectPadsAndButtons(wxFrame* top) {
        struct Child {
            int parent, id;
            const char* name;
            wxSize size;
        };
        const Child children[] = {
            {IDD_PAD_BAR, IDC_LOOKUP_PAD, "Lookup", {26, 70}},
            {IDD_PAD_BAR, IDC_NAV_PAD, "CPad", {68, 70}},
            {IDD_PAD_BAR, IDC_ELEV_PAD, "ElevPad", {26, 70}},
            {IDD_PAD_BAR, IDC_HORIZON_PAD, "ArtificialHorizonPad", {67, 70}},
            {IDD_NAVIGATION_BAR, IDC_PREV_VIEW, "PrevView", {22, 22}},
            {IDD_NAVIGATION_BAR, IDC_NEXT_VIEW, "NextView", {22, 22}},
            {IDD_NAVIGATION_BAR, ID_MODE_MODEL, nullptr, {22, 22}},
            {IDD_NAVIGATION_BAR, ID_MODE_WALK, nullptr, {22, 22}},
            {IDD_NAVIGATION_BAR, ID_MODE_FLY, nullptr, {22, 22}},
            {IDD_NAVIGATION_BAR, ID_SELECT_POSITIONS, nullptr, {30, 22}},
            {IDD_NAVIGATION_BAR, ID_RESET_SCENE, nullptr, {45, 22}},
            {IDD_NAVIGATION_BAR, ID_VIEWING_OPTIONS, nullptr, {45, 22}},
        };
        for (const Child& c : children) {
            wxWindow* bar = top->FindWindow(c.parent);
            wxWindow* w = bar->FindWindow(res::WxId(c.id));
            ASSERT_NE(w, nullptr) << c.id;
            EXPECT_EQ(w->GetParent(), bar) << c.id;
            EXPECT_EQ(w->GetSize(), c.size) << c.id;
            EXPECT_TRUE(w->IsShown()) << c.id;
            if (c.name) {
                EXPECT_EQ(w->GetName(), c.name);
            }
        }
    }
    void CloseAndPump(wxFrame* top) {
        top->Close();
        wxtest::Pump(10);
    }
};

TEST_F(StartFrame, EveryBarAndTheWorld) {
    const std::string world = WriteWorld("room.wrl", "#VRML V1.0 ascii\nSeparator { Cube {} }\n");
    // The clock pane tells the time of day from the start: a clock that says 10:42.
    struct FixedClock {
        FixedClock() {
            platform::SetTimeOfDayForTests([] { return platform::TimeOfDay{10, 42}; });
        }
        ~FixedClock() { platform::SetTimeOfDayForTests(nullptr); }
    } clock;
    wxFrame* top = nullptr;
    CMainFrame* f = Start(top, world);
    ASSERT_NE(f, nullptr) << "the frame is the window's first handler";
    EXPECT_EQ(f->GetWindow(), top);
    EXPECT_EQ(f->m_bAttached, 1);
    EXPECT_EQ(testsupport::Probe(*f).m_bEmbedded, 0);
    EXPECT_EQ(g_pMainFrame, f);
    EXPECT_EQ(theApp.m_pCurrentFrame, f);
    EXPECT_EQ(g_hwndParent, top);
    ASSERT_NE(f->GetView(), nullptr);
    EXPECT_EQ(f->GetView()->m_strCurrentUrl, "Test Url");

    // Shown: location bar, status bar, navigation bar, pad bar; hidden: the panes.
    struct Bar {
        int id;
        bool shown;
    };
    for (const Bar b :
         {Bar{IDD_URL_BAR, true}, Bar{AFX_IDW_STATUS_BAR, true}, Bar{IDD_NAVIGATION_BAR, true},
          Bar{IDD_PAD_BAR, true}, Bar{AFX_IDW_PANE_FIRST, true}, Bar{IDD_CHAT_BAR, false},
          Bar{IDD_TRAVELERS_BAR, false}}) {
        wxWindow* w = top->FindWindow(res::WxId(b.id));
        ASSERT_NE(w, nullptr) << b.id;
        EXPECT_EQ(w->GetParent(), top) << b.id;
        EXPECT_EQ(w->IsShown(), b.shown) << b.id;
    }
    auto* status = static_cast<wxStatusBar*>(top->FindWindow(res::WxId(AFX_IDW_STATUS_BAR)));
    ASSERT_EQ(status->GetFieldsCount(), 5);
    EXPECT_EQ(status->GetStatusText(0), "For Help, press F1");
    // The panes show the state from the start: walking, gravity and collision off.
    EXPECT_EQ(status->GetStatusText(1), "");
    EXPECT_EQ(status->GetStatusText(2), "");
    EXPECT_EQ(status->GetStatusText(3), "WALK");
    EXPECT_EQ(status->GetStatusText(4), "10:42 AM");

    ASSERT_NO_FATAL_FAILURE(ExpectPadsAndButtons(top));

    // The view lies between the location bar and the navigation bar, which sits on
    // the status bar.
    const wxRect url = top->FindWindow(IDD_URL_BAR)->GetRect();
    const wxRect view = f->GetView()->GetRect();
    const wxRect nav = top->FindWindow(IDD_NAVIGATION_BAR)->GetRect();
    const wxRect sb = status->GetRect();
    EXPECT_EQ(view.y, url.GetBottom() + 1);
    EXPECT_EQ(view.GetBottom() + 1, nav.y);
    EXPECT_EQ(nav.GetBottom() + 1, sb.y);
    EXPECT_EQ(sb.GetBottom() + 1, top->GetClientSize().y);

    wxtest::Shot("start-frame", 1000);
    CloseAndPump(top);
}

// The frame makes the travelers bar's media window with it: hidden until something plays,
// with its sound player, its movie player made on the first movie; it goes with the frame.
TEST_F(StartFrame, TheMediaWindowIsMadeHiddenWithTheFrame) {
    const std::string world = WriteWorld("m.wrl", "#VRML V1.0 ascii\nSeparator { Cube {} }\n");
    wxFrame* top = nullptr;
    CMainFrame* f = Start(top, world);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->TravelersBar(), nullptr);
    CAviWnd* media = f->TravelersBar()->m_pMediaWnd;
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->GetId(), IDC_MEDIA_WINDOW);
    EXPECT_EQ(media->GetParent(), top);
    EXPECT_FALSE(media->IsShown());
    ASSERT_NE(media->m_pSoundPlayer, nullptr);
    EXPECT_EQ(media->m_pSoundPlayer->m_hNotifyWnd, media);
    EXPECT_EQ(media->m_pMoviePlayer, nullptr);
    wxWeakRef<wxWindow> gone(media);
    CloseAndPump(top);
    EXPECT_FALSE(gone);
}

// An idle world is drawn once and then left alone: nothing in the frame or the view
// may keep asking for pictures (on GTK a parent's erase that refreshes its children
// comes back as another erase).
TEST_F(StartFrame, IdleWorldIsNotRedrawnAgain) {
    const std::string world = WriteWorld("idle.wrl", "#VRML V1.0 ascii\nSeparator { Cube {} }\n");
    wxFrame* top = nullptr;
    CMainFrame* f = Start(top, world);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->GetView(), nullptr);
    auto settle = [](int ms) {
        for (int waited = 0; waited < ms; waited += 10) {
            wxtest::Pump(1);
            wxMilliSleep(10);
        }
    };
    settle(400);
    int paints = 0;
    wxWindow* canvas = f->GetView()->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    canvas->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        ++paints;
        e.Skip();
    });
    settle(600);
    EXPECT_LE(paints, 1);
    CloseAndPump(top);
}

// The bars follow the width of the window the frame runs in. A host's top-level window is
// never narrower than its menu bar (GTK grants a narrower request only until it has measured
// the bar, then holds the window at the bar's width), so the narrow widths are looked at in
// a page's child window, as a browser gives one to a plug-in: it has no menu bar.
TEST_F(StartFrame, LayoutFollowsTheWindowWidth) {
    const std::string world = WriteWorld("plain.wrl", "#VRML V1.0 ascii\nSeparator { Cube {} }\n");
    struct Case {
        int width, padX, prevX, resetX;
    };
    const std::vector<Case> wide = {{400, 107, 262, 10}, {800, 307, 502, 177}};
    const std::vector<Case> narrow = {{180, 0, 42, 10}, {120, 0, -18, 10}};
    // Resizes win to each case's width and looks at the bars once the frame has laid them
    // out for the width the window has taken (a top-level's comes back from the X server).
    auto follow = [](CMainFrame* f, wxWindow* win, const std::vector<Case>& cases,
                     const std::function<void(int)>& resize) {
        for (const Case c : cases) {
            SCOPED_TRACE(c.width);
            resize(c.width);
            const wxLongLong giveUp = wxGetLocalTimeMillis() + 20000;
            auto laidOut = [&] {
                return win->GetClientSize().x == c.width && f->GetView()->GetSize().x == c.width;
            };
            while (!laidOut() && wxGetLocalTimeMillis() < giveUp) wxtest::Pump(1);
            ASSERT_TRUE(laidOut())
                << "window " << win->GetClientSize().x << ", view " << f->GetView()->GetSize().x;
            EXPECT_EQ(win->FindWindow(IDD_PAD_BAR)->GetPosition().x, c.padX);
            wxWindow* nav = win->FindWindow(IDD_NAVIGATION_BAR);
            EXPECT_EQ(nav->GetSize().x, c.width);
            EXPECT_EQ(nav->FindWindow(res::WxId(IDC_PREV_VIEW))->GetPosition(),
                      wxPoint(c.prevX, 2));
            EXPECT_EQ(nav->FindWindow(res::WxId(ID_RESET_SCENE))->GetPosition(),
                      wxPoint(c.resetX, 2));
        }
    };

    // A page's child window, resized with its page as a browser does: every width.
    auto* host = new wxFrame(nullptr, wxID_ANY, "Tolmen page");
    host->SetClientSize(800, 560);
    auto* page = new wxWindow(host, wxID_ANY, wxPoint(0, 0), wxSize(800, 500));
    auto* plugin = new wxWindow(page, wxID_ANY, wxPoint(0, 0), wxSize(800, 500));
    host->Show();
    wxtest::Pump();
    TolmenStart(plugin, world.c_str());
    wxtest::Pump();
    CMainFrame* inPage = dynamic_cast<CMainFrame*>(plugin->GetEventHandler());
    ASSERT_NE(inPage, nullptr);
    ASSERT_NE(inPage->GetView(), nullptr);
    std::vector<Case> all = wide;
    all.insert(all.end(), narrow.begin(), narrow.end());
    follow(inPage, plugin, all, [&](int width) {
        page->SetSize(width, 500);
        plugin->SetSize(width, 500);
    });
    CloseAndPump(host);

    // The host's top-level window with its menu bar: the widths it can take.
    wxFrame* top = nullptr;
    CMainFrame* f = Start(top, world);
    ASSERT_NE(f, nullptr);
    follow(f, top, wide, [&](int width) { top->SetClientSize(width, 500); });

    // The multi-user panes take 180 pixels from the view and the navigation bar.
    top->SetClientSize(800, 500);
    testsupport::Probe(*f).m_bShowMultiUserPanes = 1;
    f->RecalcBarLayout();
    EXPECT_EQ(f->GetView()->GetSize().x, 620);
    EXPECT_EQ(top->FindWindow(IDD_NAVIGATION_BAR)->GetSize().x, 620);
    EXPECT_TRUE(top->FindWindow(IDD_TRAVELERS_BAR)->IsShown());
    EXPECT_TRUE(top->FindWindow(IDD_CHAT_BAR)->IsShown());
    CloseAndPump(top);
}

TEST_F(StartFrame, OrderedTeardownLeavesNothingBehind) {
    const std::string world = WriteWorld("t.wrl", "#VRML V1.0 ascii\nSeparator { Cube {} }\n");
    const long refsBefore = controls::PadStrip::Holders();
    wxFrame* top1 = nullptr;
    wxFrame* top2 = nullptr;
    CMainFrame* f1 = Start(top1, world);
    CMainFrame* f2 = Start(top2, world);
    ASSERT_TRUE(f1 && f2);
    // The latest frame is the one the application's commands act on.
    EXPECT_EQ(g_pMainFrame, f2);
    EXPECT_EQ(theApp.m_pCurrentFrame, f2);
    EXPECT_EQ(theApp.m_pMainWnd, f2);
    EXPECT_EQ(controls::PadStrip::Holders(), refsBefore + 2);
    ASSERT_NE(controls::PadStrip::Current(), nullptr);

    std::vector<wxWeakRef<wxWindow>> children;
    for (wxWindow* w : top1->GetChildren()) children.emplace_back(w);
    children.emplace_back(f1->GetView());
    ASSERT_GE(children.size(), 8u);
    wxWeakRef<wxEvtHandler> frame1(f1);
    wxWeakRef<wxWindow> window1(top1);
    NPP own = f1->m_pOwnInstance;
    EXPECT_EQ(own->pdata, f1);

    // Closing the first frame: its window, every child and the frame object go; the
    // second frame keeps the shared pad strip.
    CloseAndPump(top1);
    EXPECT_FALSE(window1);
    for (auto& c : children) EXPECT_FALSE(c);
    EXPECT_FALSE(frame1);
    EXPECT_EQ(own->pdata, nullptr);
    EXPECT_EQ(controls::PadStrip::Holders(), refsBefore + 1);
    EXPECT_NE(controls::PadStrip::Current(), nullptr);
    EXPECT_NE(g_pMainFrame, f1);

    // A stream the host still delivers to the gone frame's record is dropped.
    NPStream stream{};
    stream.url = "http://127.0.0.1:1/late.wrl";
    TOLMEN_NPE_StreamAsFile(own, &stream, world.c_str());

    CloseAndPump(top2);
    EXPECT_EQ(controls::PadStrip::Holders(), refsBefore);
    if (refsBefore == 0) {
        EXPECT_EQ(controls::PadStrip::Current(), nullptr);
    }
    EXPECT_EQ(theApp.m_pCurrentFrame, nullptr);
    EXPECT_EQ(g_pMainFrame, nullptr);
}

// The host's table as a test double: it records each get-URL call.
std::vector<std::pair<NPP, std::string>> g_urlCalls;
NPError RecordGetUrl(NPP instance, const char* url, const char* target) {
    g_urlCalls.emplace_back(instance, std::string(url) + "|" + (target ? target : ""));
    return NPERR_NO_ERROR;
}

TEST_F(StartFrame, GetUrlWithoutAndWithAHostTable) {
    NPNetscapeFuncs* saved = g_pBrowserFuncs;
    g_pBrowserFuncs = nullptr;
    // No table: every wrapper fails cleanly.
    EXPECT_EQ(NPN_GetURL(nullptr, "http://127.0.0.1:1/x.wrl", nullptr), NPERR_GENERIC_ERROR);
    EXPECT_EQ(NPN_RequestRead(nullptr, nullptr), NPERR_GENERIC_ERROR);
    EXPECT_EQ(NPN_NewStream(nullptr, nullptr, nullptr, nullptr), NPERR_GENERIC_ERROR);
    EXPECT_EQ(NPN_Write(nullptr, nullptr, 0, nullptr), -1);
    EXPECT_EQ(NPN_DestroyStream(nullptr, nullptr, 0), NPERR_GENERIC_ERROR);
    NPN_Status(nullptr, "x");
    EXPECT_EQ(NPN_UserAgent(nullptr), nullptr);

    // A table with holes: those entries fail the same way.
    NPNetscapeFuncs table{};
    table.size = sizeof table;
    ASSERT_EQ(TOLMEN_NP_PluginInit(&table), NPERR_NO_ERROR);
    EXPECT_EQ(g_pBrowserFuncs, &table);
    EXPECT_EQ(NPN_GetURL(nullptr, "http://127.0.0.1:1/x.wrl", nullptr), NPERR_GENERIC_ERROR);

    // With the entry: a TolmenStart frame's calls carry its own record.
    table.geturl = RecordGetUrl;
    const std::string world = WriteWorld("g.wrl", "#VRML V1.0 ascii\nSeparator { Cube {} }\n");
    wxFrame* top = nullptr;
    CMainFrame* f = Start(top, world);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->GetInstance(), nullptr);
    EXPECT_EQ(f->GetInstance()->pdata, f);
    g_urlCalls.clear();
    EXPECT_EQ(NPN_GetURL(f->GetInstance(), "http://127.0.0.1:1/a.wrl", "_current"), NPERR_NO_ERROR);
    ASSERT_EQ(g_urlCalls.size(), 1u);
    EXPECT_EQ(g_urlCalls[0].first, f->GetInstance());
    EXPECT_EQ(g_urlCalls[0].second, "http://127.0.0.1:1/a.wrl|_current");

    // The host delivers the result to that record like to any instance.
    const std::string next = WriteWorld("next.wrl", "#VRML V1.0 ascii\nSeparator { Sphere {} }\n");
    NPStream stream{};
    stream.url = "http://127.0.0.1:1/next.wrl";
    uint16_t stype = 0;
    EXPECT_EQ(TOLMEN_NPE_NewStream(f->GetInstance(), nullptr, &stream, 0, &stype), NPERR_NO_ERROR);
    EXPECT_EQ(stype, NP_ASFILE);
    TOLMEN_NPE_StreamAsFile(f->GetInstance(), &stream, next.c_str());
    EXPECT_EQ(f->GetView()->m_strCurrentUrl, "http://127.0.0.1:1/next.wrl");

    CloseAndPump(top);
    g_pBrowserFuncs = saved;
}

TEST_F(StartFrame, UnreadableFileKeepsTheUrl) {
    wxFrame* top = nullptr;
    CMainFrame* f = Start(top, g_configDir + "/no such file.wrl");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->GetView(), nullptr);
    EXPECT_NE(f->GetView()->m_strCurrentUrl, "Test Url");
    // A null window is refused; a window that already holds a frame keeps it alone.
    CMainFrame* current = theApp.m_pCurrentFrame;
    TolmenStart(nullptr, "x.wrl");
    EXPECT_EQ(theApp.m_pCurrentFrame, current);
    const size_t children = top->GetChildren().GetCount();
    TolmenStart(top, (g_configDir + "/no such file.wrl").c_str());
    wxtest::Pump();
    EXPECT_EQ(top->GetEventHandler(), static_cast<wxEvtHandler*>(f));
    EXPECT_EQ(top->GetChildren().GetCount(), children);
    EXPECT_EQ(g_pMainFrame, f);
    EXPECT_EQ(theApp.m_pCurrentFrame, f);
    CloseAndPump(top);
}

TEST(StartUp, InstallDirectoryAndOptionsFile) {
    const std::string saved = g_installDir;
    const char* home = std::getenv("TOLMEN_HOME");
    const std::string savedHome = home ? home : "";
    setenv("TOLMEN_HOME", g_configDir.c_str(), 1);
    EXPECT_EQ(theApp.InitInstance(), 1);
    EXPECT_EQ(g_appInitialized, 1);
    EXPECT_EQ(g_installDir, g_configDir);
    EXPECT_EQ(shell::InstallPath("tolmen.htm"), g_configDir + "/tolmen.htm");
    EXPECT_EQ(theApp.m_pszProfileName, "TOLMEN.INI");
    EXPECT_EQ(theApp.ProfilePath(), g_configDir + "/TOLMEN.INI");
    // An install directory that cannot be found: files are looked for relative to the
    // current directory.
    setenv("TOLMEN_HOME", "/nonexistent/tolmen-home", 1);
    EXPECT_EQ(theApp.InitInstance(), 1);
    EXPECT_EQ(g_installDir, "");
    EXPECT_EQ(shell::InstallPath("tolmen.htm"), "tolmen.htm");
    if (home)
        setenv("TOLMEN_HOME", savedHome.c_str(), 1);
    else
        unsetenv("TOLMEN_HOME");
    g_installDir = saved;
}

TEST(StartUp, OptionStringsAreCopiedUnderTheLock) {
    {
        std::lock_guard<std::mutex> lock(theApp.m_optionsLock);
        theApp.m_strProxy = "proxy.local";
        theApp.m_strServer = "127.0.0.1";
    }
    const shell::OptionStrings copy = theApp.CopyOptionStrings();
    EXPECT_EQ(copy.proxy, "proxy.local");
    EXPECT_EQ(copy.server, "127.0.0.1");
    // The lock is free again once the copy is made.
    EXPECT_TRUE(theApp.m_optionsLock.try_lock());
    theApp.m_optionsLock.unlock();
}

[[maybe_unused]] ::testing::Environment* const g_wxEnv =
    ::testing::AddGlobalTestEnvironment(new wxtest::Environment("shell_test"));

}  // namespace
