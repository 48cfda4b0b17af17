// Received sound messages from a peer: the chunk splitter, the queue reader, the
// format check, the GSM decoder and playback on the virtual-clock device.
// Byte 0: bit 7 feeds the rest straight to a decoder (bit 0 its mode); otherwise bits
// 0-2 give the number of chunks the rest is cut into, bit 3 keeps the queue at the end.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "media/GsmCodec.h"
#include "media/SoundStream.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"
#include "platform/WaveVirtual.h"

namespace {

std::shared_ptr<platform::VirtualWaveDevice> Device() {
    static auto device = [] {
        auto d = std::make_shared<platform::VirtualWaveDevice>();
        platform::SetWaveBackend(d);
        platform::SetMessageSink(
            [](const std::string&, const std::string&, unsigned) { return platform::IDOK; });
        return d;
    }();
    return device;
}

void Decode(const uint8_t* data, size_t size, int mode) {
    GsmCodec* d = GsmCodecCreate(kGsmDecoder);
    GsmCodecSetDecoder(d, mode);
    uint8_t out[320];
    size_t at = 0;
    while (at < size) {
        int32_t count;
        const int32_t r = GsmCodecDecode(d, int32_t(size - at), data + at, out, &count);
        if (r < 1) break;
        at += size_t(r);
    }
    GsmCodecDestroy(d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    auto device = Device();
    const uint8_t control = data[0];
    ++data;
    --size;
    if (control & 0x80) {
        Decode(data, size, control & 1);
        return 0;
    }
    device->ClearPlayed();
    g_keepSoundQueue = (control & 0x08) ? 1 : 0;
    auto stream = std::make_unique<CSoundStream>();
    CSoundStream* s = stream.get();
    const platform::WaveTarget target =
        platform::RegisterWaveTarget([s](unsigned m, uintptr_t wp, uintptr_t lp) -> long {
            if (m == platform::WM_COMMAND && wp == CSoundStream::kAudioDoneCommand) {
                s->ClosePlayback();
                return 0;
            }
            return media::RouteSoundMessage(m, wp, lp, {s});
        });
    s->UseVoiceSettings(target);

    const size_t chunks = (control & 7) + 1;
    size_t at = 0;
    for (size_t i = 0; i < chunks && at <= size; ++i) {
        const size_t len = i + 1 == chunks ? size - at : (size - at) / (chunks - i);
        s->AppendIncomingMessages(data + at, len);
        s->ReadSoundStream();
        device->RunFor(120, 40);
        at += len;
    }
    s->ReadSoundStream();  // a kept queue plays again
    device->RunFor(300, 100);
    stream.reset();
    platform::UnregisterWaveTarget(target);
    platform::RunPendingUiCalls();
    g_keepSoundQueue = 0;
    return 0;
}
