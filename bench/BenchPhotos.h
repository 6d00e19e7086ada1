// The synthetic photos the pixel benchmarks run on: gradients with fine texture and a few hard edges, so the
// edge-aware filters do their real work. Made once per process. Also the timing loop they share: an operation
// on a fresh copy of a photo, the copy itself not timed.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "imaging/ImageBuffer.h"

namespace bench {

inline CImageBuffer MakePhoto(int w, int h) {
    CImageBuffer image(w, h);
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = image.GetRow(y);
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = int(seed >> 28) - 8;
            const bool block = (x / 300 + y / 200) % 3 == 0;
            const int r = std::clamp(40 + 180 * x / w + n, 0, 255),
                      g = std::clamp(60 + 150 * y / h + n, 0, 255);
            const int b = block ? 220 : std::clamp((x + y) * 200 / (w + h) + n, 0, 255);
            row[x] = 0xFF000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
        }
    }
    return image;
}

// 24 megapixels.
inline const CImageBuffer& Photo24() {
    static const CImageBuffer photo = MakePhoto(6000, 4000);
    return photo;
}

// A screen-size preview.
inline const CImageBuffer& Preview() {
    static const CImageBuffer photo = MakePhoto(1920, 1080);
    return photo;
}

using PhotoOp = std::function<void(CImageBuffer&)>;

// Times op on a copy of source per iteration; items are pixels.
inline void RunOnCopy(benchmark::State& state, const PhotoOp& op, const CImageBuffer& source) {
    for (auto _ : state) {
        state.PauseTiming();
        CImageBuffer image = source;
        state.ResumeTiming();
        op(image);
        benchmark::DoNotOptimize(image.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * source.GetWidth() * source.GetHeight());
}

// Registers "name/suffix" in milliseconds of real time; source must outlive the run (the photos above do).
inline void RegisterOnCopy(const std::string& name, const std::string& suffix, PhotoOp op,
                           const CImageBuffer& source) {
    benchmark::RegisterBenchmark(
        (name + "/" + suffix).c_str(),
        [op = std::move(op), &source](benchmark::State& s) { RunOnCopy(s, op, source); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// The 24-megapixel run, and the preview run too where the dialog previews on every change.
inline void RegisterOnPhotos(const std::string& name, const PhotoOp& op, bool preview = true) {
    RegisterOnCopy(name, "24mp", op, Photo24());
    if (preview)
        RegisterOnCopy(name, "preview", op, Preview());
}

}  // namespace bench
