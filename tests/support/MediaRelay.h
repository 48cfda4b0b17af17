// The test media server in relay mode, on 127.0.0.1: it takes several clients as a
// media server does. Each GET connection gets a new id (message 7 with the movement
// interval); the POST connection that names the id gets message 9 and then the avatar
// information of everyone already there. From each client's output connection it
// passes on, with the sender's id: avatar information (1) and moves (23) to all
// others; texts (11) and sound (12) to the named recipients, and their broadcast
// forms (21, 22) to all others; files (14, 15, 17 to the named recipients, 24, 25, 27
// to all others) as offers (31, 32, 34) that the recipients fetch with a request
// (41, 42, 44): whole (14, 15, 17), or with a chunk size set, a file longer than it in
// pieces (100 first, 101 next, 102 last). A client that says goodbye (5) or whose connection ends
// is announced to the others as gone (2); a world change (8) re-announces the others to it. One
// thread serves every connection; it records what each client sent and got.
//
// Also a plain client for scripts and tests (ScriptedUser): both connections, the
// login, and the messages a user sends, with what arrives recorded.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/MediaServer.h"

namespace mu_test {

class MediaRelay : testsupport::PollingServer {
public:
    struct Options {
        uint16_t port = 0;  // 0: the system picks one
        uint16_t movementInterval = 100;
        uint16_t firstId = 1;
        size_t maxClients = 64;  // more are refused with message 6
        // 0: requested files go whole; otherwise a file longer than this goes in pieces
        // of this many bytes.
        size_t chunkSize = 0;
        // Each offered file follows its offer at once, as if requested.
        bool pushFiles = false;
        // What a recorded frame keeps of its bytes (a test that counts the memory
        // big frames take keeps only their heads).
        size_t recordBytes = std::string::npos;
    };
    struct ClientInfo {
        uint16_t id = 0;
        bool loggedIn = false;  // the POST connection stands
        bool gone = false;
        std::string handle;
        std::string worldUrl;
    };

    explicit MediaRelay(Options opt);
    ~MediaRelay();
    MediaRelay(const MediaRelay&) = delete;
    MediaRelay& operator=(const MediaRelay&) = delete;

    uint16_t Port() const { return m_listen.Port(); }

    // --- what happened (any thread) ---
    std::vector<ClientInfo> Clients() const;
    // Framed messages a client sent, and those sent to it, in order.
    std::vector<ReceivedFrame> FramesFrom(uint16_t id) const;
    std::vector<ReceivedFrame> FramesTo(uint16_t id) const;
    int Connections() const;
    bool WaitFor(const std::function<bool()>& pred, int ms = 5000) const {
        return WaitUntil(pred, ms);
    }

    // --- script (any thread) ---
    // Message 3 to every client.
    void SendAllLeft();
    // Any bytes to one client's input connection.
    void SendTo(uint16_t id, const std::string& bytes);

private:
    struct Conn;
    struct Client;
    struct Transfer {
        uint16_t owner;
        uint16_t kind;  // 14, 15, 17
        std::string bytes;
    };
    void Run();
    void OnAccept();
    void OnReadable(Conn& c);
    void OnOpening(Conn& c);
    void OnFrames(Client& from, Conn& c);
    void Relay(Client& from, uint16_t type, const std::string& body);
    void Offer(Client& from, uint16_t kind, const std::string& path, const std::string& bytes,
               const std::vector<uint16_t>& to);
    void Deliver(uint16_t to, const std::string& frame);
    void DeliverFile(uint16_t to, uint16_t transferId);
    void Drop(Client& cl);
    void Flush(Conn& c);
    Client* Find(uint16_t id);
    std::vector<uint16_t> Others(uint16_t id);

    Options m_opt;
    std::vector<Conn*> m_conns;
    std::map<uint16_t, Client*> m_clients;
    std::map<uint16_t, Transfer> m_transfers;
    std::map<uint16_t, std::vector<ReceivedFrame>> m_from, m_to;
    uint16_t m_nextId;
    uint16_t m_nextTransfer = 1;
    int m_connections = 0;
};

// One user as a script drives it, with blocking sockets; a thread records what
// arrives on the input connection.
class ScriptedUser {
public:
    explicit ScriptedUser(uint16_t port, std::string serverAddress = "media.test");
    ~ScriptedUser();
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    // Both connections and the login (7, POST, 9); false when it did not happen.
    bool Login(int ms = 5000);
    uint16_t Id() const { return m_id; }

    // Message 1 with the model text and a pose.
    void SendAvatarInfo(const std::string& handle, const std::string& model,
                        const float pos[3] = nullptr, const float rot[9] = nullptr);
    void SendMove(const float pos[3], const float rot[9] = nullptr);
    void SendText(const std::vector<uint16_t>& to, const std::string& text);
    void SendAudio(const std::vector<uint16_t>& to, const std::string& soundMessages);
    // A file message (14, 15, 17) to the listed users under the name given (as it is:
    // scripts send hostile names), with its bytes; the relay offers it to them.
    void SendFile(const std::vector<uint16_t>& to, uint16_t type, const std::string& name,
                  const std::string& bytes);
    void SendRaw(const std::string& frame);
    // Message 5, then both connections closed.
    void Leave();
    // Both connections closed without a word.
    void Drop();

    std::vector<ReceivedFrame> Received() const;
    bool WaitFor(const std::function<bool(const std::vector<ReceivedFrame>&)>& pred,
                 int ms = 5000) const;

private:
    void ReadInput();

    uint16_t m_port;
    std::string m_server;
    int m_in = -1, m_out = -1;
    uint16_t m_id = 0;
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mu;
    std::string m_inBytes;
    std::vector<ReceivedFrame> m_frames;
};

// Frame bodies the scripts build.
std::string AvatarInfoBody(const std::string& handle, const std::string& model,
                           const float pos[3] = nullptr, const float rot[9] = nullptr);

}  // namespace mu_test
