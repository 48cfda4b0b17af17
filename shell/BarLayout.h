// The frame's hand layout as plain arithmetic, so it can be checked without windows.
// Coordinates are the frame window's client coordinates; the eight navigation-bar
// buttons are in the navigation bar's coordinates.
#pragma once

namespace shell {

struct BarRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const BarRect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

struct BarLayoutInput {
    int cx = 0, cy = 0;           // client size of the frame's window
    bool navAids = true;          // navigation bar, pads and buttons
    bool hud = true;              // pad bar shown
    bool multiUserPanes = false;  // chat and travelers bars shown
    int chatHeight = 0;           // the chat bar's height
    bool statusBar = false;       // status bar shown
    int statusHeight = 0;
    bool urlBar = false;  // location bar shown
    int urlHeight = 0;
};

struct BarLayout {
    // Pad offset, left group start and right group offset of the navigation bar.
    int px = 0, bx = 0, r = 0;
    int tw = 0, ch = 0, nh = 0, sh = 0, uh = 0;
    BarRect view, urlBar, statusBar, chatBar, travelersBar, navBar, padBar;
    // In the navigation bar.
    BarRect reset, walk, model, fly, prevView, positions, nextView, options;
};

constexpr int kTravelersWidth = 180;
constexpr int kNavBarHeight = 30;
constexpr int kPadBarWidth = 184;
constexpr int kPadBarHeight = 70;
constexpr int kNavButtonY = 2;

// The location bar and the status bar take their room when shown: the view sits
// between them and the navigation bar sits above the status bar.
BarLayout ComputeBarLayout(const BarLayoutInput& in);

}  // namespace shell
