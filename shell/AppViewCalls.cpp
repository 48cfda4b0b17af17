// The application's side of what the view asks of it (CViewApp): the current frame,
// the help, the proxy option, and the dialogs of controls/ and multiuser/ the view runs.
#include "controls/OptionsDlg.h"
#include "controls/SmallDialogs.h"
#include "controls/positions/PositionDescDlg.h"
#include "controls/positions/PositionsDlg.h"
#include "multiuser/AudioTestDlg.h"
#include "multiuser/AvatarInfoDlg.h"
#include "multiuser/ChatBar.h"
#include "multiuser/MultiUserOptionsDlg.h"
#include "platform/MessageBox.h"
#include "shell/Help.h"
#include "shell/MainFrame.h"
#include "shell/PluginApp.h"
#include "world/commands/ModalRunner.h"
#include "world/positions/Positions.h"

CViewFrame* CPluginApp::CurrentFrame() const {
    return m_pCurrentFrame;
}

void CPluginApp::ShowViewHelp(wxWindow* parent) {
    shell::ShowHelpContents(shell::kViewHelpBook, parent);
}

void CPluginApp::GetProxyOption(std::string& proxy, std::string& port) const {
    // Both strings are copied under one lock, so a reader never gets the proxy of one setting with
    // the port of another.
    std::lock_guard<std::mutex> lock(m_optionsLock);
    proxy = m_strProxy;
    port = m_strPort;
}

void CPluginApp::SetProxyOption(const std::string& proxy, const std::string& port) {
    std::lock_guard<std::mutex> lock(m_optionsLock);
    m_strProxy = proxy;
    m_strPort = port;
}

bool CPluginApp::AskMovementSpeed(wxWindow* parent, float& speed) {
    CMoveSpeedDlg dlg(speed, parent);
    // On cancel the caller's speed stays as it was; the same holds for the other Ask functions
    // that take a reference.
    if (world::RunModal(dlg) != wxID_OK) return false;
    speed = dlg.m_fSpeed;
    return true;
}

bool CPluginApp::AskCameraHeight(wxWindow* parent, float& height) {
    CCameraHeightDlg dlg(height, parent);
    dlg.m_fHeight = height;
    if (world::RunModal(dlg) != wxID_OK) return false;
    height = dlg.m_fHeight;
    return true;
}

bool CPluginApp::AskViewingOptions(wxWindow* parent, world::ViewingSettings& settings) {
    COptionsDlg dlg(parent);
    controls::FillOptionsDlg(settings, dlg);
    if (world::RunModal(dlg) != wxID_OK) return false;
    // The old settings go in together with the dialog, and the result replaces the caller's copy
    // only after OK.
    settings = controls::SettingsAfterOk(settings, dlg);
    return true;
}

// Edits the caller's two strings only. Nothing is stored in the application here; SetProxyOption
// does that.
bool CPluginApp::AskProxy(wxWindow* parent, std::string& proxy, std::string& port) {
    CProxyDlg dlg(parent);
    dlg.m_strProxy = proxy;
    dlg.m_strPort = port;
    if (world::RunModal(dlg) != wxID_OK) return false;
    proxy = dlg.m_strProxy;
    port = dlg.m_strPort;
    return true;
}

bool CPluginApp::RunMultiUserOptions(wxWindow* parent) {
    CMultiUserOptionsDlg dlg(parent, ProfilePath(), g_installDir);
    {
        // The lock covers the copying alone and is released before the dialog runs. Held across
        // the modal loop, it would block other threads for as long as the dialog is open, and a
        // call to GetProxyOption on this thread would deadlock, since std::mutex is not recursive.
        std::lock_guard<std::mutex> lock(m_optionsLock);
        dlg.m_strAvatarFile = m_strAvatarFile;
        dlg.m_strUserHandle = m_strUserHandle;
        dlg.m_strDownloadDir = m_strDownloadDir;
        dlg.m_strServer = m_strServer;
    }
    if (world::RunModal(dlg) != wxID_OK) return false;
    {
        std::lock_guard<std::mutex> lock(m_optionsLock);
        m_strAvatarFile = dlg.m_strAvatarFile;
        m_strUserHandle = dlg.m_strUserHandle;
        m_strDownloadDir = dlg.m_strDownloadDir;
        m_strServer = dlg.m_strServer;
    }
    // Called after the block above has released the lock, and only after OK, so a cancelled dialog
    // saves nothing.
    OnSaveOptions();
    return true;
}

void CPluginApp::RunAvatarInfo(wxWindow* parent) {
    CAvatarInfoEditDlg dlg(parent, ProfilePath());
    world::RunModal(dlg);
}

void CPluginApp::RunAudioTest(wxWindow* parent, CViewFrame* frame) {
    // IsLive comes first because dynamic_cast reads the object itself, which must not happen once
    // the frame is gone. A live frame of another class gives nullptr as well, and the dialog then
    // gets neither stream nor slider.
    auto* main = CViewFrame::IsLive(frame) ? dynamic_cast<CMainFrame*>(frame) : nullptr;
    CAudioTestDlg dlg(parent, ProfilePath(), main ? main->m_pTalkStream.get() : nullptr,
                      main && main->m_pChatBar ? main->m_pChatBar->m_pVolumeSlider : nullptr);
    world::RunModal(dlg);
}

void CPluginApp::RunHeadlightDialog(wxWindow* parent, CDunelView* view, float intensity,
                                    std::function<void(float)> onIntensity) {
    CHeadlightDlg dlg(parent);
    dlg.m_pView = view;
    dlg.m_fIntensity = intensity;
    // The modal result is dropped and nothing is returned, so this callback is the caller's way to
    // learn of a new intensity.
    dlg.m_onIntensity = std::move(onIntensity);
    world::RunModal(dlg);
}

CCameraPosition* CPluginApp::AskNewPosition(SoMfcViewer* viewer) {
    CPositionDescDlg dlg;
    if (dlg.ShowModal() != wxID_OK) return nullptr;
    return dlg.NewPosition(viewer);
}

// The caller owns the dialog and gives it back through DeletePositionsDialog. It outlives its
// modal run, which lets RunPositionsDialog read the selection afterwards.
CPositionsDlg* CPluginApp::NewPositionsDialog(CPositionList* userList, CPositionList* worldList) {
    return new CPositionsDlg(userList, worldList, nullptr);
}

void CPluginApp::DeletePositionsDialog(CPositionsDlg* dialog) {
    delete dialog;
}

void CPluginApp::AddUserPosition(CPositionsDlg* dialog, CPositionList& fallback,
                                 CCameraPosition* position) {
    // A dialog without a user list of its own sends the position to the caller's fallback list.
    // The same pointer goes into the list and the dialog, with no copy made here.
    CPositionList* list = dialog->m_pUserList ? dialog->m_pUserList : &fallback;
    list->AddTail(position);
    dialog->AddUserItem(position);
    list->m_bModified = 1;
}

bool CPluginApp::RunPositionsDialog(CPositionsDlg* dialog, PositionsChoice& choice) {
    // On cancel, choice is left untouched, so its fields mean something only when this returns
    // true.
    if (dialog->DoModal() != platform::IDOK) return false;
    choice.jump = dialog->m_bJump != 0;
    choice.record = dialog->m_pSelectedRecord;
    choice.name = dialog->m_strSelected;
    return true;
}
