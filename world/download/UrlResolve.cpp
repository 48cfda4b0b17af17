#include "world/download/UrlResolve.h"

#include "platform/Text.h"
#include "platform/Url.h"

namespace world {
namespace {

size_t SkipBlanks(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return i;
}

}  // namespace

bool IsLocalUrl(const std::string& url) {
    const size_t at = SkipBlanks(url);
    return platform::StartsWithNoCase(url, at, "file:") || platform::UrlSchemeLength(url, at) == 0;
}

platform::Result<std::string> FileUrlToPath(const std::string& url) {
    size_t at = SkipBlanks(url);
    if (!platform::StartsWithNoCase(url, at, "file:")) return platform::Fail("not a file: URL");
    std::string rest = url.substr(at + 5);
    const platform::UrlAuthority a = platform::SplitAuthority(rest);
    // Another machine's file cannot be opened here; keep its name so that it fails to open.
    if (a.present)
        rest = (a.host.empty() || platform::EqualNoCase(a.host, "localhost"))
                   ? a.path
                   : "//" + a.host + a.path;
    if (rest.empty()) return platform::Fail("no path in the file: URL");
    return platform::PercentDecode(rest, platform::NulEscape::Keep);
}

std::string LocalFileOfUrl(const std::string& url) {
    const platform::Result<std::string> path = FileUrlToPath(url);
    return path ? *path : url;
}

ResolvedUrl ResolveUrl(const std::string& url, const std::string& base) {
    const bool local = IsLocalUrl(base);
    const size_t at = SkipBlanks(url);
    if (platform::StartsWithNoCase(url, at, "file:"))
        return local ? ResolvedUrl{UrlKind::LocalFile, FileUrlToPath(url).value()}
                     : ResolvedUrl{UrlKind::Refused, url};
    if (url.find("http") != std::string::npos) {
        if (local) return {UrlKind::Absolute, url};
        if (platform::UrlSchemeLength(url, at) > 0) return {UrlKind::Absolute, url.substr(at)};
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
    return {UrlKind::Relative, prefix + platform::RemoveDotSegments(merged) + refTail};
}

}  // namespace world
