// An HTTP server for client tests that answers with exact bytes: each path has a
// script of steps (send these bytes, hold until the test releases, hang up), so a test
// can give lower-case headers, no Content-Length, a short body or a server that stalls.
// Listens on 127.0.0.1 on a port the system picks; one thread per connection.
#pragma once
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/Listener.h"

namespace testsupport {

struct ScriptStep {
    enum class Kind { Send, Hold, Close } kind;
    std::string bytes;
};
using Script = std::vector<ScriptStep>;

inline ScriptStep Send(std::string bytes) {
    return {ScriptStep::Kind::Send, std::move(bytes)};
}
// Waits until Release() or Stop(), or until the client hangs up (PeerClosed counts
// those); the connection stays open meanwhile.
inline ScriptStep Hold() {
    return {ScriptStep::Kind::Hold, {}};
}
inline ScriptStep Close() {
    return {ScriptStep::Kind::Close, {}};
}

class ScriptedHttpServer {
public:
    ScriptedHttpServer() = default;
    ~ScriptedHttpServer();  // stops and joins
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    bool Start();
    void Stop();
    int port() const { return m_listen.Port(); }
    // "http://127.0.0.1:PORT" + path.
    std::string Url(const std::string& path) const;

    // The script for a request path (the target up to '?'); the script runs to its
    // end and the connection is closed.
    void On(const std::string& path, Script script);
    // For paths without a script (default: a 404 with a short body).
    void SetDefault(Script script);

    // Lets every held connection go on (and those that hold later, until Rearm()).
    void Release();
    void Rearm();
    // Waits until n connections are holding, at most timeoutMs; false otherwise.
    bool WaitHolding(int n, int timeoutMs);

    // Held connections the client closed.
    int PeerClosed() const;

    // The request heads received, in order, as sent (CR LF included).
    std::vector<std::string> Requests() const;
    std::vector<std::string> RequestTargets() const;

private:
    void AcceptLoop();
    void Serve(int fd);
    bool Play(int fd, const Script& script);

    Listener m_listen;
    Waker m_wake;
    bool m_stopping = false;
    bool m_released = false;
    int m_holding = 0;
    int m_peerClosed = 0;
    mutable std::mutex m_lock;
    std::condition_variable m_cond;
    std::thread m_acceptThread;
    std::vector<std::thread> m_threads;
    std::vector<int> m_fds;
    std::map<std::string, Script> m_scripts;
    Script m_default;
    std::vector<std::string> m_requests;
};

// "HTTP/1.0 <status line>\r\n" + headers + "\r\n" + body, with Content-Length
// unless withLength is false.
std::string RawResponse(const std::string& statusLine, const std::string& body,
                        const std::string& headers = "", bool withLength = true);

}  // namespace testsupport
