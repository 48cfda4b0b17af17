// Wave backend on PortAudio (ALSA on this system). Each open device is one PortAudio
// stream whose callback, on PortAudio's thread, moves bytes through the device's
// buffer queue; everything else happens on the UI thread.
#include <portaudio.h>

#include <mutex>

#include "platform/WaveBackend.h"

namespace platform {
namespace {

// Connects each open device to one PortAudio stream. Open finds a device by direction and name,
// checks the format, then starts a stream whose callback passes PortAudio's buffers to the port's
// Transfer. The holder returned to the caller owns that stream, and destroying it ends the
// callbacks. Library start-up is shared by all backends through g_paReady, guarded by this mutex.
std::mutex g_paMutex;
bool g_paReady = false;

bool EnsurePortAudio() {
    std::lock_guard<std::mutex> lock(g_paMutex);
    // A failed initialisation leaves the flag false, so the next call tries again.
    if (!g_paReady) g_paReady = Pa_Initialize() == paNoError;
    return g_paReady;
}

class PaStreamHolder : public WaveBackendStream {
public:
    explicit PaStreamHolder(WavePort* port) : m_port(port) {}
    ~PaStreamHolder() override {
        if (m_stream) {
            // Abort drops pending output instead of playing it out as a stop would. After the
            // close no callback can run, so the port and this holder may go.
            Pa_AbortStream(m_stream);
            Pa_CloseStream(m_stream);
        }
    }

    static int Callback(const void* in, void* out, unsigned long frames,
                        const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* user) {
        auto* self = static_cast<PaStreamHolder*>(user);
        // PortAudio counts frames and Transfer counts bytes: 256 frames of 4-byte blocks make 1024
        // bytes.
        const size_t n = frames * self->m_port->Format().nBlockAlign;
        if (self->m_port->IsInput()) {
            if (in) self->m_port->Transfer(static_cast<uint8_t*>(const_cast<void*>(in)), n);
        } else if (out) {
            self->m_port->Transfer(static_cast<uint8_t*>(out), n);
        }
        // The stream keeps running even when no buffers are queued; Transfer then supplies silence
        // for output.
        return paContinue;
    }

    PaStream* m_stream = nullptr;

private:
    WavePort* m_port;
};

class PortAudioBackend : public WaveBackend {
public:
    explicit PortAudioBackend(std::string name) : m_name(std::move(name)) {}

    PaDeviceIndex Device(bool input) {
        if (!EnsurePortAudio()) return paNoDevice;
        if (m_name.empty()) return input ? Pa_GetDefaultInputDevice() : Pa_GetDefaultOutputDevice();
        const PaDeviceIndex count = Pa_GetDeviceCount();
        for (PaDeviceIndex i = 0; i < count; ++i) {
            const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
            if (!info || !info->name) continue;
            const int channels = input ? info->maxInputChannels : info->maxOutputChannels;
            // A case-sensitive substring match. Devices without channels in the wanted direction
            // are passed over, so one name can lead to different devices for capture and playback.
            if (channels > 0 && std::string(info->name).find(m_name) != std::string::npos) return i;
        }
        return paNoDevice;
    }

    unsigned NumDevs(bool input) override { return Device(input) == paNoDevice ? 0 : 1; }

    unsigned Open(WavePort* port, std::unique_ptr<WaveBackendStream>* stream) override {
        const PaDeviceIndex dev = Device(port->IsInput());
        if (dev == paNoDevice) return MMSYSERR_NODRIVER;
        const WaveFormat& f = port->Format();
        PaStreamParameters p{};
        p.device = dev;
        p.channelCount = f.nChannels;
        p.sampleFormat = f.wBitsPerSample == 8 ? paUInt8 : paInt16;
        const PaDeviceInfo* info = Pa_GetDeviceInfo(dev);
        p.suggestedLatency =
            port->IsInput() ? info->defaultLowInputLatency : info->defaultLowOutputLatency;
        const PaStreamParameters* in = port->IsInput() ? &p : nullptr;
        const PaStreamParameters* out = port->IsInput() ? nullptr : &p;
        // Asked before opening so that an unsupported format is reported as such, apart from the
        // MMSYSERR_ALLOCATED given when opening or starting fails.
        if (Pa_IsFormatSupported(in, out, f.nSamplesPerSec) != paFormatIsSupported)
            return WAVERR_BADFORMAT;

        // Created before the stream because the callback receives its address, which stays the
        // same when the unique_ptr is moved to the caller.
        auto holder = std::make_unique<PaStreamHolder>(port);
        PaError err = Pa_OpenStream(&holder->m_stream, in, out, f.nSamplesPerSec, 256, paNoFlag,
                                    &PaStreamHolder::Callback, holder.get());
        if (err != paNoError) {
            // Keeps the destructor from aborting and closing a stream that never opened.
            holder->m_stream = nullptr;
            return MMSYSERR_ALLOCATED;
        }
        // On failure the holder goes out of scope and closes the opened stream.
        if (Pa_StartStream(holder->m_stream) != paNoError) return MMSYSERR_ALLOCATED;
        *stream = std::move(holder);
        return MMSYSERR_NOERROR;
    }

private:
    std::string m_name;
};

}  // namespace

std::shared_ptr<WaveBackend> MakePortAudioBackend(const std::string& deviceName) {
    return std::make_shared<PortAudioBackend>(deviceName);
}

}  // namespace platform
