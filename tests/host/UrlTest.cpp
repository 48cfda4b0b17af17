// The host's URL rules decide where a download lands and what name the plug-in sees,
// so a wrong answer here means a world from the wrong place or a file outside the
// host's folder.
#include "host/Opener.h"
#include "host/Options.h"
#include "host/Url.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

using namespace host;

TEST(HostUrl, FileUrlsMapToLocalPaths) {
    struct Case {
        const char* url;
        bool ok;
        // One column serves both outcomes, so a refused URL is held to its exact reason as well as
        // to its refusal.
        const char* path;  // or, failed, the reason
    } cases[] = {
        {"file:///tmp/a.wrl", true, "/tmp/a.wrl"},
        {"file://localhost/tmp/a.wrl", true, "/tmp/a.wrl"},
        {"FILE:/tmp/a%20b.wrl", true, "/tmp/a b.wrl"},
        {"file:///tmp/a.wrl#Entrance", true, "/tmp/a.wrl"},
        {"file://otherhost/tmp/a.wrl", false, "a file of another machine"},
        {"file:relative.wrl", false, "not an absolute path"},
        {"file://localhost", false, "not an absolute path"},
        {"file:///tmp/a%00b", false, "a NUL byte in the path"},
        {"http://127.0.0.1/a.wrl", false, "not a file: URL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const platform::Result<std::string> p = FileUrlToPath(c.url);
        EXPECT_EQ(bool(p), c.ok);
        EXPECT_EQ(c.ok ? *p : p.reason(), c.path);
        // A reason is there exactly when there is no path: success leaves it empty, and a failure
        // may not come without one.
        EXPECT_EQ(p.reason().empty(), c.ok);
    }
    // The name holds the characters that mean something in a URL. Left bare, the "#" would start a
    // fragment, which FileUrlToPath drops as it does "#Entrance" above, and the path would end at
    // "/tmp/we ird".
    const platform::Result<std::string> back = FileUrlToPath(PathToFileUrl("/tmp/we ird#%?.wrl"));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, "/tmp/we ird#%?.wrl");
}

// A relative reference takes the place of the base's last segment: "tex/wood.gif" against
// /worlds/room.wrl gives /worlds/tex/wood.gif. Steps up stop at the root, so of the three in
// "../../../a.wrl" one leaves /worlds/ and the other two do nothing. The base's query goes with
// the segment it belongs to, while a bare "#Table" keeps the whole path. A full URL replaces the
// base, even from file: to http:.
TEST(HostUrl, RelativeReferencesResolveAgainstTheWorld) {
    struct Case {
        const char* base;
        const char* ref;
        const char* want;
    } cases[] = {
        {"http://127.0.0.1:8080/worlds/room.wrl", "tex/wood.gif",
         "http://127.0.0.1:8080/worlds/tex/wood.gif"},
        {"http://127.0.0.1:8080/worlds/room.wrl", "../a.wrl", "http://127.0.0.1:8080/a.wrl"},
        {"http://127.0.0.1:8080/worlds/room.wrl", "../../../a.wrl", "http://127.0.0.1:8080/a.wrl"},
        {"http://127.0.0.1:8080/worlds/room.wrl", "/top.wrl", "http://127.0.0.1:8080/top.wrl"},
        {"http://127.0.0.1:8080/worlds/room.wrl?x=1", "./b.wrl",
         "http://127.0.0.1:8080/worlds/b.wrl"},
        {"http://127.0.0.1:8080/worlds/room.wrl", "#Table",
         "http://127.0.0.1:8080/worlds/room.wrl#Table"},
        {"file:///home/u/w/room.wrl", "inline/chair.wrl", "file:///home/u/w/inline/chair.wrl"},
        {"file:///home/u/w/room.wrl", "http://127.0.0.1/x.wrl", "http://127.0.0.1/x.wrl"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveUrl(c.base, c.ref), c.want) << c.base << " + " << c.ref;
}

TEST(HostUrl, WorldUrlsAndLocalNames) {
    // The ending is judged on the path alone, without query or fragment and whatever its case. It
    // has to be the very end: ".wrl" before ".html" or before a last slash does not count.
    EXPECT_TRUE(IsWorldUrl("http://h/a.wrl"));
    EXPECT_TRUE(IsWorldUrl("http://h/a.WRL.GZ?x=1"));
    EXPECT_TRUE(IsWorldUrl("file:///a.wrz#View"));
    EXPECT_FALSE(IsWorldUrl("http://h/a.wrl.html"));
    EXPECT_FALSE(IsWorldUrl("http://h/index.htm"));
    EXPECT_FALSE(IsWorldUrl("http://h/dir.wrl/"));

    // The name keeps what the plug-in decides by; nothing can climb out of the folder.
    struct Case {
        // An escaped slash separates like a plain one, so "..%2F..%2Fetc%2Fpasswd" comes down to
        // "passwd". A space turns into "_", a leading dot is dropped, and where no name remains
        // "index" stands in.
        const char* url;
        const char* name;
    } names[] = {
        {"http://h/w/world.wrl.gz", "world.wrl.gz"},
        {"http://h/w/Tex.GIF?size=2", "Tex.GIF"},
        {"http://h/w/a%20b.jpg", "a_b.jpg"},
        {"http://h/w/..%2F..%2Fetc%2Fpasswd", "passwd"},
        {"http://h/w/..", "index"},
        {"http://h/", "index"},
        {"http://h/.hidden", "hidden"},
        {"file:///tmp/x%2fy.wrl", "y.wrl"},
    };
    for (const auto& c : names) EXPECT_EQ(LocalName(c.url), c.name) << c.url;
    // The full name would be 504 characters. Together with the next line this fixes the result at
    // exactly 120: ".wrl" must start at 116, so the cut is taken from the stem and the extension
    // survives.
    EXPECT_LE(LocalName("http://h/" + std::string(500, 'a') + ".wrl").size(), 120u);
    EXPECT_EQ(LocalName("http://h/" + std::string(500, 'a') + ".wrl").substr(116), ".wrl");
}

TEST(HostUrl, ArgumentsBecomeUrls) {
    EXPECT_EQ(ArgumentToUrl("http://127.0.0.1/a.wrl"), "http://127.0.0.1/a.wrl");
    // The ".." is folded in the text of the path. Nothing here creates "/tmp/x y", so the result
    // may not depend on that folder being there.
    EXPECT_EQ(ArgumentToUrl("/tmp/x y/../a.wrl"), "file:///tmp/a.wrl");
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    // A relative name is joined to the current folder. The comparison goes back through
    // FileUrlToPath because that folder's own name may hold characters that are escaped in a URL.
    const platform::Result<std::string> p = FileUrlToPath(ArgumentToUrl("examples/room.wrl"));
    ASSERT_TRUE(p) << p.reason();
    EXPECT_EQ(*p, std::string(cwd) + "/examples/room.wrl");
}

TEST(HostOptions, CommandLines) {
    struct Case {
        std::vector<std::string> args;
        // When this is false the columns after it are not compared; the rows only fill them in.
        bool ok;
        bool trace, embed, start;
        const char* shot;
        const char* target;
    } cases[] = {
        {{"tolmen", "a.wrl"}, true, false, false, false, "", "a.wrl"},
        {{"tolmen", "--trace", "--embed", "--screenshot", "o.png", "http://h/a.wrl"},
         true,
         true,
         true,
         false,
         "o.png",
         "http://h/a.wrl"},
        {{"tolmen", "--start", "a.wrl", "--screenshot", "o.png"},
         true,
         false,
         false,
         true,
         "o.png",
         "a.wrl"},
        {{"tolmen"}, false, false, false, false, "", ""},
        {{"tolmen", "--screenshot"}, false, false, false, false, "", ""},
        {{"tolmen", "--bogus", "a.wrl"}, false, false, false, false, "", ""},
        {{"tolmen", "a.wrl", "b.wrl"}, false, false, false, false, "", ""},
        {{"tolmen", "--start", "--embed", "a.wrl"}, false, false, false, false, "", ""},
        // A frame of its own opens a file; a URL is no file (file: URLs name one).
        {{"tolmen", "--start", "http://h/a.wrl"}, false, false, false, false, "", ""},
        {{"tolmen", "--start", "--", "HTTPS://h/a.wrl"}, false, false, false, false, "", ""},
        {{"tolmen", "--start", "file:///tmp/a.wrl"},
         true,
         false,
         false,
         true,
         "",
         "file:///tmp/a.wrl"},
        // "--" ends the options: a file whose name starts with "-" can be opened.
        {{"tolmen", "--trace", "--", "--embed"}, true, true, false, false, "", "--embed"},
        {{"tolmen", "--", "-"}, true, false, false, false, "", "-"},
        {{"tolmen", "--start", "--", "--x.wrl"}, true, false, false, true, "", "--x.wrl"},
        {{"tolmen", "--", "a.wrl", "--"}, false, false, false, false, "", ""},
        {{"tolmen", "--"}, false, false, false, false, "", ""},
        // Names are bytes, UTF-8 or not.
        {{"tolmen", "/tmp/\xff\xfe w.wrl"}, true, false, false, false, "", "/tmp/\xff\xfe w.wrl"},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so a flag set by one command line cannot pass for the result of the
        // next.
        Options o;
        std::string msg;
        // A wrong verdict ends the whole test, because the checks below depend on which way the
        // parse went.
        ASSERT_EQ(ParseOptions(c.args, &o, &msg), c.ok) << c.args.size();
        if (!c.ok) {
            // Every refusal has to tell the user how the program is called, whatever the mistake
            // was.
            EXPECT_NE(msg.find("usage"), std::string::npos);
            continue;
        }
        EXPECT_EQ(o.trace, c.trace);
        EXPECT_EQ(o.embed, c.embed);
        EXPECT_EQ(o.start, c.start);
        EXPECT_EQ(o.screenshot, c.shot);
        EXPECT_EQ(o.target, c.target);
    }
}

// A URL from a world reaches the desktop opener as one argument, never through a shell.
TEST(HostOpener, UrlIsOneArgument) {
    const testsupport::TempDir dir("host-opener");
    const std::string script = dir.Path("opener"), out = dir.Path("args");
    {
        // The inner block closes the stream before the script is run: its text must be written out
        // in full, and Linux refuses to execute a file still open for writing.
        std::ofstream s(script);
        // The script records its argument count and its first argument. It writes to a side file
        // and renames that into place, so the loop below sees either no file or the whole output,
        // never half of it.
        s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > " << out << ".tmp && mv " << out << ".tmp "
          << out << "\n";
    }
    chmod(script.c_str(), 0755);
    // A shell would split this at the space and the ";", run touch, and expand the $( ) and the
    // backticks. The file "pwned" would then exist, which is checked at the end.
    std::string url = "http://127.0.0.1/a b;touch " + dir.Path("pwned") + " $(id) `id` 'q\"";
    ASSERT_TRUE(SpawnDetached({script, url}));
    std::string got;
    // The script may still be running when SpawnDetached returns, so its output is polled for: 200
    // tries of 20 ms, about 4 seconds at most. The file is opened anew each time, as it may not
    // exist yet.
    for (int i = 0; i < 200 && got.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream f(out);
        std::stringstream ss;
        ss << f.rdbuf();
        got = ss.str();
    }
    // The leading 1 is the script's argument count; the URL follows it byte for byte.
    EXPECT_EQ(got, "1\n" + url + "\n");
    EXPECT_NE(access(dir.Path("pwned").c_str(), F_OK), 0);
    // A program that cannot be started has to show in the return value, although the caller does
    // not wait for the program itself.
    EXPECT_FALSE(SpawnDetached({dir.Path("no-such-program"), url}));
}
