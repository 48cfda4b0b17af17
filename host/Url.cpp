// URL helpers of the host (see Url.h).
#include "host/Url.h"

#include <unistd.h>

#include <cctype>
#include <vector>

#include "platform/Text.h"
#include "platform/Url.h"

namespace host {

namespace {

// The path part of a URL: after the authority, before '?' or '#'.
std::string UrlPath(const std::string& url) {
    std::string s = url;
    // Query and fragment go first, so a colon or slash inside them cannot be mistaken for part of
    // the address.
    size_t cut = s.find_first_of("?#");
    if (cut != std::string::npos) s.resize(cut);
    size_t colon = s.find(':');
    if (colon != std::string::npos && !UrlScheme(s).empty()) s = s.substr(colon + 1);
    return platform::SplitAuthority(s).path;
}

}  // namespace

std::string UrlScheme(const std::string& url) {
    const size_t n = platform::UrlSchemeLength(url);
    return n == 0 ? std::string() : platform::ToLower(url.substr(0, n - 1));
}

platform::Result<std::string> FileUrlToPath(const std::string& url) {
    if (UrlScheme(url) != "file") return platform::Fail("not a file: URL");
    std::string rest = url.substr(5);
    size_t cut = rest.find_first_of("?#");
    if (cut != std::string::npos) rest.resize(cut);
    const platform::UrlAuthority a = platform::SplitAuthority(rest);
    if (!a.host.empty() && !platform::EqualNoCase(a.host, "localhost"))
        return platform::Fail("a file of another machine");
    if (a.path.empty() || a.path[0] != '/') return platform::Fail("not an absolute path");
    std::string p = platform::PercentDecode(a.path);
    // Only decoding can turn "%00" into a NUL, hence the check here; C file calls would end the
    // name at it.
    if (p.find('\0') != std::string::npos) return platform::Fail("a NUL byte in the path");
    return p;
}

std::string ArgumentToUrl(const std::string& arg) {
    std::string scheme = UrlScheme(arg);
    // Any other scheme is taken as part of a file name, and a relative name is joined to the
    // current directory.
    if (scheme == "file" || scheme == "http" || scheme == "https") return arg;
    std::string path = arg;
    if (path.empty() || path[0] != '/') {
        std::vector<char> buf(4096);
        std::string cwd = getcwd(buf.data(), buf.size()) ? buf.data() : ".";
        path = cwd + "/" + path;
    }
    return platform::PathToFileUrl(platform::RemoveDotSegments(path));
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
    // Must precede the test for a single leading slash below, which would match this too and keep
    // the base's host.
    if (ref.compare(0, 2, "//") == 0) return base.substr(0, scheme.size() + 1) + ref;
    // A bare fragment keeps the base's query; a bare query, next, replaces it.
    if (ref[0] == '#') return prefix + rest.substr(0, rest.find('#')) + ref;
    if (ref[0] == '?') return prefix + path + ref;
    std::string refPath = ref, tail;
    size_t q = refPath.find_first_of("?#");
    // The tail is set aside so that dots in a query are not treated as path segments.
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
    std::string clean = platform::RemoveDotSegments(merged);
    return prefix + clean + tail;
}

bool IsWorldUrl(const std::string& url) {
    // Only the path counts: "/A.WRL?x=1" matches, "/view?f=a.wrl" does not.
    std::string p = platform::ToLower(platform::PercentDecode(UrlPath(url)));
    return platform::EndsWith(p, ".wrl") || platform::EndsWith(p, ".wrz") ||
           platform::EndsWith(p, ".wrl.gz");
}

bool IsHttpUrl(const std::string& url) {
    std::string s = UrlScheme(url);
    return s == "http" || s == "https";
}

std::string LocalName(const std::string& url) {
    // Decoding comes before the search for the last slash, so an escaped "%2F" also separates:
    // "a%2Fb.wrl" gives "b.wrl".
    std::string p = platform::PercentDecode(UrlPath(url));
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
    // Keeps the end, where the extension is. The cut can expose a new leading dot, so dots are
    // stripped again.
    if (r.size() > 120) r = r.substr(r.size() - 120);
    while (!r.empty() && r[0] == '.') r.erase(0, 1);
    if (r.empty()) r = "index";
    return r;
}

}  // namespace host
