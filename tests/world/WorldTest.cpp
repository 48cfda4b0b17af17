// Gunzip in place, the order of one view-timer tick, the texture file-name hook and
// the bundled example worlds.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/nodes/SoSeparator.h>

#include "support/CoinTestEnv.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "world/Gunzip.h"
#include "world/TextureHook.h"
#include "world/ViewFlags.h"
#include "world/ViewTick.h"

namespace {

using testsupport::Exists;
using testsupport::Gzip;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Number of entries in a folder (temporary leftovers show up here).
int CountFiles(const std::string& dir) {
    return static_cast<int>(testsupport::Listing(dir).size());
}

const std::string kWorld = "#VRML V1.0 ascii\nSeparator { Cube { } }\n";

// The scene database is started by the tests that need it.
::testing::Environment* const g_coinEnv =
    ::testing::AddGlobalTestEnvironment(new testsupport::CoinEnvironment);

}  // namespace

// ---- gunzip in place ---------------------------------------------------------------

TEST(Gunzip, SuffixesAndResults) {
    // The name is judged before the content. "room.wrl.Gz" and "room.gz.wrl" hold real gzip data
    // and are still turned away for their names, while "plain.wrl.gz" has a good name and is
    // turned away for its plain text.
    struct Case {
        const char* name;
        bool gzipData;
        world::GunzipResult expect;
        const char* expectPath;  // relative to the folder; nullptr: unchanged
    } cases[] = {
        {"room.wrl.gz", true, world::GUNZIP_OK, "room.wrl"},
        {"room.wrl.GZ", true, world::GUNZIP_OK, "room.wrl"},
        {"room.wrl.Gz", true, world::GUNZIP_NOT_GZ_NAME, nullptr},
        {"room.gz.wrl", true, world::GUNZIP_NOT_GZ_NAME, nullptr},
        {"plain.wrl.gz", false, world::GUNZIP_NOT_GZIP, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case keeps the file counts exact: 2 after a success, 1 when nothing
        // was written.
        TempDir dir{"tolmen-world"};
        const std::string original = c.gzipData ? Gzip(kWorld) : kWorld;
        WriteFile(dir.Path(c.name), original);
        std::string path = dir.Path(c.name);
        EXPECT_EQ(GunzipFileInPlace(path), c.expect);
        if (c.expectPath) {
            EXPECT_EQ(path, dir.Path(c.expectPath));
            EXPECT_EQ(ReadFile(path), kWorld);
            EXPECT_EQ(CountFiles(dir.Path()), 2);  // the compressed file stays, nothing else
        } else {
            EXPECT_EQ(path, dir.Path(c.name));
            EXPECT_EQ(CountFiles(dir.Path()), 1);
        }
        EXPECT_EQ(ReadFile(dir.Path(c.name)), original);
    }
}

TEST(Gunzip, FailureLeavesEveryFileWhole) {
    const std::string big(100000, 'x');
    // Decompresses to 100040 bytes, 40 of world text and 100000 of filler, yet is tiny on disk.
    // The cap of 50000 can therefore only be exceeded by the decompressed size, not by the file's
    // own.
    const std::string gz = Gzip(kWorld + big);
    std::string badCrc = gz;
    // The last 8 bytes are four of CRC-32 and four of length, so size - 6 is the third CRC byte.
    // XOR with a non-zero value always changes it, and as the compressed data stays intact, only
    // the checksum comparison can notice.
    badCrc[badCrc.size() - 6] ^= 0x55;  // inside the CRC-32 trailer
    struct Case {
        const char* what;
        std::string data;
        uint64_t cap;
        world::GunzipResult expect;
    } cases[] = {
        {"truncated", gz.substr(0, gz.size() / 2), world::kGunzipMaxBytes, world::GUNZIP_CORRUPT},
        {"bad crc", badCrc, world::kGunzipMaxBytes, world::GUNZIP_CORRUPT},
        {"over the cap", gz, 50000, world::GUNZIP_TOO_LARGE},
        {"header only", gz.substr(0, 10), world::kGunzipMaxBytes, world::GUNZIP_CORRUPT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir{"tolmen-world"};
        // An older decompressed copy is there already: it must survive a failure.
        WriteFile(dir.Path("w.wrl"), "old copy");
        WriteFile(dir.Path("w.wrl.gz"), c.data);
        std::string path = dir.Path("w.wrl.gz");
        EXPECT_EQ(GunzipFileInPlace(path, c.cap), c.expect);
        EXPECT_EQ(path, dir.Path("w.wrl.gz"));
        EXPECT_EQ(ReadFile(dir.Path("w.wrl.gz")), c.data);
        EXPECT_EQ(ReadFile(dir.Path("w.wrl")), "old copy");
        // The two are the compressed file and the older copy. Output written under a temporary
        // name would show up as a third entry.
        EXPECT_EQ(CountFiles(dir.Path()), 2);  // no temporary file left behind
    }
}

TEST(Gunzip, MissingFileAndUnwritableFolder) {
    TempDir dir{"tolmen-world"};
    std::string missing = dir.Path("none.wrl.gz");
    EXPECT_EQ(GunzipFileInPlace(missing), world::GUNZIP_OPEN_FAILED);
    EXPECT_EQ(missing, dir.Path("none.wrl.gz"));

    if (geteuid() != 0) {  // root writes anywhere
        WriteFile(dir.Path("w.wrl.gz"), Gzip(kWorld));
        // Read and search permission without write: the source can still be opened, but no output
        // can be created beside it, which separates this result from GUNZIP_OPEN_FAILED.
        chmod(dir.Path().c_str(), 0500);
        std::string path = dir.Path("w.wrl.gz");
        EXPECT_EQ(GunzipFileInPlace(path), world::GUNZIP_WRITE_FAILED);
        // Write permission has to return before the TempDir goes out of scope, or its contents
        // could not be removed. The EXPECT above does not leave the test on failure, so this line
        // is reached either way.
        chmod(dir.Path().c_str(), 0700);
        EXPECT_EQ(path, dir.Path("w.wrl.gz"));
    }
}

// ---- one tick of the view timer ----------------------------------------------------

namespace {

// Stands in for the view: the queries answer from plain flags set by the test, and each action
// appends its name to calls, so the order of a tick can be compared as one string. The timerBusy
// fields start at -1, which means the step never ran.
struct RecordingSteps : world::ViewTickSteps {
    bool busy = false, throttle = false, dragging = false;
    bool pending = false;
    std::vector<std::string> calls;
    // What the flags looked like inside the steps.
    int timerBusyInPumps = -1, timerBusyInLoad = -1, timerBusyInSession = -1;

    bool TickBusy() const override { return busy; }
    bool TickThrottle() const override { return throttle; }
    bool TickDragging() const override { return dragging; }
    void TickMoveForward() override { calls.push_back("forward"); }
    void TickNavigateDrag() override { calls.push_back("navigate"); }
    void TickPumpDownloads() override {
        calls.push_back("pumps");
        // Sampled inside the step, because the tick has lowered the count again by the time the
        // test can look.
        timerBusyInPumps = g_timerBusy.Count();
    }
    // Hands the load out once: taking it clears the slot. A pending flag still up after a tick
    // therefore proves that the tick never asked.
    bool TickTakePendingLoad(std::string& path) override {
        if (!pending) return false;
        pending = false;
        path = "w.wrl";
        return true;
    }
    void TickLoadWorld(std::string& path) override {
        calls.push_back("load " + path);
        timerBusyInLoad = g_timerBusy.Count();
    }
    void TickSession() override {
        calls.push_back("session");
        timerBusyInSession = g_timerBusy.Count();
    }
    void TickSensors(int id) override { calls.push_back("sensors " + std::to_string(id)); }
};

// An empty list gives an empty string, which is what the cases where the tick does nothing expect.
std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : ", ") + x;
    return s;
}

}  // namespace

// Busy, or a timer count already raised, stops the whole tick. Otherwise throttle adds "forward",
// dragging adds "navigate", and a waiting load is taken. Downloads are pumped only when not
// dragging, drawing or cancelling; session and sensors run regardless of those three.
TEST(ViewTick, OrderOfOneTick) {
    struct Case {
        const char* what;
        // The rows fill these seven flags by position. In "everything" the third and fifth are
        // true, so throttle and pending are on, and dragging stays off because it would suppress
        // the pumps.
        bool timerBusy, busy, throttle, dragging, pending, inDraw, cancelling;
        const char* expect;
    } cases[] = {
        {"idle", false, false, false, false, false, false, false, "pumps, session, sensors 21234"},
        {"everything", false, false, true, false, true, false, false,
         "forward, pumps, load w.wrl, session, sensors 21234"},
        {"dragging skips the downloads", false, false, true, true, true, false, false,
         "forward, navigate, load w.wrl, session, sensors 21234"},
        {"busy: nothing at all", false, true, true, true, true, false, false, ""},
        {"earlier step still running", true, false, true, false, true, false, false, ""},
        {"inside a draw: no downloads", false, false, false, false, true, true, false,
         "load w.wrl, session, sensors 21234"},
        {"cancelling: no downloads", false, false, false, false, false, false, true,
         "session, sensors 21234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingSteps steps;
        steps.busy = c.busy;
        steps.throttle = c.throttle;
        steps.dragging = c.dragging;
        steps.pending = c.pending;
        // Optional scopes let each case raise only the global counters it needs. They end with the
        // round, so every case starts from the same counts.
        std::optional<world::BusyScope> timerBusy, inDraw, cancelling;
        if (c.timerBusy) timerBusy.emplace(g_timerBusy);
        if (c.inDraw) inDraw.emplace(g_inDraw);
        if (c.cancelling) cancelling.emplace(g_cancellingRequests);
        world::RunViewTick(steps, 21234);
        EXPECT_EQ(Join(steps.calls), c.expect);
        // The pending load waits in its slot while the tick does nothing.
        if (c.busy || c.timerBusy) {
            EXPECT_TRUE(steps.pending);
        }
        // Only the test's own hold may remain, so whatever the tick raised for itself must be down
        // again.
        EXPECT_EQ(g_timerBusy.Count(), c.timerBusy ? 1 : 0);
        if (!steps.calls.empty() && Join(steps.calls).find("pumps") != std::string::npos) {
            // The 1 is the tick's own hold: in the case where the test raises the counter itself,
            // no step runs at all. The surrounding condition skips steps that never ran, whose
            // value is still -1.
            EXPECT_EQ(steps.timerBusyInPumps, 1);
        }
        if (Join(steps.calls).find("load") != std::string::npos) {
            EXPECT_EQ(steps.timerBusyInLoad, 1);
        }
        if (Join(steps.calls).find("session") != std::string::npos) {
            EXPECT_EQ(steps.timerBusyInSession, 1);
        }
    }
}

TEST(ViewTick, ResumesOnTheFirstTickAfterBusy) {
    RecordingSteps steps;
    steps.busy = true;
    steps.pending = true;
    steps.throttle = true;
    world::RunViewTick(steps, 21234);
    // A second busy tick shows that waiting does not use up the request; it survives any number of
    // idle ticks until busy drops.
    world::RunViewTick(steps, 21234);
    EXPECT_TRUE(steps.calls.empty());
    steps.busy = false;
    world::RunViewTick(steps, 21234);
    EXPECT_EQ(Join(steps.calls), "forward, pumps, load w.wrl, session, sensors 21234");
}

// ---- the texture file-name hook ------------------------------------------------------

namespace {

// rewrite is a flag of its own because an empty rewriteTo is a meaningful replacement: it blanks
// the name.
struct HookLog {
    std::vector<std::string> names;
    std::string rewriteTo;
    bool rewrite = false;
    bool removeSelf = false;
};

void Hook(SbString* name, void* user, SoTexture2*) {
    HookLog* log = static_cast<HookLog*>(user);
    // Logged before any rewrite, so names holds what the world file said and not what the hook put
    // in its place.
    log->names.push_back(name->getString());
    if (log->rewrite) *name = log->rewriteTo.c_str();
    if (log->removeSelf) SoHookTexture2::setFetchURLCallBack(nullptr, nullptr);
}

// A tiny uncompressed SGI RGB image (red), which the scene library reads itself.
void WriteRgb(const std::string& path, int w, int h) {
    // The header is 512 bytes, zero-filled so that only non-zero fields matter. Numbers are stored
    // high byte first: a width of 2 becomes 0 in byte 6 and 2 in byte 7.
    std::string data(512, '\0');
    data[0] = 0x01;
    data[1] = 0xda;  // magic
    data[2] = 0;     // no RLE
    data[3] = 1;     // bytes per channel
    data[4] = 0;
    data[5] = 3;  // dimension
    data[6] = char(w >> 8);
    data[7] = char(w & 0xff);
    data[8] = char(h >> 8);
    data[9] = char(h & 0xff);
    data[10] = 0;
    data[11] = 3;  // channels
    data[15] = 0;
    data[19] = char(0xff);  // min 0, max 255
    // Pixels are stored one whole colour plane after another, not interleaved. A 2 by 1 image gets
    // two 0xff bytes for red, then four zeros for green and blue, making 518 bytes in all.
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < w * h; ++i) data.push_back(c == 0 ? char(0xff) : char(0x00));
    WriteFile(path, data);
}

struct ErrorCount {
    int read = 0, debug = 0;
};

void CountRead(const SoError*, void* d) {
    ++static_cast<ErrorCount*>(d)->read;
}
void CountDebug(const SoError*, void* d) {
    ++static_cast<ErrorCount*>(d)->debug;
}

// Returns null when the text does not parse. Otherwise the root carries one reference that the
// caller must give back with unref. The folder goes first in the search list so that a relative
// name such as "a.rgb" is found there.
SoSeparator* ReadWorld(const std::string& text, const std::string& dir) {
    SoInput in;
    in.addDirectoryFirst(dir.c_str());
    in.setBuffer(text.data(), text.size());
    SoSeparator* root = SoDB::readAll(&in);
    // A new node starts with a count of zero, and applying an action to it would reference and
    // release it, deleting the whole tree. The reference taken here prevents that.
    if (root) root->ref();
    return root;
}

// The result is borrowed from the graph, without a reference of its own, so it is valid only while
// the caller holds the root.
SoTexture2* FirstTexture(SoNode* root) {
    SoSearchAction sa;
    // TRUE also accepts derived types, which is needed because the reader creates SoHookTexture2
    // nodes.
    sa.setType(SoTexture2::getClassTypeId(), TRUE);
    sa.apply(root);
    return sa.getPath() ? static_cast<SoTexture2*>(sa.getPath()->getTail()) : nullptr;
}

class TextureHookTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Coin's type system must be running before a node class of our own can be registered with
        // it.
        SoDB::init();
        SoHookTexture2::initClass();
    }
    void SetUp() override {
        WriteRgb(m_dir.Path("a.rgb"), 2, 1);
        WriteRgb(m_dir.Path("b.rgb"), 4, 2);
        SoReadError::setHandlerCallback(CountRead, &m_errors);
        SoDebugError::setHandlerCallback(CountDebug, &m_errors);
    }
    // The error handlers point into this fixture object and the hook at a log that is about to
    // vanish or already has, so all three are unregistered before another test can trigger them.
    void TearDown() override {
        SoHookTexture2::setFetchURLCallBack(nullptr, nullptr);
        SoReadError::setHandlerCallback(nullptr, nullptr);
        SoDebugError::setHandlerCallback(nullptr, nullptr);
    }
    TempDir m_dir{"tolmen-world"};
    ErrorCount m_errors;
    HookLog m_log;
};

const char* kTextured =
    "#VRML V1.0 ascii\nSeparator { Texture2 { filename \"a.rgb\" } Cube { }"
    " Texture2 { filename \"a.rgb\" } }\n";

}  // namespace

TEST_F(TextureHookTest, ReaderMakesHookedNodesThatWriteAsTexture2) {
    SoSeparator* root = ReadWorld(kTextured, m_dir.Path());
    ASSERT_NE(root, nullptr);
    SoTexture2* tex = FirstTexture(root);
    ASSERT_NE(tex, nullptr);
    EXPECT_TRUE(tex->isOfType(SoHookTexture2::getClassTypeId()));
    // No hook: Coin loads the file as usual.
    SbVec2s size;
    int nc = 0;
    tex->image.getValue(size, nc);
    EXPECT_EQ(size, SbVec2s(2, 1));

    SoOutput out;
    // The buffer may move as it grows through realloc, so the pointer given here is not kept.
    // getBuffer returns the current one, and that is the one to free.
    out.setBuffer(malloc(1024), 1024, realloc);
    SoWriteAction wa(&out);
    wa.apply(root);
    void* buf = nullptr;
    size_t len = 0;
    out.getBuffer(buf, len);
    const std::string written(static_cast<char*>(buf), len);
    EXPECT_NE(written.find("Texture2 {"), std::string::npos) << written;
    // The derived type must not leak into the file: neither its name nor the field list that Coin
    // writes for types it does not consider built in may appear.
    EXPECT_EQ(written.find("HookTexture2"), std::string::npos) << written;
    EXPECT_EQ(written.find("fields ["), std::string::npos) << written;
    free(buf);
    root->unref();
}

TEST_F(TextureHookTest, HookSeesRewritesOrBlanksTheName) {
    struct Case {
        const char* what;
        bool rewrite;
        const char* to;
        SbVec2s expectSize;
        const char* expectName;
    } cases[] = {
        {"name left alone", false, "", SbVec2s(2, 1), "a.rgb"},
        {"rewritten to another file", true, "b.rgb", SbVec2s(4, 2), "b.rgb"},
        {"blanked: nothing read", true, "", SbVec2s(0, 0), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HookLog log;
        log.rewrite = c.rewrite;
        log.rewriteTo = c.to;
        // The log lives for one round only, so the hook is set anew each time; TearDown drops the
        // last one.
        SoHookTexture2::setFetchURLCallBack(Hook, &log);
        // Assigning resets the counts in place, so the address the handlers were given in SetUp
        // stays valid.
        m_errors = ErrorCount();
        SoSeparator* root = ReadWorld(kTextured, m_dir.Path());
        ASSERT_NE(root, nullptr);
        // The world names a.rgb in two separate nodes, and the hook is asked for each of them,
        // even though the name is the same.
        EXPECT_EQ(log.names, (std::vector<std::string>{"a.rgb", "a.rgb"}));
        SoTexture2* tex = FirstTexture(root);
        SbVec2s size(0, 0);
        int nc = 0;
        tex->image.getValue(size, nc);
        // The size tells which file was read: 2 by 1 is a.rgb, 4 by 2 is b.rgb, and 0 by 0 means
        // that no image was loaded.
        EXPECT_EQ(size, c.expectSize);
        EXPECT_STREQ(tex->filename.getValue().getString(), c.expectName);
        EXPECT_EQ(m_errors.read, 0);
        EXPECT_EQ(m_errors.debug, 0);
        root->unref();
    }
}

TEST_F(TextureHookTest, HookThatRemovesItselfStaysRemoved) {
    m_log.removeSelf = true;
    m_log.rewrite = true;  // blank the first name only
    SoHookTexture2::setFetchURLCallBack(Hook, &m_log);
    SoSeparator* root = ReadWorld(kTextured, m_dir.Path());
    ASSERT_NE(root, nullptr);
    // The world has two textures, so a single logged name shows that the hook was not put back
    // after its first call returned.
    EXPECT_EQ(m_log.names.size(), 1u);
    EXPECT_EQ(SoHookTexture2::getFetchURLCallBack(), nullptr);
    root->unref();
}

// ---- the bundled worlds ----------------------------------------------------------------

TEST(Examples, EveryWorldReads) {
    SoDB::init();
    const char* src = std::getenv("TOLMEN_SOURCE_DIR");
    // The variable is required: without it the test fails here instead of passing with nothing
    // read.
    ASSERT_NE(src, nullptr);
    const std::string dir = std::string(src) + "/examples/";
    for (const char* name :
         {"room.wrl", "nocamera.wrl", "info.wrl", "cube.wrl", "terrace.wrl.gz"}) {
        SCOPED_TRACE(name);
        std::string path = dir + name;
        // Declared before the SoInput, so it is destroyed after it: the file is closed before its
        // folder is removed.
        TempDir tmp;
        if (std::string(name).find(".gz") != std::string::npos) {
            // Gunzip a copy, as the loader does with a delivered file.
            std::string copy = tmp.Path(name);
            // Gunzip writes its output beside the input, so working on the original would leave a
            // terrace.wrl in the source tree.
            WriteFile(copy, ReadFile(path));
            ASSERT_EQ(GunzipFileInPlace(copy), world::GUNZIP_OK);
            // The call above has rewritten copy, which now ends in terrace.wrl, the decompressed
            // file to read.
            path = copy;
        }
        SoInput in;
        ASSERT_TRUE(in.openFile(path.c_str()));
        SoSeparator* root = SoDB::readAll(&in);
        ASSERT_NE(root, nullptr);
        root->ref();
        EXPECT_GT(root->getNumChildren(), 0);
        root->unref();
    }
}
