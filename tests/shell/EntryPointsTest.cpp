// The plug-in entry points of libtolmen.so, driven as the host drives them: the
// library is loaded with dlopen and every call goes through the exports by name.
#include "platform/npapi.h"
#include "resources/Ids.h"
#include "shell/MainFrame.h"
#include "support/FrameProbe.h"
#include "support/WxTestEnv.h"
#include "world/DunelView.h"

#include <wx/frame.h>
#include <wx/weakref.h>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

namespace {

// Loads the plug-in library, resolves its entry points by name and plays the host: it creates
// instances, gives them child windows of a page, feeds them files and destroys them. The resolved
// pointers are kept for the whole process, while each test gets a fresh page. An instance normally
// goes through New, SetWindow, StreamAsFile and Destroy, and its pdata holds the CMainFrame. The
// tests look into that frame for flags, view and adopted window, and use weak references to see
// whether windows were really deleted.
struct Exports {
    void* lib = nullptr;
    TOLMEN_NPE_PluginInit_t PluginInit = nullptr;
    TOLMEN_NPE_PluginShutdown_t PluginShutdown = nullptr;
    TOLMEN_NPE_New_t New = nullptr;
    TOLMEN_NPE_Destroy_t Destroy = nullptr;
    TOLMEN_NPE_SetWindow_t SetWindow = nullptr;
    TOLMEN_NPE_NewStream_t NewStream = nullptr;
    TOLMEN_NPE_StreamAsFile_t StreamAsFile = nullptr;
    TOLMEN_NPE_WriteReady_t WriteReady = nullptr;
    TOLMEN_NPE_Write_t Write = nullptr;
    TOLMEN_NPE_DestroyStream_t DestroyStream = nullptr;
    TOLMEN_NPE_Print_t Print = nullptr;
    TOLMEN_NP_PluginInit_t NpPluginInit = nullptr;
    TolmenStart_t Start = nullptr;
};

// The export test uses this list in both directions, so a new entry point has to be added here, in
// Exports and in Lib().
const char* const kExportNames[] = {"TOLMEN_NPE_PluginInit",
                                    "TOLMEN_NPE_PluginShutdown",
                                    "TOLMEN_NPE_New",
                                    "TOLMEN_NPE_Destroy",
                                    "TOLMEN_NPE_SetWindow",
                                    "TOLMEN_NPE_NewStream",
                                    "TOLMEN_NPE_StreamAsFile",
                                    "TOLMEN_NPE_WriteReady",
                                    "TOLMEN_NPE_Write",
                                    "TOLMEN_NPE_DestroyStream",
                                    "TOLMEN_NPE_Print",
                                    "TOLMEN_NP_PluginInit",
                                    "TolmenStart"};

// Without TOLMEN_HOME the library is looked for in the current directory. The nm command uses the
// same path, so it examines the file that was loaded.
std::string LibraryPath() {
    const char* home = std::getenv("TOLMEN_HOME");
    return std::string(home ? home : ".") + "/libtolmen.so";
}

// Loads on first use. After a failure lib stays null and the function pointers with it, and the
// next call tries again; SetUp checks lib before a test uses the rest.
Exports& Lib() {
    static Exports e;
    if (!e.lib) {
        // RTLD_NOW resolves the library's undefined functions at once, so a missing one fails here
        // and not in the middle of a test. RTLD_LOCAL keeps its symbols out of the lookups of
        // libraries loaded later.
        e.lib = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!e.lib) return e;
        // Needs no capture because e is static. A name that is not found gives a null pointer,
        // which the export test reports by name.
        auto sym = [](const char* n) { return dlsym(e.lib, n); };
        e.PluginInit = reinterpret_cast<TOLMEN_NPE_PluginInit_t>(sym("TOLMEN_NPE_PluginInit"));
        e.PluginShutdown =
            reinterpret_cast<TOLMEN_NPE_PluginShutdown_t>(sym("TOLMEN_NPE_PluginShutdown"));
        e.New = reinterpret_cast<TOLMEN_NPE_New_t>(sym("TOLMEN_NPE_New"));
        e.Destroy = reinterpret_cast<TOLMEN_NPE_Destroy_t>(sym("TOLMEN_NPE_Destroy"));
        e.SetWindow = reinterpret_cast<TOLMEN_NPE_SetWindow_t>(sym("TOLMEN_NPE_SetWindow"));
        e.NewStream = reinterpret_cast<TOLMEN_NPE_NewStream_t>(sym("TOLMEN_NPE_NewStream"));
        e.StreamAsFile =
            reinterpret_cast<TOLMEN_NPE_StreamAsFile_t>(sym("TOLMEN_NPE_StreamAsFile"));
        e.WriteReady = reinterpret_cast<TOLMEN_NPE_WriteReady_t>(sym("TOLMEN_NPE_WriteReady"));
        e.Write = reinterpret_cast<TOLMEN_NPE_Write_t>(sym("TOLMEN_NPE_Write"));
        e.DestroyStream =
            reinterpret_cast<TOLMEN_NPE_DestroyStream_t>(sym("TOLMEN_NPE_DestroyStream"));
        e.Print = reinterpret_cast<TOLMEN_NPE_Print_t>(sym("TOLMEN_NPE_Print"));
        e.NpPluginInit = reinterpret_cast<TOLMEN_NP_PluginInit_t>(sym("TOLMEN_NP_PluginInit"));
        e.Start = reinterpret_cast<TolmenStart_t>(sym("TolmenStart"));
    }
    return e;
}

// pdata is an untyped pointer, so the cast is right only for an instance set up by New; before
// that, and after Destroy, it gives null.
CMainFrame* FrameOf(const NPP_t& inst) {
    return static_cast<CMainFrame*>(inst.pdata);
}

// Passes no page attributes: the count is 0 and both arrays are null. The cast is needed because
// the entry point takes a plain char* for the type.
NPError NewInstance(NPP_t& inst, uint16_t mode) {
    return Lib().New(const_cast<char*>("x-world/x-vrml"), &inst, mode, 0, nullptr, nullptr,
                     nullptr);
}

// A page of the host's with per-instance child windows.
class EntryPoints : public ::testing::Test {
protected:
    // Runs once before the first SetUp, which loads the library, so both settings are in the
    // environment before any plug-in code runs.
    static void SetUpTestSuite() {
        wxtest::UseTempConfigDir();
        setenv("TOLMEN_BATCH", "1", 1);
    }
    void SetUp() override {
        ASSERT_NE(Lib().lib, nullptr) << dlerror();
        page = new wxFrame(nullptr, wxID_ANY, "page", wxDefaultPosition, wxSize(640, 480));
        page->Show();
    }
    void TearDown() override {
        // wx deletes a destroyed frame later, from its event processing, so Pump is needed to
        // finish the job before the next test makes its page.
        page->Destroy();
        wxtest::Pump();
    }
    // The window belongs to the page, so a test that does not give it up can leave it to TearDown.
    wxWindow* ChildWindow() {
        auto* w = new wxWindow(page, wxID_ANY, wxPoint(0, 0), page->GetClientSize());
        w->Show();
        return w;
    }
    static NPWindow WindowRecord(wxWindow* w) {
        NPWindow rec{};
        rec.window = w;
        return rec;
    }
    // A new instance in mode, given the window w as a host gives it.
    static void StartIn(wxWindow* w, NPP_t& inst, uint16_t mode) {
        // A failed ASSERT leaves just this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(NewInstance(inst, mode), NPERR_NO_ERROR);
        // The record is gone when the helper returns, so the tests count on the frame keeping the
        // window and not the record's address.
        NPWindow rec = WindowRecord(w);
        ASSERT_EQ(Lib().SetWindow(&inst, &rec), NPERR_NO_ERROR);
    }
    wxFrame* page = nullptr;
};

TEST_F(EntryPoints, OnlyTheThirteenEntryPointsAreExported) {
    for (const char* name : kExportNames) EXPECT_NE(dlsym(Lib().lib, name), nullptr) << name;
    // Internals stay hidden, C and C++ names alike.
    for (const char* hidden :
         {"theApp", "g_pBrowserFuncs", "g_pMainFrame", "_Z10NPN_GetURLP5NPP_tPKcS2_",
          "_ZN10CMainFrameC1Ev", "_ZN10CPluginApp12InitInstanceEv", "DestroyInstanceFrame"})
        EXPECT_EQ(dlsym(Lib().lib, hidden), nullptr) << hidden;

    // Every strong function symbol the library defines is one of the thirteen.
    const std::string cmd = "nm -D --defined-only " + LibraryPath() + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    const std::set<std::string> allowed(std::begin(kExportNames), std::end(kExportNames));
    std::set<std::string> seen;
    char line[4096];
    // Each line of nm output holds an address, a type letter and a name; the widths in the sscanf
    // format are one below the array sizes to leave room for the closing NUL.
    while (fgets(line, sizeof line, p)) {
        char addr[64], type[8], name[3000];
        if (sscanf(line, "%63s %7s %2999s", addr, type, name) != 3) continue;
        // T marks a global function in the code section. Weak symbols, such as inline functions
        // and template instances, have another letter and are passed over.
        if (std::string(type) != "T") continue;
        // rfind with position 0 tests for a prefix; _init and _fini come from the linking step,
        // not from the library's sources.
        if (std::string(name).rfind("_init", 0) == 0 || std::string(name).rfind("_fini", 0) == 0)
            continue;
        EXPECT_TRUE(allowed.count(name)) << "unexpected export " << name;
        seen.insert(name);
    }
    pclose(p);
    // Catches a missing entry point as well as an extra one, and fails too when nm printed
    // nothing, since seen is then empty.
    EXPECT_EQ(seen, allowed);
}

TEST_F(EntryPoints, FixedResults) {
    EXPECT_EQ(Lib().PluginInit(), NPERR_NO_ERROR);
    EXPECT_EQ(Lib().PluginShutdown(), NPERR_NO_ERROR);
    NPStream stream{};
    stream.url = "file:///tmp/a.wrl";
    NPP_t inst{};
    char buf[16] = {};
    // Each pairing of a null or empty instance with a null or filled stream must give the same
    // answers, so these calls may not depend on a frame.
    for (NPP i : {static_cast<NPP>(nullptr), &inst}) {
        for (NPStream* s : {static_cast<NPStream*>(nullptr), &stream}) {
            EXPECT_EQ(Lib().WriteReady(i, s), 268435455);
            // Write claims to have taken all bytes offered. With a length of 1 << 20 and a buf of
            // 16 bytes, this holds only as long as it does not read the data.
            for (int32_t len : {0, 5, 1 << 20}) EXPECT_EQ(Lib().Write(i, s, 7, len, buf), len);
            EXPECT_EQ(Lib().DestroyStream(i, s, NPRES_DONE), NPERR_NO_ERROR);
        }
        NPPrint print{};
        Lib().Print(i, &print);
        Lib().Print(i, nullptr);
    }
}

TEST_F(EntryPoints, NewSetsFlagsByMode) {
    EXPECT_EQ(Lib().New(nullptr, nullptr, NP_FULL, 0, nullptr, nullptr, nullptr),
              NPERR_INVALID_INSTANCE_ERROR);

    struct Case {
        uint16_t mode;
        int embedded, navAids;
    };
    // Only NP_FULL gives a frame that is not embedded and shows the navigation aids; 0 and 7 are
    // treated like NP_EMBED.
    for (const Case c : {Case{NP_FULL, 0, 1}, Case{NP_EMBED, 1, 0}, Case{0, 1, 0}, Case{7, 1, 0}}) {
        NPP_t inst{};
        ASSERT_EQ(NewInstance(inst, c.mode), NPERR_NO_ERROR);
        CMainFrame* f = FrameOf(inst);
        ASSERT_NE(f, nullptr);
        // The frame remembers the address of the instance, so the NPP_t must stay in place until
        // Destroy.
        EXPECT_EQ(f->GetInstance(), &inst);
        EXPECT_EQ(testsupport::Probe(*f).m_bEmbedded, c.embedded) << c.mode;
        EXPECT_EQ(testsupport::Probe(*f).m_bShowNavAids, c.navAids) << c.mode;
        EXPECT_EQ(testsupport::Probe(*f).m_bShowUrlBar, 0);
        EXPECT_EQ(f->m_bShowStatusBar, 0);
        EXPECT_EQ(f->m_bShowLocationBar, 0);
        EXPECT_EQ(f->m_bAttached, 0);
        // The tag has this value while the frame is live; the test in which the host destroys the
        // window first expects it to have changed.
        EXPECT_EQ(testsupport::Probe(*f).m_nLiveTag, 4057);
        // Destroy has to work for an instance that never got a window, and it clears pdata.
        EXPECT_EQ(Lib().Destroy(&inst, nullptr), NPERR_NO_ERROR);
        EXPECT_EQ(inst.pdata, nullptr);
    }
}

TEST_F(EntryPoints, NewStreamAsksForAFile) {
    // Starts at the other mode, so the change to NP_ASFILE is visible and the refused call can be
    // seen to leave it alone.
    uint16_t stype = NP_NORMAL;
    NPStream stream{};
    EXPECT_EQ(Lib().NewStream(nullptr, nullptr, &stream, 0, &stype), NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(stype, NP_NORMAL);
    // This instance never went through New, so the answer cannot depend on a frame.
    NPP_t inst{};
    EXPECT_EQ(Lib().NewStream(&inst, const_cast<char*>("x-world/x-vrml"), &stream, 1, &stype),
              NPERR_NO_ERROR);
    EXPECT_EQ(stype, NP_ASFILE);
}

TEST_F(EntryPoints, SetWindowSequence) {
    wxWindow* first = ChildWindow();
    wxWindow* second = ChildWindow();
    // A weak reference becomes null by itself when the window is deleted, which a plain pointer
    // would not show.
    wxWeakRef<wxWindow> firstRef(first);
    NPP_t inst{};
    ASSERT_EQ(NewInstance(inst, NP_FULL), NPERR_NO_ERROR);
    CMainFrame* f = FrameOf(inst);
    // A record whose handle is null is not the same as no record: the first is accepted, the
    // second gives NPERR_GENERIC_ERROR.
    NPWindow nullHandle{};
    NPWindow rec1 = WindowRecord(first), rec2 = WindowRecord(second);

    EXPECT_EQ(Lib().SetWindow(&inst, nullptr), NPERR_GENERIC_ERROR);
    EXPECT_EQ(Lib().SetWindow(nullptr, &rec1), NPERR_INVALID_INSTANCE_ERROR);
    NPP_t empty{};
    EXPECT_EQ(Lib().SetWindow(&empty, &rec1), NPERR_GENERIC_ERROR);

    // A null handle before adoption leaves the frame in place.
    EXPECT_EQ(Lib().SetWindow(&inst, &nullHandle), NPERR_NO_ERROR);
    EXPECT_EQ(inst.pdata, f);
    EXPECT_EQ(f->m_bAttached, 0);
    EXPECT_EQ(first->GetEventHandler(), first);

    // The first window is adopted: the frame is its first handler and builds in it.
    EXPECT_EQ(Lib().SetWindow(&inst, &rec1), NPERR_NO_ERROR);
    EXPECT_EQ(f->m_bAttached, 1);
    EXPECT_EQ(f->GetWindow(), first);
    // The cast gives both sides the same pointer type; the frame has been pushed in front of the
    // window's own handling, so it sees the window's events first.
    EXPECT_EQ(first->GetEventHandler(), static_cast<wxEvtHandler*>(f));
    ASSERT_NE(f->GetView(), nullptr);
    EXPECT_EQ(first->FindWindow(res::WxId(AFX_IDW_PANE_FIRST)),
              static_cast<wxWindow*>(f->GetView()));
    EXPECT_NE(first->FindWindow(IDD_NAVIGATION_BAR), nullptr);
    EXPECT_NE(first->FindWindow(res::WxId(IDC_NAV_PAD)), nullptr);

    // A second handle only repaints the adopted one.
    EXPECT_EQ(Lib().SetWindow(&inst, &rec2), NPERR_NO_ERROR);
    EXPECT_EQ(second->GetEventHandler(), second);
    EXPECT_EQ(first->GetEventHandler(), static_cast<wxEvtHandler*>(f));
    EXPECT_EQ(second->GetChildren().GetCount(), 0u);
    EXPECT_EQ(Lib().SetWindow(&inst, &rec1), NPERR_NO_ERROR);
    EXPECT_EQ(f->GetWindow(), first);

    // A null handle after adoption deletes the frame and its window.
    EXPECT_EQ(Lib().SetWindow(&inst, &nullHandle), NPERR_NO_ERROR);
    EXPECT_EQ(inst.pdata, nullptr);
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(second->GetEventHandler(), second);
    // ... and what follows for the instance is harmless.
    EXPECT_EQ(Lib().Destroy(&inst, nullptr), NPERR_NO_ERROR);
    // The instance has no frame any more, so it is refused like the empty one above.
    EXPECT_EQ(Lib().SetWindow(&inst, &nullHandle), NPERR_GENERIC_ERROR);
    NPStream stream{};
    stream.url = "file:///nowhere.wrl";
    Lib().StreamAsFile(&inst, &stream, "/nowhere.wrl");
}

TEST_F(EntryPoints, EmbeddedFrameIsAllView) {
    wxWindow* w = ChildWindow();
    wxWeakRef<wxWindow> ref(w);
    NPP_t inst{};
    ASSERT_NO_FATAL_FAILURE(StartIn(w, inst, NP_EMBED));
    CMainFrame* f = FrameOf(inst);
    ASSERT_NE(f->GetView(), nullptr);
    // Lets pending size and layout events run, so that the view has its final rectangle when it is
    // compared.
    wxtest::Pump();
    EXPECT_EQ(f->GetView()->GetRect(), wxRect(wxPoint(0, 0), w->GetClientSize()));
    // The navigation and pad bars are made but hidden; no pads, no buttons.
    ASSERT_NE(w->FindWindow(IDD_NAVIGATION_BAR), nullptr);
    ASSERT_NE(w->FindWindow(IDD_PAD_BAR), nullptr);
    // FindWindow finds hidden windows too, so existing and being shown are checked separately.
    EXPECT_FALSE(w->FindWindow(IDD_NAVIGATION_BAR)->IsShown());
    EXPECT_FALSE(w->FindWindow(IDD_PAD_BAR)->IsShown());
    for (int id : {IDC_NAV_PAD, IDC_HORIZON_PAD, IDC_LOOKUP_PAD, IDC_ELEV_PAD, IDC_NEXT_VIEW,
                   IDC_PREV_VIEW, ID_MODE_WALK, ID_VIEWING_OPTIONS})
        EXPECT_EQ(w->FindWindow(res::WxId(id)), nullptr) << id;
    EXPECT_EQ(w->FindWindow(res::WxId(AFX_IDW_STATUS_BAR)), nullptr);

    EXPECT_EQ(Lib().Destroy(&inst, nullptr), NPERR_NO_ERROR);
    EXPECT_EQ(inst.pdata, nullptr);
    EXPECT_FALSE(ref);
    // A second Destroy finds pdata already null and still reports success.
    EXPECT_EQ(Lib().Destroy(&inst, nullptr), NPERR_NO_ERROR);
}

TEST_F(EntryPoints, HostDestroyingTheWindowFirstIsLetGo) {
    wxWindow* w = ChildWindow();
    NPP_t inst{};
    ASSERT_NO_FATAL_FAILURE(StartIn(w, inst, NP_FULL));
    CMainFrame* f = FrameOf(inst);
    wxWeakRef<wxWindow> view(f->GetView());
    // The host's own destroy handler still hears about its window.
    bool hostSawDestroy = false;
    w->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& e) {
        // Destroy events travel up from child windows, so those of the frame's own controls can
        // arrive here as well; only the one for w itself counts.
        if (e.GetEventObject() == w) hostSawDestroy = true;
        e.Skip();
    });
    // wx asserts when a window dies with a foreign handler still pushed, so the frame must take
    // itself off the chain while the window is being destroyed.
    w->Destroy();  // no assertion about a handler left pushed
    wxtest::Pump();
    EXPECT_TRUE(hostSawDestroy);
    EXPECT_FALSE(view);
    // The frame is an empty shell now: streams and windows are ignored.
    EXPECT_EQ(f->GetWindow(), nullptr);
    // The frame object still exists, and pdata with it, until Destroy; the changed tag marks it as
    // no longer usable.
    EXPECT_NE(testsupport::Probe(*f).m_nLiveTag, 4057);
    NPStream stream{};
    stream.url = "file:///nowhere.wrl";
    Lib().StreamAsFile(&inst, &stream, "/nowhere.wrl");
    wxWindow* other = ChildWindow();
    NPWindow rec2 = WindowRecord(other);
    // The call reports success but adopts nothing, unlike a first window given to a new frame: the
    // handler of the second window stays its own.
    EXPECT_EQ(Lib().SetWindow(&inst, &rec2), NPERR_NO_ERROR);
    EXPECT_EQ(other->GetEventHandler(), other);
    EXPECT_EQ(Lib().Destroy(&inst, nullptr), NPERR_NO_ERROR);
    EXPECT_EQ(inst.pdata, nullptr);
}

TEST_F(EntryPoints, CloseSavesAndGivesTheWindowUp) {
    wxWindow* w = ChildWindow();
    wxWeakRef<wxWindow> ref(w);
    NPP_t inst{};
    ASSERT_NO_FATAL_FAILURE(StartIn(w, inst, NP_FULL));
    const std::string ini = std::string(std::getenv("TOLMEN_CONFIG_DIR")) + "/TOLMEN.INI";
    // Removes a file left by an earlier test, so that finding one afterwards proves this close
    // wrote it.
    std::remove(ini.c_str());
    // Close sends a close event to the window, and the frame, as its first handler, receives it.
    w->Close();
    wxtest::Pump();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(std::ifstream(ini).good()) << "options written on close";
    EXPECT_EQ(Lib().Destroy(&inst, nullptr), NPERR_NO_ERROR);
    EXPECT_EQ(inst.pdata, nullptr);
}

TEST_F(EntryPoints, StreamFileOpensAsWorld) {
    wxWindow* w = ChildWindow();
    NPP_t inst{};
    ASSERT_NO_FATAL_FAILURE(StartIn(w, inst, NP_FULL));
    CMainFrame* f = FrameOf(inst);
    ASSERT_NE(f->GetView(), nullptr);

    // A path past the 259 characters of a fixed buffer loads whole.
    const std::string dir =
        std::string(std::getenv("TOLMEN_CONFIG_DIR")) + "/" + std::string(150, 'd');
    // The length is split between folder and file name because a single name is usually limited to
    // 255 bytes; here the parts have 150 and 179.
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    const std::string good = dir + "/a world with a long name " + std::string(150, 'x') + ".wrl";
    ASSERT_GT(good.size(), 300u);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // plug-in opens it.
    std::ofstream(good) << "#VRML V1.0 ascii\nSeparator { Cube {} }\n";
    NPStream stream{};
    stream.url = "http://127.0.0.1:1/room.wrl";
    Lib().StreamAsFile(&inst, &stream, good.c_str());
    // The world is known by the URL of the stream, not by the path of the local file it was read
    // from.
    EXPECT_EQ(f->GetView()->m_strCurrentUrl, "http://127.0.0.1:1/room.wrl");

    // A file that is no world keeps the URL of the one shown.
    const std::string bad = std::string(std::getenv("TOLMEN_CONFIG_DIR")) + "/bad.wrl";
    std::ofstream(bad) << "this is not a world {{{";
    NPStream badStream{};
    badStream.url = "http://127.0.0.1:1/bad.wrl";
    Lib().StreamAsFile(&inst, &badStream, bad.c_str());
    EXPECT_EQ(f->GetView()->m_strCurrentUrl, "http://127.0.0.1:1/room.wrl");

    EXPECT_EQ(Lib().Destroy(&inst, nullptr), NPERR_NO_ERROR);
}

// Only the registration matters, so the variable is never read. gtest owns the environment and
// deletes it, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const g_wxEnv =
    ::testing::AddGlobalTestEnvironment(new wxtest::Environment("shell_test"));

}  // namespace
