// SIGTERM to the staged host whatever it is doing: with each modal dialog a user can open
// up (its loop ends first, then the process), and in the middle of a picture that takes
// minutes to draw (the loop is not running to take the signal). Every time the process
// ends with 128 + 15, without a crash, and its temporary folder is gone.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/HostTest.h"
#include "support/TestFiles.h"
#include "support/XDisplay.h"

namespace {

const std::string kRoom =
    "#VRML V1.0 ascii\nSeparator {\nPerspectiveCamera { position 0 1.6 5 }\n"
    "DirectionalLight {}\nCube { }\n}\n";

// The host's own temporary folders under tmpdir.
std::vector<std::string> HostFolders(const std::string& tmpdir) {
    std::vector<std::string> found;
    if (DIR* d = opendir(tmpdir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).rfind("tolmen-host-", 0) == 0) found.push_back(e->d_name);
        closedir(d);
    }
    return found;
}

// A dialog of the host's: a mapped window that is transient for another (its frame),
// titled `title` (any title when empty).
bool DialogUp(const xtest::Display& d, const std::string& title) {
    for (Window w : d.WindowsTitled(title)) {
        Window owner = 0;
        XWindowAttributes a{};
        if (XGetTransientForHint(d.get(), w, &owner) && owner &&
            XGetWindowAttributes(d.get(), w, &a) && a.map_state == IsViewable)
            return true;
    }
    return false;
}

// The processor time the process has used, all its threads, in clock ticks.
long ProcessTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    long ticks = 0;
    // After the name: the state is field 3, the user and system times fields 14 and 15.
    for (int i = 3; i <= 15 && rest >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stol(field);
    return ticks;
}

// A world whose first picture takes a minute or more: 100,000 textured, half transparent
// squares over the whole view, one behind the other, each drawn over the last.
std::string SlowWorld() {
    const int n = 100000;
    std::string points, faces;
    points.reserve(size_t(n) * 80);
    faces.reserve(size_t(n) * 40);
    char buf[160];
    for (int i = 0; i < n; ++i) {
        const double z = -2.0 + 1.9 * i / n;
        std::snprintf(buf, sizeof buf, "-3 -3 %.6f, 3 -3 %.6f, 3 3 %.6f, -3 3 %.6f,\n", z, z, z, z);
        points += buf;
        std::snprintf(buf, sizeof buf, "%d,%d,%d,%d,-1,\n", 4 * i, 4 * i + 1, 4 * i + 2, 4 * i + 3);
        faces += buf;
    }
    return "#VRML V1.0 ascii\nSeparator {\nPerspectiveCamera { position 0 0 1 }\n"
           "Material { diffuseColor 1 0 0 transparency 0.5 }\n"
           "Texture2 { image 2 2 4 0xff0000ff 0x00ff00ff 0x0000ffff 0xffffffff }\n"
           "Coordinate3 { point [\n" +
           points + "] }\nIndexedFaceSet { coordIndex [\n" + faces + "] }\n}\n";
}

class Signals : public hosttest::HostTest {
protected:
    const std::string tmpdir = home.Path("tmpdir");
};

TEST_F(Signals, EndTheHostWithEachModalDialogUp) {
    struct Case {
        const char* what;
        // How the user opens it in a TolmenStart frame: menu keys (Alt + the first).
        std::vector<KeySym> keys;
        const char* title;  // of the dialog; "" for a box without one
    } cases[] = {
        {"Multi-User Options", {XK_m, XK_p}, "Multi-User Options"},
        {"Avatar Information", {XK_m, XK_a}, "Avatar Information"},
        {"Audio Test", {XK_m, XK_t}, "Audio Test"},
        {"Proxy Server", {XK_p, XK_p}, "HTTP Proxy Address and Port"},
        {"File Open", {XK_f, XK_o}, ""},
        // Start Multiuser with no media server listening: the network error box.
        {"the network error box", {XK_m, XK_s}, ""},
    };
    const std::string world = home.Path("room.wrl");
    testsupport::WriteFile(world, kRoom);
    const std::string options = home.MakeDir("config") + "/TOLMEN.INI";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::WriteFile(options, "[Multiuser Options]\nServer=127.0.0.1\nUser Handle=ann\n");
        bool up = false, hadFolder = false;
        hosttest::HostRunSetup setup;
        // A port on loopback that nobody listens on: the session ends on a network error.
        setup.env = {"TOLMEN_MEDIA_PORT=9",
                     "TOLMEN_AUDIO_DEVICE=capture:" + home.Path("heard.pcm")};
        setup.deadline = std::chrono::seconds(60);
        setup.whileRunning = [&](pid_t pid) {
            xtest::Display d;
            ASSERT_TRUE(d);
            const Window frame = d.WaitForWindow("Tolmen - " + world);
            ASSERT_NE(frame, 0u);
            int x = 0, y = 0, w = 0, h = 0;
            d.Rect(frame, x, y, w, h);
            // A first click on the view makes it the frame's active view.
            xtest::Display::Pause(1000);
            d.Click(x + w / 2, y + h / 3);
            xtest::Display::Pause(500);
            d.Key(c.keys[0], true);
            for (size_t i = 1; i < c.keys.size(); ++i) {
                xtest::Display::Pause(300);
                d.Key(c.keys[i]);
            }
            up = xtest::Display::WaitFor([&] { return DialogUp(d, c.title); }, 20000);
            hadFolder = !HostFolders(tmpdir).empty();
            kill(pid, SIGTERM);
        };
        const hosttest::RunResult x = Run({"--start", world}, setup);
        EXPECT_TRUE(up) << "the dialog did not come up\n" << x.err;
        EXPECT_TRUE(hadFolder);
        EXPECT_EQ(x.code, 128 + SIGTERM) << x.err;
        EXPECT_EQ(x.err.find("double free"), std::string::npos) << x.err;
        EXPECT_EQ(x.err.find("munmap_chunk"), std::string::npos) << x.err;
        EXPECT_EQ(HostFolders(tmpdir), std::vector<std::string>());
    }
}

}  // namespace

// The picture is being drawn, the loop does not run: one SIGTERM ends the process within a
// few seconds all the same, a second one at once.
TEST_F(Signals, EndTheHostInTheMiddleOfALongPicture) {
    const std::string world = home.Path("slow.wrl");
    testsupport::WriteFile(world, SlowWorld());
    for (int signals : {1, 2}) {
        SCOPED_TRACE(std::to_string(signals) + " SIGTERM");
        bool busy = false, hadFolder = false;
        hosttest::HostRunSetup setup;
        // Well before the picture would be done: the old host ended only after it.
        setup.deadline = std::chrono::seconds(30);
        setup.whileRunning = [&](pid_t pid) {
            // Once the world is handed over, the host reads and draws it without a break: a
            // few seconds of processor time after that, it is in the middle of the picture.
            long since = -1;
            busy = xtest::Display::WaitFor(
                [&] {
                    if (since < 0) {
                        if (hosttest::ReadAll(home.Path("stderr"))
                                .find("StreamAsFile -> returned") == std::string::npos)
                            return false;
                        since = ProcessTicks(pid);
                    }
                    return ProcessTicks(pid) - since > 3 * sysconf(_SC_CLK_TCK);
                },
                20000);
            hadFolder = !HostFolders(tmpdir).empty();
            for (int i = 0; i < signals; ++i) kill(pid, SIGTERM);
        };
        const hosttest::RunResult x = Run({"--trace", world}, setup);
        EXPECT_TRUE(busy) << x.err;
        EXPECT_TRUE(hadFolder);
        EXPECT_EQ(x.code, 128 + SIGTERM) << x.err;
        const size_t handedOver = x.err.find("StreamAsFile -> returned");
        EXPECT_NE(handedOver, std::string::npos) << x.err;
        EXPECT_EQ(x.err.find("trace: picture", handedOver), std::string::npos)
            << "the picture was done\n"
            << x.err;
        EXPECT_NE(x.err.find("tolmen: terminated"), std::string::npos) << x.err;
        EXPECT_EQ(HostFolders(tmpdir), std::vector<std::string>());
    }
}
