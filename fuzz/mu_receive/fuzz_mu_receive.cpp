// Feeds the session's receive path random bytes cut at random points: the first
// four bytes of the input seed the cuts, the rest is what the server sends after
// the GET text. The session reads through its real socket from a loopback peer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>

#include <Inventor/SoDB.h>

#include "multiuser/MultiUserSession.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

namespace {

int g_listen = -1;
uint16_t g_port = 0;

void Setup() {
    SoDB::init();
    std::atexit([] { SoDB::finish(); });  // Coin's own start-up blocks, freed before the leak check
    platform::SetMessageSink(
        [](const std::string&, const std::string&, unsigned) { return platform::IDOK; });
    g_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(g_listen, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        listen(g_listen, 64) != 0)
        abort();
    socklen_t len = sizeof sa;
    getsockname(g_listen, reinterpret_cast<sockaddr*>(&sa), &len);
    g_port = ntohs(sa.sin_port);
}

int AcceptOne(int ms) {
    pollfd p{g_listen, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return -1;
    return accept4(g_listen, nullptr, nullptr, SOCK_CLOEXEC);
}

// Closes connections left in the queue (the output connect after a message 7).
void Drain() {
    for (int fd; (fd = AcceptOne(0)) >= 0;) close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (g_listen < 0) Setup();
    if (size < 4) return 0;
    uint32_t seed;
    std::memcpy(&seed, data, 4);
    data += 4;
    size -= 4;
    std::minstd_rand rng(seed | 1);

    {
        CMultiUserSession session(nullptr);
        session.Initialize();
        session.OpenInputChannel(g_port, "127.0.0.1");
        int peer = AcceptOne(2000);
        if (peer < 0) abort();
        int one = 1;
        setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // The connect's outcome is taken on this (the UI) thread, as the frame's step does.
        for (int i = 0; i < 2000 && !session.m_bInputConnected && !session.m_bError; ++i) {
            usleep(100);
            session.CollectConnects();
        }
        if (!session.m_bInputConnected) abort();
        session.SendGetRequest();

        size_t off = 0;
        while (off < size && !session.m_bError && !session.IsReadingStopped()) {
            size_t n = 1 + rng() % 64;
            if (n > size - off) n = size - off;
            if (send(peer, data + off, n, MSG_NOSIGNAL) != ssize_t(n)) break;
            off += n;
            for (int k = 0; k < 4 && !session.m_bError; ++k) session.ReceivePump();
        }
        // The peer may also close: every state must take it.
        if (rng() % 2) {
            close(peer);
            peer = -1;
            for (int k = 0; k < 2; ++k) session.ReceivePump();
        }
        if (peer >= 0) close(peer);
    }
    // A connect still under way (the output one after a message 7) ends on its own, soon:
    // each input starts from none.
    for (int i = 0; i < 20000 && CMultiUserSession::ConnectThreadsRunning() > 0; ++i) {
        Drain();
        usleep(100);
    }
    platform::RunPendingUiCalls();
    Drain();
    return 0;
}
