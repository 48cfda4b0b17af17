// The location bar in the real host (`tolmen --start`), driven as a user drives it:
// real clicks and key presses (XTest) into the bar and the Location menu, the worlds
// read back from the screen. With TOLMEN_SHOTS set, screenshots go there.
#include "support/HostProcess.h"
#include "support/HostView.h"
#include "support/Screenshot.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestFiles.h"
#include "support/XDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace testsupport;

namespace {

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Waits for cond, at most ms; false when it did not come.
bool WaitFor(const std::function<bool()>& cond, int ms = 20000) {
    return xtest::Display::WaitFor(cond, ms);
}

// A world that is one colour from edge to edge of the view.
std::string ColourWorld(const char* rgb) {
    return std::string(
               "#VRML V1.0 ascii\nSeparator {\n PerspectiveCamera { position 0 0 5 }\n"
               " Material { diffuseColor 0 0 0 emissiveColor ") +
           rgb + " }\n Cube { width 40 height 40 depth 1 }\n}\n";
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// The user at the X server: finds the host's window and its 3D view, clicks, types.
class User {
public:
    bool FindHost(const std::string& title) { return view.Find(title, 20000); }
    // The colour in the middle of the 3D view.
    Rgb Centre() {
        const unsigned long p = view.Pixel(0.5, 0.5);
        return {int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
    }
    bool WaitCentre(const std::function<bool(Rgb)>& is) {
        return WaitFor([&] { return is(Centre()); });
    }
    void Key(KeySym ks, KeySym modifier = NoSymbol) { view.Key(ks, modifier); }
    // Types text into the location bar over what it held, then Enter.
    void Enter(const std::string& text) { view.Enter(text); }
    // An item of the Location menu by its mnemonic.
    void Location(char item) {
        Key(XK_l, XK_Alt_L);
        Sleep(300);
        Key(KeySym(item));
    }
    void Shot(const std::string& name) {
        if (testsupport::ShotsDir().empty()) return;
        Sleep(300);
        testsupport::SaveScreen(name);
    }
    void CloseWindow() { x.Close(view.frame); }

    xtest::Display x;
    Display* d = x.get();
    hosttest::HostView view{x};
    const Window& top = view.frame;  // the host's window
};

bool Red(Rgb c) {
    return c.r > 200 && c.g < 60 && c.b < 60;
}
bool Green(Rgb c) {
    return c.g > 200 && c.r < 60 && c.b < 60;
}
bool Blue(Rgb c) {
    return c.b > 200 && c.r < 60 && c.g < 60;
}
bool White(Rgb c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}

int Count(const ScriptedHttpServer& s, const std::string& target) {
    int n = 0;
    for (const std::string& t : s.RequestTargets()) n += t == target;
    return n;
}

}  // namespace

TEST(UrlBarInTheHost, TypedUrlsHistoryReloadAndStop) {
    if (hosttest::Env("DISPLAY").empty()) GTEST_SKIP() << "needs an X display";
    const hosttest::HostHome home("urlbar-host");
    const std::string& tmp = home.Path();
    const std::string start = tmp + "/white.wrl";
    WriteFile(start, ColourWorld("1 1 1"));

    ScriptedHttpServer server;
    ASSERT_TRUE(server.Start());
    server.On("/red.wrl", {Send(RawResponse("200 OK", ColourWorld("1 0 0")))});
    server.On("/green.wrl.gz", {Send(RawResponse("200 OK", Gzip(ColourWorld("0 1 0"))))});
    server.On("/moved", {Send(RawResponse("302 Found", "", "Location: /blue.wrl\r\n"))});
    server.On("/blue.wrl", {Send(RawResponse("200 OK", ColourWorld("0 0 1")))});
    server.On("/slow.wrl",
              {Send("HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n#VRML"), Hold()});
    const std::string host = "127.0.0.1:" + std::to_string(server.port());

    const hosttest::HostExit x = hosttest::RunHost(tmp, {"--start", start}, [&] {
        User user;
        ASSERT_NE(user.d, nullptr);
        ASSERT_TRUE(user.FindHost("Tolmen - " + start)) << "no host window";
        ASSERT_TRUE(user.WaitCentre(White)) << "the start world";
        user.Shot("urlbar-start");

        // A typed URL, Enter: the world loads.
        user.Enter("http://" + host + "/red.wrl");
        EXPECT_TRUE(user.WaitCentre(Red)) << "typed http URL";
        user.Shot("urlbar-typed");
        // Gzipped, and typed without its scheme.
        user.Enter(host + "/green.wrl.gz");
        EXPECT_TRUE(user.WaitCentre(Green)) << "gzipped world";
        // A redirect to a world.
        user.Enter("http://" + host + "/moved");
        EXPECT_TRUE(user.WaitCentre(Blue)) << "redirected world";
        // A 404 leaves the world shown (the failure text is in the status pane).
        user.Enter("http://" + host + "/missing.wrl");
        EXPECT_TRUE(WaitFor([&] { return Count(server, "/missing.wrl") == 1; }));
        Sleep(500);
        EXPECT_TRUE(Blue(user.Centre())) << "the world after a 404";
        user.Shot("urlbar-404");

        // Back and Forward walk the history.
        user.Location('b');
        EXPECT_TRUE(user.WaitCentre(Green)) << "back to green";
        user.Location('b');
        EXPECT_TRUE(user.WaitCentre(Red)) << "back to red";
        user.Location('f');
        EXPECT_TRUE(user.WaitCentre(Green)) << "forward to green";
        // Reload fetches again, without a new entry: Forward still reaches blue.
        user.Location('r');
        EXPECT_TRUE(WaitFor([&] { return Count(server, "/green.wrl.gz") == 2; })) << "reloaded";
        EXPECT_TRUE(user.WaitCentre(Green));
        Sleep(300);
        user.Location('f');
        EXPECT_TRUE(user.WaitCentre(Blue)) << "forward after reload";

        // Stop cancels a slow fetch at once: the client hangs up, nothing loads.
        user.Enter("http://" + host + "/slow.wrl");
        ASSERT_TRUE(server.WaitHolding(1, 20000));
        user.Shot("urlbar-fetching");
        user.Location('s');
        EXPECT_TRUE(WaitFor([&] { return server.PeerClosed() == 1; }, 5000)) << "Stop";
        EXPECT_TRUE(Blue(user.Centre()));
        user.Shot("urlbar-stopped");

        // The Open URL Location dialog.
        user.Location('o');
        Sleep(500);
        user.Shot("urlbar-open-location");
        user.Key(XK_Escape);
        Sleep(300);
        user.CloseWindow();
    });
    server.Release();
    EXPECT_EQ(x.code, 0) << x.err;
}

// A frame of its own on a world in another folder than the one the host runs in: the
// world's inline is found next to its file, Reload loads the file again, and the window's
// title names the world shown, the start world by its file.
TEST(UrlBarInTheHost, AStartWorldFindsItsFilesReloadsAndNamesItself) {
    if (hosttest::Env("DISPLAY").empty()) GTEST_SKIP() << "needs an X display";
    const hosttest::HostHome home("urlbar-start");
    const std::string dir = home.MakeDir("worlds");
    const std::string start = dir + "/start.wrl", middle = dir + "/middle.wrl";
    WriteFile(start,
              "#VRML V1.0 ascii\nSeparator {\n PerspectiveCamera { position 0 0 5 }\n"
              " Material { diffuseColor 0 0 0 emissiveColor 1 1 1 }\n"
              " Cube { width 40 height 40 depth 1 }\n WWWInline { name \"middle.wrl\" }\n}\n");
    const auto block = [](const char* rgb) {
        return std::string(
                   "#VRML V1.0 ascii\nSeparator { Translation { translation 0 0 1 }\n"
                   " Material { diffuseColor 0 0 0 emissiveColor ") +
               rgb + " }\n Cube { width 4 height 4 depth 1 }\n}\n";
    };
    WriteFile(middle, block("1 0 0"));
    ScriptedHttpServer server;
    ASSERT_TRUE(server.Start());
    server.On("/blue.wrl", {Send(RawResponse("200 OK", ColourWorld("0 0 1")))});
    const std::string blue = server.Url("/blue.wrl");

    hosttest::HostRunSetup setup;
    setup.cwd = home.Path();  // not the world's folder
    setup.whileRunning = [&](pid_t) {
        User user;
        ASSERT_NE(user.d, nullptr);
        ASSERT_TRUE(user.FindHost("Tolmen - " + start)) << "no host window";
        EXPECT_TRUE(user.WaitCentre(Red)) << "the inline next to the world's file";
        user.Shot("urlbar-start-inline");
        const auto titled = [&](const std::string& name) {
            return WaitFor([&] { return user.x.Title(user.top) == "Tolmen - " + name; });
        };
        EXPECT_TRUE(titled(start)) << user.x.Title(user.top);

        // Reload reads the world's file and its inline again.
        WriteFile(middle, block("0 1 0"));
        user.Location('r');
        EXPECT_TRUE(user.WaitCentre(Green)) << "reloaded";
        EXPECT_TRUE(user.x.WindowsTitled("Invalid Vrml File Error").empty());

        // The title follows the world shown, there and back.
        user.Enter(blue);
        EXPECT_TRUE(user.WaitCentre(Blue)) << "typed http URL";
        EXPECT_TRUE(titled(blue)) << user.x.Title(user.top);
        user.Location('b');
        EXPECT_TRUE(user.WaitCentre(Green)) << "back to the start world";
        EXPECT_TRUE(titled(start)) << user.x.Title(user.top);
        user.CloseWindow();
    };
    const hosttest::HostExit x = hosttest::RunHostWith(home.Path(), {"--start", start}, setup);
    EXPECT_EQ(x.code, 0) << x.err;
}
