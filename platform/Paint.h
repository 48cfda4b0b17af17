// Which surface a paint is for. On GTK a window without a native window of its own is
// drawn into its parent's surface: when that surface is repainted, the toolkit asks every
// window in the damaged region to paint its part, children with native windows (a GL
// canvas) included. Such a child's pixels are in its own native window, which that paint
// neither damaged nor draws: the child has nothing to paint then. Its own repaints, and
// every expose of its native window by the X server, are paints of its own surface.
#pragma once

class wxWindow;

namespace platform {

// Inside a paint handler of `window`: true when the paint draws the surface that shows
// `window` (its own native window, or the native ancestor it is drawn into); false when
// the toolkit is painting another window's surface that `window` merely overlaps.
bool PaintIsForOwnSurface(const wxWindow& window);

// Whether the native window that shows `window` has the size the toolkit gave `window`. A
// window is made at 1 x 1 and takes its size only when the toolkit lays it out, later
// than its size events say.
bool NativeWindowHasItsSize(const wxWindow& window);

}  // namespace platform
