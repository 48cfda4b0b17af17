// The frame's hand layout, computed without windows.
#include "shell/BarLayout.h"

#include <gtest/gtest.h>

namespace {

// Checks the rectangles that ComputeBarLayout returns, by arithmetic alone. Each test starts from
// a FullPage input, whose fields other than the size keep their defaults, switches on what it
// needs and compares the result with hand-worked numbers. The width cases share one parameterised
// body; the other tests cover the side panes, the location and status bars, a frame without
// navigation aids and a window too small for its bars.
shell::BarLayoutInput FullPage(int cx, int cy = 480) {
    shell::BarLayoutInput in;
    in.cx = cx;
    in.cy = cy;
    return in;
}

struct WidthCase {
    int cx;
    // In each row prevX is px + r, as in 107 + 155 = 262 at width 400.
    int px, bx, r, prevX;
};

class LayoutWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(LayoutWidth, PadOffsetAndButtonGroups) {
    const WidthCase c = GetParam();
    const shell::BarLayout L = shell::ComputeBarLayout(FullPage(c.cx));
    EXPECT_EQ(L.px, c.px);
    EXPECT_EQ(L.bx, c.bx);
    EXPECT_EQ(L.r, c.r);
    EXPECT_EQ(L.prevView.x, c.prevX);
    // The groups hang together the same way at every width.
    EXPECT_EQ(L.reset, (shell::BarRect{c.bx, 2, 45, 22}));
    EXPECT_EQ(L.walk.x, c.bx + 52);
    EXPECT_EQ(L.model.x, c.bx + 73);
    EXPECT_EQ(L.fly.x, c.bx + 94);
    EXPECT_EQ(L.positions, (shell::BarRect{c.prevX + 22, 2, 30, 22}));
    EXPECT_EQ(L.nextView, (shell::BarRect{c.prevX + 52, 2, 22, 22}));
    EXPECT_EQ(L.options, (shell::BarRect{c.prevX + 81, 2, 45, 22}));
    // The pad bar ends one pixel above the bottom edge (409 + 70 = 479) and shares rows with the
    // navigation bar, which starts at 450.
    EXPECT_EQ(L.padBar, (shell::BarRect{c.px, 480 - 71, 184, 70}));
    EXPECT_EQ(L.navBar, (shell::BarRect{0, 450, c.cx, 30}));
    EXPECT_EQ(L.view, (shell::BarRect{0, 0, c.cx, 450}));
}

// Rows with px above 130 expect bx = px - 130 and r = 195. The others expect bx = 10 and prevX =
// cx - 138, so options ends 12 pixels inside the window: 262 + 126 = 388 at width 400.
INSTANTIATE_TEST_SUITE_P(Widths, LayoutWidth,
                         ::testing::Values(
                             // 400: px 107, bx 10, 107 + 452 > 400 so r = 400 - 245.
                             WidthCase{400, 107, 10, 155, 262},
                             // 800: px 307, bx 177, r 195.
                             WidthCase{800, 307, 177, 195, 502},
                             // 180 and less: the pad bar at the left edge.
                             WidthCase{180, 0, 10, 42, 42}, WidthCase{150, 0, 10, 12, 12},
                             // 186 is the last width whose half (93) is not more than 93.
                             WidthCase{187, 0, 10, 49, 49}, WidthCase{188, 1, 10, 49, 50},
                             // 448 is where px passes 130.
                             WidthCase{448, 131, 1, 195, 326}));

TEST(Layout, MultiUserPanesNarrowViewAndNavigationBar) {
    shell::BarLayoutInput in = FullPage(800);
    in.multiUserPanes = true;
    in.chatHeight = 133;
    const shell::BarLayout L = shell::ComputeBarLayout(in);
    // The travelers bar takes the right 180 pixels and stops at y 347, where the chat bar begins
    // across the full 800.
    EXPECT_EQ(L.travelersBar, (shell::BarRect{620, 0, 180, 480 - 133}));
    EXPECT_EQ(L.chatBar, (shell::BarRect{0, 480 - 133, 800, 133}));
    EXPECT_EQ(L.view, (shell::BarRect{0, 0, 620, 480 - 30 - 133}));
    EXPECT_EQ(L.navBar, (shell::BarRect{0, 480 - 30 - 133, 620, 30}));
    // The pads centre over the narrowed width: 620 / 2 - 93.
    EXPECT_EQ(L.px, 217);
    EXPECT_EQ(L.padBar.y, 480 - 71 - 133);
}

TEST(Layout, LocationAndStatusBarsGetTheirRoom) {
    shell::BarLayoutInput in = FullPage(640);
    in.urlBar = true;
    in.urlHeight = 31;
    in.statusBar = true;
    in.statusHeight = 24;
    const shell::BarLayout L = shell::ComputeBarLayout(in);
    EXPECT_EQ(L.urlBar, (shell::BarRect{0, 0, 640, 31}));
    EXPECT_EQ(L.statusBar, (shell::BarRect{0, 480 - 24, 640, 24}));
    // The navigation bar sits on the status bar, the view between the two bars.
    EXPECT_EQ(L.navBar, (shell::BarRect{0, 480 - 24 - 30, 640, 30}));
    EXPECT_EQ(L.view, (shell::BarRect{0, 31, 640, 480 - 31 - 30 - 24}));
    // The three bars must touch without gap or overlap: 31 + 395 = 426, then 426 + 30 = 456.
    EXPECT_EQ(L.view.y + L.view.h, L.navBar.y);
    EXPECT_EQ(L.navBar.y + L.navBar.h, L.statusBar.y);
    EXPECT_EQ(L.padBar.y, 480 - 71 - 24);
}

TEST(Layout, EmbeddedFrameHasOnlyTheView) {
    shell::BarLayoutInput in = FullPage(300, 200);
    in.navAids = false;
    const shell::BarLayout L = shell::ComputeBarLayout(in);
    EXPECT_EQ(L.view, (shell::BarRect{0, 0, 300, 200}));
    EXPECT_EQ(L.navBar, shell::BarRect{});
    EXPECT_EQ(L.padBar, shell::BarRect{});
    // Only the panes shrink this view: 300 - 180 = 120 and 200 - 50 = 150, with no 30 taken off
    // for a navigation bar.
    in.multiUserPanes = true;
    in.chatHeight = 50;
    EXPECT_EQ(shell::ComputeBarLayout(in).view, (shell::BarRect{0, 0, 120, 150}));
}

TEST(Layout, TinyWindowNeverGivesNegativeSizes) {
    shell::BarLayoutInput in = FullPage(10, 12);
    in.urlBar = true;
    in.urlHeight = 30;
    in.statusBar = true;
    in.statusHeight = 20;
    in.multiUserPanes = true;
    in.chatHeight = 100;
    // Plain subtraction would make the view 10 - 180 = -170 wide, so sizes have to be clamped. The
    // loop checks w and h, not positions.
    const shell::BarLayout L = shell::ComputeBarLayout(in);
    for (const shell::BarRect& r :
         {L.view, L.navBar, L.padBar, L.chatBar, L.travelersBar, L.statusBar}) {
        EXPECT_GE(r.w, 0);
        EXPECT_GE(r.h, 0);
    }
}

}  // namespace
