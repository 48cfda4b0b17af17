// A TCP client for worker threads (POSIX sockets, IPv4): each wait is a poll with a
// time-out next to an eventfd, so another thread can stop the client at once. Stop
// shuts the socket down and wakes the poll; only the owning thread closes the socket,
// so a descriptor is never closed under a thread that still uses it.
#pragma once
#include "platform/Socket.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace platform {

class TcpClient {
public:
    TcpClient() = default;
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Any thread, any time: every wait in progress or to come ends with Cancelled.
    void Stop();
    bool Stopped() const { return m_stopped.load(); }

    // Owner thread only. A new socket connected to addr:port (one made before is
    // closed first); TimedOut when the connect takes longer than timeoutMs.
    SocketError Connect(uint32_t addr, uint16_t port, int timeoutMs);
    // Sends all of data; each wait for room is at most timeoutMs.
    SocketError SendAll(const void* data, size_t size, int timeoutMs);
    // Waits at most timeoutMs for bytes. Bytes read; 0 when the peer closed in order;
    // -1 with err set (TimedOut, Cancelled or the socket's error).
    long Receive(void* data, size_t size, int timeoutMs, SocketError& err);
    void Close();
    bool IsOpen() const;

private:
    // Waits until fd is ready for `events`, the wake-up fires or the time runs out.
    SocketError Wait(int fd, short events, int timeoutMs);

    mutable std::mutex m_lock;  // guards m_fd against Stop from another thread
    int m_fd = -1;
    std::atomic<bool> m_stopped{false};
    CancelEvent m_wake;
};

}  // namespace platform
