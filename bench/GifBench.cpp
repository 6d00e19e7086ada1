// gif_bench: the GIF maker's export. Without arguments, Google Benchmarks of the export of 30 frames of
// 640 x 480 with transitions (300 pictures) and of its passes. For bench/peers:
//   gif_bench export OUT.gif REFDIR PHOTO...   the photos as frames (fitted to 640 x 480, delay 50,
//   transitions
//                                              1 to 7 in turn), exported to OUT.gif, best of three; the
//                                              composited pictures are written to REFDIR as pNNN.bmp (not
//                                              timed). Prints "ms pictures bytes".
//   gif_bench psnr FILE.gif REFDIR             PSNR in dB of the decoded frames against REFDIR's pictures,
//   over
//                                              all of them. Prints "psnr frames".
#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchPhotos.h"
#include "gif/GifExport.h"
#include "gif/OctreeQuantizer.h"
#include "imaging/formats/gif/GifAnimation.h"

namespace {

// Export size in the strip's settings and also the size of each synthetic crop. The source photo
// is twice as large each way, so a crop starting anywhere below these values stays inside it.
constexpr int kWidth = 640, kHeight = 480;

double Now() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Every frame is built with a raw pointer to the settings. Keeping them on the heap leaves their
// address unchanged when a Strip is moved, and declaring them before the frames means the frames
// are destroyed first.
struct Strip {
    std::unique_ptr<CGifOutputSettings> settings =
        std::make_unique<CGifOutputSettings>(CGifOutputSettings::kSizeCustom, kWidth, kHeight, 50,
                                             CGifOutputSettings::kFitCover, 4, RGB(255, 255, 255), false);
    std::vector<std::unique_ptr<CGifFrame>> frames;

    // A picture that Load refuses adds no frame, and the transitions go on without a gap.
    void Add(const CImageBuffer& picture) {
        auto frame = std::make_unique<CGifFrame>(settings.get());
        if (!frame->Load(picture, "", 50, false))
            return;
        // The size is read before the push, so the first frame gets 1, the seventh 7 and the
        // eighth 1 again.
        frame->SetTransition(1 + static_cast<int>(frames.size()) % 7);
        frames.push_back(std::move(frame));
    }
    // Each export resamples every photo afresh, as the first export of a strip does.
    void DropCaches() {
        for (auto& frame : frames)
            frame->ClearCache();
    }
};

// Thirty different synthetic photos: the bench photo cut at thirty places.
Strip& SyntheticStrip() {
    // Built once, on the first call, which the benchmarks make before their timed loops. The strip
    // is shared, so caches filled by one benchmark are still there for the next unless it drops
    // them.
    static Strip strip = [] {
        Strip s;
        const CImageBuffer source = bench::MakePhoto(kWidth * 2, kHeight * 2);
        for (int i = 0; i < 30; ++i) {
            CImageBuffer part = source;
            // The last corner, i = 29, is x = 1073 % 640 = 433 and y = 1537 % 480 = 97. Neither
            // step shares a factor with its size, so no corner repeats within thirty.
            const int x = (i * 37) % kWidth, y = (i * 53) % kHeight;
            part.Crop(RECT{x, y, x + kWidth, y + kHeight});
            s.Add(part);
        }
        return s;
    }();
    return strip;
}

std::string TempGif() {
    return (std::filesystem::temp_directory_path() / "orvenly-gif-bench.gif").string();
}

void BM_Export30Frames(benchmark::State& state) {
    Strip& strip = SyntheticStrip();
    for (auto _ : state) {
        strip.DropCaches();
        if (!gifmaker::ExportGif(strip.frames, *strip.settings, TempGif(), nullptr))
            state.SkipWithError("export failed");
    }
    // Every iteration writes the same path, so this is the size of the last export.
    state.counters["bytes"] = double(std::filesystem::file_size(TempGif()));
}
BENCHMARK(BM_Export30Frames)->Unit(benchmark::kMillisecond)->UseRealTime();

// Pictures come out frame by frame, each with its transition steps in order. Export numbers its
// reference files in this order, and psnr pairs them with the decoded frames by index.
std::vector<CImageBuffer> RenderAll(const Strip& strip) {
    std::vector<CImageBuffer> pictures;
    for (int i = 0; i < static_cast<int>(strip.frames.size()); ++i)
        for (int s = 0; s < gifmaker::kTransitionPictures; ++s) {
            pictures.emplace_back();
            // The position passed grows by 10 per picture: 0, 10, 20 and so on. The picture is
            // rendered straight into its place in the vector.
            gifmaker::RenderExportFrame(strip.frames, *strip.settings, i, 10 * s, pictures.back(), nullptr);
        }
    return pictures;
}

void BM_RenderPictures(benchmark::State& state) {
    Strip& strip = SyntheticStrip();
    for (auto _ : state) {
        strip.DropCaches();
        benchmark::DoNotOptimize(RenderAll(strip));
    }
}
BENCHMARK(BM_RenderPictures)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Palette300Pictures(benchmark::State& state) {
    // Rendered before the loop, so only the palette work is timed.
    const std::vector<CImageBuffer> pictures = RenderAll(SyntheticStrip());
    for (auto _ : state) {
        // The quantizer gathers colours over all AddImage calls, so each iteration needs a new
        // one.
        COctreeQuantizer quantizer(256, 6);
        for (const CImageBuffer& p : pictures)
            quantizer.AddImage(p);
        std::uint8_t palette[1024] = {};
        benchmark::DoNotOptimize(quantizer.GetPalette(palette));
    }
}
BENCHMARK(BM_Palette300Pictures)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReduceAndCompressOne(benchmark::State& state) {
    const std::vector<CImageBuffer> pictures = RenderAll(SyntheticStrip());
    COctreeQuantizer quantizer(256, 6);
    for (const CImageBuffer& p : pictures)
        quantizer.AddImage(p);
    std::uint8_t entries[1024] = {};
    const int found = quantizer.GetPalette(entries);
    imaging::GifAnimationPalette palette;
    // Entries hold four bytes each, blue first: 0x10, 0x20, 0x30 become 0x302010. The fourth byte
    // is not used.
    for (int i = 0; i < 256; ++i)
        palette.colours[i] = (std::uint32_t(entries[4 * i + 2]) << 16) |
                             (std::uint32_t(entries[4 * i + 1]) << 8) | entries[4 * i];
    // Made once outside the loop, so building the mapper is not part of the figure.
    const imaging::CGifPaletteMapper mapper(palette, found);
    for (auto _ : state) {
        std::vector<std::uint8_t> indices;
        mapper.Reduce(pictures[0], &indices);
        imaging::GifCompressedFrame frame;
        imaging::CompressGifFrame(indices.data(), indices.size(), &frame);
        benchmark::DoNotOptimize(frame.blocks.data());
    }
}
BENCHMARK(BM_ReduceAndCompressOne)->Unit(benchmark::kMillisecond)->UseRealTime();

int ExportCommand(int argc, char** argv) {
    const std::string out = argv[2], refs = argv[3];
    Strip strip;
    for (int i = 4; i < argc; ++i) {
        CImageBuffer photo;
        if (!photo.LoadFromFile(argv[i], nullptr, 1)) {
            std::fprintf(stderr, "gif_bench: cannot read %s\n", argv[i]);
            return 1;
        }
        strip.Add(photo);
    }
    std::filesystem::create_directories(refs);
    int n = 0;
    // Rendering here can fill the frames' caches, so even the first timed run below must drop
    // them.
    for (const CImageBuffer& picture : RenderAll(strip)) {
        char name[32];
        std::snprintf(name, sizeof name, "/p%03d.bmp", n++);
        picture.SaveToFile(refs + name);
    }
    double best = 1e18;
    for (int run = 0; run < 3; ++run) {
        // Dropped before the clock starts, unlike in the benchmarks, where the drop is timed too.
        strip.DropCaches();
        const double start = Now();
        std::string failure;
        if (!gifmaker::ExportGif(strip.frames, *strip.settings, out, nullptr, {}, &failure)) {
            std::fprintf(stderr, "gif_bench: export failed: %s\n", failure.c_str());
            return 1;
        }
        best = std::min(best, Now() - start);
    }
    std::printf("%.1f %d %lld\n", best, n, static_cast<long long>(std::filesystem::file_size(out)));
    return 0;
}

int PsnrCommand(char** argv) {
    std::vector<std::unique_ptr<CImageBuffer>> decoded;
    if (!LoadImageFrames(argv[2], decoded)) {
        std::fprintf(stderr, "gif_bench: cannot decode %s\n", argv[2]);
        return 1;
    }
    // Squared errors are summed over all frames before the logarithm, giving one PSNR for the
    // whole animation and not a mean of per-frame values.
    double squares = 0;
    std::int64_t samples = 0;
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/p%03zu.bmp", i);
        CImageBuffer reference;
        // The sizes must agree, because the loops below read both pictures with the reference's
        // width and height.
        if (!reference.LoadFromFile(std::string(argv[3]) + name, nullptr, 1) ||
            reference.GetWidth() != decoded[i]->GetWidth() ||
            reference.GetHeight() != decoded[i]->GetHeight()) {
            std::fprintf(stderr, "gif_bench: frame %zu has no matching reference\n", i);
            return 1;
        }
        for (int y = 0; y < reference.GetHeight(); ++y) {
            const std::uint32_t* a = reference.GetRow(y);
            const std::uint32_t* b = decoded[i]->GetRow(y);
            for (int x = 0; x < reference.GetWidth(); ++x)
                for (int shift : {16, 8, 0}) {
                    // Converting before subtracting keeps the sign: 10 against 12 gives -2, where
                    // unsigned values would wrap. Alpha is left out.
                    const double d = double((a[x] >> shift) & 0xFF) - double((b[x] >> shift) & 0xFF);
                    squares += d * d;
                    ++samples;
                }
        }
    }
    const double mse = samples ? squares / double(samples) : 0;
    // A mean square error of 65.025 gives 65025 / 65.025 = 1000, so 30 dB. Zero error would divide
    // by zero, so 99 is printed instead.
    std::printf("%.2f %zu\n", mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99.0, decoded.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed. The final 0
    // keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // At least five arguments, so ExportCommand has one photo or more.
    if (argc >= 5 && std::string(argv[1]) == "export")
        return ExportCommand(argc, argv);
    if (argc == 4 && std::string(argv[1]) == "psnr")
        return PsnrCommand(argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
