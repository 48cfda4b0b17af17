/*
 * Builds the controls of four small dialogs and moves values between the controls and the dialogs'
 * members. In the two stepping dialogs, button steps and edits write straight into the derived
 * class's member through a reference, so that member is provisional until OK checks the text or
 * Cancel puts the opening value back. Numbers are read leniently while editing and strictly on OK.
 * The headlight dialog passes slider moves to a callback at once and undoes nothing, while the
 * proxy dialog changes its members only after the port has passed.
 */
#include "controls/SmallDialogs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <wx/button.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/DialogUnits.h"
#include "controls/ValueRanges.h"
#include "platform/MessageBox.h"
#include "platform/WxText.h"

using platform::FromUtf8;
using platform::ToUtf8;

namespace {

// Strict float reading for OK: the whole text (blanks around allowed) is a number.
bool ParseWhole(const std::string& text, float& out) {
    const char* s = text.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so an old ERANGE would refuse a
    // good number.
    errno = 0;
    const double d = std::strtod(s, &end);
    // Text with no number, such as an empty field, leaves end at s; 1e999 is refused as an
    // overflow.
    if (end == s || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0') return false;
    out = float(d);
    // An infinity passes this test and is left to the caller's range check.
    return out == out;  // not NaN
}

// Text of blanks only comes out empty, since the two scans stop where they meet.
std::string Trimmed(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

}  // namespace

void controls::ShowDataExchangeError(const std::string& text) {
    platform::MessageBox(text, "", platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

std::string controls::FormatStepValue(float value, int digits) {
    // Halves round away from zero, as the classic conversion does (the C library's
    // round-to-even would keep 100.5 at "100", so "+" could never pass 100).
    double d = double(value);
    // The nudge is relative and tiny: at 3 digits the tie 100.5 prints as 101, while 100.4 still
    // prints as 100.
    d += d * 1e-12;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, d);
    std::string s = buf;
    // The n keeps inf and nan free of a point. 1000 at 3 digits prints as 1e+03 and becomes
    // 1.e+03, which still reads back as 1000.
    if (s.find_first_of(".eEn") == std::string::npos)
        s += '.';  // keep the point
    else if (s.find('.') == std::string::npos && s.find_first_of("eE") != std::string::npos)
        s.insert(s.find_first_of("eE"), ".");
    if (!s.empty() && s.back() == '.') s += '0';
    return s;
}

// atof stops at the first character that does not fit, so 2.5x gives 2.5 while the user is still
// typing.
float controls::ParseStepValue(const std::string& text) {
    return float(std::atof(text.substr(0, 13).c_str()));
}

// ---- stepping dialogs ---------------------------------------------------------------

CStepValueDlg::CStepValueDlg(wxWindow* parent, const wxString& caption, float& field,
                             controls::ValueRange range, int stepDigits)
    : wxDialog(parent, wxID_ANY, caption),
      m_field(field),
      m_min(range.min),
      m_max(range.max),
      m_stepDigits(stepDigits) {}

bool CStepValueDlg::TransferDataToWindow() {
    // Taken before ShowValue, which rounds the field itself: 2.347 opens as 2.35, and Cancel must
    // still give back 2.347.
    m_fOpened = m_field;
    ShowValue(3);
    return true;
}

// The field ends up equal to the text on display, so rounding carries into the next step: speed
// 2.84 plus 0.5 shows 3.3, and the next step starts from 3.3. ChangeValue sends no text event, so
// OnChangeValue does not run from here.
void CStepValueDlg::ShowValue(int digits) {
    m_pEdit->ChangeValue(FromUtf8(controls::FormatStepValue(m_field, digits)));
    m_field = controls::ParseStepValue(ToUtf8(m_pEdit->GetValue()));
}

void CStepValueDlg::OnIncrease(wxCommandEvent&) {
    // Written as a negation so that NaN stops here too.
    if (!(m_field < m_max)) return;
    // A step that would pass the limit lands on it: speed 9.8 goes to 10, not 10.3.
    m_field = m_field + 0.5f > m_max ? m_max : m_field + 0.5f;
    ShowValue(m_stepDigits);
}

void CStepValueDlg::OnDecrease(wxCommandEvent&) {
    if (!(m_field > m_min)) return;
    // Likewise 0.4 goes to 0.1, not -0.1.
    m_field = m_field - 0.5f < m_min ? m_min : m_field - 0.5f;
    ShowValue(m_stepDigits);
}

// Keeps the field current so that the buttons step from the typed number. Nothing is checked yet:
// an emptied box makes the field 0 until more is typed.
void CStepValueDlg::OnChangeValue(wxCommandEvent&) {
    m_field = controls::ParseStepValue(ToUtf8(m_pEdit->GetValue()));
}

void CStepValueDlg::OnCancel(wxCommandEvent&) {
    // Steps and edits have already changed the field, so without this the member would keep the
    // abandoned value.
    m_field = m_fOpened;
    EndModal(wxID_CANCEL);
}

// wxDialog calls this on OK, and false keeps the dialog open. The text is parsed afresh because
// the running value in the field ignores trailing junk and anything past 13 characters.
bool CStepValueDlg::TransferDataFromWindow() {
    float v = 0.0f;
    if (!ParseWhole(Trimmed(ToUtf8(m_pEdit->GetValue())), v)) {
        controls::ShowDataExchangeError("Enter a number.");
        m_pEdit->SetFocus();
        return false;
    }
    // v is already a float, so a typed 0.1 equals the 0.1f limit and passes; as a double it would
    // fall just below it.
    if (v < m_min || v > m_max) {
        controls::ShowDataExchangeError(controls::RangeMessage({m_min, m_max}));
        m_pEdit->SetFocus();
        return false;
    }
    m_field = v;
    return true;
}

// Lays out both stepping dialogs. edit refers to the caller's m_pEdit, which has to be set before
// ShowValue or a handler uses it. The dialog, as parent, deletes the controls.
static void BuildStepControls(CStepValueDlg* d, wxTextCtrl*& edit, int editId, int labelId,
                              const char* label, int plusId, int minusId, const int (&r)[6][4]) {
    // r: OK, Cancel, edit, label, plus, minus as x, y, w, h in dialog units.
    auto* ok = new wxButton(d, wxID_OK, "OK", controls::DluPos(d, r[0][0], r[0][1]),
                            controls::DluSize(d, r[0][2], r[0][3]));
    new wxButton(d, wxID_CANCEL, "Cancel", controls::DluPos(d, r[1][0], r[1][1]),
                 controls::DluSize(d, r[1][2], r[1][3]));
    edit = new wxTextCtrl(d, editId, "", controls::DluPos(d, r[2][0], r[2][1]),
                          controls::DluSize(d, r[2][2], r[2][3]));
    // Without wxST_NO_AUTORESIZE the label could shrink to its text, leaving no width to align
    // right in.
    new wxStaticText(d, labelId, label, controls::DluPos(d, r[3][0], r[3][1]),
                     controls::DluSize(d, r[3][2], r[3][3]), wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    new wxButton(d, plusId, " +", controls::DluPos(d, r[4][0], r[4][1]),
                 controls::DluSize(d, r[4][2], r[4][3]), wxBU_EXACTFIT);
    new wxButton(d, minusId, "-", controls::DluPos(d, r[5][0], r[5][1]),
                 controls::DluSize(d, r[5][2], r[5][3]), wxBU_EXACTFIT);
    ok->SetDefault();
    d->Bind(wxEVT_BUTTON, &CStepValueDlg::OnIncrease, d, plusId);
    d->Bind(wxEVT_BUTTON, &CStepValueDlg::OnDecrease, d, minusId);
    d->Bind(wxEVT_TEXT, &CStepValueDlg::OnChangeValue, d, editId);
    // Replaces the stock Cancel handling, which would close the dialog without restoring the
    // field.
    d->Bind(wxEVT_BUTTON, &CStepValueDlg::OnCancel, d, wxID_CANCEL);
}

// The base is constructed before m_fSpeed, so it may only bind the reference and must not read the
// value. Two digits keep the half steps visible below the limit of 10, as in 9.5.
CMoveSpeedDlg::CMoveSpeedDlg(float speed, wxWindow* parent)
    : CStepValueDlg(parent, "Movement Speed", m_fSpeed, controls::kMovementSpeedRange, 2),
      m_fSpeed(speed) {
    controls::SetDluClientSize(this, 166, 42);
    static const int r[6][4] = {{111, 6, 50, 14}, {111, 23, 50, 14}, {39, 7, 31, 12},
                                {13, 9, 24, 8},   {71, 7, 11, 12},   {83, 7, 11, 12}};
    BuildStepControls(this, m_pEdit, IDC_SPEED_EDIT, IDC_SPEED_LABEL, "&Speed:", IDC_SPEED_PLUS,
                      IDC_SPEED_MINUS, r);
}

// The text is filled in by TransferDataToWindow, not here, so a height written to m_fHeight after
// construction is the one shown. With two digits 12.5 would show as 13.0; three keep the half.
CCameraHeightDlg::CCameraHeightDlg(float, wxWindow* parent)
    : CStepValueDlg(parent, "Camera Height", m_fHeight, controls::kCameraHeightRange, 3),
      m_fHeight(1.6f) {
    controls::SetDluClientSize(this, 142, 38);
    static const int r[6][4] = {{98, 3, 40, 14}, {98, 19, 40, 14}, {31, 9, 33, 12},
                                {6, 10, 24, 8},  {65, 9, 11, 12},  {76, 9, 11, 12}};
    BuildStepControls(this, m_pEdit, IDC_HEIGHT_EDIT, IDC_HEIGHT_LABEL, "Height:", IDC_HEIGHT_PLUS,
                      IDC_HEIGHT_MINUS, r);
}

// ---- headlight --------------------------------------------------------------------------

CHeadlightDlg::CHeadlightDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Headlight Intensity") {
    controls::SetDluClientSize(this, 173, 31);
    // The slider is a child of the dialog and goes with it.
    m_pSlider = new wxSlider(this, IDC_HEADLIGHT_SLIDER, 0, 0, 100, controls::DluPos(this, 4, 13),
                             controls::DluSize(this, 161, 11), wxSL_HORIZONTAL);
    // A GTK scale needs more height than 11 units give: keep it centred on its place
    // and let the dialog grow to hold it.
    const wxRect want(controls::DluPos(this, 4, 13), controls::DluSize(this, 161, 11));
    const int h = std::max(want.height, m_pSlider->GetBestSize().y);
    // Grows equally up and down: a place 18 pixels high at y 20 with a slider of 32 gives y 20 + 9
    // - 16 = 13.
    m_pSlider->SetSize(want.x, want.y + want.height / 2 - h / 2, want.width, h);
    const wxSize client = GetClientSize();
    // In that example the slider ends at 45, and a quarter of 20 is added as margin, so the client
    // area is at least 50 high.
    SetClientSize(client.x, std::max(client.y, m_pSlider->GetRect().GetBottom() + 1 + want.y / 4));
    new wxStaticText(this, wxID_ANY, "Max", controls::DluPos(this, 152, 2),
                     controls::DluSize(this, 13, 8),
                     wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    new wxStaticText(this, wxID_ANY, "Min.", controls::DluPos(this, 3, 3),
                     controls::DluSize(this, 15, 8),
                     wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    Bind(wxEVT_SLIDER, &CHeadlightDlg::OnSlider, this, IDC_HEADLIGHT_SLIDER);
    // The hook sees keys before the focused slider does, so Enter and Escape work without any
    // button.
    Bind(wxEVT_CHAR_HOOK, &CHeadlightDlg::OnCharHook, this);
}

bool CHeadlightDlg::TransferDataToWindow() {
    float f = m_fIntensity;
    // Catches NaN as well as negative values. Only the local copy is clamped, not m_fIntensity.
    if (!(f >= 0.0f)) f = 0.0f;
    if (f > 1.0f) f = 1.0f;
    // The cast truncates: 0.256 puts the slider at 25.
    m_pSlider->SetValue(int(f * 100.0f));
    return true;
}

// Position 37 is sent as 0.37. An empty callback is skipped, since calling one would throw.
// m_fIntensity keeps its opening value.
void CHeadlightDlg::OnSlider(wxCommandEvent&) {
    if (m_onIntensity) m_onIntensity(float(m_pSlider->GetValue()) / 100.0f);
}

void CHeadlightDlg::OnCharHook(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
        case WXK_ESCAPE:
            EndModal(wxID_CANCEL);
            return;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            EndModal(wxID_OK);
            return;
        default:
            // Lets the other keys go on to the slider; without it the arrow keys would not move
            // it.
            event.Skip();
    }
}

// ---- proxy ----------------------------------------------------------------------------------

CProxyDlg::CProxyDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "HTTP Proxy Address and Port") {
    controls::SetDluClientSize(this, 232, 54);
    new wxStaticText(this, wxID_ANY, "HTTP Proxy &Address:", controls::DluPos(this, 6, 16),
                     controls::DluSize(this, 71, 9));
    m_pProxy = new wxTextCtrl(this, IDC_PROXY_ADDRESS, "", controls::DluPos(this, 80, 15),
                              controls::DluSize(this, 96, 12));
    // Limits typing only, not text set from code, so the transfer methods cut to the same 16 and 6
    // and must change together with these limits.
    m_pProxy->SetMaxLength(16);
    new wxStaticText(this, wxID_ANY, "&Port:", controls::DluPos(this, 182, 17),
                     controls::DluSize(this, 17, 8));
    m_pPort = new wxTextCtrl(this, IDC_PROXY_PORT, "", controls::DluPos(this, 201, 15),
                             controls::DluSize(this, 25, 12));
    m_pPort->SetMaxLength(6);
    auto* ok = new wxButton(this, wxID_OK, "&OK", controls::DluPos(this, 80, 36),
                            controls::DluSize(this, 50, 14));
    new wxButton(this, wxID_CANCEL, "&Cancel", controls::DluPos(this, 137, 36),
                 controls::DluSize(this, 50, 14));
    ok->SetDefault();
}

bool CProxyDlg::TransferDataToWindow() {
    m_pPort->ChangeValue(FromUtf8(m_strPort.substr(0, 6)));
    m_pProxy->ChangeValue(FromUtf8(m_strProxy.substr(0, 16)));
    return true;
}

bool CProxyDlg::TransferDataFromWindow() {
    // Trimming lets a pasted "8080 " pass the digit check below.
    const std::string port = Trimmed(ToUtf8(m_pPort->GetValue().Left(6)));
    if (!port.empty()) {
        long n = 0;
        bool digits = true;
        for (char c : port) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            // At most six digits get here, so n stays within 999999 and cannot overflow a long.
            n = n * 10 + (c - '0');
        }
        if (!digits || n < 1 || n > 65535) {
            controls::ShowDataExchangeError("Enter an integer between 1 and 65535.");
            m_pPort->SetFocus();
            return false;
        }
    }
    // Both members are assigned only now, so a refused port leaves the pair as it was. The port
    // stays text: 08080 keeps its leading zero.
    m_strPort = port;
    m_strProxy = Trimmed(ToUtf8(m_pProxy->GetValue().Left(16)));
    return true;
}
