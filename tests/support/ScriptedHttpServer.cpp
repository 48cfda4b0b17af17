/*
 * Answers each HTTP request with a script of steps played on the raw socket. Start opens the
 * listener and runs AcceptLoop on its own thread; each accepted connection gets a thread in Serve,
 * which reads the request head, picks a script by path and lets Play carry it out. One mutex
 * guards the scripts, the request log, the counters and the open descriptors, and one condition
 * variable links held connections with WaitHolding, Release and Stop.
 */
#include "support/ScriptedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>

namespace testsupport {

// Each line in headers must bring its own CR LF, since only the blank line is added after them.
// The body "no such file\n" gives Content-Length: 13.
std::string RawResponse(const std::string& statusLine, const std::string& body,
                        const std::string& headers, bool withLength) {
    std::string out = "HTTP/1.0 " + statusLine + "\r\n" + headers;
    if (withLength) out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return out + "\r\n" + body;
}

ScriptedHttpServer::~ScriptedHttpServer() {
    Stop();
}

bool ScriptedHttpServer::Start() {
    // Replaces whatever default was there, so SetDefault takes effect only when called after
    // Start.
    m_default = {Send(RawResponse("404 Not Found", "no such file\n"))};
    if (!m_listen.Open()) return false;
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

void ScriptedHttpServer::Stop() {
    {
        std::lock_guard<std::mutex> l(m_lock);
        if (m_stopping) return;
        m_stopping = true;
        // Ends a blocked recv or send, so that the connection threads can be joined below.
        for (int fd : m_fds) shutdown(fd, SHUT_RDWR);
    }
    m_cond.notify_all();
    m_wake.Wake();
    // The accept thread goes first: once it has ended, nothing adds to m_threads.
    if (m_acceptThread.joinable()) m_acceptThread.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> l(m_lock);
        // Joined outside the lock, because Serve needs m_lock to finish.
        threads.swap(m_threads);
    }
    for (auto& t : threads) t.join();
    m_listen.Close();
}

std::string ScriptedHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_listen.Port()) + path;
}

void ScriptedHttpServer::On(const std::string& path, Script script) {
    std::lock_guard<std::mutex> l(m_lock);
    m_scripts[path] = std::move(script);
}

void ScriptedHttpServer::SetDefault(Script script) {
    std::lock_guard<std::mutex> l(m_lock);
    m_default = std::move(script);
}

void ScriptedHttpServer::Release() {
    {
        std::lock_guard<std::mutex> l(m_lock);
        m_released = true;
    }
    m_cond.notify_all();
}

void ScriptedHttpServer::Rearm() {
    std::lock_guard<std::mutex> l(m_lock);
    m_released = false;
}

bool ScriptedHttpServer::WaitHolding(int n, int timeoutMs) {
    std::unique_lock<std::mutex> l(m_lock);
    return m_cond.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return m_holding >= n; });
}

int ScriptedHttpServer::PeerClosed() const {
    std::lock_guard<std::mutex> l(m_lock);
    return m_peerClosed;
}

std::vector<std::string> ScriptedHttpServer::Requests() const {
    std::lock_guard<std::mutex> l(m_lock);
    return m_requests;
}

// The query stays in: "GET /a?x=1 HTTP/1.0" gives "/a?x=1". A head without two spaces gives an
// empty string, so indexes match those of Requests().
std::vector<std::string> ScriptedHttpServer::RequestTargets() const {
    std::vector<std::string> out;
    for (const std::string& r : Requests()) {
        size_t a = r.find(' ');
        size_t b = a == std::string::npos ? a : r.find(' ', a + 1);
        out.push_back(b == std::string::npos ? std::string() : r.substr(a + 1, b - a - 1));
    }
    return out;
}

void ScriptedHttpServer::AcceptLoop() {
    AcceptUntilWoken(m_listen, m_wake, [this](int fd) {
        std::lock_guard<std::mutex> l(m_lock);
        // Checked under the lock Stop takes, so no descriptor is added after its shutdown pass.
        if (m_stopping) {
            close(fd);
            return false;
        }
        m_fds.push_back(fd);
        m_threads.emplace_back([this, fd] { Serve(fd); });
        return true;
    });
}

void ScriptedHttpServer::Serve(int fd) {
    std::string head;
    char buf[4096];
    // A head cut short by a hang-up or the size limit is still logged and answered.
    while (head.find("\r\n\r\n") == std::string::npos && head.find("\n\n") == std::string::npos &&
           head.size() < 65536) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, size_t(n));
    }
    std::string path;
    size_t a = head.find(' ');
    if (a != std::string::npos) {
        size_t b = head.find_first_of(" ?", a + 1);
        path = head.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
        // A proxy request names the whole URL: its path is what the script is for.
        if (path.compare(0, 7, "http://") == 0) {
            size_t slash = path.find('/', 7);
            path = slash == std::string::npos ? "/" : path.substr(slash);
        }
    }
    Script script;
    {
        std::lock_guard<std::mutex> l(m_lock);
        m_requests.push_back(head);
        auto it = m_scripts.find(path);
        // A copy, so that Play runs without the lock and a later On leaves this answer alone.
        script = it != m_scripts.end() ? it->second : m_default;
    }
    Play(fd, script);
    {
        std::lock_guard<std::mutex> l(m_lock);
        for (auto it = m_fds.begin(); it != m_fds.end(); ++it)
            if (*it == fd) {
                m_fds.erase(it);
                break;
            }
        // Closed under the same lock as the erase, so Stop cannot shut down a number the system
        // has since reused.
        close(fd);
    }
}

bool ScriptedHttpServer::Play(int fd, const Script& script) {
    for (const ScriptStep& step : script) {
        switch (step.kind) {
            case ScriptStep::Kind::Send: {
                const char* p = step.bytes.data();
                size_t left = step.bytes.size();
                while (left > 0) {
                    // MSG_NOSIGNAL turns a client's hang-up into an error return instead of a
                    // SIGPIPE that would end the test program.
                    ssize_t w = send(fd, p, left, MSG_NOSIGNAL);
                    if (w < 0 && errno == EINTR) continue;
                    if (w <= 0) return false;
                    p += w;
                    left -= size_t(w);
                }
                break;
            }
            case ScriptStep::Kind::Hold: {
                std::unique_lock<std::mutex> l(m_lock);
                ++m_holding;
                m_cond.notify_all();
                bool closed = false;
                while (!m_released && !m_stopping && !closed) {
                    // A hang-up does not signal m_cond, so the socket is looked at every 10 ms or
                    // so.
                    m_cond.wait_for(l, std::chrono::milliseconds(10));
                    char c;
                    pollfd p = {fd, POLLIN, 0};
                    // The peek leaves waiting bytes unread; a result of 0 or below means the
                    // connection has ended.
                    closed = poll(&p, 1, 0) > 0 && recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
                }
                --m_holding;
                if (closed) {
                    ++m_peerClosed;
                    m_cond.notify_all();
                }
                if (m_stopping || closed) return false;
                break;
            }
            case ScriptStep::Kind::Close:
                return true;
        }
    }
    return true;
}

}  // namespace testsupport
