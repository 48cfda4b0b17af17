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

world::BusyFlag g_headlightDialogUp;

namespace {

// The raises of the headlight dialog that is up (the view's busy flag and
// g_headlightDialogUp), so the first intensity change can lower them early (and only
// them).
struct HeadlightDialogScopes {
    world::BusyScope busy;
    world::BusyScope up;
};
HeadlightDialogScopes* s_headlight = nullptr;

// The frame's navigation aids while it shows them, else null.
world::NavigationAids* ShownAids(const CDunelView& v) {
    return v.FrameShowsNavigationAids() ? v.m_pFrame.Get<world::NavigationAids>() : nullptr;
}

wxWindow* DialogParent(CDunelView& v) {
    auto* page = v.m_pFrame.Get<world::PageHost>();
    if (page && page->GetWindow()) return page->GetWindow();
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
    auto* gauges = v.FrameShowsNavigationAids() ? v.m_pFrame.Get<world::CameraGauges>() : nullptr;
    if (gauges && v.GetViewer())
        gauges->SetNeedle(v.GetViewer()->GetViewDirectionX(), v.GetViewer()->GetViewDirectionZ());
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
        if (auto* status = v.m_pFrame.Get<world::StatusLine>()) status->SetModeText(kText[own]);
        v.m_bModeTextPending = 0;
    }
}

// ---- the view's command map ----------------------------------------------------------

using ViewMove = void (SoMfcViewer::*)(float, short);

// A move of the viewer at the movement speed in the view's mode.
void Move(CDunelView& v, ViewMove move) {
    if (v.GetViewer())
        (v.GetViewer()->*move)(v.GetViewer()->GetMovementSpeed(), v.m_nNavigationMode);
}
// A step sideways, up or down, measured against the client area.
void Step(CDunelView& v, ViewMove move) {
    RefreshClientRect(v);
    Move(v, move);
}
// A turn acts with or without the navigation aids; the needle follows when there is one.
void Turn(CDunelView& v, ViewMove move) {
    Move(v, move);
    UpdateNeedle(v);
}

struct ViewCommand {
    int id;
    void (*run)(CDunelView&);
};

// Every command the view maps but the draw styles (DrawStyleCode), with its handler.
const ViewCommand* FindViewCommand(int id) {
    using V = CDunelView;
    static constexpr void (*nothing)(V&) = [](V&) {};
    static const ViewCommand kCommands[] = {
        {ID_MOVE_FORWARD, [](V& v) { Move(v, &SoMfcViewer::MoveForwardContinuous); }},
        {ID_MOVE_BACK, [](V& v) { Move(v, &SoMfcViewer::MoveBackwardContinuous); }},
        {ID_MOVE_LEFT, [](V& v) { Step(v, &SoMfcViewer::StepLeft); }},
        {ID_MOVE_RIGHT, [](V& v) { Step(v, &SoMfcViewer::StepRight); }},
        {ID_MOVE_UP, [](V& v) { Step(v, &SoMfcViewer::StepUp); }},
        {ID_MOVE_DOWN, [](V& v) { Step(v, &SoMfcViewer::StepDown); }},
        {ID_TURN_LEFT, [](V& v) { Turn(v, &SoMfcViewer::TurnLeftContinuous); }},
        {ID_TURN_RIGHT, [](V& v) { Turn(v, &SoMfcViewer::TurnRightContinuous); }},
        // Mapped, and deliberately without effect (printing has no device here).
        {ID_TILT_LEFT, nothing},
        {ID_TILT_RIGHT, nothing},
        {ID_TILT_UP, nothing},
        {ID_TILT_DOWN, nothing},
        {ID_LOOK_UP, nothing},
        {ID_LOOK_DOWN, nothing},
        {ID_LOOK_RESET, nothing},
        {ID_ZOOM_IN, nothing},
        {ID_ZOOM_OUT, nothing},
        {ID_ZOOM_RESET, nothing},
        {ID_ANTIALIASING, nothing},
        {ID_SCALE, nothing},
        {ID_EDIT_PREVIOUS_VIEW, nothing},
        {ID_ADD_AVATAR_TEST, nothing},
        {ID_MOVE_AVATAR_TEST, nothing},
        {ID_REMOVE_AVATAR_TEST, nothing},
        {ID_FILE_PRINT, nothing},
        {ID_FILE_PRINT_PREVIEW, nothing},
        {ID_AVATAR_INFO, [](V& v) { v.OnAvatarInfo(); }},
        {ID_AUDIO_TEST, [](V& v) { v.OnAudioTest(); }},
        {ID_RESET_SCENE, [](V& v) { v.OnResetScene(); }},
        {ID_MOVEMENT_SPEED, [](V& v) { v.OnMovementSpeed(); }},
        {ID_CAMERA_HEIGHT, [](V& v) { v.OnCameraHeight(); }},
        {ID_COLLISION, [](V& v) { v.OnCollision(); }},
        {ID_GRAVITY, [](V& v) { v.OnGravity(); }},
        {ID_THROTTLE, [](V& v) { v.m_bThrottle = !v.m_bThrottle; }},
        {ID_SOUND_EFFECTS,
         [](V& v) {
             if (v.GetViewer())
                 v.GetViewer()->SetSoundEffectsOn(!v.GetViewer()->AreSoundEffectsOn());
         }},
        {ID_HEADLIGHT, [](V& v) { v.OnHeadlight(); }},
        {ID_ADD_VIEW, [](V& v) { v.OnAddView(); }},
        {ID_SELECT_POSITIONS, [](V& v) { v.OnSelectPositions(); }},
        // Through the frame's buttons, which keep the cycling state; a view without them
        // steps its cursor itself.
        {ID_NEXT_VIEW,
         [](V& v) {
             auto* cycling = v.m_pFrame.Live<world::ViewCycling>();
             if (cycling && cycling->NextView()) return;
             if (v.GetViewer()) v.m_positionCursor.GoNext(v.GetViewer());
         }},
        {ID_PREVIOUS_VIEW,
         [](V& v) {
             auto* cycling = v.m_pFrame.Live<world::ViewCycling>();
             if (cycling && cycling->PreviousView()) return;
             if (v.GetViewer()) v.m_positionCursor.GoPrevious(v.GetViewer());
         }},
        {ID_POINT_AND_CLICK,
         [](V& v) {
             if (auto* aids = ShownAids(v)) aids->ShowModeButtons(v.m_nNavigationMode);
             if (auto* session = v.m_pFrame.Get<world::SessionControl>())
                 session->ToggleMultiUserPanes();
         }},
        {ID_HOME_PAGE,
         [](V& v) {
             if (auto* aids = ShownAids(v)) aids->ShowModeButtons(v.m_nNavigationMode);
             if (auto* page = v.m_pFrame.Get<world::PageHost>())
                 NPN_GetURL(page->GetInstance(), res::MakerHomePage().c_str(), "_current");
         }},
        {ID_PROXY_SERVER, [](V& v) { v.OnProxyServer(); }},
        {ID_START_MULTIUSER, [](V& v) { v.OnStartMultiuser(); }},
        {ID_END_MULTIUSER, [](V& v) { v.OnEndMultiuser(); }},
        {ID_MULTIUSER_OPTIONS, [](V& v) { v.OnMultiuserOptions(); }},
        {ID_GO_BACK,
         [](V& v) {
             if (auto* history = v.m_pFrame.Get<world::UrlHistory>()) history->HistoryBack();
         }},
        {ID_GO_FORWARD,
         [](V& v) {
             if (auto* history = v.m_pFrame.Get<world::UrlHistory>()) history->HistoryForward();
         }},
        {ID_NAVIGATION_AIDS,
         [](V& v) {
             auto* aids = v.m_pFrame.Get<world::NavigationAids>();
             if (aids && !aids->IsEmbedded()) aids->ToggleNavigationAids();
         }},
        {ID_HUD, [](V& v) { v.OnHud(); }},
        {ID_VIEWING_OPTIONS, [](V& v) { v.OnViewingOptions(); }},
        {ID_APP_ABOUT,
         [](V&) {
             if (CViewApp* app = CViewApp::Get()) app->ShowAbout();
         }},
        {ID_HELP, [](V& v) { v.OnHelp(); }},
        {ID_MODE_MODEL, [](V& v) { v.OnModelMode(); }},
        {ID_MODE_WALK, [](V& v) { v.OnWalkMode(); }},
        {ID_MODE_FLY, [](V& v) { v.OnFlyMode(); }},
    };
    for (const ViewCommand& c : kCommands)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace

bool CDunelView::OnCommand(int id) {
    int which = 0;
    const int code = DrawStyleCode(id, which);
    if (code >= 0) {
        if (m_pViewer) m_pViewer->SetDrawStyle(which, code);
        return true;
    }
    const ViewCommand* command = FindViewCommand(id);
    if (!command) return false;
    command->run(*this);
    return true;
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
        const int id = res::CommandId(event.GetId());
        if (!world::InIdSpace(event.GetId())) {
            event.Skip();
            return;
        }
        CCmdUI ui(id);
        OnUpdateCommand(id, ui);
        if (ui.m_bEnabled) OnCommand(id);
    });
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        if (!world::InIdSpace(event.GetId())) {
            event.Skip();
            return;
        }
        CCmdUI ui(res::CommandId(event.GetId()));
        if (OnUpdateCommand(ui.m_nID, ui)) world::ApplyToEvent(ui, event);
    });
    // The context menu's prompts on the frame's message line.
    Bind(wxEVT_MENU_HIGHLIGHT, [this](wxMenuEvent& event) {
        auto* status = m_pFrame.Live<world::StatusLine>();
        if (status && world::InIdSpace(event.GetMenuId()))
            status->SetMessageText(res::Prompt(res::CommandId(event.GetMenuId())));
    });
    Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& event) {
        if (auto* status = m_pFrame.Live<world::StatusLine>())
            if (const char* idle = res::LoadString(IDS_IDLE_MESSAGE)) status->SetMessageText(idle);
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
    const float shown = m_pViewer->GetMovementSpeed();
    float speed = shown;
    bool ok;
    {
        world::BusyScope busy(m_bBusy);
        ok = app->AskMovementSpeed(DialogParent(*this), speed);
    }
    // Only OK applies the value; Cancel leaves the speed as it was.
    if (!ok) return;
    m_pViewer->SetMovementSpeed(speed);
    // Left as shown, it may be the world's value: the user's own stays.
    if (speed != shown) m_userSettings.movementSpeed = speed;
    m_movementRes = speed;
}

void CDunelView::OnCameraHeight() {
    CViewApp* app = CViewApp::Get();
    if (!m_pViewer || !app) return;
    const float shown = m_pViewer->GetWalkHeight();
    float height = shown;
    bool ok;
    {
        world::BusyScope busy(m_bBusy);
        ok = app->AskCameraHeight(DialogParent(*this), height);
    }
    if (!ok) return;
    // Set directly: gravity brings the eye to the new height at the next step.
    m_pViewer->SetWalkHeightValue(height);
    if (height != shown) m_userSettings.walkHeight = height;
    m_pViewer->InvalidateCollisionCache();
}

namespace {

world::ViewingSettings ReadViewingSettings(const CDunelView& v) {
    const SoMfcViewer& viewer = *v.GetViewer();
    world::ViewingSettings s;
    s.stillStyle = viewer.GetStillDrawStyle();
    s.motionStyle = viewer.GetMotionDrawStyle();
    s.stillTextureQuality = viewer.GetStillTextureQuality();
    s.motionTextureQuality = viewer.GetMotionTextureQuality();
    s.collision = viewer.IsCollisionOn();
    s.gravity = viewer.IsGravityOn();
    s.throttle = v.m_bThrottle != 0;
    s.movementSpeed = viewer.GetMovementSpeed();
    s.motionSensitivity = v.m_movementRes;
    s.cameraHeight = viewer.GetWalkHeight();
    return s;
}

// The settings after OK into the viewer and the view. The texture qualities go first:
// setting a style puts its quality in force. A style is set again only when it or its
// quality changed, so an untouched antialiased style is not applied a second time.
void ApplyViewingSettings(CDunelView& v, const world::ViewingSettings& before,
                          const world::ViewingSettings& after) {
    SoMfcViewer& viewer = *v.GetViewer();
    viewer.SetStillTextureQuality(after.stillTextureQuality);
    if (after.stillStyle != before.stillStyle ||
        after.stillTextureQuality != before.stillTextureQuality)
        viewer.SetDrawStyle(0, after.stillStyle);
    viewer.SetMotionTextureQuality(after.motionTextureQuality);
    if (after.motionStyle != before.motionStyle ||
        after.motionTextureQuality != before.motionTextureQuality)
        viewer.SetDrawStyle(1, after.motionStyle);
    viewer.SetCollisionOn(after.collision);
    viewer.SetGravityOn(after.gravity);
    viewer.SetMovementSpeed(after.movementSpeed);
    // Only walking keeps the eye at walk height; elsewhere the camera stays where it is.
    if (v.m_nNavigationMode == MODE_WALK)
        viewer.SetWalkHeight(after.cameraHeight);
    else
        viewer.SetWalkHeightValue(after.cameraHeight);
    // What the user changed becomes the user's own; a value left as the dialog showed it
    // may be the world's, and the user's stays.
    world::UserSettings user = v.GetUserSettings();
    if (after.collision != before.collision) user.collision = after.collision;
    if (after.gravity != before.gravity) user.gravity = after.gravity;
    if (after.movementSpeed != before.movementSpeed) user.movementSpeed = after.movementSpeed;
    if (after.cameraHeight != before.cameraHeight) user.walkHeight = after.cameraHeight;
    v.SetUserSettings(user);
    v.m_bThrottle = after.throttle ? 1 : 0;
    v.m_movementRes = after.motionSensitivity;
    v.UpdateGravityIndicator();
    v.UpdateCollisionIndicator();
}

}  // namespace

void CDunelView::OnViewingOptions() {
    CViewApp* app = CViewApp::Get();
    if (!m_pViewer || !app) return;
    // Up until the end: the view timer does no work while the dialog is open.
    world::BusyScope busy(m_bBusy);
    const world::ViewingSettings before = ReadViewingSettings(*this);
    world::ViewingSettings after = before;
    if (app->AskViewingOptions(DialogParent(*this), after)) {
        ApplyViewingSettings(*this, before, after);
        app->SaveOptions();
    }
    SetMotionDrawStyle(0);
    if (auto* aids = ShownAids(*this)) aids->ShowModeButtons(m_nNavigationMode);
}

void CDunelView::OnHeadlight() {
    CViewApp* app = CViewApp::Get();
    if (!m_pViewer || !app) return;
    const float intensity = (m_pViewer->IsHeadlightOn() && m_pViewer->GetHeadlight())
                                ? m_pViewer->GetHeadlight()->intensity.getValue()
                                : 0.0f;
    HeadlightDialogScopes scopes{world::BusyScope(m_bBusy), world::BusyScope(g_headlightDialogUp)};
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
    m_userSettings.collision = m_pViewer->IsCollisionOn();
    const int on = m_pViewer->IsCollisionOn() ? 1 : 0;
    if (auto* status = m_pFrame.Get<world::StatusLine>())
        status->SetPaneIndicator(ID_INDICATOR_COLLISION, on, on);
}

void CDunelView::OnGravity() {
    if (!m_pViewer) return;
    if (m_pViewer->IsGravityOn()) {
        m_pViewer->SetGravityOn(false);
        m_pViewer->InvalidateCollisionCache();
    } else {
        m_pViewer->SetGravityOn(true);
    }
    m_userSettings.gravity = m_pViewer->IsGravityOn();
    const int on = m_pViewer->IsGravityOn() ? 1 : 0;
    if (auto* status = m_pFrame.Get<world::StatusLine>())
        status->SetPaneIndicator(ID_INDICATOR_GRAVITY, on, on);
}

void CDunelView::OnProxyServer() {
    CViewApp* app = CViewApp::Get();
    if (!app) return;
    std::string proxy, port;
    app->GetProxyOption(proxy, port);
    bool ok;
    {
        world::BusyScope busy(m_bBusy);
        ok = app->AskProxy(DialogParent(*this), proxy, port);
    }
    if (!ok) return;
    app->SetProxyOption(proxy, port);
    app->SaveOptions();
}

void CDunelView::OnMultiuserOptions() {
    CViewApp* app = CViewApp::Get();
    if (!app) return;
    world::BusyScope busy(m_bBusy);
    app->RunMultiUserOptions(DialogParent(*this));
}

void CDunelView::OnAvatarInfo() {
    CViewApp* app = CViewApp::Get();
    if (!app) return;
    world::BusyScope busy(m_bBusy);
    app->RunAvatarInfo(DialogParent(*this));
}

void CDunelView::OnAudioTest() {
    CViewApp* app = CViewApp::Get();
    if (!app) return;
    world::BusyScope busy(m_bBusy);
    app->RunAudioTest(DialogParent(*this), m_pFrame.Frame());
}

void CDunelView::OnHelp() {
    if (CViewApp* app = CViewApp::Get()) app->ShowViewHelp(DialogParent(*this));
}

void CDunelView::OnHud() {
    if (auto* aids = m_pFrame.Get<world::NavigationAids>()) aids->ToggleHud();
}
