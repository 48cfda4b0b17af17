#include <gtest/gtest.h>

#include "world/download/UrlResolve.h"

using world::ResolveUrl;
using world::UrlKind;

namespace {

TEST(UrlResolve, Table) {
    const std::string w = "http://h.example/a/b/w.wrl";
    struct {
        const char* url;
        std::string current;
        UrlKind kind;
        const char* want;
    } cases[] = {
        // file: URLs give local paths, %-escapes decoded.
        {"file:///home/u/x.wrl", w, UrlKind::LocalFile, "/home/u/x.wrl"},
        {"FILE:///home/u/my%20world.wrl", w, UrlKind::LocalFile, "/home/u/my world.wrl"},
        {"file://localhost/tmp/x.wrl", w, UrlKind::LocalFile, "/tmp/x.wrl"},
        {"file://other/tmp/x.wrl", w, UrlKind::LocalFile, "//other/tmp/x.wrl"},
        {"file:/tmp/x.wrl", w, UrlKind::LocalFile, "/tmp/x.wrl"},
        {"  file:///tmp/x.wrl", w, UrlKind::LocalFile, "/tmp/x.wrl"},
        {"file:///tmp/a%00b%zz%4", w, UrlKind::LocalFile, "/tmp/a%00b%zz%4"},
        // http URLs stay as they are, also one on a host named like a file.
        {"http://fileserver/x.wrl", w, UrlKind::Absolute, "http://fileserver/x.wrl"},
        {"http://o.example/t.gif", w, UrlKind::Absolute, "http://o.example/t.gif"},
        // A world URL with no "/" makes every name a local file name.
        {"x.wrl", "world.wrl", UrlKind::LocalName, "x.wrl"},
        {"../x.wrl", "", UrlKind::LocalName, "../x.wrl"},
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
        // A name that merely begins with "file" is a relative name.
        {"filename.wrl", w, UrlKind::Relative, "http://h.example/a/b/filename.wrl"},
    };
    for (auto& c : cases) {
        auto r = ResolveUrl(c.url, c.current);
        EXPECT_EQ(int(r.kind), int(c.kind)) << c.url << " against " << c.current;
        EXPECT_EQ(r.text, c.want) << c.url << " against " << c.current;
    }
}

}  // namespace
