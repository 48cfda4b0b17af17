// The personal details of a user: shown read-only for another user (dialog 538, from
// the travelers tree's menu), edited for the own user (dialog 539, the Avatar
// Information command). The own details live in "Avatar Info" of the options file and go
// to the media server at login.
#pragma once
#include <array>
#include <string>

#include <wx/dialog.h>

#include "multiuser/MuProtocol.h"
#include "platform/Text.h"

class CAvatar;
class wxInitDialogEvent;
class wxStaticText;
class wxTextCtrl;

namespace multiuser {

// The options file's section of the own details; the keys are kMuProfileKeys.
constexpr const char* kAvatarInfoSection = "Avatar Info";
// The wire refuses longer strings, so a longer detail would make others drop the own
// user's announcement.
constexpr int kAvatarDetailMax = int(kMuMaxStringLength);
using AvatarDetails = std::array<std::string, multiuser::MU_PROFILE_COUNT>;

using platform::CutUtf8;

}  // namespace multiuser

class CAvatarInfoDlg : public wxDialog {
public:
    enum {
        IDC_INFO_NAME = 1105,
        IDC_INFO_COMPANY = 1106,
        IDC_INFO_STREET = 1110,
        IDC_INFO_CITY = 1111,
        IDC_INFO_STATE = 1112,
        IDC_INFO_ZIP = 1113,
        IDC_INFO_EMAIL = 1115,
        IDC_INFO_WORK_PHONE = 1116,
        IDC_INFO_HOME_PHONE = 1117,
        IDC_INFO_FAX = 1118,
    };
    explicit CAvatarInfoDlg(wxWindow* parent);

    // Copies the avatar's details (when one is set) and shows them; 1.
    int OnInitDialog();
    bool TransferDataToWindow() override;

    // In multiuser::MuProfileField order.
    multiuser::AvatarDetails m_details;
    CAvatar* m_pAvatar = nullptr;
    std::array<wxStaticText*, multiuser::MU_PROFILE_COUNT> m_pTexts{};

private:
    void OnInit(wxInitDialogEvent& event);
};

class CAvatarInfoEditDlg : public wxDialog {
public:
    enum {
        IDC_EDIT_STREET = 1037,
        IDC_EDIT_CITY = 1119,
        IDC_EDIT_STATE = 1120,
        IDC_EDIT_ZIP = 1121,
        IDC_EDIT_WORK_PHONE = 1122,
        IDC_EDIT_FAX = 1123,
        IDC_EDIT_HOME_PHONE = 1124,
        IDC_EDIT_EMAIL = 1125,
        IDC_EDIT_NAME = 1126,
        IDC_EDIT_COMPANY = 1127,
    };
    // profilePath: the options file ("TOLMEN.INI" in the config folder).
    CAvatarInfoEditDlg(wxWindow* parent, std::string profilePath);

    // Reads the details from the options file and shows them; 1.
    int OnInitDialog();
    // Takes the edit boxes in and closes the dialog, then writes all ten keys.
    void OnOK();
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    multiuser::AvatarDetails m_details;
    std::string m_strProfile;
    std::array<wxTextCtrl*, multiuser::MU_PROFILE_COUNT> m_pEdits{};

private:
    void OnInit(wxInitDialogEvent& event);
};

namespace multiuser {

// The own details as the options file holds them (empty where a key is missing).
AvatarDetails ReadAvatarDetails(const std::string& profilePath);
// Writes all ten keys (empty values too); false when the file could not be read or
// written (nothing is written over a file that could not be read).
bool WriteAvatarDetails(const std::string& profilePath, const AvatarDetails& details);

}  // namespace multiuser
