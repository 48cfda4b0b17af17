// The bars' buttons, lamps and slider: a bitmap button's look when dragged off, the mode
// buttons, the lamps lit and repainted, the volume slider's changes, both bars drawn.
#include "NavControlsGui.h"

using namespace navgui;

namespace {

TEST_F(NavCtl, BitmapButtonKeepsItsLookWhenDraggedOff) {
    CNavBitmapButton* walk = g_a.buttons[1];
    CNavBitmapButton* fly = g_a.buttons[3];
    std::vector<int> commands;
    auto record = [&](wxCommandEvent& e) {
        commands.push_back(res::CommandId(e.GetId()));
        e.Skip();
    };
    g_a.navBar->Bind(wxEVT_BUTTON, record);
    struct Case {
        CNavBitmapButton* button;
        bool pushedBefore;
        const char* what;
    };
    for (const Case& c : {Case{walk, true, "the current mode's button"},
                          Case{fly, false, "another mode's button"}}) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.button->GetState(), c.pushedBefore);
        Mouse(c.button, wxEVT_LEFT_DOWN, 5, 5, true);
        EXPECT_TRUE(c.button->GetState());
        Mouse(c.button, wxEVT_MOTION, 60, 5, true);  // dragged off
        EXPECT_EQ(c.button->GetState(), c.pushedBefore);
        Mouse(c.button, wxEVT_MOTION, 6, 6, true);  // back on
        EXPECT_TRUE(c.button->GetState());
        Mouse(c.button, wxEVT_MOTION, 60, 5, true);
        Mouse(c.button, wxEVT_LEFT_UP, 60, 5);  // let go off the button: no command
        EXPECT_EQ(c.button->GetState(), c.pushedBefore);
        EXPECT_TRUE(commands.empty());
        EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    }
    g_a.navBar->Unbind(wxEVT_BUTTON, record);
}

TEST_F(NavCtl, ModeButtonsSwitchModesAndShowTheMode) {
    CNavBitmapButton* model = g_a.buttons[2];
    CNavBitmapButton* walk = g_a.buttons[1];
    CNavBitmapButton* fly = g_a.buttons[3];
    struct Case {
        CNavBitmapButton* button;
        NavigationMode mode;
        const char* what;
    };
    for (const Case& c : {Case{fly, MODE_FLY, "fly"}, Case{model, MODE_MODEL, "model"},
                          Case{walk, MODE_WALK, "walk"}, Case{model, MODE_MODEL, "model again"}}) {
        SCOPED_TRACE(c.what);
        Mouse(c.button, wxEVT_LEFT_DOWN, 5, 5, true);
        Mouse(c.button, wxEVT_LEFT_UP, 5, 5);
        EXPECT_EQ(g_a.view->m_nNavigationMode, c.mode);
        // Exactly the mode's own button is shown pushed.
        EXPECT_EQ(model->GetState(), c.mode == MODE_MODEL);
        EXPECT_EQ(walk->GetState(), c.mode == MODE_WALK);
        EXPECT_EQ(fly->GetState(), c.mode == MODE_FLY);
    }
    // The view's own commands (its context menu) show the mode the same way.
    ASSERT_TRUE(g_a.view->OnCommand(ID_MODE_FLY));
    EXPECT_TRUE(fly->GetState());
    EXPECT_FALSE(model->GetState());
    // Reset keeps the mode's button pushed and shows itself released.
    CNavBitmapButton* reset = g_a.buttons[0];
    Mouse(reset, wxEVT_LEFT_DOWN, 5, 5, true);
    EXPECT_TRUE(reset->GetState());
    Mouse(reset, wxEVT_LEFT_UP, 5, 5);
    EXPECT_FALSE(reset->GetState());
    EXPECT_TRUE(fly->GetState());
    PumpFor(200);
    wxtest::Shot("nav-controls-fly-mode");
    g_a.view->OnWalkMode();
    EXPECT_TRUE(walk->GetState());
    EXPECT_FALSE(fly->GetState());
}

// ---- lamps ------------------------------------------------------------------------------------

TEST_F(NavCtl, LampsLightAndRepaintOnEveryChange) {
    CStatusLamps::LoadLampBitmap();
    CStatusLamps::LoadLampBitmap();  // once per process
    ASSERT_TRUE(g_lampBitmap && g_lampBitmap->IsOk());
    auto* lamps = new CStatusLamps();
    ASSERT_TRUE(lamps->Create(g_lampsTop, 1131, wxPoint(10, 10), wxSize(90, 30)));
    int paints = 0;
    lamps->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        ++paints;
        e.Skip();
    });
    PumpFor(100);
    const wxColour lit(0, 207, 0);
    struct Case {
        void (CStatusLamps::*set)(bool);
        bool on;
        wxPoint point;
        const char* what;
    };
    const Case cases[] = {
        {&CStatusLamps::SetSendLamp, true, {11, 13}, "SND on"},
        {&CStatusLamps::SetConnectedLamp, true, {33, 13}, "CNC on"},
        {&CStatusLamps::SetReceiveLamp, true, {55, 13}, "RCV on"},
        {&CStatusLamps::SetReceiveLamp, false, {55, 13}, "RCV off repaints too"},
        {&CStatusLamps::SetSendLamp, false, {11, 13}, "SND off"},
        {&CStatusLamps::SetConnectedLamp, false, {33, 13}, "CNC off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = paints;
        (lamps->*c.set)(c.on);
        PumpFor(60);
        EXPECT_GT(paints, before);
        const wxImage image = lamps->LampImage();
        EXPECT_EQ(controls::PixelColour(image, c.point.x, c.point.y) == lit, c.on);
        if (c.on && c.point.x == 55) wxtest::Shot("navctl-lamps-lit");
    }
    // Setting a lamp to what it shows already does not repaint.
    const int before = paints;
    lamps->SetConnectedLamp(false);
    PumpFor(60);
    EXPECT_EQ(paints, before);
    // Centred in a larger control, the corner of a smaller one.
    EXPECT_EQ(CStatusLamps::PictureOrigin(wxSize(90, 30), wxSize(66, 20)), wxPoint(12, 5));
    EXPECT_EQ(CStatusLamps::PictureOrigin(wxSize(40, 10), wxSize(66, 20)), wxPoint(0, 0));
    lamps->Destroy();
}

// ---- sliders ----------------------------------------------------------------------------------

TEST_F(NavCtl, VolumeSliderAppliesEveryChangeKeysIncluded) {
    auto* slider =
        new CVolumeSlider(g_lampsTop, 1089, 50, 0, 100, wxPoint(200, 10), wxSize(36, 150));
    PumpFor(100);
    platform::WaveOutSetVolume(0, 0xFFFFFFFFu);
    slider->SyncWithDevice(0);
    EXPECT_EQ(slider->GetValue(), 0);
    platform::WaveOutSetVolume(0, 0);
    slider->SyncWithDevice(0);
    EXPECT_EQ(slider->GetValue(), 100);

    // The keyboard moves it to the top: the device follows.
    slider->SetFocus();
    PumpFor(100);
    wxUIActionSimulator sim;
    sim.Char(WXK_HOME);
    PumpFor(200);
    EXPECT_EQ(slider->GetValue(), 0);
    uint32_t volume = 0;
    ASSERT_EQ(platform::WaveOutGetVolume(0, &volume), 0u);
    EXPECT_EQ(volume, (65500u << 16) | 65500u);
    sim.Char(WXK_END);
    PumpFor(200);
    ASSERT_EQ(platform::WaveOutGetVolume(0, &volume), 0u);
    EXPECT_EQ(volume, 0u);
    slider->Destroy();
}

TEST_F(NavCtl, BothBarsDrawnInFull) {
    g_a.view->Refresh(false);
    PumpFor(300);
    for (wxWindow* w : {static_cast<wxWindow*>(g_a.padBar), static_cast<wxWindow*>(g_a.navBar)})
        w->Refresh();
    PumpFor(200);
    // Every pad painted from the strip: it was recoloured once, by whichever came first.
    ASSERT_NE(controls::PadStrip::Current(), nullptr);
    EXPECT_TRUE(controls::PadStrip::Current()->prepared);
    EXPECT_EQ(g_a.elev->m_bPainted, 1);
    EXPECT_EQ(g_a.lookup->m_bKnobLoaded, 1);
    const wxImage strip = controls::CurrentPadStrip()->ConvertToImage();
    EXPECT_EQ(controls::PixelColour(strip, 4, 4), controls::ButtonFace());
    wxtest::Shot("navctl-bars");
}

}  // namespace
