// Making inline, texture and anchor URLs absolute against the world's URL.
#pragma once

#include <string>

namespace world {

enum class UrlKind {
    LocalFile,  // a file: URL; text is the decoded local path
    Absolute,   // an http URL, used unchanged
    LocalName,  // the world's URL holds no "/": the text is a local file name as it is
    Relative,   // resolved against the world's URL
};

struct ResolvedUrl {
    UrlKind kind;
    std::string text;
};

// The first rule that applies wins:
// 1. "file:" (any case, after leading blanks): file:///path, file://localhost/path and
//    file:/path give /path, file://host/path gives //host/path, file:name gives name;
//    %-escapes are decoded (never into a NUL byte).
// 2. any text holding "http": unchanged.
// 3. a current URL without "/": the text, as a local file name.
// 4. otherwise relative to the current URL's folder: "./" and "../" segments are
//    resolved, and "../" never climbs above the host (or the path's root); a text that
//    starts with "/" is taken from the host's root.
ResolvedUrl ResolveUrl(const std::string& url, const std::string& currentUrl);

// The local path of a file: URL (rule 1 above); empty when url is no file: URL.
std::string FileUrlToPath(const std::string& url);

}  // namespace world
