/*
 * Computes every bar's rectangle from the client size and the visible bars. Heights of hidden bars
 * become 0 first, so the later subtractions need no further cases. The navigation bar, pads and
 * buttons come last and keep zero rectangles without navigation aids.
 */
#include "shell/BarLayout.h"

#include <algorithm>

namespace {
// Clamps sizes, not positions: a tiny window gives empty rectangles, possibly at negative
// coordinates.
shell::BarRect Rect(int x, int y, int w, int h) {
    shell::BarRect r;
    r.x = x;
    r.y = y;
    r.w = std::max(w, 0);
    r.h = std::max(h, 0);
    return r;
}
}  // namespace

shell::BarLayout shell::ComputeBarLayout(const shell::BarLayoutInput& in) {
    shell::BarLayout L;
    const int cx = in.cx, cy = in.cy;
    L.tw = in.multiUserPanes ? shell::kTravelersWidth : 0;
    L.ch = in.multiUserPanes ? in.chatHeight : 0;
    L.nh = in.navAids ? shell::kNavBarHeight : 0;
    L.sh = in.statusBar ? in.statusHeight : 0;
    L.uh = in.urlBar ? in.urlHeight : 0;

    if (in.urlBar) L.urlBar = Rect(0, 0, cx, L.uh);
    if (in.statusBar) L.statusBar = Rect(0, cy - L.sh, cx, L.sh);
    if (in.multiUserPanes) {
        L.chatBar = Rect(0, cy - L.sh - L.ch, cx, L.ch);
        L.travelersBar = Rect(cx - shell::kTravelersWidth, L.uh, shell::kTravelersWidth,
                              cy - L.uh - L.sh - L.ch);
    }
    L.view = Rect(0, L.uh, cx - L.tw, cy - L.uh - L.nh - L.sh - L.ch);
    if (!in.navAids) return L;

    const int w = cx - L.tw;
    L.px = (w / 2 > 93) ? w / 2 - 93 : 0;
    L.navBar = Rect(0, cy - L.nh - L.sh - L.ch, w, L.nh);
    L.padBar = Rect(L.px, cy - 71 - L.sh - L.ch, shell::kPadBarWidth, shell::kPadBarHeight);

    L.bx = (L.px > 130) ? L.px - 130 : 10;
    const int y = shell::kNavButtonY;
    L.reset = Rect(L.bx, y, 45, 22);
    L.walk = Rect(L.bx + 52, y, 22, 22);
    L.model = Rect(L.bx + 73, y, 22, 22);
    L.fly = Rect(L.bx + 94, y, 22, 22);

    // In a narrow bar the right group is placed from the right edge. With w = 400, px is 107 and r
    // is 400 - 245 = 155, so the group starts at 262 and ends at 388, 12 short of the edge.
    if (L.bx == 10)
        L.r = (L.px + 10 + 442 > w) ? w - (L.px + 10 + 128) : 10;
    else
        L.r = 195;
    const int rx = L.px + L.r;
    L.prevView = Rect(rx, y, 22, 22);
    L.positions = Rect(rx + 22, y, 30, 22);
    L.nextView = Rect(rx + 52, y, 22, 22);
    L.options = Rect(rx + 81, y, 45, 22);
    return L;
}
