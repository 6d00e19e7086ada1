// The filter menu's picture-option presets on a 24-megapixel picture (6000 x 4000): each runs at once on the
// user-interface thread under a wait cursor.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchPhotos.h"
#include "imaging/ImageBuffer.h"

namespace {

void Preset(benchmark::State& state) {
    const CImageBuffer& source = bench::Photo24();
    const int index = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CImageBuffer image = source;
        state.ResumeTiming();
        ApplyImageOptionPreset(image, index);
        benchmark::DoNotOptimize(image.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * source.GetWidth() * source.GetHeight());
}

}  // namespace

BENCHMARK(Preset)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
