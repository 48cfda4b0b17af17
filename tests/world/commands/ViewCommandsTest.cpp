// The view's commands in a real window over a real world: each command's effect and
// its update rule, the size and headlight dialogs with the busy flag, ResetView and
// SetHeading.
#include "Support.h"

#include "controls/DialogBar.h"
#include "controls/SmallDialogs.h"
#include "multiuser/AudioTestDlg.h"
#include "multiuser/AvatarInfoDlg.h"
#include "multiuser/MultiUserOptionsDlg.h"
#include "platform/Ini.h"
#include "resources/Ids.h"
#include "shell/MainFrame.h"
#include "shell/PluginApp.h"
#include "support/FrameProbe.h"
#include "support/ViewProbe.h"
#include "support/ViewerProbe.h"
#include "support/WxTestEnv.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"
#include "world/commands/CmdUI.h"
#include "world/commands/ModalRunner.h"

#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Opens a fresh window over the camera world for each test and closes it afterwards. The view and
// viewer pointers belong to that window and must not be used after TearDown. `theApp`, the modal
// runner and the config folder are shared by the whole process, so a test that changes one of them
// has to put it back itself.
class ViewCommands : public ::testing::Test {
protected:
    void Open(const std::string& world) {
        frame = c2::StartFrame(top, world);
        // A fatal failure here leaves SetUp failed, so the test body is skipped and the tests can
        // use the pointers unchecked. TearDown still runs, and Close() accepts a null `top`.
        ASSERT_NE(frame, nullptr);
        view = frame->GetView();
        ASSERT_NE(view, nullptr);
        viewer = view->GetViewer();
        ASSERT_NE(viewer, nullptr);
        ASSERT_NE(viewer->GetCamera(), nullptr);
    }
    void SetUp() override { Open(c2::WorldWithCamera()); }
    void TearDown() override { c2::Close(top); }
    // Starts from a new CCmdUI each time, so the change flags it returns come from this one rule.
    // It is for ids the view has a rule for; a false return from the view is reported as a
    // failure.
    CCmdUI Update(int id) {
        CCmdUI ui(id);
        EXPECT_TRUE(view->OnUpdateCommand(id, ui)) << id;
        return ui;
    }
    wxFrame* top = nullptr;
    CMainFrame* frame = nullptr;
    CDunelView* view = nullptr;
    SoMfcViewer* viewer = nullptr;
};

// Update rules: (id, mode, state) -> enabled, checked (-1: the rule leaves it).
TEST_F(ViewCommands, UpdateRulesTable) {
    struct Case {
        int id;
        NavigationMode mode;
        bool on;  // the setting the rule reads
        bool enabled;
        int check;
    };
    const Case cases[] = {
        {ID_COLLISION, MODE_WALK, true, true, 1},
        {ID_COLLISION, MODE_FLY, false, true, 0},
        {ID_COLLISION, MODE_MODEL, true, false, 1},
        {ID_GRAVITY, MODE_WALK, true, true, 1},
        {ID_GRAVITY, MODE_WALK, false, true, 0},
        {ID_GRAVITY, MODE_FLY, true, false, 1},
        {ID_GRAVITY, MODE_MODEL, false, false, 0},
        {ID_THROTTLE, MODE_WALK, true, true, 1},
        {ID_THROTTLE, MODE_FLY, false, true, 0},
        {ID_THROTTLE, MODE_MODEL, true, false, 1},
        {ID_HEADLIGHT, MODE_MODEL, true, true, 1},
        {ID_HEADLIGHT, MODE_WALK, false, true, 0},
        {ID_SOUND_EFFECTS, MODE_WALK, true, true, 1},
        {ID_SOUND_EFFECTS, MODE_FLY, false, true, 0},
        {ID_TILT_LEFT, MODE_WALK, false, false, -1},
        {ID_TILT_DOWN, MODE_FLY, false, true, -1},
        {ID_TILT_UP, MODE_MODEL, false, true, -1},
        {ID_SCALE, MODE_FLY, false, false, -1},
        {ID_MOVE_FORWARD, MODE_WALK, false, true, -1},
        {ID_STILL_FLAT, MODE_WALK, false, true, -1},
        {ID_INDICATOR_COLLISION, MODE_WALK, true, true, -1},
        {ID_INDICATOR_COLLISION, MODE_MODEL, true, false, -1},
        {ID_INDICATOR_COLLISION, MODE_WALK, false, false, -1},
        {ID_INDICATOR_GRAVITY, MODE_WALK, true, true, -1},
        {ID_INDICATOR_GRAVITY, MODE_FLY, true, false, -1},
    };
    // All the settings get the same value, so one `on` column serves every rule. A grey item still
    // shows its setting: ID_GRAVITY in MODE_FLY with `on` true is disabled but checked. The
    // gravity indicator is stricter than the item, since it needs both walk mode and gravity on to
    // be enabled.
    for (const Case& c : cases) {
        view->m_nNavigationMode = c.mode;
        viewer->SetCollisionOn(c.on);
        viewer->SetGravityOn(c.on);
        view->m_bThrottle = c.on;
        viewer->SetHeadlightOn(c.on);
        viewer->SetSoundEffectsOn(c.on);
        const CCmdUI ui = Update(c.id);
        EXPECT_EQ(ui.m_bEnabled, c.enabled) << c.id << " mode " << c.mode << " on " << c.on;
        // A rule without a check mark must leave the mark alone, which differs from setting it to
        // 0, so the change flag is tested instead of the value.
        if (c.check < 0)
            EXPECT_FALSE(ui.m_bCheckChanged) << c.id;
        else
            EXPECT_EQ(ui.m_nCheck, c.check) << c.id << " mode " << c.mode << " on " << c.on;
    }
    // The mode items: the own mode's item is checked (the model item also greyed) when
    // the mode has just changed; the others are unchecked and enabled.
    struct ModeCase {
        int id;
        NavigationMode mode;
        int pending;
        bool enableChanged, enabled;
        int checkChanged, check;
    };
    const ModeCase modes[] = {
        {ID_MODE_MODEL, MODE_MODEL, 1, true, false, 1, 1},
        {ID_MODE_MODEL, MODE_MODEL, 0, false, true, 0, 0},
        {ID_MODE_MODEL, MODE_WALK, 0, true, true, 1, 0},
        {ID_MODE_WALK, MODE_WALK, 0, false, true, 1, 1},
        {ID_MODE_WALK, MODE_FLY, 1, true, true, 1, 0},
        {ID_MODE_FLY, MODE_FLY, 1, false, true, 1, 1},
        {ID_MODE_FLY, MODE_FLY, 0, false, true, 0, 0},
    };
    for (const ModeCase& m : modes) {
        view->m_nNavigationMode = m.mode;
        // Set again for every row, because a rule may clear it, as the model item's does, and the
        // next row would otherwise start from the wrong state.
        view->m_bModeTextPending = m.pending;
        const CCmdUI ui = Update(m.id);
        EXPECT_EQ(ui.m_bEnableChanged, m.enableChanged) << m.id << " " << m.mode;
        EXPECT_EQ(ui.m_bEnabled, m.enabled) << m.id << " " << m.mode;
        EXPECT_EQ(ui.m_bCheckChanged, m.checkChanged != 0) << m.id << " " << m.mode;
        if (m.checkChanged) {
            EXPECT_EQ(ui.m_nCheck, m.check) << m.id << " " << m.mode;
        }
        // The model item's rule uses up the pending flag: with 1 it greys and checks the item and
        // leaves 0 behind. A second update would then match the `pending` 0 row.
        if (m.mode == MODE_MODEL && m.id == ID_MODE_MODEL && m.pending) {
            EXPECT_EQ(view->m_bModeTextPending, 0);
        }
    }
    // Ids the view has no update rule for.
    for (int id : {ID_GO_BACK, ID_RESET_SCENE, ID_HELP, ID_RENDER_FLAT}) {
        CCmdUI ui(id);
        EXPECT_FALSE(view->OnUpdateCommand(id, ui)) << id;
    }
}

// Each toggle flips its setting, twice back; gravity off invalidates the collision
// rays, gravity on does not; gravity toggles even where its item is grey.
TEST_F(ViewCommands, TogglesFlipAndGravityInvalidatesOnlyWhenTurnedOff) {
    // In fly mode the gravity item is grey, so both commands below show that OnCommand does not
    // consult the update rule.
    view->m_nNavigationMode = MODE_FLY;
    viewer->SetGravityOn(false);
    // Cleared by hand, so that a stale flag seen later can only come from the commands under test.
    for (bool& s : testsupport::Probe(*viewer).m_bCacheStale) s = false;
    ASSERT_TRUE(view->OnCommand(ID_GRAVITY));
    EXPECT_TRUE(viewer->IsGravityOn());
    EXPECT_FALSE(testsupport::Probe(*viewer).m_bCacheStale[0])
        << "turning gravity on keeps the rays";
    ASSERT_TRUE(view->OnCommand(ID_GRAVITY));
    EXPECT_FALSE(viewer->IsGravityOn());
    EXPECT_TRUE(testsupport::Probe(*viewer).m_bCacheStale[0]) << "turning it off invalidates them";

    // Pairs a command with a way to read its setting, since the settings live in the viewer, the
    // view and the frame.
    struct Toggle {
        int id;
        std::function<bool()> read;
    };
    const Toggle toggles[] = {
        {ID_COLLISION, [&] { return viewer->IsCollisionOn(); }},
        {ID_THROTTLE, [&] { return view->m_bThrottle != 0; }},
        {ID_SOUND_EFFECTS, [&] { return viewer->AreSoundEffectsOn(); }},
        {ID_HUD, [&] { return testsupport::Probe(*frame).m_bShowHud != 0; }},
        {ID_NAVIGATION_AIDS, [&] { return testsupport::Probe(*frame).m_bShowNavAids != 0; }},
    };
    for (const Toggle& t : toggles) {
        // The start value is read, not assumed. Two commands bring it back, so each toggle leaves
        // the state as it found it for the checks that follow.
        const bool before = t.read();
        ASSERT_TRUE(view->OnCommand(t.id)) << t.id;
        EXPECT_NE(t.read(), before) << t.id;
        ASSERT_TRUE(view->OnCommand(t.id)) << t.id;
        EXPECT_EQ(t.read(), before) << t.id;
    }
    // The pad bar follows the heads-up display.
    ASSERT_NE(frame->m_pPadBar, nullptr);
    // The loop above left the display in its starting state, which is shown, so the first command
    // hides the bar and the second brings it back.
    view->OnCommand(ID_HUD);
    EXPECT_FALSE(frame->m_pPadBar->IsShown());
    view->OnCommand(ID_HUD);
    EXPECT_TRUE(frame->m_pPadBar->IsShown());
    // An embedded instance refuses the navigation aids.
    testsupport::Probe(*frame).m_bEmbedded = 1;
    const int aids = testsupport::Probe(*frame).m_bShowNavAids;
    view->OnCommand(ID_NAVIGATION_AIDS);
    EXPECT_EQ(testsupport::Probe(*frame).m_bShowNavAids, aids);
    // Put back so that the frame closes in the same state in which it was opened.
    testsupport::Probe(*frame).m_bEmbedded = 0;
}

TEST_F(ViewCommands, DrawStylesSetTheirCodes) {
    // `which` is 0 for the style used while the view is still and 1 for the one used in motion;
    // `code` is the value the viewer must then report.
    struct Style {
        int id, which, code;
    };
    const Style styles[] = {
        {ID_STILL_BOUNDING_BOXES, 0, 6},  {ID_STILL_HIDDEN_LINE, 0, 1},
        {ID_STILL_WIRE_FRAME, 0, 4},      {ID_STILL_FLAT, 0, 7},
        {ID_STILL_SMOOTH, 0, 2},          {ID_STILL_TEXTURE_MAPPING, 0, 0},
        {ID_MOTION_BOUNDING_BOXES, 1, 6}, {ID_MOTION_WIRE_FRAME, 1, 4},
        {ID_MOTION_HIDDEN_LINE, 1, 1},    {ID_MOTION_FLAT, 1, 7},
        {ID_MOTION_SMOOTH, 1, 2},         {ID_MOTION_TEXTURE_MAPPING, 1, 0},
        {ID_STILL_ANTIALIASED, 0, 9},
    };
    for (const Style& s : styles) {
        // No row uses code 3, so every command has to make a visible change, and a write to the
        // wrong style shows up too. After ID_MOTION_FLAT, for example, the motion style must be 7
        // and the still style must remain 3.
        testsupport::Probe(*viewer).m_nStillDrawStyle =
            testsupport::Probe(*viewer).m_nMotionDrawStyle = 3;
        ASSERT_TRUE(view->OnCommand(s.id));
        EXPECT_EQ(s.which ? viewer->GetMotionDrawStyle() : viewer->GetStillDrawStyle(), s.code)
            << s.id;
        EXPECT_EQ(s.which ? viewer->GetStillDrawStyle() : viewer->GetMotionDrawStyle(), 3) << s.id;
    }
}

// Moves: the steps move the camera at once, continuous motion and turns start the
// viewer's motion; tilts, looks and zooms change nothing.
TEST_F(ViewCommands, MovesAndTurns) {
    view->m_nNavigationMode = MODE_FLY;
    // With speed 1 a step is one unit long, so the table can give the deltas as unit vectors.
    viewer->SetMovementSpeed(1.0f);
    struct Step {
        int id;
        SbVec3f delta;
    };
    const Step steps[] = {{ID_MOVE_LEFT, {-1, 0, 0}},
                          {ID_MOVE_RIGHT, {1, 0, 0}},
                          {ID_MOVE_UP, {0, 1, 0}},
                          {ID_MOVE_DOWN, {0, -1, 0}}};
    for (const Step& s : steps) {
        // Steps follow the camera's own axes. With the identity orientation these match the
        // world's, so left is -x and up is +y.
        viewer->GetCamera()->orientation = SbRotation::identity();
        const SbVec3f before = viewer->GetCamera()->position.getValue();
        ASSERT_TRUE(view->OnCommand(s.id));
        // Only the difference is compared, as the camera is not moved back between steps and each
        // row starts where the last one ended.
        const SbVec3f moved = viewer->GetCamera()->position.getValue() - before;
        EXPECT_NEAR((moved - s.delta).length(), 0.0f, 1e-4f) << s.id;
    }
    EXPECT_EQ(view->m_clientRect[2], view->GetClientSize().x);

    view->OnCommand(ID_MOVE_FORWARD);
    EXPECT_FLOAT_EQ(testsupport::Probe(*viewer).m_fForwardSpeed, 1.0f);
    // Back replaces the forward speed and does not add to it: the value goes from 1 straight to
    // -1, with no stop at 0.
    view->OnCommand(ID_MOVE_BACK);
    EXPECT_FLOAT_EQ(testsupport::Probe(*viewer).m_fForwardSpeed, -1.0f);
    // Ends the motion and zeroes the turn rate by hand, so that a nonzero rate below comes from
    // the turn command alone.
    viewer->EndFlight(0);
    testsupport::Probe(*viewer).m_fTurnRate = 0;
    view->OnCommand(ID_TURN_RIGHT);
    EXPECT_NE(testsupport::Probe(*viewer).m_fTurnRate, 0.0f);
    viewer->EndFlight(0);
    testsupport::Probe(*viewer).m_fTurnRate = 0;
    view->OnCommand(ID_TURN_LEFT);
    EXPECT_NE(testsupport::Probe(*viewer).m_fTurnRate, 0.0f)
        << "turn left turns also without a heading dial";
    viewer->EndFlight(0);

    // Taken after the last EndFlight, so the exact comparisons below see just what the listed
    // commands do. Those commands must still return true, meaning handled, even though the camera
    // stays as it is.
    const SbVec3f p = viewer->GetCamera()->position.getValue();
    const SbRotation r = viewer->GetCamera()->orientation.getValue();
    for (int id : {ID_TILT_LEFT, ID_TILT_UP, ID_LOOK_UP, ID_LOOK_RESET, ID_ZOOM_IN, ID_ZOOM_RESET,
                   ID_ANTIALIASING, ID_SCALE, ID_EDIT_PREVIOUS_VIEW})
        EXPECT_TRUE(view->OnCommand(id)) << id;
    EXPECT_EQ(viewer->GetCamera()->position.getValue(), p);
    EXPECT_TRUE(viewer->GetCamera()->orientation.getValue() == r);
}

// The size dialogs: OK applies, Cancel never does; the busy flag is up while the
// dialog runs and down after.
TEST_F(ViewCommands, SizeDialogsApplyOnOkOnly) {
    // The last three columns are the state expected after the row, not the change it makes. Rows
    // run in order and build on each other: the speed of 0.5 accepted in the second row is still
    // expected in the two camera height rows.
    struct Case {
        int id;
        int answer;
        const char* typed;
        float speed, height, res;
    };
    viewer->SetMovementSpeed(3.0f);
    viewer->SetWalkHeightValue(1.6f);
    // Differs from the speed of 3 on purpose, so the cancelled row can show that neither value
    // moved. An accepted speed is copied here as well: typing 0.5 takes it from 8 to 0.5.
    view->m_movementRes = 8.0f;
    const Case cases[] = {
        {ID_MOVEMENT_SPEED, wxID_CANCEL, "5.5", 3.0f, 1.6f, 8.0f},
        {ID_MOVEMENT_SPEED, wxID_OK, "0.5", 0.5f, 1.6f, 0.5f},
        {ID_CAMERA_HEIGHT, wxID_CANCEL, "4.0", 0.5f, 1.6f, 0.5f},
        {ID_CAMERA_HEIGHT, wxID_OK, "2.5", 0.5f, 2.5f, 0.5f},
    };
    for (const Case& c : cases) {
        // Starts at -1, a value the check for 1 rejects, so a dialog that never ran cannot pass.
        int busyInside = -1;
        // This runs after the controls are filled and before OK reads them back, so the typed text
        // is what the dialog takes over. On Cancel it is typed all the same but never read.
        c2::DialogAnswers answers(c.answer, [&](wxDialog& dlg) {
            busyInside = view->m_bBusy.Count();
            if (auto* d = dynamic_cast<CStepValueDlg*>(&dlg)) d->m_pEdit->ChangeValue(c.typed);
        });
        // Cleared for every row, so a stale flag after the camera height row comes from that row's
        // command.
        for (bool& s : testsupport::Probe(*viewer).m_bCacheStale) s = false;
        ASSERT_TRUE(view->OnCommand(c.id));
        EXPECT_EQ(answers.count, 1);
        EXPECT_EQ(busyInside, 1) << c.id;
        EXPECT_EQ(view->m_bBusy.Count(), 0) << c.id;
        EXPECT_FLOAT_EQ(viewer->GetMovementSpeed(), c.speed) << c.id << " " << c.answer;
        EXPECT_FLOAT_EQ(viewer->GetWalkHeight(), c.height) << c.id << " " << c.answer;
        EXPECT_FLOAT_EQ(view->m_movementRes, c.res) << c.id << " " << c.answer;
        // A new walking height makes the cached collision rays out of date, so they must be marked
        // for rebuilding.
        if (c.id == ID_CAMERA_HEIGHT && c.answer == wxID_OK) {
            EXPECT_TRUE(testsupport::Probe(*viewer).m_bCacheStale[0]);
        }
    }
}

// The headlight dialog: starts at the light's intensity (0 while off); the first
// change lowers the busy flag early so the change is drawn, and switches the light on.
TEST_F(ViewCommands, HeadlightDialogDrivesTheLightLive) {
    ASSERT_NE(viewer->GetHeadlight(), nullptr);
    // Both passes give the light an intensity of 0.8. While it is on the dialog must start at 0.8,
    // and while it is off at 0, although the light node still holds 0.8.
    for (const bool on : {true, false}) {
        viewer->SetHeadlightOn(on);
        viewer->GetHeadlight()->intensity = 0.8f;
        float shown = -1;
        int busyBefore = -1, busyAfter = -1, flagInside = -1;
        c2::DialogAnswers answers(wxID_CANCEL, [&](wxDialog& dlg) {
            auto* d = dynamic_cast<CHeadlightDlg*>(&dlg);
            // The assertion returns from this lambda only. The sentinels of -1 then make the
            // checks after the command fail as well.
            ASSERT_NE(d, nullptr);
            shown = d->m_fIntensity;
            flagInside = g_headlightDialogUp.Count();
            busyBefore = view->m_bBusy.Count();
            // Calls the dialog's own change callback directly, in place of moving its control.
            d->m_onIntensity(0.25f);
            busyAfter = view->m_bBusy.Count();
            // The second change finds the busy flag already lowered and must not lower it again.
            // The end of the command must not either, or the count would fall below 0.
            d->m_onIntensity(0.5f);
        });
        ASSERT_TRUE(view->OnCommand(ID_HEADLIGHT));
        EXPECT_FLOAT_EQ(shown, on ? 0.8f : 0.0f);
        EXPECT_EQ(flagInside, 1);
        EXPECT_EQ(busyBefore, 1);
        EXPECT_EQ(busyAfter, 0) << "the first change lowers the busy flag";
        EXPECT_EQ(view->m_bBusy.Count(), 0) << "never below zero, never left raised";
        EXPECT_EQ(g_headlightDialogUp.Count(), 0);
        // The dialog was answered with Cancel, yet the light stays on at 0.5: changes act at once
        // and closing does not take them back. This holds for the pass that began with the light
        // off, too.
        EXPECT_TRUE(viewer->IsHeadlightOn());
        EXPECT_FLOAT_EQ(viewer->GetHeadlight()->intensity.getValue(), 0.5f);
    }
    // Closed without a change: the flag does not outlive the dialog.
    c2::DialogAnswers answers(wxID_CANCEL);
    view->OnCommand(ID_HEADLIGHT);
    EXPECT_EQ(g_headlightDialogUp.Count(), 0);
    EXPECT_EQ(view->m_bBusy.Count(), 0);
}

TEST_F(ViewCommands, ProxyDialogKeepsCancelledValues) {
    theApp.m_strProxy = "10.0.0.1";
    theApp.m_strPort = "8080";
    {
        // The inner scope ends this runner before the next one is installed. In the other order,
        // the first destructor would remove the second runner.
        c2::DialogAnswers answers(wxID_CANCEL, [](wxDialog& dlg) {
            auto* d = dynamic_cast<CProxyDlg*>(&dlg);
            ASSERT_NE(d, nullptr);
            d->m_pProxy->ChangeValue("127.0.0.9");
        });
        view->OnCommand(ID_PROXY_SERVER);
    }
    // The new text reached the control only. The runner transfers data back for OK alone, so the
    // application's string keeps its old value.
    EXPECT_EQ(theApp.m_strProxy, "10.0.0.1");
    {
        c2::DialogAnswers answers(wxID_OK, [](wxDialog& dlg) {
            auto* d = dynamic_cast<CProxyDlg*>(&dlg);
            d->m_pProxy->ChangeValue("127.0.0.9");
            d->m_pPort->ChangeValue("3128");
        });
        view->OnCommand(ID_PROXY_SERVER);
    }
    EXPECT_EQ(theApp.m_strProxy, "127.0.0.9");
    EXPECT_EQ(theApp.m_strPort, "3128");
    // The application object outlives this test, so the proxy is cleared to keep it away from
    // later ones.
    theApp.m_strProxy.clear();
    theApp.m_strPort.clear();
}

// The multi-user options, the own details and the audio test, from the view's commands and
// the frame's:
// each runs with the busy flag up; OK of the options copies the four strings back and
// saves them, Cancel keeps them.
TEST_F(ViewCommands, MultiUserOptionsAndAvatarInformation) {
    const std::string ini = theApp.ProfilePath();
    theApp.m_strUserHandle = "ann";
    theApp.m_strServer = "a.example";
    theApp.m_strAvatarFile = "/tmp/ann.wrl";
    // Each dialog really opens (its own opening reads the options file); the script
    // inside changes it and presses a button.
    auto answer = [&](int button, std::function<void(wxDialog&)> inside) {
        // Captures by value, because the runner is called after `answer` has returned and its
        // parameters are gone.
        world::SetModalRunner([=](wxDialog& dlg) {
            EXPECT_EQ(1, view->m_bBusy.Count()) << dlg.GetTitle();
            // Queued before ShowModal and run by the dialog's own event loop once it is up. The
            // reference to `dlg` stays good because ShowModal does not return until the dialog is
            // ended, here by the button event sent below.
            dlg.CallAfter([&dlg, inside, button] {
                inside(dlg);
                wxCommandEvent ev(wxEVT_BUTTON, button);
                ev.SetEventObject(dlg.FindWindow(button));
                dlg.FindWindow(button)->GetEventHandler()->ProcessEvent(ev);
            });
            return dlg.ShowModal();
        });
    };
    // Used for both the Cancel and the OK run. It expects the old values each time, so the second
    // run also shows that the cancelled text did not come back when the dialog was opened again.
    auto changeHandle = [](wxDialog& dlg) {
        auto* d = dynamic_cast<CMultiUserOptionsDlg*>(&dlg);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ("ann", d->m_pUserHandle->GetValue().utf8_string());
        EXPECT_EQ("a.example", d->m_pServer->GetValue().utf8_string());
        d->m_pUserHandle->ChangeValue("bea");
        d->m_pServer->ChangeValue("b.example");
    };
    answer(wxID_CANCEL, changeHandle);
    view->OnCommand(ID_MULTIUSER_OPTIONS);
    EXPECT_EQ("ann", theApp.m_strUserHandle);
    EXPECT_EQ("a.example", theApp.m_strServer);
    answer(wxID_OK, changeHandle);
    // The same dialog, this time through the frame. The runner's check applies here as well, so
    // the frame's path must raise the view's busy flag too.
    frame->OnFrameCommand(ID_MULTIUSER_OPTIONS);
    EXPECT_EQ("bea", theApp.m_strUserHandle);
    EXPECT_EQ("b.example", theApp.m_strServer);
    // The script did not touch this field, so OK must write back the value that the dialog was
    // given.
    EXPECT_EQ("/tmp/ann.wrl", theApp.m_strAvatarFile);
    // Read from the options file, not from `theApp`, to show that OK saved the strings and did not
    // just keep them in memory.
    EXPECT_EQ("bea", platform::GetProfileString(ini, "Multiuser Options", "User Handle"));
    EXPECT_EQ("b.example", platform::GetProfileString(ini, "Multiuser Options", "Server"));
    EXPECT_EQ(0, view->m_bBusy.Count());

    // The own details, from the view and from the frame.
    for (bool fromFrame : {false, true}) {
        SCOPED_TRACE(fromFrame);
        // Each pass uses its own name; otherwise the second could succeed on the value that the
        // first had saved.
        const std::string name = fromFrame ? "Frame Name" : "View Name";
        // Capturing by reference works here because the command runs the script before this pass
        // ends, while `name` is still alive.
        answer(wxID_OK, [&](wxDialog& dlg) {
            auto* d = dynamic_cast<CAvatarInfoEditDlg*>(&dlg);
            ASSERT_NE(d, nullptr);
            d->m_pEdits[multiuser::MU_PROFILE_NAME]->ChangeValue(name);
        });
        if (fromFrame)
            frame->OnFrameCommand(ID_AVATAR_INFO);
        else
            view->OnCommand(ID_AVATAR_INFO);
        EXPECT_EQ(name, platform::GetProfileString(ini, "Avatar Info", "Name"));
        EXPECT_EQ(0, view->m_bBusy.Count());
    }
    // The audio test, from both; Cancel keeps the options file as it was.
    for (bool fromFrame : {false, true}) {
        SCOPED_TRACE(fromFrame);
        // The whole text is compared, so a cancelled dialog that rewrote any option, even one
        // unrelated to audio, would be noticed.
        const std::string before = wxtest::ReadFile(ini);
        // Counts runs of the script. Without it, a command that opened nothing would pass, as the
        // file would be unchanged in that case too.
        int opened = 0;
        answer(wxID_CANCEL, [&](wxDialog& dlg) {
            EXPECT_NE(dynamic_cast<CAudioTestDlg*>(&dlg), nullptr);
            EXPECT_EQ("Audio Test", dlg.GetTitle().utf8_string());
            ++opened;
        });
        if (fromFrame)
            frame->OnFrameCommand(ID_AUDIO_TEST);
        else
            view->OnCommand(ID_AUDIO_TEST);
        EXPECT_EQ(1, opened);
        EXPECT_EQ(before, wxtest::ReadFile(ini));
        EXPECT_EQ(0, view->m_bBusy.Count());
    }
    // The runner was installed by hand, so no destructor removes it. Left in place, it would go on
    // using this test's view after the window has closed.
    world::SetModalRunner(nullptr);
    theApp.m_strUserHandle.clear();
    theApp.m_strAvatarFile.clear();
    // The server gets the loopback address, not an empty string as the others do, so that later
    // tests do not see the name typed above.
    theApp.m_strServer = "127.0.0.1";
}

// ResetView returns to the world's own camera; Reset Scene from the view does the same.
TEST_F(ViewCommands, ResetViewReturnsToTheWorldsCamera) {
    // The world brought its own camera, so a reset has a place to return to: (0, 1, 10) with no
    // rotation. Without one the viewer makes a camera, and a reset frames the scene, as the next
    // test checks.
    EXPECT_FALSE(viewer->HasCreatedCamera());
    view->m_nNavigationMode = MODE_FLY;
    viewer->StepLeft(3.0f, MODE_FLY);
    // Position and orientation are both disturbed, so a reset that restored just one of them would
    // fail.
    viewer->GetCamera()->orientation = SbRotation(SbVec3f(0, 1, 0), 1.0f);
    view->ResetView();
    EXPECT_NEAR((viewer->GetCamera()->position.getValue() - SbVec3f(0, 1, 10)).length(), 0.0f,
                1e-4f);
    EXPECT_TRUE(viewer->GetCamera()->orientation.getValue().equals(SbRotation::identity(), 1e-5f));
    // Moves away again first; otherwise the command could do nothing and still find the camera in
    // place.
    viewer->StepUp(2.0f, MODE_FLY);
    view->OnCommand(ID_RESET_SCENE);
    EXPECT_NEAR((viewer->GetCamera()->position.getValue() - SbVec3f(0, 1, 10)).length(), 0.0f,
                1e-4f);
}

// Opens its own window instead of using the fixture, whose SetUp loads the world with a camera.
TEST(ViewCommandsNoCamera, ResetViewFramesTheWholeScene) {
    wxFrame* top = nullptr;
    CMainFrame* frame = c2::StartFrame(top, c2::WorldWithoutCamera());
    ASSERT_NE(frame, nullptr);
    SoMfcViewer* viewer = frame->GetView()->GetViewer();
    ASSERT_TRUE(viewer->HasCreatedCamera());
    const SbVec3f framed = viewer->GetCamera()->position.getValue();
    // Far off to the side, so that the x check below passes only if the reset really moved the
    // camera back.
    viewer->GetCamera()->position = framed + SbVec3f(50, 0, 0);
    frame->GetView()->ResetView();
    const SbVec3f p = viewer->GetCamera()->position.getValue();
    // The whole scene is in view again: looking at the cube's centre from in front of it.
    EXPECT_NEAR(p[0], 0.0f, 1e-3f);
    // The cube is 4 deep and centred on the origin, so its front face lies at z = 2. Anything
    // beyond that is in front of the cube and outside it.
    EXPECT_GT(p[2], 2.0f);
    c2::Close(top);
}

TEST_F(ViewCommands, SetHeadingTurnsAboutTheDownAxis) {
    // Only the first heading starts from this pitch; the later ones start from the heading before.
    // Each is absolute, so 1.5707963 after 0.5 must give 1.5707963 and not the sum.
    viewer->GetCamera()->orientation = SbRotation(SbVec3f(1, 0, 0), 0.4f);  // a pitch that goes
    for (float heading : {0.0f, 0.5f, 1.5707963f, -2.0f}) {
        // The expected results depend on the second argument alone; 123 does not enter into them.
        view->SetHeading(123.0f, heading);
        EXPECT_TRUE(viewer->GetCamera()->orientation.getValue().equals(
            SbRotation(SbVec3f(0, -1, 0), heading), 1e-5f))
            << heading;
        // The viewer's accessors read the camera as last drawn; the field is the truth.
        SbVec3f dir;
        // Turns the camera's default line of sight, -z, by the new orientation. A positive heading
        // swings it towards +x: 0 looks along (0, 0, -1) and a quarter turn along (1, 0, 0), which
        // is what the sine and cosine below state.
        viewer->GetCamera()->orientation.getValue().multVec(SbVec3f(0, 0, -1), dir);
        EXPECT_NEAR(dir[1], 0.0f, 1e-5f) << "no pitch left";
        EXPECT_NEAR(dir[0], std::sin(heading), 1e-4f);
        EXPECT_NEAR(dir[2], -std::cos(heading), 1e-4f);
    }
}

}  // namespace
