// Monotonic clock on std::chrono::steady_clock and the local time of day, both
// replaceable in tests.
#include "platform/Clock.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace platform {
namespace {
// Guards both replacement functions, which may be set on one thread and read on another.
std::mutex g_lock;
std::function<uint64_t()> g_testClock;
std::function<TimeOfDay()> g_testTimeOfDay;

uint64_t RealNowMs() {
    using namespace std::chrono;
    // Fixed at the first call, so the first reading is about 0.
    static const steady_clock::time_point origin = steady_clock::now();
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now() - origin).count());
}
}  // namespace

uint64_t NowMs() {
    {
        std::lock_guard<std::mutex> l(g_lock);
        // Runs with the lock held, and the mutex is not recursive: a replacement must not call
        // back into this clock.
        if (g_testClock) return g_testClock();
    }
    return RealNowMs();
}

double NowSeconds() {
    {
        std::lock_guard<std::mutex> l(g_lock);
        // The replacement counts milliseconds, so 1500 gives 1.5.
        if (g_testClock) return static_cast<double>(g_testClock()) / 1000.0;
    }
    using namespace std::chrono;
    static const steady_clock::time_point origin = steady_clock::now();
    return duration_cast<duration<double>>(steady_clock::now() - origin).count();
}

void SetClockForTests(std::function<uint64_t()> nowMs) {
    std::lock_guard<std::mutex> l(g_lock);
    // An empty function tests as false, which brings the real clock back.
    g_testClock = std::move(nowMs);
}

TimeOfDay LocalTimeOfDay() {
    {
        std::lock_guard<std::mutex> l(g_lock);
        if (g_testTimeOfDay) return g_testTimeOfDay();
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own struct, not a shared buffer; a failure gives 0:00.
    if (!localtime_r(&now, &local)) return {};
    return {local.tm_hour, local.tm_min};
}

void SetTimeOfDayForTests(std::function<TimeOfDay()> now) {
    std::lock_guard<std::mutex> l(g_lock);
    g_testTimeOfDay = std::move(now);
}

}  // namespace platform
