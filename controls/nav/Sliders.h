// Sliders that act while the user moves them: the sound output volume (the chat bar's
// and the audio test dialog's) and one that only keeps its position (the audio test
// dialog's hidden second slider). Their owners make them in place of a plain slider and
// set the range (0 to 100) and the first position. (The headlight dialog's slider is
// the dialog's own: it applies every change, keys included.)
#pragma once
#include <wx/slider.h>

#include <cstdint>

class wxCommandEvent;
class wxKeyEvent;
class wxMouseEvent;

namespace controls {

// The device volume for a slider position: (100 - position) x 655 in both channels (a
// position outside 0..100 is taken to the nearest end).
uint32_t VolumeForPosition(int position);
// The position that shows a device volume (its left channel).
int PositionForVolume(uint32_t volume);

}  // namespace controls

class CVolumeSlider : public wxSlider {
public:
    CVolumeSlider(wxWindow* parent, int id, int value, int minValue, int maxValue,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = wxSL_VERTICAL);
    ~CVolumeSlider() override;

    // Puts the slider where a volume shows; volume 0 reads output device 0's own volume
    // (and does nothing when that fails).
    void SyncWithDevice(uint32_t volume);
    // Reads the position; sets output device 0's volume from it.
    void ReadPosition();
    void ApplyVolume();

    int m_nPos = 0;

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnChanged(wxCommandEvent& event);
};

class CTrackSlider : public wxSlider {
public:
    CTrackSlider(wxWindow* parent, int id, int value, int minValue, int maxValue,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxSL_HORIZONTAL);
    ~CTrackSlider() override;

    int m_nPos = 0;

private:
    void OnMouse(wxMouseEvent& event);
    void OnChanged(wxCommandEvent& event);
};
