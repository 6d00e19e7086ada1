// print_bench: a contact sheet printed the way the print page does it. 24 JPEGs of 4000 x 3000 (each its own
// name, so each is decoded on its own) are added to a fresh pool and print canvas, laid out 3 x 3 on an A4
// sheet (3 pages) and printed to a PDF file at 300 dpi. Counters: the decodes per photo over the whole run
// (adding and printing) and the time of the print alone.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchPhotos.h"
#include "layout/PhotoPool.h"
#include "layout/PrintCanvas.h"
#include "layout/PrinterSettings.h"

namespace {

namespace fs = std::filesystem;

// At 3 x 3 a page this fills two pages and puts the last 6 photos on a third.
constexpr int kPhotos = 24;

// The program's decoder, counting every file it reads.
class CountingDecoder : public IPhotoDecoder {
public:
    // Only a reference to the counter is kept, so the counter must outlive the decoder and the
    // pool that owns it.
    explicit CountingDecoder(std::atomic<int>& count) : count(count) {}
    bool DecodeFrames(const std::string& path, int maxWidth, int maxHeight, std::vector<PoolFrame>& frames,
                      std::unique_ptr<CImageCodec>& codec) override {
        // Counted before the read, so a failed attempt counts too.
        ++count;
        return real.DecodeFrames(path, maxWidth, maxHeight, frames, codec);
    }
    bool DecodeFrame(const std::string& path, int index, int maxWidth, int maxHeight,
                     PoolFrame& frame) override {
        ++count;
        return real.DecodeFrame(path, index, maxWidth, maxHeight, frame);
    }

private:
    std::atomic<int>& count;
    CFilePhotoDecoder real;
};

struct Photos {
    fs::path folder;
    std::vector<std::string> paths;
};

// Files are written once, on the first call. A failed step returns early with no paths, which the
// benchmark detects by their count.
const Photos& BenchPhotos() {
    static const Photos photos = [] {
        Photos p;
        // mkdtemp replaces the six X characters in this string, which then holds the real folder
        // name.
        std::string pattern = (fs::temp_directory_path() / "print-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return p;
        // Stored before anything is written, so main can remove the folder even when saving the
        // picture fails.
        p.folder = pattern;
        const std::string source = (p.folder / "source.jpg").string();
        if (!bench::MakePhoto(4000, 3000).SaveToFile(source, 0, 90))
            return p;
        for (int i = 0; i < kPhotos; ++i) {
            p.paths.push_back((p.folder / ("photo" + std::to_string(i) + ".jpg")).string());
            fs::create_symlink(source, p.paths.back());
        }
        return p;
    }();
    return photos;
}

void ContactSheetToPdf(benchmark::State& state) {
    const Photos& photos = BenchPhotos();
    if (photos.paths.size() != size_t(kPhotos)) {
        state.SkipWithError("the photos were not written");
        return;
    }
    const std::string pdf = (photos.folder / "sheet.pdf").string();
    CPrinterSettings settings(CPrinterSettings::PdfRecord(DMPAPER_A4));
    // Lives outside the loop, so it adds up the decodes of all iterations.
    std::atomic<int> decodes{0};
    double printMs = 0;
    int pages = 0;
    for (auto _ : state) {
        // A new pool in each iteration, so no photo is still held from the last one. It is
        // declared before the canvas, so on an early break the canvas is destroyed first, while
        // its pool still exists.
        CPhotoPool pool(std::make_unique<CountingDecoder>(decodes));
        CPrintCanvas canvas;
        canvas.SetPhotoPool(&pool);
        canvas.SetPageMetrics(settings.GetPrintableWidthMM(), settings.GetPrintableHeightMM(),
                              settings.GetPrintableWidthPx(), settings.GetPrintableHeightPx());
        canvas.SetLayoutMode(printlayout::kFixedGrid);
        canvas.SetGrid(3, 3);
        canvas.SetGap(5);
        canvas.SetCaptionSize(8);
        canvas.SetFitMode(kPhotoInside);
        if (canvas.AddFiles(photos.paths) != kPhotos) {
            state.SkipWithError("a photo did not load");
            break;
        }
        pages = canvas.GetPageCount();
        // This clock covers the print alone; the benchmark's own time also includes setting up the
        // canvas and adding the photos.
        const auto start = std::chrono::steady_clock::now();
        if (!canvas.Print(settings, 0, pages - 1, 1, pdf)) {
            state.SkipWithError(("the print failed: " + canvas.GetPrintError()).c_str());
            break;
        }
        printMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        canvas.SetPhotoPool(nullptr);
    }
    // At least 1, so the divisions below hold when the loop stops before finishing a run. With 3
    // runs, 72 decodes give 72 / 3 / 24 = 1 per photo, and 144 would give 2.
    const double runs = double(std::max<std::int64_t>(1, state.iterations()));
    state.counters["pages"] = pages;
    state.counters["decodes_per_photo"] = decodes.load() / runs / kPhotos;
    state.counters["print_ms"] = printMs / runs;
    // file_size throws for a missing file, so a failed print reports 0 instead.
    state.counters["pdf_MB"] = fs::exists(pdf) ? double(fs::file_size(pdf)) / (1 << 20) : 0.0;
}

BENCHMARK(ContactSheetToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which chooses its platform plugin when constructed. The final
    // 0 keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    // Removes the photos and the PDF together; the error code keeps a failed removal from
    // throwing.
    fs::remove_all(BenchPhotos().folder, ignored);
    return 0;
}
