/*
 * Takes http URLs apart and puts them together again by plain string work, with no state kept
 * between calls. ParseHttpUrl is the gate: it checks host and port and escapes the target, and
 * ResolveRedirect builds a full URL from a Location and passes it through the same gate before
 * returning it. Absolute and HostHeader go the other way, from the parts to the text a request
 * carries.
 */
#include "controls/fetch/HttpUrl.h"

#include "platform/Text.h"

namespace controls {
namespace {

// ASCII only: the tests must not follow the user's locale.
bool IsAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Leaves out "@" and "[", so a user name before the host and a bracketed IPv6 address both fail in
// ParseHttpUrl.
bool IsHostChar(unsigned char c) {
    return IsAlnum(c) || c == '.' || c == '-' || c == '_';
}

std::string EscapeTarget(const std::string& raw) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(raw.size());
    // The unsigned type matters: a negative char would give a negative index into hex. A space
    // becomes %20 and byte 0xE9 becomes %E9, while "%" passes unchanged, so text already escaped
    // is not escaped twice.
    for (unsigned char c : raw) {
        if (c <= 0x20 || c >= 0x7f) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

// The folder part of a target's path, up to and including its last '/'.
std::string TargetFolder(const std::string& target) {
    // The query goes first, since it may hold slashes of its own: "/a/b?x=/y" gives "/a/".
    std::string path = target.substr(0, target.find('?'));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("/") : path.substr(0, slash + 1);
}

}  // namespace

std::string HttpUrl::Absolute() const {
    // Needs no separator, because ParseHttpUrl makes each target begin with "/".
    return "http://" + HostHeader() + target;
}

std::string HttpUrl::HostHeader() const {
    return port == 80 ? host : host + ":" + std::to_string(port);
}

bool StartsWithHttp(const std::string& url) {
    return platform::StartsWithNoCase(url, 0, "http://");
}

bool StartsWithHttps(const std::string& url) {
    return platform::StartsWithNoCase(url, 0, "https://");
}

std::string HostOfUrl(const std::string& url) {
    const size_t mark = url.find("://");
    if (mark == std::string::npos) return "";
    const size_t start = mark + 3;
    const size_t end = url.find_first_of(":/?#", start);
    return url.substr(start, (end == std::string::npos ? url.size() : end) - start).substr(0, 64);
}

bool HasLineBreak(const std::string& text) {
    // The explicit length 3 keeps the NUL in the set; without it the string would end before the
    // NUL.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

platform::Result<HttpUrl> ParseHttpUrl(const std::string& url) {
    HttpUrl out;
    if (!StartsWithHttp(url)) return platform::Fail("not an http URL");
    if (HasLineBreak(url)) return platform::Fail("line break in the URL");
    const size_t hostStart = 7;
    size_t hostEnd = url.find_first_of(":/?#", hostStart);
    if (hostEnd == std::string::npos) hostEnd = url.size();
    out.host = url.substr(hostStart, hostEnd - hostStart);
    if (out.host.empty()) return platform::Fail("no host");
    for (unsigned char c : out.host) {
        if (!IsHostChar(c)) return platform::Fail("bad character in the host");
    }
    size_t rest = hostEnd;
    if (rest < url.size() && url[rest] == ':') {
        size_t portEnd = url.find_first_of("/?#", rest + 1);
        if (portEnd == std::string::npos) portEnd = url.size();
        const std::string digits = url.substr(rest + 1, portEnd - rest - 1);
        // A colon with nothing after it is accepted and leaves port at 80.
        if (!digits.empty()) {
            long port = 0;
            for (char c : digits) {
                // The size test runs before the next digit is added, so port never exceeds 655359
                // and cannot overflow, however many digits follow.
                if (c < '0' || c > '9' || port > 65535) return platform::Fail("bad port");
                port = port * 10 + (c - '0');
            }
            if (port < 1 || port > 65535) return platform::Fail("bad port");
            out.port = int(port);
        }
        rest = portEnd;
    }
    // Without a "#", find gives npos and the count is merely huge, which substr cuts to the end of
    // the text. A bare "?q" becomes "/?q" on the next line.
    std::string target = url.substr(rest, url.find('#', rest) - rest);
    if (target.empty() || target[0] != '/') target.insert(0, "/");
    out.target = EscapeTarget(target);
    return out;
}

std::string ResolveRedirect(const HttpUrl& base, const std::string& location) {
    if (location.empty() || location.size() > kMaxRedirectUrl || HasLineBreak(location)) return "";
    std::string url;
    if (StartsWithHttp(location)) {
        url = location;
    } else if (location.compare(0, 2, "//") == 0) {
        url = "http:" + location;
    } else {
        // Any other scheme (file:, https:, ...) is refused; a relative target stays
        // on the server that sent it.
        size_t colon = location.find(':');
        size_t end = location.find_first_of("/?#");
        // A colon counts as a scheme's only before the first "/", "?" or "#": "file:x" is refused,
        // "a?t=1:2" is relative.
        if (colon != std::string::npos && (end == std::string::npos || colon < end)) return "";
        // For a base target "/a/b?x", the location "/c" gives "/c", "?z" gives "/a/b?z" and "c"
        // gives "/a/c".
        const std::string origin = "http://" + base.HostHeader();
        if (location[0] == '/')
            url = origin + location;
        else if (location[0] == '?')
            url = origin + base.target.substr(0, base.target.find('?')) + location;
        else
            url = origin + TargetFolder(base.target) + location;
    }
    // Checked again because the origin and folder may have lengthened a location that passed the
    // first test.
    if (url.size() > kMaxRedirectUrl) return "";
    // Parsing serves only as a check here; the URL is returned unescaped, to be parsed again by
    // whoever fetches it.
    return ParseHttpUrl(url) ? url : std::string();
}

std::string CacheExtension(const std::string& target) {
    const std::string path = target.substr(0, target.find_first_of("?#"));
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A point in a folder name does not count: "/a.b/c" has none in its last segment.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext;
    for (size_t i = dot + 1; i < path.size() && ext.size() < 3; ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        // Stops at the first other character, so nothing but letters and digits reaches the file
        // name: "/x.html" gives "htm", "/x.j-g" gives "j".
        if (!IsAlnum(c)) break;
        ext += char(c);
    }
    return ext;
}

}  // namespace controls
