// Monotonic millisecond clock (std::chrono::steady_clock). Everything that the
// original timed with clock() or tick counts uses this; tests can replace it. And the
// local time of day, replaceable too.
#pragma once
#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds since an arbitrary fixed point; never goes backwards.
uint64_t NowMs();
// Seconds as a double, same origin as NowMs (for flights and animations).
double NowSeconds();
// Replaces the clock (nullptr restores the real one). Tests only.
void SetClockForTests(std::function<uint64_t()> nowMs);

// The local time of day, as the status bar's clock shows it.
struct TimeOfDay {
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
};
TimeOfDay LocalTimeOfDay();
// Replaces the wall clock (nullptr restores the real one). Tests only.
void SetTimeOfDayForTests(std::function<TimeOfDay()> now);

}  // namespace platform
