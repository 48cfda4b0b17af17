// The view's download machinery on the real view in a real window under Xvfb: the
// hooks queue what a world read names, deliveries reach their requests, the timer's
// pumps attach and decode, a new world load cancels the old world's requests (and its
// late deliveries are dropped, not opened), the background image is loaded.
// The web browser is played by the test: it records what is asked and delivers files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <Inventor/SbImage.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoWWWInline.h>
#include <wx/bitmap.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/wx.h>

#include "platform/MessageBox.h"
#include "support/ViewProbe.h"
#include "support/ViewTestEnv.h"
#include "support/WxTestEnv.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelDoc.h"
#include "world/DunelView.h"
#include "world/TextureHook.h"
#include "world/ViewFlags.h"
#include "world/download/DownloadRequests.h"

namespace {

CDunelView* g_view = nullptr;
wxFrame* g_frame = nullptr;
CDunelDoc* g_doc = nullptr;
std::string g_dir;
std::vector<std::string> g_asked;  // URLs the view asked of the "browser"
std::vector<std::string> g_boxes;

using wxtest::PumpFor;
using wxtest::ReadFile;
using wxtest::WriteFile;

std::string Example(const std::string& rel) {
    return wxtest::SourcePath("examples/" + rel);
}

class GuiEnvironment : public wxtest::Environment {
public:
    GuiEnvironment() : wxtest::Environment("download_view", true) {}
    void SetUp() override {
        if (!std::getenv("DISPLAY")) return;
        wxtest::Environment::SetUp();
        if (!Started()) return;
        g_dir = wxtest::UseTempWorkDir("tolmen-downloads");
        platform::SetMessageSink([](const std::string& text, const std::string&, unsigned) {
            g_boxes.push_back(text);
            return platform::IDOK;
        });
        platform::SetBeepSink([](unsigned) {});

        g_doc = new CDunelDoc;
        g_view = wxtest::OpenView(g_frame, g_doc, "Tolmen downloads test", 300, 200);
        ASSERT_NE(g_view, nullptr);
        // Started with the view: the browser is played from here on.
        world::SetRequestGetUrlFunction(
            [](NPP, const std::string& url) { g_asked.push_back(url); });
    }
    void TearDown() override {
        if (!Started()) return;
        wxtest::CloseView(g_frame);
        g_view = nullptr;
        delete g_doc;
        world::SetRequestGetUrlFunction(nullptr);
        wxtest::Environment::TearDown();
    }
};

::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

const char* kWorldUrl = "http://127.0.0.1:9/w/world.wrl";

std::string World(const std::string& body) {
    return "#VRML V1.0 ascii\nSeparator {\nPerspectiveCamera { position 0 0 10 }\n" + body +
           "\n}\n";
}

std::string Tex(const std::string& name) {
    return "Separator { Texture2 { filename \"" + name + "\" } Cube { } }\n";
}

// The nodes of one type in the view's world, in reading order.
template <typename Node>
std::vector<Node*> NodesOf(SoType type) {
    std::vector<Node*> out;
    SoNode* root = g_view->GetViewer()->GetScene();
    if (!root) return out;
    SoSearchAction sa;
    sa.setType(type);
    sa.setInterest(SoSearchAction::ALL);
    sa.apply(root);
    for (int i = 0; i < sa.getPaths().getLength(); ++i)
        out.push_back(static_cast<Node*>(sa.getPaths()[i]->getTail()));
    return out;
}

std::vector<SoTexture2*> Textures() {
    return NodesOf<SoTexture2>(SoTexture2::getClassTypeId());
}

// Whether the view's inline hook is installed: a read inline reaches its queue.
bool InlineHookInstalled() {
    const size_t before = g_view->m_inlineRequests.size();
    static const char kScene[] = "#VRML V1.0 ascii\nWWWInline { name \"probe.wrl\" }\n";
    SoInput in;
    in.setBuffer(kScene, std::strlen(kScene));
    SoSeparator* root = SoDB::readAll(&in);
    if (root) root->ref();
    const bool queued = g_view->m_inlineRequests.size() == before + 1;
    if (queued) {
        delete g_view->m_inlineRequests.back();
        g_view->m_inlineRequests.pop_back();
    }
    if (root) root->unref();
    return queued;
}

// A local copy of a file, as a browser's download would be.
std::string Delivered(const std::string& from, const std::string& name) {
    const std::string dir = g_dir + "/dl" + std::to_string(g_asked.size()) + "-" + name;
    mkdir(dir.c_str(), 0700);
    const std::string path = dir + "/" + name;
    WriteFile(path, ReadFile(from));
    return path;
}

class ViewDownloads : public ::testing::Test {
protected:
    void SetUp() override {
        if (!g_view) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        g_asked.clear();
        g_boxes.clear();
    }
    void TearDown() override {
        if (!g_view) return;
        EXPECT_EQ(g_view->m_bBusy.Count(), 0);
        EXPECT_EQ(g_cancellingRequests.Count(), 0);
        EXPECT_TRUE(g_boxes.empty()) << g_boxes.front();
    }
    int Load(const std::string& file, const std::string& body, const std::string& url = kWorldUrl) {
        std::string path = g_dir + "/" + file;
        WriteFile(path, World(body));
        g_view->m_strCurrentUrl = url;
        return g_view->LoadWorld(path);
    }
    void Tick() {
        g_view->PumpInlineRequests();
        g_view->PumpTextureRequests();
    }
};

}  // namespace

TEST_F(ViewDownloads, ReadQueuesDeliveriesMatchAndTicksAttachAndDecode) {
    ASSERT_EQ(
        Load("w1.wrl", Tex("t/flag.gif") + Tex("t/stone.jpg") + Tex("../tiles.rgb") +
                           "DEF Block WWWInline { name \"in/block.wrl\" } Separator { USE Block }"),
        1);
    // Textures are asked while the world is read; the inline waits for a tick.
    const std::vector<std::string> textureUrls = {"http://127.0.0.1:9/w/t/flag.gif",
                                                  "http://127.0.0.1:9/w/t/stone.jpg",
                                                  "http://127.0.0.1:9/tiles.rgb"};
    EXPECT_EQ(g_asked, textureUrls);
    ASSERT_EQ(g_view->m_textureRequests.size(), 3u);
    ASSERT_EQ(g_view->m_inlineRequests.size(), 1u);
    EXPECT_EQ(g_view->m_inlineRequests[0]->m_state, REQUEST_WAITING);
    for (SoTexture2* t : Textures())
        EXPECT_STREQ(t->filename.getValue().getString(), "");  // the library read nothing

    Tick();
    ASSERT_EQ(g_asked.size(), 4u);
    EXPECT_EQ(g_asked.back(), "http://127.0.0.1:9/w/in/block.wrl");

    // Deliveries: by the whole URL; something nobody asked for is a world to open.
    EXPECT_EQ(g_view->OnUrlDownloaded("http://127.0.0.1:9/w/other/flag.gif", g_dir + "/x.gif"), 0);
    EXPECT_EQ(g_view->OnUrlDownloaded(textureUrls[0],
                                      Delivered(Example("textures/flag.gif"), "flag.gif")),
              1);
    EXPECT_EQ(g_view->OnUrlDownloaded(textureUrls[2],
                                      Delivered(Example("textures/tiles.rgb"), "tiles.rgb")),
              1);
    EXPECT_EQ(
        g_view->OnUrlDownloaded(g_asked[3], Delivered(Example("textured-inline.wrl"), "block.wrl")),
        1);

    // One texture per tick, newest first: the SGI RGB file goes to the library by name,
    // and the hook is back at once.
    Tick();
    SoTexture2* rgb = Textures()[2];
    EXPECT_NE(std::string(rgb->filename.getValue().getString()).find("tiles.rgb"),
              std::string::npos);
    SbVec2s size;
    int nc = 0;
    rgb->image.getValue(size, nc);
    EXPECT_EQ(size, SbVec2s(64, 64));
    EXPECT_EQ(SoHookTexture2::getFetchURLCallBack(), &CDunelView::FetchTextureCallback);
    EXPECT_EQ(SoHookTexture2::getFetchURLUserData(), g_view);
    // The inline was attached on that tick in both its places, with one shared root.
    EXPECT_TRUE(NodesOf<SoWWWInline>(SoWWWInline::getClassTypeId()).empty());

    Tick();
    SoTexture2* gif = Textures()[0];
    const unsigned char* px = gif->image.getValue(size, nc);
    ASSERT_EQ(size, SbVec2s(64, 64));
    ASSERT_EQ(nc, 3);
    EXPECT_EQ(std::vector<int>(px, px + 3),
              (std::vector<int>{0, 0, 255}));  // bottom row first: blue
    const unsigned char* top = px + 63 * 64 * 3;
    EXPECT_EQ(std::vector<int>(top, top + 3), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(g_view->m_textureRequests.size(), 1u);  // the JPEG never came
    EXPECT_TRUE(g_view->m_inlineRequests.empty());
}

TEST_F(ViewDownloads, DefUseInlineIsReplacedInBothPlacesByOneRoot) {
    ASSERT_EQ(
        Load("w2.wrl", "Separator { DEF B WWWInline { name \"b.wrl\" } } Separator { USE B }"), 1);
    Tick();
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(
        g_view->OnUrlDownloaded(g_asked[0], Delivered(Example("textured-inline.wrl"), "b.wrl")), 1);
    Tick();
    SoGroup* root = static_cast<SoGroup*>(g_view->GetViewer()->GetScene());
    ASSERT_EQ(root->getNumChildren(), 3);
    SoNode* a = static_cast<SoGroup*>(root->getChild(1))->getChild(0);
    SoNode* b = static_cast<SoGroup*>(root->getChild(2))->getChild(0);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a->isOfType(SoWWWInline::getClassTypeId()));
}

// A new world load cancels every request of the old one; what the browser still
// delivers for them is dropped once each, neither attached nor opened as a world.
TEST_F(ViewDownloads, NewWorldLoadCancelsTheOldWorldsRequests) {
    ASSERT_EQ(
        Load("old.wrl", Tex("old.gif") + Tex("shared.gif") + "WWWInline { name \"never.wrl\" }"),
        1);
    ASSERT_EQ(g_asked.size(), 2u);
    ASSERT_EQ(g_view->m_inlineRequests.size(), 1u);
    SoTexture2* oldTexture = g_view->m_textureRequests[0]->m_pNode;
    oldTexture->ref();
    const int refsWhileQueued = oldTexture->getRefCount();

    ASSERT_EQ(Load("new.wrl", Tex("shared.gif") + Tex("new.gif"), "http://127.0.0.1:9/v/new.wrl"),
              1);
    EXPECT_LT(oldTexture->getRefCount(), refsWhileQueued);  // the request let go of its node
    oldTexture->unref();
    ASSERT_EQ(g_view->m_textureRequests.size(), 2u);
    EXPECT_TRUE(g_view->m_inlineRequests.empty());
    EXPECT_EQ(SoHookTexture2::getFetchURLCallBack(), &CDunelView::FetchTextureCallback);
    EXPECT_TRUE(InlineHookInstalled());

    const std::string gif = Delivered(Example("textures/flag.gif"), "old.gif");
    EXPECT_EQ(g_view->OnUrlDownloaded("http://127.0.0.1:9/w/old.gif", gif), 1);
    EXPECT_EQ(g_view->OnUrlDownloaded("http://127.0.0.1:9/w/old.gif", gif),
              0);  // only what was owed
    // The inline had not been asked for yet: nothing of it is owed.
    EXPECT_EQ(g_view->OnUrlDownloaded("http://127.0.0.1:9/w/never.wrl", gif), 0);
    EXPECT_EQ(g_view->m_textureRequests.size(), 2u);
    for (const CTextureRequest* r : g_view->m_textureRequests)
        EXPECT_EQ(r->m_state, REQUEST_STARTED);

    // A failed read cancels what it had queued too. (The screen passes this world: the
    // library's reader fails at the unknown draw style, after the texture and the inline.)
    const size_t asked = g_asked.size();
    std::string bad = g_dir + "/bad.wrl";
    WriteFile(bad,
              "#VRML V1.0 ascii\nSeparator { Texture2 { filename \"bad.gif\" } WWWInline { name "
              "\"x.wrl\" }"
              " DrawStyle { style NOSUCHSTYLE } Cube { } }\n");
    g_view->m_strCurrentUrl = "http://127.0.0.1:9/v/bad.wrl";
    EXPECT_EQ(g_view->LoadWorld(bad), 0);
    ASSERT_EQ(g_boxes.size(), 1u);
    g_boxes.clear();
    EXPECT_EQ(g_asked.size(), asked + 1);
    EXPECT_TRUE(g_view->m_textureRequests.empty());
    EXPECT_TRUE(g_view->m_inlineRequests.empty());
    // The texture hook stays the view's: the library never reads a name by itself.
    EXPECT_EQ(SoHookTexture2::getFetchURLCallBack(), &CDunelView::FetchTextureCallback);

    // A world the screen refuses (it ends inside a node) is never read: the same box, and
    // nothing of it is asked for.
    std::string refused = g_dir + "/refused.wrl";
    WriteFile(refused,
              "#VRML V1.0 ascii\nSeparator { Texture2 { filename \"refused.gif\" } WWWInline { "
              "name \"x.wrl\" }"
              " Cube {\n");
    g_view->m_strCurrentUrl = "http://127.0.0.1:9/v/refused.wrl";
    EXPECT_EQ(g_view->LoadWorld(refused), 0);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "Corrupt or Invalid Vrml File");
    g_boxes.clear();
    EXPECT_EQ(g_asked.size(), asked + 1);
    EXPECT_TRUE(g_view->m_textureRequests.empty());
    EXPECT_TRUE(g_view->m_inlineRequests.empty());
}

// A name without a texture extension gets no image, and the hook stays: the library reads
// no texture name by itself, neither that one nor a later one (of a local world as of one
// from the network), and the later ones are fetched as ever.
TEST_F(ViewDownloads, OtherTextureNamesGetNoImageAndTheHookStays) {
    WriteFile(g_dir + "/wood.bmp", ReadFile(Example("textures/wood.bmp")));
    WriteFile(g_dir + "/sky.bmp", ReadFile(Example("textures/sky.bmp")));
    for (const std::string& url : {std::string(kWorldUrl), "file://" + g_dir + "/w3.wrl"}) {
        SCOPED_TRACE(url);
        g_asked.clear();
        ASSERT_EQ(Load("w3.wrl", Tex("wood.bmp") + Tex(g_dir + "/sky.bmp") + Tex("x.gif"), url), 1);
        EXPECT_EQ(g_asked.size(), 1u);
        ASSERT_EQ(g_view->m_textureRequests.size(), 1u);
        EXPECT_NE(g_view->m_textureRequests[0]->m_strUrl.find("/x.gif"), std::string::npos);
        EXPECT_EQ(SoHookTexture2::getFetchURLCallBack(), &CDunelView::FetchTextureCallback);
        const std::vector<SoTexture2*> t = Textures();
        ASSERT_EQ(t.size(), 3u);
        for (SoTexture2* texture : t) {
            SbVec2s size;
            int nc = 0;
            EXPECT_STREQ(texture->filename.getValue().getString(), "");
            texture->image.getValue(size, nc);
            EXPECT_EQ(size, SbVec2s(0, 0));
        }
    }
}

TEST_F(ViewDownloads, BackgroundImageIsTiledThreeByThreeAndGoesWithTheWorld) {
    const std::string sky = Example("textures/sky.bmp");
    // A world from the network names no local file, not even for its background.
    ASSERT_EQ(Load("bg0.wrl", "DEF BackgroundImage Info { string \"" + sky + "\" } Cube { }"), 1);
    EXPECT_EQ(testsupport::Probe(*g_view).m_pBackgroundBitmap, nullptr);

    ASSERT_EQ(Load("bg1.wrl", "DEF BackgroundImage Info { string \"" + sky + "\" } Cube { }",
                   "file://" + g_dir + "/bg1.wrl"),
              1);
    ASSERT_NE(testsupport::Probe(*g_view).m_pBackgroundBitmap, nullptr);
    EXPECT_EQ(testsupport::Probe(*g_view).m_pBackgroundBitmap->GetWidth(), 96);
    EXPECT_EQ(testsupport::Probe(*g_view).m_pBackgroundBitmap->GetHeight(), 48);
    EXPECT_EQ(testsupport::Probe(*g_view).m_nBackgroundWidth, 32);
    EXPECT_EQ(testsupport::Probe(*g_view).m_nBackgroundHeight, 16);

    // The second node wins, and when it does not load there is none.
    ASSERT_EQ(
        Load("bg2.wrl",
             "DEF BackgroundImage Info { string \"" + sky +
                 "\" } DEF BackgroundImage Info { string \"" + g_dir + "/none.gif\" } Cube { }",
             "Test Url"),
        1);
    EXPECT_EQ(testsupport::Probe(*g_view).m_pBackgroundBitmap, nullptr);
    ASSERT_EQ(Load("bg3.wrl", "DEF BackgroundImage Info { string \"" + sky + "\" } Cube { }",
                   g_dir + "/bg3.wrl"),
              1);
    EXPECT_NE(testsupport::Probe(*g_view).m_pBackgroundBitmap, nullptr);
    ASSERT_EQ(Load("bg4.wrl", "Cube { }", "Test Url"), 1);
    EXPECT_EQ(testsupport::Probe(*g_view).m_pBackgroundBitmap, nullptr);
}

// A ".wav" inline is a sound: nothing of it enters the scene, the inline ends nameless
// and the inline hook is back for the next one.
TEST_F(ViewDownloads, WavInlineGoesToTheSoundPlayer) {
    ASSERT_EQ(Load("w5.wrl", "WWWInline { name \"bell.wav\" }"), 1);
    Tick();
    ASSERT_EQ(g_asked.size(), 1u);
    SoWWWInline* node = g_view->m_inlineRequests[0]->m_pNode;
    node->ref();
    // A short silent PCM file.
    std::string wav = "RIFF" + std::string("\x2c\x00\x00\x00", 4) + "WAVEfmt " +
                      std::string("\x10\0\0\0\1\0\1\0", 8) +
                      std::string("\x40\x1f\0\0\x40\x1f\0\0\1\0\x08\0", 12) + "data" +
                      std::string("\x08\0\0\0", 4) + std::string(8, '\x80');
    const std::string file = g_dir + "/bell.wav";
    WriteFile(file, wav);
    SoWWWInline::setFetchURLCallBack(nullptr, nullptr);
    EXPECT_EQ(g_view->OnUrlDownloaded(g_asked[0], file), 1);
    Tick();
    EXPECT_TRUE(g_view->m_inlineRequests.empty());
    EXPECT_STREQ(node->name.getValue().getString(), "");
    EXPECT_STREQ(node->getFullURLName().getString(), "");
    EXPECT_EQ(node->getChildren()->getLength(), 0);
    EXPECT_TRUE(InlineHookInstalled());
    node->unref();
    testsupport::Probe(*g_view).m_soundPlayer.Stop();
}

// A world URL without "/" (a plain local name): texture and inline names are local
// files, ready at once; the ticks decode and attach them without asking anything.
TEST_F(ViewDownloads, LocalNamesNeedNoDownload) {
    const std::string gif = Example("textures/flag.gif"), jpg = Example("textures/stone.jpg");
    ASSERT_EQ(
        Load("w6.wrl",
             Tex(gif) + Tex(jpg) + "WWWInline { name \"" + Example("textured-inline.wrl") + "\" }",
             "Test Url"),
        1);
    ASSERT_EQ(g_view->m_textureRequests.size(), 2u);
    for (const CTextureRequest* r : g_view->m_textureRequests) EXPECT_EQ(r->m_state, REQUEST_READY);
    ASSERT_EQ(g_view->m_inlineRequests.size(), 1u);
    EXPECT_EQ(g_view->m_inlineRequests[0]->m_strLocalFile, Example("textured-inline.wrl"));
    Tick();
    EXPECT_TRUE(g_view->m_inlineRequests.empty());
    EXPECT_TRUE(NodesOf<SoWWWInline>(SoWWWInline::getClassTypeId()).empty());
    Tick();
    EXPECT_TRUE(g_view->m_textureRequests.empty());
    EXPECT_TRUE(g_asked.empty());
    SbVec2s size;
    int nc = 0;
    for (SoTexture2* t : Textures()) {
        t->image.getValue(size, nc);
        EXPECT_EQ(size, SbVec2s(64, 64));
        EXPECT_EQ(nc, 3);
    }
}

// Two inline nodes naming one URL: it is asked once, and its one delivery fills both
// in one tick; nothing is left over to be opened as a world.
TEST_F(ViewDownloads, TwoInlinesOfOneUrlShareOneDownload) {
    ASSERT_EQ(Load("w7.wrl",
                   "WWWInline { name \"tree.wrl\" } Separator { WWWInline { name \"tree.wrl\" } }"),
              1);
    ASSERT_EQ(g_view->m_inlineRequests.size(), 2u);
    Tick();
    ASSERT_EQ(g_asked, std::vector<std::string>{"http://127.0.0.1:9/w/tree.wrl"});
    Tick();
    EXPECT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(
        g_view->OnUrlDownloaded(g_asked[0], Delivered(Example("textured-inline.wrl"), "tree.wrl")),
        1);
    Tick();
    EXPECT_TRUE(NodesOf<SoWWWInline>(SoWWWInline::getClassTypeId()).empty());
    EXPECT_TRUE(g_view->m_inlineRequests.empty());
}

// Reloading a world while its texture is on its way, twice: the URL is owed three
// times; the live request takes one delivery, the two late ones are dropped, and a
// fourth (asked by nobody) is a world to open.
TEST_F(ViewDownloads, EachCancelledAskOwesOneDelivery) {
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Load("w8.wrl", Tex("t.gif") + Tex("t.gif")), 1);
    const std::string url = "http://127.0.0.1:9/w/t.gif";
    ASSERT_EQ(g_asked, std::vector<std::string>(3, url));
    const std::string gif = Delivered(Example("textures/flag.gif"), "t.gif");
    EXPECT_EQ(g_view->OnUrlDownloaded(url, gif), 1);
    Tick();
    Tick();
    EXPECT_TRUE(g_view->m_textureRequests.empty());
    EXPECT_EQ(g_view->OnUrlDownloaded(url, gif), 1);
    EXPECT_EQ(g_view->OnUrlDownloaded(url, gif), 1);
    EXPECT_EQ(g_view->OnUrlDownloaded(url, gif), 0);
}

// Three texture nodes naming one URL, one naming another: each URL is decoded once and
// its nodes show the same pixels; the next world keeps none of them.
TEST_F(ViewDownloads, TexturesOfOneUrlShareOneDecodedImage) {
    ASSERT_EQ(Load("w9.wrl",
                   Tex("t/flag.gif") + Tex("t/flag.gif") + Tex("t/stone.jpg") + Tex("t/flag.gif")),
              1);
    ASSERT_EQ(g_asked.size(), 2u);  // a URL asked while another request waits for it is not
    EXPECT_EQ(g_view->OnUrlDownloaded("http://127.0.0.1:9/w/t/flag.gif",
                                      Delivered(Example("textures/flag.gif"), "flag.gif")),
              1);
    EXPECT_EQ(g_view->OnUrlDownloaded("http://127.0.0.1:9/w/t/stone.jpg",
                                      Delivered(Example("textures/stone.jpg"), "stone.jpg")),
              1);
    for (int i = 0; i < 4; ++i) Tick();
    EXPECT_TRUE(g_view->m_textureRequests.empty());
    const std::vector<SoTexture2*> t = Textures();
    ASSERT_EQ(t.size(), 4u);
    std::vector<const unsigned char*> px;
    for (SoTexture2* node : t) {
        SbVec2s size;
        int nc = 0;
        px.push_back(node->image.getValue(size, nc));
        EXPECT_NE(px.back(), nullptr);
    }
    EXPECT_EQ(px[0], px[1]);
    EXPECT_EQ(px[0], px[3]);
    EXPECT_NE(px[0], px[2]);
    const int64_t room = testsupport::Probe(*g_view).m_worldImages.Room();
    EXPECT_LT(room, world::kMaxWorldImageBytes);
    ASSERT_EQ(Load("w10.wrl", "Cube { }"), 1);
    EXPECT_EQ(testsupport::Probe(*g_view).m_worldImages.Room(), world::kMaxWorldImageBytes);
}

// A world's hooks make at most 4,096 inline and 4,096 texture requests; the count starts
// again with the next world. Names the hook refuses are emptied all the same.
TEST_F(ViewDownloads, AWorldAsksForAtMostSoManyInlinesAndTextures) {
    std::string body;
    for (int i = 0; i < world::kMaxInlineRequests + 50; ++i)
        body += "WWWInline { name \"i" + std::to_string(i) + ".wrl\" }\n";
    for (int i = 0; i < world::kMaxTextureRequests + 50; ++i)
        body += Tex(std::to_string(i) + ".gif");
    ASSERT_EQ(Load("many.wrl", body), 1);
    EXPECT_EQ(g_view->m_inlineRequests.size(), size_t(world::kMaxInlineRequests));
    EXPECT_EQ(g_view->m_textureRequests.size(), size_t(world::kMaxTextureRequests));
    EXPECT_EQ(g_asked.size(), size_t(world::kMaxTextureRequests));
    for (SoTexture2* t : Textures()) EXPECT_STREQ(t->filename.getValue().getString(), "");

    ASSERT_EQ(Load("few.wrl", "WWWInline { name \"one.wrl\" }" + Tex("one.gif")), 1);
    EXPECT_EQ(g_view->m_inlineRequests.size(), 1u);
    EXPECT_EQ(g_view->m_textureRequests.size(), 1u);
}

// A name inside a fetched inline resolves against that inline's URL (its textures and its
// inlines), and an inline on its own chain of files is not asked again.
TEST_F(ViewDownloads, NamesInsideAnInlineResolveAgainstIt) {
    ASSERT_EQ(Load("nest.wrl", "WWWInline { name \"sub/a.wrl\" }"), 1);
    Tick();
    ASSERT_EQ(g_asked, std::vector<std::string>{"http://127.0.0.1:9/w/sub/a.wrl"});
    const std::string a = g_dir + "/a.wrl";
    WriteFile(a, World(Tex("t.gif") + "WWWInline { name \"b.wrl\" } WWWInline { name \"a.wrl\" }" +
                       "WWWInline { name \"../world.wrl\" }"));
    EXPECT_EQ(g_view->OnUrlDownloaded(g_asked[0], a), 1);
    Tick();
    EXPECT_EQ(g_asked, (std::vector<std::string>{"http://127.0.0.1:9/w/sub/a.wrl",
                                                 "http://127.0.0.1:9/w/sub/t.gif"}));
    ASSERT_EQ(g_view->m_inlineRequests.size(), 1u);
    const CUrlRequest* b = g_view->m_inlineRequests[0];
    EXPECT_EQ(b->m_strUrl, "http://127.0.0.1:9/w/sub/b.wrl");
    EXPECT_EQ(b->m_chain, (std::vector<std::string>{kWorldUrl, "http://127.0.0.1:9/w/sub/a.wrl"}));
    // The requests belong to the world (for staleness), not to the inline.
    EXPECT_EQ(b->m_strBaseUrl, kWorldUrl);
    EXPECT_EQ(g_view->m_textureRequests[0]->m_strBaseUrl, kWorldUrl);
}
