// The main frame's commands: how a command finds its handler (active view, frame,
// application), the frame's own handlers and update rules, the menu bar of a frame
// started through TolmenStart, the accelerators, and the status bar's message line
// and indicator panes.
#include "controls/BookmarkDialogs.h"
#include "controls/Bookmarks.h"
#include "controls/DialogBar.h"
#include "controls/fetch/HttpGet.h"
#include "controls/nav/NavBitmapButton.h"
#include "controls/urlbar/OpenUrlDlg.h"
#include "controls/urlbar/UrlDialogBar.h"
#include "multiuser/AudioTestDlg.h"
#include "multiuser/AvatarInfoDlg.h"
#include "multiuser/ChatBar.h"
#include "multiuser/TravelersBar.h"
#include "platform/Browser.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "resources/Commands.h"
#include "resources/Ids.h"
#include "resources/MakerHost.h"
#include "resources/MenuBuild.h"
#include "resources/Routing.h"
#include "resources/Strings.h"
#include "shell/Help.h"
#include "shell/MainFrame.h"
#include "shell/PluginApp.h"
#include "world/DunelView.h"
#include "world/commands/CmdUI.h"
#include "world/commands/CmdUIBridge.h"
#include "world/commands/ModalRunner.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <cstdio>

namespace {

std::string Limit255(std::string s) {
    if (s.size() > 255) s.resize(255);
    return s;
}

// A menu item that an update rule checks must be a check item (wx refuses to check
// a plain one).
void MakeCheckable(wxMenuBar* bar, int id) {
    wxMenu* menu = nullptr;
    wxMenuItem* item = bar->FindItem(res::WxId(id), &menu);
    if (!item || !menu || item->IsCheckable()) return;
    const wxMenuItemList& items = menu->GetMenuItems();
    size_t pos = 0;
    for (wxMenuItemList::const_iterator it = items.begin(); it != items.end(); ++it, ++pos)
        if (*it == item) break;
    const wxString label = item->GetItemLabel();
    const wxString helpText = item->GetHelp();
    const bool enabled = item->IsEnabled();
    menu->Destroy(item);
    wxMenuItem* made = menu->InsertCheckItem(pos, res::WxId(id), label, helpText);
    made->Enable(enabled);
}

// Inserts an item after the item `after` in its menu (at the end when it is absent).
void InsertAfter(wxMenu* menu, int after, int id, const char* label, bool check) {
    const wxString help = wxString::FromUTF8(res::Prompt(id));
    size_t pos = menu->GetMenuItemCount();
    size_t i = 0;
    for (wxMenuItem* it : menu->GetMenuItems()) {
        ++i;
        if (it->GetId() == res::WxId(after)) pos = i;
    }
    menu->Insert(pos, res::WxId(id), wxString::FromUTF8(label), help,
                 check ? wxITEM_CHECK : wxITEM_NORMAL);
}

}  // namespace

// ---- routing -------------------------------------------------------------------------

void CMainFrame::BindCommandEvents() {
    Bind(wxEVT_MENU, &CMainFrame::OnCommandEvent, this);
    Bind(wxEVT_BUTTON, &CMainFrame::OnCommandEvent, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateUIEvent, this);
    Bind(wxEVT_MENU_HIGHLIGHT, &CMainFrame::OnMenuHighlight, this);
    Bind(wxEVT_MENU_CLOSE, &CMainFrame::OnMenuClose, this);
    Bind(wxEVT_IDLE, &CMainFrame::OnIdleEvent, this);
    Bind(wxEVT_CHAR_HOOK, &CMainFrame::OnCharHook, this);
}

bool CMainFrame::RouteCommand(int id) {
    if (!IsLive(this)) return false;
    CDunelView* const view = m_pView;
    const bool viewActive = view && m_pActiveView == view;
    // The first class that maps the id runs it: the active view, this frame, the
    // application. Each handler may end the frame (a dialog's loop): check between.
    const wxWeakRef<CMainFrame> self(this);
    if (viewActive && view->OnCommand(id)) return true;
    if (!IsLive(self)) return true;
    if (OnFrameCommand(id)) return true;
    return theApp.OnCommand(id);
}

bool CMainFrame::RouteUpdate(int id, CCmdUI& ui, bool autoDisable) {
    const bool viewActive = m_pView && m_pActiveView == m_pView;
    if (viewActive && m_pView->OnUpdateCommand(id, ui)) return true;
    if (OnFrameUpdate(id, ui)) return true;
    // No update rule: a menu item is enabled exactly when some class would run it.
    if (autoDisable && !ui.m_bEnableChanged && res::FindCommand(id))
        ui.Enable(res::Route(id, res::Source::Frame, viewActive) != res::Target::None);
    return false;
}

void CMainFrame::OnCommandEvent(wxCommandEvent& event) {
    // Ours: an id of the id space, or anything a window of this frame sent. None of
    // them goes on to the host's own handlers, run or not.
    wxWindow* from = dynamic_cast<wxWindow*>(event.GetEventObject());
    bool ours = world::InIdSpace(event.GetId());
    for (wxWindow* w = from; !ours && w && w != m_pWindow; w = w->GetParent())
        if (w->GetParent() == m_pWindow) ours = true;
    if (!ours || !m_pWindow) {
        event.Skip();
        return;
    }
    RouteCommand(res::CommandId(event.GetId()));
}

void CMainFrame::OnUpdateUIEvent(wxUpdateUIEvent& event) {
    if (!world::InIdSpace(event.GetId()) || !IsLive(this)) {
        event.Skip();
        return;
    }
    const int id = res::CommandId(event.GetId());
    CCmdUI ui(id);
    // Menu items and command controls come out disabled when nobody would run them;
    // other windows (bars, pads, the view) are never touched that way.
    wxObject* const source = event.GetEventObject();
    const bool commandElement = !source || source == m_pWindow || dynamic_cast<wxMenu*>(source) ||
                                dynamic_cast<wxMenuBar*>(source) ||
                                dynamic_cast<CNavBitmapButton*>(source) ||
                                dynamic_cast<wxButton*>(source);
    RouteUpdate(id, ui, commandElement);
    world::ApplyToEvent(ui, event);
}

void CMainFrame::OnMenuHighlight(wxMenuEvent& event) {
    const int id = event.GetMenuId();
    if (id == wxID_NONE || id == wxID_SEPARATOR) return;
    if (!world::InIdSpace(id)) {
        event.Skip();
        return;
    }
    SetMessageText(res::Prompt(res::CommandId(id)));
}

void CMainFrame::OnMenuClose(wxMenuEvent& event) {
    if (const char* idle = res::LoadString(IDS_IDLE_MESSAGE)) SetMessageText(idle);
    event.Skip();
}

void CMainFrame::OnIdleEvent(wxIdleEvent& event) {
    event.Skip();
    if (event.GetEventObject() == m_pWindow && IsLive(this)) UpdateStatusPanes();
}

void CMainFrame::SetMessageText(const std::string& text) {
    if (m_pStatusBar && m_pStatusBar->GetFieldsCount() > 0)
        m_pStatusBar->SetStatusText(wxString::FromUTF8(text), 0);
}

namespace {

// The status bar's panes after the message pane, in order.
enum Pane { kGravityPane = 1, kCollisionPane = 2, kModePane = 3, kClockPane = 4 };

// The mode's text as the string table has it (the fly mode's with its leading blank).
const char* ModePaneText(NavigationMode mode) {
    const int id = mode == MODE_MODEL ? ID_INDICATOR_MODE
                   : mode == MODE_FLY ? ID_INDICATOR_FLY
                                      : ID_INDICATOR_WALK;
    const char* text = res::LoadString(id);
    return text ? text : "";
}

void SetPaneText(wxStatusBar* bar, int pane, const wxString& text) {
    if (bar->GetStatusText(pane) != text) bar->SetStatusText(text, pane);
}

}  // namespace

void CMainFrame::UpdateStatusPanes() {
    // Not before the view's window is made: its constructor reports its indicators, and
    // a pane's new text paints the frame at once.
    if (!m_pStatusBar || !m_pView || !m_pView->GetHandle() ||
        m_pStatusBar->GetFieldsCount() < res::kStatusIndicatorCount)
        return;
    struct Indicator {
        int pane, id;
    };
    static const Indicator kIndicators[] = {{kGravityPane, ID_INDICATOR_GRAVITY},
                                            {kCollisionPane, ID_INDICATOR_COLLISION}};
    for (const Indicator& p : kIndicators) {
        CCmdUI ui(p.id);
        m_pView->OnUpdateCommand(p.id, ui);
        const char* text = res::LoadString(p.id);
        SetPaneText(m_pStatusBar, p.pane, ui.m_bEnabled && text ? text : "");
    }
    SetPaneText(m_pStatusBar, kModePane, ModePaneText(m_pView->m_nNavigationMode));
    // The clock: its text changes when the minute does.
    CCmdUI clock(ID_INDICATOR_TIME);
    if (OnFrameUpdate(ID_INDICATOR_TIME, clock) && clock.m_bTextChanged)
        SetPaneText(m_pStatusBar, kClockPane, wxString::FromUTF8(clock.m_strText));
}

std::string CMainFrame::ClockPaneText(int hour, int minute) {
    // The indicator's own form, "00:00 AM": twelve hours, midnight and noon as 12.
    char text[16];
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    std::snprintf(text, sizeof text, "%02d:%02d %s", twelve, minute, hour < 12 ? "AM" : "PM");
    return text;
}

void CMainFrame::SetModeText(const char* text) {
    if (!IsLive(this) || !m_pStatusBar || !text ||
        m_pStatusBar->GetFieldsCount() < res::kStatusIndicatorCount)
        return;
    // The view names its mode; the pane takes the string table's spelling of it.
    const std::string mode = platform::ToLower(text);
    const NavigationMode modes[] = {MODE_MODEL, MODE_WALK, MODE_FLY};
    const char* const names[] = {"model", "walk", "fly"};
    wxString shown = wxString::FromUTF8(text);
    for (int i = 0; i < 3; ++i)
        if (mode == names[i]) shown = ModePaneText(modes[i]);
    SetPaneText(m_pStatusBar, kModePane, shown);
    // A mode changes which indicators apply (gravity only while walking).
    UpdateStatusPanes();
}

void CMainFrame::SetPaneIndicator(int, int, int) {
    // The state comes from the view's update rules, which also weigh the mode.
    if (IsLive(this)) UpdateStatusPanes();
}

void CMainFrame::SetView(CDunelView* view) {
    m_pView = view;
    m_pActiveView = view;
}

void CMainFrame::WatchViewActivation(CDunelView* view) {
    if (!view) return;
    const wxWeakRef<CMainFrame> self(this);
    auto activate = [self, view](wxMouseEvent& event) {
        if (self && self->m_pView == view) self->m_pActiveView = view;
        event.Skip();
    };
    view->Bind(wxEVT_LEFT_DOWN, activate);
    view->Bind(wxEVT_RIGHT_DOWN, activate);
    view->Bind(wxEVT_MIDDLE_DOWN, activate);
    view->Bind(wxEVT_LEFT_DCLICK, activate);
    view->Bind(wxEVT_RIGHT_DCLICK, activate);
}

// ---- menu bar and accelerators ------------------------------------------------------

bool CMainFrame::AttachMenuBar() {
    auto* top = dynamic_cast<wxFrame*>(m_pWindow);
    if (!top || m_pMenuBar) return false;
    wxMenuBar* bar = res::BuildMenuBar(IDR_MAINFRAME);
    if (!bar) return false;
    // The bar toggles and Save Options have no item in this menu; a desktop user gets
    // them here, under the labels the document menu gives them.
    const int view = bar->FindMenu("&View");
    if (view != wxNOT_FOUND) {
        InsertAfter(bar->GetMenu(view), ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, "&Status Bar", true);
        InsertAfter(bar->GetMenu(view), ID_VIEW_TOOLBAR, ID_LOCATION_BAR, "Loc&ation Bar", true);
    }
    const int prefs = bar->FindMenu("&Preferences");
    if (prefs != wxNOT_FOUND)
        InsertAfter(bar->GetMenu(prefs), ID_PROXY_SERVER, ID_SAVE_OPTIONS, "&Save Options", false);
    for (int id : {ID_VIEW_TOOLBAR, ID_NAVIGATION_AIDS, ID_HUD, ID_MODE_MODEL, ID_MODE_WALK,
                   ID_MODE_FLY, ID_HEADLIGHT, ID_COLLISION, ID_GRAVITY})
        MakeCheckable(bar, id);
    top->SetMenuBar(bar);
    m_pMenuBar = bar;
    return true;
}

void CMainFrame::AttachBarHelp() {
    const wxWeakRef<CMainFrame> self(this);
    for (wxWindow* bar : {static_cast<wxWindow*>(m_pUrlBar), static_cast<wxWindow*>(m_pNavBar),
                          static_cast<wxWindow*>(m_pPadBar)}) {
        if (!bar) continue;
        for (wxWindow* control : bar->GetChildren()) {
            const int id = res::CommandId(control->GetId());
            const std::string tip = res::Tooltip(id);
            if (!tip.empty()) control->SetToolTip(wxString::FromUTF8(tip));
            const std::string prompt = res::Prompt(id);
            if (prompt.empty()) continue;
            control->Bind(wxEVT_ENTER_WINDOW, [self, prompt](wxMouseEvent& e) {
                if (IsLive(self)) self->SetMessageText(prompt);
                e.Skip();
            });
            control->Bind(wxEVT_LEAVE_WINDOW, [self](wxMouseEvent& e) {
                if (IsLive(self))
                    if (const char* idle = res::LoadString(IDS_IDLE_MESSAGE))
                        self->SetMessageText(idle);
                e.Skip();
            });
        }
    }
}

// ---- the frame's own handlers ---------------------------------------------------------

std::string CMainFrame::UrlBarText() const {
    return m_pUrlBar ? m_pUrlBar->GetText() : std::string();
}

void CMainFrame::LoadUrl(const std::string& url) {
    if (m_pUrlBar) m_pUrlBar->LoadUrl(url);
}

void CMainFrame::ReapplyWindowRect() {
    if (!m_pWindow) return;
    m_pWindow->SetSize(m_pWindow->GetRect());
    m_pWindow->Refresh();
    RecalcBarLayout();
}

void CMainFrame::ToggleNavigationAids() {
    if (m_bEmbedded) return;
    m_bShowNavAids = (m_pNavBar && m_pNavBar->IsShown()) ? 0 : 1;
    m_bShowHud = m_bShowNavAids;
    if (m_pNavBar) m_pNavBar->Show(m_bShowNavAids != 0);
    if (m_pPadBar) m_pPadBar->Show(m_bShowHud != 0);
    RecalcBarLayout();
    if (m_pNavBar) m_pNavBar->Refresh();
    if (m_pPadBar) m_pPadBar->Refresh();
    if (m_pView) m_pView->SetFocus();
    ReapplyWindowRect();
}

int CMainFrame::RunFrameModal(wxDialog& dialog) {
    // The view's busy flag is up while the dialog is; the view may be gone by its end.
    CDunelView* const view = m_pView;
    if (view) view->m_bBusy.Raise();
    const wxWeakRef<CMainFrame> self(this);
    const int result = world::RunModal(dialog);
    if (view && self && m_pView == view) view->m_bBusy.Lower();
    return result;
}

void CMainFrame::OnOpenLocation() {
    COpenUrlDlg dlg(m_pWindow);
    dlg.m_strUrl = Limit255(UrlBarText());
    const wxWeakRef<CMainFrame> self(this);
    if (RunFrameModal(dlg) == wxID_OK && IsLive(self)) LoadUrl(Limit255(dlg.m_strUrl));
}

void CMainFrame::OnAvatarInfo() {
    CAvatarInfoEditDlg dlg(m_pWindow, theApp.ProfilePath());
    RunFrameModal(dlg);
}

void CMainFrame::OnAudioTest() {
    CAudioTestDlg dlg(m_pWindow, theApp.ProfilePath(), m_pTalkStream.get(),
                      m_pChatBar ? m_pChatBar->m_pVolumeSlider : nullptr);
    RunFrameModal(dlg);
}

void CMainFrame::OnStopDownload() {
    if (m_pUrlBar) m_pUrlBar->StopDownloads();
    SetMessageText(controls::kDownloadsAbortedText);
}

void CMainFrame::OnBookmarkList() {
    if (!m_pBookmarks) return;
    CBookmarksDlg dlg(m_pBookmarks, m_pWindow);
    const wxWeakRef<CMainFrame> self(this);
    const int result = RunFrameModal(dlg);
    if (!IsLive(self) || !m_pBookmarks) return;
    // The chosen entry by its index, so duplicate descriptions pick the right one (the
    // save below may bring in another frame's bookmarks).
    const CBookmark* chosen =
        dlg.m_nSelection >= 0 ? m_pBookmarks->GetAt(dlg.m_nSelection) : nullptr;
    const std::string url = chosen ? chosen->GetUrl() : std::string();
    // Saved in any case: the dialog may have added, edited or deleted entries.
    m_pBookmarks->Save();
    if (result != wxID_OK || url.empty()) return;
    if (m_pUrlBar) m_pUrlBar->SelectExact(url);
    LoadUrl(url);
}

void CMainFrame::OnAddBookmark() {
    if (!m_pBookmarks) return;
    CBookmarkDlg dlg(m_pWindow);
    dlg.m_strUrl = Limit255(UrlBarText());
    const wxWeakRef<CMainFrame> self(this);
    if (RunFrameModal(dlg) != wxID_OK || !IsLive(self) || !m_pBookmarks || dlg.m_strUrl.empty())
        return;
    m_pBookmarks->Add(dlg.m_strDescription.empty() ? dlg.m_strUrl : dlg.m_strDescription,
                      dlg.m_strUrl);
    m_pBookmarks->Save();
}

void CMainFrame::OnToggleLocationBar() {
    if (!m_pUrlBar) return;
    m_bShowLocationBar = m_pUrlBar->IsShown() ? 0 : 1;
    m_pUrlBar->Show(m_bShowLocationBar != 0);
    ReapplyWindowRect();
}

void CMainFrame::OnToggleStatusBar() {
    if (!m_pStatusBar) return;
    m_bShowStatusBar = m_pStatusBar->IsShown() ? 0 : 1;
    m_pStatusBar->Show(m_bShowStatusBar != 0);
    ReapplyWindowRect();
}

void CMainFrame::OnMode(int mode) {
    const wxWeakRef<CMainFrame> self(this);
    if (CDunelView* view = m_pView) {
        if (mode == MODE_MODEL) view->OnModelMode();
        if (mode == MODE_WALK) view->OnWalkMode();
        if (mode == MODE_FLY) view->OnFlyMode();
    }
    if (IsLive(self)) ShowModeButtons(mode);
}

void CMainFrame::OnResetScene() {
    CDunelView* const view = m_pView;
    if (!view) return;
    view->OnResetScene();
    view->Refresh(false);
    ShowModeButtons(view->m_nNavigationMode);
}

bool CMainFrame::OnFrameCommand(int id) {
    using Run = void (*)(CMainFrame&);
    static constexpr Run nothing = [](CMainFrame&) {};
    // Every help command opens the frame's book at its contents.
    static constexpr Run frameHelp = [](CMainFrame& f) {
        shell::ShowHelpContents(shell::kFrameHelpBook, f.m_pWindow);
    };
    struct Command {
        int id;
        Run run;
    };
    static const Command kCommands[] = {
        {1, nothing},  // IDOK: Enter in the frame does nothing
        {ID_FIND_LOCATION, nothing},
        {ID_AUTOLOAD_IMAGES, nothing},
        {ID_COLLISION, nothing},
        {ID_GRAVITY, nothing},
        {ID_HEADLIGHT, nothing},
        {ID_VIEW_TOOLBAR, nothing},
        {ID_POINT_AND_CLICK, [](CMainFrame& f) { f.ToggleMultiUserPanes(); }},
        {ID_AVATAR_INFO, [](CMainFrame& f) { f.OnAvatarInfo(); }},
        {ID_AUDIO_TEST, [](CMainFrame& f) { f.OnAudioTest(); }},
        {ID_OPEN_LOCATION, [](CMainFrame& f) { f.OnOpenLocation(); }},
        {ID_RELOAD_LOCATION,
         [](CMainFrame& f) {
             if (f.m_pUrlBar) f.m_pUrlBar->Reload();
         }},
        {ID_GO_FORWARD, [](CMainFrame& f) { f.HistoryForward(); }},
        {ID_GO_BACK, [](CMainFrame& f) { f.HistoryBack(); }},
        {ID_GO_HOME, [](CMainFrame& f) { f.LoadUrl(res::HomeWorldUrl()); }},
        {ID_STOP_DOWNLOAD, [](CMainFrame& f) { f.OnStopDownload(); }},
        {ID_BOOKMARK_LIST, [](CMainFrame& f) { f.OnBookmarkList(); }},
        {ID_ADD_BOOKMARK, [](CMainFrame& f) { f.OnAddBookmark(); }},
        {ID_NAVIGATION_AIDS, [](CMainFrame& f) { f.ToggleNavigationAids(); }},
        {ID_LOCATION_BAR, [](CMainFrame& f) { f.OnToggleLocationBar(); }},
        {ID_VIEW_STATUS_BAR, [](CMainFrame& f) { f.OnToggleStatusBar(); }},
        {ID_MODE_MODEL, [](CMainFrame& f) { f.OnMode(MODE_MODEL); }},
        {ID_MODE_WALK, [](CMainFrame& f) { f.OnMode(MODE_WALK); }},
        {ID_MODE_FLY, [](CMainFrame& f) { f.OnMode(MODE_FLY); }},
        {ID_RESET_SCENE, [](CMainFrame& f) { f.OnResetScene(); }},
        {ID_HOME_PAGE,
         [](CMainFrame& f) {
             NPN_GetURL(f.m_pInstance, res::MakerHomePage().c_str(), "_current");
         }},
        // The view's own handlers, when the frame has a view.
        {ID_VIEWING_OPTIONS,
         [](CMainFrame& f) {
             if (f.m_pView) f.m_pView->OnViewingOptions();
         }},
        {ID_ADD_VIEW,
         [](CMainFrame& f) {
             if (f.m_pView) f.m_pView->OnAddView();
         }},
        {ID_SELECT_POSITIONS,
         [](CMainFrame& f) {
             if (f.m_pView) f.m_pView->OnSelectPositions();
         }},
        {ID_START_MULTIUSER, [](CMainFrame& f) { f.OnStartMultiuser(); }},
        {ID_END_MULTIUSER, [](CMainFrame& f) { f.OnEndMultiuser(); }},
        {ID_MULTIUSER_OPTIONS, [](CMainFrame& f) { f.OnMultiuserOptions(); }},
        {ID_HUD,
         [](CMainFrame& f) {
             if (f.m_pView) f.m_pView->OnHud();
         }},
        {ID_HELP_INDEX, frameHelp},
        {ID_HELP, frameHelp},
        {ID_HELP_USING, frameHelp},
        {ID_CONTEXT_HELP, frameHelp},
        {ID_DEFAULT_HELP, frameHelp},
    };
    for (const Command& c : kCommands) {
        if (c.id != id) continue;
        c.run(*this);
        return true;
    }
    return false;
}

bool CMainFrame::OnFrameUpdate(int id, CCmdUI& ui) {
    switch (id) {
        case ID_OPEN_LOCATION:
        case ID_RELOAD_LOCATION:
        case ID_GO_HOME:
        case ID_STOP_DOWNLOAD:
        case ID_BOOKMARK_LIST:
        case ID_ADD_BOOKMARK:
        case ID_MODE_WALK:
        case ID_MODE_FLY:
            return true;
        case ID_FIND_LOCATION:
        case ID_AUTOLOAD_IMAGES:
            ui.Enable(false);
            return true;
        case ID_GO_FORWARD:
            ui.Enable(CanGoForward());
            return true;
        case ID_GO_BACK:
            ui.Enable(CanGoBack());
            return true;
        case ID_NAVIGATION_AIDS:
            ui.SetCheck(m_bShowNavAids != 0);
            return true;
        case ID_LOCATION_BAR:
            ui.SetCheck(m_bShowLocationBar != 0);
            return true;
        case ID_MODE_MODEL:
            // Enabled while the view is in another mode, otherwise left as it is.
            if (m_pView && m_pView->m_nNavigationMode != MODE_MODEL) ui.Enable(true);
            return true;
        case ID_VIEW_TOOLBAR:
            ui.SetCheck(m_bShowUrlBar != 0);
            return true;
        case ID_VIEW_STATUS_BAR:
            ui.SetCheck(m_bShowStatusBar != 0);
            return true;
        case ID_INDICATOR_TIME: {
            ui.Enable(true);
            const platform::TimeOfDay now = platform::LocalTimeOfDay();
            ui.SetText(ClockPaneText(now.hour, now.minute));
            return true;
        }
        case ID_END_MULTIUSER:
            // Greyed while no session runs.
            ui.Enable(!m_bNoSession || (m_pView && m_pView->m_bMultiUserStarted));
            return true;
        default:
            return false;
    }
}
