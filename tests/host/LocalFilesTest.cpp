// A world from the network never reaches a local file, and what a world has fetched is
// bounded: whole runs of the staged host (`tolmen --trace --screenshot`) on worlds served
// by the test HTTP server and on local worlds, under Xvfb. A local file's content must
// appear in no request the server saw, in nothing the host wrote and in no picture;
// FIFOs, cycles of inlines and dripping servers must end the run within its bounds.
#include "support/HostTest.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace hosttest;
using testsupport::HttpRequest;
using testsupport::HttpResponse;
using testsupport::WriteFile;

std::string Example(const std::string& rel) {
    return Env("TOLMEN_SOURCE_DIR") + "/examples/" + rel;
}

// A self-lit world on black: a white marker at x = -3 (the world was drawn) and `middle`.
std::string World(const std::string& middle) {
    return "#VRML V1.0 ascii\nSeparator {\n"
           "PerspectiveCamera { position 0 0 10 heightAngle 0.8 nearDistance 1 farDistance 20 }\n"
           "Material { diffuseColor 0 0 0 ambientColor 0 0 0 emissiveColor 1 1 1 }\n"
           "Separator { Translation { translation -3 0 0 } Cube { width 1 height 1 depth 0.1 } "
           "}\n" +
           middle + "\n}\n";
}

// A block of one colour at (x, y), as an inline file's content.
std::string Block(double x, double y, const char* rgb) {
    return "#VRML V1.0 ascii\nSeparator { Translation { translation " + std::to_string(x) + " " +
           std::to_string(y) +
           " 0 } Material { diffuseColor 0 0 0 ambientColor 0 0 0 emissiveColor " + rgb +
           " } Cube { width 1.2 height 1.2 depth 0.2 } }\n";
}

std::string Inline(const std::string& name) {
    return "WWWInline { name \"" + name + "\" }";
}

// A face at the middle textured with `name` (white when it gets no image).
std::string Face(const std::string& name) {
    return "Texture2 { filename \"" + name + "\" } Cube { width 2 height 2 depth 0.1 }";
}

class LocalFiles : public hosttest::HostWithServerTest {
protected:
    void SetUp() override {
        for (const char* d : {"site/sub", "secret", "local"}) home.MakeDir(d);
        // The local files a world from the network goes for: a world holding a token and a
        // green block where the world's middle is, and two pictures.
        token = "SECRET-" + std::to_string(getpid()) + "-e5b2c";
        WriteFile(secret + "/secret.wrl", "#VRML V1.0 ascii\n# " + token + "\n" + "DEF " +
                                              token.substr(0, 6) + " Info { string \"" + token +
                                              "\" }\n" + Block(0, 0, "0 1 0"));
        WriteFile(secret + "/secret.gif", ReadAll(Example("textures/flag.gif")));
        WriteFile(secret + "/secret.bmp", ReadAll(Example("textures/wood.bmp")));
        server.ServeDirectory(home.Path("site"));
        HostWithServerTest::SetUp();
    }

    // Runs the host with --trace and --screenshot home/<shot>.png before args.
    RunResult Host(std::vector<std::string> args, const std::string& shot,
                   const hosttest::HostRunSetup& setup = {}) {
        args.insert(args.begin(), "--trace");
        return Shoot(args, shot, setup);
    }

    // Everything the server was sent, lines and bodies.
    std::string WhatTheServerSaw() const {
        std::string all;
        for (const HttpRequest& q : server.Requests()) {
            all += q.method + " " + q.target + "\n";
            for (const auto& h : q.headers) all += h.first + ": " + h.second + "\n";
            all += q.body + "\n";
        }
        return all;
    }

    // Nothing of the local files went anywhere: not to the server, not into the host's
    // output, and their name was asked of nobody.
    void ExpectNothingLeaked(const RunResult& r) {
        EXPECT_EQ(WhatTheServerSaw().find(token), std::string::npos) << WhatTheServerSaw();
        EXPECT_EQ(r.err.find(token), std::string::npos) << r.err;
        EXPECT_EQ(WhatTheServerSaw().find("secret"), std::string::npos) << WhatTheServerSaw();
        for (size_t at = r.err.find("NPN_GetURL("); at != std::string::npos;
             at = r.err.find("NPN_GetURL(", at + 1)) {
            const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }

    const std::string secret = home.Path("secret");
    std::string token;
};

}  // namespace

// Every way of naming a local file from a world of the network: refused before anything is
// asked or opened, with one line on stderr; the world itself still draws.
TEST_F(LocalFiles, ANetworkWorldNamesNoLocalFile) {
    const std::string wrl = secret + "/secret.wrl", gif = secret + "/secret.gif";
    WriteFile(tmp + "/site/ahttp.wrl", "#VRML V1.0 ascii\n" + Inline("file://" + wrl) + "\n");
    WriteFile(tmp + "/site/sub/face.wrl",
              "#VRML V1.0 ascii\nSeparator { " + Face("file://" + gif) + " }\n");
    struct {
        const char* what;
        std::string middle;
        bool face;         // a texture face in the middle (white) rather than nothing (black)
        const char* told;  // on stderr
    } cases[] = {
        {"inline file:///", Inline("file://" + wrl), false, "is not fetched"},
        {"inline FILE:///", Inline("FILE://" + wrl), false, "is not fetched"},
        {"inline file://localhost/", Inline("file://localhost" + wrl), false, "is not fetched"},
        {"inline file:/path", Inline("file:" + wrl), false, "is not fetched"},
        {"inline with a leading blank", Inline("  file://" + wrl), false, "is not fetched"},
        {"inline /proc/self/environ", Inline("file:///proc/self/environ"), false, "is not fetched"},
        {"inline /dev/zero", Inline("file:///dev/zero"), false, "is not fetched"},
        {"inline /dev/stdin", Inline("file:///dev/stdin"), false, "is not fetched"},
        {"texture file:///", Face("file://" + gif), true, "is not fetched"},
        {"texture FILE:///", Face("FILE://" + gif), true, "is not fetched"},
        {"texture file://localhost/", Face("file://localhost" + gif), true, "is not fetched"},
        {"texture file:/path", Face("file:" + gif), true, "is not fetched"},
        {"texture with a leading blank", Face(" file://" + gif), true, "is not fetched"},
        // A name the hook does not fetch no longer takes the hook away: the library never
        // reads the next name (a local BMP it has a reader for) by itself.
        {"texture after an unknown kind",
         "Separator { Texture2 { filename \"x.png\" } } " + Face(secret + "/secret.bmp"), true, ""},
        {"background image", "DEF BackgroundImage Info { string \"" + gif + "\" }", false,
         "background image"},
        // A name that holds "http" but is no URL is a name on the server, and the file
        // fetched under it is from the network too.
        {"inline of an inline named like a URL", Inline("ahttp.wrl"), false, "is not fetched"},
        {"texture of a nested inline", Inline("sub/face.wrl"), true, "is not fetched"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(tmp + "/site/w.wrl", World(c.middle));
        const RunResult r = Host({server.Url("/w.wrl")}, "network-" + std::to_string(++n));
        ASSERT_EQ(r.code, 0) << r.err;
        ExpectNothingLeaked(r);
        if (*c.told) {
            EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
        }
        Picture p(r.png);
        ASSERT_TRUE(p.ok);
        EXPECT_PRED3(Near, p.At(-3, 0), kWhite, 8) << p.At(-3, 0);
        for (double y : {0.5, -0.5})
            EXPECT_PRED3(Near, p.At(0, y), c.face ? kWhite : kBlack, 8) << p.At(0, y);
    }
    // The same names from a local world are the user's own: read and drawn.
    WriteFile(tmp + "/local/w.wrl", World(Inline("file://" + wrl)));
    const RunResult local = Host({tmp + "/local/w.wrl"}, "local-inline");
    ASSERT_EQ(local.code, 0) << local.err;
    EXPECT_PRED3(Near, Picture(local.png).At(0, 0), kGreen, 8) << Picture(local.png).At(0, 0);
}

// The same refusals in the host's other two ways of showing a world: a network world in a
// view embedded in a page, and a network inline inside a local world in a start frame.
TEST_F(LocalFiles, EmbeddedViewsAndStartFramesRefuseToo) {
    const std::string wrl = secret + "/secret.wrl", gif = secret + "/secret.gif";
    WriteFile(tmp + "/site/inline.wrl", "#VRML V1.0 ascii\n" + Inline("file://" + wrl) + "\n");
    WriteFile(tmp + "/site/face.wrl",
              "#VRML V1.0 ascii\nSeparator { " + Face("file://" + gif) + " }\n");
    struct {
        const char* what;
        const char* mode;
        std::string middle;
        bool local;  // the world is a local file, its inline from the network
        bool face;
    } cases[] = {
        {"embedded: inline", "--embed", Inline("file://" + wrl), false, false},
        {"embedded: texture", "--embed", Face("file://" + gif), false, true},
        {"start frame: a network inline's inline", "--start", Inline(server.Url("/inline.wrl")),
         true, false},
        {"start frame: a network inline's texture", "--start", Inline(server.Url("/face.wrl")),
         true, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string world = tmp + (c.local ? "/local" : "/site") + "/w.wrl";
        WriteFile(world, World(c.middle));
        const RunResult r =
            Host({c.mode, c.local ? world : server.Url("/w.wrl")}, "mode-" + std::to_string(++n));
        ASSERT_EQ(r.code, 0) << r.err;
        ExpectNothingLeaked(r);
        EXPECT_NE(r.err.find("is not fetched"), std::string::npos) << r.err;
        Picture p(r.png);
        ASSERT_TRUE(p.ok);
        EXPECT_PRED3(Near, p.At(-3, 0), kWhite, 8) << p.At(-3, 0);
        for (double y : {0.5, -0.5})
            EXPECT_PRED3(Near, p.At(0, y), c.face ? kWhite : kBlack, 8) << p.At(0, y);
    }
}

// Node types that would read a file by themselves, outside the hooks: a world from the
// network holding one is refused whole, before the scene library reads any of it.
TEST_F(LocalFiles, NodesThatReadFilesThemselvesAreRefused) {
    const std::string wrl = secret + "/secret.wrl", gif = secret + "/secret.gif";
    struct {
        const char* what;
        std::string middle;
    } cases[] = {
        {"File", "File { name \"" + wrl + "\" }"},
        {"Image", "Image { filename \"" + gif + "\" }"},
        {"Texture3", "Texture3 { filenames [ \"" + gif + "\" ] } Cube { }"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(tmp + "/site/w.wrl", World(c.middle));
        const RunResult r = Host({server.Url("/w.wrl")}, "reader-" + std::to_string(++n));
        EXPECT_EQ(r.code, 5) << r.err;
        EXPECT_NE(r.err.find("did not load"), std::string::npos) << r.err;
        ExpectNothingLeaked(r);
        EXPECT_NE(access(r.png.c_str(), F_OK), 0);
    }
}

// A FIFO named by a world, a world that is a FIFO: nothing waits for a writer that never
// comes; each run ends on its own with its usual result.
TEST_F(LocalFiles, FifosNeverBlock) {
    const std::string fifo = secret + "/fifo.wrl", fifoGif = secret + "/fifo.gif";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(fifoGif.c_str(), 0600), 0);
    WriteFile(tmp + "/site/w.wrl", World(Inline("file://" + fifo)));
    struct {
        const char* what;
        std::string world;  // written to secret/w.wrl unless empty
        std::vector<std::string> args;
        int code;
        const char* told;
    } cases[] = {
        {"a network world's inline", "", {server.Url("/w.wrl")}, 0, "is not fetched"},
        {"a local world's file: inline",
         World(Inline("file://" + fifo)),
         {secret + "/w.wrl"},
         0,
         "not a regular file"},
        {"a local world's relative inline",
         World(Inline("fifo.wrl")),
         {secret + "/w.wrl"},
         0,
         "is not a file"},
        {"a local world's file: texture",
         World(Face("file://" + fifoGif)),
         {secret + "/w.wrl"},
         0,
         "not a regular file"},
        {"a local world's relative texture",
         World(Face("fifo.gif")),
         {secret + "/w.wrl"},
         0,
         "is not a file"},
        // A start frame's world asks the browser for its names, as a page's does.
        {"a start frame's inline by its path",
         World(Inline(fifo)),
         {"--start", secret + "/w.wrl"},
         0,
         "is not a file"},
        {"the world itself", "", {fifo}, 1, "is not a file"},
        {"the start frame's world itself", "", {"--start", fifo}, 5, "did not load"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.world.empty()) WriteFile(secret + "/w.wrl", c.world);
        const RunResult r = Host(c.args, "fifo-" + std::to_string(++n));
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
        if (c.code == 0) {
            EXPECT_PRED3(Near, Picture(r.png).At(-3, 0), kWhite, 8);
        }
    }
}

// Inlines that include themselves or each other are fetched once each; a chain that never
// ends stops at 32 levels. A name inside an inline resolves against that inline's URL.
TEST_F(LocalFiles, InlineCyclesEndAndNestedNamesResolveAgainstTheirInline) {
    const std::string site = tmp + "/site";
    WriteFile(site + "/self.wrl", "#VRML V1.0 ascii\nSeparator { " + Inline("self.wrl") + " }\n");
    WriteFile(site + "/a.wrl", "#VRML V1.0 ascii\nSeparator { " + Inline("b.wrl") + " }\n");
    WriteFile(site + "/b.wrl", "#VRML V1.0 ascii\nSeparator { " + Inline("a.wrl") + " }\n");
    WriteFile(site + "/sub/a.wrl", "#VRML V1.0 ascii\nSeparator { " + Inline("b.wrl") + " }\n");
    WriteFile(site + "/sub/b.wrl", Block(0, 0, "1 0.5 0"));
    // /deep/N.wrl includes /deep/N+1.wrl, for ever.
    server.SetFallback([](const HttpRequest& q) {
        HttpResponse r;
        int n = 0;
        if (std::sscanf(q.path.c_str(), "/deep/%d.wrl", &n) != 1) {
            r.status = 404;
            return r;
        }
        r.contentType = "x-world/x-vrml";
        r.body = "#VRML V1.0 ascii\nSeparator { " + Inline(std::to_string(n + 1) + ".wrl") + " }\n";
        return r;
    });
    struct {
        const char* what;
        std::string middle;
        std::vector<std::pair<std::string, int>> asked;  // path, times
        const char* told;
    } cases[] = {
        {"an inline that includes itself", Inline("self.wrl"), {{"/self.wrl", 1}}, "itself"},
        {"two inlines that include each other",
         Inline("a.wrl"),
         {{"/a.wrl", 1}, {"/b.wrl", 1}},
         "itself"},
        {"the world as its own inline", Inline("w.wrl"), {{"/w.wrl", 1}}, "itself"},
        {"a chain without end",
         Inline("deep/1.wrl"),
         {{"/deep/1.wrl", 1}, {"/deep/32.wrl", 1}, {"/deep/33.wrl", 0}},
         "32 levels"},
        {"a nested relative name",
         Inline("sub/a.wrl"),
         {{"/sub/a.wrl", 1}, {"/sub/b.wrl", 1}, {"/b.wrl", 0}},
         ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(site + "/w.wrl", World(c.middle));
        const size_t before = server.Requests().size();
        const RunResult r = Host({server.Url("/w.wrl")}, "cycle-" + std::to_string(++n));
        ASSERT_EQ(r.code, 0) << r.err;
        // What this run asked for.
        const std::vector<HttpRequest> all = server.Requests();
        const std::vector<HttpRequest> run(all.begin() + long(before), all.end());
        for (const auto& a : c.asked) {
            int times = 0;
            for (const HttpRequest& q : run) times += q.path == a.first;
            EXPECT_EQ(times, a.second) << a.first;
        }
        if (std::string(c.what) == "a chain without end") {
            EXPECT_EQ(run.size(), 1u + 32u);
        }
        if (*c.told) {
            EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
        }
        EXPECT_EQ(r.err.find("wake-up pipe"), std::string::npos) << r.err;
        const Picture p(r.png);
        EXPECT_PRED3(Near, p.At(-3, 0), kWhite, 8);
        if (std::string(c.what) == "a nested relative name") {
            EXPECT_PRED3(Near, p.At(0, 0), kOrange, 8) << p.At(0, 0);
        }
    }
}

// A server that drips, and one that sends steadily but never ends: both are cut off, the
// world's own file ending the run, an inline's leaving the rest of the world to draw. The
// bounds are 30 s below 1 KiB/s and 120 s in all; the runs here shorten them to 2 s and
// 5 s through TOLMEN_TEST_FETCH_LOW_SPEED_WINDOW_S and TOLMEN_TEST_FETCH_DEADLINE_S.
TEST_F(LocalFiles, SlowServersAreCutOff) {
    HttpResponse drip;
    drip.contentType = "x-world/x-vrml";
    drip.body = World("") + std::string(100 * 1024, '#');
    drip.trickleBytes = 2;  // 2 bytes a second
    drip.trickleMs = 1000;
    server.Serve("/drip.wrl", drip);
    HttpResponse steady = drip;
    steady.body = World("") + std::string(4 << 20, '#');
    steady.trickleBytes = 4096;  // 40 KiB a second: over the floor, never done in time
    steady.trickleMs = 100;
    server.Serve("/steady.wrl", steady);
    hosttest::HostRunSetup shortBounds;
    shortBounds.env = {"TOLMEN_TEST_FETCH_LOW_SPEED_WINDOW_S=2", "TOLMEN_TEST_FETCH_DEADLINE_S=5"};
    struct {
        const char* what;
        std::string target;
        int code;
        const char* told;
    } cases[] = {
        {"a dripping world", server.Url("/drip.wrl"), 1, "too slow"},
        {"a world without end", server.Url("/steady.wrl"), 1, "timed out"},
        {"a dripping inline", server.Url("/w.wrl"), 0, "too slow"},
    };
    WriteFile(tmp + "/site/w.wrl", World(Inline("drip.wrl")));
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        const RunResult r = Host({c.target}, "slow-" + std::to_string(++n), shortBounds);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
        // Well inside the real bounds: the short ones were the ones that cut.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(25));
        if (c.code == 0) {
            EXPECT_PRED3(Near, Picture(r.png).At(-3, 0), kWhite, 8);
        }
    }
}

// The temporary folder of a host that was killed goes when the next host starts; those of
// hosts still running, and folders that are not a host's, stay.
TEST_F(LocalFiles, DeadHostsTemporaryFoldersGo) {
    const std::string tmpdir = tmp + "/tmpdir";
    WriteFile(tmp + "/site/w.wrl", World(""));
    // A host killed while it runs: its folder is left behind.
    hosttest::HostRunSetup killed;
    std::string left;
    killed.whileRunning = [&](pid_t pid) {
        for (int i = 0; i < 500 && left.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            for (const std::string& name : testsupport::Listing(tmpdir))
                if (name.rfind("tolmen-host-", 0) == 0) left = tmpdir + "/" + name;
        }
        kill(pid, SIGKILL);
    };
    HttpResponse never;
    never.delayMs = 60000;
    server.Serve("/never.wrl", never);
    const hosttest::HostExit k = hosttest::RunHostWith(tmp, {server.Url("/never.wrl")}, killed);
    EXPECT_EQ(k.code, 128 + SIGKILL);
    ASSERT_FALSE(left.empty());
    struct stat st;
    ASSERT_EQ(stat(left.c_str(), &st), 0);
    // A live host's folder: its lock is held (here by this test).
    const std::string live = tmpdir + "/tolmen-host-live00";
    mkdir(live.c_str(), 0700);
    const int held = open((live + "/owner.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    // A folder with no lock at all is no host's: left alone.
    const std::string other = tmpdir + "/tolmen-host-other0";
    mkdir(other.c_str(), 0700);

    const RunResult r = Host({server.Url("/w.wrl")}, "after-kill");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(stat(left.c_str(), &st), 0) << left << " is still there";
    EXPECT_EQ(stat(live.c_str(), &st), 0);
    EXPECT_EQ(stat(other.c_str(), &st), 0);
    close(held);
}
