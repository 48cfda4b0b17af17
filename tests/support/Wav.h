// Sound for tests: 16-bit mono PCM tones and the WAV file around them, and a recorded
// spoken phrase.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/TestFiles.h"

namespace testsupport {

inline void PutLe(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// 16-bit mono samples of a sine tone, little-endian.
inline std::string Tone(unsigned rate, unsigned ms, double hz, double amplitude = 12000) {
    std::string pcm;
    for (unsigned i = 0, n = rate * ms / 1000; i < n; ++i)
        PutLe(pcm, uint32_t(uint16_t(int16_t(amplitude * std::sin(2 * M_PI * hz * i / rate)))), 2);
    return pcm;
}

// A PCM WAV file of 16-bit mono samples.
inline std::string MonoWav(const std::string& pcm, unsigned rate) {
    std::string s = "RIFF";
    PutLe(s, uint32_t(36 + pcm.size()), 4);
    s += "WAVEfmt ";
    PutLe(s, 16, 4);
    PutLe(s, 1, 2);  // PCM
    PutLe(s, 1, 2);  // mono
    PutLe(s, rate, 4);
    PutLe(s, rate * 2, 4);
    PutLe(s, 2, 2);
    PutLe(s, 16, 2);
    s += "data";
    PutLe(s, uint32_t(pcm.size()), 4);
    return s + pcm;
}

// The spoken phrase of tests/media/data/speech.u8: unsigned 8-bit mono at 11025 Hz, the
// capture format of the voice streams (tests/media/make-speech-fixture.sh makes it).
inline std::vector<uint8_t> Speech() {
    const std::string s = ReadFile(SourcePath("tests/media/data/speech.u8"));
    return std::vector<uint8_t>(s.begin(), s.end());
}

}  // namespace testsupport
