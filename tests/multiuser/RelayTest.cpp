// The test media server's relay mode with scripted users on 127.0.0.1: ids, what is
// passed to whom and with which sender id, files offered and fetched, departures.
#include <gtest/gtest.h>

#include "support/MediaRelay.h"

using namespace mu_test;

namespace {

// Joins two bytes, low byte first, so "\x2a\x00" reads as 42. The uint8_t casts stop a byte of
// 0x80 or above from being sign-extended into the high half. The caller sees to it that i + 1 lies
// inside the string.
uint16_t Get16(const std::string& s, size_t i) {
    return uint16_t(uint8_t(s[i]) | uint8_t(s[i + 1]) << 8);
}

// Frames of `type` a user got.
std::vector<ReceivedFrame> OfType(const ScriptedUser& u, uint16_t type) {
    // Copies the matches in the order of arrival, so index 0 is the oldest frame of that type and
    // index 1 the next.
    std::vector<ReceivedFrame> v;
    for (const auto& f : u.Received())
        if (f.type == type) v.push_back(f);
    return v;
}

// Counts over all frames received so far, not just new ones. To wait for a second announcement a
// test therefore asks for two, as one that was already seen still counts.
bool Got(const ScriptedUser& u, uint16_t type, size_t count = 1) {
    return u.WaitFor([&](const std::vector<ReceivedFrame>& fs) {
        size_t n = 0;
        for (const auto& f : fs) n += f.type == type;
        return n >= count;
    });
}

class RelayTest : public ::testing::Test {
protected:
    RelayTest() : relay(MediaRelay::Options()) {}
    std::unique_ptr<ScriptedUser> User() {
        auto u = std::make_unique<ScriptedUser>(relay.Port());
        // EXPECT rather than ASSERT, because the fatal form can only be used in functions that
        // return void.
        EXPECT_TRUE(u->Login());
        return u;
    }
    MediaRelay relay;
};

TEST_F(RelayTest, EachClientGetsItsIdAndLearnsWhoIsThere) {
    auto a = User();
    auto b = User();
    EXPECT_NE(a->Id(), b->Id());
    a->SendAvatarInfo("ann", "#VRML V1.0 ascii\nCube {}");
    ASSERT_TRUE(Got(*b, 1));
    // The frame header takes bytes 0 to 11, so the sender's id is at 12 and the handle starts at
    // 14.
    EXPECT_EQ(Get16(OfType(*b, 1)[0].bytes, 12), a->Id());
    // The explicit length 4 keeps the closing NUL in the comparison; built from the literal alone,
    // the string would end at "ann".
    EXPECT_EQ(OfType(*b, 1)[0].bytes.substr(14, 4), std::string("ann\0", 4));
    // A later user is told of those present once it is logged in.
    auto c = User();
    ASSERT_TRUE(Got(*c, 1));
    EXPECT_EQ(Get16(OfType(*c, 1)[0].bytes, 12), a->Id());
    // Checked only after b and c have been told of a, which gives a wrong echo time to arrive.
    EXPECT_TRUE(OfType(*a, 1).empty()) << "a user was told about itself";
    ASSERT_TRUE(relay.WaitFor([&] { return relay.Clients().size() == 3; }));
    EXPECT_EQ(relay.Clients()[0].handle, "ann");
}

TEST_F(RelayTest, MovesTextsAndSoundGoWithTheSendersIdToWhomTheyAreFor) {
    auto a = User();
    auto b = User();
    auto c = User();
    const float pos[3] = {1, 2, 3};
    // A forged id in the move is replaced by the real sender's.
    std::string forged = U16(999);
    // Entries 0, 4 and 8 are the diagonal of the 3x3 matrix, giving the identity; entries 9 to 11
    // are a position of zero.
    for (int i = 0; i < 12; ++i) forged += F32(i == 0 || i == 4 || i == 8 ? 1.0f : 0.0f);
    a->SendRaw(Frame(23, forged));
    ASSERT_TRUE(Got(*b, 23) && Got(*c, 23));
    EXPECT_EQ(Get16(OfType(*b, 23)[0].bytes, 12), a->Id());
    // 12 bytes of header, 2 of sender id and 12 floats of 4 bytes: 12 + 2 + 48 = 62.
    EXPECT_EQ(OfType(*b, 23)[0].length, 62u);
    a->SendMove(pos);

    a->SendText({b->Id()}, "just for b");
    ASSERT_TRUE(Got(*b, 11));
    const std::string t = OfType(*b, 11)[0].bytes;
    EXPECT_EQ(Get16(t, 12), a->Id());
    // The recipient list is gone from the passed frame: the sender's id stands at 12 and the text
    // follows at once, 10 letters and a NUL.
    EXPECT_EQ(t.substr(14), std::string("just for b\0", 11));
    a->SendAudio({c->Id(), b->Id()}, std::string("\x02\x00\x08\x00\x00\x00zz", 8));
    ASSERT_TRUE(Got(*c, 12) && Got(*b, 12));
    EXPECT_EQ(OfType(*c, 12)[0].bytes.substr(14), std::string("\x02\x00\x08\x00\x00\x00zz", 8));
    a->SendRaw(Frame(21, U16(a->Id()) + Str("to all")));
    ASSERT_TRUE(Got(*c, 21) && Got(*b, 21));
    // By now c has later frames from a, so a text passed on to the wrong user has had its chance
    // to show up.
    EXPECT_TRUE(OfType(*c, 11).empty()) << "a text went to someone it was not for";
    EXPECT_TRUE(OfType(*a, 21).empty());
}

TEST_F(RelayTest, FilesAreOfferedAndFetchedByRequest) {
    auto a = User();
    auto b = User();
    auto c = User();
    // As sent, the body is a recipient count of 1, the recipient's id, the name with its NUL, then
    // the content. The offer carries only sender, transfer id and name; b gets the content by
    // naming that sender and transfer in a frame 42.
    a->SendRaw(Frame(15, U16(1) + U16(b->Id()) + Str("/home/ann/hello.wav") + "RIFFdata"));
    ASSERT_TRUE(Got(*b, 32));
    const std::string offer = OfType(*b, 32)[0].bytes;
    EXPECT_EQ(Get16(offer, 12), a->Id());
    const uint16_t transfer = Get16(offer, 14);
    EXPECT_EQ(offer.substr(16), Str("/home/ann/hello.wav"));
    b->SendRaw(Frame(42, U16(a->Id()) + U16(transfer)));
    ASSERT_TRUE(Got(*b, 15));
    const std::string file = OfType(*b, 15)[0].bytes;
    EXPECT_EQ(Get16(file, 12), a->Id());
    EXPECT_EQ(Get16(file, 14), transfer);
    EXPECT_EQ(file.substr(16), "RIFFdata");
    EXPECT_TRUE(OfType(*c, 32).empty());

    // The broadcast form reaches everyone else.
    a->SendRaw(Frame(24, U16(a->Id()) + Str("notes.txt") + "text"));
    ASSERT_TRUE(Got(*b, 31) && Got(*c, 31));
    EXPECT_TRUE(OfType(*a, 31).empty());
}

TEST_F(RelayTest, DeparturesAreAnnouncedAndAWorldChangeReannouncesTheOthers) {
    auto a = User();
    auto b = User();
    auto c = User();
    b->SendAvatarInfo("bob", "#VRML V1.0 ascii\nCone {}");
    ASSERT_TRUE(Got(*a, 1));
    a->SendRaw(Frame(8, Str("http://worlds.test/other.wrl") + std::string(48, '\0')));
    // The announcement of b that came before the world change is still in the list, so the new one
    // is the second, at index 1.
    ASSERT_TRUE(Got(*a, 1, 2));
    EXPECT_EQ(Get16(OfType(*a, 1)[1].bytes, 12), b->Id());

    b->Leave();
    ASSERT_TRUE(Got(*a, 2) && Got(*c, 2));
    EXPECT_EQ(Get16(OfType(*a, 2)[0].bytes, 12), b->Id());
    c->Drop();  // gone without a word
    ASSERT_TRUE(Got(*a, 2, 2));
    EXPECT_EQ(Get16(OfType(*a, 2)[1].bytes, 12), c->Id());
    relay.SendAllLeft();
    ASSERT_TRUE(Got(*a, 3));
}

TEST_F(RelayTest, ABrokenStreamEndsOnlyItsSender) {
    auto a = User();
    auto b = User();
    // The marker is right but the length of 5 is less than the 12 bytes of the header, so no frame
    // can be cut from the stream. The other user sees this as a departure.
    a->SendRaw("\r\n" + U32(5) + "garbage!");
    ASSERT_TRUE(Got(*b, 2));
    b->SendText({b->Id()}, "still here");
    ASSERT_TRUE(relay.WaitFor([&] { return relay.FramesFrom(b->Id()).size() == 1; }));
}

}  // namespace
