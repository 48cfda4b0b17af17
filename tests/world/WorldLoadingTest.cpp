// Worlds loaded into the view in a real window: the documents, HTML refused anywhere in
// the path, failures that keep the old world, and the gzip suffixes.
#include "WorldGui.h"

using namespace worldgui;

// ---- the documents ----------------------------------------------------------------------

TEST_F(WorldGui, DocumentReadsTheLogoOnlyAsATestOfTheReader) {
    EXPECT_TRUE(SoMFCDoc::IsInventorStarted());
    ASSERT_EQ(Load(WriteWorld("shown.wrl", std::string(kCamera) + " Cube { }")), 1);
    SoNode* shown = Viewer()->GetScene();

    CMainFrame* frame = new CMainFrame;  // the application's current frame now
    // The second frame borrows the fixture's view, so what the document does through its frame
    // lands on g_view, where the loop below checks it. The pointer is cleared again before the
    // frame is deleted.
    testsupport::Probe(*frame).m_pView = g_view;
    // The frame has to exist first: the checks below expect the new document to have attached
    // itself to the application's current frame and to have become the current document.
    CDunelDoc* doc = new CDunelDoc;  // a second document: the library is not started again
    EXPECT_EQ(doc->m_pFrame.Frame(), frame);
    EXPECT_EQ(frame->GetDocument(), doc);
    EXPECT_EQ(theApp.m_pCurrentDoc, doc);
    EXPECT_EQ(doc->m_pRoot->getNumChildren(), 0);

    const char* oldHome = std::getenv("TOLMEN_HOME");
    // setenv may invalidate the storage getenv returned, so the value is copied first. Afterwards
    // oldHome serves just as a flag that keeps an unset variable apart from an empty one.
    const std::string savedHome = oldHome ? oldHome : "";
    const std::string home = g_dir + "/home";
    mkdir(home.c_str(), 0700);
    setenv("TOLMEN_HOME", home.c_str(), 1);
    struct Case {
        const char* what;
        const char* logo;  // nullptr: no logo file
        int expect;
        // True where OnNewDocument is expected to empty the view's camera positions and clear its
        // collected flag. The logo that fails to read returns 0 and must leave both as they were.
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
        // One seeded position and a raised flag make a reset visible: both go from 1 to 0 when it
        // happens and stay at 1 in the unreadable-logo case.
        testsupport::Probe(*g_view).m_worldPositions.AddTail(new CCameraPosition);
        g_view->m_bViewpointsCollected = 1;
        EXPECT_EQ(doc->OnNewDocument(), c.expect);
        EXPECT_EQ(testsupport::Probe(*g_view).m_worldPositions.GetCount(),
                  c.positionsReset ? 0 : 1);
        EXPECT_EQ(g_view->m_bViewpointsCollected, c.positionsReset ? 0 : 1);
        EXPECT_EQ(Viewer()->GetScene(), shown);  // the logo is never shown
        // Holds even for the logo that reads: its nodes are not hung under the document's root.
        EXPECT_EQ(doc->m_pRoot->getNumChildren(), 0);
        EXPECT_TRUE(g_boxes.empty());
        // The failing case keeps its seeded position, so the list is emptied by hand; otherwise a
        // case added after it would count one position too many.
        testsupport::Probe(*g_view).m_worldPositions.RemoveAll();
    }
    if (oldHome)
        setenv("TOLMEN_HOME", savedHome.c_str(), 1);
    else
        unsetenv("TOLMEN_HOME");

    // Closing with a dialog up clears the positions and reads nothing back.
    {
        // Plays the part of an open dialog by holding m_bBusy up until the closing brace.
        world::BusyScope dialog(g_view->m_bBusy);
        testsupport::Probe(*g_view).m_worldPositions.AddTail(new CCameraPosition);
        doc->OnCloseDocument();
        EXPECT_EQ(testsupport::Probe(*g_view).m_worldPositions.GetCount(), 0);
    }
    // Opening through the framework needs a frame without a view.
    testsupport::Probe(*frame).m_pView = nullptr;
    // The path names the world that loaded at the top of the test, so the 0 is not down to an
    // absent or unreadable file.
    EXPECT_EQ(doc->OnOpenDocument(g_dir + "/shown.wrl"), 0);
    doc->OnCloseDocument();  // no view: nothing happens
    EXPECT_EQ(Viewer()->GetScene(), shown);

    // The frame outlives the document here, so it must let go of its pointer before the document
    // is deleted.
    frame->SetDocument(nullptr);
    delete doc;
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
    const std::string inHtmFolder = g_dir + "/x.htm/room.wrl";
    WriteFile(inHtmFolder, World("Cube { }"));
    const std::string html = g_dir + "/room.HTML";
    WriteFile(html, World("Cube { }"));
    // Both files hold a valid world, so the path alone decides. One has the suffix in upper case
    // on the file name; the other ends in .wrl and has .htm only in its folder.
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
    // A refusal by name shows its box silently, unlike the failures in the next test, which each
    // beep once.
    EXPECT_TRUE(g_beeps.empty());
}

// The cases fall into two groups. What cannot be opened, such as an absent file or a folder, gives
// the "Failure Opening" text with the view busy while the box is up. What opens but does not parse
// gives the "Corrupt or Invalid" text with the view not busy.
TEST_F(WorldGui, FailuresKeepTheOldWorld) {
    const std::string good = WriteWorld("keep.wrl", std::string(kCamera) + " Cube { }");
    ASSERT_EQ(Load(good), 1);
    SoNode* shown = Viewer()->GetScene();
    // A second witness beside the scene pointer: a failed load must not disturb the scale that
    // belongs to the old world either.
    const float depth = g_view->GetTurnScale();

    struct Case {
        const char* what;
        std::string path;
        const char* text;
        const char* caption;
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
    // The table stores only path strings, so these entries can be created after it, as long as
    // they exist before the loop. missing.wrl is deliberately never created.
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
        // The braces make a list with the single element 10, not ten zeros, so exactly one beep is
        // expected per failure.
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
        // Drops the three characters of the suffix: "a.wrl.gz" gives "a.wrl". For "c.wrl.Gz" the
        // result "c.wrl" is a file that must not appear.
        const std::string plain = path.substr(0, path.size() - 3);
        WriteFile(path, Gzip(world));
        // LoadWorld takes the string by reference and may rewrite it, so it gets a copy and path
        // stays available for comparison.
        std::string p = path;
        g_view->m_strCurrentUrl = "http://127.0.0.1/" + std::string(c.name);
        const int result = g_view->LoadWorld(p);
        EXPECT_EQ(Exists(plain), c.gunzipped);
        if (c.gunzipped) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(p, plain);  // the caller's buffer names the decompressed file
            EXPECT_EQ(ReadFile(plain), world);
            EXPECT_TRUE(g_boxes.empty());
        } else {
            // The load result is left open for this name. The case stands last because g_boxes is
            // not cleared between rounds, and a box raised here would upset a later case that
            // expects none.
            EXPECT_EQ(p, path);
        }
        // Compares against a fresh compression, which relies on Gzip giving the same bytes for the
        // same input.
        EXPECT_EQ(ReadFile(path), Gzip(world));  // the compressed file is kept
    }
}

TEST_F(WorldGui, BrokenGzipLeavesTheFileAndTheWorld) {
    ASSERT_EQ(Load(WriteWorld("before.wrl", std::string(kCamera) + " Cube { }")), 1);
    SoNode* shown = Viewer()->GetScene();
    const std::string gz = Gzip(World("Cube { }" + std::string(5000, ' ')));
    // A gzip file ends in 8 bytes of checksum and length, so cutting 12 removes that trailer and
    // the last 4 bytes of compressed data. The header is intact, and the damage shows only near
    // the end of decompression.
    const std::string broken = gz.substr(0, gz.size() - 12);
    const std::string path = g_dir + "/broken.wrl.gz";
    WriteFile(path, broken);
    std::string p = path;
    g_view->m_strCurrentUrl = path;
    EXPECT_EQ(g_view->LoadWorld(p), 0);
    EXPECT_EQ(p, path);
    EXPECT_EQ(ReadFile(path), broken);
    EXPECT_FALSE(Exists(g_dir + "/broken.wrl"));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(Viewer()->GetScene(), shown);
}

// While g_decompressing is up, LoadWorld answers 1 without having loaded anything: the request is
// merely stored, as the pending flag and the absent later.wrl show. The scope has ended by the
// time the timer handler is called by hand, so that one tick can carry the load out.
TEST_F(WorldGui, GzipLoadDuringAGunzipIsDeferredToTheNextTick) {
    const std::string path = g_dir + "/later.wrl.gz";
    WriteFile(path, Gzip(World(std::string(kCamera) + " Sphere { }")));
    std::string p = path;
    g_view->m_strCurrentUrl = path;
    {
        world::BusyScope decompressing(g_decompressing);
        EXPECT_EQ(g_view->LoadWorld(p), 1);
    }
    EXPECT_TRUE(g_view->IsLoadPending());
    EXPECT_FALSE(Exists(g_dir + "/later.wrl"));
    g_view->OnTimer(ID_TIMER_VIEW);
    EXPECT_FALSE(g_view->IsLoadPending());
    EXPECT_TRUE(Exists(g_dir + "/later.wrl"));
}
