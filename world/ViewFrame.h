// What the 3D view, its document and the frame's bars need of the frame around them:
// the frame's flags, its plug-in instance and window, the status bar's panes, the
// location bar, the heading dial, the pads, the mode buttons and the multi-user
// session the frame runs. The main frame
// (shell/) implements it; world/ and controls/ see the frame only through it. Every call
// comes on the UI thread.
#pragma once
#include <string>

#include "platform/npapi.h"

class wxWindow;
class CDunelView;
class CDunelDoc;

class CViewFrame {
public:
    CViewFrame();
    virtual ~CViewFrame();
    CViewFrame(const CViewFrame&) = delete;
    CViewFrame& operator=(const CViewFrame&) = delete;

    // True while `frame` points at a frame that has not been deleted (a view or a bar
    // may outlive its frame; only this registry says whether it is still there).
    static bool Exists(const CViewFrame* frame);
    // True while the frame exists and has not been torn down.
    static bool IsLive(const CViewFrame* frame);

    // ---- the frame's flags ---------------------------------------------------------
    virtual bool NavigationAidsShown() const = 0;  // navigation bar, pads and mode buttons
    virtual bool HudShown() const = 0;             // the pad bar over the view
    virtual bool UrlBarShown() const = 0;
    virtual bool IsEmbedded() const = 0;  // a view in a page: no navigation aids to toggle
    // The navigation aids on or off (nothing for an embedded frame).
    virtual void ToggleNavigationAids() = 0;
    // The pad bar on or off, with the menu item's check mark.
    virtual void ToggleHud() = 0;

    // ---- the plug-in instance and the window ---------------------------------------
    // The instance the web browser delivers the frame's streams to (null in none).
    virtual NPP GetInstance() const = 0;
    // The adopted window: the parent of the view's dialogs (null once it is gone).
    virtual wxWindow* GetWindow() const = 0;

    // ---- the frame's view and document ---------------------------------------------
    virtual CDunelView* GetView() const = 0;
    virtual void SetView(CDunelView* view) = 0;
    virtual CDunelDoc* GetDocument() const = 0;
    virtual void SetDocument(CDunelDoc* doc) = 0;
    // Loads a local world file as the world at `url`; the loader's result (1 or 0).
    virtual int OpenWorld(const char* file, const char* url) = 0;

    // ---- the status bar ------------------------------------------------------------
    virtual void SetModeText(const char* text) = 0;
    virtual void SetPaneIndicator(int paneId, int state, int flag) = 0;
    // The message pane (pane 0).
    virtual void SetMessageText(const std::string& text) = 0;

    // ---- the location bar ----------------------------------------------------------
    virtual void SelectUrl(const std::string& url) = 0;
    virtual void HistoryAdd(const std::string& localFile, const std::string& url) = 0;
    virtual void HistoryClear() = 0;
    virtual bool CanGoBack() const = 0;
    virtual bool CanGoForward() const = 0;
    virtual void HistoryBack() = 0;
    virtual void HistoryForward() = 0;

    // ---- the heading dial, the pads and the mode buttons ---------------------------
    // The dial's needle to the camera's view direction (x, z).
    virtual void SetNeedle(float x, float z) = 0;
    // The dial's own direction to (x, z) after a new camera.
    virtual void SetDirection(float x, float z) = 0;
    // The dial's pitch from the camera's down vector (its y).
    virtual void UpdatePitch(float downY) = 0;
    // The look-up pad's knob back to its rest.
    virtual void ResetLookupPad() = 0;
    // The elevation pad's knob back to its rest.
    virtual void ResetElevationPad() = 0;
    // The mode's button pressed, the two others released (NavigationMode).
    virtual void ShowModeButtons(int mode) = 0;
    // In a frame with a menu bar: the mode's item checked, the two others unchecked.
    virtual void CheckModeItems(int mode) = 0;
    // The pad bar over the picture just drawn.
    virtual void RaisePadBar() = 0;

    // ---- the next and previous view buttons ----------------------------------------
    // A view button that cycles through the positions stops; true when one did.
    virtual bool StopViewCycling() = 0;
    // The Next View and Previous View commands, through the frame's buttons; false
    // when the frame has no such button.
    virtual bool NextView() = 0;
    virtual bool PreviousView() = 0;

    // ---- the multi-user session (the frame runs it; the view starts and ends it) ---
    // Starts a session whose own user stands at the view's camera in the loaded world;
    // false when a session exists already.
    virtual bool StartMultiUser() = 0;
    // Ends the session (message 5 when the output side is ready); nothing without one.
    virtual void EndMultiUser() = 0;
    // The chat and travelers bars shown or hidden (toggled, not set).
    virtual void ToggleMultiUserPanes() = 0;
    virtual bool MultiUserPanesShown() const = 0;
    // The other users' avatars leave the world and their records go (a world loads).
    virtual void RemoveAvatarsFromScene() = 0;
    // The session's part of a view tick: the session step, one animation step of every
    // moving avatar, and another user's voice when it is ready.
    virtual void TickSession() = 0;

protected:
    // False once the frame is being torn down (IsLive).
    virtual bool AcceptsCalls() const = 0;
    // Out of the registry before the frame's own members go (the destructor does it
    // too, for a frame that never called it).
    void LeaveRegistry();
};
