// GSM codec wrapper on libgsm; see GsmCodec.h for the frame format.
#include "media/GsmCodec.h"

#include <gsm.h>

#include <cstring>
#include <new>

namespace {

// The coding calls check type and set-up before they touch data and report through Fail, which
// stores the error and hands back the caller's own result. A later success does not clear that
// error, so it means something only after a failed call. A codec is created, then set up for its
// type, then fed frames in order, because filter history, silence threshold, last sample and end
// flag all carry over. Encoding reaches libgsm only when the silence test fails; decoding branches
// on the first byte.
int32_t Fail(GsmCodec* c, int32_t error, int32_t result) {
    c->lastError = error;
    return result;
}

bool ValidFrameSize(int32_t n) {
    return n == 160 || n == 320;
}

// The frame is silent when its smoothed values stay inside a window around 128 and
// their spread stays within what the sensitivity allows. Stops at the first value
// that breaks either rule, so loud frames cost little.
bool IsSilent(GsmCodec* c, const uint8_t* p, int32_t n) {
    // With sensitivity 10 the threshold starts at 9, so values must lie in 86..170 with a spread
    // of at most 90 >> 3 = 11. A silent frame with a spread of 6 lowers the threshold to 6, and
    // the next frame must fit 92..164 with a spread of 7.
    const int32_t t = c->threshold;
    const int32_t low = 104 - 2 * t, high = 152 + 2 * t;
    const int32_t allowed = (c->sensitivity * t) >> 3;
    int32_t mn = 256, mx = -1;
    for (int32_t i = 1; i <= n - 2; ++i) {
        // The 1-2-1 weighted mean needs both neighbours, hence the loop bounds. A lone 136 among
        // 128s counts as 132.
        const int32_t d = (p[i - 1] + 2 * p[i] + p[i + 1]) >> 2;
        if (d < low || d > high) return false;
        if (d < mn) mn = d;
        if (d > mx) mx = d;
        if (mx - mn > allowed) return false;
    }
    const int32_t range = mx >= mn ? mx - mn : 0;
    if (range < c->threshold) c->threshold = range;
    return true;
}

}  // namespace

GsmCodec* GsmCodecCreate(int32_t type) {
    if (type != kGsmEncoder && type != kGsmDecoder) return nullptr;
    GsmCodec* c = new (std::nothrow) GsmCodec;
    if (!c) return nullptr;
    c->gsm = gsm_create();
    if (!c->gsm) {
        delete c;
        return nullptr;
    }
    int off = 0;
    // Encode reports 34 bytes and decode copies 33 after the type byte, so coded frames must have
    // one fixed size; WAV49 packing would alternate 32 and 33.
    gsm_option(c->gsm, GSM_OPT_WAV49, &off);
    c->type = type;
    return c;
}

int32_t GsmCodecDestroy(GsmCodec* codec) {
    if (!codec) return 0;
    if (codec->gsm) gsm_destroy(codec->gsm);
    delete codec;
    return 1;
}

int32_t GsmCodecFrameSize(GsmCodec* c) {
    if (!c) return 0;
    const bool ready =
        (c->type == kGsmEncoder && c->encoderReady) || (c->type == kGsmDecoder && c->decoderReady);
    if (!ready || !ValidFrameSize(c->frameSize)) return Fail(c, kGsmErrNotSetUp, 0);
    return c->frameSize;
}

int32_t GsmCodecSetEncoder(GsmCodec* c, int32_t mode, int32_t sensitivity) {
    if (!c) return 0;
    if (c->type != kGsmEncoder) return Fail(c, kGsmErrWrongType, 0);
    if ((mode != 0 && mode != 1) || sensitivity < 0 || sensitivity > 30)
        return Fail(c, kGsmErrParam, 0);
    c->mode = mode;
    c->frameSize = mode == 1 ? 320 : 160;
    // Uses the sensitivity as given, before it is raised: 5 gives threshold 6 and stored
    // sensitivity 8, so the allowed spread is 6 too. Another set-up call restores a threshold that
    // IsSilent has lowered.
    c->threshold = sensitivity / 2 + 4;
    c->sensitivity = (sensitivity >= 1 && sensitivity <= 7) ? 8 : sensitivity;
    c->encoderReady = 1;
    return 1;
}

int32_t GsmCodecSetDecoder(GsmCodec* c, int32_t mode) {
    if (!c) return 0;
    if (c->type != kGsmDecoder) return Fail(c, kGsmErrWrongType, 0);
    if (mode != 0 && mode != 1) return Fail(c, kGsmErrParam, 0);
    c->mode = mode;
    c->frameSize = mode == 1 ? 320 : 160;
    c->decoderReady = 1;
    return 1;
}

int32_t GsmCodecEncode(GsmCodec* c, uint8_t* input, uint8_t* output) {
    if (!c) return -1;
    if (c->type != kGsmEncoder) return Fail(c, kGsmErrWrongType, -1);
    if (!c->encoderReady || !ValidFrameSize(c->frameSize)) return Fail(c, kGsmErrNotSetUp, -1);
    if (c->ended) return Fail(c, kGsmErrEnded, -1);
    if (!input || !output) return Fail(c, kGsmErrNotSetUp, -1);

    // A silent frame bypasses gsm_encode, and the decoder bypasses gsm_decode for it, so the
    // libgsm histories at both ends stay in step.
    if (IsSilent(c, input, c->frameSize)) {
        output[0] = 1;
        return 1;
    }
    const int32_t step = c->mode == 1 ? 2 : 1;
    for (int32_t i = 0; i < 160; ++i) {
        uint8_t& b = input[i * step];
        if (b == 0) b = 1;  // keeps samples symmetric around 128: -16256..16256
        c->samples[i] = static_cast<int16_t>((b - 128) * 128);
    }
    output[0] = 0;
    gsm_encode(c->gsm, c->samples, output + 1);
    return 34;
}

int32_t GsmCodecDecode(GsmCodec* c, int32_t available, const uint8_t* input, uint8_t* output,
                       int32_t* count) {
    if (!c) return -1;
    if (c->type != kGsmDecoder) return Fail(c, kGsmErrWrongType, -1);
    if (!c->decoderReady) return Fail(c, kGsmErrNotSetUp, -1);
    if (available < 1 || !input) return Fail(c, kGsmErrNoInput, -1);
    if (!ValidFrameSize(c->frameSize)) return Fail(c, kGsmErrNotSetUp, -1);
    if (c->ended) return Fail(c, kGsmErrEnded, -1);
    if (!output) return Fail(c, kGsmErrNotSetUp, -1);
    if (count) *count = 0;

    switch (input[0]) {
        case 0: {
            // No codec state has changed yet, so the same frame can be offered again with more
            // bytes.
            if (available < 34) return 0;
            gsm_byte frame[33];
            std::memcpy(frame, input + 1, sizeof frame);
            if (gsm_decode(c->gsm, frame, c->samples) != 0) return Fail(c, kGsmErrDecode, -2);
            uint8_t* out = output;
            for (int32_t i = 0; i < 160; ++i) {
                // Decoded samples can exceed the encoder's range: 32767 / 128 + 128 = 383, hence
                // the clamp.
                int32_t v = c->samples[i] / 128 + 128;
                if (v < 0) v = 0;
                if (v > 255) v = 255;
                // Rebuilds the skipped sample as a mean: after 128, a value of 140 writes 134,
                // then 140.
                if (c->mode == 1) {
                    *out++ = static_cast<uint8_t>((c->lastSample + v) / 2);
                    c->lastSample = static_cast<int16_t>(v);
                }
                *out++ = static_cast<uint8_t>(v);
            }
            return 34;
        }
        case 1:
            std::memset(output, 128, static_cast<size_t>(c->frameSize));
            c->lastSample = 128;
            return 1;
        case 2: {
            if (available < 3) return 0;
            const int16_t n = static_cast<int16_t>(input[1] | (input[2] << 8));
            if (n < 0 || n > c->frameSize) return Fail(c, kGsmErrEndCount, -2);
            std::memset(output, 128, static_cast<size_t>(n));
            // Setting the decoder up again does not clear this; a new stream needs a new codec.
            c->ended = 1;
            c->lastSample = 128;
            if (count) *count = n;
            return 3;
        }
        default:
            return Fail(c, kGsmErrFrameType, -2);
    }
}
