// The frame's own commands: Open Location, the bookmark commands, Home and the home
// page, the bar toggles, and the mode and reset buttons; the clock pane, the About box
// and File > Open's filter.
#include "Support.h"

#include "controls/BookmarkDialogs.h"
#include "controls/Bookmarks.h"
#include "controls/DialogBar.h"
#include "controls/urlbar/UrlDialogBar.h"
#include "multiuser/TravelersBar.h"
#include "platform/Clock.h"
#include "platform/Ini.h"
#include "resources/Ids.h"
#include "resources/bitmaps/AboutPicture.h"
#include "shell/MainFrame.h"
#include "shell/PluginApp.h"
#include "support/FrameProbe.h"
#include "support/HttpServer.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "support/WxTestEnv.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"

#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoCone.h>
#include <Inventor/nodes/SoSphere.h>

#include <wx/arrstr.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

namespace {

class FrameCommands : public ::testing::Test {
protected:
    void SetUp() override {
        frame = c2::StartFrame(top, c2::WorldWithCamera());
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(testsupport::Probe(*frame).m_pBookmarks, nullptr);
        testsupport::Probe(*frame).m_pBookmarks->RemoveAll();
    }
    void TearDown() override { c2::Close(top); }
    // The bookmarks as the options file holds them now.
    std::vector<std::pair<std::string, std::string>> Saved() {
        CBookmarkList list;
        list.Load();
        std::vector<std::pair<std::string, std::string>> out;
        for (int i = 0; i < list.GetCount(); ++i)
            out.emplace_back(list.GetAt(i)->GetDescription(), list.GetAt(i)->GetUrl());
        return out;
    }
    wxFrame* top = nullptr;
    CMainFrame* frame = nullptr;
};

// Whether the world the frame's view shows holds a node of the type.
bool Shows(CMainFrame* frame, SoType type) {
    SoNode* scene = frame->GetView()->GetViewer()->GetScene();
    if (!scene) return false;
    SoSearchAction search;
    search.setType(type);
    search.apply(scene);
    return search.getPath() != nullptr;
}

// File > Open with the file chosen in its dialog.
void OpenFile(CMainFrame* frame, const std::string& path) {
    c2::DialogAnswers answers(wxID_OK, [&](wxDialog& dlg) {
        auto* files = dynamic_cast<wxFileDialog*>(&dlg);
        ASSERT_NE(files, nullptr);
        files->SetPath(wxString::FromUTF8(path));
        c2::Pump(20);
    });
    frame->RouteCommand(ID_FILE_OPEN);
    EXPECT_EQ(answers.count, 1);
}

// Add Bookmark on OK with url in the location bar.
void AddBookmark(CMainFrame* frame, const std::string& url) {
    frame->m_pUrlBar->m_pCombo->SetValue(url);
    c2::DialogAnswers answers(wxID_OK);
    frame->RouteCommand(ID_ADD_BOOKMARK);
}

TEST_F(FrameCommands, OpenLocationStartsWithTheCurrentUrlAndLoadsOnOk) {
    c2::LoopbackWeb web;
    std::string prefilled;
    int busy = -1;
    {
        c2::DialogAnswers answers(wxID_OK, [&](wxDialog& dlg) {
            auto* edit = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(1062));
            ASSERT_NE(edit, nullptr);
            prefilled = edit->GetValue().utf8_string();
            busy = frame->GetView()->m_bBusy.Count();
            edit->ChangeValue(web.Url("/other.wrl"));
        });
        EXPECT_TRUE(frame->RouteCommand(ID_OPEN_LOCATION));
        ASSERT_EQ(answers.titles, std::vector<std::string>{"Open URL Location"});
    }
    EXPECT_EQ(prefilled, "Test Url");
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(frame->GetView()->m_bBusy.Count(), 0);
    ASSERT_TRUE(c2::WaitForFetches(frame));
    EXPECT_EQ(web.Requests("/other.wrl"), 1) << "the location bar fetches it itself";
    EXPECT_EQ(frame->GetView()->m_strCurrentUrl, web.Url("/other.wrl"));
    {
        c2::DialogAnswers answers(wxID_CANCEL);
        frame->RouteCommand(ID_OPEN_LOCATION);
    }
    ASSERT_TRUE(c2::WaitForFetches(frame));
    EXPECT_EQ(web.Requests("/other.wrl"), 1) << "Cancel loads nothing";
}

// A local world, named by a file: URL or by its path, opens without any fetch.
TEST_F(FrameCommands, OpenLocationOfALocalFile) {
    const std::string other = c2::WorldWithoutCamera();
    for (const std::string& text : {"file://" + other, other}) {
        SCOPED_TRACE(text);
        c2::DialogAnswers answers(wxID_OK, [&](wxDialog& dlg) {
            static_cast<wxTextCtrl*>(dlg.FindWindow(1062))->ChangeValue(text);
        });
        frame->RouteCommand(ID_OPEN_LOCATION);
        ASSERT_TRUE(c2::WaitForFetches(frame));
        EXPECT_EQ(frame->GetView()->m_strCurrentUrl, text);
        EXPECT_TRUE(frame->GetView()->GetViewer()->HasCreatedCamera())
            << "the world without a camera is shown";
    }
}

TEST_F(FrameCommands, AddBookmark) {
    struct Case {
        const char* location;
        const char* description;
        int answer;
        std::vector<std::pair<std::string, std::string>> saved;
    };
    const Case cases[] = {
        {"", "Nothing", wxID_OK, {}},  // an empty location adds nothing even on OK
        {"http://127.0.0.1/a.wrl", "", wxID_CANCEL, {}},
        {"http://127.0.0.1/a.wrl",
         "",
         wxID_OK,
         {{"http://127.0.0.1/a.wrl", "http://127.0.0.1/a.wrl"}}},
        {"http://127.0.0.1/b.wrl",
         "Bee",
         wxID_OK,
         {{"http://127.0.0.1/a.wrl", "http://127.0.0.1/a.wrl"}, {"Bee", "http://127.0.0.1/b.wrl"}}},
    };
    for (const Case& c : cases) {
        frame->m_pUrlBar->m_pCombo->SetValue(c.location);
        std::string url;
        c2::DialogAnswers answers(c.answer, [&](wxDialog& dlg) {
            auto* d = dynamic_cast<CBookmarkDlg*>(&dlg);
            ASSERT_NE(d, nullptr);
            url = d->m_pUrl->GetValue().utf8_string();
            d->m_pDescription->ChangeValue(c.description);
        });
        frame->RouteCommand(ID_ADD_BOOKMARK);
        EXPECT_EQ(url, c.location);
        EXPECT_EQ(testsupport::Probe(*frame).m_pBookmarks->GetCount(), int(c.saved.size()))
            << c.location;
        if (!c.saved.empty()) {
            EXPECT_EQ(Saved(), c.saved) << c.location;
        }
    }
}

// Go To loads the entry chosen, also among duplicate descriptions; the list is saved
// even when the dialog is cancelled.
TEST_F(FrameCommands, BookmarkListGoesToTheChosenEntry) {
    c2::LoopbackWeb web;
    testsupport::Probe(*frame).m_pBookmarks->Add("Same", web.Url("/first.wrl"));
    testsupport::Probe(*frame).m_pBookmarks->Add("Same", web.Url("/second.wrl"));
    for (int chosen : {0, 1}) {
        c2::DialogAnswers answers(wxID_OK, [&](wxDialog& dlg) {
            auto* d = dynamic_cast<CBookmarksDlg*>(&dlg);
            ASSERT_NE(d, nullptr);
            d->m_nSelection = chosen;
            d->m_strSelection = "Same";
        });
        frame->RouteCommand(ID_BOOKMARK_LIST);
        ASSERT_TRUE(c2::WaitForFetches(frame));
        EXPECT_EQ(frame->GetView()->m_strCurrentUrl,
                  web.Url(chosen ? "/second.wrl" : "/first.wrl"));
    }
    EXPECT_EQ(web.Requests("/first.wrl"), 1);
    EXPECT_EQ(web.Requests("/second.wrl"), 1);
    // Nothing chosen: nothing loads.
    {
        c2::DialogAnswers answers(wxID_OK);
        frame->RouteCommand(ID_BOOKMARK_LIST);
    }
    // Cancel after an edit inside the dialog: saved all the same, nothing loaded.
    {
        c2::DialogAnswers answers(wxID_CANCEL, [&](wxDialog& dlg) {
            dynamic_cast<CBookmarksDlg*>(&dlg)->m_pList->Add("Third", web.Url("/third.wrl"));
        });
        frame->RouteCommand(ID_BOOKMARK_LIST);
    }
    ASSERT_TRUE(c2::WaitForFetches(frame));
    EXPECT_EQ(web.server->Requests().size(), 2u);
    EXPECT_EQ(Saved().size(), 3u);
}

// File > Open of a compressed world reads a copy of it: the user's own file of the same
// name without ".gz" and the folder stay as they were, and Back to that entry shows the
// compressed world again, whatever the user's file holds by then.
TEST_F(FrameCommands, FileOpenOfACompressedWorldWritesNothingBesideIt) {
    const testsupport::TempDir mine("tolmen-mine");
    const std::string gz = mine.Path("w.wrl.gz"), plain = mine.Path("w.wrl");
    const std::string sphere = "#VRML V1.0 ascii\nSeparator { Sphere { } }\n";
    const std::string own = "#VRML V1.0 ascii\nSeparator { Cone { } }\n";
    testsupport::WriteFile(gz, testsupport::Gzip(sphere));
    testsupport::WriteFile(plain, own);
    const std::set<std::string> before = testsupport::Listing(mine.Path());
    OpenFile(frame, gz);
    EXPECT_EQ(frame->GetView()->m_strCurrentUrl, gz);
    EXPECT_TRUE(Shows(frame, SoSphere::getClassTypeId()));
    EXPECT_EQ(testsupport::ReadFile(plain), own);
    EXPECT_EQ(testsupport::ReadFile(gz), testsupport::Gzip(sphere));
    EXPECT_EQ(testsupport::Listing(mine.Path()), before);

    const std::string other = c2::WorldWithoutCamera();
    OpenFile(frame, other);
    EXPECT_EQ(frame->GetView()->m_strCurrentUrl, other);
    testsupport::WriteFile(plain, own);  // the user's own file, whatever became of it
    frame->RouteCommand(ID_GO_BACK);
    EXPECT_EQ(frame->GetView()->m_strCurrentUrl, gz);
    EXPECT_TRUE(Shows(frame, SoSphere::getClassTypeId()));
    EXPECT_FALSE(Shows(frame, SoCone::getClassTypeId()));
    EXPECT_EQ(testsupport::Listing(mine.Path()), before);
}

// Home is fetched by the location bar; the maker's home page goes to the browser.
TEST_F(FrameCommands, HomeWorldAndHomePage) {
    c2::LoopbackWeb web;
    c2::BrowserCalls browser;
    frame->RouteCommand(ID_GO_HOME);
    frame->RouteCommand(ID_HOME_PAGE);
    ASSERT_TRUE(c2::WaitForFetches(frame));
    EXPECT_EQ(web.Requests("/zeb/worlds/zebhome.wrl"), 1);
    EXPECT_EQ(frame->GetView()->m_strCurrentUrl, web.Url("/zeb/worlds/zebhome.wrl"));
    ASSERT_EQ(browser.calls.size(), 1u);
    EXPECT_EQ(browser.calls[0].url, web.Url("/"));
    EXPECT_EQ(browser.calls[0].target, "_current");
}

TEST_F(FrameCommands, BarToggles) {
    CDunelView* view = frame->GetView();
    const wxRect before = view->GetRect();
    // Navigation aids: bar and pads go together; back again.
    frame->RouteCommand(ID_NAVIGATION_AIDS);
    EXPECT_EQ(testsupport::Probe(*frame).m_bShowNavAids, 0);
    EXPECT_EQ(testsupport::Probe(*frame).m_bShowHud, 0);
    EXPECT_FALSE(frame->m_pNavBar->IsShown());
    EXPECT_FALSE(frame->m_pPadBar->IsShown());
    frame->RouteCommand(ID_NAVIGATION_AIDS);
    EXPECT_EQ(testsupport::Probe(*frame).m_bShowNavAids, 1);
    EXPECT_TRUE(frame->m_pNavBar->IsShown());
    EXPECT_TRUE(frame->m_pPadBar->IsShown());
    // Refused in an embedded instance.
    testsupport::Probe(*frame).m_bEmbedded = 1;
    frame->RouteCommand(ID_NAVIGATION_AIDS);
    EXPECT_EQ(testsupport::Probe(*frame).m_bShowNavAids, 1);
    testsupport::Probe(*frame).m_bEmbedded = 0;
    // The location bar: the view takes its room, and gives it back.
    frame->RouteCommand(ID_LOCATION_BAR);
    EXPECT_EQ(frame->m_bShowLocationBar, 0);
    EXPECT_FALSE(frame->m_pUrlBar->IsShown());
    EXPECT_LT(view->GetRect().y, before.y);
    frame->RouteCommand(ID_LOCATION_BAR);
    EXPECT_TRUE(frame->m_pUrlBar->IsShown());
    EXPECT_EQ(view->GetRect(), before);
    // The status bar likewise.
    frame->RouteCommand(ID_VIEW_STATUS_BAR);
    EXPECT_EQ(frame->m_bShowStatusBar, 0);
    EXPECT_FALSE(frame->m_pStatusBar->IsShown());
    EXPECT_GT(view->GetRect().GetBottom(), before.GetBottom());
    frame->RouteCommand(ID_VIEW_STATUS_BAR);
    EXPECT_EQ(view->GetRect(), before);
}

// The mode buttons run the view's mode commands; Reset Scene resets the camera.
TEST_F(FrameCommands, ModeAndResetButtons) {
    CDunelView* view = frame->GetView();
    for (int id : {ID_MODE_FLY, ID_MODE_MODEL, ID_MODE_WALK}) {
        wxWindow* button = frame->m_pNavBar->FindWindow(res::WxId(id));
        ASSERT_NE(button, nullptr);
        wxCommandEvent ev(wxEVT_BUTTON, button->GetId());
        ev.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(ev);
        EXPECT_EQ(view->m_nNavigationMode, id == ID_MODE_FLY     ? MODE_FLY
                                           : id == ID_MODE_MODEL ? MODE_MODEL
                                                                 : MODE_WALK);
    }
    view->GetViewer()->StepLeft(4.0f, MODE_FLY);
    frame->RouteCommand(ID_RESET_SCENE);
    EXPECT_NEAR((view->GetViewer()->GetCamera()->position.getValue() - SbVec3f(0, 1, 10)).length(),
                0.0f, 1e-4f);
}

// The bars' controls carry their tooltips and show their prompts on the message line.
TEST_F(FrameCommands, BarControlsHaveTooltipsAndPrompts) {
    wxWindow* walk = frame->m_pNavBar->FindWindow(res::WxId(ID_MODE_WALK));
    ASSERT_NE(walk, nullptr);
    ASSERT_NE(walk->GetToolTip(), nullptr);
    EXPECT_EQ(walk->GetToolTipText(), "Walk Mode");
    wxWindow* pad = frame->m_pPadBar->FindWindow(IDC_NAV_PAD);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->GetToolTipText(), "Navigation Pad");
    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    enter.SetEventObject(walk);
    walk->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(frame->m_pStatusBar->GetStatusText(0), "Switch viewer to walk-through mode");
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(walk);
    walk->GetEventHandler()->ProcessEvent(leave);
    EXPECT_EQ(frame->m_pStatusBar->GetStatusText(0), "For Help, press F1");
}

// Two frames share the options file. A frame's close writes only what that frame changed
// since it last read or saved the file, so it never takes back the other's save, and the
// bookmarks either adds survive the other's saves and closing.
TEST(TwoFrames, ClosingOneNeverTakesBackTheOthersSave) {
    const std::string ini = c2::ConfigDir() + "/TOLMEN.INI";
    std::remove(ini.c_str());
    const std::string world = c2::WorldWithCamera();
    wxFrame* topA = nullptr;
    wxFrame* topB = nullptr;
    CMainFrame* a = c2::StartFrame(topA, world);
    CMainFrame* b = c2::StartFrame(topB, world);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(g_pMainFrame, b);
    const auto Int = [&](const char* section, const char* key) {
        return platform::GetProfileInt(ini, section, key, -1);
    };
    const auto Urls = [&] {
        CBookmarkList list;
        list.Load(ini);
        std::vector<std::string> urls;
        for (int i = 0; i < list.GetCount(); ++i) urls.push_back(list.GetAt(i)->GetUrl());
        return urls;
    };
    const std::string urlA = "http://127.0.0.1/a.wrl", urlB = "http://127.0.0.1/b.wrl";

    // In B: a bookmark, collision on, Save Options.
    AddBookmark(b, urlB);
    b->RouteCommand(ID_COLLISION);
    b->RouteCommand(ID_SAVE_OPTIONS);
    EXPECT_EQ(Int("BookMark List", "UrlCount"), 1);
    EXPECT_EQ(Int("Multiuser Options", "Collision"), 1);

    // In A: gravity on, and a bookmark of its own.
    a->RouteCommand(ID_GRAVITY);
    AddBookmark(a, urlA);
    EXPECT_EQ(Urls(), (std::vector<std::string>{urlB, urlA}));
    c2::Close(topA);
    EXPECT_EQ(Int("Multiuser Options", "Collision"), 1) << "A did not change it";
    EXPECT_EQ(Int("Multiuser Options", "Gravity"), 1) << "A changed it";
    EXPECT_EQ(Urls(), (std::vector<std::string>{urlB, urlA}));

    // B changed nothing since its save: its close keeps A's changes.
    c2::Close(topB);
    EXPECT_EQ(Int("Multiuser Options", "Collision"), 1);
    EXPECT_EQ(Int("Multiuser Options", "Gravity"), 1);
    EXPECT_EQ(Urls(), (std::vector<std::string>{urlB, urlA}));
}

// The clock pane tells the time of day in the indicator's form, and follows the clock as
// the frame's idle updates run.
TEST_F(FrameCommands, ClockPaneTellsTheTime) {
    ASSERT_NE(frame->m_pStatusBar, nullptr);
    struct Case {
        int hour, minute;
        const char* shown;
    };
    const Case cases[] = {{0, 0, "12:00 AM"},   {0, 59, "12:59 AM"}, {9, 5, "09:05 AM"},
                          {11, 59, "11:59 AM"}, {12, 0, "12:00 PM"}, {13, 7, "01:07 PM"},
                          {23, 30, "11:30 PM"}};
    platform::TimeOfDay now;
    platform::SetTimeOfDayForTests([&now] { return now; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        now = {c.hour, c.minute};
        for (int i = 0; i < 200 && frame->m_pStatusBar->GetStatusText(4) != c.shown; ++i)
            wxtest::PumpFor(5);
        EXPECT_EQ(frame->m_pStatusBar->GetStatusText(4).utf8_string(), c.shown);
    }
    c2::Screenshot("clock-pane");
    platform::SetTimeOfDayForTests(nullptr);
}

// The About box holds its picture (569) beside its texts.
TEST_F(FrameCommands, AboutBoxShowsItsPicture) {
    wxSize picture;
    std::vector<std::string> texts;
    {
        c2::DialogAnswers answers(wxID_OK, [&](wxDialog& dlg) {
            EXPECT_EQ(dlg.GetId(), 100);
            auto* bitmap = dynamic_cast<wxStaticBitmap*>(dlg.FindWindow(569));
            ASSERT_NE(bitmap, nullptr) << "no picture 569";
            ASSERT_TRUE(bitmap->GetBitmap().IsOk());
            picture = bitmap->GetBitmap().GetSize();
            for (wxWindow* w : dlg.GetChildren())
                if (auto* t = dynamic_cast<wxStaticText*>(w))
                    texts.push_back(t->GetLabel().utf8_string());
            dlg.Show();
            c2::Screenshot("about-box");
            dlg.Hide();
        });
        frame->RouteCommand(ID_APP_ABOUT);
        EXPECT_EQ(answers.titles, std::vector<std::string>{"About Tolmen"});
    }
    EXPECT_EQ(picture, wxSize(64, 64));
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Tolmen  - Version 1.1 (Build 1)", "VRML Web Browser"}));
    // The picture is the icon's, in its own colours on a transparent ground.
    const wxImage image = res::LoadAboutPicture().ConvertToImage();
    ASSERT_TRUE(image.IsOk());
    EXPECT_TRUE(image.HasMask() || image.HasAlpha());
    struct Pixel {
        int x, y;
        unsigned char r, g, b;
    };
    for (const Pixel p : {Pixel{32, 12, 0x9F, 0xD0, 0xFF}, Pixel{20, 35, 0x3C, 0x7F, 0xD0},
                          Pixel{40, 30, 0x1F, 0x4F, 0x99}, Pixel{32, 58, 0x3A, 0x8F, 0x3A},
                          Pixel{14, 30, 0x0B, 0x25, 0x45}, Pixel{4, 33, 0xF2, 0xB1, 0x1B}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(image.GetRed(p.x, p.y), p.r);
        EXPECT_EQ(image.GetGreen(p.x, p.y), p.g);
        EXPECT_EQ(image.GetBlue(p.x, p.y), p.b);
    }
}

// File > Open offers compressed worlds under the resources' label.
TEST_F(FrameCommands, FileOpenShowsCompressedWorlds) {
    wxString wildcard;
    {
        c2::DialogAnswers answers(wxID_CANCEL, [&](wxDialog& dlg) {
            auto* files = dynamic_cast<wxFileDialog*>(&dlg);
            ASSERT_NE(files, nullptr);
            wildcard = files->GetWildcard();
        });
        frame->RouteCommand(ID_FILE_OPEN);
        EXPECT_EQ(answers.count, 1);
    }
    const wxArrayString parts = wxSplit(wildcard, '|');
    ASSERT_EQ(parts.size(), 4u) << wildcard;
    EXPECT_EQ(parts[0], "Vrml Files(*.wrl)");
    EXPECT_EQ(parts[2], "All Files (*.*)");
    struct Name {
        const char* name;
        bool shown;
    };
    for (const Name n : {Name{"room.wrl", true}, Name{"room.wrl.gz", true}, Name{"room.gz", false},
                         Name{"page.html", false}}) {
        SCOPED_TRACE(n.name);
        bool matched = false;
        for (const wxString& pattern : wxSplit(parts[1], ';'))
            matched |= wxMatchWild(pattern, n.name);
        EXPECT_EQ(matched, n.shown);
    }
}

}  // namespace
