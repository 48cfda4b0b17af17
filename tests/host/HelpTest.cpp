// Help in the real host, through the real libtolmen.so, which comes into the process
// after the host has started wx: F1 opens the help window in a full-page frame, an
// embedded one and a TolmenStart frame, and Help > Index does in the last, where a wx
// assertion box used to open instead.
#include "support/HostProcess.h"
#include "support/XDisplay.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using hosttest::Env;

class HostHelp : public ::testing::Test {
protected:
    void SetUp() override {
        if (Env("DISPLAY").empty()) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        // The world's path names this test's window among any others on the display.
        std::ofstream(world) << hosttest::ReadAll(Env("TOLMEN_SOURCE_DIR") + "/examples/room.wrl");
    }
    const hosttest::HostHome home{"host-help"};
    const std::string tmp = home.Path();
    const std::string world = home.Path("room.wrl");
};

TEST_F(HostHelp, HelpOpensInEveryKindOfFrame) {
    struct Case {
        const char* kind;
        std::vector<std::string> args;
        bool menu;  // a TolmenStart frame has the menu bar
    };
    const Case cases[] = {{"full page", {}, false},
                          {"embedded", {"--embed"}, false},
                          {"TolmenStart", {"--start"}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<std::string> args = c.args;
        args.push_back(world);
        std::vector<std::string> books;
        const hosttest::HostExit x = hosttest::RunHost(tmp, args, [&] {
            xtest::Display d;
            ASSERT_TRUE(d);
            const Window frame = d.WaitForWindow("Tolmen - " + world);
            ASSERT_NE(frame, 0u);
            xtest::Display::Pause(1500);  // the world arrives
            int fx = 0, fy = 0, fw = 0, fh = 0;
            d.Rect(frame, fx, fy, fw, fh);
            // A press into the 3D view (the embedded one sits inside the page), then F1.
            d.Click(fx + fw / 2, fy + fh / 2);
            d.Key(XK_F1);
            EXPECT_TRUE(xtest::Display::WaitFor(
                [&] { return d.WindowsTitled("Tolmen Help").size() == 1; }, 20000))
                << "no help window after F1";
            for (Window w : d.WindowsTitled("Tolmen Help")) books.push_back(d.Title(w));
            if (c.menu) {
                // The help window lies over the frame (no window manager here): closed,
                // then Help > Index from the frame's menu bar opens the frame's book.
                for (Window w : d.WindowsTitled("Tolmen Help")) d.Close(w);
                EXPECT_TRUE(xtest::Display::WaitFor(
                    [&] { return d.WindowsTitled("Tolmen Help").empty(); }, 20000));
                d.Click(fx + fw / 2, fy + fh / 2);
                d.Key(XK_h, true);  // Help
                xtest::Display::Pause(300);
                d.Key(XK_i);  // Index
                EXPECT_TRUE(xtest::Display::WaitFor(
                    [&] { return d.WindowsTitled("Tolmen Help").size() == 1; }, 20000))
                    << "no help window after Help > Index";
                for (Window w : d.WindowsTitled("Tolmen Help")) books.push_back(d.Title(w));
            }
            d.Close(frame);
        });
        EXPECT_EQ(x.code, 0) << x.err;
        // wx's own assertion (its box would have stood where the help window is).
        EXPECT_EQ(x.err.find("FORCE_WXHTML_MODULES"), std::string::npos) << x.err;
        EXPECT_EQ(x.err.find("Assert failure"), std::string::npos) << x.err;
        ASSERT_EQ(books.size(), c.menu ? 2u : 1u);
        // F1 opens the view's book; the menu's Index the frame's own.
        if (c.menu) {
            EXPECT_NE(books[0], books[1]);
        }
    }
}

}  // namespace
