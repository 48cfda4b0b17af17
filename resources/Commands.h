// Which classes map each id of the id space, and where a plug-in instance offers
// it. The frame's and the view's owners bind their handlers from this table, and
// Routing.h decides from it which handler a command reaches.
#pragma once

namespace res {

// Classes with a handler for an id.
enum MappedBy : unsigned {
    kByView = 1u << 0,            // CDunelView
    kByFrame = 1u << 1,           // CMainFrame
    kByApp = 1u << 2,             // CPluginApp
    kByNextViewButton = 1u << 3,  // CNextViewButton (called by the view, never routed to)
    kByPrevViewButton = 1u << 4,  // CPrevViewButton (called by the view, never routed to)
    kByTravelersBar = 1u << 5,    // CTravelersBar, in its own map
    kByAvatarTreeView = 1u << 6,  // CAvatarTreeView, from its popup menu
    kPosted = 1u << 7,            // posted as a message (ID_AUDIO_DONE), not a command
};

// Where a plug-in instance offers the id to the user.
enum OfferedBy : unsigned {
    kOnNavBar = 1u << 0,        // a bitmap button of the navigation bar
    kOnContextMenu = 1u << 1,   // the view's context menu
    kOnAvatarMenu = 1u << 2,    // the avatar tree's popup menu
    kOnMultiuserBar = 1u << 3,  // a control of a multi-user bar
    kInResources = 1u << 4,     // only in the menu and accelerator resources
};

struct CommandInfo {
    int id;
    const char* name;    // the id's symbol in resources/Ids.h
    unsigned mappedBy;   // MappedBy: classes with a command handler
    unsigned updateBy;   // MappedBy: classes that also have an update handler
    unsigned offeredBy;  // OfferedBy
};

extern const CommandInfo kCommands[];
extern const int kCommandCount;

// The entry of an id, or nullptr when the id is no command of the table.
const CommandInfo* FindCommand(int id);

}  // namespace res
