// The menu bar of a frame started through TolmenStart (and none in a plug-in frame),
// its items' prompts and update states, the accelerators pressed for real, and the
// help books in the help window.
#include "Support.h"

#include "resources/Ids.h"
#include "resources/Strings.h"
#include "shell/Help.h"
#include "shell/MainFrame.h"
#include "shell/PluginApp.h"
#include "support/FrameProbe.h"
#include "support/Screenshot.h"
#include "world/DunelView.h"

#include <wx/accel.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

wxMenuItem* Item(wxMenuBar* bar, int id) {
    return bar ? bar->FindItem(res::WxId(id)) : nullptr;
}

TEST(MenuBar, StartFrameHasTheMenusPluginFrameHasNone) {
    wxFrame* top = nullptr;
    CMainFrame* frame = c2::StartFrame(top, c2::WorldWithCamera());
    ASSERT_NE(frame, nullptr);
    wxMenuBar* bar = top->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(testsupport::Probe(*frame).m_pMenuBar, bar);
    std::vector<std::string> titles;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        titles.push_back(bar->GetMenuLabel(i).utf8_string());
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Location", "&View", "&Preferences",
                                                "&Multiuser", "&Help"}));
    // Every command no control of a plug-in instance sends is on it, with its prompt.
    for (int id : {ID_OPEN_LOCATION,   ID_RELOAD_LOCATION, ID_STOP_DOWNLOAD,     ID_GO_HOME,
                   ID_ADD_BOOKMARK,    ID_BOOKMARK_LIST,   ID_PROXY_SERVER,      ID_SAVE_OPTIONS,
                   ID_VIEW_STATUS_BAR, ID_LOCATION_BAR,    ID_NAVIGATION_AIDS,   ID_HUD,
                   ID_START_MULTIUSER, ID_END_MULTIUSER,   ID_MULTIUSER_OPTIONS, ID_AVATAR_INFO,
                   ID_AUDIO_TEST,      ID_HELP_INDEX,      ID_APP_ABOUT,         ID_APP_EXIT,
                   ID_SOUND_EFFECTS}) {
        wxMenuItem* item = Item(bar, id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->GetHelp().utf8_string(), res::Prompt(id)) << id;
    }
    // The state items are check items, so their update rules can check them.
    for (int id : {ID_NAVIGATION_AIDS, ID_VIEW_STATUS_BAR, ID_LOCATION_BAR, ID_HUD, ID_COLLISION,
                   ID_GRAVITY, ID_HEADLIGHT, ID_MODE_WALK, ID_SOUND_EFFECTS})
        EXPECT_TRUE(Item(bar, id)->IsCheckable()) << id;
    EXPECT_TRUE(top->GetAcceleratorTable()->IsOk());

    // A plug-in frame: no menu bar anywhere, the accelerators on its window.
    wxFrame* page = nullptr;
    wxWindow* child = nullptr;
    CMainFrame* plugin = c2::PluginFrame(page, child, c2::WorldWithCamera());
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(page->GetMenuBar(), nullptr);
    EXPECT_EQ(testsupport::Probe(*plugin).m_pMenuBar, nullptr);
    EXPECT_FALSE(plugin->AttachMenuBar());
    EXPECT_TRUE(child->GetAcceleratorTable()->IsOk());
    c2::Close(page);
    c2::Close(top);
}

// The menus' states come from the update rules, and choosing an item runs it.
TEST(MenuBar, ItemsFollowTheUpdateRulesAndRun) {
    wxFrame* top = nullptr;
    CMainFrame* frame = c2::StartFrame(top, c2::WorldWithCamera());
    ASSERT_NE(frame, nullptr);
    wxMenuBar* bar = top->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    bar->UpdateMenus();
    EXPECT_TRUE(Item(bar, ID_VIEW_STATUS_BAR)->IsChecked());
    EXPECT_TRUE(Item(bar, ID_NAVIGATION_AIDS)->IsChecked());
    EXPECT_FALSE(Item(bar, ID_GO_BACK)->IsEnabled()) << "no history yet";
    EXPECT_TRUE(Item(bar, ID_NEXT_VIEW)->IsEnabled())
        << "the view's alone: active from the start, before any click";
    EXPECT_TRUE(Item(bar, ID_OPEN_LOCATION)->IsEnabled());

    // Choosing Status Bar hides it and unchecks the item.
    wxCommandEvent choose(wxEVT_MENU, res::WxId(ID_VIEW_STATUS_BAR));
    choose.SetEventObject(bar->GetMenu(bar->FindMenu("&View")));
    top->GetEventHandler()->ProcessEvent(choose);
    ASSERT_NE(frame->m_pStatusBar, nullptr);
    EXPECT_FALSE(frame->m_pStatusBar->IsShown());
    bar->UpdateMenus();
    EXPECT_FALSE(Item(bar, ID_VIEW_STATUS_BAR)->IsChecked());
    top->GetEventHandler()->ProcessEvent(choose);
    EXPECT_TRUE(frame->m_pStatusBar->IsShown());

    // A highlighted item's prompt goes to the message line.
    wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, res::WxId(ID_STOP_DOWNLOAD));
    top->GetEventHandler()->ProcessEvent(highlight);
    EXPECT_EQ(frame->m_pStatusBar->GetStatusText(0).utf8_string(), res::Prompt(ID_STOP_DOWNLOAD));
    // Stop itself leaves its own message there.
    wxCommandEvent stop(wxEVT_MENU, res::WxId(ID_STOP_DOWNLOAD));
    top->GetEventHandler()->ProcessEvent(stop);
    EXPECT_EQ(frame->m_pStatusBar->GetStatusText(0), " All Network Downloads aborted by user");
    c2::Close(top);
}

// Keys pressed for real (XTest) in the 3D view fire the accelerators, in a TolmenStart
// frame and in a plug-in frame.
TEST(Accelerators, KeysInTheViewFireCommands) {
    c2::BrowserCalls browser;
    wxFrame* top = nullptr;
    wxWindow* child = nullptr;
    for (int round = 0; round < 2; ++round) {
        CMainFrame* frame = round == 0 ? c2::StartFrame(top, c2::WorldWithCamera())
                                       : c2::PluginFrame(top, child, c2::WorldWithCamera());
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->GetView(), nullptr);
        top->Raise();
        wxWindow* target = frame->GetView()->GetCanvas()
                               ? static_cast<wxWindow*>(frame->GetView()->GetCanvas())
                               : frame->GetView();
        target->SetFocus();
        c2::Pump(10);
        browser.calls.clear();
        wxUIActionSimulator sim;
        for (int attempt = 0; attempt < 20 && browser.calls.empty(); ++attempt) {
            sim.Char(WXK_HOME, wxMOD_CONTROL);
            c2::Pump(5);
            usleep(20000);
        }
        ASSERT_EQ(browser.calls.size(), 1u) << "Ctrl+Home, round " << round;
        EXPECT_EQ(browser.calls[0].url, "http://www.tolmen.example/");
        EXPECT_EQ(browser.calls[0].target, "_current");
        // Shift+F1 opens the frame's help book.
        shell::CloseAllHelp();
        sim.Char(WXK_F1, wxMOD_SHIFT);
        for (int i = 0; i < 20 && !shell::HelpController(shell::kFrameHelpBook); ++i) c2::Pump(2);
        EXPECT_NE(shell::HelpController(shell::kFrameHelpBook), nullptr) << "round " << round;
        shell::CloseAllHelp();
        c2::Close(top);
    }
}

TEST(Help, BooksOpenAtTheirContents) {
    c2::MessageLog log;
    struct Book {
        const char* name;
        const char* firstPage;
    };
    for (const Book& b : {Book{shell::kFrameHelpBook, "Tolmen"},
                          Book{shell::kViewHelpBook, "The 3D view's menu"}}) {
        ASSERT_TRUE(shell::ShowHelpContents(b.name, nullptr)) << b.name;
        wxHtmlHelpController* c = shell::HelpController(b.name);
        ASSERT_NE(c, nullptr);
        ASSERT_NE(c->GetFrame(), nullptr);
        EXPECT_TRUE(c->GetFrame()->IsShown());
        c2::Pump(10);
        wxHtmlHelpWindow* w = c->GetHelpWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetHtmlWindow()->GetOpenedPageTitle().utf8_string(), b.firstPage) << b.name;
        EXPECT_GE(c->GetHelpWindow()->GetData()->GetContentsArray().size(), 4u) << b.name;
        if (std::string(b.name) == shell::kFrameHelpBook) {
            c->GetFrame()->SetSize(100, 100, 820, 560);
            c2::Screenshot("help");
        }
    }
    EXPECT_TRUE(log.texts.empty());
    shell::CloseAllHelp();
    c2::Pump(5);
    EXPECT_EQ(shell::HelpController(shell::kFrameHelpBook), nullptr);

    // A missing book says so, with the path joined by a separator; nothing opens.
    const std::string kept = g_installDir;
    g_installDir = c2::ConfigDir() + "/nowhere";
    EXPECT_FALSE(shell::ShowHelpContents(shell::kFrameHelpBook, nullptr));
    g_installDir = kept;
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_NE(log.texts[0].find("/nowhere/tolmen.hlp"), std::string::npos) << log.texts[0];
    EXPECT_EQ(shell::HelpController(shell::kFrameHelpBook), nullptr);
}

// With TOLMEN_SHOTS set: the TolmenStart frame with its View menu open.
TEST(Screens, StartFrameWithItsMenuOpen) {
    if (testsupport::ShotsDir().empty()) GTEST_SKIP() << "TOLMEN_SHOTS not set";
    wxFrame* top = nullptr;
    CMainFrame* frame = c2::StartFrame(top, c2::WorldWithCamera());
    ASSERT_NE(frame, nullptr);
    top->Move(20, 20);
    top->Raise();
    c2::Pump(20);
    wxUIActionSimulator sim;
    const wxPoint origin = top->GetScreenPosition();
    // The View title lies right of File and Location.
    sim.MouseMove(origin.x + 150, origin.y + 12);
    c2::Pump(5);
    sim.MouseClick();
    for (int i = 0; i < 20; ++i) {
        c2::Pump(2);
        usleep(20000);
    }
    // Hovering an item puts its prompt on the message line.
    sim.MouseMove(origin.x + 190, origin.y + 62);
    for (int i = 0; i < 20; ++i) {
        c2::Pump(2);
        usleep(20000);
    }
    EXPECT_EQ(frame->m_pStatusBar->GetStatusText(0).utf8_string(), res::Prompt(ID_LOCATION_BAR));
    c2::Screenshot("start-frame-menu");
    sim.Char(WXK_ESCAPE);
    c2::Pump(10);
    c2::Close(top);
}

// With TOLMEN_SHOTS set: the Open URL Location dialog as the frame opens it.
TEST(Screens, OpenLocationDialog) {
    if (testsupport::ShotsDir().empty()) GTEST_SKIP() << "TOLMEN_SHOTS not set";
    wxFrame* top = nullptr;
    CMainFrame* frame = c2::StartFrame(top, c2::WorldWithCamera());
    ASSERT_NE(frame, nullptr);
    c2::DialogAnswers answers(wxID_CANCEL, [](wxDialog& dlg) {
        dlg.Move(200, 200);
        dlg.Show();
        c2::Pump(20);
        c2::Screenshot("open-location");
        dlg.Hide();
    });
    frame->RouteCommand(ID_OPEN_LOCATION);
    EXPECT_EQ(answers.count, 1);
    c2::Close(top);
}

}  // namespace
