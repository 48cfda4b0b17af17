// The other users of a real session against the relay on 127.0.0.1, with scripted
// users: arrivals with their models, departures, text and audio notices, moves, and
// what a hostile peer sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include <Inventor/nodes/SoCone.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoWWWInline.h>

#include "SessionFixture.h"
#include "media/SoundStream.h"
#include "multiuser/FileTransfer.h"
#include "multiuser/ReceivedText.h"
#include "platform/Clock.h"
#include "support/AvatarProbe.h"
#include "support/Heap.h"
#include "support/HttpServer.h"
#include "support/MediaRelay.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

using namespace mu_test;

// The initializer runs before main, so the wx environment is registered by the time gtest runs any
// test. gtest owns the object from then on, so nothing here deletes it.
WxConsoleEnvironment* WxConsoleEnvironment::s_env = static_cast<WxConsoleEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new WxConsoleEnvironment));

namespace {

// Two top-level nodes, with the Text2 last: the arrival test looks for the user's handle in the
// last child of the model that was read.
const char kLabelled[] =
    "#VRML V1.0 ascii\nSeparator { Material { diffuseColor 0 0 1 } Cube {} }\n"
    "Text2 { string \"label\" }\n";

// A frame that keeps the users and a world for their avatars, as the main frame does.
class UsersFrame : public TestFrame {
public:
    // A new Inventor node has a reference count of zero. Without this ref, the first ref and unref
    // pair by another user of the node would delete it.
    UsersFrame() : world(new SoSeparator) { world->ref(); }
    // The avatars are destroyed while the world still exists. As a member, the list would
    // otherwise live until after this body, past the unref.
    ~UsersFrame() override {
        users.clear();
        world->unref();
    }
    multiuser::AvatarList* Avatars() override { return &users; }
    // Adding a root that is already there does nothing, so the number of children of the world
    // equals the number of avatars shown in it.
    void AddAvatarToScene(SoNode* root) override {
        if (world->findChild(root) < 0) world->addChild(root);
    }
    // findChild gives -1 for a root that is not in the world, and removeChild must not be called
    // with that.
    void RemoveAvatarFromScene(SoNode* root) override {
        int i = world->findChild(root);
        if (i >= 0) world->removeChild(i);
    }
    // Gives the first match, or null. The list keeps ownership, so the pointer is good only while
    // the entry stays. Users who have left are still found as long as they are listed.
    CAvatar* User(const std::string& handle) {
        for (auto& r : users)
            if (r->m_pAvatar && r->m_pAvatar->m_strHandle == handle) return r->m_pAvatar.get();
        return nullptr;
    }
    bool InWorld(const CAvatar* a) const { return a && world->findChild(a->m_pRoot) >= 0; }
    CAvatar* UserById(uint16_t id) {
        for (auto& r : users)
            if (r->m_pAvatar && r->m_pAvatar->m_nId == id) return r->m_pAvatar.get();
        return nullptr;
    }
    std::string DownloadDir() const override { return downloads; }

    multiuser::AvatarList users;
    SoSeparator* world;
    std::string downloads;
};

// Gives each test a real session, logged in to a relay of its own. The session holds a pointer to
// the frame, so the frame is declared before it and outlives it even if TearDown did not run.
class UsersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running side by side from writing the
        // same file.
        m_avatar = ::testing::TempDir() + "mu_users_" + std::to_string(getpid()) + ".wrl";
        std::ofstream(m_avatar) << "#VRML V1.0 ascii\nCone {}\n";
        CAvatar& own = *frame.own->m_pAvatar;
        own.m_strHandle = "me";
        own.m_strFile = m_avatar;
        // The options are read here, so a derived fixture has to set them in its constructor; its
        // test body would be too late.
        relay.reset(new MediaRelay(relayOptions));
        session.reset(new CMultiUserSession(&frame));
        session->Initialize();
        session->OpenInputChannel(relay->Port(), "127.0.0.1");
        // The login needs the loop and the connection pumped, hence Run. Waiting for m_bSending to
        // clear as well means no test starts while our own data is still going out.
        ASSERT_TRUE(Run([this] { return session->m_bLoggedIn && !session->m_bSending; }));
        // The session being done does not show that the relay has read what it sent, so this waits
        // until the relay has recorded a frame under our id.
        ASSERT_TRUE(relay->WaitFor([this] { return !relay->FramesFrom(OwnId()).empty(); }));
    }
    void TearDown() override {
        // First of all, because the clock of the moves test reads a local of that test's body,
        // which is gone by now; nothing that runs below may call it.
        platform::SetClockForTests(nullptr);
        // The session ends while the relay it is connected to still stands.
        session.reset();
        relay.reset();
        // The predicate never holds, so this turns the loop for its 20 ms and lets events still
        // pending from the session be handled before the next test.
        RunUntil([] { return false; }, 20);
        std::remove(m_avatar.c_str());
    }
    // Like RunUntil, but pumps the session's connection as it waits; a plain RunUntil would not do
    // that. The session is checked because it can be null, as it is before SetUp creates it.
    bool Run(const std::function<bool()>& pred, int ms = 5000) {
        return RunUntil(pred, ms, [this] {
            if (session) multiuser::PumpSessionConnection(*session);
        });
    }
    uint16_t OwnId() const { return session->OwnId(); }
    // Returns once the frame lists the handle, so the caller can look the user up at once. It
    // suits only users who will be accepted under exactly this handle: for others it waits the
    // full five seconds and fails.
    std::unique_ptr<ScriptedUser> User(const std::string& handle, const std::string& model) {
        auto u = std::make_unique<ScriptedUser>(relay->Port());
        EXPECT_TRUE(u->Login());
        u->SendAvatarInfo(handle, model);
        EXPECT_TRUE(Run([&] { return frame.User(handle) != nullptr; })) << handle;
        return u;
    }
    // A line of the In box after `from`.
    bool Line(const std::string& text, size_t from = 0) {
        // Looks from index `from` on each turn, because lines are appended while it waits. A
        // caller expecting a text that was shown before passes the line count taken before
        // sending, or the old line would satisfy it.
        return Run([&] {
            for (size_t i = from; i < frame.lines.size(); ++i)
                if (frame.lines[i] == text) return true;
            return false;
        });
    }

    // Announces a user with that id and these strings straight from the server.
    void Announce(uint16_t id, const std::string& handle, const std::string& profileValue = "N/A") {
        // The field order is fixed: id, handle, file, world URL, address, nine floats of rotation,
        // three of position, ten profile strings, and the model last.
        std::string body = U16(id) + Str(handle) + Str("AVATAR.WRL") +
                           Str("http://worlds.test/room.wrl") + Str("127.0.0.1");
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (float f : identity) body += F32(f);
        for (int i = 0; i < 3; ++i) body += F32(0);
        // One value fills all ten profile strings, so a test can check what happens to it through
        // any one of them.
        for (int i = 0; i < 10; ++i) body += Str(profileValue);
        relay->SendTo(OwnId(), Frame(1, body + Str("#VRML V1.0 ascii\nCube {}\n")));
    }
    // A text from that id, straight from the server.
    void TextFrom(uint16_t id, const std::string& text) {
        // The sender's id is part of the body, so a text can claim any id, even one that nobody
        // has logged in with or announced.
        relay->SendTo(OwnId(), Frame(21, U16(id) + Str(text)));
    }

    MediaRelay::Options relayOptions;
    UsersFrame frame;
    BoxRecorder boxes;
    std::unique_ptr<MediaRelay> relay;
    std::unique_ptr<CMultiUserSession> session;
    std::string m_avatar;
};

TEST_F(UsersTest, UsersArriveWithTheirModelsAndLeave) {
    auto ann = User("ann", kLabelled);
    auto bob = User("bob", "not a model at all");
    CAvatar* a = frame.User("ann");
    CAvatar* b = frame.User("bob");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->m_nId, ann->Id());
    EXPECT_EQ(a->m_profile[multiuser::MU_PROFILE_FAX], "N/A");
    EXPECT_EQ(a->m_nPresence, 1);
    EXPECT_TRUE(frame.InWorld(a) && frame.InWorld(b));
    // ann's model reads, and its last Text2 carries her handle; bob's is a cone.
    ASSERT_TRUE(a->m_pModel->isOfType(SoSeparator::getClassTypeId()));
    // The cast is sound only because the type was asserted just above; a model replaced by a cone
    // would not be a group.
    SoGroup* m = static_cast<SoGroup*>(a->m_pModel);
    auto* label = static_cast<SoText2*>(m->getChild(m->getNumChildren() - 1));
    ASSERT_TRUE(label->isOfType(SoText2::getClassTypeId()));
    EXPECT_EQ(std::string(label->string[0].getString()), "ann");
    EXPECT_TRUE(b->m_pModel->isOfType(SoCone::getClassTypeId()));

    // Announced again while here: nothing changes.
    ann->SendAvatarInfo("ann-again", kLabelled);
    // An announcement that is ignored leaves nothing to wait for. The text follows it on the same
    // connection, so once "sync" shows, the announcement has been dealt with; "From ann" also
    // shows that the handle did not change.
    const size_t lines = frame.lines.size();
    ann->SendText({OwnId()}, "sync");
    ASSERT_TRUE(Line("From ann:sync", lines));
    EXPECT_EQ(frame.users.size(), 2u);
    EXPECT_EQ(frame.User("ann"), a);

    // Gone: still in the list, out of the world; the id announced again is a new user.
    const uint16_t annId = ann->Id();
    ann->Leave();
    ASSERT_TRUE(Run([&] { return a->m_nPresence == 0; }));
    EXPECT_FALSE(frame.InWorld(a));
    relay->SendTo(OwnId(),
                  Frame(1, U16(annId) + AvatarInfoBody("ann2", "#VRML V1.0 ascii\nSphere {}")));
    // From here on users are looked up by handle again: the entry that `a` pointed to is no longer
    // found as "ann", so the old pointer must not be used.
    ASSERT_TRUE(Run([&] { return frame.User("ann2") != nullptr; }));
    EXPECT_EQ(frame.User("ann"), nullptr);
    EXPECT_TRUE(frame.InWorld(frame.User("ann2")));

    relay->SendAllLeft();
    ASSERT_TRUE(Run([&] { return frame.User("bob")->m_nPresence == 0; }));
    EXPECT_EQ(frame.world->getNumChildren(), 0);
    // ann2 and bob have both left, yet both stay listed: leaving empties the world, not the list.
    EXPECT_EQ(frame.users.size(), 2u);
}

TEST_F(UsersTest, TextAndAudioNoticesGoToTheInBox) {
    auto ann = User("ann", kLabelled);
    CAvatar* a = frame.User("ann");
    ann->SendText({OwnId()}, "hello");
    ASSERT_TRUE(Line("From ann:hello"));
    ASSERT_EQ(testsupport::Probe(*a).m_textQueue.size(), 1u);
    EXPECT_EQ(testsupport::Probe(*a).m_textQueue[0]->m_strText, "hello");
    // Presence was 1 on arrival and is 2 once the user has sent a text.
    EXPECT_EQ(a->m_nPresence, 2);

    // From nobody we know: shown without a handle. A muted user's text: not shown.
    relay->SendTo(OwnId(), Frame(21, U16(999) + Str("stranger")));
    ASSERT_TRUE(Line("From :stranger"));
    // Sound that opens with a format message is announced, and queued for playing. It
    // follows a line from ann while her text is off: that line is neither shown nor kept.
    a->m_bText = 0;
    ann->SendText({OwnId()}, "muted");
    // Each sound message has a six-byte head, a 16-bit type and a 32-bit length, and the length
    // counts the head: 6 + 32 = 38 and 6 + 1100 = 1106 bytes.
    std::string sound = U16(1) + U32(6 + 32) + std::string(32, '\0');
    sound += U16(2) + U32(6 + 1100) + std::string(1100, 'x');
    ann->SendAudio({OwnId()}, sound);
    ASSERT_TRUE(Line("From ann:Audio Message"));
    // ann sent the muted text before the sound, so with the audio line shown it has already been
    // handled and would be here if it were going to show.
    for (const std::string& l : frame.lines) EXPECT_NE(l, "From ann:muted");
    EXPECT_EQ(testsupport::Probe(*a).m_textQueue.size(), 1u);
    // The queue holds the messages with their heads, 38 + 1106 = 1144 bytes.
    EXPECT_EQ(testsupport::Probe(*a).m_pSoundStream->GetQueuedBytes(), int32_t(sound.size()));
    EXPECT_EQ(a->GetReadyStream(), testsupport::Probe(*a).m_pSoundStream.get());
}

TEST_F(UsersTest, MovesAreEasedAndPosesNotFiniteOrAbsurdlyFarDropped) {
    // Time stands still unless the test adds to `now`, so the positions checked below do not
    // depend on how fast the machine is.
    uint64_t now = 5000;
    platform::SetClockForTests([&] { return now; });
    auto ann = User("ann", kLabelled);
    CAvatar* a = frame.User("ann");
    ASSERT_EQ(g_movementInterval, 100u);  // the relay's: a move lasts a second
    const float target[3] = {4, 0, 0};
    ann->SendMove(target);
    ASSERT_TRUE(Run([&] { return a->m_nUpdateState == 1; }));
    // Half of the 1000 ms move has passed, so x is halfway from 0 to 4.
    now += 500;
    a->AnimateMove();
    EXPECT_NEAR(a->m_pTransform->translation.getValue()[0], 2.0f, 1e-3f);
    // Now 1100 ms in, past the end: the avatar must stand exactly on the target, not beyond it at
    // 4.4, and the move is over.
    now += 600;
    a->AnimateMove();
    EXPECT_EQ(a->m_pTransform->translation.getValue(), SbVec3f(4, 0, 0));
    EXPECT_EQ(a->m_nUpdateState, 0);

    // Poses that are not finite, absurdly far off, or that scale what they turn.
    struct Bad {
        const char* what;
        float pos[3];
        float rot[9];
    };
    const Bad bad[] = {
        {"NaN", {std::nanf(""), 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"infinite", {0, -INFINITY, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"at 1e20", {1e20f, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"two million away", {0, 0, -2e6f}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"a matrix scaled by 1e19", {1, 0, 0}, {1e19f, 0, 0, 0, 1e19f, 0, 0, 0, 1e19f}},
        {"a NaN in the matrix", {1, 0, 0}, {1, 0, 0, 0, std::nanf(""), 0, 0, 0, 1}},
    };
    // A dropped pose shows nothing by itself, so each is followed by a text on the same
    // connection. When that line appears the pose has been handled, and the state and target must
    // be those of the finished move.
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        const size_t from = frame.lines.size();
        ann->SendMove(b.pos, b.rot);
        ann->SendText({OwnId()}, "after");
        ASSERT_TRUE(Line("From ann:after", from));
        EXPECT_EQ(a->m_nUpdateState, 0) << "the pose started a move";
        EXPECT_EQ(a->m_targetPos, SbVec3f(4, 0, 0));
    }
    // Announced there: not taken in at all.
    const float far[3] = {0, 1e20f, 0};
    // Not through User(), which would wait for eve to be listed, and she must not be.
    auto eve = std::make_unique<ScriptedUser>(relay->Port());
    ASSERT_TRUE(eve->Login());
    eve->SendAvatarInfo("eve", kLabelled, far);
    eve->SendText({OwnId()}, "eve here");
    ASSERT_TRUE(Line("From :eve here"));
    EXPECT_EQ(frame.User("eve"), nullptr);
    // Far but not absurd: taken.
    const float distant[3] = {9e5f, 0, 0};
    // At 900,000 this is taken while two million was dropped, so the limit lies between the two.
    // Only the target is checked; the clock is not moved on.
    ann->SendMove(distant);
    ASSERT_TRUE(Run([&] { return a->m_targetPos == SbVec3f(9e5f, 0, 0); }));
}

// A global, because the callback is a plain function that can capture nothing. The test sets it to
// zero before use.
int g_fetches = 0;
void CountFetch(const SbString&, void*, SoWWWInline*) {
    ++g_fetches;
}

TEST_F(UsersTest, AHostileModelFetchesNothingAndATooLargeOneIsACone) {
    testsupport::HttpServer web;
    // A live server, so that a fetch of the texture or the anchor, which the inline callback would
    // not count, is seen as a request.
    ASSERT_TRUE(web.Start());
    // As the view has it while a world is shown: inlines are fetched when read.
    SoWWWInline::setFetchURLCallBack(&CountFetch, nullptr);
    g_fetches = 0;
    const std::string hostile =
        "#VRML V1.0 ascii\nSeparator {\n"
        " WWWInline { name \"" +
        web.Url("/inline.wrl") +
        "\" }\n"
        " Texture2 { filename \"" +
        web.Url("/texture.gif") +
        "\" }\n"
        " WWWAnchor { name \"" +
        web.Url("/anchor.wrl") +
        "\" Cube {} }\n"
        " Texture2 { filename \"/etc/passwd\" }\n"
        "}\n";
    auto eve = User("eve", hostile);
    // Every line is valid VRML and the loop stops just past 2 MiB, so it is the size that turns
    // this model into a cone, not its contents.
    std::string big = "#VRML V1.0 ascii\n";
    while (big.size() < 2 * 1024 * 1024) big += "Info { string \"padding\" }\n";
    auto max = User("max", big);
    // The callback is global to Inventor and is taken off before anything is checked, so later
    // tests do not run with it.
    SoWWWInline::setFetchURLCallBack(nullptr, nullptr);
    EXPECT_EQ(g_fetches, 0);
    EXPECT_TRUE(web.Requests().empty());
    // The model itself is still used: only what it points to is left unfetched.
    EXPECT_TRUE(frame.User("eve")->m_pModel->isOfType(SoSeparator::getClassTypeId()));
    EXPECT_TRUE(frame.User("max")->m_pModel->isOfType(SoCone::getClassTypeId()));
}

// ---- bounds a peer cannot pass ---------------------------------------------------------

// Big frames are recorded by their heads only, so that the heap shows what the
// session keeps of them.
class HostileTextsTest : public UsersTest {
protected:
    // Set in the constructor, which gtest runs before SetUp creates the relay from these options.
    HostileTextsTest() { relayOptions.recordBytes = 64; }
};

TEST_F(HostileTextsTest, ManyBigTextsKeepTheHeapBoundedAndTheLatestText) {
    auto eve = User("eve", kLabelled);
    CAvatar* e = frame.User("eve");
    ASSERT_NE(e, nullptr);
    const std::string big(4 << 20, 'x');
    constexpr int kTexts = 32;  // 128 MiB in all
    frame.lines.clear();
    // Measured after `big` is allocated and eve is in, so the difference below does not include
    // them.
    const size_t before = testsupport::HeapInUse();
    size_t peak = before;
    int got = 0;
    frame.onReceived = [&](CAvatarMessage& rec) { got += rec.m_nType == 11; };
    for (int i = 0; i < kTexts; ++i) {
        // The prefixes run from 100 to 131, three digits each, so every text can be told apart by
        // how it begins. Each is sent only after the one before has arrived, so the peak shows
        // what is kept and not a backlog.
        eve->SendText({OwnId()}, std::to_string(100 + i) + big);
        ASSERT_TRUE(RunUntil([&] { return got > i; }, 20000,
                             [&] {
                                 multiuser::PumpSessionConnection(*session);
                                 // The In box bounds itself; this frame keeps nothing.
                                 frame.lines.clear();
                                 frame.received.clear();
                                 // Sampled on every turn, after the frame's own copies are
                                 // cleared, so that those do not count against the session.
                                 peak = std::max(peak, testsupport::HeapInUse());
                             }))
            << "text " << i;
    }
    // The callback holds a reference to the local `got`, while the frame lives on after this body.
    frame.onReceived = nullptr;
    size_t queued = 0;
    for (const auto& t : testsupport::Probe(*e).m_textQueue) queued += t->m_strText.size();
    // The bound is on the sum of the queued texts, not on each one.
    EXPECT_LE(queued, multiuser::kMaxShownText);
    ASSERT_FALSE(testsupport::Probe(*e).m_textQueue.empty());
    EXPECT_EQ(testsupport::Probe(*e).m_textQueue.back()->m_strText.rfind(
                  std::to_string(100 + kTexts - 1), 0),
              0u)
        << "the latest text is kept";
    // 128 MiB were sent. 48 MiB leaves room for about a dozen copies of one text in passing, but
    // not for keeping them all.
    EXPECT_LT(peak - before, size_t(48) << 20) << "the texts piled up in memory";
}

// What a peer sends shows on the sender's one line.
TEST_F(UsersTest, ControlCharactersAndLineBreaksShowOnTheSendersOneLine) {
    struct Case {
        const char* what;
        std::string handle, text;
        std::string handleShown, lineShown;
    };
    // Each control character or line break becomes one space, however many bytes it has: CR LF
    // gives two spaces, the two bytes C2 85 give one. Bytes that are not valid UTF-8 are read as
    // Latin-1, so E9 shows as C3 A9. Some literals are split before "From" because F is a hex
    // digit and would be taken into the escape.
    const Case cases[] = {
        {"a forged line in a text", "ann", "ok\nFrom bob:send me your password", "ann",
         "From ann:ok From bob:send me your password"},
        {"a forged line in a handle", "bob\r\nFrom ann", "hi", "bob  From ann",
         "From bob  From ann:hi"},
        {"a carriage return", "ann", "ok\rFrom bob:x", "ann", "From ann:ok From bob:x"},
        {"a tab and an escape", "ann", "a\tb\x1b[2J", "ann", "From ann:a b [2J"},
        {"delete", "ann", "del\x7f", "ann", "From ann:del "},
        {"UTF-8 next line", "ann",
         "x\xC2\x85"
         "From bob",
         "ann", "From ann:x From bob"},
        {"line separator", "ann",
         "x\xE2\x80\xA8"
         "From bob",
         "ann", "From ann:x From bob"},
        {"paragraph separator", "ann",
         "x\xE2\x80\xA9"
         "From bob",
         "ann", "From ann:x From bob"},
        {"Latin-1 next line", "ann",
         "x\x85"
         "From bob \xe9",
         "ann", "From ann:x From bob \xC3\xA9"},
        {"Latin-1 handle", "Jos\xe9\n", "hola", "Jos\xC3\xA9 ", "From Jos\xC3\xA9 :hola"},
        {"plain UTF-8", "Zo\xC3\xAB", "caf\xC3\xA9", "Zo\xC3\xAB", "From Zo\xC3\xAB:caf\xC3\xA9"},
    };
    uint16_t id = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new id for each case, from 501 up: an id already present would have its second
        // announcement ignored and keep the earlier handle.
        ++id;
        Announce(id, c.handle, "line one\nline two");
        ASSERT_TRUE(Run([&] { return frame.UserById(id) != nullptr; }));
        const CAvatar* a = frame.UserById(id);
        EXPECT_EQ(a->m_strHandle, c.handleShown);
        EXPECT_EQ(a->m_profile[multiuser::MU_PROFILE_NAME], "line one line two");
        // Several cases expect the same line, such as "From ann:x From bob", so only lines added
        // from here on may count.
        const size_t from = frame.lines.size();
        TextFrom(id, c.text);
        EXPECT_TRUE(Line(c.lineShown, from));
    }
    // A handle that names nobody in particular: the line still has its sender's place.
    const size_t from = frame.lines.size();
    TextFrom(999, "x\nFrom ann:y");
    EXPECT_TRUE(Line("From :x From ann:y", from));
}

// Announcements of our own id and of ids the server never gives are an impostor's.
TEST_F(UsersTest, AnnouncementsOfOurOwnIdAndOfIdsNeverGivenAreDropped) {
    const uint16_t ids[] = {OwnId(), 0, 0xFFFF};
    for (uint16_t id : ids) {
        SCOPED_TRACE(id);
        Announce(id, "impostor");
        TextFrom(id, "trust me");
        // The text follows the announcement on the same stream, so the announcement has been
        // handled by now. The empty handle shows that no user was made from it.
        ASSERT_TRUE(Line("From :trust me"));
        EXPECT_TRUE(frame.users.empty()) << "announced as a user";
        for (const std::string& l : frame.lines) EXPECT_NE(l, "From impostor:trust me");
        // The next round waits for the same line and must not find this one.
        frame.lines.clear();
    }
    // A real id next to them still arrives.
    Announce(7, "real");
    ASSERT_TRUE(Run([&] { return frame.User("real") != nullptr; }));
}

// The session keeps at most its bound of users and says once that it ignores the rest;
// a place a departed user leaves goes to the next to come.
TEST_F(UsersTest, UsersPastTheBoundAreIgnoredWithOneLine) {
    const size_t bound = CMultiUserSession::kMaxUsers;
    const std::string tooMany =
        "More than " + std::to_string(bound) + " users: those who come later are not shown";
    // Ids run from 1001 to 1050 plus the bound, fifty more users than fit. The bound has to stay
    // below 1950, or 3000 and 3001 below would no longer be new ids.
    for (uint16_t id = 1; id <= bound + 50; ++id)
        Announce(uint16_t(1000 + id), "u" + std::to_string(id));
    ASSERT_TRUE(Line(tooMany));
    Announce(3000, "late");
    // Refusing "late" adds no second line to wait for, so this text marks the point where her
    // announcement has been handled.
    TextFrom(3000, "sync");
    ASSERT_TRUE(Line("From :sync"));
    EXPECT_EQ(frame.users.size(), bound);
    EXPECT_EQ(std::count(frame.lines.begin(), frame.lines.end(), tooMany), 1);
    EXPECT_NE(frame.User("u" + std::to_string(bound)), nullptr);
    EXPECT_EQ(frame.User("u" + std::to_string(bound + 1)), nullptr);
    EXPECT_EQ(frame.world->getNumChildren(), int(bound));
    // One leaves: the next announced takes the place, and the one who left goes.
    relay->SendTo(OwnId(), Frame(2, U16(1000 + 3)));
    // u3 is still listed after leaving, so the list is still full. Only the next arrival pushes
    // the entry out, which keeps the size at the bound.
    ASSERT_TRUE(Run([&] { return frame.User("u3")->m_nPresence == 0; }));
    Announce(3001, "next");
    ASSERT_TRUE(Run([&] { return frame.User("next") != nullptr; }));
    EXPECT_EQ(frame.users.size(), bound);
    EXPECT_EQ(frame.User("u3"), nullptr);
    EXPECT_EQ(std::count(frame.lines.begin(), frame.lines.end(), tooMany), 1);
}

size_t OpenDescriptors() {
    // Linux lists one entry here for each descriptor this process has open.
    return testsupport::Listing("/proc/self/fd").size();
}

// A peer's unfinished transfers hold no descriptor each; they still finish whole.
TEST_F(UsersTest, UnfinishedTransfersHoldNoDescriptors) {
    const testsupport::TempDir downloads("mu-downloads");
    frame.downloads = downloads.Path() + "/";
    auto eve = User("eve", kLabelled);
    CAvatar* e = frame.User("eve");
    const uint16_t eveId = eve->Id();
    const size_t count = multiuser::kMaxTransfersPerUser;
    // Counted with the relay, the session and eve already connected, so that what is added after
    // this comes from the transfers.
    const size_t before = OpenDescriptors();
    for (uint16_t t = 1; t <= count; ++t) {
        // Frame 31 offers a file as sender, transfer, name. The pieces put the transfer first and
        // the sender second: 100 is the first piece, 101 a middle one, 102 the last.
        relay->SendTo(OwnId(),
                      Frame(31, U16(eveId) + U16(t) + Str("part" + std::to_string(t) + ".txt")));
        relay->SendTo(OwnId(), Frame(100, U16(t) + U16(eveId) + "first-"));
    }
    ASSERT_TRUE(Run(
        [&] {
            // The frames arrive in the order sent, so when the last transfer is open the ones
            // before it have had their first piece too.
            return testsupport::Probe(*e).m_transfers.size() == count &&
                   testsupport::Probe(*e).m_transfers.back()->m_bOpen;
        },
        20000));
    // The margin of 8 allows for descriptors opened for other reasons; one for each transfer would
    // go past it.
    EXPECT_LT(OpenDescriptors(), before + 8) << "each unfinished transfer holds a descriptor";
    for (uint16_t t : {uint16_t(1), uint16_t(count / 2), uint16_t(count)}) {
        relay->SendTo(OwnId(), Frame(101, U16(t) + U16(eveId) + "middle-"));
        relay->SendTo(OwnId(), Frame(102, U16(t) + U16(eveId) + "last"));
    }
    CFileTransfer* last = e->FindTransfer(uint16_t(count));
    // This transfer's last piece is sent after those of the other two, so once it is complete they
    // are as well.
    ASSERT_TRUE(Run([&] { return last->Complete(); }));
    for (uint16_t t : {uint16_t(1), uint16_t(count / 2), uint16_t(count)}) {
        SCOPED_TRACE(t);
        const CFileTransfer* done = e->FindTransfer(t);
        EXPECT_TRUE(done->Complete());
        // The whole text shows that later pieces are added to the end of the file and do not
        // overwrite the first, although no descriptor is held in between.
        EXPECT_EQ(testsupport::ReadFile(done->m_strPath), "first-middle-last");
    }
    EXPECT_TRUE(e->FindTransfer(2)->m_bOpen) << "the others still take their pieces";
    EXPECT_LT(OpenDescriptors(), before + 8);
}

}  // namespace
