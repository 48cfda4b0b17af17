// The viewing options dialog in real windows: its controls where the layout puts them,
// every field through OK unchanged, what a changed field gives, OK refusing a bad
// number, Cancel giving back nothing, and the spinners: held under an injected clock
// and ticker, pressed for real with the release outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "controls/DialogUnits.h"
#include "controls/NumberText.h"
#include "controls/OptionsDlg.h"
#include "controls/ValueSpinner.h"
#include "platform/Clock.h"
#include "support/Boxes.h"
#include "support/DialogDriver.h"
#include "support/WxTestEnv.h"

namespace {

// Takes a ViewingSettings through the dialog and back: FillOptionsDlg puts it in, RunModal opens
// the dialog and runs the test's steps inside it, and SettingsAfterOk joins the original settings
// with the dialog's fields. The steps end with a click on OK or Cancel, and the outcome is checked
// after the dialog has closed. Tests on InjectedTime replace the clock and the spinners' ticker,
// so time moves just when a test moves it; the last test uses real pointer input and real time.
// The environment is registered during static initialisation, before the tests run, and googletest
// then owns it.
const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new wxtest::Environment("options_dialog"));

using world::ViewingSettings;

using namespace wxtest::dialog;

// Stricter than ==: it tells 0.0f from -0.0f and accepts no rounding. A field the user left alone
// has to come back as the same float, not as one parsed again from its text.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Uses EXPECT throughout, so one run reports every field that differs. The floats are streamed by
// hand because SameBits yields just true or false.
void ExpectSame(const ViewingSettings& got, const ViewingSettings& want) {
    EXPECT_EQ(got.stillStyle, want.stillStyle);
    EXPECT_EQ(got.motionStyle, want.motionStyle);
    EXPECT_TRUE(SameBits(got.stillTextureQuality, want.stillTextureQuality))
        << got.stillTextureQuality;
    EXPECT_TRUE(SameBits(got.motionTextureQuality, want.motionTextureQuality))
        << got.motionTextureQuality;
    EXPECT_EQ(got.collision, want.collision);
    EXPECT_EQ(got.gravity, want.gravity);
    EXPECT_EQ(got.throttle, want.throttle);
    EXPECT_TRUE(SameBits(got.movementSpeed, want.movementSpeed)) << got.movementSpeed;
    EXPECT_TRUE(SameBits(got.motionSensitivity, want.motionSensitivity)) << got.motionSensitivity;
    EXPECT_TRUE(SameBits(got.cameraHeight, want.cameraHeight)) << got.cameraHeight;
}

// The base the tests start from; each changes just the fields it is about. The still quality is
// above zero and the motion quality is zero, so both states of a texture box are covered.
ViewingSettings Typical() {
    ViewingSettings s;
    s.stillStyle = 2;
    s.motionStyle = 4;
    s.stillTextureQuality = 0.1f;
    s.motionTextureQuality = 0.0f;
    s.collision = true;
    s.gravity = false;
    s.throttle = false;
    s.movementSpeed = 8.0f;
    s.motionSensitivity = 3.0f;
    s.cameraHeight = 1.6f;
    return s;
}

// ---- a ticker the test fires, and a clock it sets -----------------------------------

class ManualTicker : public controls::SpinTicker {
public:
    explicit ManualTicker(std::function<void()> onTick) : m_onTick(std::move(onTick)) {}
    // Schedules nothing. It notes the period for the test to check; ticks come from Fire alone.
    void Start(int periodMs) override {
        m_running = true;
        m_period = periodMs;
    }
    void Stop() override { m_running = false; }
    bool IsRunning() const override { return m_running; }
    // Does nothing once stopped, as a real timer would. Hold relies on this: it goes on firing to
    // the end of its time even if the spinner has stopped its ticker.
    void Fire() {
        if (m_running) m_onTick();
    }
    // Keeps the last period after Stop, so it can still be read then.
    int m_period = 0;

private:
    std::function<void()> m_onTick;
    bool m_running = false;
};

class InjectedTime : public ::testing::Test {
protected:
    // Runs before the test body, so the hooks are in place before a dialog and its spinners exist.
    void SetUp() override {
        // The lambda reads m_now at each call, so adding to m_now is all it takes to move the
        // time.
        platform::SetClockForTests([this] { return m_now; });
        controls::SetSpinTickerFactoryForTests(
            [this](wxWindow* owner, std::function<void()> onTick) {
                auto t = std::make_unique<ManualTicker>(std::move(onTick));
                // A plain pointer kept for firing; the ticker itself belongs to whoever called the
                // factory. The entry must not be used after that owner has let the ticker go.
                m_tickers[owner] = t.get();
                return std::unique_ptr<controls::SpinTicker>(std::move(t));
            });
    }
    // Both hooks hold this, so they are removed before the fixture is destroyed. The test's
    // dialogs are locals of the test body and are already gone by now.
    void TearDown() override {
        controls::SetSpinTickerFactoryForTests(nullptr);
        platform::SetClockForTests(nullptr);
    }

    // Hands the event straight to the spinner's handler, so it has been dealt with when this
    // returns, and the real pointer is not involved. x and y are relative to the spinner.
    void Mouse(CValueSpinner* spin, wxEventType type, int x, int y) {
        wxMouseEvent ev(type);
        ev.SetPosition(wxPoint(x, y));
        ev.SetEventObject(spin);
        spin->GetEventHandler()->ProcessEvent(ev);
    }
    // Presses the spinner's upper or lower half and keeps it down for ms, the clock
    // moving 10 ms at a time with the ticker fired at each; returns the texts the
    // buddy showed, one for each change.
    std::vector<std::string> Hold(CValueSpinner* spin, bool up, int ms, bool release = true) {
        std::vector<std::string> shown;
        wxTextCtrl* edit = spin->m_pBuddy;
        // Taken before the press, so the starting text is not reported as a change.
        std::string last = Text(edit);
        auto note = [&] {
            // Stores and records the new text in one go. A tick that changes nothing adds nothing,
            // so the list stops growing once the value sits at its bound.
            if (Text(edit) != last) shown.push_back(last = Text(edit));
        };
        // The spinner is 20 pixels high, so y 4 falls in the upper half and y 15 in the lower. The
        // note that follows catches the step made by the press itself, before any time passes.
        Mouse(spin, wxEVT_LEFT_DOWN, 9, up ? 4 : 15);
        note();
        // With ms 0 the loop is skipped, which leaves a plain click: one step, then the release.
        for (int t = 0; t < ms; t += 10) {
            // The clock moves before the tick, so the spinner sees the new time when it works out
            // how many steps are due.
            m_now += 10;
            m_tickers[spin]->Fire();
            note();
        }
        // With release false the spinner stays pressed, and the caller must send the button-up
        // itself.
        if (release) Mouse(spin, wxEVT_LEFT_UP, 9, up ? 4 : 15);
        return shown;
    }

    // In milliseconds. It stands still unless a test or Hold adds to it.
    uint64_t m_now = 1000000;
    // Keyed by the spinner. Indexing with a window that never asked for a ticker inserts a null
    // pointer, so fire just for a spinner that has one.
    std::map<wxWindow*, ManualTicker*> m_tickers;
};

// ---- layout ---------------------------------------------------------------------------

TEST(OptionsDlg, ControlsSitAtTheirDialogUnitsAndTheListsAreSorted) {
    COptionsDlg dlg;
    controls::FillOptionsDlg(Typical(), dlg);
    struct Case {
        int id;
        int x, y, w, h;  // the closed drop-down lists one row high
    };
    // Positions and sizes in dialog units; DluPos and DluSize turn them into pixels for the font
    // in use, so the numbers hold whatever that font is.
    const Case cases[] = {
        {IDC_OPTIONS_STILL_STYLE, 46, 21, 80, 12},
        {IDC_OPTIONS_STILL_TEXTURE, 134, 22, 90, 10},
        {IDC_OPTIONS_MOTION_STYLE, 46, 42, 80, 12},
        {IDC_OPTIONS_MOTION_TEXTURE, 134, 43, 98, 10},
        {IDC_OPTIONS_COLLISION, 40, 79, 75, 10},
        {IDC_OPTIONS_GRAVITY, 40, 94, 75, 10},
        {IDC_OPTIONS_THROTTLE, 40, 110, 75, 10},
        {IDC_OPTIONS_SPEED, 190, 78, 30, 12},
        {IDC_OPTIONS_SENSITIVITY, 190, 93, 30, 12},
        {IDC_OPTIONS_HEIGHT, 190, 109, 30, 12},
        {wxID_OK, 71, 134, 50, 14},
        {wxID_CANCEL, 125, 134, 50, 14},
    };
    int rc = RunModal(dlg, [&] {
        EXPECT_EQ(dlg.GetClientSize(), controls::DluSize(&dlg, 246, 153));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.id);
            wxWindow* w = dlg.FindWindow(c.id);
            ASSERT_NE(w, nullptr);
            // Left edge and width as laid out (wider only where the text needs it), and
            // centred on its place where the toolkit's control is taller.
            const wxRect want(controls::DluPos(&dlg, c.x, c.y), controls::DluSize(&dlg, c.w, c.h));
            // The vertical check compares centres, not tops. A place at y 100, 20 high, has its
            // centre at 110; a control 27 high at y 97 has 97 + 13 = 110 and passes. One pixel is
            // allowed because halving an odd height rounds down.
            const wxRect r = w->GetRect();
            EXPECT_EQ(r.x, want.x);
            EXPECT_GE(r.width, want.width);
            EXPECT_LE(r.width, std::max(want.width, w->GetBestSize().x));
            EXPECT_LE(std::abs((r.y + r.height / 2) - (want.y + want.height / 2)), 1);
            EXPECT_GE(r.height, want.height);
        }
        // Each spinner: 18 x 20, just right of its field and level with it.
        const std::pair<int, int> spinners[] = {{IDC_SPIN_SPEED, IDC_OPTIONS_SPEED},
                                                {IDC_SPIN_SENSITIVITY, IDC_OPTIONS_SENSITIVITY},
                                                {IDC_SPIN_HEIGHT, IDC_OPTIONS_HEIGHT}};
        for (auto [spinId, editId] : spinners) {
            SCOPED_TRACE(spinId);
            const wxRect s = dlg.FindWindow(spinId)->GetRect();
            const wxRect e = dlg.FindWindow(editId)->GetRect();
            // Pixels, not dialog units: the spinner's size does not follow the font.
            EXPECT_EQ(s.GetSize(), wxSize(18, 20));
            // GetRight is the field's last column, not the one after it. For a field covering 0 to
            // 99 the spinner may start at 100 to 106, so the two never overlap and the gap is at
            // most 6 pixels.
            EXPECT_GT(s.x, e.GetRight());
            EXPECT_LT(s.x, e.GetRight() + 8);
            EXPECT_LE(std::abs((s.y + s.height / 2) - (e.y + e.height / 2)), 1);
            EXPECT_LE(s.GetRight(), controls::DluPos(&dlg, 239, 0).x);  // inside the frame
        }
        // The order is alphabetical and has no relation to the style codes: "Flat Shading" is 7
        // and "Hidden Line" is 1 in the tests below. An entry's position must therefore not be
        // taken for its code.
        for (wxChoice* list : {dlg.m_pStillStyle, dlg.m_pMotionStyle}) {
            std::vector<std::string> names;
            for (unsigned i = 0; i < list->GetCount(); ++i)
                names.push_back(std::string(list->GetString(i).utf8_str()));
            EXPECT_EQ(names,
                      (std::vector<std::string>{"Bounding Boxes", "Flat Shading", "Hidden Line",
                                                "Smooth Shading", "Wire Frame"}));
        }
        Shot("options_dialog");
        Click(&dlg, wxID_CANCEL);
    });
    EXPECT_EQ(rc, wxID_CANCEL);
    EXPECT_EQ(dlg.GetTitle(), "Navigation and Rendering Options");
}

// ---- OK and Cancel --------------------------------------------------------------------

TEST(OptionsDlg, OkGivesBackEveryUntouchedFieldExactly) {
    // Every case ends with the same demand: OK with nothing touched returns the settings it was
    // given, even where the controls can't show them in full.
    struct Case {
        const char* name;
        std::function<void(ViewingSettings&)> change;
        const char* stillShown;
        const char* speedShown;
    };
    const Case cases[] = {
        {"typical", [](ViewingSettings&) {}, "Smooth Shading", "8.0"},
        {"antialiased still, quality 0.5",
         [](ViewingSettings& s) {
             // Code 9 is shown under the same entry as code 2, so the list alone can't say which
             // it was. The code has to come from the original settings while the selection is
             // unchanged.
             s.stillStyle = 9;
             s.stillTextureQuality = 0.5f;
         },
         "Smooth Shading", "8.0"},
        {"texture mapping both",
         [](ViewingSettings& s) {
             s.stillStyle = 0;
             s.motionStyle = 0;
             s.motionTextureQuality = 0.25f;
         },
         "Smooth Shading", "8.0"},
        {"codes only the file gives",
         [](ViewingSettings& s) {
             // Shown as "Smooth Shading" too, yet 3 must come back as 3 and not as the code that
             // entry normally gives.
             s.stillStyle = 3;
             s.motionStyle = 8;
         },
         "Smooth Shading", "8.0"},
        {"every list entry",
         [](ViewingSettings& s) {
             s.stillStyle = 6;
             s.motionStyle = 7;
         },
         "Bounding Boxes", "8.0"},
        {"digits past the first",
         [](ViewingSettings& s) {
             // A field shows at least one decimal and more where the value has them: 8.0f reads
             // "8.0", 2.25f reads "2.25".
             s.movementSpeed = 2.25f;
             s.motionSensitivity = 0.3f;
             s.cameraHeight = 1.65f;
             s.gravity = true;
             s.throttle = true;
             s.collision = false;
         },
         "Smooth Shading", "2.25"},
        {"out of range, as a file may give",
         [](ViewingSettings& s) {
             // These lie outside the limits OK applies to typed numbers (0.1 to 10, and 0.1 to
             // 1000 for the height). OK must still accept them, since the limits concern changed
             // fields.
             s.movementSpeed = 0.0f;
             s.motionSensitivity = 12.5f;
             s.cameraHeight = 0.0f;
         },
         "Smooth Shading", "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewingSettings before = Typical();
        c.change(before);
        COptionsDlg dlg;
        controls::FillOptionsDlg(before, dlg);
        std::string still, speed;
        const int rc = RunModal(dlg, [&] {
            // Read while the dialog is open, then checked after it has closed.
            still = Selected(dlg.m_pStillStyle);
            speed = Text(dlg.m_pSpeed);
            Click(&dlg, wxID_OK);
        });
        EXPECT_EQ(rc, wxID_OK);
        EXPECT_EQ(still, c.stillShown);
        EXPECT_EQ(speed, c.speedShown);
        // The same object serves as input and as expected result.
        ExpectSame(controls::SettingsAfterOk(before, dlg), before);
    }
}

TEST(OptionsDlg, ChangedFieldsTakeTheirNewValues) {
    ViewingSettings before = Typical();
    before.stillStyle = 9;
    before.stillTextureQuality = 0.5f;
    COptionsDlg dlg;
    controls::FillOptionsDlg(before, dlg);
    const int rc = RunModal(dlg, [&] {
        dlg.m_pStillStyle->SetStringSelection("Flat Shading");
        dlg.m_pMotionStyle->SetStringSelection("Hidden Line");
        dlg.m_pStillTexture->SetValue(false);
        dlg.m_pMotionTexture->SetValue(true);
        dlg.m_pCollision->SetValue(false);
        dlg.m_pGravity->SetValue(true);
        dlg.m_pThrottle->SetValue(true);
        // Spaces around a number are accepted.
        dlg.m_pSpeed->SetValue(" 4.5 ");
        // Exactly the lower limit, and the height below is exactly the upper one: both ends of a
        // range are allowed.
        dlg.m_pSensitivity->SetValue("0.1");
        dlg.m_pHeight->SetValue("1000");
        Click(&dlg, wxID_OK);
    });
    EXPECT_EQ(rc, wxID_OK);
    const ViewingSettings after = controls::SettingsAfterOk(before, dlg);
    EXPECT_EQ(after.stillStyle, 7);
    EXPECT_EQ(after.motionStyle, 1);
    // An unchecked texture box means quality zero, whatever it was before.
    EXPECT_EQ(after.stillTextureQuality, 0.0f);
    // The motion quality was 0.0, so there is no earlier value to return to, and checking the box
    // gives 0.1. The still quality further down was 0.5, and there checking again gives 0.5.
    EXPECT_EQ(after.motionTextureQuality, 0.1f);
    EXPECT_FALSE(after.collision);
    EXPECT_TRUE(after.gravity);
    EXPECT_TRUE(after.throttle);
    EXPECT_EQ(after.movementSpeed, 4.5f);
    EXPECT_EQ(after.motionSensitivity, 0.1f);
    EXPECT_EQ(after.cameraHeight, 1000.0f);

    // Checking a texture box again after unchecking it gives back the same quality.
    ViewingSettings half = Typical();
    half.stillTextureQuality = 0.5f;
    COptionsDlg again;
    controls::FillOptionsDlg(half, again);
    RunModal(again, [&] {
        again.m_pStillTexture->SetValue(false);
        again.m_pStillTexture->SetValue(true);
        Click(&again, wxID_OK);
    });
    EXPECT_EQ(controls::SettingsAfterOk(half, again).stillTextureQuality, 0.5f);
}

TEST(OptionsDlg, OkRefusesAChangedBadNumberAndCancelGivesBackNothing) {
    // Collects the text of each message box OK raises. It has to exist before the first click, and
    // its list is compared whole, so a box too many fails as well as one too few.
    testsupport::BoxRecorder boxes;
    const ViewingSettings before = Typical();
    COptionsDlg dlg;
    controls::FillOptionsDlg(before, dlg);
    struct Step {
        // A pointer to member, so the table names a field without tying it to one dialog;
        // dlg.*(s.edit) finds the control.
        wxTextCtrl* COptionsDlg::*edit;
        const char* text;
        const char* message;
    };
    // The values sit just outside the limits, or are no number at all. "3,5" gets the plain
    // message, not the range one: the comma is no decimal point, and the 3 before it is not
    // accepted alone.
    const Step steps[] = {
        {&COptionsDlg::m_pHeight, "abc", "Enter a number."},
        {&COptionsDlg::m_pHeight, "1000.5", "Enter a number between 0.1 and 1000."},
        {&COptionsDlg::m_pHeight, "0.05", "Enter a number between 0.1 and 1000."},
        {&COptionsDlg::m_pSensitivity, "0", "Enter a number between 0.1 and 10."},
        {&COptionsDlg::m_pSpeed, "10.01", "Enter a number between 0.1 and 10."},
        {&COptionsDlg::m_pSpeed, "3,5", "Enter a number."},
    };
    std::vector<bool> open, focused;
    const int rc = RunModal(dlg, [&] {
        for (const Step& s : steps) {
            wxTextCtrl* edit = dlg.*(s.edit);
            // Put back after each step, so the next click on OK is refused for its own field and
            // not for one left bad earlier.
            const wxString kept = edit->GetValue();
            edit->SetValue(s.text);
            Click(&dlg, wxID_OK);
            // Still modal means that OK did not close the dialog.
            open.push_back(dlg.IsModal());
            // Lets pending focus events run before the focus is read.
            wxtest::Pump(3);
            focused.push_back(wxWindow::FindFocus() == edit);
            edit->SetValue(kept);
        }
        // These changes are all valid, so OK would have taken them; Cancel has to drop them.
        dlg.m_pCollision->SetValue(false);
        dlg.m_pStillStyle->SetStringSelection("Wire Frame");
        dlg.m_pSpeed->SetValue("5");
        Click(&dlg, wxID_CANCEL);
    });
    EXPECT_EQ(rc, wxID_CANCEL);
    EXPECT_EQ(open, std::vector<bool>(std::size(steps), true));
    EXPECT_EQ(focused, std::vector<bool>(std::size(steps), true));
    std::vector<std::string> want;
    for (const Step& s : steps) want.push_back(s.message);
    EXPECT_EQ(boxes.boxes, want);
    // Cancel: the fields are those the dialog was filled with.
    ExpectSame(controls::SettingsAfterOk(before, dlg), before);
    // The control read "5" at the end, but the member keeps the 8.0 it was filled with, because
    // typed text is not copied into it on Cancel.
    EXPECT_EQ(dlg.m_fMovementSpeed, 8.0f);
}

// ---- spinners under an injected clock ------------------------------------------------

TEST_F(InjectedTime, HeldOneSecondStepsTenTimesAfterThePressAndStopsAtItsBound) {
    ViewingSettings s = Typical();
    s.movementSpeed = 2.0f;
    s.motionSensitivity = 0.6f;
    s.cameraHeight = 995.5f;
    COptionsDlg dlg;
    controls::FillOptionsDlg(s, dlg);
    RunModal(dlg, [&] {
        // Speed up from 2.0: the press steps once, then one step per 100 ms.
        std::vector<std::string> shown = Hold(dlg.m_spinSpeed, true, 1000, false);
        // The period is 100 ms while Hold fires every 10 ms. Steps go by the time that has passed,
        // not by the number of ticks, so nine ticks in ten change nothing.
        EXPECT_EQ(m_tickers[dlg.m_spinSpeed]->m_period, 100);
        EXPECT_TRUE(dlg.m_spinSpeed->IsRepeating());
        Mouse(dlg.m_spinSpeed, wxEVT_LEFT_UP, 9, 4);
        EXPECT_FALSE(dlg.m_spinSpeed->IsRepeating());
        // Eleven texts: one step from the press, 2.0 to 2.1, and ten from the 1000 ms.
        EXPECT_EQ(shown, (std::vector<std::string>{"2.1", "2.2", "2.3", "2.4", "2.5", "2.6", "2.7",
                                                   "2.8", "2.9", "3.0", "3.1"}));
        // A late tick makes up the steps it missed.
        Mouse(dlg.m_spinSpeed, wxEVT_LEFT_DOWN, 9, 4);
        // The press takes 3.1 to 3.2. One tick 350 ms later owes the steps of 100, 200 and 300 ms,
        // which makes 3.5; the last 50 ms are too short for another.
        m_now += 350;
        m_tickers[dlg.m_spinSpeed]->Fire();
        Mouse(dlg.m_spinSpeed, wxEVT_LEFT_UP, 9, 4);
        EXPECT_EQ(Text(dlg.m_pSpeed), "3.5");

        // Down from 0.6 by 0.1: the sensitivity stops at 0.1 and stays there.
        shown = Hold(dlg.m_spinSensitivity, false, 1000);
        EXPECT_EQ(shown, (std::vector<std::string>{"0.5", "0.4", "0.3", "0.2", "0.1"}));
        // An exact comparison: five subtractions of 0.1 must not leave a rounding error behind.
        EXPECT_EQ(dlg.m_spinSensitivity->GetValue(), 0.1f);

        // The height by 1.0 from 995.5 stops at 1000.
        shown = Hold(dlg.m_spinHeight, true, 1000);
        EXPECT_EQ(shown.back(), "1000.0");
        // The texts are 996.5, 997.5, 998.5, 999.5 and 1000.0. The last step is cut to 0.5 by the
        // bound, and the ticks after it change nothing.
        EXPECT_EQ(shown.size(), 5u);
        EXPECT_EQ(Text(dlg.m_pHeight), "1000.0");
        Click(&dlg, wxID_OK);
    });
    // Filled from the text fields by OK, which shows that what the spinners wrote there counts
    // like typed text.
    EXPECT_EQ(dlg.m_fMovementSpeed, 3.5f);
    EXPECT_EQ(dlg.m_fMotionSensitivity, 0.1f);
    EXPECT_EQ(dlg.m_fCameraHeight, 1000.0f);
}

TEST_F(InjectedTime, AStepStartsFromTheTypedNumber) {
    COptionsDlg dlg;
    controls::FillOptionsDlg(Typical(), dlg);
    RunModal(dlg, [&] {
        dlg.m_pSpeed->SetValue("5");
        Hold(dlg.m_spinSpeed, true, 0);
        EXPECT_EQ(Text(dlg.m_pSpeed), "5.1");
        // Typed text that is no number: the spinner steps from its own value.
        dlg.m_pSpeed->SetValue("x");
        // The spinner's own value is still 5.1 from the click before, so one step down gives 5.0.
        Hold(dlg.m_spinSpeed, false, 0);
        EXPECT_EQ(Text(dlg.m_pSpeed), "5.0");
        // A typed number beyond the range is brought back into it.
        dlg.m_pSpeed->SetValue("40");
        // The step comes first and the limit after it: 40 - 0.1 = 39.9, cut to 10.0. Limiting
        // first would give 9.9.
        Hold(dlg.m_spinSpeed, false, 0);
        EXPECT_EQ(Text(dlg.m_pSpeed), "10.0");
        dlg.m_pHeight->SetValue("1.65");
        // The height steps by 1.0 and keeps the second decimal that was typed.
        Hold(dlg.m_spinHeight, true, 0);
        EXPECT_EQ(Text(dlg.m_pHeight), "2.65");
        Click(&dlg, wxID_OK);
    });
    EXPECT_EQ(dlg.m_fMovementSpeed, 10.0f);
    EXPECT_EQ(dlg.m_fCameraHeight, 2.65f);
}

// ---- a spinner pressed for real --------------------------------------------------------

// Runs the loop until done() holds, at most 5 s; false when it never did.
bool WaitFor(const std::function<bool()>& done) {
    // Needs a running clock: with the one InjectedTime sets, the deadline would never come.
    const uint64_t end = platform::NowMs() + 5000;
    // The condition is tested before the deadline, so one that already holds returns at once.
    while (!done()) {
        if (platform::NowMs() > end) return false;
        // True makes a nested call return quietly instead of raising an assertion when a yield is
        // already under way.
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

TEST(ValueSpinner, ReleasedOutsideItStopsStepping) {
    ViewingSettings s = Typical();
    s.movementSpeed = 1.0f;
    COptionsDlg dlg;
    controls::FillOptionsDlg(s, dlg);
    dlg.Move(100, 100);
    const int rc = RunModal(dlg, [&] {
        wxUIActionSimulator sim;
        CValueSpinner* spin = dlg.m_spinSpeed;
        ASSERT_TRUE(WaitFor([&] { return spin->IsShownOnScreen(); }));
        wxtest::Pump(10);
        sim.MouseMove(spin->ClientToScreen(wxPoint(9, 4)));
        // Simulated moves arrive through the window system with a delay. Pressing before the
        // pointer is over the spinner would send the click elsewhere.
        ASSERT_TRUE(WaitFor([&] { return spin->GetScreenRect().Contains(wxGetMousePosition()); }));
        // The press gives 1.1 and the timer then 1.2 and 1.3. WaitFor looks about every 5 ms and a
        // step lasts 100 ms, so the text "1.3" is up long enough to be seen.
        sim.MouseDown();
        // Held: the press steps, then the timer keeps stepping.
        EXPECT_TRUE(WaitFor([&] { return Text(dlg.m_pSpeed) == "1.3"; }));
        EXPECT_TRUE(spin->m_bUpPressed);
        Shot("options_spinner_pressed");
        // Beyond the dialog's corner, so the release happens over none of its windows. The spinner
        // gets such a button-up just while it holds the mouse capture.
        sim.MouseMove(dlg.GetScreenRect().GetBottomRight() + wxPoint(60, 60));
        wxtest::Pump(3);
        sim.MouseUp();
        EXPECT_TRUE(WaitFor([&] { return !spin->IsRepeating() && !spin->m_bPressed; }));
        const std::string stopped = Text(dlg.m_pSpeed);
        // Longer than three periods of 100 ms, so a timer still running would have changed the
        // text.
        wxtest::PumpFor(350);
        EXPECT_EQ(Text(dlg.m_pSpeed), stopped);
        Click(&dlg, wxID_OK);
    });
    EXPECT_EQ(rc, wxID_OK);
    // A lower bound, because further steps may come between seeing "1.3" and the release.
    EXPECT_GT(dlg.m_fMovementSpeed, 1.2f);
}

}  // namespace
