// The main frame: adoption of the host's window, the bars, the hand layout, the close
// handler and the ordered teardown.
#include "shell/MainFrame.h"

#include "controls/Bookmarks.h"
#include "controls/DialogBar.h"
#include "controls/PadStrip.h"
#include "controls/fetch/CacheFile.h"
#include "controls/fetch/FetchChannel.h"
#include "controls/nav/HorizonPad.h"
#include "controls/nav/NavBitmapButton.h"
#include "controls/nav/Pads.h"
#include "controls/nav/ViewButtons.h"
#include "controls/urlbar/UrlDialogBar.h"
#include "media/AviWnd.h"
#include "media/SoundStream.h"
#include "multiuser/Avatar.h"
#include "multiuser/AvatarMessage.h"
#include "multiuser/ChatBar.h"
#include "multiuser/MultiUserSession.h"
#include "multiuser/TravelersBar.h"
#include "platform/Warning.h"
#include "platform/WxText.h"
#include "resources/Ids.h"
#include "resources/Strings.h"
#include "resources/bitmaps/NavBitmaps.h"
#include "shell/BarLayout.h"
#include "shell/PluginApp.h"
#include "world/DunelDoc.h"
#include "world/DunelView.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <unistd.h>

#include <memory>
#include <vector>

namespace {

// Instance records of frames the host made with TolmenStart. They live as long as the
// library, so a stream the host still delivers to one after its frame is gone finds
// a record whose pdata is null, never freed memory.
std::vector<std::unique_ptr<NPP_t>>& OwnInstances() {
    static std::vector<std::unique_ptr<NPP_t>> records;
    return records;
}

// Destroys a child window the frame made (or deletes an object whose window was never
// made) and clears the pointer.
template <typename T>
void DestroyWin(T*& p) {
    if (!p) return;
    wxWindow* w = p;
    p = nullptr;
    if (w->GetParent())
        w->Destroy();
    else
        delete w;
}

// A window still being made (the view before its second step) has no place yet.
void Place(wxWindow* w, const shell::BarRect& r) {
    if (w && w->GetHandle()) w->SetSize(r.x, r.y, r.w, r.h);
}

}  // namespace

CMainFrame::CMainFrame() {
    OwnInstances().push_back(std::make_unique<NPP_t>());
    m_pOwnInstance = OwnInstances().back().get();
    m_pOwnInstance->pdata = this;
    m_pOwnInstance->ndata = nullptr;
    theApp.m_pCurrentFrame = this;

    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnCloseWindow, this);
    Bind(wxEVT_SIZE, &CMainFrame::OnSizeWindow, this);
    Bind(wxEVT_PAINT, &CMainFrame::OnPaintWindow, this);
    Bind(wxEVT_ERASE_BACKGROUND, &CMainFrame::OnEraseWindow, this);
    Bind(wxEVT_DESTROY, &CMainFrame::OnDestroyWindow, this);
    BindCommandEvents();
}

CMainFrame::~CMainFrame() {
    DestroyChildren();
    m_pTalkStream.reset();
    if (m_waveWindow) platform::UnregisterWaveTarget(m_waveWindow);
    m_waveWindow = 0;
    GiveWindowBack();
    if (wxWindow* w = m_pWindow) {
        m_pWindow = nullptr;
        w->Destroy();
    }
    m_pOwnInstance->pdata = nullptr;
    // The shared pointers never name a frame that is gone.
    if (theApp.m_pCurrentFrame == this) theApp.m_pCurrentFrame = nullptr;
    if (theApp.m_pMainWnd == this) theApp.m_pMainWnd = nullptr;
    if (g_pMainFrame == this) g_pMainFrame = nullptr;
}

bool CMainFrame::IsLive(const CMainFrame* frame) {
    return frame && frame->m_nLiveTag == kFrameLiveTag;
}

void CMainFrame::ShowBarsForMode(bool embedded) {
    m_bEmbedded = embedded ? 1 : 0;
    m_bShowUrlBar = 0;
    m_bShowNavAids = embedded ? 0 : 1;
    m_bShowStatusBar = 0;
    m_bShowLocationBar = 0;
}

bool CMainFrame::AdoptWindow(wxWindow* window) {
    if (!window || m_pWindow || m_bChildrenDestroyed) return false;
    // A window holds one frame: a second would build a second set of bars in it.
    for (wxEvtHandler* h = window->GetEventHandler(); h && h != window; h = h->GetNextHandler())
        if (dynamic_cast<CMainFrame*>(h)) return false;
    m_pfnHostWndProc = window->GetEventHandler();
    window->PushEventHandler(this);
    m_pWindow = window;
    m_bHandlerPushed = true;
    return true;
}

void CMainFrame::GiveWindowBack() {
    if (!m_bHandlerPushed || !m_pWindow) return;
    m_bHandlerPushed = false;
    // Only pop when this frame is the window's first handler, else unlink it where it is.
    if (m_pWindow->GetEventHandler() == this)
        m_pWindow->PopEventHandler(false);
    else
        m_pWindow->RemoveEventHandler(this);
}

int CMainFrame::AttachPluginWindow(wxWindow* window) {
    if (window && !m_pWindow) AdoptWindow(window);
    OnCreate();
    AttachAccelerators();
    AttachBarHelp();
    m_pBookmarks = new CBookmarkList();
    m_pBookmarks->Load();
    return 1;
}

int CMainFrame::OnCreate() {
    if (!m_pWindow) return -1;
    if (!m_padStrip) m_padStrip = controls::PadStrip::Hold();
    // The view buttons; their windows come with the navigation aids.
    m_pNextViewButton = new CNextViewButton(1, IDB_NEXT_VIEW_UP, IDB_NEXT_VIEW_DOWN, 0);
    m_pPrevViewButton = new CPrevViewButton(1, IDB_PREV_VIEW_UP, IDB_PREV_VIEW_DOWN, 0);
    m_pNextViewButton->m_pFrame = this;
    m_pPrevViewButton->m_pFrame = this;
    if (!MakeStatusBar() || !MakeUrlBar() || !MakeNavigationBars()) return -1;
    if (m_bShowNavAids) {
        // A bitmap button that fails ends the creation there, without an error.
        if (!MakeNavButtons()) return 0;
        if (!MakeViewButtonWindows() || !MakePads()) return -1;
    }
    MakeMultiUserBars();
    return 0;
}

bool CMainFrame::MakeStatusBar() {
    if (!m_bShowStatusBar) return true;
    m_pStatusBar = new wxStatusBar();
    if (!m_pStatusBar->Create(m_pWindow, res::WxId(AFX_IDW_STATUS_BAR),
                              wxSTB_SHOW_TIPS | wxSTB_ELLIPSIZE_END | wxFULL_REPAINT_ON_RESIZE)) {
        delete m_pStatusBar;
        m_pStatusBar = nullptr;
        return false;
    }
    static const char* const kTexts[res::kStatusIndicatorCount] = {"", "Gravity", "Collision",
                                                                   "MODEL", "00:00 AM"};
    int widths[res::kStatusIndicatorCount];
    widths[0] = -1;
    for (int i = 1; i < res::kStatusIndicatorCount; ++i)
        widths[i] = m_pStatusBar->GetTextExtent(kTexts[i]).x + 16;
    m_pStatusBar->SetFieldsCount(res::kStatusIndicatorCount, widths);
    for (int i = 1; i < res::kStatusIndicatorCount; ++i) m_pStatusBar->SetStatusText(kTexts[i], i);
    // The message pane shows the idle prompt, as a framework status bar does.
    if (const char* idle = res::LoadString(IDS_IDLE_MESSAGE)) m_pStatusBar->SetStatusText(idle, 0);
    m_pStatusBar->Hide();
    return true;
}

bool CMainFrame::MakeUrlBar() {
    // At the top, one pixel wider than its room and as high as its controls need.
    const wxSize client = m_pWindow->GetClientSize();
    m_pUrlBar = new CUrlDialogBar();
    m_pUrlBar->m_pFrame = this;
    if (!m_pUrlBar->Create(m_pWindow, IDD_URL_BAR, client.x + 1)) {
        delete m_pUrlBar;
        m_pUrlBar = nullptr;
        return false;
    }
    m_pUrlBar->Move(0, 0);
    return true;
}

bool CMainFrame::MakeNavigationBars() {
    const wxSize client = m_pWindow->GetClientSize();
    m_pNavBar = new CDialogBar();
    m_pNavBar->m_pFrame = this;
    if (!m_pNavBar->Create(m_pWindow, IDD_NAVIGATION_BAR, wxSize(client.x, shell::kNavBarHeight))) {
        delete m_pNavBar;
        m_pNavBar = nullptr;
        return false;
    }
    m_pPadBar = new CDialogBar();
    m_pPadBar->m_pFrame = this;
    if (!m_pPadBar->Create(m_pWindow, IDD_PAD_BAR,
                           wxSize(shell::kPadBarWidth, shell::kPadBarHeight))) {
        delete m_pPadBar;
        m_pPadBar = nullptr;
        return false;
    }
    return true;
}

bool CMainFrame::MakeNavButtons() {
    // The six bitmap buttons of the navigation bar, sized to their bitmaps.
    struct ButtonSpec {
        CNavBitmapButton** member;
        int id, kind, up, down;
        const char* name;
    };
    const ButtonSpec buttons[] = {
        {&m_pModelButton, ID_MODE_MODEL, 1, IDB_MODEL_UP, IDB_MODEL_DOWN, "Model"},
        {&m_pResetButton, ID_RESET_SCENE, 2, IDB_RESET_UP, IDB_RESET_DOWN, "Reset"},
        {&m_pOptionsButton, ID_VIEWING_OPTIONS, 2, IDB_OPTIONS_UP, IDB_OPTIONS_DOWN, "Options"},
        {&m_pWalkButton, ID_MODE_WALK, 1, IDB_WALK_UP, IDB_WALK_DOWN, "Walk"},
        {&m_pFlyButton, ID_MODE_FLY, 1, IDB_FLY_UP, IDB_FLY_DOWN, "Fly"},
        {&m_pPositionsButton, ID_SELECT_POSITIONS, 1, IDB_POSITIONS_UP, IDB_POSITIONS_DOWN,
         "Positions"},
    };
    for (const ButtonSpec& b : buttons) {
        auto* button = new CNavBitmapButton(b.kind, b.up, b.down);
        if (!button->SubclassDlgItem(b.id, m_pNavBar, b.name)) {
            delete button;
            return false;
        }
        *b.member = button;
    }
    return true;
}

bool CMainFrame::MakeViewButtonWindows() {
    // As high as the Positions button.
    const wxRect pos = m_pPositionsButton->GetRect();
    if (!m_pPrevViewButton->Create(m_pNavBar, res::kPrevViewWindowName,
                                   wxRect(pos.x - 2 - 30, pos.y, 30, pos.height), IDC_PREV_VIEW))
        return false;
    if (!m_pNextViewButton->Create(m_pNavBar, res::kNextViewWindowName,
                                   wxRect(22, pos.y, 22, pos.height), IDC_NEXT_VIEW))
        return false;
    return true;
}

bool CMainFrame::MakePads() {
    m_pLookupPad = new CLookupPad();
    m_pLookupPad->m_pFrame = this;
    if (!m_pLookupPad->Create(m_pPadBar, res::kLookupPadWindowName, wxRect(0, 0, 26, 70),
                              IDC_LOOKUP_PAD))
        return false;
    m_pNavPad = new CPad();
    m_pNavPad->m_pFrame = this;
    if (!m_pNavPad->Create(m_pPadBar, res::kNavPadWindowName, wxRect(24, 0, 68, 70), IDC_NAV_PAD))
        return false;
    m_pElevPad = new CElevPad();
    m_pElevPad->m_pFrame = this;
    if (!m_pElevPad->Create(m_pPadBar, res::kElevPadWindowName, wxRect(160, 0, 26, 70),
                            IDC_ELEV_PAD))
        return false;
    // A heading dial that fails is left out.
    m_pHorizonPad = new CArtificialHorizonPad();
    m_pHorizonPad->m_pFrame = this;
    if (!m_pHorizonPad->Create(m_pPadBar, res::kHorizonPadWindowName, wxRect(92, 0, 67, 70),
                               IDC_HORIZON_PAD))
        DestroyWin(m_pHorizonPad);
    return true;
}

void CMainFrame::MakeMultiUserBars() {
    // Both hidden; a bar that fails is left out.
    m_pChatBar = new CChatDialogBar();
    m_pChatBar->m_pFrame = this;
    m_pChatBar->m_pUsersFrame = this;
    if (!m_pChatBar->Create(m_pWindow, IDD_CHAT_BAR, CChatDialogBar::TemplateSize(m_pWindow))) {
        delete m_pChatBar;
        m_pChatBar = nullptr;
    }
    m_pTravelersBar = new CTravelersBar();
    m_pTravelersBar->m_pFrame = this;
    m_pTravelersBar->m_pUsersFrame = this;
    if (m_pTravelersBar->Create(
            m_pWindow, IDD_TRAVELERS_BAR,
            wxSize(shell::kTravelersWidth, CTravelersBar::TemplateSize(m_pWindow).y))) {
        m_pTravelersBar->Enable();
        MakeMediaWindow();
    } else {
        delete m_pTravelersBar;
        m_pTravelersBar = nullptr;
    }
}

// Received sounds and movies play in it; a movie shows it (and is fitted to it).
void CMainFrame::MakeMediaWindow() {
    auto* media = new CAviWnd;
    const wxRect place(8, 8 + UrlBarHeight(), 176, 144);
    if (!media->CreateMediaWindow(place, m_pWindow)) {
        delete media;
        return;
    }
    media->Hide();
    m_pTravelersBar->m_pMediaWnd = media;
}

int CMainFrame::UrlBarHeight() const {
    return m_pUrlBar ? m_pUrlBar->GetSize().y : 0;
}

int CMainFrame::ChatBarHeight() const {
    return m_pChatBar ? m_pChatBar->GetClientSize().y : 0;
}

void CMainFrame::RecalcBarLayout(int, int) {
    if (!m_pView || !m_pWindow) return;
    const wxSize client = m_pWindow->GetClientSize();
    m_lastLayoutW = client.x;
    m_lastLayoutH = client.y;

    shell::BarLayoutInput in;
    in.cx = client.x;
    in.cy = client.y;
    in.navAids = m_bShowNavAids != 0;
    in.hud = m_bShowHud != 0;
    in.multiUserPanes = m_bShowMultiUserPanes != 0 && m_pChatBar && m_pTravelersBar;
    in.chatHeight = ChatBarHeight();
    in.statusBar = m_bShowStatusBar && m_pStatusBar && m_pStatusBar->IsShown();
    in.statusHeight = m_pStatusBar ? m_pStatusBar->GetSize().y : 0;
    in.urlBar = m_bShowUrlBar && m_pUrlBar && m_pUrlBar->IsShown();
    in.urlHeight = UrlBarHeight();
    const shell::BarLayout L = shell::ComputeBarLayout(in);

    if (in.navAids && in.hud && m_pPadBar) m_pPadBar->Raise();
    if (in.urlBar) Place(m_pUrlBar, L.urlBar);
    if (in.statusBar) Place(m_pStatusBar, L.statusBar);
    if (in.multiUserPanes) {
        Place(m_pChatBar, L.chatBar);
        m_pChatBar->Show();
        Place(m_pTravelersBar, L.travelersBar);
        m_pTravelersBar->Show();
        m_pTravelersBar->Raise();
    }
    Place(m_pView, L.view);
    if (!in.navAids) return;

    if (m_pNavBar) {
        Place(m_pNavBar, L.navBar);
        m_pNavBar->Show();
        m_pNavBar->Raise();
    }
    if (m_pPadBar) {
        Place(m_pPadBar, L.padBar);
        if (in.hud) {
            m_pPadBar->Show();
            m_pPadBar->Raise();
        }
    }
    const std::pair<wxWindow*, shell::BarRect> buttons[] = {
        {m_pResetButton, L.reset},       {m_pWalkButton, L.walk},
        {m_pModelButton, L.model},       {m_pFlyButton, L.fly},
        {m_pPrevViewButton, L.prevView}, {m_pPositionsButton, L.positions},
        {m_pNextViewButton, L.nextView}, {m_pOptionsButton, L.options},
    };
    for (const auto& b : buttons) {
        if (!b.first || !b.first->GetParent()) continue;
        Place(b.first, b.second);
        b.first->Show();
    }
    if (m_pNavBar) m_pNavBar->Refresh();
}

int CMainFrame::OpenWorld(const char* file, const char* url) {
    if (!file || !m_pView) return 0;
    std::string path = file;
    // The loader gunzips "name.gz" into "name" beside it: a compressed file is read from
    // a copy in the cache folder, whatever folder it lies in. One that cannot be opened
    // goes to the loader as it is, which reports it (and writes nothing).
    if (controls::EndsWithGz(path) && access(path.c_str(), R_OK) == 0) {
        const platform::Result<std::string> copy = controls::CopyIntoCache(
            path, theApp.CopyOptionStrings().cacheDir, controls::FetchSettings{}.maxBytes);
        if (!copy) platform::Warn(copy.reason());
        path = copy ? *copy : std::string();  // no copy: the loader's failure to open
    }
    const std::string kept = m_pView->m_strCurrentUrl;
    m_pView->m_strCurrentUrl = url ? url : "";
    const wxWeakRef<CMainFrame> self(this);
    const int result = m_pView->LoadWorld(path);
    // The loader may have closed the frame (a message box's loop); check before use.
    if (!result && IsLive(self) && m_pView) m_pView->m_strCurrentUrl = kept;
    return result;
}

void CMainFrame::ShowWorldName(const std::string& name) {
    // A browser names its own pages; a frame of TolmenStart owns its window.
    auto* top = dynamic_cast<wxTopLevelWindow*>(m_pWindow);
    if (!top || !m_pInstance || m_pInstance != m_pOwnInstance || name.empty()) return;
    top->SetTitle("Tolmen - " + platform::FromUtf8OrLatin1(name));
}

// ---- the bars as the view and its document see them ------------------------------------

void CMainFrame::ToggleHud() {
    m_bShowHud = !m_bShowHud;
    if (auto* top = dynamic_cast<wxFrame*>(m_pWindow))
        if (wxMenuBar* bar = top->GetMenuBar())
            if (wxMenuItem* item = bar->FindItem(res::WxId(ID_HUD)); item && item->IsCheckable())
                item->Check(m_bShowHud != 0);
    // The pads exist only with the navigation aids; an empty pad bar is never shown.
    if (m_pPadBar) m_pPadBar->Show(m_bShowHud && m_bShowNavAids);
    RecalcBarLayout();
}

void CMainFrame::SelectUrl(const std::string& url) {
    if (m_pUrlBar) m_pUrlBar->SelectUrl(url);
}
void CMainFrame::HistoryAdd(const std::string& localFile, const std::string& url) {
    if (m_pUrlBar) m_pUrlBar->HistoryAdd(localFile, url);
}
void CMainFrame::HistoryClear() {
    if (m_pUrlBar) m_pUrlBar->HistoryClear();
}
bool CMainFrame::CanGoBack() const {
    return m_pUrlBar && m_pUrlBar->CanGoBack();
}
bool CMainFrame::CanGoForward() const {
    return m_pUrlBar && m_pUrlBar->CanGoForward();
}
void CMainFrame::HistoryBack() {
    if (m_pUrlBar) m_pUrlBar->HistoryBack();
}
void CMainFrame::HistoryForward() {
    if (m_pUrlBar) m_pUrlBar->HistoryForward();
}

void CMainFrame::FetchedWorldNotLoaded() {
    if (m_pUrlBar) m_pUrlBar->FetchedWorldNotLoaded();
}

void CMainFrame::SetNeedle(float x, float z) {
    if (m_pHorizonPad) m_pHorizonPad->SetNeedle(x, z);
}
void CMainFrame::SetDirection(float x, float z) {
    if (m_pHorizonPad) m_pHorizonPad->SetDirection(x, z);
}
void CMainFrame::UpdatePitch(float downY) {
    if (m_pHorizonPad) m_pHorizonPad->UpdatePitch(downY);
}
void CMainFrame::ResetLookupPad() {
    if (m_pLookupPad) m_pLookupPad->ResetKnob();
}
void CMainFrame::ResetElevationPad() {
    if (m_pElevPad) m_pElevPad->ResetKnob();
}
void CMainFrame::StopPadMotion() {
    if (m_pNavPad) m_pNavPad->StopMotion();
}

void CMainFrame::ShowModeButtons(int mode) {
    const std::pair<CNavBitmapButton*, int> buttons[] = {
        {m_pModelButton, MODE_MODEL}, {m_pWalkButton, MODE_WALK}, {m_pFlyButton, MODE_FLY}};
    for (const auto& b : buttons)
        if (b.first) b.first->SetState(b.second == mode);
}

void CMainFrame::CheckModeItems(int mode) {
    if (!m_pMenuBar) return;
    const std::pair<int, int> items[] = {
        {ID_MODE_MODEL, MODE_MODEL}, {ID_MODE_WALK, MODE_WALK}, {ID_MODE_FLY, MODE_FLY}};
    for (const auto& i : items)
        if (wxMenuItem* item = m_pMenuBar->FindItem(res::WxId(i.first)))
            if (item->IsCheckable()) item->Check(i.second == mode);
}

void CMainFrame::RaisePadBar() {
    if (m_pHorizonPad) m_pHorizonPad->RaiseOverView();
    if (m_pNavPad) m_pNavPad->RaiseOverView();
}

bool CMainFrame::StopViewCycling() {
    bool stopped = false;
    for (controls::ViewStepButton* b :
         {static_cast<controls::ViewStepButton*>(m_pNextViewButton),
          static_cast<controls::ViewStepButton*>(m_pPrevViewButton)}) {
        if (b && b->m_nState == controls::ViewStepButton::kCycling) {
            b->StopCycling();
            stopped = true;
        }
    }
    return stopped;
}

bool CMainFrame::NextView() {
    if (!m_pNextViewButton) return false;
    m_pNextViewButton->OnNextView();
    return true;
}

bool CMainFrame::PreviousView() {
    if (!m_pPrevViewButton) return false;
    m_pPrevViewButton->OnPreviousView();
    return true;
}

// ---- the adopted window's events ----------------------------------------------------------

void CMainFrame::OnSizeWindow(wxSizeEvent& event) {
    if (event.GetEventObject() != m_pWindow) {
        event.Skip();
        return;
    }
    RecalcBarLayout();
}

void CMainFrame::OnPaintWindow(wxPaintEvent& event) {
    if (event.GetEventObject() != m_pWindow) {
        event.Skip();
        return;
    }
    wxPaintDC dc(m_pWindow);
    if (!m_bAttached) return;
    // A full-page frame fills its parent.
    if (m_bShowNavAids && !m_pWindow->IsTopLevel() && m_pWindow->GetParent()) {
        const wxSize parent = m_pWindow->GetParent()->GetClientSize();
        if (m_pWindow->GetRect() != wxRect(wxPoint(0, 0), parent))
            m_pWindow->SetSize(0, 0, parent.x, parent.y);
    }
    // Painting draws nothing: the bars and the view cover the frame. It only catches a
    // size the layout has not seen yet.
    const wxSize client = m_pWindow->GetClientSize();
    if (client.x != m_lastLayoutW || client.y != m_lastLayoutH) RecalcBarLayout();
}

void CMainFrame::OnEraseWindow(wxEraseEvent& event) {
    if (event.GetEventObject() != m_pWindow) {
        event.Skip();
        return;
    }
    if (!m_bAttached) {
        event.Skip();
        return;
    }
    // Nothing to erase: the bars and the view cover the frame, and each gets its own
    // expose from X. Refreshing them from here would loop: on GTK a child's refresh
    // erases the parent's area again, so the view would redraw without end.
}

void CMainFrame::OnCloseWindow(wxCloseEvent& event) {
    if (event.GetEventObject() != m_pWindow) {
        event.Skip();
        return;
    }
    theApp.SaveChangedOptions(this);
    EndMultiUser();
    // Timer ID_TIMER_IDENTIFICATION is never set, so there is nothing to kill.
    if (m_pBookmarks) m_pBookmarks->Save();
    // The window goes; the frame lets go of it in wxEVT_DESTROY. A child window is
    // destroyed after this event has been handled, never inside it.
    wxWindow* win = m_pWindow;
    if (win->IsTopLevel()) {
        win->Destroy();
    } else if (wxTheApp) {
        wxWeakRef<wxWindow> ref(win);
        wxTheApp->CallAfter([ref]() {
            if (ref) ref->Destroy();
        });
    }
}

void CMainFrame::OnDestroyWindow(wxWindowDestroyEvent& event) {
    if (!m_pWindow || event.GetEventObject() != m_pWindow) {
        event.Skip();
        return;
    }
    // The window goes first (the host destroyed it, or it was closed): take down
    // what the frame made, get out of its handlers, and let its own handlers see
    // the event.
    wxWindow* win = m_pWindow;
    DestroyChildren();
    GiveWindowBack();
    m_pWindow = nullptr;
    wxWindowDestroyEvent own(win);
    win->GetEventHandler()->SafelyProcessEvent(own);
    // A frame of a host instance stays until TOLMEN_NPE_Destroy deletes it; a frame of
    // TolmenStart has nobody else to delete it.
    const bool hostInstance = m_pInstance && m_pInstance != m_pOwnInstance;
    if (!hostInstance && wxTheApp) {
        const wxWeakRef<CMainFrame> self(this);
        wxTheApp->CallAfter([self]() { delete self.get(); });
    }
}

void CMainFrame::DestroyChildren() {
    if (m_bChildrenDestroyed) return;
    m_bChildrenDestroyed = true;
    m_nLiveTag = 0;
    m_bAttached = 0;

    EndMultiUser();
    // The other users go before the bars that show them and the view that draws them.
    m_avatarList.clear();

    DestroyWin(m_pPrevViewButton);
    DestroyWin(m_pNextViewButton);
    DestroyWin(m_pModelButton);
    DestroyWin(m_pResetButton);
    DestroyWin(m_pOptionsButton);
    DestroyWin(m_pWalkButton);
    DestroyWin(m_pFlyButton);
    DestroyWin(m_pPositionsButton);
    DestroyWin(m_pHorizonPad);
    DestroyWin(m_pNavPad);
    DestroyWin(m_pNavBar);
    DestroyWin(m_pLookupPad);
    DestroyWin(m_pElevPad);
    DestroyWin(m_pPadBar);
    DestroyWin(m_pUrlBar);

    delete m_pBookmarks;
    m_pBookmarks = nullptr;

    DestroyWin(m_pStatusBar);
    DestroyWin(m_pChatBar);
    DestroyWin(m_pTravelersBar);

    // The view goes before the document whose scene its viewer shows.
    m_pActiveView = nullptr;
    if (m_pView) {
        CDunelView* view = m_pView;
        view->Destroy();
        m_pView = nullptr;
    }
    if (m_pDoc) {
        CDunelDoc* doc = m_pDoc;
        m_pDoc = nullptr;
        if (theApp.m_pCurrentDoc == doc) theApp.m_pCurrentDoc = nullptr;
        delete doc;
    }
    m_padStrip.reset();
}
