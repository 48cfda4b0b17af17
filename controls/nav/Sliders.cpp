/*
 * Converts between slider positions and wave output volumes, and keeps each slider's last position
 * in m_nPos. The volume slider's mouse and change handlers share one path: read the position, then
 * write the volume to device 0. The track slider stops after the first half and only stores the
 * position. Handlers skip their events so that the native slider still gets them.
 */
#include "controls/nav/Sliders.h"

#include "platform/Wave.h"
#include "resources/Ids.h"

#include <algorithm>

namespace controls {

// The scale is inverted: position 0 is loudest, 100 x 655 = 65500 (0xFFDC) per channel, and
// position 100 is silent. Position 25 gives 49125 in each half of the result.
uint32_t VolumeForPosition(int position) {
    const uint32_t v = static_cast<uint32_t>((100 - std::clamp(position, 0, 100)) * 655) & 0xFFFF;
    return v | (v << 16);
}

// Division rounds down, so a full 0xFFFF still gives 100 and position 0, and the result stays
// within 0 to 100.
int PositionForVolume(uint32_t volume) {
    return 100 - static_cast<int>((volume & 0xFFFF) / 655);
}

}  // namespace controls

// ---- volume ---------------------------------------------------------------------------------

CVolumeSlider::CVolumeSlider(wxWindow* parent, int id, int value, int minValue, int maxValue,
                             const wxPoint& pos, const wxSize& size, long style)
    : wxSlider(parent, res::WxId(id), value, minValue, maxValue, pos, size, style) {
    Bind(wxEVT_LEFT_DOWN, &CVolumeSlider::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CVolumeSlider::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CVolumeSlider::OnMotion, this);
    // Every change of the position, keys included, sets the volume.
    Bind(wxEVT_SLIDER, &CVolumeSlider::OnChanged, this);
}

CVolumeSlider::~CVolumeSlider() = default;

// SetValue sends no slider event, so showing a volume doesn't write it back to the device.
void CVolumeSlider::SyncWithDevice(uint32_t volume) {
    if (volume == 0 && platform::WaveOutGetVolume(0, &volume) != 0) return;
    SetValue(controls::PositionForVolume(volume));
    Refresh();
}

void CVolumeSlider::ReadPosition() {
    m_nPos = GetValue();
}

// Uses the stored m_nPos, not the live position, so ReadPosition has to run first.
void CVolumeSlider::ApplyVolume() {
    platform::WaveOutSetVolume(0, controls::VolumeForPosition(m_nPos));
}

void CVolumeSlider::OnLeftDown(wxMouseEvent& event) {
    ReadPosition();
    ApplyVolume();
    event.Skip();
}

void CVolumeSlider::OnLeftUp(wxMouseEvent& event) {
    ReadPosition();
    ApplyVolume();
    event.Skip();
}

void CVolumeSlider::OnMotion(wxMouseEvent& event) {
    event.Skip();
    ReadPosition();
    ApplyVolume();
}

void CVolumeSlider::OnChanged(wxCommandEvent& event) {
    ReadPosition();
    ApplyVolume();
    event.Skip();
}

// ---- a slider that keeps its position --------------------------------------------------------

CTrackSlider::CTrackSlider(wxWindow* parent, int id, int value, int minValue, int maxValue,
                           const wxPoint& pos, const wxSize& size, long style)
    : wxSlider(parent, res::WxId(id), value, minValue, maxValue, pos, size, style) {
    m_nPos = GetValue();
    Bind(wxEVT_LEFT_UP, &CTrackSlider::OnMouse, this);
    Bind(wxEVT_MOTION, &CTrackSlider::OnMouse, this);
    Bind(wxEVT_SLIDER, &CTrackSlider::OnChanged, this);
}

CTrackSlider::~CTrackSlider() = default;

void CTrackSlider::OnMouse(wxMouseEvent& event) {
    m_nPos = GetValue();
    event.Skip();
}

void CTrackSlider::OnChanged(wxCommandEvent& event) {
    m_nPos = GetValue();
    event.Skip();
}
