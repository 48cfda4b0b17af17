// The multi-user options (dialog 435): the media server's address from the remembered
// server list, the own user handle and avatar file, and the switches a newly arrived
// user takes. The opener fills the four strings from the application's options and,
// on OK, copies them back and saves the options.
#pragma once
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "multiuser/MuProtocol.h"

class wxButton;
class wxCheckBox;
class wxComboBox;
class wxInitDialogEvent;
class wxTextCtrl;

// The remembered server addresses ("ServerCount" and "Server1", "Server2", ... of the
// multi-user section of the options file).
extern std::vector<std::string> g_serverList;

namespace multiuser {

// The longest address the server box takes (its edit text is read with a 255-byte
// buffer that ends in a NUL).
constexpr size_t kServerTextMax = 254;
// The handle goes to every user as a wire string: at most 127 bytes (MuWireString).
constexpr int kUserHandleMax = int(kMuMaxStringLength);
// The avatar file is at most this long.
constexpr int kAvatarFileMax = 128;

// The remembered addresses in the options file, in order, without empty entries.
std::vector<std::string> ReadServerList(const std::string& profilePath);
// Writes "Server1" .. "Server<n>" and "ServerCount" = n; keys past n stay. False when
// the file could not be read or written.
bool WriteServerList(const std::string& profilePath, const std::vector<std::string>& list);

}  // namespace multiuser

class CMultiUserOptionsDlg : public wxDialog {
public:
    enum {
        IDC_ADD_SERVER = 3,
        IDC_DELETE_SERVER = 4,
        IDC_BROWSE = 1064,
        IDC_USER_HANDLE = 1072,
        IDC_AVATAR_FILE = 1073,
        IDC_SERVER = 1090,
        IDC_INCOMING_VISIBLE = 1137,
        IDC_INCOMING_AUDIO = 1138,
        IDC_INCOMING_TEXT = 1139,
    };
    // profilePath: the options file; installDir: where Browse starts.
    CMultiUserOptionsDlg(wxWindow* parent, std::string profilePath, std::string installDir);

    // Reads the incoming defaults and the server list from the options file and fills
    // the controls; the given server joins the list when it is not in it. 1.
    int OnInitDialog();
    void OnAddServer();
    void OnDeleteServer();
    void OnBrowse();
    // Takes the controls in, sets and writes the incoming defaults, closes with OK.
    void OnOK();
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    wxButton* m_pCancelButton = nullptr;
    wxButton* m_pOkButton = nullptr;
    std::string m_strAvatarFile;
    std::string m_strUserHandle;
    std::string m_strDownloadDir;  // not shown
    std::string m_strServer;
    int m_bIncomingAudio = 0;
    int m_bIncomingText = 0;
    int m_bIncomingVisible = 0;

    std::string m_strProfile;
    std::string m_strInstallDir;
    wxComboBox* m_pServer = nullptr;
    wxTextCtrl* m_pUserHandle = nullptr;
    wxTextCtrl* m_pAvatarFile = nullptr;
    wxCheckBox* m_pVisible = nullptr;
    wxCheckBox* m_pAudio = nullptr;
    wxCheckBox* m_pText = nullptr;

private:
    void OnInit(wxInitDialogEvent& event);
    std::string ServerText() const;
    void FillServerBox();
};
