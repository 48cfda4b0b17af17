// The small dialogs and the bookmark dialogs, run modally in real windows: the
// number display, the step sequences, OK refusing bad values, Cancel applying
// nothing, and the bookmark buttons acting on the selected entry.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "controls/BookmarkDialogs.h"
#include "controls/Bookmarks.h"
#include "controls/SmallDialogs.h"
#include "support/Boxes.h"
#include "support/DialogDriver.h"
#include "support/WxTestEnv.h"

namespace {

// Each dialog test builds a dialog, passes RunModal a callback that presses buttons and edits
// controls while the dialog is open, and then checks the return code and the dialog's fields.
// Control values therefore have to be captured inside the callback, while results that OK or
// Cancel settles are checked after it. The bookmark tests also check the CBookmarkList that the
// dialog edits in place. The wx environment is registered during static initialization, so that
// GoogleTest sets it up before the first test runs; GoogleTest owns the object afterwards.
const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new wxtest::Environment("small_dialogs"));

using namespace wxtest::dialog;

}  // namespace

TEST(StepDisplay, Formats) {
    struct Case {
        float v;
        int digits;
        const char* text;
    };
    // The digits argument counts significant digits, and a whole result still gets ".0". With two
    // digits 10.3 becomes "10.0" and 2.84 becomes "2.8"; with three, 100.5 is an exact half and
    // goes up to "101.0".
    const Case cases[] = {{8.0f, 3, "8.0"},     {10.3f, 2, "10.0"}, {2.84f, 2, "2.8"},
                          {0.0f, 2, "0.0"},     {-0.2f, 2, "-0.2"}, {100.0f, 3, "100.0"},
                          {100.5f, 3, "101.0"}, {1.6f, 3, "1.6"},   {2.345f, 3, "2.35"},
                          {0.1f, 2, "0.1"}};
    for (const Case& c : cases) EXPECT_EQ(controls::FormatStepValue(c.v, c.digits), c.text) << c.v;
    EXPECT_FLOAT_EQ(controls::ParseStepValue("2.5abc"), 2.5f);
    EXPECT_FLOAT_EQ(controls::ParseStepValue("abc"), 0.0f);
    EXPECT_FLOAT_EQ(controls::ParseStepValue("12345678901239"),
                    1234567890123.0f);  // 13 characters read
}

TEST(MoveSpeedDlg, StepSequencesStayInRange) {
    struct Case {
        float start;
        const char* ops;  // '+' or '-'
        std::vector<std::string> shown;
        float field;
    };
    // Each press moves by 0.5 and is held within 0.1 to 10: 0.5 - 0.5 would be 0 but stops at 0.1,
    // and 9.8 + 0.5 stops at 10. A stepped value is also cut to two digits, so 2.34 + 0.5 = 2.84
    // leaves 2.8 in the field as well as in the text.
    const Case cases[] = {
        {0.5f, "--", {"0.1", "0.1"}, 0.1f},    {0.3f, "-", {"0.1"}, 0.1f},
        {9.8f, "++", {"10.0", "10.0"}, 10.0f}, {2.34f, "+", {"2.8"}, 2.8f},
        {8.0f, "-+", {"7.5", "8.0"}, 8.0f},
    };
    for (const Case& c : cases) {
        CMoveSpeedDlg dlg(c.start, nullptr);
        std::vector<std::string> shown;
        std::string initial;
        const int rc = RunModal(dlg, [&] {
            initial = Text(dlg.m_pEdit);
            for (const char* p = c.ops; *p; ++p) {
                Click(&dlg, *p == '+' ? IDC_SPEED_PLUS : IDC_SPEED_MINUS);
                shown.push_back(Text(dlg.m_pEdit));
            }
            Click(&dlg, wxID_OK);
        });
        EXPECT_EQ(rc, wxID_OK) << c.start;
        EXPECT_EQ(shown, c.shown) << c.start;
        EXPECT_FLOAT_EQ(dlg.m_fSpeed, c.field) << c.start;
        // The opening text uses three digits, unlike the stepped values, so a start of 2.34 is
        // shown in full until the first press.
        EXPECT_EQ(initial, controls::FormatStepValue(c.start, 3));
    }
}

TEST(MoveSpeedDlg, OkRefusesBadNumbersCancelAppliesNothing) {
    testsupport::BoxRecorder boxes;
    CMoveSpeedDlg dlg(4.0f, nullptr);
    bool stillOpen = false;
    const int rc = RunModal(dlg, [&] {
        Shot("movement_speed");
        dlg.m_pEdit->SetValue("abc");
        EXPECT_FLOAT_EQ(dlg.m_fSpeed, 0.0f);  // the field follows the text
        Click(&dlg, wxID_OK);
        dlg.m_pEdit->SetValue("20");
        Click(&dlg, wxID_OK);
        dlg.m_pEdit->SetValue("0.05");
        Click(&dlg, wxID_OK);
        // This has to be read before Cancel, since after RunModal returns the dialog is no longer
        // modal whatever OK did.
        stillOpen = dlg.IsModal();
        Click(&dlg, wxID_CANCEL);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(rc, wxID_CANCEL);
    // Typing changed the field while the dialog was open, so Cancel has to put the opening value
    // back.
    EXPECT_FLOAT_EQ(dlg.m_fSpeed, 4.0f);
    EXPECT_EQ(boxes.boxes,
              (std::vector<std::string>{"Enter a number.", "Enter a number between 0.1 and 10.",
                                        "Enter a number between 0.1 and 10."}));
}

TEST(CameraHeightDlg, OpensWithWhatTheViewPutsInAndStepsPast100) {
    CCameraHeightDlg dlg(55.0f, nullptr);
    EXPECT_FLOAT_EQ(dlg.m_fHeight, 1.6f);  // the constructor's value is not used
    dlg.m_fHeight = 99.5f;
    std::vector<std::string> shown;
    const int rc = RunModal(dlg, [&] {
        Shot("camera_height");
        for (int i = 0; i < 3; ++i) {
            Click(&dlg, IDC_HEIGHT_PLUS);
            shown.push_back(Text(dlg.m_pEdit));
        }
        Click(&dlg, wxID_OK);
    });
    EXPECT_EQ(rc, wxID_OK);
    // The step is 0.5 here too, but three digits cannot hold a half above 100. 99.5 goes to 100.0,
    // then 100.5 is rounded to 101.0 and 101.5 to 102.0, so each press now moves a whole unit.
    EXPECT_EQ(shown, (std::vector<std::string>{"100.0", "101.0", "102.0"}));
    EXPECT_FLOAT_EQ(dlg.m_fHeight, 102.0f);

    CCameraHeightDlg top(0.0f, nullptr);
    top.m_fHeight = 999.8f;
    RunModal(top, [&] {
        Click(&top, IDC_HEIGHT_PLUS);
        Click(&top, IDC_HEIGHT_PLUS);
        Click(&top, wxID_OK);
    });
    // Two steps from 999.8 would come to 1000.8 if nothing held the value, yet the field ends at
    // exactly 1000.
    EXPECT_FLOAT_EQ(top.m_fHeight, 1000.0f);
}

TEST(HeadlightDlg, SliderStartsFromIntensityAndDrivesItLive) {
    struct Case {
        float intensity;
        int pos;
    };
    // The position is the intensity times 100 with the fraction dropped, not rounded: 0.999 gives
    // 99.
    for (const Case& c : {Case{0.999f, 99}, Case{0.0f, 0}, Case{1.0f, 100}, Case{0.5f, 50}}) {
        CHeadlightDlg dlg(nullptr);
        dlg.m_fIntensity = c.intensity;
        std::vector<float> applied;
        dlg.m_onIntensity = [&](float f) { applied.push_back(f); };
        int pos = -1;
        const int rc = RunModal(dlg, [&] {
            pos = dlg.m_pSlider->GetValue();
            if (c.intensity == 0.5f) Shot("headlight");
            dlg.m_pSlider->SetValue(42);
            // wxSlider::SetValue sends no event, so the slider event is built and dispatched by
            // hand to reach the dialog's handler.
            wxCommandEvent ev(wxEVT_SLIDER, IDC_HEADLIGHT_SLIDER);
            ev.SetEventObject(dlg.m_pSlider);
            ev.SetInt(42);
            dlg.m_pSlider->GetEventHandler()->ProcessEvent(ev);
            wxKeyEvent esc(wxEVT_CHAR_HOOK);
            esc.m_keyCode = WXK_ESCAPE;
            esc.SetEventObject(&dlg);
            dlg.GetEventHandler()->ProcessEvent(esc);
        });
        EXPECT_EQ(rc, wxID_CANCEL);
        EXPECT_EQ(pos, c.pos) << c.intensity;
        // Exactly one call means that neither opening the dialog nor closing it with Escape
        // reports an intensity. The value applied live is not taken back, even though the return
        // code is wxID_CANCEL.
        ASSERT_EQ(applied.size(), 1u);
        EXPECT_FLOAT_EQ(applied[0], 0.42f);
    }
}

TEST(ProxyDlg, LengthsAndPortRange) {
    testsupport::BoxRecorder boxes;
    struct Case {
        const char* port;
        bool ok;
    };
    // An empty port is accepted, and blanks around the number are tolerated. Otherwise the text
    // must be entirely a number from 1 to 65535.
    const Case cases[] = {{"", true},   {"80", true},     {"65535", true}, {" 8080 ", true},
                          {"0", false}, {"65536", false}, {"8a", false},   {"-1", false}};
    for (const Case& c : cases) {
        CProxyDlg dlg(nullptr);
        dlg.m_strProxy = "proxy.example";
        dlg.m_strPort = "3128";
        bool open = false;
        const int rc = RunModal(dlg, [&] {
            if (std::string(c.port) == "80") Shot("proxy");
            dlg.m_pPort->ChangeValue(c.port);
            Click(&dlg, wxID_OK);
            open = dlg.IsModal();
            // A refused OK leaves the modal loop running, so the callback has to cancel for
            // RunModal to return.
            if (open) Click(&dlg, wxID_CANCEL);
        });
        EXPECT_EQ(rc == wxID_OK, c.ok) << c.port;
        EXPECT_EQ(open, !c.ok) << c.port;
        if (c.ok) {
            EXPECT_EQ(dlg.m_strProxy, "proxy.example");
        } else {
            EXPECT_EQ(dlg.m_strPort, "3128") << "Cancel keeps the old port";
        }
    }
    // One message box for each of the four refused ports, and none for the accepted ones.
    EXPECT_EQ(boxes.boxes.size(), 4u);

    CProxyDlg typed(nullptr);
    RunModal(typed, [&] {
        typed.m_pProxy->SetFocus();
        // Typed a key at a time: the 17th character and the 7th digit do not go in.
        for (char ch : std::string("0123456789abcdefX")) typed.m_pProxy->WriteText(wxString(ch));
        for (char ch : std::string("1234567")) typed.m_pPort->WriteText(wxString(ch));
        EXPECT_EQ(Text(typed.m_pProxy), "0123456789abcdef");
        EXPECT_EQ(Text(typed.m_pPort), "123456");
        // The six digits that fit in the field are above 65535, so OK would refuse them; a valid
        // port is needed to close the dialog.
        typed.m_pPort->ChangeValue("8080");
        Click(&typed, wxID_OK);
    });
    EXPECT_EQ(typed.m_strProxy, "0123456789abcdef");
    EXPECT_EQ(typed.m_strPort, "8080");
}

TEST(BookmarkDlg, DataExchange) {
    CBookmarkDlg dlg(nullptr);
    dlg.m_strDescription = "Home";
    dlg.m_strUrl = "http://home/";
    std::string d, u;
    const int rc = RunModal(dlg, [&] {
        Shot("bookmark");
        d = Text(dlg.m_pDescription);
        u = Text(dlg.m_pUrl);
        dlg.m_pUrl->ChangeValue("http://changed/");
        Click(&dlg, wxID_CANCEL);
    });
    EXPECT_EQ(rc, wxID_CANCEL);
    EXPECT_EQ(d, "Home");
    EXPECT_EQ(u, "http://home/");
    // The fields fill the controls on opening, but Cancel does not copy the edited text back.
    EXPECT_EQ(dlg.m_strUrl, "http://home/");
}

TEST(BookmarksDlg, ButtonsActOnTheSelectedEntry) {
    CBookmarkList list;
    list.Add("Same", "http://one/");
    list.Add("Same", "http://two/");
    list.Add("Third", "http://three/");
    // The list is marked unmodified after the setup, so the final check reflects only what the
    // dialog did.
    list.m_bModified = 0;

    CBookmarksDlg dlg(&list, nullptr);
    std::vector<std::string> opened;
    const int rc = RunModal(dlg, [&] {
        wxListBox* lb = dlg.m_pListBox;
        for (unsigned i = 0; i < lb->GetCount(); ++i)
            opened.push_back(std::string(lb->GetString(i).utf8_str()));
        EXPECT_EQ(lb->GetSelection(), 0);
        Shot("bookmarks");
        // Delete the second "Same" (list index 1, shown second from the top).
        lb->SetSelection(1);
        Click(&dlg, IDC_BOOKMARK_DELETE);
        EXPECT_EQ(lb->GetSelection(), 0);
        // Edit the remaining "Same" (list index 0, now at the bottom).
        lb->SetSelection(1);
        // The handler for the nested dialog must be set before the click, because the click does
        // not return until that dialog closes.
        OnNextModal<CBookmarkDlg>([](CBookmarkDlg& e) {
            EXPECT_EQ(Text(e.m_pUrl), "http://one/");
            e.m_pDescription->ChangeValue("");
            e.m_pUrl->ChangeValue("http://uno/");
            Click(&e, wxID_OK);
        });
        Click(&dlg, IDC_BOOKMARK_EDIT);
        // The edited entry moves to the top row, and its empty description is replaced by the URL.
        // Its place in the list is still index 0, so from here on a row cannot be turned into a
        // list index by counting from the bottom.
        EXPECT_EQ(std::string(lb->GetString(0).utf8_str()), "http://uno/");
        // Add: an empty URL adds nothing, a URL adds at the top, selected.
        OnNextModal<CBookmarkDlg>([](CBookmarkDlg& e) {
            e.m_pDescription->ChangeValue("Nothing");
            Click(&e, wxID_OK);
        });
        Click(&dlg, IDC_BOOKMARK_ADD);
        OnNextModal<CBookmarkDlg>([](CBookmarkDlg& e) {
            e.m_pUrl->ChangeValue("http://new/");
            Click(&e, wxID_OK);
        });
        Click(&dlg, IDC_BOOKMARK_ADD);
        EXPECT_EQ(std::string(lb->GetString(0).utf8_str()), "http://new/");
        EXPECT_EQ(lb->GetSelection(), 0);
        // Go To the entry for "Third".
        lb->SetSelection(int(lb->FindString("Third")));
        Click(&dlg, wxID_OK);
    });
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(opened, (std::vector<std::string>{"Third", "Same", "Same"}));
    EXPECT_EQ(dlg.m_strSelection, "Third");
    ASSERT_EQ(list.GetCount(), 3);
    // This is the index in the list, not the row: "Third" is on row 2 of the box, below the new
    // and the edited entries, but at index 1 in the list.
    EXPECT_EQ(dlg.m_nSelection, 1);
    EXPECT_EQ(list.GetAt(0)->GetDescription(), "http://uno/");
    EXPECT_EQ(list.GetAt(0)->GetUrl(), "http://uno/");
    EXPECT_EQ(list.GetAt(1)->GetUrl(), "http://three/");
    EXPECT_EQ(list.GetAt(2)->GetUrl(), "http://new/");
    EXPECT_EQ(list.m_bModified, 1);
}

TEST(BookmarksDlg, EmptyListGoToGivesNoSelection) {
    CBookmarkList list;
    CBookmarksDlg dlg(&list, nullptr);
    const int rc = RunModal(dlg, [&] {
        // With nothing selected, Edit and Delete do nothing; no handler is set for a nested dialog
        // here, and the list stays unmodified.
        Click(&dlg, IDC_BOOKMARK_EDIT);
        Click(&dlg, IDC_BOOKMARK_DELETE);
        Click(&dlg, wxID_OK);
    });
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(dlg.m_strSelection, "");
    // Go To still returns wxID_OK on an empty list, so a caller has to check for -1 before using
    // the index.
    EXPECT_EQ(dlg.m_nSelection, -1);
    EXPECT_EQ(list.m_bModified, 0);
}
