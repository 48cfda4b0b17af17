// URL helpers of the host (see Url.h).
#include "host/Url.h"

#include <unistd.h>

#include <cctype>
#include <vector>

namespace host {

// Classifies, converts and resolves URLs as plain strings, keeping nothing between calls.
// UrlScheme decides whether a text counts as a URL, and the other conversions branch on its
// answer. Query and fragment are cut off before PercentDecode runs, so an escaped %3F or %23 stays
// part of a file name. RemoveDots folds dot segments for both ArgumentToUrl and ResolveUrl.
std::string Lower(std::string s) {
    // The cast matters: tolower is undefined for negative values, which bytes above 0x7F have
    // where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path part of a URL: after the authority, before '?' or '#'.
std::string UrlPath(const std::string& url) {
    std::string s = url;
    size_t cut = s.find_first_of("?#");
    if (cut != std::string::npos) s.resize(cut);
    size_t colon = s.find(':');
    if (colon != std::string::npos && !UrlScheme(s).empty()) s = s.substr(colon + 1);
    if (s.compare(0, 2, "//") == 0) {
        size_t slash = s.find('/', 2);
        s = slash == std::string::npos ? std::string() : s.substr(slash);
    }
    return s;
}

// Removes "." and ".." segments (RFC 3986, 5.2.4).
std::string RemoveDots(std::string input) {
    std::string out;
    // Drops the last segment with its slash, "/a/b" to "/a". On an empty result it does nothing,
    // so "/../a" gives "/a" and never climbs above the root.
    auto popSegment = [&out] {
        size_t k = out.rfind('/');
        out.erase(k == std::string::npos ? 0 : k);
    };
    while (!input.empty()) {
        if (input.compare(0, 3, "../") == 0)
            input.erase(0, 3);
        else if (input.compare(0, 2, "./") == 0)
            input.erase(0, 2);
        else if (input.compare(0, 3, "/./") == 0)
            input.replace(0, 3, "/");
        else if (input == "/.")
            input = "/";
        else if (input.compare(0, 4, "/../") == 0) {
            input.replace(0, 4, "/");
            popSegment();
        } else if (input == "/..") {
            input = "/";
            popSegment();
        } else if (input == "." || input == "..")
            input.clear();
        else {
            // The search skips a leading slash, so at least one character moves on and the loop
            // ends. For "/a/b/../c" the output grows to "/a/b", falls back to "/a" and ends as
            // "/a/c".
            size_t j = input.find('/', input[0] == '/' ? 1 : 0);
            if (j == std::string::npos) j = input.size();
            out += input.substr(0, j);
            input.erase(0, j);
        }
    }
    return out;
}

}  // namespace

std::string UrlScheme(const std::string& url) {
    size_t i = 0;
    while (i < url.size() && (std::isalnum(static_cast<unsigned char>(url[i])) || url[i] == '+' ||
                              url[i] == '-' || url[i] == '.'))
        ++i;
    // The scan stops at the first character a scheme cannot have, so "dir/a:b" stops at '/' and
    // has no scheme.
    if (i == 0 || i >= url.size() || url[i] != ':' ||
        !std::isalpha(static_cast<unsigned char>(url[0])))
        return std::string();
    // One letter before ':' is a drive letter in some texts, not a scheme we handle.
    return Lower(url.substr(0, i));
}

std::string PercentDecode(const std::string& s) {
    std::string r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Both digits must lie inside the string. "%41" gives 4 * 16 + 1 = 65, "A". Decoded text
        // is not looked at again: "%2541" ends as "%41".
        if (s[i] == '%' && i + 2 < s.size()) {
            int h = HexValue(s[i + 1]), l = HexValue(s[i + 2]);
            if (h >= 0 && l >= 0) {
                r += static_cast<char>(h * 16 + l);
                i += 2;
                continue;
            }
        }
        r += s[i];
    }
    return r;
}

bool FileUrlToPath(const std::string& url, std::string* path) {
    if (UrlScheme(url) != "file") return false;
    std::string rest = url.substr(5);
    size_t cut = rest.find_first_of("?#");
    if (cut != std::string::npos) rest.resize(cut);
    if (rest.compare(0, 2, "//") == 0) {
        size_t slash = rest.find('/', 2);
        std::string hostPart =
            rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        if (!hostPart.empty() && Lower(hostPart) != "localhost") return false;
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
    if (rest.empty() || rest[0] != '/') return false;
    std::string p = PercentDecode(rest);
    // An encoded %00 would end the name early in C file calls, which would then open another path
    // than the one checked.
    if (p.find('\0') != std::string::npos) return false;
    *path = p;
    return true;
}

// The path must start with '/', or its first segment would read as the host. '%' is itself encoded
// as "%25", so FileUrlToPath gives back the same bytes.
std::string PathToFileUrl(const std::string& absPath) {
    static const char* hex = "0123456789ABCDEF";
    std::string r = "file://";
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

std::string ArgumentToUrl(const std::string& arg) {
    std::string scheme = UrlScheme(arg);
    if (scheme == "file" || scheme == "http" || scheme == "https") return arg;
    std::string path = arg;
    if (path.empty() || path[0] != '/') {
        std::vector<char> buf(4096);
        std::string cwd = getcwd(buf.data(), buf.size()) ? buf.data() : ".";
        path = cwd + "/" + path;
    }
    return PathToFileUrl(RemoveDots(path));
}

std::string ResolveUrl(const std::string& base, const std::string& ref) {
    if (ref.empty()) return base;
    if (!UrlScheme(ref).empty()) return ref;
    std::string scheme = UrlScheme(base);
    if (scheme.empty()) return ref;
    std::string rest = base.substr(scheme.size() + 1);
    std::string authority;
    std::string path;
    if (rest.compare(0, 2, "//") == 0) {
        size_t slash = rest.find_first_of("/?#", 2);
        authority = rest.substr(0, slash);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
    size_t cut = rest.find_first_of("?#");
    path = rest.substr(0, cut);
    std::string prefix = base.substr(0, scheme.size() + 1) + authority;
    if (ref.compare(0, 2, "//") == 0) return base.substr(0, scheme.size() + 1) + ref;
    if (ref[0] == '#') return prefix + rest.substr(0, rest.find('#')) + ref;
    if (ref[0] == '?') return prefix + path + ref;
    std::string refPath = ref, tail;
    // The query is set aside first, so that dots and slashes inside it are not folded as path
    // segments.
    size_t q = refPath.find_first_of("?#");
    if (q != std::string::npos) {
        tail = refPath.substr(q);
        refPath.resize(q);
    }
    std::string merged;
    if (!refPath.empty() && refPath[0] == '/') {
        merged = refPath;
    } else {
        size_t lastSlash = path.rfind('/');
        merged =
            (lastSlash == std::string::npos ? std::string("/") : path.substr(0, lastSlash + 1)) +
            refPath;
    }
    std::string clean = RemoveDots(merged);
    return prefix + clean + tail;
}

bool IsWorldUrl(const std::string& url) {
    std::string p = Lower(PercentDecode(UrlPath(url)));
    return EndsWith(p, ".wrl") || EndsWith(p, ".wrz") || EndsWith(p, ".wrl.gz");
}

bool IsHttpUrl(const std::string& url) {
    std::string s = UrlScheme(url);
    return s == "http" || s == "https";
}

std::string LocalName(const std::string& url) {
    // Decoded before the split, so an escaped slash separates too: "a%2Fb.wrl" gives "b.wrl".
    // Different URLs can share a name, as "/a/x.wrl" and "/b/x.wrl" do.
    std::string p = PercentDecode(UrlPath(url));
    size_t slash = p.rfind('/');
    std::string last = slash == std::string::npos ? p : p.substr(slash + 1);
    std::string r;
    for (unsigned char c : last) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_')
            r += static_cast<char>(c);
        else
            r += '_';
    }
    while (!r.empty() && r[0] == '.') r.erase(0, 1);  // no hidden files, no "..".
    // Keeps the end of the name, where the extension is. The cut can leave a dot in front, hence
    // the second stripping below.
    if (r.size() > 120) r = r.substr(r.size() - 120);
    while (!r.empty() && r[0] == '.') r.erase(0, 1);
    if (r.empty()) r = "index";
    return r;
}

}  // namespace host
