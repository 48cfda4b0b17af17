// Non-blocking POSIX TCP sockets; readiness through wxEventLoopBase::AddSourceForFD.
#include "platform/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

namespace platform {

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

const char* SocketErrorName(SocketError e) {
    switch (e) {
        case SocketError::None:
            return "none";
        case SocketError::NotInitialised:
            return "not initialised";
        case SocketError::NetDown:
            return "network down";
        case SocketError::NotConnected:
            return "not connected";
        case SocketError::InProgress:
            return "in progress";
        case SocketError::NotSocket:
            return "not a socket";
        case SocketError::OpNotSupported:
            return "operation not supported";
        case SocketError::Shutdown:
            return "shut down";
        case SocketError::WouldBlock:
            return "would block";
        case SocketError::MsgSize:
            return "message size";
        case SocketError::Invalid:
            return "invalid";
        case SocketError::ConnAborted:
            return "connection aborted";
        case SocketError::ConnReset:
            return "connection reset";
        case SocketError::Access:
            return "access";
        case SocketError::Fault:
            return "fault";
        case SocketError::NetReset:
            return "network reset";
        case SocketError::NoBuffers:
            return "no buffers";
        case SocketError::IsConnected:
            return "already connected";
        case SocketError::ConnRefused:
            return "connection refused";
        case SocketError::TimedOut:
            return "timed out";
        case SocketError::Unreachable:
            return "unreachable";
        case SocketError::Cancelled:
            return "cancelled";
        case SocketError::Other:
            return "other";
    }
    return "other";
}

bool ResolveHostIPv4(const std::string& host, uint32_t& addr) {
    if (host.empty()) return false;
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

void CancelEvent::Signal() {
    uint64_t one = 1;
    if (m_fd >= 0) {
        ssize_t r = write(m_fd, &one, sizeof one);
        (void)r;
    }
}

bool CancelEvent::IsSignalled() const {
    pollfd p{m_fd, POLLIN, 0};
    return m_fd >= 0 && poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

// ---------------------------------------------------------------------------

TcpSocket::~TcpSocket() {
    Close();
}

bool TcpSocket::Create() {
    Close();
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    return m_fd >= 0;
}

void TcpSocket::Close() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}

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
        int n = poll(p, cancel.Fd() >= 0 ? 2 : 1, -1);
        if (n < 0) {
            if (errno == EINTR) continue;
            return SocketErrorFromErrno(errno);
        }
        if (p[1].revents & POLLIN) return SocketError::Cancelled;
        if (p[0].revents) break;
    }
    int soerr = 0;
    socklen_t len = sizeof soerr;
    if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &soerr, &len) != 0)
        return SocketErrorFromErrno(errno);
    return SocketErrorFromErrno(soerr);
}

long TcpSocket::Send(const void* data, size_t size, SocketError& err) {
    err = SocketError::None;
    if (m_fd < 0) {
        err = SocketError::NotSocket;
        return -1;
    }
    for (;;) {
        ssize_t n = send(m_fd, data, size, MSG_NOSIGNAL);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        err = SocketErrorFromErrno(errno);
        return -1;
    }
}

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

void TcpSocket::Shutdown(int how) {
    if (m_fd >= 0) shutdown(m_fd, how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : SHUT_RDWR);
}

// ---------------------------------------------------------------------------
// Each registration watches its own dup of the descriptor. A registration that is
// given up is cut off from its owner at once but destroyed only later, from the UI
// queue: the loop may still hold an event for it in the batch being dispatched,
// and wx's epoll dispatcher would call into a freed handler. The dup keeps the old
// and the new registration apart in the poller.

struct SocketWatch::Registration : wxEventLoopSourceHandler {
    SocketWatch* owner = nullptr;
    int dupFd = -1;
    wxEventLoopSource* source = nullptr;

    ~Registration() override {
        delete source;  // unregisters dupFd
        if (dupFd >= 0) close(dupFd);
    }
    void Fire(bool wantRead) {
        SocketWatch* w = owner;
        if (!w) return;
        // An error or hang-up may be reported as either direction: hand it to the
        // direction that is watched, whose next call will see the error.
        bool read = wantRead ? w->m_read : !w->m_write;
        Callback cb = read ? w->m_onReadable : w->m_onWritable;
        if (cb) cb();  // may destroy w
    }
    void OnReadWaiting() override { Fire(true); }
    void OnWriteWaiting() override { Fire(false); }
    void OnExceptionWaiting() override { Fire(true); }
};

namespace {
void Retire(SocketWatch::Registration* reg) {
    if (!reg) return;
    reg->owner = nullptr;
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (!app) {
        delete reg;
        return;
    }
    // Destroyed whether the queued call runs or is discarded unrun.
    std::shared_ptr<SocketWatch::Registration> holder(reg);
    app->CallAfter([holder]() {});
}
}  // namespace

SocketWatch::SocketWatch(int fd, Callback onReadable, Callback onWritable)
    : m_fd(fd), m_onReadable(std::move(onReadable)), m_onWritable(std::move(onWritable)) {}

SocketWatch::~SocketWatch() {
    Retire(m_reg);
    m_reg = nullptr;
}

void SocketWatch::Watch(bool read, bool write) {
    m_read = read;
    m_write = write;
    Apply();
}

void SocketWatch::Suspend() {
    ++m_suspend;
    Apply();
}

void SocketWatch::Resume() {
    if (m_suspend > 0) --m_suspend;
    Apply();
}

void SocketWatch::Apply() {
    int flags = 0;
    if (m_suspend == 0 && m_fd >= 0) {
        if (m_read) flags |= wxEVENT_SOURCE_INPUT;
        if (m_write) flags |= wxEVENT_SOURCE_OUTPUT;
    }
    if (flags == m_activeFlags && (flags == 0 || m_reg)) return;
    Retire(m_reg);
    m_reg = nullptr;
    m_activeFlags = 0;
    if (flags == 0 || !wxAppConsole::GetInstance()) return;
    auto* reg = new Registration;
    reg->dupFd = fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (reg->dupFd >= 0)
        reg->source =
            wxEventLoopBase::AddSourceForFD(reg->dupFd, reg, flags | wxEVENT_SOURCE_EXCEPTION);
    if (!reg->source) {
        delete reg;
        return;
    }
    reg->owner = this;
    m_reg = reg;
    m_activeFlags = flags;
}

}  // namespace platform
