// The string table's texts, exactly as the resources carry them.
#include "resources/Strings.h"

#include <cstring>

namespace res {

// Each text is a prompt, optionally followed by a newline and a tooltip; 32852 has a prompt only.
// Rows are grouped by subject and not sorted by id (32857 comes before 32780), so a search has to
// go through them in turn. The ids are plain numbers and the names beside them are only comments,
// so a changed id constant must be carried over here by hand. Fill converts prompts from UTF-8, so
// text outside ASCII must be written in that encoding.
const StringEntry kStringTable[] = {
    // Commands.
    {32770, "Open a URL Location\nOpen Location"},                // ID_OPEN_LOCATION
    {32771, "Reload the current URL location\nReload Location"},  // ID_RELOAD_LOCATION
    {32772, "Find a URL Location\nFind Location"},                // ID_FIND_LOCATION
    {32773, "Move forward through the URL location history\nForward Location"},  // ID_GO_FORWARD
    {32774, "Move back through the URL location history\nBack Location"},        // ID_GO_BACK
    {32775, "Move to the home URL location\nHome Location"},                     // ID_GO_HOME
    {32776, "Stop downloading the current URL Location\nStop Download"},         // ID_STOP_DOWNLOAD
    {32777, "View the URL location bookmark list\nView Bookmark List"},          // ID_BOOKMARK_LIST
    {32778, "Open a URL Location\nOpen Location"},                               // ID_LOCATION_OPEN
    {32781, "Toggle the URL Location bar on or off\nToggle Location"},           // ID_LOCATION_BAR
    {32791,
     "Toggle autoloading of inline images on or off\nToggle Image Autoload"},  // ID_AUTOLOAD_IMAGES
    {32792, "Save option selections to disk\nSave Options"},                   // ID_SAVE_OPTIONS
    {32842, "Adds a bookmark to the URL history list\nAdd Bookmark"},          // ID_ADD_BOOKMARK
    {32852, "Go to ZEB Home Page"},                                            // ID_HOME_PAGE
    {32857, "Sets an alternate IP address for the proxy server\nProxy Server"},  // ID_PROXY_SERVER
    {32780, "Toggle the navigation tool on or off\nToggle Navigation"},  // ID_NAVIGATION_AIDS
    {32782, "Switch viewer to model mode\nModel Mode"},                  // ID_MODE_MODEL
    {32783, "Switch viewer to walk-through mode\nWalk Mode"},            // ID_MODE_WALK
    {32784, "Switch viewer to fly mode\nFly Mode"},                      // ID_MODE_FLY
    {32793, "Move forward through scene\nForward"},                      // ID_MOVE_FORWARD
    {32794, "Move backward through scene\nBack"},                        // ID_MOVE_BACK
    {32795, "Move left through scene\nLeft"},                            // ID_MOVE_LEFT
    {32796, "Move right through scene\nRight"},                          // ID_MOVE_RIGHT
    {32797, "Move up through scene\nUp"},                                // ID_MOVE_UP
    {32798, "Move down through scene\nDown"},                            // ID_MOVE_DOWN
    {32799, "Turn left\nTurn Left"},                                     // ID_TURN_LEFT
    {32800, "Turn Right\nTurn Right"},                                   // ID_TURN_RIGHT
    {32801, "Tilt scene to the left\nTilt Left"},                        // ID_TILT_LEFT
    {32802, "Tilt the scene to the right\nTilt Right"},                  // ID_TILT_RIGHT
    {32803, "Tilt the scene up\nTilt Up"},                               // ID_TILT_UP
    {32804, "Tilt the scene down\nTilt Down"},                           // ID_TILT_DOWN
    {32805, "Look up\nLook Up"},                                         // ID_LOOK_UP
    {32806, "Look down\nLook Down"},                                     // ID_LOOK_DOWN
    {32807, "Reset camera to look along the original view plane\nReset Look"},  // ID_LOOK_RESET
    {32808, "Zoom in\nZoom In"},                                                // ID_ZOOM_IN
    {32809, "Zoom out\nZoom Out"},                                              // ID_ZOOM_OUT
    {32810, "Reset zoom to original value\nReset Zoom"},                        // ID_ZOOM_RESET
    {32813, "Restore the original viewing point\nRestore Scene"},               // ID_RESET_SCENE
    {32820, "Restore Starting Viewpoint"},  // ID_RESTORE_VIEWPOINT
    {32850,
     "Point and click left mouse button to move to specified location"},  // ID_POINT_AND_CLICK
    {32786, "Render the scene using wire frame models\nWire Frame"},      // ID_RENDER_WIRE_FRAME
    {32787, "Render the scene using flat shading"},                       // ID_RENDER_FLAT
    {32788, "Render the scene using Gouraud shading\nGouraud Shading"},   // ID_RENDER_GOURAUD
    {32789, "Render scene using Phong shading\nPhong Shading"},           // ID_RENDER_PHONG
    {32790, "Toggle antialiasing on or off\nToggle Antialiasing"},        // ID_RENDER_ANTIALIAS
    {32811,
     "Render the scene showing only the bounding boxes of the objects\nRender Bounding Boxes"},  // ID_RENDER_BOUNDING_BOXES
    {32812,
     "Render the scene showing only the vertices of the objects\nRender Vertices"},  // ID_RENDER_VERTICES
    {32821,
     "Renders the scene by drawing the object bounding boxes\nBounding Boxes"},  // ID_STILL_BOUNDING_BOXES
    {32822,
     "Renders the scene using hidden line drawing\nHidden Line Drawing"},  // ID_STILL_HIDDEN_LINE
    {32823,
     "Renders the scene using wire frame drawing\nWire Frame Drawing"},  // ID_STILL_WIRE_FRAME
    {32824, "Renders the scene using flat shading\nFlat Shading"},       // ID_STILL_FLAT
    {32825, "Renders the scene using smooth shading\nSmooth Shading"},   // ID_STILL_SMOOTH
    {32827,
     "Renders the scene by drawing the object bounding boxes\nBounding Boxes"},  // ID_MOTION_BOUNDING_BOXES
    {32828,
     "Renders the scene using wire frame drawing\nWire Frame Drawing"},  // ID_MOTION_WIRE_FRAME
    {32829,
     "Renders the scene using hidden line drawing\nHidden Line Drawing"},  // ID_MOTION_HIDDEN_LINE
    {32830, "Renders the scene using flat shading\nFlat Shading"},         // ID_MOTION_FLAT
    {32831, "Renders the scene using smooth shading\nSmooth Shading"},     // ID_MOTION_SMOOTH
    {32832, "Turns antialiased drawing on or off\nAntialiasing"},          // ID_ANTIALIASING
    {32834, "Adjusts the scale of the objects in the VRML world\nScaling"},  // ID_SCALING
    {32835, "Scales the objects in the VRML world\nScale"},                  // ID_SCALE
    {32848, "\" \""},                                  // ID_STILL_TEXTURE_MAPPING: placeholder
    {32849, "\" \""},                                  // ID_MOTION_TEXTURE_MAPPING: placeholder
    {1005, "Opens the Options dialog box.\nOptions"},  // ID_VIEWING_OPTIONS
    {32833, "Sets the distance moved each step\nMovement Speed"},  // ID_MOVEMENT_SPEED
    {32836,
     "Turns camera collision detection on or off\nCollision Detection"},  // ID_CAMERA_COLLISION
    {32837, "Turns Collision detection on or off"},                       // ID_COLLISION
    {32838, "Turns gravity in walk mode on or off\nGravity"},             // ID_WALK_GRAVITY
    {32839, "Turns gravity in walk mode on or off\nGravity"},             // ID_GRAVITY
    {32840, "Turns automatic forward movement on or off\nThrottle"},      // ID_AUTO_FORWARD
    {32851, "Turns the headlight on or off\nTurn On/Off"},                // ID_HEADLIGHT
    {32853, "Edit the color and intensity of the headlight\nEdit Headlight"},  // ID_EDIT_HEADLIGHT
    {32855,
     "Sets the camera height when gravity is turned on\nCamera Height"},  // ID_GRAVITY_HEIGHT
    {32856, "Drag the mouse on the pad to navigate\nNavigation Pad"},     // ID_CAMERA_HEIGHT
    {32858, "Toggles the sound effects on or off.\nSound Effects"},       // ID_SOUND_EFFECTS
    {59392, "Show or hide the toolbar\nToggle ToolBar"},                  // ID_VIEW_TOOLBAR
    {59393, "Show or hide the status bar\nToggle StatusBar"},             // ID_VIEW_STATUS_BAR
    {32843,
     "Adds a new position in the VRML movement position list\nAdd Position"},  // ID_ADD_POSITION
    {32844, "Add new viewpoint to the scene."},                                // ID_ADD_VIEW
    {32845,
     "View the list of saved positions in the VRML world\nView Positions"},  // ID_VIEW_POSITIONS
    {32846,
     "View a list of positions in the current VRML world\nView Position List"},  // ID_SELECT_POSITIONS
    {32847, "\" \""},                                           // ID_POSITION_SPARE: placeholder
    {32854, "Move to previous view"},                           // ID_EDIT_PREVIOUS_VIEW
    {32859, "Move to next view position"},                      // ID_NEXT_VIEW
    {32860, "Add new view to world"},                           // ID_ADD_VIEW_TO_WORLD
    {32861, "Move to next view\nNext View"},                    // ID_MOVE_NEXT_VIEW
    {32862, "Move to Previous View\nPrevious View"},            // ID_PREVIOUS_VIEW
    {32863, "Add new View"},                                    // ID_ADD_NEW_VIEW
    {32864, "StartMultiUserSession\nStartMultiUserSession"},    // ID_START_MULTIUSER
    {32865, "Add new Avatar"},                                  // ID_ADD_AVATAR_TEST
    {32866, "Move Avatar Test"},                                // ID_MOVE_AVATAR_TEST
    {32867, "End MultiUserSession\nEnd MultiUserSession"},      // ID_END_MULTIUSER
    {32868, "Remove Avatar Test"},                              // ID_REMOVE_AVATAR_TEST
    {32869, "Multiuser Setup\nMultiuser Setup"},                // ID_MULTIUSER_OPTIONS
    {32870, "Open Chat Window"},                                // ID_OPEN_CHAT
    {32885, "Enable Audio Chat with this Avatar"},              // ID_AVATAR_AUDIO_ENABLE
    {32886, "Enable  or Disable Text Chat with this Avatar."},  // ID_AVATAR_TEXT
    {32887, "Enable or Disable Audio Chat with this Avatar "},  // ID_AVATAR_AUDIO_TOGGLE
    {32888, "Remove or Add Avatar to scene."},                  // ID_AVATAR_SHOW
    {32889, "Display Avatar Information."},                     // ID_AVATAR_INFO_SHOW
    {32891, "Edit Avatar Information"},                         // ID_AVATAR_INFO
    {32893, "\"View Multiuser Preferences\""},                  // ID_MULTIUSER_PREFERENCES
    {57600, "Create a new document\nNew"},                      // ID_FILE_NEW
    {57601, "Open an existing document\nOpen"},                 // ID_FILE_OPEN
    {57606, "Change the printer and printing options\nPrint Setup"},  // ID_FILE_PRINT_SETUP
    {57607, "Print the active document\nPrint"},                      // ID_FILE_PRINT
    {57609, "Display full pages\nPrint Preview"},                     // ID_FILE_PRINT_PREVIEW
    {57664, "Display program information, version number and copyright\nAbout"},  // ID_APP_ABOUT
    {57665, "Quit the application; prompts to save documents\nExit"},             // ID_APP_EXIT
    {57666, "List Help topics\nHelp Index"},                                      // ID_HELP_INDEX
    {57668, "Display instructions about how to use help\nHelp"},                  // ID_HELP_USING
    {57669, "Display help for clicked on buttons, menus and windows\nHelp"},      // ID_CONTEXT_HELP
    {57670, "Display help for current task or command\nHelp"},                    // ID_HELP
    // Windows and controls of the bars.
    {25008, "Move to Next View Postion\nNext View"},           // IDC_NEXT_VIEW
    {25009, "Move to previous view position\nPrevious View"},  // IDC_PREV_VIEW
    {25001, "Click or click and hold the mouse here to navigate.\nNavigation Pad"},  // IDC_NAV_PAD
    {25003, "Click to change direction\nRotation control"},      // IDC_HORIZON_PAD
    {25006, "Click to Look up or down\nLook Up/Dn Pad"},         // IDC_LOOKUP_PAD
    {25007, "Click to change camera height\nElevation Pad"},     // IDC_ELEV_PAD
    {25002, "Click to change direction\nHeading Indicator"},     // IDC_HEADING_INDICATOR
    {25004, "Click to change speed\nMovement Speed Indicator"},  // IDC_SPEED_INDICATOR
    {25005, "Tolmen Logo"},                                      // IDC_LOGO
    // Status-bar indicators: the initial text, which also sets the pane's width.
    {59136, "EXT"},        // ID_INDICATOR_EXT
    {59137, "CAP"},        // ID_INDICATOR_CAPS
    {59138, "NUM"},        // ID_INDICATOR_NUM
    {59139, "SCRL"},       // ID_INDICATOR_SCRL
    {59140, "OVR"},        // ID_INDICATOR_OVR
    {59141, "REC"},        // ID_INDICATOR_REC
    {59142, "MODEL"},      // ID_INDICATOR_MODE
    {59143, "WALK"},       // ID_INDICATOR_WALK
    {59144, " FLY"},       // ID_INDICATOR_FLY
    {59145, "Gravity"},    // ID_INDICATOR_GRAVITY
    {59146, "Collision"},  // ID_INDICATOR_COLLISION
    {59147, "00:00 AM"},   // ID_INDICATOR_TIME
    // Timers.
    {61446, "TIMER IDENTIFICATION"},  // ID_TIMER_IDENTIFICATION
    // Application and document strings.
    {128, "Tolmen"},  // IDR_MAINFRAME
    {129,
     "\nTolmen\nTolmen\nVRML Files (*.wrl)\n.WRL\nDunel.Document\nDunel Document"},  // IDR_DUNELTYPE
    {130, "\" \""},                                                                  // placeholder
    {131, "\" \""},                                                                  // placeholder
    {57344, "Tolmen"},                                 // IDS_APP_TITLE
    {57345, "For Help, press F1"},                     // IDS_IDLE_MESSAGE
    {57346, "Select an object on which to get Help"},  // IDS_HELP_MODE_MESSAGE
    {59148,
     "The VRML position list for this file has been modified.  Do you want to save it?"},  // IDP_POSITIONS_MODIFIED
};
// Computed from the array, so it follows when rows are added or removed. LoadString does not need
// it, because its range loop takes the bound from the array type.
const int kStringTableSize = int(sizeof(kStringTable) / sizeof(kStringTable[0]));

// Returns the whole stored text, with the newline and tooltip still in it; Prompt and Tooltip cut
// it into parts. The pointer refers to a string literal, so it stays valid for the whole run and
// must not be freed. Entries with more than two fields, such as 129 with seven, have to be read
// through this function and split by the caller.
const char* LoadString(int id) {
    // A linear scan that stops at the first match: if an id were entered twice, the later row
    // would never be found. Different ids may share one text, as 32838 and 32839 do, so a text
    // does not lead back to a single id. Building a menu runs this scan once for each command
    // item, through Prompt.
    for (const StringEntry& e : kStringTable)
        if (e.id == id) return e.text;
    // Null means that the id has no row, which a caller can tell apart from a row with an empty
    // text. Prompt and Tooltip give up that difference and return an empty string.
    return nullptr;
}

// Gives the part before the first newline, or the whole text when there is none: 32770 gives "Open
// a URL Location" and 32852 gives "Go to ZEB Home Page". Fill uses the result as a menu item's
// help text. Spaces are kept as stored, so 59144 gives " FLY" with its leading space. For 129,
// whose text starts with a newline, the result is empty.
std::string Prompt(int id) {
    const char* t = LoadString(id);
    // An unknown id must leave here, because both strchr and the std::string constructor need a
    // non-null pointer. The empty result lets Fill add an item that has no row in the table
    // without a check of its own.
    if (!t) return {};
    // Only the first newline matters; later ones belong to the second part.
    const char* nl = std::strchr(t, '\n');
    // The two-pointer form copies the characters from t up to but not including nl, so the newline
    // is dropped. For 32808, "Zoom in\nZoom In", nl is t + 7 and the result is the seven
    // characters "Zoom in".
    return nl ? std::string(t, nl) : std::string(t);
}

// Gives the part after the first newline: 32770 gives "Open Location". A text without a newline
// has no tooltip, and the result is then empty rather than the prompt, so a caller that wants the
// prompt as a substitute must ask Prompt for it. An unknown id also gives an empty string, so the
// two cases look the same to the caller.
std::string Tooltip(int id) {
    const char* t = LoadString(id);
    // Same guard as in Prompt: the search below must not be given a null pointer.
    if (!t) return {};
    const char* nl = std::strchr(t, '\n');
    // Copies from the character after the newline to the end of the text. If the newline were the
    // last character, nl + 1 would point at the terminating zero and the result would be empty.
    // Further newlines are kept: for 129 the result starts with "Tolmen" and still holds six
    // fields separated by newlines.
    return nl ? std::string(nl + 1) : std::string();
}

// Tells whether an id's text is the dummy made of a quote, a space and a quote, as for 32847,
// 32848, 32849, 130 and 131. Prompt does not filter these and returns the three characters as they
// are, so a caller that does not want to show them has to ask here first.
bool IsPlaceholder(int id) {
    // Uses the raw text, so the comparison covers the whole entry and not just its prompt part.
    const char* t = LoadString(id);
    // The null test comes first because strcmp needs a valid string; an unknown id is therefore no
    // placeholder but simply false. The match must be exact: 32893 also begins and ends with a
    // quote, but it has words between them and gives false.
    return t && std::strcmp(t, "\" \"") == 0;
}

}  // namespace res
