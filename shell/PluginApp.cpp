// The application object, its start-up and the entry for hosts that are no browser.
#include "shell/PluginApp.h"

#include "controls/DialogBar.h"
#include "controls/SmallDialogs.h"
#include "controls/urlbar/UrlDialogBar.h"
#include "multiuser/TravelersBar.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/WxModules.h"
#include "platform/npapi.h"
#include "resources/Ids.h"
#include "resources/bitmaps/AboutPicture.h"
#include "shell/MainFrame.h"
#include "world/DunelDoc.h"
#include "world/DunelView.h"
#include "world/commands/ModalRunner.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/window.h>

// Constructed in this order at load (and destroyed in the opposite order).
std::string g_installDir;
std::string g_iniName = "TOLMEN.INI";
CPluginApp theApp;

CMainFrame* g_pMainFrame = nullptr;
wxWindow* g_hwndParent = nullptr;
int g_appInitialized = 0;

namespace {
// Runs the start-up once the library is loaded, as the class library's entry would.
struct StartUp {
    StartUp() {
        if (!g_appInitialized) theApp.InitInstance();
    }
} g_startUp;

// Raises the main frame's view's busy flag around a modal dialog.
struct ModalBusy {
    CDunelView* view;
    ModalBusy() : view(g_pMainFrame ? g_pMainFrame->GetView() : nullptr) {
        if (view) view->m_bBusy.Raise();
    }
    ~ModalBusy() {
        // The view may have gone while the dialog was up.
        if (view && g_pMainFrame && g_pMainFrame->GetView() == view) view->m_bBusy.Lower();
    }
};

wxWindow* DialogParent() {
    return g_pMainFrame ? g_pMainFrame->GetWindow() : nullptr;
}
}  // namespace

std::string shell::InstallPath(const std::string& name) {
    if (g_installDir.empty()) return name;
    return platform::JoinPath(g_installDir, name);
}

CPluginApp::CPluginApp() = default;
CPluginApp::~CPluginApp() = default;

int CPluginApp::InitInstance() {
    g_appInitialized = 1;
    g_installDir.clear();
    m_pszProfileName = g_iniName;
    // The registry's App Paths entry stands here as the install directory: the folder
    // of the library or $TOLMEN_HOME; empty when neither can be found.
    g_installDir = platform::InstallDir();
    return 1;
}

CMainFrame* CPluginApp::CreateMainFrame() {
    return new CMainFrame();
}

int CPluginApp::InitMainFrame(CMainFrame* frame) {
    if (!frame) return 0;
    // The library comes into a process whose wx has started already: the modules of the
    // wx libraries it brought (the HTML help's tag handlers) start here, once each (again
    // after a plug-in shutdown ended them).
    platform::InitLateWxModules();
    wxWindow* win = frame->GetWindow();
    g_pMainFrame = frame;
    if (win) win->Show();

    if (frame->m_pNavBar) frame->m_pNavBar->Show(frame->NavigationAidsShown());
    if (frame->m_pStatusBar) frame->m_pStatusBar->Show(frame->m_bShowStatusBar != 0);
    if (frame->m_pUrlBar) frame->m_pUrlBar->Show(frame->UrlBarShown());
    if (win) win->Update();

    m_pMainWnd = frame;
    if (frame->NavigationAidsShown()) {
        if (frame->m_pNavBar) frame->m_pNavBar->Show();
        if (frame->m_pPadBar) frame->m_pPadBar->Show(frame->HudShown());
    }
    m_pCurrentFrame = frame;

    auto* doc = new CDunelDoc();
    if (doc->m_pFrame.Frame() != frame) doc->m_pFrame = frame;

    if (win) {
        auto* view = new CDunelView(doc);
        if (view->Create(win) != 0) {
            view->Destroy();
            frame->SetView(nullptr);
        } else {
            view->SetId(res::WxId(AFX_IDW_PANE_FIRST));
            frame->SetView(view);
            view->InstallCommandHandlers();
            frame->WatchViewActivation(view);
        }
    }
    frame->SetDocument(doc);
    frame->RecalcBarLayout();
    if (frame->GetView()) frame->GetView()->Show();
    doc->OnNewDocument();

    if (!frame->GetView()) {
        platform::MessageBox(" Vrml Window Failed to Open", "NPSHELL", platform::MB_OK);
        return 0;
    }
    // The fetcher's cache folder, which is also where received files go by default.
    {
        std::lock_guard<std::mutex> lock(m_optionsLock);
        m_strCacheDir = platform::CacheDir();
    }
    LoadOptions();
    frame->SetDocument(doc);
    // The panes from the first picture on, with the options' collision and gravity.
    frame->UpdateStatusPanes();
    // The frame's keys work from the start, before any click.
    frame->FocusView();
    return 1;
}

CDunelDoc* CPluginApp::OpenDocumentFile(const std::string& path) {
    // The frame reads a compressed file from a copy, and keeps the current URL when the
    // file does not load.
    if (g_pMainFrame && CMainFrame::IsLive(g_pMainFrame) && g_pMainFrame->GetView())
        g_pMainFrame->OpenWorld(path.c_str(), path.c_str());
    return nullptr;
}

std::string CPluginApp::ProfilePath() {
    m_pszProfileName = g_iniName;
    return platform::ConfigFile(m_pszProfileName);
}

shell::OptionStrings CPluginApp::CopyOptionStrings() const {
    std::lock_guard<std::mutex> lock(m_optionsLock);
    return shell::OptionStrings{m_strProxy,    m_strPort,   m_strAvatarFile, m_strUserHandle,
                                m_strCacheDir, m_strServer, m_strDownloadDir};
}

bool CPluginApp::OnCommand(int id) {
    switch (id) {
        case ID_APP_ABOUT:
            OnAppAbout();
            return true;
        case ID_FILE_OPEN:
            OnFileOpen();
            return true;
        case ID_PROXY_SERVER:
            OnProxyServer();
            return true;
        case ID_SAVE_OPTIONS:
            OnSaveOptions();
            return true;
        case ID_APP_EXIT:
            // Only a frame with a menu bar (a top-level window of its own) offers Exit.
            if (g_pMainFrame && CMainFrame::IsLive(g_pMainFrame) && g_pMainFrame->GetWindow() &&
                g_pMainFrame->GetWindow()->IsTopLevel())
                g_pMainFrame->GetWindow()->Close();
            return true;
        default:
            return false;
    }
}

void CPluginApp::OnMenuCommand(wxCommandEvent& event) {
    if (!OnCommand(res::CommandId(event.GetId()))) event.Skip();
}

void CPluginApp::OnAppAbout() {
    ModalBusy busy;
    wxDialog dlg(DialogParent(), 100, "About Tolmen");
    // The picture on the left, the two texts beside it, OK on the right.
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(new wxStaticBitmap(&dlg, IDB_ABOUT_PICTURE, res::LoadAboutPicture()), 0, wxALL, 10);
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(new wxStaticText(&dlg, wxID_ANY, "Tolmen  - Version 1.1 (Build 1)"), 0, wxTOP, 18);
    texts->Add(new wxStaticText(&dlg, wxID_ANY, "VRML Web Browser"), 0, wxTOP, 8);
    sizer->Add(texts, 1, wxRIGHT, 16);
    sizer->Add(new wxButton(&dlg, wxID_OK, "OK"), 0, wxALL, 10);
    dlg.SetSizerAndFit(sizer);
    world::RunModal(dlg);
}

void CPluginApp::OnFileOpen() {
    std::string path;
    {
        ModalBusy busy;
        wxFileDialog dlg(DialogParent(), wxFileSelectorPromptStr, "", "",
                         "Vrml Files(*.wrl)|*.wrl;*.wrl.gz|All Files (*.*)|*.*",
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (world::RunModal(dlg) != wxID_OK) return;
        path = dlg.GetPath().ToStdString();
    }
    if (!path.empty()) OpenDocumentFile(path);
}

void CPluginApp::OnProxyServer() {
    CProxyDlg dlg(DialogParent());
    {
        std::lock_guard<std::mutex> lock(m_optionsLock);
        dlg.m_strProxy = m_strProxy;
        dlg.m_strPort = m_strPort;
    }
    {
        ModalBusy busy;
        if (world::RunModal(dlg) != wxID_OK) return;
    }
    {
        std::lock_guard<std::mutex> lock(m_optionsLock);
        m_strProxy = dlg.m_strProxy;
        m_strPort = dlg.m_strPort;
    }
    OnSaveOptions();
}

void CPluginApp::OnSaveOptions() {
    SaveOptions();
}

// ---- the entry for a host that is no browser -------------------------------------------

extern "C" TOLMEN_EXPORT int TolmenStart(void* window, const char* file) {
    auto* win = static_cast<wxWindow*>(window);
    g_hwndParent = win;
    if (!g_appInitialized) theApp.InitInstance();
    if (!win) return 0;
    const wxWeakRef<CMainFrame> previous(theApp.m_pCurrentFrame);
    CMainFrame* frame = theApp.CreateMainFrame();
    if (!frame->AdoptWindow(win)) {
        delete frame;
        if (previous) theApp.m_pCurrentFrame = previous;
        return 0;
    }
    // No instance of the host's: get-URL calls travel with the frame's own record.
    frame->SetInstance(frame->m_pOwnInstance);
    frame->m_bAttached = frame->AttachPluginWindow(win);
    // A desktop user reaches the commands no control offers through the menu bar.
    frame->AttachMenuBar();
    const wxWeakRef<CMainFrame> started(frame);
    theApp.InitMainFrame(frame);
    // The host hears whether the world came up (a batch run must not report a blank view
    // as a picture of it).
    if (!CMainFrame::IsLive(started) || !file) return 0;
    // "Test Url" names no place: the world's own names resolve against its file.
    if (CDunelView* view = started->GetView()) view->SetStandInUrl("Test Url", file);
    return started->OpenWorld(file, "Test Url") ? 1 : 0;
}
