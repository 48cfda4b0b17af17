/*
 * Builds little-endian frames and runs a scripted test server whose one thread tells a client's
 * two connections apart by their opening text. Accepted sockets wait in a list until a full GET
 * makes one the input connection or a full POST makes one the output connection. Bytes to send
 * pass through a queue that WriteInput drains, and bytes from the output connection are cut into
 * frames as they arrive. Script calls from other threads change the queue, the stall flag or the
 * command list under the shared mutex, and Run acts on them in its next round.
 */
#include "support/MediaServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace mu_test {

std::string U16(uint16_t v) {
    return std::string{char(v & 0xff), char(v >> 8)};
}

std::string U32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = char((v >> (8 * i)) & 0xff);
    return s;
}

// Sends the bit pattern rather than a converted number: 1.0f is 0x3F800000 and goes out as 00 00
// 80 3F.
std::string F32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return U32(u);
}

std::string Str(const std::string& s) {
    return s + std::string(1, '\0');
}

// The length is written as given and not checked against the body, so a test can build a frame
// that lies about its size.
std::string FrameWithLength(uint16_t type, const std::string& body, uint32_t length,
                            uint32_t time) {
    return std::string("\r\n") + U32(length) + U32(time) + U16(type) + body;
}

// The header is 2 + 4 + 4 + 2 = 12 bytes, so a 4-byte body gives length 16.
std::string Frame(uint16_t type, const std::string& body, uint32_t time) {
    return FrameWithLength(type, body, uint32_t(12 + body.size()), time);
}

std::string ExpectedGetText(const std::string& a) {
    return "GET http://" + a +
           "/ HTTP/1.0\r\nProxy-Connection:Keep-Alive\r\nUser-Agent:Tolmen/2.0\r\n"
           "Accept:*.*\r\n\r\n";
}

std::string ExpectedPostText(const std::string& a, uint16_t id) {
    return "POST http://" + a +
           "/ HTTP/1.0\r\nHTTP/1.0 200 Document follows\t\r\nProxy-Connection:Keep-Alive\r\n"
           "Date: Mon, 27 May 1996 18:10:57 GMT \r\nContent-type: x-world/x-vrml \r\n"
           "Last-modified: Tue, 02 Apr 1996 22:19:07 GMT \r\nContent-length: 444338055\t\r\n\r\n" +
           U16(id);
}

namespace {
// Going through uint8_t keeps bytes of 0x80 and above from being sign-extended into the higher
// bits. The caller must make sure that i + 3 is inside the string.
uint32_t Get32(const std::string& s, size_t i) {
    return uint32_t(uint8_t(s[i])) | uint32_t(uint8_t(s[i + 1])) << 8 |
           uint32_t(uint8_t(s[i + 2])) << 16 | uint32_t(uint8_t(s[i + 3])) << 24;
}
}  // namespace

MediaServer::MediaServer(Options opt) : m_opt(std::move(opt)) {
    StartLoop(0, 8, "media server", [this] { Run(); });
}

MediaServer::~MediaServer() {
    StopLoop();
    for (int fd : m_unknown) close(fd);
    if (m_inFd >= 0) close(m_inFd);
    if (m_outFd >= 0) close(m_outFd);
}

// The result is copied while the guard still holds the mutex, so a caller gets a snapshot that the
// server thread cannot change.
#define LOCKED(expr)                     \
    std::lock_guard<std::mutex> l(m_mu); \
    return expr

bool MediaServer::GetSeen() const {
    LOCKED(m_getSeen);
}
bool MediaServer::GetMatched() const {
    LOCKED(m_getMatched);
}
bool MediaServer::PostSeen() const {
    LOCKED(m_postSeen);
}
bool MediaServer::PostMatched() const {
    LOCKED(m_postMatched);
}
std::string MediaServer::InputBytes() const {
    LOCKED(m_inBytes);
}
std::string MediaServer::OutputBytes() const {
    LOCKED(m_outBytes);
}
std::vector<ReceivedFrame> MediaServer::OutputFrames() const {
    LOCKED(m_frames);
}
bool MediaServer::OutputBroken() const {
    LOCKED(m_outBroken);
}
uint64_t MediaServer::InputWritten() const {
    LOCKED(m_inWritten);
}
bool MediaServer::InputPeerClosed() const {
    LOCKED(m_inPeerClosed);
}
bool MediaServer::OutputPeerClosed() const {
    LOCKED(m_outPeerClosed);
}
int MediaServer::Connections() const {
    LOCKED(m_connections);
}

size_t MediaServer::InputQueued() const {
    std::lock_guard<std::mutex> l(m_mu);
    size_t n = 0;
    for (const Piece& p : m_out) n += p.bytes.size();
    // The offset counts only the sent part of the front piece: pieces of 10 and 5 bytes with 4
    // sent leave 11.
    return n - m_outOffset;
}

void MediaServer::SendInput(const std::string& bytes, size_t chunk, int gapUs) {
    ChangeAndWake([&] { m_out.push_back({bytes, chunk, gapUs}); });
}

// A stalled output connection is left out of the poll set, so its bytes pile up in the kernel, and
// its closing goes unnoticed until the stall ends.
void MediaServer::StallOutput(bool stall) {
    ChangeAndWake([&] { m_stall = stall; });
}

#define COMMAND(name, k)                                               \
    void MediaServer::name() {                                         \
        ChangeAndWake([this] { m_commands.push_back({Command::k}); }); \
    }
COMMAND(CloseInput, CloseIn)
COMMAND(ResetInput, ResetIn)
COMMAND(CloseOutput, CloseOut)
COMMAND(ResetOutput, ResetOut)

void MediaServer::Drop(int& fd, bool reset) {
    if (fd < 0) return;
    if (reset) {
        // Linger switched on with zero time makes close send a reset instead of an orderly end.
        linger lg{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    } else {
        shutdown(fd, SHUT_RDWR);
    }
    close(fd);
    // The descriptor is passed by reference, so this marks the member itself as not connected.
    fd = -1;
}

void MediaServer::Run() {
    std::unique_lock<std::mutex> l(m_mu);
    while (!m_stop) {
        while (!m_commands.empty()) {
            Command c = m_commands.front();
            m_commands.pop_front();
            if (c.kind == Command::CloseIn || c.kind == Command::ResetIn) {
                // Whatever was queued before the close still goes out first.
                WriteInput();
                Drop(m_inFd, c.kind == Command::ResetIn);
                // Bytes the socket did not take are discarded with their offset, so they cannot
                // reach a later input connection.
                m_out.clear();
                m_outOffset = 0;
            } else {
                Drop(m_outFd, c.kind == Command::ResetOut);
            }
        }
        WriteInput();
        // The indexes below count on PollSet filling the first two slots, with the listener
        // second; connections start at index 2.
        std::vector<pollfd> fds = PollSet();
        for (int fd : m_unknown) fds.push_back({fd, POLLIN, 0});
        // POLLOUT is asked for only while something is queued, since an idle writable socket would
        // wake the poll at once every time.
        if (m_inFd >= 0) fds.push_back({m_inFd, short(POLLIN | (m_out.empty() ? 0 : POLLOUT)), 0});
        if (m_outFd >= 0 && !m_stall) fds.push_back({m_outFd, POLLIN, 0});
        if (PollUnlocked(l, fds) <= 0) continue;
        // Accepting comes before reading, so a descriptor number closed in OnReadable cannot be
        // reused by an accept in the same round.
        if (fds[1].revents && m_listen.IsOpen()) OnAccept();
        for (size_t i = 2; i < fds.size(); ++i)
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) OnReadable(fds[i].fd);
    }
}

void MediaServer::OnAccept() {
    for (;;) {
        int fd = m_listen.Accept(SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Set on every connection, because at this point it is not known which one will be the
        // output.
        if (m_opt.outputRcvBuf > 0)
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &m_opt.outputRcvBuf, sizeof m_opt.outputRcvBuf);
        // The two lists are parallel by index and must grow and shrink together.
        m_unknown.push_back(fd);
        m_unknownBytes.emplace_back();
        ++m_connections;
        if (m_opt.acceptOnce) {
            m_listen.Close();
            return;
        }
    }
}

void MediaServer::OnReadable(int fd) {
    char buf[65536];
    ssize_t r = recv(fd, buf, sizeof buf, 0);
    bool closed = r == 0 || (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
    std::string got = r > 0 ? std::string(buf, size_t(r)) : std::string();
    if (fd == m_inFd) {
        m_inBytes += got;
        if (closed) {
            m_inPeerClosed = true;
            close(m_inFd);
            m_inFd = -1;
        }
        return;
    }
    if (fd == m_outFd) {
        m_outBytes += got;
        ParseOutputFrames();
        if (closed) {
            m_outPeerClosed = true;
            close(m_outFd);
            m_outFd = -1;
        }
        return;
    }
    for (size_t i = 0; i < m_unknown.size(); ++i) {
        if (m_unknown[i] != fd) continue;
        m_unknownBytes[i] += got;
        const std::string& b = m_unknownBytes[i];
        const std::string get = ExpectedGetText(m_opt.serverAddress);
        const std::string post = ExpectedPostText(m_opt.serverAddress, m_opt.userId);
        bool isGet = b.compare(0, 4, "GET ") == 0 && b.find("\r\n\r\n") != std::string::npos;
        // The tab before the blank line marks the end of the POST text; the earlier tab is
        // followed by a single line break and does not match.
        size_t postTextEnd = b.find("\t\r\n\r\n");
        // Five bytes of ending plus two of id must be there before the id can be compared.
        bool isPost = b.compare(0, 5, "POST ") == 0 && postTextEnd != std::string::npos &&
                      b.size() >= postTextEnd + 5 + 2;
        if (isGet && m_inFd < 0) {
            m_inFd = fd;
            m_inBytes = b;
            m_getSeen = true;
            m_getMatched = b == get;
            std::string answer;
            switch (m_opt.answer) {
                case Answer::Ready:
                    answer = m_opt.answerPrefix +
                             Frame(7, U16(m_opt.userId) + U16(m_opt.movementInterval));
                    break;
                case Answer::Full:
                    answer = m_opt.answerPrefix + Frame(6, "");
                    break;
                case Answer::Text:
                    answer = m_opt.answerText;
                    break;
                case Answer::Nothing:
                    break;
            }
            // The answer goes to the front, ahead of anything a script queued before the client
            // connected.
            if (!answer.empty()) m_out.push_front({answer, m_opt.answerChunk, 1000});
        } else if (isPost && m_outFd < 0) {
            m_outFd = fd;
            m_outBytes = b;
            m_postSeen = true;
            m_postEnd = postTextEnd + 5 + 2;
            // Only the start is compared, as frames may already follow the id in the same read.
            m_postMatched = b.compare(0, post.size(), post) == 0;
            m_outParsed = m_postEnd;
            if (m_opt.send9) m_out.push_back({Frame(9, ""), 0, 0});
            ParseOutputFrames();
        } else if (!closed) {
            return;
        }
        if (closed && fd != m_inFd && fd != m_outFd) close(fd);
        m_unknown.erase(m_unknown.begin() + long(i));
        m_unknownBytes.erase(m_unknownBytes.begin() + long(i));
        return;
    }
}

void MediaServer::ParseOutputFrames() {
    if (!m_postSeen || m_outBroken) return;
    while (m_outBytes.size() - m_outParsed >= 12) {
        size_t p = m_outParsed;
        if (m_outBytes[p] != '\r' || m_outBytes[p + 1] != '\n') {
            m_outBroken = true;
            return;
        }
        uint32_t len = Get32(m_outBytes, p + 2);
        // The length includes the header, so a smaller value is invalid, and zero would keep this
        // loop on the same spot forever.
        if (len < 12) {
            m_outBroken = true;
            return;
        }
        // An incomplete frame stays unparsed until more bytes come: with 14 bytes left and a
        // length of 20, it waits for 6 more.
        if (m_outBytes.size() - p < len) return;
        ReceivedFrame f;
        f.length = len;
        f.time = Get32(m_outBytes, p + 6);
        f.type = uint16_t(uint8_t(m_outBytes[p + 10]) | uint8_t(m_outBytes[p + 11]) << 8);
        f.bytes = m_outBytes.substr(p, len);
        m_frames.push_back(std::move(f));
        m_outParsed += len;
    }
}

void MediaServer::WriteInput() {
    while (m_inFd >= 0 && !m_out.empty()) {
        Piece& p = m_out.front();
        size_t left = p.bytes.size() - m_outOffset;
        // With chunk 4, a 10-byte piece goes out as 4, 4 and 2; chunk 0 offers all that is left.
        size_t n = p.chunk ? std::min(p.chunk, left) : left;
        ssize_t w = send(m_inFd, p.bytes.data() + m_outOffset, n, MSG_NOSIGNAL);
        if (w < 0) {
            // The rest stays queued, and Run polls for room before trying again.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
            // The client is gone: what was queued goes nowhere.
            m_out.clear();
            m_outOffset = 0;
            return;
        }
        m_inWritten += uint64_t(w);
        m_outOffset += size_t(w);
        // Copied because pop_front below destroys the piece that p refers to.
        const size_t chunk = p.chunk;
        const int gapUs = p.gapUs;
        if (m_outOffset == p.bytes.size()) {
            m_out.pop_front();
            m_outOffset = 0;
        }
        if (chunk && gapUs > 0 && !m_out.empty()) {
            // Run holds this mutex, so it is released for the pause to let other threads read
            // state or queue more, and taken again before the queue is looked at.
            m_mu.unlock();
            std::this_thread::sleep_for(std::chrono::microseconds(gapUs));
            m_mu.lock();
        }
    }
}

}  // namespace mu_test
