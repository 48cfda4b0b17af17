// The 3D view of one plug-in instance: hosts the navigating viewer, draws it, runs
// the 10 ms view timer that paces motion, downloads, pending loads and the scene
// library's sensors, and loads worlds (LoadWorld) with their Info-node settings.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <Inventor/SbLinear.h>
#include <Inventor/SbString.h>
#include <Inventor/fields/SoSFRotation.h>
#include <Inventor/fields/SoSFVec3f.h>

#include "media/MciPlayer.h"
#include "platform/TestProbe.h"
#include "platform/ViewReadiness.h"
#include "viewer/GLView.h"
#include "world/ViewFlags.h"
#include "world/ViewFrame.h"
#include "world/ViewTick.h"
#include "world/ViewingSettings.h"
#include "world/image/WorldImages.h"
#include "world/positions/Positions.h"
#include "world/screen/VrmlScreen.h"

class SoNode;
class SoGroup;
class SoSeparator;
class SoInput;
class SoWWWInline;
class SoTexture2;
class SoMfcViewer;
class CDunelDoc;
class CTipTextWnd;
class CPositionsDlg;
class CUrlRequest;
class CTextureRequest;
class wxBitmap;
class wxMenu;
class CDunelView;

namespace world {

// Binds the view's mouse handlers (world/mouse/) as the view is constructed and
// keeps the state of the mouse capture.
struct ViewMouseHookup {
    explicit ViewMouseHookup(CDunelView* view);
    CDunelView* m_pView;
    bool m_bCaptureLostBound = false;
    int m_nCaptures = 0;  // captures taken (for tests)
};

}  // namespace world
struct CCmdUI;

// Raised while the headlight dialog is up; the first intensity change lowers it.
extern world::BusyFlag g_headlightDialogUp;

// Navigation modes (16-bit in files and options).
enum NavigationMode : int16_t { MODE_MODEL = 0, MODE_WALK = 1, MODE_FLY = 2 };

class CDunelView : public CGLView, private world::ViewTickSteps {
public:
    // Construction steps of the view (frame pointer, mode, fetch hooks, indicators).
    // The window comes with CGLView::CreateView(parent): it makes the OpenGL context,
    // starts timer 21234 and gives the viewer the document's root; false when the
    // context cannot be made.
    explicit CDunelView(CDunelDoc* pDoc = nullptr);
    ~CDunelView() override;

    // Makes the window as a child of parent (CGLView::CreateView): 0, or -1 when the
    // window or its OpenGL context cannot be made.
    int Create(wxWindow* parent);

    // ---- window handlers ---------------------------------------------------------
    int OnCreate() override;
    void OnDestroy() override;
    // Renders unless a timer step, a draw, a world install or a server error is under
    // way; then keeps the anchor tip and the pad bar above the picture.
    void OnDraw(wxDC* dc) override;
    // Draws the picture at once, also from within the timer's step: what a step has
    // changed shows before a box it opens holds the loop (the box's paints draw nothing
    // while the step runs). Nothing while a draw, a world install or a server error is
    // under way.
    void DrawNow();
    // One tick of timer 21234 (see ViewTick.h for the order).
    void OnTimer(int nIdEvent) override;

    // ---- hooks the viewer reaches the view through -------------------------------
    // 1: the viewer's in-motion draw style, 0: its still style.
    void SetMotionDrawStyle(int bInMotion) override;
    float GetTurnScale() const override { return m_turnFactor; }
    // Hands the pending start camera to the viewer once and clears it.
    bool TakePendingStart(SbVec3f& position, SbRotation& orientation) override;
    SoNode* GetDocumentRoot() override;

    // ---- world loading -----------------------------------------------------------
    // Loads a local VRML 1.0 file as the world. path may be rewritten (a gunzipped
    // file's name). m_strCurrentUrl must be set before. 1 loaded or deferred, 0 not.
    int LoadWorld(std::string& path);
    // Hands a finished file to the next timer tick (a fetch's result reaches the
    // user-interface thread before it comes here). The second form also sets the
    // current URL just before the load.
    int RequestLoad(const std::string& path);
    int RequestLoad(const std::string& path, const std::string& url);
    // Applies the Info-node settings directly under a freshly read world's root.
    void ApplyInfoOptions(SoNode* root);
    // True while a load waits in the hand-over slot.
    bool IsLoadPending() const;
    // A world shown under a URL text that names no place (the start frame's "Test Url"):
    // while the current URL is that text, the world's relative names resolve against
    // `file`, Reload loads `file` again and the world is called by the file's name.
    void SetStandInUrl(const std::string& text, const std::string& file);
    // The stand-in's file while the current URL is the stand-in text; empty otherwise.
    std::string StandInFile() const;
    // The URL the world's relative names resolve against: the current URL, or the
    // stand-in's file as a file: URL.
    std::string NamesBase() const;
    // What the world is called for the user: the stand-in's file, or the current URL.
    std::string ShownName() const;

    // The user's own gravity, collision, movement value and walk height (the options
    // file's, or as the user changed them since), which every world starts from and the
    // options file saves; a world's Info values are not among them.
    const world::UserSettings& GetUserSettings() const { return m_userSettings; }
    void SetUserSettings(const world::UserSettings& settings) { m_userSettings = settings; }

    // ---- mode commands (mouse navigation lives with them) -----------------------
    void OnModelMode();
    void OnWalkMode();
    void OnFlyMode();

    // ---- mouse navigation, picking and anchors (world/mouse/) ----------------------
    // Window pixels, y down; flags are MK_* bits.
    void OnLButtonDown(unsigned flags, int x, int y);
    void OnLButtonUp(unsigned flags, int x, int y);
    void OnRButtonDown(unsigned flags, int x, int y);
    void OnRButtonUp(unsigned flags, int x, int y);
    void OnLButtonDblClk(unsigned flags, int x, int y);
    void OnRButtonDblClk(unsigned flags, int x, int y);
    void OnMouseMove(unsigned flags, int x, int y);
    // The mode's cursor (the anchor cursor while hovering an anchor); 1.
    int OnSetCursor();
    // The capture went elsewhere: the drag ends as at its button's release.
    void OnCaptureLost();
    // The anchor under (x, y): its URL (with the map suffix), empty when none.
    std::string PickAnchor(int x, int y);
    // Follows a picked anchor URL: a viewpoint link, a world or any other link.
    void FollowAnchor(const std::string& url);
    // The anchor URL made absolute; empty when a world from the network names a local file.
    const std::string& ResolveAnchorUrl(const std::string& url);
    // The context menu for the view's state now (the caller owns it), and its
    // opening at a point of the window; the chosen command goes to the view alone.
    wxMenu* BuildContextMenu();
    void OpenContextMenu(int x, int y);
    void OnContextCommand(int id);

    // ---- the frame around the view (m_pFrame, reached as the role a call needs) ------
    // True while the frame is there and shows its navigation aids.
    bool FrameShowsNavigationAids() const;

    // ---- view commands and operations called by the loader and the frame -------
    void ResetView();
    void UpdateGravityIndicator();
    void UpdateCollisionIndicator();
    void Navigate(int16_t kind, float dx, float dy, float scale);
    void OnResetScene();
    void OnViewingOptions();
    void OnHud();

    // ---- commands (world/commands/) ----------------------------------------------
    // The view's handler of a command id (resources/Ids.h): true when the view maps
    // the id (and ran it), false when it has none, so the caller may offer it on.
    bool OnCommand(int id);
    // The view's update rule of id: true when it has one (ui holds what it set).
    bool OnUpdateCommand(int id, CCmdUI& ui);
    // Binds the window so that menu and update events reaching the view (its context
    // menu) are handled here and never climb on to the frame or the host.
    void InstallCommandHandlers();
    // The heading dial's call: the camera turns to `heading` radians about (0, -1, 0).
    void SetHeading(float rawAngle, float heading);
    // The headlight slider's call: intensity 0..1, switching the headlight on.
    void SetHeadlightIntensity(float intensity);
    void OnMovementSpeed();
    void OnCameraHeight();
    void OnHeadlight();
    void OnCollision();
    void OnGravity();
    void OnProxyServer();
    void OnHelp();

    // ---- camera positions ----------------------------------------------------------
    void ClearPositions();
    void GoToPosition(const std::string& name);
    void OnAddView();
    void OnSelectPositions();

    // ---- downloads -------------------------------------------------------------------
    static void FetchInlineCallback(const SbString& url, void* userData, SoWWWInline* node);
    static void FetchTextureCallback(SbString* filename, void* userData, SoTexture2* node);
    void OnFetchInline(SoWWWInline* node);
    void OnFetchTexture(SoTexture2* node);
    // 1 when a delivered file was claimed by a download request (or dropped as
    // stale), 0 when it is to be opened as a world.
    int OnUrlDownloaded(const std::string& url, const std::string& localFile);
    int OnTextureDownloaded(const std::string& url, const std::string& localFile);
    void PumpInlineRequests();
    void PumpTextureRequests();
    // Remove the hook and delete every request of the queue.
    void CancelInlineRequests();
    void CancelTextureRequests();
    // A fetched inline into the scene (a ".wav" one to the sound player); a fetched
    // texture into its node.
    bool AttachInline(CUrlRequest& request);  // true: the scene changed
    void DecodeTexture(CTextureRequest& request);

    // One line on stderr for a name that is not fetched, at most a few per world.
    void TellRefusal(const char* what, const std::string& name, const std::string& why);

    // ---- background image, multi-user --------------------------------------------
    wxBitmap* LoadBackgroundImage(const std::string& file);
    // The other users' avatars out of the world and their records gone (the frame
    // holds them); the own user then announces the new world (world/ViewSession.cpp).
    void RemoveAvatarsFromScene();
    void OnStartMultiuser();
    void OnEndMultiuser();
    void OnMultiuserOptions();
    // The own user's pose from the camera: its position with the walk height taken off
    // y, and the camera's orientation.
    void SetOwnAvatarFromCamera(SoSFVec3f& position, SoSFRotation& rotation) const;
    void OnAvatarInfo();
    void OnAudioTest();

    // Members, in the order of the view's data model (the private ones below).
    CPositionList m_userPositions;
    CPositionCursor m_positionCursor;
    // The view's busy flag: every modal dialog of the system, and the timer around its
    // download step, raise it; while it is up the view timer does nothing.
    world::BusyFlag m_bBusy;
    int m_bViewpointsCollected = 0;
    std::string m_strCurrentUrl;
    float m_movementRes = 8.0f;
    float m_stepScale = 1.0f;
    CTipTextWnd* m_pAnchorTip = nullptr;
    int m_bMultiUserStarted = 0;
    std::string m_strOwnAvatarWorldUrl;
    world::FrameRef m_pFrame;
    int16_t m_bAnchorHover = 0;
    NavigationMode m_nNavigationMode = MODE_WALK;
    int16_t m_bModeTextPending = 0;
    int16_t m_bPadMoving = 0;
    int16_t m_nDragKind = 0;
    int16_t m_bDragging = 0;
    std::string m_szAnchorDescription;
    int m_clientRect[4] = {0, 0, 0, 0};  // left, top, right, bottom
    int m_bThrottle = 0;
    std::vector<CUrlRequest*> m_inlineRequests;
    std::vector<CTextureRequest*> m_textureRequests;
    // What the view last wrote of its readiness on its window (batch runs only).
    platform::ViewReadiness m_publishedReadiness;
    bool m_bReadinessPublished = false;

private:
    friend struct testsupport::Probe<CDunelView>;

    // The view's own members, in the order of its data model.
    SoMfcViewer* m_pViewer = nullptr;
    CPositionList m_worldPositions;
    SoNode* m_pAnchorNode = nullptr;
    CMciPlayer m_soundPlayer;
    // What the world holds with every use expanded, its inlines included so far: the
    // inlines that arrive later get what is left of the screen's bounds.
    world::SceneSize m_sceneSize;
    wxBitmap* m_pBackgroundBitmap = nullptr;
    int m_nBackgroundWidth = 0;
    int m_nBackgroundHeight = 0;
    float m_dragVector[2] = {0.0f, 0.0f};
    std::string m_szAnchorUrl;
    float m_turnFactor = 10.0f;
    CPositionsDlg* m_pPositionsDlg = nullptr;
    std::string m_strResolvedAnchorUrl;
    std::string m_strMapSuffix;
    int16_t m_pressPoint[2] = {0, 0};
    int16_t m_currentPoint[2] = {0, 0};
    // The pending start camera: set when an anchor to a world carries a camera; the
    // viewer applies it to the next scene it takes and clears the flag.
    SbRotation m_pendingStartOrientation;
    SbVec3f m_pendingStartPosition{0.0f, 0.0f, 0.0f};
    int m_bPendingStart = 0;
    int m_bDecodingTexture = 0;
    // URLs asked of the web browser by requests that were cancelled: their late
    // deliveries are dropped, not opened as worlds.
    std::vector<std::string> m_abandonedUrls;
    // What the world has had its hooks ask for since its requests were last cancelled
    // (bounded by kMaxInlineRequests and kMaxTextureRequests), and the refusals told.
    int m_nInlineRequestsMade = 0;
    int m_nTextureRequestsMade = 0;
    int m_nRefusalsTold = 0;
    // The images the world's textures and background have decoded, each URL's once.
    world::WorldImages m_worldImages;
    // While a fetched inline's file is read: the files it lies in, itself last, which the
    // names inside it resolve against. Null while the world file itself is read.
    const std::vector<std::string>* m_pReadChain = nullptr;
    world::ViewMouseHookup m_mouseHookup{this};

    // The hand-over slot of a load: written by RequestLoad, taken by the timer tick
    // (both on the user-interface thread).
    int16_t m_bLoadPending = 0;
    std::string m_szPendingPath;
    std::string m_strPendingUrl;
    bool m_bPendingHasUrl = false;
    // The current URL before a pending load set it, put back when that load fails.
    std::string m_strUrlBeforePending;
    bool m_bRestoreUrlOnFailure = false;
    // The stand-in URL text and its absolute file (SetStandInUrl).
    std::string m_strStandInText;
    std::string m_strStandInFile;

    CDunelDoc* m_pDoc = nullptr;
    world::UserSettings m_userSettings;

    // ViewTickSteps: the view's parts of one tick.
    bool TickBusy() const override;
    bool TickThrottle() const override;
    bool TickDragging() const override;
    void TickMoveForward() override;
    void TickNavigateDrag() override;
    void TickPumpDownloads() override;
    bool TickTakePendingLoad(std::string& path) override;
    void TickLoadWorld(std::string& path) override;
    void TickSession() override;
    void TickSensors(int nIdEvent) override;

    // Load steps (world/LoadWorld.cpp).
    // Both download queues emptied, the hooks idle meanwhile.
    void CancelDownloads();
    // Reads the opened file at path as the new world, once the screen has passed its text,
    // and leaves out the shapes that would draw past what is in force; null when it does
    // not read or is refused.
    SoSeparator* ReadWorld(SoInput& in, const std::string& path);
    // The old world's avatars, anchor tip, positions and collision cache go, and every
    // motion ends.
    void ClearOldWorld();
    // The throttle, a drag, the move pad's motion, a spin, a flight and continuous motion
    // all end.
    void StopMotion();
    // The read world becomes the view's: bars, saved positions, viewer, walk height and
    // Info settings, camera, viewpoints, indicators.
    void InstallWorld(SoSeparator* root, const std::string& path);
    void AttachWorld(SoSeparator* root);
    void StartAtTheWorldsCamera(bool navAids);
    void CollectViewpoints();
    // The positions dialog goes (the application that made it deletes it).
    void DeletePositionsDialog();
    int ShowLoadError(const char* text, const char* caption);
};
