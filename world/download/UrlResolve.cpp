#include "world/download/UrlResolve.h"

#include <cctype>
#include <vector>

namespace world {
namespace {

size_t SkipBlanks(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return i;
}

bool StartsWithNoCase(const std::string& s, size_t at, const char* prefix) {
    for (size_t k = 0; prefix[k]; ++k) {
        if (at + k >= s.size()) return false;
        if (std::tolower(static_cast<unsigned char>(s[at + k])) != prefix[k]) return false;
    }
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecode(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            int hi = HexValue(s[i + 1]), lo = HexValue(s[i + 2]);
            if (hi >= 0 && lo >= 0 && (hi | lo) != 0) {
                out.push_back(char(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

// RFC 3986 dot-segment removal on a path that starts with "/": "." segments vanish and
// ".." takes the segment before it away, but never the root.
std::string RemoveDotSegments(const std::string& path) {
    std::vector<std::string> segs;
    size_t i = 1;
    bool trailingSlash = false;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string seg = path.substr(i, j - i);
        bool last = j >= path.size();
        if (seg == ".") {
            trailingSlash = last;
        } else if (seg == "..") {
            if (!segs.empty()) segs.pop_back();
            trailingSlash = last;
        } else {
            segs.push_back(seg);
            trailingSlash = false;
        }
        i = j + 1;
    }
    std::string out;
    for (size_t k = 0; k < segs.size(); ++k) {
        out += '/';
        out += segs[k];
    }
    if (trailingSlash || out.empty()) out += '/';
    return out;
}

// The length of the URL scheme at the start of s, with its ":" (RFC 3986: a letter, then
// letters, digits, "+", "-" or "."); 0 when s starts with none.
size_t SchemeLength(const std::string& s, size_t at) {
    if (at >= s.size() || !std::isalpha(static_cast<unsigned char>(s[at]))) return 0;
    for (size_t i = at + 1; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == ':') return i + 1 - at;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return 0;
    }
    return 0;
}

}  // namespace

bool IsLocalUrl(const std::string& url) {
    const size_t at = SkipBlanks(url);
    return StartsWithNoCase(url, at, "file:") || SchemeLength(url, at) == 0;
}

std::string FileUrlToPath(const std::string& url) {
    size_t at = SkipBlanks(url);
    if (!StartsWithNoCase(url, at, "file:")) return std::string();
    std::string rest = url.substr(at + 5);
    if (rest.compare(0, 2, "//") == 0) {
        size_t slash = rest.find('/', 2);
        std::string host =
            rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        std::string path = slash == std::string::npos ? std::string() : rest.substr(slash);
        std::string lowerHost;
        for (char c : host) lowerHost.push_back(char(std::tolower(static_cast<unsigned char>(c))));
        // Another machine's file cannot be opened here; keep its name so that it fails to open.
        rest = (host.empty() || lowerHost == "localhost") ? path : "//" + host + path;
    }
    return PercentDecode(rest);
}

ResolvedUrl ResolveUrl(const std::string& url, const std::string& base) {
    const bool local = IsLocalUrl(base);
    const size_t at = SkipBlanks(url);
    if (StartsWithNoCase(url, at, "file:"))
        return local ? ResolvedUrl{UrlKind::LocalFile, FileUrlToPath(url)}
                     : ResolvedUrl{UrlKind::Refused, url};
    if (url.find("http") != std::string::npos) {
        if (local) return {UrlKind::Absolute, url};
        if (SchemeLength(url, at) > 0) return {UrlKind::Absolute, url.substr(at)};
    }
    size_t lastSlash = base.rfind('/');
    if (lastSlash == std::string::npos) return {local ? UrlKind::LocalName : UrlKind::Refused, url};

    // The base is the base URL's folder; its root is the host's "/" (or the first "/"
    // of a plain path).
    std::string folder = base.substr(0, lastSlash + 1);
    size_t root = 0;
    size_t scheme = folder.find("://");
    if (scheme != std::string::npos) {
        root = folder.find('/', scheme + 3);
        if (root == std::string::npos) {  // "http://host" with no path cannot end in "/"
            folder += '/';
            root = folder.size() - 1;
        }
    } else {
        root = folder.find('/');
    }
    std::string prefix = folder.substr(0, root);
    std::string path = folder.substr(root);

    // Only the path part of the reference takes part in dot-segment removal.
    size_t tail = url.find_first_of("?#");
    std::string refPath = url.substr(0, tail);
    std::string refTail = tail == std::string::npos ? std::string() : url.substr(tail);
    std::string merged = (!refPath.empty() && refPath[0] == '/') ? refPath : path + refPath;
    return {UrlKind::Relative, prefix + RemoveDotSegments(merged) + refTail};
}

}  // namespace world
