// Reading an HTTP/1.0 response's head: the status line checked, header names matched
// without regard to case, the body starting exactly after the blank line; and what the
// fetcher does with it (take the body, follow a redirect, or fail). Plain string work,
// bounded by what arrived and by a size cap, so the fuzz target runs it directly.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace controls {

// Largest response head read; a longer one fails the fetch.
constexpr size_t kMaxResponseHead = 64 * 1024;

struct HttpHead {
    int status = 0;
    std::string reason;
    std::vector<std::pair<std::string, std::string>> headers;  // in order, values trimmed
    // The first header of that name (without case), or nullptr.
    const std::string* Find(const std::string& name) const;
};

class HttpHeadParser {
public:
    enum class Result { NeedMore, Done, Bad };
    // Takes the next bytes of the response. On Done, bodyStart is the offset in this
    // call's bytes at which the body begins; later calls return Bad.
    Result Feed(const char* data, size_t size, size_t& bodyStart);
    const HttpHead& Head() const { return m_head; }
    const std::string& Error() const { return m_error; }

private:
    bool Parse(const std::string& head);
    bool Refuse(const char* why);
    Result Fail(const char* why);

    std::string m_buf;
    HttpHead m_head;
    std::string m_error;
    bool m_done = false;
};

// What a complete head asks of the fetcher.
struct ResponsePlan {
    enum class Kind { Body, Redirect, Fail } kind = Kind::Fail;
    int64_t contentLength = -1;  // -1: none given, the body runs until the server closes
    std::string location;        // Redirect: the Location header as sent
    std::string why;             // Fail: the reason, for tests and logs
};

// 2xx gives the body (a Content-Length must be digits, agree with any other one and
// stay within maxBody; a transfer coding we cannot read fails); 301, 302, 303 and 307
// with a Location redirect; every other status fails.
ResponsePlan PlanResponse(const HttpHead& head, int64_t maxBody);

}  // namespace controls
