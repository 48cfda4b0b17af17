// The multi-user dialogs run modally in real windows against a real options file: the
// own details through "Avatar Info", another user's details shown, and the multi-user
// options with the server list, the incoming defaults and Browse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <Inventor/SoDB.h>

#include "controls/OptionsFile.h"
#include "multiuser/Avatar.h"
#include "multiuser/AvatarInfoDlg.h"
#include "multiuser/MultiUserOptionsDlg.h"
#include "platform/Ini.h"
#include "support/DialogDriver.h"
#include "support/WxTestEnv.h"
#include "world/commands/ModalRunner.h"

namespace {

// Registered during static initialisation, so the environment is set up before the first test
// runs. gtest owns and deletes it.
const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new wxtest::Environment("mu_dialogs"));

using namespace wxtest::dialog;

// Tests get a fresh directory apiece and name the options file in it without creating it; a test
// that wants content calls Write first. The dialogs also work on process-wide globals, so those a
// test relies on are set by the fixture or by the test itself.
class MuDialogs : public testing::Test {
protected:
    void SetUp() override {
        SoDB::init();  // an avatar holds scene nodes
        ini = dir.Path("TOLMEN.INI");
        // The server list is a global that outlives a dialog, so addresses from an earlier test
        // would still be in it.
        g_serverList.clear();
    }
    // A runner set by a test captures its local variables by reference, so it must not stay on
    // after the test body has ended.
    void TearDown() override { world::SetModalRunner(nullptr); }
    std::string File() const { return wxtest::ReadFile(ini); }
    void Write(const std::string& text) const { wxtest::WriteFile(ini, text); }
    // The default tells a key that is not there from a key with an empty value. The round trip
    // relies on this: fields left empty must come back as "" and not as "<missing>".
    std::string Get(const std::string& section, const std::string& key) const {
        return platform::GetProfileString(ini, section, key, "<missing>");
    }

    testsupport::TempDir dir{"mu-dialogs"};
    std::string ini;
};

// ---- the own details ------------------------------------------------------------------

TEST_F(MuDialogs, OwnDetailsMakeTheRoundTripThroughTheOptionsFile) {
    Write(
        "[Multiuser Options]\nServer=media.example\n"
        "[Avatar Info]\nName=Ann Example\nCity=Leeds\nZipCode=LS1\nEmail Address=ann@x.example\n");
    {
        CAvatarInfoEditDlg dlg(nullptr, ini);
        EXPECT_EQ("Avatar Information ", dlg.GetTitle().utf8_string());
        // RunModal returns when the dialog ends, so the script has to end it, by a click on a
        // button or by EndModal. The dialog object is still alive afterwards, and its result is
        // the button's id.
        const int result = RunModal(dlg, [&] {
            EXPECT_EQ("Ann Example", Text(dlg.m_pEdits[multiuser::MU_PROFILE_NAME]));
            EXPECT_EQ("Leeds", Text(dlg.m_pEdits[multiuser::MU_PROFILE_CITY]));
            EXPECT_EQ("LS1", Text(dlg.m_pEdits[multiuser::MU_PROFILE_ZIPCODE]));
            EXPECT_EQ("ann@x.example", Text(dlg.m_pEdits[multiuser::MU_PROFILE_EMAIL]));
            EXPECT_EQ("", Text(dlg.m_pEdits[multiuser::MU_PROFILE_FAX]));
            // Emptied on purpose: a cleared field must be written as an empty value, replacing
            // Leeds, and not be skipped. The company checks a literal ampersand and the street a
            // character outside ASCII.
            dlg.m_pEdits[multiuser::MU_PROFILE_CITY]->ChangeValue("");
            dlg.m_pEdits[multiuser::MU_PROFILE_COMPANY]->ChangeValue("Wire & Co");
            dlg.m_pEdits[multiuser::MU_PROFILE_STREET]->ChangeValue(wxString::FromUTF8("1 Straße"));
            Shot("avatar_info_edit");
            Click(&dlg, wxID_OK);
        });
        EXPECT_EQ(wxID_OK, result);
    }
    // All ten keys, empty ones too; the other sections kept.
    const std::vector<std::string> expected = {
        "Ann Example", "", "Wire & Co", "", "", "", "ann@x.example", "1 Straße", "", "LS1"};
    // The expected values stand in the order of the profile indices, which is also the order of
    // kMuProfileKeys, so one index serves both. A new field has to be added at the same position
    // here.
    for (int i = 0; i < multiuser::MU_PROFILE_COUNT; ++i) {
        SCOPED_TRACE(multiuser::kMuProfileKeys[i]);
        EXPECT_EQ(expected[i], Get("Avatar Info", multiuser::kMuProfileKeys[i]));
    }
    // OK replaces its own section and must leave the server of the other section alone.
    EXPECT_EQ("media.example", Get("Multiuser Options", "Server"));
    // The same values are read back through ReadAvatarDetails, so that the writer and the
    // program's own reader are known to agree on the keys.
    const multiuser::AvatarDetails read = multiuser::ReadAvatarDetails(ini);
    EXPECT_EQ(expected, std::vector<std::string>(read.begin(), read.end()));

    // Opened again, it shows what was written.
    CAvatarInfoEditDlg again(nullptr, ini);
    RunModal(again, [&] {
        EXPECT_EQ("Wire & Co", Text(again.m_pEdits[multiuser::MU_PROFILE_COMPANY]));
        EXPECT_EQ("1 Straße", Text(again.m_pEdits[multiuser::MU_PROFILE_STREET]));
        again.EndModal(wxID_CANCEL);
    });
}

TEST_F(MuDialogs, CancelInTheDetailsWritesNothing) {
    const std::string before = "[Avatar Info]\nName=Bob\n";
    Write(before);
    CAvatarInfoEditDlg dlg(nullptr, ini);
    const int result = RunModal(dlg, [&] {
        dlg.m_pEdits[multiuser::MU_PROFILE_NAME]->ChangeValue("Robert");
        Click(&dlg, wxID_CANCEL);
    });
    EXPECT_EQ(wxID_CANCEL, result);
    // The whole file is compared, so a rewrite that merely changed the layout would fail too.
    EXPECT_EQ(before, File());

    // With no file at all, Cancel makes none.
    dir.Clear();
    CAvatarInfoEditDlg none(nullptr, ini);
    RunModal(none, [&] { Click(&none, wxID_CANCEL); });
    EXPECT_FALSE(wxFileExists(ini));
}

TEST_F(MuDialogs, DetailsLongerThanTheWireTakesAreCutOnACharacterBoundary) {
    // The second argument is a limit in bytes, and a text of exactly that length stays whole.
    EXPECT_EQ("abc", multiuser::CutUtf8("abc", 3));
    EXPECT_EQ("ab", multiuser::CutUtf8("abc", 2));
    // "é" is two bytes: a cut inside it leaves it out whole.
    EXPECT_EQ("a", multiuser::CutUtf8("a\xC3\xA9", 2));
    EXPECT_EQ("a\xC3\xA9", multiuser::CutUtf8("a\xC3\xA9", 3));

    Write("[Avatar Info]\nName=" + std::string(200, 'n') + "\n");
    CAvatarInfoEditDlg dlg(nullptr, ini);
    RunModal(dlg, [&] {
        dlg.m_pEdits[multiuser::MU_PROFILE_CITY]->ChangeValue(
            wxString::FromUTF8(std::string(70, 'c') + std::string(40, 'e') + "\xC3\xA9\xC3\xA9"));
        Click(&dlg, wxID_OK);
    });
    // The stored name has 200 bytes and the script never touches its box, yet after OK the file
    // holds 127. The limit therefore applies to what was loaded as well as to what was typed.
    EXPECT_EQ(std::string(127, 'n'), Get("Avatar Info", "Name"));
    EXPECT_LE(Get("Avatar Info", "City").size(), 127u);
}

TEST_F(MuDialogs, AnotherUsersDetailsAreShownAsSent) {
    // The dialog holds a plain pointer to the avatar, so the avatar is declared outside the
    // dialog's scope and outlives it. The pointer has to be set before the dialog runs, as the
    // texts are expected to be there when the script starts.
    CAvatar avatar;
    avatar.m_profile[multiuser::MU_PROFILE_NAME] = "Cy & Di";
    avatar.m_profile[multiuser::MU_PROFILE_STREET] = "2 Lane\r\nBlock C";
    avatar.m_profile[multiuser::MU_PROFILE_ZIPCODE] = "N/A";
    avatar.m_profile[multiuser::MU_PROFILE_EMAIL] = "cy@x.example";
    {
        CAvatarInfoDlg dlg(nullptr);
        dlg.m_pAvatar = &avatar;
        EXPECT_EQ("Avatar Information", dlg.GetTitle().utf8_string());
        RunModal(dlg, [&] {
            // In a wx label an ampersand marks a mnemonic, so a name that contains one shows
            // whether it comes through as text.
            EXPECT_EQ("Cy & Di", Label(dlg.m_pTexts[multiuser::MU_PROFILE_NAME]));
            // CR and LF turn into a blank apiece, so an address of several lines stays in its
            // single row.
            EXPECT_EQ("2 Lane  Block C", Label(dlg.m_pTexts[multiuser::MU_PROFILE_STREET]));
            EXPECT_EQ("N/A", Label(dlg.m_pTexts[multiuser::MU_PROFILE_ZIPCODE]));
            EXPECT_EQ("cy@x.example", Label(dlg.m_pTexts[multiuser::MU_PROFILE_EMAIL]));
            EXPECT_EQ("", Label(dlg.m_pTexts[multiuser::MU_PROFILE_CITY]));
            Shot("avatar_info");
            Click(&dlg, wxID_OK);
        });
    }
    // Without an avatar: ten empty texts.
    CAvatarInfoDlg empty(nullptr);
    RunModal(empty, [&] {
        for (int i = 0; i < multiuser::MU_PROFILE_COUNT; ++i)
            EXPECT_EQ("", Label(empty.m_pTexts[i])) << i;
        empty.EndModal(wxID_OK);
    });
}

// ---- the multi-user options ------------------------------------------------------------

// Opens the options dialog on the file with `server` given, runs script, returns the result.
int RunOptions(const std::string& ini, const std::string& server,
               std::function<void(CMultiUserOptionsDlg&)> script) {
    // The strings are set before the dialog runs because its boxes are filled from them on
    // opening. The dialog is gone when this returns, so a test that needs its strings after OK has
    // to build its own. The directory is the one where Browse starts.
    CMultiUserOptionsDlg dlg(nullptr, ini, "/usr/share");
    dlg.m_strServer = server;
    dlg.m_strUserHandle = "ann";
    dlg.m_strAvatarFile = "/tmp/ann.wrl";
    return RunModal(dlg, [&] { script(dlg); });
}

// Returns the addresses in the order of the box, which is sorted, whereas g_serverList keeps the
// order of the file with additions at the end. The two are therefore compared with different
// expectations.
std::vector<std::string> Items(const wxComboBox* box) {
    std::vector<std::string> items;
    for (unsigned i = 0; i < box->GetCount(); ++i) items.push_back(box->GetString(i).utf8_string());
    return items;
}

TEST_F(MuDialogs, OpeningReadsTheListSkipsEmptyEntriesAndAddsTheGivenServer) {
    Write(
        "[MultiUser Options]\nServerCount=4\nServer1=b.example\nServer2=\nServer3=a.example\n"
        "Server4=c.example\nServer5=beyond.example\nAvatarAudioState=1\nAvatarTextState=0\n");
    // The count of 4 covers Server1 to Server4. Server2 is empty and skipped, which leaves three,
    // and the given server becomes the fourth. Server5 lies past the count and is not read.
    RunOptions(ini, "new.example", [&](CMultiUserOptionsDlg& dlg) {
        EXPECT_EQ((std::vector<std::string>{"b.example", "a.example", "c.example", "new.example"}),
                  g_serverList);
        // The box is sorted; the given server is selected.
        EXPECT_EQ((std::vector<std::string>{"a.example", "b.example", "c.example", "new.example"}),
                  Items(dlg.m_pServer));
        EXPECT_EQ("new.example", dlg.m_pServer->GetValue().utf8_string());
        EXPECT_EQ("ann", Text(dlg.m_pUserHandle));
        EXPECT_EQ("/tmp/ann.wrl", Text(dlg.m_pAvatarFile));
        EXPECT_TRUE(dlg.m_pVisible->GetValue());  // the default
        EXPECT_TRUE(dlg.m_pAudio->GetValue());
        EXPECT_FALSE(dlg.m_pText->GetValue());
        Shot("multiuser_options");
        dlg.EndModal(wxID_CANCEL);
    });
    // The list is written whole, so the new address takes no listed one's key.
    EXPECT_EQ("4", Get("MultiUser Options", "ServerCount"));
    // The dialog was cancelled, yet the file has changed: the list is saved on opening, not by OK.
    // Closing the gap moves a.example to Server2 and c.example to Server3. Had the new address
    // alone been written as Server4, c.example would have been lost.
    EXPECT_EQ("b.example", Get("MultiUser Options", "Server1"));
    EXPECT_EQ("a.example", Get("MultiUser Options", "Server2"));
    EXPECT_EQ("c.example", Get("MultiUser Options", "Server3"));
    EXPECT_EQ("new.example", Get("MultiUser Options", "Server4"));
    EXPECT_EQ("beyond.example", Get("MultiUser Options", "Server5"));

    // A server already listed is selected and nothing is written.
    const std::string before = File();
    RunOptions(ini, "a.example", [&](CMultiUserOptionsDlg& dlg) {
        EXPECT_EQ("a.example", dlg.m_pServer->GetValue().utf8_string());
        EXPECT_EQ(4u, g_serverList.size());
        dlg.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(before, File());
}

TEST_F(MuDialogs, AHugeServerCountReadsOnlyTheKeysThere) {
    // Trying two thousand million key names in turn would hang the dialog. Reading goes by the
    // keys present, so Server1 and Server7 are both found despite the gap between them.
    Write("[MultiUser Options]\nServerCount=2000000000\nServer1=a.example\nServer7=b.example\n");
    EXPECT_EQ((std::vector<std::string>{"a.example", "b.example"}), multiuser::ReadServerList(ini));
    // A negative count means an empty list, although Server1 is there.
    Write("[MultiUser Options]\nServerCount=-3\nServer1=a.example\n");
    EXPECT_TRUE(multiuser::ReadServerList(ini).empty());
}

TEST_F(MuDialogs, AddRefusesATextThatAListedAddressHolds) {
    // The given server is empty in the runs below and adds nothing, so the first run starts with
    // these two addresses.
    Write("[MultiUser Options]\nServerCount=2\nServer1=media.example.org\nServer2=10.0.0.7\n");
    struct Case {
        const char* text;
        bool added;
    };
    // A text is refused when a listed address contains it, not the other way round. The list grows
    // as the loop goes on, so a text is also compared with those added above it; keep that in mind
    // when adding or moving a case.
    const Case cases[] = {
        {"media.example", false},      // the start of a listed address
        {"example.org", false},        // its end
        {"10.0.0.7", false},           // the address itself
        {"0.0", false},                // a part of the middle
        {"Media.example.org", true},   // the comparison keeps case
        {"media.example.org2", true},  // holds a listed address but is not held by one
        {"", false},                   // nothing typed
        {"other.example", true},
    };
    RunOptions(ini, "", [&](CMultiUserOptionsDlg& dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            // Taken afresh for the case at hand, since earlier cases may have added to both the
            // list and the file.
            const size_t before = g_serverList.size();
            const std::string file = File();
            dlg.m_pServer->ChangeValue(c.text);
            Click(&dlg, CMultiUserOptionsDlg::IDC_ADD_SERVER);
            if (!c.added) {
                // A refusal must leave no trace: neither the list in memory nor the file may
                // change.
                EXPECT_EQ(before, g_serverList.size());
                EXPECT_EQ(file, File());
                continue;
            }
            ASSERT_EQ(before + 1, g_serverList.size());
            EXPECT_EQ(c.text, g_serverList.back());
            // An added address takes the next number. The first one added finds 2 in the list, so
            // the count becomes 3 and the address goes to Server3, written at the click and not at
            // OK.
            EXPECT_EQ(std::to_string(before + 1), Get("MultiUser Options", "ServerCount"));
            EXPECT_EQ(c.text, Get("MultiUser Options", "Server" + std::to_string(before + 1)));
            EXPECT_EQ(g_serverList.size(), dlg.m_pServer->GetCount());
        }
        dlg.EndModal(wxID_CANCEL);
    });
    // A text longer than the box reads is cut to 254 bytes before it is compared.
    RunOptions(ini, "", [&](CMultiUserOptionsDlg& dlg) {
        // 300 bytes of a letter that no listed address contains, so the cut is what is tested and
        // not the refusal.
        dlg.m_pServer->ChangeValue(std::string(300, 'z'));
        Click(&dlg, CMultiUserOptionsDlg::IDC_ADD_SERVER);
        EXPECT_EQ(std::string(254, 'z'), g_serverList.back());
        dlg.EndModal(wxID_CANCEL);
    });
}

TEST_F(MuDialogs, DeleteRewritesTheListAndLeavesKeysPastTheCount) {
    Write(
        "[MultiUser Options]\nServerCount=3\nServer1=a.example\nServer2=b.example\n"
        "Server3=c.example\n");
    RunOptions(ini, "", [&](CMultiUserOptionsDlg& dlg) {
        // Delete works on the text in the box, not on a selected item, so setting the text is
        // enough.
        dlg.m_pServer->ChangeValue("c.example");
        Click(&dlg, CMultiUserOptionsDlg::IDC_DELETE_SERVER);
        EXPECT_EQ((std::vector<std::string>{"a.example", "b.example"}), g_serverList);
        EXPECT_EQ((std::vector<std::string>{"a.example", "b.example"}), Items(dlg.m_pServer));
        EXPECT_EQ("a.example", dlg.m_pServer->GetValue().utf8_string());  // the first item
        dlg.EndModal(wxID_CANCEL);
    });
    // The two remaining addresses are written again under Server1 and Server2 with a count of 2.
    // Server3 still holds the deleted address but lies past the count, so the reader does not
    // bring it back.
    EXPECT_EQ("2", Get("MultiUser Options", "ServerCount"));
    EXPECT_EQ("c.example", Get("MultiUser Options", "Server3"));
    EXPECT_EQ((std::vector<std::string>{"a.example", "b.example"}), multiuser::ReadServerList(ini));

    // An address not in the list still rewrites the whole list (closing the gap of an
    // empty entry); the last one deleted leaves an empty box.
    Write("[MultiUser Options]\nServerCount=3\nServer1=a.example\nServer2=\nServer3=b.example\n");
    RunOptions(ini, "", [&](CMultiUserOptionsDlg& dlg) {
        // No address matches, so nothing is removed, but the list of two is still saved: b.example
        // moves from Server3 to Server2 and the count drops from 3 to 2.
        dlg.m_pServer->ChangeValue("zzz");
        Click(&dlg, CMultiUserOptionsDlg::IDC_DELETE_SERVER);
        EXPECT_EQ("b.example", Get("MultiUser Options", "Server2"));
        EXPECT_EQ("2", Get("MultiUser Options", "ServerCount"));
        // The deletions follow one another in one dialog, so list, box and file have to agree
        // after the first for the second to find its address.
        for (const char* a : {"a.example", "b.example"}) {
            dlg.m_pServer->ChangeValue(a);
            Click(&dlg, CMultiUserOptionsDlg::IDC_DELETE_SERVER);
        }
        EXPECT_TRUE(g_serverList.empty());
        EXPECT_EQ(0u, dlg.m_pServer->GetCount());
        EXPECT_EQ("0", Get("MultiUser Options", "ServerCount"));
        // With the list empty, Delete does nothing at all.
        const std::string file = File();
        Click(&dlg, CMultiUserOptionsDlg::IDC_DELETE_SERVER);
        EXPECT_EQ(file, File());
        dlg.EndModal(wxID_CANCEL);
    });
}

TEST_F(MuDialogs, OkSetsAndWritesTheIncomingDefaultsCancelChangesNothing) {
    const std::string before =
        "[MultiUser Options]\nServerCount=1\nServer1=a.example\n[Avatar Info]\nName=Ann\n";
    Write(before);
    // The file names no state, and the boxes open as on, off, on. The toggles below start from
    // there.
    g_avatarVisibleState = 1;
    g_avatarAudioState = 0;
    g_avatarTextState = 1;

    // Every box and text is changed before Cancel, so a value that slipped through into the file
    // or the globals would show.
    int result = RunOptions(ini, "a.example", [&](CMultiUserOptionsDlg& dlg) {
        Toggle(dlg.m_pVisible);
        Toggle(dlg.m_pAudio);
        Toggle(dlg.m_pText);
        dlg.m_pUserHandle->ChangeValue("other");
        dlg.m_pAvatarFile->ChangeValue("/tmp/other.wrl");
        dlg.m_pServer->ChangeValue("b.example");
        Click(&dlg, wxID_CANCEL);
    });
    EXPECT_EQ(wxID_CANCEL, result);
    EXPECT_EQ(before, File());
    EXPECT_EQ(1, g_avatarVisibleState);
    EXPECT_EQ(0, g_avatarAudioState);
    EXPECT_EQ(1, g_avatarTextState);

    // Built here and not through RunOptions, because the dialog's strings are read after it has
    // closed.
    CMultiUserOptionsDlg dlg(nullptr, ini, "/usr/share");
    dlg.m_strServer = "a.example";
    result = RunModal(dlg, [&] {
        Toggle(dlg.m_pVisible);
        Toggle(dlg.m_pAudio);
        dlg.m_pUserHandle->ChangeValue("other");
        dlg.m_pAvatarFile->ChangeValue("/tmp/other.wrl");
        dlg.m_pServer->ChangeValue("b.example");
        Click(&dlg, wxID_OK);
    });
    EXPECT_EQ(wxID_OK, result);
    // Visible and audio were toggled, from 1 to 0 and from 0 to 1; text was left alone and stays
    // 1. OK updates the globals and the file together, so they must show the same three values.
    EXPECT_EQ(0, g_avatarVisibleState);
    EXPECT_EQ(1, g_avatarAudioState);
    EXPECT_EQ(1, g_avatarTextState);
    EXPECT_EQ("0", Get("MultiUser Options", "AvatarVisibilityState"));
    EXPECT_EQ("1", Get("MultiUser Options", "AvatarAudioState"));
    EXPECT_EQ("1", Get("MultiUser Options", "AvatarTextState"));
    // The strings are the opener's to copy and save.
    EXPECT_EQ("other", dlg.m_strUserHandle);
    EXPECT_EQ("/tmp/other.wrl", dlg.m_strAvatarFile);
    EXPECT_EQ("b.example", dlg.m_strServer);
    // OK hands the handle back in the string and does not write it. The opener decides about
    // saving it, and the name in the details is likewise untouched.
    EXPECT_EQ("<missing>", Get("Multiuser Options", "User Handle"));
    EXPECT_EQ("Ann", Get("Avatar Info", "Name"));

    // Opened again, the boxes show what OK wrote.
    RunOptions(ini, "", [&](CMultiUserOptionsDlg& again) {
        EXPECT_FALSE(again.m_pVisible->GetValue());
        EXPECT_TRUE(again.m_pAudio->GetValue());
        EXPECT_TRUE(again.m_pText->GetValue());
        again.EndModal(wxID_CANCEL);
    });
}

// The handle box takes what the wire carries: 127 characters typed, and on OK at most 127
// bytes, cut at a whole character.
TEST_F(MuDialogs, TheHandleBoxTakesWhatTheWireCarries) {
    const std::string e = "\xC3\xA9";
    struct Case {
        const char* name;
        std::string typed, kept;
    };
    // The limit on typing counts characters, the limit on OK counts bytes. 126 letters and an é
    // are 127 characters, so the box takes them, but they make 128 bytes. Cutting at 127 would
    // split the é, so it goes whole and 126 letters remain. With 125 letters the total is exactly
    // 127 bytes and nothing is lost.
    const Case cases[] = {
        {"127 characters", std::string(127, 'h'), std::string(127, 'h')},
        {"130 characters", std::string(130, 'h'), std::string(127, 'h')},
        {"127 characters in 128 bytes", std::string(126, 'h') + e, std::string(126, 'h')},
        {"126 characters in 127 bytes", std::string(125, 'h') + e, std::string(125, 'h') + e},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMultiUserOptionsDlg dlg(nullptr, ini, "/usr/share");
        RunModal(dlg, [&] {
            // Typed a character at a time, as a person does.
            dlg.m_pUserHandle->Clear();
            for (const wxUniChar ch : wxString::FromUTF8(c.typed))
                dlg.m_pUserHandle->WriteText(wxString(ch));
            // Checked while the dialog is open, so it is the box itself that stops at 127: of 130
            // letters the last three are not taken in.
            EXPECT_LE(dlg.m_pUserHandle->GetValue().length(), 127u);
            Click(&dlg, wxID_OK);
        });
        EXPECT_EQ(dlg.m_strUserHandle, c.kept);
    }
}

TEST_F(MuDialogs, BrowsePutsTheChosenFileInTheAvatarFileBox) {
    std::string startDir, filter;
    // The file dialog is never really shown: the runner notes how it was set up and answers for
    // the user. Other dialogs are passed on to their own ShowModal, since the runner may be called
    // for them too.
    world::SetModalRunner([&](wxDialog& d) {
        auto* files = dynamic_cast<wxFileDialog*>(&d);
        if (!files) return d.ShowModal();
        startDir = files->GetDirectory().utf8_string();
        filter = files->GetWildcard().utf8_string();
        // The lambda's returns must have one type. ShowModal gives an int and wxID_CANCEL is an
        // enumerator, hence the conversion.
        return int(wxID_CANCEL);
    });
    RunOptions(ini, "", [&](CMultiUserOptionsDlg& dlg) {
        Click(&dlg, CMultiUserOptionsDlg::IDC_BROWSE);
        EXPECT_EQ("/usr/share", startDir);
        EXPECT_EQ("Vrml Files(*.wrl)|*.wrl|All Files (*.*)|*.*", filter);
        EXPECT_EQ("/tmp/ann.wrl", Text(dlg.m_pAvatarFile));  // cancelled: unchanged
        // The runner is replaced while the options dialog is still open, so the second click on
        // Browse meets a user who picks a file.
        world::SetModalRunner([&](wxDialog& d) {
            auto* files = dynamic_cast<wxFileDialog*>(&d);
            if (!files) return d.ShowModal();
            // The file is created before the dialog is pointed at it, so the path chosen names
            // something that exists.
            wxtest::WriteFile(dir.Path("robot.wrl"), wxtest::World(""));
            files->SetPath(wxString::FromUTF8(dir.Path("robot.wrl")));
            wxtest::Pump(20);
            return int(wxID_OK);
        });
        Click(&dlg, CMultiUserOptionsDlg::IDC_BROWSE);
        EXPECT_EQ(dir.Path("robot.wrl"), Text(dlg.m_pAvatarFile));
        dlg.EndModal(wxID_CANCEL);
    });
}

}  // namespace
