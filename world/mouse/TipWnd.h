// The anchor tip: a small borderless child of the 3D view at its top left that shows
// the description of the anchor under the mouse in red system-font text. Made on the
// first hover after a world load, hidden and shown by the mouse handlers, deleted by
// the world loader.
#pragma once
#include <string>

#include <wx/window.h>

class CTipWnd : public wxWindow {
public:
    CTipWnd();
    // A borderless child window with id 0; false when it cannot be made.
    bool Create(int x, int y, int width, int height, wxWindow* parent);

protected:
    // Validates without drawing.
    virtual void PaintTip(wxDC&) {}

private:
    void HandlePaint(wxPaintEvent& event);
    void HandleErase(wxEraseEvent& event);
};

class CTipTextWnd : public CTipWnd {
public:
    CTipTextWnd() = default;
    explicit CTipTextWnd(const std::string& text) : m_text(text), m_bHasText(true) {}
    ~CTipTextWnd() override;

    // Replaces the text and repaints when it differs.
    void SetText(const std::string& text);
    const std::string& GetText() const { return m_text; }
    // Size that fits the text, no larger than the window made at creation.
    wxSize FitSize() const;
    // Brought above the picture the view just drew (when shown), repainted.
    void RaiseOverView();
    // Hidden and destroyed (the loader's end of the tip with the old world).
    void HideAndDestroy();

protected:
    void PaintTip(wxDC& dc) override;

private:
    std::string m_text;
    bool m_bHasText = false;
    wxSize m_maxSize{640, 64};
    friend class CTipWnd;
};
