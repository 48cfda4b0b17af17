/*
 * Edits one line of text and can turn it, together with timing values held beside it, into a new
 * camera position. Callers fill the public fields before showing the dialog; wx copies the
 * description into the edit control on opening and back on OK, after which the fields can be read.
 */
#include "controls/positions/PositionDescDlg.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/DialogUnits.h"
#include "controls/SmallDialogs.h"
#include "platform/TextUndo.h"
#include "world/positions/Positions.h"

CPositionDescDlg::CPositionDescDlg() : wxDialog(nullptr, wxID_ANY, "VRML Position Description") {
    controls::SetDluClientSize(this, 174, 61);
    new wxStaticText(this, wxID_ANY, "&Description:", controls::DluPos(this, 5, 6),
                     controls::DluSize(this, 68, 9));
    m_pEdit = new wxTextCtrl(this, IDC_POSITION_DESCRIPTION, "", controls::DluPos(this, 5, 17),
                             controls::DluSize(this, 165, 12));
    m_pEdit->SetMaxLength(kMaxDescription);
    auto* ok = new wxButton(this, wxID_OK, "&OK", controls::DluPos(this, 35, 41),
                            controls::DluSize(this, 50, 14));
    new wxButton(this, wxID_CANCEL, "&Cancel", controls::DluPos(this, 88, 41),
                 controls::DluSize(this, 50, 14));
    ok->SetDefault();
    m_pEdit->SetFocus();
    // Opened outside the modal runner (from the positions dialog): its own undo.
    platform::KeepOneUndo(m_pEdit);
}

// ChangeValue sets the text without sending a text-changed event.
bool CPositionDescDlg::TransferDataToWindow() {
    m_pEdit->ChangeValue(wxString::FromUTF8(m_strDescription.c_str()));
    return true;
}

bool CPositionDescDlg::TransferDataFromWindow() {
    const wxString text = m_pEdit->GetValue();
    // SetMaxLength limits typing, not text set by the program, so the length is checked again. It
    // counts characters, not UTF-8 bytes: 80 letters "é" pass and are stored as 160 bytes.
    // Returning false keeps the dialog open.
    if (text.length() > static_cast<size_t>(kMaxDescription)) {
        controls::ShowDataExchangeError("Enter no more than 80 characters.");
        m_pEdit->SetFocus();
        return false;
    }
    m_strDescription = std::string(text.utf8_str());
    return true;
}

// Unless the caller changed them, the timing fields hold the class defaults: dwell 1 s, flights 3
// s each way.
CCameraPosition* CPositionDescDlg::NewPosition(SoMfcViewer* viewer) const {
    auto* p = new CCameraPosition;
    p->SetDescription(m_strDescription);
    p->CaptureFromViewer(viewer);
    p->m_dwell = m_fDwell;
    p->m_nextDuration = m_fNextDuration;
    p->m_prevDuration = m_fPrevDuration;
    p->m_bEaseA = m_bEaseA;
    p->m_bEaseB = m_bEaseB;
    return p;
}
