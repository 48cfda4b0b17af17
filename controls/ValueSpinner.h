// A small spinner beside a number field: pressing its upper half steps the value up,
// its lower half down, once at the press and then every 100 ms while the button stays
// down. The value stays within its range, the field's text is read again before each
// step (so a typed number is stepped from), and the release stops it wherever it
// happens, since the spinner holds the mouse while pressed.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include <wx/bitmap.h>
#include <wx/window.h>

class wxTextCtrl;
class wxMouseEvent;
class wxMouseCaptureLostEvent;
class wxPaintEvent;

namespace controls {

// What drives a held spinner's repeats. The real one is a wxTimer (id 32010) on the
// spinner; tests put in one they fire by hand.
class SpinTicker {
public:
    virtual ~SpinTicker() = default;
    virtual void Start(int periodMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
};

// Makes the ticker of a spinner; onTick is called on each tick.
using SpinTickerFactory =
    std::function<std::unique_ptr<SpinTicker>(wxWindow* owner, std::function<void()> onTick)>;

// Replaces how spinners made from now on get their ticker (nullptr: the real timer).
void SetSpinTickerFactoryForTests(SpinTickerFactory factory);

}  // namespace controls

class CValueSpinner : public wxWindow {
public:
    static constexpr int kRepeatMs = 100;

    CValueSpinner();
    ~CValueSpinner() override;

    // A visible child of parent at rect (pixels); the upper half steps up.
    bool Create(long style, const wxRect& rect, wxWindow* parent, int id);

    void SetRange(float min, float max);
    void SetValue(float value);
    void SetStep(float step);
    void SetBuddy(wxTextCtrl* edit);
    // Bitmap resource ids of the two halves, normal and pressed (18 x 10 each).
    void SetBitmaps(int up, int upPressed, int down, int downPressed);

    // One step in the pressed direction, from the buddy's number when it holds one,
    // kept within the range; the buddy then shows the result.
    void StepValue();
    // Shows v in the buddy (the value itself is not changed).
    void ShowValue(float v);

    float GetValue() const { return m_fValue; }
    bool IsRepeating() const;

    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

    wxRect m_rcUp;
    bool m_bUpPressed = false;
    bool m_bDownPressed = false;
    int m_nUpBitmap = 0;
    int m_nUpPressedBitmap = 0;
    int m_nDownBitmap = 0;
    int m_nDownPressedBitmap = 0;
    float m_fMin = 0.0f;
    float m_fMax = 100.0f;
    float m_fStep = 1.0f;
    float m_fValue = 0.0f;
    wxTextCtrl* m_pBuddy = nullptr;  // not owned
    bool m_bPressed = false;

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnTick();
    // Ends a press: flags down, repeats stopped, the mouse given back.
    void EndPress();

    std::unique_ptr<controls::SpinTicker> m_ticker;
    uint64_t m_pressMs = 0;   // when the current press began
    uint64_t m_nRepeats = 0;  // steps made by the ticker during this press
    wxBitmap m_bitmaps[4];    // up, up pressed, down, down pressed
};
