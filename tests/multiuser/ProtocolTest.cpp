// The wire format without sockets: opening texts, outgoing lengths, the first
// answer's scan, bounded decoding, rotations, the error tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <Inventor/SbMatrix.h>
#include <Inventor/SbRotation.h>
#include <Inventor/SoDB.h>

#include "multiuser/Avatar.h"
#include "multiuser/AvatarMessage.h"
#include "multiuser/MuProtocol.h"
#include "multiuser/MultiUserSession.h"

namespace {

// GoogleTest runs SetUp once before the first test and TearDown once after the last, so Coin is
// initialised before any test uses a rotation, a matrix or a decoded record.
struct CoinEnvironment : ::testing::Environment {
    void SetUp() override { SoDB::init(); }
    void TearDown() override { SoDB::finish(); }
};
// Registration has to happen before RUN_ALL_TESTS, so it is done by this namespace-scope
// initialiser. GoogleTest takes ownership of the environment, so nothing here may delete it; the
// pointer exists only to give the call a place to run.
const auto* const kCoin = ::testing::AddGlobalTestEnvironment(new CoinEnvironment);

std::string Bytes(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}
// The length sits at offset 2, right behind the leading CR LF, and counts the whole message
// including those two bytes and the rest of the 12-byte header.
uint32_t LengthField(const std::vector<uint8_t>& v) {
    return multiuser::MuGetU32(v.data() + 2);
}
uint16_t TypeField(const std::vector<uint8_t>& v) {
    return multiuser::MuGetU16(v.data() + 10);
}

TEST(OpeningTexts, GoldenBytes) {
    // Whole texts are compared, so header order, the spaces and tabs before line ends and the
    // closing blank line are all pinned. The POST text carries two raw bytes after the blank line,
    // the 16-bit argument with its low byte first: 0x1234 becomes 34 12.
    EXPECT_EQ(multiuser::MuBuildGetText("media.example.org"),
              std::string("GET http://media.example.org/ HTTP/1.0\r\n"
                          "Proxy-Connection:Keep-Alive\r\n"
                          "User-Agent:Tolmen/2.0\r\n"
                          "Accept:*.*\r\n\r\n"));
    EXPECT_EQ(multiuser::MuBuildPostText("media.example.org", 0x1234),
              std::string("POST http://media.example.org/ HTTP/1.0\r\n"
                          "HTTP/1.0 200 Document follows\t\r\n"
                          "Proxy-Connection:Keep-Alive\r\n"
                          "Date: Mon, 27 May 1996 18:10:57 GMT \r\n"
                          "Content-type: x-world/x-vrml \r\n"
                          "Last-modified: Tue, 02 Apr 1996 22:19:07 GMT \r\n"
                          "Content-length: 444338055\t\r\n\r\n"
                          "\x34\x12"));
}

TEST(OpeningTexts, AddressesLongerThanTheBuffersAreRefused) {
    // The two openings have separate limits: 38 characters for GET, the figure
    // MuMaxServerAddressLength reports, and 790 for POST. One character more yields an empty
    // string rather than a shortened address.
    EXPECT_EQ(multiuser::MuMaxServerAddressLength(), 38u);
    EXPECT_FALSE(multiuser::MuBuildGetText(std::string(38, 'a')).empty());
    EXPECT_TRUE(multiuser::MuBuildGetText(std::string(39, 'a')).empty());
    EXPECT_FALSE(multiuser::MuBuildPostText(std::string(790, 'a'), 1).empty());
    EXPECT_TRUE(multiuser::MuBuildPostText(std::string(791, 'a'), 1).empty());
}

TEST(OutgoingMessages, LengthOfEveryType) {
    const float rot[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float pos[3] = {1, 2, 3};
    // A recipient list starts with its count, followed by that many ids. The builders take its
    // size in bytes, hence sizeof: this one is 4 bytes and the next 8.
    const uint16_t one[] = {1, 77};
    const uint16_t three[] = {3, 5, 6, 7};
    const uint8_t data[40] = {};
    multiuser::MuAvatarInfo info;
    info.handle = "ann";
    info.worldUrl = "http://w.test/a.wrl";
    info.ipAddress = "10.0.0.1";
    info.profile[multiuser::MU_PROFILE_NAME] = "Ann";
    info.modelText = "#VRML V1.0 ascii\n";

    struct Case {
        const char* what;
        std::vector<uint8_t> msg;
        uint16_t type;
        uint32_t length;
    };
    // Expected lengths are spelled out as sums. For type 1, 74 is the 12-byte header, a 48-byte
    // block and 14 string terminators; then come handle 3, AVATAR.WRL 10, URL 19, address 8, one
    // profile entry "Ann" 3, nine entries sent as N/A, the model text 17 and one closing byte, 162
    // in all. For type 8, 61 is header 12, terminator 1, nine rotation floats 36 and three
    // position floats 12.
    const Case cases[] = {
        {"1", multiuser::MuBuildAvatarInfo(info, 7), 1, 74 + 3 + 10 + 19 + 8 + 3 + 9 * 3 + 17 + 1},
        {"5", multiuser::MuBuildLeave(7), 5, 12},
        {"8", multiuser::MuBuildWorldChange("http://w.test/a.wrl", rot, pos, 7), 8, 61 + 19},
        {"11 empty line", multiuser::MuBuildText(one, sizeof one, "", 7), 11, 15 + 2 * 1},
        {"11", multiuser::MuBuildText(three, sizeof three, "hello", 7), 11, 13 + (2 + 6) + 5},
        {"12", multiuser::MuBuildAudio(three, sizeof three, data, 40, 7), 12, 12 + (2 + 6) + 40},
        {"14", multiuser::MuBuildFile(14, one, sizeof one, "/tmp/a.txt", data, 40, 7), 14,
         13 + 4 + 10 + 40},
        {"15", multiuser::MuBuildFile(15, three, sizeof three, "b.wav", data, 3, 7), 15,
         13 + 8 + 5 + 3},
        {"17", multiuser::MuBuildFile(17, one, sizeof one, "c.avi", data, 0, 7), 17, 13 + 4 + 5},
        {"23", multiuser::MuBuildMove(9, rot, pos, 7), 23, 62},
        {"41", multiuser::MuBuildRequest(41, 3, 4, 7), 41, 16},
        {"42", multiuser::MuBuildRequest(42, 3, 4, 7), 42, 16},
        {"43", multiuser::MuBuildRequest(43, 3, 4, 7), 43, 16},
        {"44", multiuser::MuBuildRequest(44, 3, 4, 7), 44, 16},
        {"45", multiuser::MuBuildRequest(45, 3, 4, 7), 45, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The checks below index up to byte 11, and a builder that refuses its input returns an
        // empty vector, so this must be an ASSERT that ends the test before those reads.
        ASSERT_GE(c.msg.size(), 12u);
        EXPECT_EQ(c.msg.size(), c.length);
        EXPECT_EQ(LengthField(c.msg), c.length);
        EXPECT_EQ(TypeField(c.msg), c.type);
        EXPECT_EQ(c.msg[0], '\r');
        EXPECT_EQ(c.msg[1], '\n');
        EXPECT_EQ(multiuser::MuGetU32(c.msg.data() + 6), 7u);
    }
}

TEST(OutgoingMessages, FieldsInPlace) {
    const float rot[9] = {0.5f, 0, 0, 0, 1, 0, 0, 0, 1};
    const float pos[3] = {1, 2, 3};
    std::vector<uint8_t> move = multiuser::MuBuildMove(0xBEEF, rot, pos, 7);
    // Layout of the move message: id at 12, nine rotation floats from 14 to 49, three position
    // floats from 50 to 61. The first rotation float and the last position float, at 58, pin both
    // ends.
    EXPECT_EQ(multiuser::MuGetU16(move.data() + 12), 0xBEEF);
    float f;
    std::memcpy(&f, move.data() + 14, 4);
    EXPECT_EQ(f, 0.5f);
    std::memcpy(&f, move.data() + 58, 4);
    EXPECT_EQ(f, 3.0f);

    std::vector<uint8_t> req = multiuser::MuBuildRequest(44, 0x0102, 0x0304, 7);
    // Both 16-bit arguments go out low byte first, in argument order. Using four different byte
    // values makes a swap of bytes or of fields visible.
    EXPECT_EQ(Bytes(req).substr(12), std::string("\x02\x01\x04\x03", 4));

    const uint16_t list[] = {2, 0x0A0B, 0x0C0D};
    // Count, two ids and then a single NUL: an empty line still sends its terminator. The explicit
    // length 7 keeps the std::string from stopping at the first zero byte.
    EXPECT_EQ(Bytes(multiuser::MuBuildText(list, sizeof list, "", 7)).substr(12),
              std::string("\x02\x00\x0B\x0A\x0D\x0C\x00", 7));

    multiuser::MuAvatarInfo info;
    info.handle = "h";
    std::string body = Bytes(multiuser::MuBuildAvatarInfo(info, 7)).substr(12);
    // With only the handle set, the URL and address go out as bare terminators: 2 bytes for "h",
    // 11 for AVATAR.WRL and 2 empty strings make 15. The 48-byte block follows, and then the ten
    // profile entries, where an empty one is replaced by N/A.
    EXPECT_EQ(body.substr(0, 15), std::string("h\0AVATAR.WRL\0\0\0", 15));
    std::string na;
    for (int i = 0; i < 10; ++i) na += std::string("N/A\0", 4);
    EXPECT_EQ(body.substr(15 + 48, 40), na);
}

TEST(OutgoingMessages, RecipientListsOutsideOneTo1024AreNotBuilt) {
    // The vector has room for 1025 ids, so the refusal at 1025 comes from the count limit and not
    // from a list that is too short for its count.
    std::vector<uint16_t> list(1 + 1025, 1);
    list[0] = 0;
    EXPECT_TRUE(multiuser::MuBuildText(list.data(), 2 * list.size(), "x", 0).empty());
    list[0] = 1025;
    EXPECT_TRUE(multiuser::MuBuildText(list.data(), 2 * list.size(), "x", 0).empty());
    list[0] = 1024;
    // The byte size passed is still 2052, but only the counted part is sent: 2 bytes of count and
    // 1024 ids of 2 bytes. With 13 fixed bytes and one character of text that gives 2064.
    EXPECT_EQ(multiuser::MuBuildText(list.data(), 2 * list.size(), "x", 0).size(),
              13u + 2 + 2048 + 1);
    list[0] = 3;
    // Three ids need 2 + 6 = 8 bytes and only 6 are declared, so the builder must refuse instead
    // of reading past the size it was given.
    EXPECT_TRUE(multiuser::MuBuildText(list.data(), 6, "x", 0).empty())
        << "list shorter than its count";
}

TEST(Rotations, NineFloatsRowByRowRoundTrip) {
    // An axis with three different components gives a matrix that is not symmetric, so sending
    // columns in place of rows would fail the comparison.
    SbRotation r(SbVec3f(1, 2, 3), 0.7f);
    float m[9];
    multiuser::MuRotationToWire(r, m);
    SbMatrix mat;
    r.getValue(mat);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) EXPECT_EQ(m[row * 3 + col], mat[row][col]);
    SbRotation back = multiuser::MuRotationFromWire(m);
    // A quaternion and its negation describe the same rotation, and the way back through a matrix
    // may return either one. Both are accepted, with a tolerance for rounding.
    EXPECT_TRUE(back.equals(r, 1e-5f) || back.equals(SbRotation(-r.getValue()[0], -r.getValue()[1],
                                                                -r.getValue()[2], -r.getValue()[3]),
                                                     1e-5f));
}

// --- the first answer ---------------------------------------------------------

std::string Frame(uint16_t type, const std::string& body) {
    // Builds a message as it arrives: CR LF, the total length low byte first, four fixed id bytes,
    // the type low byte first, then the body. The length includes the 12 header bytes, so a 4-byte
    // body gives 16.
    std::string s = "\r\n";
    uint32_t len = uint32_t(12 + body.size());
    for (int i = 0; i < 4; ++i) s += char(len >> (8 * i));
    s += std::string("\x01\x02\x03\x04", 4);
    s += char(type & 0xff);
    s += char(type >> 8);
    return s + body;
}

int Scan(const std::string& s) {
    return FindStreamStart(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

TEST(FirstAnswer, FindsTheStreamStart) {
    // The expected start is 6 bytes into the message, at the id that follows CR LF and the length.
    // Behind an HTTP header, the header's size is added. The scan answers 0 for "nothing found
    // yet" and -1 for an error text, so a caller must tell these two apart.
    const std::string seven = Frame(7, std::string("\x2a\x00\xc4\x09", 4));
    const std::string header = "HTTP/1.0 200 OK\r\nServer: x\r\n\r\n";
    struct Case {
        const char* what;
        std::string answer;
        int start;
    } cases[] = {
        {"message 7 alone", seven, 6},
        {"behind an HTTP header", header + seven, int(header.size()) + 6},
        {"message 6 with a body", Frame(6, "abcd"), 6},
        {"message 6 of 12 bytes", Frame(6, ""), 6},
        {"message 6 of 12 bytes behind a header", header + Frame(6, ""), int(header.size()) + 6},
        {"14-byte message 7", Frame(7, std::string("\x2a\x00", 2)), 6},
        {"message 7 not yet whole", seven.substr(0, 15), 0},
        {"other types are no start", Frame(9, "abcd"), 0},
        {"error in fewer than 16 bytes waits", "500 error", 0},
        {"error in any case", "HTTP/1.0 500 Internal ErRoR here", -1},
        {"error after a NUL is not seen", std::string("HTTP/1.0 500 xx\0error", 21), 0},
        {"a start beats an error text", "error error error" + seven, 17 + 6},
        {"start at offset 1007", std::string(1001, 'x') + seven, 1007},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Scan(c.answer), c.start);
    }
}

// --- decoding, bounded by the message -------------------------------------------

bool Decode(const std::string& frame, CAvatarMessage& rec) {
    // The pointer skips CR LF and the length field, while the size passed is that of the whole
    // frame. The message therefore ends at pointer + size - 6, and the decoder has to allow for
    // those 6 bytes.
    return multiuser::MuDecodeMessage(reinterpret_cast<const uint8_t*>(frame.data()) + 6,
                                      uint32_t(frame.size()), rec);
}

std::string AvatarInfoBody(const std::string& handle) {
    // Incoming bodies start with the sender's id, which outgoing ones lack. The model text at the
    // end has no terminator, so decoding it relies on the message length alone.
    std::string b = std::string("\x09\x00", 2) + handle + '\0' + "AVATAR.WRL" + '\0' + "u" + '\0' +
                    "1.2.3.4" + '\0';
    b += std::string(48, '\0');
    for (int i = 0; i < 10; ++i) b += std::string("v") + '\0';
    return b + "model";
}

TEST(Decoding, StringsOfAtMost127Characters) {
    CAvatarMessage rec;
    EXPECT_TRUE(Decode(Frame(1, AvatarInfoBody(std::string(127, 'h'))), rec));
    ASSERT_TRUE(rec.m_pAvatar);
    EXPECT_EQ(rec.m_pAvatar->m_strHandle.size(), 127u);
    EXPECT_EQ(rec.m_strText, "model");
    CAvatarMessage rec2;
    // One character over the limit rejects the entire message; the string is not shortened on
    // receipt. This is why the sending side has to cut.
    EXPECT_FALSE(Decode(Frame(1, AvatarInfoBody(std::string(128, 'h'))), rec2));

    CAvatarMessage offer;
    EXPECT_TRUE(Decode(Frame(31, std::string("\x01\x00\x02\x00", 4) + std::string(127, 'f') + '\0'),
                       offer));
    EXPECT_EQ(offer.m_strFileName.size(), 127u);
    EXPECT_FALSE(Decode(
        Frame(31, std::string("\x01\x00\x02\x00", 4) + std::string(128, 'f') + '\0'), offer));
    // A file name must end with a NUL inside the message, unlike the trailing text of types 1, 11
    // and 21, which may run to the message end.
    EXPECT_FALSE(Decode(Frame(31, std::string("\x01\x00\x02\x00", 4) + "unended"), offer));
}

// Every string of message 1 and the world URL of message 8 keep to what every
// receiver takes (127 bytes), cut at a whole UTF-8 character: a receiver never drops the
// announcement, and never gets half a character.
TEST(OutgoingMessages, EveryStringKeepsToTheWiresLimitCutAtAWholeCharacter) {
    const std::string e = "\xC3\xA9", euro = "\xE2\x82\xAC", word = "\xE6\x97\xA5";
    struct Case {
        const char* name;
        std::string sent, received;
    };
    std::string words, kept;
    for (int i = 0; i < 60; ++i) words += word;
    // 42 three-byte characters fill 126 bytes; a 43rd would reach 129, so the cut falls one byte
    // below the limit of 127.
    for (int i = 0; i < 42; ++i) kept += word;  // 126 bytes
    const Case cases[] = {
        {"127 bytes", std::string(127, 'h'), std::string(127, 'h')},
        {"128 bytes", std::string(128, 'h'), std::string(127, 'h')},
        {"two-byte character across the limit", std::string(126, 'a') + e, std::string(126, 'a')},
        {"two-byte character at the limit", std::string(125, 'a') + e, std::string(125, 'a') + e},
        {"three-byte character across the limit", std::string(125, 'a') + euro,
         std::string(125, 'a')},
        {"three-byte characters only", words, kept},
        {"long URL", "http://worlds.test/" + std::string(400, 'p') + ".wrl",
         "http://worlds.test/" + std::string(108, 'p')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        multiuser::MuAvatarInfo info;
        info.handle = info.worldUrl = info.ipAddress = c.sent;
        for (std::string& p : info.profile) p = c.sent;
        info.modelText = std::string(300, 'm');  // runs to the end: not cut
        const std::vector<uint8_t> out = multiuser::MuBuildAvatarInfo(info, 7);
        // As a receiver gets it: the sender's id after the type.
        std::string in = Bytes(out).insert(12, std::string("\x09\x00", 2));
        // The two inserted bytes make the message longer, so the length field is rewritten to
        // match before decoding.
        const uint32_t length = uint32_t(in.size());
        std::memcpy(&in[2], &length, 4);
        CAvatarMessage rec;
        ASSERT_TRUE(Decode(in, rec)) << "a receiver refuses the announcement";
        ASSERT_TRUE(rec.m_pAvatar);
        EXPECT_EQ(rec.m_pAvatar->m_strHandle, c.received);
        EXPECT_EQ(rec.m_pAvatar->m_strWorldUrl, c.received);
        EXPECT_EQ(rec.m_pAvatar->m_strIpAddress, c.received);
        for (const std::string& p : rec.m_pAvatar->m_profile) EXPECT_EQ(p, c.received);
        EXPECT_EQ(rec.m_strText, info.modelText);

        const float rot[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, pos[3] = {0, 0, 0};
        const std::string change = Bytes(multiuser::MuBuildWorldChange(c.sent, rot, pos, 7));
        EXPECT_EQ(change.substr(12, change.find('\0', 12) - 12), c.received);
        // The length must follow the URL as cut, not as passed in: the 423-byte URL is sent as 127
        // bytes, giving 61 + 127 = 188.
        EXPECT_EQ(LengthField(multiuser::MuBuildWorldChange(c.sent, rot, pos, 7)),
                  61 + c.received.size());
    }
}

TEST(Decoding, MessagesShorterThanTheirFieldsAreRefused) {
    struct Case {
        uint16_t type;
        // For type 1 this is a lower bound: id 2, strings 15, block 48, profile 20, together 85.
        // The body used below needs 93 bytes before its model text, so each tested cut falls
        // inside required data. For types 13 and 23, 50 is the id plus twelve floats.
        size_t fixed;  // body bytes the type needs at least
    } cases[] = {{1, 2 + 15 + 48 + 20},
                 {2, 2},
                 {7, 2},
                 {11, 2},
                 {21, 2},
                 {12, 2},
                 {13, 50},
                 {23, 50},
                 {14, 4},
                 {18, 4},
                 {31, 5},
                 {100, 4},
                 {102, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Zero bytes serve as ids, floats and, for type 31, an empty terminated name, so the uncut
        // body decodes. That shows the refusals below come from the cut itself.
        std::string full = c.type == 1 ? AvatarInfoBody("h") : std::string(c.fixed, '\0');
        CAvatarMessage ok;
        EXPECT_TRUE(Decode(Frame(c.type, full), ok));
        for (size_t cut = 0; cut < c.fixed; ++cut) {
            CAvatarMessage rec;
            EXPECT_FALSE(Decode(Frame(c.type, full.substr(0, cut)), rec)) << "body of " << cut;
        }
    }
}

TEST(Decoding, TextEndsAtTheMessageEndWithoutNul) {
    CAvatarMessage rec;
    ASSERT_TRUE(Decode(Frame(11, std::string("\x05\x00", 2) + "abc"), rec));
    EXPECT_EQ(rec.m_strText, "abc");
    EXPECT_EQ(rec.m_nSenderId, 5);
    CAvatarMessage empty;
    ASSERT_TRUE(Decode(Frame(21, std::string("\x05\x00", 2)), empty));
    EXPECT_EQ(empty.m_strText, "");
    CAvatarMessage data;
    ASSERT_TRUE(Decode(Frame(100, std::string("\x07\x00\x08\x00", 4)), data));
    // In type 100 the transfer id comes before the sender's id. With nothing after those 4 bytes
    // the message is still valid, with size 0 and no data pointer.
    EXPECT_EQ(data.m_nTransferId, 7);
    EXPECT_EQ(data.m_nSenderId, 8);
    EXPECT_EQ(data.m_nDataSize, 0u);
    EXPECT_FALSE(data.m_pData);
}

TEST(ErrorTables, SentencesAndResults) {
    using platform::SocketError;
    // 99 is a value the function does not return here, so the -1 checked below must have been
    // written by the call.
    int result = 99;
    EXPECT_STREQ(multiuser::MuReceiveErrorSentence(SocketError::ConnReset, result),
                 "The virtual circuit was reset by the remote side.");
    EXPECT_EQ(result, -1);
    EXPECT_NE(multiuser::MuReceiveErrorSentence(SocketError::WouldBlock, result), nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(multiuser::MuReceiveErrorSentence(SocketError::ConnRefused, result), nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(multiuser::MuSendErrorSentence(SocketError::Shutdown),
                 "The socket has been shut down; it is not possible to call Send on a socket after "
                 "ShutDown has "
                 "been invoked with nHow set to 1 or 2.");
    // A blocked send has no sentence, whereas a blocked receive has one with result 0. Callers
    // must therefore accept a null pointer from either table.
    EXPECT_EQ(multiuser::MuSendErrorSentence(SocketError::WouldBlock), nullptr);
    EXPECT_EQ(multiuser::MuSendErrorSentence(SocketError::InProgress), nullptr);
    // EPIPE, raised when writing to a connection that can no longer send, maps to Shutdown, which
    // selects the shutdown sentence checked above.
    EXPECT_EQ(platform::SocketErrorFromErrno(EPIPE), SocketError::Shutdown);
    EXPECT_EQ(platform::SocketErrorFromErrno(EAGAIN), SocketError::WouldBlock);
    EXPECT_EQ(platform::SocketErrorFromErrno(ECONNRESET), SocketError::ConnReset);
}

}  // namespace
