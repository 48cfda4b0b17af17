// The main frame of one plug-in instance. It makes no window of its own: it adopts the
// host's window by pushing itself onto that window's event handlers (our form of
// subclassing) and builds its bars and the 3D view as children of it. Giving the window
// back is popping the handler; that happens in the destructor, or in wxEVT_DESTROY when
// the window goes first (never in the frame's own close handler).
#pragma once

#include "controls/OptionsFile.h"
#include "multiuser/AvatarMessage.h"
#include "multiuser/MultiUserFrame.h"
#include "platform/TestProbe.h"
#include "platform/Wave.h"
#include "platform/npapi.h"
#include "world/ViewFrame.h"

#include <wx/event.h>

#include <Inventor/SbLinear.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class wxWindow;
class wxStatusBar;
class wxBitmap;
namespace controls {
struct PadStrip;
}
class CDialogBar;
class CUrlDialogBar;
class CPad;
class CArtificialHorizonPad;
class CLookupPad;
class CElevPad;
class CPrevViewButton;
class CNextViewButton;
class CNavBitmapButton;
class CChatDialogBar;
class CTravelersBar;
class CBookmarkList;
class CFileTransfer;
class CSoundStream;
class CAvatarMessage;
class CMultiUserSession;
class CAvatar;
class CDunelView;
class CDunelDoc;
class wxMenuBar;
class wxDialog;
class wxUpdateUIEvent;
class wxMenuEvent;
class wxIdleEvent;
class wxMouseEvent;
class wxKeyEvent;
struct CCmdUI;

// m_nLiveTag while the frame may be used by the entry points.
constexpr int kFrameLiveTag = 4057;

// Talk: the button is recording; 99 once it is released and the rest of the recorded
// sound is still to go out; session steps counted for the lamps.
extern int g_talking;
extern int g_talkStopMarker;
extern int g_pumpCount;

class CMainFrame : public wxEvtHandler, public CViewFrame, public multiuser::MultiUserFrame {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Pushes this frame onto the window's handlers (once); false when the window is
    // null or a window is already adopted.
    bool AdoptWindow(wxWindow* window);
    // Builds the bars and loads the bookmarks; 1.
    int AttachPluginWindow(wxWindow* window);
    // The creation step: 0 all made, -1 a bar failed, 0 a button failed.
    int OnCreate();
    // The hand layout of the bars and the view. Nothing happens without a view.
    void RecalcBarLayout(int = 0, int = 0);
    // The options as this frame last read or saved them (its close writes what differs).
    const OptionValues& OptionsSeen() const { return m_optionsSeen; }
    void SetOptionsSeen(const OptionValues& values) { m_optionsSeen = values; }
    // Loads a local world file as the world at `url`; the loader's result (1 or 0).
    // On failure the view's current URL is left as it was. A compressed file is read
    // from a copy in the cache folder: nothing is ever written beside a file given here.
    int OpenWorld(const char* file, const char* url) override;
    // A frame of TolmenStart names the world in its window's title.
    void ShowWorldName(const std::string& name) override;

    // ---- the multi-user session (shell/FrameSession.cpp) ------------------------------
    // Starts a session for the own user (the frame takes it); 1, or 0 (the user
    // discarded) when a session exists.
    int StartMultiUser(std::unique_ptr<CAvatar> own);
    int OpenSession();
    int ConnectSession();
    // The session step; 1 when it ran through, 0 when it stopped early.
    int PumpMultiUser();
    void EndMultiUser() override;
    void BuildOwnAvatarState() override;
    void ListAudioRecipients(uint16_t* list);
    void ListTextRecipients(uint16_t* list);
    void ToggleMultiUserPanes() override;
    bool MultiUserPanesShown() const override { return m_bShowMultiUserPanes != 0; }
    // The Talk button.
    void OnTalk() override;
    // Plays another user's voice stream that has sound ready.
    void PlayAvatarStream(CSoundStream* stream);
    // The frame's wave window: the device notifications of the talk stream and of the
    // other users' voice.
    long WindowProc(unsigned message, uintptr_t wParam, uintptr_t lParam);
    void OnStartMultiuser();
    void OnEndMultiuser();
    void OnMultiuserOptions();
    // Queues a text, sound, file or request message (its type, text, data and file
    // name set) behind those already waiting; the session step sends them in order.
    // False without a logged-in session.
    bool QueueMessage(std::unique_ptr<CAvatarMessage> message);
    // A chat line to the selected user, or with Broadcast to every user whose text flag
    // is set; the chat bar's Enter. False without a logged-in session.
    bool QueueTextMessage(const std::string& text) override;
    bool TextReachesNobody() override;

    // ---- the file exchange (shell/FrameFiles.cpp) --------------------------------------
    // The user of the list whose tree item is `item`, or null.
    CAvatar* FindAvatarByItem(const void* item);
    // The file message (14 text, 15 sound, 17 movie) and the request (41, 42, 44) for a
    // file of this name, by the extension its base name contains (".wav", ".avi",
    // ".txt", in that order, in any case); 0 for any other file.
    static int FileTypeToMessageType(const std::string& name);
    static int FileTypeToRequestType(const std::string& name);
    // A file dropped on a user's tree item: queued for that user only. False when
    // nothing was queued (no such user, a kind that is not sent, no session).
    bool SendFileToUser(const void* userItem, const std::string& path) override;
    // A double click on a received file's item: plays a sound or movie that arrived
    // whole, otherwise asks its owner for it. 1 when it played or was asked for.
    int OpenOrRequestFile(const void* item) override;
    // Plays a received sound or movie in the media window; 1 when the file is one that
    // plays and arrived whole, 0 otherwise (text files, files not yet received).
    int OpenReceivedFile(const CFileTransfer& transfer);

    // ---- what the view asks of the frame's session (CViewFrame) ------------------------
    bool StartMultiUser() override;
    void RemoveAvatarsFromScene() override;
    void TickSession() override;

    // ---- what the session asks of the frame (MultiUserFrame) ----------------------------
    void AppendLine(const std::string& text) override;
    void SetReceiveProgress(int pos) override;
    void SetSendProgress(int pos) override;
    void SetReceiveLamp(bool on) override;
    void SetSendLamp(bool on) override;
    void SetConnectedLamp(bool on) override;
    std::string ServerAddress() const override { return m_strServerAddress; }
    CAvatarMessage* OwnMessage() override { return m_pOwnMessage.get(); }
    std::string AvatarInfoValue(const std::string& key) const override;
    multiuser::AvatarList* Avatars() override { return &m_avatarList; }
    CTravelersBar* TravelersBar() override { return m_pTravelersBar; }
    void AddAvatarToScene(SoNode* root) override;
    void RemoveAvatarFromScene(SoNode* root) override;
    platform::WaveTarget WaveWindow() const override { return m_waveWindow; }
    std::string DownloadDir() const override;

    // ---- what the view, its document and the bars ask of the frame (CViewFrame) ------
    bool NavigationAidsShown() const override { return m_bShowNavAids != 0; }
    bool HudShown() const override { return m_bShowHud != 0; }
    bool UrlBarShown() const override { return m_bShowUrlBar != 0; }
    bool IsEmbedded() const override { return m_bEmbedded != 0; }
    void ToggleNavigationAids() override;
    void ToggleHud() override;
    NPP GetInstance() const override { return m_pInstance; }
    // The instance the frame's streams go to: the host's (TOLMEN_NPE_New) or the frame's
    // own record (TolmenStart).
    void SetInstance(NPP instance) { m_pInstance = instance; }
    // The bars of a plug-in instance: a full page shows the navigation aids, an embedded
    // instance none; neither shows the location bar or the status bar.
    void ShowBarsForMode(bool embedded);
    CDunelView* GetView() const override { return m_pView; }
    // The view is the frame's active view from the moment it is made, as a framework
    // frame's view is: commands and update rules reach it before any click.
    void SetView(CDunelView* view) override;
    CDunelDoc* GetDocument() const override { return m_pDoc; }
    void SetDocument(CDunelDoc* doc) override { m_pDoc = doc; }
    // The mode pane shows the mode's text as the string table has it ("MODEL", "WALK",
    // " FLY"); the gravity and collision panes follow their update rules at once.
    void SetModeText(const char* text) override;
    void SetPaneIndicator(int paneId, int state, int flag) override;
    // The gravity, collision and mode panes as the view's state has them now: a pane
    // shows its text while its update rule enables it and is blank otherwise.
    void UpdateStatusPanes();
    // The clock pane's text for a time of day (hour 0..23): "hh:mm AM" or "hh:mm PM".
    static std::string ClockPaneText(int hour, int minute);
    void SetMessageText(const std::string& text) override;
    void SelectUrl(const std::string& url) override;
    void HistoryAdd(const std::string& localFile, const std::string& url) override;
    void HistoryClear() override;
    bool CanGoBack() const override;
    bool CanGoForward() const override;
    void HistoryBack() override;
    void HistoryForward() override;
    void FetchedWorldNotLoaded() override;
    void SetNeedle(float x, float z) override;
    void SetDirection(float x, float z) override;
    void UpdatePitch(float downY) override;
    void ResetLookupPad() override;
    void ResetElevationPad() override;
    void StopPadMotion() override;
    void ShowModeButtons(int mode) override;
    void CheckModeItems(int mode) override;
    void RaisePadBar() override;
    bool StopViewCycling() override;
    bool NextView() override;
    bool PreviousView() override;

    // ---- commands (shell/FrameCommands.cpp) ----------------------------------------
    // One command of the id space from the frame's menu bar, its accelerators or a bar
    // control: offered to the active view (once clicked), then this frame, then the
    // application. True when a handler ran. An id nobody maps does nothing.
    bool RouteCommand(int id);
    // The update rule of id along the same road. With autoDisable (menu items), an id
    // that no update rule touched and no class maps comes out disabled.
    bool RouteUpdate(int id, CCmdUI& ui, bool autoDisable);
    // This frame's own handlers and update rules; false when it maps none for id.
    bool OnFrameCommand(int id);
    bool OnFrameUpdate(int id, CCmdUI& ui);
    // The view becomes the active view at its first mouse press.
    void WatchViewActivation(CDunelView* view);
    CDunelView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CDunelView* view) { m_pActiveView = view; }
    // The resources' menu bar on the adopted window when it is a top-level frame (a
    // frame started through TolmenStart); false when the window is no wxFrame.
    bool AttachMenuBar();
    // The accelerator table on the adopted window (every frame), and the undo of the
    // frame's text fields (shell/FrameKeys.cpp).
    void AttachAccelerators();
    // The keyboard focus to the 3D view, where the frame's keys work: a fresh frame
    // starts with it there.
    void FocusView();
    // Tooltips and message-line prompts for the controls of the location bar, the
    // navigation bar and the pad bar, from the string table.
    void AttachBarHelp();

    // The adopted window (null before adoption and once it is gone).
    wxWindow* GetWindow() const override { return m_pWindow; }
    // True while the entry points may use this frame (constructed, not torn down): its
    // live tag. `frame` is null or a frame that has not been deleted (code that may
    // outlive a frame holds a wxWeakRef<CMainFrame>, which is null once it is gone).
    static bool IsLive(const CMainFrame* frame);

    // Height the location bar takes when shown, and the chat bar's height.
    int UrlBarHeight() const;
    int ChatBarHeight() const;

    // The members the application's start-up and its dialogs reach (the frame's own are
    // private below).
    std::unique_ptr<CSoundStream> m_pTalkStream;
    CChatDialogBar* m_pChatBar = nullptr;
    int m_bAttached = 0;
    int m_bShowStatusBar = 1;
    int m_bShowLocationBar = 1;
    wxStatusBar* m_pStatusBar = nullptr;
    CUrlDialogBar* m_pUrlBar = nullptr;
    CDialogBar* m_pNavBar = nullptr;
    CDialogBar* m_pPadBar = nullptr;
    // A private instance record for a frame the host made with TolmenStart, so that
    // its get-URL calls and their streams travel like any instance's. Owned by the
    // library (it outlives the frame; its pdata is cleared when the frame goes).
    NPP m_pOwnInstance = nullptr;

private:
    friend struct testsupport::Probe<CMainFrame>;

    // The options as this frame last read or saved them.
    OptionValues m_optionsSeen;

    // The session step's parts (shell/FrameSession.cpp), in their order.
    void TurnLampsOffNow();
    void EndSessionOnNetworkError(CMultiUserSession& session);
    void TrackOwnPose(CAvatar& own);
    void QueueDueTalkSound();
    void QueueTalkSound();
    void SendQueued();
    void SendOwnPose(CMultiUserSession& session, CAvatar& own);
    void AnnounceNewWorld(CMultiUserSession& session, CAvatar& own);
    void FinishTalk();
    // The voice that plays stops and every other user leaves.
    void EveryoneLeaves();
    // The recipients of a chat line or of talk: the travelers bar's selected user, or
    // with Broadcast on every user listAll lists (ListTextRecipients, ListAudioRecipients).
    void AddressToSelectedOrAll(uint16_t* list, void (CMainFrame::*listAll)(uint16_t*));
    // Lists every user whose flag `takes` is 1 (ListAudioRecipients, ListTextRecipients).
    void ListUsersWhoTake(uint16_t* list, int CAvatar::*takes);
    void OnCloseWindow(wxCloseEvent& event);
    void OnSizeWindow(wxSizeEvent& event);
    void OnPaintWindow(wxPaintEvent& event);
    void OnEraseWindow(wxEraseEvent& event);
    void OnDestroyWindow(wxWindowDestroyEvent& event);
    void OnCommandEvent(wxCommandEvent& event);
    void OnUpdateUIEvent(wxUpdateUIEvent& event);
    void OnMenuHighlight(wxMenuEvent& event);
    void OnMenuClose(wxMenuEvent& event);
    void OnIdleEvent(wxIdleEvent& event);
    // The accelerators on keys a text field edits with (shell/FrameKeys.cpp), and Tab.
    void OnCharHook(wxKeyEvent& event);
    // Tab: the focus to the next (or previous) control of the shown bars, or the view.
    void MoveFocus(bool forward);
    wxWindow* ViewFocusWindow() const;
    bool AcceptsCalls() const override { return m_nLiveTag == kFrameLiveTag; }
    void BindCommandEvents();
    // Re-applies the window's own position and size (a size message), then lays out.
    void ReapplyWindowRect();
    // The location bar's text and a load through it.
    std::string UrlBarText() const;
    void LoadUrl(const std::string& url);

    // The frame's command handlers that are more than a call (shell/FrameCommands.cpp).
    // A modal dialog of the frame: runs it with the view's busy flag up; its result.
    int RunFrameModal(wxDialog& dialog);
    void OnOpenLocation();
    void OnAvatarInfo();
    void OnAudioTest();
    void OnStopDownload();
    void OnBookmarkList();
    void OnAddBookmark();
    void OnToggleLocationBar();
    void OnToggleStatusBar();
    void OnMode(int mode);
    void OnResetScene();

    // The creation steps of OnCreate: false when a window could not be made.
    bool MakeStatusBar();
    bool MakeUrlBar();
    bool MakeNavigationBars();  // the navigation bar and the pad bar
    bool MakeNavButtons();      // the six bitmap buttons
    bool MakeViewButtonWindows();
    bool MakePads();
    void MakeMultiUserBars();  // the chat and travelers bars
    void MakeMediaWindow();    // the travelers bar's, hidden until something plays

    // The ordered teardown of everything the frame made (destructor steps before the
    // window itself is given back). Safe to run twice.
    void DestroyChildren();
    // Pops this frame off the adopted window's handlers.
    void GiveWindowBack();

    // The frame's members, in the order of its data model.
    uint16_t m_textRecipients[2048] = {};
    uint16_t m_audioRecipients[2048] = {};
    int m_bInPump = 0;
    CTravelersBar* m_pTravelersBar = nullptr;
    // The own user's record: the pose and the world change go out through it.
    std::unique_ptr<CAvatarMessage> m_pOwnMessage;
    int m_bSessionStarted = 0;
    int m_bNoSession = 1;
    std::unique_ptr<CMultiUserSession> m_pSession;
    multiuser::AvatarList m_avatarList;
    std::string m_strLocalAddress;
    std::string m_strServerAddress;
    // Text, sound, file and request messages waiting to go out, oldest first: a new
    // one never replaces one not yet sent. Each keeps the recipient list it was queued
    // with (count, then ids).
    struct Outgoing {
        std::unique_ptr<CAvatarMessage> message;
        std::vector<uint16_t> recipients;
    };
    std::deque<Outgoing> m_outgoing;
    // The own pose last sent (message 23) and when (monotonic ms): the camera's pose
    // goes out whenever it has changed, at most every kOwnPoseIntervalMs.
    SbVec3f m_sentPosition{0, 0, 0};
    SbRotation m_sentRotation;
    uint64_t m_sentPoseMs = 0;
    bool m_bPoseSent = false;
    platform::WaveTarget m_waveWindow = 0;
    int m_bShowHud = 1;
    NPP m_pInstance = nullptr;
    // The window's own handler chain as it was before adoption (the "host procedure").
    wxEvtHandler* m_pfnHostWndProc = nullptr;
    CDunelView* m_pView = nullptr;
    CDunelDoc* m_pDoc = nullptr;
    int m_nLiveTag = kFrameLiveTag;
    int m_bShowUrlBar = 1;
    int m_bShowNavAids = 1;
    CPad* m_pNavPad = nullptr;
    CArtificialHorizonPad* m_pHorizonPad = nullptr;
    CLookupPad* m_pLookupPad = nullptr;
    CElevPad* m_pElevPad = nullptr;
    CPrevViewButton* m_pPrevViewButton = nullptr;
    CNextViewButton* m_pNextViewButton = nullptr;
    CNavBitmapButton* m_pModelButton = nullptr;
    CNavBitmapButton* m_pWalkButton = nullptr;
    CNavBitmapButton* m_pFlyButton = nullptr;
    CNavBitmapButton* m_pPositionsButton = nullptr;
    CNavBitmapButton* m_pResetButton = nullptr;
    CNavBitmapButton* m_pOptionsButton = nullptr;
    CBookmarkList* m_pBookmarks = nullptr;
    int m_bEmbedded = 0;
    int m_bShowMultiUserPanes = 0;
    // The view once it has been clicked; commands that both map go to it from then on.
    CDunelView* m_pActiveView = nullptr;
    // The menu bar this frame attached (owned by the window), or null.
    wxMenuBar* m_pMenuBar = nullptr;
    // The accelerators whose keys a text field edits with (wxACCEL_* flags, key code).
    struct FieldKey {
        int flags, key, command;
    };
    std::vector<FieldKey> m_fieldKeys;

    wxWindow* m_pWindow = nullptr;
    bool m_bHandlerPushed = false;
    std::shared_ptr<controls::PadStrip> m_padStrip;  // held from OnCreate to the teardown
    bool m_bChildrenDestroyed = false;
    int m_lastLayoutW = -1, m_lastLayoutH = -1;
};
