// The 3D view's commands and their update rules: moves and turns, draw styles, the
// toggles, the size dialogs, the headlight, proxy, help and history, and the calls
// the heading dial and the headlight slider make.
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoDirectionalLight.h>

#include <wx/menu.h>

#include "platform/Browser.h"
#include "resources/Commands.h"
#include "resources/Ids.h"
#include "resources/MakerHost.h"
#include "resources/Strings.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"
#include "world/ViewApp.h"
#include "world/ViewFrame.h"
#include "world/commands/CmdUI.h"
#include "world/commands/CmdUIBridge.h"

BusyFlag g_headlightDialogUp;

namespace {

// The raises of the headlight dialog that is up (the view's busy flag and
// g_headlightDialogUp), so the first intensity change can lower them early (and only
// them).
struct HeadlightDialogScopes {
    BusyScope busy;
    BusyScope up;
};
HeadlightDialogScopes* s_headlight = nullptr;

bool NavAids(const CDunelView& v) {
    return v.m_pFrame && v.m_pFrame->NavigationAidsShown();
}

wxWindow* DialogParent(CDunelView& v) {
    if (v.m_pFrame && v.m_pFrame->GetWindow()) return v.m_pFrame->GetWindow();
    return &v;
}

int DrawStyleCode(int id, int& which) {
    struct Style {
        int id, which, code;
    };
    static const Style kStyles[] = {
        {ID_STILL_BOUNDING_BOXES, 0, 6},
        {ID_STILL_HIDDEN_LINE, 0, 1},
        {ID_STILL_WIRE_FRAME, 0, 4},
        {ID_STILL_FLAT, 0, 7},
        {ID_STILL_SMOOTH, 0, 2},
        {ID_STILL_ANTIALIASED, 0, 9},
        {ID_STILL_TEXTURE_MAPPING, 0, 0},
        {ID_MOTION_BOUNDING_BOXES, 1, 6},
        {ID_MOTION_WIRE_FRAME, 1, 4},
        {ID_MOTION_HIDDEN_LINE, 1, 1},
        {ID_MOTION_FLAT, 1, 7},
        {ID_MOTION_SMOOTH, 1, 2},
        {ID_MOTION_TEXTURE_MAPPING, 1, 0},
    };
    for (const Style& s : kStyles)
        if (s.id == id) {
            which = s.which;
            return s.code;
        }
    return -1;
}

// The heading needle follows the camera after a turn.
void UpdateNeedle(CDunelView& v) {
    if (NavAids(v) && v.m_pViewer)
        v.m_pFrame->SetNeedle(v.m_pViewer->GetViewDirectionX(), v.m_pViewer->GetViewDirectionZ());
}

void RefreshClientRect(CDunelView& v) {
    const wxSize s = v.GetClientSize();
    v.m_clientRect[0] = 0;
    v.m_clientRect[1] = 0;
    v.m_clientRect[2] = s.x;
    v.m_clientRect[3] = s.y;
}

// The mode items' update rules: the mode's own item is checked, the mode text goes
// to the status line once per change.
void UpdateModeItem(CDunelView& v, NavigationMode own, CCmdUI& ui) {
    static const char* const kText[] = {"MODEL", "WALK", "FLY"};
    if (v.m_nNavigationMode != own) {
        // Enabled again as well: an item of a menu bar keeps the grey the model item
        // took while the view was in model mode.
        ui.SetCheck(0);
        ui.Enable(true);
        return;
    }
    if (own != MODE_WALK && !v.m_bModeTextPending) return;
    ui.SetCheck(1);
    if (own == MODE_MODEL) ui.Enable(false);
    if (v.m_bModeTextPending) {
        if (v.m_pFrame) v.m_pFrame->SetModeText(kText[own]);
        v.m_bModeTextPending = 0;
    }
}

}  // namespace

bool CDunelView::OnCommand(int id) {
    const short mode = m_nNavigationMode;
    const float speed = m_pViewer ? m_pViewer->GetMovementSpeed() : 0.0f;
    int which = 0;
    const int code = DrawStyleCode(id, which);
    if (code >= 0) {
        if (m_pViewer) m_pViewer->SetDrawStyle(which, code);
        return true;
    }
    switch (id) {
        case ID_MOVE_FORWARD:
            if (m_pViewer) m_pViewer->MoveForwardContinuous(speed, mode);
            return true;
        case ID_MOVE_BACK:
            if (m_pViewer) m_pViewer->MoveBackwardContinuous(speed, mode);
            return true;
        case ID_MOVE_LEFT:
        case ID_MOVE_RIGHT:
        case ID_MOVE_UP:
        case ID_MOVE_DOWN:
            RefreshClientRect(*this);
            if (!m_pViewer) return true;
            if (id == ID_MOVE_LEFT) m_pViewer->StepLeft(speed, mode);
            if (id == ID_MOVE_RIGHT) m_pViewer->StepRight(speed, mode);
            if (id == ID_MOVE_UP) m_pViewer->StepUp(speed, mode);
            if (id == ID_MOVE_DOWN) m_pViewer->StepDown(speed, mode);
            return true;
        case ID_TURN_LEFT:
        case ID_TURN_RIGHT:
            // Both turns act with or without the navigation aids; the needle follows when
            // there is one.
            if (m_pViewer) {
                if (id == ID_TURN_LEFT)
                    m_pViewer->TurnLeftContinuous(speed, mode);
                else
                    m_pViewer->TurnRightContinuous(speed, mode);
            }
            UpdateNeedle(*this);
            return true;
        case ID_TILT_LEFT:
        case ID_TILT_RIGHT:
        case ID_TILT_UP:
        case ID_TILT_DOWN:
        case ID_LOOK_UP:
        case ID_LOOK_DOWN:
        case ID_LOOK_RESET:
        case ID_ZOOM_IN:
        case ID_ZOOM_OUT:
        case ID_ZOOM_RESET:
        case ID_ANTIALIASING:
        case ID_SCALE:
        case ID_EDIT_PREVIOUS_VIEW:
        case ID_ADD_AVATAR_TEST:
        case ID_MOVE_AVATAR_TEST:
        case ID_REMOVE_AVATAR_TEST:
        case ID_FILE_PRINT:
        case ID_FILE_PRINT_PREVIEW:
            // Mapped, and deliberately without effect (printing has no device here).
            return true;
        case ID_RESET_SCENE:
            OnResetScene();
            return true;
        case ID_MOVEMENT_SPEED:
            OnMovementSpeed();
            return true;
        case ID_CAMERA_HEIGHT:
            OnCameraHeight();
            return true;
        case ID_COLLISION:
            OnCollision();
            return true;
        case ID_GRAVITY:
            OnGravity();
            return true;
        case ID_THROTTLE:
            m_bThrottle = !m_bThrottle;
            return true;
        case ID_SOUND_EFFECTS:
            if (m_pViewer) m_pViewer->SetSoundEffectsOn(!m_pViewer->AreSoundEffectsOn());
            return true;
        case ID_HEADLIGHT:
            OnHeadlight();
            return true;
        case ID_ADD_VIEW:
            OnAddView();
            return true;
        case ID_SELECT_POSITIONS:
            OnSelectPositions();
            return true;
        case ID_NEXT_VIEW:
            if (m_pViewer) m_positionCursor.GoNext(m_pViewer);
            return true;
        case ID_PREVIOUS_VIEW:
            if (m_pViewer) m_positionCursor.GoPrevious(m_pViewer);
            return true;
        case ID_POINT_AND_CLICK:
            if (NavAids(*this)) m_pFrame->ShowModeButtons(m_nNavigationMode);
            return true;
        case ID_HOME_PAGE:
            if (NavAids(*this)) m_pFrame->ShowModeButtons(m_nNavigationMode);
            if (m_pFrame)
                NPN_GetURL(m_pFrame->GetInstance(), res::MakerHomePage().c_str(), "_current");
            return true;
        case ID_PROXY_SERVER:
            OnProxyServer();
            return true;
        case ID_START_MULTIUSER:
            OnStartMultiuser();
            return true;
        case ID_END_MULTIUSER:
            OnEndMultiuser();
            return true;
        case ID_MULTIUSER_OPTIONS:
            OnMultiuserOptions();
            return true;
        case ID_GO_BACK:
            if (m_pFrame) m_pFrame->HistoryBack();
            return true;
        case ID_GO_FORWARD:
            if (m_pFrame) m_pFrame->HistoryForward();
            return true;
        case ID_NAVIGATION_AIDS:
            if (m_pFrame && !m_pFrame->IsEmbedded()) m_pFrame->ToggleNavigationAids();
            return true;
        case ID_HUD:
            OnHud();
            return true;
        case ID_AVATAR_INFO:
        case ID_AUDIO_TEST:
            // Their dialogs come with the multi-user panes; until then nothing opens.
            return true;
        case ID_VIEWING_OPTIONS:
            OnViewingOptions();
            return true;
        case ID_APP_ABOUT:
            if (CViewApp* app = CViewApp::Get()) app->ShowAbout();
            return true;
        case ID_HELP:
            OnHelp();
            return true;
        case ID_MODE_MODEL:
            OnModelMode();
            return true;
        case ID_MODE_WALK:
            OnWalkMode();
            return true;
        case ID_MODE_FLY:
            OnFlyMode();
            return true;
        default:
            return false;
    }
}

bool CDunelView::OnUpdateCommand(int id, CCmdUI& ui) {
    const NavigationMode mode = m_nNavigationMode;
    int which = 0;
    if (DrawStyleCode(id, which) >= 0) return true;  // an update rule that changes nothing
    switch (id) {
        case ID_MOVE_FORWARD:
        case ID_MOVE_BACK:
        case ID_MOVE_LEFT:
        case ID_MOVE_RIGHT:
        case ID_MOVE_UP:
        case ID_MOVE_DOWN:
        case ID_TURN_LEFT:
        case ID_TURN_RIGHT:
        case ID_LOOK_UP:
        case ID_LOOK_DOWN:
        case ID_LOOK_RESET:
        case ID_ZOOM_IN:
        case ID_ZOOM_OUT:
        case ID_ZOOM_RESET:
        case ID_ANTIALIASING:
        case ID_MOVEMENT_SPEED:
        case ID_ADD_VIEW:
        case ID_EDIT_PREVIOUS_VIEW:
        case ID_CAMERA_HEIGHT:
            return true;
        case ID_TILT_LEFT:
        case ID_TILT_RIGHT:
        case ID_TILT_UP:
        case ID_TILT_DOWN:
            ui.Enable(mode != MODE_WALK);
            return true;
        case ID_SCALE:
            ui.Enable(false);
            return true;
        case ID_COLLISION:
            ui.Enable(mode != MODE_MODEL);
            ui.SetCheck(m_pViewer && m_pViewer->IsCollisionOn());
            return true;
        case ID_GRAVITY:
            ui.Enable(mode == MODE_WALK);
            ui.SetCheck(m_pViewer && m_pViewer->IsGravityOn());
            return true;
        case ID_THROTTLE:
            ui.Enable(mode != MODE_MODEL);
            ui.SetCheck(m_bThrottle != 0);
            return true;
        case ID_HEADLIGHT:
            ui.SetCheck(m_pViewer && m_pViewer->IsHeadlightOn());
            return true;
        case ID_SOUND_EFFECTS:
            ui.SetCheck(m_pViewer && m_pViewer->AreSoundEffectsOn());
            return true;
        case ID_MODE_MODEL:
            UpdateModeItem(*this, MODE_MODEL, ui);
            return true;
        case ID_MODE_WALK:
            UpdateModeItem(*this, MODE_WALK, ui);
            return true;
        case ID_MODE_FLY:
            UpdateModeItem(*this, MODE_FLY, ui);
            return true;
        case ID_INDICATOR_COLLISION:
            ui.Enable(mode != MODE_MODEL && m_pViewer && m_pViewer->IsCollisionOn());
            return true;
        case ID_INDICATOR_GRAVITY:
            ui.Enable(mode == MODE_WALK && m_pViewer && m_pViewer->IsGravityOn());
            return true;
        default:
            return false;
    }
}

void CDunelView::InstallCommandHandlers() {
    // Menu events reach the view only from its own context menu: they end here, run
    // or not, and never climb on to the frame or the host's window.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        const int id = CommandId(event.GetId());
        if (!commands::InIdSpace(event.GetId())) {
            event.Skip();
            return;
        }
        CCmdUI ui(id);
        OnUpdateCommand(id, ui);
        if (ui.m_bEnabled) OnCommand(id);
    });
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        if (!commands::InIdSpace(event.GetId())) {
            event.Skip();
            return;
        }
        CCmdUI ui(CommandId(event.GetId()));
        if (OnUpdateCommand(ui.m_nID, ui)) commands::ApplyToEvent(ui, event);
    });
    // The context menu's prompts on the frame's message line.
    Bind(wxEVT_MENU_HIGHLIGHT, [this](wxMenuEvent& event) {
        if (CViewFrame::IsLive(m_pFrame) && commands::InIdSpace(event.GetMenuId()))
            m_pFrame->SetMessageText(res::Prompt(CommandId(event.GetMenuId())));
    });
    Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& event) {
        if (CViewFrame::IsLive(m_pFrame))
            if (const char* idle = res::LoadString(IDS_IDLE_MESSAGE))
                m_pFrame->SetMessageText(idle);
        event.Skip();
    });
}

void CDunelView::SetHeading(float, float heading) {
    if (!m_pViewer || !m_pViewer->GetCamera()) return;
    // Setting the field notifies the camera, which the next render picks up.
    m_pViewer->GetCamera()->orientation.setValue(SbRotation(SbVec3f(0.0f, -1.0f, 0.0f), heading));
    m_pViewer->InvalidateCollisionCache();
}

void CDunelView::SetHeadlightIntensity(float intensity) {
    if (!m_pViewer) return;
    if (intensity < 0.0f) intensity = 0.0f;
    if (intensity > 1.0f) intensity = 1.0f;
    if (m_pViewer->GetHeadlight()) m_pViewer->GetHeadlight()->intensity = intensity;
    if (!m_pViewer->IsHeadlightOn()) m_pViewer->SetHeadlightOn(true);
    if (s_headlight) {
        // The view timer runs again so the change is drawn while the dialog stays up.
        s_headlight->busy.Release();
        s_headlight->up.Release();
    }
    Refresh(false);
}

void CDunelView::OnMovementSpeed() {
    CViewApp* app = CViewApp::Get();
    if (!m_pViewer || !app) return;
    float speed = m_pViewer->GetMovementSpeed();
    bool ok;
    {
        BusyScope busy(m_bBusy);
        ok = app->AskMovementSpeed(DialogParent(*this), speed);
    }
    // Only OK applies the value; Cancel leaves the speed as it was.
    if (!ok) return;
    m_pViewer->SetMovementSpeed(speed);
    m_movementRes = speed;
}

void CDunelView::OnCameraHeight() {
    CViewApp* app = CViewApp::Get();
    if (!m_pViewer || !app) return;
    float height = m_pViewer->GetWalkHeight();
    bool ok;
    {
        BusyScope busy(m_bBusy);
        ok = app->AskCameraHeight(DialogParent(*this), height);
    }
    if (!ok) return;
    // Set directly: gravity brings the eye to the new height at the next step.
    m_pViewer->SetWalkHeightValue(height);
    m_pViewer->InvalidateCollisionCache();
}

void CDunelView::OnHeadlight() {
    CViewApp* app = CViewApp::Get();
    if (!m_pViewer || !app) return;
    const float intensity = (m_pViewer->IsHeadlightOn() && m_pViewer->GetHeadlight())
                                ? m_pViewer->GetHeadlight()->intensity.getValue()
                                : 0.0f;
    HeadlightDialogScopes scopes{BusyScope(m_bBusy), BusyScope(g_headlightDialogUp)};
    HeadlightDialogScopes* const outer = s_headlight;
    s_headlight = &scopes;
    app->RunHeadlightDialog(DialogParent(*this), this, intensity,
                            [this](float v) { SetHeadlightIntensity(v); });
    // The raises belong to this dialog: they go down with it, changed or not.
    s_headlight = outer;
}

void CDunelView::OnCollision() {
    if (!m_pViewer) return;
    m_pViewer->SetCollisionOn(!m_pViewer->IsCollisionOn());
    const int on = m_pViewer->IsCollisionOn() ? 1 : 0;
    if (m_pFrame) m_pFrame->SetPaneIndicator(ID_INDICATOR_COLLISION, on, on);
}

void CDunelView::OnGravity() {
    if (!m_pViewer) return;
    if (m_pViewer->IsGravityOn()) {
        m_pViewer->SetGravityOn(false);
        m_pViewer->InvalidateCollisionCache();
    } else {
        m_pViewer->SetGravityOn(true);
    }
    const int on = m_pViewer->IsGravityOn() ? 1 : 0;
    if (m_pFrame) m_pFrame->SetPaneIndicator(ID_INDICATOR_GRAVITY, on, on);
}

void CDunelView::OnProxyServer() {
    CViewApp* app = CViewApp::Get();
    if (!app) return;
    std::string proxy, port;
    app->GetProxyOption(proxy, port);
    bool ok;
    {
        BusyScope busy(m_bBusy);
        ok = app->AskProxy(DialogParent(*this), proxy, port);
    }
    if (!ok) return;
    app->SetProxyOption(proxy, port);
    app->SaveOptions();
}

void CDunelView::OnHelp() {
    if (CViewApp* app = CViewApp::Get()) app->ShowViewHelp(DialogParent(*this));
}

void CDunelView::OnHud() {
    if (CViewFrame::Exists(m_pFrame)) m_pFrame->ToggleHud();
}
