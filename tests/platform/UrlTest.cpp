// The URL and text pieces the host and the plug-in share: a wrong answer here is a
// wrong file opened, a file name cut short by a NUL byte, or a path that climbs out of
// the world's folder.
#include <gtest/gtest.h>

#include <string>

#include "platform/Text.h"
#include "platform/Url.h"

namespace {

using platform::NulEscape;

// Table-driven checks of the platform string helpers: each table test walks an array of cases,
// labels a failing one through SCOPED_TRACE and compares the helper's result with the expected
// value. The tables follow a URL through its pieces: hex digits, percent decoding, finding the
// scheme, splitting off the host and collapsing dot segments. A last test covers the ASCII case
// and suffix helpers. No case depends on another, so rows can be added in any place.
TEST(SharedUrl, HexDigits) {
    // The rejected characters sit right next to the accepted ranges in ASCII: '/' and ':' around
    // the digits, '@' before 'A', '`' before 'a', 'g' and 'G' after the last letters. '\xc3' is
    // negative where char is signed.
    const struct {
        char c;
        int value;
    } cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15},  {'A', 10},
                 {'F', 15}, {'g', -1}, {'G', -1}, {'/', -1},  {':', -1},
                 {'@', -1}, {'`', -1}, {' ', -1}, {'\0', -1}, {'\xc3', -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.c));
        EXPECT_EQ(platform::HexValue(c.c), c.value);
    }
}

TEST(SharedUrl, PercentDecoding) {
    const struct {
        const char* in;
        // These are std::string and not const char* because a decoded result can hold a NUL:
        // "a%00b" must give three bytes, which a C string would end after the first.
        std::string decoded;  // NulEscape::Decode
        std::string kept;     // NulEscape::Keep
    } cases[] = {
        {"", "", ""},
        {"plain", "plain", "plain"},
        {"a%20b", "a b", "a b"},
        {"%41%62%7e", "Ab~", "Ab~"},
        {"%2F%2f", "//", "//"},
        {"%25", "%", "%"},
        {"%2541", "%41", "%41"},  // decoded once only
        {"%zz%4", "%zz%4", "%zz%4"},
        {"%", "%", "%"},
        {"%4", "%4", "%4"},
        {"a%4g", "a%4g", "a%4g"},
        {"%c3%a9", "\xc3\xa9", "\xc3\xa9"},
        {"a%00b", std::string("a\0b", 3), "a%00b"},
        {"%00", std::string(1, '\0'), "%00"},
        {"%2500", "%00", "%00"},
        {"%01", "\x01", "\x01"},
        {"%10", "\x10", "\x10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // Without a second argument the call must act as NulEscape::Decode; the two modes differ
        // just in the rows with %00.
        EXPECT_EQ(platform::PercentDecode(c.in), c.decoded);
        EXPECT_EQ(platform::PercentDecode(c.in, NulEscape::Keep), c.kept);
    }
}

TEST(SharedUrl, SchemeLength) {
    const struct {
        const char* in;
        size_t at;
        size_t length;
    } cases[] = {
        {"http://h/", 0, 5}, {"HTTPS://h/", 0, 6}, {"file:/a", 0, 5},    {"x-y+z.1:rest", 0, 8},
        {"c:\\a", 0, 2},     {"  http://h", 2, 5}, {"  http://h", 0, 0}, {"1http://x", 0, 0},
        {"a/b:c.wrl", 0, 0}, {"http", 0, 0},       {":x", 0, 0},         {"", 0, 0},
        {"ab", 5, 0},        {"Test Url", 0, 0},   {"my world:x", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in) + " at " + std::to_string(c.at));
        EXPECT_EQ(platform::UrlSchemeLength(c.in, c.at), c.length);
    }
}

TEST(SharedUrl, Authority) {
    const struct {
        const char* in;
        // Needed to tell "///a" from "/a": both give an empty host and the path "/a", but the
        // first has an authority.
        bool present;
        const char* host;
        const char* path;
    } cases[] = {
        {"//h/a/b", true, "h", "/a/b"},
        {"//h", true, "h", ""},
        {"///a", true, "", "/a"},
        {"//LocalHost/x", true, "LocalHost", "/x"},
        {"/a", false, "", "/a"},
        {"a/b", false, "", "a/b"},
        {"", false, "", ""},
        {"//", true, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const platform::UrlAuthority a = platform::SplitAuthority(c.in);
        EXPECT_EQ(a.present, c.present);
        EXPECT_EQ(a.host, c.host);
        EXPECT_EQ(a.path, c.path);
    }
}

TEST(SharedUrl, DotSegments) {
    // A ".." with nothing left to remove is dropped, so "/a/../../../x" ends as "/x". A final dot
    // segment leaves its slash: "/a/b/.." gives "/a/".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"/a/b/c", "/a/b/c"},
        {"/a/b/../c/./d", "/a/c/d"},
        {"/a/b/..", "/a/"},
        {"/a/b/.", "/a/b/"},
        {"/a/./b/", "/a/b/"},
        {"/..", "/"},
        {"/../../x", "/x"},
        {"/a/../../../x", "/x"},
        {"/.", "/"},
        {"/", "/"},
        {"/a//b/../c", "/a//c"},  // an empty segment is one too
        {"/a/.b/..c/...", "/a/.b/..c/..."},
        {"a/../b", "/b"},
        {"../a", "a"},
        {"./a/./b", "a/b"},
        {".", ""},
        {"..", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(platform::RemoveDotSegments(c.in), c.out);
    }
}

TEST(SharedText, CaseAndEnds) {
    // ASCII only, whatever the locale: a byte above 127 is never folded.
    EXPECT_EQ(platform::ToLower("Ab-Z\xc3\x89\xc0"), "ab-z\xc3\x89\xc0");
    // '[' and '{', like '@' and '`', differ by the same 0x20 bit as an upper and lower case
    // letter, so folding by that bit alone would wrongly match them.
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } pairs[] = {{"Content-Length", "content-length", true},
                 {"", "", true},
                 {"abc", "abcd", false},
                 {"\xc0", "\xe0", false},
                 {"[", "{", false},
                 {"@", "`", false}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(std::string(p.a) + " / " + p.b);
        EXPECT_EQ(platform::EqualNoCase(p.a, p.b), p.equal);
    }
    EXPECT_TRUE(platform::StartsWithNoCase("  FiLe:/x", 2, "file:"));
    EXPECT_FALSE(platform::StartsWithNoCase("  file", 2, "file:"));
    // An offset beyond the text is a plain mismatch, while offset 1 in "x", exactly the end, still
    // matches an empty prefix.
    EXPECT_FALSE(platform::StartsWithNoCase("file:", 9, "f"));
    EXPECT_TRUE(platform::StartsWithNoCase("x", 1, ""));
    EXPECT_TRUE(platform::EndsWith("a.wrl.gz", ".gz"));
    EXPECT_TRUE(platform::EndsWith(".gz", ".gz"));
    EXPECT_FALSE(platform::EndsWith("gz", ".gz"));
    EXPECT_FALSE(platform::EndsWith("a.GZ", ".gz"));
}

}  // namespace
