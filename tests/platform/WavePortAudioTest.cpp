// Smoke test of the PortAudio backend on ALSA's null device: both directions open,
// buffers come back, and their notifications arrive on the UI (test) thread. The null
// device keeps no time, so nothing here is about timing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "WaveFormats.h"
#include "platform/Ui.h"
#include "platform/Wave.h"
#include "platform/WaveBackend.h"
#include "support/TempDir.h"

namespace {

using namespace platform;

TEST(WavePortAudio, NullDeviceOpensBothWays) {
    // An ALSA device over "null" that PortAudio lists (it skips plain null PCMs).
    // ALSA reads the file once for the life of the process: the folder lives as long.
    static const testsupport::TempDir dir("tolmen-alsa");
    std::ofstream(dir.Path(".asoundrc"))
        << "pcm.tolmen_null {\n type asym\n playback.pcm \"null\"\n capture.pcm \"null\"\n}\n";
    setenv("HOME", dir.Path().c_str(), 1);
    SetWaveBackend(nullptr);
    SetWaveDeviceSetting("tolmen_null");
    ASSERT_EQ(1u, WaveOutGetNumDevs());
    ASSERT_EQ(1u, WaveInGetNumDevs());

    const std::thread::id ui = std::this_thread::get_id();
    int done = 0, data = 0, elsewhere = 0;
    const WaveTarget target = RegisterWaveTarget([&](unsigned m, uintptr_t, uintptr_t) -> long {
        if (std::this_thread::get_id() != ui) ++elsewhere;
        done += m == MM_WOM_DONE;
        data += m == MM_WIM_DATA;
        return 0;
    });
    const WaveFormat f = wavetest::Pcm8();

    WaveHandle in = 0, out = 0;
    ASSERT_EQ(MMSYSERR_NOERROR, WaveInOpen(&in, WAVE_MAPPER, f, target));
    ASSERT_EQ(MMSYSERR_NOERROR, WaveOutOpen(&out, WAVE_MAPPER, f, target));
    std::vector<uint8_t> rec(2560), play(2560, 128);
    WaveHeader hi, ho;
    hi.lpData = rec.data();
    hi.dwBufferLength = 2560;
    ho.lpData = play.data();
    ho.dwBufferLength = 2560;
    ASSERT_EQ(MMSYSERR_NOERROR, WaveInPrepareHeader(in, &hi));
    ASSERT_EQ(MMSYSERR_NOERROR, WaveInAddBuffer(in, &hi));
    ASSERT_EQ(MMSYSERR_NOERROR, WaveInStart(in));
    ASSERT_EQ(MMSYSERR_NOERROR, WaveOutPrepareHeader(out, &ho));
    ASSERT_EQ(MMSYSERR_NOERROR, WaveOutWrite(out, &ho));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((done == 0 || data == 0) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        RunPendingUiCalls();
    }
    EXPECT_EQ(1, done);
    EXPECT_EQ(1, data);
    EXPECT_EQ(0, elsewhere);
    EXPECT_EQ(MMSYSERR_NOERROR, WaveInClose(in));
    EXPECT_EQ(MMSYSERR_NOERROR, WaveOutClose(out));
    UnregisterWaveTarget(target);
    RunPendingUiCalls();
    SetWaveDeviceSetting("");
}

}  // namespace
