// The wave format the voice streams use, for the wave layer's tests.
#pragma once

#include "platform/Wave.h"

namespace wavetest {

// 8-bit mono PCM at 11025 Hz.
inline platform::WaveFormat Pcm8() {
    platform::WaveFormat f;
    f.wFormatTag = platform::WAVE_FORMAT_PCM;
    f.nChannels = 1;
    f.nSamplesPerSec = 11025;
    f.nAvgBytesPerSec = 11025;
    f.nBlockAlign = 1;
    f.wBitsPerSample = 8;
    return f;
}

}  // namespace wavetest
