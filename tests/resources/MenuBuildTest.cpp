// The menus and accelerators built from the resource tables: the main frame's menu bar,
// the document's, the pop-ups, and the keys that have a handler.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/menu.h>

#include "resources/Ids.h"
#include "resources/MenuBuild.h"
#include "support/WxTestEnv.h"

namespace {

// Builds wxWidgets menus and accelerator entries from resource ids and compares labels, help
// texts, states and counts with fixed values. The environment is registered while globals are
// initialised, so gtest sets it up before the first test runs. Ids pass through res::WxId on the
// way into wx, and res::CommandId turns them back.
const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new wxtest::Environment("resources_menus"));

}  // namespace

TEST(MenuBuild, MainFrameMenuBar) {
    // The bar is never attached to a frame, which would take ownership, so the test has to delete
    // it.
    std::unique_ptr<wxMenuBar> bar(res::BuildMenuBar(IDR_MAINFRAME));
    ASSERT_TRUE(bar);
    std::vector<std::string> titles;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        titles.push_back(std::string(bar->GetMenuLabel(i).utf8_str()));
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Location", "&View", "&Preferences",
                                                "&Multiuser", "&Help"}));
    wxMenuItem* open = bar->FindItem(res::WxId(ID_OPEN_LOCATION));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(std::string(open->GetHelp().utf8_str()), "Open a URL Location");
    // GetItemLabel keeps the '&' mnemonic and any key text after a tab, as in the Ctrl+O label
    // below; GetItemLabelText strips both.
    EXPECT_EQ(std::string(open->GetItemLabel().utf8_str()), "&Open");
    EXPECT_FALSE(bar->FindItem(res::WxId(ID_GO_FORWARD))->IsEnabled());
    EXPECT_EQ(std::string(bar->FindItem(res::WxId(ID_GO_FORWARD))->GetItemLabelText().utf8_str()),
              "Foward");
    EXPECT_TRUE(bar->FindItem(res::WxId(ID_HUD))->IsChecked());
    EXPECT_NE(bar->FindItem(res::WxId(ID_NEXT_VIEW)),
              nullptr);  // inside the View Positions submenu
    // wxMenu counts separators and submenus as items too, so adding a separator changes this
    // number.
    EXPECT_EQ(bar->GetMenu(0)->GetMenuItemCount(), 3u);
    EXPECT_EQ(std::string(bar->FindItem(res::WxId(ID_FILE_OPEN))->GetItemLabel().utf8_str()),
              "&Open...\tCtrl+O");

    std::unique_ptr<wxMenuBar> doc(res::BuildMenuBar(IDR_DUNELTYPE));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetMenuCount(), 6u);
    EXPECT_NE(doc->FindItem(res::WxId(ID_MOTION_TEXTURE_MAPPING)), nullptr);
    // The id of a pop-up has no menu bar, and the builder answers with null.
    EXPECT_EQ(res::BuildMenuBar(IDR_VIEW_POPUP), nullptr);
}

TEST(MenuBuild, PopupsAndAccelerators) {
    std::unique_ptr<wxMenu> view(res::BuildPopupMenu(IDR_VIEW_POPUP));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetMenuItemCount(), 17u);
    EXPECT_EQ(
        std::string(view->FindItem(res::WxId(ID_REMOVE_AVATAR_TEST))->GetItemLabel().utf8_str()),
        "Remov Avatar Test");
    EXPECT_FALSE(view->FindItem(res::WxId(ID_START_MULTIUSER))->IsEnabled());
    std::unique_ptr<wxMenu> avatar(res::BuildPopupMenu(IDR_AVATAR_POPUP));
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->GetMenuItemCount(), 4u);

    // False gives the whole table of 17 entries, true just the seven listed below, in table order.
    EXPECT_EQ(res::AcceleratorEntries(false).size(), 17u);
    std::vector<int> cmds;
    for (const wxAcceleratorEntry& e : res::AcceleratorEntries(true))
        cmds.push_back(res::CommandId(e.GetCommand()));
    // Only keys whose commands something handles: open, print, help, context help,
    // forward, back, home page.
    EXPECT_EQ(cmds, (std::vector<int>{ID_FILE_OPEN, ID_FILE_PRINT, ID_HELP, ID_CONTEXT_HELP,
                                      ID_GO_FORWARD, ID_GO_BACK, ID_HOME_PAGE}));
    EXPECT_TRUE(res::BuildAcceleratorTable().IsOk());
}
