// The fetcher's URL splitting, redirect targets, cache extensions, response heads and
// the bounds of a fetch.
#include "controls/fetch/FetchBounds.h"
#include "controls/fetch/FetchChannel.h"
#include "controls/fetch/HttpResponse.h"
#include "controls/fetch/HttpUrl.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace controls;

// Each test feeds a table of inputs to one pure step of a fetch and compares the answer. The steps
// run in a fetch's own order: split a URL, resolve a redirect against it, pick a cache extension,
// parse the response head, plan what to do with it, and watch the time bounds. The head tests
// share ParseInPieces, which hands the text to one parser in pieces of a chosen size and stops at
// its first verdict. The planner test builds its heads through that same parser, so it relies on
// the head tests holding.
TEST(HttpUrlTest, SplitsUrls) {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        int port;
        const char* target;
    } cases[] = {
        {"http://example.org/w.wrl", true, "example.org", 80, "/w.wrl"},
        {"HTTP://Example.org/W.wrl", true, "Example.org", 80, "/W.wrl"},
        {"hTtP://h", true, "h", 80, "/"},
        {"http://host:8080", true, "host", 8080, "/"},
        {"http://host:8080/a/b.wrl?x=1#view", true, "host", 8080, "/a/b.wrl?x=1"},
        {"http://host?q", true, "host", 80, "/?q"},
        {"http://host:/x", true, "host", 80, "/x"},
        {"http://host/a b\x01\xe9", true, "host", 80, "/a%20b%01%E9"},
        {"http://host:0/", false, "", 0, ""},
        {"http://host:65536/", false, "", 0, ""},
        {"http://host:99999999999999999999/", false, "", 0, ""},
        {"http://host:8o/", false, "", 0, ""},
        {"http:///path", false, "", 0, ""},
        {"http://user@host/", false, "", 0, ""},
        {"http://[::1]/", false, "", 0, ""},
        {"http://host/a\r\nHost: evil", false, "", 0, ""},
        {"http://host/a\nb", false, "", 0, ""},
        {"https://host/", false, "", 0, ""},
        {"file:///etc/passwd", false, "", 0, ""},
        {"ftp://host/", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const platform::Result<HttpUrl> u = ParseHttpUrl(c.url);
        // This has to be an ASSERT: a case wrongly refused would otherwise be dereferenced below.
        ASSERT_EQ(bool(u), c.ok) << u.reason();
        // The reason is text exactly when the parse failed.
        EXPECT_EQ(u.reason().empty(), c.ok);
        // In refused rows the host, port and target are only fillers.
        if (!c.ok) continue;
        EXPECT_EQ(u->host, c.host);
        EXPECT_EQ(u->port, c.port);
        EXPECT_EQ(u->target, c.target);
    }
}

// Port 80 is left out of the Host header even when the URL spells it out, while 8080 stays in both
// forms. Neither form carries the fragment.
TEST(HttpUrlTest, ProxyFormAndHostHeader) {
    const platform::Result<HttpUrl> u = ParseHttpUrl("http://host:8080/w.wrl#x");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->Absolute(), "http://host:8080/w.wrl");
    EXPECT_EQ(u->HostHeader(), "host:8080");
    const platform::Result<HttpUrl> plain = ParseHttpUrl("http://host:80/w.wrl");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->HostHeader(), "host");
}

// A refused redirect comes back as an empty string. A colon before any slash marks a scheme, so
// "C:\world.wrl" is refused while "sub/x:y.wrl" is a relative path. Relative names replace what
// follows the last slash of the base path, and its query goes too; "../" is joined as it stands,
// not collapsed.
TEST(HttpUrlTest, ResolvesRedirectsOnlyToHttp) {
    const platform::Result<HttpUrl> parsed = ParseHttpUrl("http://h:81/dir/a.wrl?q=1");
    ASSERT_TRUE(parsed);
    const HttpUrl& base = *parsed;
    struct Case {
        std::string location, expect;
    } cases[] = {
        {"http://other/b.wrl", "http://other/b.wrl"},
        {"HTTP://other/b.wrl", "HTTP://other/b.wrl"},
        {"//other/b.wrl", "http://other/b.wrl"},
        {"/top.wrl", "http://h:81/top.wrl"},
        {"b.wrl", "http://h:81/dir/b.wrl"},
        {"../b.wrl", "http://h:81/dir/../b.wrl"},
        {"?v=2", "http://h:81/dir/a.wrl?v=2"},
        {"sub/x:y.wrl", "http://h:81/dir/sub/x:y.wrl"},
        {"file:///etc/passwd", ""},
        {"file:world.wrl", ""},
        {"https://other/b.wrl", ""},
        {"javascript:alert(1)", ""},
        {"C:\\world.wrl", ""},
        {"http://other/a\r\nb", ""},
        {"", ""},
        {"http://other/" + std::string(kMaxRedirectUrl, 'a'), ""},
        {"http://other/" + std::string(kMaxRedirectUrl - 13, 'a'),
         "http://other/" + std::string(kMaxRedirectUrl - 13, 'a')},
    };
    for (const Case& c : cases) {
        // Cut to 60 characters so that a failing row at the length cap does not flood the log.
        SCOPED_TRACE(c.location.substr(0, 60));
        EXPECT_EQ(ResolveRedirect(base, c.location), c.expect);
    }
}

// The extension is taken from the last path segment, keeps its case, holds at most three
// characters and ends at the first '-', '\' or '%'. So "/a.verylong" gives "ver", "/a.w-r" gives
// "w" and "/a.%2e%2e" gives nothing. Dots in a directory name, a query or a fragment do not count.
TEST(HttpUrlTest, CacheExtensions) {
    struct Case {
        const char* target;
        const char* ext;
    } cases[] = {
        {"/worlds/room.wrl", "wrl"},
        {"/room.wrl.gz", "gz"},
        {"/a.WRL?x=1.2", "WRL"},
        {"/a.verylong", "ver"},
        {"/a.w-r", "w"},
        {"/noext", ""},
        {"/dir.d/noext", ""},
        {"/a.", ""},
        {"/", ""},
        {"/x.wrl#y.gz", "wrl"},
        {"/a.b\\c", "b"},
        {"/a.%2e%2e", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(CacheExtension(c.target), c.ext);
    }
}

namespace {

// bodyStart stays 0 while the parser still wants more. The head's status is compared only for a
// result of Done.
struct Parsed {
    HttpHeadParser::Result result;
    size_t bodyStart;
    HttpHead head;
};

// Feeds the text in pieces of `piece` bytes; the body offset is made absolute.
Parsed ParseInPieces(const std::string& text, size_t piece) {
    // One parser takes all the pieces, so a line cut between two calls has to be joined from its
    // own state.
    HttpHeadParser p;
    Parsed out{HttpHeadParser::Result::NeedMore, 0, {}};
    // The piece size must not be zero, or the offset would never advance.
    for (size_t off = 0; off < text.size(); off += piece) {
        size_t n = std::min(piece, text.size() - off);
        size_t body = 0;
        out.result = p.Feed(text.data() + off, n, body);
        if (out.result != HttpHeadParser::Result::NeedMore) {
            // Feed gives the offset within the current piece. For the "crlf" text in pieces of 7,
            // the head ends in the piece that starts at 35, with body 3, which makes 38.
            out.bodyStart = off + body;
            break;
        }
    }
    out.head = p.Head();
    return out;
}

}  // namespace

// The same head must give the same answer however it is cut. A piece of 1 parts every CR from its
// LF, and 4096 takes each text whole. Lines may end in a bare LF, and a folded line is accepted
// only after a header it can continue.
TEST(HttpHeadTest, ReadsHeads) {
    using R = HttpHeadParser::Result;
    struct Case {
        const char* name;
        std::string text;
        R result;
        size_t bodyStart;
        int status;
    } cases[] = {
        {"crlf", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabc", R::Done, 38, 200},
        {"bare lf", "HTTP/1.1 200 OK\nA: b\n\nabc", R::Done, 22, 200},
        {"no reason", "HTTP/1.0 204\r\n\r\n", R::Done, 16, 204},
        {"no headers", "HTTP/1.0 404 Not Found\r\n\r\nbody", R::Done, 26, 404},
        {"incomplete", "HTTP/1.0 200 OK\r\nA: b\r\n", R::NeedMore, 0, 0},
        {"http 0.9 body", "<html>hello</html>\n\n", R::Bad, 0, 0},
        {"bad code", "HTTP/1.0 2OO OK\r\n\r\n", R::Bad, 0, 0},
        {"short code", "HTTP/1.0 20 OK\r\n\r\n", R::Bad, 0, 0},
        {"code 099", "HTTP/1.0 099 X\r\n\r\n", R::Bad, 0, 0},
        {"no space", "HTTP/1.0 200OK\r\n\r\n", R::Bad, 0, 0},
        {"lower scheme", "http/1.0 200 OK\r\n\r\n", R::Bad, 0, 0},
        {"header without colon", "HTTP/1.0 200 OK\r\nNoColon\r\n\r\n", R::Bad, 0, 0},
        {"empty name", "HTTP/1.0 200 OK\r\n: v\r\n\r\n", R::Bad, 0, 0},
        {"space in name", "HTTP/1.0 200 OK\r\nContent Length: 1\r\n\r\n", R::Bad, 0, 0},
        {"folded", "HTTP/1.0 200 OK\r\nX: a\r\n  b\r\n\r\n", R::Done, 30, 200},
        {"folded first", "HTTP/1.0 200 OK\r\n b\r\n\r\n", R::Bad, 0, 0},
    };
    for (const Case& c : cases) {
        for (size_t piece : {size_t(1), size_t(2), size_t(7), size_t(4096)}) {
            SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
            Parsed p = ParseInPieces(c.text, piece);
            EXPECT_EQ(p.result, c.result);
            // The offset and status columns mean something only for a complete head.
            if (c.result != R::Done) continue;
            EXPECT_EQ(p.bodyStart, c.bodyStart);
            EXPECT_EQ(p.head.status, c.status);
        }
    }
}

// Pieces of 5 bytes cut through names and values. The spaces around a value are trimmed, and of
// two headers with the same name Find gives the first, here "1" and not "2".
TEST(HttpHeadTest, HeaderNamesWithoutCase) {
    Parsed p =
        ParseInPieces("HTTP/1.0 200 OK\r\ncontent-LENGTH:  12 \r\nX-A: 1\r\nx-a: 2\r\n\r\n", 5);
    ASSERT_EQ(p.result, HttpHeadParser::Result::Done);
    ASSERT_NE(p.head.Find("Content-Length"), nullptr);
    EXPECT_EQ(*p.head.Find("Content-Length"), "12");
    EXPECT_EQ(*p.head.Find("X-a"), "1");
    EXPECT_EQ(p.head.Find("Location"), nullptr);
}

TEST(HttpHeadTest, HeadOverCapFails) {
    // No blank line ever ends this head, so Bad can only come from its size, 20 bytes over the
    // cap.
    std::string text = "HTTP/1.0 200 OK\r\nX: " + std::string(kMaxResponseHead, 'a');
    EXPECT_EQ(ParseInPieces(text, 4096).result, HttpHeadParser::Result::Bad);
    // Body bytes after a head within the cap do not count against it.
    std::string ok = "HTTP/1.0 200 OK\r\n\r\n" + std::string(kMaxResponseHead * 2, 'b');
    // Head and body arrive in a single call more than twice the cap long, so the size of the call
    // must not be taken for the size of the head.
    Parsed p = ParseInPieces(ok, ok.size());
    EXPECT_EQ(p.result, HttpHeadParser::Result::Done);
    EXPECT_EQ(p.bodyStart, 19u);
}

// The outcomes are a body, a redirect or a failure. Repeated lengths pass only if they agree, and
// a length must be plain digits: a sign, a list or an empty value fails. A redirect needs a
// Location, and 308 fails even with one.
TEST(HttpHeadTest, PlansResponses) {
    using K = ResponsePlan::Kind;
    struct Case {
        const char* name;
        std::string head;
        K kind;
        // Checked only for Body rows, where -1 means the response gave no length.
        int64_t length;
    } cases[] = {
        {"200 with length", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n", K::Body, 10},
        {"200 without length", "HTTP/1.0 200 OK\r\n\r\n", K::Body, -1},
        {"206", "HTTP/1.0 206 Partial\r\n\r\n", K::Body, -1},
        {"two equal lengths", "HTTP/1.0 200 OK\r\nContent-Length: 4\r\ncontent-length: 4\r\n\r\n",
         K::Body, 4},
        {"lengths disagree", "HTTP/1.0 200 OK\r\nContent-Length: 4\r\nContent-Length: 5\r\n\r\n",
         K::Fail, -1},
        {"negative length", "HTTP/1.0 200 OK\r\nContent-Length: -1\r\n\r\n", K::Fail, -1},
        {"length with sign", "HTTP/1.0 200 OK\r\nContent-Length: +4\r\n\r\n", K::Fail, -1},
        {"length list", "HTTP/1.0 200 OK\r\nContent-Length: 4, 4\r\n\r\n", K::Fail, -1},
        {"empty length", "HTTP/1.0 200 OK\r\nContent-Length:\r\n\r\n", K::Fail, -1},
        {"huge length", "HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n",
         K::Fail, -1},
        {"length over cap", "HTTP/1.0 200 OK\r\nContent-Length: 1001\r\n\r\n", K::Fail, -1},
        {"length at cap", "HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n", K::Body, 1000},
        {"chunked", "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", K::Fail, -1},
        {"identity coding", "HTTP/1.0 200 OK\r\nTransfer-Encoding: identity\r\n\r\n", K::Body, -1},
        {"301", "HTTP/1.0 301 Moved\r\nLocation: http://a/b\r\n\r\n", K::Redirect, -1},
        {"302 lower case", "HTTP/1.0 302 Found\r\nlocation: /b\r\n\r\n", K::Redirect, -1},
        {"303", "HTTP/1.0 303 See Other\r\nLocation: /b\r\n\r\n", K::Redirect, -1},
        {"307", "HTTP/1.0 307 Temporary\r\nLocation: /b\r\n\r\n", K::Redirect, -1},
        {"308 is not followed", "HTTP/1.0 308 Permanent\r\nLocation: /b\r\n\r\n", K::Fail, -1},
        {"302 without location", "HTTP/1.0 302 Found\r\n\r\n", K::Fail, -1},
        {"304", "HTTP/1.0 304 Not Modified\r\n\r\n", K::Fail, -1},
        {"404", "HTTP/1.0 404 Not Found\r\n\r\n", K::Fail, -1},
        {"500", "HTTP/1.0 500 Oops\r\n\r\n", K::Fail, -1},
        {"100", "HTTP/1.0 100 Continue\r\n\r\n", K::Fail, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parsed p = ParseInPieces(c.head, 4096);
        // Each head must parse first, so a Fail below is the planner's own decision.
        ASSERT_EQ(p.result, HttpHeadParser::Result::Done);
        // The cap is 1000 bytes and inclusive: a length of 1000 is accepted and 1001 fails.
        ResponsePlan plan = PlanResponse(p.head, 1000);
        EXPECT_EQ(plan.kind, c.kind) << plan.why;
        if (c.kind == K::Body) {
            EXPECT_EQ(plan.contentLength, c.length);
        }
    }
}

// When a fetch's bounds are past, for the ways bytes can arrive, under the real bounds:
// 120 s after the start, or once the last 30 s brought less than 1 KiB/s. Times in ms
// from the start; each arrival gives the total bytes read by then.
TEST(FetchBoundsTest, WhenTheyArePast) {
    // The times in the table are worked out from these defaults, so they are pinned first.
    const FetchSettings real;
    EXPECT_EQ(real.deadlineMs, 120000);
    EXPECT_EQ(real.floorBytesPerS, 1024);
    EXPECT_EQ(real.floorWindowMs, 30000);
    using Arrivals = std::vector<std::pair<uint64_t, int64_t>>;
    // A window needs 1024 * 30 = 30720 bytes. 1000 a second brings 30000 and fails at the first
    // full window; 1100 brings 33000 and lasts until the deadline.
    auto steady = [](int64_t bytesPerS) {
        Arrivals a;
        // Arrivals go on beyond 120000, so the deadline ends the fetch and not a silence.
        for (uint64_t t = 1000; t <= 130000; t += 1000)
            a.emplace_back(t, bytesPerS * int64_t(t) / 1000);
        return a;
    };
    Arrivals drip;  // a byte every 5 s
    for (uint64_t t = 5000; t <= 130000; t += 5000) drip.emplace_back(t, int64_t(t / 5000));
    struct Case {
        const char* what;
        Arrivals arrivals;
        // In the last row the window ending at 65000 still gains 120000 - 80000 = 40000 bytes. The
        // one ending at 90000 gains none, as everything had come by 60000.
        uint64_t past;  // the first time they are past
    } cases[] = {
        {"nothing arrives", {}, 30000},
        {"a byte every 5 s", drip, 30000},
        {"1000 bytes a second: under the floor", steady(1000), 30000},
        {"1100 bytes a second: the deadline ends it", steady(1100), 120000},
        {"fast, then nothing: 30 s after the last bytes", {{1000, 100000}}, 31000},
        {"fast, then a trickle under the floor",
         {{1000, 100000}, {10000, 100100}, {20000, 100200}, {40000, 100300}},
         31000},
        {"enough in every window, then nothing",
         {{10000, 40000}, {35000, 80000}, {60000, 120000}},
         90000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FetchBounds bounds(real, 0);
        size_t next = 0;
        uint64_t past = 0;
        // Steps of 100 ms hit every expected time exactly, and the range runs well beyond the
        // deadline.
        for (uint64_t t = 0; t <= 200000; t += 100) {
            // Arrivals due by now are noted, at their own times, before the bounds are asked;
            // otherwise a fetch could look stalled when its bytes had come.
            while (next < c.arrivals.size() && c.arrivals[next].first <= t) {
                bounds.Note(c.arrivals[next].first, c.arrivals[next].second);
                ++next;
            }
            if (bounds.Past(t)) {
                past = t;
                EXPECT_EQ(bounds.WaitMs(t, 60000), 0);
                break;
            }
            // A wait ends no later than the bounds would be past if nothing came.
            const int wait = bounds.WaitMs(t, 600000);
            EXPECT_GT(wait, 0);
            // With no arrivals left this is the largest value, so the check below then always
            // applies.
            const uint64_t nextArrival =
                next < c.arrivals.size() ? c.arrivals[next].first : uint64_t(-1);
            // Only a wait that ends before the next arrival can be held to the final answer, since
            // new bytes may move it. In the trickle row at 20000 the wait ends at 31000, before
            // the arrival at 40000, and so it is checked.
            if (t + uint64_t(wait) < nextArrival) {
                EXPECT_EQ(t + uint64_t(wait), c.past) << t;
            }
            // At least 100 ms remain at any step that is not yet past, so the caller's shorter
            // limit of 50 wins.
            EXPECT_EQ(bounds.WaitMs(t, 50), 50);
        }
        EXPECT_EQ(past, c.past);
    }
}
