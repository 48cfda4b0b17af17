// A push button of the navigation bar drawn from a released and a pressed picture
// (Model, Walk, Fly, Positions, Reset, Options). It sends its command id up to the bar
// like any push button; the view keeps the current mode's button pushed (SetState).
#pragma once
#include <wx/bitmap.h>
#include <wx/control.h>

class wxMouseEvent;
class wxMouseCaptureLostEvent;
class wxPaintEvent;

class CNavBitmapButton : public wxControl {
public:
    // (kind, released picture, pressed picture, spare picture): each id that is not 0 is
    // loaded; a kind that is not 0 recolours the pictures' grey.
    CNavBitmapButton(int kind, int upId, int downId, int spareId = 0);
    ~CNavBitmapButton() override;

    // Makes the bar's control `id` (window `name`), sized to the released picture;
    // false when the window cannot be made.
    bool SubclassDlgItem(int id, wxWindow* bar, const char* name);

    // The pushed look (BM_SETSTATE), and reading it back.
    void SetState(bool pushed);
    bool GetState() const { return m_bPushed; }

    bool AcceptsFocus() const override { return false; }
    wxSize DoGetBestClientSize() const override;

    int m_bWasPushed = 0;
    int m_nKind;
    int m_nUpId, m_nDownId, m_nSpareId;
    wxBitmap m_upBitmap, m_downBitmap, m_spareBitmap;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    bool Inside(const wxMouseEvent& event) const;

    bool m_bPushed = false;
    bool m_bTracking = false;
};
