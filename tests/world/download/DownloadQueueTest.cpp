#include <gtest/gtest.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoWWWInline.h>
#include <unistd.h>

#include <fstream>

#include "world/download/DownloadRequests.h"
#include "world/download/InlineAttach.h"

using namespace world;

namespace {

const std::string kWorld = "http://h.example/w/world.wrl";

class Downloads : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SoDB::init(); }
    static void TearDownTestSuite() { SoDB::finish(); }
    void SetUp() override {
        asked.clear();
        world::SetRequestGetUrlFunction(
            [this](NPP, const std::string& url) { asked.push_back(url); });
    }
    void TearDown() override {
        CancelInlineQueue(inlines);
        CancelTextureQueue(textures);
        world::SetRequestGetUrlFunction(nullptr);
    }
    SoWWWInline* Inline(const char* name) {
        auto* n = new SoWWWInline;
        n->name.setValue(name);
        keep.push_back(n);
        return n;
    }
    SoTexture2* Texture(const char* name) {
        auto* t = new SoTexture2;
        t->ref();
        // Coin would try to read the named file; the hook's callers empty it before that.
        t->filename.enableNotify(FALSE);
        t->filename.setValue(name);
        t->filename.enableNotify(TRUE);
        keepTex.push_back(t);
        return t;
    }
    ~Downloads() override {
        for (auto* t : keepTex) t->unref();
    }

    std::vector<std::string> asked;
    world::InlineQueue inlines;
    world::TextureQueue textures;
    std::vector<SoWWWInline*> keep;
    std::vector<SoTexture2*> keepTex;
};

TEST_F(Downloads, InlineRequestsWaitForThePumpAndAttachOnePerTick) {
    SoWWWInline* a = Inline("a.wrl");
    SoWWWInline* b = Inline("sub/b.wrl");
    SoWWWInline* local = Inline("file:///tmp/c.wrl");
    a->ref();
    QueueInlineRequest(inlines, a, "a.wrl", kWorld, nullptr);
    QueueInlineRequest(inlines, b, "sub/b.wrl", kWorld, nullptr);
    // A local file, named by a local inline file of the world.
    QueueInlineRequest(inlines, local, "file:///tmp/c.wrl", kWorld, nullptr,
                       {kWorld, "/home/u/local.wrl"});
    // The request holds its own reference on the node.
    EXPECT_EQ(a->getRefCount(), 2);
    EXPECT_EQ(inlines[0]->m_state, REQUEST_WAITING);
    EXPECT_EQ(inlines[0]->m_strUrl, "http://h.example/w/a.wrl");
    EXPECT_EQ(inlines[2]->m_state, REQUEST_READY);
    EXPECT_EQ(inlines[2]->m_strLocalFile, "/tmp/c.wrl");
    EXPECT_TRUE(asked.empty());

    // First tick: the ready one (newest) is attached; nothing older is started yet.
    std::vector<std::string> attached;
    auto attach = [&](CUrlRequest& r) { attached.push_back(r.m_strLocalFile); };
    PumpInlineQueue(inlines, attach);
    EXPECT_EQ(attached, std::vector<std::string>{"/tmp/c.wrl"});
    EXPECT_TRUE(asked.empty());
    // Next tick: every waiting request is asked for.
    PumpInlineQueue(inlines, attach);
    EXPECT_EQ(asked, (std::vector<std::string>{"http://h.example/w/sub/b.wrl",
                                               "http://h.example/w/a.wrl"}));
    EXPECT_EQ(attached.size(), 1u);

    // Deliveries make both ready; they are attached one per tick.
    EXPECT_TRUE(MatchInlineDelivery(inlines, "http://h.example/w/a.wrl", "/cache/1", kWorld));
    EXPECT_TRUE(MatchInlineDelivery(inlines, "http://h.example/w/sub/b.wrl", "/cache/2", kWorld));
    PumpInlineQueue(inlines, attach);
    EXPECT_EQ(attached.size(), 2u);
    PumpInlineQueue(inlines, attach);
    EXPECT_EQ(attached, (std::vector<std::string>{"/tmp/c.wrl", "/cache/2", "/cache/1"}));
    EXPECT_TRUE(inlines.empty());
    EXPECT_EQ(a->getRefCount(), 1);
    a->unref();
}

TEST_F(Downloads, DeliveriesMatchTheFullUrl) {
    QueueInlineRequest(inlines, Inline("a.wrl"), "a.wrl", kWorld, nullptr);
    // A world "b/a.wrl" delivered (say, an anchor's) is not the waiting inline "a.wrl".
    EXPECT_FALSE(MatchInlineDelivery(inlines, "http://h.example/w/b/a.wrl", "/cache/x", kWorld));
    EXPECT_FALSE(MatchInlineDelivery(inlines, "http://other.example/w/a.wrl", "/cache/x", kWorld));
    EXPECT_EQ(inlines[0]->m_state, REQUEST_WAITING);

    // Two inlines with one URL: the second copies the first's state, and the pump asks for
    // the URL once; one delivery readies both, and they are attached from the same file
    // with no second download (which no request would claim).
    QueueInlineRequest(inlines, Inline("a.wrl"), "a.wrl", kWorld, nullptr);
    PumpInlineQueue(inlines, nullptr);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(inlines[0]->m_state, REQUEST_STARTED);
    EXPECT_EQ(inlines[1]->m_state, REQUEST_STARTED);
    QueueInlineRequest(inlines, Inline("a.wrl"), "a.wrl", kWorld, nullptr);
    EXPECT_EQ(inlines[2]->m_state, REQUEST_STARTED);
    EXPECT_TRUE(MatchInlineDelivery(inlines, "http://h.example/w/a.wrl", "/cache/a", kWorld));
    for (auto* r : inlines) {
        EXPECT_EQ(r->m_state, REQUEST_READY);
        EXPECT_EQ(r->m_strLocalFile, "/cache/a");
    }
    PumpInlineQueue(inlines, nullptr);
    EXPECT_EQ(asked.size(), 1u);
}

// A name inside an inline file resolves against that file; an inline already on its own
// chain of files, one below the deepest level, and a local file named from the network
// are not queued.
TEST_F(Downloads, InlineChains) {
    const std::string a = "http://h.example/w/sub/a.wrl", local = "file:///home/u/w.wrl";
    std::vector<std::string> deep = {kWorld}, deeper;
    for (size_t i = 1; i < kMaxInlineDepth; ++i)
        deep.push_back("http://h.example/w/" + std::to_string(i) + ".wrl");
    deeper = deep;
    deeper.push_back("http://h.example/w/last.wrl");
    struct {
        const char* what;
        const char* name;
        std::vector<std::string> chain;
        const char* file;  // queued, its own file (as names inside resolve); null: refused
        const char* why;
    } cases[] = {
        {"nested relative", "b.wrl", {kWorld, a}, "http://h.example/w/sub/b.wrl", ""},
        {"nested from the root", "/b.wrl", {kWorld, a}, "http://h.example/b.wrl", ""},
        {"the world itself", "world.wrl", {}, nullptr, "itself"},
        {"itself", "a.wrl", {kWorld, a}, nullptr, "itself"},
        {"a and b", "../a.wrl", {kWorld, a, "http://h.example/w/sub/x/b.wrl"}, nullptr, "itself"},
        {"a file: URL and its path", "file://localhost/home/u/w.wrl", {local}, nullptr, "itself"},
        {"a plain path", "/home/u/w.wrl", {"/home/u/w.wrl"}, nullptr, "itself"},
        {"a relative name and the file: world", "w.wrl", {local}, nullptr, "itself"},
        {"32 levels", "x.wrl", deep, "http://h.example/w/x.wrl", ""},
        {"33 levels", "x.wrl", deeper, nullptr, "32 levels"},
        {"file: from the network", "file:///etc/passwd", {}, nullptr, "local files"},
        {"file: from a network inline of a local world",
         "file:///etc/passwd",
         {local, a},
         nullptr,
         "local files"},
        {"file: from a local world", "file:///etc/passwd", {local}, "/etc/passwd", ""},
        // Inside an inline read from a plain path, a relative name is a local file by it;
        // the world file's own names keep the rules as they are.
        {"inside a plain-path inline", "b.wrl", {"Test Url", "sub/a.wrl"}, "sub/b.wrl", ""},
        {"inside a plain-path world", "b.wrl", {"/home/u/w.wrl"}, "/home/u/b.wrl", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        const size_t before = inlines.size();
        SoWWWInline* node = Inline(c.name);
        node->ref();  // a refused node has no request to hold it
        CUrlRequest* r = QueueInlineRequest(inlines, node, c.name, kWorld, nullptr, c.chain, &why);
        node->unref();
        if (!c.file) {
            EXPECT_EQ(r, nullptr);
            EXPECT_EQ(inlines.size(), before);
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
            continue;
        }
        ASSERT_NE(r, nullptr) << why;
        EXPECT_EQ(r->m_strFileUrl, c.file);
        // A local file is read at once; a URL waits to be asked of the browser.
        const bool local = c.file[0] != 'h';
        EXPECT_EQ(r->m_state, local && std::string(c.what) != "inside a plain-path world"
                                  ? REQUEST_READY
                                  : REQUEST_WAITING);
        if (r->m_state == REQUEST_READY) {
            EXPECT_EQ(r->m_strLocalFile, c.file);
        }
        EXPECT_EQ(r->m_strBaseUrl, kWorld);  // the world it belongs to, for staleness
        EXPECT_EQ(r->m_chain, c.chain.empty() ? std::vector<std::string>{kWorld} : c.chain);
    }
}

TEST_F(Downloads, StaleRequestsAreDroppedAndMatchingGoesOn) {
    QueueInlineRequest(inlines, Inline("a.wrl"), "a.wrl", kWorld, nullptr);
    QueueInlineRequest(inlines, Inline("old.wrl"), "old.wrl", "http://h.example/old/world.wrl",
                       nullptr);
    const std::string now = kWorld;
    EXPECT_TRUE(MatchInlineDelivery(inlines, "http://h.example/w/a.wrl", "/cache/a", now));
    ASSERT_EQ(inlines.size(), 1u);
    EXPECT_EQ(inlines[0]->m_state, REQUEST_READY);

    // A stale texture request for the delivered URL consumes it; the current ones match.
    textures.push_back(new CTextureRequest(Texture(""), "http://h.example/old/world.wrl", nullptr));
    textures.back()->m_strUrl = "http://h.example/t.gif";
    EXPECT_TRUE(MatchTextureDelivery(textures, "http://h.example/t.gif", "/cache/t", now));
    EXPECT_TRUE(textures.empty());
}

TEST_F(Downloads, TextureRequests) {
    // Three textures with one URL are asked for once and all become ready from one delivery.
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(QueueTextureRequest(textures, Texture("t/sky.gif"), kWorld, nullptr), nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{"http://h.example/w/t/sky.gif"});
    EXPECT_EQ(std::string(textures[0]->m_pNode->filename.getValue().getString()), "");
    EXPECT_TRUE(MatchTextureDelivery(textures, "http://h.example/w/t/sky.gif", "/cache/s", kWorld));
    for (auto* r : textures) {
        EXPECT_EQ(r->m_state, REQUEST_READY);
        EXPECT_EQ(r->m_strLocalFile, "/cache/s");
    }
    // A second delivery leaves the ready ones their file.
    EXPECT_TRUE(
        MatchTextureDelivery(textures, "http://h.example/w/t/sky.gif", "/cache/s2", kWorld));
    EXPECT_EQ(textures[0]->m_strLocalFile, "/cache/s");

    // One texture decoded per tick, under the guard.
    int decoding = 0, decoded = 0;
    auto decode = [&](CTextureRequest& r) {
        EXPECT_EQ(decoding, 1);
        EXPECT_EQ(r.m_state, REQUEST_STARTED);
        ++decoded;
    };
    PumpTextureQueue(textures, decoding, decode);
    EXPECT_EQ(decoded, 1);
    EXPECT_EQ(decoding, 0);
    decoding = 1;  // a decode under way: ready requests wait
    PumpTextureQueue(textures, decoding, decode);
    EXPECT_EQ(decoded, 1);
    decoding = 0;

    // Local files of a local world are ready at once; from the network they are refused,
    // the name emptied all the same. A name with another extension gets no image.
    CTextureRequest* local = QueueTextureRequest(textures, Texture("  file:///tmp/x.JPG"),
                                                 "file:///home/u/w.wrl", nullptr);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->m_state, REQUEST_READY);
    EXPECT_EQ(local->m_strLocalFile, "/tmp/x.JPG");
    std::string why;
    SoTexture2* remote = Texture("  file:///tmp/x.JPG");
    EXPECT_EQ(QueueTextureRequest(textures, remote, kWorld, nullptr, "", &why), nullptr);
    EXPECT_NE(why.find("local files"), std::string::npos) << why;
    EXPECT_EQ(std::string(remote->filename.getValue().getString()), "");
    SoTexture2* bmp = Texture("wood.bmp");
    EXPECT_EQ(QueueTextureRequest(textures, bmp, kWorld, nullptr), nullptr);
    EXPECT_EQ(std::string(bmp->filename.getValue().getString()), "");
    EXPECT_EQ(QueueTextureRequest(textures, Texture(""), kWorld, nullptr), nullptr);

    SoTexture2* held = textures[0]->m_pNode;
    int refs = held->getRefCount();
    size_t n = textures.size();
    CancelTextureQueue(textures);
    EXPECT_TRUE(textures.empty());
    EXPECT_LT(held->getRefCount(), refs);
    EXPECT_GT(n, 0u);
}

std::string WriteFile(const std::string& name, const std::string& text) {
    std::string path = "/tmp/tolmen-dl-" + std::to_string(getpid()) + "-" + name;
    std::ofstream(path) << text;
    return path;
}

TEST_F(Downloads, AttachedInlineReplacesEveryUse) {
    SoInput in;
    const char* world =
        "#VRML V1.0 ascii\n"
        "Separator { DEF I WWWInline { name \"a.wrl\" } Separator { USE I } Switch { whichChild 0 "
        "Cube {} USE I } }\n";
    in.setBuffer(world, strlen(world));
    SoSeparator* root = SoDB::readAll(&in);
    ASSERT_NE(root, nullptr);
    root->ref();
    SoSearchAction find;
    find.setType(SoWWWInline::getClassTypeId());
    find.setInterest(SoSearchAction::FIRST);
    find.setSearchingAll(TRUE);
    find.apply(root);
    ASSERT_NE(find.getPath(), nullptr);
    auto* inl = static_cast<SoWWWInline*>(find.getPath()->getTail());
    inl->ref();

    const std::string file =
        WriteFile("in.wrl", "#VRML V1.0 ascii\nSeparator { Cube { width 7 } }\n");
    EXPECT_FALSE(AttachInlineFile(root, inl, "/nonexistent/x.wrl"));
    ASSERT_TRUE(AttachInlineFile(root, inl, file));
    SoSearchAction again;
    again.setNode(inl);
    again.setSearchingAll(TRUE);
    again.apply(root);
    EXPECT_EQ(again.getPath(), nullptr);
    SoSearchAction cubes;
    cubes.setType(SoCube::getClassTypeId());
    cubes.setInterest(SoSearchAction::ALL);
    cubes.setSearchingAll(TRUE);
    cubes.apply(root);
    int wide = 0;
    for (int i = 0; i < cubes.getPaths().getLength(); ++i)
        if (static_cast<SoCube*>(cubes.getPaths()[i]->getTail())->width.getValue() == 7) ++wide;
    EXPECT_EQ(wide, 3);  // the one new scene in all three places
    EXPECT_EQ(inl->getRefCount(), 1);
    inl->unref();
    root->unref();
    unlink(file.c_str());

    // One use, under a plain group of the world.
    SoSeparator* r2 = new SoSeparator;
    r2->ref();
    SoSeparator* mid = new SoSeparator;
    r2->addChild(mid);
    SoWWWInline* one = new SoWWWInline;
    mid->addChild(one);
    EXPECT_EQ(FindInlineParent(r2, one), mid);
    const std::string f2 = WriteFile("one.wrl", "#VRML V1.0 ascii\nCube {}\n");
    ASSERT_TRUE(AttachInlineFile(r2, one, f2));
    EXPECT_TRUE(mid->getChild(0)->isOfType(SoSeparator::getClassTypeId()));
    r2->unref();
    unlink(f2.c_str());
}

// An inline file goes through the screen with what is left of the bounds where it goes,
// and its shapes are checked with what the world has in force there.
TEST_F(Downloads, AttachedInlineGetsWhatIsLeftOfTheBounds) {
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += "Separator { ";
        for (int i = 0; i < depth; ++i) s += "} ";
        return s;
    };
    // The inline sits at level 301 of the world: an inline of 300 levels would reach 600.
    const std::string worldText = "#VRML V1.0 ascii\n" + [&] {
        std::string s;
        for (int i = 0; i < 300; ++i) s += "Separator { ";
        s += "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0, 1 1 0 ] } DEF I WWWInline { } ";
        for (int i = 0; i < 300; ++i) s += "} ";
        return s;
    }() + "\n";
    SoInput in;
    in.setBuffer(worldText.data(), worldText.size());
    SoSeparator* root = SoDB::readAll(&in);
    ASSERT_NE(root, nullptr);
    root->ref();
    auto* inl = static_cast<SoWWWInline*>(SoNode::getByName("I"));
    ASSERT_NE(inl, nullptr);
    inl->ref();

    const std::string deep = WriteFile("deep.wrl", "#VRML V1.0 ascii\n" + nested(300) + "\n");
    const std::string cycle =
        WriteFile("cycle.wrl", "#VRML V1.0 ascii\nDEF A Separator { USE A }\n");
    world::SceneSize size{9999990, 0};
    const std::string many =
        WriteFile("many.wrl",
                  "#VRML V1.0 ascii\nSeparator { Cube { } Cube { } Cube { } Cube { } "
                  "Cube { } Cube { } Cube { } Cube { } Cube { } Cube { } Cube { } }\n");
    EXPECT_FALSE(AttachInlineFile(root, inl, deep));
    EXPECT_FALSE(AttachInlineFile(root, inl, cycle));
    EXPECT_FALSE(AttachInlineFile(root, inl, many, &size));  // 12 nodes with 10 left
    EXPECT_EQ(size.nodes, 9999990u);

    // Within the bounds: it goes in, the world's count grows, and its face set, which
    // reaches the fourth of the world's coordinates, stays (alone it would have one).
    const std::string faces =
        WriteFile("faces.wrl",
                  "#VRML V1.0 ascii\nSeparator { DEF Kept IndexedFaceSet { coordIndex "
                  "[ 0, 1, 3, -1 ] } DEF Gone IndexedFaceSet { coordIndex [ 0, 1, 4, -1 ] } }\n");
    size = world::SceneSize{100, 0};
    ASSERT_TRUE(AttachInlineFile(root, inl, faces, &size));
    EXPECT_EQ(size.nodes, 103u);
    EXPECT_NE(SoNode::getByName("Kept"), nullptr);
    SoSearchAction shapes;
    shapes.setType(SoIndexedFaceSet::getClassTypeId());
    shapes.setInterest(SoSearchAction::ALL);
    shapes.apply(root);
    ASSERT_EQ(shapes.getPaths().getLength(), 1);
    EXPECT_EQ(std::string(shapes.getPaths()[0]->getTail()->getName().getString()), "Kept");
    inl->unref();
    root->unref();
    for (const std::string& f : {deep, cycle, many, faces}) unlink(f.c_str());
}

// An inline's cameras go, wherever they are, but the camera an anchor ends with, which
// says where the anchor's world starts.
TEST_F(Downloads, InlineCamerasAreDropped) {
    const struct {
        const char* what;
        const char* scene;
        int left;  // cameras left, each the last child of an anchor
    } cases[] = {
        {"at the top", "PerspectiveCamera { } Cube { }", 0},
        {"in a separator", "Separator { OrthographicCamera { } Cube { } }", 0},
        {"under an inactive switch", "Switch { whichChild -1 PerspectiveCamera { } }", 0},
        {"used twice", "DEF C PerspectiveCamera { } Separator { USE C Cube { } } USE C", 0},
        {"in a group used twice", "DEF G Group { PerspectiveCamera { } } USE G Cube { }", 0},
        {"ending an anchor", "WWWAnchor { name \"b.wrl\" Cube { } PerspectiveCamera { } }", 1},
        {"first in an anchor", "WWWAnchor { name \"b.wrl\" PerspectiveCamera { } Cube { } }", 0},
        {"alone in an anchor", "WWWAnchor { name \"b.wrl\" PerspectiveCamera { } }", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = std::string("#VRML V1.0 ascii\n") + c.scene + "\n";
        SoInput in;
        in.setBuffer(text.data(), text.size());
        SoSeparator* root = SoDB::readAll(&in);
        ASSERT_NE(root, nullptr);
        root->ref();
        DropInlineCameras(root);
        SoSearchAction cameras;
        cameras.setType(SoCamera::getClassTypeId(), TRUE);
        cameras.setInterest(SoSearchAction::ALL);
        cameras.setSearchingAll(TRUE);
        cameras.apply(root);
        const SoPathList& paths = cameras.getPaths();
        EXPECT_EQ(paths.getLength(), c.left);
        for (int i = 0; i < paths.getLength(); ++i) {
            auto* anchor = static_cast<SoGroup*>(paths[i]->getNodeFromTail(1));
            EXPECT_STREQ(anchor->getTypeId().getName().getString(), "WWWAnchor");
            EXPECT_EQ(anchor->getChild(anchor->getNumChildren() - 1), paths[i]->getTail());
        }
        SoSearchAction cubes;
        cubes.setType(SoCube::getClassTypeId());
        cubes.apply(root);
        EXPECT_EQ(cubes.getPath() != nullptr,
                  std::string(c.scene).find("Cube") != std::string::npos);
        root->unref();
    }
}

TEST_F(Downloads, SoundInline) {
    EXPECT_TRUE(IsSoundInline("/cache/ding.wav"));
    EXPECT_FALSE(IsSoundInline("/cache/ding.wrl"));
    SoWWWInline* n = Inline("ding.wav");
    n->ref();
    n->setFullURLName("http://h.example/ding.wav");
    ResetSoundInline(n);
    EXPECT_EQ(std::string(n->name.getValue().getString()), "");
    EXPECT_EQ(std::string(n->getFullURLName().getString()), "");
    n->unref();
}

}  // namespace
