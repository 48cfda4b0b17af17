// How a command finds its handler: a bar control's command goes to its bar, then the
// frame, which offers it to the active view (only once the view was clicked), itself
// and the application; the context menu reaches the view alone; update rules follow
// the same road; nothing of the id space ever reaches the host's own handlers.
#include "Support.h"

#include "controls/DialogBar.h"
#include "platform/MessageBox.h"
#include "resources/Commands.h"
#include "resources/Ids.h"
#include "resources/Routing.h"
#include "shell/Help.h"
#include "shell/MainFrame.h"
#include "shell/PluginApp.h"
#include "support/HttpServer.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"
#include "world/commands/CmdUI.h"

#include <wx/frame.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The host's own handler on the adopted window, behind the frame.
struct HostHandler {
    explicit HostHandler(wxWindow* w) : window(w) {
        window->Bind(wxEVT_MENU, &HostHandler::On, this);
        window->Bind(wxEVT_BUTTON, &HostHandler::On, this);
    }
    ~HostHandler() {
        window->Unbind(wxEVT_MENU, &HostHandler::On, this);
        window->Unbind(wxEVT_BUTTON, &HostHandler::On, this);
    }
    void On(wxCommandEvent& e) { seen.push_back(e.GetId()); }
    wxWindow* window;
    std::vector<int> seen;
};

void SendMenu(wxWindow* to, int id) {
    wxCommandEvent ev(wxEVT_MENU, res::WxId(id));
    ev.SetEventObject(to);
    to->GetEventHandler()->ProcessEvent(ev);
}

void Click(CDunelView* view) {
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(down);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(up);
}

class Routing : public ::testing::Test {
protected:
    void SetUp() override {
        frame = c2::StartFrame(top, c2::WorldWithCamera());
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->GetView(), nullptr);
        view = frame->GetView();
        viewer = view->GetViewer();
        ASSERT_NE(viewer, nullptr);
        host = std::make_unique<HostHandler>(top);
    }
    void TearDown() override {
        host.reset();
        shell::CloseAllHelp();
        c2::Close(top);
    }
    wxFrame* top = nullptr;
    CMainFrame* frame = nullptr;
    CDunelView* view = nullptr;
    SoMfcViewer* viewer = nullptr;
    std::unique_ptr<HostHandler> host;
};

// Ids that both the view and the frame map, but whose handlers differ visibly: the
// frame's collision, gravity and headlight handlers do nothing; the view's toggle or
// open a dialog. The view is the frame's active view from the moment it is made, so
// the view runs them before any click; a frame without an active view runs its own.
TEST_F(Routing, ActiveViewTakesSharedCommandsFromTheStart) {
    c2::DialogAnswers answers(wxID_CANCEL);
    viewer->SetCollisionOn(false);
    viewer->SetGravityOn(false);
    EXPECT_EQ(frame->GetActiveView(), view) << "active before any click";

    struct Case {
        int id;
        bool viewActive;
        bool collision, gravity;
        int dialogs;
    };
    const Case cases[] = {
        {ID_COLLISION, true, true, false, 0},
        {ID_GRAVITY, true, true, true, 0},
        {ID_HEADLIGHT, true, true, true, 1},
        {ID_MOVEMENT_SPEED, true, true, true, 2},
        {ID_COLLISION, false, true, true, 2},
        {ID_GRAVITY, false, true, true, 2},
        {ID_HEADLIGHT, false, true, true, 2},
        {ID_MOVEMENT_SPEED, false, true, true, 2},  // the view's alone: nobody runs it
    };
    for (const Case& c : cases) {
        frame->SetActiveView(c.viewActive ? view : nullptr);
        SendMenu(top, c.id);
        EXPECT_EQ(viewer->IsCollisionOn(), c.collision) << c.id << " active " << c.viewActive;
        EXPECT_EQ(viewer->IsGravityOn(), c.gravity) << c.id << " active " << c.viewActive;
        EXPECT_EQ(answers.count, c.dialogs) << c.id << " active " << c.viewActive;
    }
    // A press makes the view active again, as it did before.
    Click(view);
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_TRUE(host->seen.empty()) << "a command reached the host's handler";
}

// Help (F1) is mapped by the view and the frame: the active view's book opens; the
// Help menu's Index is the frame's alone and opens the frame's book.
TEST_F(Routing, HelpGoesToTheViewBookAndIndexToTheFrameBook) {
    c2::MessageLog log;
    SendMenu(top, ID_HELP);
    EXPECT_NE(shell::HelpController(shell::kViewHelpBook), nullptr);
    EXPECT_EQ(shell::HelpController(shell::kFrameHelpBook), nullptr);
    SendMenu(top, ID_HELP_INDEX);
    EXPECT_NE(shell::HelpController(shell::kFrameHelpBook), nullptr);
    EXPECT_TRUE(log.texts.empty()) << log.texts.front();
}

// A bar control's command: the bar's own map first; without an entry, the frame.
TEST_F(Routing, BarControlOffersToItsBarFirst) {
    wxWindow* bar = top->FindWindow(IDD_NAVIGATION_BAR);
    ASSERT_NE(bar, nullptr);
    wxWindow* fly = bar->FindWindow(res::WxId(ID_MODE_FLY));
    wxWindow* model = bar->FindWindow(res::WxId(ID_MODE_MODEL));
    ASSERT_NE(fly, nullptr);
    ASSERT_NE(model, nullptr);
    int barRuns = 0;
    auto own = [&](wxCommandEvent&) { ++barRuns; };  // no Skip: the bar keeps it
    bar->Bind(wxEVT_BUTTON, own, res::WxId(ID_MODE_FLY));

    view->m_nNavigationMode = MODE_WALK;
    for (wxWindow* button : {fly, model}) {
        wxCommandEvent ev(wxEVT_BUTTON, button->GetId());
        ev.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(ev);
    }
    EXPECT_EQ(barRuns, 1);
    EXPECT_EQ(view->m_nNavigationMode, MODE_MODEL)
        << "model reached the frame; fly stayed in the bar";
    EXPECT_TRUE(host->seen.empty());
}

// The context menu's command reaches the view only, even for ids the frame maps,
// and the view's update rule is asked first.
TEST_F(Routing, ContextMenuReachesTheViewOnly) {
    c2::MessageLog log;
    c2::LoopbackWeb web;
    // Collision from the menu runs the view's toggle even in a frame without an active
    // view: the context menu does not go through the frame.
    frame->SetActiveView(nullptr);
    viewer->SetCollisionOn(false);
    view->m_nNavigationMode = MODE_WALK;
    SendMenu(view, ID_COLLISION);
    EXPECT_TRUE(viewer->IsCollisionOn());
    // In model mode the update rule greys it: not run.
    view->m_nNavigationMode = MODE_MODEL;
    SendMenu(view, ID_COLLISION);
    EXPECT_TRUE(viewer->IsCollisionOn());
    // An id only the frame maps does nothing from the view: no home world is asked for.
    SendMenu(view, ID_GO_HOME);
    ASSERT_TRUE(c2::WaitForFetches(frame));
    EXPECT_EQ(web.server->Requests().size(), 0u);
    // ...while the same id from the frame's menu loads it.
    SendMenu(top, ID_GO_HOME);
    ASSERT_TRUE(c2::WaitForFetches(frame));
    EXPECT_EQ(web.Requests("/zeb/worlds/zebhome.wrl"), 1);
    EXPECT_TRUE(host->seen.empty());
}

// Nothing of the id space leaks past the frame, mapped or not; foreign ids pass on.
TEST_F(Routing, NothingLeaksToTheHostsHandlers) {
    for (const int id : {ID_RENDER_WIRE_FRAME, ID_RESTORE_VIEWPOINT, ID_ADD_POSITION,
                         ID_MULTIUSER_PREFERENCES, ID_EDIT_COPY, 1, ID_FIND_LOCATION}) {
        if (res::Route(id, res::Source::Frame, false) == res::Target::None) {
            EXPECT_FALSE(frame->RouteCommand(id)) << id;
        }
        SendMenu(top, id);
        wxCommandEvent button(wxEVT_BUTTON, res::WxId(id));
        button.SetEventObject(top);
        top->GetEventHandler()->ProcessEvent(button);
    }
    EXPECT_TRUE(host->seen.empty());
    const int foreign = wxID_HIGHEST + 17;
    SendMenu(top, foreign);
    ASSERT_EQ(host->seen.size(), 1u);
    EXPECT_EQ(host->seen[0], foreign);
}

// Update rules follow the road: the active view's (from the start), else the frame's;
// a menu item that nobody handles comes out grey.
TEST_F(Routing, UpdateRulesFollowTheRoad) {
    struct Case {
        int id;
        bool viewActive;
        NavigationMode mode;
        bool enabled;
        int check;  // -1: untouched
    };
    viewer->SetGravityOn(true);
    const Case cases[] = {
        {ID_GRAVITY, false, MODE_FLY, true, -1},           // frame: no rule, it maps the id
        {ID_MOVEMENT_SPEED, false, MODE_WALK, false, -1},  // view only, not active: grey
        {ID_FIND_LOCATION, false, MODE_WALK, false, -1},
        {ID_RENDER_FLAT, false, MODE_WALK, false, -1},  // nobody maps it
        {ID_NAVIGATION_AIDS, false, MODE_WALK, true, 1},
        {ID_GRAVITY, true, MODE_FLY, false, 1},  // the view's rule
        {ID_GRAVITY, true, MODE_WALK, true, 1},
        {ID_MOVEMENT_SPEED, true, MODE_WALK, true, -1},
        {ID_GO_BACK, true, MODE_WALK, false, -1},  // the frame's rule even then
        {ID_TILT_UP, true, MODE_WALK, false, -1},
        {ID_TILT_UP, true, MODE_FLY, true, -1},
    };
    for (const Case& c : cases) {
        frame->SetActiveView(c.viewActive ? view : nullptr);
        view->m_nNavigationMode = c.mode;
        CCmdUI ui(c.id);
        frame->RouteUpdate(c.id, ui, true);
        EXPECT_EQ(ui.m_bEnabled, c.enabled) << c.id << " active " << c.viewActive;
        if (c.check < 0)
            EXPECT_FALSE(ui.m_bCheckChanged) << c.id;
        else
            EXPECT_EQ(ui.m_nCheck, c.check) << c.id;
    }
}

// Every handler agrees with the id table: the view runs exactly the ids the table
// gives it, the frame its own (the multi-user talk button aside), the app its own.
TEST_F(Routing, HandlersMatchTheIdTable) {
    c2::DialogAnswers answers(wxID_CANCEL);
    c2::MessageLog log;
    for (int i = 0; i < res::kCommandCount; ++i) {
        const res::CommandInfo& c = res::kCommands[i];
        // Exit closes the window; Open and the positions dialogs run modal loops of
        // their own (their tests are elsewhere).
        if (c.id == ID_APP_EXIT || c.id == ID_FILE_OPEN || c.id == ID_ADD_VIEW ||
            c.id == ID_SELECT_POSITIONS)
            continue;
        const bool byView = (c.mappedBy & res::kByView) != 0;
        EXPECT_EQ(view->OnCommand(c.id), byView) << c.name;
        ASSERT_TRUE(CMainFrame::IsLive(frame));
        const bool byFrame = (c.mappedBy & res::kByFrame) != 0 && c.id != IDC_TALK;
        EXPECT_EQ(frame->OnFrameCommand(c.id), byFrame) << c.name;
        const bool byApp = (c.mappedBy & res::kByApp) != 0;
        if (c.id != ID_FILE_PRINT_SETUP && c.id != ID_FILE_NEW) {
            EXPECT_EQ(theApp.OnCommand(c.id), byApp) << c.name;
        }
        c2::Pump(1);
    }
    shell::CloseAllHelp();
}

}  // namespace
