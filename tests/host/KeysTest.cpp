// The keyboard in the real host, pressed for real (XTest) as a user presses it: the
// editing keys belong to the text field that has the focus, a fresh frame takes its keys
// without a click, Tab walks the bars' controls and comes back to the view, and the
// menus answer their letters. The X server has no window manager: keys go to the window
// under the pointer, so the pointer is moved (never clicked) onto the window meant.
#include "support/HostTest.h"
#include "support/HostView.h"
#include "support/HostWindow.h"
#include "support/XDisplay.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using hosttest::Env;
using hosttest::HostFrame;
using hosttest::PointInto;
using xtest::Display;

constexpr KeySym kCtrl = XK_Control_L, kShift = XK_Shift_L, kAlt = XK_Alt_L;

// A world of one colour from edge to edge of the view.
std::string ColourWorld(const char* rgb) {
    return std::string(
               "#VRML V1.0 ascii\nSeparator {\n PerspectiveCamera { position 0 0 5 }\n"
               " Material { diffuseColor 0 0 0 emissiveColor ") +
           rgb + " }\n Cube { width 40 height 40 depth 1 }\n}\n";
}

constexpr long kRed = 0xff0000, kGreen = 0x00ff00;
bool Near(long pixel, long colour) {
    return pixel >= 0 && hosttest::NearColour(pixel, colour, 40);
}

// One step of a key script: text typed, or one key with its modifiers held.
struct Step {
    std::string text;
    KeySym key = NoSymbol;
    std::vector<KeySym> mods;
};
Step Text(const std::string& s) {
    return {s, NoSymbol, {}};
}
Step Key(KeySym k, std::vector<KeySym> mods = {}) {
    return {"", k, std::move(mods)};
}
std::vector<Step> Times(int n, const Step& s) {
    return std::vector<Step>(size_t(n), s);
}
std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
void Play(const Display& d, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        if (s.key == NoSymbol)
            d.Type(s.text);
        else
            d.Press(s.key, s.mods);
    }
}

class HostKeys : public hosttest::HostWithServerTest {
protected:
    void SetUp() override {
        HostWithServerTest::SetUp();
        if (IsSkipped()) return;
        std::ofstream(red) << ColourWorld("1 0 0");
        std::ofstream(green) << ColourWorld("0 1 0");
        // Every other path is a green world.
        server.SetFallback([](const testsupport::HttpRequest&) {
            testsupport::HttpResponse r;
            r.body = ColourWorld("0 1 0");
            return r;
        });
        // The desktop's opener, as the host starts it for a web page: it only notes the URL.
        home.MakeDir("bin");
        const std::string opener = home.Path("bin/xdg-open");
        std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << opened << "'\n";
        chmod(opener.c_str(), 0755);
    }
    hosttest::HostRunSetup Setup(std::function<void()> fn) const {
        hosttest::HostRunSetup setup = hosttest::WhileRunning(std::move(fn));
        setup.env = {"PATH=" + home.Path("bin") + ":" + Env("PATH")};
        return setup;
    }
    static bool WaitCentre(const Display& d, const HostFrame& f, long colour) {
        return Display::WaitFor([&] { return Near(f.Centre(d), colour); }, 20000);
    }
    bool WaitRequest(const std::string& path, int count = 1) {
        return Display::WaitFor([&] { return server.RequestCount(path) >= count; }, 20000);
    }
    // What the desktop's opener was given, one URL a line.
    std::string Opened() const { return hosttest::ReadAll(opened); }

    const std::string red = home.Path("red.wrl");
    const std::string green = home.Path("green.wrl");
    const std::string opened = home.Path("opened");
};

// Home, End, the arrows, Delete, Backspace and the Ctrl chords edit the location bar and
// the Open URL Location dialog's edit box; Ctrl+Home only moves the caret there, and
// opens the home page from the view.
TEST_F(HostKeys, EditingKeysBelongToTheFocusedField) {
    const std::string url = server.Url("/");
    struct Case {
        const char* name;  // the world's path: /<name>.wrl
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"home", {Text("me.wrl"), Key(XK_Home), Text(url + "ho")}},
        {"ctrlhome", {Text("lhome.wrl"), Key(XK_Home, {kCtrl}), Text(url + "ctr")}},
        {"end", {Text(url + "en"), Key(XK_Home), Key(XK_End), Text("d.wrl")}},
        {"ctrlend",
         {Text(url + "ctrlen"), Key(XK_Home, {kCtrl}), Key(XK_End, {kCtrl}), Text("d.wrl")}},
        {"arrows", Join({{Text(url + "arrowswrl")}, Times(3, Key(XK_Left)), {Text(".")}})},
        {"right",
         Join({{Text(url + "rightwrl")}, Times(4, Key(XK_Left)), {Key(XK_Right), Text(".")}})},
        {"delete", Join({{Text(url + "delxete.wrl")}, Times(8, Key(XK_Left)), {Key(XK_Delete)}})},
        {"backspace", {Text(url + "backx"), Key(XK_BackSpace), Text("space.wrl")}},
        {"selectall", {Text("junk"), Key(XK_a, {kCtrl}), Text(url + "selectall.wrl")}},
        {"copy",
         {Text(url + "copy.wrl"), Key(XK_a, {kCtrl}), Key(XK_c, {kCtrl}), Text("x"),
          Key(XK_a, {kCtrl}), Key(XK_v, {kCtrl})}},
        {"cut", Join({{Text(url + "cut.wrljunk")},
                      Times(4, Key(XK_Left, {kShift})),
                      {Key(XK_x, {kCtrl})}})},
        {"undo",
         {Text(url + "undo.wrl"), Key(XK_a, {kCtrl}), Key(XK_x, {kCtrl}), Key(XK_z, {kCtrl})}},
        {"altundo",
         {Text(url + "altundo.wrl"), Key(XK_a, {kCtrl}), Key(XK_Delete),
          Key(XK_BackSpace, {kAlt})}},
        {"insertkeys",
         {Text(url + "insertkeys.wrl"), Key(XK_a, {kCtrl}), Key(XK_Insert, {kCtrl}), Text("x"),
          Key(XK_a, {kCtrl}), Key(XK_Insert, {kShift})}},
        {"shiftdelete", Join({{Text(url + "shiftdelete.wrlxy")},
                              Times(2, Key(XK_Left, {kShift})),
                              {Key(XK_Delete, {kShift})}})},
    };
    const hosttest::RunResult r =
        Run({"--start", red}, Setup([&] {
                Display d;
                ASSERT_TRUE(d);
                HostFrame f;
                ASSERT_TRUE(hosttest::FindHostFrame(d, "Tolmen - " + red, f)) << "no host window";
                ASSERT_TRUE(WaitCentre(d, f, kRed));
                for (const Case& c : cases) {
                    SCOPED_TRACE(std::string("location bar: ") + c.name);
                    // A click into the location bar, right above the view.
                    d.Click(f.x + f.w / 2, f.y - 18);
                    d.Press(XK_a, {kCtrl});
                    Play(d, c.steps);
                    d.Press(XK_Return);
                    EXPECT_TRUE(WaitRequest(std::string("/") + c.name + ".wrl"));
                }
                for (const Case& c : cases) {
                    SCOPED_TRACE(std::string("Open URL Location: ") + c.name);
                    d.MoveTo(f.x + f.w / 2, f.y + f.h / 2);
                    d.Press(XK_l, {kAlt});
                    Display::Pause(300);
                    d.Press(XK_o);
                    const Window dialog = PointInto(d, "Open URL Location");
                    ASSERT_NE(dialog, 0u);
                    d.Press(XK_a, {kCtrl});
                    Play(d, c.steps);
                    d.Press(XK_Return);
                    EXPECT_TRUE(hosttest::WaitGone(d, "Open URL Location"));
                    EXPECT_TRUE(WaitRequest(std::string("/") + c.name + ".wrl", 2));
                }
                EXPECT_EQ(Opened(), "") << "an editing key opened a page";
                // In the view Ctrl+Home is the home page's accelerator.
                d.Click(f.x + f.w / 2, f.y + f.h / 2);
                d.Press(XK_Home, {kCtrl});
                EXPECT_TRUE(Display::WaitFor([&] { return !Opened().empty(); }, 20000));
                EXPECT_EQ(Opened(), "http://www.tolmen.example/\n");
                d.Close(f.top);
            }));
    EXPECT_EQ(r.code, 0) << r.err;
}

// A fresh frame has the focus in its view: F1, Ctrl+O and Shift+F6 work before any click,
// in a full page and in a TolmenStart frame; Tab walks the location bar and the view and
// never sticks in the bar.
TEST_F(HostKeys, KeysReachAFreshFrameAndTabWalksTheBars) {
    struct Kind {
        const char* name;
        std::vector<std::string> args;
        bool locationBar;
    };
    for (const Kind& k : {Kind{"full page", {}, false}, Kind{"TolmenStart", {"--start"}, true}}) {
        SCOPED_TRACE(k.name);
        std::vector<std::string> args = k.args;
        args.push_back(red);
        const hosttest::RunResult r = Run(
            args, Setup([&] {
                Display d;
                ASSERT_TRUE(d);
                HostFrame f;
                ASSERT_TRUE(hosttest::FindHostFrame(d, "Tolmen - " + red, f)) << "no host window";
                ASSERT_TRUE(WaitCentre(d, f, kRed));
                d.MoveTo(f.x + f.w / 2, f.y + f.h / 2);
                Display::Pause(200);
                d.Press(XK_F1);
                EXPECT_TRUE(Display::WaitFor(
                    [&] { return !d.WindowsTitled("Tolmen Help").empty(); }, 20000))
                    << "F1";
                for (Window w : d.WindowsTitled("Tolmen Help")) d.Close(w);
                EXPECT_TRUE(hosttest::WaitGone(d, "Tolmen Help"));
                d.MoveTo(f.x + f.w / 2, f.y + f.h / 2);
                d.Press(XK_o, {kCtrl});
                if (PointInto(d, "Select a file")) {
                    d.Type(green);
                    d.Press(XK_Return);
                    EXPECT_TRUE(WaitCentre(d, f, kGreen)) << "the world chosen with Ctrl+O";
                } else {
                    ADD_FAILURE() << "Ctrl+O";
                }
                d.MoveTo(f.x + f.w / 2, f.y + f.h / 2);
                Display::Pause(200);
                d.Press(XK_F6, {kShift});
                EXPECT_TRUE(WaitCentre(d, f, kRed)) << "Shift+F6";
                if (k.locationBar) {
                    // Tab: the view, the location bar, the view again; Shift+Tab the other way.
                    const std::string url = server.Url("/");
                    struct Hop {
                        std::vector<Step> keys;
                        const char* world;  // typed then; requested when the bar had the focus
                        bool inBar;
                    };
                    const Hop hops[] = {
                        {{Key(XK_Tab)}, "tab", true},
                        {{Key(XK_Tab)}, "stuck", false},
                        {{Key(XK_Tab)}, "again", true},
                        {{Key(XK_Tab, {kShift})}, "stuckback", false},
                        {{Key(XK_Tab, {kShift})}, "back", true},
                    };
                    for (const Hop& h : hops) {
                        SCOPED_TRACE(h.world);
                        Play(d, h.keys);
                        d.Type(url + h.world + ".wrl");
                        d.Press(XK_Return);
                        if (h.inBar) {
                            EXPECT_TRUE(WaitRequest(std::string("/") + h.world + ".wrl"));
                        }
                    }
                    EXPECT_EQ(server.RequestCount("/stuck.wrl"), 0) << "Tab stayed in the bar";
                    EXPECT_EQ(server.RequestCount("/stuckback.wrl"), 0) << "Shift+Tab stayed";
                }
                d.Close(f.top);
            }));
        EXPECT_EQ(r.code, 0) << r.err;
    }
}

// Each letter of a menu opens one item: the added bar toggles have letters of their own,
// the items of the resources keep theirs, and End Multiuser takes no letter while no
// session runs.
TEST_F(HostKeys, MenusAnswerTheirLetters) {
    const hosttest::RunResult r =
        Run({"--start", red}, Setup([&] {
                Display d;
                ASSERT_TRUE(d);
                HostFrame f;
                ASSERT_TRUE(hosttest::FindHostFrame(d, "Tolmen - " + red, f)) << "no host window";
                const HostFrame start = f;
                auto choose = [&](KeySym menu, KeySym letter) {
                    f.PointAtView(d);
                    d.Press(menu, {kAlt});
                    Display::Pause(400);
                    d.Press(letter);
                };
                // Each step: the menu and letter pressed, and what the user sees then.
                struct Step {
                    KeySym menu, letter;
                    const char* what;
                    std::function<bool()> done;
                };
                const Step steps[] = {
                    {XK_v, XK_a, "Location Bar hides the location bar",
                     [&] {
                         f.Refresh(d);
                         return f.y < start.y && f.h > start.h;
                     }},
                    {XK_v, XK_s, "Status Bar hides the status bar",
                     [&] {
                         f.Refresh(d);
                         return f.y + f.h > start.y + start.h;
                     }},
                    {XK_m, XK_e, "End Multiuser is grey: nothing happens", nullptr},
                    {XK_v, XK_a, "Location Bar shows it again, and no pane came up",
                     [&] {
                         f.Refresh(d);
                         return f.y == start.y && f.w == start.w;
                     }},
                    {XK_v, XK_l, "Headlight opens its dialog",
                     [&] { return !d.WindowsTitled("Headlight Intensity").empty(); }},
                    {XK_v, XK_o, "Viewing Options opens its dialog",
                     [&] { return !d.WindowsTitled("Navigation and Rendering Options").empty(); }},
                };
                for (const Step& s : steps) {
                    SCOPED_TRACE(s.what);
                    choose(s.menu, s.letter);
                    if (s.done) {
                        EXPECT_TRUE(Display::WaitFor(s.done, 10000));
                    }
                    // A menu still open, or a dialog that came, goes.
                    for (const char* title :
                         {"Headlight Intensity", "Navigation and Rendering Options"})
                        for (Window w : d.WindowsTitled(title)) d.Close(w);
                    f.PointAtView(d);
                    d.Press(XK_Escape);
                }
                d.Close(f.top);
            }));
    EXPECT_EQ(r.code, 0) << r.err;
}

}  // namespace
