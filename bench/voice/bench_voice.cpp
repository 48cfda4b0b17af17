// GSM voice coding speed. Counters: x_realtime = seconds of 11025 Hz audio coded per
// CPU second on one core. After the runs the wrapper's cost over calling libgsm
// directly (same frames, same sample conversion, no silence test) is printed as a
// ratio of CPU times from this same run.
#include <benchmark/benchmark.h>
#include <gsm.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "media/GsmCodec.h"

namespace {

std::vector<uint8_t> Speech() {
    std::ifstream in(VOICE_FIXTURE, std::ios::binary);
    std::vector<uint8_t> v((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Cuts the recording to whole 320-byte blocks, the size of one half-rate call and of two
    // full-rate calls, so no uncoded tail is counted in the rate: 1000 bytes become 960.
    v.resize(v.size() / 320 * 320);
    return v;
}

// Loud enough that no frame is silent.
std::vector<uint8_t> Loud() {
    std::vector<uint8_t> v(320 * 100);
    // The two sines add at most 110 to the midpoint 128, so values stay within 18 to 238 and the
    // cast to a byte cannot wrap.
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = uint8_t(128 + 90 * std::sin(i * 0.21) + 20 * std::sin(i * 1.7));
    return v;
}

void SetRate(benchmark::State& state, size_t bytesPerIteration) {
    // Google Benchmark multiplies this value by the iteration count and divides by CPU time. The
    // 32000 bytes of Loud() are 2.90 s of audio, so an iteration of 0.01 CPU seconds reports about
    // 290.
    state.counters["x_realtime"] = benchmark::Counter(
        double(bytesPerIteration) / 11025.0, benchmark::Counter::kIsIterationInvariantRate);
}

void EncodeWrapper(benchmark::State& state, const std::vector<uint8_t>& input, int mode,
                   int sensitivity) {
    std::vector<uint8_t> work = input;
    uint8_t out[34];
    const int n = mode ? 320 : 160;
    for (auto _ : state) {
        // A new codec per iteration keeps coder state from carrying over between passes. Its
        // creation and destruction are timed, as gsm_create and gsm_destroy are in the raw runs.
        GsmCodec* c = GsmCodecCreate(kGsmEncoder);
        GsmCodecSetEncoder(c, mode, sensitivity);
        for (size_t f = 0; f + n <= work.size(); f += n)
            benchmark::DoNotOptimize(GsmCodecEncode(c, &work[f], out));
        GsmCodecDestroy(c);
    }
    SetRate(state, work.size());
}

// Lays the coded frames end to end without an index, taking as many bytes as each encode call
// returns, so frames may differ in length.
std::vector<uint8_t> Encoded(const std::vector<uint8_t>& input, int mode, int sensitivity) {
    std::vector<uint8_t> work = input, frames;
    GsmCodec* c = GsmCodecCreate(kGsmEncoder);
    GsmCodecSetEncoder(c, mode, sensitivity);
    const int n = mode ? 320 : 160;
    uint8_t out[34];
    for (size_t f = 0; f + n <= work.size(); f += n) {
        const int r = GsmCodecEncode(c, &work[f], out);
        frames.insert(frames.end(), out, out + r);
    }
    GsmCodecDestroy(c);
    return frames;
}

void DecodeWrapper(benchmark::State& state, const std::vector<uint8_t>& input, int mode,
                   int sensitivity) {
    const std::vector<uint8_t> frames = Encoded(input, mode, sensitivity);
    uint8_t out[320];
    for (auto _ : state) {
        GsmCodec* c = GsmCodecCreate(kGsmDecoder);
        GsmCodecSetDecoder(c, mode);
        int32_t count;
        for (size_t at = 0; at < frames.size();) {
            // The return value is taken as the number of frame bytes used and leads to the next
            // frame; it must be positive for the loop to end.
            const int r = GsmCodecDecode(c, int32_t(frames.size() - at), &frames[at], out, &count);
            benchmark::DoNotOptimize(out[0]);
            at += size_t(r);
        }
        GsmCodecDestroy(c);
    }
    SetRate(state, input.size());
}

void BM_EncodeSpeechHalfRate(benchmark::State& s) {
    EncodeWrapper(s, Speech(), 1, 25);
}
void BM_DecodeSpeechHalfRate(benchmark::State& s) {
    DecodeWrapper(s, Speech(), 1, 25);
}
void BM_EncodeLoudFullRate(benchmark::State& s) {
    EncodeWrapper(s, Loud(), 0, 25);
}
void BM_DecodeLoudFullRate(benchmark::State& s) {
    DecodeWrapper(s, Loud(), 0, 25);
}

// libgsm alone on the same loud frames, with the same byte-to-sample conversion.
void BM_RawEncodeLoudFullRate(benchmark::State& state) {
    const std::vector<uint8_t> input = Loud();
    gsm_signal samples[160];
    gsm_byte out[33];
    for (auto _ : state) {
        gsm g = gsm_create();
        for (size_t f = 0; f + 160 <= input.size(); f += 160) {
            // Unsigned bytes centred on 128 become signed samples: 128 gives 0, 255 gives 16256
            // and 0 gives -16384, all within 16 bits.
            for (int i = 0; i < 160; ++i) samples[i] = gsm_signal((input[f + i] - 128) * 128);
            gsm_encode(g, samples, out);
            benchmark::DoNotOptimize(out[0]);
        }
        gsm_destroy(g);
    }
    SetRate(state, input.size());
}

void BM_RawDecodeLoudFullRate(benchmark::State& state) {
    const std::vector<uint8_t> frames = Encoded(Loud(), 0, 25);
    gsm_signal samples[160];
    uint8_t out[160];
    for (auto _ : state) {
        gsm g = gsm_create();
        // The wrapper's frames are read here as 34 bytes, one leading byte and then the 33-byte
        // libgsm frame, so the copy starts at at + 1. The fixed stride needs every frame at full
        // length, hence the loud input.
        for (size_t at = 0; at + 34 <= frames.size(); at += 34) {
            gsm_byte frame[33];
            std::copy(&frames[at + 1], &frames[at + 34], frame);
            gsm_decode(g, frame, samples);
            for (int i = 0; i < 160; ++i) out[i] = uint8_t(samples[i] / 128 + 128);
            benchmark::DoNotOptimize(out[0]);
        }
        gsm_destroy(g);
    }
    SetRate(state, Loud().size());
}

BENCHMARK(BM_EncodeSpeechHalfRate);
BENCHMARK(BM_DecodeSpeechHalfRate);
BENCHMARK(BM_EncodeLoudFullRate);
BENCHMARK(BM_RawEncodeLoudFullRate);
BENCHMARK(BM_DecodeLoudFullRate);
BENCHMARK(BM_RawDecodeLoudFullRate);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Aggregate rows such as mean or median are left out; with repetitions, the last run under
        // a name overwrites the earlier ones.
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) cpu[r.benchmark_name()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpu;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* wrapper, const char* raw) {
        // Either run may be absent, for instance under --benchmark_filter, and then nothing is
        // printed. count comes first because operator[] would insert a zero entry. A ratio of
        // 1.050 means 5% more CPU time than bare libgsm.
        if (reporter.cpu.count(wrapper) && reporter.cpu.count(raw) && reporter.cpu[raw] > 0)
            std::printf("wrapper/libgsm CPU time, %s: %.3f\n", wrapper,
                        reporter.cpu[wrapper] / reporter.cpu[raw]);
    };
    ratio("BM_EncodeLoudFullRate", "BM_RawEncodeLoudFullRate");
    ratio("BM_DecodeLoudFullRate", "BM_RawDecodeLoudFullRate");
    benchmark::Shutdown();
    return 0;
}
