/*
 * Builds and tears down the world view and supplies the steps of its timer tick, its drawing, the
 * scene library's fetch hooks and the mode and reset commands. A finished fetch goes through a
 * one-entry slot: RequestLoad fills it, a later tick empties it with TickTakePendingLoad, and
 * TickLoadWorld loads the file and puts the former URL back on failure. Global flags for drawing,
 * loading and cancelling, together with the view's own busy flag, keep these paths from entering
 * one another. The frame is asked for one role at a time, and a role it cannot give comes back
 * null.
 */
#include "world/DunelView.h"

#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoWWWInline.h>
#include <unistd.h>
#include <wx/bitmap.h>

#include "platform/Paths.h"
#include "platform/Url.h"
#include "resources/Ids.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelDoc.h"
#include "world/TextureHook.h"
#include "world/ViewApp.h"
#include "world/ViewFrame.h"
#include "world/ViewReadiness.h"
#include "world/download/DownloadRequests.h"
#include "world/mouse/TipWnd.h"

CDunelView::CDunelView(CDunelDoc* pDoc)
    : CGLView("SoMfcViewer"), m_userPositions(this), m_worldPositions(this), m_pDoc(pDoc) {
    // A view made without a document may be the first user of the scene library, so the view
    // starts it too; the hooks set below belong to that library.
    SoMFCDoc::InitInventorOnce();
    m_pViewer = GetViewer();
    // Until the options are read, the user's settings are the viewer's own.
    if (m_pViewer)
        m_userSettings =
            world::UserSettings{m_pViewer->IsGravityOn(), m_pViewer->IsCollisionOn(),
                                m_pViewer->GetMovementSpeed(), m_pViewer->GetWalkHeight()};
    CViewApp* app = CViewApp::Get();
    m_pFrame = app ? app->CurrentFrame() : nullptr;
    // The page learns of the view here, and the destructor takes the entry back. A document passed
    // by the caller wins over the page's own.
    if (auto* page = m_pFrame.Get<world::PageHost>()) {
        page->SetView(this);
        if (!m_pDoc) m_pDoc = page->GetDocument();
    }
    m_nNavigationMode = MODE_WALK;
    m_bPendingStart = 0;
    // The role is used without a null test because FrameShowsNavigationAids has just found it.
    if (FrameShowsNavigationAids())
        m_pFrame.Get<world::NavigationAids>()->ShowModeButtons(MODE_WALK);
    // Both hooks are static, so they belong to the node classes and not to one view; userData
    // carries this view, which the callbacks cast back.
    SoWWWInline::setFetchURLCallBack(&CDunelView::FetchInlineCallback, this);
    SoHookTexture2::setFetchURLCallBack(&CDunelView::FetchTextureCallback, this);
    UpdateGravityIndicator();
    UpdateCollisionIndicator();
}

CDunelView::~CDunelView() {
    if (m_pViewer) m_pViewer->EndFlight(0);
    // Raised before anything is taken apart, so that a tick arriving during the teardown does
    // nothing.
    m_bBusy.RaiseForGood();
    m_soundPlayer.Stop();
    // While this flag is up the fetch callbacks do not reach a view, so emptying the queues cannot
    // put new requests into them.
    world::BusyScope cancelling(g_cancellingRequests);
    CancelInlineRequests();
    CancelTextureRequests();
    m_bAnchorHover = 0;
    DeletePositionsDialog();
    auto* page = m_pFrame.Get<world::PageHost>();
    // The page may hold another view by now, whose entry must stay.
    if (page && page->GetView() == this) page->SetView(nullptr);
    delete m_pBackgroundBitmap;
    m_pBackgroundBitmap = nullptr;
    cancelling.Release();
    // A hook left pointing at this view would outlive it.
    if (SoHookTexture2::getFetchURLCallBack() == &CDunelView::FetchTextureCallback)
        SoHookTexture2::setFetchURLCallBack(nullptr, nullptr);
}

int CDunelView::Create(wxWindow* parent) {
    return CreateView(parent) ? 0 : -1;
}

int CDunelView::OnCreate() {
    return CGLView::OnCreate() < 0 ? -1 : 0;
}

void CDunelView::OnDestroy() {
    m_bBusy.RaiseForGood();
    CGLView::OnDestroy();
}

void CDunelView::OnDraw(wxDC* dc) {
    // A paint that arrives while one of these flags is up is dropped, not queued. The tip and the
    // pad bar below are still raised in that case.
    if (!g_timerBusy && !g_inDraw && !g_worldLoading && !g_serverErrorFlag) {
        world::BusyScope drawing(g_inDraw);
        CGLView::OnDraw(dc);
    }
    if (m_pAnchorTip) m_pAnchorTip->RaiseOverView();
    auto* aids = m_pFrame.Get<world::NavigationAids>();
    if (aids && aids->NavigationAidsShown() && aids->HudShown()) aids->RaisePadBar();
}

void CDunelView::DrawNow() {
    // Unlike OnDraw this does not test g_timerBusy, because a caller inside the timer's step would
    // otherwise be refused.
    if (g_inDraw || g_worldLoading || g_serverErrorFlag) return;
    world::BusyScope drawing(g_inDraw);
    CGLView::OnDraw(nullptr);
}

void CDunelView::OnTimer(int nIdEvent) {
    // Calls back into the Tick methods through the private ViewTickSteps base, so their order is
    // decided there and not here.
    world::RunViewTick(*this, nIdEvent);
    world::PublishReadiness(*this);
}

void CDunelView::SetMotionDrawStyle(int bInMotion) {
    if (!m_pViewer) return;
    if (bInMotion)
        m_pViewer->SetDrawStyle(1, m_pViewer->GetMotionDrawStyle());
    else
        m_pViewer->SetDrawStyle(0, m_pViewer->GetStillDrawStyle());
}

// When nothing is pending the arguments stay untouched. Clearing the flag keeps a later world from
// starting at this camera.
bool CDunelView::TakePendingStart(SbVec3f& position, SbRotation& orientation) {
    if (!m_bPendingStart) return false;
    position = m_pendingStartPosition;
    orientation = m_pendingStartOrientation;
    m_bPendingStart = 0;
    return true;
}

SoNode* CDunelView::GetDocumentRoot() {
    return m_pDoc ? m_pDoc->m_pRoot : nullptr;
}

// ---- the tick's steps ------------------------------------------------------------

bool CDunelView::TickBusy() const {
    return static_cast<bool>(m_bBusy);
}
bool CDunelView::TickThrottle() const {
    return m_bThrottle != 0;
}
bool CDunelView::TickDragging() const {
    // A drag held in model mode does not count here, although m_bDragging is set.
    return m_bDragging && m_nNavigationMode != MODE_MODEL;
}

void CDunelView::TickMoveForward() {
    if (m_pViewer)
        m_pViewer->MoveForwardContinuous(m_pViewer->GetMovementSpeed(), m_nNavigationMode);
}

void CDunelView::TickNavigateDrag() {
    SetMotionDrawStyle(1);
    // The scale uses the step scale from before Navigate recomputes it.
    const float scale = 1000.0f / m_stepScale;
    // The first component is cut to a fifth and the second passed whole: a drag vector of (50, 20)
    // with a step scale of 4 gives Navigate 10, 20 and a scale of 250.
    Navigate(m_nDragKind, m_dragVector[0] / 5.0f, m_dragVector[1], scale);
}

void CDunelView::TickPumpDownloads() {
    // A tick that comes in while a pump runs finds TickBusy true, so the request lists are not
    // walked twice at once.
    world::BusyScope busy(m_bBusy);
    PumpInlineRequests();
    PumpTextureRequests();
}

bool CDunelView::TickTakePendingLoad(std::string& path) {
    if (!m_bLoadPending) return false;
    // The slot is freed before the load starts, so a request made during the load waits for a
    // later tick and is not lost.
    m_bLoadPending = 0;
    path.swap(m_szPendingPath);
    m_szPendingPath.clear();
    m_bRestoreUrlOnFailure = m_bPendingHasUrl;
    // LoadWorld needs the new URL in place beforehand. With A current and B pending, A is kept
    // aside and B becomes current; if the load fails, TickLoadWorld puts A back. A load requested
    // without a URL leaves the current one alone.
    if (m_bPendingHasUrl) {
        m_strUrlBeforePending = m_strCurrentUrl;
        m_strCurrentUrl = m_strPendingUrl;
        m_bPendingHasUrl = false;
    }
    return true;
}

void CDunelView::TickLoadWorld(std::string& path) {
    // All that is needed after the load is copied to locals first, since the members are gone if
    // the view is destroyed during it.
    const bool restore = m_bRestoreUrlOnFailure;
    m_bRestoreUrlOnFailure = false;
    const std::string before = m_strUrlBeforePending;
    const world::FrameRef frame = m_pFrame;
    const int loaded = LoadWorld(path);
    // A world that did not load leaves the current URL as it was. The loader's message
    // box may have closed the frame and this view with it: check before use.
    auto* page = frame.Live<world::PageHost>();
    // The page test compares only the pointer value of this, and it must stay ahead of the member
    // accesses below.
    if (loaded || !restore || !page || page->GetView() != this) return;
    m_strCurrentUrl = before;
    // A reload that failed leaves the history recording the worlds after it.
    if (auto* history = frame.Live<world::UrlHistory>()) history->FetchedWorldNotLoaded();
}

void CDunelView::TickSensors(int nIdEvent) {
    ProcessSensorTimers(nIdEvent);
}

// ---- hand-over of a finished fetch --------------------------------------------------

int CDunelView::RequestLoad(const std::string& path) {
    // There is one slot and no queue: a second request before the next tick replaces the first.
    m_szPendingPath = path;
    // Without this, the URL of a replaced request would be applied to this path.
    m_bPendingHasUrl = false;
    m_bLoadPending = 1;
    return 1;
}

int CDunelView::RequestLoad(const std::string& path, const std::string& url) {
    m_szPendingPath = path;
    m_strPendingUrl = url;
    m_bPendingHasUrl = true;
    m_bLoadPending = 1;
    return 1;
}

bool CDunelView::IsLoadPending() const {
    return m_bLoadPending != 0;
}

void CDunelView::SetStandInUrl(const std::string& text, const std::string& file) {
    m_strStandInText = text;
    m_strStandInFile = file;
    // The folder the names resolve in must not move with the working folder.
    if (!file.empty() && file[0] != '/') {
        char cwd[4096];
        // In the folder /home/me, worlds/a.wrl becomes /home/me/worlds/a.wrl. If the working
        // folder cannot be read, the name stays relative.
        if (getcwd(cwd, sizeof cwd)) m_strStandInFile = platform::JoinPath(cwd, file);
    }
    m_strStandInFile = platform::RemoveDotSegments(m_strStandInFile);
}

std::string CDunelView::StandInFile() const {
    const bool standIn = !m_strStandInText.empty() && m_strCurrentUrl == m_strStandInText;
    return standIn ? m_strStandInFile : std::string();
}

std::string CDunelView::NamesBase() const {
    const std::string file = StandInFile();
    return file.empty() ? m_strCurrentUrl : platform::PathToFileUrl(file);
}

std::string CDunelView::ShownName() const {
    const std::string file = StandInFile();
    return file.empty() ? m_strCurrentUrl : file;
}

// ---- the fetch hooks ----------------------------------------------------------------

void CDunelView::FetchInlineCallback(const SbString&, void* userData, SoWWWInline* node) {
    if (!g_cancellingRequests && userData) static_cast<CDunelView*>(userData)->OnFetchInline(node);
}

// The empty name is also the answer while requests are being cancelled, even if there is a view.
void CDunelView::FetchTextureCallback(SbString* filename, void* userData, SoTexture2* node) {
    if (!g_cancellingRequests && userData)
        static_cast<CDunelView*>(userData)->OnFetchTexture(node);
    else if (filename)
        *filename = "";  // no view to ask: the library reads nothing by itself
}

// ---- modes, reset, indicators, positions ---------------------------------------------

namespace {
const char* ModeText(NavigationMode mode) {
    switch (mode) {
        case MODE_MODEL:
            return "MODEL";
        case MODE_FLY:
            return "FLY";
        // Covers walk mode and also a value outside the three modes.
        default:
            return "WALK";
    }
}
}  // namespace

static void SetMode(CDunelView& view, NavigationMode mode) {
    // Only model mode spins the world; any choice of mode puts it down.
    if (SoMfcViewer* viewer = view.GetViewer()) viewer->StopSpin();
    // Stored before OnSetCursor runs, which picks the cursor by the mode.
    view.m_nNavigationMode = mode;
    view.OnSetCursor();  // the mode's cursor at once, not at the next mouse move
    view.m_bModeTextPending = 1;
    if (auto* aids = view.m_pFrame.Get<world::NavigationAids>()) {
        // The buttons are touched only while the aids are shown, but the menu items are checked
        // either way, so they are right when the aids appear later.
        if (aids->NavigationAidsShown()) aids->ShowModeButtons(mode);
        aids->CheckModeItems(mode);
    }
    if (auto* status = view.m_pFrame.Get<world::StatusLine>()) status->SetModeText(ModeText(mode));
}

void CDunelView::OnModelMode() {
    SetMode(*this, MODE_MODEL);
}
void CDunelView::OnWalkMode() {
    SetMode(*this, MODE_WALK);
}
void CDunelView::OnFlyMode() {
    SetMode(*this, MODE_FLY);
}

bool CDunelView::FrameShowsNavigationAids() const {
    const auto* aids = m_pFrame.Get<world::NavigationAids>();
    return aids && aids->NavigationAidsShown();
}

void CDunelView::ResetView() {
    if (!m_pViewer) return;
    // The start view, and it stays: a spin or a flight would carry the camera off it.
    m_pViewer->StopSpin();
    m_pViewer->EndFlight(0);
    if (auto* gauges = FrameShowsNavigationAids() ? m_pFrame.Get<world::CameraGauges>() : nullptr) {
        gauges->SetNeedle(0.0f, -1.0f);
        gauges->UpdatePitch(-1.0f);
    }
    // The order matters: with a created camera framing the scene comes last, otherwise restoring
    // the home view does, so that framing is not the last step to act on a camera the viewer did
    // not create.
    if (m_pViewer->HasCreatedCamera()) {
        m_pViewer->RestoreHomeView();
        m_pViewer->FrameScene();
    } else {
        m_pViewer->FrameScene();
        m_pViewer->RestoreHomeView();
    }
}

void CDunelView::OnResetScene() {
    ResetView();
    if (FrameShowsNavigationAids()) {
        // A reset keeps the navigation mode; the buttons are shown again for the current one.
        m_pFrame.Get<world::NavigationAids>()->ShowModeButtons(m_nNavigationMode);
        // The pitch and elevation pads' pointers back at their rest.
        auto* gauges = m_pFrame.Get<world::CameraGauges>();
        gauges->ResetLookupPad();
        gauges->ResetElevationPad();
    }
}

void CDunelView::UpdateCollisionIndicator() {
    auto* status = m_pFrame.Get<world::StatusLine>();
    if (!m_pViewer || !status) return;
    const int on = m_pViewer->IsCollisionOn() ? 1 : 0;
    status->SetPaneIndicator(ID_INDICATOR_COLLISION, on, on);
}

void CDunelView::UpdateGravityIndicator() {
    if (!m_pViewer) return;
    // Comes before the status line is looked up, so the cache is dropped even in a frame without
    // one. This method therefore does more than update the display.
    if (!m_pViewer->IsGravityOn()) m_pViewer->InvalidateCollisionCache();
    if (auto* status = m_pFrame.Get<world::StatusLine>()) {
        const int on = m_pViewer->IsGravityOn() ? 1 : 0;
        status->SetPaneIndicator(ID_INDICATOR_GRAVITY, on, on);
    }
}

void CDunelView::ClearPositions() {
    // The user's positions are saved before they go, while the world's are simply dropped.
    m_userPositions.SaveAndClear();
    m_worldPositions.RemoveAll();
    // Reset after the removal, so that the emptied list does not count as changed.
    m_worldPositions.m_bModified = 0;
}
