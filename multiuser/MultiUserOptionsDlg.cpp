/*
 * Lets the user edit the remembered server list, the handle, the avatar file and three incoming
 * switches, with the options file as the store. On opening, the member strings go to the controls
 * first, then the switches and the list are read from the file. Add and Delete change g_serverList
 * and try to write it out at once, so Cancel does not undo them. The other fields are taken from
 * the controls only on OK, which saves the switches and leaves the handle and avatar file in the
 * members for the opener.
 */
#include "multiuser/MultiUserOptionsDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>

#include "controls/DialogUnits.h"
#include "controls/OptionsFile.h"
#include "multiuser/AvatarInfoDlg.h"
#include "platform/Ini.h"
#include "platform/Text.h"
#include "platform/WxText.h"
#include "world/commands/ModalRunner.h"

using controls::DluPos;
using controls::DluSize;

// Outlives the dialog: OnInitDialog replaces its contents at each opening. It keeps the file's
// order, with later additions at the end, while the combo box shows the same addresses sorted.
std::vector<std::string> g_serverList;

namespace {

constexpr const char* kServerCountKey = "ServerCount";
constexpr const char* kVisibleKey = "AvatarVisibilityState";
constexpr const char* kAudioKey = "AvatarAudioState";
constexpr const char* kTextKey = "AvatarTextState";

std::string ServerKey(size_t n) {
    return "Server" + std::to_string(n);
}

// The highest n of a "Server<n>" key in the section: a count past it names nothing, so
// a huge "ServerCount" costs no more than the keys that are there.
size_t HighestServerKey(const platform::IniFile& ini) {
    size_t highest = 0;
    for (const std::string& key : ini.Keys(kSectionMultiuserAlt)) {
        // At least one character must follow the six of "Server", or there would be no number to
        // read.
        if (key.size() <= 6 || !platform::EqualNoCase(key.substr(0, 6), "Server")) continue;
        const std::string digits = key.substr(6);
        // Nine digits at most keep the value (up to 999999999) within 32 bits. The digit test also
        // drops "ServerCount", which passes the prefix test above.
        if (digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        highest = std::max(highest, size_t(std::strtoul(digits.c_str(), nullptr, 10)));
    }
    return highest;
}

}  // namespace

// Keys are numbered from 1. With ServerCount=5 and Server3 as the highest key, the loop ends at 3;
// if Server2 is empty, the result holds two addresses, so a place in the list need not match a
// key's number.
std::vector<std::string> multiuser::ReadServerList(const std::string& profilePath) {
    platform::IniFile ini(profilePath);
    ini.Load();
    const int count = ini.GetInt(kSectionMultiuserAlt, kServerCountKey, 0);
    std::vector<std::string> list;
    // Must come before the cast below, where a negative count would become a huge size_t.
    if (count <= 0) return list;
    const size_t last = std::min(size_t(count), HighestServerKey(ini));
    for (size_t i = 1; i <= last; ++i) {
        std::string address = ini.GetString(kSectionMultiuserAlt, ServerKey(i));
        if (!address.empty()) list.push_back(std::move(address));
    }
    return list;
}

bool multiuser::WriteServerList(const std::string& profilePath,
                                const std::vector<std::string>& list) {
    platform::IniFile ini(profilePath);
    // The file is loaded before anything is set, and a failed load ends here, before Save could
    // replace the file's contents.
    if (!ini.Load()) return false;
    for (size_t i = 0; i < list.size(); ++i)
        ini.SetString(kSectionMultiuserAlt, ServerKey(i + 1), list[i]);
    // The count is what retires old keys: when a list of three shrinks to two, Server3 stays in
    // the file, but ReadServerList stops at 2.
    ini.SetInt(kSectionMultiuserAlt, kServerCountKey, int(list.size()));
    return ini.Save();
}

CMultiUserOptionsDlg::CMultiUserOptionsDlg(wxWindow* parent, std::string profilePath,
                                           std::string installDir)
    : wxDialog(parent, wxID_ANY, "Multi-User Options"),
      m_strProfile(std::move(profilePath)),
      m_strInstallDir(std::move(installDir)) {
    controls::SetDluClientSize(this, 277, 191);
    new wxStaticBox(this, wxID_ANY, "Server Information", DluPos(this, 5, 2),
                    DluSize(this, 267, 61));
    new wxStaticText(this, wxID_ANY, "Tolmen &Server Address:", DluPos(this, 13, 15),
                     DluSize(this, 120, 8));
    // Because the box sorts its entries, an index in it is not an index into g_serverList; entries
    // are matched by text instead.
    m_pServer = new wxComboBox(this, IDC_SERVER, "", DluPos(this, 13, 26), DluSize(this, 251, 12),
                               0, nullptr, wxCB_DROPDOWN | wxCB_SORT);
    auto* add =
        new wxButton(this, IDC_ADD_SERVER, "&Add", DluPos(this, 13, 43), DluSize(this, 50, 14));
    new wxButton(this, IDC_DELETE_SERVER, "&Delete", DluPos(this, 68, 43), DluSize(this, 50, 14));

    new wxStaticBox(this, wxID_ANY, "Incoming Avatar State", DluPos(this, 5, 65),
                    DluSize(this, 267, 28));
    m_pVisible = new wxCheckBox(this, IDC_INCOMING_VISIBLE, "&Visibility", DluPos(this, 25, 79),
                                DluSize(this, 60, 10));
    m_pAudio = new wxCheckBox(this, IDC_INCOMING_AUDIO, "A&udio Chat", DluPos(this, 110, 79),
                              DluSize(this, 60, 10));
    m_pText = new wxCheckBox(this, IDC_INCOMING_TEXT, "&Text Chat", DluPos(this, 192, 79),
                             DluSize(this, 60, 10));

    new wxStaticBox(this, wxID_ANY, "User Setup", DluPos(this, 5, 97), DluSize(this, 267, 69));
    new wxStaticText(this, wxID_ANY, "User &Handle:", DluPos(this, 11, 111), DluSize(this, 74, 8));
    m_pUserHandle =
        new wxTextCtrl(this, IDC_USER_HANDLE, "", DluPos(this, 11, 121), DluSize(this, 74, 12));
    // This limit counts characters, not bytes, so TransferDataFromWindow cuts the handle again.
    m_pUserHandle->SetMaxLength(multiuser::kUserHandleMax);
    new wxStaticText(this, wxID_ANY, "Avatar &File:", DluPos(this, 11, 136), DluSize(this, 74, 8));
    m_pAvatarFile =
        new wxTextCtrl(this, IDC_AVATAR_FILE, "", DluPos(this, 11, 145), DluSize(this, 199, 15));
    m_pAvatarFile->SetMaxLength(multiuser::kAvatarFileMax);
    new wxButton(this, IDC_BROWSE, "&Browse...", DluPos(this, 215, 147), DluSize(this, 50, 12));

    m_pOkButton = new wxButton(this, wxID_OK, "&OK", DluPos(this, 86, 171), DluSize(this, 50, 14));
    m_pCancelButton =
        new wxButton(this, wxID_CANCEL, "&Cancel", DluPos(this, 139, 171), DluSize(this, 50, 14));
    // Enter in the server box adds the address, as the template's default button does.
    add->SetDefault();

    Bind(wxEVT_INIT_DIALOG, &CMultiUserOptionsDlg::OnInit, this);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddServer(); }, IDC_ADD_SERVER);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteServer(); }, IDC_DELETE_SERVER);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, IDC_BROWSE);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    // The three switch handlers flip a flag rather than read the box, so flag and box must start
    // out equal; OnInitDialog sets both. TransferDataFromWindow reads the boxes again on OK.
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_bIncomingVisible = !m_bIncomingVisible; },
        IDC_INCOMING_VISIBLE);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_bIncomingAudio = !m_bIncomingAudio; },
        IDC_INCOMING_AUDIO);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_bIncomingText = !m_bIncomingText; },
        IDC_INCOMING_TEXT);
}

// The event is not skipped, so the default wxWidgets handler, which would call
// TransferDataToWindow, does not run; OnInitDialog makes that call itself.
void CMultiUserOptionsDlg::OnInit(wxInitDialogEvent&) {
    OnInitDialog();
}

int CMultiUserOptionsDlg::OnInitDialog() {
    TransferDataToWindow();
    platform::IniFile ini(m_strProfile);
    ini.Load();
    // The values in the file replace whatever the opener put in the three flags. With no key
    // present, visibility and text are on and audio is off.
    m_bIncomingVisible = ini.GetInt(kSectionMultiuserAlt, kVisibleKey, 1) != 0;
    m_bIncomingAudio = ini.GetInt(kSectionMultiuserAlt, kAudioKey, 0) != 0;
    m_bIncomingText = ini.GetInt(kSectionMultiuserAlt, kTextKey, 1) != 0;
    // SetValue on a check box sends no wxEVT_CHECKBOX, so filling the boxes does not set off the
    // handlers that flip the flags.
    m_pVisible->SetValue(m_bIncomingVisible != 0);
    m_pAudio->SetValue(m_bIncomingAudio != 0);
    m_pText->SetValue(m_bIncomingText != 0);

    g_serverList = multiuser::ReadServerList(m_strProfile);
    FillServerBox();
    if (!m_strServer.empty()) {
        // Here the whole address must match, unlike in OnAddServer, so the current server joins
        // the list even when a longer entry contains it.
        if (std::find(g_serverList.begin(), g_serverList.end(), m_strServer) ==
            g_serverList.end()) {
            g_serverList.push_back(m_strServer);
            m_pServer->Append(platform::FromUtf8OrLatin1(m_strServer));
            multiuser::WriteServerList(m_strProfile, g_serverList);
        }
        // Looked up by text after any append, since sorting decides where the entry lands; the
        // match is case-sensitive, as in the list search.
        const int at = m_pServer->FindString(platform::FromUtf8OrLatin1(m_strServer), true);
        if (at != wxNOT_FOUND) m_pServer->SetSelection(at);
    }
    return 1;
}

bool CMultiUserOptionsDlg::TransferDataToWindow() {
    // ChangeValue sets the text without sending a text event, which SetValue would do.
    m_pAvatarFile->ChangeValue(platform::FromUtf8OrLatin1(m_strAvatarFile));
    m_pUserHandle->ChangeValue(platform::FromUtf8OrLatin1(m_strUserHandle));
    m_pServer->ChangeValue(platform::FromUtf8OrLatin1(m_strServer));
    m_pVisible->SetValue(m_bIncomingVisible != 0);
    m_pAudio->SetValue(m_bIncomingAudio != 0);
    m_pText->SetValue(m_bIncomingText != 0);
    return true;
}

bool CMultiUserOptionsDlg::TransferDataFromWindow() {
    m_strAvatarFile = platform::ToUtf8(m_pAvatarFile->GetValue());
    // The limit is in bytes of UTF-8: 127 two-byte letters fit the control but make 254 bytes, so
    // the handle has to be cut after conversion.
    m_strUserHandle =
        multiuser::CutUtf8(platform::ToUtf8(m_pUserHandle->GetValue()), multiuser::kUserHandleMax);
    m_strServer = ServerText();
    m_bIncomingVisible = m_pVisible->GetValue() ? 1 : 0;
    m_bIncomingAudio = m_pAudio->GetValue() ? 1 : 0;
    m_bIncomingText = m_pText->GetValue() ? 1 : 0;
    return true;
}

// Add, Delete and OK all take the address through here, so they see the same cut text. If Delete
// compared the uncut text, it would not find an overlong address that Add had stored cut.
std::string CMultiUserOptionsDlg::ServerText() const {
    return multiuser::CutUtf8(platform::ToUtf8(m_pServer->GetValue()), multiuser::kServerTextMax);
}

void CMultiUserOptionsDlg::FillServerBox() {
    m_pServer->Clear();
    for (const std::string& address : g_serverList)
        m_pServer->Append(platform::FromUtf8OrLatin1(address));
}

void CMultiUserOptionsDlg::OnAddServer() {
    const std::string text = ServerText();
    // Searching for an empty string succeeds in any entry, but an empty list has none to stop it,
    // so a blank address would be stored there.
    if (text.empty()) return;
    // An address already listed that holds the text (as a part of it) keeps it out.
    for (size_t i = g_serverList.size(); i >= 1; --i)
        if (g_serverList[i - 1].find(text) != std::string::npos) return;
    // The containment test works one way only: with "abc" listed, "ab" is refused but "abcd" is
    // added.
    m_pServer->Append(platform::FromUtf8OrLatin1(text));
    g_serverList.push_back(text);
    multiuser::WriteServerList(m_strProfile, g_serverList);
}

void CMultiUserOptionsDlg::OnDeleteServer() {
    if (g_serverList.empty()) return;
    const std::string text = ServerText();
    // Needs the exact address and removes only its first occurrence. Text that is not listed
    // removes nothing, though the box is still refilled and the list written.
    const auto at = std::find(g_serverList.begin(), g_serverList.end(), text);
    if (at != g_serverList.end()) g_serverList.erase(at);
    FillServerBox();
    multiuser::WriteServerList(m_strProfile, g_serverList);
    // Selects the first address in sorted order, which need not be the first in g_serverList.
    if (m_pServer->GetCount() > 0) m_pServer->SetSelection(0);
}

void CMultiUserOptionsDlg::OnBrowse() {
    wxFileDialog dlg(this, wxFileSelectorPromptStr, platform::FromUtf8OrLatin1(m_strInstallDir), "",
                     "Vrml Files(*.wrl)|*.wrl|All Files (*.*)|*.*", wxFD_OPEN);
    if (world::RunModal(dlg) != wxID_OK) return;
    // Only the control changes; m_strAvatarFile gets the path on OK, so cancelling the options
    // dialog drops the choice.
    m_pAvatarFile->ChangeValue(dlg.GetPath());
}

void CMultiUserOptionsDlg::OnOK() {
    if (!Validate() || !TransferDataFromWindow()) return;
    // The running program takes the new switches before the file is touched, so they apply even
    // when it cannot be loaded.
    g_avatarAudioState = m_bIncomingAudio;
    g_avatarVisibleState = m_bIncomingVisible;
    g_avatarTextState = m_bIncomingText;
    platform::IniFile ini(m_strProfile);
    // Loaded afresh because Add or Delete may have saved the file since OnInitDialog read it;
    // saving a copy from that time would bring the old server list back.
    if (ini.Load()) {
        ini.SetInt(kSectionMultiuserAlt, kVisibleKey, m_bIncomingVisible);
        ini.SetInt(kSectionMultiuserAlt, kAudioKey, m_bIncomingAudio);
        ini.SetInt(kSectionMultiuserAlt, kTextKey, m_bIncomingText);
        ini.Save();
    }
    EndModal(wxID_OK);
}
