// The menu bar of a frame started through TolmenStart (and none in a plug-in frame),
// its items' prompts, letters and update states, the accelerators and the editing keys
// pressed for real, and the help books in the help window.
#include "Support.h"

#include "controls/DialogBar.h"
#include "controls/OptionsDlg.h"
#include "controls/ValueSpinner.h"
#include "controls/urlbar/UrlDialogBar.h"
#include "multiuser/ChatBar.h"
#include "resources/Ids.h"
#include "resources/Menus.h"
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
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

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

// The letter after '&' in a menu label, in lower case; 0 when it has none.
char Mnemonic(const wxString& label) {
    const std::string text = label.utf8_string();
    const size_t amp = text.find('&');
    if (amp == std::string::npos || amp + 1 >= text.size()) return 0;
    return char(std::tolower(static_cast<unsigned char>(text[amp + 1])));
}

// Walks one menu's items, checking that no two share a letter and that each item the
// resources carry keeps the letter they give it; submenus are menus of their own.
void CheckLetters(wxMenu* menu, const std::string& title, const std::map<int, char>& resources) {
    SCOPED_TRACE(title);
    std::map<char, std::string> seen;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) continue;
        const std::string label = item->GetItemLabel().utf8_string();
        const char letter = Mnemonic(item->GetItemLabel());
        EXPECT_NE(letter, 0) << label;
        if (letter) {
            EXPECT_EQ(seen.count(letter), 0u) << label << " and " << seen[letter];
            seen[letter] = label;
        }
        const auto own = resources.find(res::CommandId(item->GetId()));
        if (own != resources.end()) {
            EXPECT_EQ(letter, own->second) << label;
        }
        if (wxMenu* sub = item->GetSubMenu()) CheckLetters(sub, label, resources);
    }
}

// Each item of a menu answers a letter of its own, so Alt+letter and the item's letter
// open it; End Multiuser is greyed while no session runs.
TEST(MenuBar, EveryItemHasALetterOfItsOwn) {
    // The letters the resources' menu gives its items.
    std::map<int, char> resources;
    for (const res::MenuItem* p = res::FindMenu(IDR_MAINFRAME); p->kind != res::kEndMenu; ++p)
        if (p->kind == res::kItem) resources[p->id] = Mnemonic(wxString::FromUTF8(p->label));
    wxFrame* top = nullptr;
    CMainFrame* frame = c2::StartFrame(top, c2::WorldWithCamera());
    ASSERT_NE(frame, nullptr);
    wxMenuBar* bar = top->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    std::map<char, std::string> titles;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        const wxString title = bar->GetMenuLabel(i);
        EXPECT_EQ(titles.count(Mnemonic(title)), 0u) << title;
        titles[Mnemonic(title)] = title.utf8_string();
        CheckLetters(bar->GetMenu(i), title.utf8_string(), resources);
    }
    EXPECT_EQ(Mnemonic(Item(bar, ID_LOCATION_BAR)->GetItemLabel()), 'a');
    EXPECT_EQ(Mnemonic(Item(bar, ID_VIEW_STATUS_BAR)->GetItemLabel()), 's');
    EXPECT_EQ(Mnemonic(Item(bar, ID_SOUND_EFFECTS)->GetItemLabel()), 'e');
    EXPECT_EQ(Mnemonic(Item(bar, ID_HEADLIGHT)->GetItemLabel()), 'l');

    bar->UpdateMenus();
    EXPECT_FALSE(Item(bar, ID_END_MULTIUSER)->IsEnabled()) << "no session";
    EXPECT_TRUE(Item(bar, ID_START_MULTIUSER)->IsEnabled());
    testsupport::Probe(*frame).m_bNoSession = 0;
    bar->UpdateMenus();
    EXPECT_TRUE(Item(bar, ID_END_MULTIUSER)->IsEnabled()) << "a session runs";
    testsupport::Probe(*frame).m_bNoSession = 1;
    c2::Close(top);
}

// Keys pressed for real (XTest) in the chat bar's Out line edit it, Ctrl+Home included,
// and Ctrl+Z undoes; Tab walks from the line through the panes and back to the view.
TEST(Accelerators, EditingKeysStayInTheChatLine) {
    c2::BrowserCalls browser;
    wxFrame* top = nullptr;
    CMainFrame* frame = c2::StartFrame(top, c2::WorldWithCamera());
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->m_pChatBar, nullptr);
    frame->ToggleMultiUserPanes();
    top->Raise();
    c2::Pump(10);
    wxTextCtrl* out = frame->m_pChatBar->m_pOut;
    ASSERT_NE(out, nullptr);
    wxUIActionSimulator sim;
    sim.MouseMove(out->GetScreenRect().GetPosition() + wxPoint(20, 5));
    out->SetFocus();
    for (int i = 0; i < 50 && wxWindow::FindFocus() != out; ++i) c2::Pump(2);
    ASSERT_EQ(wxWindow::FindFocus(), out);
    auto waitFor = [&](const std::string& text) {
        for (int i = 0; i < 200 && out->GetValue().utf8_string() != text; ++i) {
            c2::Pump(2);
            usleep(5000);
        }
        return out->GetValue().utf8_string();
    };
    sim.Text("abc");
    EXPECT_EQ(waitFor("abc"), "abc");
    sim.Char(WXK_HOME, wxMOD_CONTROL);
    sim.Text("x");
    EXPECT_EQ(waitFor("xabc"), "xabc") << "Ctrl+Home moves the caret";
    sim.Char(WXK_END, wxMOD_CONTROL);
    sim.Char(WXK_LEFT);
    sim.Char(WXK_BACK);
    EXPECT_EQ(waitFor("xac"), "xac");
    sim.Char('A', wxMOD_CONTROL);
    sim.Char('X', wxMOD_CONTROL);
    EXPECT_EQ(waitFor(""), "");
    sim.Char('Z', wxMOD_CONTROL);
    EXPECT_EQ(waitFor("xac"), "xac") << "Ctrl+Z";
    EXPECT_TRUE(browser.calls.empty()) << "an editing key went to an accelerator";
    c2::Screenshot("multiuser-panes");

    // Tab: through the panes' controls and the location bar, back to the view.
    wxWindow* view = frame->GetView()->GetCanvas();
    std::vector<wxWindow*> visited;
    for (int hop = 0; hop < 30 && wxWindow::FindFocus() != view; ++hop) {
        wxWindow* was = wxWindow::FindFocus();
        sim.Char(WXK_TAB);
        for (int i = 0; i < 100 && wxWindow::FindFocus() == was; ++i) c2::Pump(2);
        visited.push_back(wxWindow::FindFocus());
    }
    EXPECT_EQ(wxWindow::FindFocus(), view) << "Tab never came back to the view";
    sim.Char(WXK_TAB);
    for (int i = 0; i < 100 && wxWindow::FindFocus() == view; ++i) c2::Pump(2);
    EXPECT_EQ(wxWindow::FindFocus(), frame->m_pUrlBar->m_pCombo) << "then the location bar";
    EXPECT_GE(visited.size(), 3u);
    frame->ToggleMultiUserPanes();
    c2::Close(top);
}

// The text of a staged help page.
std::string HelpPage(const std::string& name) {
    std::ifstream in(g_installDir + "/help/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A menu label as the user reads it: no mnemonic mark, no shortcut.
std::string Plain(const wxString& label) {
    return wxMenuItem::GetLabelText(label).utf8_string();
}

// The help book names only menus and items the menu bar holds: every "Menu > Item" in bold
// is there, and nothing the pages once said untruly is left.
TEST(Help, PagesNameWhatTheMenusHold) {
    wxFrame* top = nullptr;
    CMainFrame* frame = c2::StartFrame(top, c2::WorldWithCamera());
    ASSERT_NE(frame, nullptr);
    wxMenuBar* bar = top->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    const std::vector<std::string> pages = {"index.html",     "window.html",   "navigate.html",
                                            "viewer.html",    "commands.html", "options.html",
                                            "bookmarks.html", "multiuser.html"};
    // Every "Menu > Item" in bold names a menu and one of its items.
    const std::regex path("<b>([^<&]+) &gt; ([^<]+)</b>");
    // What the pages once said and the program never did.
    const char* const untrue[] = {"steps of 0.5", "lower left corner", "<h3>Movement speed",
                                  "<h3>Camera height"};
    int paths = 0;
    for (const std::string& page : pages) {
        const std::string text = HelpPage(page);
        ASSERT_FALSE(text.empty()) << page;
        for (const char* phrase : untrue)
            EXPECT_EQ(text.find(phrase), std::string::npos) << page << ": " << phrase;
        for (std::sregex_iterator m(text.begin(), text.end(), path), end; m != end; ++m) {
            const std::string menuName = (*m)[1], itemName = (*m)[2];
            SCOPED_TRACE(page + ": " + menuName + " > " + itemName);
            ++paths;
            wxMenu* menu = nullptr;
            for (size_t i = 0; i < bar->GetMenuCount(); ++i)
                if (Plain(bar->GetMenuLabel(i)) == menuName) menu = bar->GetMenu(i);
            ASSERT_NE(menu, nullptr) << "no such menu";
            bool found = false;
            for (wxMenuItem* item : menu->GetMenuItems())
                found |= !item->IsSeparator() && Plain(item->GetItemLabel()) == itemName;
            EXPECT_TRUE(found) << "no such item";
        }
    }
    EXPECT_GE(paths, 10);
    c2::Close(top);
}

// The dialogs and pads as the help book describes them: each dialog of the options page
// opens from the menu bar, the viewing options' arrows step as it says, and the pads sit
// where it puts them.
TEST(Help, PagesDescribeTheDialogsAndPadsAsTheyAre) {
    wxFrame* top = nullptr;
    CMainFrame* frame = c2::StartFrame(top, c2::WorldWithCamera());
    ASSERT_NE(frame, nullptr);
    wxMenuBar* bar = top->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // Each dialog the options page describes under a heading, with the command that opens it;
    // every such command is on the menu bar and opens a dialog.
    struct Section {
        const char* heading;
        int command;  // 0: no dialog
        const char* title;
    };
    const Section sections[] = {
        {"Viewing options", ID_VIEWING_OPTIONS, "Navigation and Rendering Options"},
        {"Headlight", ID_HEADLIGHT, "Headlight Intensity"},
        {"Proxy server", ID_PROXY_SERVER, "HTTP Proxy Address and Port"},
        {"Where options are kept", 0, nullptr},
    };
    const std::string options = HelpPage("options.html");
    const std::regex heading("<h3>([^<]+)</h3>");
    size_t headings = 0;
    for (std::sregex_iterator m(options.begin(), options.end(), heading), end; m != end; ++m) {
        ++headings;
        const std::string name = (*m)[1];
        SCOPED_TRACE(name);
        const Section* section = nullptr;
        for (const Section& s : sections)
            if (name == s.heading) section = &s;
        ASSERT_NE(section, nullptr) << "a dialog the program does not open from its menus";
        if (!section->command) continue;
        EXPECT_NE(Item(bar, section->command), nullptr) << "not on the menu bar";
        c2::DialogAnswers answers(wxID_CANCEL);
        frame->RouteCommand(section->command);
        EXPECT_EQ(answers.titles, std::vector<std::string>{section->title});
    }
    EXPECT_EQ(headings, std::size(sections)) << "the page's sections were not all read";

    // The viewing options' arrows step as the page says.
    EXPECT_NE(options.find("they step by 0.1 (by 1 for the height)"), std::string::npos);
    std::map<int, float> steps;
    {
        c2::DialogAnswers answers(wxID_CANCEL, [&](wxDialog& dlg) {
            for (int id : {IDC_SPIN_SPEED, IDC_SPIN_SENSITIVITY, IDC_SPIN_HEIGHT})
                if (auto* spin = dynamic_cast<CValueSpinner*>(dlg.FindWindow(id)))
                    steps[id] = spin->m_fStep;
        });
        frame->RouteCommand(ID_VIEWING_OPTIONS);
    }
    EXPECT_EQ(steps,
              (std::map<int, float>{
                  {IDC_SPIN_SPEED, 0.1f}, {IDC_SPIN_SENSITIVITY, 0.1f}, {IDC_SPIN_HEIGHT, 1.0f}}));

    // The pads: centred at the bottom of the view, as the window page has them.
    EXPECT_NE(HelpPage("window.html").find("Centred at the bottom of the view"), std::string::npos);
    ASSERT_NE(frame->m_pPadBar, nullptr);
    const wxRect pads = frame->m_pPadBar->GetRect(), view = frame->GetView()->GetRect();
    EXPECT_NEAR(pads.x + pads.width / 2, view.x + view.width / 2, 4);
    EXPECT_GT(pads.y + pads.height, view.y + view.height - pads.height);
    c2::Close(top);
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
