// What counts as a valid value of each viewer setting that a dialog edits. The
// viewing options dialog and the small dialogs both check against this one table, so
// a value one of them accepts is never refused by the other.
#pragma once
#include <cstdio>
#include <string>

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

// The standard refusal of a number outside the range.
inline std::string RangeMessage(ValueRange range) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "Enter a number between %g and %g.", double(range.min),
                  double(range.max));
    return buf;
}

}  // namespace controls
