// One benchmark per pixel operation, on a 12-megapixel picture (the picked-colour balance on 24 megapixels).
#include <benchmark/benchmark.h>

#include "bench/BenchPhotos.h"
#include "imaging/ImageBuffer.h"

namespace {

// The picture is built on the first call and handed out const after that, so the benchmarks that
// use it share one buffer.
const CImageBuffer& Photo() {
    static const CImageBuffer photo = [] {
        CImageBuffer image(4000, 3000);
        for (int y = 0; y < image.GetHeight(); ++y) {
            std::uint32_t* row = image.GetRow(y);
            // Each pixel is opaque and depends on its position alone, so every run gets the same
            // picture. At x = 100, y = 50 red is 700 & 0xFF = 188, green is 150 and blue is 100 ^
            // 50 = 86.
            for (int x = 0; x < image.GetWidth(); ++x)
                row[x] = 0xFF000000u | ((x * 7) & 0xFF) << 16 | ((y * 3) & 0xFF) << 8 | ((x ^ y) & 0xFF);
        }
        return image;
    }();
    return photo;
}

// 6000 x 4000, the same pattern.
const CImageBuffer& Photo24() {
    // Kept apart from Photo() so that its 96 million bytes of pixels are made only when
    // PickedColor24 runs.
    static const CImageBuffer photo = [] {
        CImageBuffer image(6000, 4000);
        for (int y = 0; y < image.GetHeight(); ++y) {
            std::uint32_t* row = image.GetRow(y);
            for (int x = 0; x < image.GetWidth(); ++x)
                row[x] = 0xFF000000u | ((x * 7) & 0xFF) << 16 | ((y * 3) & 0xFF) << 8 | ((x ^ y) & 0xFF);
        }
        return image;
    }();
    return photo;
}

template <class Op>
void Run(benchmark::State& state, Op op, const CImageBuffer& source = Photo()) {
    bench::RunOnCopy(state, op, source);
}

void Rotate90(benchmark::State& s) {
    Run(s, [](CImageBuffer& i) { i.Rotate90(); });
}
void Rotate180(benchmark::State& s) {
    Run(s, [](CImageBuffer& i) { i.Rotate180(); });
}
void FlipA(benchmark::State& s) {
    Run(s, [](CImageBuffer& i) { i.FlipA(); });
}
void FlipB(benchmark::State& s) {
    Run(s, [](CImageBuffer& i) { i.FlipB(); });
}
void ResizeHalfLanczos(benchmark::State& s) {
    // Both sides are halved, which keeps the 4:3 shape. Only the fourth argument differs from the
    // bilinear benchmark, so the two times can be compared directly.
    Run(s, [](CImageBuffer& i) { i.ResizeToFit(2000, 1500, 0, 2, 0); });
}
void ResizeHalfBilinear(benchmark::State& s) {
    Run(s, [](CImageBuffer& i) { i.ResizeToFit(2000, 1500, 0, 1, 0); });
}
void Thumbnail90(benchmark::State& s) {
    Run(s, [](CImageBuffer& i) {
        // A new output for each call, so none starts with a buffer left by the one before.
        CImageBuffer out;
        i.MakeThumbnail(90, 90, out);
    });
}
void RotateByAngle(benchmark::State& s) {
    // Quality 4 is bicubic, and the 2 lets the canvas grow to hold the whole turn, as in
    // rotate_bench.
    Run(s, [](CImageBuffer& i) { i.RotateByAngle(7.5f, 4, 2, nullptr, 1, true); });
}
void AddMargins(benchmark::State& s) {
    Run(s, [](CImageBuffer& i) { i.AddMargins(40, 40, 40, 40, 4, 0xFFFFFFFF, 30, 0xFF000000); });
}
void DrawFrameLine(benchmark::State& s) {
    Run(s, [](CImageBuffer& i) { i.DrawFrameLine(6, 30, 20, 20, 0xC0FF0000, nullptr, 0); });
}
void Fill(benchmark::State& s) {
    Run(s, [](CImageBuffer& i) { i.Fill(0xFF336699); });
}
void ResizeCanvas(benchmark::State& s) {
    Run(s, [](CImageBuffer& i) { i.ResizeCanvas(4200, 3200, 0xFF000000); });
}
void PickedColor24(benchmark::State& s) {
    const auto balance = [](CImageBuffer& i) { i.ApplyPickedColor(RGB(220, 170, 110)); };
    Run(s, balance, Photo24());
}

}  // namespace

BENCHMARK(Rotate90)->Unit(benchmark::kMillisecond);
BENCHMARK(Rotate180)->Unit(benchmark::kMillisecond);
BENCHMARK(FlipA)->Unit(benchmark::kMillisecond);
BENCHMARK(FlipB)->Unit(benchmark::kMillisecond);
BENCHMARK(ResizeHalfLanczos)->Unit(benchmark::kMillisecond);
BENCHMARK(ResizeHalfBilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(Thumbnail90)->Unit(benchmark::kMillisecond);
BENCHMARK(RotateByAngle)->Unit(benchmark::kMillisecond);
BENCHMARK(AddMargins)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawFrameLine)->Unit(benchmark::kMillisecond);
BENCHMARK(Fill)->Unit(benchmark::kMillisecond);
BENCHMARK(ResizeCanvas)->Unit(benchmark::kMillisecond);
BENCHMARK(PickedColor24)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
