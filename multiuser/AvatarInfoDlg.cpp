/*
 * Moves the ten profile details between the options file, a details array and two dialogs. Two
 * tables lay the dialogs out, and the field number in each row links its control to the array
 * slot, so the table order can differ from the field order. The read-only dialog takes its array
 * from an avatar; the edit dialog fills it from the file when shown and, on OK, takes the boxes
 * back in and writes the file. Text is cut to the wire's limit on its way into and out of the edit
 * boxes.
 */
#include "multiuser/AvatarInfoDlg.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/DialogUnits.h"
#include "multiuser/Avatar.h"
#include "multiuser/ReceivedText.h"
#include "platform/Ini.h"
#include "platform/WxText.h"

using controls::DluPos;
using controls::DluSize;

namespace {

// One detail's place in a dialog: its label and its box, in dialog units. The rows
// are in the order the boxes are laid out (and tabbed through), top to bottom.
struct DetailPlace {
    // Index into the details and control arrays, which are in field order: City is the fourth row
    // of both tables but slot 1.
    multiuser::MuProfileField field;
    int id;
    const char* label;
    int labelX, labelWidth;
    // The label shares this y, so a row has one vertical position for both its controls.
    int x, y, width;
};

const DetailPlace kShownPlaces[] = {
    {multiuser::MU_PROFILE_NAME, CAvatarInfoDlg::IDC_INFO_NAME, "Name:", 8, 46, 58, 15, 155},
    {multiuser::MU_PROFILE_COMPANY, CAvatarInfoDlg::IDC_INFO_COMPANY, "Company:", 8, 46, 58, 31,
     155},
    {multiuser::MU_PROFILE_STREET, CAvatarInfoDlg::IDC_INFO_STREET, "Street:", 8, 46, 58, 44, 155},
    {multiuser::MU_PROFILE_CITY, CAvatarInfoDlg::IDC_INFO_CITY, "City:", 8, 46, 58, 55, 48},
    {multiuser::MU_PROFILE_STATE, CAvatarInfoDlg::IDC_INFO_STATE, "State:", 108, 23, 133, 55, 30},
    {multiuser::MU_PROFILE_ZIPCODE, CAvatarInfoDlg::IDC_INFO_ZIP, "Zip:", 166, 15, 183, 55, 37},
    {multiuser::MU_PROFILE_WORK_PHONE, CAvatarInfoDlg::IDC_INFO_WORK_PHONE, "Work Ph:", 8, 46, 58,
     71, 48},
    {multiuser::MU_PROFILE_FAX, CAvatarInfoDlg::IDC_INFO_FAX, "Fax:", 108, 23, 133, 71, 85},
    {multiuser::MU_PROFILE_HOME_PHONE, CAvatarInfoDlg::IDC_INFO_HOME_PHONE, "Home Ph:", 8, 46, 58,
     84, 48},
    {multiuser::MU_PROFILE_EMAIL, CAvatarInfoDlg::IDC_INFO_EMAIL, "Email:", 108, 23, 133, 84, 85},
};

// Row order is also tab order. The mnemonics N, C, S, y, t, Z, W, F, H and E differ from each
// other and from the buttons' O and a; a new row needs a letter of its own.
const DetailPlace kEditPlaces[] = {
    {multiuser::MU_PROFILE_NAME, CAvatarInfoEditDlg::IDC_EDIT_NAME, "&Name:", 8, 42, 52, 11, 185},
    {multiuser::MU_PROFILE_COMPANY, CAvatarInfoEditDlg::IDC_EDIT_COMPANY, "&Company:", 8, 42, 52,
     28, 185},
    {multiuser::MU_PROFILE_STREET, CAvatarInfoEditDlg::IDC_EDIT_STREET, "&Street:", 8, 42, 52, 45,
     185},
    {multiuser::MU_PROFILE_CITY, CAvatarInfoEditDlg::IDC_EDIT_CITY, "Cit&y:", 8, 42, 52, 62, 62},
    {multiuser::MU_PROFILE_STATE, CAvatarInfoEditDlg::IDC_EDIT_STATE, "S&tate:", 117, 24, 142, 62,
     40},
    {multiuser::MU_PROFILE_ZIPCODE, CAvatarInfoEditDlg::IDC_EDIT_ZIP, "&Zip:", 189, 19, 209, 62,
     29},
    {multiuser::MU_PROFILE_WORK_PHONE, CAvatarInfoEditDlg::IDC_EDIT_WORK_PHONE, "&Work Ph:", 8, 42,
     52, 82, 49},
    {multiuser::MU_PROFILE_FAX, CAvatarInfoEditDlg::IDC_EDIT_FAX, "&Fax:", 117, 24, 142, 82, 62},
    {multiuser::MU_PROFILE_HOME_PHONE, CAvatarInfoEditDlg::IDC_EDIT_HOME_PHONE, "&Home Ph:", 8, 42,
     52, 98, 57},
    {multiuser::MU_PROFILE_EMAIL, CAvatarInfoEditDlg::IDC_EDIT_EMAIL, "&Email:", 117, 24, 142, 99,
     97},
};

// Another user's detail as a label shows it: on one line (the label's text is set as
// text, so '&' makes no mnemonic).
wxString ShownText(const std::string& value) {
    return platform::FromUtf8(multiuser::OneLine(value));
}

}  // namespace

multiuser::AvatarDetails multiuser::ReadAvatarDetails(const std::string& profilePath) {
    platform::IniFile ini(profilePath);
    ini.Load();  // an unreadable file reads as empty details
    AvatarDetails details;
    // One index picks both key and slot, so the key list must keep the order of the fields.
    for (int i = 0; i < multiuser::MU_PROFILE_COUNT; ++i)
        details[i] = ini.GetString(kAvatarInfoSection, multiuser::kMuProfileKeys[i]);
    return details;
}

bool multiuser::WriteAvatarDetails(const std::string& profilePath, const AvatarDetails& details) {
    platform::IniFile ini(profilePath);
    // The file holds every other option too: never write over one that could not be read.
    if (!ini.Load()) return false;
    // Empty values are set as well, so clearing a box replaces the old entry.
    for (int i = 0; i < multiuser::MU_PROFILE_COUNT; ++i)
        ini.SetString(kAvatarInfoSection, multiuser::kMuProfileKeys[i], details[i]);
    return ini.Save();
}

// ---- another user's details, read-only (dialog 538) -------------------------------------

CAvatarInfoDlg::CAvatarInfoDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Avatar Information") {
    controls::SetDluClientSize(this, 225, 118);
    for (const DetailPlace& p : kShownPlaces) {
        new wxStaticText(this, wxID_ANY, p.label, DluPos(this, p.labelX, p.y),
                         DluSize(this, p.labelWidth, 8), wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
        // Made empty and filled later, so the width must stay fixed and long text ends in an
        // ellipsis. City runs from 58 to 106 and the State label starts at 108: a growing text
        // would cover it.
        m_pTexts[p.field] =
            new wxStaticText(this, p.id, "", DluPos(this, p.x, p.y), DluSize(this, p.width, 8),
                             wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    }
    auto* ok = new wxButton(this, wxID_OK, "OK", DluPos(this, 83, 99), DluSize(this, 50, 14));
    ok->SetDefault();
    // There is no Cancel button, so Esc closes through OK.
    SetEscapeId(wxID_OK);
    Bind(wxEVT_INIT_DIALOG, &CAvatarInfoDlg::OnInit, this);
}

// Runs when the dialog is about to show, so m_pAvatar may be set after construction. The event is
// not skipped, which keeps wx's own handler from transferring the data a second time.
void CAvatarInfoDlg::OnInit(wxInitDialogEvent&) {
    OnInitDialog();
}

int CAvatarInfoDlg::OnInitDialog() {
    // Without an avatar, whatever the caller put in m_details is shown.
    if (m_pAvatar) m_details = m_pAvatar->m_profile;
    TransferDataToWindow();
    return 1;
}

bool CAvatarInfoDlg::TransferDataToWindow() {
    for (int i = 0; i < multiuser::MU_PROFILE_COUNT; ++i)
        if (m_pTexts[i]) m_pTexts[i]->SetLabelText(ShownText(m_details[i]));
    return true;
}

// ---- the own details, edited (dialog 539) ------------------------------------------------

CAvatarInfoEditDlg::CAvatarInfoEditDlg(wxWindow* parent, std::string profilePath)
    : wxDialog(parent, wxID_ANY, "Avatar Information "), m_strProfile(std::move(profilePath)) {
    controls::SetDluClientSize(this, 257, 146);
    for (const DetailPlace& p : kEditPlaces) {
        // Centres the label, 8 units high, on its box of 12: (12 - 8) / 2 = 2.
        new wxStaticText(this, wxID_ANY, p.label, DluPos(this, p.labelX, p.y + 2),
                         DluSize(this, p.labelWidth, 8));
        wxTextCtrl* edit =
            new wxTextCtrl(this, p.id, "", DluPos(this, p.x, p.y), DluSize(this, p.width, 12));
        // This limits typing and counts characters, while a UTF-8 "é" takes two bytes, so
        // TransferDataFromWindow cuts the text again.
        edit->SetMaxLength(multiuser::kAvatarDetailMax);
        m_pEdits[p.field] = edit;
    }
    auto* ok = new wxButton(this, wxID_OK, "&OK", DluPos(this, 57, 125), DluSize(this, 50, 14));
    new wxButton(this, wxID_CANCEL, "C&ancel", DluPos(this, 148, 125), DluSize(this, 50, 14));
    ok->SetDefault();
    Bind(wxEVT_INIT_DIALOG, &CAvatarInfoEditDlg::OnInit, this);
    // Replaces wx's own OK handling, which would validate, transfer and close by itself. Cancel
    // keeps the default and leaves the file alone.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

void CAvatarInfoEditDlg::OnInit(wxInitDialogEvent&) {
    OnInitDialog();
}

int CAvatarInfoEditDlg::OnInitDialog() {
    m_details = multiuser::ReadAvatarDetails(m_strProfile);
    TransferDataToWindow();
    return 1;
}

bool CAvatarInfoEditDlg::TransferDataToWindow() {
    // The length limit of a box does not hold for text set by code, hence the cut here.
    // ChangeValue sends no text event, unlike SetValue.
    for (int i = 0; i < multiuser::MU_PROFILE_COUNT; ++i)
        if (m_pEdits[i])
            m_pEdits[i]->ChangeValue(platform::FromUtf8OrLatin1(
                multiuser::CutUtf8(m_details[i], multiuser::kAvatarDetailMax)));
    return true;
}

bool CAvatarInfoEditDlg::TransferDataFromWindow() {
    for (int i = 0; i < multiuser::MU_PROFILE_COUNT; ++i)
        if (m_pEdits[i])
            m_details[i] = multiuser::CutUtf8(platform::ToUtf8(m_pEdits[i]->GetValue()),
                                              multiuser::kAvatarDetailMax);
    return true;
}

// A failed validation or transfer leaves the dialog open and the file untouched. EndModal only
// asks the modal loop to stop, so the write still runs before ShowModal returns to the caller.
void CAvatarInfoEditDlg::OnOK() {
    if (!Validate() || !TransferDataFromWindow()) return;
    EndModal(wxID_OK);
    multiuser::WriteAvatarDetails(m_strProfile, m_details);
}
