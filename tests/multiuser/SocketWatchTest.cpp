// Socket readiness on the console event loop: a watch that is given up leaves the
// poller at once, even from inside a callback of the same batch, and a hung-up
// socket that nobody watches wakes nothing.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "SessionFixture.h"
#include "platform/Socket.h"

using namespace mu_test;
using platform::SocketWatch;

WxConsoleEnvironment* WxConsoleEnvironment::s_env = static_cast<WxConsoleEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new WxConsoleEnvironment));

namespace {

struct Pair {
    int a = -1, b = -1;
    Pair() {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) == 0)
            a = fds[0], b = fds[1];
    }
    ~Pair() {
        if (a >= 0) close(a);
        if (b >= 0) close(b);
    }
    void CloseB() {
        close(b);
        b = -1;
    }
};

// One turn of the loop: true when anything woke it.
bool Turn(int ms = 20) {
    bool woke = wxEventLoopBase::GetActive()->DispatchTimeout(ms) > 0;
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    return woke;
}

void Drain() {
    while (Turn(0)) {}
}

TEST(SocketWatch, AGivenUpWatchLeavesThePollerAtOnce) {
    Drain();
    const size_t before = SocketWatch::LiveRegistrations();
    Pair p;
    int reads = 0;
    SocketWatch w(
        p.a, [&] { ++reads; }, nullptr);
    w.Watch(true, false);
    EXPECT_EQ(SocketWatch::LiveRegistrations(), before + 1);
    p.CloseB();  // the peer hangs up: the socket is ready for ever
    ASSERT_TRUE(RunUntil([&] { return reads > 0; }));
    w.Watch(false, false);
    EXPECT_EQ(SocketWatch::LiveRegistrations(), before);
    reads = 0;
    EXPECT_FALSE(Turn(50)) << "a given-up watch still wakes the loop";
    EXPECT_EQ(reads, 0);

    w.Watch(true, false);
    w.Suspend();
    EXPECT_EQ(SocketWatch::LiveRegistrations(), before) << "a suspended watch is watched";
    EXPECT_FALSE(Turn(50));
    w.Resume();
    EXPECT_TRUE(RunUntil([&] { return reads > 0; }));
}

TEST(SocketWatch, ACallbackMayDestroyAnotherReadyWatchOfTheSameBatch) {
    Drain();
    Pair p1, p2;
    int calls = 0;
    std::unique_ptr<SocketWatch> w1, w2;
    // Whichever fires first destroys the other, whose event is in the same batch.
    w1.reset(new SocketWatch(
        p1.a, [&] { ++calls, w2.reset(); }, nullptr));
    w2.reset(new SocketWatch(
        p2.a, [&] { ++calls, w1.reset(); }, nullptr));
    w1->Watch(true, false);
    w2->Watch(true, false);
    p1.CloseB();
    p2.CloseB();
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_NE(bool(w1), bool(w2));
    w1.reset();
    w2.reset();
    EXPECT_FALSE(Turn(50));
    EXPECT_EQ(calls, 1);
}

TEST(SocketWatch, ACallbackMayDestroyOrRewatchItsOwnWatch) {
    Drain();
    Pair p;
    int reads = 0, writes = 0;
    std::unique_ptr<SocketWatch> w;
    w.reset(new SocketWatch(
        p.a, [&] { ++reads, w.reset(); }, [&] { ++writes, w->Watch(true, false); }));
    w->Watch(false, true);  // writable at once: the callback switches to reading
    ASSERT_TRUE(RunUntil([&] { return writes > 0; }));
    EXPECT_EQ(reads, 0);
    ASSERT_EQ(write(p.b, "x", 1), 1);
    ASSERT_TRUE(RunUntil([&] { return reads > 0; }));
    EXPECT_FALSE(w);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(Turn(50));
}

TEST(SocketWatch, ReadableAndWritableBothCallInOneTurn) {
    Drain();
    Pair p;
    int reads = 0, writes = 0;
    SocketWatch w(
        p.a, [&] { ++reads; }, [&] { ++writes; });
    ASSERT_EQ(write(p.b, "x", 1), 1);
    w.Watch(true, true);
    ASSERT_TRUE(RunUntil([&] { return reads > 0; }));
    EXPECT_GT(writes, 0);
}

}  // namespace
