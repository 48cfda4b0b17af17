// What the wave layer (Wave.cpp) needs of a sound backend: something that keeps time
// and moves bytes through an open device's buffer queue. PortAudio is the real one;
// WaveVirtual.h is a virtual-clock device for tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Wave.h"

namespace platform {

// Operations a backend may be asked to fail (injected failures).
enum class WaveOp {
    OpenIn,
    OpenOut,
    PrepareIn,
    PrepareOut,
    UnprepareIn,
    UnprepareOut,
    AddBuffer,
    Write,
    StartIn,
    StopIn,
    ResetIn,
    CloseIn,
    PauseOut,
    RestartOut,
    ResetOut,
    CloseOut,
};

// One open device as the backend sees it.
class WavePort {
public:
    virtual ~WavePort() = default;
    virtual const WaveFormat& Format() const = 0;
    virtual bool IsInput() const = 0;
    // Output: fills n bytes with what is to be played, silence where nothing is, and
    // returns how many leading bytes came from buffers. Input: takes n captured bytes
    // into the queued buffers (bytes with no buffer to go to are lost); returns n.
    // Callable from the backend's own thread; it only copies bytes and queues events.
    virtual size_t Transfer(uint8_t* bytes, size_t n) = 0;
};

// The backend's side of one open device. Destroying it stops all calls to Transfer
// (waiting for one in progress) before it returns.
class WaveBackendStream {
public:
    virtual ~WaveBackendStream() = default;
};

class WaveBackend {
public:
    virtual ~WaveBackend() = default;
    // Starts moving bytes for the port (its format was checked already).
    virtual unsigned Open(WavePort* port, std::unique_ptr<WaveBackendStream>* stream) = 0;
    virtual unsigned NumDevs(bool input) = 0;
    // An injected failure for the operation, or 0. Asked before each operation.
    virtual unsigned FailureFor(WaveOp) { return 0; }
};

// Replaces the backend for devices opened later (tests); nullptr goes back to the one
// the device setting names.
void SetWaveBackend(std::shared_ptr<WaveBackend> backend);
std::shared_ptr<WaveBackend> CurrentWaveBackend();

// PortAudio on the device whose name contains deviceName ("" = the default devices).
std::shared_ptr<WaveBackend> MakePortAudioBackend(const std::string& deviceName);
// A playback device with no sound card: a thread of its own takes bytes from every open
// output device in real time (10 ms steps) and appends those that came from buffers to
// the file. It offers no capture device.
std::shared_ptr<WaveBackend> MakeCaptureBackend(const std::string& path);

}  // namespace platform
