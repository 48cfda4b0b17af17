// The location bar's fetcher against a scripted server on loopback: what it asks,
// what it keeps, what it hands over, and how it stops.
#include "controls/fetch/FetchThreads.h"
#include "controls/fetch/HttpGet.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"
#include "support/HttpServer.h"
#include "support/Listener.h"
#include "support/ScriptedHttpServer.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

using namespace testsupport;

namespace {

// Stands in for the frame: what reaches the user-interface thread.
struct RecordingOwner : controls::FetchOwner {
    std::vector<std::string> texts;
    std::vector<std::pair<std::string, std::string>> finished;  // file, url
    void ShowFetchText(const std::string& text) override { texts.push_back(text); }
    void FetchFinished(const std::string& file, const std::string& url) override {
        finished.emplace_back(file, url);
    }
    bool Shown(const std::string& text) const {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

// Waits for a condition, running the user-interface calls meanwhile; false when it
// does not come within a generous bound (the test then fails instead of hanging).
bool WaitFor(const std::function<bool()>& cond, int ms = 20000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        platform::RunPendingUiCalls();
        if (cond()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::vector<std::string> ListDir(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class FetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Start());
        settings.cacheDir = cacheDir;
        platform::SetBeepSink([this](unsigned) { ++beeps; });
    }
    void TearDown() override {
        server.Stop();
        platform::SetBeepSink(nullptr);
    }
    // Fetches url to its end on the frame's threads.
    void Fetch(const std::string& url) {
        controls::FetchThreads threads(&owner);
        threads.Start(url, settings);
        ASSERT_TRUE(WaitFor([&] { return threads.Running() == 0; }));
        threads.JoinAll();
        platform::RunPendingUiCalls();
    }

    // Stop (the cancel of the fetch under way) ends it at once, quietly: nothing handed
    // over, no error shown.
    void ExpectCancelEndsItQuietly(controls::FetchThreads& threads) {
        EXPECT_TRUE(CHttpGet::CancelCurrent());
        ASSERT_TRUE(WaitFor([&] { return threads.Running() == 0; }));
        threads.JoinAll();
        platform::RunPendingUiCalls();
        EXPECT_TRUE(owner.finished.empty());
        EXPECT_FALSE(owner.Shown(controls::ConnectErrorText("127.0.0.1")));
    }

    ScriptedHttpServer server;
    RecordingOwner owner;
    controls::FetchSettings settings;
    const testsupport::TempDir cache{"tolmen-fetch"};
    const std::string cacheDir = cache.Path();
    std::atomic<int> beeps{0};
};

const std::string kWorld = "#VRML V1.0 ascii\nSeparator { Cube { } }\n";

}  // namespace

// One table for what a response leads to.
TEST_F(FetchTest, ResponsesTable) {
    const std::string big(300000, 'x');
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, Script>> scripts;
        std::string path;  // fetched as server.Url(path); a full URL when it has "://"
        bool ok;
        std::string body;       // the file handed over
        std::string finalPath;  // the URL handed over
        int requests;
    };
    const std::string port = std::to_string(server.port());
    std::vector<Case> cases = {
        {"200 with length",
         {{"/w.wrl", {Send(RawResponse("200 OK", kWorld))}}},
         "/w.wrl",
         true,
         kWorld,
         "/w.wrl",
         1},
        {"200 without length, ended by the close",
         {{"/w.wrl", {Send(RawResponse("200 OK", kWorld, "", false))}}},
         "/w.wrl",
         true,
         kWorld,
         "/w.wrl",
         1},
        {"a large body in pieces",
         {{"/big.wrl", {Send(RawResponse("200 OK", big))}}},
         "/big.wrl",
         true,
         big,
         "/big.wrl",
         1},
        {"lower-case headers, bytes past the length dropped",
         {{"/w.wrl",
           {Send("HTTP/1.0 200 OK\r\ncontent-type: x-world/x-vrml\r\ncontent-length: 5\r\n\r\n"
                 "12345EXTRA")}}},
         "/w.wrl",
         true,
         "12345",
         "/w.wrl",
         1},
        {"bare line feeds",
         {{"/w.wrl", {Send("HTTP/1.0 200 OK\nContent-Length: 2\n\nok")}}},
         "/w.wrl",
         true,
         "ok",
         "/w.wrl",
         1},
        {"head and body in separate pieces",
         {{"/w.wrl",
           {Send("HTTP/1.0 200 OK\r\nConte"), Send("nt-Length: 3\r"), Send("\n\r"), Send("\nab"),
            Send("c")}}},
         "/w.wrl",
         true,
         "abc",
         "/w.wrl",
         1},
        {"empty body",
         {{"/w.wrl", {Send(RawResponse("200 OK", ""))}}},
         "/w.wrl",
         true,
         "",
         "/w.wrl",
         1},
        {"301 with Location",
         {{"/old.wrl",
           {Send(RawResponse("301 Moved Permanently", "moved",
                             "Location: http://127.0.0.1:" + port + "/new.wrl\r\n"))}},
          {"/new.wrl", {Send(RawResponse("200 OK", kWorld))}}},
         "/old.wrl",
         true,
         kWorld,
         "/new.wrl",
         2},
        {"302 with a relative location, lower-case name",
         {{"/a/old.wrl", {Send(RawResponse("302 Found", "", "location: new.wrl\r\n"))}},
          {"/a/new.wrl", {Send(RawResponse("200 OK", kWorld))}}},
         "/a/old.wrl",
         true,
         kWorld,
         "/a/new.wrl",
         2},
        {"303 and 307 in a row",
         {{"/1", {Send(RawResponse("303 See Other", "", "Location: /2\r\n"))}},
          {"/2", {Send(RawResponse("307 Temporary Redirect", "", "Location: /3.wrl\r\n"))}},
          {"/3.wrl", {Send(RawResponse("200 OK", kWorld))}}},
         "/1",
         true,
         kWorld,
         "/3.wrl",
         3},
        {"redirect loop stops after five",
         {{"/loop", {Send(RawResponse("302 Found", "", "Location: /loop\r\n"))}}},
         "/loop",
         false,
         "",
         "",
         6},
        {"redirect to a local file",
         {{"/r", {Send(RawResponse("302 Found", "", "Location: file:///etc/passwd\r\n"))}}},
         "/r",
         false,
         "",
         "",
         1},
        {"redirect to https",
         {{"/r", {Send(RawResponse("301 Moved", "", "Location: https://127.0.0.1/\r\n"))}}},
         "/r",
         false,
         "",
         "",
         1},
        {"redirect target over 8 KiB",
         {{"/r",
           {Send(RawResponse("302 Found", "", "Location: /" + std::string(9000, 'a') + "\r\n"))}}},
         "/r",
         false,
         "",
         "",
         1},
        {"redirect without Location",
         {{"/r", {Send(RawResponse("302 Found", ""))}}},
         "/r",
         false,
         "",
         "",
         1},
        {"404",
         {{"/w.wrl", {Send(RawResponse("404 Not Found", "Not Found"))}}},
         "/w.wrl",
         false,
         "",
         "",
         1},
        {"500",
         {{"/w.wrl", {Send(RawResponse("500 Server Error", kWorld))}}},
         "/w.wrl",
         false,
         "",
         "",
         1},
        {"short response: the body ends before its length",
         {{"/w.wrl", {Send("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n0123456789")}}},
         "/w.wrl",
         false,
         "",
         "",
         1},
        {"closed before the head ends",
         {{"/w.wrl", {Send("HTTP/1.0 200 OK\r\nConten")}}},
         "/w.wrl",
         false,
         "",
         "",
         1},
        {"no status line", {{"/w.wrl", {Send(kWorld + "\n\n")}}}, "/w.wrl", false, "", "", 1},
        {"\"Found\" and a URL inside a body are only a body",
         {{"/w.wrl",
           {Send(RawResponse("200 OK", "Found http://127.0.0.1/elsewhere.wrl\r\nMoved\r\n"))}}},
         "/w.wrl",
         true,
         "Found http://127.0.0.1/elsewhere.wrl\r\nMoved\r\n",
         "/w.wrl",
         1},
        {"capital HTTP:// is fetched",
         {{"/w.wrl", {Send(RawResponse("200 OK", kWorld))}}},
         "HTTP://127.0.0.1:" + port + "/w.wrl",
         true,
         kWorld,
         "/w.wrl",
         1},
        {"host:port without a path asks for /",
         {{"/", {Send(RawResponse("200 OK", kWorld))}}},
         "http://127.0.0.1:" + port,
         true,
         kWorld,
         "",
         1},
        {"chunked coding is refused",
         {{"/w.wrl",
           {Send("HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n")}}},
         "/w.wrl",
         false,
         "",
         "",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = server.Requests().size();
        for (const auto& s : c.scripts) server.On(s.first, s.second);
        owner = RecordingOwner();
        beeps = 0;
        const std::string url =
            c.path.find("://") != std::string::npos ? c.path : server.Url(c.path);
        Fetch(url);
        EXPECT_EQ(int(server.Requests().size() - before), c.requests);
        if (c.ok) {
            ASSERT_EQ(owner.finished.size(), 1u);
            EXPECT_EQ(ReadFile(owner.finished[0].first), c.body);
            const std::string want = c.finalPath.empty() ? url : server.Url(c.finalPath);
            if (c.path.find("HTTP://") == 0)
                EXPECT_EQ(owner.finished[0].second, url);
            else
                EXPECT_EQ(owner.finished[0].second, want);
            EXPECT_TRUE(owner.Shown(controls::kTransferCompleteText));
            EXPECT_EQ(beeps, 0);
            unlink(owner.finished[0].first.c_str());
        } else {
            EXPECT_TRUE(owner.finished.empty());
            ASSERT_FALSE(owner.texts.empty());
            EXPECT_EQ(owner.texts.back(), controls::ConnectErrorText("127.0.0.1"));
            EXPECT_EQ(beeps, 1);
        }
        // Nothing is left in the cache folder by a failure or a redirect.
        EXPECT_EQ(ListDir(cacheDir), std::vector<std::string>());
    }
}

TEST_F(FetchTest, RequestLineAndHeaders) {
    server.On("/dir/w.wrl", {Send(RawResponse("200 OK", kWorld))});
    Fetch(server.Url("/dir/w.wrl?v=1#entry"));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0], "GET /dir/w.wrl?v=1 HTTP/1.0\r\nHost: 127.0.0.1:" +
                                        std::to_string(server.port()) + "\r\n\r\n");
}

// The proxy gets the whole URL, the URL's own port included; the port setting is the
// proxy's. No name is looked up: the proxy does that.
TEST_F(FetchTest, ProxyRequestLine) {
    server.On("/w.wrl", {Send(RawResponse("200 OK", kWorld))});
    settings.proxy = "127.0.0.1";
    settings.port = std::to_string(server.port());
    Fetch("http://worlds.example.invalid:8080/w.wrl");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0],
              "GET http://worlds.example.invalid:8080/w.wrl HTTP/1.0\r\n"
              "Host: worlds.example.invalid:8080\r\n\r\n");
    ASSERT_EQ(owner.finished.size(), 1u);
    EXPECT_EQ(owner.finished[0].second, "http://worlds.example.invalid:8080/w.wrl");
    EXPECT_TRUE(owner.Shown(controls::ConnectingText("worlds.example.invalid")));
}

// Without a proxy the port setting does not apply: the URL's own port is used.
TEST_F(FetchTest, PortSettingIsTheProxysOnly) {
    server.On("/w.wrl", {Send(RawResponse("200 OK", kWorld))});
    settings.port = "1";
    Fetch(server.Url("/w.wrl"));
    EXPECT_EQ(owner.finished.size(), 1u);
}

TEST_F(FetchTest, StatusTexts) {
    server.On("/w.wrl", {Send(RawResponse("200 OK", kWorld))});
    Fetch(server.Url("/w.wrl"));
    ASSERT_GE(owner.texts.size(), 2u);
    EXPECT_EQ(owner.texts.front(), controls::ConnectingText("127.0.0.1"));
    EXPECT_EQ(owner.texts.back(), controls::kTransferCompleteText);
}

TEST(FetchTextTest, Progress) {
    struct Case {
        int64_t received, length;
        uint64_t ms;
        std::string text;
    } cases[] = {
        {50, 100, 0, " Transfered:50 Bytes of 100 Bytes (50 % complete)"},
        {100, 100, 0, " Transfered:100 Bytes of 100 Bytes (100 % complete)"},
        {0, 0, 0, " Transfered:0 Bytes of 0 Bytes (100 % complete)"},
        {1234, -1, 0, " Transfered:1234 Bytes of Unknown Length"},
        {1000, 2000, 8, " Transfered:1000 Bytes of 2000 Bytes (50 % complete)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string want = c.text + std::string(65 - c.text.size(), ' ');
        if (c.ms) want += "Transfer Rate:125.00KB per sec.";
        EXPECT_EQ(controls::ProgressText(c.received, c.length, c.ms), want);
    }
}

TEST_F(FetchTest, CacheFilesAreNewNumberedAndPrivate) {
    server.On("/w.wrl", {Send(RawResponse("200 OK", kWorld))});
    server.On("/w.wrl.gz", {Send(RawResponse("200 OK", Gzip(kWorld)))});
    server.On("/noext", {Send(RawResponse("200 OK", kWorld))});
    Fetch(server.Url("/w.wrl"));
    ASSERT_EQ(owner.finished.size(), 1u);
    const std::string first = owner.finished[0].first;
    const std::string name = first.substr(first.rfind('/') + 1);
    ASSERT_EQ(name[0], 'T');
    const unsigned long n = std::stoul(name.substr(1));
    EXPECT_EQ(name, "T" + std::to_string(n) + ".wrl");
    struct stat st {};
    ASSERT_EQ(stat(first.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The next names exist already (an earlier run's files): they are skipped and
    // kept as they are, never emptied.
    const std::string taken = cacheDir + "/T" + std::to_string(n + 1) + ".gz";
    WriteFile(taken, "keep");
    Fetch(server.Url("/w.wrl.gz"));
    ASSERT_EQ(owner.finished.size(), 2u);
    EXPECT_EQ(owner.finished[1].first, cacheDir + "/T" + std::to_string(n + 2) + ".gz");
    EXPECT_EQ(ReadFile(taken), "keep");
    EXPECT_EQ(ReadFile(owner.finished[1].first), Gzip(kWorld));

    Fetch(server.Url("/noext"));
    ASSERT_EQ(owner.finished.size(), 3u);
    EXPECT_EQ(owner.finished[2].first, cacheDir + "/T" + std::to_string(n + 3));
}

TEST_F(FetchTest, LocalFilesAndRefusedUrls) {
    // Not http: the text is a local file, handed over as it is, and never deleted.
    const std::string local = cacheDir + "/mine.wrl";
    WriteFile(local, kWorld);
    Fetch(local);
    ASSERT_EQ(owner.finished.size(), 1u);
    EXPECT_EQ(owner.finished[0], std::make_pair(local, local));
    EXPECT_EQ(ReadFile(local), kWorld);
    unlink(local.c_str());

    // A file: URL names its local file; the URL stays as it was given.
    owner = RecordingOwner();
    WriteFile(local, kWorld);
    Fetch("file://" + local);
    ASSERT_EQ(owner.finished.size(), 1u);
    EXPECT_EQ(owner.finished[0], std::make_pair(local, "file://" + local));
    unlink(local.c_str());

    // A user's compressed world is handed over as a copy in the cache: the loader
    // gunzips "x.wrl.gz" into "x.wrl" beside it, which must not be the user's folder.
    owner = RecordingOwner();
    const std::string mine = cacheDir + "/mine";
    mkdir(mine.c_str(), 0700);
    const std::string gz = mine + "/x.wrl.gz";
    WriteFile(gz, Gzip(kWorld));
    Fetch(gz);
    ASSERT_EQ(owner.finished.size(), 1u);
    EXPECT_EQ(owner.finished[0].second, gz);
    const std::string copy = owner.finished[0].first;
    EXPECT_EQ(copy.substr(0, cacheDir.size() + 2), cacheDir + "/T");
    EXPECT_EQ(copy.substr(copy.size() - 3), ".gz");
    EXPECT_EQ(ReadFile(copy), Gzip(kWorld));
    EXPECT_EQ(ReadFile(gz), Gzip(kWorld));
    unlink(copy.c_str());
    unlink(gz.c_str());

    // A folder or another file that is not a regular one is not handed over.
    owner = RecordingOwner();
    Fetch(mine);
    EXPECT_TRUE(owner.finished.empty());
    rmdir(mine.c_str());

    // A line break would let the URL write its own request lines.
    owner = RecordingOwner();
    Fetch(server.Url("/w.wrl\r\nX-Evil: 1"));
    Fetch("http://127.0.0.1:" + std::to_string(server.port()) + "\n/w.wrl");
    Fetch("local\nfile.wrl");
    EXPECT_TRUE(owner.finished.empty());
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(FetchTest, SizeCap) {
    settings.maxBytes = 1000;
    server.On("/long.wrl", {Send(RawResponse("200 OK", std::string(1001, 'a')))});
    server.On("/open.wrl", {Send(RawResponse("200 OK", std::string(5000, 'a'), "", false))});
    server.On("/fits.wrl", {Send(RawResponse("200 OK", std::string(1000, 'a'), "", false))});
    for (const char* path : {"/long.wrl", "/open.wrl"}) {
        SCOPED_TRACE(path);
        owner = RecordingOwner();
        Fetch(server.Url(path));
        EXPECT_TRUE(owner.finished.empty());
        EXPECT_EQ(ListDir(cacheDir), std::vector<std::string>());
    }
    owner = RecordingOwner();
    Fetch(server.Url("/fits.wrl"));
    EXPECT_EQ(owner.finished.size(), 1u);
}

TEST_F(FetchTest, StalledServerTimesOut) {
    settings.idleTimeoutMs = 100;
    server.On("/w.wrl", {Send("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nabc"), Hold()});
    Fetch(server.Url("/w.wrl"));
    EXPECT_TRUE(owner.finished.empty());
    EXPECT_EQ(owner.texts.back(), controls::ConnectErrorText("127.0.0.1"));
    server.Release();
}

// A server that drips its bytes, or one too slow to end in time, is given up as the host
// gives up its downloads: the bounds are shortened here, their real values are 120 s and
// 1 KiB/s over 30 s. A transfer within them goes through.
TEST_F(FetchTest, BoundsEndDrippingAndEndlessTransfers) {
    HttpServer slow;
    ASSERT_TRUE(slow.Start());
    struct Case {
        const char* what;
        size_t bodyBytes, pieceBytes;
        int pieceMs;
        bool finished;
    } cases[] = {
        {"a byte every 300 ms", 111, 1, 300, false},
        {"20 KiB/s, over the floor, for longer than the deadline", 200 * 1024, 2048, 100, false},
        {"well within both", 20000, 2000, 20, true},
    };
    settings.floorWindowMs = 1000;
    settings.deadlineMs = 3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HttpResponse r;
        r.body = std::string(c.bodyBytes, 'v');
        r.trickleBytes = c.pieceBytes;
        r.trickleMs = c.pieceMs;
        slow.Serve("/w.wrl", r);
        owner = RecordingOwner();
        Fetch(slow.Url("/w.wrl"));
        EXPECT_EQ(owner.finished.size(), c.finished ? 1u : 0u);
        if (c.finished) {
            EXPECT_EQ(ReadFile(owner.finished[0].first), r.body);
            unlink(owner.finished[0].first.c_str());
        } else {
            ASSERT_FALSE(owner.texts.empty());
            EXPECT_EQ(owner.texts.back(), controls::ConnectErrorText("127.0.0.1"));
        }
        EXPECT_EQ(ListDir(cacheDir), std::vector<std::string>());
    }
    slow.Stop();
}

// Stop while the server stalls mid-body: the fetch ends at once, quietly, and leaves
// nothing behind; whoever stopped it says so.
TEST_F(FetchTest, StopDuringReceive) {
    settings.idleTimeoutMs = 600000;  // only the cancel can end this fetch in time
    server.On("/w.wrl", {Send("HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\nabc"), Hold()});
    controls::FetchThreads threads(&owner);
    threads.Start(server.Url("/w.wrl"), settings);
    ASSERT_TRUE(server.WaitHolding(1, 20000));
    ASSERT_TRUE(WaitFor([&] { return ListDir(cacheDir).size() == 1; }));
    ASSERT_NO_FATAL_FAILURE(ExpectCancelEndsItQuietly(threads));
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(ListDir(cacheDir), std::vector<std::string>());
    EXPECT_FALSE(CHttpGet::CancelCurrent());  // nothing left registered
    server.Release();
}

namespace {

// A listening socket whose queue is full: a connect to it waits for an answer that
// never comes, all on loopback.
struct FullListener {
    testsupport::Listener listener;
    int fillerFd = -1, port = 0;
    FullListener() {
        if (!listener.Open(0, 0)) return;
        const sockaddr_in sa = listener.Address();
        fillerFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(fillerFd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0)
            port = listener.Port();
    }
    ~FullListener() {
        if (fillerFd >= 0) close(fillerFd);
    }
    // True while a connect to the port waits for its answer (SYN_SENT).
    bool ConnectPending() const {
        char portHex[8];
        std::snprintf(portHex, sizeof portHex, ":%04X", unsigned(port));
        std::ifstream tcp("/proc/net/tcp");
        std::string line;
        while (std::getline(tcp, line)) {
            // "sl local_address rem_address st ...", addresses as "0100007F:1F90".
            std::istringstream in(line);
            std::string sl, local, remote, st;
            in >> sl >> local >> remote >> st;
            if (st == "02" && remote.size() > 5 &&
                remote.compare(remote.size() - 5, 5, portHex) == 0)
                return true;
        }
        return false;
    }
};

}  // namespace

TEST_F(FetchTest, StopDuringConnect) {
    FullListener full;
    ASSERT_NE(full.port, 0);
    settings.connectTimeoutMs = 600000;
    controls::FetchThreads threads(&owner);
    threads.Start("http://127.0.0.1:" + std::to_string(full.port) + "/w.wrl", settings);
    ASSERT_TRUE(WaitFor([&] { return full.ConnectPending(); }));
    ASSERT_NO_FATAL_FAILURE(ExpectCancelEndsItQuietly(threads));
}

// A newer fetch cancels the one before; only the newer one's world is handed over.
TEST_F(FetchTest, NewerFetchWins) {
    settings.idleTimeoutMs = 600000;
    server.On("/slow.wrl", {Send("HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\nabc"), Hold()});
    server.On("/fast.wrl", {Send(RawResponse("200 OK", kWorld))});
    controls::FetchThreads threads(&owner);
    threads.Start(server.Url("/slow.wrl"), settings);
    ASSERT_TRUE(server.WaitHolding(1, 20000));
    threads.Start(server.Url("/fast.wrl"), settings);
    ASSERT_TRUE(WaitFor([&] { return threads.Running() == 0; }));
    threads.JoinAll();
    platform::RunPendingUiCalls();
    ASSERT_EQ(owner.finished.size(), 1u);
    EXPECT_EQ(owner.finished[0].second, server.Url("/fast.wrl"));
    EXPECT_EQ(ListDir(cacheDir).size(), 1u);  // the slow one's file is gone
    server.Release();
}

// A frame that goes away stops its fetch and waits for the thread; nothing reaches
// the frame after that.
TEST_F(FetchTest, OwnerGoneStopsAndJoins) {
    settings.idleTimeoutMs = 600000;
    server.On("/w.wrl", {Send("HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\nabc"), Hold()});
    auto threads = std::make_unique<controls::FetchThreads>(&owner);
    threads->Start(server.Url("/w.wrl"), settings);
    ASSERT_TRUE(server.WaitHolding(1, 20000));
    threads.reset();  // returns only once the thread has ended
    owner = RecordingOwner();
    platform::RunPendingUiCalls();
    EXPECT_TRUE(owner.texts.empty());
    EXPECT_TRUE(owner.finished.empty());
    EXPECT_FALSE(CHttpGet::CancelCurrent());
    server.Release();
}
