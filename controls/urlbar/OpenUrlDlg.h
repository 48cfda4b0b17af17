// The Open URL Location dialog (dialog 382): one URL of at most 255 characters.
#pragma once
#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

enum { IDC_OPEN_URL_EDIT = 1062 };

class COpenUrlDlg : public wxDialog {
public:
    explicit COpenUrlDlg(wxWindow* parent);
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    std::string m_strUrl;
    wxTextCtrl* m_pEdit = nullptr;
};
