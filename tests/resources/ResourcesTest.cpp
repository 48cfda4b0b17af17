// The id space's tables: exact texts, one text per id, who maps what, and routing.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "resources/Commands.h"
#include "resources/Ids.h"
#include "resources/Menus.h"
#include "resources/Routing.h"
#include "resources/Strings.h"

using namespace res;

// Checks the resource tables against themselves and against fixed expectations, then the routing
// decisions. Texts are looked up by id through LoadString, Prompt and Tooltip, while command rows
// carry bit masks that say who maps a command and where it is offered. Route takes an id, the
// place it came from and whether a view is active, and names one target. The tests read the tables
// without changing them, so their order does not matter.
TEST(StringTable, EveryIdHasOneText) {
    std::set<int> seen;
    for (int i = 0; i < kStringTableSize; ++i)
        EXPECT_TRUE(seen.insert(kStringTable[i].id).second)
            << "duplicate id " << kStringTable[i].id;
    // A separate set, because an id may have both a text and a command row; it just may not appear
    // twice in the same table.
    std::set<int> cmds;
    for (int i = 0; i < kCommandCount; ++i)
        EXPECT_TRUE(cmds.insert(kCommands[i].id).second) << "duplicate command " << kCommands[i].id;
}

TEST(StringTable, TextsKeptExactly) {
    struct Case {
        int id;
        const char* prompt;
        const char* tooltip;
    };
    // The texts are compared character by character, so double blanks, a trailing blank, quotes
    // and odd spellings all count. An empty tooltip means that the text has no tooltip part.
    const Case cases[] = {
        {ID_AVATAR_TEXT, "Enable  or Disable Text Chat with this Avatar.", ""},
        {ID_AVATAR_AUDIO_TOGGLE, "Enable or Disable Audio Chat with this Avatar ", ""},
        {ID_MULTIUSER_PREFERENCES, "\"View Multiuser Preferences\"", ""},
        {IDC_NEXT_VIEW, "Move to Next View Postion", "Next View"},
        {ID_HOME_PAGE, "Go to ZEB Home Page", ""},
        {ID_COLLISION, "Turns Collision detection on or off", ""},
        {ID_CAMERA_HEIGHT, "Drag the mouse on the pad to navigate", "Navigation Pad"},
        {ID_VIEWING_OPTIONS, "Opens the Options dialog box.", "Options"},
        {ID_START_MULTIUSER, "StartMultiUserSession", "StartMultiUserSession"},
        {ID_TURN_RIGHT, "Turn Right", "Turn Right"},
        {ID_HELP_INDEX, "List Help topics", "Help Index"},
        {ID_INDICATOR_FLY, " FLY", ""},
        {ID_INDICATOR_TIME, "00:00 AM", ""},
        {ID_TIMER_IDENTIFICATION, "TIMER IDENTIFICATION", ""},
        {IDP_POSITIONS_MODIFIED,
         "The VRML position list for this file has been modified.  Do you want to save it?", ""},
        {IDS_IDLE_MESSAGE, "For Help, press F1", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Prompt(c.id), c.prompt) << c.id;
        EXPECT_EQ(Tooltip(c.id), c.tooltip) << c.id;
    }
    // LoadString hands back the raw text, here seven fields separated by newlines with the first
    // one empty, not split into prompt and tooltip.
    EXPECT_STREQ(LoadString(IDR_DUNELTYPE),
                 "\nTolmen\nTolmen\nVRML Files (*.wrl)\n.WRL\nDunel.Document\nDunel Document");
}

TEST(StringTable, NoTextAndPlaceholders) {
    // An id without text gives null, not an empty string, so callers can tell the two apart.
    for (int id : {ID_THROTTLE, ID_STILL_ANTIALIASED, ID_HUD, ID_AUDIO_DONE, ID_AVATAR_AUDIO,
                   ID_AUDIO_TEST, ID_DEFAULT_HELP, 1, IDC_FIND_AVATAR, IDC_TALK})
        EXPECT_EQ(LoadString(id), nullptr) << id;
    for (int id :
         {ID_STILL_TEXTURE_MAPPING, ID_MOTION_TEXTURE_MAPPING, ID_POSITION_SPARE, 130, 131})
        EXPECT_TRUE(IsPlaceholder(id)) << id;
    EXPECT_FALSE(IsPlaceholder(ID_MODE_WALK));
}

TEST(Routing, ViewAndFrameBeforeAndAfterFirstClick) {
    struct Case {
        int id;
        Source src;
        bool active;
        Target want;
    };
    // An active view comes first: ID_PROXY_SERVER goes to the app without one and to the view with
    // one. The context menu belongs to the view, so ID_COLLISION reaches it there even when it is
    // not active. An unknown id goes nowhere.
    const Case cases[] = {
        {ID_MODE_MODEL, Source::BarControl, false, Target::Frame},
        {ID_MODE_MODEL, Source::BarControl, true, Target::View},
        {ID_MODE_MODEL, Source::Frame, true, Target::View},
        {ID_RESET_SCENE, Source::Frame, false, Target::Frame},
        {ID_MOVE_FORWARD, Source::Frame, false, Target::None},  // view only, no active view yet
        {ID_MOVE_FORWARD, Source::Frame, true, Target::View},
        {ID_SAVE_OPTIONS, Source::Frame, true, Target::App},
        {ID_PROXY_SERVER, Source::Frame, false, Target::App},
        {ID_PROXY_SERVER, Source::Frame, true, Target::View},
        {ID_OPEN_LOCATION, Source::Frame, true, Target::Frame},
        {IDC_FIND_AVATAR, Source::TravelersBar, true, Target::Bar},
        {IDC_TALK, Source::BarControl, true, Target::Frame},
        {ID_COLLISION, Source::ContextMenu, false, Target::View},
        {ID_GO_HOME, Source::ContextMenu, true, Target::None},  // never falls through to the frame
        {ID_AVATAR_SHOW, Source::AvatarMenu, true, Target::AvatarTreeView},
        {ID_NEXT_VIEW, Source::Frame, false, Target::None},  // the button is called, not routed to
        {12345, Source::Frame, true, Target::None},
    };
    for (const Case& c : cases) EXPECT_EQ(Route(c.id, c.src, c.active), c.want) << c.id;
}

TEST(Routing, TextOnlyIdsDoNothing) {
    // Each of these ids has a command row and a text but no handler, so routing must find no
    // target for it.
    for (int id :
         {32786, 32787, 32788, 32789, 32790, 32811, 32812, 32820, 32834, 32836, 32838, 32840,
          32843, 32845, 32847, 32853, 32855, 32860, 32861, 32863, 32870, 32885, 32887, 32893}) {
        ASSERT_NE(FindCommand(id), nullptr) << id;
        EXPECT_NE(LoadString(id), nullptr) << id;
        for (bool active : {false, true})
            EXPECT_EQ(Route(id, Source::Frame, active), Target::None) << id;
    }
}

// Every id the view's context menu offers is one the view maps.
TEST(Routing, ContextMenuIdsAreViewIds) {
    for (int i = 0; i < kCommandCount; ++i) {
        // Commands from the context menu do not fall through to the frame, so an item offered
        // there that the view does not map would do nothing when chosen.
        if (kCommands[i].offeredBy & kOnContextMenu) {
            EXPECT_TRUE(kCommands[i].mappedBy & kByView) << kCommands[i].name;
        }
    }
}

TEST(Menus, EveryItemHasATableEntryAndNestingCloses) {
    for (int menu :
         {IDR_MAINFRAME, IDR_DUNELTYPE, IDR_VIEW_POPUP, IDR_AVATAR_POPUP, IDR_MULTIUSER_POPUP}) {
        const MenuItem* p = FindMenu(menu);
        ASSERT_NE(p, nullptr);
        int depth = 0;
        for (; p->kind != kEndMenu; ++p) {
            if (p->kind == kPopup) ++depth;
            if (p->kind == kEndPopup) --depth;
            // Checked after each entry, so a popup closed once too often fails at once, even if a
            // later opening would bring the count back to zero.
            ASSERT_GE(depth, 0);
            // The bounds are exclusive, so ids 57601 to 57699 are let off the command lookup;
            // popup nesting is counted before this line and so covers every entry.
            if (p->kind == kItem && p->id > 57600 && p->id < 57700) continue;  // framework ids
            if (p->kind == kItem) {
                EXPECT_NE(FindCommand(p->id), nullptr) << menu << " " << p->label;
            }
        }
        EXPECT_EQ(depth, 0) << menu;
    }
    EXPECT_EQ(FindMenu(999), nullptr);
    EXPECT_EQ(kMainAcceleratorCount, 17);
}
