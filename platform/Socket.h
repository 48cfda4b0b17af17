// TCP sockets for the multi-user session: non-blocking POSIX sockets (IPv4), a
// connect that a worker thread can wait in and another thread can cancel, and
// readiness callbacks on the UI thread through wxEventLoopBase::AddSourceForFD.
// errno is folded into SocketError, whose values are the error codes the session's
// message tables are written against.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

enum class SocketError {
    None,
    NotInitialised,
    NetDown,
    NotConnected,
    InProgress,
    NotSocket,
    OpNotSupported,
    Shutdown,
    WouldBlock,
    MsgSize,
    Invalid,
    ConnAborted,
    ConnReset,
    Access,
    Fault,
    NetReset,
    NoBuffers,
    IsConnected,
    ConnRefused,
    TimedOut,
    Unreachable,
    Cancelled,  // the connect was cancelled through its wake-up
    Other,
};

SocketError SocketErrorFromErrno(int err);

// IPv4 address in network byte order.
// Looks a host name up (getaddrinfo, AF_INET); false when nothing is found. May take
// as long as the system's resolver does, and nothing can wake it.
bool ResolveHostIPv4(const std::string& host, uint32_t& addr);
// What ResolveHostIPv4 asks instead of the system's resolver (tests: a slow or scripted
// look-up); an empty one puts the system's back. Safe while other threads look names up.
using HostLookup = std::function<bool(const std::string& host, uint32_t& addr)>;
void SetHostLookupForTests(HostLookup lookup);
// Reads dotted IPv4 text the way inet_addr does ("127.1" included); false for a name.
bool ParseDottedIPv4(const std::string& text, uint32_t& addr);
std::string FormatIPv4(uint32_t addr);

// A wake-up that a waiting thread polls next to its socket (eventfd).
class CancelEvent {
public:
    CancelEvent();
    ~CancelEvent();
    CancelEvent(const CancelEvent&) = delete;
    CancelEvent& operator=(const CancelEvent&) = delete;
    void Signal();
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
};

// An owned socket descriptor. Send and Receive never block and never raise SIGPIPE.
class TcpSocket {
public:
    TcpSocket() = default;
    explicit TcpSocket(int fd) : m_fd(fd) {}
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // A new non-blocking, close-on-exec IPv4 stream socket.
    bool Create();
    int Fd() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    void Close();
    // Gives the descriptor up to the caller (-1 when none), or takes one over.
    int Release();
    void Adopt(int fd);

    // Connects to addr:port and waits until the connect completes or `cancel` is
    // signalled. Safe to call from a worker thread while the owner keeps the object.
    SocketError Connect(uint32_t addr, uint16_t port, const CancelEvent& cancel);

    // Bytes sent (>= 0), or -1 with err set.
    long Send(const void* data, size_t size, SocketError& err);
    // Bytes read; 0 when the peer closed in order (err None); -1 with err set.
    long Receive(void* data, size_t size, SocketError& err);
    // how: 0 read, 1 write, 2 both.
    void Shutdown(int how);
    // The local IPv4 address the socket is bound to (network byte order); false when
    // it has none yet.
    bool LocalAddress(uint32_t& addr) const;

private:
    int m_fd = -1;
};

// Calls back on the UI thread when a descriptor can be read or written. Only the
// directions asked for are watched; while suspended nothing is watched at all, and a
// direction given up is out of the poller at once. Every callback may change the
// watch, suspend it, or destroy the object.
class SocketWatch {
public:
    using Callback = std::function<void()>;
    SocketWatch(int fd, Callback onReadable, Callback onWritable);
    ~SocketWatch();
    SocketWatch(const SocketWatch&) = delete;
    SocketWatch& operator=(const SocketWatch&) = delete;

    void Watch(bool read, bool write);
    bool WatchingWrite() const { return m_write; }
    // Nested: each Suspend needs its Resume.
    void Suspend();
    void Resume();
    // Registrations in the poller now, of every watch (for tests).
    static size_t LiveRegistrations();

    struct Registration;

private:
    void Apply();

    int m_fd;
    Callback m_onReadable, m_onWritable;
    bool m_read = false, m_write = false;
    int m_suspend = 0;
    int m_activeFlags = 0;
    Registration* m_reg = nullptr;
};

}  // namespace platform
