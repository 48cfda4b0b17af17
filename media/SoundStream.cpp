// The sound stream engine (see SoundStream.h).
#include "media/SoundStream.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "media/GsmCodec.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"

// Carries voice as a queue of messages, each with a tag, a total length and a payload.
// StartRecording queues the format, every full capture buffer is then encoded and queued as data,
// and StopRecording adds the end; TakeOutgoingMessages empties the queue for sending. In the other
// direction AppendIncomingMessages fills the same queue, and ReadSoundStream walks it, opening the
// device, decoding blocks and writing them out. Device notices must reach the stream through
// media::RouteSoundMessage, because returned buffers are freed and capture is refilled there.
int g_keepSoundQueue = 0;

namespace {

using platform::Get16;
using platform::Get32;
using platform::Put16;
using platform::Put32;

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    // Longer text is cut to 255 characters and still terminated.
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

}  // namespace

// A capture or playback buffer: the header handed to the device and the data it
// points to. The stream keeps every buffer it gave a device, so a notification is
// acted on only when its header is one of them.
struct CSoundStream::Buffer {
    // The address of this header identifies the buffer in the device's notices, so a Buffer must
    // not move while a device holds it. The lists keep unique_ptrs for that reason: they may grow
    // without moving the Buffer itself.
    platform::WaveHeader header;
    std::vector<uint8_t> data;
    bool prepared = false;
};

CSoundStream::CSoundStream() {
    std::memset(m_work, 0, sizeof m_work);
}

// Stopping a running capture still queues its end messages, so the queue is cleared after that.
// ResetStream clears an active stream only; ClearMessages covers an inactive one.
CSoundStream::~CSoundStream() {
    StopRecording();
    ClosePlayback();
    ResetStream();
    ClearMessages();
    DestroyEncoder();
    DestroyDecoder();
}

void CSoundStream::UseVoiceSettings(platform::WaveTarget notify) {
    m_hNotifyWnd = notify;
    m_hStatusWnd = nullptr;
    m_bCompress = 1;
    // Handed to the codec as its mode: 1 means 320-byte frames with every second sample coded.
    m_nFrequencyFlag = 1;
    m_nSensitivity = 25;
    // Holds until OpenPlayback accepts a format and stores the sender's block size.
    m_nBlockSize = 320;
}

// ---- queue -------------------------------------------------------------------------

int CSoundStream::AppendMessage(const uint8_t* message, int32_t length) {
    if (!message || length < kHeaderSize) return 0;
    try {
        m_queue.emplace_back(message, message + length);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // Counted only once the copy is in the queue, so the total stays equal to the sum of the
    // queued messages.
    m_nQueuedBytes += length;
    return 1;
}

void CSoundStream::ClearMessages() {
    m_queue.clear();
    m_pCurrent = nullptr;
    m_nQueuedBytes = 0;
    m_nReadIndex = 0;
}

// The length field covers header and payload together, which is what the reader checks against.
// m_nSentBytes grows only when the message was really queued.
void CSoundStream::QueueMessage(uint16_t tag, const uint8_t* payload, int32_t size) {
    std::vector<uint8_t> msg(size_t(kHeaderSize + size));
    Put16(&msg[0], tag);
    Put32(&msg[2], uint32_t(kHeaderSize + size));
    if (size > 0) std::memcpy(&msg[kHeaderSize], payload, size_t(size));
    if (AppendMessage(msg.data(), int32_t(msg.size()))) m_nSentBytes += int32_t(msg.size());
}

// Reading moves an index and removes nothing, so read messages still count in m_nQueuedBytes. The
// returned pointer is good until the queue is cleared or the message is taken out.
const std::vector<uint8_t>* CSoundStream::GetNextMessage() {
    if (m_nReadIndex < 0 || size_t(m_nReadIndex) >= m_queue.size()) {
        m_pCurrent = nullptr;
        return nullptr;
    }
    m_pCurrent = &m_queue[size_t(m_nReadIndex++)];
    return m_pCurrent;
}

void CSoundStream::ResetStream() {
    if (m_bActive) {
        ClearMessages();
        m_bActive = 0;
    }
}

// Joins the messages in queue order into one chunk, the form AppendIncomingMessages takes apart
// again. The stream stays active, so a running capture can go on queueing afterwards.
std::vector<uint8_t> CSoundStream::TakeOutgoingMessages(int32_t* totalLength) {
    std::vector<uint8_t> out;
    out.reserve(size_t(m_nQueuedBytes));
    while (!m_queue.empty()) {
        const std::vector<uint8_t>& m = m_queue.front();
        out.insert(out.end(), m.begin(), m.end());
        m_nQueuedBytes -= int32_t(m.size());
        m_queue.pop_front();
    }
    m_pCurrent = nullptr;
    // The old index pointed at messages that are now gone.
    m_nReadIndex = 0;
    if (totalLength) *totalLength = int32_t(out.size());
    return out;
}

// Gives 1 whatever the input. Whole messages are kept up to the first one that is malformed, cut
// short or over the capacity; that one and the rest of the chunk are dropped.
int CSoundStream::AppendIncomingMessages(const uint8_t* buffer, size_t size) {
    if (!buffer || size < size_t(kHeaderSize)) return 1;
    // A chunk that starts with a whole format message starts a new stream.
    const uint32_t firstLength = Get32(buffer + 2);
    if (Get16(buffer) == kSoundFormat && firstLength >= uint32_t(kHeaderSize) &&
        firstLength <= size) {
        ClearMessages();
        m_nSentBytes = 0;
        m_bActive = 1;
    }
    size_t offset = 0;
    while (size - offset >= size_t(kHeaderSize)) {
        const uint32_t length = Get32(buffer + offset + 2);
        // The lower limit makes each pass move forward, and the upper one keeps offset within
        // size, so the unsigned subtraction in the loop condition cannot wrap.
        if (length < uint32_t(kHeaderSize) || length > size - offset) break;
        // The queue as a whole never holds more than the capacity.
        if (int64_t(m_nQueuedBytes) + length > kCapacity) break;
        if (!AppendMessage(buffer + offset, int32_t(length))) break;
        m_nSentBytes += int32_t(length);
        offset += length;
    }
    return 1;
}

// ---- sending -----------------------------------------------------------------------

void CSoundStream::SendFormatHeader(const uint8_t* format, int32_t size) {
    // The format has to be the first message of a stream: the queue is emptied before it, and
    // SendAudioData drops everything until m_bActive is set here.
    if (!format || size < kFormatSize) return;
    CreateEncoder();
    ClearMessages();
    m_nSentBytes = 0;
    m_bActive = 1;
    QueueMessage(kSoundFormat, format, size);
}

void CSoundStream::SendAudioData(const uint8_t* payload, int32_t size) {
    if (!m_bActive || size < 0) return;
    if (kCapacity > size + 64) {
        QueueMessage(kSoundData, payload, size);
    } else if (m_hStatusWnd) {
        m_hStatusWnd->SetWindowText(" Error: sound buffer overflow !         ");
    }
}

void CSoundStream::SendEndOfStream(bool play) {
    DestroyEncoder();
    if (!m_bActive) return;
    // The play message goes before the end because the reader stops at the end message and would
    // not get to anything behind it.
    if (play) QueueMessage(kSoundPlay, nullptr, 0);
    QueueMessage(kSoundEnd, nullptr, 0);
}

void CSoundStream::CreateEncoder() {
    DestroyEncoder();
    if (!m_bCompress) return;
    // With compression on, the ratio shown by StopRecording therefore covers this recording alone.
    m_nRawBytes = 0;
    m_nCompressedBytes = 0;
    GsmCodec* c = GsmCodecCreate(kGsmEncoder);
    if (!c) return;
    if (!GsmCodecSetEncoder(c, m_nFrequencyFlag, m_nSensitivity) || GsmCodecFrameSize(c) < 160) {
        GsmCodecDestroy(c);
        return;
    }
    m_pEncoder = c;
    // One field serves encoder and decoder, so the codec created last decides the frame size.
    m_nFrameSize = GsmCodecFrameSize(c);
}

// Uses the compression flag and mode that OpenPlayback took from the sender's format, so it must
// run after it. Without compression there is no decoder, and DecompressAndPlay passes blocks on as
// they are.
void CSoundStream::CreateDecoder() {
    DestroyDecoder();
    if (!m_bCompress) return;
    GsmCodec* c = GsmCodecCreate(kGsmDecoder);
    if (!c) return;
    if (!GsmCodecSetDecoder(c, m_nFrequencyFlag) || GsmCodecFrameSize(c) < 160) {
        GsmCodecDestroy(c);
        return;
    }
    m_pDecoder = c;
    m_nFrameSize = GsmCodecFrameSize(c);
}

void CSoundStream::DestroyEncoder() {
    if (m_pEncoder) GsmCodecDestroy(m_pEncoder);
    // Cleared so that a second call does nothing and CompressAndSend sees that there is no
    // encoder.
    m_pEncoder = nullptr;
}

void CSoundStream::DestroyDecoder() {
    if (m_pDecoder) GsmCodecDestroy(m_pDecoder);
    m_pDecoder = nullptr;
}

void CSoundStream::CompressAndSend(uint8_t* data, int32_t length) {
    if (!m_pEncoder) {
        SendAudioData(data, length);
        return;
    }
    const int32_t n = m_nFrameSize;
    // Only whole frames can be encoded, so a block that is not a multiple of the frame size is not
    // sent.
    if (!data || length < 1 || n < 1 || n > length || length % n != 0) return;
    // Checks the worst case up front, since a frame gives at most 34 bytes. A 3200-byte block in
    // 320-byte frames makes ten frames and at most 340 bytes; with three of them silent it is 7 *
    // 34 + 3 = 241.
    if (int64_t(length / n) * 34 > kWorkSize) return;
    int32_t out = 0;
    for (int32_t i = 0; i < length / n; ++i) {
        const int32_t r = GsmCodecEncode(m_pEncoder, data + i * n, m_work + out);
        if (r < 1) return;  // the block is abandoned
        out += r;
    }
    SendAudioData(m_work, out);
    m_szStatus = Format("Send %ld bytes GSM2 compressed audio data ", long(out));
    m_nRawBytes += length;
    m_nCompressedBytes += out;
}

// ---- capture -----------------------------------------------------------------------

CSoundStream::Buffer* CSoundStream::FindBuffer(std::vector<std::unique_ptr<Buffer>>& list,
                                               uintptr_t header) {
    // Compares addresses only and never follows the value from the notice, so a late notice for a
    // freed buffer simply finds nothing.
    for (auto& b : list)
        if (reinterpret_cast<uintptr_t>(&b->header) == header) return b.get();
    return nullptr;
}

// Frees the buffer with its header and data; the caller must not touch b or a reference to its
// header afterwards.
void CSoundStream::Release(std::vector<std::unique_ptr<Buffer>>& list, Buffer* b) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == b) {
            list.erase(it);
            return;
        }
    }
}

bool CSoundStream::QueueInputBuffer() {
    if (!m_hWaveIn) return false;
    auto b = std::make_unique<Buffer>();
    // 128 is the zero line of unsigned 8-bit sound.
    b->data.assign(size_t(kCaptureBlock), 128);
    // The device writes straight into the vector's storage, so data must not be resized from here
    // on.
    b->header.lpData = b->data.data();
    b->header.dwBufferLength = uint32_t(kCaptureBlock);
    if (platform::WaveInPrepareHeader(m_hWaveIn, &b->header) != platform::MMSYSERR_NOERROR)
        return false;
    if (platform::WaveInAddBuffer(m_hWaveIn, &b->header) != platform::MMSYSERR_NOERROR) {
        // The header was prepared, so that is undone before the local unique_ptr frees the buffer.
        platform::WaveInUnprepareHeader(m_hWaveIn, &b->header);
        return false;
    }
    // Moves the pointer, not the Buffer, so the header address the device already has stays valid.
    m_inBuffers.push_back(std::move(b));
    return true;
}

// Keeps five buffers in flight: a buffer that could not be queued again is made up
// for on the next notification.
void CSoundStream::TopUpCapture() {
    while (m_bRecording && m_hWaveIn && m_inBuffers.size() < size_t(kCaptureBuffers)) {
        // A failure ends the loop, which would otherwise spin for as long as the device refuses.
        if (!QueueInputBuffer()) break;
    }
}

void CSoundStream::StartRecording() {
    if (m_bRecording || m_bPlaying) return;
    if (m_nBytesPerSample != 1 && m_nBytesPerSample != 2) m_nBytesPerSample = 1;

    const platform::WaveFormat fmt = media::VoiceFormat(m_nBytesPerSample);

    // m_bRecording is 0 at this point, so no end message is sent; this only closes a device left
    // over from before.
    StopRecording();
    if (platform::WaveInOpen(&m_hWaveIn, platform::WAVE_MAPPER, fmt, m_hNotifyWnd) !=
        platform::MMSYSERR_NOERROR) {
        platform::MessageBox(
            " Failed to open audio input device. \n Device may be busy or not available.");
        if (!m_hWaveIn) return;
    }
    // Holds capture back until the format message is queued and the buffers are in place.
    platform::WaveInStop(m_hWaveIn);

    uint8_t block[kFormatSize] = {};
    Put16(block + 0, fmt.wFormatTag);
    Put16(block + 2, fmt.nChannels);
    Put32(block + 4, fmt.nSamplesPerSec);
    Put32(block + 8, fmt.nAvgBytesPerSec);
    Put16(block + 12, fmt.nBlockAlign);
    Put16(block + 14, fmt.wBitsPerSample);
    // The low byte holds the compression flag and the next byte the frequency flag: with both at 1
    // the value is 0x0101. OpenPlayback splits it the same way.
    Put32(block + 16,
          uint32_t((int8_t(m_nFrequencyFlag) & 0xFF) << 8 | (int8_t(m_bCompress) & 0xFF)));
    Put32(block + 20, uint32_t(kCaptureBlock));
    // Also creates the encoder, so it has to come before the first captured block.
    SendFormatHeader(block, kFormatSize);

    for (int i = 0; i < kCaptureBuffers; ++i) QueueInputBuffer();
    platform::WaveInStart(m_hWaveIn);
    m_bRecording = 1;
}

void CSoundStream::StopRecording() {
    // Must come before the flag is cleared: a call without a running capture, as from
    // StartRecording or the destructor, sends no end.
    if (m_bRecording) SendEndOfStream(true);
    // From here a returning buffer is no longer replaced by a new one.
    m_bRecording = 0;
    ShowLevel(2);
    if (m_hWaveIn) {
        platform::WaveInStop(m_hWaveIn);
        platform::WaveInReset(m_hWaveIn);
        platform::WaveInClose(m_hWaveIn);
        // The device is gone, and so are its notifications: nothing will hand these
        // buffers back.
        m_inBuffers.clear();
        // The ratio divides by the compressed count, so both counts must be positive. 3200 raw
        // bytes sent as 241 show as 13.28.
        if (GetRawBytes() < 1 || GetCompressedBytes() < 1)
            m_szStatus = Format(" %ld Sound bytes sended ", long(m_nSentBytes));
        else
            m_szStatus =
                Format(" Audio compression ratio %6.2f \n %ld bytes sended ",
                       double(float(m_nRawBytes) / float(m_nCompressedBytes)), long(m_nSentBytes));
    }
    m_hWaveIn = 0;
}

long CSoundStream::OnInputBufferDone(uintptr_t /*wParam*/, uintptr_t lParam) {
    Buffer* b = FindBuffer(m_inBuffers, lParam);
    if (!b) return 0;  // not one of ours
    platform::WaveHeader& h = b->header;
    if (h.dwBufferLength < 160 || h.dwBufferLength % 320 != 0 || !h.lpData) {
        // Never happens with our own buffers; still, capture must not lose one.
        if (m_hWaveIn) platform::WaveInUnprepareHeader(m_hWaveIn, &h);
        Release(m_inBuffers, b);
        TopUpCapture();
        return 0;
    }
    // Partly filled buffers are not sent; they are only released.
    if (h.dwBytesRecorded == h.dwBufferLength) {
        m_szStatus =
            Format(" wave input buffer completed   %ld bytes recorded", long(h.dwBytesRecorded));
        CompressAndSend(h.lpData, int32_t(h.dwBufferLength));
        // Measured after encoding, and the encoder rewrites input bytes of 0 as 1. With 8-bit
        // samples such a byte then counts as 127 instead of 128.
        const int32_t level = MeasureLevel(h.lpData, int32_t(h.dwBufferLength));
        m_szStatus = Format(" sound level %ld  ", long(level));
        ShowLevel(level);
    }
    bool release = true;
    // While recording, a buffer whose header cannot be unprepared stays in the list, since the
    // device may still be using it. Once recording has stopped it is released in any case.
    if (m_hWaveIn && platform::WaveInUnprepareHeader(m_hWaveIn, &h) != platform::MMSYSERR_NOERROR &&
        m_bRecording)
        release = false;
    if (release) Release(m_inBuffers, b);
    if (m_bRecording) {
        // Puts in one buffer for the one that came back; TopUpCapture then makes up for earlier
        // ones that could not be queued.
        QueueInputBuffer();
        TopUpCapture();
    }
    return 0;
}

// ---- playback ----------------------------------------------------------------------

int CSoundStream::OpenPlayback(const uint8_t* format, int32_t size) {
    // All checks come before the first member is changed, so a refused format leaves the settings
    // and an open device as they were.
    if (!format || size < kFormatSize) return 0;
    const uint32_t flags = Get32(format + 16);
    // Read as signed bytes: 0xFF becomes -1 and is refused below like any value other than 0 and
    // 1.
    const int32_t compress = int8_t(flags & 0xFF);
    const int32_t frequency = int8_t((flags >> 8) & 0xFF);
    const int32_t blockSize = int32_t(Get32(format + 20));
    if ((compress != 0 && compress != 1) || (frequency != 0 && frequency != 1)) return 0;
    if (blockSize < 320 || blockSize % 320 != 0 || blockSize != kCaptureBlock) return 0;

    // A peer's format goes to the device only as what this system sends: PCM mono at
    // 11025 Hz, 8 bits when compressed (8 or 16 otherwise), consistent throughout.
    platform::WaveFormat fmt;
    fmt.wFormatTag = Get16(format + 0);
    fmt.nChannels = Get16(format + 2);
    fmt.nSamplesPerSec = Get32(format + 4);
    fmt.nAvgBytesPerSec = Get32(format + 8);
    fmt.nBlockAlign = Get16(format + 12);
    fmt.wBitsPerSample = Get16(format + 14);
    const unsigned bits = fmt.wBitsPerSample;
    if (fmt.wFormatTag != platform::WAVE_FORMAT_PCM || fmt.nChannels != 1 ||
        fmt.nSamplesPerSec != 11025)
        return 0;
    if (bits != 8 && !(bits == 16 && compress == 0)) return 0;
    // The derived fields must agree with the sample size: 16 bits need a block align of 2 and
    // 22050 bytes per second, 8 bits need 1 and 11025.
    if (fmt.nBlockAlign != bits / 8 || fmt.nAvgBytesPerSec != 11025 * (bits / 8)) return 0;

    m_bCompress = compress;
    m_nFrequencyFlag = frequency;
    m_nBlockSize = blockSize;
    m_nBytesPerSample = bits == 16 ? 2 : 1;
    // Clears m_bPlaying and destroys the decoder, so the flag is set only after the new device is
    // open and the caller creates the decoder later still.
    ClosePlayback();
    if (platform::WaveOutOpen(&m_hWaveOut, platform::WAVE_MAPPER, fmt, m_hNotifyWnd) !=
            platform::MMSYSERR_NOERROR ||
        !m_hWaveOut) {
        m_hWaveOut = 0;
        return 0;
    }
    // Stays paused until ReadSoundStream has made the decoder and restarts it.
    platform::WaveOutPause(m_hWaveOut);
    m_bPlaying = 1;
    return 1;
}

void CSoundStream::ClosePlayback() {
    m_bPlaying = 0;
    DestroyDecoder();
    if (m_hWaveOut) {
        platform::WaveOutPause(m_hWaveOut);
        // Takes back the blocks still waiting in the device before it is closed and their memory
        // is freed.
        platform::WaveOutReset(m_hWaveOut);
        platform::WaveOutClose(m_hWaveOut);
    }
    m_hWaveOut = 0;
    // Closed: the device's notifications for these are dropped.
    m_outBuffers.clear();
    m_nOutputBuffers = 0;
}

// Ends reading but not the sound. With m_bStarted cleared, the return of the last written buffer
// posts the audio-done command, and the next ReadSoundStream rewinds the queue first.
void CSoundStream::StopReading() {
    m_bStarted = 0;
    m_bPlaying = 0;  // the device stays open and plays out what was written
    // With g_keepSoundQueue set the messages stay, so the same stream can be read again from its
    // start.
    if (!g_keepSoundQueue) ClearMessages();
}

// Handles every message queued so far and returns when there are no more. While m_bStarted is set,
// the next call goes on after the last message read, so a stream may arrive in pieces.
void CSoundStream::ReadSoundStream() {
    if (!m_bActive) return;
    if (!m_bStarted) RewindQueue();
    // Waits for a little data before starting. Messages already read count too, so this does not
    // hold up a stream that has passed 64 bytes.
    if (m_nQueuedBytes < 64) return;
    for (;;) {
        if (m_nQueuedBytes < 4) return;
        const std::vector<uint8_t>* msg = GetNextMessage();
        if (!msg) return;
        // Copy what is needed: stopping clears the queue the message lives in.
        const uint16_t tag = Get16(msg->data());
        const int32_t length = int32_t(Get32(msg->data() + 2));
        const uint8_t* payload = msg->data() + kHeaderSize;
        // The length in the message must match what is stored and fit the work buffer. A data
        // message that fails this is skipped, and a format message that fails it opens no device.
        const bool fits = length >= kHeaderSize && length <= m_nQueuedBytes &&
                          length <= kWorkSize && size_t(length) == msg->size();
        m_szStatus = Format(" sound message tag = %d ", int(tag));
        switch (tag) {
            case kSoundFormat:
                if (fits) {
                    if (!OpenPlayback(payload, length - kHeaderSize)) {
                        StopReading();
                        return;
                    }
                    m_bStarted = 1;
                }
                // Must follow OpenPlayback, whose ClosePlayback destroys the decoder; each format
                // message thus starts with fresh codec state.
                CreateDecoder();
                if (m_hWaveOut && m_bPlaying) platform::WaveOutRestart(m_hWaveOut);
                break;
            case kSoundData:
                if (fits && !DecompressAndPlay(payload, length - kHeaderSize)) {
                    StopReading();
                    return;
                }
                break;
            case kSoundPlay:
                if (m_hWaveOut && m_bPlaying) platform::WaveOutRestart(m_hWaveOut);
                break;
            case kSoundPause:
                if (m_hWaveOut && m_bPlaying) platform::WaveOutPause(m_hWaveOut);
                break;
            // The end message arrives here, as does any unknown tag; blocks already written still
            // play out.
            default:
                StopReading();
                return;
        }
    }
}

// All or nothing: the device gets a block only when the whole payload decodes to exactly
// m_nBlockSize bytes. With 3200-byte blocks and 320-byte frames, ten ordinary or silent frames
// fill one block.
int CSoundStream::DecompressAndPlay(const uint8_t* payload, int32_t length) {
    if (!m_pDecoder) return PlayBlock(payload, length);
    if (!payload || length < 1 || m_nFrameSize < 160) return 0;
    int32_t in = 0, out = 0;
    while (in < length) {
        if (out >= m_nBlockSize) return 0;             // more than one block: the wrong size
        if (out + m_nFrameSize > kWorkSize) return 0;  // no room for another frame
        int32_t count = 0;
        const int32_t r =
            GsmCodecDecode(m_pDecoder, length - in, payload + in, m_work + out, &count);
        // A result of 0 asks for more input, but the payload is complete, so that is a failure
        // here just like a negative result.
        if (r < 1) return 0;
        in += r;
        // in has already moved on, so in - r is the first byte of the frame just decoded, its
        // type. An end frame with a count of 100 adds 100 bytes, any other a full frame.
        out += payload[in - r] == 2 ? count : m_nFrameSize;  // an end frame writes count bytes
    }
    if (out != m_nBlockSize) return 0;
    const int ok = PlayBlock(m_work, out);
    m_szStatus = Format(" GSM2 data block %ld bytes decompreseed OK ", long(out));
    return ok;
}

int CSoundStream::PlayBlock(const uint8_t* data, int32_t length) {
    if (length < 320 || !data || !m_bPlaying || !m_hWaveOut) return 0;
    auto b = std::make_unique<Buffer>();
    // The device reads the data after this returns, while m_work is reused for the next block and
    // the queue may be cleared, so the buffer needs its own copy.
    b->data.assign(data, data + length);
    b->header.lpData = b->data.data();
    b->header.dwBufferLength = uint32_t(length);
    if (platform::WaveOutPrepareHeader(m_hWaveOut, &b->header) != platform::MMSYSERR_NOERROR)
        return 0;
    if (platform::WaveOutWrite(m_hWaveOut, &b->header) != platform::MMSYSERR_NOERROR) {
        platform::WaveOutUnprepareHeader(m_hWaveOut, &b->header);
        return 0;
    }
    m_outBuffers.push_back(std::move(b));
    m_nOutputBuffers += 1;
    return 1;
}

long CSoundStream::OnOutputBufferDone(uintptr_t /*wParam*/, uintptr_t lParam) {
    Buffer* b = FindBuffer(m_outBuffers, lParam);
    if (!b) return 0;
    platform::WaveHeader& h = b->header;
    // The level is measured on whole blocks only; the buffer is handed back and
    // counted in any case, so the end of playback is still seen.
    if (h.dwBufferLength >= 160 && h.dwBufferLength % 320 == 0) {
        const int32_t level = MeasureLevel(h.lpData, int32_t(h.dwBufferLength));
        m_szStatus = Format(" sound level %ld  ", long(level));
        ShowLevel(level);
    }
    bool release = true;
    // Follows the same rule as capture: a header that cannot be unprepared keeps its buffer only
    // while playing.
    if (m_hWaveOut &&
        platform::WaveOutUnprepareHeader(m_hWaveOut, &h) != platform::MMSYSERR_NOERROR &&
        m_bPlaying)
        release = false;
    if (release) Release(m_outBuffers, b);
    if (m_nOutputBuffers > 0) m_nOutputBuffers -= 1;
    // While m_bStarted is set, a count of 0 only means that the device has run dry and more blocks
    // may follow; the end is reported once reading has stopped as well.
    if (m_nOutputBuffers == 0 && !m_bStarted)
        platform::PostWaveMessage(m_hNotifyWnd, platform::WM_COMMAND, kAudioDoneCommand, 0);
    return 0;
}

// Gives the peak distance from the zero line on a scale of 0 to 128 for both sample sizes, and 0
// for missing data or a count outside 1..100000.
int32_t CSoundStream::MeasureLevel(const uint8_t* data, int32_t count) const {
    if (!data || count < 1 || count > 100000) return 0;
    int32_t peak = 0, clipped = 0;
    if (m_nBytesPerSample == 2) {
        for (int32_t i = 0; i + 1 < count; i += 2) {
            // Widened to 32 bits before abs, so -32768 gives 32768, which becomes 128 after the
            // division.
            const int32_t v = std::abs(int32_t(int16_t(data[i] | (data[i + 1] << 8))));
            if (v > peak) peak = v;
            // 31744 is 124 * 256, the same limit as for 8-bit samples.
            if (v > 31744) ++clipped;
        }
        peak /= 256;
    } else {
        for (int32_t i = 0; i < count; ++i) {
            const int32_t v = std::abs(int32_t(data[i]) - 128);
            if (v > peak) peak = v;
            if (v > 124) ++clipped;
        }
    }
    // Full peak is given only when at least ten samples are near the limit. An 8-bit peak byte of
    // 28 is 100 away from 128 and gives 90.
    if (clipped < 10) peak = peak * 9 / 10;
    return peak;
}

void CSoundStream::ShowLevel(int32_t /*level*/) {}

// Finds the stream by the device handle in wParam; a closed stream has handle 0 and is passed
// over. Returns -1 for messages that are not sound notices, so the caller can tell them apart from
// handled ones.
long media::RouteSoundMessage(unsigned message, uintptr_t wParam, uintptr_t lParam,
                              std::initializer_list<CSoundStream*> streams) {
    switch (message) {
        case platform::MM_WIM_DATA:
            for (CSoundStream* s : streams)
                if (s && s->m_hWaveIn && s->m_hWaveIn == wParam)
                    return s->OnInputBufferDone(wParam, lParam);
            return 0;
        case platform::MM_WOM_DONE:
            for (CSoundStream* s : streams)
                if (s && s->m_hWaveOut && s->m_hWaveOut == wParam)
                    return s->OnOutputBufferDone(wParam, lParam);
            return 0;
        case platform::MM_WIM_OPEN:
        case platform::MM_WOM_OPEN:
            return 0;
        case platform::MM_WIM_CLOSE:
        case platform::MM_WOM_CLOSE:
            // Only the first stream that is not null is told.
            for (CSoundStream* s : streams)
                if (s) {
                    s->ShowLevel(2);
                    break;
                }
            return 0;
        default:
            return -1;
    }
}

// For 2 bytes per sample this gives 22050 bytes per second, block align 2 and 16 bits; for 1 it
// gives 11025, 1 and 8. OpenPlayback checks a received format for these same relations, so the two
// must change together.
platform::WaveFormat media::VoiceFormat(int bytesPerSample) {
    platform::WaveFormat fmt;
    fmt.wFormatTag = platform::WAVE_FORMAT_PCM;
    fmt.nChannels = 1;
    fmt.nSamplesPerSec = 11025;
    fmt.nAvgBytesPerSec = uint32_t(11025 * bytesPerSample);
    fmt.nBlockAlign = uint16_t(bytesPerSample);
    fmt.wBitsPerSample = uint16_t(8 * bytesPerSample);
    return fmt;
}
