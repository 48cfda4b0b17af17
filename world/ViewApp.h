// What the 3D view and its document need of the application, with or without a frame:
// the frame views and documents made now belong to, the about box and the help, the
// proxy option and the options file, and the dialogs the view runs (their classes live
// in controls/). The application object (shell/) implements it; there is one while it
// lives, and none in a program that made no application (Get is then null).
#pragma once
#include <functional>
#include <string>

#include "world/ViewingSettings.h"

class wxWindow;
class CDunelView;
class CDunelDoc;
class CViewFrame;
class CCameraPosition;
class CPositionList;
class CPositionsDlg;
class SoMfcViewer;

class CViewApp {
public:
    // The application, or null when none was made.
    static CViewApp* Get();

    // ---- the application's current frame and document -----------------------------
    // The frame that views and documents made now belong to (null when none).
    virtual CViewFrame* CurrentFrame() const = 0;
    // The document made last; a document names itself as it is made and clears itself
    // (only if it still is the current one) as it goes.
    virtual void SetCurrentDocument(CDunelDoc* doc) = 0;
    virtual void ForgetDocument(CDunelDoc* doc) = 0;

    // ---- about, help and the options -----------------------------------------------
    virtual void ShowAbout() = 0;
    // The view's help book at its contents page.
    virtual void ShowViewHelp(wxWindow* parent) = 0;
    // The proxy option strings (read and written under the options lock).
    virtual void GetProxyOption(std::string& proxy, std::string& port) const = 0;
    virtual void SetProxyOption(const std::string& proxy, const std::string& port) = 0;
    // Writes the options file now.
    virtual void SaveOptions() = 0;

    // ---- the dialogs the view runs -------------------------------------------------
    // Each runs modally over `parent`; the caller raises its busy flag around the call.
    // True on OK, with the value changed; Cancel leaves it.
    virtual bool AskMovementSpeed(wxWindow* parent, float& speed) = 0;
    virtual bool AskCameraHeight(wxWindow* parent, float& height) = 0;
    virtual bool AskProxy(wxWindow* parent, std::string& proxy, std::string& port) = 0;
    // The viewing options dialog, filled from `settings`; on OK they become what the
    // dialog gives (what the user left alone stays exactly as it was).
    virtual bool AskViewingOptions(wxWindow* parent, world::ViewingSettings& settings) = 0;
    // The multi-user options dialog, filled from the application's options; on OK they
    // take what it gives and the options are saved. True on OK.
    virtual bool RunMultiUserOptions(wxWindow* parent) = 0;
    // The own user's details (the options file's "Avatar Info"), written on OK.
    virtual void RunAvatarInfo(wxWindow* parent) = 0;
    // The audio test over the talk stream of `frame` (none without a frame).
    virtual void RunAudioTest(wxWindow* parent, CViewFrame* frame) = 0;
    // The headlight slider, starting at `intensity` (0..1); each move calls onIntensity.
    virtual void RunHeadlightDialog(wxWindow* parent, CDunelView* view, float intensity,
                                    std::function<void(float)> onIntensity) = 0;
    // The description dialog of Add View; on OK a new position at the viewer's camera
    // (the caller owns it), otherwise null.
    virtual CCameraPosition* AskNewPosition(SoMfcViewer* viewer) = 0;

    // ---- the positions dialog the view owns (made at each world load) -------------
    virtual CPositionsDlg* NewPositionsDialog(CPositionList* userList,
                                              CPositionList* worldList) = 0;
    virtual void DeletePositionsDialog(CPositionsDlg* dialog) = 0;
    // Appends `position` to the dialog's user list (`fallback` when it has none), with
    // its item in the tree; the list is then modified.
    virtual void AddUserPosition(CPositionsDlg* dialog, CPositionList& fallback,
                                 CCameraPosition* position) = 0;
    // What the user chose in the positions dialog.
    struct PositionsChoice {
        bool jump = false;                        // Jump To: no flight
        const CCameraPosition* record = nullptr;  // the chosen item's record
        std::string name;                         // its name, if the record is gone
    };
    // Runs the dialog; true on Go To or Jump To, with the choice.
    virtual bool RunPositionsDialog(CPositionsDlg* dialog, PositionsChoice& choice) = 0;

protected:
    // The application names itself while it lives.
    CViewApp();
    virtual ~CViewApp();
    CViewApp(const CViewApp&) = delete;
    CViewApp& operator=(const CViewApp&) = delete;
};
