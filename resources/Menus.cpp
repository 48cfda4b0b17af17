// Menu and accelerator resources, item for item (spellings as the menus carry them).
#include "resources/Menus.h"

#include "resources/Ids.h"

namespace res {
namespace {

// Opens a nested level that a matching End() must close. The id is 0 because a popup sends no
// command. Fill reads only kInactive on a popup; kGrayed works only on an Item.
constexpr MenuItem Popup(const char* label, unsigned flags = 0) {
    return {kPopup, 0, label, flags};
}
// Closes the innermost open Popup(). One too few pulls the following entries into the submenu; one
// too many at the top level makes BuildMenuBar stop there and drop the menus after it.
constexpr MenuItem End() {
    return {kEndPopup, 0, nullptr, 0};
}
constexpr MenuItem Sep() {
    return {kSeparator, 0, nullptr, 0};
}
// The id is stored as Ids.h defines it; Fill converts it with WxId, so 32783 here becomes 8207 in
// the wx menu. A tab in the label separates the text from the shortcut.
constexpr MenuItem Item(int id, const char* label, unsigned flags = 0) {
    return {kItem, id, label, flags};
}
// Ends every table. The tables carry no length, so without this entry Fill would read past the end
// of the array.
constexpr MenuItem Done() {
    return {kEndMenu, 0, nullptr, 0};
}

// Six top-level popups, each one menu of the bar. View Positions is nested: its End() returns to
// the View menu, so Reset Scene lands in View. The four kChecked entries become check items that
// start ticked, the others plain items.
const MenuItem kMainFrameMenu[] = {
    Popup("&File"),
    Item(ID_FILE_OPEN, "&Open...\tCtrl+O"),
    Sep(),
    Item(ID_APP_EXIT, "E&xit"),
    End(),
    Popup("&Location"),
    Item(ID_OPEN_LOCATION, "&Open"),
    Item(ID_RELOAD_LOCATION, "&Reload"),
    Sep(),
    Item(ID_GO_FORWARD, "&Foward", kGrayed),
    Item(ID_GO_BACK, "&Back", kGrayed),
    Item(ID_GO_HOME, "&Home"),
    Sep(),
    Item(ID_STOP_DOWNLOAD, "&Stop download"),
    Sep(),
    Item(ID_ADD_BOOKMARK, "&Add new bookmark"),
    Item(ID_BOOKMARK_LIST, "&View bookmark list"),
    End(),
    Popup("&View"),
    Item(ID_VIEW_TOOLBAR, "&Toolbar"),
    Item(ID_NAVIGATION_AIDS, "&Navigation Aids"),
    Item(ID_HUD, "&Hud", kChecked),
    Sep(),
    Item(ID_MODE_MODEL, "&Model"),
    Item(ID_MODE_WALK, "&Walk"),
    Item(ID_MODE_FLY, "&Fly"),
    Sep(),
    Item(ID_HEADLIGHT, "Head&light"),
    Item(ID_COLLISION, "&Collision Detection", kChecked),
    Item(ID_GRAVITY, "&Gravity", kChecked),
    Item(ID_SOUND_EFFECTS, "Sound &Effects", kChecked),
    Sep(),
    Popup("&View Positions"),
    Item(ID_NEXT_VIEW, "&Next View"),
    Item(ID_EDIT_PREVIOUS_VIEW, "&Previous View"),
    Item(ID_ADD_VIEW, "&Add View"),
    Item(ID_SELECT_POSITIONS, "&Select Positions"),
    End(),
    Item(ID_RESET_SCENE, "&Reset Scene"),
    Sep(),
    Item(ID_VIEWING_OPTIONS, "Viewing &Options"),
    End(),
    Popup("&Preferences"),
    Item(ID_PROXY_SERVER, "&Proxy Server"),
    End(),
    Popup("&Multiuser"),
    Item(ID_MULTIUSER_OPTIONS, "&Preferences"),
    Item(ID_AVATAR_INFO, "&Avatar Information"),
    Sep(),
    Item(ID_AUDIO_TEST, "Audio &Test"),
    Sep(),
    Item(ID_START_MULTIUSER, "&Start Multiuser"),
    Item(ID_END_MULTIUSER, "&End Multiuser"),
    End(),
    Popup("&Help"),
    Item(ID_HELP_INDEX, "&Index"),
    Sep(),
    Item(ID_APP_ABOUT, "&About Tolmen..."),
    End(),
    Done(),
};

// Nesting goes three deep here: Options, Rendering, then Still or In Motion. The two End() in a
// row after In Motion close it and Rendering, so Headlight is again a child of Options, where
// kInactive disables the whole submenu. No entry has kChecked, so Collision Detection and Gravity
// are plain items here but check items in the main frame's menu.
const MenuItem kDocTypeMenu[] = {
    Popup("&File"),
    Item(ID_FILE_OPEN, "&Open...\tCtrl+O"),
    Item(ID_FILE_CLOSE, "&Close"),
    Item(ID_FILE_SAVE, "&Save\tCtrl+S"),
    Item(ID_FILE_SAVE_AS, "Save &As..."),
    Sep(),
    Item(ID_FILE_PRINT, "&Print...\tCtrl+P"),
    Item(ID_FILE_PRINT_PREVIEW, "Print Pre&view"),
    Item(ID_FILE_PRINT_SETUP, "P&rint Setup..."),
    Sep(),
    Item(ID_FILE_MRU_FILE1, "Recent File", kGrayed),
    Sep(),
    Item(ID_APP_EXIT, "E&xit"),
    End(),
    Popup("&Location"),
    Item(ID_OPEN_LOCATION, "&Open"),
    Item(ID_RELOAD_LOCATION, "&Reload"),
    Item(ID_FIND_LOCATION, "&Find"),
    Sep(),
    Item(ID_GO_FORWARD, "F&oward"),
    Item(ID_GO_BACK, "&Back"),
    Item(ID_GO_HOME, "&Home"),
    Sep(),
    Item(ID_STOP_DOWNLOAD, "&Stop download"),
    Sep(),
    Item(ID_ADD_BOOKMARK, "&Add new bookmark"),
    Item(ID_BOOKMARK_LIST, "&View bookmark list"),
    End(),
    Popup("&Navigation"),
    Item(ID_MODE_MODEL, "&Model"),
    Item(ID_MODE_WALK, "&Walk"),
    Item(ID_MODE_FLY, "&Fly"),
    Sep(),
    Item(ID_ADD_VIEW, "&Add new position"),
    Item(ID_SELECT_POSITIONS, "&View position list"),
    End(),
    Popup("&View"),
    Item(ID_VIEW_STATUS_BAR, "&Status Bar"),
    Item(ID_NAVIGATION_AIDS, "&Navigation"),
    Item(ID_LOCATION_BAR, "&Tool Bar"),
    Sep(),
    Item(ID_WINDOW_ARRANGE, "&Arrange Icons"),
    End(),
    Popup("&Options"),
    Item(ID_AUTOLOAD_IMAGES, "&Autoload Images"),
    Item(ID_PROXY_SERVER, "&Proxy Server"),
    Sep(),
    Item(ID_COLLISION, "&Collision Detection"),
    Item(ID_GRAVITY, "&Gravity"),
    Item(ID_THROTTLE, "&Throttle"),
    Item(ID_SOUND_EFFECTS, "&Sound Effects"),
    Sep(),
    Popup("&Rendering"),
    Popup("&Still"),
    Item(ID_STILL_BOUNDING_BOXES, "&Bounding Boxes"),
    Item(ID_STILL_WIRE_FRAME, "&Wire Frame"),
    Item(ID_STILL_HIDDEN_LINE, "&Hidden Line"),
    Item(ID_STILL_FLAT, "&Flat"),
    Item(ID_STILL_SMOOTH, "&Smooth"),
    Sep(),
    Item(ID_STILL_TEXTURE_MAPPING, "&Texture Mapping"),
    End(),
    Popup("&In Motion"),
    Item(ID_MOTION_BOUNDING_BOXES, "&Bounding Boxes"),
    Item(ID_MOTION_WIRE_FRAME, "&Wire Frame"),
    Item(ID_MOTION_HIDDEN_LINE, "&Hidden Line"),
    Item(ID_MOTION_FLAT, "&Flat"),
    Item(ID_MOTION_SMOOTH, "&Smooth"),
    Sep(),
    Item(ID_MOTION_TEXTURE_MAPPING, "&Texture Mapping"),
    End(),
    End(),
    Popup("&Headlight", kInactive),
    Item(ID_HEADLIGHT, "&On"),
    Item(ID_EDIT_PREVIOUS_VIEW, "&Edit"),
    End(),
    Item(ID_MOVEMENT_SPEED, "&Movement Speed"),
    Item(ID_CAMERA_HEIGHT, "Cam&era Height"),
    End(),
    Popup("&Help"),
    Item(ID_HELP_INDEX, "&Index"),
    Item(ID_HELP_USING, "&Using Help"),
    Sep(),
    Item(ID_APP_ABOUT, "&About Tolmen..."),
    End(),
    Done(),
};

// No popup wraps these items, so BuildPopupMenu starts at the first one and BuildMenuBar gives
// nullptr for this table.
const MenuItem kViewPopupMenu[] = {
    Item(ID_MODE_MODEL, "Model"),
    Item(ID_MODE_WALK, "Walk"),
    Item(ID_MODE_FLY, "Fly"),
    Item(ID_COLLISION, "Colision Detection", kChecked),
    Item(ID_GRAVITY, "Gravity", kChecked),
    Item(ID_NEXT_VIEW, "Next View"),
    Item(ID_EDIT_PREVIOUS_VIEW, "Previous View"),
    Item(ID_ADD_VIEW, "Add View"),
    Item(ID_RESTORE_VIEWPOINT, "Reset Scene"),
    Item(ID_SELECT_POSITIONS, "View Positions"),
    Item(ID_VIEWING_OPTIONS, "Options"),
    Item(ID_START_MULTIUSER, "Start Multiuser", kGrayed),
    Item(ID_MULTIUSER_OPTIONS, "Multi User Options", kGrayed),
    Item(ID_ADD_AVATAR_TEST, "Add Avatar Test"),
    Item(ID_MOVE_AVATAR_TEST, "Move Avatar Test"),
    Item(ID_REMOVE_AVATAR_TEST, "Remov Avatar Test"),
    Item(ID_END_MULTIUSER, "End Multiuser", kGrayed),
    Done(),
};

// BuildPopupMenu skips the outer popup entry and stops at its End(), so entries placed between
// End() and Done() would not appear.
const MenuItem kAvatarPopupMenu[] = {
    Popup("Avatar Options"),
    Item(ID_AVATAR_AUDIO, "Audio"),
    Item(ID_AVATAR_TEXT, "Text"),
    Item(ID_AVATAR_SHOW, "Avatar"),
    Item(ID_AVATAR_INFO_SHOW, "Avatar Info."),
    End(),
    Done(),
};

// Carries the same five command ids as the main frame's Multiuser menu, but as a separate list: a
// command added to one does not appear in the other.
const MenuItem kMultiuserPopupMenu[] = {
    Popup("Multiuser Preferences"),
    Item(ID_MULTIUSER_OPTIONS, "&Preferences"),
    Item(ID_START_MULTIUSER, "&Start Multiuser"),
    Item(ID_END_MULTIUSER, "&End Multiuser"),
    Item(ID_AVATAR_INFO, "&Avatar Information"),
    Item(ID_AUDIO_TEST, "Audio &Test"),
    End(),
    Done(),
};

}  // namespace

// Takes the resource id itself, not its WxId form, and gives a pointer into a static table that
// the caller must not free. A new table needs a case here, or the builders return nullptr for it.
const MenuItem* FindMenu(int menuId) {
    switch (menuId) {
        case IDR_MAINFRAME:
            return kMainFrameMenu;
        case IDR_DUNELTYPE:
            return kDocTypeMenu;
        case IDR_VIEW_POPUP:
            return kViewPopupMenu;
        case IDR_AVATAR_POPUP:
            return kAvatarPopupMenu;
        case IDR_MULTIUSER_POPUP:
            return kMultiuserPopupMenu;
        default:
            return nullptr;
    }
}

// Keys are VK_ codes or capital letters; 86 is the code of 'V'. A command may have several rows,
// as Paste does with Ctrl+V and Shift+Insert. Modifiers separate rows with the same key: F6 goes
// forward, Shift+F6 back. A new key other than a letter needs a case in WxKey.
const AccelEntry kMainAccelerators[] = {
    {kCtrl, 'C', ID_EDIT_COPY},
    {kCtrl, 'O', ID_FILE_OPEN},
    {kCtrl, 'P', ID_FILE_PRINT},
    {kCtrl, 'S', ID_FILE_SAVE},
    {kCtrl, 86, ID_EDIT_PASTE},
    {kAlt, VK_BACK, ID_EDIT_UNDO},
    {kShift, VK_DELETE, ID_EDIT_CUT},
    {0, VK_F1, ID_HELP},
    {kShift, VK_F1, ID_CONTEXT_HELP},
    {0, VK_F6, ID_GO_FORWARD},
    {kShift, VK_F6, ID_GO_BACK},
    {kCtrl, VK_HOME, ID_HOME_PAGE},
    {kCtrl, VK_INSERT, ID_EDIT_COPY},
    {kShift, VK_INSERT, ID_EDIT_PASTE},
    {0, VK_RETURN, 1},  // IDOK: the frame's handler does nothing
    {kCtrl, 'X', ID_EDIT_CUT},
    {kCtrl, 'Z', ID_EDIT_UNDO},
};
// Counted from the array, 17 rows now, because the table has no closing entry and
// AcceleratorEntries loops up to this number.
const int kMainAcceleratorCount = int(sizeof(kMainAccelerators) / sizeof(kMainAccelerators[0]));

}  // namespace res
