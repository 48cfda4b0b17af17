// The application object of libtolmen.so: one per process (`theApp`). It holds the
// option strings several pieces share, finds the install directory, makes each main
// frame and finishes its set-up once the frame owns a window. It is no wxApp: the
// host owns the wxApp and the event loop.
#pragma once

#include "controls/OptionsFile.h"
#include "world/ViewApp.h"

#include <wx/event.h>

#include <mutex>
#include <string>

class CMainFrame;
class CDunelDoc;
class wxWindow;

namespace shell {

// The option strings that worker threads (fetch, media-server connect) read. A thread
// takes a copy when it starts (CPluginApp::CopyOptionStrings), so it never reads a
// string the UI thread is changing.
struct OptionStrings {
    std::string proxy;
    std::string port;
    std::string avatarFile;
    std::string userHandle;
    std::string cacheDir;
    std::string server;
    std::string downloadDir;
};

}  // namespace shell

class CPluginApp : public wxEvtHandler, public CViewApp {
public:
    CPluginApp();
    ~CPluginApp() override;

    // Start-up: install directory and options file name. Returns 1.
    int InitInstance();

    // A new frame, constructed but without a window.
    CMainFrame* CreateMainFrame();
    // Finishes a frame that owns its window: document, view, layout, options.
    // 1 on success, 0 when no view could be made.
    int InitMainFrame(CMainFrame* frame);
    // Opens a world in the current frame's view; returns no document (null).
    CDunelDoc* OpenDocumentFile(const std::string& path);

    // The options file (defined in shell/Options.cpp). SaveOptions writes every key from
    // the main frame's view; SaveChangedOptions (a frame's close) only the keys whose
    // values that frame changed since it last read or saved the file, and those the file
    // lacks, so it never takes back what another frame saved meanwhile.
    void LoadOptions();
    void SaveOptions() override;
    void SaveChangedOptions(CMainFrame* frame);
    // The values SaveOptions writes: the option strings, the full-duplex flag and the
    // frame's viewer and view settings (defaults without them).
    OptionValues OptionValuesOf(const CMainFrame* frame) const;

    // Points m_pszProfileName at g_iniName and returns the options file's full path.
    // Every reader and writer of the options file goes through this.
    std::string ProfilePath();

    // Commands of the application (ids in resources/Ids.h).
    void OnAppAbout();     // ID_APP_ABOUT
    void OnFileOpen();     // ID_FILE_OPEN
    void OnProxyServer();  // ID_PROXY_SERVER
    void OnSaveOptions();  // ID_SAVE_OPTIONS
    // Runs the command if the application maps it; false otherwise.
    bool OnCommand(int id);

    // A copy of the option strings, taken under the options lock: what a worker
    // thread reads. UI-thread code that WRITES any m_str* option holds m_optionsLock
    // while it does (std::lock_guard<std::mutex> lock(theApp.m_optionsLock)).
    shell::OptionStrings CopyOptionStrings() const;

    CMainFrame* m_pCurrentFrame = nullptr;  // last constructed or set up
    CDunelDoc* m_pCurrentDoc = nullptr;     // last document constructed

    std::string m_strProxy;
    std::string m_strPort;
    std::string m_strAvatarFile;
    std::string m_strUserHandle;
    std::string m_strCacheDir;
    std::string m_strServer;
    std::string m_strDownloadDir;

    mutable std::mutex m_optionsLock;

    std::string m_pszProfileName;      // the options file name in use
    CMainFrame* m_pMainWnd = nullptr;  // the application's main window (latest frame)

    // ---- what the view and its document ask of the application (CViewApp) -----------
    // (shell/AppViewCalls.cpp)
    CViewFrame* CurrentFrame() const override;
    void SetCurrentDocument(CDunelDoc* doc) override { m_pCurrentDoc = doc; }
    void ForgetDocument(CDunelDoc* doc) override {
        if (m_pCurrentDoc == doc) m_pCurrentDoc = nullptr;
    }
    void ShowAbout() override { OnAppAbout(); }
    void ShowViewHelp(wxWindow* parent) override;
    void GetProxyOption(std::string& proxy, std::string& port) const override;
    void SetProxyOption(const std::string& proxy, const std::string& port) override;
    bool AskMovementSpeed(wxWindow* parent, float& speed) override;
    bool AskCameraHeight(wxWindow* parent, float& height) override;
    bool AskViewingOptions(wxWindow* parent, world::ViewingSettings& settings) override;
    bool AskProxy(wxWindow* parent, std::string& proxy, std::string& port) override;
    bool RunMultiUserOptions(wxWindow* parent) override;
    void RunAvatarInfo(wxWindow* parent) override;
    void RunAudioTest(wxWindow* parent, CViewFrame* frame) override;
    void RunHeadlightDialog(wxWindow* parent, CDunelView* view, float intensity,
                            std::function<void(float)> onIntensity) override;
    CCameraPosition* AskNewPosition(SoMfcViewer* viewer) override;
    CPositionsDlg* NewPositionsDialog(CPositionList* userList, CPositionList* worldList) override;
    void DeletePositionsDialog(CPositionsDlg* dialog) override;
    void AddUserPosition(CPositionsDlg* dialog, CPositionList& fallback,
                         CCameraPosition* position) override;
    bool RunPositionsDialog(CPositionsDlg* dialog, PositionsChoice& choice) override;

private:
    void OnMenuCommand(wxCommandEvent& event);
};

extern CPluginApp theApp;

// The options file's bare name, "TOLMEN.INI" (kept in the config folder).
extern std::string g_iniName;
// The install directory (platform::InstallDir); empty when it cannot be found, so the
// files looked for under it are then looked for relative to the current directory.
extern std::string g_installDir;
// The frame that InitMainFrame set up last; the application's commands act on its view.
extern CMainFrame* g_pMainFrame;
// The window handed to TolmenStart.
extern wxWindow* g_hwndParent;
// Set to 1 at the start of InitInstance.
extern int g_appInitialized;

namespace shell {

// Returns a path under the install directory ("" prefix when it is unknown).
std::string InstallPath(const std::string& name);

}  // namespace shell
