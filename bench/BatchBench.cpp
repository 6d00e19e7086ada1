// The batch run's side of bench/peers: the batch engine headless over photos, with the record of the
// side-by-side row (long side 1920 with the Lanczos-3 filter, one adjustment, JPEG quality 90, metadata
// kept).
//   run OUTFOLDER FILE...     the whole run into OUTFOLDER (existing outputs replaced); prints milliseconds
//   runfull OUTFOLDER FILE... the same with every photo decoded at full size
//   stages OUTFOLDER FILE...  the run's three stages one after another on one thread, each summed over the
//                             photos (decode, picture steps, encode and write)
//   compare [--margin N] [--side S] FILE...  per photo: the shrink to long side S (1920) from a reduced
//                             decode (covering N times the output; the run's own margin without --margin) against the shrink from the full
//                             decode (largest channel difference and PSNR), beside the PSNR that encoding the
//                             full decode's result at quality 90 leaves; then the worst of each
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "batch/BatchRun.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageError.h"
#include "imaging/ImageLoadOptions.h"

namespace {

double Now() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void MakeBenchRecord(CProcessingRecord& record) {
    record.m_resizeMode = kResizeLongSide;
    record.m_longSide = 1920;
    record.m_resampleQuality = 2;  // Lanczos-3
    record.m_pairA = 2;            // one adjustment: a little more brightness
}

class HeadlessHost : public IBatchRunHost {
public:
    bool PumpMessages() override { return false; }
    void SetProgressFile(const std::string&, const std::string&, int, int) override {}
    void SetProgressPositions(int, int) override {}
    OverwriteAnswer AskOverwrite(const std::string&) override { return {OverwriteChoice::Yes, true}; }
    void ShowMessage(const std::string& text) override {
        std::fprintf(stderr, "batch_bench: %s\n", text.c_str());
    }
};

int Run(const std::string& folder, const std::vector<std::string>& files, bool reduced) {
    CProcessingRecord record;
    MakeBenchRecord(record);
    BatchRunSettings settings;
    settings.folderMode = 2;
    settings.outputFolder = folder;
    settings.naming.extensionMode = 1;
    settings.jpegQuality = 90;
    settings.keepMetadata = true;
    std::vector<CBatchFileItem> items;
    for (const std::string& file : files)
        items.push_back(CBatchFileItem{file});
    HeadlessHost host;
    const double start = Now();
    CBatchRun run(host, record, settings);
    run.SetReducedDecode(reduced);
    const BatchRunResult result = run.Run(items, false, -1);
    const double elapsed = Now() - start;
    if (result.written != int(files.size())) {
        std::fprintf(stderr, "batch_bench: %d of %zu written\n", result.written, files.size());
        return 1;
    }
    std::printf("%.1f\n", elapsed);
    return 0;
}

int Stages(const std::string& folder, const std::vector<std::string>& files) {
    CProcessingRecord record;
    MakeBenchRecord(record);
    CStepCaches caches;
    double decode = 0, steps = 0, write = 0;
    for (const std::string& file : files) {
        CImageBuffer picture;
        CImageLoadOptions options;
        double start = Now();
        if (!picture.LoadFromFile(file, &options, 1))
            return 1;
        decode += Now() - start;
        start = Now();
        RunPictureSteps(record, picture, caches);
        steps += Now() - start;
        start = Now();
        const std::string name = file.substr(file.rfind('/') + 1);
        if (!CImageBuffer::SaveBitmapToFile(picture, folder + "/" + name, 0, 90, &options, nullptr))
            return 1;
        write += Now() - start;
    }
    std::printf("decode %.1f ms, steps %.1f ms, encode and write %.1f ms\n", decode, steps, write);
    return 0;
}

struct Difference {
    int maxDelta = 0;
    double psnr = INFINITY;
};

Difference Compare(const CImageBuffer& a, const CImageBuffer& b) {
    Difference d;
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) {
        d.maxDelta = 255;
        d.psnr = 0;
        return d;
    }
    double squares = 0;
    for (int y = 0; y < a.GetHeight(); ++y) {
        const std::uint32_t* ra = a.GetRow(y);
        const std::uint32_t* rb = b.GetRow(y);
        for (int x = 0; x < a.GetWidth(); ++x) {
            for (int shift = 0; shift < 24; shift += 8) {
                const int delta = std::abs(int((ra[x] >> shift) & 0xFF) - int((rb[x] >> shift) & 0xFF));
                d.maxDelta = std::max(d.maxDelta, delta);
                squares += double(delta) * delta;
            }
        }
    }
    const double mse = squares / (3.0 * a.GetWidth() * a.GetHeight());
    d.psnr = mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : INFINITY;
    return d;
}

// margin 0: the run's own box (PlanReducedDecode); otherwise the output's size times margin.
int CompareDecodes(const std::vector<std::string>& files, int margin, int side) {
    CProcessingRecord record;
    MakeBenchRecord(record);
    record.m_longSide = side;
    int boxWidth = 0, boxHeight = 0;
    PlanReducedDecode(record, &boxWidth, &boxHeight);
    if (margin > 0)
        boxWidth = boxHeight = record.m_longSide * margin;
    int worstDelta = 0;
    double worstPsnr = INFINITY, worstEncode = INFINITY;
    int reducedCount = 0;
    for (const std::string& file : files) {
        CImageBuffer full;
        CImageLoadOptions fullOptions;
        if (!full.LoadFromFile(file, &fullOptions, 1)) {
            std::fprintf(stderr, "batch_bench: %s\n", LastImageError().c_str());
            return 1;
        }
        const ResizePlan plan = PlanResize(full.GetWidth(), full.GetHeight(), record);
        if (plan.action != ResizePlan::kFit)
            continue;
        CImageBuffer reduced;
        CImageLoadOptions options;
        options.decodeWidth = boxWidth;
        options.decodeHeight = boxHeight;
        if (!reduced.LoadFromFile(file, &options, 0))
            return 1;
        if (reduced.GetWidth() == full.GetWidth())
            continue;  // no reduced scale covers the margin: decoded whole by the run too
        ++reducedCount;
        full.ResizeToFit(plan.width, plan.height, 0, plan.method, 0);
        reduced.ResizeToFit(plan.width, plan.height, 1, plan.method, 0);
        const Difference d = Compare(full, reduced);
        // What quality 90 itself leaves of the full decode's result.
        const std::string encoded = "/tmp/batch_bench_compare.jpg";
        CImageBuffer roundTrip;
        full.SaveToFile(encoded, 0, 90);
        roundTrip.LoadFromFile(encoded, nullptr, 1);
        std::remove(encoded.c_str());
        const Difference e = Compare(full, roundTrip);
        std::printf("%s: %d x %d from %d x %d: max %d, PSNR %.1f dB; quality 90 itself: PSNR %.1f dB\n",
                    file.c_str(), plan.width, plan.height, reduced.GetWidth(), reduced.GetHeight(),
                    d.maxDelta, d.psnr, e.psnr);
        worstDelta = std::max(worstDelta, d.maxDelta);
        worstPsnr = std::min(worstPsnr, d.psnr);
        worstEncode = std::min(worstEncode, e.psnr);
    }
    std::printf(
        "reduced decodes: %d of %zu photos; worst max %d, worst PSNR %.1f dB; quality 90: worst %.1f dB\n",
        reducedCount, files.size(), worstDelta, worstPsnr, worstEncode);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: batch_bench run|runfull|stages OUTFOLDER FILE... | compare [--margin N] [--side S] FILE...\n");
        return 2;
    }
    // The record's text objects want a font database; no window is ever shown.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const std::string mode = argv[1];
    if ((mode == "run" || mode == "runfull") && argc >= 4)
        return Run(argv[2], std::vector<std::string>(argv + 3, argv + argc), mode == "run");
    if (mode == "stages" && argc >= 4)
        return Stages(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    if (mode == "compare") {
        int margin = 0, side = 1920, first = 2;
        while (first + 1 < argc && argv[first][0] == '-') {
            if (std::strcmp(argv[first], "--margin") == 0)
                margin = std::atoi(argv[first + 1]);
            else if (std::strcmp(argv[first], "--side") == 0)
                side = std::atoi(argv[first + 1]);
            first += 2;
        }
        return CompareDecodes(std::vector<std::string>(argv + first, argv + argc), margin, side);
    }
    std::fprintf(stderr, "batch_bench: unknown mode %s\n", mode.c_str());
    return 2;
}
