// The position description dialog: one description (at most 80 characters) for Add
// View and for the positions dialog's Edit, Insert and Add. The record's dwell, flight
// durations and ease flags ride through it unchanged.
#pragma once
#include <string>

#include <wx/dialog.h>

class wxTextCtrl;
class CCameraPosition;
class SoMfcViewer;

enum { IDD_POSITION_DESCRIPTION = 317, IDC_POSITION_DESCRIPTION = 1031 };

class CPositionDescDlg : public wxDialog {
public:
    // Always made without a parent window.
    CPositionDescDlg();

    bool TransferDataToWindow() override;
    // Refuses a description longer than 80 characters.
    bool TransferDataFromWindow() override;

    // A new position (the caller owns it) at the viewer's camera, with the dialog's
    // description, dwell, durations and ease flags.
    CCameraPosition* NewPosition(SoMfcViewer* viewer) const;

    static constexpr int kMaxDescription = 80;

    std::string m_strDescription;
    float m_fDwell = 1.0f;
    float m_fNextDuration = 3.0f;
    float m_fPrevDuration = 3.0f;
    int m_bEaseA = 1;
    int m_bEaseB = 1;

    wxTextCtrl* m_pEdit = nullptr;
};
