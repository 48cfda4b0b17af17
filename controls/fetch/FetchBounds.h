// The bounds of one fetch, as the host bounds its downloads: it ends a fixed time after it
// began, done or not, and once the bytes of the last window of time (30 s) came slower
// than a floor (1 KiB/s). Plain arithmetic on the times it is given, so that it can be
// tested without a clock.
#pragma once
#include <cstdint>
#include <deque>
#include <utility>

namespace controls {

struct FetchSettings;

class FetchBounds {
public:
    FetchBounds(const FetchSettings& settings, uint64_t startMs);

    // The fetch has brought `total` bytes (all it read, heads included) by nowMs.
    void Note(uint64_t nowMs, int64_t total);
    // The deadline has passed, or the last window brought less than the floor.
    bool Past(uint64_t nowMs) const;
    // How long a wait that would take `wantMs` may take from nowMs if nothing more
    // arrives: until the bounds would be past; 0 once they are.
    int WaitMs(uint64_t nowMs, int wantMs) const;

private:
    // When the bounds are past if nothing more arrives.
    uint64_t EndMs() const;

    uint64_t m_startMs;
    uint64_t m_deadlineMs;
    int64_t m_floorBytes;  // what a window must bring
    uint64_t m_windowMs;
    // (time, total) at each arrival; the oldest is the last one a full window ago.
    std::deque<std::pair<uint64_t, int64_t>> m_samples;
};

}  // namespace controls
