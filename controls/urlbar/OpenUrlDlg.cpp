/*
 * Asks for one URL in a modal-style form whose text travels through m_strUrl. The caller fills
 * m_strUrl before the dialog opens, wxDialog copies it into the edit box on initialisation, and OK
 * copies the edited text back. Cancel skips the copy back, so m_strUrl keeps its earlier value.
 */
#include "controls/urlbar/OpenUrlDlg.h"

#include "controls/DialogUnits.h"
#include "platform/WxText.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
constexpr size_t kMaxUrl = 255;
}

// 240 x 50 dialog units: the label and the edit box in a row, OK and Cancel below.
COpenUrlDlg::COpenUrlDlg(wxWindow* parent) : wxDialog(parent, 382, "Open URL Location") {
    controls::SetDluClientSize(this, 240, 50);
    new wxStaticText(this, wxID_ANY, "&Location:", controls::DluPos(this, 7, 9),
                     controls::DluSize(this, 32, 8));
    m_pEdit = new wxTextCtrl(this, IDC_OPEN_URL_EDIT, "", controls::DluPos(this, 42, 7),
                             controls::DluSize(this, 191, 12));
    m_pEdit->SetMaxLength(kMaxUrl);
    auto* ok = new wxButton(this, wxID_OK, "OK", controls::DluPos(this, 129, 29),
                            controls::DluSize(this, 50, 14));
    new wxButton(this, wxID_CANCEL, "Cancel", controls::DluPos(this, 183, 29),
                 controls::DluSize(this, 50, 14));
    ok->SetDefault();
    m_pEdit->SetFocus();
}

bool COpenUrlDlg::TransferDataToWindow() {
    // ChangeValue, unlike SetValue, sends no text event. The selection made next lets the first
    // keystroke replace the old URL.
    m_pEdit->ChangeValue(platform::FromUtf8(m_strUrl.substr(0, kMaxUrl)));
    m_pEdit->SelectAll();
    return true;
}

bool COpenUrlDlg::TransferDataFromWindow() {
    m_strUrl = platform::ToUtf8(m_pEdit->GetValue()).substr(0, kMaxUrl);
    return true;
}
