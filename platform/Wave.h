// Wave audio: capture and playback devices over a 16-byte PCM format record, with
// buffer queues and the classic open / prepare / add (write) / start / stop / pause /
// restart / reset / close calls. Stands on PortAudio (ALSA) or, for tests, on the
// virtual-clock device of WaveVirtual.h.
//
// Threading: every call here is made on the UI thread. The sound library's own thread
// only moves bytes in and out of queued buffers and queues notifications; those are
// delivered on the UI thread (through PostToUi, or DispatchWaveMessages directly) to
// the device's notify target, the stand-in for the window that owns the device.
// Notifications from a device that has since been closed are dropped, so a header
// pointer in a delivered MM_WIM_DATA / MM_WOM_DONE always belongs to an open device.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

#pragma pack(push, 1)
struct WaveFormat {
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
};
#pragma pack(pop)
static_assert(sizeof(WaveFormat) == 16, "the PCM format record travels as 16 bytes");

constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr unsigned WAVE_MAPPER = 0xFFFFFFFFu;

// One buffer handed to a device. The memory belongs to the caller and must stay put
// from prepare until unprepare (or until the device is closed).
struct WaveHeader {
    uint8_t* lpData = nullptr;
    uint32_t dwBufferLength = 0;
    uint32_t dwBytesRecorded = 0;
    uintptr_t dwUser = 0;
    uint32_t dwFlags = 0;
};
enum : uint32_t { WHDR_DONE = 0x1, WHDR_PREPARED = 0x2, WHDR_INQUEUE = 0x10 };

// Results.
enum : unsigned {
    MMSYSERR_NOERROR = 0,
    MMSYSERR_ERROR = 1,
    MMSYSERR_BADDEVICEID = 2,
    MMSYSERR_ALLOCATED = 4,
    MMSYSERR_INVALHANDLE = 5,
    MMSYSERR_NODRIVER = 6,
    MMSYSERR_NOMEM = 7,
    MMSYSERR_INVALPARAM = 11,
    WAVERR_BADFORMAT = 32,
    WAVERR_STILLPLAYING = 33,
    WAVERR_UNPREPARED = 34,
};

// Notifications: wParam is the device handle, lParam the WaveHeader* (DATA / DONE).
enum : unsigned {
    MM_WOM_OPEN = 0x3BB,
    MM_WOM_CLOSE = 0x3BC,
    MM_WOM_DONE = 0x3BD,
    MM_WIM_OPEN = 0x3BE,
    MM_WIM_CLOSE = 0x3BF,
    MM_WIM_DATA = 0x3C0,
    WM_COMMAND = 0x111,  // posted by owners of devices (end of playback)
};

// A device handle; 0 is none. Handles are never reused within a process.
using WaveHandle = uintptr_t;

// Notify targets: what a window is to the classic interface. A target is a
// procedure registered on the UI thread; 0 means no notifications.
using WaveTarget = uintptr_t;
using WaveProc = std::function<long(unsigned message, uintptr_t wParam, uintptr_t lParam)>;
WaveTarget RegisterWaveTarget(WaveProc proc);
// Messages still queued for the target are dropped.
void UnregisterWaveTarget(WaveTarget target);
// Queues a message for the target (any thread); delivered on the UI thread.
void PostWaveMessage(WaveTarget target, unsigned message, uintptr_t wParam, uintptr_t lParam);
// Delivers the queued messages (UI thread); returns how many were delivered. The layer
// schedules this itself through PostToUi; tests may call it directly.
int DispatchWaveMessages();

// Capture.
unsigned WaveInOpen(WaveHandle* handle, unsigned deviceId, const WaveFormat& format,
                    WaveTarget notify);
unsigned WaveInPrepareHeader(WaveHandle handle, WaveHeader* header);
unsigned WaveInUnprepareHeader(WaveHandle handle, WaveHeader* header);
unsigned WaveInAddBuffer(WaveHandle handle, WaveHeader* header);
unsigned WaveInStart(WaveHandle handle);
// Stops; the buffer being filled is returned with what it holds, the rest stay queued.
unsigned WaveInStop(WaveHandle handle);
// Stops and returns every queued buffer.
unsigned WaveInReset(WaveHandle handle);
// Closes (queued buffers are given up; their notifications are dropped).
unsigned WaveInClose(WaveHandle handle);

// Playback. A device plays as soon as buffers are written unless paused.
unsigned WaveOutOpen(WaveHandle* handle, unsigned deviceId, const WaveFormat& format,
                     WaveTarget notify);
unsigned WaveOutPrepareHeader(WaveHandle handle, WaveHeader* header);
unsigned WaveOutUnprepareHeader(WaveHandle handle, WaveHeader* header);
unsigned WaveOutWrite(WaveHandle handle, WaveHeader* header);
unsigned WaveOutPause(WaveHandle handle);
unsigned WaveOutRestart(WaveHandle handle);
// Stops playback and returns every queued buffer; the pause state is kept.
unsigned WaveOutReset(WaveHandle handle);
unsigned WaveOutClose(WaveHandle handle);

// Software volume of the output device: left channel in the low word, right in the
// high word (0xFFFF full). Handle 0 (or any open output handle) names device 0; the
// word is kept as set and applied to what every output device plays.
unsigned WaveOutGetVolume(WaveHandle handle, uint32_t* volume);
unsigned WaveOutSetVolume(WaveHandle handle, uint32_t volume);

// Number of capture / playback devices the current backend offers (0 or 1).
unsigned WaveInGetNumDevs();
unsigned WaveOutGetNumDevs();

// The audio device setting: "" = the sound library's default device, "virtual" = the
// virtual-clock device, "capture:FILE" = a device that keeps real time with no sound card
// and appends every byte it plays to FILE, anything else = the first PortAudio device
// whose name contains it. Read from TOLMEN_AUDIO_DEVICE at first use; SetWaveDeviceSetting replaces
// it for devices opened later.
void SetWaveDeviceSetting(const std::string& setting);

}  // namespace platform
