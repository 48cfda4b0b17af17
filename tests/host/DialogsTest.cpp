// Each kind of frame in the real host through the dialogs it offers, opened as a user
// opens them (keys and the 3D view's menu, pressed for real with XTest): the help window
// twice, the About box, the viewing options, File > Open, and in a TolmenStart frame the
// menu bar's dialogs too. The toolkit has nothing to complain of on stderr.
#include "support/HostTest.h"
#include "support/HostWindow.h"
#include "support/XDisplay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using hosttest::HostFrame;
using hosttest::PointInto;
using hosttest::WaitGone;
using xtest::Display;

// The lines of the toolkit's own complaints.
std::vector<std::string> ToolkitWarnings(const std::string& err) {
    std::vector<std::string> found;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (line.find("Gtk-CRITICAL") != std::string::npos ||
            line.find("Gtk-WARNING") != std::string::npos ||
            line.find("GLib-GObject-CRITICAL") != std::string::npos)
            found.push_back(line);
    return found;
}

class HostDialogs : public hosttest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        if (IsSkipped()) return;
        std::ofstream(world) << hosttest::ReadAll(hosttest::Env("TOLMEN_SOURCE_DIR") +
                                                  "/examples/room.wrl");
    }
    const std::string world = home.Path("room.wrl");
};

TEST_F(HostDialogs, NoToolkitWarnings) {
    struct Kind {
        const char* name;
        std::vector<std::string> args;
        int downsToOptions;  // Down presses from the top of the view's menu to its options
        bool menuBar;
    };
    const Kind kinds[] = {{"full page", {}, 2, false},
                          {"embedded", {"--embed"}, 1, false},
                          {"TolmenStart", {"--start"}, 2, true}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        std::vector<std::string> args = k.args;
        args.push_back(world);
        std::vector<std::string> opened;
        const hosttest::RunResult r = Run(
            args, hosttest::WhileRunning([&] {
                Display d;
                ASSERT_TRUE(d);
                HostFrame f;
                ASSERT_TRUE(hosttest::FindHostFrame(d, "Tolmen - " + world, f)) << "no host window";
                // A dialog opened by keys, noted by its title and closed again.
                auto dialog = [&](const std::string& title, const std::function<void()>& open) {
                    f.PointAtView(d);
                    open();
                    if (!PointInto(d, title)) {
                        ADD_FAILURE() << "no " << title;
                        return;
                    }
                    opened.push_back(title);
                    const std::vector<Window> up = d.WindowsTitled(title);
                    for (Window w : up) d.Close(w);
                    EXPECT_TRUE(WaitGone(d, title)) << title;
                };
                auto viewMenu = [&](std::vector<KeySym> keys) {
                    return [&d, &f, keys] {
                        d.Click(f.x + f.w / 2, f.y + f.h / 2, 3);
                        Display::Pause(500);
                        for (KeySym key : keys) d.Press(key);
                        d.Press(XK_Return);
                    };
                };
                dialog("Tolmen Help", [&] { d.Press(XK_F1); });
                dialog("About Tolmen", viewMenu({XK_Up, XK_Up}));
                dialog("Navigation and Rendering Options",
                       viewMenu(std::vector<KeySym>(size_t(k.downsToOptions), XK_Down)));
                dialog("Tolmen Help", [&] { d.Press(XK_F1); });
                dialog("Select a file", [&] { d.Press(XK_o, {XK_Control_L}); });
                if (k.menuBar) {
                    auto menu = [&d](KeySym title, KeySym item) {
                        return [&d, title, item] {
                            d.Press(title, {XK_Alt_L});
                            Display::Pause(400);
                            d.Press(item);
                        };
                    };
                    dialog("Tolmen Help", menu(XK_h, XK_i));
                    dialog("About Tolmen", menu(XK_h, XK_a));
                    dialog("Navigation and Rendering Options", menu(XK_v, XK_o));
                    dialog("HTTP Proxy Address and Port", menu(XK_p, XK_p));
                    dialog("Open URL Location", menu(XK_l, XK_o));
                    dialog("URL Bookmarks", menu(XK_l, XK_v));
                    dialog("URL Bookmark", menu(XK_l, XK_a));
                    dialog("Multi-User Options", menu(XK_m, XK_p));
                    dialog("Avatar Information", menu(XK_m, XK_a));
                }
                d.Close(f.top);
            }));
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(opened.size(), k.menuBar ? 14u : 5u);
        EXPECT_EQ(ToolkitWarnings(r.err), std::vector<std::string>{});
    }
}

}  // namespace
