/*
 * Runs a relay between media clients on one thread, and a scripted client that talks to it. A
 * client has two connections, tied together by the id the relay gives out: a GET one on which it
 * receives frames and a POST one on which it sends them. Bytes from the POST side are cut into
 * frames, recorded and passed to Relay, which queues frames in the receivers' out buffers for the
 * loop to flush on its next turn. The loop holds m_mu except while it polls, so other threads read
 * and change the state between turns.
 */
#include "support/MediaRelay.h"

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

namespace {
constexpr uint32_t kMaxFrame = 16u * 1024u * 1024u;

// Little-endian, whatever the host: bytes 2C 01 give 0x012C = 300. The caller makes sure that both
// bytes are there, here and in Get32.
uint16_t Get16(const std::string& s, size_t i) {
    return uint16_t(uint8_t(s[i]) | uint8_t(s[i + 1]) << 8);
}
uint32_t Get32(const std::string& s, size_t i) {
    return uint32_t(uint8_t(s[i])) | uint32_t(uint8_t(s[i + 1])) << 8 |
           uint32_t(uint8_t(s[i + 2])) << 16 | uint32_t(uint8_t(s[i + 3])) << 24;
}

// The frame's header fields, and its first `keep` bytes.
ReceivedFrame Describe(const std::string& frame, size_t keep = std::string::npos) {
    ReceivedFrame f;
    // Header layout: CR LF at 0, length at 2, time at 6, type at 10, body from 12. length stays
    // that of the whole frame when keep cuts bytes short.
    f.length = Get32(frame, 2);
    f.time = Get32(frame, 6);
    f.type = Get16(frame, 10);
    f.bytes = frame.substr(0, keep);
    return f;
}

// Whole frames off the front of `buf`; false when the stream is broken.
bool TakeFrames(std::string& buf, std::vector<std::string>& out) {
    while (buf.size() >= 12) {
        if (buf[0] != '\r' || buf[1] != '\n') return false;
        uint32_t len = Get32(buf, 2);
        // The length counts the 12 header bytes, so a frame without a body says 12. With 30 bytes
        // in buf and frames of 12 and 20, the first is taken and the other 18 bytes wait.
        if (len < 12 || len > kMaxFrame) return false;
        if (buf.size() < len) break;
        out.push_back(buf.substr(0, len));
        buf.erase(0, len);
    }
    return true;
}

// A NUL-ended string at `at`; npos when there is none.
size_t StringEnd(const std::string& s, size_t at) {
    return at < s.size() ? s.find('\0', at) : std::string::npos;
}
}  // namespace

// One TCP connection: in holds bytes not yet parsed, out bytes not yet sent. Code that ends a
// connection only sets dead; Run closes and deletes it at the end of a turn, so pointers used
// during the turn stay valid.
struct MediaRelay::Conn {
    int fd = -1;
    enum Role { Unknown, Input, Output } role = Unknown;
    uint16_t id = 0;
    std::string in, out;
    bool dead = false;
};

// A client outlives its connections: once seen.gone is set its entry stays in m_clients, and
// Clients still reports it. input and output point into m_conns and are nulled when their
// connection is deleted.
struct MediaRelay::Client {
    uint16_t id = 0;
    Conn* input = nullptr;
    Conn* output = nullptr;
    std::string info;  // body of its message 1 (without the id)
    ClientInfo seen;
};

MediaRelay::MediaRelay(Options opt) : m_opt(opt), m_nextId(opt.firstId) {
    StartLoop(m_opt.port, 16, "media relay", [this] { Run(); });
}

// The thread must end before anything is deleted, as the loop uses both lists.
MediaRelay::~MediaRelay() {
    StopLoop();
    for (Conn* c : m_conns) {
        if (c->fd >= 0) close(c->fd);
        delete c;
    }
    for (auto& kv : m_clients) delete kv.second;
}

std::vector<MediaRelay::ClientInfo> MediaRelay::Clients() const {
    std::lock_guard<std::mutex> l(m_mu);
    std::vector<ClientInfo> v;
    for (const auto& kv : m_clients) v.push_back(kv.second->seen);
    return v;
}

std::vector<ReceivedFrame> MediaRelay::FramesFrom(uint16_t id) const {
    std::lock_guard<std::mutex> l(m_mu);
    auto it = m_from.find(id);
    return it == m_from.end() ? std::vector<ReceivedFrame>() : it->second;
}

std::vector<ReceivedFrame> MediaRelay::FramesTo(uint16_t id) const {
    std::lock_guard<std::mutex> l(m_mu);
    auto it = m_to.find(id);
    return it == m_to.end() ? std::vector<ReceivedFrame>() : it->second;
}

int MediaRelay::Connections() const {
    std::lock_guard<std::mutex> l(m_mu);
    return m_connections;
}

void MediaRelay::SendAllLeft() {
    ChangeAndWake([this] {
        for (auto& kv : m_clients)
            if (!kv.second->seen.gone) Deliver(kv.first, Frame(3, ""));
    });
}

void MediaRelay::SendTo(uint16_t id, const std::string& bytes) {
    ChangeAndWake([&] {
        Client* c = Find(id);
        if (c && c->input) c->input->out += bytes;
    });
}

// Gone clients count as not found, so Deliver and SendTo queue nothing more for them. Needs m_mu
// held.
MediaRelay::Client* MediaRelay::Find(uint16_t id) {
    auto it = m_clients.find(id);
    return it == m_clients.end() || it->second->seen.gone ? nullptr : it->second;
}

std::vector<uint16_t> MediaRelay::Others(uint16_t id) {
    std::vector<uint16_t> v;
    for (auto& kv : m_clients)
        if (kv.first != id && !kv.second->seen.gone && kv.second->seen.loggedIn)
            v.push_back(kv.first);
    return v;
}

// Records the frame when it is queued, not when it is sent, so FramesTo may show a frame the
// client has yet to read. A receiver without an input connection is skipped and gets no record.
void MediaRelay::Deliver(uint16_t to, const std::string& frame) {
    Client* c = Find(to);
    if (!c || !c->input) return;
    c->input->out += frame;
    m_to[to].push_back(Describe(frame, m_opt.recordBytes));
}

void MediaRelay::Run() {
    std::unique_lock<std::mutex> l(m_mu);
    while (!m_stop) {
        for (Conn* c : m_conns) Flush(*c);
        std::vector<pollfd> fds = PollSet();
        std::vector<Conn*> polled;
        for (Conn* c : m_conns) {
            if (c->dead) continue;
            fds.push_back({c->fd, short(POLLIN | (c->out.empty() ? 0 : POLLOUT)), 0});
            // Keeps polled[i] in step with fds[i + 2], after the waker and the listener. m_conns
            // would not match: dead ones are skipped, and OnAccept appends to it.
            polled.push_back(c);
        }
        if (PollUnlocked(l, fds) <= 0) continue;
        if (fds[1].revents) OnAccept();
        for (size_t i = 0; i < polled.size(); ++i)
            if (!polled[i]->dead && (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)))
                OnReadable(*polled[i]);
        // Connections of gone clients and dead strays go.
        for (size_t i = 0; i < m_conns.size();) {
            Conn* c = m_conns[i];
            // Deleting waits until all events are handled, since one connection's event can mark
            // another dead that is still in polled.
            if (c->dead) {
                if (c->fd >= 0) close(c->fd);
                for (auto& kv : m_clients) {
                    if (kv.second->input == c) kv.second->input = nullptr;
                    if (kv.second->output == c) kv.second->output = nullptr;
                }
                delete c;
                m_conns.erase(m_conns.begin() + long(i));
            } else {
                ++i;
            }
        }
    }
}

void MediaRelay::OnAccept() {
    for (;;) {
        // The listener does not block, so one event takes connections until accept gives -1. The
        // new sockets do not block either: the loop holds m_mu while it reads and writes, and one
        // stuck client would stall the rest.
        int fd = m_listen.Accept(SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto* c = new Conn;
        c->fd = fd;
        m_conns.push_back(c);
        ++m_connections;
    }
}

void MediaRelay::Flush(Conn& c) {
    while (!c.dead && !c.out.empty()) {
        ssize_t w = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
        if (w < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
            c.dead = true;
            return;
        }
        c.out.erase(0, size_t(w));
    }
}

void MediaRelay::OnReadable(Conn& c) {
    char buf[65536];
    ssize_t r = recv(c.fd, buf, sizeof buf, 0);
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (r <= 0) {
        c.dead = true;
        if (c.role != Conn::Unknown)
            if (Client* cl = Find(c.id)) {
                // What the client sent before it hung up still counts (its goodbye, say):
                // the output side is read to its end first.
                if (c.role == Conn::Input && cl->output && !cl->output->dead) {
                    // ScriptedUser::Leave shows the need: it sends frame 5 on one connection and
                    // then closes both, and the close of the other may be noticed first. If
                    // OnFrames already drops the client, the Drop below does nothing.
                    Conn& out = *cl->output;
                    ssize_t n;
                    while ((n = recv(out.fd, buf, sizeof buf, 0)) > 0)
                        out.in.append(buf, size_t(n));
                    OnFrames(*cl, out);
                }
                Drop(*cl);
            }
        return;
    }
    c.in.append(buf, size_t(r));
    if (c.role == Conn::Unknown) OnOpening(c);
    if (c.role == Conn::Output)
        if (Client* cl = Find(c.id)) OnFrames(*cl, c);
    if (c.role == Conn::Input) c.in.clear();  // nothing is read from a client there
}

// Tells the two kinds of connection apart by their first bytes and waits while too few have come.
// GET makes a new client; POST joins the live client whose id follows its header, if that has no
// output yet.
void MediaRelay::OnOpening(Conn& c) {
    if (c.in.compare(0, 4, "GET ") == 0) {
        size_t end = c.in.find("\r\n\r\n");
        if (end == std::string::npos) return;
        size_t live = 0;
        for (auto& kv : m_clients) live += kv.second->seen.gone ? 0 : 1;
        if (live >= m_opt.maxClients) {
            c.out += Frame(6, "");
            c.role = Conn::Input;
            return;
        }
        auto* cl = new Client;
        cl->id = m_nextId++;
        cl->input = &c;
        cl->seen.id = cl->id;
        m_clients[cl->id] = cl;
        c.role = Conn::Input;
        c.id = cl->id;
        c.in.clear();
        c.out += Frame(7, U16(cl->id) + U16(m_opt.movementInterval));
    } else if (c.in.compare(0, 5, "POST ") == 0) {
        size_t end = c.in.find("\t\r\n\r\n");
        // The match is 5 bytes long and 2 bytes of id follow. With end = 40 this needs 47 bytes:
        // the id is at 45 and 46, and frames start at 47.
        if (end == std::string::npos || c.in.size() < end + 5 + 2) return;
        uint16_t id = Get16(c.in, end + 5);
        Client* cl = Find(id);
        if (!cl || cl->output) {
            c.dead = true;
            return;
        }
        c.role = Conn::Output;
        c.id = id;
        cl->output = &c;
        cl->seen.loggedIn = true;
        c.in.erase(0, end + 7);
        Deliver(id, Frame(9, ""));
        // The newcomer learns who is here already.
        for (uint16_t o : Others(id))
            if (!m_clients[o]->info.empty()) Deliver(id, Frame(1, U16(o) + m_clients[o]->info));
    } else if (c.in.size() >= 5) {
        c.dead = true;
    }
}

void MediaRelay::OnFrames(Client& from, Conn& c) {
    std::vector<std::string> frames;
    if (!TakeFrames(c.in, frames)) {
        Drop(from);
        return;
    }
    for (const std::string& f : frames) {
        m_from[from.id].push_back(Describe(f, m_opt.recordBytes));
        Relay(from, Get16(f, 10), f.substr(12));
        if (from.seen.gone) return;
    }
}

// Passes a client's frame on under the id the relay gave its sender, whatever id the frame itself
// carries. Types without a case are recorded by OnFrames and go no further.
void MediaRelay::Relay(Client& from, uint16_t type, const std::string& body) {
    const std::string sender = U16(from.id);
    // Reads a count and that many ids, and sets rest to where the payload starts: with n = 2 the
    // ids are at 2 and 4 and rest is 6. A count of 0 or over 1024, or a list longer than the body,
    // makes the frame ignored.
    auto listed = [&](std::vector<uint16_t>& to, size_t& rest) {
        if (body.size() < 2) return false;
        uint16_t n = Get16(body, 0);
        if (n < 1 || n > 1024 || body.size() < 2u + 2u * n) return false;
        for (uint16_t i = 0; i < n; ++i) to.push_back(Get16(body, 2 + 2 * i));
        rest = 2u + 2u * n;
        return true;
    };
    switch (type) {
        case 1: {
            from.info = body;
            size_t h = StringEnd(body, 0);
            if (h != std::string::npos) from.seen.handle = body.substr(0, h);
            // A body that starts with "ann", NUL, "AVATAR.WRL", NUL has h = 3 and f = 14, so the
            // URL starts at 15.
            size_t f = StringEnd(body, h + 1), w = StringEnd(body, f + 1);
            if (w != std::string::npos) from.seen.worldUrl = body.substr(f + 1, w - f - 1);
            for (uint16_t o : Others(from.id)) Deliver(o, Frame(1, sender + body));
            break;
        }
        case 5:
            Drop(from);
            break;
        case 8: {
            size_t w = StringEnd(body, 0);
            if (w != std::string::npos) from.seen.worldUrl = body.substr(0, w);
            for (uint16_t o : Others(from.id))
                if (!m_clients[o]->info.empty())
                    Deliver(from.id, Frame(1, U16(o) + m_clients[o]->info));
            break;
        }
        case 11:
        case 12: {
            std::vector<uint16_t> to;
            size_t rest = 0;
            if (!listed(to, rest)) break;
            // Receivers get the sender and the payload, but not the list. An id listed twice gets
            // the frame twice.
            for (uint16_t r : to)
                if (r != from.id) Deliver(r, Frame(type, sender + body.substr(rest)));
            break;
        }
        case 21:
        case 22:
        case 23:
            if (body.size() < 2) break;
            for (uint16_t o : Others(from.id)) Deliver(o, Frame(type, sender + body.substr(2)));
            break;
        case 14:
        case 15:
        case 17: {
            std::vector<uint16_t> to;
            size_t rest = 0;
            if (!listed(to, rest)) break;
            size_t p = StringEnd(body, rest);
            if (p == std::string::npos) break;
            Offer(from, type, body.substr(rest, p - rest), body.substr(p + 1), to);
            break;
        }
        case 24:
        case 25:
        case 27: {
            size_t p = StringEnd(body, 2);
            if (body.size() < 2 || p == std::string::npos) break;
            // The same offer without a list, to all the others: 24, 25 and 27 become the kinds 14,
            // 15 and 17.
            Offer(from, uint16_t(type - 10), body.substr(2, p - 2), body.substr(p + 1),
                  Others(from.id));
            break;
        }
        case 41:
        case 42:
        case 44: {
            if (body.size() < 4) break;
            auto t = m_transfers.find(Get16(body, 2));
            // The request must name both the transfer and its owner; when they do not belong
            // together it is ignored.
            if (t == m_transfers.end() || t->second.owner != Get16(body, 0)) break;
            DeliverFile(from.id, t->first);
            break;
        }
        default:
            break;
    }
}

// Stores the bytes and announces them as kind + 17: 14 becomes 31, 15 becomes 32 and 17 becomes
// 34. The bytes follow when a receiver asks, or at once with pushFiles, and stay stored so that
// several receivers can ask.
void MediaRelay::Offer(Client& from, uint16_t kind, const std::string& path,
                       const std::string& bytes, const std::vector<uint16_t>& to) {
    const uint16_t id = m_nextTransfer++;
    m_transfers[id] = Transfer{from.id, kind, bytes};
    for (uint16_t r : to)
        if (r != from.id) {
            Deliver(r, Frame(uint16_t(kind + 17), U16(from.id) + U16(id) + Str(path)));
            if (m_opt.pushFiles) DeliverFile(r, id);
        }
}

void MediaRelay::DeliverFile(uint16_t to, uint16_t transferId) {
    const Transfer& t = m_transfers[transferId];
    const size_t chunk = m_opt.chunkSize;
    if (chunk == 0 || t.bytes.size() <= chunk) {
        Deliver(to, Frame(t.kind, U16(t.owner) + U16(transferId) + t.bytes));
        return;
    }
    // Pieces name the transfer first, then its owner.
    const std::string ids = U16(transferId) + U16(t.owner);
    for (size_t at = 0; at < t.bytes.size(); at += chunk) {
        // 250 bytes with a chunk of 100 go as types 100, 101 and 102, with 100, 100 and 50 bytes.
        // What fits in one chunk was sent whole above, so the first piece is never also the last.
        const uint16_t type = at == 0 ? 100 : at + chunk >= t.bytes.size() ? 102 : 101;
        Deliver(to, Frame(type, ids + t.bytes.substr(at, chunk)));
    }
}

// A second call for the same client returns at once. gone is set before the announcement, so the
// client is not told of its own leaving. The connections are only marked dead, and what is still
// in their out is not sent. A client that never finished its opening leaves unannounced.
void MediaRelay::Drop(Client& cl) {
    if (cl.seen.gone) return;
    const bool announce = cl.seen.loggedIn;
    cl.seen.gone = true;
    if (cl.input) cl.input->dead = true;
    if (cl.output) cl.output->dead = true;
    if (!announce) return;
    for (auto& kv : m_clients)
        if (!kv.second->seen.gone && kv.second->input) {
            kv.second->input->out += Frame(2, U16(cl.id));
            m_to[kv.first].push_back(Describe(Frame(2, U16(cl.id))));
        }
}

// --- the scripted user ------------------------------------------------------------------

std::string AvatarInfoBody(const std::string& handle, const std::string& model, const float pos[3],
                           const float rot[9]) {
    static const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    static const float origin[3] = {0, 0, 0};
    std::string b =
        Str(handle) + Str("AVATAR.WRL") + Str("http://worlds.test/room.wrl") + Str("127.0.0.1");
    // A null rot gives the identity and a null pos the origin. The order of the fields matters:
    // Relay finds the handle and the world URL by counting strings from the front.
    for (int i = 0; i < 9; ++i) b += F32((rot ? rot : identity)[i]);
    for (int i = 0; i < 3; ++i) b += F32((pos ? pos : origin)[i]);
    for (int i = 0; i < 10; ++i) b += Str("N/A");
    return b + Str(model);
}

namespace {
int ConnectLoopback(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        close(fd);
        return -1;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

void SendAll(int fd, const std::string& s) {
    size_t off = 0;
    while (fd >= 0 && off < s.size()) {
        ssize_t w = send(fd, s.data() + off, s.size() - off, MSG_NOSIGNAL);
        if (w <= 0) return;
        off += size_t(w);
    }
}

// The layout that listed reads in Relay. It wants 1 to 1024 ids, so the relay ignores a frame with
// an empty list.
std::string Recipients(const std::vector<uint16_t>& to) {
    std::string s = U16(uint16_t(to.size()));
    for (uint16_t id : to) s += U16(id);
    return s;
}
}  // namespace

ScriptedUser::ScriptedUser(uint16_t port, std::string serverAddress)
    : m_port(port), m_server(std::move(serverAddress)) {}

ScriptedUser::~ScriptedUser() {
    Drop();
}

// GET goes first, since its answer carries the id that POST must name. Each of the two waits may
// take ms, so a failing login can last about twice that. After false the reader may still run
// until Drop.
bool ScriptedUser::Login(int ms) {
    m_in = ConnectLoopback(m_port);
    if (m_in < 0) return false;
    SendAll(m_in, ExpectedGetText(m_server));
    m_reader = std::thread([this] { ReadInput(); });
    if (!WaitFor([](const std::vector<ReceivedFrame>& f) { return !f.empty(); }, ms)) return false;
    {
        std::lock_guard<std::mutex> l(m_mu);
        if (m_frames[0].type != 7 || m_frames[0].bytes.size() < 16) return false;
        m_id = Get16(m_frames[0].bytes, 12);
    }
    m_out = ConnectLoopback(m_port);
    if (m_out < 0) return false;
    SendAll(m_out, ExpectedPostText(m_server, m_id));
    return WaitFor(
        [](const std::vector<ReceivedFrame>& f) {
            for (const auto& x : f)
                if (x.type == 9) return true;
            return false;
        },
        ms);
}

// Runs on m_reader until Drop, a hang-up or a broken stream. The 50 ms poll bounds how long Drop
// waits for m_stop to be seen. m_inBytes keeps the start of a frame until its rest comes.
void ScriptedUser::ReadInput() {
    char buf[65536];
    while (!m_stop) {
        pollfd p{m_in, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        ssize_t r = recv(m_in, buf, sizeof buf, 0);
        if (r <= 0) return;
        std::lock_guard<std::mutex> l(m_mu);
        m_inBytes.append(buf, size_t(r));
        std::vector<std::string> frames;
        if (!TakeFrames(m_inBytes, frames)) return;
        for (const std::string& f : frames) m_frames.push_back(Describe(f));
    }
}

void ScriptedUser::SendAvatarInfo(const std::string& handle, const std::string& model,
                                  const float pos[3], const float rot[9]) {
    SendAll(m_out, Frame(1, AvatarInfoBody(handle, model, pos, rot)));
}

void ScriptedUser::SendMove(const float pos[3], const float rot[9]) {
    static const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::string b = U16(m_id);
    for (int i = 0; i < 9; ++i) b += F32((rot ? rot : identity)[i]);
    for (int i = 0; i < 3; ++i) b += F32(pos[i]);
    SendAll(m_out, Frame(23, b));
}

void ScriptedUser::SendText(const std::vector<uint16_t>& to, const std::string& text) {
    SendAll(m_out, Frame(11, Recipients(to) + Str(text)));
}

void ScriptedUser::SendAudio(const std::vector<uint16_t>& to, const std::string& soundMessages) {
    SendAll(m_out, Frame(12, Recipients(to) + soundMessages));
}

void ScriptedUser::SendFile(const std::vector<uint16_t>& to, uint16_t type, const std::string& name,
                            const std::string& bytes) {
    SendAll(m_out, Frame(type, Recipients(to) + Str(name) + bytes));
}

void ScriptedUser::SendRaw(const std::string& frame) {
    SendAll(m_out, frame);
}

void ScriptedUser::Leave() {
    SendAll(m_out, Frame(5, ""));
    Drop();
}

// The reader is joined before the sockets close, because it still polls m_in. The -1 values let
// the destructor run this again after Leave and turn later sends into nothing. m_stop stays set,
// so another login needs a new object.
void ScriptedUser::Drop() {
    m_stop = true;
    if (m_reader.joinable()) m_reader.join();
    if (m_in >= 0) close(m_in);
    if (m_out >= 0) close(m_out);
    m_in = m_out = -1;
}

std::vector<ReceivedFrame> ScriptedUser::Received() const {
    std::lock_guard<std::mutex> l(m_mu);
    return m_frames;
}

// pred gets a copy and runs without m_mu. It is asked at least once, even when ms is 0.
bool ScriptedUser::WaitFor(const std::function<bool(const std::vector<ReceivedFrame>&)>& pred,
                           int ms) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (pred(Received())) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace mu_test
