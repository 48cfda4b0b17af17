/*
 * Collects the pieces of a response until the blank line after its head has come, splits that head
 * into status, reason and headers, and then decides what the fetch does next. Feed takes one piece
 * after another: it appends to m_buf, lets HeadEnd look for the blank line and passes the complete
 * head to Parse once. Its verdict is final after Done or Bad, so one parser serves one response.
 * PlanResponse is a separate step that reads a filled HttpHead and keeps no state.
 */
#include "controls/fetch/HttpResponse.h"

#include "platform/Text.h"

namespace controls {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// RFC 7230 token characters: what a header name may hold.
bool IsTokenChar(char c) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    switch (c) {
        case '!':
        case '#':
        case '$':
        case '%':
        case '&':
        case '\'':
        case '*':
        case '+':
        case '-':
        case '.':
        case '^':
        case '_':
        case '`':
        case '|':
        case '~':
            return true;
        default:
            return false;
    }
}

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// The end of the head: the offset just past the blank line, or npos. Lines may end
// in CR LF or in a bare LF.
size_t HeadEnd(const std::string& buf, size_t from) {
    // Stops at the first LF directly followed by an empty line: for "a", LF, CR, LF, "b" that is i
    // = 1 and the answer is 4, the offset of "b".
    for (size_t i = from; i < buf.size(); ++i) {
        if (buf[i] != '\n') continue;
        if (i + 1 < buf.size() && buf[i + 1] == '\n') return i + 2;
        if (i + 2 < buf.size() && buf[i + 1] == '\r' && buf[i + 2] == '\n') return i + 3;
    }
    return std::string::npos;
}

}  // namespace

// The pointer leads into headers, so it holds only as long as this head lives and its list is not
// changed.
const std::string* HttpHead::Find(const std::string& name) const {
    for (const auto& h : headers)
        if (platform::EqualNoCase(h.first, name)) return &h.second;
    return nullptr;
}

// For Parse, which returns the false straight on; Feed then sets m_done. Fail does both steps for
// the refusals Feed makes itself.
bool HttpHeadParser::Refuse(const char* why) {
    m_error = why;
    return false;
}

HttpHeadParser::Result HttpHeadParser::Fail(const char* why) {
    m_error = why;
    m_done = true;
    return Result::Bad;
}

HttpHeadParser::Result HttpHeadParser::Feed(const char* data, size_t size, size_t& bodyStart) {
    bodyStart = 0;
    if (m_done) {
        // An earlier reason is kept, so a caller that feeds on after a failure still reads the
        // first cause in Error().
        if (m_error.empty()) m_error = "response head already read";
        return Result::Bad;
    }
    // At most kMaxResponseHead here, since a longer buffer has already ended in Fail; so room is
    // at least 3 and the unsigned subtraction cannot wrap.
    const size_t before = m_buf.size();
    // Only as much as the cap allows is kept; the rest can only be body.
    const size_t room = kMaxResponseHead + 3 - before;
    m_buf.append(data, size < room ? size : room);
    // The blank line may straddle the previous piece: look back two bytes.
    const size_t end = HeadEnd(m_buf, before >= 2 ? before - 2 : 0);
    if (end == std::string::npos) {
        if (m_buf.size() > kMaxResponseHead) return Fail("response head too long");
        return Result::NeedMore;
    }
    // The buffer may hold up to 3 bytes more than the cap, so a blank line can turn up past it. A
    // head that ends exactly at the cap still passes.
    if (end > kMaxResponseHead) return Fail("response head too long");
    if (!Parse(m_buf.substr(0, end))) {
        m_done = true;
        return Result::Bad;
    }
    m_done = true;
    // Turns an offset in m_buf into one in this piece. With "HTTP/1.0 200 OK" and its LF held (16
    // bytes), a piece of LF and "abc" gives end 17 and bodyStart 1, the "a".
    bodyStart = end > before ? end - before : 0;
    m_buf.clear();
    return Result::Done;
}

bool HttpHeadParser::Parse(const std::string& head) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < head.size()) {
        size_t nl = head.find('\n', pos);
        if (nl == std::string::npos) nl = head.size();
        std::string line = head.substr(pos, nl - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        pos = nl + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.empty()) return Refuse("empty response");

    // "HTTP/1.x SP 3DIGIT [SP reason]"
    const std::string& status = lines[0];
    // The length test must come first: it guarantees that positions 5 to 11 exist before they are
    // read.
    if (status.size() < 12 || status.compare(0, 5, "HTTP/") != 0 || !IsDigit(status[5]) ||
        status[6] != '.' || !IsDigit(status[7]) || status[8] != ' ' || !IsDigit(status[9]) ||
        !IsDigit(status[10]) || !IsDigit(status[11]) || (status.size() > 12 && status[12] != ' '))
        return Refuse("bad status line");
    // In "HTTP/1.0 404 Not Found" positions 9 to 11 give 404 and the reason starts at 13, after
    // the space.
    m_head.status = (status[9] - '0') * 100 + (status[10] - '0') * 10 + (status[11] - '0');
    if (m_head.status < 100) return Refuse("bad status code");
    m_head.reason = status.size() > 13 ? status.substr(13) : std::string();

    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) return Refuse("blank line inside the head");
        if (line[0] == ' ' || line[0] == '\t') {
            // An old-style folded line continues the previous header's value.
            if (m_head.headers.empty()) return Refuse("folded first header");
            std::string& v = m_head.headers.back().second;
            const std::string more = Trim(line);
            // The fold becomes one space: "a" continued by "   b" gives "a b". A blank
            // continuation adds nothing.
            if (!more.empty()) v += (v.empty() ? "" : " ") + more;
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) return Refuse("header without a name");
        // A space is no token character, so "Name : x" is refused rather than stored under a name
        // that Find would miss.
        for (size_t k = 0; k < colon; ++k)
            if (!IsTokenChar(line[k])) return Refuse("bad header name");
        m_head.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
    }
    return true;
}

// The plan starts as Fail, so each early return only has to fill in why; kind changes once nothing
// can refuse the response any more.
ResponsePlan PlanResponse(const HttpHead& head, int64_t maxBody) {
    ResponsePlan plan;
    const int s = head.status;
    if (s == 301 || s == 302 || s == 303 || s == 307) {
        const std::string* location = head.Find("Location");
        if (!location || location->empty()) {
            plan.why = "redirect without a location";
            return plan;
        }
        plan.kind = ResponsePlan::Kind::Redirect;
        plan.location = *location;
        return plan;
    }
    if (s < 200 || s > 299) {
        plan.why = "status " + std::to_string(s);
        return plan;
    }
    for (const auto& h : head.headers) {
        if (platform::EqualNoCase(h.first, "Transfer-Encoding") &&
            !platform::EqualNoCase(h.second, "identity")) {
            plan.why = "transfer coding " + h.second;
            return plan;
        }
        if (!platform::EqualNoCase(h.first, "Content-Length")) continue;
        const std::string& v = h.second;
        if (v.empty()) {
            plan.why = "empty content length";
            return plan;
        }
        int64_t n = 0;
        for (char c : v) {
            // A sign or a list such as "5, 5" is refused here too.
            if (!IsDigit(c)) {
                plan.why = "bad content length";
                return plan;
            }
            // Testing after each digit keeps n from growing with the header's length: with a cap
            // of 1000, "99999" stops at 9999.
            n = n * 10 + (c - '0');
            if (n > maxBody) {
                plan.why = "body over the size cap";
                return plan;
            }
        }
        // Zero counts as a given length, hence the test against 0 and not for a positive number.
        // Repeated equal lengths pass.
        if (plan.contentLength >= 0 && plan.contentLength != n) {
            plan.why = "content lengths disagree";
            return plan;
        }
        plan.contentLength = n;
    }
    plan.kind = ResponsePlan::Kind::Body;
    return plan;
}

}  // namespace controls
