// The view's Viewing Options command in a TolmenStart frame over a real world: the
// dialog filled from the viewer and the view, OK giving every untouched setting back
// exactly and saving the options file, changed settings applied in full, Cancel
// changing and writing nothing, and command 1005 reaching it from the menu, the view's
// context menu and the navigation bar's Options button.
#include "Support.h"

#include "controls/OptionsDlg.h"
#include "resources/Ids.h"
#include "shell/MainFrame.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

std::string IniPath() {
    return c2::ConfigDir() + "/TOLMEN.INI";
}

std::string ReadIni() {
    std::ifstream f(IniPath());
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class ViewingOptions : public ::testing::Test {
protected:
    void SetUp() override {
        frame = c2::StartFrame(top, c2::WorldWithCamera());
        ASSERT_NE(frame, nullptr);
        view = frame->GetView();
        ASSERT_NE(view, nullptr);
        viewer = view->GetViewer();
        ASSERT_NE(viewer, nullptr);
        // Settings no control of the dialog shows exactly as they are.
        viewer->SetDrawStyle(0, 9);  // antialiased
        viewer->SetDrawStyle(1, 0);  // texture mapping
        viewer->SetStillTextureQuality(0.5f);
        viewer->SetMotionTextureQuality(0.25f);
        viewer->SetCollisionOn(true);
        viewer->SetGravityOn(false);
        viewer->SetMovementSpeed(2.25f);
        viewer->SetWalkHeightValue(1.65f);
        // ... and they are the user's own (no world's Info node set them).
        view->SetUserSettings(world::UserSettings{false, true, 2.25f, 1.65f});
        view->m_movementRes = 12.5f;  // above the dialog's range, as the file may give
        view->m_bThrottle = 1;
        view->m_nNavigationMode = MODE_FLY;
        unlink(IniPath().c_str());
        std::ofstream(IniPath()) << "[Proxy]\n";  // an options file to save into
    }
    void TearDown() override { c2::Close(top); }

    void ExpectUnchanged() {
        EXPECT_EQ(viewer->GetStillDrawStyle(), 9);
        EXPECT_EQ(viewer->GetMotionDrawStyle(), 0);
        EXPECT_TRUE(SameBits(viewer->GetStillTextureQuality(), 0.5f));
        EXPECT_TRUE(SameBits(viewer->GetMotionTextureQuality(), 0.25f));
        EXPECT_TRUE(viewer->IsCollisionOn());
        EXPECT_FALSE(viewer->IsGravityOn());
        EXPECT_TRUE(SameBits(viewer->GetMovementSpeed(), 2.25f));
        EXPECT_TRUE(SameBits(viewer->GetWalkHeight(), 1.65f));
        EXPECT_TRUE(SameBits(view->m_movementRes, 12.5f));
        EXPECT_EQ(view->m_bThrottle, 1);
    }

    wxFrame* top = nullptr;
    CMainFrame* frame = nullptr;
    CDunelView* view = nullptr;
    SoMfcViewer* viewer = nullptr;
};

TEST_F(ViewingOptions, OkGivesEveryUntouchedSettingBackAndSavesTheOptions) {
    struct Shown {
        std::string still, motion, speed, sensitivity, height;
        bool stillTexture = false, motionTexture = false, collision = false, gravity = false,
             throttle = false;
        int busy = -1;
    } shown;
    c2::DialogAnswers answers(wxID_OK, [&](wxDialog& d) {
        auto& dlg = dynamic_cast<COptionsDlg&>(d);
        shown.still = dlg.m_pStillStyle->GetStringSelection().utf8_string();
        shown.motion = dlg.m_pMotionStyle->GetStringSelection().utf8_string();
        shown.speed = dlg.m_pSpeed->GetValue().utf8_string();
        shown.sensitivity = dlg.m_pSensitivity->GetValue().utf8_string();
        shown.height = dlg.m_pHeight->GetValue().utf8_string();
        shown.stillTexture = dlg.m_pStillTexture->GetValue();
        shown.motionTexture = dlg.m_pMotionTexture->GetValue();
        shown.collision = dlg.m_pCollision->GetValue();
        shown.gravity = dlg.m_pGravity->GetValue();
        shown.throttle = dlg.m_pThrottle->GetValue();
        shown.busy = view->m_bBusy.Count();
    });
    ASSERT_TRUE(view->OnCommand(ID_VIEWING_OPTIONS));
    ASSERT_EQ(answers.titles, std::vector<std::string>{"Navigation and Rendering Options"});
    EXPECT_EQ(shown.still, "Smooth Shading");
    EXPECT_EQ(shown.motion, "Smooth Shading");
    EXPECT_EQ(shown.speed, "2.25");
    EXPECT_EQ(shown.sensitivity, "12.5");
    EXPECT_EQ(shown.height, "1.65");
    EXPECT_TRUE(shown.stillTexture);
    EXPECT_TRUE(shown.motionTexture);
    EXPECT_TRUE(shown.collision);
    EXPECT_FALSE(shown.gravity);
    EXPECT_TRUE(shown.throttle);
    EXPECT_EQ(shown.busy, 1);
    EXPECT_EQ(view->m_bBusy.Count(), 0);
    ExpectUnchanged();
    // Saved: the options file holds the viewer's settings now.
    const std::string ini = ReadIni();
    EXPECT_NE(ini.find("MovementSpeed=2.25"), std::string::npos) << ini;
    EXPECT_NE(ini.find("StillDrawStyle=9"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Collision=1"), std::string::npos) << ini;
}

TEST_F(ViewingOptions, CancelChangesNothingAndWritesNothing) {
    const std::string before = ReadIni();
    c2::DialogAnswers answers(wxID_CANCEL, [&](wxDialog& d) {
        auto& dlg = dynamic_cast<COptionsDlg&>(d);
        dlg.m_pStillStyle->SetStringSelection("Wire Frame");
        dlg.m_pCollision->SetValue(false);
        dlg.m_pGravity->SetValue(true);
        dlg.m_pThrottle->SetValue(false);
        dlg.m_pSpeed->SetValue("5");
        dlg.m_pHeight->SetValue("3");
        dlg.m_pStillTexture->SetValue(false);
    });
    ASSERT_TRUE(view->OnCommand(ID_VIEWING_OPTIONS));
    EXPECT_EQ(answers.count, 1);
    EXPECT_EQ(view->m_bBusy.Count(), 0);
    ExpectUnchanged();
    EXPECT_EQ(ReadIni(), before);
}

TEST_F(ViewingOptions, ChangedSettingsAreAppliedAndShown) {
    view->m_nNavigationMode = MODE_WALK;
    c2::DialogAnswers answers(wxID_OK, [&](wxDialog& d) {
        auto& dlg = dynamic_cast<COptionsDlg&>(d);
        dlg.m_pStillStyle->SetStringSelection("Flat Shading");
        dlg.m_pMotionStyle->SetStringSelection("Bounding Boxes");
        dlg.m_pStillTexture->SetValue(false);
        dlg.m_pCollision->SetValue(false);
        dlg.m_pGravity->SetValue(true);
        dlg.m_pThrottle->SetValue(false);
        dlg.m_pSpeed->SetValue("4.5");
        dlg.m_pSensitivity->SetValue("0.5");
        dlg.m_pHeight->SetValue("2");
    });
    ASSERT_TRUE(view->OnCommand(ID_VIEWING_OPTIONS));
    EXPECT_EQ(viewer->GetStillDrawStyle(), 7);
    EXPECT_EQ(viewer->GetMotionDrawStyle(), 6);
    EXPECT_EQ(viewer->GetStillTextureQuality(), 0.0f);
    EXPECT_EQ(viewer->GetMotionTextureQuality(), 0.25f);  // its box was left alone
    EXPECT_FALSE(viewer->IsCollisionOn());
    EXPECT_TRUE(viewer->IsGravityOn());
    EXPECT_EQ(view->m_bThrottle, 0);
    EXPECT_EQ(viewer->GetMovementSpeed(), 4.5f);
    EXPECT_EQ(view->m_movementRes, 0.5f);
    EXPECT_EQ(viewer->GetWalkHeight(), 2.0f);
    // The panes follow: gravity shown in walk mode, collision blank while off.
    c2::Pump();
    wxStatusBar* bar = top->GetStatusBar() ? top->GetStatusBar() : frame->m_pStatusBar;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetStatusText(1).utf8_string(), "Gravity");
    EXPECT_EQ(bar->GetStatusText(2).utf8_string(), "");
    const std::string ini = ReadIni();
    EXPECT_NE(ini.find("MovementSpeed=4.50"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Gravity=1"), std::string::npos) << ini;
}

// Where the viewer holds what the shown world's Info nodes set, OK saves the user's own
// settings: a field left as it was shown keeps the user's value; what the user changed
// becomes the user's.
TEST_F(ViewingOptions, AWorldsValuesAreSavedOnlyWhereTheUserChangedThem) {
    // The viewer shows the world's gravity off, collision on, speed 2.25 and height 1.65.
    const world::UserSettings users{true, false, 4.0f, 1.8f};
    struct Case {
        const char* what;
        std::function<void(COptionsDlg&)> change;
        std::vector<std::string> saved;
    } cases[] = {
        {"nothing changed",
         [](COptionsDlg&) {},
         {"Gravity=1", "Collision=0", "MovementSpeed=4.00", "WalkHeight=1.80"}},
        {"the speed typed",
         [](COptionsDlg& d) { d.m_pSpeed->SetValue("5"); },
         {"Gravity=1", "Collision=0", "MovementSpeed=5.00", "WalkHeight=1.80"}},
        {"the height typed",
         [](COptionsDlg& d) { d.m_pHeight->SetValue("2.5"); },
         {"Gravity=1", "Collision=0", "MovementSpeed=4.00", "WalkHeight=2.50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        viewer->SetMovementSpeed(2.25f);
        viewer->SetWalkHeightValue(1.65f);
        view->SetUserSettings(users);
        c2::DialogAnswers answers(wxID_OK,
                                  [&](wxDialog& d) { c.change(dynamic_cast<COptionsDlg&>(d)); });
        ASSERT_TRUE(view->OnCommand(ID_VIEWING_OPTIONS));
        ASSERT_EQ(answers.count, 1);
        const std::string ini = ReadIni();
        for (const std::string& key : c.saved)
            EXPECT_NE(ini.find("\n" + key + "\n"), std::string::npos) << key << " in\n" << ini;
        // The world's values stay in force where the user left them.
        EXPECT_FALSE(viewer->IsGravityOn());
        EXPECT_TRUE(viewer->IsCollisionOn());
    }
}

// 1005 reaches the dialog from every place that offers it.
TEST_F(ViewingOptions, OpensFromTheMenuTheContextMenuAndTheOptionsButton) {
    c2::DialogAnswers answers(wxID_CANCEL);
    struct Case {
        const char* from;
        std::function<void()> send;
    };
    const Case cases[] = {
        {"menu",
         [&] {
             wxCommandEvent ev(wxEVT_MENU, res::WxId(ID_VIEWING_OPTIONS));
             ev.SetEventObject(top);
             top->GetEventHandler()->ProcessEvent(ev);
         }},
        {"context menu", [&] { view->OnContextCommand(ID_VIEWING_OPTIONS); }},
        {"Options button",
         [&] {
             wxWindow* bar = top->FindWindow(IDD_NAVIGATION_BAR);
             ASSERT_NE(bar, nullptr);
             wxWindow* button = bar->FindWindow(res::WxId(ID_VIEWING_OPTIONS));
             ASSERT_NE(button, nullptr);
             wxCommandEvent ev(wxEVT_BUTTON, button->GetId());
             ev.SetEventObject(button);
             button->GetEventHandler()->ProcessEvent(ev);
         }},
    };
    int opened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        c.send();
        EXPECT_EQ(answers.count, ++opened);
        EXPECT_EQ(answers.titles.back(), "Navigation and Rendering Options");
    }
}

}  // namespace
