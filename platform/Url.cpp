/*
 * Takes URL and path text apart, or builds it, on plain std::string bytes, with no state kept
 * between calls. The functions stand alone, except that PercentDecode reads its digits through
 * HexValue. Malformed input raises no error: it is copied through as it is or answered with 0, -1
 * or an empty part.
 */
#include "platform/Url.h"

#include <cctype>

namespace platform {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecode(const std::string& s, NulEscape nul) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Both digits must lie inside the string, so a cut-off "%4" at the end is copied as text.
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = HexValue(s[i + 1]), lo = HexValue(s[i + 2]);
            // hi | lo is 0 only for "%00", the one escape Keep leaves alone. Decoded bytes are not
            // scanned again: "%2541" gives "%41".
            if (hi >= 0 && lo >= 0 && (nul == NulEscape::Decode || (hi | lo) != 0)) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

size_t UrlSchemeLength(const std::string& s, size_t at) {
    if (at >= s.size() || !std::isalpha(static_cast<unsigned char>(s[at]))) return 0;
    for (size_t i = at + 1; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == ':') return i + 1 - at;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return 0;
    }
    return 0;
}

UrlAuthority SplitAuthority(const std::string& rest) {
    UrlAuthority a;
    if (rest.compare(0, 2, "//") != 0) {
        a.path = rest;
        return a;
    }
    a.present = true;
    // The search starts behind the two slashes: "///a" finds the one at 2, giving an empty host
    // and the path "/a".
    const size_t slash = rest.find('/', 2);
    a.host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
    if (slash != std::string::npos) a.path = rest.substr(slash);
    return a;
}

std::string RemoveDotSegments(std::string input) {
    std::string out;
    // Cuts the last segment with its slash: "/a/b" becomes "/a". Empty output stays empty, which
    // keeps ".." at the root.
    auto popSegment = [&out] {
        const size_t k = out.rfind('/');
        out.erase(k == std::string::npos ? 0 : k);
    };
    while (!input.empty()) {
        if (input.compare(0, 3, "../") == 0) {
            input.erase(0, 3);
        } else if (input.compare(0, 2, "./") == 0) {
            input.erase(0, 2);
        } else if (input.compare(0, 3, "/./") == 0) {
            input.replace(0, 3, "/");
        } else if (input == "/.") {
            input = "/";
        } else if (input.compare(0, 4, "/../") == 0) {
            input.replace(0, 4, "/");
            popSegment();
        } else if (input == "/..") {
            input = "/";
            popSegment();
        } else if (input == "." || input == "..") {
            input.clear();
        } else {
            // A leading slash moves with its segment: "/a/b" hands over "/a" and leaves "/b". At
            // least one byte moves, so the loop ends.
            size_t j = input.find('/', input[0] == '/' ? 1 : 0);
            if (j == std::string::npos) j = input.size();
            out += input.substr(0, j);
            input.erase(0, j);
        }
    }
    return out;
}

std::string PathToFileUrl(const std::string& absPath) {
    static const char* hex = "0123456789ABCDEF";
    std::string r = "file://";
    // Unsigned, so that c >> 4 stays within 0 to 15 for bytes above 127.
    for (unsigned char c : absPath) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            r += static_cast<char>(c);
        } else {
            r += '%';
            r += hex[c >> 4];
            r += hex[c & 15];
        }
    }
    return r;
}

}  // namespace platform
