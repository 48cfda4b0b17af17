// A small HTTP/1.0 server for tests: listens on 127.0.0.1 on a port the system picks,
// serves fixed responses, files or a folder, and logs what it was asked. Each
// connection runs on its own thread; one request per connection ("Connection: close").
#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/Listener.h"

namespace testsupport {

struct HttpRequest {
    std::string method;
    std::string target;   // as sent: "/a/b?c"
    std::string path;     // target without the query
    std::string version;  // "HTTP/1.0"
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string Header(const std::string& name) const;  // "" when absent; name without case
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/octet-stream";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // extra ones
    int delayMs = 0;                                           // wait before answering
    int trickleMs = 0;                                         // wait between pieces of the body
    size_t trickleBytes = 1024;                                // ... of this many bytes
    bool closeEarly = false;  // send the headers and half the body, then hang up
};

class HttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    HttpServer();
    ~HttpServer();  // stops and joins every thread
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and starts; false when the socket could not be made.
    bool Start();
    void Stop();
    int port() const { return m_listen.Port(); }
    // "http://127.0.0.1:PORT" + path.
    std::string Url(const std::string& path) const;

    // Routes, matched on the exact path (no query); later ones replace earlier ones.
    void Serve(const std::string& path, HttpResponse response);
    void ServeText(const std::string& path, const std::string& body,
                   const std::string& contentType);
    // Reads `file` now; the content type is guessed from the name unless given.
    bool ServeFile(const std::string& path, const std::string& file,
                   const std::string& contentType = "");
    // Paths not routed: files under `dir` (no "..", no links out of it).
    void ServeDirectory(const std::string& dir);
    // Paths neither routed nor found: this handler (default: 404).
    void SetFallback(Handler handler);

    std::vector<HttpRequest> Requests() const;
    int RequestCount(const std::string& path) const;

    static std::string GuessType(const std::string& name);

private:
    void AcceptLoop();
    void Handle(int fd);
    HttpResponse Respond(const HttpRequest& req);

    Listener m_listen;
    Waker m_wake;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptThread;
    mutable std::mutex m_lock;
    std::vector<std::thread> m_connections;
    std::map<std::string, HttpResponse> m_routes;
    std::string m_dir;
    Handler m_fallback;
    std::vector<HttpRequest> m_log;
};

}  // namespace testsupport
