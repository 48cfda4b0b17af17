// Two real `tolmen --start` processes, each on an X server of its own, in one session on
// the relay on 127.0.0.1, driven through XTest as two users would: each starts the
// session from the Multiuser menu, one walks and turns, the other ends the session.
// Each sees the other's avatar, also when a handle is longer than the wire carries: the
// walker's avatar moves in the other's view, and the other's avatar leaves the walker's
// view when its user ends the session; both see a third user whose handle is as long as
// the wire carries. Files a third user sends both are saved under safe names and played:
// the sound heard, the movie seen.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/HostProcess.h"
#include "support/MediaRelay.h"
#include "support/Movie.h"
#include "support/Screenshot.h"
#include "support/TestFiles.h"
#include "support/Wav.h"
#include "support/XDisplay.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::Listing;

bool WaitFor(const std::function<bool()>& pred, int ms) {
    return xtest::Display::WaitFor(pred, ms);
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& errFile) {
    std::vector<char*> a, e;
    std::vector<std::string> argv = args, envv = env;
    for (auto& s : argv) a.push_back(&s[0]);
    a.push_back(nullptr);
    for (auto& s : envv) e.push_back(&s[0]);
    e.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, a[0], &fa, nullptr, a.data(), e.data());
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

void Stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    if (!WaitFor([&] { return waitpid(pid, &status, WNOHANG) != 0; }, 5000)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    pid = -1;
}

// An X server of its own (no TCP), on a display number it picks itself.
struct XServer {
    pid_t pid = -1;
    std::string name;
    std::unique_ptr<xtest::Display> screen;
    Display* display = nullptr;

    bool Start(const std::string& tmp) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const std::string fd = std::to_string(fds[1]);
        // The write end stays open in the child: Xvfb writes its display number there.
        std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", fd,  "-nolisten",
                                         "tcp",           "-screen",    "0", "900x700x24",
                                         "+extension",    "GLX"};
        std::vector<char*> a;
        for (auto& s : args) a.push_back(&s[0]);
        a.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        const std::string err = tmp + "/xvfb.err";
        posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int rc = posix_spawn(&pid, a[0], &fa, nullptr, a.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            return false;
        }
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return false;
        name = ":" + number;
        screen = std::make_unique<xtest::Display>(name);
        display = screen->get();
        return display != nullptr;
    }
    ~XServer() {
        screen.reset();
        Stop(pid);
    }
};

// What a user does on one X server.
struct Hand {
    Display* d;
    void Flush() { XFlush(d); }
    void Move(int x, int y) {
        XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
        Flush();
    }
    void Keys(std::initializer_list<KeySym> keys) {
        for (KeySym k : keys) XTestFakeKeyEvent(d, XKeysymToKeycode(d, k), True, CurrentTime);
        for (auto it = std::rbegin(keys); it != std::rend(keys); ++it)
            XTestFakeKeyEvent(d, XKeysymToKeycode(d, *it), False, CurrentTime);
        Flush();
    }
    void Click(int x, int y, int times = 1) {
        Move(x, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (int i = 0; i < times; ++i) {
            XTestFakeButtonEvent(d, 1, True, CurrentTime);
            XTestFakeButtonEvent(d, 1, False, CurrentTime);
            Flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
    }
    // Lower-case letters and spaces, then Enter.
    void TypeLine(const std::string& text) {
        for (char c : text) {
            const char name[2] = {c, 0};
            Keys({c == ' ' ? KeySym(XK_space) : XStringToKeysym(name)});
        }
        Keys({XK_Return});
    }
    // A menu item by its mnemonics: Alt+menu, then item.
    void Menu(KeySym menu, KeySym item) {
        Move(400, 300);
        Keys({XK_Alt_L, menu});
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        Keys({item});
    }
    // A drag in the view held for `ms` (in walk mode: a walk or a turn).
    void Drag(int dx, int dy, int ms) {
        Move(300, 250);
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Move(300 + dx, 250 + dy);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        Flush();
    }
};

size_t Differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    if (a.size() != b.size()) return a.size() + b.size();
    size_t n = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3)
        n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
}

// The wire carries at most 127 bytes of a handle.
uint16_t IdOf(const mu_test::MediaRelay& relay, const std::string& handle) {
    for (const auto& c : relay.Clients())
        if (c.handle.substr(0, 127) == handle.substr(0, 127) && !c.gone) return c.id;
    return 0;
}

size_t Announcements(const mu_test::MediaRelay& relay, uint16_t to) {
    size_t n = 0;
    for (const auto& f : relay.FramesTo(to)) n += f.type == 1;
    return n;
}

size_t Moves(const mu_test::MediaRelay& relay, uint16_t id) {
    size_t n = 0;
    for (const auto& f : relay.FramesFrom(id)) n += f.type == 23;
    return n;
}

bool Got(const mu_test::MediaRelay& relay, uint16_t to, uint16_t type) {
    for (const auto& f : relay.FramesTo(to))
        if (f.type == type) return true;
    return false;
}

// One user's tolmen --start on its own X server, with a home, options and temporary folder
// of its own under tmp/name and the handle given (the name when none); iniMore and envMore
// add to the options file and the environment.
pid_t StartUser(const std::string& tmp, const std::string& name, const XServer& x,
                const mu_test::MediaRelay& relay, const std::string& iniMore = "",
                const std::vector<std::string>& envMore = {}, std::string handle = "") {
    if (handle.empty()) handle = name;
    const std::string home = tmp + "/" + name;
    mkdir(home.c_str(), 0700);
    mkdir((home + "/config").c_str(), 0700);
    mkdir((home + "/tmpdir").c_str(), 0700);
    std::ofstream(home + "/config/TOLMEN.INI")
        << "[Multiuser Options]\nServer=127.0.0.1\nUser Handle=" << handle
        << "\nAvatar File=" << hosttest::Env("TOLMEN_SOURCE_DIR") << "/examples/avatar.wrl\n"
        << iniMore;
    std::vector<std::string> env = {"DISPLAY=" + x.name,
                                    "HOME=" + home,
                                    "TMPDIR=" + home + "/tmpdir",
                                    "TOLMEN_CONFIG_DIR=" + home + "/config",
                                    "TOLMEN_CACHE_DIR=" + home + "/cache",
                                    "TOLMEN_HOME=" + hosttest::Env("TOLMEN_HOME"),
                                    "TOLMEN_MEDIA_PORT=" + std::to_string(relay.Port()),
                                    "PATH=" + hosttest::Env("PATH")};
    env.insert(env.end(), envMore.begin(), envMore.end());
    return Spawn({hosttest::Env("TOLMEN_HOME") + "/tolmen", "--start",
                  hosttest::Env("TOLMEN_SOURCE_DIR") + "/examples/room.wrl"},
                 env, home + "/stderr");
}

// Waits for both frames, then each starts the session from the Multiuser menu (its
// mnemonics) until the relay has its login.
void LogInBoth(XServer& xa, XServer& xb, Hand& ann, Hand& bob, const mu_test::MediaRelay& relay,
               const std::string& annHandle = "ann") {
    for (XServer* x : {&xa, &xb}) ASSERT_NE(x->screen->WaitForWindow("Tolmen", 20000), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));  // the world, drawn
    for (auto [hand, handle] : {std::pair<Hand*, std::string>{&ann, annHandle}, {&bob, "bob"}}) {
        for (int attempt = 0; attempt < 5 && !IdOf(relay, handle); ++attempt) {
            hand->Menu(XK_m, XK_s);
            WaitFor([&] { return IdOf(relay, handle) != 0; }, 3000);
        }
        ASSERT_NE(IdOf(relay, handle), 0) << handle << " never logged in";
    }
}

// Ann and bob, each in a tolmen --start of its own on an X server of its own, both logged
// in on one relay; their hosts end with the session object.
struct TwoUsers {
    // What a user adds to its options file and its environment, and its handle (its name
    // when empty).
    struct User {
        std::string ini;
        std::vector<std::string> env;
        std::string handle;
    };

    TwoUsers(const std::string& prefix, mu_test::MediaRelay::Options opt)
        : work(prefix), relay{opt} {}
    ~TwoUsers() {
        for (pid_t& p : hosts) Stop(p);
    }
    const std::string& tmp() const { return work.Path(); }

    // Starts both hosts and logs both in; setup gives each user's additions.
    void Start(const std::function<User(const std::string& name)>& setup = nullptr) {
        ASSERT_TRUE(xa.Start(tmp())) << "no X server";
        ASSERT_TRUE(xb.Start(tmp())) << "no X server";
        for (const auto& [name, x] : {std::pair<std::string, XServer*>{"ann", &xa}, {"bob", &xb}}) {
            const User u = setup ? setup(name) : User{};
            if (name == "ann" && !u.handle.empty()) annHandle = u.handle;
            hosts.push_back(StartUser(tmp(), name, *x, relay, u.ini, u.env, u.handle));
            ASSERT_GT(hosts.back(), 0);
        }
        ann.d = xa.display;
        bob.d = xb.display;
        ASSERT_NO_FATAL_FAILURE(LogInBoth(xa, xb, ann, bob, relay, annHandle));
        annId = IdOf(relay, annHandle);
        bobId = IdOf(relay, "bob");
    }
    // Waits until each has been told of the other, and both are drawn with it.
    void WaitForEachOther() {
        ASSERT_TRUE(WaitFor([&] { return Got(relay, annId, 1) && Got(relay, bobId, 1); }, 10000));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }

    testsupport::TempDir work;
    mu_test::MediaRelay relay;
    XServer xa, xb;
    Hand ann{nullptr}, bob{nullptr};
    std::string annHandle = "ann";
    uint16_t annId = 0, bobId = 0;

private:
    std::vector<pid_t> hosts;
};

// A third user, with a handle as long as the wire carries, stands a few steps in front
// of where both came in: each sees it arrive, and go.
void ThirdUserComesAndGoes(TwoUsers& s) {
    for (XServer* x : {&s.xa, &s.xb}) ASSERT_LT(xtest::MagentaPixels(x->screen->Pixels()), 50u);
    mu_test::ScriptedUser cam(s.relay.Port());
    ASSERT_TRUE(cam.Login());
    const float there[3] = {0.3f, 0, 1.5f};
    cam.SendAvatarInfo("cam" + std::string(124, 'm'),
                       "#VRML V1.0 ascii\nSeparator { Material { diffuseColor 1 0 1 "
                       "emissiveColor 1 0 1 } "
                       "Translation { translation 0 1 0 } Cube { width 1 height 2 depth 1 } }\n",
                       there);
    ASSERT_TRUE(WaitFor(
        [&] {
            return Announcements(s.relay, s.annId) >= 2 && Announcements(s.relay, s.bobId) >= 2;
        },
        10000));
    for (XServer* x : {&s.xa, &s.xb})
        EXPECT_TRUE(WaitFor([&] { return xtest::MagentaPixels(x->screen->Pixels()) > 500; }, 5000))
            << "the third user is not seen on " << x->name;
    testsupport::SaveScreen("two-users-ann-sees-cam", s.xa.name);
    testsupport::SaveScreen("two-users-bob-sees-cam", s.xb.name);
    cam.Leave();
    for (XServer* x : {&s.xa, &s.xb})
        EXPECT_TRUE(WaitFor([&] { return xtest::MagentaPixels(x->screen->Pixels()) < 50; }, 5000))
            << "the third user did not leave the view on " << x->name;
}

TEST(TwoHosts, EachSeesTheOthersAvatarMove) {
    TwoUsers s("tolmen-two-users", {});
    // Ann's handle is one byte longer than the wire carries.
    ASSERT_NO_FATAL_FAILURE(s.Start([](const std::string& name) {
        return TwoUsers::User{"", {}, name == "ann" ? "ann" + std::string(125, 'n') : ""};
    }));
    ASSERT_NO_FATAL_FAILURE(s.WaitForEachOther());
    ASSERT_NO_FATAL_FAILURE(ThirdUserComesAndGoes(s));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    testsupport::SaveScreen("two-users-ann-before", s.xa.name);
    const auto annBefore = s.xa.screen->Pixels();

    // Bob walks forward: his avatar moves in ann's view (ann does not move).
    const size_t movesBefore = Moves(s.relay, s.bobId);
    s.bob.Drag(0, -50, 1500);
    ASSERT_TRUE(WaitFor([&] { return Moves(s.relay, s.bobId) > movesBefore + 3; }, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // his moves have landed
    testsupport::SaveScreen("two-users-ann-sees-bob-walk", s.xa.name);
    EXPECT_GT(Differing(annBefore, s.xa.screen->Pixels()), 200u)
        << "bob's avatar did not move in ann's view";

    // Ann picks bob in her travelers tree (a double click on his item, the first user
    // under the root) and types a line in the chat bar's Out line: it reaches him, and
    // him only. Places in the 800 x 600 frame: the tree's second row, the Out line.
    s.ann.Click(703, 166, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    s.ann.Click(200, 467);
    s.ann.TypeLine("hello bob");
    auto line = [&](uint16_t to) {
        for (const auto& f : s.relay.FramesTo(to))
            if (f.type == 11 && f.bytes.find("hello bob") != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(WaitFor([&] { return line(s.bobId); }, 5000)) << "the line did not reach bob";
    testsupport::SaveScreen("two-users-bob-reads-ann", s.xb.name);

    // Bob turns until he faces ann (his pose on the wire says where he looks: the view
    // direction is minus the matrix's third row); when she ends her session, her avatar
    // leaves his view.
    auto facing = [&] {
        const auto frames = s.relay.FramesFrom(s.bobId);
        for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
            if (it->type != 23 || it->bytes.size() < 62) continue;
            float m[9];
            std::memcpy(m, it->bytes.data() + 14, sizeof m);
            return -m[8];  // z of the view direction
        }
        return -1.0f;
    };
    for (int i = 0; i < 40 && facing() < 0.95f; ++i) {
        s.bob.Drag(80, 0, 300);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_GE(facing(), 0.95f) << "bob did not turn round";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    testsupport::SaveScreen("two-users-bob-sees-ann", s.xb.name);
    const auto bobSeesAnn = s.xb.screen->Pixels();
    s.ann.Menu(XK_m, XK_e);
    ASSERT_TRUE(WaitFor([&] { return IdOf(s.relay, s.annHandle) == 0; }, 5000))
        << "ann did not leave";
    ASSERT_TRUE(WaitFor([&] { return Got(s.relay, s.bobId, 2); }, 5000));
    bool changed =
        WaitFor([&] { return Differing(bobSeesAnn, s.xb.screen->Pixels()) > 200; }, 5000);
    testsupport::SaveScreen("two-users-bob-after-ann-left", s.xb.name);
    EXPECT_TRUE(changed) << "ann's avatar was not in bob's view";
}

// The 3D view of the 800 x 600 frame at the screen's top left.
std::vector<unsigned char> View(const XServer& x) {
    return x.screen->Pixels(10, 80, 530, 260);
}

// A third user far off (a move to 1e20) or with a model scaled by 1e38 blanks neither
// host's room: each view with that user in the session is the view without.
TEST(TwoHosts, APeerFarOffOrHugeBlanksNobodysRoom) {
    TwoUsers s("tolmen-two-far", {});
    ASSERT_NO_FATAL_FAILURE(s.Start());
    ASSERT_NO_FATAL_FAILURE(s.WaitForEachOther());
    const std::vector<unsigned char> before[] = {View(s.xa), View(s.xb)};
    testsupport::SaveScreen("far-peer-ann-before", s.xa.name);

    struct Case {
        const char* what;
        std::string model;
        bool moveFar;
    };
    const Case cases[] = {
        {"a move to 1e20", "#VRML V1.0 ascii\nCube {}\n", true},
        {"a model scaled by 1e38",
         "#VRML V1.0 ascii\nSeparator { Scale { scaleFactor 1e38 1e38 1e38 } Cube {} }\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Behind both cameras, so that only what the planes do can change the views.
        mu_test::ScriptedUser eve(s.relay.Port());
        ASSERT_TRUE(eve.Login());
        const float behind[3] = {0, 0, 30};
        eve.SendAvatarInfo("eve", c.model, behind);
        const float far[3] = {1e20f, 0, 1e20f};
        if (c.moveFar) eve.SendMove(far);
        const size_t count = c.moveFar ? 2 : 1;
        auto seen = [&](uint16_t to) {
            size_t n = 0;
            for (const auto& f : s.relay.FramesTo(to))
                n += (f.type == 1 || f.type == 23) && f.bytes.size() > 14 &&
                     uint8_t(f.bytes[12]) == (eve.Id() & 0xFF) &&
                     uint8_t(f.bytes[13]) == (eve.Id() >> 8);
            return n >= count;
        };
        ASSERT_TRUE(WaitFor([&] { return seen(s.annId) && seen(s.bobId); }, 5000));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // drawn with eve
        testsupport::SaveScreen(std::string("far-peer-ann-") + (c.moveFar ? "far" : "huge"),
                                s.xa.name);
        const std::vector<unsigned char> with[] = {View(s.xa), View(s.xb)};
        for (int i = 0; i < 2; ++i)
            EXPECT_LT(Differing(before[i], with[i]), with[i].size() / 3 / 100)
                << (i ? "bob" : "ann") << " lost the room";
        eve.Leave();
        ASSERT_TRUE(WaitFor(
            [&] {
                size_t gone = 0;
                for (uint16_t to : {s.annId, s.bobId})
                    for (const auto& f : s.relay.FramesTo(to))
                        gone += f.type == 2 && f.bytes.size() >= 14 &&
                                uint8_t(f.bytes[12]) == (eve.Id() & 0xFF) &&
                                uint8_t(f.bytes[13]) == (eve.Id() >> 8);
                return gone >= 2;
            },
            5000));
    }
}

// Both hosts in one session; a third user (a script) sends each of them a movie in pieces,
// a sound whole and files under hostile names. Each host saves them in its download
// folder under safe names, plays the sound through its wave device and the movie in its
// media window.
TEST(TwoHosts, EachSavesTheFilesAnotherUserSendsAndPlaysThem) {
    mu_test::MediaRelay::Options opt;
    opt.pushFiles = true;  // the server sends each file after its offer
    opt.chunkSize = 8192;  // a longer one in pieces
    TwoUsers s("tolmen-two-files", opt);
    const std::string& tmp = s.tmp();
    ASSERT_NO_FATAL_FAILURE(s.Start([&](const std::string& name) {
        const std::string home = tmp + "/" + name;
        mkdir(home.c_str(), 0700);
        mkdir((home + "/downloads").c_str(), 0700);
        return TwoUsers::User{"Download Dir=" + home + "/downloads/\n",
                              {"TOLMEN_AUDIO_DEVICE=capture:" + home + "/heard.pcm"},
                              ""};
    }));

    // The third user: announced, then its files.
    mu_test::ScriptedUser cam(s.relay.Port());
    ASSERT_TRUE(cam.Login());
    cam.SendAvatarInfo("cam", "#VRML V1.0 ascii\nCube {}\n");
    ASSERT_TRUE(
        WaitFor([&] { return Got(s.relay, s.annId, 1) && Got(s.relay, s.bobId, 1); }, 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // cam is in both lists
    const std::string movieFile = tmp + "/ball.avi";
    ASSERT_TRUE(testsupport::MakeMovie(movieFile, {100, false, false}));
    const std::string movie = testsupport::ReadFile(movieFile);
    ASSERT_GT(movie.size(), 3 * opt.chunkSize);
    std::string beep;
    for (int i = 0; i < 4000; ++i) {
        const int16_t v = int16_t(8000 * ((i / 8) % 2 ? 1 : -1));
        beep += char(v & 0xFF);
        beep += char((v >> 8) & 0xFF);
    }
    const std::vector<uint16_t> both = {s.annId, s.bobId};
    cam.SendFile(both, 15, "beep.wav", testsupport::MonoWav(beep, 8000));
    cam.SendFile(both, 14, "../../escape.txt", "up and out");
    cam.SendFile(both, 14, ".bashrc", "rm -rf ~");
    cam.SendFile(both, 17, "C:\\movies\\ball.avi", movie);

    for (const std::string handle : {"ann", "bob"}) {
        SCOPED_TRACE(handle);
        const std::string home = tmp + "/" + handle;
        const std::set<std::string> expected = {"beep.wav", "escape.txt", "bashrc", "ball.avi"};
        EXPECT_TRUE(WaitFor(
            [&] {
                return Listing(home + "/downloads") == expected &&
                       testsupport::ReadFile(home + "/downloads/ball.avi") == movie;
            },
            10000));
        EXPECT_EQ(testsupport::ReadFile(home + "/downloads/escape.txt"), "up and out");
        EXPECT_FALSE(Listing(tmp).count("escape.txt"));
        EXPECT_FALSE(Listing(home).count(".bashrc"));
        // The sound went through the wave device.
        EXPECT_TRUE(WaitFor(
            [&] {
                const std::string heard = testsupport::ReadFile(home + "/heard.pcm");
                return heard.find_first_not_of('\0') != std::string::npos;
            },
            10000))
            << "no sound heard";
    }
    // The movie plays in each media window.
    for (XServer* x : {&s.xa, &s.xb})
        EXPECT_TRUE(WaitFor([&] { return xtest::MagentaPixels(x->screen->Pixels()) > 500; }, 10000))
            << "no movie shown on " << x->name;
    testsupport::SaveScreen("files-ann-plays-the-movie", s.xa.name);
    testsupport::SaveScreen("files-bob-plays-the-movie", s.xb.name);

    cam.Leave();
}

}  // namespace
