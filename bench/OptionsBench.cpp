// The picture options, the spotlight and the sparkle on a 24-megapixel picture (6000 x 4000) and on a
// screen-size preview (1920 x 1080): each previews on the user-interface thread, so the preview must answer
// within 100 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <string>

#include "bench/BenchPhotos.h"
#include "imaging/ImageBuffer.h"

namespace {

using bench::Photo24;
using bench::Preview;

using Op = std::function<void(CImageBuffer&)>;

// The operation changes its picture in place, so each iteration starts from a new copy; otherwise
// the second one would measure an already altered picture.
void Run(benchmark::State& state, const Op& op, const CImageBuffer& source) {
    for (auto _ : state) {
        // The copy is made while the clock is stopped, so only the operation counts.
        state.PauseTiming();
        CImageBuffer image = source;
        state.ResumeTiming();
        op(image);
        benchmark::DoNotOptimize(image.GetBits());
    }
    // Items are pixels. The iteration count comes first and is 64 bits wide, which keeps the
    // product from overflowing: 100 iterations of 24 megapixels make 2,400,000,000, more than a
    // 32-bit int holds.
    state.SetItemsProcessed(state.iterations() * source.GetWidth() * source.GetHeight());
}

// The sparkle at the dialog's defaults: 10 rays, half the shorter side, glow 20, opaque white.
void Sparkle(CImageBuffer& i, int sizePercent, bool ring) {
    // Multiplying before dividing keeps the integer percentage exact enough: 50 percent of 4000
    // gives 2000, while 50 / 100 alone would be 0. The lower bound keeps the size at 1 on tiny
    // pictures.
    const int size = std::max(1, sizePercent * std::min(i.GetWidth(), i.GetHeight()) / 100);
    i.Filter35(i.GetWidth() / 2, i.GetHeight() / 2, 10, size, 20, 0xFFFFFFFF, ring, 12345, 0, 0);
}

struct Entry {
    std::string name;
    Op op;
};

std::vector<Entry> Entries() {
    std::vector<Entry> entries;
    // The lambda takes i by value because it runs long after this loop has ended.
    for (int i = 0; i < kImageOptionCount; ++i)
        entries.push_back(
            {"ImageOption" + std::to_string(i), [i](CImageBuffer& p) { ApplyImageOption(p, i, 100, 0); }});
    entries.push_back({"ImageOptions_All_Gentle", [](CImageBuffer& p) {
                           ApplyImageOptions(p, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 100, true);
                       }});
    entries.push_back({"Filter7_Spotlight", [](CImageBuffer& p) { p.Filter7(0.4f, 0.6f, 0.3f, 0.3f, 0); }});
    entries.push_back({"Filter35_Sparkle", [](CImageBuffer& p) { Sparkle(p, 50, false); }});
    entries.push_back({"Filter35_Sparkle200_Ring", [](CImageBuffer& p) { Sparkle(p, 200, true); }});
    return entries;
}

// The initialiser runs before main, so the benchmarks are registered by the time BENCHMARK_MAIN
// looks for them.
const bool kRegistered = [] {
    // The list must be static: the registered lambdas keep references to its entries and run after
    // this function has returned.
    static const std::vector<Entry> entries = Entries();
    for (const Entry& e : entries) {
        benchmark::RegisterBenchmark((e.name + "/24mp").c_str(),
                                     [&e](benchmark::State& s) { Run(s, e.op, Photo24()); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((e.name + "/preview").c_str(),
                                     [&e](benchmark::State& s) { Run(s, e.op, Preview()); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
