// The wave layer on its virtual-clock device: buffer queues and timing, pause and
// stop, the software volume, injected failures and the delivery of notifications.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "WaveFormats.h"
#include "platform/Ui.h"
#include "platform/Wave.h"
#include "platform/WaveVirtual.h"

namespace {

using namespace platform;

using wavetest::Pcm8;

// Drives the wave functions against a virtual device whose time the tests move forward with RunFor
// or Advance. The fixture installs that device as the backend and registers a target whose
// callback appends each message it gets to a list of records. A test opens a handle, prepares and
// queues headers, moves the clock and then counts the records or inspects the last one. Messages
// caused by stop, reset or close are looked for after a call to DispatchWaveMessages.
struct Seen {
    unsigned message;
    uintptr_t wParam, lParam;
    uint32_t recorded;
};

class WaveLayer : public testing::Test {
protected:
    void SetUp() override {
        device = std::make_shared<VirtualWaveDevice>();
        SetWaveBackend(device);
        // Full volume on both channels, so that the half volume one test sets cannot carry over
        // into another.
        WaveOutSetVolume(0, 0xFFFFFFFFu);
        target = RegisterWaveTarget([this](unsigned m, uintptr_t wp, uintptr_t lp) -> long {
            // Only for these two messages is lParam read as a WaveHeader pointer; others carry
            // something else there, such as the 0 posted with WM_COMMAND. The byte count is copied
            // at delivery, so later changes to the header do not alter the record.
            const uint32_t rec = (m == MM_WIM_DATA || m == MM_WOM_DONE)
                                     ? reinterpret_cast<WaveHeader*>(lp)->dwBytesRecorded
                                     : 0;
            seen.push_back({m, wp, lp, rec});
            return 0;
        });
    }
    void TearDown() override {
        // The callback captures this, so the target goes first; what is still queued is then run,
        // and the backend is dropped last.
        UnregisterWaveTarget(target);
        RunPendingUiCalls();
        SetWaveBackend(nullptr);
    }
    int Count(unsigned m) const {
        int n = 0;
        for (const Seen& s : seen) n += s.message == m;
        return n;
    }

    // Shared with the wave layer, so that a test can move the clock and inject failures while the
    // layer uses the same device.
    std::shared_ptr<VirtualWaveDevice> device;
    WaveTarget target = 0;
    std::vector<Seen> seen;
};

TEST_F(WaveLayer, CaptureFillsBuffersInTimeAndInOrder) {
    std::vector<uint8_t> script(6000);
    // The pattern i * 7 modulo 256 repeats only after 256 bytes, so a capture that starts a few
    // bytes off does not compare equal.
    for (size_t i = 0; i < script.size(); ++i) script[i] = uint8_t(i * 7);
    device->SetCaptureScript(script);
    WaveHandle in = 0;
    ASSERT_EQ(MMSYSERR_NOERROR, WaveInOpen(&in, WAVE_MAPPER, Pcm8(), target));
    std::vector<uint8_t> a(2560), b(2560);
    WaveHeader ha, hb;
    ha.lpData = a.data();
    ha.dwBufferLength = 2560;
    hb.lpData = b.data();
    hb.dwBufferLength = 2560;
    // A header has to be prepared before it can be queued, and once queued it cannot be unprepared
    // until it comes back.
    EXPECT_EQ(WAVERR_UNPREPARED, WaveInAddBuffer(in, &ha));
    ASSERT_EQ(MMSYSERR_NOERROR, WaveInPrepareHeader(in, &ha));
    ASSERT_EQ(MMSYSERR_NOERROR, WaveInPrepareHeader(in, &hb));
    ASSERT_EQ(MMSYSERR_NOERROR, WaveInAddBuffer(in, &ha));
    ASSERT_EQ(MMSYSERR_NOERROR, WaveInAddBuffer(in, &hb));
    EXPECT_EQ(WAVERR_STILLPLAYING, WaveInUnprepareHeader(in, &ha));
    device->RunFor(100);
    EXPECT_EQ(0, Count(MM_WIM_DATA));  // not started: nothing recorded
    ASSERT_EQ(MMSYSERR_NOERROR, WaveInStart(in));
    // At 11025 bytes a second, 230 ms bring about 2535 bytes, some 25 short of a full buffer. The
    // next 10 ms complete it and start filling hb.
    device->RunFor(230);  // 2560 bytes take 232.2 ms
    EXPECT_EQ(0, Count(MM_WIM_DATA));
    device->RunFor(10);
    ASSERT_EQ(1, Count(MM_WIM_DATA));
    EXPECT_EQ(in, seen.back().wParam);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&ha), seen.back().lParam);
    EXPECT_EQ(2560u, seen.back().recorded);
    EXPECT_TRUE(ha.dwFlags & WHDR_DONE);
    EXPECT_FALSE(ha.dwFlags & WHDR_INQUEUE);
    // The script runs on while capture is stopped: 100 ms at 11025 bytes a second is 1102.5, so
    // the first recorded byte is number 1102.
    EXPECT_EQ(std::vector<uint8_t>(script.begin() + 1102, script.begin() + 1102 + 2560),
              a);  // 100 ms lost while stopped
    // Stop hands back the part-filled buffer.
    device->RunFor(100);
    ASSERT_EQ(MMSYSERR_NOERROR, WaveInStop(in));
    DispatchWaveMessages();
    ASSERT_EQ(2, Count(MM_WIM_DATA));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&hb), seen.back().lParam);
    // Capture ran for 340 ms, about 3748 bytes; less the 2560 in ha, that leaves about 1188 in hb.
    EXPECT_GT(seen.back().recorded, 1000u);
    EXPECT_LT(seen.back().recorded, 1300u);
    EXPECT_EQ(MMSYSERR_NOERROR, WaveInUnprepareHeader(in, &ha));
    EXPECT_EQ(MMSYSERR_NOERROR, WaveInClose(in));
    DispatchWaveMessages();
    EXPECT_EQ(1, Count(MM_WIM_OPEN));
    EXPECT_EQ(1, Count(MM_WIM_CLOSE));
    EXPECT_EQ(MMSYSERR_INVALHANDLE, WaveInStart(in));
}

TEST_F(WaveLayer, PlaybackPausesAndAppliesTheVolume) {
    WaveHandle out = 0;
    ASSERT_EQ(MMSYSERR_NOERROR, WaveOutOpen(&out, WAVE_MAPPER, Pcm8(), target));
    uint32_t v = 0;
    EXPECT_EQ(MMSYSERR_NOERROR, WaveOutSetVolume(0, 0x80007FFFu));  // left half, right half
    EXPECT_EQ(MMSYSERR_NOERROR, WaveOutGetVolume(out, &v));
    EXPECT_EQ(0x80007FFFu, v);
    EXPECT_EQ(MMSYSERR_INVALHANDLE, WaveOutGetVolume(12345, &v));

    // 8-bit PCM is silent at 128, so 228 is a sample 100 above silence.
    std::vector<uint8_t> data(1000, 228);
    WaveHeader h;
    h.lpData = data.data();
    h.dwBufferLength = 1000;
    ASSERT_EQ(MMSYSERR_NOERROR, WaveOutPause(out));
    ASSERT_EQ(MMSYSERR_NOERROR, WaveOutPrepareHeader(out, &h));
    ASSERT_EQ(MMSYSERR_NOERROR, WaveOutWrite(out, &h));
    device->RunFor(200);
    EXPECT_TRUE(device->Played().empty());
    ASSERT_EQ(MMSYSERR_NOERROR, WaveOutRestart(out));
    // The 1000 bytes last 90.7 ms, so the buffer is unfinished after 50 ms and done after 100. The
    // 200 ms spent paused do not count.
    device->RunFor(50);
    EXPECT_EQ(0, Count(MM_WOM_DONE));
    device->RunFor(50);
    ASSERT_EQ(1, Count(MM_WOM_DONE));
    ASSERT_EQ(1000u, device->Played().size());
    // The volume scales the distance from 128 by the low word, the left channel: 100 * 32767 /
    // 65535 is 49 in integers, which makes 177.
    EXPECT_EQ(128 + 100 * 0x7FFF / 0xFFFF, device->Played()[0]);
    EXPECT_EQ(MMSYSERR_NOERROR, WaveOutClose(out));
}

TEST_F(WaveLayer, ResetAndCloseDropWhatIsPending) {
    WaveHandle out = 0;
    ASSERT_EQ(MMSYSERR_NOERROR, WaveOutOpen(&out, 0, Pcm8(), target));
    std::vector<uint8_t> d1(2560, 128), d2(2560, 128);
    WaveHeader h1, h2;
    h1.lpData = d1.data();
    h1.dwBufferLength = 2560;
    h2.lpData = d2.data();
    h2.dwBufferLength = 2560;
    WaveOutPrepareHeader(out, &h1);
    WaveOutPrepareHeader(out, &h2);
    WaveOutWrite(out, &h1);
    WaveOutWrite(out, &h2);
    // Advance moves the clock without delivering messages. 2560 bytes take about 232 ms, so h1 is
    // finished and h2 has just begun.
    device->Advance(240);                            // h1 done, not yet delivered
    EXPECT_EQ(MMSYSERR_NOERROR, WaveOutReset(out));  // h2 handed back at once
    EXPECT_TRUE(h2.dwFlags & WHDR_DONE);
    EXPECT_EQ(MMSYSERR_NOERROR, WaveOutClose(out));
    DispatchWaveMessages();
    EXPECT_EQ(0, Count(MM_WOM_DONE));  // the device is gone: its notifications with it
    EXPECT_EQ(1, Count(MM_WOM_CLOSE));

    // A target that went away gets nothing; posted messages reach live targets.
    const WaveTarget other = RegisterWaveTarget([](unsigned, uintptr_t, uintptr_t) -> long {
        ADD_FAILURE();
        return 0;
    });
    PostWaveMessage(other, WM_COMMAND, 32872, 0);
    UnregisterWaveTarget(other);
    PostWaveMessage(target, WM_COMMAND, 32872, 0);
    // Either queue may carry the posted message, so the sum of both has to be above zero; the
    // comparison yields true, which equals 1.
    EXPECT_EQ(1, RunPendingUiCalls() + DispatchWaveMessages() > 0);
    EXPECT_EQ(1, Count(WM_COMMAND));
}

TEST_F(WaveLayer, OpenRefusalsAndInjectedFailures) {
    // Starts at a value other than zero, so the later checks show that a failed open clears the
    // handle.
    WaveHandle h = 99;
    WaveFormat bad = Pcm8();
    // The byte rate must equal the sample rate times the block size, here 11025 * 1, so 22050
    // contradicts the other fields.
    bad.nAvgBytesPerSec = 22050;
    EXPECT_EQ(WAVERR_BADFORMAT, WaveOutOpen(&h, WAVE_MAPPER, bad, target));
    EXPECT_EQ(0u, h);
    bad = Pcm8();
    bad.wFormatTag = 3;
    EXPECT_EQ(WAVERR_BADFORMAT, WaveInOpen(&h, WAVE_MAPPER, bad, target));
    EXPECT_EQ(MMSYSERR_BADDEVICEID, WaveInOpen(&h, 1, Pcm8(), target));
    device->SetAvailable(true, false);
    EXPECT_EQ(0u, WaveInGetNumDevs());
    EXPECT_EQ(MMSYSERR_NODRIVER, WaveInOpen(&h, WAVE_MAPPER, Pcm8(), target));
    device->SetAvailable(true, true);

    // An injected failure hits one call and is then used up: the same open succeeds the second
    // time, as does the prepare below.
    device->InjectFailure(WaveOp::OpenOut, MMSYSERR_ALLOCATED);
    EXPECT_EQ(MMSYSERR_ALLOCATED, WaveOutOpen(&h, WAVE_MAPPER, Pcm8(), target));
    EXPECT_EQ(0u, h);
    ASSERT_EQ(MMSYSERR_NOERROR, WaveOutOpen(&h, WAVE_MAPPER, Pcm8(), target));
    std::vector<uint8_t> d(320, 128);
    WaveHeader hdr;
    hdr.lpData = d.data();
    hdr.dwBufferLength = 320;
    device->InjectFailure(WaveOp::PrepareOut, MMSYSERR_NOMEM);
    EXPECT_EQ(MMSYSERR_NOMEM, WaveOutPrepareHeader(h, &hdr));
    EXPECT_EQ(MMSYSERR_NOERROR, WaveOutPrepareHeader(h, &hdr));
    device->InjectFailure(WaveOp::Write, MMSYSERR_ERROR);
    EXPECT_EQ(MMSYSERR_ERROR, WaveOutWrite(h, &hdr));
    // A refused write must not leave the header marked as queued, or its owner would wait for a
    // notification that never comes.
    EXPECT_FALSE(hdr.dwFlags & WHDR_INQUEUE);
    EXPECT_EQ(MMSYSERR_INVALHANDLE, WaveInAddBuffer(h, &hdr));  // an output handle
    EXPECT_EQ(MMSYSERR_NOERROR, WaveOutClose(h));
    EXPECT_EQ(0, device->OpenDevices(false));
}

}  // namespace
