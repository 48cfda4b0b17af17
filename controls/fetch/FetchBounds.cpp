#include "controls/fetch/FetchBounds.h"

#include "controls/fetch/FetchChannel.h"

#include <algorithm>

namespace controls {

FetchBounds::FetchBounds(const FetchSettings& settings, uint64_t startMs)
    : m_startMs(startMs),
      m_deadlineMs(startMs + uint64_t(std::max(settings.deadlineMs, 0))),
      m_floorBytes(settings.floorBytesPerS * std::max(settings.floorWindowMs, 0) / 1000),
      m_windowMs(uint64_t(std::max(settings.floorWindowMs, 0))) {
    m_samples.emplace_back(startMs, 0);
}

void FetchBounds::Note(uint64_t nowMs, int64_t total) {
    if (total <= m_samples.back().second) return;
    m_samples.emplace_back(std::max(nowMs, m_samples.back().first), total);
    // The window ending now starts at nowMs - window: the last sample at or before that
    // is its base; older ones are no longer needed.
    while (m_samples.size() > 1 && m_samples[1].first + m_windowMs <= nowMs) m_samples.pop_front();
}

uint64_t FetchBounds::EndMs() const {
    uint64_t end = m_deadlineMs;
    if (m_floorBytes > 0) {
        // With nothing more, the floor fails once the window's base is the first sample
        // from which less than the floor was brought since.
        const int64_t total = m_samples.back().second;
        for (const auto& s : m_samples)
            if (total - s.second < m_floorBytes) {
                end = std::min(end, std::max(m_startMs, s.first) + m_windowMs);
                break;
            }
    }
    return end;
}

bool FetchBounds::Past(uint64_t nowMs) const {
    return nowMs >= EndMs();
}

int FetchBounds::WaitMs(uint64_t nowMs, int wantMs) const {
    const uint64_t end = EndMs();
    if (nowMs >= end) return 0;
    return int(std::min<uint64_t>(end - nowMs, uint64_t(std::max(wantMs, 0))));
}

}  // namespace controls
