// One stream of voice between users. Sending: capture 8-bit mono at 11025 Hz in
// five 2560-byte buffers, compress each with the GSM wrapper and queue it as tagged
// sound messages for the owner to send. Receiving: the owner appends received sound
// messages; the stream reads them in order, decodes and plays them.
//
// Sound message (little-endian, packed): u16 tag, u32 length (whole message, these 6
// bytes included), payload. Tags: 1 format (32-byte payload: the 16-byte PCM format
// record, i32 flags = frequency flag << 8 | compression flag, i32 block size 2560,
// two zero words), 2 data (codec frames of one block, or the PCM block itself), 3 play,
// 4 pause, 5 end.
//
// UI thread only. Device notifications reach the stream through its owner's wave
// target (m_hNotifyWnd); RouteSoundMessage below does the owner's part.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/Wave.h"

struct GsmCodec;

enum SoundMessageTag : uint16_t {
    kSoundFormat = 1,
    kSoundData = 2,
    kSoundPlay = 3,
    kSoundPause = 4,
    kSoundEnd = 5,
};

// While set (the audio test dialog is open) the end of playback keeps the queue, so
// the recording can be played again.
extern int g_keepSoundQueue;

namespace media {

// A window whose text the stream sets (overflow warning, " Ready ").
class SoundStatusWindow {
public:
    virtual ~SoundStatusWindow() = default;
    virtual void SetWindowText(const std::string& text) = 0;
};

}  // namespace media

class CSoundStream {
public:
    static constexpr int32_t kCapacity = 8192000;
    static constexpr int32_t kWorkSize = 32000;
    static constexpr int32_t kCaptureBlock = 2560;
    static constexpr int kCaptureBuffers = 5;
    static constexpr int32_t kHeaderSize = 6;
    static constexpr int32_t kFormatSize = 32;
    // The command posted (as WM_COMMAND, wParam) to m_hNotifyWnd when the last
    // written buffer has played after the end of the stream.
    static constexpr unsigned kAudioDoneCommand = 32872;

    CSoundStream();
    ~CSoundStream();
    CSoundStream(const CSoundStream&) = delete;
    CSoundStream& operator=(const CSoundStream&) = delete;

    void StartRecording();
    void StopRecording();
    long OnInputBufferDone(uintptr_t wParam, uintptr_t lParam);
    void ReadSoundStream();
    long OnOutputBufferDone(uintptr_t wParam, uintptr_t lParam);
    void ClosePlayback();
    void ResetStream();
    // All queued messages, one after another, taken off the queue. Empty (and
    // *totalLength 0) when nothing is queued.
    std::vector<uint8_t> TakeOutgoingMessages(int32_t* totalLength);
    // Appends the sound messages of one received chunk; 1.
    int AppendIncomingMessages(const uint8_t* buffer, size_t size);
    void ShowLevel(int32_t level);

    const std::vector<uint8_t>* GetNextMessage();
    void RewindQueue() { m_nReadIndex = 0; }
    int32_t GetQueuedBytes() const { return m_nQueuedBytes; }
    int32_t GetSentBytes() const { return m_nSentBytes; }
    int32_t GetRawBytes() const { return m_bCompress ? m_nRawBytes : 0; }
    int32_t GetCompressedBytes() const { return m_nCompressedBytes; }
    int32_t GetCapacity() const { return kCapacity; }
    size_t GetMessageCount() const { return m_queue.size(); }
    const std::vector<uint8_t>& GetMessage(size_t i) const { return m_queue[i]; }
    // Buffers held: capture buffers in flight, playback buffers written.
    size_t GetCaptureBuffers() const { return m_inBuffers.size(); }
    size_t GetPlaybackBuffers() const { return m_outBuffers.size(); }

    // The settings of every voice stream (talk, the audio test, the other users'
    // voice): GSM-compressed at 11 kHz, silence sensitivity 25, 320-byte blocks, no
    // level window; device notifications go to `notify`.
    void UseVoiceSettings(platform::WaveTarget notify);

    // Owner settings (written directly by the owner before use).
    platform::WaveTarget m_hNotifyWnd = 0;
    media::SoundStatusWindow* m_hStatusWnd = nullptr;

    platform::WaveHandle m_hWaveIn = 0;
    platform::WaveHandle m_hWaveOut = 0;
    int32_t m_bRecording = 0;
    int32_t m_bPlaying = 0;
    int32_t m_bCompress = 0;
    int32_t m_nFrequencyFlag = 0;
    int32_t m_nSensitivity = 0;
    int32_t m_nBlockSize = 0;
    int32_t m_nBytesPerSample = 1;
    int32_t m_nQueuedBytes = 0;
    int32_t m_nReadIndex = 0;
    int32_t m_bStarted = 0;
    GsmCodec* m_pEncoder = nullptr;
    GsmCodec* m_pDecoder = nullptr;
    int32_t m_nFrameSize = 160;
    uint8_t m_work[kWorkSize];
    int32_t m_nRawBytes = 0;
    int32_t m_nCompressedBytes = 0;
    std::string m_szStatus;
    int32_t m_nSentBytes = 0;
    int32_t m_bActive = 0;
    int32_t m_nOutputBuffers = 0;
    // The message being read; cleared whenever the queue is cleared or taken.
    const std::vector<uint8_t>* m_pCurrent = nullptr;

    // Inner operations (public for the owners' tests).
    void SendFormatHeader(const uint8_t* format, int32_t size);
    void SendAudioData(const uint8_t* payload, int32_t size);
    void SendEndOfStream(bool play);
    int AppendMessage(const uint8_t* message, int32_t length);
    void ClearMessages();
    void CompressAndSend(uint8_t* data, int32_t length);
    int DecompressAndPlay(const uint8_t* payload, int32_t length);
    int OpenPlayback(const uint8_t* format, int32_t size);
    int PlayBlock(const uint8_t* data, int32_t length);
    bool QueueInputBuffer();
    int32_t MeasureLevel(const uint8_t* data, int32_t count) const;
    void CreateEncoder();
    void CreateDecoder();
    void DestroyEncoder();
    void DestroyDecoder();

private:
    struct Buffer;
    void QueueMessage(uint16_t tag, const uint8_t* payload, int32_t size);
    void StopReading();
    Buffer* FindBuffer(std::vector<std::unique_ptr<Buffer>>& list, uintptr_t header);
    void Release(std::vector<std::unique_ptr<Buffer>>& list, Buffer* b);
    void TopUpCapture();

    std::deque<std::vector<uint8_t>> m_queue;
    std::vector<std::unique_ptr<Buffer>> m_inBuffers;
    std::vector<std::unique_ptr<Buffer>> m_outBuffers;
};

namespace media {

// The voice's PCM format on the device: mono at 11025 Hz, 1 or 2 bytes a sample.
platform::WaveFormat VoiceFormat(int bytesPerSample);

// The owner's routing of wave notifications: MM_WIM_DATA and MM_WOM_DONE go to the
// stream whose device sent them (not to whichever stream is current), OPEN messages
// are answered 0, CLOSE messages show level 2 on the first stream. Returns -1 for any
// other message (WM_COMMAND kAudioDoneCommand is the owner's to handle).
long RouteSoundMessage(unsigned message, uintptr_t wParam, uintptr_t lParam,
                       std::initializer_list<CSoundStream*> streams);

}  // namespace media
