#include "platform/Paint.h"

#include <wx/window.h>

#include <algorithm>

#ifdef __WXGTK3__
#include <gtk/gtk.h>
#endif

bool platform::PaintIsForOwnSurface(const wxWindow& window) {
#ifdef __WXGTK3__
    cairo_t* cr = window.GTKPaintContext();
    GdkWindow* own = window.GTKGetDrawingWindow();
    // Outside a toolkit paint (or before the window is realised) there is only the one.
    if (!cr || !own) return true;
    // The toolkit's own rule for a widget with windows of its own: draw a window only
    // when the paint's surface is the native window it is shown in.
    return gtk_cairo_should_draw_window(cr, own) != FALSE;
#else
    (void)window;
    return true;
#endif
}

bool platform::NativeWindowHasItsSize(const wxWindow& window) {
#ifdef __WXGTK3__
    GdkWindow* own = window.GTKGetDrawingWindow();
    if (!own) return false;
    // A window of no width or height is shown 1 x 1.
    const wxSize size = window.GetClientSize();
    return gdk_window_get_width(own) == std::max(1, size.x) &&
           gdk_window_get_height(own) == std::max(1, size.y);
#else
    (void)window;
    return true;
#endif
}
