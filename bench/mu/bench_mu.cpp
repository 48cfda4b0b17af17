// Receive path under load, on loopback against the test media server.
//  1. Steady load: 200 users each moving 20 times a second, each chatting every
//     5 seconds, for a few seconds. Reports messages parsed per second, the
//     backlog (messages the server sent that the client has not parsed yet) each
//     second, and the UI thread's CPU time per message.
//  2. Flood: a burst of moves sent as fast as the server can write; the rate the
//     session parses them at, against a baseline reader that only walks the frame
//     headers of the same stream (plain recv loop, no event loop), in the same run.
// Usage: bench_mu [seconds of steady load, default 5]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <Inventor/SoDB.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "multiuser/Avatar.h"
#include "multiuser/AvatarMessage.h"
#include "multiuser/MultiUserFrame.h"
#include "multiuser/MultiUserSession.h"
#include "platform/MessageBox.h"
#include "support/MediaServer.h"

using namespace mu_test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kUsers = 200;
// Has to divide 1000 / kTickMs evenly: 1000 / 20 / 10 gives a move every 5 ticks, while a rate of
// 30 would truncate to 3 ticks and send 33 a second.
constexpr int kMovesPerSecond = 20;
constexpr int kTickMs = 10;
constexpr int kChatEveryTicks = 500;  // 5 s

// Stands in for the browser frame and only counts what the session hands it, so the measured cost
// holds no avatar or scene work of a frame. The counters are plain integers: the generator thread
// must not touch them, as the thread that calls Turn reads them without a lock.
class CountingFrame : public multiuser::MultiUserFrame {
public:
    std::string ServerAddress() const override { return "media.bench"; }
    CAvatarMessage* OwnMessage() override { return nullptr; }
    void OnReceivedMessage(CMultiUserSession&, CAvatarMessage& rec) override {
        ++parsed;
        // Both types count as chat; the generator sends type 21 only.
        if (rec.m_nType == 11 || rec.m_nType == 21) ++chats;
    }
    uint64_t parsed = 0, chats = 0;
};

// A type 23 message: user id, a 3x3 rotation about the y axis, then a position. Both follow from
// the tick, so successive moves of a user differ: tick 0 is the identity at z = 0, tick 100 is a
// turn of 1 radian at z = 5. x is the id, which keeps each user on a line of its own.
std::string MoveFrame(uint16_t id, int tick) {
    std::string body = U16(id);
    float a = float(tick) * 0.01f;
    const float m[9] = {std::cos(a), 0, -std::sin(a), 0, 1, 0, std::sin(a), 0, std::cos(a)};
    for (float f : m) body += F32(f);
    body += F32(float(id)) + F32(0) + F32(float(tick) * 0.05f);
    return Frame(23, body);
}

// A type 1 message that introduces one user: names and addresses, an identity rotation with a zero
// position, ten filler strings, and last the avatar's world as inline text. The fields have no
// tags, so their order and number are part of the format.
std::string InfoFrame(uint16_t id) {
    std::string b = U16(id) + Str("user" + std::to_string(id)) + Str("AVATAR.WRL") +
                    Str("http://w/") + Str("127.0.0.1");
    const float m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (float f : m) b += F32(f);
    for (int i = 0; i < 10; ++i) b += Str("N/A");
    return Frame(1, b + Str("#VRML V1.0 ascii\nCube {}\n"));
}

// User plus system time of the calling thread alone. Call it on the thread that runs Turn; the
// generator's own work then stays out of the figure.
double ThreadCpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_THREAD, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

wxConsoleEventLoop* g_loop;

// One turn of the UI thread: wait at most 2 ms for an event, run the queued wx events, then let
// the session work on its connection. The session advances only while somebody keeps calling this,
// and g_loop must exist, so StartConsoleApp comes first.
void Turn(CMultiUserSession& s) {
    g_loop->DispatchTimeout(2);
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    multiuser::PumpSessionConnection(s);
}

// Reads `total` bytes of the same stream with a plain blocking reader and walks
// the frame headers: what any client must at least do.
double BaselineFlood(uint16_t port, const std::string& server, size_t moves,
                     const std::string& burst, MediaServer& srv) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) return 0;
    std::string get = ExpectedGetText(server);
    if (send(fd, get.data(), get.size(), 0) != ssize_t(get.size())) return 0;
    char first[16];
    size_t got = 0;
    // Wait for the first 16 bytes of the server's answer before the clock starts, so that
    // connecting and the request are not timed. recv may return fewer bytes than asked for, hence
    // the loop.
    while (got < 16) {
        ssize_t n = recv(fd, first + got, 16 - got, 0);
        if (n <= 0) return 0;
        got += size_t(n);
    }
    auto t0 = Clock::now();
    srv.SendInput(burst);
    std::vector<char> buf(1 << 16);
    // Holds the tail of a frame that a read cut in two, until the next read completes it.
    std::string carry;
    size_t frames = 0;
    while (frames < moves) {
        ssize_t n = recv(fd, buf.data(), buf.size(), 0);
        if (n <= 0) break;
        carry.append(buf.data(), size_t(n));
        size_t p = 0;
        // A header is 6 bytes with the length at offset 2, and that length covers the header too,
        // so adding it to p lands on the next frame. memcpy is used because p can be at an odd
        // address.
        while (carry.size() - p >= 6) {
            uint32_t len;
            std::memcpy(&len, carry.data() + p + 2, 4);
            if (carry.size() - p < len) break;
            p += len;
            ++frames;
        }
        // One erase per read, after all its whole frames are walked; erasing frame by frame would
        // move the rest of the buffer each time.
        carry.erase(0, p);
    }
    double secs = std::chrono::duration<double>(Clock::now() - t0).count();
    close(fd);
    return double(frames) / secs;
}

// The printed summary in main spells this number out as 200000; change both together.
constexpr size_t kFlood = 200000;

// A burst of kFlood moves of the users, one after another.
std::string FloodOfMoves() {
    std::string burst;
    burst.reserve(kFlood * 62);
    // Ids go round from 100 to 299: move 199 belongs to user 299, move 200 to user 100 again.
    for (size_t i = 0; i < kFlood; ++i) burst += MoveFrame(uint16_t(100 + i % kUsers), int(i));
    return burst;
}

bool StartConsoleApp(char* argv0) {
    SoDB::init();
    // The app object has to be in place before wxEntryStart, which would otherwise look for one to
    // create.
    wxAppConsole::SetInstance(new wxAppConsole);
    int wxArgc = 1;
    char* wxArgv[] = {argv0, nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) return false;
    g_loop = new wxConsoleEventLoop;
    wxEventLoopBase::SetActive(g_loop);
    // A message box would stop an unattended run. Its text goes to stderr instead and the caller
    // gets OK as the answer.
    platform::SetMessageSink([](const std::string& t, const std::string&, unsigned) {
        std::fprintf(stderr, "box: %s\n", t.c_str());
        return platform::IDOK;
    });
    return true;
}

// Undoes StartConsoleApp. Pending events run first, while the app object and the loop they may
// need still exist; the loop is deactivated before it is deleted.
void EndConsoleApp() {
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    wxEventLoopBase::SetActive(nullptr);
    delete g_loop;
    wxEntryCleanup();
    SoDB::finish();
}

// The steady load of `seconds`, from a generator thread one batch per 10 ms tick, then
// what it cost the UI thread.
void SteadyLoad(CMultiUserSession& session, MediaServer& server, CountingFrame& frame,
                int seconds) {
    std::atomic<bool> stop{false};
    // main sends one InfoFrame per user before this runs, and frame.parsed counts those too, so
    // the sent count starts at 200 rather than 0.
    std::atomic<uint64_t> sentMsgs{kUsers};  // the users' avatar information
    std::thread gen([&] {
        auto next = Clock::now();
        for (int tick = 0; !stop; ++tick) {
            std::string batch;
            uint64_t n = 0;
            const int ticksPerMove = 1000 / kMovesPerSecond / kTickMs;  // 5
            for (int i = 0; i < kUsers; ++i) {
                // Adding i spreads the users over the 5 ticks: 40 of them move on each tick, 4000
                // moves a second, instead of all 200 on every fifth.
                if ((tick + i) % ticksPerMove == 0) {
                    batch += MoveFrame(uint16_t(100 + i), tick);
                    ++n;
                }
                // Each user has its own tick in the 500-tick round: user 0 chats at tick 0, user 1
                // at 2, user 2 at 5, user 199 at 497. That makes 40 chats a second with no bursts.
                if ((tick % kChatEveryTicks) == (i * kChatEveryTicks / kUsers)) {
                    batch += Frame(
                        21, U16(uint16_t(100 + i)) + Str("hello from user " + std::to_string(i)));
                    ++n;
                }
            }
            server.SendInput(batch);
            sentMsgs += n;
            // The wake-up time advances from the previous one, not from now, so a late tick is
            // made up by shorter sleeps and the offered rate holds.
            next += std::chrono::milliseconds(kTickMs);
            std::this_thread::sleep_until(next);
        }
    });

    std::printf("steady load: %d users, %d moves/s each, chat every %d s each, %d s\n", kUsers,
                kMovesPerSecond, kChatEveryTicks * kTickMs / 1000, seconds);
    std::printf("%4s %12s %14s %16s\n", "sec", "parsed/s", "backlog msgs", "server queue B");
    double cpu0 = ThreadCpuSeconds();
    uint64_t parsed0 = frame.parsed;
    uint64_t last = frame.parsed;
    size_t maxBacklog = 0;
    auto start = Clock::now();
    for (int s = 1; s <= seconds; ++s) {
        auto until = start + std::chrono::seconds(s);
        while (Clock::now() < until) Turn(session);
        uint64_t backlog = sentMsgs - frame.parsed;
        maxBacklog = std::max<size_t>(maxBacklog, size_t(backlog));
        std::printf("%4d %12llu %14llu %16zu\n", s, (unsigned long long)(frame.parsed - last),
                    (unsigned long long)backlog, server.InputQueued());
        last = frame.parsed;
    }
    stop = true;
    gen.join();
    // With the generator joined, sentMsgs is final. The session gets up to 5 s to parse what is
    // left, and this time counts in both the CPU and the wall-clock figures below.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (frame.parsed < sentMsgs && Clock::now() < deadline) Turn(session);
    double cpu = ThreadCpuSeconds() - cpu0;
    uint64_t steadyParsed = frame.parsed - parsed0;
    std::printf(
        "parsed %llu of %llu sent (chat %llu), max backlog %zu msgs, UI thread %.2f us CPU per "
        "message "
        "(%.1f%% of one core)\n",
        (unsigned long long)frame.parsed, (unsigned long long)sentMsgs.load(),
        (unsigned long long)frame.chats, maxBacklog,
        1e6 * cpu / double(steadyParsed ? steadyParsed : 1),
        100.0 * cpu / std::chrono::duration<double>(Clock::now() - start).count());
}

// The flood's messages per second through the session.
double Flood(CMultiUserSession& session, MediaServer& server, CountingFrame& frame) {
    const std::string burst = FloodOfMoves();
    uint64_t before = frame.parsed;
    auto t0 = Clock::now();
    server.SendInput(burst);
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    // Stops at the last move, after 60 s or on a session error. The rate uses the moves really
    // parsed, so a run cut short still gives a figure.
    while (frame.parsed - before < kFlood && Clock::now() < deadline && !session.m_bError)
        Turn(session);
    const double rate =
        double(frame.parsed - before) / std::chrono::duration<double>(Clock::now() - t0).count();
    if (session.m_bError) std::fprintf(stderr, "bench_mu: session error during the flood\n");
    return rate;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
    if (!StartConsoleApp(argv[0])) return 1;

    MediaServer::Options opt;
    // The same name as CountingFrame::ServerAddress returns; the connection itself goes to
    // 127.0.0.1.
    opt.serverAddress = "media.bench";
    MediaServer server(opt);
    CountingFrame frame;
    double flood = 0, baseline = 0;
    {
        // The session keeps to this block, so it is gone before the baseline is timed and before
        // EndConsoleApp; frame and server are declared outside and outlive it.
        CMultiUserSession session(&frame);
        session.Initialize();
        session.OpenInputChannel(server.Port(), "127.0.0.1");
        auto deadline = Clock::now() + std::chrono::seconds(5);
        while (!session.m_bLoggedIn && !session.m_bError && Clock::now() < deadline) Turn(session);
        if (!session.m_bLoggedIn) {
            std::fprintf(stderr, "bench_mu: no login\n");
            return 1;
        }
        std::string hello;
        for (int i = 0; i < kUsers; ++i) hello += InfoFrame(uint16_t(100 + i));
        server.SendInput(hello);
        SteadyLoad(session, server, frame, seconds);
        flood = Flood(session, server, frame);
    }
    {
        MediaServer::Options o2 = opt;
        MediaServer server2(o2);
        // The baseline reads from a server of its own. It returns 0 when it cannot connect or gets
        // no answer, and the ratio is then printed as 0.
        baseline = BaselineFlood(server2.Port(), o2.serverAddress, kFlood, FloodOfMoves(), server2);
    }
    std::printf(
        "flood of 200000 moves: session %.0f msgs/s, baseline header walk %.0f msgs/s, ratio "
        "%.2f\n",
        flood, baseline, baseline > 0 ? flood / baseline : 0.0);
    // The offered rate is 200 * 20 moves plus 200 * 1000 / 5000 chats, 4040 messages a second; a
    // flood rate of 404000 would print a headroom of 100x.
    std::printf(
        "offered steady rate: %d msgs/s; headroom %.0fx\n",
        kUsers * kMovesPerSecond + kUsers * 1000 / (kChatEveryTicks * kTickMs),
        flood / double(kUsers * kMovesPerSecond + kUsers * 1000 / (kChatEveryTicks * kTickMs)));
    EndConsoleApp();
    return 0;
}
