// A wave device of our own that keeps a virtual clock: time passes only in Advance.
// Capture plays back a script of bytes (then silence), playback records every byte
// taken from written buffers (after the software volume), and any operation can be
// made to fail. Everything runs on the calling (UI) thread.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/WaveBackend.h"

namespace platform {

class VirtualWaveDevice : public WaveBackend {
public:
    VirtualWaveDevice();
    ~VirtualWaveDevice() override;

    // What the microphone hears from now on (bytes in the capture format); after the
    // script it hears silence (128), or the script again when loop is set.
    void SetCaptureScript(std::vector<uint8_t> bytes, bool loop = false);
    // Moves the clock on by ms, moving bytes through every open device in 10 ms steps.
    // Notifications are queued, not delivered: call DispatchWaveMessages (or
    // RunFor) to deliver them.
    void Advance(uint64_t ms);
    // Advance in steps of stepMs, delivering the queued notifications after each.
    void RunFor(uint64_t ms, uint64_t stepMs = 10);
    uint64_t NowMs() const { return m_nowMs; }

    // Bytes played from buffers, in order, since the last ClearPlayed.
    const std::vector<uint8_t>& Played() const { return m_played; }
    void ClearPlayed() { m_played.clear(); }
    int OpenDevices(bool input) const;

    // The next `times` calls of op fail with error.
    void InjectFailure(WaveOp op, unsigned error, int times = 1);
    // With available false the device reports no capture / playback device at all.
    void SetAvailable(bool input, bool available);
    // With half set the device captures or plays, never both at once: opening one way
    // while the other is open fails as a busy card does (MMSYSERR_ALLOCATED).
    void SetHalfDuplex(bool half) { m_halfDuplex = half; }

    // WaveBackend
    unsigned Open(WavePort* port, std::unique_ptr<WaveBackendStream>* stream) override;
    unsigned NumDevs(bool input) override;
    unsigned FailureFor(WaveOp op) override;

private:
    struct Port {
        WavePort* port;
        uint64_t remainder;  // byte-fraction carried between steps, in bytes × 1000
    };
    class Stream;
    void Remove(WavePort* port);
    void Step(uint64_t ms);
    void Capture(uint8_t* bytes, size_t n);

    uint64_t m_nowMs = 0;
    std::vector<Port> m_ports;
    std::vector<uint8_t> m_script;
    size_t m_scriptPos = 0;
    bool m_loop = false;
    std::vector<uint8_t> m_played;
    std::map<WaveOp, std::pair<unsigned, int>> m_failures;
    bool m_inAvailable = true, m_outAvailable = true;
    bool m_halfDuplex = false;
    std::shared_ptr<bool> m_alive;
};

}  // namespace platform
