// Font names a world may give, through the staged host: paths, names fontconfig cannot
// parse, names on a machine without fonts and a FIFO under such a name. The scene
// library would hand each to FreeType as a file name; the run must open none of them
// (an open logger loaded into the host lists every file it opens), draw the text in the
// default font, say so on stderr and end, from the network and from a local world alike.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "support/HostTest.h"
#include "support/TestFiles.h"

namespace {

// Red text at the middle of the picture, in the font named (fontNode without its closing
// brace: the size goes there).
std::string World(const std::string& fontNode) {
    return "#VRML V1.0 ascii\nPerspectiveCamera { position 1.5 0.4 6 }\n"
           "Material { diffuseColor 0 0 0 emissiveColor 1 0 0 }\n" +
           fontNode + " size 1 }\nAsciiText { string \"HHH\" }\n";
}

// Reddish pixels in the picture: the text was drawn.
int RedPixels(const hosttest::Picture& p) {
    int n = 0;
    for (int y = 0; y < p.img.GetHeight(); ++y)
        for (int x = 0; x < p.img.GetWidth(); ++x)
            if (p.img.GetRed(x, y) > 150 && p.img.GetGreen(x, y) < 80) ++n;
    return n;
}

class FontNames : public hosttest::HostWithServerTest {};

TEST_F(FontNames, NeverOpenAFileAndDrawTheDefaultFont) {
    const std::string fonts = home.MakeDir("fonts");
    const std::string cwd = home.MakeDir("cwd");
    // Files under the names the cases give: each would be opened as a font.
    for (const char* f : {"fonts/secret.ttf", "fonts/a:b.ttf", "cwd/secret.ttf", "cwd/a\\b.ttf"})
        testsupport::WriteFile(home.Path(f), "not a font\n");
    ASSERT_EQ(mkfifo(home.Path("fonts/fifo:x").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(home.Path("fonts/fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(home.Path("cwd/fifo").c_str(), 0600), 0);
    const std::string noFonts = home.Path("no-fonts.conf");
    testsupport::WriteFile(noFonts,
                           "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                           "<fontconfig></fontconfig>\n");

    struct Case {
        const char* what;
        std::string font;  // the font node, open
        bool told;         // a line on stderr
    } cases[] = {
        {"an absolute path", "Font { name \"" + fonts + "/secret.ttf\"", true},
        {"a path fontconfig cannot parse", "Font { name \"" + fonts + "/a:b.ttf\"", true},
        {"a FIFO under a name fontconfig cannot parse", "Font { name \"" + fonts + "/fifo:x\"",
         true},
        {"a FIFO by its path", "Font { name \"" + fonts + "/fifo\"", true},
        {"a name with a backslash", "Font { name \"a\\\\b.ttf\"", true},
        {"a plain name of a file in the working folder", "Font { name \"secret.ttf\"", false},
        {"a plain name of a FIFO in the working folder", "Font { name \"fifo\"", false},
        {"FontStyle's own name", "FontStyle { name \"" + fonts + "/fifo:x\" family SERIF", true},
    };
    struct Where {
        const char* what;
        bool network;
        bool machineFonts;
    } wheres[] = {
        {"from the network, with the machine's fonts", true, true},
        {"from the network, on a machine without fonts", true, false},
        {"from a local world, on a machine without fonts", false, false},
    };
    const std::string log = home.Path("opened.log");
    for (const Case& c : cases) {
        for (const Where& w : wheres) {
            SCOPED_TRACE(std::string(c.what) + ", " + w.what);
            const std::string world = World(c.font);
            server.ServeText("/font.wrl", world, "x-world/x-vrml");
            testsupport::WriteFile(home.Path("font.wrl"), world);
            testsupport::WriteFile(log, "");
            hosttest::HostRunSetup setup;
            setup.cwd = cwd;
            setup.env = {"LD_PRELOAD=" TOLMEN_OPEN_LOGGER, "TOLMEN_OPEN_LOG=" + log};
            if (!w.machineFonts) setup.env.push_back("FONTCONFIG_FILE=" + noFonts);
            // A FIFO opened blocks the host for good: the guard ends such a run.
            setup.deadline = std::chrono::seconds(30);
            const hosttest::RunResult r =
                Shoot({w.network ? server.Url("/font.wrl") : home.Path("font.wrl")}, "out", setup);
            EXPECT_EQ(r.code, 0) << r.err;
            std::istringstream opened(testsupport::ReadFile(log));
            for (std::string line; std::getline(opened, line);) {
                EXPECT_EQ(line.find(fonts), std::string::npos) << "opened " << line;
                EXPECT_EQ(line.find("secret.ttf"), std::string::npos) << "opened " << line;
                EXPECT_NE(line, "fifo") << "opened the FIFO";
                EXPECT_EQ(line.find("a\\b.ttf"), std::string::npos) << "opened " << line;
            }
            // A plain family name is told only where there are no fonts to answer it.
            const bool told = c.told || !w.machineFonts;
            if (c.font.compare(0, 9, "FontStyle") != 0) {
                EXPECT_EQ(r.err.find("the default font is drawn instead") != std::string::npos,
                          told)
                    << r.err;
            }
            const hosttest::Picture p(r.png);
            ASSERT_TRUE(p.ok) << r.err;
            EXPECT_GT(RedPixels(p), 500) << "the text is drawn";
        }
    }
}

}  // namespace
