// Inlines arriving by the thousand, through the staged host: 32 files of 300 bytes, each
// inlining the next twice, 31 deep, from the test HTTP server and from local files. The
// chain makes 4,096 inline requests (the cap); each file is asked for once, the rest are
// refused with a line on stderr, and the run ends with its picture drawn a few dozen
// times, not once for every attached inline (which took 60 to 90 s).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "support/HostTest.h"
#include "support/TestFiles.h"

namespace {

constexpr int kDepth = 31;
// The pictures a run may draw: the inlines of a tick are drawn together.
constexpr int kMaxPictures = 256;

// How many pictures the view drew, by the host's trace.
int PicturesTraced(const std::string& err) {
    int n = 0;
    for (size_t at = err.find("trace: picture "); at != std::string::npos;
         at = err.find("trace: picture ", at + 1))
        ++n;
    return n;
}

// File i of the chain, 300 bytes: a red cube at the end, the next file twice before it.
std::string ChainFile(int i) {
    std::string s = "#VRML V1.0 ascii\n";
    if (i == kDepth)
        s += "Separator { Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } Cube { } }\n";
    else
        s += "Separator { Translation { translation 0.01 0 0 } WWWInline { name \"c" +
             std::to_string(i + 1) + ".wrl\" } WWWInline { name \"c" + std::to_string(i + 1) +
             ".wrl\" } }\n";
    return s + "#" + std::string(300 - s.size() - 2, 'x') + "\n";
}

class InlineChain : public hosttest::HostWithServerTest {};

TEST_F(InlineChain, OfThousandsEndsWithinTheGuard) {
    const std::string dir = home.MakeDir("chain");
    for (int i = 0; i <= kDepth; ++i) {
        const std::string text = ChainFile(i);
        ASSERT_EQ(text.size(), 300u);
        testsupport::WriteFile(dir + "/c" + std::to_string(i) + ".wrl", text);
    }
    server.ServeDirectory(dir);
    struct Case {
        const char* what;
        std::string world;
        bool network;
    } cases[] = {
        {"over http from 127.0.0.1", server.Url("/c0.wrl"), true},
        {"from local files", dir + "/c0.wrl", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hosttest::HostRunSetup setup;
        setup.deadline = std::chrono::seconds(60);  // a hang guard, not a time to keep
        const auto started = std::chrono::steady_clock::now();
        const hosttest::RunResult r = Shoot({"--trace", c.world}, "out", setup);
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.err.find("the world has asked for 4096"), std::string::npos);
        const int pictures = PicturesTraced(r.err);
        EXPECT_GT(pictures, 0);
        EXPECT_LE(pictures, kMaxPictures);
        if (c.network) {
            for (int i = 0; i <= 12; ++i)
                EXPECT_LE(server.RequestCount("/c" + std::to_string(i) + ".wrl"), 1) << i;
        }
        const hosttest::Picture p(r.png);
        EXPECT_TRUE(p.ok) << r.err;
        std::printf("  %-30s %5.2f s, %d pictures\n", c.what, took, pictures);
    }
}

}  // namespace
