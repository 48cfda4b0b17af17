// What counts as a valid value of each viewer setting that a dialog edits. The
// viewing options dialog and the small dialogs both check against this one table, so
// a value one of them accepts is never refused by the other.
#pragma once

namespace controls {

struct ValueRange {
    float min;
    float max;
    bool Contains(float v) const { return v >= min && v <= max; }
};

// The viewer's movement value (also the view's motion sensitivity when the Movement
// Speed dialog sets it).
constexpr ValueRange kMovementSpeedRange{0.1f, 10.0f};
// The view's motion sensitivity (its movement resolution).
constexpr ValueRange kMotionSensitivityRange{0.1f, 10.0f};
// The viewer's walk height.
constexpr ValueRange kCameraHeightRange{0.1f, 1000.0f};

}  // namespace controls
