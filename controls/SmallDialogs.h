// Four small modal dialogs: movement speed, camera height, headlight intensity and
// the HTTP proxy. Each holds its value while it is open; the opener puts the current
// value in, runs it and, on wxID_OK only, takes the value out.
#pragma once
#include <functional>
#include <string>

#include <wx/dialog.h>

#include "controls/ValueRanges.h"

class wxButton;
class wxCommandEvent;
class wxKeyEvent;
class wxSlider;
class wxTextCtrl;
class CDunelView;

namespace controls {

// The value in the general format with `digits` significant digits, the decimal
// point always present and a lone point followed by 0: 8 -> "8.0", 10.3 (2) -> "10.0",
// 2.84 (2) -> "2.8".
std::string FormatStepValue(float value, int digits);
// C-library text-to-number conversion of at most 13 characters; no number gives 0.
float ParseStepValue(const std::string& text);

}  // namespace controls

// A number edited with an edit box and "+"/"-" buttons stepping by 0.5, kept within
// [min, max] by the buttons; OK checks the range.
class CStepValueDlg : public wxDialog {
public:
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    void OnIncrease(wxCommandEvent& event);
    void OnDecrease(wxCommandEvent& event);
    void OnChangeValue(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    wxTextCtrl* m_pEdit = nullptr;

protected:
    // range: the one table's entry for the value (controls/ValueRanges.h).
    CStepValueDlg(wxWindow* parent, const wxString& caption, float& field,
                  controls::ValueRange range, int stepDigits);
    void ShowValue(int digits);  // displays the field and reads it back

    float& m_field;
    float m_fOpened = 0.0f;  // the value when the dialog opened: Cancel restores it
    float m_min, m_max;
    int m_stepDigits;
};

class CMoveSpeedDlg : public CStepValueDlg {
public:
    CMoveSpeedDlg(float speed, wxWindow* parent);
    float m_fSpeed;
};

class CCameraHeightDlg : public CStepValueDlg {
public:
    // The value given is not used: the opener writes the current walk height into
    // m_fHeight before running the dialog.
    CCameraHeightDlg(float height, wxWindow* parent);
    float m_fHeight;
};

// No OK or Cancel: Escape, Enter or the close box end it. The slider (0..100) sets
// the headlight's intensity live, through m_onIntensity (the view's
// SetHeadlightIntensity), as the user moves it with the mouse or the keys.
class CHeadlightDlg : public wxDialog {
public:
    explicit CHeadlightDlg(wxWindow* parent);

    bool TransferDataToWindow() override;

    CDunelView* m_pView = nullptr;  // the view whose headlight the slider drives
    float m_fIntensity = 0.0f;      // 0..1; 0 when the headlight is off
    std::function<void(float)> m_onIntensity;

    wxSlider* m_pSlider = nullptr;

private:
    void OnSlider(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
};

class CProxyDlg : public wxDialog {
public:
    explicit CProxyDlg(wxWindow* parent);

    bool TransferDataToWindow() override;
    // Refuses a port that is not a number 1..65535 (an empty port is allowed).
    bool TransferDataFromWindow() override;

    std::string m_strPort;   // at most 6 characters
    std::string m_strProxy;  // at most 16 characters

    wxTextCtrl* m_pProxy = nullptr;
    wxTextCtrl* m_pPort = nullptr;
};

// Control ids.
enum {
    IDC_SPEED_EDIT = 1015,
    IDC_SPEED_LABEL = 1016,
    IDC_SPEED_PLUS = 1025,
    IDC_SPEED_MINUS = 1026,
    IDC_HEIGHT_EDIT = 1018,
    IDC_HEIGHT_LABEL = 1017,
    IDC_HEIGHT_PLUS = 1000,
    IDC_HEIGHT_MINUS = 1002,
    IDC_HEADLIGHT_SLIDER = 1089,
    IDC_PROXY_ADDRESS = 1036,
    IDC_PROXY_PORT = 1035,
};

namespace controls {

// Where a dialog's refusal goes (the framework's standard sentences); tests replace
// it through platform::SetMessageSink.
void ShowDataExchangeError(const std::string& text);

}  // namespace controls
