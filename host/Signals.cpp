// The host's signal watch (see Signals.h).
#include "host/Signals.h"

#include "host/Fetch.h"
#include "platform/Warning.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>

namespace host {
namespace {

// How long the loop has to take a signal, and then to end the run it began.
constexpr long long kTakeMs = 3000;
constexpr long long kEndMs = 5000;

// The handler's pipe: written in the handler, read by the watch's thread.
int g_pipe[2] = {-1, -1};

void OnSignal(int signal) {
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(signal);
    ssize_t ignored = write(g_pipe[1], &b, 1);
    (void)ignored;  // a full pipe already holds a signal: the watch acts on that one
    errno = saved;
}

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

SignalWatch::~SignalWatch() {
    Stop();
}

bool SignalWatch::Start() {
    if (m_thread.joinable()) return true;
    if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    if (pipe2(m_stop, O_CLOEXEC) != 0) return false;
    m_thread = std::thread([this] { Run(); });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM}) sigaction(sig, &sa, nullptr);
    return true;
}

void SignalWatch::SetTempDir(const std::string& dir) {
    std::lock_guard<std::mutex> l(m_lock);
    m_tempDir = dir;
}

void SignalWatch::Taken() {
    long long none = -1;
    m_takenMs.compare_exchange_strong(none, NowMs());
}

void SignalWatch::Stop() {
    if (!m_thread.joinable()) return;
    for (int sig : {SIGINT, SIGTERM}) std::signal(sig, SIG_DFL);
    const char b = 0;
    ssize_t ignored = write(m_stop[1], &b, 1);
    (void)ignored;
    m_thread.join();
    close(m_stop[0]);
    close(m_stop[1]);
    m_stop[0] = m_stop[1] = -1;
}

void SignalWatch::Run() {
    int signal = 0;
    long long firstMs = 0;
    for (;;) {
        int timeout = -1;
        if (signal) {
            const long long taken = m_takenMs.load();
            const long long due = taken >= 0 ? taken + kEndMs : firstMs + kTakeMs;
            timeout = int(std::max(0LL, due - NowMs()));
        }
        pollfd p[2] = {{g_pipe[0], POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        const int n = poll(p, 2, timeout);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || p[1].revents) return;
        if (n > 0) {
            unsigned char got[16];
            const ssize_t k = read(g_pipe[0], got, sizeof got);
            for (ssize_t i = 0; i < k; ++i) {
                if (signal) Force(got[i]);  // a second signal: at once
                signal = got[i];
                firstMs = NowMs();
                m_pending = signal;
            }
            continue;
        }
        // Timed out: the loop did not take the signal in time, or its end did not come.
        const long long taken = m_takenMs.load();
        if (taken < 0 || NowMs() >= taken + kEndMs) Force(signal);
    }
}

void SignalWatch::Force(int signal) {
    platform::Warn(signal == SIGINT ? "interrupted, ending now" : "terminated, ending now");
    std::string dir;
    {
        std::lock_guard<std::mutex> l(m_lock);
        dir = m_tempDir;
    }
    if (!dir.empty()) RemoveTree(dir);
    _exit(128 + signal);
}

}  // namespace host
