// The one id space shared by the frame, the 3D view, the application object and
// the controls: command ids, window and control ids, status-bar indicators, timers
// and the string/menu resource ids. Values are fixed (the string table, the menus
// and the accelerators are keyed by them); never renumber.
//
// Who maps each command (view = CDunelView, frame = CMainFrame, app = CPluginApp,
// "+U" = also an update handler) is noted beside it; the texts are in Strings.h,
// the routing rules in Routing.h.
//
// The frame's do-nothing handler for 1 uses platform::IDOK (platform/MessageBox.h),
// which has the value 1; it is not repeated here so the two never clash.
#pragma once

// ---- Location (URL) commands --------------------------------------------------
constexpr int ID_OPEN_LOCATION = 32770;    // frame +U
constexpr int ID_RELOAD_LOCATION = 32771;  // frame +U
constexpr int ID_FIND_LOCATION = 32772;    // frame +U
constexpr int ID_GO_FORWARD = 32773;       // view; frame +U       (context menu)
constexpr int ID_GO_BACK = 32774;          // view; frame +U       (context menu)
constexpr int ID_GO_HOME = 32775;          // frame +U
constexpr int ID_STOP_DOWNLOAD = 32776;    // frame +U
constexpr int ID_BOOKMARK_LIST = 32777;    // frame +U
constexpr int ID_LOCATION_OPEN = 32778;    // none
constexpr int ID_LOCATION_BAR = 32781;     // frame +U
constexpr int ID_AUTOLOAD_IMAGES = 32791;  // frame +U
constexpr int ID_SAVE_OPTIONS = 32792;     // app
constexpr int ID_ADD_BOOKMARK = 32842;     // frame +U
constexpr int ID_HOME_PAGE = 32852;        // view; frame
constexpr int ID_PROXY_SERVER = 32857;     // view; app

// ---- Viewer modes, motion and scene -------------------------------------------
constexpr int ID_NAVIGATION_AIDS = 32780;    // view; frame +U       (context menu)
constexpr int ID_MODE_MODEL = 32782;         // view +U; frame +U    (nav bar, context menu)
constexpr int ID_MODE_WALK = 32783;          // view +U; frame +U    (nav bar, context menu)
constexpr int ID_MODE_FLY = 32784;           // view +U; frame +U    (nav bar, context menu)
constexpr int ID_MOVE_FORWARD = 32793;       // view +U
constexpr int ID_MOVE_BACK = 32794;          // view +U
constexpr int ID_MOVE_LEFT = 32795;          // view +U
constexpr int ID_MOVE_RIGHT = 32796;         // view +U
constexpr int ID_MOVE_UP = 32797;            // view +U
constexpr int ID_MOVE_DOWN = 32798;          // view +U
constexpr int ID_TURN_LEFT = 32799;          // view +U
constexpr int ID_TURN_RIGHT = 32800;         // view +U
constexpr int ID_TILT_LEFT = 32801;          // view +U
constexpr int ID_TILT_RIGHT = 32802;         // view +U
constexpr int ID_TILT_UP = 32803;            // view +U
constexpr int ID_TILT_DOWN = 32804;          // view +U
constexpr int ID_LOOK_UP = 32805;            // view +U
constexpr int ID_LOOK_DOWN = 32806;          // view +U
constexpr int ID_LOOK_RESET = 32807;         // view +U
constexpr int ID_ZOOM_IN = 32808;            // view +U
constexpr int ID_ZOOM_OUT = 32809;           // view +U
constexpr int ID_ZOOM_RESET = 32810;         // view +U
constexpr int ID_RESET_SCENE = 32813;        // view; frame          (nav bar, context menu)
constexpr int ID_RESTORE_VIEWPOINT = 32820;  // none
constexpr int ID_THROTTLE = 32841;           // view +U
constexpr int ID_POINT_AND_CLICK = 32850;    // view; frame

// ---- Rendering (draw styles) ----------------------------------------------------
constexpr int ID_RENDER_WIRE_FRAME = 32786;       // none
constexpr int ID_RENDER_FLAT = 32787;             // none
constexpr int ID_RENDER_GOURAUD = 32788;          // none
constexpr int ID_RENDER_PHONG = 32789;            // none
constexpr int ID_RENDER_ANTIALIAS = 32790;        // none
constexpr int ID_RENDER_BOUNDING_BOXES = 32811;   // none
constexpr int ID_RENDER_VERTICES = 32812;         // none
constexpr int ID_STILL_BOUNDING_BOXES = 32821;    // view +U
constexpr int ID_STILL_HIDDEN_LINE = 32822;       // view +U
constexpr int ID_STILL_WIRE_FRAME = 32823;        // view +U
constexpr int ID_STILL_FLAT = 32824;              // view +U
constexpr int ID_STILL_SMOOTH = 32825;            // view +U
constexpr int ID_STILL_ANTIALIASED = 32826;       // view +U
constexpr int ID_MOTION_BOUNDING_BOXES = 32827;   // view +U
constexpr int ID_MOTION_WIRE_FRAME = 32828;       // view +U
constexpr int ID_MOTION_HIDDEN_LINE = 32829;      // view +U
constexpr int ID_MOTION_FLAT = 32830;             // view +U
constexpr int ID_MOTION_SMOOTH = 32831;           // view +U
constexpr int ID_ANTIALIASING = 32832;            // view +U
constexpr int ID_SCALING = 32834;                 // none
constexpr int ID_SCALE = 32835;                   // view +U
constexpr int ID_STILL_TEXTURE_MAPPING = 32848;   // view +U
constexpr int ID_MOTION_TEXTURE_MAPPING = 32849;  // view +U

// ---- Viewer options and the frame's toggles -------------------------------------
constexpr int ID_VIEWING_OPTIONS = 1005;    // view; frame          (nav bar, context menu)
constexpr int ID_MOVEMENT_SPEED = 32833;    // view +U
constexpr int ID_CAMERA_COLLISION = 32836;  // none
constexpr int ID_COLLISION = 32837;         // view +U; frame       (context menu)
constexpr int ID_WALK_GRAVITY = 32838;      // none
constexpr int ID_GRAVITY = 32839;           // view +U; frame       (context menu)
constexpr int ID_AUTO_FORWARD = 32840;      // none
constexpr int ID_HEADLIGHT = 32851;         // view +U; frame       (context menu)
constexpr int ID_EDIT_HEADLIGHT = 32853;    // none
constexpr int ID_GRAVITY_HEIGHT = 32855;    // none
constexpr int ID_CAMERA_HEIGHT = 32856;     // view +U
constexpr int ID_SOUND_EFFECTS = 32858;     // view +U
constexpr int ID_HUD = 32884;               // view; frame
constexpr int ID_VIEW_TOOLBAR = 59392;      // frame +U
constexpr int ID_VIEW_STATUS_BAR = 59393;   // frame +U

// ---- Camera positions -------------------------------------------------------------
constexpr int ID_ADD_POSITION = 32843;        // none
constexpr int ID_ADD_VIEW = 32844;            // view +U; frame      (context menu)
constexpr int ID_VIEW_POSITIONS = 32845;      // none
constexpr int ID_SELECT_POSITIONS = 32846;    // view; frame         (nav bar, context menu)
constexpr int ID_POSITION_SPARE = 32847;      // none
constexpr int ID_EDIT_PREVIOUS_VIEW = 32854;  // view +U
constexpr int ID_NEXT_VIEW = 32859;           // view; CNextViewButton (context menu)
constexpr int ID_ADD_VIEW_TO_WORLD = 32860;   // none
constexpr int ID_MOVE_NEXT_VIEW = 32861;      // none
constexpr int ID_PREVIOUS_VIEW = 32862;       // view; CPrevViewButton (context menu)
constexpr int ID_ADD_NEW_VIEW = 32863;        // none

// ---- Multi-user -------------------------------------------------------------------
// 1 (IDOK): frame, a handler that does nothing (see platform::IDOK).
constexpr int IDC_FIND_AVATAR = 1000;       // CTravelersBar (its own map; never reaches the frame)
constexpr int IDC_TALK = 1002;              // frame
constexpr int ID_START_MULTIUSER = 32864;   // view; frame
constexpr int ID_ADD_AVATAR_TEST = 32865;   // view
constexpr int ID_MOVE_AVATAR_TEST = 32866;  // view
constexpr int ID_END_MULTIUSER = 32867;     // view; frame
constexpr int ID_REMOVE_AVATAR_TEST = 32868;     // view
constexpr int ID_MULTIUSER_OPTIONS = 32869;      // view; frame
constexpr int ID_OPEN_CHAT = 32870;              // none
constexpr int ID_AUDIO_DONE = 32872;             // posted to the frame and the audio test dialog
constexpr int ID_AVATAR_AUDIO_ENABLE = 32885;    // none
constexpr int ID_AVATAR_TEXT = 32886;            // CAvatarTreeView  (avatar tree popup)
constexpr int ID_AVATAR_AUDIO_TOGGLE = 32887;    // none
constexpr int ID_AVATAR_SHOW = 32888;            // CAvatarTreeView  (avatar tree popup)
constexpr int ID_AVATAR_INFO_SHOW = 32889;       // CAvatarTreeView  (avatar tree popup)
constexpr int ID_AVATAR_AUDIO = 32890;           // CAvatarTreeView  (avatar tree popup)
constexpr int ID_AVATAR_INFO = 32891;            // view; frame
constexpr int ID_AUDIO_TEST = 32892;             // view; frame
constexpr int ID_MULTIUSER_PREFERENCES = 32893;  // none

// ---- Standard framework command ids ------------------------------------------------
constexpr int ID_FILE_NEW = 57600;            // app (standard)
constexpr int ID_FILE_OPEN = 57601;           // app (own handler before the standard one)
constexpr int ID_FILE_CLOSE = 57602;          // menu 129 only
constexpr int ID_FILE_SAVE = 57603;           // menu 129, accelerator
constexpr int ID_FILE_SAVE_AS = 57604;        // menu 129 only
constexpr int ID_FILE_PRINT_SETUP = 57606;    // app (standard)
constexpr int ID_FILE_PRINT = 57607;          // view (standard)
constexpr int ID_FILE_PRINT_PREVIEW = 57609;  // view (standard)
constexpr int ID_FILE_MRU_FILE1 = 57616;      // menu 129 only ("Recent File")
constexpr int ID_EDIT_COPY = 57634;           // accelerator only
constexpr int ID_EDIT_CUT = 57635;            // accelerator only
constexpr int ID_EDIT_PASTE = 57637;          // accelerator only
constexpr int ID_EDIT_UNDO = 57643;           // accelerator only
constexpr int ID_WINDOW_ARRANGE = 57649;      // menu 129 only
constexpr int ID_APP_ABOUT = 57664;           // view; app            (context menu)
constexpr int ID_APP_EXIT = 57665;            // app (standard)
constexpr int ID_HELP_INDEX = 57666;          // frame (own handler before the standard one)
constexpr int ID_HELP_USING = 57668;          // frame (standard)
constexpr int ID_CONTEXT_HELP = 57669;        // frame (standard)
constexpr int ID_HELP = 57670;                // view; frame (own handler before the standard one)
constexpr int ID_DEFAULT_HELP = 57671;        // frame (standard)

// ---- Windows and controls ------------------------------------------------------------
constexpr int AFX_IDW_STATUS_BAR =
    59393;  // status bar (only when the frame's status-bar flag is set)
constexpr int AFX_IDW_PANE_FIRST = 59648;  // the 3D view, CDunelView
// Bars: the window id of each bar is its dialog template id.
constexpr int IDD_URL_BAR = 134;         // URL location bar, CUrlDialogBar
constexpr int IDD_NAVIGATION_BAR = 316;  // navigation bar (plain dialog bar)
constexpr int IDD_PAD_BAR = 414;         // pad bar (plain dialog bar)
constexpr int IDD_CHAT_BAR = 437;        // chat bar, CChatDialogBar
constexpr int IDD_TRAVELERS_BAR = 438;   // travelers bar, CTravelersBar
// The navigation bar's six CNavBitmapButton controls carry the command ids
// ID_MODE_MODEL, ID_MODE_WALK, ID_MODE_FLY, ID_RESET_SCENE, ID_SELECT_POSITIONS and
// ID_VIEWING_OPTIONS as their control ids.
constexpr int IDC_NAV_PAD = 25001;            // "CPad", CPad, pad bar
constexpr int IDC_HEADING_INDICATOR = 25002;  // no window is made with this id
constexpr int IDC_HORIZON_PAD = 25003;  // "ArtificialHorizonPad", CArtificialHorizonPad, pad bar
constexpr int IDC_SPEED_INDICATOR = 25004;  // no window
constexpr int IDC_LOGO = 25005;             // no window; the URL bar's size handler looks for it
constexpr int IDC_LOOKUP_PAD = 25006;       // "Lookup", CLookupPad, pad bar
constexpr int IDC_ELEV_PAD = 25007;         // "ElevPad", CElevPad, pad bar
constexpr int IDC_NEXT_VIEW = 25008;        // "NextView", CNextViewButton, navigation bar
constexpr int IDC_PREV_VIEW = 25009;        // "PrevView", CPrevViewButton, navigation bar

namespace res {

// Window names of the custom controls (the names they are created with).
constexpr const char* kNavPadWindowName = "CPad";
constexpr const char* kHorizonPadWindowName = "ArtificialHorizonPad";
constexpr const char* kLookupPadWindowName = "Lookup";
constexpr const char* kElevPadWindowName = "ElevPad";
constexpr const char* kNextViewWindowName = "NextView";
constexpr const char* kPrevViewWindowName = "PrevView";

}  // namespace res

// ---- Status-bar indicators ------------------------------------------------------------
// The status bar's panes, in this order: message pane (0), gravity, collision, mode, time.
constexpr int ID_SEPARATOR = 0;
constexpr int ID_INDICATOR_EXT = 59136;
constexpr int ID_INDICATOR_CAPS = 59137;
constexpr int ID_INDICATOR_NUM = 59138;
constexpr int ID_INDICATOR_SCRL = 59139;
constexpr int ID_INDICATOR_OVR = 59140;
constexpr int ID_INDICATOR_REC = 59141;
constexpr int ID_INDICATOR_MODE = 59142;       // view's update handler; initial "MODEL"
constexpr int ID_INDICATOR_WALK = 59143;       // in no indicator array
constexpr int ID_INDICATOR_FLY = 59144;        // in no indicator array
constexpr int ID_INDICATOR_GRAVITY = 59145;    // view's update handler; initial "Gravity"
constexpr int ID_INDICATOR_COLLISION = 59146;  // view's update handler; initial "Collision"
constexpr int ID_INDICATOR_TIME = 59147;       // frame's update handler; initial "00:00 AM"
namespace res {

constexpr int kStatusIndicators[] = {ID_SEPARATOR, ID_INDICATOR_GRAVITY, ID_INDICATOR_COLLISION,
                                     ID_INDICATOR_MODE, ID_INDICATOR_TIME};
constexpr int kStatusIndicatorCount = 5;

}  // namespace res

// ---- Timers (id of a timer on the named window) ------------------------------------------
constexpr int ID_TIMER_VIEW = 21234;       // the 3D view, 10 ms
constexpr int ID_TIMER_NAV_PAD = 32000;    // the move pad CPad, 10 ms
constexpr int ID_TIMER_PREV_VIEW = 32003;  // the previous-view button, 20 ms
constexpr int ID_TIMER_NEXT_VIEW = 32103;  // the next-view button, 20 ms
constexpr int ID_TIMER_SPINNER = 32010;  // each value spinner of the viewing-options dialog, 100 ms
constexpr int ID_TIMER_IDENTIFICATION = 61446;  // the frame; killed on close, never set
namespace res {

constexpr int kViewTimerPeriodMs = 10;
constexpr int kNavPadTimerPeriodMs = 10;
constexpr int kViewButtonTimerPeriodMs = 20;
constexpr int kSpinnerTimerPeriodMs = 100;

}  // namespace res

// ---- Resource ids --------------------------------------------------------------------------
constexpr int IDR_MAINFRAME = 128;             // title string, menu 128, accelerator table 128
constexpr int IDR_DUNELTYPE = 129;             // document-type string, menu 129
constexpr int IDR_VIEW_POPUP = 422;            // menu
constexpr int IDR_AVATAR_POPUP = 537;          // menu
constexpr int IDR_MULTIUSER_POPUP = 546;       // menu
constexpr int IDS_APP_TITLE = 57344;           // "Tolmen"
constexpr int IDS_IDLE_MESSAGE = 57345;        // "For Help, press F1"
constexpr int IDS_HELP_MODE_MESSAGE = 57346;   // "Select an object on which to get Help"
constexpr int IDP_POSITIONS_MODIFIED = 59148;  // loaded by no code

namespace res {

// ---- Ids as wx sees them ------------------------------------------------------------------
// wx takes window, menu and command ids only below 32767 (it asserts otherwise), and
// keeps 4999..5999 for its own. Every id of this space that is 32767 or more goes to
// wx through WxId and comes back through CommandId; smaller ids pass unchanged:
//   32767..40959 -> 8191..16383   (the system's commands, 32770..32893)
//   57344..61951 -> 16384..20991  (framework ids: 57600.., indicators 59136..,
//                                  59392/59393, the view pane 59648, timer 61446)
// Neither image meets an id below 32767 that the system uses (1, 128..1090, 21234,
// 25001..25009, 32000..32103), so a wx id can always be read back.
constexpr int WxId(int id) {
    return (id >= 57344 && id <= 61951)   ? id - 40960
           : (id >= 32767 && id <= 40959) ? id - 24576
                                          : id;
}
constexpr int CommandId(int wxId) {
    return (wxId >= 16384 && wxId <= 20991)  ? wxId + 40960
           : (wxId >= 8191 && wxId <= 16383) ? wxId + 24576
                                             : wxId;
}

}  // namespace res
static_assert(res::CommandId(res::WxId(ID_MODE_WALK)) == ID_MODE_WALK, "command ids round-trip");
static_assert(res::CommandId(res::WxId(ID_FILE_OPEN)) == ID_FILE_OPEN, "framework ids round-trip");
static_assert(res::CommandId(res::WxId(ID_TIMER_IDENTIFICATION)) == ID_TIMER_IDENTIFICATION,
              "timer id round-trips");
static_assert(res::CommandId(res::WxId(AFX_IDW_PANE_FIRST)) == AFX_IDW_PANE_FIRST,
              "pane id round-trips");
static_assert(res::WxId(ID_VIEWING_OPTIONS) == 1005 && res::WxId(ID_TIMER_VIEW) == ID_TIMER_VIEW &&
                  res::CommandId(ID_TIMER_VIEW) == ID_TIMER_VIEW &&
                  res::CommandId(IDC_NAV_PAD) == IDC_NAV_PAD,
              "small ids pass unchanged both ways");
