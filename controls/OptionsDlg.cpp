/*
 * Builds the options dialog and carries the viewing settings into it and back out. FillOptionsDlg
 * loads the fields, TransferDataToWindow shows them and remembers each number as shown,
 * TransferDataFromWindow checks and collects the controls on OK, and SettingsAfterOk lays the
 * result over the earlier settings. Numbers, styles and texture qualities are compared with what
 * was shown, because the dialog can show less than the settings hold. The fields must therefore be
 * filled before the dialog opens, and SettingsAfterOk needs the same settings that filled them.
 */
#include "controls/OptionsDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/DialogUnits.h"
#include "controls/NumberText.h"
#include "controls/SmallDialogs.h"
#include "controls/ValueRanges.h"
#include "controls/ValueSpinner.h"
#include "platform/WxText.h"
#include "resources/bitmaps/SpinnerBitmaps.h"

namespace controls {

// No name or code may appear twice, since both lookups below stop at the first match. The names
// are also what the dialog's style fields carry, so they must match the list texts exactly.
const DrawStyleEntry kDrawStyleEntries[5] = {
    {"Bounding Boxes", 6}, {"Wire Frame", 4},     {"Hidden Line", 1},
    {"Flat Shading", 7},   {"Smooth Shading", 2},
};

std::string DrawStyleListName(int code) {
    for (const DrawStyleEntry& e : kDrawStyleEntries)
        if (e.code == code) return e.name;
    return "Smooth Shading";
}

bool DrawStyleCode(const std::string& name, int& code) {
    for (const DrawStyleEntry& e : kDrawStyleEntries)
        if (name == e.name) {
            code = e.code;
            return true;
        }
    return false;
}

void FillOptionsDlg(const world::ViewingSettings& now, COptionsDlg& dlg) {
    dlg.m_fCameraHeight = now.cameraHeight;
    dlg.m_bCollision = now.collision;
    dlg.m_bGravity = now.gravity;
    dlg.m_fMotionSensitivity = now.motionSensitivity;
    dlg.m_fMovementSpeed = now.movementSpeed;
    dlg.m_bStillTexture = now.stillTextureQuality > 0.0f;
    dlg.m_bMotionTexture = now.motionTextureQuality > 0.0f;
    dlg.m_bThrottle = now.throttle;
    dlg.m_strStillStyle = DrawStyleListName(now.stillStyle);
    dlg.m_strMotionStyle = DrawStyleListName(now.motionStyle);
}

namespace {

// A style as the dialog leaves it: untouched keeps its code, a chosen entry its own.
int StyleAfterOk(int before, const std::string& listText) {
    // Code 9 has no entry and opens as "Smooth Shading"; if the list still says so, the result is
    // 9 and not 2.
    if (listText == DrawStyleListName(before)) return before;
    int code = before;
    // An empty text, from a list with nothing selected, matches no entry and keeps the old code as
    // well.
    return DrawStyleCode(listText, code) ? code : before;
}

float TextureQualityAfterOk(float before, int checked) {
    // A quality of 0.7 with its box still ticked stays 0.7; clearing the box gives 0, and ticking
    // one that was 0 gives 0.1. The "above 0" test must stay the same as in FillOptionsDlg, or an
    // untouched box would look changed.
    if ((checked != 0) == (before > 0.0f)) return before;
    return checked ? 0.1f : 0.0f;
}

}  // namespace

world::ViewingSettings SettingsAfterOk(const world::ViewingSettings& before,
                                       const COptionsDlg& dlg) {
    // Starting from a copy carries over whatever the lines below do not assign.
    world::ViewingSettings after = before;
    after.stillTextureQuality =
        TextureQualityAfterOk(before.stillTextureQuality, dlg.m_bStillTexture);
    after.motionTextureQuality =
        TextureQualityAfterOk(before.motionTextureQuality, dlg.m_bMotionTexture);
    after.stillStyle = StyleAfterOk(before.stillStyle, dlg.m_strStillStyle);
    after.motionStyle = StyleAfterOk(before.motionStyle, dlg.m_strMotionStyle);
    after.collision = dlg.m_bCollision != 0;
    after.gravity = dlg.m_bGravity != 0;
    after.throttle = dlg.m_bThrottle != 0;
    after.movementSpeed = dlg.m_fMovementSpeed;
    after.motionSensitivity = dlg.m_fMotionSensitivity;
    after.cameraHeight = dlg.m_fCameraHeight;
    return after;
}

}  // namespace controls

namespace {

using platform::FromUtf8;
using platform::ToUtf8;

struct Place {
    int x, y, w, h;  // dialog units
};

// Puts w on its place. Where the toolkit needs more room than the layout gives (its
// font and its controls are larger than those the layout was drawn for), the control
// keeps the centre line of its place and grows downward and upward alike; a label
// or check box whose text would not fit grows away from the side it is aligned to.
enum class Grow { Down, Left, Right };
void Put(wxDialog* d, wxWindow* w, Place p, Grow grow = Grow::Down) {
    const wxRect want(controls::DluPos(d, p.x, p.y), controls::DluSize(d, p.w, p.h));
    const wxSize best = w->GetBestSize();
    // With Grow::Down the width is the layout's even when the control asks for more, so fields and
    // lists do not run into their neighbours.
    const int width = std::max(want.width, grow == Grow::Down ? 0 : best.x);
    const int height = std::max(want.height, best.y);
    // GetRight is the last pixel inside, hence the + 1. A place at x 20, 50 wide, whose label
    // needs 64, starts at 70 - 64 = 6 and still ends at the same edge.
    const int x = grow == Grow::Left ? want.GetRight() + 1 - width : want.x;
    // A place at y 100, 20 high, with a control that needs 26: 100 + 10 - 13 = 97, three pixels
    // more on either side.
    w->SetSize(x, want.y + want.height / 2 - height / 2, width, height);
}

wxStaticText* Label(wxDialog* d, const char* text, Place p) {
    auto* label = new wxStaticText(d, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                                   wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    Put(d, label, p, Grow::Left);
    return label;
}

// A drop-down list: its place's height is that of the open list; the closed box
// takes one row of 12 units.
wxChoice* StyleList(wxDialog* d, int id, Place p) {
    // The list sorts its entries, so a position in it is not an index into kDrawStyleEntries. That
    // is why selections are set and read by text.
    auto* list = new wxChoice(d, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
    for (const controls::DrawStyleEntry& e : controls::kDrawStyleEntries) list->Append(e.name);
    Put(d, list, {p.x, p.y, p.w, 12});
    return list;
}

wxCheckBox* Check(wxDialog* d, int id, const char* text, Place p) {
    auto* box = new wxCheckBox(d, id, text);
    Put(d, box, p, Grow::Right);
    return box;
}

wxTextCtrl* Edit(wxDialog* d, int id, Place p) {
    auto* edit = new wxTextCtrl(d, id, "");
    Put(d, edit, p);
    return edit;
}

// The spinner's window: 18 x 20 pixels just right of its field, centred on it.
wxRect SpinnerRect(wxTextCtrl* edit) {
    const wxRect r = edit->GetRect();
    // Starting at GetRight() + 3 leaves two free pixels after the field. In a field 26 high the
    // spinner sits 3 below its top; in one lower than 20 the offset turns negative and it stands
    // out above and below.
    return wxRect(r.GetRight() + 3, r.y + (r.height - 20) / 2, 18, 20);
}

// Called from TransferDataToWindow and not from the constructor, which makes the spinner windows
// before the fields hold any values to show.
void SetUpSpinner(CValueSpinner* spin, wxTextCtrl* edit, controls::ValueRange range, float step,
                  float value) {
    spin->SetBitmaps(IDB_SPIN_UP, IDB_SPIN_UP_PRESSED, IDB_SPIN_DOWN, IDB_SPIN_DOWN_PRESSED);
    spin->SetRange(range.min, range.max);
    spin->SetValue(value);
    spin->SetStep(step);
    spin->SetBuddy(edit);
    spin->ShowValue(value);
}

void SelectStartingWith(wxChoice* list, const std::string& text) {
    // Cleared first, so a text that is empty or fits no entry ends with nothing selected instead
    // of an old choice. Selected then gives an empty string for it.
    list->SetSelection(wxNOT_FOUND);
    if (text.empty()) return;
    // Both sides are lowered, so "smooth" finds "Smooth Shading". Where several entries share the
    // prefix, the first in sorted order wins.
    const wxString prefix = FromUtf8(text).Lower();
    for (unsigned i = 0; i < list->GetCount(); ++i)
        if (list->GetString(i).Lower().StartsWith(prefix)) {
            list->SetSelection(int(i));
            return;
        }
}

std::string Selected(const wxChoice* list) {
    const int i = list->GetSelection();
    return i == wxNOT_FOUND ? std::string() : ToUtf8(list->GetString(unsigned(i)));
}

}  // namespace

COptionsDlg::COptionsDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Navigation and Rendering Options") {
    controls::SetDluClientSize(this, 246, 153);
    // Boxes first, so the controls drawn inside them lie above them.
    new wxStaticBox(this, wxID_ANY, "Rendering Quality", controls::DluPos(this, 6, 3),
                    controls::DluSize(this, 233, 63));
    new wxStaticBox(this, wxID_ANY, "", controls::DluPos(this, 6, 71),
                    controls::DluSize(this, 233, 57));

    // Tab order follows the order of creation, and where a label's mnemonic is supported it leads
    // to the control made next. Keep each label directly before its field.
    Label(this, "&Still:", {14, 23, 14, 8});
    m_pStillStyle = StyleList(this, IDC_OPTIONS_STILL_STYLE, {46, 21, 80, 59});
    m_pStillTexture =
        Check(this, IDC_OPTIONS_STILL_TEXTURE, "Still &Texture Mapping", {134, 22, 90, 10});
    Label(this, "In &Motion:", {10, 44, 34, 8});
    m_pMotionStyle = StyleList(this, IDC_OPTIONS_MOTION_STYLE, {46, 42, 80, 54});
    m_pMotionTexture =
        Check(this, IDC_OPTIONS_MOTION_TEXTURE, "In Motion T&exture Mapping", {134, 43, 98, 10});

    m_pCollision = Check(this, IDC_OPTIONS_COLLISION, "&Collision Detection", {40, 79, 75, 10});
    m_pGravity = Check(this, IDC_OPTIONS_GRAVITY, "&Gravity", {40, 94, 75, 10});
    m_pThrottle = Check(this, IDC_OPTIONS_THROTTLE, "Th&rottle", {40, 110, 75, 10});

    Label(this, "Mo&vement Speed:", {128, 80, 60, 9});
    m_pSpeed = Edit(this, IDC_OPTIONS_SPEED, {190, 78, 30, 12});
    Label(this, "M&otion Sensitivity:", {128, 95, 60, 9});
    m_pSensitivity = Edit(this, IDC_OPTIONS_SENSITIVITY, {190, 93, 30, 12});
    Label(this, "Camera &Height:", {128, 110, 60, 9});
    m_pHeight = Edit(this, IDC_OPTIONS_HEIGHT, {190, 109, 30, 12});

    auto* ok = new wxButton(this, wxID_OK, "OK", controls::DluPos(this, 71, 134),
                            controls::DluSize(this, 50, 14));
    new wxButton(this, wxID_CANCEL, "Cancel", controls::DluPos(this, 125, 134),
                 controls::DluSize(this, 50, 14));
    ok->SetDefault();

    // The spinners, in the order speed, sensitivity, height.
    struct {
        // A reference to the member pointer, so that the loop below sets m_spinSpeed and the
        // others themselves.
        CValueSpinner*& spin;
        int id;
        wxTextCtrl* edit;
    } spinners[] = {{m_spinSpeed, IDC_SPIN_SPEED, m_pSpeed},
                    {m_spinSensitivity, IDC_SPIN_SENSITIVITY, m_pSensitivity},
                    {m_spinHeight, IDC_SPIN_HEIGHT, m_pHeight}};
    for (auto& s : spinners) {
        // The spinners come after the fields because SpinnerRect reads the field's final place,
        // which Put may have made taller than the layout says.
        s.spin = new CValueSpinner;
        s.spin->Create(0, SpinnerRect(s.edit), this, s.id);
    }
}

// wxWidgets calls this when the dialog is initialised for showing; field values set later do not
// reach the controls by themselves.
bool COptionsDlg::TransferDataToWindow() {
    struct {
        wxTextCtrl* edit;
        float value;
        Shown& shown;
    } numbers[] = {{m_pHeight, m_fCameraHeight, m_shownHeight},
                   {m_pSensitivity, m_fMotionSensitivity, m_shownSensitivity},
                   {m_pSpeed, m_fMovementSpeed, m_shownSpeed}};
    for (auto& n : numbers) {
        // The text and the float are remembered together: the text tells on OK whether the user
        // typed anything, and the float is what goes back if not.
        n.shown.text = controls::FormatFull(n.value);
        n.shown.value = n.value;
        // ChangeValue, unlike SetValue, sends no text event, so loading does not look like typing.
        n.edit->ChangeValue(FromUtf8(n.shown.text));
    }
    m_pCollision->SetValue(m_bCollision != 0);
    m_pGravity->SetValue(m_bGravity != 0);
    m_pStillTexture->SetValue(m_bStillTexture != 0);
    m_pThrottle->SetValue(m_bThrottle != 0);
    SelectStartingWith(m_pMotionStyle, m_strMotionStyle);
    SelectStartingWith(m_pStillStyle, m_strStillStyle);
    m_pMotionTexture->SetValue(m_bMotionTexture != 0);

    SetUpSpinner(m_spinSpeed, m_pSpeed, controls::kMovementSpeedRange, 0.1f, m_fMovementSpeed);
    SetUpSpinner(m_spinSensitivity, m_pSensitivity, controls::kMotionSensitivityRange, 0.1f,
                 m_fMotionSensitivity);
    SetUpSpinner(m_spinHeight, m_pHeight, controls::kCameraHeightRange, 1.0f, m_fCameraHeight);
    return true;
}

// Works in two steps: first the three numbers are checked into a local table, then all fields are
// taken. A refused number returns before any field is written, and false keeps the dialog open.
bool COptionsDlg::TransferDataFromWindow() {
    struct Number {
        wxTextCtrl* edit;
        const Shown& shown;
        controls::ValueRange range;
        float value;
    } numbers[] = {{m_pHeight, m_shownHeight, controls::kCameraHeightRange, 0.0f},
                   {m_pSensitivity, m_shownSensitivity, controls::kMotionSensitivityRange, 0.0f},
                   {m_pSpeed, m_shownSpeed, controls::kMovementSpeedRange, 0.0f}};
    for (Number& n : numbers) {
        const std::string text = ToUtf8(n.edit->GetValue());
        // An untouched number skips both the parsing and the range check, so a setting that was
        // already outside its range does not block OK.
        if (text == n.shown.text) {
            n.value = n.shown.value;
            continue;
        }
        if (!controls::ParseNumber(text, n.value)) {
            controls::ShowDataExchangeError("Enter a number.");
        } else if (!n.range.Contains(n.value)) {
            controls::ShowDataExchangeError(controls::RangeMessage(n.range));
        } else {
            continue;
        }
        // Reached only by a refused number, after its message. The loop ends here, so one press of
        // OK reports one error, in the order height, sensitivity, speed.
        n.edit->SetFocus();
        n.edit->SelectAll();
        return false;
    }
    // The indices follow the rows of the table above: 0 height, 1 sensitivity, 2 speed. Reordering
    // the rows means changing them here too.
    m_fCameraHeight = numbers[0].value;
    m_bCollision = m_pCollision->GetValue();
    m_bGravity = m_pGravity->GetValue();
    m_fMotionSensitivity = numbers[1].value;
    m_fMovementSpeed = numbers[2].value;
    m_bStillTexture = m_pStillTexture->GetValue();
    m_bThrottle = m_pThrottle->GetValue();
    m_strMotionStyle = Selected(m_pMotionStyle);
    m_strStillStyle = Selected(m_pStillStyle);
    m_bMotionTexture = m_pMotionTexture->GetValue();
    return true;
}
