// GSM wrapper: silence detector thresholds, frame kinds, errors, and a sine round trip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "media/GsmCodec.h"

namespace {

// Frees the codec on scope exit, which matters because a failed ASSERT returns from the test at
// once.
struct Deleter {
    void operator()(GsmCodec* c) const { GsmCodecDestroy(c); }
};
using Codec = std::unique_ptr<GsmCodec, Deleter>;

// Set-up is checked with EXPECT because gtest's ASSERT macros work only in functions returning
// void. A failed set-up is therefore reported, and the codec is still returned.
Codec Encoder(int mode, int sensitivity) {
    Codec c(GsmCodecCreate(kGsmEncoder));
    EXPECT_EQ(1, GsmCodecSetEncoder(c.get(), mode, sensitivity));
    return c;
}
Codec Decoder(int mode) {
    Codec c(GsmCodecCreate(kGsmDecoder));
    EXPECT_EQ(1, GsmCodecSetDecoder(c.get(), mode));
    return c;
}

// A frame of value a, then value b from the middle on: smoothed values span a..b.
std::vector<uint8_t> Step(int a, int b, int n = 160) {
    std::vector<uint8_t> f(n, uint8_t(a));
    for (int i = n / 2; i < n; ++i) f[i] = uint8_t(b);
    return f;
}

// Takes the frame by value because GsmCodecEncode may rewrite bytes of its input. The result is 1
// for a frame judged silent and 34 for a coded one, so 34 bytes of output are enough.
int EncodeOne(GsmCodec* c, std::vector<uint8_t> frame) {
    uint8_t out[34];
    return GsmCodecEncode(c, frame.data(), out);
}

TEST(GsmCodec, CreateAndSetUp) {
    EXPECT_EQ(nullptr, GsmCodecCreate(0));
    EXPECT_EQ(nullptr, GsmCodecCreate(3));
    Codec e(GsmCodecCreate(kGsmEncoder));
    ASSERT_TRUE(e);
    EXPECT_EQ(0, e->mode);
    EXPECT_EQ(160, e->frameSize);
    // The size query depends on set-up, not on the field: frameSize already holds 160 here, yet
    // the call gives 0 and records an error.
    EXPECT_EQ(0, GsmCodecFrameSize(e.get()));  // not set up yet
    EXPECT_EQ(kGsmErrNotSetUp, e->lastError);

    EXPECT_EQ(0, GsmCodecSetDecoder(e.get(), 0));
    EXPECT_EQ(kGsmErrWrongType, e->lastError);
    // A refused set-up does not spoil the codec, since the valid call below succeeds on the same
    // object.
    EXPECT_EQ(0, GsmCodecSetEncoder(e.get(), 2, 10));
    EXPECT_EQ(kGsmErrParam, e->lastError);
    EXPECT_EQ(1, GsmCodecSetEncoder(e.get(), 1, 10));
    EXPECT_EQ(320, GsmCodecFrameSize(e.get()));

    Codec d(GsmCodecCreate(kGsmDecoder));
    EXPECT_EQ(0, GsmCodecSetEncoder(d.get(), 0, 25));
    EXPECT_EQ(kGsmErrWrongType, d->lastError);
    EXPECT_EQ(0, GsmCodecSetDecoder(d.get(), -1));
    EXPECT_EQ(kGsmErrParam, d->lastError);
    uint8_t in[160] = {}, out[320];
    int32_t count;
    EXPECT_EQ(-1, GsmCodecDecode(d.get(), 34, in, out, &count));  // not set up
    EXPECT_EQ(kGsmErrNotSetUp, d->lastError);
    // This decoder is also not set up, so the expected error shows that the wrong type is reported
    // ahead of the missing set-up.
    EXPECT_EQ(-1, GsmCodecEncode(d.get(), in, out));
    EXPECT_EQ(kGsmErrWrongType, d->lastError);
    EXPECT_EQ(-1, GsmCodecDecode(e.get(), 34, in, out, &count));
    EXPECT_EQ(kGsmErrWrongType, e->lastError);

    // A null codec has no lastError to read, so the return value alone reports failure: -1 from
    // encode and decode, 0 from the others.
    EXPECT_EQ(-1, GsmCodecEncode(nullptr, in, out));
    EXPECT_EQ(-1, GsmCodecDecode(nullptr, 1, in, out, &count));
    EXPECT_EQ(0, GsmCodecFrameSize(nullptr));
    EXPECT_EQ(0, GsmCodecSetEncoder(nullptr, 0, 0));
    EXPECT_EQ(0, GsmCodecDestroy(nullptr));
}

// Sensitivity -> stored sensitivity, threshold, and what a fresh encoder calls silent.
struct ThresholdCase {
    int sensitivity, stored, threshold;
};
class GsmThreshold : public testing::TestWithParam<ThresholdCase> {};

TEST_P(GsmThreshold, WindowAndRange) {
    const ThresholdCase tc = GetParam();
    {
        Codec c = Encoder(0, tc.sensitivity);
        EXPECT_EQ(tc.stored, c->sensitivity);
        EXPECT_EQ(tc.threshold, c->threshold);
    }
    const int t = tc.threshold;
    // For sensitivity 25 the threshold is 16, so flat frames from 72 to 184 are silent and the
    // allowed spread is (25 * 16) >> 3 = 50.
    const int low = 104 - 2 * t, high = 152 + 2 * t, allowed = (tc.stored * t) >> 3;
    // Flat frames: silent exactly inside the window (a fresh encoder for each, since
    // a silent flat frame drops the threshold to 0).
    for (int v : {low - 1, low, high, high + 1}) {
        Codec c = Encoder(0, tc.sensitivity);
        const bool inside = v >= low && v <= high;
        EXPECT_EQ(inside ? 1 : 34, EncodeOne(c.get(), std::vector<uint8_t>(160, uint8_t(v)))) << v;
        if (inside) {
            EXPECT_EQ(0, c->threshold);
        }
    }
    // Spread: up to (S * t) >> 3 is silent.
    {
        Codec c = Encoder(0, tc.sensitivity);
        // The step is centred near 128 so that both ends stay inside the window and the spread
        // alone decides. With 50 allowed it runs from 103 to 153, and the frame below reaches 154.
        EXPECT_EQ(1, EncodeOne(c.get(), Step(128 - allowed / 2, 128 - allowed / 2 + allowed)));
        // A silent frame can only lower the threshold, to its own spread if that is smaller.
        // Sensitivity 0 allows a spread of 0 and drops it from 4 to 0, while 25 allows 50 and
        // keeps 16.
        EXPECT_EQ(std::min(t, allowed), c->threshold);
    }
    {
        Codec c = Encoder(0, tc.sensitivity);
        EXPECT_EQ(34, EncodeOne(c.get(), Step(128 - allowed / 2, 128 - allowed / 2 + allowed + 1)));
        EXPECT_EQ(t, c->threshold);
    }
}

// Sensitivities 1, 5 and 7 are stored as 8, yet their thresholds still follow the value given.
// Each row fits 4 + sensitivity / 2 in integer division, for example 4 + 5 / 2 = 6.
INSTANTIATE_TEST_SUITE_P(Sensitivities, GsmThreshold,
                         testing::Values(ThresholdCase{0, 0, 4}, ThresholdCase{1, 8, 4},
                                         ThresholdCase{5, 8, 6}, ThresholdCase{7, 8, 7},
                                         ThresholdCase{8, 8, 8}, ThresholdCase{25, 25, 16},
                                         ThresholdCase{30, 30, 19}));

TEST(GsmCodec, SensitivityOutOfRange) {
    // These lie one step beyond 0 and 30, the lowest and highest sensitivities accepted in the
    // table above.
    for (int s : {-1, 31}) {
        Codec c(GsmCodecCreate(kGsmEncoder));
        EXPECT_EQ(0, GsmCodecSetEncoder(c.get(), 0, s));
        EXPECT_EQ(kGsmErrParam, c->lastError);
        EXPECT_EQ(0, c->encoderReady);
    }
}

TEST(GsmCodec, SilenceLowersThresholdForGood) {
    Codec c = Encoder(1, 25);
    EXPECT_EQ(1, EncodeOne(c.get(), std::vector<uint8_t>(320, 128)));
    EXPECT_EQ(0, c->threshold);
    // Now only perfectly flat frames within 104..152 are silent.
    EXPECT_EQ(1, EncodeOne(c.get(), std::vector<uint8_t>(320, 104)));
    // At the starting threshold of 16 the window reached down to 72, so 103 would have been
    // silent. At 0 it begins at 104.
    EXPECT_EQ(34, EncodeOne(c.get(), std::vector<uint8_t>(320, 103)));
    // The spread is only 1, but the allowance is now (25 * 0) >> 3 = 0.
    EXPECT_EQ(34, EncodeOne(c.get(), Step(128, 129, 320)));
}

TEST(GsmCodec, HalfRateLooksAtEveryByteAndCodesEverySecond) {
    Codec c = Encoder(1, 25);
    std::vector<uint8_t> f(320, 128);
    f[317] = 250;  // an odd byte near the end, which the codec itself never sees
    EXPECT_EQ(34, EncodeOne(c.get(), f));

    // Byte 0 becomes 1 where the codec takes it (even bytes in mode 1).
    Codec d = Encoder(1, 25);
    std::vector<uint8_t> z(320, 0);
    uint8_t out[34];
    EXPECT_EQ(34, GsmCodecEncode(d.get(), z.data(), out));
    EXPECT_EQ(0, out[0]);
    // The change is made in the caller's own buffer, so input that is needed again must be copied
    // first.
    EXPECT_EQ(1, z[0]);
    EXPECT_EQ(1, z[318]);
    EXPECT_EQ(0, z[1]);
    // Samples are centred on 128 and scaled by 128: (1 - 128) * 128 = -16256.
    EXPECT_EQ(-16256, d->samples[0]);
}

TEST(GsmCodec, DecodeFrameKinds) {
    uint8_t out[400];
    // A start value that no decode should produce, so a count of 0 below proves that the call
    // wrote it.
    int32_t count = -7;
    {
        Codec d = Decoder(1);
        const uint8_t silence[] = {1};
        std::memset(out, 0, sizeof out);
        EXPECT_EQ(1, GsmCodecDecode(d.get(), 1, silence, out, &count));
        EXPECT_EQ(0, count);
        for (int i = 0; i < 320; ++i) ASSERT_EQ(128, out[i]);
        EXPECT_EQ(0, out[320]);
        EXPECT_EQ(128, d->lastSample);
    }
    {
        // Count 100 writes 100 bytes and ends the decoder; -1 and 161 are refused.
        Codec d = Decoder(0);
        // An end frame is the type byte 2 and a 16-bit count, low byte first. All three bytes are
        // consumed, hence the result 3.
        const uint8_t end[] = {2, 100, 0};
        std::memset(out, 0, sizeof out);
        EXPECT_EQ(3, GsmCodecDecode(d.get(), 3, end, out, &count));
        EXPECT_EQ(100, count);
        EXPECT_EQ(128, out[99]);
        EXPECT_EQ(0, out[100]);
        const uint8_t one[] = {1};
        // Even a valid silence frame is refused once the end frame has been decoded.
        EXPECT_EQ(-1, GsmCodecDecode(d.get(), 1, one, out, &count));
        EXPECT_EQ(kGsmErrEnded, d->lastError);
    }
    for (int n : {-1, 161}) {
        Codec d = Decoder(0);
        const uint8_t end[] = {2, uint8_t(n & 0xFF), uint8_t((n >> 8) & 0xFF)};
        EXPECT_EQ(-2, GsmCodecDecode(d.get(), 3, end, out, &count)) << n;
        EXPECT_EQ(kGsmErrEndCount, d->lastError);
        // A refused count does not end the decoder.
        EXPECT_EQ(0, d->ended);
    }
    {
        Codec d = Decoder(1);  // mode 1 allows up to 320
        // 0x40 + 0x01 * 256 = 320, a full frame in mode 1.
        const uint8_t end[] = {2, 0x40, 0x01};
        EXPECT_EQ(3, GsmCodecDecode(d.get(), 3, end, out, &count));
        EXPECT_EQ(320, count);
    }
    {
        Codec d = Decoder(0);
        const uint8_t end[] = {2, 5};
        // 0 means that more input is needed and is no error, unlike -1 for a refused call and -2
        // for bad frame data.
        EXPECT_EQ(0, GsmCodecDecode(d.get(), 2, end, out, &count));  // needs 3 bytes
        const uint8_t bad[] = {7};
        EXPECT_EQ(-2, GsmCodecDecode(d.get(), 1, bad, out, &count));
        EXPECT_EQ(kGsmErrFrameType, d->lastError);
        EXPECT_EQ(-1, GsmCodecDecode(d.get(), 0, bad, out, &count));
        EXPECT_EQ(kGsmErrNoInput, d->lastError);

        // 33 zero bytes after the type byte are no GSM frame.
        uint8_t zero[34] = {};
        EXPECT_EQ(-2, GsmCodecDecode(d.get(), 34, zero, out, &count));
        EXPECT_EQ(kGsmErrDecode, d->lastError);
    }
    {
        // A GSM frame with only 33 bytes available: more needed, nothing written.
        Codec e = Encoder(0, 0);
        std::vector<uint8_t> loud(160);
        // A swing of about 200 around 128 far exceeds the spread of 0 allowed at sensitivity 0, so
        // the frame is coded and not sent as silence.
        for (int i = 0; i < 160; ++i) loud[i] = uint8_t(128 + 100 * std::sin(i * 0.3));
        uint8_t frame[34];
        ASSERT_EQ(34, GsmCodecEncode(e.get(), loud.data(), frame));
        Codec d = Decoder(0);
        std::memset(out, 0x55, sizeof out);
        EXPECT_EQ(0, GsmCodecDecode(d.get(), 33, frame, out, &count));
        EXPECT_EQ(0x55, out[0]);
        EXPECT_EQ(34, GsmCodecDecode(d.get(), 34, frame, out, &count));
        // The fill byte just past the 160 decoded ones is intact, so the decoder wrote no further
        // than one frame.
        EXPECT_EQ(0x55, out[160]);
    }
}

// Largest normalised cross-correlation over small lags (the codec delays a little).
double BestCorrelation(const std::vector<double>& a, const std::vector<double>& b, int maxLag) {
    double best = -1;
    for (int lag = 0; lag <= maxLag; ++lag) {
        double sab = 0, saa = 0, sbb = 0;
        // Both energies are summed over the overlapping part only, which keeps the quotient within
        // -1 to 1 at every lag.
        for (size_t i = 0; i + lag < b.size() && i < a.size(); ++i) {
            sab += a[i] * b[i + lag];
            saa += a[i] * a[i];
            sbb += b[i + lag] * b[i + lag];
        }
        // The check avoids dividing by zero when either part is all zeros. If that holds at every
        // lag, the result stays -1.
        if (saa > 0 && sbb > 0) best = std::max(best, sab / std::sqrt(saa * sbb));
    }
    return best;
}

TEST(GsmCodec, SineRoundTripCorrelates) {
    for (int mode : {0, 1}) {
        const int n = mode ? 320 : 160, frames = 40;
        std::vector<uint8_t> input(size_t(n * frames));
        // The sine runs from about 58 to 198, a spread of 140 against the 50 allowed, so no frame
        // should be taken for silence.
        for (size_t i = 0; i < input.size(); ++i)
            input[i] =
                uint8_t(std::lround(128 + 70 * std::sin(2 * M_PI * 300.0 * double(i) / 11025.0)));
        Codec e = Encoder(mode, 25), d = Decoder(mode);
        std::vector<uint8_t> copy = input, output;
        for (int f = 0; f < frames; ++f) {
            uint8_t frame[34], pcm[320];
            const int r = GsmCodecEncode(e.get(), copy.data() + f * n, frame);
            ASSERT_EQ(34, r);
            int32_t count;
            ASSERT_EQ(34, GsmCodecDecode(d.get(), r, frame, pcm, &count));
            // Each frame adds exactly n bytes, so output[i] and input[i] stay comparable by index.
            output.insert(output.end(), pcm, pcm + n);
        }
        // Skip the first frames while the codec settles.
        std::vector<double> a, b;
        for (size_t i = size_t(4 * n); i < input.size(); ++i) {
            // Removing the midpoint matters, since a shared offset of 128 would make even
            // unrelated signals correlate strongly.
            a.push_back(input[i] - 128.0);
            b.push_back(output[i] - 128.0);
        }
        // One period is 11025 / 300 = 36.75 samples, so 60 lags cover a whole cycle. The test
        // therefore checks the shape of the wave and not the exact delay.
        EXPECT_GT(BestCorrelation(a, b, 60), 0.9) << "mode " << mode;
    }
}

}  // namespace
