// The host's downloads against a real HTTP server on loopback and real local files:
// what lands on disk, under which name, and what is refused.
#include "host/Fetch.h"
#include "host/Url.h"
#include "support/HttpServer.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

using namespace host;
using testsupport::HttpResponse;
using testsupport::HttpServer;

namespace {

using testsupport::ReadFile;

// Fixture that gives each test its own empty download folder and its own running server, so counts
// of files and requests start from zero. FetchGlobalInit comes before any fetch, and a failed
// ASSERT in SetUp keeps the test body from running.
class HostFetch : public ::testing::Test {
protected:
    void SetUp() override {
        FetchGlobalInit();
        dir = MakePrivateDir("host-fetch-test");
        ASSERT_FALSE(dir.empty());
        ASSERT_TRUE(server.Start());
    }
    // gtest calls this even after a failed ASSERT in SetUp, so dir can be empty here.
    void TearDown() override { RemoveTree(dir); }
    // The files below d, in any folder.
    static int FilesIn(const std::string& d) {
        // If the folder can't be opened, the iterator starts at its end with ec set and the result
        // is -1. A test that expects 0 therefore fails instead of taking a vanished folder for an
        // empty one.
        int n = 0;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(d, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            n += it->is_regular_file(ec);
        return ec ? -1 : n;
    }
    std::string dir;
    HttpServer server;
};

}  // namespace

TEST_F(HostFetch, HttpBodyArrivesWholeUnderItsOwnName) {
    std::string body;
    // 7 and 256 share no factor, so each run of 256 bytes holds every byte value once: i = 36
    // gives 252, i = 37 gives 3.
    for (int i = 0; i < 300000; ++i) body += static_cast<char>(i * 7 % 256);  // NULs and all
    HttpResponse r;
    r.body = body;
    r.contentType = "X-World/X-VRML; charset=x";
    server.Serve("/w/world.wrl.gz", r);
    // The query takes no part in the local name, nor in the path under which the server counts the
    // request.
    FetchResult f = FetchUrl(server.Url("/w/world.wrl.gz?v=1"), dir);
    ASSERT_TRUE(f.ok) << f.error;
    EXPECT_EQ(f.path, dir + "/world.wrl.gz");
    // The type is compared in lower case and without its parameters, though the server sent
    // neither so.
    EXPECT_EQ(f.mimeType, "x-world/x-vrml");
    EXPECT_EQ(f.size, body.size());
    EXPECT_EQ(ReadFile(f.path), body);
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(f.path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(server.RequestCount("/w/world.wrl.gz"), 1);
}

TEST_F(HostFetch, FailuresLeaveNoFile) {
    HttpResponse big;
    big.body = std::string(5000, 'x');
    server.Serve("/big.wrl", big);
    HttpResponse cut;
    cut.body = std::string(100000, 'y');
    cut.closeEarly = true;
    server.Serve("/cut.wrl", cut);
    HttpResponse toFile;
    toFile.status = 302;
    // The target exists on most Unix systems, so a redirect followed from http to file: would
    // succeed and show up here.
    toFile.headers = {{"Location", "file:///etc/passwd"}};
    server.Serve("/sneaky.wrl", toFile);

    FetchLimits small;
    small.maxBytes = 4096;
    struct Case {
        std::string url;
        FetchLimits limits;
    } cases[] = {
        {server.Url("/missing.wrl"), {}},       {server.Url("/big.wrl"), small},
        {server.Url("/cut.wrl"), {}},           {server.Url("/sneaky.wrl"), {}},
        {"http://127.0.0.1:1/refused.wrl", {}}, {"ftp://127.0.0.1/a.wrl", {}},
        {"file:///no/such/file.wrl", {}},       {"file:///tmp", {}},
    };
    for (const auto& c : cases) {
        FetchResult f = FetchUrl(c.url, dir, c.limits);
        EXPECT_FALSE(f.ok) << c.url;
        EXPECT_FALSE(f.error.empty()) << c.url;
        EXPECT_TRUE(f.path.empty()) << c.url;
    }
    // All cases share one folder, so this single count covers partial files left by any of them.
    EXPECT_EQ(FilesIn(dir), 0);
}

TEST_F(HostFetch, RedirectsAreFollowedOverHttp) {
    HttpResponse moved;
    moved.status = 302;
    moved.headers = {{"Location", "/real/world.wrl"}};
    server.Serve("/old.wrl", moved);
    server.ServeText("/real/world.wrl", "#VRML V1.0 ascii\n", "x-world/x-vrml");
    FetchResult f = FetchUrl(server.Url("/old.wrl"), dir);
    ASSERT_TRUE(f.ok) << f.error;
    // Location was only a path, so finalUrl shows it resolved against the server's address.
    EXPECT_EQ(f.finalUrl, server.Url("/real/world.wrl"));
    EXPECT_EQ(ReadFile(f.path), "#VRML V1.0 ascii\n");
}

TEST_F(HostFetch, CancelEndsASlowTransferSoon) {
    HttpResponse slow;
    slow.body = std::string(200 * 1024, 'z');
    slow.trickleMs = 50;  // would take 10 s
    server.Serve("/slow.wrl", slow);
    std::atomic<bool> cancel{false};
    // FetchUrl blocks this thread, so the flag has to be set from a second one.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    auto t0 = std::chrono::steady_clock::now();
    FetchResult f = FetchUrl(server.Url("/slow.wrl"), dir, {}, &cancel);
    auto took = std::chrono::steady_clock::now() - t0;
    // Joined before any check, as destroying a joinable std::thread would end the whole program.
    stopper.join();
    EXPECT_FALSE(f.ok);
    EXPECT_EQ(f.error, "cancelled");
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_EQ(FilesIn(dir), 0);
}

// A local world is copied, never handed over in place: the plug-in unpacks ".gz" files
// where they lie, and that must not touch the user's own file.
TEST_F(HostFetch, LocalFilesAreCopied) {
    const testsupport::TempDir src("host-fetch-src");
    // The space in the name is deliberate: it must survive the trip through the file URL, and
    // becomes "_" in the copy's name.
    const std::string name = src.Path("my world.wrl.gz");
    {
        std::ofstream o(name, std::ios::binary);
        // The length is given because the fourth byte is NUL; without it the string would stop
        // after three bytes.
        o << std::string("\x1f\x8b\x08\0rest", 8);
    }
    FetchResult f = FetchUrl(PathToFileUrl(name), dir);
    ASSERT_TRUE(f.ok) << f.error;
    EXPECT_EQ(f.path, dir + "/my_world.wrl.gz");
    EXPECT_EQ(f.mimeType, "x-world/x-vrml");
    EXPECT_EQ(ReadFile(f.path), ReadFile(name));
    // Removing the copy shows that it is separate from the source, and frees its name for the next
    // fetch.
    unlink(f.path.c_str());
    EXPECT_EQ(ReadFile(name).size(), 8u);

    // A second fetch of the same name into the same folder does not overwrite.
    FetchResult again = FetchUrl(PathToFileUrl(name), dir);
    ASSERT_TRUE(again.ok);
    EXPECT_FALSE(FetchUrl(PathToFileUrl(name), dir).ok);
}

TEST_F(HostFetch, ServerServesAFolderButNothingOutsideIt) {
    const testsupport::TempDir root("host-fetch-root");
    testsupport::WriteFile(root.Path("a.wrl"), "inside");
    server.ServeDirectory(root.Path());
    FetchResult in = FetchUrl(server.Url("/a.wrl"), dir);
    // This success shows the folder is being served, so the refusals below don't come from a dead
    // server.
    ASSERT_TRUE(in.ok) << in.error;
    EXPECT_EQ(ReadFile(in.path), "inside");
    EXPECT_FALSE(FetchUrl(server.Url("/../../etc/passwd"), dir).ok);
    // "%2e" is an encoded dot, so this is the same climb as above once decoded.
    EXPECT_FALSE(FetchUrl(server.Url("/%2e%2e/%2e%2e/etc/passwd"), dir).ok);
}
