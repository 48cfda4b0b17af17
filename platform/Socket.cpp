// Non-blocking POSIX TCP sockets; readiness from an epoll set of our own whose descriptor
// the toolkit's loop watches (wxEventLoopBase::AddSourceForFD).
#include "platform/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

namespace platform {

// Folds related errno values into one code. Zero becomes None, so Connect can pass the value of
// SO_ERROR straight through, and unlisted values become Other.
SocketError SocketErrorFromErrno(int err) {
    switch (err) {
        case 0:
            return SocketError::None;
        case ENETDOWN:
            return SocketError::NetDown;
        case ENOTCONN:
            return SocketError::NotConnected;
        case EINPROGRESS:
        case EALREADY:
            return SocketError::InProgress;
        case ENOTSOCK:
        case EBADF:
            return SocketError::NotSocket;
        case EOPNOTSUPP:
            return SocketError::OpNotSupported;
        case EPIPE:
        case ESHUTDOWN:
            return SocketError::Shutdown;
#if EAGAIN != EWOULDBLOCK
        case EAGAIN:
#endif
        // On Linux EAGAIN and EWOULDBLOCK are the same number, and a second case label with that
        // value would not compile; hence the condition above.
        case EWOULDBLOCK:
            return SocketError::WouldBlock;
        case EMSGSIZE:
            return SocketError::MsgSize;
        case EINVAL:
            return SocketError::Invalid;
        case ECONNABORTED:
            return SocketError::ConnAborted;
        case ECONNRESET:
            return SocketError::ConnReset;
        case EACCES:
            return SocketError::Access;
        case EFAULT:
            return SocketError::Fault;
        case ENETRESET:
            return SocketError::NetReset;
        case ENOBUFS:
        case ENOMEM:
            return SocketError::NoBuffers;
        case EISCONN:
            return SocketError::IsConnected;
        case ECONNREFUSED:
            return SocketError::ConnRefused;
        case ETIMEDOUT:
            return SocketError::TimedOut;
        case ENETUNREACH:
        case EHOSTUNREACH:
            return SocketError::Unreachable;
        default:
            return SocketError::Other;
    }
}

namespace {
std::mutex g_lookupMutex;
HostLookup g_lookup;
}  // namespace

void SetHostLookupForTests(HostLookup lookup) {
    std::lock_guard<std::mutex> lock(g_lookupMutex);
    g_lookup = std::move(lookup);
}

bool ResolveHostIPv4(const std::string& host, uint32_t& addr) {
    if (host.empty()) return false;
    HostLookup lookup;
    {
        std::lock_guard<std::mutex> lock(g_lookupMutex);
        lookup = g_lookup;
    }
    if (lookup) return lookup(host, addr);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) return false;
    bool found = false;
    for (addrinfo* p = res; p; p = p->ai_next) {
        if (p->ai_family == AF_INET && p->ai_addrlen >= sizeof(sockaddr_in)) {
            addr = reinterpret_cast<const sockaddr_in*>(p->ai_addr)->sin_addr.s_addr;
            found = true;
            break;
        }
    }
    freeaddrinfo(res);
    return found;
}

// Makes no lookup, and addr changes only on success. inet_aton also takes short forms: "127.1"
// reads as 127.0.0.1.
bool ParseDottedIPv4(const std::string& text, uint32_t& addr) {
    in_addr a{};
    if (text.empty() || inet_aton(text.c_str(), &a) == 0) return false;
    addr = a.s_addr;
    return true;
}

std::string FormatIPv4(uint32_t addr) {
    char buf[INET_ADDRSTRLEN] = {};
    in_addr a{};
    a.s_addr = addr;
    inet_ntop(AF_INET, &a, buf, sizeof buf);
    return buf;
}

// ---------------------------------------------------------------------------

CancelEvent::CancelEvent() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CancelEvent::~CancelEvent() {
    if (m_fd >= 0) close(m_fd);
}

// Adds one to the eventfd's counter. None of these methods reads it back, so the event stays
// signalled once set, and every later poll sees it.
void CancelEvent::Signal() {
    uint64_t one = 1;
    if (m_fd >= 0) {
        // The write can be refused when the counter is full, but then the event is signalled
        // already, so the result does not matter.
        ssize_t r = write(m_fd, &one, sizeof one);
        (void)r;
    }
}

// ---------------------------------------------------------------------------

TcpSocket::~TcpSocket() {
    Close();
}

// Drops any earlier descriptor first, so one object can be used for several connections in turn.
bool TcpSocket::Create() {
    Close();
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    return m_fd >= 0;
}

void TcpSocket::Close() {
    if (m_fd >= 0) {
        close(m_fd);
        // Resetting the descriptor makes a second Close harmless. Without it the number could be
        // closed again after the system had given it to something else.
        m_fd = -1;
    }
}

int TcpSocket::Release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void TcpSocket::Adopt(int fd) {
    Close();
    m_fd = fd;
}

// Waits on the calling thread although the socket is non-blocking, until the connection is made,
// fails or is cancelled. There is no time limit of its own. The address is in network byte order,
// the port in host order.
SocketError TcpSocket::Connect(uint32_t addr, uint16_t port, const CancelEvent& cancel) {
    if (m_fd < 0) return SocketError::NotSocket;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = addr;
    if (connect(m_fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0)
        return SocketError::None;
    if (errno != EINPROGRESS) return SocketErrorFromErrno(errno);
    for (;;) {
        pollfd p[2] = {{m_fd, POLLOUT, 0}, {cancel.Fd(), POLLIN, 0}};
        // Without a valid cancel descriptor only the first entry is polled. The second keeps its
        // initial zero revents, so the test below it stays false.
        int n = poll(p, cancel.Fd() >= 0 ? 2 : 1, -1);
        if (n < 0) {
            if (errno == EINTR) continue;
            return SocketErrorFromErrno(errno);
        }
        // Tested before the socket, so a cancel wins when both are ready. The socket is left open,
        // and closing it is up to the caller.
        if (p[1].revents & POLLIN) return SocketError::Cancelled;
        // Any event ends the wait, errors and hang-ups included, since a refused connection also
        // wakes the poll. SO_ERROR then tells success from failure.
        if (p[0].revents) break;
    }
    int soerr = 0;
    socklen_t len = sizeof soerr;
    if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &soerr, &len) != 0)
        return SocketErrorFromErrno(errno);
    return SocketErrorFromErrno(soerr);
}

// May take fewer bytes than asked for; the caller must send the rest from the returned count on. A
// full send buffer gives -1 with WouldBlock.
long TcpSocket::Send(const void* data, size_t size, SocketError& err) {
    err = SocketError::None;
    if (m_fd < 0) {
        err = SocketError::NotSocket;
        return -1;
    }
    for (;;) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE
        // and by default end the process. With it the call fails with EPIPE, reported as Shutdown.
        ssize_t n = send(m_fd, data, size, MSG_NOSIGNAL);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        err = SocketErrorFromErrno(errno);
        return -1;
    }
}

// For a non-zero size, a result of 0 with no error means the peer has closed its sending side. No
// data yet is -1 with WouldBlock, so the two must be told apart.
long TcpSocket::Receive(void* data, size_t size, SocketError& err) {
    err = SocketError::None;
    if (m_fd < 0) {
        err = SocketError::NotSocket;
        return -1;
    }
    for (;;) {
        ssize_t n = recv(m_fd, data, size, 0);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        err = SocketErrorFromErrno(errno);
        return -1;
    }
}

bool TcpSocket::LocalAddress(uint32_t& addr) const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (m_fd < 0 || getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0 ||
        sa.sin_family != AF_INET || sa.sin_addr.s_addr == 0)
        return false;
    addr = sa.sin_addr.s_addr;
    return true;
}

void TcpSocket::Shutdown(int how) {
    if (m_fd >= 0) shutdown(m_fd, how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : SHUT_RDWR);
}

// ---------------------------------------------------------------------------
// Readiness of every watched socket comes from one epoll set of our own; the
// toolkit's loop watches only that set's descriptor. Each registration watches its
// own dup of the socket (so that two watches of one socket stay apart) under a
// token that is never reused. A registration that is given up leaves the set and
// its dup is closed at once: a given-up watch must not stay in any poller, where a
// closed peer keeps it ready and the loop wakes for it without end, starving the
// idle work and the redraws. An event for it that is already in the batch being
// dispatched finds no live token and is dropped; the registration whose own
// callback gives it up stays alive (only as an object) until that callback returns.

struct SocketWatch::Registration {
    // Cleared by Poller::Remove, so a null owner marks a registration that has been given up. Fire
    // and Dispatch rely on this.
    SocketWatch* owner = nullptr;
    int dupFd = -1;
    uint64_t token = 0;

    // Remove has already closed the dup of a registration that was live; this covers one that
    // never got into the set because Add failed.
    ~Registration() {
        if (dupFd >= 0) close(dupFd);
    }
    // One direction's callback. An error or hang-up may be reported as either
    // direction: it goes to the direction that is watched, whose next call sees it.
    void Fire(bool wantRead) {
        SocketWatch* w = owner;
        if (!w) return;
        // If only writing is watched, a hang-up arrives as Fire(true), m_read is false and the
        // writable callback runs.
        bool read = wantRead ? w->m_read : !w->m_write;
        // Copied because the callback may destroy the watch, and with it the function object that
        // is still running.
        Callback cb = read ? w->m_onReadable : w->m_onWritable;
        if (cb) cb();  // may give this registration up, or destroy w
    }
};

namespace {

class Poller : public wxEventLoopSourceHandler {
public:
    // Kept for the life of the process: the toolkit's loop may hold its source.
    static Poller& Get() {
        static Poller* p = new Poller;
        return *p;
    }

    bool Add(const std::shared_ptr<SocketWatch::Registration>& reg, int flags) {
        if (m_epfd < 0) return false;
        // The loop's source is made with the first watch. If that fails nothing is registered, and
        // the next Add tries again.
        if (!m_source) {
            m_source = wxEventLoopBase::AddSourceForFD(
                m_epfd, this, wxEVENT_SOURCE_INPUT | wxEVENT_SOURCE_EXCEPTION);
            if (!m_source) return false;
        }
        // Level-triggered, as EPOLLET is not set: a callback that leaves data unread is called
        // again on a later pass.
        epoll_event ev{};
        if (flags & wxEVENT_SOURCE_INPUT) ev.events |= EPOLLIN;
        if (flags & wxEVENT_SOURCE_OUTPUT) ev.events |= EPOLLOUT;
        reg->token = m_nextToken++;
        ev.data.u64 = reg->token;
        if (epoll_ctl(m_epfd, EPOLL_CTL_ADD, reg->dupFd, &ev) != 0) return false;
        // Entered only after epoll has accepted it. This map holds the owning reference; the watch
        // itself keeps a plain pointer.
        m_live[reg->token] = reg;
        return true;
    }

    // Out of the set and its dup closed now; the object goes with the last holder.
    void Remove(SocketWatch::Registration* reg) {
        auto it = m_live.find(reg->token);
        if (it == m_live.end()) return;
        // Erasing the entry may drop the last reference, and reg is still used below.
        std::shared_ptr<SocketWatch::Registration> keep = it->second;
        m_live.erase(it);
        reg->owner = nullptr;
        // Must come before the close. The dup shares its open file description with the original
        // socket, so closing the dup alone would leave the entry in the set while the original is
        // open.
        epoll_ctl(m_epfd, EPOLL_CTL_DEL, reg->dupFd, nullptr);
        close(reg->dupFd);
        reg->dupFd = -1;
    }

    size_t LiveCount() const { return m_live.size(); }

    void OnReadWaiting() override { Dispatch(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override { Dispatch(); }

private:
    Poller() : m_epfd(epoll_create1(EPOLL_CLOEXEC)) {}

    void Dispatch() {
        epoll_event events[64];
        // Does not wait, as the loop has already seen the set ready. Sockets beyond 64 stay ready
        // and are taken on a later pass; an error gives -1 and skips the loop.
        int n = epoll_wait(m_epfd, events, 64, 0);
        for (int i = 0; i < n; ++i) {
            const uint64_t token = events[i].data.u64;  // packed: copied, not bound
            auto it = m_live.find(token);
            if (it == m_live.end()) continue;  // given up earlier in this batch
            // Holds the registration while its callbacks run, even if one of them removes it from
            // the map.
            std::shared_ptr<SocketWatch::Registration> reg = it->second;
            const uint32_t e = events[i].events;
            if (e & (EPOLLIN | EPOLLHUP | EPOLLERR)) reg->Fire(true);
            // The read callback may just have given the registration up, so the owner is checked
            // again before the write side is told.
            if ((e & EPOLLOUT) && reg->owner) reg->Fire(false);
        }
    }

    int m_epfd;
    wxEventLoopSource* m_source = nullptr;
    // Has no lock: Add, Remove and Dispatch must all run on the loop's thread.
    std::unordered_map<uint64_t, std::shared_ptr<SocketWatch::Registration>> m_live;
    uint64_t m_nextToken = 1;
};

void Retire(SocketWatch::Registration* reg) {
    if (reg) Poller::Get().Remove(reg);
}

}  // namespace

size_t SocketWatch::LiveRegistrations() {
    return Poller::Get().LiveCount();
}

// Watches nothing until Watch is called. The descriptor is borrowed: only dups of it are closed
// here.
SocketWatch::SocketWatch(int fd, Callback onReadable, Callback onWritable)
    : m_fd(fd), m_onReadable(std::move(onReadable)), m_onWritable(std::move(onWritable)) {}

// May run inside the watch's own callback; Dispatch still holds the registration then.
SocketWatch::~SocketWatch() {
    Retire(m_reg);
    m_reg = nullptr;
}

// The wish is stored even while suspended and takes effect with the last Resume.
void SocketWatch::Watch(bool read, bool write) {
    m_read = read;
    m_write = write;
    Apply();
}

// Suspensions nest: after two of them, it takes two calls of Resume to watch again.
void SocketWatch::Suspend() {
    ++m_suspend;
    Apply();
}

void SocketWatch::Resume() {
    // A surplus Resume is ignored, so it cannot cancel out a later Suspend.
    if (m_suspend > 0) --m_suspend;
    Apply();
}

void SocketWatch::Apply() {
    int flags = 0;
    if (m_suspend == 0 && m_fd >= 0) {
        if (m_read) flags |= wxEVENT_SOURCE_INPUT;
        if (m_write) flags |= wxEVENT_SOURCE_OUTPUT;
    }
    // Nothing to do when the set already matches, which spares a new dup and token on repeated
    // calls.
    if (flags == m_activeFlags && (flags == 0 || m_reg)) return;
    // A change of direction makes a new registration instead of altering the old one, so events
    // already fetched under the old token are dropped.
    Retire(m_reg);
    m_reg = nullptr;
    m_activeFlags = 0;
    // Without an application there is no loop to watch. The active flags stay 0, so a later call
    // tries again, as it does after the failures below.
    if (flags == 0 || !wxAppConsole::GetInstance()) return;
    auto reg = std::make_shared<Registration>();
    reg->dupFd = fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (reg->dupFd < 0) return;
    reg->owner = this;
    if (!Poller::Get().Add(reg, flags)) return;
    // The plain pointer stays valid because the poller's map owns the object until Retire takes it
    // out.
    m_reg = reg.get();
    m_activeFlags = flags;
}

}  // namespace platform
