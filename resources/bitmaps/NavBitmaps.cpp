/*
 * Turns a navigation picture's id into a wxBitmap made from XPM data compiled into this unit. The
 * includes bring in the pixel arrays, a constant table pairs each with its id, and the one public
 * function searches that table. Nothing is cached, so each call builds a fresh bitmap and a caller
 * that paints often does better to keep the result.
 */
#include "resources/bitmaps/NavBitmaps.h"

#include "resources/bitmaps/btn_fly_down.xpm"
#include "resources/bitmaps/btn_fly_up.xpm"
#include "resources/bitmaps/btn_model_down.xpm"
#include "resources/bitmaps/btn_model_up.xpm"
#include "resources/bitmaps/btn_options_down.xpm"
#include "resources/bitmaps/btn_options_up.xpm"
#include "resources/bitmaps/btn_positions_down.xpm"
#include "resources/bitmaps/btn_positions_up.xpm"
#include "resources/bitmaps/btn_reset_down.xpm"
#include "resources/bitmaps/btn_reset_up.xpm"
#include "resources/bitmaps/btn_walk_down.xpm"
#include "resources/bitmaps/btn_walk_up.xpm"
#include "resources/bitmaps/elev_pointer.xpm"
#include "resources/bitmaps/heading_marker.xpm"
#include "resources/bitmaps/next_view_down.xpm"
#include "resources/bitmaps/next_view_up.xpm"
#include "resources/bitmaps/pad_strip.xpm"
#include "resources/bitmaps/pitch_pointer.xpm"
#include "resources/bitmaps/prev_view_down.xpm"
#include "resources/bitmaps/prev_view_up.xpm"
#include "resources/bitmaps/status_lamps.xpm"

namespace {

struct NavPicture {
    int id;
    const char* const* xpm;
};

// The ids have gaps (336 is followed by 338), so the table is searched rather than indexed and its
// order is free. An id added to the header's enum needs a row here too: without one it still
// compiles, but loads as an invalid bitmap.
const NavPicture kPictures[] = {
    {IDB_WALK_UP, btn_walk_up_xpm},           {IDB_FLY_UP, btn_fly_up_xpm},
    {IDB_MODEL_UP, btn_model_up_xpm},         {IDB_POSITIONS_UP, btn_positions_up_xpm},
    {IDB_OPTIONS_UP, btn_options_up_xpm},     {IDB_RESET_UP, btn_reset_up_xpm},
    {IDB_WALK_DOWN, btn_walk_down_xpm},       {IDB_FLY_DOWN, btn_fly_down_xpm},
    {IDB_MODEL_DOWN, btn_model_down_xpm},     {IDB_POSITIONS_DOWN, btn_positions_down_xpm},
    {IDB_OPTIONS_DOWN, btn_options_down_xpm}, {IDB_RESET_DOWN, btn_reset_down_xpm},
    {IDB_PREV_VIEW_UP, prev_view_up_xpm},     {IDB_PREV_VIEW_DOWN, prev_view_down_xpm},
    {IDB_NEXT_VIEW_UP, next_view_up_xpm},     {IDB_NEXT_VIEW_DOWN, next_view_down_xpm},
    {IDI_HEADING_MARKER, heading_marker_xpm}, {IDB_ELEV_POINTER, elev_pointer_xpm},
    {IDB_PITCH_POINTER, pitch_pointer_xpm},   {IDB_PAD_STRIP, pad_strip_xpm},
    {IDB_STATUS_LAMPS, status_lamps_xpm},
};

}  // namespace

namespace res {

wxBitmap LoadNavBitmap(int id) {
    for (const NavPicture& p : kPictures)
        if (p.id == id) return wxBitmap(p.xpm);
    return wxBitmap();
}

}  // namespace res
