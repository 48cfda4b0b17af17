// The 3D view in a real window under Xvfb: world loading (HTML refusal, gzip
// suffixes, failures that keep the old world), the Info-node table, viewpoints and
// depth, the timer tick on the real view, and a drawn world's pixels.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <Inventor/SbColor.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoWWWInline.h>
#include <Inventor/sensors/SoAlarmSensor.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/init.h>
#include <wx/wx.h>

#include "platform/MessageBox.h"
#include "platform/ViewReadiness.h"
#include "shell/MainFrame.h"
#include "shell/PluginApp.h"
#include "support/FrameProbe.h"
#include "support/ViewProbe.h"
#include "support/ViewTestEnv.h"
#include "support/WxTestEnv.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelDoc.h"
#include "world/DunelView.h"
#include "world/TextureHook.h"
#include "world/ViewReadiness.h"
#include "world/download/DownloadRequests.h"

// Xlib last, so that its macros (None, Status, Bool) reach none of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// One message box as the sink recorded it. busyWhileUp is the view's busy flag sampled when the
// box came up, which lets a test tell a box raised under the flag from one raised after it was
// lowered.
struct Box {
    std::string text, caption;
    bool busyWhileUp;
};

std::vector<Box> g_boxes;
// Runs while a message box is "up": what a modal loop would dispatch meanwhile.
std::function<void()> g_whileBoxUp;
std::vector<unsigned> g_beeps;
CDunelView* g_view = nullptr;
wxFrame* g_frame = nullptr;
CDunelDoc* g_doc = nullptr;
// Filled by the environment's SetUp, so paths may be built from it in test bodies but not in
// static initialisers, which run earlier.
std::string g_dir;

using wxtest::PumpFor;
using wxtest::ReadFile;
using wxtest::SourcePath;
using wxtest::World;
using wxtest::WriteFile;

using testsupport::Exists;
using testsupport::Gzip;

// Tests expect 1 from a load that went through and 0 from one that was refused or failed.
int Load(const std::string& path, const std::string& url = "") {
    return wxtest::LoadWorld(g_view, path, url);
}

std::string WriteWorld(const std::string& name, const std::string& body) {
    return wxtest::WriteWorld(g_dir, name, body);
}

// Draws the view's picture into the back buffer and reads it (rows bottom-up, RGB).
std::vector<unsigned char> ReadViewPixels(int& w, int& h) {
    g_view->GetClientSize(&w, &h);
    SoMfcViewer* viewer = g_view->GetViewer();
    // GL calls act on the current context, so this has to come before both the drawing and the
    // glReadPixels below.
    viewer->MakeCurrent();
    viewer->DrawScene();
    glFinish();
    // Three bytes a pixel and no padding between rows: 300 x 300 takes 270000 bytes. The cast
    // makes the whole product size_t instead of int.
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 3);
    // GL's default pack alignment is 4, which pads rows to a multiple of four bytes. At w = 301 a
    // row has 903 bytes but would be written as 904, running past the end of px.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The picture is read before it is swapped to the screen, since a swap leaves the back
    // buffer's contents undefined.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// Expects px to hold w * h * 3 bytes in the layout ReadViewPixels returns, and the PNG handler to
// have been added to wxImage beforehand.
void SavePng(const std::vector<unsigned char>& px, int w, int h, const std::string& path) {
    wxImage image(w, h);
    // GL's first row is the bottom one and wxImage's is the top one, so rows are copied in
    // reverse: with h = 300, row 0 goes to row 299.
    for (int y = 0; y < h; ++y)
        std::memcpy(image.GetData() + static_cast<size_t>(h - 1 - y) * w * 3,
                    &px[static_cast<size_t>(y) * w * 3], static_cast<size_t>(w) * 3);
    image.SaveFile(path, wxBITMAP_TYPE_PNG);
}

class GuiEnvironment : public wxtest::Environment {
public:
    GuiEnvironment() : wxtest::Environment("world_gui", true) {}
    void SetUp() override {
        wxtest::Environment::SetUp();
        if (!Started()) return;
        g_dir = wxtest::UseTempWorkDir("tolmen-worldgui");

        // Both sinks go in before the document and the view are made, so that a box or beep raised
        // while they open is recorded as well.
        platform::SetMessageSink([](const std::string& text, const std::string& caption, unsigned) {
            g_boxes.push_back({text, caption, g_view && static_cast<bool>(g_view->m_bBusy)});
            if (g_whileBoxUp) {
                // fn is a copy, so setting the global to null does not destroy the function that
                // is about to run.
                auto fn = g_whileBoxUp;
                g_whileBoxUp = nullptr;
                fn();
            }
            // Boxes are answered OK as soon as the hook has returned, so no test waits for a
            // click.
            return platform::IDOK;
        });
        platform::SetBeepSink([](unsigned type) { g_beeps.push_back(type); });

        g_doc = new CDunelDoc;
        // The pixel test relies on this size: it asserts a drawing area of 300 x 300 before it
        // looks at single points.
        g_view = wxtest::OpenView(g_frame, g_doc, "Tolmen world test", 300, 300);
        ASSERT_NE(g_view, nullptr);
        ASSERT_NE(g_view->GetViewer(), nullptr);
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the window first, then the document it was
        // opened with, then the toolkit in the base class.
        wxtest::CloseView(g_frame);
        g_view = nullptr;
        delete g_doc;
        wxtest::Environment::TearDown();
    }
};

::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// The tests share one view. Box and beep records start empty, but the world, the navigation mode
// and the viewer's settings are those the test before left, so a test that depends on them sets
// them itself.
class WorldGui : public ::testing::Test {
protected:
    void SetUp() override {
        g_boxes.clear();
        g_beeps.clear();
        // A fatal failure here skips the test body, which would otherwise run with a raised flag
        // that makes timer ticks wait.
        ASSERT_EQ(g_view->m_bBusy.Count(), 0);
    }
    void TearDown() override {
        // Whatever a load did, nothing may stay raised.
        EXPECT_EQ(g_view->m_bBusy.Count(), 0);
        // These are EXPECTs and not ASSERTs so that one raised counter does not hide the others. A
        // count left up is reported by the test that caused it.
        EXPECT_EQ(g_worldLoading.Count(), 0);
        EXPECT_EQ(g_decompressing.Count(), 0);
        EXPECT_EQ(g_cancellingRequests.Count(), 0);
        EXPECT_EQ(g_timerBusy.Count(), 0);
    }
    SoMfcViewer* Viewer() { return g_view->GetViewer(); }
};

// Its depth is 21 - 1 = 20, the value the depth tests expect from worlds that use it.
const char* kCamera = "PerspectiveCamera { position 0 0 10 nearDistance 1 farDistance 21 }";

}  // namespace

// ---- the documents ----------------------------------------------------------------------

TEST_F(WorldGui, DocumentReadsTheLogoOnlyAsATestOfTheReader) {
    // The environment has already made g_doc, so the library is running before this test makes a
    // document of its own.
    EXPECT_TRUE(SoMFCDoc::IsInventorStarted());
    ASSERT_EQ(Load(WriteWorld("shown.wrl", std::string(kCamera) + " Cube { }")), 1);
    SoNode* shown = Viewer()->GetScene();

    CMainFrame* frame = new CMainFrame;  // the application's current frame now
    // The shared view is lent to the second frame, so that the new document's calls reach g_view
    // through it. It is taken back before the frame is deleted.
    testsupport::Probe(*frame).m_pView = g_view;
    CDunelDoc* doc = new CDunelDoc;  // a second document: the library is not started again
    EXPECT_EQ(doc->m_pFrame.Frame(), frame);
    EXPECT_EQ(frame->GetDocument(), doc);
    EXPECT_EQ(theApp.m_pCurrentDoc, doc);
    EXPECT_EQ(doc->m_pRoot->getNumChildren(), 0);

    const char* oldHome = std::getenv("TOLMEN_HOME");
    // The text is copied because setenv may invalidate what getenv returned. Afterwards oldHome
    // serves only to tell whether the variable was set at all.
    const std::string savedHome = oldHome ? oldHome : "";
    const std::string home = g_dir + "/home";
    mkdir(home.c_str(), 0700);
    setenv("TOLMEN_HOME", home.c_str(), 1);
    struct Case {
        const char* what;
        const char* logo;  // nullptr: no logo file
        int expect;
        // Whether the call is expected to empty the viewpoint list and lower its flag. The logo
        // that cannot be read is expected to leave both alone.
        bool positionsReset;
    } cases[] = {
        {"no logo file: the built-in scene", nullptr, 1, true},
        {"a logo that reads", "#VRML V1.0 ascii\nSeparator { Cube { } }\n", 1, true},
        {"a logo that does not read", "#VRML V1.0 ascii\nSeparator { Cube {\n", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string logo = home + "/logo.wrl";
        if (c.logo)
            WriteFile(logo, c.logo);
        else
            std::remove(logo.c_str());
        // One position in the list and the flag at 1 make a reset visible: both go to 0 if it
        // happens and stay at 1 if it does not.
        testsupport::Probe(*g_view).m_worldPositions.AddTail(new CCameraPosition);
        g_view->m_bViewpointsCollected = 1;
        EXPECT_EQ(doc->OnNewDocument(), c.expect);
        EXPECT_EQ(testsupport::Probe(*g_view).m_worldPositions.GetCount(),
                  c.positionsReset ? 0 : 1);
        EXPECT_EQ(g_view->m_bViewpointsCollected, c.positionsReset ? 0 : 1);
        EXPECT_EQ(Viewer()->GetScene(), shown);  // the logo is never shown
        EXPECT_EQ(doc->m_pRoot->getNumChildren(), 0);
        // Holds for the unreadable logo too: that failure is told by the return value and not by a
        // box.
        EXPECT_TRUE(g_boxes.empty());
        // The unreadable logo leaves its position in the list. Without this, another round would
        // start with two entries and the count of 1 would be wrong.
        testsupport::Probe(*g_view).m_worldPositions.RemoveAll();
    }
    if (oldHome)
        setenv("TOLMEN_HOME", savedHome.c_str(), 1);
    else
        unsetenv("TOLMEN_HOME");

    // Closing with a dialog up clears the positions and reads nothing back.
    {
        world::BusyScope dialog(g_view->m_bBusy);
        testsupport::Probe(*g_view).m_worldPositions.AddTail(new CCameraPosition);
        doc->OnCloseDocument();
        EXPECT_EQ(testsupport::Probe(*g_view).m_worldPositions.GetCount(), 0);
    }
    // Opening through the framework needs a frame without a view.
    testsupport::Probe(*frame).m_pView = nullptr;
    EXPECT_EQ(doc->OnOpenDocument(g_dir + "/shown.wrl"), 0);
    doc->OnCloseDocument();  // no view: nothing happens
    EXPECT_EQ(Viewer()->GetScene(), shown);

    // The frame lets go of the document before it is deleted, so it holds no pointer to it when
    // its own turn comes.
    frame->SetDocument(nullptr);
    delete doc;
    // Deleting the current document is expected to leave none current, although g_doc still
    // exists; the same goes for the frame below.
    EXPECT_EQ(theApp.m_pCurrentDoc, nullptr);
    delete frame;
    EXPECT_EQ(theApp.m_pCurrentFrame, nullptr);
}

// ---- refusal and failures ---------------------------------------------------------------

TEST_F(WorldGui, HtmlIsRefusedAnywhereInThePath) {
    const std::string good = WriteWorld("plain.wrl", std::string(kCamera) + " Cube { }");
    ASSERT_EQ(Load(good), 1);
    SoNode* shown = Viewer()->GetScene();
    mkdir((g_dir + "/x.htm").c_str(), 0700);
    // Both files hold a readable world, so a refusal can come only from the name: an upper-case
    // HTML extension in one, a folder called x.htm on the way to a .wrl file in the other.
    const std::string inHtmFolder = g_dir + "/x.htm/room.wrl";
    WriteFile(inHtmFolder, World("Cube { }"));
    const std::string html = g_dir + "/room.HTML";
    WriteFile(html, World("Cube { }"));
    for (const std::string& path : {html, inHtmFolder}) {
        SCOPED_TRACE(path);
        g_boxes.clear();
        EXPECT_EQ(Load(path), 0);
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0].text, "This Tolmen Browser Only Reads VRML 1.0 Files.");
        EXPECT_EQ(g_boxes[0].caption, "Invalid Vrml File Error");
        EXPECT_TRUE(g_boxes[0].busyWhileUp);
        EXPECT_EQ(Viewer()->GetScene(), shown);
    }
    // The beeps are not cleared between the two rounds, so this covers both. A refusal is silent,
    // unlike the failures in the next test.
    EXPECT_TRUE(g_beeps.empty());
}

TEST_F(WorldGui, FailuresKeepTheOldWorld) {
    const std::string good = WriteWorld("keep.wrl", std::string(kCamera) + " Cube { }");
    ASSERT_EQ(Load(good), 1);
    SoNode* shown = Viewer()->GetScene();
    // The depth of keep.wrl, 21 - 1 = 20. It would change if a failed load got as far as taking
    // over a new camera, even with the old scene still in place.
    const float depth = g_view->GetTurnScale();

    struct Case {
        const char* what;
        std::string path;
        const char* text;
        const char* caption;
        // In the rows below the flag is up for failures to open the file and down for failures to
        // read what is in it.
        bool busyWhileUp;
    } cases[] = {
        {"missing file", g_dir + "/missing.wrl", "Failure Opening Vrml File.",
         "Invalid Vrml File Error", true},
        {"corrupt file", WriteWorld("corrupt.wrl", "Cube { width 2 } Separator { Sphere {"),
         "Corrupt or Invalid Vrml File", "Vrml Format Error", false},
        {"not a world at all", g_dir + "/junk.wrl", "Corrupt or Invalid Vrml File",
         "Vrml Format Error", false},
        {"a folder", g_dir + "/folder.wrl", "Failure Opening Vrml File.", "Invalid Vrml File Error",
         true},
        {"an empty file", g_dir + "/empty.wrl", "Corrupt or Invalid Vrml File", "Vrml Format Error",
         false},
    };
    // The table only names these paths; the folder and the two files must exist before the loop
    // reaches them. missing.wrl is left uncreated on purpose.
    mkdir((g_dir + "/folder.wrl").c_str(), 0700);
    WriteFile(g_dir + "/empty.wrl", "");
    WriteFile(g_dir + "/junk.wrl", "\x89PNG\r\n garbage garbage { } }}");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_boxes.clear();
        g_beeps.clear();
        EXPECT_EQ(Load(c.path), 0);
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0].text, c.text);
        EXPECT_EQ(g_boxes[0].caption, c.caption);
        EXPECT_EQ(g_boxes[0].busyWhileUp, c.busyWhileUp);
        // The whole record is compared, so a second beep fails the test just as silence would.
        EXPECT_EQ(g_beeps, std::vector<unsigned>{10});
        EXPECT_EQ(Viewer()->GetScene(), shown);
        EXPECT_EQ(g_view->GetTurnScale(), depth);
    }
    // A failed read leaves no request pointing at nodes that are gone; the texture hook
    // stays the view's, so the library reads no texture name by itself.
    EXPECT_TRUE(g_view->m_textureRequests.empty());
    EXPECT_TRUE(g_view->m_inlineRequests.empty());
    EXPECT_EQ(SoHookTexture2::getFetchURLCallBack(), &CDunelView::FetchTextureCallback);
    // The old world still draws.
    g_view->Refresh(false);
    // Refresh only marks the window for repainting; the paint itself happens while events are
    // pumped.
    PumpFor(50);
    EXPECT_EQ(Viewer()->GetScene(), shown);
}

// ---- gzip suffixes -----------------------------------------------------------------------------

TEST_F(WorldGui, GzipSuffixesAreCaseSensitive) {
    const std::string world = World(std::string(kCamera) + " Cube { }");
    struct Case {
        const char* name;
        bool gunzipped;
    } cases[] = {{"a.wrl.gz", true}, {"b.wrl.GZ", true}, {"c.wrl.Gz", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = g_dir + "/" + c.name;
        // Drops the three characters of the suffix: a.wrl.gz becomes a.wrl, the name the
        // decompressed file is expected to get in the same folder.
        const std::string plain = path.substr(0, path.size() - 3);
        WriteFile(path, Gzip(world));
        std::string p = path;
        g_view->m_strCurrentUrl = "http://127.0.0.1/" + std::string(c.name);
        // Called directly and not through Load, which takes a const path: LoadWorld may rewrite
        // its argument, and p is compared below for that reason.
        const int result = g_view->LoadWorld(p);
        EXPECT_EQ(Exists(plain), c.gunzipped);
        if (c.gunzipped) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(p, plain);  // the caller's buffer names the decompressed file
            EXPECT_EQ(ReadFile(plain), world);
            EXPECT_TRUE(g_boxes.empty());
        } else {
            EXPECT_EQ(p, path);
        }
        EXPECT_EQ(ReadFile(path), Gzip(world));  // the compressed file is kept
    }
}

TEST_F(WorldGui, BrokenGzipLeavesTheFileAndTheWorld) {
    ASSERT_EQ(Load(WriteWorld("before.wrl", std::string(kCamera) + " Cube { }")), 1);
    SoNode* shown = Viewer()->GetScene();
    const std::string gz = Gzip(World("Cube { }" + std::string(5000, ' ')));
    // A gzip file ends in an 8-byte trailer with checksum and length. Cutting 12 bytes removes it
    // and the last 4 bytes of compressed data, so the stream breaks off before its end.
    const std::string broken = gz.substr(0, gz.size() - 12);
    const std::string path = g_dir + "/broken.wrl.gz";
    WriteFile(path, broken);
    std::string p = path;
    g_view->m_strCurrentUrl = path;
    EXPECT_EQ(g_view->LoadWorld(p), 0);
    EXPECT_EQ(p, path);
    EXPECT_EQ(ReadFile(path), broken);
    // What was decompressed before the break must not stay behind under the plain name, where it
    // could pass for a whole world.
    EXPECT_FALSE(Exists(g_dir + "/broken.wrl"));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(Viewer()->GetScene(), shown);
}

TEST_F(WorldGui, GzipLoadDuringAGunzipIsDeferredToTheNextTick) {
    const std::string path = g_dir + "/later.wrl.gz";
    WriteFile(path, Gzip(World(std::string(kCamera) + " Sphere { }")));
    std::string p = path;
    g_view->m_strCurrentUrl = path;
    {
        // Raising the counter by hand imitates a gunzip in progress. The load is put off, yet it
        // answers 1: the request was accepted, and the checks below show that nothing has been
        // unpacked yet.
        world::BusyScope decompressing(g_decompressing);
        EXPECT_EQ(g_view->LoadWorld(p), 1);
    }
    EXPECT_TRUE(g_view->IsLoadPending());
    EXPECT_FALSE(Exists(g_dir + "/later.wrl"));
    // The counter is down again, so this tick picks up the waiting load, unpacks the file and
    // clears the request.
    g_view->OnTimer(ID_TIMER_VIEW);
    EXPECT_FALSE(g_view->IsLoadPending());
    EXPECT_TRUE(Exists(g_dir + "/later.wrl"));
}

// ---- Info-node settings --------------------------------------------------------------------

TEST_F(WorldGui, InfoNodeTable) {
    // The defaults are what a world without a valid setting must end up with. A case changes just
    // the members its Info nodes should affect, so an empty lambda means that the text is expected
    // to make no difference.
    struct Expect {
        float walkHeight = 1.6f, speed = 3.0f;
        NavigationMode mode = MODE_WALK;
        SbColor background{0, 0, 0};
        bool gravity = false, collision = false, headlight = true;
    };
    struct Case {
        const char* what;
        std::string infos;
        Expect e;
    };
    std::vector<Case> cases;
    // Starts from a fresh Expect for each call and applies the case's change to it. The auto
    // parameter lets every case pass its own lambda.
    auto add = [&](const char* what, std::string infos, auto change) {
        Expect e;
        change(e);
        cases.push_back({what, std::move(infos), e});
    };
    add("speed", "DEF ViewerSpeed Info { string \"2.5\" }", [](Expect& e) { e.speed = 2.5f; });
    add("speed not a number", "DEF ViewerSpeed Info { string \"fast\" }", [](Expect&) {});
    // ViewerHeight also contains Viewer, the name that selects the navigation mode by substring,
    // so it has to be recognised as a height before that match is tried.
    add("height before viewer", "DEF ViewerHeight Info { string \"1.2\" }",
        [](Expect& e) { e.walkHeight = 1.2f; });
    add("mode, upper case", "DEF Viewer Info { string \"FLY\" }",
        [](Expect& e) { e.mode = MODE_FLY; });
    // Neither side needs to match exactly: MyViewerX merely contains the name, and model is found
    // in any letter case.
    add("mode, substring", "DEF MyViewerX Info { string \"model\" }",
        [](Expect& e) { e.mode = MODE_MODEL; });
    // Walking is the default too, but the case still decides something: if the word fly won,
    // although it stands first in the text, the mode would be MODE_FLY.
    add("mode, walk wins over fly", "DEF viewer Info { string \"fly or walk\" }", [](Expect&) {});
    add("mode, no word", "DEF Viewer Info { string \"swim\" }", [](Expect&) {});
    add("background colour", "DEF BackgroundColor Info { string \"1 0.5 0\" }",
        [](Expect& e) { e.background = SbColor(1, 0.5f, 0); });
    // A bracketed list gives several colours and the first is taken, blue here. The node's name is
    // matched without regard to case.
    add("background colours, first wins", "DEF backgroundcolor Info { string \"[0 0 1, 1 1 1]\" }",
        [](Expect& e) { e.background = SbColor(0, 0, 1); });
    // The field parser keeps a number's digits in a fixed stack buffer: Info numbers go
    // through the bounded reader, and one of 3000 digits is not read.
    const std::string digits(3000, '9');
    add("speed of 3000 digits", "DEF ViewerSpeed Info { string \"" + digits + "\" }",
        [](Expect&) {});
    add("height of 3000 digits", "DEF ViewerHeight Info { string \"" + digits + "\" }",
        [](Expect&) {});
    add("background colour of 3000 digits",
        "DEF BackgroundColor Info { string \"" + digits + " 0 0\" }", [](Expect&) {});
    add("background colour unreadable", "DEF BackgroundColor Info { string \"blue\" }",
        [](Expect&) {});
    add("gravity ON", "DEF Gravity Info { string \"ON\" }", [](Expect& e) { e.gravity = true; });
    add("gravity On", "DEF Gravity Info { string \"On\" }", [](Expect& e) { e.gravity = true; });
    add("collision on", "DEF Collision Info { string \"on\" }",
        [](Expect& e) { e.collision = true; });
    add("headlight off", "DEF Headlight Info { string \"off\" }",
        [](Expect& e) { e.headlight = false; });
    // The later node wins. The result equals the default, but had the first node decided, the
    // headlight would be off.
    add("headlight off then on",
        "DEF Headlight Info { string \"off\" } DEF Headlight Info { string \"on\" }",
        [](Expect&) {});
    add("headlight maybe", "DEF Headlight Info { string \"maybe\" }", [](Expect&) {});
    // Settings are taken from the top level of the world, so a node inside a Separator is ignored
    // even though it is well formed.
    add("not a direct child", "Separator { DEF Gravity Info { string \"on\" } }", [](Expect&) {});
    add("everything",
        "DEF ViewerSpeed Info { string \"4\" } DEF Viewer Info { string \"model\" }"
        " DEF Collision Info { string \"on\" } DEF Headlight Info { string \"off\" }",
        [](Expect& e) {
            e.speed = 4;
            e.mode = MODE_MODEL;
            e.collision = true;
            e.headlight = false;
        });

    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // What the previous world left behind.
        Viewer()->SetMovementSpeed(3.0f);
        // The viewer outlives its worlds, so speed, gravity, collision and mode are put back by
        // hand. Walk height, background and headlight are not: the load itself must restore them,
        // or a case would see the values of the one before.
        Viewer()->SetGravityOn(false);
        Viewer()->SetCollisionOn(false);
        g_view->OnWalkMode();
        // Set to a value that differs from the 0.5 expected below, so the check passes only if the
        // load sets the quality.
        Viewer()->SetStillTextureQuality(0.1f);
        // A new name for each case, info0.wrl, info1.wrl and so on. The Info nodes stand before
        // the camera and the cube.
        const std::string path = WriteWorld("info" + std::to_string(n++) + ".wrl",
                                            c.infos + " " + kCamera + " Cube { }");
        ASSERT_EQ(Load(path), 1);
        EXPECT_FLOAT_EQ(Viewer()->GetWalkHeight(), c.e.walkHeight);
        EXPECT_FLOAT_EQ(Viewer()->GetMovementSpeed(), c.e.speed);
        EXPECT_EQ(g_view->m_nNavigationMode, c.e.mode);
        EXPECT_EQ(Viewer()->m_pSceneManager->getBackgroundColor(), c.e.background);
        EXPECT_EQ(Viewer()->IsGravityOn(), c.e.gravity);
        EXPECT_EQ(Viewer()->IsCollisionOn(), c.e.collision);
        EXPECT_EQ(Viewer()->IsHeadlightOn(), c.e.headlight);
        EXPECT_FLOAT_EQ(Viewer()->GetStillTextureQuality(), 0.5f);
        EXPECT_TRUE(g_boxes.empty());
    }
    // The last case leaves the shared view in model mode with collision on; both are put back for
    // the tests that follow.
    g_view->OnWalkMode();
    Viewer()->SetCollisionOn(false);
}

// ---- background image --------------------------------------------------------------------

namespace {

// A 24-bit BMP of w x 1 pixels.
std::string Bmp(int w) {
    // BMP rows are padded to a multiple of four bytes: w = 4 gives 12, which needs no padding, and
    // w = 5 gives 15, rounded up to 16.
    const int row = (w * 3 + 3) & ~3;
    // Appends the low n bytes of v, least significant first, as BMP stores its numbers: 66 in four
    // bytes becomes 66, 0, 0, 0.
    auto le = [](std::string& s, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    std::string s = "BM";
    // The size of the whole file: a 14-byte file header, a 40-byte info header and one row of
    // pixels. For w = 4 that is 54 + 12 = 66.
    le(s, 54 + row, 4);
    le(s, 0, 4);
    // Where the pixels begin. There is no colour table at 24 bits, so they follow the two headers
    // directly.
    le(s, 54, 4);
    // The info header starts here with its own size, then width, height, one plane and 24 bits a
    // pixel. The order and the byte counts are fixed by the format.
    le(s, 40, 4);
    le(s, w, 4);
    le(s, 1, 4);
    le(s, 1, 2);
    le(s, 24, 2);
    le(s, 0, 4);
    le(s, row, 4);
    // Horizontal and then vertical resolution in pixels per metre, about 72 dots an inch.
    le(s, 2835, 4);
    le(s, 2835, 4);
    le(s, 0, 4);
    le(s, 0, 4);
    std::string pixels(row, '\0');
    for (int x = 0; x < w; ++x) pixels[x * 3 + 2] = static_cast<char>(0xff);  // red, stored B G R
    return s + pixels;
}

}  // namespace

TEST_F(WorldGui, BackgroundImageInfoNode) {
    const std::string sky = g_dir + "/Sky.BMP";
    WriteFile(sky, Bmp(4));
    struct Case {
        const char* what;
        std::string infos;
        // Whether a background bitmap should remain after the load. When two nodes name a picture
        // and the second cannot be read, none remains: the first is not kept as a fallback.
        bool bitmap;
    } cases[] = {
        {"one image", "DEF BackgroundImage Info { string \"" + sky + "\" }", true},
        {"the second fails",
         "DEF BackgroundImage Info { string \"" + sky +
             "\" }"
             " DEF backgroundimage Info { string \"" +
             g_dir + "/none.bmp\" }",
         false},
        {"no reader for the name", "DEF BackgroundImage Info { string \"" + g_dir + "/sky.png\" }",
         false},
        {"none in the next world", "", false},
    };
    // A good BMP under a .png name. The file exists and its contents are readable, so the expected
    // failure comes from the name alone.
    WriteFile(g_dir + "/sky.png", Bmp(4));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Load(WriteWorld("bg" + std::to_string(n++) + ".wrl",
                                  c.infos + " " + kCamera + " Cube { }")),
                  1);
        // An ASSERT, because the lines below go through the pointer when a bitmap is expected.
        ASSERT_EQ(testsupport::Probe(*g_view).m_pBackgroundBitmap != nullptr, c.bitmap);
        if (c.bitmap) {
            EXPECT_EQ(testsupport::Probe(*g_view).m_nBackgroundWidth, 4);
            EXPECT_EQ(testsupport::Probe(*g_view).m_nBackgroundHeight, 1);
            // The width and height members keep the picture's own size, 4 x 1, while the bitmap is
            // three times as large each way: 12 x 3.
            EXPECT_EQ(testsupport::Probe(*g_view).m_pBackgroundBitmap->GetWidth(), 12);
            EXPECT_EQ(testsupport::Probe(*g_view).m_pBackgroundBitmap->GetHeight(), 3);
        }
        // A background that cannot be read does not stop the world from loading and raises no box.
        EXPECT_TRUE(g_boxes.empty());
    }
}

// ---- camera, depth, viewpoints ---------------------------------------------------------------

TEST_F(WorldGui, CameraDepthAndViewpoints) {
    struct Case {
        const char* what;
        std::string body;
        bool createdCamera;
        // Far minus near distance, cut to a whole number: 101.7 - 1 gives 100, and 1.5 - 1 gives
        // 0. A negative value means the depth is not checked, as for the camera the viewer makes
        // itself.
        float depth;
        // Camera names in the order they are found. The first switch that holds a camera decides:
        // Hall and Stair are listed, nested group included, but Other under a later switch is not.
        // With no switch the list stays empty.
        std::vector<std::string> viewpoints;
    } cases[] = {
        {"own camera",
         "PerspectiveCamera { position 0 0 10 nearDistance 1 farDistance 101.7 } Cube { }",
         false,
         100.0f,
         {}},
        {"thin depth",
         "PerspectiveCamera { position 0 0 10 nearDistance 1 farDistance 1.5 } Cube { }",
         false,
         0.0f,
         {}},
        {"no camera", "Cube { } Translation { translation 5 0 0 } Sphere { }", true, -1.0f, {}},
        {"cameras under switches",
         " Separator { Switch { DEF Hall PerspectiveCamera { position 1 2 3 }"
         " Group { DEF Stair OrthographicCamera { height 4 } } } }"
         " Switch { DEF Other PerspectiveCamera { } } " +
             std::string(kCamera) + " Cube { }",
         false,
         20.0f,
         {"Hall", "Stair"}},
        {"switch without camera first",
         "Switch { Cube { } } Switch { DEF Roof PerspectiveCamera { } } " + std::string(kCamera) +
             " Cube { }",
         false,
         20.0f,
         {"Roof"}},
        // The search runs along the switch's path too: a camera before the switch in
        // the same group comes first.
        {"main camera before the switch",
         "DEF Main " + std::string(kCamera) + " Switch { DEF Roof PerspectiveCamera { } } Cube { }",
         false,
         20.0f,
         {"Main", "Roof"}},
        {"no switch", "DEF Main " + std::string(kCamera) + " Cube { }", false, 20.0f, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Load(WriteWorld("cam" + std::to_string(n++) + ".wrl", c.body)), 1);
        EXPECT_EQ(Viewer()->HasCreatedCamera(), c.createdCamera);
        if (c.depth >= 0) {
            EXPECT_FLOAT_EQ(g_view->GetTurnScale(), c.depth);
            // The 8 is the view's m_movementRes. A depth of 100 gives 10 * 8 / 3, about 26.67, and
            // a depth of 0 gives a step scale of 0.
            EXPECT_NEAR(g_view->m_stepScale, std::sqrt(c.depth) * 8.0f / 3.0f, 1e-4);
        }
        std::vector<std::string> names;
        for (int i = 0; i < testsupport::Probe(*g_view).m_worldPositions.GetCount(); ++i)
            names.push_back(
                testsupport::Probe(*g_view).m_worldPositions.GetAt(i)->GetDescription());
        EXPECT_EQ(names, c.viewpoints);
        // Raised for worlds without viewpoints too, so it says that the search has been made and
        // not that it found something.
        EXPECT_EQ(g_view->m_bViewpointsCollected, 1);
        EXPECT_NE(testsupport::Probe(*g_view).m_pPositionsDlg, nullptr);
        EXPECT_EQ(g_view->m_strOwnAvatarWorldUrl, g_view->m_strCurrentUrl);
    }
    // The step scale of the worked example: depth 100, movement resolution 3 -> 10.
    g_view->m_movementRes = 3.0f;
    // The scale is worked out during a load, so a changed resolution needs a new one. The first
    // case has depth 100, which gives 10 * 3 / 3 = 10.
    ASSERT_EQ(Load(WriteWorld("res3.wrl", cases[0].body)), 1);
    EXPECT_NEAR(g_view->m_stepScale, 10.0f, 1e-4);
    // Back to the value the loop above relies on, since the view is shared with later tests.
    g_view->m_movementRes = 8.0f;
}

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
    // The library wants a plain function pointer, so the lambda captures nothing and reaches the
    // counter through the data pointer.
    SoAlarmSensor alarm([](void* d, SoSensor*) { ++*static_cast<std::atomic<int>*>(d); }, &fired);
    // Due at once, so during the busy ticks below nothing but the busy flag can keep the alarm
    // from firing.
    alarm.setTimeFromNow(SbTime(0.0));
    alarm.schedule();
    {
        world::BusyScope dialog(g_view->m_bBusy);
        {
            // A nested loop raises and lowers its own: the dialog's raise stays.
            world::BusyScope nested(g_view->m_bBusy);
        }
        // Several ticks, to show that the request and the alarm wait for as long as the flag is up
        // and are not dropped by a tick that could not serve them.
        for (int i = 0; i < 3; ++i) g_view->OnTimer(ID_TIMER_VIEW);
        EXPECT_TRUE(g_view->IsLoadPending());
        EXPECT_EQ(Viewer()->GetScene(), shown);
        EXPECT_EQ(fired.load(), 0);
    }
    // The first tick after the flag is lowered does both jobs: it carries out the waiting load and
    // runs the sensor that is due.
    g_view->OnTimer(ID_TIMER_VIEW);
    EXPECT_FALSE(g_view->IsLoadPending());
    EXPECT_NE(Viewer()->GetScene(), shown);
    EXPECT_EQ(g_view->m_strCurrentUrl, "http://127.0.0.1/tick2.wrl");
    EXPECT_EQ(fired.load(), 1);
    alarm.unschedule();

    // A long path is handed over whole.
    const std::string longDir = g_dir + "/" + std::string(200, 'd');
    mkdir(longDir.c_str(), 0700);
    // The length is split between folder and file because Linux file systems commonly limit a
    // single name to 255 bytes. The two parts alone add up to 306 characters with their slashes
    // and suffix.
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
    // False asks the server to create the atom if no client has used it yet, so the lookup works
    // before the view has written anything.
    const Atom atom = XInternAtom(dpy, platform::kViewReadinessAtom, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads up to two 32-bit items from the start of the property. The False after the length
    // leaves it on the window, so it can be read again later.
    if (XGetWindowProperty(dpy, g_view->GetCanvas()->GetXWindow(), atom, 0, 2, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) != Success)
        return false;
    // Xlib also returns Success for a property that does not exist, with type None and no items,
    // so the answer has to be checked and not just the call.
    const bool ok = data && type == XA_CARDINAL && format == 32 && count == 2;
    if (ok) {
        // Xlib hands out format 32 items as an array of long, which is 8 bytes each on 64-bit
        // Linux. Reading them as 32-bit integers would take the wrong halves.
        const long* words = reinterpret_cast<const long*>(data);
        out.ready = words[0] == 1;
        out.pictures = static_cast<unsigned long>(words[1]);
    }
    // Xlib allocated the buffer, so it is released with XFree, whether or not its contents were of
    // use.
    if (data) XFree(data);
    return ok;
}

// The screenshot's readiness: nothing left to do, told on the view's window in batch
// runs only. A texture decoded on a later tick, a change not drawn yet, a delivery and
// a load waiting each make the view busy until ticks have seen them through.
TEST_F(WorldGui, ReadinessIsToldOnTheViewsWindowInBatchRuns) {
    // This copy is handed to the view further down as the downloaded texture.
    WriteFile(g_dir + "/flag.gif", ReadFile(SourcePath("examples/textures/flag.gif")));
    const std::string world = WriteWorld(
        "ready.wrl", std::string(kCamera) +
                         " DEF Box Separator { Texture2 { filename \"flag.gif\" } Cube { } }");
    ASSERT_EQ(Load(world), 1);  // not a batch run yet: nothing is told
    platform::ViewReadiness told;
    PumpFor(100);
    EXPECT_FALSE(ToldReadiness(told));

    setenv("TOLMEN_BATCH", "1", 1);
    // Clears the variable in a destructor, because a failed ASSERT returns from the test early and
    // later tests would then run as a batch.
    struct Unset {
        ~Unset() { unsetenv("TOLMEN_BATCH"); }
    } unset;
    ASSERT_EQ(Load(world), 1);
    ASSERT_TRUE(ToldReadiness(told));
    EXPECT_FALSE(told.ready);  // told busy as the load began
    // The texture was asked of the browser: its download is the browser's to count.
    ASSERT_EQ(g_view->m_textureRequests.size(), 1u);
    const std::string textureUrl = g_view->m_textureRequests[0]->m_strUrl;
    // Gives the view up to 100 rounds of 10 ms, about a second, and stops as soon as it is ready.
    // The bound turns a view that stays busy into a failed check instead of a hang.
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
    // ViewIsReady asks the view itself, while the test reads what was last written on the window;
    // one more tick brings the two together.
    g_view->OnTimer(ID_TIMER_VIEW);
    ASSERT_TRUE(ToldReadiness(told));
    EXPECT_TRUE(told.ready);
    EXPECT_EQ(told.pictures, static_cast<unsigned long>(Viewer()->m_nSwapCount));

    // A change: not ready until a tick has drawn it.
    SoNode::getByName("Box")->touch();
    // touch() notifies as if the node had changed without altering it, so a redraw is owed
    // although the picture will look the same.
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
        // Run by the loop below, which expects the window to say busy straight afterwards and
        // ready once the ticks have finished the work.
        std::function<void()> make;
    } cases[] = {
        {"a delivery to attach", [] { g_view->OnUrlDownloaded("http://127.0.0.1/gone.wrl", ""); }},
        {"a load waiting, then its texture",
         [world] {
             g_view->RequestLoad(world);
             EXPECT_FALSE(world::ViewIsReady(*g_view));
             g_view->OnTimer(ID_TIMER_VIEW);  // loads; the texture is asked again
             // A failed ASSERT leaves just this lambda; the loop's own checks still run after it.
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
    // A redraw left over from the load would be counted in the first round below and spoil its
    // exact numbers.
    ASSERT_FALSE(Viewer()->IsRedrawPending());
    // The scene changes before every tick, as in a flight: each tick asks for one
    // picture, however many changes it saw, and it is drawn before the tick ends (no
    // waiting for the delay queue's 1/12 s time-out, nor for the toolkit's next frame).
    for (int tick = 0; tick < 20; ++tick) {
        SCOPED_TRACE("tick " + std::to_string(tick));
        const int asked = Viewer()->m_nRedrawRequests;
        const int drawn = Viewer()->m_nSwapCount;
        box->touch();
        // The second change falls while a redraw is already pending. The counters below must still
        // rise by one and not by two.
        box->touch();
        EXPECT_TRUE(Viewer()->IsRedrawPending());
        // Called directly, with no event loop running between the rounds, so the picture has to be
        // drawn inside this call to be counted.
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
        // 200 ms is well beyond the delay queue's time-out of 1/12 s, about 83 ms, so a redraw
        // that slipped out through the time-out would show up. The sleep dispatches no events;
        // just the explicit ticks run.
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
    // Runs inside the OnTimer call below, while the failing load is still on the stack. It puts in
    // a new request, then tries a tick and a paint from within the box.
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
    // Checked first: if the hook had not run, both swap counts would still be -1 and would compare
    // equal.
    ASSERT_TRUE(nestedRan);
    // A nested tick that had started a load of its own could have added a second box.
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
    // The same call draws as soon as the flag is down, which shows that the flag, and not the null
    // argument, held back the paint above.
    g_view->OnDraw(nullptr);
    EXPECT_EQ(Viewer()->m_nSwapCount, swaps + 1);
}

// ---- pixels ----------------------------------------------------------------------------------

TEST_F(WorldGui, CubeWorldPixelsWhereTheyBelong) {
    ASSERT_EQ(Load(SourcePath("examples/cube.wrl")), 1);
    PumpFor(200);  // real paints go through the timer's redraw pacing
    int w = 0, h = 0;
    const std::vector<unsigned char> px = ReadViewPixels(w, h);
    ASSERT_EQ(w, 300);
    ASSERT_EQ(h, 300);
    auto at = [&](double fx, double fy) {  // fractions of the width and height, from the top left
        // Scaled by w - 1 so that 1.0 still falls on the last pixel: 0.5 * 299 is cut to 149, and
        // 0.127 gives column 37.
        const int x = static_cast<int>(fx * (w - 1));
        // The rows run from the bottom up while fy counts from the top: fy = 0.5 gives 299 - 149 =
        // 150.
        const int y = h - 1 - static_cast<int>(fy * (h - 1));
        const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const std::vector<int> red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, black{0, 0, 0};
    // Colours are compared exactly, so the points are picked inside the cubes or well out in the
    // background and not on an edge, where shades may mix.
    EXPECT_EQ(at(0.5, 0.5), red);
    EXPECT_EQ(at(0.45, 0.55), red);
    EXPECT_EQ(at(0.127, 0.5), green);  // the green cube sits to the left
    // 0.873 mirrors the 0.127 above, so the two outer cubes are probed at equal distances from the
    // middle. The points at 0.3 and 0.7 check the gaps between them.
    EXPECT_EQ(at(0.873, 0.5), blue);
    EXPECT_EQ(at(0.3, 0.5), black);
    EXPECT_EQ(at(0.7, 0.5), black);
    EXPECT_EQ(at(0.5, 0.15), black);
    EXPECT_EQ(at(0.02, 0.02), black);
    EXPECT_EQ(at(0.98, 0.98), black);
    // ReadViewPixels left its picture in the back buffer; this brings it to the window.
    Viewer()->m_pDC->SwapBuffers();

    if (const char* shot = std::getenv("TOLMEN_WORLD_SCREENSHOT")) {
        g_view->Refresh(false);
        // The command below captures the whole root window, so the repaint must have reached the
        // screen before it runs.
        PumpFor(300);
        std::system(("/usr/bin/import -window root '" + std::string(shot) + "'").c_str());
    }
}

// Every bundled world loads and its camera sees something. With
// TOLMEN_WORLD_SCREENSHOT_DIR set, each picture is saved there as NAME.png.
TEST_F(WorldGui, ExamplesLoadAndShowSomething) {
    const char* dir = std::getenv("TOLMEN_WORLD_SCREENSHOT_DIR");
    // wxImage starts with a BMP handler only; saving a PNG needs this one added first.
    wxtest::AddPngHandler();
    for (const char* name :
         {"room.wrl", "nocamera.wrl", "info.wrl", "terrace.wrl.gz", "cube.wrl"}) {
        SCOPED_TRACE(name);
        // Work on a copy: gunzipping writes next to the file.
        const std::string copy = g_dir + "/" + name;
        // For the .gz world the copy keeps its suffix, so this run goes through the gunzip path as
        // well.
        WriteFile(copy, ReadFile(SourcePath(std::string("examples/") + name)));
        ASSERT_EQ(Load(copy), 1);
        EXPECT_TRUE(g_boxes.empty());
        int w = 0, h = 0;
        const std::vector<unsigned char> px = ReadViewPixels(w, h);
        // Also guarantees that px has a first pixel, which the loop below compares the others
        // with.
        ASSERT_GT(w * h, 0);
        // Not a single flat colour: something of the world is in view.
        int differing = 0;
        // Starts at the second pixel and counts those that differ from the first, the bottom left
        // corner of the picture.
        for (size_t i = 3; i < px.size(); i += 3)
            if (px[i] != px[0] || px[i + 1] != px[1] || px[i + 2] != px[2]) ++differing;
        // More than a twentieth of the picture must differ: over 4500 of the 90000 pixels at 300 x
        // 300. A few stray pixels are not enough.
        EXPECT_GT(differing, w * h / 20);
        if (dir) SavePng(px, w, h, std::string(dir) + "/" + name + ".png");
        // A world's Info nodes can change the navigation mode of the shared view, so walking is
        // restored before the next world.
        g_view->OnWalkMode();
    }
}
