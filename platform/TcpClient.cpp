// Blocking-style TCP client built on non-blocking POSIX sockets and poll.
#include "platform/TcpClient.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

namespace platform {

// Runs connect, send and receive on a non-blocking socket as timed waits that another thread can
// end. Each operation tries its system call first and goes to Wait only when the kernel reports
// that it would block. Stop sets a flag, fires the wake-up and shuts the socket down, while Close
// is what releases the descriptor. The flag is never cleared, so once stopped a client answers
// later connects with Cancelled.
TcpClient::~TcpClient() {
    Close();
}

void TcpClient::Stop() {
    // The flag goes up before the wake-up and the shutdown, so a thread that either one rouses
    // already reads m_stopped as true and reports Cancelled rather than a socket error.
    m_stopped.store(true);
    m_wake.Signal();  // stays signalled: every later wait returns at once
    std::lock_guard<std::mutex> l(m_lock);
    if (m_fd >= 0) shutdown(m_fd, SHUT_RDWR);
}

void TcpClient::Close() {
    int fd;
    {
        // m_fd is cleared under the lock before the close, so a concurrent Stop finds either a
        // descriptor that is still open or -1, not a number the system has since given to
        // something else.
        std::lock_guard<std::mutex> l(m_lock);
        fd = m_fd;
        m_fd = -1;
    }
    if (fd >= 0) close(fd);
}

bool TcpClient::IsOpen() const {
    std::lock_guard<std::mutex> l(m_lock);
    return m_fd >= 0;
}

SocketError TcpClient::Wait(int fd, short events, int timeoutMs) {
    for (;;) {
        if (m_stopped.load()) return SocketError::Cancelled;
        pollfd p[2] = {{fd, events, 0}, {m_wake.Fd(), POLLIN, 0}};
        // A negative time-out waits without limit. An interrupted poll starts over with the full
        // time: with 500 ms and a signal after 300 ms, the wait can last 800 ms.
        int n = poll(p, 2, timeoutMs < 0 ? -1 : timeoutMs);
        if (n < 0) {
            if (errno == EINTR) continue;
            return SocketErrorFromErrno(errno);
        }
        // Looked at before the time-out and the socket's readiness, so a stop wins when both
        // arrive together.
        if (p[1].revents || m_stopped.load()) return SocketError::Cancelled;
        if (n == 0) return SocketError::TimedOut;
        return SocketError::None;  // ready, or an error the next call reports
    }
}

SocketError TcpClient::Connect(uint32_t addr, uint16_t port, int timeoutMs) {
    Close();
    if (m_stopped.load()) return SocketError::Cancelled;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) return SocketErrorFromErrno(errno);
    {
        std::lock_guard<std::mutex> l(m_lock);
        m_fd = fd;
    }
    // A Stop between the check above and storing fd found no socket to shut down;
    // its wake-up is still signalled, so the wait below returns Cancelled.
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = addr;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0)
        return m_stopped.load() ? SocketError::Cancelled : SocketError::None;
    if (errno != EINPROGRESS) return SocketErrorFromErrno(errno);
    SocketError w = Wait(fd, POLLOUT, timeoutMs);
    // The descriptor stays in m_fd after a failed wait, so IsOpen is still true until Close or the
    // next Connect.
    if (w != SocketError::None) return w;
    int soerr = 0;
    socklen_t len = sizeof soerr;
    // Writability only says that the connect has ended; SO_ERROR tells how, with 0 for success.
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &soerr, &len) != 0) return SocketErrorFromErrno(errno);
    if (soerr == 0 && m_stopped.load()) return SocketError::Cancelled;
    return SocketErrorFromErrno(soerr);
}

SocketError TcpClient::SendAll(const void* data, size_t size, int timeoutMs) {
    int fd;
    {
        std::lock_guard<std::mutex> l(m_lock);
        fd = m_fd;
    }
    if (fd < 0) return SocketError::NotSocket;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        if (m_stopped.load()) return SocketError::Cancelled;
        // May take only part of the data: of 1000 bytes with room for 600, p moves on by 600 and
        // the loop offers the other 400.
        ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
        if (n > 0) {
            p += n;
            size -= size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            SocketError w = Wait(fd, POLLOUT, timeoutMs);
            if (w != SocketError::None) return w;
            continue;
        }
        if (m_stopped.load()) return SocketError::Cancelled;
        return n < 0 ? SocketErrorFromErrno(errno) : SocketError::Other;
    }
    return SocketError::None;
}

long TcpClient::Receive(void* data, size_t size, int timeoutMs, SocketError& err) {
    err = SocketError::None;
    int fd;
    {
        std::lock_guard<std::mutex> l(m_lock);
        fd = m_fd;
    }
    if (fd < 0) {
        err = SocketError::NotSocket;
        return -1;
    }
    for (;;) {
        if (m_stopped.load()) {
            err = SocketError::Cancelled;
            return -1;
        }
        ssize_t n = recv(fd, data, size, 0);
        if (n >= 0) {
            // A shutdown by Stop reads as an orderly close: report the stop instead.
            if (n == 0 && m_stopped.load()) {
                err = SocketError::Cancelled;
                return -1;
            }
            return long(n);
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            err = m_stopped.load() ? SocketError::Cancelled : SocketErrorFromErrno(errno);
            return -1;
        }
        err = Wait(fd, POLLIN, timeoutMs);
        if (err != SocketError::None) return -1;
    }
}

}  // namespace platform
