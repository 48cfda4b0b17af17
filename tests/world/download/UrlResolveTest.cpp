#include <gtest/gtest.h>

#include "world/download/UrlResolve.h"

using world::ResolveUrl;
using world::UrlKind;

namespace {

TEST(UrlResolve, Table) {
    const std::string w = "http://h.example/a/b/w.wrl";
    const std::string f = "file:///home/u/w/world.wrl";
    struct {
        const char* url;
        std::string current;
        UrlKind kind;
        const char* want;
    } cases[] = {
        // file: URLs from a local world give local paths, %-escapes decoded.
        {"file:///home/u/x.wrl", f, UrlKind::LocalFile, "/home/u/x.wrl"},
        {"FILE:///home/u/my%20world.wrl", f, UrlKind::LocalFile, "/home/u/my world.wrl"},
        {"file://localhost/tmp/x.wrl", f, UrlKind::LocalFile, "/tmp/x.wrl"},
        {"file://other/tmp/x.wrl", f, UrlKind::LocalFile, "//other/tmp/x.wrl"},
        {"file:/tmp/x.wrl", f, UrlKind::LocalFile, "/tmp/x.wrl"},
        {"  file:///tmp/x.wrl", f, UrlKind::LocalFile, "/tmp/x.wrl"},
        {"file:///tmp/a%00b%zz%4", f, UrlKind::LocalFile, "/tmp/a%00b%zz%4"},
        {"file:///tmp/x.wrl", "/home/u/world.wrl", UrlKind::LocalFile, "/tmp/x.wrl"},
        {"file:///tmp/x.wrl", "Test Url", UrlKind::LocalFile, "/tmp/x.wrl"},
        // ... and from a world of the network are refused, in every spelling.
        {"file:///etc/passwd", w, UrlKind::Refused, "file:///etc/passwd"},
        {"FILE:///etc/passwd", w, UrlKind::Refused, "FILE:///etc/passwd"},
        {"file://localhost/etc/passwd", w, UrlKind::Refused, "file://localhost/etc/passwd"},
        {"file:/etc/passwd", w, UrlKind::Refused, "file:/etc/passwd"},
        {" \tfile:///etc/passwd", w, UrlKind::Refused, " \tfile:///etc/passwd"},
        {"fIlE:/etc/passwd?http", "HTTPS://h.example/w.wrl", UrlKind::Refused,
         "fIlE:/etc/passwd?http"},
        {"file:///etc/passwd", "ftp://h.example/w.wrl", UrlKind::Refused, "file:///etc/passwd"},
        // http URLs stay as they are, also one on a host named like a file.
        {"http://fileserver/x.wrl", w, UrlKind::Absolute, "http://fileserver/x.wrl"},
        {"http://o.example/t.gif", w, UrlKind::Absolute, "http://o.example/t.gif"},
        // From the network, a text holding "http" is a URL only when it starts as one;
        // leading blanks go.
        {"  http://o.example/t.gif", w, UrlKind::Absolute, "http://o.example/t.gif"},
        {"ahttp.wrl", w, UrlKind::Relative, "http://h.example/a/b/ahttp.wrl"},
        {"/etc/passwd#http", w, UrlKind::Relative, "http://h.example/etc/passwd#http"},
        {"  http://o.example/t.gif", f, UrlKind::Absolute, "  http://o.example/t.gif"},
        {"ahttp.wrl", f, UrlKind::Absolute, "ahttp.wrl"},
        // A world URL with no "/" makes every name a local file name; none from the network.
        {"x.wrl", "world.wrl", UrlKind::LocalName, "x.wrl"},
        {"../x.wrl", "", UrlKind::LocalName, "../x.wrl"},
        {"/etc/passwd", "http:w.wrl", UrlKind::Refused, "/etc/passwd"},
        // Relative names against the world's folder.
        {"x.wrl", w, UrlKind::Relative, "http://h.example/a/b/x.wrl"},
        {"../x.wrl", w, UrlKind::Relative, "http://h.example/a/x.wrl"},
        {"../../x.wrl", w, UrlKind::Relative, "http://h.example/x.wrl"},
        {"../../../../x.wrl", w, UrlKind::Relative, "http://h.example/x.wrl"},
        {"a/../x.wrl", w, UrlKind::Relative, "http://h.example/a/b/x.wrl"},
        {"./t/x.gif", w, UrlKind::Relative, "http://h.example/a/b/t/x.gif"},
        {"/top.wrl", w, UrlKind::Relative, "http://h.example/top.wrl"},
        {"x.wrl#cam", w, UrlKind::Relative, "http://h.example/a/b/x.wrl#cam"},
        {"t/x.gif", "http://h.example/", UrlKind::Relative, "http://h.example/t/x.gif"},
        {"../x.wrl", "/home/u/w/world.wrl", UrlKind::Relative, "/home/u/x.wrl"},
        {"../../../../x.wrl", "/home/u/world.wrl", UrlKind::Relative, "/x.wrl"},
        // Against a file: URL: file: URLs, asked of the browser.
        {"sub/x.wrl", f, UrlKind::Relative, "file:///home/u/w/sub/x.wrl"},
        // A name that merely begins with "file" is a relative name.
        {"filename.wrl", w, UrlKind::Relative, "http://h.example/a/b/filename.wrl"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.url) + " against " + c.current);
        auto r = ResolveUrl(c.url, c.current);
        EXPECT_EQ(int(r.kind), int(c.kind)) << c.url << " against " << c.current;
        EXPECT_EQ(r.text, c.want) << c.url << " against " << c.current;
    }
}

}  // namespace

TEST(UrlResolve, LocalAndNetworkUrls) {
    for (const char* local : {"file:///w.wrl", " FILE:/w.wrl", "/home/u/w.wrl", "w.wrl", "Test Url",
                              "", "a/b:c.wrl", "1http://x"}) {
        SCOPED_TRACE(local);
        EXPECT_TRUE(world::IsLocalUrl(local));
    }
    for (const char* network : {"http://h/w.wrl", "HTTPS://h/w.wrl", "ftp://h/w.wrl", "http:w",
                                " http://h/w.wrl", "x-y+z.1:rest"}) {
        SCOPED_TRACE(network);
        EXPECT_FALSE(world::IsLocalUrl(network));
    }
}
