// The sound stream engine on the virtual-clock wave device: message format, capture,
// compression, the queue, received chunks, playback and the end-of-playback command.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "media/GsmCodec.h"
#include "media/SoundStream.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"
#include "platform/WaveVirtual.h"
#include "support/Boxes.h"
#include "support/Wav.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds one wire message: a 2-byte tag, a 4-byte length, both low byte first, then the payload.
// The length counts the 6-byte header too, so eight payload bytes give 14. A length argument of 0
// or more replaces the true one while the payload stays as it is, which is how the malformed
// messages are made.
Bytes Msg(uint16_t tag, const Bytes& payload = {}, int32_t length = -1) {
    const uint32_t len = length >= 0 ? uint32_t(length) : uint32_t(6 + payload.size());
    Bytes m = {uint8_t(tag),      uint8_t(tag >> 8),  uint8_t(len),
               uint8_t(len >> 8), uint8_t(len >> 16), uint8_t(len >> 24)};
    m.insert(m.end(), payload.begin(), payload.end());
    return m;
}

// Joins messages end to end with nothing between them, so a reader can find the next one only
// through the length in the header before it.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The 32-byte format payload as this system sends it, with fields to spoil.
struct FormatFields {
    uint16_t tag = 1, channels = 1;
    // The defaults agree with each other: 11025 samples a second of one byte give 11025 bytes a
    // second. A test that changes one of rate, channels or bits has to change avg and align with
    // it, or it spoils more than it means to.
    uint32_t rate = 11025, avg = 11025;
    uint16_t align = 1, bits = 8;
    int compress = 1, frequency = 1;
    // 2560 bytes are eight frames of 320, which last about 232 ms at 11025 bytes a second. The 240
    // ms runs in the tests rest on this.
    int32_t block = 2560;
};
// Writes the fields low byte first at fixed offsets. Bytes 24 to 31 are never written and stay
// zero.
Bytes FormatPayload(const FormatFields& f) {
    Bytes p(32, 0);
    auto put16 = [&](int o, uint32_t v) {
        p[o] = uint8_t(v);
        p[o + 1] = uint8_t(v >> 8);
    };
    auto put32 = [&](int o, uint32_t v) {
        for (int i = 0; i < 4; ++i) p[o + i] = uint8_t(v >> (8 * i));
    };
    put16(0, f.tag);
    put16(2, f.channels);
    put32(4, f.rate);
    put32(8, f.avg);
    put16(12, f.align);
    put16(14, f.bits);
    // Two one-byte flags share this word: compress in byte 16, frequency in byte 17, so 1 and 1
    // give 0x0101. The masks keep a spoiled value from running into its neighbour.
    put32(16, uint32_t((f.frequency & 0xFF) << 8 | (f.compress & 0xFF)));
    put32(20, uint32_t(f.block));
    return p;
}

// Joins two streams to one virtual sound card and one notification target. Time moves only when a
// test advances the card, so results do not depend on the speed of the machine.
class SoundStreamTest : public testing::Test {
protected:
    void SetUp() override {
        device = std::make_shared<platform::VirtualWaveDevice>();
        platform::SetWaveBackend(device);
        // Full volume on both channels, because the tests compare the played bytes exactly and a
        // lower volume would scale them.
        platform::WaveOutSetVolume(0, 0xFFFFFFFFu);
        // The owner's window: routes by device and counts end-of-playback commands.
        target =
            platform::RegisterWaveTarget([this](unsigned msg, uintptr_t wp, uintptr_t lp) -> long {
                if (msg == platform::WM_COMMAND && wp == CSoundStream::kAudioDoneCommand) {
                    ++doneCommands;
                    // The command is not matched to a stream here; both have their playback
                    // closed. Either pointer can be null, since the target is registered before
                    // the streams are made and outlives them in TearDown.
                    for (CSoundStream* s : {sender.get(), receiver.get()})
                        if (s) s->ClosePlayback();
                    return 0;
                }
                // Counted before routing, so womDone tells how many buffer notices reached the
                // target, whichever stream they were for.
                if (msg == platform::MM_WOM_DONE) ++womDone;
                return media::RouteSoundMessage(msg, wp, lp, {sender.get(), receiver.get()});
            });
        // The streams come after the target because MakeStream hands its id to them.
        sender = MakeStream();
        receiver = MakeStream();
        // This is a global that outlives the fixture, so it is cleared both here and in TearDown;
        // otherwise a test that keeps its queue would change the next one.
        g_keepSoundQueue = 0;
    }
    // The order matters: the streams go while their target and the card still exist, then the
    // target is unregistered, then the notices still waiting are drained, and the backend is taken
    // away last.
    void TearDown() override {
        sender.reset();
        receiver.reset();
        platform::UnregisterWaveTarget(target);
        platform::DispatchWaveMessages();
        platform::RunPendingUiCalls();
        platform::SetWaveBackend(nullptr);
        g_keepSoundQueue = 0;
    }
    // Tests that play must use streams held in sender or receiver, as the target's handler routes
    // notices to those two alone. A stream made as a plain local gets none.
    std::unique_ptr<CSoundStream> MakeStream() {
        auto s = std::make_unique<CSoundStream>();
        s->UseVoiceSettings(target);
        return s;
    }
    // Runs the virtual clock, delivering notifications through the UI queue.
    void Run(uint64_t ms) {
        // Small steps let the handlers act between buffers, as when a finished capture buffer has
        // to be replaced. One long advance would deliver all notices at its end. A time that is no
        // multiple of 10 is rounded up, so 235 runs 240 ms.
        for (uint64_t t = 0; t < ms; t += 10) {
            device->Advance(10);
            platform::RunPendingUiCalls();
        }
    }
    Bytes Record(const Bytes& script, uint64_t ms) {
        device->SetCaptureScript(script);
        sender->StartRecording();
        Run(ms);
        // Recording stops before the queue is taken, so that the closing messages are in the
        // result as well.
        sender->StopRecording();
        int32_t total = 0;
        return sender->TakeOutgoingMessages(&total);
    }
    const Bytes& Played() const { return device->Played(); }

    std::shared_ptr<platform::VirtualWaveDevice> device;
    testsupport::BoxRecorder recorder;
    // A reference into recorder, which therefore has to be declared before it.
    std::vector<std::string>& boxes = recorder.boxes;
    platform::WaveTarget target = 0;
    int doneCommands = 0, womDone = 0;
    std::unique_ptr<CSoundStream> sender, receiver;
};

TEST_F(SoundStreamTest, FormatAndSilentDataMessagesHaveTheirBytes) {
    const Bytes out = Record({}, 240);  // one buffer of microphone silence
    const Bytes format = {
        0x01, 0x00, 0x26, 0x00, 0x00, 0x00,              // tag 1, length 38
        0x01, 0x00, 0x01, 0x00, 0x11, 0x2B, 0x00, 0x00,  // PCM, mono, 11025
        0x11, 0x2B, 0x00, 0x00, 0x01, 0x00, 0x08, 0x00,  // 11025 B/s, align 1, 8 bit
        0x01, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00,  // flags 0x0101, 2560
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // The block of 2560 bytes becomes eight silent frames of one byte, value 1, so the length is 6
    // + 8 = 14. The few milliseconds captured after the first full block produce no data message.
    const Bytes data = {0x02, 0x00, 0x0E, 0x00, 0x00, 0x00, 1, 1, 1, 1, 1, 1, 1, 1};
    const Bytes tail = {0x03, 0x00, 0x06, 0x00, 0x00, 0x00, 0x05, 0x00, 0x06, 0x00, 0x00, 0x00};
    EXPECT_EQ(Cat({format, data, tail}), out);
    // Taking the messages empties the queue but leaves the count of sent bytes: 38 for the format,
    // 14 for the data and 6 for each of the two bare headers make 64. The ratio in the status text
    // is 2560 / 8 = 320 and leaves the headers out.
    EXPECT_EQ(38 + 14 + 12, sender->GetSentBytes());
    EXPECT_EQ(0, sender->GetQueuedBytes());
    EXPECT_EQ(0u, sender->GetMessageCount());
    EXPECT_EQ(0, sender->m_hWaveIn);
    EXPECT_EQ(0, device->OpenDevices(true));
    EXPECT_EQ(" Audio compression ratio 320.00 \n 64 bytes sended ", sender->m_szStatus);
}

TEST_F(SoundStreamTest, SpeechPipelinePlaysDecodedBlocksAndEndsOnce) {
    const Bytes speech = testsupport::Speech();
    ASSERT_GT(speech.size(), 20000u);
    device->SetCaptureScript(speech);
    sender->StartRecording();
    // The owner sends what is queued now and then; the receiver gets the chunks.
    std::vector<Bytes> chunks;
    // The length of the speech in milliseconds, and 300 more. That exceeds the 232 ms of a block,
    // so the block in which the speech ends is full before recording stops.
    const uint64_t ms = speech.size() * 1000 / 11025 + 300;
    for (uint64_t t = 0; t < ms; t += 100) {
        Run(100);
        int32_t n = 0;
        Bytes c = sender->TakeOutgoingMessages(&n);
        if (n > 0) chunks.push_back(c);
    }
    EXPECT_EQ(5u, sender->GetCaptureBuffers());
    sender->StopRecording();
    int32_t n = 0;
    // Stopping queues the closing messages, and the receiver needs the end message among them to
    // finish, so the queue is taken once more.
    chunks.push_back(sender->TakeOutgoingMessages(&n));

    // Every data message holds exactly eight frames of 1 or 34 bytes.
    size_t dataMessages = 0, gsmFrames = 0;
    Bytes all;
    for (const Bytes& c : chunks) all.insert(all.end(), c.begin(), c.end());
    for (size_t off = 0; off < all.size();) {
        const uint32_t len =
            all[off + 2] | all[off + 3] << 8 | all[off + 4] << 16 | uint32_t(all[off + 5]) << 24;
        // A length below the header size would stall this walk or lead it into the middle of a
        // message, so the test ends here in that case.
        ASSERT_GE(len, 6u);
        if (all[off] == kSoundData) {
            ++dataMessages;
            int frames = 0;
            // Frames carry no length of their own; the first byte gives it. Type 0 is a coded
            // frame of 34 bytes with the type byte included, type 1 is a silent frame of that
            // single byte.
            for (size_t p = off + 6; p < off + len; ++frames) {
                ASSERT_TRUE(all[p] == 0 || all[p] == 1);
                gsmFrames += all[p] == 0;
                p += all[p] == 0 ? 34 : 1;
            }
            EXPECT_EQ(8, frames);
        }
        off += len;
    }
    // The division drops the last partial block, so this is a lower bound: 20001 bytes of speech
    // ask for at least 7 messages.
    EXPECT_GE(dataMessages, speech.size() / 2560);
    EXPECT_GT(gsmFrames, dataMessages * 2);  // speech is mostly not silent

    // The receiver takes the chunks as they came and plays them.
    for (const Bytes& c : chunks) receiver->AppendIncomingMessages(c.data(), c.size());
    EXPECT_EQ(1, receiver->m_bActive);
    // Appending only queues the messages; this call reads them and hands the blocks to the card.
    // The clock has not moved yet, so m_nOutputBuffers below still counts all of them.
    receiver->ReadSoundStream();
    EXPECT_EQ(0, receiver->m_bStarted);  // the end message was read
    EXPECT_EQ(int32_t(dataMessages), receiver->m_nOutputBuffers);
    Run(ms + 500);
    EXPECT_EQ(dataMessages * 2560, Played().size());
    // One command for the whole stream, not one for a buffer. Its handler calls ClosePlayback,
    // which is why the handle and the buffers are gone afterwards.
    EXPECT_EQ(1, doneCommands);
    EXPECT_EQ(0, receiver->m_hWaveOut);
    EXPECT_EQ(0u, receiver->GetPlaybackBuffers());
    EXPECT_EQ(0, device->OpenDevices(false));

    // What played is what a fresh decoder makes of the data messages.
    GsmCodec* d = GsmCodecCreate(kGsmDecoder);
    GsmCodecSetDecoder(d, 1);
    Bytes expected;
    for (size_t off = 0; off < all.size();) {
        // Two length bytes are enough for the messages in this stream: the largest data message is
        // 6 + 8 * 34 = 278 bytes.
        const uint32_t len = all[off + 2] | all[off + 3] << 8;
        for (size_t p = off + 6; all[off] == kSoundData && p < off + len;) {
            uint8_t pcm[320];
            int32_t count;
            // The result is the number of coded bytes used, which moves p to the next frame; each
            // frame yields 320 bytes of sound.
            const int r = GsmCodecDecode(d, int32_t(off + len - p), &all[p], pcm, &count);
            ASSERT_GT(r, 0);
            expected.insert(expected.end(), pcm, pcm + 320);
            p += size_t(r);
        }
        off += len;
    }
    GsmCodecDestroy(d);
    EXPECT_EQ(expected, Played());
    // And it sounds like speech: loud in places, not clipped flat.
    int loud = 0;
    // Eight-bit samples rest at 128, so this counts those more than 20 steps away on either side.
    for (uint8_t b : Played()) loud += std::abs(int(b) - 128) > 20;
    EXPECT_GT(loud, 1000);
}

TEST_F(SoundStreamTest, CompressionAcceptsWholeFramesOnly) {
    // No recording is started here, so the active flag and the encoder are set up by hand.
    sender->m_bActive = 1;
    sender->CreateEncoder();
    ASSERT_EQ(320, sender->m_nFrameSize);
    Bytes b2240(2240, 128), b2000(2000, 128);
    // 2240 bytes are seven whole frames, and silence makes one byte of each. 2000 bytes are 6.25
    // frames, so that block is refused as a whole and neither the queue nor the two counters
    // change.
    sender->CompressAndSend(b2240.data(), 2240);
    ASSERT_EQ(1u, sender->GetMessageCount());
    EXPECT_EQ(Msg(kSoundData, Bytes(7, 1)), sender->GetMessage(0));
    sender->CompressAndSend(b2000.data(), 2000);
    EXPECT_EQ(1u, sender->GetMessageCount());
    EXPECT_EQ(2240, sender->GetRawBytes());
    EXPECT_EQ(7, sender->GetCompressedBytes());
    sender->DestroyEncoder();
}

TEST_F(SoundStreamTest, CaptureRefusalsAndFailures) {
    // A stream that is playing does not capture.
    sender->m_bPlaying = 1;
    sender->StartRecording();
    EXPECT_EQ(0, sender->m_bRecording);
    EXPECT_EQ(0, device->OpenDevices(true));
    sender->m_bPlaying = 0;

    // No capture device: the message box, and the stream stays idle.
    device->InjectFailure(platform::WaveOp::OpenIn, platform::MMSYSERR_ALLOCATED);
    sender->StartRecording();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(" Failed to open audio input device. \n Device may be busy or not available.",
              boxes[0]);
    EXPECT_EQ(0, sender->m_bRecording);
    // A failed open leaves no format message behind that could be sent without sound after it.
    EXPECT_EQ(0u, sender->GetMessageCount());

    // A buffer that cannot be queued again is made up for: five stay in flight.
    sender->StartRecording();
    ASSERT_EQ(1, sender->m_bRecording);
    EXPECT_EQ(5u, sender->GetCaptureBuffers());
    device->InjectFailure(platform::WaveOp::AddBuffer, platform::MMSYSERR_NOMEM, 2);
    Run(240);  // first buffer done; its replacement fails
    EXPECT_EQ(4u, sender->GetCaptureBuffers());
    Run(240);  // the next buffer done tops up
    // Four were in flight and one of them came back, leaving three. Five therefore means that two
    // were queued: one for the buffer just done and one for the earlier loss.
    EXPECT_EQ(5u, sender->GetCaptureBuffers());
    sender->StopRecording();
    EXPECT_EQ(0u, sender->GetCaptureBuffers());
}

// Received chunks: how they split into queued messages.
struct ChunkCase {
    const char* name;
    Bytes before;  // already queued (appended first)
    Bytes chunk;
    // The expected state after the chunk: messages in the queue, their bytes with headers, and
    // whether a format has made the stream active.
    size_t messages;
    int32_t queued;
    int32_t active;
};

TEST_F(SoundStreamTest, ChunkSplitting) {
    const Bytes fmt = Msg(kSoundFormat, FormatPayload({}));
    const Bytes data = Msg(kSoundData, Bytes(8, 1));
    const Bytes end = Msg(kSoundEnd);
    // The parts are 38, 14 and 6 bytes long, so format, data and end make 58. The two spoiled data
    // messages are really 14 bytes long but claim 5 and 15. In both cases what was accepted before
    // them stays queued.
    const std::vector<ChunkCase> cases = {
        {"format, data, end", {}, Cat({fmt, data, end}), 3, 38 + 14 + 6, 1},
        {"format restarts the queue", Cat({fmt, data}), Cat({fmt, end}), 2, 44, 1},
        {"no format: appended, inactive", {}, Cat({data, end}), 2, 20, 0},
        {"no format: appended to what is there", Cat({fmt}), Cat({data}), 2, 52, 1},
        {"length below 6 drops the rest",
         {},
         Cat({fmt, data, Msg(kSoundData, Bytes(8, 1), 5), end}),
         2,
         52,
         1},
        {"length past the end drops the rest",
         {},
         Cat({fmt, Msg(kSoundData, Bytes(8, 1), 15)}),
         1,
         38,
         1},
        {"a short header is dropped", {}, Cat({fmt, Bytes{2, 0, 6, 0}}), 1, 38, 1},
        {"a bad first format changes nothing", Cat({fmt}), Cat({Msg(kSoundFormat, {}, 3)}), 1, 38,
         1},
        {"fewer than 6 bytes", {}, Bytes{1, 0, 6}, 0, 0, 0},
        {"a huge length is refused",
         {},
         Cat({fmt, Msg(kSoundData, {}, -1 & 0x7FFFFFFF)}),
         1,
         38,
         1},
    };
    for (const ChunkCase& c : cases) {
        CSoundStream s;
        if (!c.before.empty()) s.AppendIncomingMessages(c.before.data(), c.before.size());
        // The call returns 1 for malformed chunks as well, so a caller cannot tell from the result
        // that something was dropped.
        EXPECT_EQ(1, s.AppendIncomingMessages(c.chunk.data(), c.chunk.size())) << c.name;
        EXPECT_EQ(c.messages, s.GetMessageCount()) << c.name;
        EXPECT_EQ(c.queued, s.GetQueuedBytes()) << c.name;
        EXPECT_EQ(c.active, s.m_bActive) << c.name;
    }
}

TEST_F(SoundStreamTest, ReceivedQueueIsCappedAsAWhole) {
    CSoundStream s;
    const Bytes fmt = Msg(kSoundFormat, FormatPayload({}));
    const Bytes big = Msg(kSoundData, Bytes(30000 - 6, 1));
    s.AppendIncomingMessages(fmt.data(), fmt.size());
    for (int i = 0; i < 300; ++i) s.AppendIncomingMessages(big.data(), big.size());
    EXPECT_LE(s.GetQueuedBytes(), s.GetCapacity());
    // Of the 300 messages 273 are kept, 38 + 273 * 30000 = 8190038 bytes. A message that does not
    // fit is left out whole, never cut, and the ones queued earlier stay.
    EXPECT_EQ(38 + 273 * 30000, s.GetQueuedBytes());
}

struct PlaybackCase {
    const char* name;
    FormatFields fields;
    int32_t size;
    // Serves three checks: the result of OpenPlayback, the number of open output devices and the
    // m_bPlaying flag, all 0 or 1.
    int expected;
};

TEST_F(SoundStreamTest, OpenPlaybackRefusals) {
    // Starts from the accepted defaults and applies one change, so a refusal can be put down to
    // the property the case names.
    auto with = [](auto change) {
        FormatFields f;
        change(f);
        return f;
    };
    // Block sizes of 2880 and 320 are nine and one whole frames and are still refused, so being a
    // multiple of 320 is not enough.
    const std::vector<PlaybackCase> cases = {
        {"as sent", {}, 32, 1},
        {"short", {}, 31, 0},
        {"compression 2", with([](FormatFields& f) { f.compress = 2; }), 32, 0},
        {"compression -1", with([](FormatFields& f) { f.compress = 0xFF; }), 32, 0},
        {"frequency 2", with([](FormatFields& f) { f.frequency = 2; }), 32, 0},
        {"block 2880", with([](FormatFields& f) { f.block = 2880; }), 32, 0},
        {"block 320", with([](FormatFields& f) { f.block = 320; }), 32, 0},
        {"block 319", with([](FormatFields& f) { f.block = 319; }), 32, 0},
        {"not PCM", with([](FormatFields& f) { f.tag = 2; }), 32, 0},
        {"stereo", with([](FormatFields& f) {
             f.channels = 2;
             // align and avg follow the two channels, 2 * 11025 = 22050, so the format is
             // consistent and is refused for being stereo alone.
             f.align = 2;
             f.avg = 22050;
         }),
         32, 0},
        {"22050 Hz", with([](FormatFields& f) {
             f.rate = 22050;
             f.avg = 22050;
         }),
         32, 0},
        {"16 bit compressed", with([](FormatFields& f) {
             f.bits = 16;
             f.align = 2;
             f.avg = 22050;
         }),
         32, 0},
        {"16 bit plain", with([](FormatFields& f) {
             f.bits = 16;
             f.align = 2;
             f.avg = 22050;
             // The same 16-bit format as in the case before, now uncompressed and accepted: it is
             // the pairing with compression that is refused.
             f.compress = 0;
         }),
         32, 1},
        {"align wrong", with([](FormatFields& f) { f.align = 4; }), 32, 0},
        {"rate wrong", with([](FormatFields& f) { f.avg = 44100; }), 32, 0},
        {"12 bit", with([](FormatFields& f) {
             f.bits = 12;
             // Compression is off so that the refusal comes from the 12 bits and not from the rule
             // for compressed sound.
             f.compress = 0;
         }),
         32, 0},
    };
    for (const PlaybackCase& c : cases) {
        const Bytes p = FormatPayload(c.fields);
        EXPECT_EQ(c.expected, receiver->OpenPlayback(p.data(), c.size)) << c.name;
        EXPECT_EQ(c.expected, device->OpenDevices(false)) << c.name;
        EXPECT_EQ(c.expected, receiver->m_bPlaying) << c.name;
        // An accepted case leaves a device open, which would add to the device count of the next
        // case.
        receiver->ClosePlayback();
    }
    device->InjectFailure(platform::WaveOp::OpenOut, platform::MMSYSERR_ALLOCATED);
    const Bytes p = FormatPayload({});
    EXPECT_EQ(0, receiver->OpenPlayback(p.data(), 32));
    EXPECT_EQ(0, receiver->m_hWaveOut);
}

TEST_F(SoundStreamTest, BadStreamsStopAndClearTheQueue) {
    const Bytes fmt = Msg(kSoundFormat, FormatPayload({}));
    const Bytes eight = Msg(kSoundData, Bytes(8, 1));
    struct Case {
        const char* name;
        Bytes chunk;
        // Good blocks read before the fault still play to their end; the good block after it does
        // not.
        size_t blocksPlayed;
    };
    // Frame type 2 carries a 16-bit count, low byte first. Seven silent frames give 2240 bytes;
    // with 100 more the block is short and refused, with 0x0140 = 320 it is exactly 2560 and
    // plays. That last one is a valid stream, stopped by its end message.
    const std::vector<Case> cases = {
        {"seven frames", Cat({fmt, eight, Msg(kSoundData, Bytes(7, 1)), eight}), 1},
        {"nine frames", Cat({fmt, eight, Msg(kSoundData, Bytes(9, 1)), eight}), 1},
        {"a bad frame type",
         Cat({fmt, eight, Msg(kSoundData, Bytes{1, 1, 9, 1, 1, 1, 1, 1}), eight}), 1},
        {"block size 2880",
         Cat({Msg(kSoundFormat, FormatPayload([] {
                      FormatFields f;
                      f.block = 2880;
                      return f;
                  }())),
              eight, eight}),
         0},
        {"an end frame short of the block",
         Cat({fmt, Msg(kSoundData, Bytes{1, 1, 1, 1, 1, 1, 1, 2, 100, 0}), eight}), 0},
        {"an end frame filling the block",
         Cat({fmt, eight, Msg(kSoundData, Bytes{1, 1, 1, 1, 1, 1, 1, 2, 0x40, 1}), Msg(kSoundEnd)}),
         2},
        {"an unknown tag", Cat({fmt, eight, Msg(9), eight}), 1},
    };
    for (const Case& c : cases) {
        device->ClearPlayed();
        receiver = MakeStream();
        receiver->AppendIncomingMessages(c.chunk.data(), c.chunk.size());
        receiver->ReadSoundStream();
        EXPECT_EQ(0, receiver->m_bStarted) << c.name;
        EXPECT_EQ(0u, receiver->GetMessageCount()) << c.name;
        EXPECT_EQ(0, receiver->GetQueuedBytes()) << c.name;
        // 300 ms for each expected block of 232 ms and one spare turn, in which a block that
        // should not play would show up.
        Run(300 * (c.blocksPlayed + 1));
        EXPECT_EQ(c.blocksPlayed * 2560, Played().size()) << c.name;
    }
}

TEST_F(SoundStreamTest, OversizedMessagesAreSkippedAndPlainPcmPlaysAsItCame) {
    const Bytes eight = Msg(kSoundData, Bytes(8, 1));
    Bytes chunk =
        Cat({Msg(kSoundFormat, FormatPayload({})), Msg(kSoundData, Bytes(32001, 1)), eight});
    receiver->AppendIncomingMessages(chunk.data(), chunk.size());
    receiver->ReadSoundStream();
    // The message with 32001 payload bytes is passed over and the one behind it is still played,
    // unlike the faults that end a stream.
    EXPECT_EQ(1, receiver->m_bStarted);  // skipped, not stopped
    EXPECT_EQ(1, receiver->m_nOutputBuffers);

    // Without compression a data payload is played as it is, whatever its length; a
    // block that is no multiple of 320 still comes back and ends the stream.
    FormatFields plain;
    plain.compress = 0;
    Bytes pcm(1000);
    // The values run through 0 to 255 and start again, so a lost, moved or changed byte shows in
    // the comparison.
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = uint8_t(i);
    chunk = Cat({Msg(kSoundFormat, FormatPayload(plain)), Msg(kSoundData, pcm), Msg(kSoundEnd)});
    device->ClearPlayed();
    // The block from the first half is still waiting on the card, as the clock has not moved. The
    // new format has to discard it, since only the plain samples may appear in what was played.
    receiver->AppendIncomingMessages(chunk.data(), chunk.size());
    receiver->ReadSoundStream();
    Run(300);
    EXPECT_EQ(pcm, Played());
    EXPECT_EQ(1, doneCommands);
    EXPECT_EQ(0u, receiver->GetPlaybackBuffers());
}

TEST_F(SoundStreamTest, EndOfPlaybackCommand) {
    const Bytes fmt = Msg(kSoundFormat, FormatPayload({}));
    const Bytes eight = Msg(kSoundData, Bytes(8, 1));
    // End read while two buffers still play: the last to finish posts once.
    Bytes chunk = Cat({fmt, eight, eight, Msg(kSoundPlay), Msg(kSoundEnd)});
    receiver->AppendIncomingMessages(chunk.data(), chunk.size());
    receiver->ReadSoundStream();
    EXPECT_EQ(2, receiver->m_nOutputBuffers);
    Run(600);
    EXPECT_EQ(2, womDone);
    EXPECT_EQ(1, doneCommands);

    // End read when nothing plays any more: nothing is posted.
    doneCommands = 0;
    receiver = MakeStream();
    chunk = Cat({fmt, eight, eight});
    receiver->AppendIncomingMessages(chunk.data(), chunk.size());
    receiver->ReadSoundStream();
    Run(600);
    // Running out of buffers does not end a stream; it stays started and waits for more messages
    // until an end message is read.
    EXPECT_EQ(1, receiver->m_bStarted);
    EXPECT_EQ(0, receiver->m_nOutputBuffers);
    const Bytes rest = Cat({Msg(kSoundPlay), Msg(kSoundEnd)});
    receiver->AppendIncomingMessages(rest.data(), rest.size());
    receiver->ReadSoundStream();
    EXPECT_EQ(0, receiver->m_bStarted);
    Run(100);
    // The command is posted by the last buffer to finish after the end was read. With no buffer
    // outstanding nothing triggers it, so an owner cannot count on it for every stream.
    EXPECT_EQ(0, doneCommands);
}

TEST_F(SoundStreamTest, KeptQueuePlaysAgain) {
    // As the audio test dialog does: record, then play the stream's own queue twice.
    g_keepSoundQueue = 1;
    device->SetCaptureScript(testsupport::Speech());
    sender->StartRecording();
    Run(1000);
    sender->StopRecording();
    const int32_t recorded = sender->GetQueuedBytes();
    sender->ReadSoundStream();
    Run(1500);
    const size_t first = Played().size();
    // 1000 ms of recording hold four full blocks of about 232 ms; the part of a fifth is not sent.
    EXPECT_EQ(4u * 2560, first);
    EXPECT_EQ(1, doneCommands);
    EXPECT_EQ(recorded, sender->GetQueuedBytes());
    sender->ReadSoundStream();
    Run(1500);
    ASSERT_EQ(2 * first, Played().size());
    // The two halves can only match if decoding starts afresh with each playback and keeps nothing
    // from the one before.
    EXPECT_EQ(Bytes(Played().begin(), Played().begin() + first),
              Bytes(Played().begin() + first, Played().end()));
    EXPECT_EQ(2, doneCommands);
}

TEST_F(SoundStreamTest, PauseHoldsPlayback) {
    const Bytes eight = Msg(kSoundData, Bytes(8, 1));
    const Bytes chunk = Cat({Msg(kSoundFormat, FormatPayload({})), eight, eight, Msg(kSoundPause)});
    receiver->AppendIncomingMessages(chunk.data(), chunk.size());
    // The pause stands last in the chunk yet silences the blocks before it, because the whole
    // chunk is read before the clock moves.
    receiver->ReadSoundStream();
    Run(700);
    EXPECT_EQ(0u, Played().size());
    const Bytes play = Msg(kSoundPlay);
    receiver->AppendIncomingMessages(play.data(), play.size());
    receiver->ReadSoundStream();
    Run(700);
    // Paused blocks are held and not dropped: both play in full once the play message is read.
    EXPECT_EQ(2u * 2560, Played().size());
}

TEST_F(SoundStreamTest, ClosedDevicesSayNothingAndStreamsGetTheirOwnEvents) {
    const Bytes chunk = Cat({Msg(kSoundFormat, FormatPayload({})), Msg(kSoundData, Bytes(8, 1)),
                             Msg(kSoundData, Bytes(8, 1))});
    // Two streams play at once (the audio test dialog replays while a user speaks).
    sender->AppendIncomingMessages(chunk.data(), chunk.size());
    receiver->AppendIncomingMessages(chunk.data(), chunk.size());
    sender->ReadSoundStream();
    receiver->ReadSoundStream();
    ASSERT_EQ(2, sender->m_nOutputBuffers);
    ASSERT_EQ(2, receiver->m_nOutputBuffers);
    Run(240);  // one buffer each done
    EXPECT_EQ(1, sender->m_nOutputBuffers);
    EXPECT_EQ(1, receiver->m_nOutputBuffers);
    // Advancing the card directly, without Run, leaves the notices waiting, so that ClosePlayback
    // comes between the end of a buffer and its delivery.
    device->Advance(240);  // the second ones are done but not delivered
    receiver->ClosePlayback();
    womDone = 0;
    platform::RunPendingUiCalls();
    EXPECT_EQ(1, womDone);  // the sender's only
    EXPECT_EQ(0, sender->m_nOutputBuffers);
    EXPECT_EQ(0, receiver->m_nOutputBuffers);
    EXPECT_EQ(0u, receiver->GetPlaybackBuffers());
}

TEST_F(SoundStreamTest, TakeOutgoingOnEmptyQueue) {
    // A value other than 0, to show that the count is written even when there is nothing to take.
    int32_t n = 77;
    EXPECT_TRUE(sender->TakeOutgoingMessages(&n).empty());
    EXPECT_EQ(0, n);
}

TEST_F(SoundStreamTest, LevelMeter) {
    struct Case {
        Bytes data;
        int bytesPerSample;
        int32_t level;
    };
    Bytes peak100(2560, 128), clip(2560, 128), clip9(2560, 128), s16(2560, 0);
    peak100[5] = 228;
    // Ten samples at the upper limit read as the full 127, while nine at the lower limit, 128
    // steps from rest, read as 115. The step of 7 only spreads them out.
    for (int i = 0; i < 10; ++i) clip[i * 7] = 255;
    for (int i = 0; i < 9; ++i) clip9[i * 7] = 0;
    // Byte 11 is the high byte of the sixth 16-bit sample, as the low byte comes first.
    s16[11] = 0x40;  // sample 0x4000 = 16384 -> 64
    // Below the clipping case the levels are nine tenths of the peak, rounded down: 100 gives 90,
    // 128 gives 115 and 64 gives 57. No data at all reads as 0.
    const std::vector<Case> cases = {
        {Bytes(2560, 128), 1, 0}, {peak100, 1, 90}, {clip, 1, 127},
        {clip9, 1, 115},          {s16, 2, 57},     {{}, 1, 0},
    };
    for (const Case& c : cases) {
        CSoundStream s;
        s.m_nBytesPerSample = c.bytesPerSample;
        EXPECT_EQ(c.level,
                  s.MeasureLevel(c.data.empty() ? nullptr : c.data.data(), int32_t(c.data.size())));
    }
}

}  // namespace
