// Text that costs more than a picture can pay, through the staged host: a long Text3
// string used many times, millions of short AsciiText strings, Text2 the same. Each is
// refused with the loader's own message, quickly and in little memory; text up to the
// bound is drawn.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/HostTest.h"
#include "support/TestFiles.h"
#include "world/screen/VrmlScreen.h"

namespace {

using testsupport::Repeat;

const std::string kHead =
    "#VRML V1.0 ascii\nPerspectiveCamera { position 0 0 5 }\n"
    "Material { diffuseColor 0 0 0 emissiveColor 1 0 0 }\n";

// node holding one string of n characters, used `uses` times in all.
std::string Used(const std::string& node, size_t n, size_t uses) {
    return "DEF T " + node + " { string \"" + std::string(n, 'a') + "\" }" +
           Repeat(" USE T", uses - 1);
}

// node holding chars characters in strings of `per` characters.
std::string Strings(const std::string& node, size_t chars, size_t per,
                    const std::string& fields = "") {
    std::string list;
    for (size_t left = chars; left > 0; left -= std::min(left, per))
        list += "\"" + std::string(std::min(left, per), '@') + "\",";
    return node + " { " + fields + " string [" + list + "] }";
}

class TextCost : public hosttest::HostWithServerTest {};

TEST_F(TextCost, PastTheBoundIsRefusedAndUpToItIsDrawn) {
    const uint64_t bound = world::ScreenLimits{}.maxExpandedText;
    const uint64_t solid = world::kSolidTextCharCost;
    struct Case {
        const char* what;
        std::string world;
        bool refused;
    } cases[] = {
        {"250,000 characters of Text3 used 200 times", Used("Text3", 250000, 200), true},
        {"10 MB of AsciiText in 2 million short strings",
         "AsciiText { string [" + Repeat("\"abc\",", 2000000) + "] }", true},
        {"250,000 characters of Text2 used 20 times", Used("Text2", 250000, 20), true},
        {"Text2 up to the bound", Strings("Text2", bound, 1000), false},
        {"Text2 one character past it", Strings("Text2", bound + 1, 1000), true},
        {"Text3 of all parts in an outline font up to the bound",
         "FontStyle { family SERIF } Complexity { value 1 } " +
             Strings("Text3", bound / solid, 100, "parts ALL"),
         false},
        {"AsciiText one character past it", Strings("AsciiText", bound / solid + 1, 100), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.ServeText("/text.wrl", kHead + c.world + "\n", "x-world/x-vrml");
        hosttest::HostRunSetup setup;
        // Such worlds kept the first picture for hours, and took all the memory they found.
        setup.deadline = std::chrono::seconds(60);
        setup.memoryLimitMb = 3072;
        const hosttest::RunResult r = Shoot({server.Url("/text.wrl")}, "out", setup);
        EXPECT_EQ(r.code, c.refused ? 5 : 0) << r.err;
        EXPECT_EQ(r.err.find("Corrupt or Invalid Vrml File") != std::string::npos, c.refused)
            << r.err;
        if (c.refused) {
            EXPECT_NE(r.err.find("characters of text"), std::string::npos) << r.err;
        } else {
            const hosttest::Picture p(r.png);
            EXPECT_TRUE(p.ok) << r.err;
        }
        // 20 uses of the long string took 4 GB, the short strings as much.
        EXPECT_LT(r.peakKb, 400 * 1024) << "peak memory";
        std::printf("  %-60s peak %4ld MB\n", c.what, r.peakKb / 1024);
    }
}

}  // namespace
