// DrawOverlayImage on a 24-megapixel photo (6000 x 4000) and on a screen-size preview: a 1600 x 1200 overlay
// with a transparent middle and soft edges, the same overlay in portrait (turned first), and one already at
// the photo's size (the blend alone).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "bench/BenchPhotos.h"
#include "imaging/ImageBuffer.h"

namespace {

// A vignette-like overlay: dark and opaque at the edges, clear in the middle.
CImageBuffer MakeOverlay(int w, int h) {
    CImageBuffer image(w, h);
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = image.GetRow(y);
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
            const double d = std::sqrt(dx * dx + dy * dy) * 2.0;
            const int a = std::clamp(int((d - 0.6) * 400), 0, 255);
            row[x] = std::uint32_t(a) << 24 | 0x00201008u;
        }
    }
    return image;
}

void Run(benchmark::State& state, const CImageBuffer& photo, const CImageBuffer& overlay) {
    for (auto _ : state) {
        state.PauseTiming();
        CImageBuffer target = photo;
        CImageBuffer top = overlay;
        state.ResumeTiming();
        DrawOverlayImage(target, top, true);
        benchmark::DoNotOptimize(target.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * photo.GetWidth() * photo.GetHeight());
}

void BM_Overlay24_Landscape(benchmark::State& state) {
    static const CImageBuffer overlay = MakeOverlay(1600, 1200);
    Run(state, bench::Photo24(), overlay);
}

void BM_Overlay24_PortraitTurned(benchmark::State& state) {
    static const CImageBuffer overlay = MakeOverlay(1200, 1600);
    Run(state, bench::Photo24(), overlay);
}

void BM_Overlay24_SameSize(benchmark::State& state) {
    static const CImageBuffer overlay = MakeOverlay(6000, 4000);
    Run(state, bench::Photo24(), overlay);
}

void BM_OverlayPreview_Landscape(benchmark::State& state) {
    static const CImageBuffer overlay = MakeOverlay(1600, 1200);
    Run(state, bench::Preview(), overlay);
}

}  // namespace

BENCHMARK(BM_Overlay24_Landscape)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Overlay24_PortraitTurned)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Overlay24_SameSize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OverlayPreview_Landscape)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
