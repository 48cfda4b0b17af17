/*
 * Turns mouse presses on a two-part window into steps of a number shown in a neighbouring text
 * field. A press sets a direction flag, takes the mouse, steps once and starts a ticker; ticks
 * then step again until the release or a lost capture ends the press. StepValue relies on the
 * direction flags, so they are set before it runs and cleared together in EndPress. The field's
 * text takes precedence over the stored value whenever it parses as a number.
 */
#include "controls/ValueSpinner.h"

#include <wx/dcclient.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "controls/NumberText.h"
#include "platform/Clock.h"
#include "resources/Ids.h"
#include "resources/bitmaps/SpinnerBitmaps.h"

namespace controls {

namespace {

class TimerTicker : public SpinTicker {
public:
    // The handler bound to owner captures this ticker and is not unbound, so the ticker must exist
    // for as long as owner can receive timer events.
    TimerTicker(wxWindow* owner, std::function<void()> onTick)
        : m_timer(owner, res::WxId(ID_TIMER_SPINNER)), m_onTick(std::move(onTick)) {
        owner->Bind(
            wxEVT_TIMER, [this](wxTimerEvent&) { m_onTick(); }, res::WxId(ID_TIMER_SPINNER));
    }
    void Start(int periodMs) override { m_timer.Start(periodMs); }
    void Stop() override { m_timer.Stop(); }
    bool IsRunning() const override { return m_timer.IsRunning(); }

private:
    wxTimer m_timer;
    std::function<void()> m_onTick;
};

// Holds the replacement factory; while it is empty, Create uses TimerTicker.
SpinTickerFactory& TickerFactory() {
    static SpinTickerFactory factory;
    return factory;
}

}  // namespace

void SetSpinTickerFactoryForTests(SpinTickerFactory factory) {
    TickerFactory() = std::move(factory);
}

}  // namespace controls

namespace {

std::string BuddyText(const wxTextCtrl* edit) {
    return std::string(edit->GetValue().utf8_str());
}

}  // namespace

CValueSpinner::CValueSpinner() = default;

// A wxWindow must not be destroyed while it holds the mouse capture, and no tick may arrive once
// members start to go.
CValueSpinner::~CValueSpinner() {
    if (m_ticker) m_ticker->Stop();
    if (HasCapture()) ReleaseMouse();
}

bool CValueSpinner::Create(long style, const wxRect& rect, wxWindow* parent, int id) {
    // Stops the system from erasing the background before OnPaint, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, rect.GetPosition(), rect.GetSize(),
                          style | wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE))
        return false;
    // Halving rounds down: at height 21 the upper part has 10 rows and the lower 11.
    m_rcUp = wxRect(0, 0, rect.width, rect.height / 2);
    const auto& factory = controls::TickerFactory();
    auto onTick = [this] { OnTick(); };
    // Made only once the window exists. If creation fails, m_ticker stays null, hence the checks
    // elsewhere.
    m_ticker =
        factory ? factory(this, onTick) : std::make_unique<controls::TimerTicker>(this, onTick);
    Bind(wxEVT_LEFT_DOWN, &CValueSpinner::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CValueSpinner::OnLeftDown, this);  // a quick second press
    Bind(wxEVT_LEFT_UP, &CValueSpinner::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CValueSpinner::OnCaptureLost, this);
    Bind(wxEVT_PAINT, &CValueSpinner::OnPaint, this);
    return true;
}

// Does not clamp the current value; the new limits apply from the next step.
void CValueSpinner::SetRange(float min, float max) {
    m_fMin = min;
    m_fMax = max;
}

// Leaves the buddy's text alone. If that text is a number, the next step starts from it and not
// from this value, so call ShowValue too.
void CValueSpinner::SetValue(float value) {
    m_fValue = value;
}

void CValueSpinner::SetStep(float step) {
    m_fStep = step;
}

void CValueSpinner::SetBuddy(wxTextCtrl* edit) {
    m_pBuddy = edit;
}

void CValueSpinner::SetBitmaps(int up, int upPressed, int down, int downPressed) {
    m_nUpBitmap = up;
    m_nUpPressedBitmap = upPressed;
    m_nDownBitmap = down;
    m_nDownPressedBitmap = downPressed;
    // OnPaint picks bitmaps by index, so this order must match it.
    const int ids[4] = {up, upPressed, down, downPressed};
    for (int i = 0; i < 4; ++i) m_bitmaps[i] = resources::LoadSpinnerBitmap(ids[i]);
    Refresh(false);
}

bool CValueSpinner::IsRepeating() const {
    return m_ticker && m_ticker->IsRunning();
}

void CValueSpinner::StepValue() {
    float typed = 0.0f;
    // Text that is not a number is ignored, and the step starts from the last value.
    if (m_pBuddy && controls::ParseNumber(BuddyText(m_pBuddy), typed)) m_fValue = typed;
    float v = m_fValue;
    if (m_bUpPressed)
        v = controls::StepDecimal(v, m_fStep);
    else if (m_bDownPressed)
        v = controls::StepDecimal(v, -m_fStep);
    else
        return;
    // Clamping follows the step, so with the default range of 0 to 100 a typed 250 comes back to
    // 100 at the first step, up or down.
    if (v > m_fMax) v = m_fMax;
    if (v < m_fMin) v = m_fMin;
    m_fValue = v;
    ShowValue(m_fValue);
}

void CValueSpinner::ShowValue(float v) {
    if (!m_pBuddy) return;
    const wxString text = wxString::FromUTF8(controls::FormatFull(v).c_str());
    // ChangeValue sends no text event, so listeners for edits to the field do not hear of steps.
    if (m_pBuddy->GetValue() != text) m_pBuddy->ChangeValue(text);
}

void CValueSpinner::OnLeftDown(wxMouseEvent& event) {
    // A press already under way keeps its direction and its clock.
    if (m_bPressed) return;
    m_bPressed = true;
    if (m_rcUp.Contains(event.GetPosition()))
        m_bUpPressed = true;
    else
        m_bDownPressed = true;
    // Held, so that the release reaches the spinner wherever the pointer is then.
    if (!HasCapture()) CaptureMouse();
    Refresh(false);
    StepValue();
    // The clock starts after the first step, so the first repeat is due a full 100 ms later.
    m_pressMs = platform::NowMs();
    m_nRepeats = 0;
    if (m_ticker) m_ticker->Start(kRepeatMs);
}

void CValueSpinner::OnLeftUp(wxMouseEvent&) {
    EndPress();
}

void CValueSpinner::OnCaptureLost(wxMouseCaptureLostEvent&) {
    EndPress();  // the capture is already gone; nothing to give back
}

// The flags drop before the capture is released, so anything that release sets off finds no press.
// A second call changes nothing and skips the repaint.
void CValueSpinner::EndPress() {
    if (m_ticker) m_ticker->Stop();
    const bool wasPressed = m_bPressed;
    m_bPressed = m_bUpPressed = m_bDownPressed = false;
    if (HasCapture()) ReleaseMouse();
    if (wasPressed) Refresh(false);
}

void CValueSpinner::OnTick() {
    // A tick may still be delivered after the press has ended.
    if (!m_bPressed) {
        if (m_ticker) m_ticker->Stop();
        return;
    }
    // Steps keep to the clock: a tick that comes late makes up the steps it missed.
    const uint64_t due = (platform::NowMs() - m_pressMs) / kRepeatMs;
    while (m_nRepeats < due) {
        ++m_nRepeats;
        StepValue();
    }
}

void CValueSpinner::OnPaint(wxPaintEvent&) {
    // A paint handler has to create the wxPaintDC even if it draws nothing.
    wxPaintDC dc(this);
    const wxBitmap& upper = m_bitmaps[m_bUpPressed ? 1 : 0];
    const wxBitmap& lower = m_bitmaps[m_bDownPressed ? 3 : 2];
    // Nothing else erases the window, so a missing bitmap would leave old pixels behind.
    if (!upper.IsOk() || !lower.IsOk()) {
        dc.SetBackground(GetBackgroundColour());
        dc.Clear();
    }
    if (upper.IsOk()) dc.DrawBitmap(upper, 0, 0);
    if (lower.IsOk()) dc.DrawBitmap(lower, 0, m_rcUp.GetBottom() + 1);
}
