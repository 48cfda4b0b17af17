// The other users of a real session against the relay on 127.0.0.1, with scripted
// users: arrivals with their models, departures, text and audio notices, moves, and
// what a hostile peer sends.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <Inventor/nodes/SoCone.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoWWWInline.h>

#include "SessionFixture.h"
#include "media/SoundStream.h"
#include "platform/Clock.h"
#include "support/AvatarProbe.h"
#include "support/HttpServer.h"
#include "support/MediaRelay.h"

using namespace mu_test;

WxConsoleEnvironment* WxConsoleEnvironment::s_env = static_cast<WxConsoleEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new WxConsoleEnvironment));

namespace {

const char kLabelled[] =
    "#VRML V1.0 ascii\nSeparator { Material { diffuseColor 0 0 1 } Cube {} }\n"
    "Text2 { string \"label\" }\n";

// A frame that keeps the users and a world for their avatars, as the main frame does.
class UsersFrame : public TestFrame {
public:
    UsersFrame() : world(new SoSeparator) { world->ref(); }
    ~UsersFrame() override {
        users.clear();
        world->unref();
    }
    multiuser::AvatarList* Avatars() override { return &users; }
    void AddAvatarToScene(SoNode* root) override {
        if (world->findChild(root) < 0) world->addChild(root);
    }
    void RemoveAvatarFromScene(SoNode* root) override {
        int i = world->findChild(root);
        if (i >= 0) world->removeChild(i);
    }
    CAvatar* User(const std::string& handle) {
        for (auto& r : users)
            if (r->m_pAvatar && r->m_pAvatar->m_strHandle == handle) return r->m_pAvatar.get();
        return nullptr;
    }
    bool InWorld(const CAvatar* a) const { return a && world->findChild(a->m_pRoot) >= 0; }

    multiuser::AvatarList users;
    SoSeparator* world;
};

class UsersTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_avatar = ::testing::TempDir() + "mu_users_" + std::to_string(getpid()) + ".wrl";
        std::ofstream(m_avatar) << "#VRML V1.0 ascii\nCone {}\n";
        CAvatar& own = *frame.own->m_pAvatar;
        own.m_strHandle = "me";
        own.m_strFile = m_avatar;
        relay.reset(new MediaRelay(MediaRelay::Options()));
        session.reset(new CMultiUserSession(&frame));
        session->Initialize();
        session->OpenInputChannel(relay->Port(), "127.0.0.1");
        ASSERT_TRUE(Run([this] { return session->m_bLoggedIn && !session->m_bSending; }));
        ASSERT_TRUE(relay->WaitFor([this] { return !relay->FramesFrom(OwnId()).empty(); }));
    }
    void TearDown() override {
        platform::SetClockForTests(nullptr);
        session.reset();
        relay.reset();
        RunUntil([] { return false; }, 20);
        std::remove(m_avatar.c_str());
    }
    bool Run(const std::function<bool()>& pred, int ms = 5000) {
        return RunUntil(pred, ms, [this] {
            if (session) multiuser::PumpSessionConnection(*session);
        });
    }
    uint16_t OwnId() const { return session->OwnId(); }
    std::unique_ptr<ScriptedUser> User(const std::string& handle, const std::string& model) {
        auto u = std::make_unique<ScriptedUser>(relay->Port());
        EXPECT_TRUE(u->Login());
        u->SendAvatarInfo(handle, model);
        EXPECT_TRUE(Run([&] { return frame.User(handle) != nullptr; })) << handle;
        return u;
    }
    // A line of the In box after `from`.
    bool Line(const std::string& text, size_t from = 0) {
        return Run([&] {
            for (size_t i = from; i < frame.lines.size(); ++i)
                if (frame.lines[i] == text) return true;
            return false;
        });
    }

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
    SoGroup* m = static_cast<SoGroup*>(a->m_pModel);
    auto* label = static_cast<SoText2*>(m->getChild(m->getNumChildren() - 1));
    ASSERT_TRUE(label->isOfType(SoText2::getClassTypeId()));
    EXPECT_EQ(std::string(label->string[0].getString()), "ann");
    EXPECT_TRUE(b->m_pModel->isOfType(SoCone::getClassTypeId()));

    // Announced again while here: nothing changes.
    ann->SendAvatarInfo("ann-again", kLabelled);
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
    ASSERT_TRUE(Run([&] { return frame.User("ann2") != nullptr; }));
    EXPECT_EQ(frame.User("ann"), nullptr);
    EXPECT_TRUE(frame.InWorld(frame.User("ann2")));

    relay->SendAllLeft();
    ASSERT_TRUE(Run([&] { return frame.User("bob")->m_nPresence == 0; }));
    EXPECT_EQ(frame.world->getNumChildren(), 0);
    EXPECT_EQ(frame.users.size(), 2u);
}

TEST_F(UsersTest, TextAndAudioNoticesGoToTheInBox) {
    auto ann = User("ann", kLabelled);
    CAvatar* a = frame.User("ann");
    ann->SendText({OwnId()}, "hello");
    ASSERT_TRUE(Line("From ann:hello"));
    ASSERT_EQ(testsupport::Probe(*a).m_textQueue.size(), 1u);
    EXPECT_EQ(testsupport::Probe(*a).m_textQueue[0]->m_strText, "hello");
    EXPECT_EQ(a->m_nPresence, 2);

    // From nobody we know: shown without a handle. A muted user's text: not shown.
    relay->SendTo(OwnId(), Frame(21, U16(999) + Str("stranger")));
    ASSERT_TRUE(Line("From :stranger"));
    // Sound that opens with a format message is announced, and queued for playing. It
    // follows a line from ann while her text is off: that line is neither shown nor kept.
    a->m_bText = 0;
    ann->SendText({OwnId()}, "muted");
    std::string sound = U16(1) + U32(6 + 32) + std::string(32, '\0');
    sound += U16(2) + U32(6 + 1100) + std::string(1100, 'x');
    ann->SendAudio({OwnId()}, sound);
    ASSERT_TRUE(Line("From ann:Audio Message"));
    for (const std::string& l : frame.lines) EXPECT_NE(l, "From ann:muted");
    EXPECT_EQ(testsupport::Probe(*a).m_textQueue.size(), 1u);
    EXPECT_EQ(testsupport::Probe(*a).m_pSoundStream->GetQueuedBytes(), int32_t(sound.size()));
    EXPECT_EQ(a->GetReadyStream(), testsupport::Probe(*a).m_pSoundStream.get());
}

TEST_F(UsersTest, MovesAreEasedAndNonFiniteOnesDropped) {
    uint64_t now = 5000;
    platform::SetClockForTests([&] { return now; });
    auto ann = User("ann", kLabelled);
    CAvatar* a = frame.User("ann");
    ASSERT_EQ(g_movementInterval, 100u);  // the relay's: a move lasts a second
    const float target[3] = {4, 0, 0};
    ann->SendMove(target);
    ASSERT_TRUE(Run([&] { return a->m_nUpdateState == 1; }));
    now += 500;
    a->AnimateMove();
    EXPECT_NEAR(a->m_pTransform->translation.getValue()[0], 2.0f, 1e-3f);
    now += 600;
    a->AnimateMove();
    EXPECT_EQ(a->m_pTransform->translation.getValue(), SbVec3f(4, 0, 0));
    EXPECT_EQ(a->m_nUpdateState, 0);

    const float bad[3] = {std::nanf(""), 0, 0};
    ann->SendMove(bad);
    ann->SendText({OwnId()}, "after");
    ASSERT_TRUE(Line("From ann:after"));
    EXPECT_EQ(a->m_nUpdateState, 0) << "a NaN pose started a move";
    EXPECT_EQ(a->m_targetPos, SbVec3f(4, 0, 0));
}

int g_fetches = 0;
void CountFetch(const SbString&, void*, SoWWWInline*) {
    ++g_fetches;
}

TEST_F(UsersTest, AHostileModelFetchesNothingAndATooLargeOneIsACone) {
    testsupport::HttpServer web;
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
    std::string big = "#VRML V1.0 ascii\n";
    while (big.size() < 2 * 1024 * 1024) big += "Info { string \"padding\" }\n";
    auto max = User("max", big);
    SoWWWInline::setFetchURLCallBack(nullptr, nullptr);
    EXPECT_EQ(g_fetches, 0);
    EXPECT_TRUE(web.Requests().empty());
    EXPECT_TRUE(frame.User("eve")->m_pModel->isOfType(SoSeparator::getClassTypeId()));
    EXPECT_TRUE(frame.User("max")->m_pModel->isOfType(SoCone::getClassTypeId()));
}

}  // namespace
