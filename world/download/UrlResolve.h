// Making inline, texture and anchor URLs absolute against the world's URL.
#pragma once

#include <string>

#include "platform/Result.h"

namespace world {

enum class UrlKind {
    LocalFile,  // a file: URL; text is the decoded local path
    Absolute,   // an http URL, used unchanged
    LocalName,  // the base holds no "/": the text is a local file name as it is
    Relative,   // resolved against the base URL
    Refused,    // a local file named from the network: nothing is asked or read
};

struct ResolvedUrl {
    UrlKind kind;
    std::string text;
};

// Whether a URL names something on this machine: a file: URL, or a text with no URL
// scheme at all (a path, a bare name, the start frame's "Test Url"). Anything else (http,
// https, any other scheme) is from the network.
bool IsLocalUrl(const std::string& url);

// Resolves url, met in the file whose URL is base (the world's, or an inline file's).
// The first rule that applies wins:
// 1. "file:" (any case, after leading blanks): file:///path, file://localhost/path and
//    file:/path give /path, file://host/path gives //host/path, file:name gives name;
//    %-escapes are decoded (never into a NUL byte). Only a local base may name local
//    files: from the network this is Refused.
// 2. a text holding "http": unchanged. From the network only when it starts with a URL
//    scheme (after leading blanks, which go); otherwise it is a relative name (rule 4),
//    so that whatever a network file asks for is itself a network URL.
// 3. a base without "/": the text, as a local file name; from the network, Refused.
// 4. otherwise relative to the base's folder: "./" and "../" segments are resolved, and
//    "../" never climbs above the host (or the path's root); a text that starts with "/"
//    is taken from the host's root.
ResolvedUrl ResolveUrl(const std::string& url, const std::string& base);

// The local path of a file: URL (rule 1 above). Fails for a text that is no file: URL
// and for one that names no path.
platform::Result<std::string> FileUrlToPath(const std::string& url);

// The file a local URL names: the path of a file: URL, else the text itself.
std::string LocalFileOfUrl(const std::string& url);

}  // namespace world
