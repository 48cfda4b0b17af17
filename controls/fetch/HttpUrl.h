// The http URLs of the location bar's fetcher: the scheme test, splitting a URL into
// host, port and request target, redirect targets, and the cache file's extension.
// Plain string work, no sockets, so the fuzz target and unit tests use it directly.
#pragma once
#include <string>

#include "platform/Result.h"

namespace controls {

// Longest redirect target the fetcher follows.
constexpr size_t kMaxRedirectUrl = 8 * 1024;

struct HttpUrl {
    std::string host;    // as written in the URL
    int port = 80;       // the URL's own port
    std::string target;  // request target: path and query, escaped, never empty
    // "http://host[:port]" + target: the request line's URL through a proxy.
    std::string Absolute() const;
    // The Host header's value: the host, with ":port" unless it is 80.
    std::string HostHeader() const;
};

// "http://" at the start, in any letter case.
bool StartsWithHttp(const std::string& url);
// "https://" at the start, in any letter case: a URL this fetcher does not fetch.
bool StartsWithHttps(const std::string& url);
// The host of a "scheme://host..." URL as written (up to ':', '/', '?' or '#', at most
// 64 characters); "" when the text has no "://".
std::string HostOfUrl(const std::string& url);
// True when the text holds a byte that would break a request line (CR, LF, NUL).
bool HasLineBreak(const std::string& text);

// Splits an http URL. Fails (with the reason) for another scheme, a line break, an
// empty or malformed host, or a port outside 1..65535. The fragment is not sent;
// spaces, controls and bytes above 127 in the target are escaped as %XX.
platform::Result<HttpUrl> ParseHttpUrl(const std::string& url);

// A redirect's Location resolved against the URL that gave it. Empty when the target
// is not http (another scheme, a local file), too long, or holds a line break.
std::string ResolveRedirect(const HttpUrl& base, const std::string& location);

// Up to three letters or digits after the last point of the target's last path
// segment (query and fragment left out); "" when there is none.
std::string CacheExtension(const std::string& target);

}  // namespace controls
