// The wave layer's core: device handles, buffer queues, the software volume and the
// notification queue. Backends (PortAudio, the virtual device) only call Transfer.
#include "platform/Wave.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "platform/Ui.h"
#include "platform/WaveBackend.h"
#include "platform/WaveVirtual.h"

namespace platform {
namespace {

// One volume for all playback devices. Play scales both channels by the low 16 bits, where 0xFFFF
// leaves samples unchanged; the high half is only stored and handed back.
std::atomic<uint32_t> g_volume{0xFFFFFFFFu};

struct Event {
    WaveTarget target;
    unsigned message;
    uintptr_t wParam, lParam;
    WaveHandle device;     // non-zero: dropped once that device is closed
    WaveHeader* complete;  // header whose fields are set on delivery
    uint32_t recorded;
};

std::mutex g_eventMutex;
std::deque<Event> g_events;
// True from the moment a dispatch is posted until a dispatcher finds the queue empty. Guarded by
// g_eventMutex.
bool g_dispatchScheduled = false;

// Appends the event and posts a dispatch only if none is pending, so a burst of ten events costs
// one UI call. Complete calls this with the device's mutex held, so g_eventMutex is taken inside
// that one and must not be held while locking a device.
void Queue(const Event& e) {
    bool schedule = false;
    {
        std::lock_guard<std::mutex> lock(g_eventMutex);
        g_events.push_back(e);
        if (!g_dispatchScheduled) g_dispatchScheduled = schedule = true;
    }
    if (schedule) PostToUi([] { DispatchWaveMessages(); });
}

std::mutex g_targetMutex;
std::map<WaveTarget, std::shared_ptr<WaveProc>> g_targets;
// Starts at 1 because PostWaveMessage takes 0 for "nobody to tell".
WaveTarget g_nextTarget = 1;

// An open device with the buffers its owner has queued. The backend moves bytes through Transfer
// while the wave calls change the queue and the running flag; `mutex` guards queue, offset and
// running between the two. The queue holds the owner's own headers, not copies.
class Device : public WavePort {
public:
    Device(WaveHandle h, bool input, const WaveFormat& f, WaveTarget t)
        : handle(h), input(input), format(f), target(t) {}

    const WaveFormat& Format() const override { return format; }
    bool IsInput() const override { return input; }

    // Capture reports the whole block as taken; playback reports only the bytes that came from
    // buffers, though it fills the rest with silence.
    size_t Transfer(uint8_t* bytes, size_t n) override {
        std::lock_guard<std::mutex> lock(mutex);
        return input ? Capture(bytes, n) : Play(bytes, n);
    }

    // Returns a buffer to its owner from the UI thread (stop, reset): the fields are
    // set at once.
    void ReturnNow(WaveHeader* h, uint32_t recorded) {
        h->dwBytesRecorded = recorded;
        h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        // The event names no header to complete, so its delivery leaves the fields alone: by then
        // the owner may have queued the buffer again.
        Queue({target, input ? MM_WIM_DATA : MM_WOM_DONE, handle, reinterpret_cast<uintptr_t>(h),
               handle, nullptr, 0});
    }

    const WaveHandle handle;
    const bool input;
    const WaveFormat format;
    const WaveTarget target;
    std::unique_ptr<WaveBackendStream> stream;

    std::mutex mutex;
    std::deque<WaveHeader*> queue;
    size_t offset = 0;     // bytes done in the head buffer
    bool running = false;  // capture started / playback not paused

private:
    // Takes the head buffer off the queue; the caller holds the mutex. The header itself is not
    // touched here: WHDR_INQUEUE stays set until DispatchWaveMessages delivers the event, and
    // until then Prepare, Unprepare and Enqueue answer WAVERR_STILLPLAYING.
    void Complete(WaveHeader* h, uint32_t recorded) {
        queue.pop_front();
        offset = 0;
        Queue({target, input ? MM_WIM_DATA : MM_WOM_DONE, handle, reinterpret_cast<uintptr_t>(h),
               handle, h, recorded});
    }

    size_t Capture(const uint8_t* bytes, size_t n) {
        size_t done = 0;
        // One block may span buffers. With 100-byte buffers, offset 60 and n = 70, the first pass
        // takes 40 and completes the head, and the second puts 30 into the next buffer.
        while (running && done < n && !queue.empty()) {
            WaveHeader* h = queue.front();
            const size_t take = std::min(n - done, size_t(h->dwBufferLength) - offset);
            std::memcpy(h->lpData + offset, bytes + done, take);
            offset += take;
            done += take;
            if (offset >= h->dwBufferLength) Complete(h, h->dwBufferLength);
        }
        // Bytes that found no buffer, or came while capture was stopped, are dropped rather than
        // held back.
        return n;
    }

    size_t Play(uint8_t* bytes, size_t n) {
        const uint32_t left = g_volume.load() & 0xFFFF;
        const bool eightBit = format.wBitsPerSample == 8;
        size_t done = 0;
        while (running && done < n && !queue.empty()) {
            WaveHeader* h = queue.front();
            const size_t take = std::min(n - done, size_t(h->dwBufferLength) - offset);
            const uint8_t* src = h->lpData + offset;
            // 8-bit samples are unsigned around 128, so the midpoint comes off before scaling. At
            // volume 0x7FFF a sample of 228 becomes 128 + 100 * 32767 / 65535 = 177.
            if (eightBit) {
                for (size_t i = 0; i < take; ++i)
                    bytes[done + i] =
                        uint8_t(128 + (int32_t(src[i]) - 128) * int32_t(left) / 0xFFFF);
            } else {
                // 16-bit little-endian samples; an odd tail byte is copied as it is.
                size_t i = 0;
                for (; i + 1 < take; i += 2) {
                    // The cast to int16_t restores the sign: the bytes 0x18 0xFC give -1000.
                    int32_t s = int16_t(src[i] | (src[i + 1] << 8));
                    // The largest product in size, -32768 * 65535 = -2147450880, still fits
                    // int32_t.
                    s = s * int32_t(left) / 0xFFFF;
                    bytes[done + i] = uint8_t(s & 0xFF);
                    bytes[done + i + 1] = uint8_t((s >> 8) & 0xFF);
                }
                if (i < take) bytes[done + i] = src[i];
            }
            offset += take;
            done += take;
            if (offset >= h->dwBufferLength) Complete(h, h->dwBufferLength);
        }
        // Whatever the buffers did not fill becomes silence, 128 for 8-bit and 0 for 16-bit
        // samples. A paused device or an empty queue thus yields a whole block of it.
        std::memset(bytes + done, format.wBitsPerSample == 8 ? 128 : 0, n - done);
        return done;
    }
};

std::mutex g_deviceMutex;
// Shared ownership: a call that got its device from Find can finish with it even when the entry is
// erased meanwhile.
std::map<WaveHandle, std::shared_ptr<Device>> g_devices;
WaveHandle g_nextHandle = 0x5A000;  // far from small integers, so ids are not mistaken for handles

// Guards the four variables below. A backend in g_backend takes precedence over the one made from
// the setting.
std::mutex g_backendMutex;
std::shared_ptr<WaveBackend> g_backend;         // set by tests
std::shared_ptr<WaveBackend> g_settingBackend;  // made from the setting
bool g_settingRead = false;
std::string g_setting;

// The direction must match too, so a playback handle given to a capture call is answered like an
// unknown one.
std::shared_ptr<Device> Find(WaveHandle h, bool input) {
    std::lock_guard<std::mutex> lock(g_deviceMutex);
    auto it = g_devices.find(h);
    if (it == g_devices.end() || it->second->input != input) return nullptr;
    return it->second;
}

bool IsOpen(WaveHandle h) {
    std::lock_guard<std::mutex> lock(g_deviceMutex);
    return g_devices.count(h) != 0;
}

// Accepts PCM, mono or stereo, 8 or 16 bits, whose derived fields agree with each other: 16-bit
// stereo at 44100 needs a block of 2 * 16 / 8 = 4 bytes and 176400 bytes a second.
bool ValidFormat(const WaveFormat& f) {
    if (f.wFormatTag != WAVE_FORMAT_PCM) return false;
    if (f.nChannels != 1 && f.nChannels != 2) return false;
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
    if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return false;
    if (f.nSamplesPerSec < 1000 || f.nSamplesPerSec > 192000) return false;
    return f.nAvgBytesPerSec == f.nSamplesPerSec * f.nBlockAlign;
}

// Asks the backend whether this operation is to fail; 0 means go on. Callers ask before they
// change anything, so a failed call leaves device and header as they were.
unsigned Injected(WaveOp op) {
    auto b = CurrentWaveBackend();
    return b ? b->FailureFor(op) : 0;
}

unsigned Open(WaveHandle* out, unsigned deviceId, const WaveFormat& format, WaveTarget notify,
              bool input) {
    if (!out) return MMSYSERR_INVALPARAM;
    *out = 0;
    auto backend = CurrentWaveBackend();
    if (!backend || backend->NumDevs(input) == 0) return MMSYSERR_NODRIVER;
    // With two devices the ids 0 and 1 pass, and WAVE_MAPPER passes whatever the count.
    if (deviceId != WAVE_MAPPER && deviceId >= backend->NumDevs(input)) return MMSYSERR_BADDEVICEID;
    if (!ValidFormat(format)) return WAVERR_BADFORMAT;
    if (unsigned e = backend->FailureFor(input ? WaveOp::OpenIn : WaveOp::OpenOut)) return e;

    WaveHandle h;
    {
        std::lock_guard<std::mutex> lock(g_deviceMutex);
        // The counter only goes up, so an event left over from a closed device does not match one
        // opened later.
        h = ++g_nextHandle;
    }
    auto dev = std::make_shared<Device>(h, input, format, notify);
    dev->running = !input;  // playback runs until paused, capture waits for start
    // The device must be fully set up by now, because its stream may call Transfer before the
    // handle is registered: with no buffers yet, playback gives silence and capture drops its
    // input. On failure nothing has been registered, so nothing needs undoing.
    if (unsigned e = backend->Open(dev.get(), &dev->stream)) return e;
    {
        std::lock_guard<std::mutex> lock(g_deviceMutex);
        g_devices[h] = dev;
    }
    *out = h;
    // Queued after the handle is stored and registered, so the target can use it as soon as it
    // hears of it.
    Queue({notify, input ? MM_WIM_OPEN : MM_WOM_OPEN, h, 0, 0, nullptr, 0});
    return MMSYSERR_NOERROR;
}

unsigned Prepare(WaveHandle h, WaveHeader* hdr, bool input) {
    auto dev = Find(h, input);
    if (!dev) return MMSYSERR_INVALHANDLE;
    if (!hdr || !hdr->lpData || hdr->dwBufferLength == 0) return MMSYSERR_INVALPARAM;
    if (unsigned e = Injected(input ? WaveOp::PrepareIn : WaveOp::PrepareOut)) return e;
    std::lock_guard<std::mutex> lock(dev->mutex);
    if (hdr->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    // Clearing WHDR_DONE lets the flag speak for the next use of the buffer. Preparing an already
    // prepared header is accepted.
    hdr->dwFlags = (hdr->dwFlags | WHDR_PREPARED) & ~WHDR_DONE;
    return MMSYSERR_NOERROR;
}

unsigned Unprepare(WaveHandle h, WaveHeader* hdr, bool input) {
    auto dev = Find(h, input);
    if (!dev) return MMSYSERR_INVALHANDLE;
    if (!hdr) return MMSYSERR_INVALPARAM;
    if (unsigned e = Injected(input ? WaveOp::UnprepareIn : WaveOp::UnprepareOut)) return e;
    std::lock_guard<std::mutex> lock(dev->mutex);
    // The device may still hold a pointer to this header, so its owner must not release the memory
    // yet.
    if (hdr->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    hdr->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

unsigned Enqueue(WaveHandle h, WaveHeader* hdr, bool input) {
    auto dev = Find(h, input);
    if (!dev) return MMSYSERR_INVALHANDLE;
    if (!hdr || !hdr->lpData || hdr->dwBufferLength == 0) return MMSYSERR_INVALPARAM;
    if (!(hdr->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (unsigned e = Injected(input ? WaveOp::AddBuffer : WaveOp::Write)) return e;
    std::lock_guard<std::mutex> lock(dev->mutex);
    // Keeps one header from standing in the queue twice.
    if (hdr->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    hdr->dwFlags = (hdr->dwFlags | WHDR_INQUEUE) & ~WHDR_DONE;
    hdr->dwBytesRecorded = 0;
    // Only the pointer is kept: header and data must stay alive and in place until the buffer is
    // returned.
    dev->queue.push_back(hdr);
    return MMSYSERR_NOERROR;
}

// Returns every queued buffer (the first with what it holds).
void ReturnAll(Device& dev) {
    // The queue is swapped out under the lock and returned after it is released; a Transfer in
    // between finds no buffers.
    std::deque<WaveHeader*> q;
    size_t offset;
    {
        std::lock_guard<std::mutex> lock(dev.mutex);
        q.swap(dev.queue);
        offset = dev.offset;
        dev.offset = 0;
    }
    bool first = true;
    for (WaveHeader* h : q) {
        // Only a capture head carries a partial count. Three buffers with 1500 bytes in the first
        // come back with 1500, 0 and 0; playback buffers report 0.
        dev.ReturnNow(h, first && dev.input ? uint32_t(offset) : 0);
        first = false;
    }
}

unsigned Close(WaveHandle h, bool input) {
    auto dev = Find(h, input);
    if (!dev) return MMSYSERR_INVALHANDLE;
    if (unsigned e = Injected(input ? WaveOp::CloseIn : WaveOp::CloseOut)) return e;
    // The backend was given a bare Device pointer in Open, so the stream has to end before the
    // last reference to the device goes.
    dev->stream.reset();  // no Transfer runs after this
    {
        std::lock_guard<std::mutex> lock(g_deviceMutex);
        g_devices.erase(h);
    }
    // Buffers still queued go back to their owner without a notification (they would
    // be dropped anyway: the device is gone).
    for (WaveHeader* hdr : dev->queue) hdr->dwFlags = (hdr->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    dev->queue.clear();
    // The event's device field is 0, since with h there the dispatcher would drop the notice as
    // belonging to a closed device.
    Queue({dev->target, input ? MM_WIM_CLOSE : MM_WOM_CLOSE, h, 0, 0, nullptr, 0});
    return MMSYSERR_NOERROR;
}

}  // namespace

WaveTarget RegisterWaveTarget(WaveProc proc) {
    std::lock_guard<std::mutex> lock(g_targetMutex);
    WaveTarget t = g_nextTarget++;
    g_targets[t] = std::make_shared<WaveProc>(std::move(proc));
    return t;
}

// Events already queued for the target stay queued: dispatch still completes their headers but
// calls nobody.
void UnregisterWaveTarget(WaveTarget target) {
    std::lock_guard<std::mutex> lock(g_targetMutex);
    g_targets.erase(target);
}

void PostWaveMessage(WaveTarget target, unsigned message, uintptr_t wParam, uintptr_t lParam) {
    if (target) Queue({target, message, wParam, lParam, 0, nullptr, 0});
}

// Delivers until the queue is empty, including events that the called procs add. No lock is held
// during a call, so a proc may write, close or unregister. The result counts procs called, not
// events dropped.
int DispatchWaveMessages() {
    int delivered = 0;
    for (;;) {
        Event e;
        {
            std::lock_guard<std::mutex> lock(g_eventMutex);
            if (g_events.empty()) {
                // Cleared under the same lock as the empty check. An event queued right afterwards
                // sees false and posts a new dispatch; cleared later, that event could be left
                // waiting.
                g_dispatchScheduled = false;
                return delivered;
            }
            e = g_events.front();
            g_events.pop_front();
        }
        if (e.device && !IsOpen(e.device)) continue;
        if (e.complete) {
            // The header is finished before the proc runs, so the proc can read the count and
            // queue the buffer again at once.
            e.complete->dwBytesRecorded = e.recorded;
            e.complete->dwFlags = (e.complete->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        }
        std::shared_ptr<WaveProc> proc;
        {
            std::lock_guard<std::mutex> lock(g_targetMutex);
            auto it = g_targets.find(e.target);
            // This reference keeps the function alive while it runs, even if it unregisters its
            // own target.
            if (it != g_targets.end()) proc = it->second;
        }
        if (!proc || !*proc) continue;
        (*proc)(e.message, e.wParam, e.lParam);
        ++delivered;
    }
}

unsigned WaveInOpen(WaveHandle* h, unsigned id, const WaveFormat& f, WaveTarget t) {
    return Open(h, id, f, t, true);
}
unsigned WaveInPrepareHeader(WaveHandle h, WaveHeader* hdr) {
    return Prepare(h, hdr, true);
}
unsigned WaveInUnprepareHeader(WaveHandle h, WaveHeader* hdr) {
    return Unprepare(h, hdr, true);
}
unsigned WaveInAddBuffer(WaveHandle h, WaveHeader* hdr) {
    return Enqueue(h, hdr, true);
}

unsigned WaveInStart(WaveHandle h) {
    auto dev = Find(h, true);
    if (!dev) return MMSYSERR_INVALHANDLE;
    if (unsigned e = Injected(WaveOp::StartIn)) return e;
    std::lock_guard<std::mutex> lock(dev->mutex);
    dev->running = true;
    return MMSYSERR_NOERROR;
}

unsigned WaveInStop(WaveHandle h) {
    auto dev = Find(h, true);
    if (!dev) return MMSYSERR_INVALHANDLE;
    if (unsigned e = Injected(WaveOp::StopIn)) return e;
    WaveHeader* partial = nullptr;
    size_t offset = 0;
    {
        std::lock_guard<std::mutex> lock(dev->mutex);
        dev->running = false;
        // Only a partly filled head goes back, with its byte count. Untouched buffers stay queued
        // for the next WaveInStart.
        if (!dev->queue.empty() && dev->offset > 0) {
            partial = dev->queue.front();
            offset = dev->offset;
            dev->queue.pop_front();
            dev->offset = 0;
        }
    }
    if (partial) dev->ReturnNow(partial, uint32_t(offset));
    return MMSYSERR_NOERROR;
}

unsigned WaveInReset(WaveHandle h) {
    auto dev = Find(h, true);
    if (!dev) return MMSYSERR_INVALHANDLE;
    if (unsigned e = Injected(WaveOp::ResetIn)) return e;
    {
        std::lock_guard<std::mutex> lock(dev->mutex);
        // Stopped before the buffers are returned; recording goes on only after another
        // WaveInStart.
        dev->running = false;
    }
    ReturnAll(*dev);
    return MMSYSERR_NOERROR;
}

unsigned WaveInClose(WaveHandle h) {
    return Close(h, true);
}

unsigned WaveOutOpen(WaveHandle* h, unsigned id, const WaveFormat& f, WaveTarget t) {
    return Open(h, id, f, t, false);
}
unsigned WaveOutPrepareHeader(WaveHandle h, WaveHeader* hdr) {
    return Prepare(h, hdr, false);
}
unsigned WaveOutUnprepareHeader(WaveHandle h, WaveHeader* hdr) {
    return Unprepare(h, hdr, false);
}
unsigned WaveOutWrite(WaveHandle h, WaveHeader* hdr) {
    return Enqueue(h, hdr, false);
}

unsigned WaveOutPause(WaveHandle h) {
    auto dev = Find(h, false);
    if (!dev) return MMSYSERR_INVALHANDLE;
    if (unsigned e = Injected(WaveOp::PauseOut)) return e;
    std::lock_guard<std::mutex> lock(dev->mutex);
    // Queue and offset are kept, so WaveOutRestart goes on at the very byte where playback halted.
    dev->running = false;
    return MMSYSERR_NOERROR;
}

unsigned WaveOutRestart(WaveHandle h) {
    auto dev = Find(h, false);
    if (!dev) return MMSYSERR_INVALHANDLE;
    if (unsigned e = Injected(WaveOp::RestartOut)) return e;
    std::lock_guard<std::mutex> lock(dev->mutex);
    dev->running = true;
    return MMSYSERR_NOERROR;
}

unsigned WaveOutReset(WaveHandle h) {
    auto dev = Find(h, false);
    if (!dev) return MMSYSERR_INVALHANDLE;
    if (unsigned e = Injected(WaveOp::ResetOut)) return e;
    // `running` is left as it is: a device paused before the reset stays paused until
    // WaveOutRestart.
    ReturnAll(*dev);
    return MMSYSERR_NOERROR;
}

unsigned WaveOutClose(WaveHandle h) {
    return Close(h, false);
}

unsigned WaveOutGetVolume(WaveHandle h, uint32_t* volume) {
    if (!volume) return MMSYSERR_INVALPARAM;
    // Handle 0 is accepted because the volume belongs to no single device; any other handle is
    // only checked for being an open playback device.
    if (h && !Find(h, false)) return MMSYSERR_INVALHANDLE;
    *volume = g_volume.load();
    return MMSYSERR_NOERROR;
}

unsigned WaveOutSetVolume(WaveHandle h, uint32_t volume) {
    if (h && !Find(h, false)) return MMSYSERR_INVALHANDLE;
    g_volume.store(volume);
    return MMSYSERR_NOERROR;
}

unsigned WaveInGetNumDevs() {
    auto b = CurrentWaveBackend();
    return b ? b->NumDevs(true) : 0;
}

unsigned WaveOutGetNumDevs() {
    auto b = CurrentWaveBackend();
    return b ? b->NumDevs(false) : 0;
}

namespace {
// The caller holds g_backendMutex. The environment is looked at once at most, and not at all after
// SetWaveDeviceSetting.
void ReadSettingLocked() {
    if (g_settingRead) return;
    g_settingRead = true;
    if (const char* env = std::getenv("TOLMEN_AUDIO_DEVICE")) g_setting = env;
}
}  // namespace

void SetWaveDeviceSetting(const std::string& setting) {
    std::lock_guard<std::mutex> lock(g_backendMutex);
    g_settingRead = true;
    g_setting = setting;
    // Dropping the cached backend makes the next CurrentWaveBackend build one from the new
    // setting.
    g_settingBackend.reset();
}

// A null backend puts the one made from the setting back in force.
void SetWaveBackend(std::shared_ptr<WaveBackend> backend) {
    std::lock_guard<std::mutex> lock(g_backendMutex);
    g_backend = std::move(backend);
}

// Builds the setting's backend on first use and keeps it; a null result is not kept, so the next
// call tries again.
std::shared_ptr<WaveBackend> CurrentWaveBackend() {
    std::lock_guard<std::mutex> lock(g_backendMutex);
    if (g_backend) return g_backend;
    if (!g_settingBackend) {
        ReadSettingLocked();
        // Only what follows the prefix is passed on: "capture:x" hands over "x". A setting that is
        // neither this nor "virtual" goes to PortAudio unchanged.
        static const std::string kCapture = "capture:";
        if (g_setting == "virtual")
            g_settingBackend = std::make_shared<VirtualWaveDevice>();
        else if (g_setting.compare(0, kCapture.size(), kCapture) == 0)
            g_settingBackend = MakeCaptureBackend(g_setting.substr(kCapture.size()));
        else
            g_settingBackend = MakePortAudioBackend(g_setting);
    }
    return g_settingBackend;
}

}  // namespace platform
