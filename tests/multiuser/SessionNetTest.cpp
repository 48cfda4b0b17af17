// A real session against the test media server on 127.0.0.1, driven by the wx
// console event loop.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>

#include <Inventor/SbRotation.h>

#include "SessionFixture.h"
#include "support/HeldLookup.h"
#include "support/MediaServer.h"

using namespace mu_test;

// Registers the environment before main starts, and GoogleTest takes ownership. The loop inside is
// made in SetUp, so Loop() returns null until then.
WxConsoleEnvironment* WxConsoleEnvironment::s_env = static_cast<WxConsoleEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new WxConsoleEnvironment));

namespace {

const char* const kAvatarText = "#VRML V1.0 ascii\nSeparator { Cube {} }\n";

// Each test gets its own frame, box recorder and avatar file. A test calls Start() for a server
// with a session, or Connect() alone when it brings its own listener, and then usually Login()
// before it sends anything.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time from sharing one file.
        m_avatarPath = ::testing::TempDir() + "mu_avatar_" + std::to_string(getpid()) + ".wrl";
        std::ofstream(m_avatarPath) << kAvatarText;
        CAvatar& own = *frame.own->m_pAvatar;
        own.m_strHandle = "ann";
        own.m_strFile = m_avatarPath;
        own.m_strWorldUrl = "http://worlds.test/room.wrl";
        own.m_strIpAddress = "127.0.0.1";
        // The pose is set before login because the first message carries it; LoginTest finds the
        // 1.5 again in m_wirePosition[0].
        own.m_initialPosition.setValue(1.5f, 0.0f, -2.0f);
        own.m_initialRotation.setValue(SbRotation(SbVec3f(0, 1, 0), 0.5f));
    }
    void TearDown() override {
        // The session goes before the server, so the end of the server's connections is not
        // reported to it as an error. The avatar file goes last.
        session.reset();
        server.reset();
        RunUntil([] { return false; }, 20);  // lets retired watches go
        std::remove(m_avatarPath.c_str());
    }

    void Start(MediaServer::Options opt, const std::string& host = "127.0.0.1",
               bool proxy = false) {
        // The server compares the requests with this address, so it has to be the one the frame
        // gives to the session.
        opt.serverAddress = frame.server;
        server.reset(new MediaServer(opt));
        Connect(server->Port(), host, proxy);
    }
    void Connect(uint16_t port, const std::string& host = "127.0.0.1", bool proxy = false) {
        // The session keeps a pointer to the frame, which therefore has to outlive it.
        // Initialize() comes before the channel is opened.
        session.reset(new CMultiUserSession(&frame));
        ASSERT_EQ(session->Initialize(), 1);
        ASSERT_EQ(session->OpenInputChannel(port, host, proxy), 1);
    }
    // The frame's periodic step, as far as the connection goes.
    bool Run(const std::function<bool()>& pred, int ms = 5000) {
        return RunUntil(pred, ms, [this] {
            // The session may already have been deleted while a test goes on running the loop.
            if (session) multiuser::PumpSessionConnection(*session);
        });
    }
    bool Login() {
        // All three conditions are needed. The flag alone could be set while the avatar message is
        // still on its way, and later checks count on that message being frame 0 at the server.
        return Run([this] {
            return session->m_bLoggedIn && !session->m_bSending &&
                   server->OutputFrames().size() >= 1;
        });
    }
    // After an error: the loop must go quiet (no more reads).
    void ExpectNoMoreReads() {
        int before = frame.receiveLampOn;
        // Runs without the periodic step, so a rise in the count can only come from a socket that
        // is still being watched.
        RunUntil([] { return false; }, 150);
        EXPECT_EQ(frame.receiveLampOn, before) << "the session kept reading after it stopped";
    }

    // Members are destroyed in reverse order, so the session would go first and the frame last
    // even without TearDown.
    TestFrame frame;
    BoxRecorder boxes;
    std::unique_ptr<MediaServer> server;
    std::unique_ptr<CMultiUserSession> session;
    std::string m_avatarPath;
};

std::string Floats(const float* f, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += F32(f[i]);
    return s;
}

// The data as Describe() shows it.
std::string Letters(const std::string& bytes) {
    // Going through unsigned char keeps the remainder from being negative for bytes of 0x80 and
    // above.
    std::string s;
    for (unsigned char c : bytes) s += char('a' + c % 26);
    return s;
}

std::string WithoutTime(std::string frame) {
    // Bytes 6 to 9, after the 2-byte marker and the 4-byte length, hold the send time, which
    // differs from run to run. Anything shorter than 10 bytes is returned as it is.
    if (frame.size() >= 10) frame.replace(6, 4, "TTTT");
    return frame;
}

// --- login --------------------------------------------------------------------

struct LoginCase {
    const char* name;
    std::string prefix;
    // Bytes per write for the server's answer: 1 sends it byte by byte, 0 leaves it in one piece.
    size_t chunk;
};

class LoginTest : public SessionTest, public ::testing::WithParamInterface<LoginCase> {};

// Runs the same login for a bare answer, one behind an HTTP header and one that arrives byte by
// byte. The outcome has to be the same, since how TCP cuts up the answer says nothing about its
// content.
TEST_P(LoginTest, OpensBothConnectionsThenSendsAvatarInfoAndMove) {
    MediaServer::Options opt;
    opt.answerPrefix = GetParam().prefix;
    opt.answerChunk = GetParam().chunk;
    Start(opt);
    ASSERT_TRUE(Login()) << "not logged in";

    EXPECT_TRUE(server->GetMatched()) << server->InputBytes();
    EXPECT_EQ(server->InputBytes(), ExpectedGetText("media.test"));
    // POST goes over the second connection, which is opened only after the first has brought the
    // id 42 that the request contains.
    EXPECT_TRUE(server->PostMatched());
    EXPECT_EQ(server->OutputBytes().substr(0, ExpectedPostText("media.test", 42).size()),
              ExpectedPostText("media.test", 42));
    EXPECT_EQ(session->OwnId(), 42);
    // The id is kept in the session and in the own avatar, and both have to agree.
    EXPECT_EQ(frame.own->m_pAvatar->m_nId, 42);
    EXPECT_EQ(g_movementInterval, 2500u);
    EXPECT_TRUE(session->m_bReady);
    EXPECT_TRUE(frame.connected);
    EXPECT_TRUE(boxes.boxes.empty());

    const std::vector<std::string> expectedLines = {
        "Input Socket Connecting to Tolmen Media Server",
        "Input Socket Connected to Tolmen Media Server",
        "Output Socket Connecting to Tolmen Media Server",
        "Sending Post to Tolmen Media Server",
        "Output Socket Connected to Tolmen Media Server",
        "Sending Avatar Info to Tolmen Media Server"};
    // The whole list is compared, so a missing, extra or swapped line fails.
    EXPECT_EQ(frame.lines, expectedLines);

    // Message 1, field by field as written independently here.
    const CAvatar& own = *frame.own->m_pAvatar;
    // The model's file goes out as AVATAR.WRL; the temporary path on this machine does not appear
    // in the message.
    std::string body = Str("ann") + Str("AVATAR.WRL") + Str("http://worlds.test/room.wrl") +
                       Str("127.0.0.1") + Floats(own.m_wireMatrix, 9) +
                       Floats(own.m_wirePosition, 3) + Str("Ann Example") + Str("Lakeside");
    // TestFrame answers only for Name and City, so the other eight of the ten profile fields are
    // sent as "N/A".
    for (int i = 0; i < 8; ++i) body += Str("N/A");
    body += Str(kAvatarText);
    std::vector<ReceivedFrame> frames = server->OutputFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(WithoutTime(frames[0].bytes), WithoutTime(Frame(1, body)));
    // The 74 is made up of 12 bytes of header, 48 of pose and 14 closing NULs, for four leading
    // texts and ten profile fields. The other terms are the lengths of the texts, ending with the
    // model and its own NUL.
    EXPECT_EQ(frames[0].length,
              74u + 3 + 10 + 27 + 9 + 11 + 8 + 8 * 3 + std::strlen(kAvatarText) + 1);
    EXPECT_FLOAT_EQ(own.m_wirePosition[0], 1.5f);

    // The own pose, to everybody.
    frame.own->m_nType = 23;
    ASSERT_EQ(session->BroadcastMessage(*frame.own), 1);
    ASSERT_TRUE(Run([this] { return server->OutputFrames().size() == 2; }));
    frames = server->OutputFrames();
    EXPECT_EQ(frames[1].length, 62u);
    // The expected frame uses the avatar's wire values as they stand after login, so this checks
    // the layout: id, nine matrix entries, three of position.
    EXPECT_EQ(WithoutTime(frames[1].bytes),
              WithoutTime(Frame(
                  23, U16(42) + Floats(own.m_wireMatrix, 9) + Floats(own.m_wirePosition, 3))));
    EXPECT_FALSE(server->OutputBroken());
    EXPECT_FALSE(session->m_bError);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LoginTest,
    ::testing::Values(LoginCase{"Plain", "", 0},
                      LoginCase{"HttpHeader", "HTTP/1.0 200 OK\r\nServer: test\r\n\r\n", 0},
                      LoginCase{"OneBytePerWrite", "HTTP/1.0 200 OK\r\n\r\n", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// --- every receive form, in one write and one byte per write ----------------------

std::string AllReceiveForms() {
    // The matrix is not symmetric, so rows and columns that were swapped while parsing would show
    // in the text.
    const float m[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
    const float p[3] = {4, 0.5f, -7};
    std::string s;
    std::string info = U16(9) + Str("bob") + Str("AVATAR.WRL") + Str("http://w/") +
                       Str("10.1.2.3") + Floats(m, 9) + Floats(p, 3);
    for (int i = 0; i < 10; ++i) info += Str("p" + std::to_string(i));
    info += "#VRML V1.0 ascii\nCone {}\n";  // model without its NUL: runs to the end
    s += Frame(1, info);
    s += Frame(2, U16(9));
    s += Frame(3, "");
    s += Frame(11, U16(9) + Str("hello"));
    s += Frame(21, U16(9) + Str(""));
    s += Frame(12, U16(9) + std::string("\x01\x02\x03", 3));
    s += Frame(22, U16(9) + std::string("\x04", 1));
    s += Frame(13, U16(9) + Floats(m, 9) + Floats(p, 3));
    s += Frame(23, U16(9) + Floats(m, 9) + Floats(p, 3));
    // The transfer id is derived from the type, for example 314 for type 14, so each record can be
    // told from its neighbours.
    for (uint16_t t = 14; t <= 18; ++t) s += Frame(t, U16(9) + U16(300 + t) + "file");
    for (uint16_t t = 31; t <= 35; ++t) s += Frame(t, U16(9) + U16(400 + t) + Str("name.txt"));
    // These carry the transfer id first and the sender second, the reverse of the types above:
    // type 100 has transfer 600 and sender 9.
    for (uint16_t t = 100; t <= 102; ++t) s += Frame(t, U16(500 + t) + U16(9) + "piece");
    s += Frame(4, "ignored");
    s += Frame(51, "");
    s += Frame(999, "unknown");
    // A move needs 50 bytes of body, 2 for the id and 48 for the floats; this one has only the 2.
    s += Frame(13, U16(9));  // shorter than a move: dropped
    return s;
}

TEST_F(SessionTest, ReceivedFramesParseTheSameInOneWriteAndOneBytePerWrite) {
    std::vector<std::string> parsed[2];
    for (int pass = 0; pass < 2; ++pass) {
        frame.received.clear();
        frame.lines.clear();
        Start(MediaServer::Options());
        ASSERT_TRUE(Login());
        std::string forms = AllReceiveForms();
        int readsBefore = frame.receiveLampOn;
        server->SendInput(forms, pass == 0 ? 0 : 1, 200);
        // Waits for at least 25, so that an extra record does not end in a time-out; the 50 ms
        // afterwards leave room for one, and the exact count is checked below.
        ASSERT_TRUE(Run([this] { return frame.received.size() >= 25; }, 20000))
            << frame.received.size();
        RunUntil([] { return false; }, 50);
        int reads = frame.receiveLampOn - readsBefore;
        // The read counts prove that the two passes really differed. Without them both could have
        // arrived in the same large pieces, and equal results would say nothing about split
        // frames.
        if (pass == 0)
            EXPECT_LT(reads, 120) << "the forms did not come in few reads";
        else
            EXPECT_GT(reads, int(forms.size()) / 2)
                << "the forms did not come about a byte per read";
        parsed[pass] = frame.received;
        EXPECT_FALSE(session->m_bError);
        // Ended here because Start() replaces the server first; the old session would otherwise
        // see its connection close in the next pass.
        session.reset();
        server.reset();
    }
    EXPECT_EQ(parsed[0], parsed[1]);
    ASSERT_EQ(parsed[0].size(), 25u);  // 26 forms, the short move dropped
    EXPECT_NE(parsed[0][0].find("avatar=9|bob|AVATAR.WRL|http://w/|10.1.2.3|p0|p1"),
              std::string::npos)
        << parsed[0][0];
    // The model was sent without a closing NUL, and its text still has to be complete up to the
    // end of the frame.
    EXPECT_NE(parsed[0][0].find("text=[#VRML V1.0 ascii\nCone {}\n]"), std::string::npos);
    EXPECT_NE(parsed[0][3].find("type=11 "), std::string::npos);
    EXPECT_NE(parsed[0][3].find("sender=9 transfer=0 text=[hello]"), std::string::npos);
    EXPECT_NE(parsed[0][5].find("data=bcd"), std::string::npos);
    EXPECT_NE(parsed[0][7].find(" 0 0 -1 0 1 0 1 0 0 4 0.5 -7"), std::string::npos) << parsed[0][7];
    // Index 9 is type 14: nine records come before it, of types 1, 2, 3, 11, 21, 12, 22, 13 and
    // 23. The name types 31 to 35 then start at 14 and the pieces at 19.
    EXPECT_NE(parsed[0][9].find("sender=9 transfer=314 text=[] file=[] data=" + Letters("file")),
              std::string::npos)
        << parsed[0][9];
    EXPECT_NE(parsed[0][14].find("sender=9 transfer=431 text=[] file=[name.txt]"),
              std::string::npos);
    EXPECT_NE(parsed[0][19].find("sender=9 transfer=600"), std::string::npos) << parsed[0][19];
}

// A handler may open a modal box, whose loop dispatches socket events while the outer receive call
// is still on the stack. Reading there would change the receive buffer under the outer call, so
// the waiting frames have to stay until the handler has returned.
TEST_F(SessionTest, AHandlersNestedLoopDoesNotReenterTheReceivePath) {
    Start(MediaServer::Options());
    ASSERT_TRUE(Login());
    int nestedReads = -1;
    size_t parsedInside = 0;
    frame.onReceived = [&](CAvatarMessage& rec) {
        // The handler also runs for the second and third message; returning here keeps it from
        // sending the frames again.
        if (rec.m_strText != "first") return;
        // A modal box's loop, while the rest is already waiting on the socket.
        server->SendInput(Frame(11, U16(4) + Str("second")) + Frame(11, U16(4) + Str("third")));
        int before = frame.receiveLampOn;
        // "first" is already in the list at this point, so the difference taken below counts only
        // messages parsed during the nested loop.
        size_t count = frame.received.size();
        RunUntil([] { return false; }, 200);
        nestedReads = frame.receiveLampOn - before;
        parsedInside = frame.received.size() - count;
    };
    server->SendInput(Frame(11, U16(4) + Str("first")));
    // The two waiting frames must still come through after the handler returns, so the session has
    // to take up reading again and not just skip it.
    ASSERT_TRUE(Run([this] { return frame.received.size() == 3; }));
    EXPECT_EQ(parsedInside, 0u) << "a message was parsed inside the handler's loop";
    EXPECT_EQ(nestedReads, 0) << "the socket was read inside the handler's loop";
    EXPECT_NE(frame.received[2].find("text=[third]"), std::string::npos);
    EXPECT_FALSE(session->m_bError);
}

// --- sending: partial sends and would-block -------------------------------------

TEST_F(SessionTest, PartialSendCarriesOnWithTheRestOnlyAndWouldBlockResendsNothing) {
    Start(MediaServer::Options());
    ASSERT_TRUE(Login());
    // With the server no longer taking data the socket buffers fill up, and the send has to stop
    // part of the way.
    server->StallOutput(true);

    const uint32_t size = 8u << 20;
    std::unique_ptr<uint8_t[]> data(new uint8_t[size]);
    // i * 7 repeats every 256 bytes, so the shifted term adds 1 for each block of 8 KiB: byte 0 is
    // 0 and byte 8192 is 1. A block sent twice or left out therefore does not match its neighbour.
    for (uint32_t i = 0; i < size; ++i) data[i] = uint8_t(i * 7 + (i >> 13));
    frame.own->m_nType = 12;
    frame.own->SetData(std::move(data), size);
    // The first entry is the count, here 2, and the ids follow. The length is passed in bytes, 6
    // for this list.
    const uint16_t list[] = {2, 5, 6};
    ASSERT_EQ(session->SendToRecipients(*frame.own, list, sizeof list), 1);
    EXPECT_TRUE(session->m_bSending) << "the stalled server took 8 MiB at once";
    EXPECT_GT(session->m_nSent, 0u);
    EXPECT_LT(session->m_nSent, session->m_nSendTotal);

    // With the socket full, each retry would block: no box, nothing counted.
    RunUntil([] { return false; }, 50);
    // Keeps sending until one call moves nothing, which means the socket is full. The limit on the
    // rounds ends the loop even if the server went on taking data.
    for (int i = 0; i < 10000; ++i) {
        uint32_t before = session->m_nSent;
        session->ContinueSend();
        if (session->m_nSent == before) break;
    }
    uint32_t sent = session->m_nSent;
    // A send that would block is no error: the count of sent bytes, the sending flag and the list
    // of boxes have to stay as they were.
    for (int i = 0; i < 3; ++i) session->ContinueSend();
    EXPECT_EQ(session->m_nSent, sent);
    EXPECT_TRUE(session->m_bSending);
    EXPECT_FALSE(session->m_bError);
    EXPECT_TRUE(boxes.boxes.empty());

    server->StallOutput(false);
    ASSERT_TRUE(
        Run([this] { return !session->m_bSending && server->OutputFrames().size() == 2; }, 20000))
        << "sent " << session->m_nSent << " of " << session->m_nSendTotal << ", server has "
        << server->OutputBytes().size() << " bytes, watching "
        << session->m_pOutputSocket->Watcher()->WatchingWrite();
    std::vector<ReceivedFrame> frames = server->OutputFrames();
    // 12 bytes of header, 2 of count, two ids of 2 bytes and the data: 18 + 8388608 = 8388626.
    EXPECT_EQ(frames[1].length, 12u + 2 + 2 * 2 + size);
    std::string expected =
        U16(2) + U16(5) + U16(6) +
        std::string(reinterpret_cast<const char*>(frame.own->m_pData.get()), size);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 8 MiB strings on a failure.
    EXPECT_TRUE(WithoutTime(frames[1].bytes) == WithoutTime(Frame(12, expected)));
    // Both counters are back at 0 once the message is out, ready for the next one.
    EXPECT_EQ(session->m_nSent, 0u);
    EXPECT_EQ(session->m_nSendTotal, 0u);

    // The stream is intact: the next message follows directly.
    frame.own->m_nType = 5;
    session->SendPlainMessage(*frame.own);
    ASSERT_TRUE(Run([this] { return server->OutputFrames().size() == 3; }));
    // A plain message of this type has no body, so the length is that of the header alone.
    EXPECT_EQ(server->OutputFrames()[2].length, 12u);
    EXPECT_FALSE(server->OutputBroken());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SessionTest, NonFinitePosesAndASecondLoginAreDropped) {
    Start(MediaServer::Options());
    ASSERT_TRUE(Login());
    const float nan = std::nanf(""), inf = INFINITY;
    const float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float bad[3] = {0, nan, 0};
    const float far[3] = {inf, 0, 0};
    std::string info = U16(9) + Str("bob") + Str("AVATAR.WRL") + Str("") + Str("1.2.3.4");
    const float badRot[9] = {nan, 0, 0, 0, 1, 0, 0, 0, 1};
    // The matrix holds the NaN here; the first three entries of m serve as a finite position of 1,
    // 0, 0, so only the rotation can be the reason for dropping the avatar.
    info += Floats(badRot, 9) + Floats(m, 3);
    for (int i = 0; i < 10; ++i) info += Str("N/A");
    // The sentinel goes last in the same stream. Frames are handled in order, so once it has
    // arrived the four before it have been dealt with and the test need not wait for things that
    // do not happen.
    server->SendInput(Frame(23, U16(9) + Floats(m, 9) + Floats(bad, 3)) +
                      Frame(13, U16(9) + Floats(m, 9) + Floats(far, 3)) +
                      Frame(1, info + Str("#VRML V1.0 ascii\nCube {}")) + Frame(9, "") +
                      Frame(11, U16(9) + Str("sentinel")));
    ASSERT_TRUE(Run([this] { return !frame.received.empty(); }));
    // Two moves, an avatar and the repeated 9 leave no record behind, and the session goes on
    // reading after each of them.
    ASSERT_EQ(frame.received.size(), 1u) << frame.received[0];
    EXPECT_NE(frame.received[0].find("text=[sentinel]"), std::string::npos);
    RunUntil([] { return false; }, 50);
    EXPECT_EQ(server->OutputFrames().size(), 1u) << "a second 9 sent the avatar again";
    EXPECT_FALSE(session->m_bError);
}

TEST_F(SessionTest, BuildersSendWhatTheyCanBuildAndSayWhenNothing) {
    Start(MediaServer::Options());
    ASSERT_TRUE(Login());
    const std::string file = ::testing::TempDir() + "mu_broadcast_" + std::to_string(getpid());
    // The explicit length of 9 carries the NUL in the middle, so the test also shows that the
    // content is not cut off there.
    std::ofstream(file, std::ios::binary) << std::string("WAVE\0data", 9);
    CAvatarMessage& own = *frame.own;
    const uint16_t list[] = {1, 7};
    // A list that holds only its count, 0, names nobody.
    const uint16_t empty[] = {0};
    struct Case {
        const char* name;
        uint16_t type;
        std::function<int()> build;
        int result;
    };
    own.m_strFileName = file;
    const std::vector<Case> cases = {
        {"unknown plain type", 99, [&] { return session->SendPlainMessage(own); }, 0},
        {"unknown addressed type", 13,
         [&] { return session->SendToRecipients(own, list, sizeof list); }, 0},
        {"empty recipient list", 11,
         [&] { return session->SendToRecipients(own, empty, sizeof empty); }, 0},
        {"unknown broadcast type", 21, [&] { return session->BroadcastMessage(own); }, 0},
        {"broadcast sound file", 25, [&] { return session->BroadcastMessage(own); }, 1},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure message, which would otherwise point to the same line
        // for each case.
        SCOPED_TRACE(c.name);
        own.m_nType = c.type;
        EXPECT_EQ(c.build(), c.result);
    }
    // One frame from the login and one from the sound file. Had any case with the result 0 sent
    // something, it would have come before the file and taken index 1.
    ASSERT_TRUE(Run([this] { return server->OutputFrames().size() == 2; }));
    // Only the file's base name goes on the wire, never the folders it lies in.
    const std::string base = "mu_broadcast_" + std::to_string(getpid());
    EXPECT_EQ(WithoutTime(server->OutputFrames()[1].bytes),
              WithoutTime(Frame(25, U16(42) + Str(base) + std::string("WAVE\0data", 9))));

    own.m_strFileName = ::testing::TempDir();  // a folder is no file to send
    own.m_nType = 15;
    EXPECT_EQ(session->SendToRecipients(own, list, sizeof list), 0);
    own.m_strFileName = file + ".missing";
    own.m_nType = 27;
    EXPECT_EQ(session->BroadcastMessage(own), 0);
    // Gives a frame sent by mistake time to reach the server before the count is taken.
    RunUntil([] { return false; }, 30);
    EXPECT_EQ(server->OutputFrames().size(), 2u);
    std::remove(file.c_str());
}

// --- the ways a session ends -------------------------------------------------------

TEST_F(SessionTest, RefusalShowsItsBoxAndStopsReading) {
    MediaServer::Options opt;
    opt.answer = MediaServer::Answer::Full;
    opt.answerPrefix = "HTTP/1.0 200 OK\r\n\r\n";
    Start(opt);
    ASSERT_TRUE(Run([this] { return session->m_bRefused.load(); }));
    EXPECT_EQ(boxes.boxes, std::vector<std::string>{"Too many connections. Try later..."});
    // A refusal is kept apart from an error: m_bRefused is set and reading stops, while m_bError
    // stays false.
    EXPECT_FALSE(session->m_bError);
    EXPECT_FALSE(session->m_bLoggedIn);
    EXPECT_TRUE(session->IsReadingStopped());
    // Puts data on the connection after the refusal, so a session that still watched the socket
    // would have something to read.
    server->SendInput(Frame(9, ""));
    ExpectNoMoreReads();
    EXPECT_EQ(server->Connections(), 1) << "no output connection after a refusal";
}

TEST_F(SessionTest, ErrorAnswerRaisesTheServerErrorFlag) {
    MediaServer::Options opt;
    opt.answer = MediaServer::Answer::Text;
    opt.answerText = "HTTP/1.0 503 Service Unavailable\r\n\r\nServer ERROR, try again\r\n";
    Start(opt);
    ASSERT_TRUE(Run([this] { return session->m_bError.load(); }));
    // The flag is a global and would outlive the session, so the second half of the test checks
    // that deleting the session clears it.
    EXPECT_TRUE(g_serverErrorFlag);
    EXPECT_TRUE(boxes.boxes.empty());
    ExpectNoMoreReads();
    session.reset();
    EXPECT_FALSE(g_serverErrorFlag);
}

TEST_F(SessionTest, AFullFirstAnswerWithoutFrameStartIsNotReadFurther) {
    MediaServer::Options opt;
    opt.answer = MediaServer::Answer::Text;
    // 1500 bytes are more than the 1024 the session takes while it looks for the start of a frame.
    // It stops with the buffer full, and the other 476 are not counted as received.
    opt.answerText = std::string(1500, 'x');
    Start(opt);
    ASSERT_TRUE(Run([this] { return session->IsReadingStopped(); }));
    EXPECT_FALSE(session->m_bError);
    EXPECT_EQ(session->m_nReceived, 1024u);
    ExpectNoMoreReads();
}

struct EndCase {
    const char* name;
    std::function<void(MediaServer&)> act;
    // The boxes expected in order; an empty list means that the session ends without telling the
    // user.
    std::vector<std::string> boxes;
};

class SessionEndTest : public SessionTest, public ::testing::WithParamInterface<EndCase> {};

// Each way of ending has to set the error flag and stop the reading. A closed or broken connection
// stays readable, so a watch left in place would fire on every turn of the loop.
TEST_P(SessionEndTest, EndsTheSessionWithoutSpinning) {
    Start(MediaServer::Options());
    ASSERT_TRUE(Login());
    GetParam().act(*server);
    ASSERT_TRUE(Run([this] { return session->m_bError.load(); })) << GetParam().name;
    EXPECT_TRUE(session->IsReadingStopped());
    EXPECT_EQ(boxes.boxes, GetParam().boxes);
    ExpectNoMoreReads();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, SessionEndTest,
    ::testing::Values(EndCase{"ServerClose", [](MediaServer& s) { s.CloseInput(); }, {}},
                      EndCase{"Reset",
                              [](MediaServer& s) { s.ResetInput(); },
                              {"The virtual circuit was reset by the remote side."}},
                      EndCase{"LengthBelowHeader",
                              [](MediaServer& s) { s.SendInput(FrameWithLength(11, "abc", 5)); },
                              {}},
                      EndCase{"LengthAboveCap",
                              [](MediaServer& s) {
                                  // One byte over 16 MiB. Only three bytes of body follow, so the
                                  // session has to decide from the header and cannot wait for the
                                  // rest.
                                  s.SendInput(FrameWithLength(12, "abc", 16u * 1024 * 1024 + 1));
                              },
                              {}},
                      EndCase{"BadMarker",
                              [](MediaServer& s) {
                                  std::string f = Frame(11, U16(3) + Str("hi"));
                                  f[0] = 'X';
                                  // A valid frame goes ahead of the damaged one, so the marker is
                                  // tested in the running stream and not just at its start.
                                  s.SendInput(Frame(3, "") + f);
                              },
                              {}},
                      EndCase{"CloseInsideAFrame",
                              [](MediaServer& s) {
                                  // Nine bytes are less than the 12-byte header, so the connection
                                  // closes before even the type is known.
                                  s.SendInput(Frame(11, U16(3) + Str("hello")).substr(0, 9));
                                  s.CloseInput();
                              },
                              {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- connecting -------------------------------------------------------------------

TEST_F(SessionTest, RefusedConnectFailsWithItsLines) {
    // Binding to port 0 lets the system pick a free port and getsockname tells which. After the
    // close nobody listens there, so a connect to it is refused.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    socklen_t len = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    close(fd);  // nothing listens there now
    Connect(ntohs(sa.sin_port));
    // Waits for the flag and for both lines, since the one need not appear in the same turn of the
    // loop as the other.
    ASSERT_TRUE(Run([this] { return session->m_bError.load() && frame.lines.size() == 2; }));
    EXPECT_TRUE(session->m_bRefused);
    EXPECT_EQ(frame.lines,
              (std::vector<std::string>{"Input Socket Connecting to Tolmen Media Server",
                                        "Failed Connecion to Tolmen Media Server"}));
}

TEST_F(SessionTest, RefusedOutputConnectFailsWithItsLines) {
    MediaServer::Options opt;
    // The server takes the input connection only, so the session gets through its first half and
    // fails on the second connect.
    opt.acceptOnce = true;
    Start(opt);
    ASSERT_TRUE(Run([this] { return session->m_bError.load() && frame.lines.size() >= 4; }));
    EXPECT_TRUE(session->m_bRefused);
    EXPECT_FALSE(session->m_bLoggedIn);
    EXPECT_EQ(frame.lines,
              (std::vector<std::string>{"Input Socket Connecting to Tolmen Media Server",
                                        "Input Socket Connected to Tolmen Media Server",
                                        "Output Socket Connecting to Tolmen Media Server",
                                        "Failure Connecting to Tolmen Media Server"}));
    EXPECT_TRUE(boxes.boxes.empty()) << "a refused connect has no sentence of its own";
}

TEST_F(SessionTest, ProxyGivenAsANameFailsAtOnce) {
    MediaServer::Options opt;
    Start(opt, "localhost", /*proxy=*/true);
    // The limit of 2 s is shorter than usual because the failure has to come without any
    // connection; the server's count of 0 confirms that none was made.
    ASSERT_TRUE(Run([this] { return session->m_bError.load(); }, 2000));
    EXPECT_EQ(server->Connections(), 0);
}

TEST_F(SessionTest, DestructorEndsAConnectThatHangs) {
    // A listener whose queue is full and never accepts: a further connect waits.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(listen(fd, 0), 0);
    socklen_t len = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, so these connects return at once although some of them cannot complete.
        // Together they use up the queue of the listener, which was opened with a length of 0.
        int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(c, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        fillers.push_back(c);
    }
    Connect(ntohs(sa.sin_port));
    RunUntil([] { return false; }, 300);
    // These two checks make sure of the situation the test needs: neither connected nor failed, so
    // a connect is still in progress when the session is deleted.
    ASSERT_FALSE(session->m_bInputConnected.load()) << "the backlog did not hold the connect";
    ASSERT_FALSE(session->m_bError.load());
    auto t0 = std::chrono::steady_clock::now();
    // Only the deletion is timed. If it waited for the connect to give up by itself, it would take
    // far longer than the second allowed below.
    session.reset();
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
            .count();
    EXPECT_LT(ms, 1000) << "the destructor waited for the connect";
    for (int c : fillers) close(c);
    close(fd);
}

// Ending a session never waits for a connect thread stuck in a name look-up (which
// nothing can wake): the look-up that returns late finds its session gone and does
// nothing, on the input connect and on the output connect alike.
struct SlowLookupCase {
    const char* name;
    int heldCall;     // 1: the input connect's look-up, 2: the output connect's
    int connections;  // what the server had when the session ended
};

class SlowLookupTest : public SessionTest, public ::testing::WithParamInterface<SlowLookupCase> {};

TEST_P(SlowLookupTest, EndingTheSessionDoesNotWaitForIt) {
    // Set up before Start(), so it is in place when the connect thread makes its first look-up.
    testsupport::HeldLookup lookup("127.0.0.1", GetParam().heldCall);
    Start(MediaServer::Options());
    ASSERT_TRUE(Run([&] { return lookup.Held(); }));
    // A copy of the lines up to the end of the session; the late look-up must not add to them.
    const std::vector<std::string> lines = frame.lines;
    session.reset();
    EXPECT_FALSE(lookup.Returned()) << "ending the session waited for the look-up";
    lookup.Release();
    // Waits for the thread to finish as well as the look-up, because the thread could still act on
    // the result after the look-up returns.
    ASSERT_TRUE(RunUntil(
        [&] { return lookup.Returned() && CMultiUserSession::ConnectThreadsRunning() == 0; }));
    RunUntil([] { return false; }, 50);  // what it could have posted has run
    EXPECT_EQ(frame.lines, lines);
    EXPECT_TRUE(boxes.boxes.empty());
    // Held at the input connect the server has seen no connection; held at the output connect it
    // has seen the input connection only.
    EXPECT_EQ(server->Connections(), GetParam().connections) << "the late look-up connected";
}

INSTANTIATE_TEST_SUITE_P(Connects, SlowLookupTest,
                         ::testing::Values(SlowLookupCase{"Input", 1, 0},
                                           SlowLookupCase{"Output", 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The In box's status lines come in the order in which they happened, also when work
// handed over from the connect threads runs late (a loop that is never idle runs
// sockets and timers, and posted work only after them).
TEST_F(SessionTest, StatusLinesKeepTheOrderTheyHappenedIn) {
    Start(MediaServer::Options());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!(session->m_bLoggedIn && server->OutputFrames().size() >= 1) &&
           std::chrono::steady_clock::now() < end) {
        // Dispatches directly and not through RunUntil, which would also run the posted events
        // each time. That work is held back until the login is complete, so lines that relied on
        // it would come out late and in the wrong order.
        WxConsoleEnvironment::Loop()->DispatchTimeout(5);
        multiuser::PumpSessionConnection(*session);
    }
    ASSERT_TRUE(session->m_bLoggedIn) << "the login waited for posted work";
    RunUntil([] { return false; }, 50);  // now the posted work runs
    EXPECT_EQ(frame.lines,
              (std::vector<std::string>{"Input Socket Connecting to Tolmen Media Server",
                                        "Input Socket Connected to Tolmen Media Server",
                                        "Output Socket Connecting to Tolmen Media Server",
                                        "Sending Post to Tolmen Media Server",
                                        "Output Socket Connected to Tolmen Media Server",
                                        "Sending Avatar Info to Tolmen Media Server"}));
}

TEST_F(SessionTest, ServerAddressTooLongIsRefusedWithAClearMessage) {
    // One character more than the 38 allowed. Start() gives the same address to the server, so the
    // length is the only thing wrong with it.
    frame.server = std::string(39, 'a');
    Start(MediaServer::Options());
    ASSERT_TRUE(Run([this] { return session->m_bError.load(); }));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].find("at most 38 characters"), std::string::npos);
    // The session gives up before it sends a request, so the server has received nothing at all.
    EXPECT_EQ(server->InputBytes(), "");
}

}  // namespace
