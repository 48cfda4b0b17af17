// The pieces of URL handling that the host program and the plug-in share: hex digits,
// percent-decoding, the scheme, the authority of a "//host/path" text and dot-segment
// removal. No wx, so console code and the host can use it.
#pragma once
#include <cstddef>
#include <string>

namespace platform {

// The value of a hex digit; -1 for any other character.
int HexValue(char c);

// What PercentDecode does with "%00": decode it into a NUL byte (for a caller that then
// refuses or replaces NUL), or keep the three characters (a name that reaches open(2)
// must never be cut short by one).
enum class NulEscape { Decode, Keep };

// "%41" -> "A"; an escape with a bad or missing digit stays as it is.
std::string PercentDecode(const std::string& s, NulEscape nul = NulEscape::Decode);

// The length of the URL scheme at s[at], its ':' included: a letter, then letters,
// digits, '+', '-' or '.'. 0 when s has none there.
size_t UrlSchemeLength(const std::string& s, size_t at = 0);

// A text after its scheme, split at its authority: "//host/p" gives host "host" and
// path "/p"; "//host" gives an empty path; a text that does not start with "//" has no
// authority and is all path.
struct UrlAuthority {
    bool present = false;
    std::string host;
    std::string path;
};
UrlAuthority SplitAuthority(const std::string& rest);

// An absolute path as a file: URL ("file:///a%20b"), bytes other than letters, digits
// and "/-_.~" percent-encoded.
std::string PathToFileUrl(const std::string& absPath);

// Removes "." and ".." segments (RFC 3986, 5.2.4): "/a/b/../c/./d" -> "/a/c/d"; ".."
// never climbs above the root.
std::string RemoveDotSegments(std::string path);

}  // namespace platform
