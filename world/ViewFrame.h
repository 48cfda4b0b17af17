// What the 3D view, its document and the frame's bars need of the frame around them, as
// the roles they use: the status line, the navigation aids, the heading dial and pads,
// the view buttons, the location bar and its history, the multi-user session, and the
// page (instance, window, view, document). The main frame (shell/) implements them all;
// world/ and controls/ see the frame only through a weak reference (FrameRef) and
// reach it as the role a call needs. Every call comes on the UI thread.
#pragma once
#include <string>

#include <wx/weakref.h>

#include "platform/npapi.h"

class wxWindow;
class CDunelView;
class CDunelDoc;

namespace world {

// The status bar: the mode pane, the indicator panes and the message line.
class StatusLine {
public:
    virtual void SetModeText(const char* text) = 0;
    virtual void SetPaneIndicator(int paneId, int state, int flag) = 0;
    // The message pane (pane 0).
    virtual void SetMessageText(const std::string& text) = 0;

protected:
    ~StatusLine() = default;
};

// Which aids the frame shows, their toggles, the mode buttons and items, the pad bar.
class NavigationAids {
public:
    virtual bool NavigationAidsShown() const = 0;  // navigation bar, pads and mode buttons
    virtual bool HudShown() const = 0;             // the pad bar over the view
    virtual bool IsEmbedded() const = 0;           // a view in a page: no navigation aids to toggle
    // The navigation aids on or off (nothing for an embedded frame).
    virtual void ToggleNavigationAids() = 0;
    // The pad bar on or off, with the menu item's check mark.
    virtual void ToggleHud() = 0;
    // The mode's button pressed, the two others released (NavigationMode).
    virtual void ShowModeButtons(int mode) = 0;
    // In a frame with a menu bar: the mode's item checked, the two others unchecked.
    virtual void CheckModeItems(int mode) = 0;
    // The pad bar over the picture just drawn.
    virtual void RaisePadBar() = 0;

protected:
    ~NavigationAids() = default;
};

// The heading dial and the pads, which follow the camera.
class CameraGauges {
public:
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
    // The move pad stops driving the camera: its hands-free latch, its stepping timer.
    virtual void StopPadMotion() = 0;

protected:
    ~CameraGauges() = default;
};

// The next and previous view buttons.
class ViewCycling {
public:
    // A view button that cycles through the positions stops; true when one did.
    virtual bool StopViewCycling() = 0;
    // The Next View and Previous View commands, through the frame's buttons; false
    // when the frame has no such button.
    virtual bool NextView() = 0;
    virtual bool PreviousView() = 0;

protected:
    ~ViewCycling() = default;
};

// The location bar and its history.
class UrlHistory {
public:
    virtual bool UrlBarShown() const = 0;
    virtual void SelectUrl(const std::string& url) = 0;
    virtual void HistoryAdd(const std::string& localFile, const std::string& url) = 0;
    virtual void HistoryClear() = 0;
    virtual bool CanGoBack() const = 0;
    virtual bool CanGoForward() const = 0;
    virtual void HistoryBack() = 0;
    virtual void HistoryForward() = 0;
    // A world the location bar fetched did not load (the view kept the world it shows).
    virtual void FetchedWorldNotLoaded() = 0;

protected:
    ~UrlHistory() = default;
};

// The multi-user session the frame runs; the view starts and ends it.
class SessionControl {
public:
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
    ~SessionControl() = default;
};

// The page the frame lives in: the plug-in instance, the window, the view and the
// document the frame holds, and the opening of a world file.
class PageHost {
public:
    // The instance the web browser delivers the frame's streams to (null in none).
    virtual NPP GetInstance() const = 0;
    // The adopted window: the parent of the view's dialogs (null once it is gone).
    virtual wxWindow* GetWindow() const = 0;
    virtual CDunelView* GetView() const = 0;
    virtual void SetView(CDunelView* view) = 0;
    virtual CDunelDoc* GetDocument() const = 0;
    virtual void SetDocument(CDunelDoc* doc) = 0;
    // Loads a local world file as the world at `url`; the loader's result (1 or 0).
    virtual int OpenWorld(const char* file, const char* url) = 0;
    // The world shown is called `name` (a frame that owns its window's title shows it).
    virtual void ShowWorldName(const std::string& name) = 0;

protected:
    ~PageHost() = default;
};

}  // namespace world

// The frame around a view: every role above, and whether it still takes calls.
class CViewFrame : public world::StatusLine,
                   public world::NavigationAids,
                   public world::CameraGauges,
                   public world::ViewCycling,
                   public world::UrlHistory,
                   public world::SessionControl,
                   public world::PageHost {
public:
    CViewFrame() = default;
    virtual ~CViewFrame() = default;
    CViewFrame(const CViewFrame&) = delete;
    CViewFrame& operator=(const CViewFrame&) = delete;

    // True while `frame` is a frame that has not been torn down.
    static bool IsLive(const CViewFrame* frame) { return frame && frame->AcceptsCalls(); }

protected:
    // False once the frame is being torn down (IsLive).
    virtual bool AcceptsCalls() const = 0;
};

namespace world {

// A weak reference to a frame: a view, its document or a bar may outlive its frame, and
// then the reference is null. The frame must be a wxTrackable (the main frame is an
// event handler); it is reached as one of its roles, never whole.
class FrameRef {
public:
    FrameRef() = default;
    FrameRef(CViewFrame* frame) { Assign(frame); }  // a frame pointer converts
    FrameRef(const FrameRef& other) { Assign(other.Frame()); }
    FrameRef& operator=(const FrameRef& other) {
        Assign(other.Frame());
        return *this;
    }
    FrameRef& operator=(CViewFrame* frame) {
        Assign(frame);
        return *this;
    }

    // The frame while it exists (also while it is being torn down), as the role Role.
    template <class Role>
    Role* Get() const {
        return Frame();
    }
    // The frame while it exists and takes calls, as the role Role; null otherwise.
    template <class Role>
    Role* Live() const {
        return CViewFrame::IsLive(Frame()) ? Frame() : nullptr;
    }
    // The frame itself, for comparing and handing on.
    CViewFrame* Frame() const { return m_tracker ? m_frame : nullptr; }
    explicit operator bool() const { return Frame() != nullptr; }

private:
    void Assign(CViewFrame* frame) {
        m_frame = frame;
        m_tracker = frame ? dynamic_cast<wxTrackable*>(frame) : nullptr;
    }

    CViewFrame* m_frame = nullptr;
    wxWeakRef<wxTrackable> m_tracker;
};

}  // namespace world
