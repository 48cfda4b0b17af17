// Monotonic millisecond clock (std::chrono::steady_clock). Everything that the
// original timed with clock() or tick counts uses this; tests can replace it.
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

}  // namespace platform
