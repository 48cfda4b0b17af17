// SIGINT and SIGTERM in the host. The handler only writes the signal's number into a
// pipe, all a handler may safely do; a thread of the watch's own reads it and leaves it
// for the user-interface thread, which ends the run from its loop. When the loop has not
// taken the signal within a few seconds (it is drawing a picture that takes minutes, say),
// when the end it began has not come a few seconds later, or at a second signal, the
// thread removes the host's temporary folder and ends the process itself, with 128 + n.
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace host {

class SignalWatch {
public:
    SignalWatch() = default;
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // Installs the handlers and starts the thread; false when it cannot (the handlers are
    // then the system's). One watch per process.
    bool Start();
    // The folder a forced end removes.
    void SetTempDir(const std::string& dir);
    // User-interface thread: the signal waiting to be taken, 0 for none.
    int Pending() const { return m_pending.load(); }
    // User-interface thread: the run's end for the pending signal has begun.
    void Taken();
    // The run ends in order: the thread goes and a signal from now on ends the process
    // as the system ends it.
    void Stop();

private:
    void Run();
    [[noreturn]] void Force(int signal);

    std::atomic<int> m_pending{0};
    std::atomic<long long> m_takenMs{-1};
    std::mutex m_lock;  // guards m_tempDir
    std::string m_tempDir;
    int m_stop[2] = {-1, -1};
    std::thread m_thread;
};

}  // namespace host
