// URL helpers of the host: just what a browser stand-in needs to route and name
// downloads (file:, http:, https:). No wx here, so console tests can use it.
#pragma once
#include <string>

#include "platform/Result.h"
#include "platform/Url.h"

namespace host {

// Lower-case scheme without ':' ("" when the text has none).
std::string UrlScheme(const std::string& url);
// file:///a%20b, file://localhost/a, file:/a -> "/a b". Fails for other URLs, another
// machine's files, a path that is not absolute and a %00 in the path.
platform::Result<std::string> FileUrlToPath(const std::string& url);
// An absolute path as a file: URL, with unsafe bytes percent-encoded.
using platform::PathToFileUrl;
// A command-line argument (URL or file, relative to the current folder) as a URL.
std::string ArgumentToUrl(const std::string& arg);
// Resolves `ref` against `base` (scheme://authority/path merging, dot segments).
std::string ResolveUrl(const std::string& base, const std::string& ref);
// True when the URL's path names a world file (.wrl, .wrz, .wrl.gz, any case).
bool IsWorldUrl(const std::string& url);
// True for http: and https: URLs.
bool IsHttpUrl(const std::string& url);
// A safe local file name for what the URL names: its last path segment, decoded, with
// only [A-Za-z0-9._-] kept, never "", "." or ".."; the extension is kept because the
// plug-in decides by it (".gz" is unpacked, ".htm" refused, texture kinds).
std::string LocalName(const std::string& url);

}  // namespace host
