// The "Navigation and Rendering Options" dialog (resource 369): the still and
// in-motion draw styles with their texture mapping, collision, gravity, throttle,
// and the movement speed, motion sensitivity and camera height, each number with a
// spinner beside it. The opener fills the fields, runs it and, on wxID_OK only,
// takes the fields out (FillOptionsDlg and SettingsAfterOk below do both).
#pragma once
#include <string>

#include <wx/dialog.h>

#include "world/ViewingSettings.h"

class wxCheckBox;
class wxChoice;
class wxTextCtrl;
class CValueSpinner;

enum {
    IDD_VIEWING_OPTIONS = 369,
    IDC_OPTIONS_STILL_TEXTURE = 1040,
    IDC_OPTIONS_MOTION_TEXTURE = 1041,
    IDC_OPTIONS_COLLISION = 1044,
    IDC_OPTIONS_GRAVITY = 1045,
    IDC_OPTIONS_THROTTLE = 1046,
    IDC_OPTIONS_STILL_STYLE = 1047,
    IDC_OPTIONS_MOTION_STYLE = 1048,
    IDC_OPTIONS_SPEED = 1049,
    IDC_OPTIONS_SENSITIVITY = 1050,
    IDC_OPTIONS_HEIGHT = 1018,
    IDC_SPIN_SPEED = 26500,
    IDC_SPIN_SENSITIVITY = 26501,
    IDC_SPIN_HEIGHT = 26502,
};

class COptionsDlg : public wxDialog {
public:
    explicit COptionsDlg(wxWindow* parent = nullptr);

    // Fields into the controls, then the spinners take their values.
    bool TransferDataToWindow() override;
    // Controls into the fields, in the order below. A number the user changed must
    // read whole and lie in its range, else OK is refused with the standard message
    // and the focus goes to that field; a number left as it was shown is taken back
    // exactly as it was given.
    bool TransferDataFromWindow() override;

    // Fields, in the order of their exchange.
    float m_fCameraHeight = 0.0f;
    int m_bCollision = 0;
    int m_bGravity = 0;
    float m_fMotionSensitivity = 0.0f;
    float m_fMovementSpeed = 0.0f;
    int m_bStillTexture = 0;
    int m_bThrottle = 0;
    std::string m_strMotionStyle;
    std::string m_strStillStyle;
    int m_bMotionTexture = 0;
    CValueSpinner* m_spinSensitivity = nullptr;
    CValueSpinner* m_spinSpeed = nullptr;
    CValueSpinner* m_spinHeight = nullptr;

    // The controls.
    wxChoice* m_pStillStyle = nullptr;
    wxChoice* m_pMotionStyle = nullptr;
    wxCheckBox* m_pStillTexture = nullptr;
    wxCheckBox* m_pMotionTexture = nullptr;
    wxCheckBox* m_pCollision = nullptr;
    wxCheckBox* m_pGravity = nullptr;
    wxCheckBox* m_pThrottle = nullptr;
    wxTextCtrl* m_pSpeed = nullptr;
    wxTextCtrl* m_pSensitivity = nullptr;
    wxTextCtrl* m_pHeight = nullptr;

private:
    // A number field as it was loaded, so OK can tell whether the user changed it.
    struct Shown {
        std::string text;
        float value = 0.0f;
    };
    Shown m_shownSpeed, m_shownSensitivity, m_shownHeight;
};

namespace controls {

// The entries of both draw-style lists with the DrawStyle codes they stand for, in
// the order the lists are filled (the lists sort them).
struct DrawStyleEntry {
    const char* name;
    int code;
};
extern const DrawStyleEntry kDrawStyleEntries[5];

// The list name of a draw-style code; "Smooth Shading" for a code no entry names
// (0 texture mapping, 9 antialiased, and the codes only the options file gives).
std::string DrawStyleListName(int code);
// The code of a list name; false for any other text.
bool DrawStyleCode(const std::string& name, int& code);

// Fills the dialog's fields from the settings.
void FillOptionsDlg(const world::ViewingSettings& now, COptionsDlg& dlg);

// The settings after OK. What the user left as it was shown stays exactly as it was:
// a draw style whose list still shows the name it opened with keeps its code (so an
// antialiased or texture-mapped style is not turned into smooth shading), and a
// texture check box left alone keeps its quality. A changed list takes its entry's
// code, a changed check box the quality 0.1 (on) or 0 (off).
world::ViewingSettings SettingsAfterOk(const world::ViewingSettings& before,
                                       const COptionsDlg& dlg);

}  // namespace controls
