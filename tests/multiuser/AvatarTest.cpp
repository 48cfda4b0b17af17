// The avatar of another user: eased movement on an injected clock, the dispatch of
// its messages, the voice stream's readiness, showing and hiding; and the screen
// that a peer's model passes before the scene library reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoCone.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoWWWInline.h>

#include "media/SoundStream.h"
#include "multiuser/Avatar.h"
#include "multiuser/AvatarMessage.h"
#include "multiuser/AvatarModel.h"
#include "multiuser/MultiUserSession.h"
#include "multiuser/ReceivedText.h"
#include "platform/Clock.h"
#include "support/AvatarProbe.h"

namespace {

// Coin must be initialised before a scene node can be made, so this runs once ahead of the first
// test and finishes Coin after the last. The static kCoin below registers it before main runs;
// gtest takes ownership of the pointer, so nothing here deletes it.
class CoinEnvironment : public ::testing::Environment {
public:
    void SetUp() override { SoDB::init(); }
    void TearDown() override { SoDB::finish(); }
};
::testing::Environment* const kCoin = ::testing::AddGlobalTestEnvironment(new CoinEnvironment);

// The newline belongs to the header: the body appended to it must start on a line of its own. This
// is a char array, so adding a string literal to it needs one side wrapped in std::string, as the
// tests below do.
const char kModelHeader[] = "#VRML V1.0 ascii\n";

// An avatar with its scene nodes, on a clock the test moves.
class AvatarTest : public ::testing::Test {
protected:
    // The clock lambda captures the fixture, so adding to m_now is enough to move time for the
    // avatar. g_movementInterval is a global counted in hundredths of a second, and some tests
    // shorten it, so it is set both here and in TearDown.
    void SetUp() override {
        platform::SetClockForTests([this] { return m_now; });
        g_movementInterval = multiuser::kMuDefaultMovementInterval;
        // The avatar takes over the references that come with these nodes and releases them when
        // it is destroyed. That is why the fixture unrefs nothing, while tests that call
        // BuildAvatarNodes without an avatar must unref both the model and the root.
        multiuser::AvatarNodes n = multiuser::BuildAvatarNodes(
            std::string(kModelHeader) + "Cube {}", "ann", SbVec3f(0, 0, 0), SbRotation());
        a.m_pRoot = n.root;
        a.m_pTransform = n.transform;
        a.m_pModel = n.model;
    }
    // The clock lambda points at this fixture, which is destroyed right after TearDown, so it has
    // to be taken off here or the next reading of the clock would use a dead object.
    void TearDown() override {
        platform::SetClockForTests(nullptr);
        g_movementInterval = multiuser::kMuDefaultMovementInterval;
    }
    // Reads the transform node, which is what gets drawn, and not the avatar's own m_currentPos;
    // the two are compared separately where that matters.
    SbVec3f Position() const { return a.m_pTransform->translation.getValue(); }

    // Milliseconds: adding 25000 is half of a 50 s move.
    uint64_t m_now = 1000000;
    CAvatar a;
};

TEST_F(AvatarTest, AMoveOfAtMostOneFrameLandsAtOnce) {
    g_movementInterval = 1;  // 0.01 s
    a.MoveTo(SbVec3f(4, 0, -2), SbRotation(SbVec3f(0, 1, 0), 1.0f));
    EXPECT_EQ(Position(), SbVec3f(4, 0, -2));
    EXPECT_TRUE(
        a.m_pTransform->rotation.getValue().equals(SbRotation(SbVec3f(0, 1, 0), 1.0f), 1e-6f));
    // A move that lands at once leaves the update state at 1. It is the eased move that returns it
    // to 0, when it reaches the end of its interval.
    EXPECT_EQ(a.m_nUpdateState, 1);
}

TEST_F(AvatarTest, AMoveEasesOverTheIntervalAndLandsOnTheTarget) {
    a.MoveTo(SbVec3f(10, 0, 0), SbRotation());  // 5000 -> 50 s
    EXPECT_FLOAT_EQ(testsupport::Probe(a).m_duration, 50.0f);
    m_now += 25000;  // half time: a = 0.5 of the remaining distance
    a.AnimateMove();
    EXPECT_NEAR(Position()[0], 5.0f, 1e-3f);
    EXPECT_EQ(a.m_nUpdateState, 1);
    // A share past 1 is held at the target: 1.7 of the way would be x = 17, but the avatar stops
    // at 10 and the move is marked as over.
    a.InterpolateMove(1.7f);
    EXPECT_EQ(Position(), SbVec3f(10, 0, 0));
    EXPECT_EQ(a.m_nUpdateState, 0);
}

// The eased pose is a function of the clock alone: the session's step runs at whatever
// rate the machine allows, and a step again at the same time leaves the avatar alone.
TEST_F(AvatarTest, ThePoseAtATimeIsTheSameHoweverManyStepsLedThere) {
    const SbRotation turn(SbVec3f(0, 1, 0), 2.0f);
    // The counts all divide 25000 exactly, giving steps of 25000, 12500, 2500 and 25 ms. A count
    // such as 3 would give 3 * 8333 = 24999 ms, and the pass would end 1 ms before the end of the
    // move.
    for (const int steps : {1, 2, 10, 1000}) {
        SCOPED_TRACE(steps);
        // The same avatar serves all the passes, and the one before ended on the target. Back at
        // the origin with no turn, half time means x = 5 and 1 radian again.
        a.m_pTransform->translation.setValue(0, 0, 0);
        a.m_pTransform->rotation.setValue(SbRotation());
        a.MoveTo(SbVec3f(10, 0, 0), turn);  // 50 s
        for (int i = 0; i < steps; ++i) {
            m_now += 25000 / steps;  // to half time: a = 0.5
            a.AnimateMove();
        }
        const SbVec3f reached = Position();
        const SbRotation turned = a.m_pTransform->rotation.getValue();
        EXPECT_NEAR(reached[0], 5.0f, 1e-3f);
        EXPECT_TRUE(turned.equals(SbRotation(SbVec3f(0, 1, 0), 1.0f), 1e-4f));
        // No time has passed, so the pose must be equal to the last bit, not merely near. An
        // easing that took half of the remaining distance per call would go from 5 to 7.5 here.
        a.AnimateMove();
        EXPECT_EQ(Position(), reached) << "a second step at the same time moved the avatar";
        EXPECT_TRUE(a.m_pTransform->rotation.getValue() == turned);
        EXPECT_EQ(a.m_currentPos, reached);
        // Now the full 50 s have gone by since MoveTo, so the target is expected exactly, without
        // a tolerance.
        m_now += 25000;
        a.AnimateMove();
        EXPECT_EQ(Position(), SbVec3f(10, 0, 0));
        EXPECT_EQ(a.m_nUpdateState, 0);
    }
}

TEST_F(AvatarTest, ASecondMoveStartsFromWhereTheFirstHadGot) {
    a.MoveTo(SbVec3f(10, 0, 0), SbRotation());
    m_now += 25000;
    a.AnimateMove();
    const SbVec3f reached = Position();
    a.MoveTo(SbVec3f(0, 0, 10), SbRotation());
    // The second MoveTo starts its own count from zero and takes the place reached, about x = 5,
    // as its start. If it kept the old start or the old elapsed time, the avatar would jump at the
    // next step.
    EXPECT_EQ(testsupport::Probe(a).m_frames, 0.0f);
    EXPECT_EQ(a.m_currentPos, reached);
    // 10 ms of 50 s is a share of 0.0002, about 0.001 of the 5 units back to x = 0, well inside
    // the 0.01 allowed.
    m_now += 10;  // a step at once barely moves
    a.AnimateMove();
    EXPECT_NEAR(Position()[0], reached[0], 0.01f);
}

TEST_F(AvatarTest, MessagesActByTypeAndSwitch) {
    CAvatarMessage move;
    move.m_nType = 23;
    move.m_targetPosition.setValue(1, 2, 3);
    // With an interval of 0.01 s a move lands inside HandleMessage, so the checks on movement need
    // no step of the clock.
    g_movementInterval = 1;
    // The flag is set directly and not through SetShown, so this checks the switch alone, with no
    // swap of nodes in the scene.
    a.m_bShown = 0;
    a.HandleMessage(move);
    EXPECT_EQ(Position(), SbVec3f(0, 0, 0)) << "a hidden user moved";
    a.m_bShown = 1;
    a.HandleMessage(move);
    EXPECT_EQ(Position(), SbVec3f(1, 2, 3));

    CAvatarMessage text;
    text.m_nType = 11;
    text.m_strText = "hello";
    a.m_bText = 0;
    a.HandleMessage(text);
    EXPECT_TRUE(testsupport::Probe(a).m_textQueue.empty());
    a.m_bText = 1;
    a.HandleMessage(text);
    text.m_nType = 21;  // broadcast text is shown but not kept
    a.HandleMessage(text);
    ASSERT_EQ(testsupport::Probe(a).m_textQueue.size(), 1u);
    EXPECT_EQ(testsupport::Probe(a).m_textQueue[0]->m_strText, "hello");
    EXPECT_EQ(testsupport::Probe(a).m_textQueue[0]->m_nState, MESSAGE_KEPT);
    EXPECT_EQ(a.m_nPresence, 2);
    // Taking a text hands its ownership to the caller and removes it from the queue. On an empty
    // queue the result is a null pointer, which the second call checks and which other code can
    // use to end a loop.
    std::unique_ptr<CAvatarMessage> first = a.TakeQueuedText();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->m_strText, "hello");
    EXPECT_FALSE(a.TakeQueuedText());

    // Back to type 11, since type 21 is not kept and could not fill the queue. The same message
    // object can be sent again and again because the queue owns separate objects.
    text.m_nType = 11;
    for (size_t i = 0; i < CAvatar::kMaxQueuedTexts + 5; ++i) a.HandleMessage(text);
    EXPECT_EQ(testsupport::Probe(a).m_textQueue.size(), CAvatar::kMaxQueuedTexts)
        << "a flood grew the queue";
}

// The queue keeps no more bytes than the In box shows: the latest texts, a text longer
// than that cut to it.
TEST_F(AvatarTest, TheTextQueueIsBoundedInBytes) {
    // Sums the text bytes from the live queue at each call, so it can be asked again after every
    // message.
    auto queued = [&] {
        size_t n = 0;
        for (const auto& t : testsupport::Probe(a).m_textQueue) n += t->m_strText.size();
        return n;
    };
    CAvatarMessage text;
    text.m_nType = 11;
    // The order matters. The 7 byte text follows one that fills the bound by itself, so the older
    // text has to go before the new one fits. 4 << 20 is 4 MiB.
    const size_t sizes[] = {100 * 1024, 4 << 20, 1, multiuser::kMaxShownText, 7};
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        text.m_strText = std::string(size, 'y');
        a.HandleMessage(text);
        EXPECT_LE(queued(), multiuser::kMaxShownText);
        ASSERT_FALSE(testsupport::Probe(a).m_textQueue.empty());
        EXPECT_EQ(testsupport::Probe(a).m_textQueue.back()->m_strText.size(),
                  std::min(size, multiuser::kMaxShownText))
            << "the latest text is kept, cut to the bound";
    }
    // Taken off, room again.
    while (a.TakeQueuedText()) {}
    // Two halves add up to the bound at most, so both must stay. If the older text were dropped
    // already when the sum equals the bound, one would be left for an even bound.
    text.m_strText = std::string(multiuser::kMaxShownText / 2, 'z');
    a.HandleMessage(text);
    a.HandleMessage(text);
    EXPECT_EQ(testsupport::Probe(a).m_textQueue.size(), 2u);
}

// What another user sends, on one line and cut at a whole character.
TEST(ReceivedText, OneLineAtMostSoManyBytes) {
    struct Case {
        std::string in;
        size_t max;
        std::string out;
    };
    // CR and LF become one blank apiece, hence two blanks in the second case. Bytes that do not
    // form valid UTF-8 are read singly as Latin-1: E9 becomes C3 A9. A hex escape in a literal
    // runs on through following hex digits, so the letters placed right after one here (t, x) are
    // not hex digits.
    const Case cases[] = {
        {"plain", 100, "plain"},
        {"a\r\nb", 100, "a  b"},
        {"cut here", 3, "cut"},
        {"\xC3\xA9\xC3\xA9", 3, "\xC3\xA9"},            // never half of a character
        {"\xE2\x82\xAC!", 2, ""},                       // a euro sign does not fit in 2
        {"\xF0\x9F\x98\x80x", 5, "\xF0\x9F\x98\x80x"},  // four bytes kept whole
        {"\xe9t\xe9", 100, "\xC3\xA9t\xC3\xA9"},        // Latin-1 read as the In box does
        {"\xC0\xAF", 100, "\xC3\x80\xC2\xAF"},          // an overlong form is not UTF-8
        {"\xED\xA0\x80", 100, "\xC3\xAD\xC2\xA0 "},     // nor is a surrogate (0x80 a C1)
        {"", 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(multiuser::OneLine(c.in, c.max), c.out);
    }
}

// A block of sound messages of `total` bytes: one data message.
std::unique_ptr<CAvatarMessage> SoundBlock(uint32_t total) {
    // Byte 0 holds the kind and bytes 2 to 5 the length, which counts the whole block, header
    // included. So total must be at least 6; the smallest used below is 7. The trailing
    // parentheses on new zero the bytes that are not set here.
    auto m = std::make_unique<CAvatarMessage>();
    m->m_nType = 12;
    std::unique_ptr<uint8_t[]> b(new uint8_t[total]());
    b[0] = 2;  // data
    // Offset 2 is not aligned for a 32-bit value, so the length is copied in bytewise, in the byte
    // order of the machine.
    std::memcpy(&b[2], &total, 4);
    m->SetData(std::move(b), total);
    return m;
}

TEST_F(AvatarTest, TheVoiceStreamIsReadyPast1024QueuedBytes) {
    // Set before the first sound message, because the stream is expected to carry this window as
    // the one to notify once audio has been taken in.
    a.m_hFrameWnd = 77;
    a.m_bAudio = 0;
    a.HandleMessage(*SoundBlock(2000));
    EXPECT_EQ(testsupport::Probe(a).m_pSoundStream->GetQueuedBytes(), 0)
        << "audio of a muted user was taken in";
    a.m_bAudio = 1;
    // Exactly 1024 queued bytes are not yet enough: the limit must be exceeded. The next block
    // brings 1024 + 7 = 1031, and the stream is handed out.
    a.HandleMessage(*SoundBlock(1024));
    EXPECT_EQ(testsupport::Probe(a).m_pSoundStream->m_hNotifyWnd, 77u);
    EXPECT_EQ(a.GetReadyStream(), nullptr);
    a.HandleMessage(*SoundBlock(7));
    EXPECT_EQ(testsupport::Probe(a).m_pSoundStream->GetQueuedBytes(), 1031);
    EXPECT_EQ(a.GetReadyStream(), testsupport::Probe(a).m_pSoundStream.get());
    // The audio switch counts at both ends: it stops blocks on arrival and it also withholds a
    // stream that was ready a moment ago.
    a.m_bAudio = 0;
    EXPECT_EQ(a.GetReadyStream(), nullptr);
}

TEST_F(AvatarTest, ShowingTwiceLeavesTheModelAndHidingSwapsInTheSubstitute) {
    a.SetShown(1);
    a.SetShown(1);
    // findChild gives the index of a child, or -1. Index 3 lies right after the transform at index
    // 2, and in a separator a transform acts on what follows it, so model and substitute must both
    // stand there to be placed with the avatar.
    EXPECT_EQ(a.m_pRoot->findChild(a.m_pModel), 3);
    a.SetShown(0);
    EXPECT_EQ(a.m_pRoot->findChild(a.m_pModel), -1);
    EXPECT_EQ(a.m_pRoot->findChild(testsupport::Probe(a).m_pSubstitute), 3);
    a.SetShown(0);
    EXPECT_EQ(a.m_pRoot->findChild(testsupport::Probe(a).m_pSubstitute), 3);
    a.SetShown(1);
    EXPECT_EQ(a.m_pRoot->findChild(a.m_pModel), 3);
}

TEST(AvatarLife, TheAvatarReleasesItsNodesAndQueuedText) {
    SoSeparator* root;
    {
        CAvatar a;
        multiuser::AvatarNodes n =
            multiuser::BuildAvatarNodes("", "x", SbVec3f(0, 0, 0), SbRotation());
        a.m_pRoot = root = n.root;
        a.m_pTransform = n.transform;
        a.m_pModel = n.model;
        // This extra reference keeps the root alive past the avatar, so that its count can still
        // be read. The count is 2 here, one from BuildAvatarNodes and this one, and 1 once the
        // avatar has let go.
        root->ref();
        EXPECT_EQ(root->getRefCount(), 2);
        CAvatarMessage text;
        text.m_nType = 11;
        a.HandleMessage(text);
    }
    EXPECT_EQ(root->getRefCount(), 1);
    root->unref();
}

// --- the model screen -----------------------------------------------------------------

struct ScreenCase {
    const char* name;
    std::string body;  // after the header
    // A refusal shows as an empty result together with a reason; an accepted model leaves the
    // reason empty.
    bool refused;
    // Plain substrings, so a short entry in dropped must not occur by chance in text that is
    // allowed to stay. A refused case leaves this list empty, as nothing can be found in an empty
    // result.
    std::vector<std::string> kept;     // must stay in the screened text
    std::vector<std::string> dropped;  // must not
};

// Nested(2) gives "Separator { Separator { Cube {} } }". The cases use 20 levels, which pass, and
// 40, which are refused, so the depth limit lies between them.
std::string Nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "Separator { ";
    s += "Cube {}";
    for (int i = 0; i < depth; ++i) s += " }";
    return s;
}

TEST(AvatarModelScreen, CasesOfOutsideInput) {
    // Outside content is either cut out, with the rest kept, or the whole model is refused. A USE
    // goes with its dropped DEF, since the name would no longer be defined. Among the numbers,
    // 1e999 is past the range of a double, and the image of 32767 * 32767 * 4 = 4,294,705,156
    // bytes is past a signed 32-bit size although its text is tiny.
    const std::vector<ScreenCase> cases = {
        {"plain",
         "Separator { Material { diffuseColor 1 0 0 } Cube { width 2 } }",
         false,
         {"Material", "diffuseColor 1 0 0", "Cube", "width 2"},
         {}},
        {"inline dropped",
         "Separator { WWWInline { name \"http://127.0.0.1:9/a.wrl\" } Cube {} }",
         false,
         {"Cube"},
         {"WWWInline", "127.0.0.1"}},
        {"anchor keeps its children, not its link",
         "WWWAnchor { name \"http://127.0.0.1:9/x.wrl\" description \"d\" map POINT Sphere {} }",
         false,
         {"Separator", "Sphere"},
         {"WWWAnchor", "127.0.0.1", "POINT", "description"}},
        {"texture keeps its image, not its file",
         "Separator { Texture2 { filename \"http://127.0.0.1:9/t.gif\" image 1 1 3 0xff0000 "
         "wrapS CLAMP } Cube {} }",
         false,
         {"Texture2", "image 1 1 3 0xff0000", "wrapS CLAMP"},
         {"filename", "127.0.0.1"}},
        {"unquoted texture file",
         "Texture2 { filename /etc/passwd }",
         false,
         {"Texture2"},
         {"/etc/passwd"}},
        {"nodes of other kinds go",
         "Separator { File { name \"/etc/passwd\" } "
         "PerspectiveCamera { position 0 0 9 } PointSet { numPoints 1000 } Cube {} }",
         false,
         {"Cube"},
         {"File", "passwd", "Camera", "PointSet"}},
        {"unknown extension node goes",
         "Separator { Custom { fields [ SFString url ] url "
         "\"http://127.0.0.1:9/\" } Cone {} }",
         false,
         {"Cone"},
         {"Custom", "url"}},
        {"a use of a dropped node goes with it",
         "Separator { DEF I WWWInline { name \"http://127.0.0.1:9/\" } USE I DEF C Cube {} USE C }",
         false,
         {"DEF C Cube", "USE C"},
         {"USE I", "WWWInline"}},
        {"a DEF inside a dropped node is dropped",
         "Separator { Custom { DEF K Cube {} } USE K Sphere {} }",
         false,
         {"Sphere"},
         {"USE K"}},
        {"label", "Separator { Cube {} } Text2 { string \"x\" }", false, {"Text2"}, {}},
        {"DEF/USE cycle", "DEF A Separator { USE A }", true, {}, {}},
        {"nested too deeply", Nested(40), true, {}, {}},
        {"nested within bounds", Nested(20), false, {"Cube"}, {}},
        {"NaN", "Translation { translation nan 0 0 }", true, {}, {}},
        {"infinite number", "Translation { translation 1e999 0 0 }", true, {}, {}},
        {"long number",
         "Translation { translation " + std::string(100, '1') + " 0 0 }",
         true,
         {},
         {}},
        {"long name", "DEF " + std::string(300, 'n') + " Cube {}", true, {}, {}},
        {"index out of range",
         "IndexedFaceSet { coordIndex [ 0, 1, 2147483647, -1 ] }",
         true,
         {},
         {}},
        {"inline image too large", "Texture2 { image 32767 32767 4 }", true, {}, {}},
        {"unended string", "Info { string \"abc }", true, {}, {}},
        {"unended node", "Separator { Cube {}", true, {}, {}},
        {"nothing left", "WWWInline { name \"x.wrl\" }", true, {}, {}},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        const std::string out = multiuser::ScreenAvatarModel(kModelHeader + c.body, &why);
        EXPECT_EQ(out.empty(), c.refused) << why << "\n" << out;
        if (!c.refused) {
            EXPECT_TRUE(why.empty());
        } else {
            EXPECT_FALSE(why.empty());
        }
        for (const std::string& k : c.kept) EXPECT_NE(out.find(k), std::string::npos) << k;
        for (const std::string& d : c.dropped) EXPECT_EQ(out.find(d), std::string::npos) << d;
    }
}

TEST(AvatarModelScreen, OnlyVrml1TextUnderOneMebibyte) {
    EXPECT_EQ(multiuser::ScreenAvatarModel("#Inventor V2.1 ascii\nCube {}"), "");
    EXPECT_EQ(multiuser::ScreenAvatarModel("#VRML V2.0 utf8\nShape {}"), "");
    EXPECT_EQ(multiuser::ScreenAvatarModel("Cube {}"), "");
    // The text has a good header and harmless nodes and grows to 2 MiB, so its size alone is the
    // reason for the refusal.
    std::string big = kModelHeader;
    while (big.size() < 2 * 1024 * 1024) big += "Info { string \"padding padding\" }\n";
    EXPECT_EQ(multiuser::ScreenAvatarModel(big), "");
    EXPECT_EQ(multiuser::ReadAvatarModel(big), nullptr);
}

// A global, because the callback is a plain function that cannot capture anything.
int g_fetches = 0;
void CountFetch(const SbString&, void*, SoWWWInline*) {
    ++g_fetches;
}

TEST(AvatarModelRead, NothingIsFetchedAndOnlyScreenedNodesArrive) {
    SoWWWInline::setFetchURLCallBack(&CountFetch, nullptr);
    g_fetches = 0;
    SoSeparator* m =
        multiuser::ReadAvatarModel(std::string(kModelHeader) +
                                   "Separator { WWWInline { name \"http://127.0.0.1:9/a.wrl\" } "
                                   "WWWAnchor { name \"http://127.0.0.1:9/b.wrl\" Cube {} } "
                                   "Texture2 { filename \"http://127.0.0.1:9/c.gif\" } }");
    // The callback is global to SoWWWInline. It is taken off before the ASSERT, which may leave
    // the test early and would otherwise keep it set for later tests.
    SoWWWInline::setFetchURLCallBack(nullptr, nullptr);
    ASSERT_NE(m, nullptr);
    m->ref();
    EXPECT_EQ(g_fetches, 0);
    m->unref();
}

TEST(AvatarModelRead, ASharedNodeDrawnTooOftenIsRefused) {
    // Each level uses the one below twice: 2^20 cubes drawn from a few hundred bytes.
    std::string s = std::string(kModelHeader) + "DEF L0 Cube {}\n";
    // L1 draws 2 cubes, L2 draws 4, and L20 draws 2^20 = 1,048,576. No line nests deeper than one
    // Separator, so neither the length nor the depth of the text gives the load away.
    for (int i = 1; i <= 20; ++i)
        s += "DEF L" + std::to_string(i) + " Separator { USE L" + std::to_string(i - 1) + " USE L" +
             std::to_string(i - 1) + " }\n";
    // The text screen lets it pass, so the refusal must come from a later step of ReadAvatarModel.
    EXPECT_FALSE(multiuser::ScreenAvatarModel(s).empty());
    EXPECT_EQ(multiuser::ReadAvatarModel(s), nullptr);
}

// The avatar's own screen re-writes the model token by token; Coin's reader then takes an
// unquoted string value up to the next blank, a closing brace included, so "Info { string
// }" leaves the Info open and each repetition nests the reader one level deeper (30,000 of
// them in 900 KB overflowed its stack). The world's screen reads the text as Coin does.
TEST(AvatarModelRead, TheWorldsScreenReadsItAsCoinWill) {
    // For Coin the first brace after "string" is the value and the second closes the Info, so the
    // inner Separator stays open. Read that way, 600 repetitions are 600 nested levels, where the
    // token screen sees 600 siblings.
    std::string s = std::string(kModelHeader) + "Separator { ";
    for (int i = 0; i < 600; ++i) s += "Separator { Info { string } } ";
    s += "}\n";
    EXPECT_EQ(multiuser::ReadAvatarModel(s), nullptr);

    // A shape past its coordinates is left out; the rest of the model stays.
    SoSeparator* m = multiuser::ReadAvatarModel(
        std::string(kModelHeader) +
        "Separator { Coordinate3 { point [ 0 0 0 ] } IndexedFaceSet { coordIndex [ 0, 1, 9, -1 ] } "
        "Cube { } }");
    ASSERT_NE(m, nullptr);
    // Held before the searches: applying an action refs and unrefs the root, which would delete a
    // node that has no other reference.
    m->ref();
    SoSearchAction faces;
    faces.setType(SoIndexedFaceSet::getClassTypeId());
    // With one point, index 0 alone is valid, so the face set must be gone. Absence has to hold in
    // parts that a normal traversal skips as well, hence the search of everything; for the cube
    // below, the normal traversal is enough.
    faces.setSearchingAll(TRUE);
    faces.apply(m);
    EXPECT_EQ(faces.getPath(), nullptr);
    SoSearchAction cubes;
    cubes.setType(SoCube::getClassTypeId());
    cubes.apply(m);
    EXPECT_NE(cubes.getPath(), nullptr);
    m->unref();
}

TEST(AvatarModelRead, ConeWhenNothingReadsAndLabelFromALastText2) {
    struct Case {
        const char* name;
        std::string text;
        bool read, labelled;
    };
    // The label needs a group whose last child is a Text2. A lone Text2 has no group around it,
    // and in the last case the Cube comes after the text, so both are read but not labelled.
    const std::vector<Case> cases = {
        {"garbage", "not a model", false, false},
        {"refused", std::string(kModelHeader) + "DEF A Separator { USE A }", false, false},
        {"unreadable", std::string(kModelHeader) + "Cube { width }", false, false},
        {"labelled", std::string(kModelHeader) + "Cube {} Text2 { string \"?\" }", true, true},
        {"single node", std::string(kModelHeader) + "Text2 { string \"?\" }", true, false},
        {"last not text", std::string(kModelHeader) + "Text2 {} Cube {}", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        multiuser::AvatarNodes n =
            multiuser::BuildAvatarNodes(c.text, "bob", SbVec3f(1, 2, 3), SbRotation());
        EXPECT_EQ(n.modelRead, c.read);
        EXPECT_EQ(n.labelled, c.labelled);
        ASSERT_EQ(n.root->getNumChildren(), 4);
        EXPECT_EQ(n.root->getChild(2), n.transform);
        EXPECT_EQ(n.root->getChild(3), n.model);
        EXPECT_EQ(n.transform->translation.getValue(), SbVec3f(1, 2, 3));
        // When nothing can be read, a cone stands in at the same index, so callers always get a
        // model node.
        if (!c.read) {
            EXPECT_TRUE(n.model->isOfType(SoCone::getClassTypeId()));
        }
        if (c.labelled) {
            // The casts are valid because labelled promises a group that ends in a Text2. The "?"
            // from the model has been replaced by the name of the user.
            SoGroup* g = static_cast<SoGroup*>(n.model);
            auto* t = static_cast<SoText2*>(g->getChild(g->getNumChildren() - 1));
            EXPECT_EQ(std::string(t->string[0].getString()), "bob");
        }
        EXPECT_EQ(n.model->getRefCount(), 2);  // its own and the root's
        n.model->unref();
        n.root->unref();
    }
}

}  // namespace

namespace {

TEST(AvatarModelRead, TheBundledAvatarReadsAndIsLabelled) {
    const char* src = std::getenv("TOLMEN_SOURCE_DIR");
    // Building a std::string from a null pointer is undefined, so an unset variable must stop the
    // test here.
    ASSERT_NE(src, nullptr);
    std::ifstream in(std::string(src) + "/examples/avatar.wrl", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. A file that cannot be opened gives an empty text, which the next line reports
    // before the model is blamed.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    multiuser::AvatarNodes n =
        multiuser::BuildAvatarNodes(text, "ann", SbVec3f(0, 0, 0), SbRotation());
    EXPECT_TRUE(n.modelRead);
    EXPECT_TRUE(n.labelled);
    n.model->unref();
    n.root->unref();
}

}  // namespace
