// The five menus and the accelerator table as data. Menus.cpp holds the items in
// order; MenuBuild.h turns them into wx objects. No console code needs wx for them.
#pragma once

namespace res {

enum MenuItemKind : unsigned char { kItem, kSeparator, kPopup, kEndPopup, kEndMenu };
enum MenuItemFlags : unsigned char { kGrayed = 1, kChecked = 2, kInactive = 4 };

// One line of a menu. A kPopup opens a submenu whose items follow up to its
// kEndPopup. Labels mark the mnemonic with '&' and the shortcut text after '\t'.
struct MenuItem {
    MenuItemKind kind;
    int id;             // command id (kItem), 0 otherwise
    const char* label;  // kItem and kPopup
    unsigned flags;     // MenuItemFlags
};

// The items of menu IDR_MAINFRAME, IDR_DUNELTYPE, IDR_VIEW_POPUP, IDR_AVATAR_POPUP or
// IDR_MULTIUSER_POPUP, ended by kEndMenu; nullptr for any other id. The top level of
// 128 and 129 is a list of popups (a menu bar); 422 is a plain list; 537 and 546 are
// one popup each.
const MenuItem* FindMenu(int menuId);

// Accelerator modifiers.
enum AccelFlags : unsigned char { kCtrl = 1, kShift = 2, kAlt = 4 };
// Virtual key codes the table uses (letters and digits are their ASCII capitals).
enum VKey : int {
    VK_BACK = 0x08,
    VK_RETURN = 0x0D,
    VK_HOME = 0x24,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
    VK_F6 = 0x75,
};

struct AccelEntry {
    unsigned flags;  // AccelFlags
    int key;         // VKey or 'A'..'Z'
    int command;
};

// Accelerator table IDR_MAINFRAME.
extern const AccelEntry kMainAccelerators[];
extern const int kMainAcceleratorCount;

}  // namespace res
