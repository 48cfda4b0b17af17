/*
 * Builds the bitmap for a positions-tree id from XPM data compiled in here, one switch case per
 * id; nothing is cached, so each call makes a new bitmap.
 */
#include "resources/bitmaps/PositionBitmaps.h"

#include "resources/bitmaps/box_collapsed.xpm"
#include "resources/bitmaps/box_expanded.xpm"
#include "resources/bitmaps/camera.xpm"
#include "resources/bitmaps/position_group.xpm"

wxBitmap res::LoadPositionBitmap(int id) {
    switch (id) {
        case IDI_TREE_COLLAPSED:
            return wxBitmap(box_collapsed_xpm);
        case IDI_TREE_EXPANDED:
            return wxBitmap(box_expanded_xpm);
        case IDI_POSITION_GROUP:
            return wxBitmap(position_group_xpm);
        case IDI_CAMERA_POSITION:
            return wxBitmap(camera_xpm);
        default:
            return wxBitmap();
    }
}
