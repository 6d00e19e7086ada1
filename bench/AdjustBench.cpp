// One benchmark per adjustment of the tone, curves, tint and colour dialogs on a 24-megapixel picture (6000 x
// 4000) and on a screen-size preview (1920 x 1080). `adjust_bench curves FILE...` prints the best of three
// curve passes over each photo, summed, in milliseconds, for the side-by-side run of bench/peers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "bench/BenchPhotos.h"
#include "imaging/ImageBuffer.h"

namespace {

using bench::Photo24;
using bench::Preview;

// The curve of the side-by-side run: 0.8 v + 20 on every channel; the S curve of the benchmarks.
const std::array<std::uint8_t, 256> kLinear = [] {
    std::array<std::uint8_t, 256> t;
    // Integer form of 0.8 v + 20, where the +5 rounds the tenths to nearest: v = 128 gives 1029 /
    // 10 = 102, then 122. The top entry is 204 + 20 = 224, so the curve stays below the clamp.
    for (int v = 0; v < 256; ++v)
        t[v] = std::uint8_t(std::min(255, (v * 8 + 5) / 10 + 20));
    return t;
}();

// Two parabolas that meet at x = 0.5, darkening the lower half and brightening the upper: 64 maps
// to 32 and 192 to 224. The final + 0.5 turns the truncating cast into rounding, and 255 still
// lands on 255.
const std::array<std::uint8_t, 256> kS = [] {
    std::array<std::uint8_t, 256> t;
    for (int v = 0; v < 256; ++v) {
        const double x = v / 255.0;
        t[v] = std::uint8_t(255 * (x < 0.5 ? 2 * x * x : 1 - 2 * (1 - x) * (1 - x)) + 0.5);
    }
    return t;
}();

using Op = bench::PhotoOp;

void Run(benchmark::State& state, const Op& op, const CImageBuffer& source) {
    bench::RunOnCopy(state, op, source);
    // RunOnCopy has already set the pixel rate; this adds a byte rate at 4 bytes a pixel,
    // 96,000,000 bytes per pass on the large photo. It has to follow the timing loop, when the
    // iteration count is final.
    state.SetBytesProcessed(state.iterations() * std::int64_t(source.GetWidth()) * source.GetHeight() * 4);
}

struct Entry {
    const char* name;
    Op op;
};

// Both arrays go to AdjustMulti together with the literal 3, so their lengths and that number must
// change together.
const int kKinds[] = {4, 3, 2};
const int kAmounts[] = {50, 50, 50};

// GetLevelEstimate is the entry whose result is a return value, so it goes through DoNotOptimize
// to keep the compiler from dropping the work.
const Entry kEntries[] = {
    {"Adjust2_AutoContrast", [](CImageBuffer& i) { i.Adjust(2, 70, 1); }},
    {"Adjust3_AutoLevels", [](CImageBuffer& i) { i.Adjust(3, 70, 1); }},
    {"Adjust4_AutoColour", [](CImageBuffer& i) { i.Adjust(4, 70, 1); }},
    {"AdjustMulti_Three", [](CImageBuffer& i) { i.AdjustMulti(3, kKinds, kAmounts); }},
    {"ApplyFirstFactor_Gamma", [](CImageBuffer& i) { i.ApplyFirstFactor(1.6f); }},
    {"ApplyFactor_Exposure", [](CImageBuffer& i) { i.ApplyFactor(1.6f); }},
    {"ApplyPair_BrightnessContrast", [](CImageBuffer& i) { i.ApplyPair(10, 20); }},
    {"OffsetChannels", [](CImageBuffer& i) { i.OffsetChannels(10, -20, 30, 0, 0); }},
    {"BalanceColors", [](CImageBuffer& i) { i.BalanceColors(60, -30, 20); }},
    {"GetLevelEstimate", [](CImageBuffer& i) { benchmark::DoNotOptimize(i.GetLevelEstimate()); }},
    {"Effect266_Threshold", [](CImageBuffer& i) { i.Effect266(128, 0xFF203040u); }},
    {"Tint_Colourise", [](CImageBuffer& i) { i.Tint(30, 128, 0.5f, 0); }},
    {"Tint_PhotoFilter", [](CImageBuffer& i) { i.Tint(158, 255, 0.15f, 1); }},
    {"HueTint", [](CImageBuffer& i) { i.HueTint(175, 50); }},
    {"ApplyCurves", [](CImageBuffer& i) { i.ApplyCurves(kS.data(), kLinear.data(), kS.data()); }},
    {"ApplyToneCurves_Both", [](CImageBuffer& i) { i.ApplyToneCurves(0, kS.data(), kS.data()); }},
};

double Milliseconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

int Curves(int count, char** files) {
    double total = 0;
    for (int f = 0; f < count; ++f) {
        CImageBuffer source;
        if (!source.LoadFromFile(files[f], nullptr, 1)) {
            std::fprintf(stderr, "adjust_bench: cannot read %s\n", files[f]);
            return 1;
        }
        double best = 1e30;
        for (int run = 0; run < 3; ++run) {
            // ApplyCurves changes the picture in place, so each pass starts from the loaded
            // pixels; a second pass over the same image would take 0 to 20 and then to 36. The
            // copy is made before the clock starts.
            CImageBuffer image = source;
            const auto start = std::chrono::steady_clock::now();
            image.ApplyCurves(kLinear.data(), kLinear.data(), kLinear.data());
            best = std::min(best, Milliseconds(start));
        }
        total += best;
    }
    std::printf("%.1f\n", total);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Without at least one file after "curves", control falls through to the normal benchmark run.
    if (argc >= 3 && std::strcmp(argv[1], "curves") == 0)
        return Curves(argc - 2, argv + 2);
    for (const Entry& e : kEntries) {
        // The lambda keeps a reference to the entry, which is valid because kEntries has static
        // storage. Photo24 is called inside it, so the picture is made only when such a benchmark
        // runs.
        benchmark::RegisterBenchmark((std::string(e.name) + "/24mp").c_str(),
                                     [&e](benchmark::State& s) { Run(s, e.op, Photo24()); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string(e.name) + "/preview").c_str(),
                                     [&e](benchmark::State& s) { Run(s, e.op, Preview()); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
