// The sockets of the test servers: a TCP socket listening on 127.0.0.1 only, and a wake-up
// another thread gives a server's poll loop to stop it, both closed with their object; the
// accept loop of a server with a thread per connection; and the frame of a server whose
// one thread polls all its sockets.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class Listener {
public:
    Listener() = default;
    ~Listener() { Close(); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Listens on 127.0.0.1:port (0: a free port the system picks) with up to backlog
    // connections queued, non-blocking when asked; false, with nothing open, when it cannot.
    bool Open(uint16_t port = 0, int backlog = 64, bool nonBlocking = false) {
        Close();
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
        if (m_fd < 0) return false;
        int one = 1;
        setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        socklen_t len = sizeof a;
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            listen(m_fd, backlog) != 0 ||
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            Close();
            return false;
        }
        m_port = ntohs(a.sin_port);
        return true;
    }
    void Close() {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }
    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    uint16_t Port() const { return m_port; }
    // The address it listens on, to connect to.
    sockaddr_in Address() const {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(m_port);
        return a;
    }
    // A connection that waits, as accept4 with flags gives it; -1 when none does.
    int Accept(int flags = SOCK_CLOEXEC) const { return accept4(m_fd, nullptr, nullptr, flags); }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

// Wake() from any thread makes Fd() readable, until Drain().
class Waker {
public:
    Waker() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Waker() {
        if (m_fd >= 0) close(m_fd);
    }
    Waker(const Waker&) = delete;
    Waker& operator=(const Waker&) = delete;

    int Fd() const { return m_fd; }
    void Wake() const {
        const uint64_t one = 1;
        (void)!write(m_fd, &one, sizeof one);
    }
    void Drain() const {
        uint64_t count = 0;
        (void)!read(m_fd, &count, sizeof count);
    }

private:
    int m_fd;
};

// The accept loop of a server that serves each connection on a thread of its own: hands
// every connection to onConnection until the waker is woken (or onConnection answers
// false).
inline void AcceptUntilWoken(const Listener& listener, const Waker& waker,
                             const std::function<bool(int fd)>& onConnection) {
    for (;;) {
        pollfd p[2] = {{listener.Fd(), POLLIN, 0}, {waker.Fd(), POLLIN, 0}};
        if (poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (p[1].revents) return;
        if (!(p[0].revents & POLLIN)) continue;
        const int fd = listener.Accept();
        if (fd >= 0 && !onConnection(fd)) return;
    }
}

// A server whose one thread polls its sockets: the listener, the waker, the thread, the
// lock over the server's state and the stop flag its loop watches (under the lock).
class PollingServer {
protected:
    PollingServer() = default;
    ~PollingServer() = default;
    PollingServer(const PollingServer&) = delete;
    PollingServer& operator=(const PollingServer&) = delete;

    // Listens (non-blocking) on 127.0.0.1:port and runs loop on the server's thread;
    // throws when it cannot listen (`what` names the server in the message).
    void StartLoop(uint16_t port, int backlog, const std::string& what,
                   std::function<void()> loop) {
        if (!m_listen.Open(port, backlog, true))
            throw std::runtime_error(what + ": cannot listen on 127.0.0.1");
        m_thread = std::thread(std::move(loop));
    }
    // Runs change under the lock, then wakes the loop to act on it.
    template <class F>
    void ChangeAndWake(F change) {
        {
            std::lock_guard<std::mutex> l(m_mu);
            change();
        }
        m_wake.Wake();
    }
    // Polls pred every millisecond until it holds or ms have passed; its last answer.
    static bool WaitUntil(const std::function<bool()>& pred, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The first entries of the loop's poll set: the waker, then the listener (nothing to
    // wait for once it is closed).
    std::vector<pollfd> PollSet() const {
        return {{m_wake.Fd(), POLLIN, 0},
                {m_listen.Fd(), static_cast<short>(m_listen.IsOpen() ? POLLIN : 0), 0}};
    }
    // Polls fds (a PollSet and more) for up to 100 ms with the lock l let go, and takes a
    // wake-up; returns how many have events.
    int PollUnlocked(std::unique_lock<std::mutex>& l, std::vector<pollfd>& fds) {
        l.unlock();
        const int n = poll(fds.data(), fds.size(), 100);
        l.lock();
        if (n > 0 && fds[0].revents) m_wake.Drain();
        return n;
    }
    // Sets the stop flag, wakes the loop and waits for it to end.
    void StopLoop() {
        {
            std::lock_guard<std::mutex> l(m_mu);
            m_stop = true;
        }
        m_wake.Wake();
        if (m_thread.joinable()) m_thread.join();
    }

    Listener m_listen;
    Waker m_wake;
    std::thread m_thread;
    mutable std::mutex m_mu;
    bool m_stop = false;
};

}  // namespace testsupport
