// CPluginApp::LoadOptions / SaveOptions: the application's options in "TOLMEN.INI",
// applied to the current frame's view and viewer.
#include <mutex>

#include "controls/OptionsFile.h"
#include "platform/Ini.h"
#include "platform/MessageBox.h"
#include "platform/Wave.h"
#include "shell/MainFrame.h"
#include "shell/PluginApp.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"

namespace {

CDunelView* CurrentView() {
    return g_pMainFrame ? g_pMainFrame->GetView() : nullptr;
}
SoMfcViewer* CurrentViewer() {
    CDunelView* view = CurrentView();
    return view ? view->GetViewer() : nullptr;
}

// A save that did not happen is told: the user's changes are only in memory. The file
// itself is as it was.
void TellSaveFailed() {
    platform::MessageBox("Error saving options file. File not saved.", "Tolmen",
                         platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace

void CPluginApp::LoadOptions() {
    platform::IniFile ini(ProfilePath());
    ini.Load();  // an unreadable file reads as empty: every key takes its default

    CDunelView* view = CurrentView();
    SoMfcViewer* viewer = CurrentViewer();
    if (view) {
        view->m_movementRes = 1.0f;
        view->m_stepScale = 1.0f;
    }
    if (viewer) viewer->SetWalkHeight(1.6f);

    OptionValues v;
    {
        std::lock_guard<std::mutex> lock(m_optionsLock);
        v.userHandle = m_strUserHandle;
        v.downloadDir = m_strCacheDir;
    }
    ReadOptions(ini, v);

    g_fullDuplex = v.duplex;
    {
        std::lock_guard<std::mutex> lock(m_optionsLock);
        m_strProxy = v.proxy;
        m_strPort = v.port;
        m_strAvatarFile = v.avatarFile;
        m_strUserHandle = v.userHandle;
        m_strServer = v.server;
        m_strDownloadDir = v.downloadDir;
    }
    if (viewer) {
        viewer->SetGravityOn(v.gravity != 0);
        viewer->SetCollisionOn(v.collision != 0);
        viewer->SetDrawStyle(0, v.stillDrawStyle);
        viewer->SetDrawStyle(1, v.motionDrawStyle);
        viewer->SetMovementSpeed(v.movementSpeed);
        viewer->SetWalkHeight(v.walkHeight);
        // The user's own: every world starts from them, and they are what is saved.
        if (view)
            view->SetUserSettings(world::UserSettings{v.gravity != 0, v.collision != 0,
                                                      viewer->GetMovementSpeed(),
                                                      viewer->GetWalkHeight()});
    }
    g_avatarVisibleState = v.avatarVisibleState;
    g_avatarAudioState = v.avatarAudioState;
    g_avatarTextState = v.avatarTextState;

    if (const uint32_t volume = VolumeWord(v.audioVolume)) platform::WaveOutSetVolume(0, volume);

    if (view) {
        view->m_movementRes = ViewMovementRes(v.movementRes);
        view->m_nNavigationMode = MODE_WALK;
    }
    if (viewer) {
        viewer->SetStillTextureQuality(0.1f);
        viewer->SetMotionTextureQuality(0.0f);
    }
    // What this frame has read: its close writes only what changes from here.
    if (g_pMainFrame) g_pMainFrame->SetOptionsSeen(OptionValuesOf(g_pMainFrame));
}

OptionValues CPluginApp::OptionValuesOf(const CMainFrame* frame) const {
    OptionValues v;
    {
        std::lock_guard<std::mutex> lock(m_optionsLock);
        v.proxy = m_strProxy;
        v.port = m_strPort;
        v.avatarFile = m_strAvatarFile;
        v.userHandle = m_strUserHandle;
        v.server = m_strServer;
        v.downloadDir = m_strDownloadDir;
    }
    CDunelView* view = frame ? frame->GetView() : nullptr;
    if (SoMfcViewer* viewer = view ? view->GetViewer() : nullptr) {
        v.stillDrawStyle = viewer->GetStillDrawStyle();
        v.motionDrawStyle = viewer->GetMotionDrawStyle();
    }
    // The user's own settings, not those the shown world's Info nodes set.
    if (view) {
        const world::UserSettings& user = view->GetUserSettings();
        v.gravity = user.gravity ? 1 : 0;
        v.collision = user.collision ? 1 : 0;
        v.movementSpeed = user.movementSpeed;
        v.walkHeight = user.walkHeight;
        v.movementRes = view->m_movementRes;
    }
    v.duplex = g_fullDuplex;
    return v;
}

void CPluginApp::SaveOptions() {
    platform::IniFile ini(ProfilePath());
    // Keep the sections other pieces own: never write over a file we could not read.
    if (!ini.Load()) return TellSaveFailed();
    const OptionValues v = OptionValuesOf(g_pMainFrame);
    WriteOptions(ini, v);
    if (!ini.Save()) return TellSaveFailed();
    if (g_pMainFrame) g_pMainFrame->SetOptionsSeen(v);
}

void CPluginApp::SaveChangedOptions(CMainFrame* frame) {
    if (!frame) return;
    const OptionValues v = OptionValuesOf(frame);
    platform::IniFile ini(ProfilePath());
    if (!ini.Load()) return TellSaveFailed();
    // Another frame may have saved since: what this frame did not change stays theirs.
    if (WriteChangedOptions(ini, v, frame->OptionsSeen()) == 0) return;
    if (!ini.Save()) return TellSaveFailed();
    frame->SetOptionsSeen(v);
}
