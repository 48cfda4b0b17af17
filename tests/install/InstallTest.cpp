// The program as a user gets it onto a machine: `cmake --install` of this build into a
// prefix that is then moved as a whole, and the Debian package cpack makes, unpacked with
// dpkg-deb. Each copy runs from a folder outside the tree with no TOLMEN_* variable: it
// finds its library, its help books and its sounds by itself, opens what a desktop's
// "Exec=tolmen %U" hands it (a plain path, or a file: URL with percent-escapes), and gets
// the scene library's image reader by the name its package's dependency installs.
#include "support/HostProcess.h"
#include "support/WallWalk.h"
#include "support/XDisplay.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using hosttest::Env;
using hosttest::ReadAll;

std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A shell command's output (stdout and stderr) and exit status.
struct Shell {
    int status = -1;
    std::string out;
};
Shell Sh(const std::string& command) {
    Shell r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

bool IsFile(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Source(const std::string& rel) {
    return Env("TOLMEN_SOURCE_DIR") + "/" + rel;
}

// One way the program was installed: the prefix it lies in, and the package's own
// fields when it came as one.
struct Layout {
    std::string name;
    std::string prefix;
    std::string depends, recommends;  // the package's fields; empty for cmake --install
};

class Install : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_tmp = testsupport::ProgramTempDir("tolmen-install").Path();
        // Installed, then moved as a whole: nothing may lead back to where it was put.
        const std::string build = TOLMEN_BUILD_DIR;
        Shell in = Sh(Quoted(TOLMEN_CMAKE) + " --install " + Quoted(build) + " --prefix " +
                      Quoted(s_tmp + "/prefix"));
        ASSERT_EQ(in.status, 0) << in.out;
        ASSERT_EQ(rename((s_tmp + "/prefix").c_str(), (s_tmp + "/moved").c_str()), 0);
        s_layouts.push_back({"cmake --install, moved", s_tmp + "/moved", "", ""});

        Shell pack = Sh("cd " + Quoted(build) + " && " + Quoted(TOLMEN_CPACK) + " -G DEB -B " +
                        Quoted(s_tmp + "/pkg"));
        ASSERT_EQ(pack.status, 0) << pack.out;
        std::string deb;
        if (DIR* d = opendir((s_tmp + "/pkg").c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                if (n.rfind("tolmen_", 0) == 0 && n.size() > 4 && n.substr(n.size() - 4) == ".deb")
                    deb = s_tmp + "/pkg/" + n;
            }
            closedir(d);
        }
        ASSERT_FALSE(deb.empty()) << pack.out;
        Shell x = Sh("dpkg-deb -x " + Quoted(deb) + " " + Quoted(s_tmp + "/deb"));
        ASSERT_EQ(x.status, 0) << x.out;
        Shell dep = Sh("dpkg-deb -f " + Quoted(deb) + " Depends");
        Shell rec = Sh("dpkg-deb -f " + Quoted(deb) + " Recommends");
        ASSERT_EQ(dep.status, 0) << dep.out;
        std::printf("package %s\nDepends: %sRecommends: %s", deb.c_str(), dep.out.c_str(),
                    rec.out.c_str());
        s_layouts.push_back({"Debian package", s_tmp + "/deb/usr", dep.out, rec.out});
    }
    void SetUp() override {
        if (Env("DISPLAY").empty()) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        ASSERT_EQ(s_layouts.size(), 2u) << "the installs failed";
    }

    // A run's own HOME below the suite's folder, with its temporary folder; the
    // program starts in `elsewhere`, a folder outside the tree.
    static std::string NewHome() {
        static int n = 0;
        const std::string home = s_tmp + "/home" + std::to_string(++n);
        mkdir(home.c_str(), 0700);
        mkdir((home + "/tmpdir").c_str(), 0700);
        mkdir((s_tmp + "/elsewhere").c_str(), 0700);
        return home;
    }
    static hosttest::HostExit RunInstalled(const Layout& l, const std::string& home,
                                           const std::vector<std::string>& args,
                                           const std::vector<std::string>& env = {},
                                           const std::function<void(pid_t)>& whileRunning = {}) {
        hosttest::HostRunSetup setup;
        setup.program = l.prefix + "/bin/tolmen";
        setup.cwd = s_tmp + "/elsewhere";
        setup.env = env;
        setup.whileRunning = whileRunning;
        return hosttest::RunHostWith(home, args, setup);
    }

    static std::string s_tmp;
    static std::vector<Layout> s_layouts;
};
std::string Install::s_tmp;
std::vector<Layout> Install::s_layouts;

TEST_F(Install, EveryFileLiesWhereTheDesktopAndTheProgramLookForIt) {
    const std::vector<std::string> files = {
        "bin/tolmen",
        std::string(TOLMEN_INSTALL_LIBDIR) + "/libtolmen.so",
        "share/tolmen/tolmen.hlp",
        "share/tolmen/TLplugin.hlp",
        "share/tolmen/help/index.html",
        "share/tolmen/darthit.wav",
        "share/tolmen/roket1k2.wav",
        "share/tolmen/boinklo.wav",
        "share/applications/tolmen.desktop",
        "share/mime/packages/tolmen.xml",
        "share/icons/hicolor/scalable/apps/tolmen.svg",
        "share/icons/hicolor/48x48/apps/tolmen.png",
    };
    for (const Layout& l : s_layouts) {
        SCOPED_TRACE(l.name);
        for (const std::string& f : files) EXPECT_TRUE(IsFile(l.prefix + "/" + f)) << f;
        Shell v =
            Sh("desktop-file-validate " + Quoted(l.prefix + "/share/applications/tolmen.desktop"));
        EXPECT_EQ(v.status, 0) << v.out;
        const std::string entry = ReadAll(l.prefix + "/share/applications/tolmen.desktop");
        EXPECT_NE(entry.find("\nExec=tolmen %U\n"), std::string::npos) << entry;
        // The MIME database made of our file alone: both names of a world are ours,
        // the compressed one too (its longer pattern wins over the gzip type's *.gz).
        const std::string mime = s_tmp + "/mime-" + std::to_string(&l - &s_layouts[0]);
        Shell m = Sh("mkdir -p " + Quoted(mime + "/packages") + " && cp " +
                     Quoted(l.prefix + "/share/mime/packages/tolmen.xml") + " " +
                     Quoted(mime + "/packages/") + " && update-mime-database " + Quoted(mime));
        ASSERT_EQ(m.status, 0) << m.out;
        const std::string globs = ReadAll(mime + "/globs2");
        EXPECT_NE(globs.find(":model/vrml:*.wrl\n"), std::string::npos) << globs;
        EXPECT_NE(globs.find(":model/vrml:*.wrl.gz\n"), std::string::npos) << globs;
        EXPECT_NE(ReadAll(mime + "/aliases").find("x-world/x-vrml model/vrml"), std::string::npos);
    }
    // What the package needs at run time besides the libraries it links: GStreamer's
    // plug-ins for the sounds and movies, and (through the GL library's own dependency)
    // a GL driver.
    const Layout& deb = s_layouts[1];
    for (const char* p : {"gstreamer1.0-plugins-base", "gstreamer1.0-plugins-good", "libglx0",
                          "libcoin", "libwxgtk3.2", "libportaudio2", "libgstreamer1.0-0"})
        EXPECT_NE(deb.depends.find(p), std::string::npos) << p << " in " << deb.depends;
    EXPECT_NE(deb.recommends.find("gstreamer1.0-x"), std::string::npos) << deb.recommends;
}

// The picture of a world, from a folder outside the tree, is the staged program's own:
// the world named as the source tree's file, as a path relative to where the program
// starts (in a folder whose name needs escaping in a URL), and as the file: URL a desktop
// hands over.
TEST_F(Install, DrawsTheWorldItIsGivenFromAnywhere) {
    const std::string room = Source("examples/room.wrl");
    const std::string worlds = s_tmp + "/My Worlds #1";
    mkdir(worlds.c_str(), 0700);
    std::ofstream(worlds + "/room.wrl") << ReadAll(room);
    const std::string baseHome = NewHome();
    const hosttest::HostExit base =
        hosttest::RunHost(baseHome, {"--screenshot", s_tmp + "/staged.png", room});
    ASSERT_EQ(base.code, 0) << base.err;
    const std::string staged = ReadAll(s_tmp + "/staged.png");
    ASSERT_GT(staged.size(), 1000u);

    const struct {
        const char* how;
        std::string world;
    } cases[] = {
        {"the tree's file", room},
        {"a relative path", "../My Worlds #1/room.wrl"},
        {"a file: URL", "file://" + s_tmp + "/My%20Worlds%20%231/room.wrl"},
    };
    for (const Layout& l : s_layouts) {
        for (const auto& c : cases) {
            SCOPED_TRACE(l.name + ", " + c.how);
            const std::string home = NewHome(), png = home + "/shot.png";
            const hosttest::HostExit x = RunInstalled(l, home, {"--screenshot", png, c.world});
            EXPECT_EQ(x.code, 0) << x.err;
            EXPECT_TRUE(ReadAll(png) == staged) << "the picture differs from the staged program's";
        }
    }
}

// Coin opens its image reader by the development name unless told another; the program
// names the run-time library, which the package's dependencies install. Coin says which
// it loaded (COIN_DEBUG_SIMAGE) when a world's SGI RGB texture is read.
TEST_F(Install, ImageReaderIsOpenedByItsRunTimeName) {
    for (const Layout& l : s_layouts) {
        SCOPED_TRACE(l.name);
        const hosttest::HostExit x =
            RunInstalled(l, NewHome(),
                         {"--screenshot", s_tmp + "/textured.png", Source("examples/textured.wrl")},
                         {"COIN_DEBUG_SIMAGE=1"});
        EXPECT_EQ(x.code, 0) << x.err;
        const std::string said = "loaded library ";
        const size_t at = x.err.find(said);
        ASSERT_NE(at, std::string::npos) << x.err;
        const std::string name =
            x.err.substr(at + said.size(), x.err.find('\n', at) - at - said.size());
        EXPECT_EQ(name.rfind("libsimage.so.", 0), 0u) << name;
        EXPECT_EQ(x.err.find("could not be read"), std::string::npos) << x.err;
        if (l.depends.empty()) continue;
        // The package that holds that name is among the package's dependencies.
        Shell owner = Sh("dpkg-query -S " + Quoted("*/" + name));
        ASSERT_EQ(owner.status, 0) << owner.out;
        const std::string pkg = owner.out.substr(0, owner.out.find_first_of(":,"));
        EXPECT_NE((", " + l.depends).find(", " + pkg), std::string::npos)
            << pkg << " in " << l.depends;
    }
}

// F1 opens the view's help book and walking into a wall plays the bump sound: both
// from the install folder the program found by itself. (The one variable it gets says
// where its sound goes: there is no sound card.)
TEST_F(Install, HelpAndSoundsComeFromTheInstallFolder) {
    const std::string world = s_tmp + "/wall.wrl";
    std::ofstream(world) << hosttest::WallWorld();
    for (const Layout& l : s_layouts) {
        SCOPED_TRACE(l.name);
        const std::string home = NewHome();
        // The options in their XDG place: an output volume of 40 of 100.
        Sh("mkdir -p " + Quoted(home + "/.config/tolmen"));
        std::ofstream(home + "/.config/tolmen/TOLMEN.INI")
            << "[Multiuser Options]\nAudio Volume=40\n";
        const int32_t volume = 40 * 655;
        const std::string bump = hosttest::WavData(ReadAll(l.prefix + "/share/tolmen/boinklo.wav"));
        ASSERT_GT(bump.size(), 4000u);
        const std::string capture = home + "/played.pcm";
        std::vector<std::string> books;
        bool heard = false;
        const hosttest::HostExit x = RunInstalled(
            l, home, {"--start", world}, {"TOLMEN_AUDIO_DEVICE=capture:" + capture}, [&](pid_t) {
                xtest::Display d;
                ASSERT_TRUE(d);
                const std::string title = "Tolmen - " + world;
                const Window frame = d.WaitForWindow(title, 30000);
                ASSERT_NE(frame, 0u);
                int fx = 0, fy = 0, fw = 0, fh = 0;
                d.Rect(frame, fx, fy, fw, fh);
                // A click on the sky makes the view the active one; F1 again until the
                // world is in and the help window shows.
                const bool help = xtest::Display::WaitFor(
                    [&] {
                        d.Click(fx + fw / 6, fy + fh / 4);
                        d.Key(XK_F1);
                        return xtest::Display::WaitFor(
                            [&] { return !d.WindowsTitled("Tolmen Help").empty(); }, 3000);
                    },
                    30000);
                EXPECT_TRUE(help) << "no help window after F1";
                for (Window w : d.WindowsTitled("Tolmen Help")) {
                    books.push_back(d.Title(w));
                    d.Close(w);
                }
                EXPECT_TRUE(xtest::Display::WaitFor(
                    [&] { return d.WindowsTitled("Tolmen Help").empty(); }, 20000));
                heard = hosttest::WalkIntoTheWall(d, frame,
                                                  [&] { return hosttest::SizeOf(capture) >= 400; });
                d.Close(frame);
            });
        EXPECT_EQ(x.code, 0) << x.err;
        EXPECT_EQ(x.err.find("Cannot find the help file"), std::string::npos) << x.err;
        EXPECT_FALSE(books.empty());
        ASSERT_TRUE(heard) << "nothing reached the wave device\n" << x.err;
        EXPECT_EQ(hosttest::SamplesOff(ReadAll(capture), bump, volume, 400), 0);
    }
}

}  // namespace
