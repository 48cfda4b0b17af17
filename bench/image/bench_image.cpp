// Decoding speed of our GIF decoder against giflib's DGifSlurp, and of our JPEG glue
// against libjpeg-turbo called directly, on the same images in one run. Prints the
// ratios (ours / baseline time; below 1 is faster) after the table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "world/image/ImageDecode.h"
#include "world/image/ImageFixtures.h"

using namespace fixtures;

namespace {

// The encoded inputs, made before any timing. One spec is reused for the three GIFs, so size and
// palette stay the same and only pixels or row order differ.
struct Images {
    Bytes gifPhoto, gifFlat, gifInterlaced, jpeg;
    Images() {
        // A fixed seed gives the same noise, and so the same file, on every run.
        std::mt19937 rng(42);
        // Noisy 256-colour picture (short strings) and a flat one with long runs.
        GifImageSpec s;
        s.w = 640;
        s.h = 480;
        s.globalPalette = Palette(256, 0);
        s.indices.resize(size_t(s.w) * s.h);
        // The sum may pass 255 and wraps in the byte: at x 639, y 479 with noise 5 it is 213 + 95
        // + 5 = 313, stored as 57.
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
                s.indices[size_t(y) * s.w + x] = uint8_t((x / 3 + y / 5) + (rng() % 6));
        gifPhoto = GiflibEncode(s);
        // Blocks of 64 by 60 pixels in one colour. The largest index is 9 * 16 + 7 = 151, so
        // nothing wraps here.
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
                s.indices[size_t(y) * s.w + x] = uint8_t((x / 64) * 16 + y / 60);
        gifFlat = GiflibEncode(s);
        s.interlaced = true;
        gifInterlaced = GiflibEncode(s);
        jpeg = JpegEncode(Gradient(1024, 768, 3), 1024, 768, JCS_RGB, 3, 85);
    }
};
// Built on the first call and kept until the program ends, so the pointers handed to the
// benchmarks stay valid.
const Images& Get() {
    static Images images;
    return images;
}

// The decoder allocates its result anew each time, so allocation and release are part of the
// measured time.
void Ours(benchmark::State& st, const Bytes* file) {
    for (auto _ : st) {
        int w, h;
        unsigned char* px = GifMemoryToRgb(file->data(), file->size(), &w, &h, DECODE_BOTTOM_UP);
        benchmark::DoNotOptimize(px);
        std::free(px);
    }
}

void Giflib(benchmark::State& st, const Bytes* file) {
    for (auto _ : st) {
        // Fresh in each iteration, so that reading starts again at offset 0.
        GifReadState rs{file, 0};
        int err;
        GifFileType* gif = DGifOpen(&rs, GifRead, &err);
        // Leaves palette indices in RasterBits; no conversion to RGB is timed on this side.
        DGifSlurp(gif);
        benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
        DGifCloseFile(gif, &err);
    }
}

void JpegOurs(benchmark::State& st, const Bytes* file) {
    for (auto _ : st) {
        int w, h;
        unsigned char* px = JpegMemoryToRgb(file->data(), file->size(), &w, &h, 0);
        benchmark::DoNotOptimize(px);
        std::free(px);
    }
}

void JpegDirectCall(benchmark::State& st, const Bytes* file) {
    for (auto _ : st) {
        int w, h;
        Bytes px = JpegDirect(*file, &w, &h);
        benchmark::DoNotOptimize(px.data());
    }
}

// Prints as the console reporter does, and keeps one time per benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times, medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median counts; a single run counts as it is.
        for (const Run& r : runs) {
            const std::string name = r.run_name.str();
            // The median overwrites the single runs reported before it, and its entry in medians
            // keeps a later single run from replacing it.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians[name] = times[name] = r.GetAdjustedRealTime();
            else if (r.run_type == Run::RT_Iteration && !medians.count(name))
                times[name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The first call encodes the images here, outside the benchmarks.
    const Images& im = Get();
    struct Pair {
        const char* name;
        const Bytes* file;
    } gifs[] = {{"photo", &im.gifPhoto}, {"flat", &im.gifFlat}, {"interlaced", &im.gifInterlaced}};
    // The names registered here are the keys of the lookups below, so both must change together.
    for (auto& p : gifs) {
        benchmark::RegisterBenchmark((std::string("gif/ours/") + p.name).c_str(), Ours, p.file);
        benchmark::RegisterBenchmark((std::string("gif/giflib/") + p.name).c_str(), Giflib, p.file);
    }
    benchmark::RegisterBenchmark("jpeg/ours", JpegOurs, &im.jpeg);
    benchmark::RegisterBenchmark("jpeg/direct", JpegDirectCall, &im.jpeg);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratios (ours / baseline time):\n");
    for (auto& p : gifs) {
        double a = reporter.times["gif/ours/" + std::string(p.name)],
               b = reporter.times["gif/giflib/" + std::string(p.name)];
        // A benchmark left out by a filter reads as 0 from the map and its ratio is skipped. 6 ms
        // against 8 ms prints 0.750.
        if (a > 0 && b > 0) std::printf("  gif %-10s ours/giflib %.3f\n", p.name, a / b);
    }
    double a = reporter.times["jpeg/ours"], b = reporter.times["jpeg/direct"];
    if (a > 0 && b > 0) std::printf("  jpeg       ours/direct %.3f\n", a / b);
    return 0;
}
