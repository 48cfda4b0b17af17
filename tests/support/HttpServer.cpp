// Test HTTP server (see HttpServer.h). Loopback only.
#include "support/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

namespace testsupport {
namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool EndsWith(const std::string& s, const std::string& t) {
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Codes without a case still get a word, so the status line keeps its three parts: 418 gives
// "HTTP/1.0 418 Status".
const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// Sends all n bytes, as one send may take only part of them. MSG_NOSIGNAL turns a peer that hung
// up into a false return; without it SIGPIPE would end the test process.
bool SendAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool ReadFile(const std::string& path, std::string* out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    s << f.rdbuf();
    *out = s.str();
    return true;
}

// Turns %XX into its byte; a % without two hex digits after it stays as it is. "%2e%2E/a" gives
// "../a", and "50%" stays "50%". Both digits are checked first, so stoi has no reason to throw.
std::string Decode(const std::string& s) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() &&
            std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            r += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            r += s[i];
        }
    }
    return r;
}

}  // namespace

// The first match wins when a header was sent twice. An absent header and one with an empty value
// both give an empty string.
std::string HttpRequest::Header(const std::string& name) const {
    for (const auto& h : headers)
        if (Lower(h.first) == Lower(name)) return h.second;
    return std::string();
}

HttpServer::HttpServer() = default;

HttpServer::~HttpServer() {
    Stop();
}

bool HttpServer::Start() {
    if (!m_listen.Open()) return false;
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

// Only the first call does the work. The wake-up is not drained, so it stays readable and ends
// both the accept loop and the connections still reading their head. The accept thread is joined
// first, after which nothing adds to m_connections. The threads are then joined without m_lock,
// because Handle and Respond take that lock and could otherwise never finish.
void HttpServer::Stop() {
    if (m_stop.exchange(true)) return;
    m_wake.Wake();
    if (m_acceptThread.joinable()) m_acceptThread.join();
    std::vector<std::thread> conns;
    {
        std::lock_guard<std::mutex> l(m_lock);
        conns.swap(m_connections);
    }
    for (auto& t : conns) t.join();
    m_listen.Close();
}

std::string HttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_listen.Port()) + path;
}

void HttpServer::Serve(const std::string& path, HttpResponse response) {
    std::lock_guard<std::mutex> l(m_lock);
    m_routes[path] = std::move(response);
}

void HttpServer::ServeText(const std::string& path, const std::string& body,
                           const std::string& contentType) {
    HttpResponse r;
    r.body = body;
    r.contentType = contentType;
    Serve(path, std::move(r));
}

bool HttpServer::ServeFile(const std::string& path, const std::string& file,
                           const std::string& contentType) {
    HttpResponse r;
    if (!ReadFile(file, &r.body)) return false;
    r.contentType = contentType.empty() ? GuessType(file) : contentType;
    Serve(path, std::move(r));
    return true;
}

void HttpServer::ServeDirectory(const std::string& dir) {
    std::lock_guard<std::mutex> l(m_lock);
    m_dir = dir;
}

void HttpServer::SetFallback(Handler handler) {
    std::lock_guard<std::mutex> l(m_lock);
    m_fallback = std::move(handler);
}

std::vector<HttpRequest> HttpServer::Requests() const {
    std::lock_guard<std::mutex> l(m_lock);
    return m_log;
}

int HttpServer::RequestCount(const std::string& path) const {
    std::lock_guard<std::mutex> l(m_lock);
    int n = 0;
    for (const auto& r : m_log)
        if (r.path == path) ++n;
    return n;
}

std::string HttpServer::GuessType(const std::string& name) {
    std::string n = Lower(name);
    if (EndsWith(n, ".wrl")) return "x-world/x-vrml";
    if (EndsWith(n, ".gz")) return "application/x-gzip";
    if (EndsWith(n, ".gif")) return "image/gif";
    if (EndsWith(n, ".jpg") || EndsWith(n, ".jpeg")) return "image/jpeg";
    if (EndsWith(n, ".png")) return "image/png";
    if (EndsWith(n, ".bmp")) return "image/bmp";
    if (EndsWith(n, ".rgb")) return "image/x-rgb";
    if (EndsWith(n, ".htm") || EndsWith(n, ".html")) return "text/html";
    if (EndsWith(n, ".txt")) return "text/plain";
    return "application/octet-stream";
}

void HttpServer::AcceptLoop() {
    AcceptUntilWoken(m_listen, m_wake, [this](int fd) {
        std::lock_guard<std::mutex> l(m_lock);
        // The thread object is kept until Stop joins it. Handle owns fd from here on and closes
        // it.
        m_connections.emplace_back([this, fd] { Handle(fd); });
        return true;
    });
}

// Runs on the connection's own thread: reads one request, logs it, asks Respond for the answer and
// sends it with the delays asked for. A request whose head never completes is closed without a log
// entry or an answer.
void HttpServer::Handle(int fd) {
    // Request head: up to 64 KiB; body: Content-Length, up to 1 MiB; 5 s to arrive.
    std::string data;
    char buf[4096];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    size_t headEnd = std::string::npos;
    while (headEnd == std::string::npos && data.size() < 65536) {
        pollfd p[2] = {{fd, POLLIN, 0}, {m_wake.Fd(), POLLIN, 0}};
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        deadline - std::chrono::steady_clock::now())
                                        .count());
        // The deadline covers the whole head, not each read, so a client that sends a byte at a
        // time cannot stretch it.
        if (left <= 0 || poll(p, 2, left) <= 0 || p[1].revents) break;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
        // Searches all the data again, since the blank line may be split between two reads.
        headEnd = data.find("\r\n\r\n");
    }
    if (headEnd == std::string::npos) {
        close(fd);
        return;
    }
    HttpRequest req;
    std::istringstream head(data.substr(0, headEnd));
    std::string line;
    std::getline(head, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream first(line);
    first >> req.method >> req.target >> req.version;
    while (std::getline(head, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string v = line.substr(colon + 1);
        while (!v.empty() && v[0] == ' ') v.erase(0, 1);
        req.headers.emplace_back(line.substr(0, colon), v);
    }
    // The last read may have brought the start of the body along; the 4 skips the line ends that
    // close the head.
    req.body = data.substr(headEnd + 4);
    size_t want = 0;
    try {
        std::string cl = req.Header("Content-Length");
        // stoul throws on a value that is no number; want then stays 0 and the body is what came
        // with the head.
        if (!cl.empty()) want = std::min<size_t>(std::stoul(cl), 1 << 20);
    } catch (...) {}
    while (req.body.size() < want) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0) break;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        req.body.append(buf, static_cast<size_t>(n));
    }
    req.path = req.target.substr(0, req.target.find('?'));
    {
        // Logged before the answer goes out, so a test that has its response finds the request in
        // the log.
        std::lock_guard<std::mutex> l(m_lock);
        m_log.push_back(req);
    }
    HttpResponse r = Respond(req);
    // Sleeps in steps of 10 ms, so Stop waits for one step and not for the whole delay.
    for (int waited = 0; waited < r.delayMs && !m_stop; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string out = "HTTP/1.0 " + std::to_string(r.status) + " " + Reason(r.status) + "\r\n";
    out += "Content-Type: " + r.contentType + "\r\n";
    // The full size, even when closeEarly sends half of it: with a body of 1000 bytes the client
    // is promised 1000 and gets 500, which is how it can tell the cut.
    out += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    for (const auto& h : r.headers) out += h.first + ": " + h.second + "\r\n";
    out += "Connection: close\r\n\r\n";
    bool ok = SendAll(fd, out.data(), out.size());
    if (ok && req.method != "HEAD") {
        size_t n = r.closeEarly ? r.body.size() / 2 : r.body.size();
        // At least 1, or off would not advance. Without a trickle the whole of n goes in one
        // piece.
        size_t piece = r.trickleMs > 0 ? std::max<size_t>(r.trickleBytes, 1) : n;
        for (size_t off = 0; ok && off < n && !m_stop; off += piece) {
            ok = SendAll(fd, r.body.data() + off, std::min(piece, n - off));
            // In short steps, so that a stop does not wait out a slow trickle.
            for (int waited = 0; waited < r.trickleMs && !m_stop; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(std::min(10, r.trickleMs)));
        }
    }
    shutdown(fd, SHUT_WR);
    close(fd);
}

// Picks the answer in order: exact route, file under m_dir for GET and HEAD, fallback, 404. The
// settings are copied under the lock and used after it is released, so a slow file read holds up
// no other thread and a fallback may call Requests or Serve without a deadlock.
HttpResponse HttpServer::Respond(const HttpRequest& req) {
    Handler fallback;
    std::string dir;
    {
        std::lock_guard<std::mutex> l(m_lock);
        auto it = m_routes.find(req.path);
        if (it != m_routes.end()) return it->second;
        dir = m_dir;
        fallback = m_fallback;
    }
    if (!dir.empty() && (req.method == "GET" || req.method == "HEAD")) {
        std::string rel = Decode(req.path);
        // Checked after decoding, so "%2e%2e" counts as "..". A NUL byte is refused because c_str
        // would end the path there.
        if (rel.find("..") == std::string::npos && rel.find('\0') == std::string::npos) {
            std::string full = dir + rel;
            char* real = realpath(full.c_str(), nullptr);
            char* root = realpath(dir.c_str(), nullptr);
            HttpResponse r;
            bool inside = real && root && std::strncmp(real, root, std::strlen(root)) == 0;
            struct stat st {};
            // A folder is no regular file, so it falls through to the fallback or the 404.
            if (inside && stat(real, &st) == 0 && S_ISREG(st.st_mode) && ReadFile(real, &r.body)) {
                r.contentType = GuessType(real);
                free(real);
                free(root);
                return r;
            }
            free(real);
            free(root);
        }
    }
    if (fallback) return fallback(req);
    HttpResponse nf;
    nf.status = 404;
    nf.contentType = "text/plain";
    nf.body = "not found\n";
    return nf;
}

}  // namespace testsupport
