// The world loader: a local VRML 1.0 file becomes the world shown in the view.
#include <algorithm>
#include <cctype>
#include <cmath>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoPath.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/lists/SoPathList.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoInfo.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoWWWInline.h>
#include <wx/bitmap.h>

#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "platform/Warning.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"
#include "world/Gunzip.h"
#include "world/TextureHook.h"
#include "world/ViewFrame.h"
#include "world/ViewReadiness.h"
#include "world/download/RequestFile.h"
#include "world/mouse/TipWnd.h"
#include "world/screen/FieldText.h"
#include "world/screen/FontNames.h"
#include "world/screen/ShapeCheck.h"
#include "world/screen/VrmlScreen.h"

using platform::Contains;
using platform::ToLower;

namespace {

// The world's depth: |far - near| of the camera, as a whole number.
bool CameraDepth(SoMfcViewer* viewer, float& depth) {
    if (!viewer || !viewer->GetCamera()) return false;
    const float d = std::fabs(viewer->GetCamera()->farDistance.getValue() -
                              viewer->GetCamera()->nearDistance.getValue());
    depth = std::isfinite(d) ? std::trunc(d) : 0.0f;
    return true;
}

// "on" before "off"; -1 when neither.
int OnOff(const std::string& lowered) {
    if (Contains(lowered, "on")) return 1;
    if (Contains(lowered, "off")) return 0;
    return -1;
}

}  // namespace

int CDunelView::ShowLoadError(const char* text, const char* caption) {
    platform::MessageBox(text, caption, platform::MB_OK);
    return 0;
}

int CDunelView::LoadWorld(std::string& path) {
    // HTML is not a world (".htm" anywhere: also .html files and .htm folders).
    if (Contains(ToLower(path), ".htm")) {
        world::BusyScope busy(m_bBusy);
        return ShowLoadError("This Tolmen Browser Only Reads VRML 1.0 Files.",
                             "Invalid Vrml File Error");
    }
    world::BusyScope busy(m_bBusy);  // until the loader returns
    world::PublishReadiness(*this, true);

    // Only a regular file is read, looked at without blocking first: a FIFO or a device
    // named as a world would hold the user interface in open() for good.
    if (!world::IsRequestFile(path, world::kMaxRequestFileBytes)) {
        platform::MessageBeep(10);
        return ShowLoadError("Failure Opening Vrml File.", "Invalid Vrml File Error");
    }

    // The suffix test is case-sensitive.
    if (Contains(path, ".gz") || Contains(path, ".GZ")) {
        // One gunzip at a time: a second load waits for the next tick.
        if (g_decompressing) return RequestLoad(path);
        world::BusyScope decompressing(g_decompressing);
        // A file that does not gunzip stays as it is; the open or read then reports.
        GunzipFileInPlace(path);
    }

    SoInput in;
    if (!in.openFile(path.c_str())) {
        in.closeFile();
        platform::MessageBeep(10);
        return ShowLoadError("Failure Opening Vrml File.", "Invalid Vrml File Error");
    }
    SoSeparator* root = ReadWorld(in, path);
    if (!root) {
        platform::MessageBeep(10);
        busy.Release();
        return ShowLoadError("Corrupt or Invalid Vrml File", "Vrml Format Error");
    }
    root->ref();
    {
        world::BusyScope loading(g_worldLoading);  // no drawing until the world is installed
        ClearOldWorld();
        InstallWorld(root, path);
        root->unref();  // the viewer's graph holds it now
        // The next paint, once the flags are down, draws the new world.
        if (wxWindow* canvas = GetCanvas())
            canvas->Refresh(false);
        else
            Refresh(false);
    }
    return 1;
}

void CDunelView::CancelDownloads() {
    world::BusyScope cancelling(g_cancellingRequests);
    CancelInlineRequests();
    CancelTextureRequests();
}

SoSeparator* CDunelView::ReadWorld(SoInput& in, const std::string& path) {
    // The old world's downloads go (this also removes both hooks); its camera's depth
    // stands until the new one is known.
    CancelDownloads();
    CameraDepth(m_pViewer, m_turnFactor);
    // Inlines and texture names reach the view from here on.
    SoWWWInline::setFetchURLCallBack(&CDunelView::FetchInlineCallback, this);
    SoHookTexture2::setFetchURLCallBack(&CDunelView::FetchTextureCallback, this);
    // Coin reads only what the screen passed (the file it opened, found as it finds
    // files); a refusal is a read that failed.
    const char* opened = in.getCurFileName();
    const world::ScreenResult screen = world::ScreenVrmlFile(opened ? opened : path);
    SoSeparator* root = nullptr;
    if (screen)
        root = SoDB::readAll(&in);
    else
        platform::Warn(path + " is not read: " + screen.reason);
    in.closeFile();
    // Requests a failed read made point at nodes that are gone.
    if (!root) {
        CancelDownloads();
        return nullptr;
    }
    m_sceneSize =
        world::SceneSize{screen.expandedNodes, screen.expandedValues, screen.expandedText};
    world::CheckShapes(root);
    world::CheckFontNames(root);
    return root;
}

void CDunelView::ClearOldWorld() {
    RemoveAvatarsFromScene();
    if (m_pAnchorTip) {
        m_pAnchorTip->HideAndDestroy();
        m_pAnchorTip = nullptr;
    }
    m_bAnchorHover = 0;
    ClearPositions();
    m_bViewpointsCollected = 0;
    DeletePositionsDialog();
    if (m_pViewer) m_pViewer->InvalidateCollisionCache();
    StopMotion();
}

void CDunelView::StopMotion() {
    // A new world starts still: nothing the old one was doing carries its camera away.
    m_bThrottle = 0;
    m_bDragging = 0;
    m_bPadMoving = 0;
    m_nDragKind = 0;
    m_dragVector[0] = m_dragVector[1] = 0.0f;
    if (auto* gauges = m_pFrame.Get<world::CameraGauges>()) gauges->StopPadMotion();
    if (m_pViewer) m_pViewer->StopMotion();
}

void CDunelView::InstallWorld(SoSeparator* root, const std::string& path) {
    const bool navAids = FrameShowsNavigationAids();
    if (navAids) {
        // The heading dial at rest; the location bar and its history on the new world.
        auto* gauges = m_pFrame.Get<world::CameraGauges>();
        gauges->SetNeedle(-1.0f, 0.0f);
        gauges->UpdatePitch(m_pViewer ? m_pViewer->GetDownVectorY() : 0.0f);
        auto* history = m_pFrame.Get<world::UrlHistory>();
        history->SelectUrl(m_strCurrentUrl);
        history->HistoryAdd(path, m_strCurrentUrl);
    }
    m_userPositions.ReadCamerasIni();  // the user's saved positions for this world
    AttachWorld(root);
    // The user's own settings, then the world's: a world's Info values stay with it.
    if (m_pViewer) {
        m_pViewer->SetGravityOn(m_userSettings.gravity);
        m_pViewer->SetCollisionOn(m_userSettings.collision);
        m_pViewer->SetMovementSpeed(m_userSettings.movementSpeed);
        m_pViewer->SetWalkHeight(m_userSettings.walkHeight);
    }
    ApplyInfoOptions(root);
    StartAtTheWorldsCamera(navAids);
    CollectViewpoints();  // the world's viewpoints, the positions dialog and the cursor
    UpdateGravityIndicator();
    UpdateCollisionIndicator();
    m_strOwnAvatarWorldUrl = m_strCurrentUrl;
    if (auto* gauges = m_pFrame.Get<world::CameraGauges>()) gauges->ResetLookupPad();
    if (auto* page = m_pFrame.Live<world::PageHost>()) page->ShowWorldName(ShownName());
}

void CDunelView::AttachWorld(SoSeparator* root) {
    if (m_pViewer) {
        // Black background, headlight on: the Info settings may change both.
        if (m_pViewer->GetSceneManager())
            m_pViewer->GetSceneManager()->setBackgroundColor(SbColor(0.0f, 0.0f, 0.0f));
        m_pViewer->SetHeadlightOn(true);
        // Its camera is found or made.
        m_pViewer->AttachScene(root);
    }
    // The previous world's background image goes.
    delete m_pBackgroundBitmap;
    m_pBackgroundBitmap = nullptr;
    m_nBackgroundWidth = m_nBackgroundHeight = 0;
}

void CDunelView::StartAtTheWorldsCamera(bool navAids) {
    // The still style, and the view's reset: a made camera frames the whole scene.
    m_nDragKind = 1;
    SetMotionDrawStyle(0);
    ResetView();
    if (m_pViewer && m_pViewer->HasCreatedCamera()) m_pViewer->FrameScene();
    CameraDepth(m_pViewer, m_turnFactor);
    auto* gauges = navAids ? m_pFrame.Get<world::CameraGauges>() : nullptr;
    if (gauges && m_pViewer) {
        gauges->SetDirection(m_pViewer->GetViewDirectionX(), m_pViewer->GetViewDirectionZ());
        gauges->UpdatePitch(m_pViewer->GetDownVectorY());
    }
    // Steps scale with the world's depth.
    m_stepScale = std::sqrt(m_turnFactor) * (m_movementRes / 3.0f);
}

void CDunelView::ApplyInfoOptions(SoNode* root) {
    if (m_pViewer) m_pViewer->SetStillTextureQuality(0.5f);
    if (!root || !root->isOfType(SoGroup::getClassTypeId())) return;
    SoGroup* group = static_cast<SoGroup*>(root);
    for (int i = 0; i < group->getNumChildren(); ++i) {
        SoNode* child = group->getChild(i);
        if (!child->isOfType(SoInfo::getClassTypeId())) continue;
        const std::string name = ToLower(child->getName().getString());
        const std::string value = static_cast<SoInfo*>(child)->string.getValue().getString();
        // Numbers and colours are read by the bounded reader, never the field parser.
        float number = 0.0f;
        if (Contains(name, "viewerheight")) {
            if (world::ReadFieldFloats(value, &number, 1) && m_pViewer)
                m_pViewer->SetWalkHeight(number);
        } else if (Contains(name, "viewerspeed")) {
            if (world::ReadFieldFloats(value, &number, 1) && m_pViewer)
                m_pViewer->SetMovementSpeed(number);
        } else if (Contains(name, "viewer")) {
            const std::string v = ToLower(value);
            if (Contains(v, "walk"))
                OnWalkMode();
            else if (Contains(v, "fly"))
                OnFlyMode();
            else if (Contains(v, "model"))
                OnModelMode();
        } else if (Contains(name, "backgroundcolor")) {
            float rgb[3];
            if (world::ReadFirstColor(value, rgb) && m_pViewer && m_pViewer->GetSceneManager())
                m_pViewer->GetSceneManager()->setBackgroundColor(SbColor(rgb));
        } else if (Contains(name, "gravity")) {
            const int on = OnOff(ToLower(value));
            if (on >= 0 && m_pViewer) m_pViewer->SetGravityOn(on != 0);
        } else if (Contains(name, "collision")) {
            const int on = OnOff(ToLower(value));
            if (on >= 0 && m_pViewer) m_pViewer->SetCollisionOn(on != 0);
        } else if (Contains(name, "backgroundimage")) {
            wxBitmap* bitmap = LoadBackgroundImage(value);
            delete m_pBackgroundBitmap;
            m_pBackgroundBitmap = bitmap;
        } else if (Contains(name, "headlight")) {
            const int on = OnOff(ToLower(value));
            if (on >= 0 && m_pViewer) m_pViewer->SetHeadlightOn(on != 0);
        }
    }
}
