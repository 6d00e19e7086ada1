// Batch steps benchmark: the batch editor's preview pipeline on a 24-megapixel photo (6000 x 4000) as the
// preview worker runs it (the copy of the source, then the steps): resize to a long side of 1920, three
// adjustments, a border frame and margins; the same record without the resize; and each of the batch's own
// adjustments on the 24-megapixel photo and on a screen-size preview.
//
//   batch_steps_bench [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <memory>

#include "batch/PictureSteps.h"
#include "batch/ProcessingRecord.h"
#include "bench/BenchPhotos.h"
#include "controls/FrameCatalog.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/Testing.h"

namespace {

// A border frame as the program's are made: a 240-pixel nine-piece picture with 40-pixel edges.
std::unique_ptr<CFrameCatalogItem> MakeFrame() {
    auto item = std::make_unique<CFrameCatalogItem>();
    item->kind = CFrameCatalogItem::Frame;
    item->style = CFrameCatalogItem::Border;
    item->path = "bench";
    item->reference = 400;
    item->insets = RECT{40, 40, 40, 40};
    CImageBuffer& art = item->framePicture;
    art.Create(240, 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 240; ++x) {
            const bool edge = x < 40 || y < 40 || x >= 200 || y >= 200;
            art.SetPixel(x, y, edge ? 0xFFC09030u : 0x00000000u);
        }
    return item;
}

// Resize by the long side, strength A medium, grade medium, a cooler shift, the frame and margins.
struct PreviewRecord {
    bool application = (wintest::EnsureApplication(), true);  // the frame draws through Qt's painter
    std::unique_ptr<CFrameCatalogItem> frame = MakeFrame();
    CProcessingRecord record;

    PreviewRecord() {
        record.m_resizeMode = kResizeLongSide;
        record.m_longSide = 1920;
        record.m_strengthA = 2;
        record.m_gradeLevel = 2;
        record.m_shiftLevel = -3;
        record.SetFrame(frame.get());
        record.m_marginsOn = true;
        record.m_uniformMargin = 24;
    }
};

PreviewRecord& Stage() {
    static PreviewRecord stage;
    return stage;
}

void RunPipeline(benchmark::State& state, const CProcessingRecord& record) {
    const CImageBuffer& source = bench::Photo24();
    CStepCaches caches;
    for (auto _ : state) {
        CImageBuffer picture = source;  // the worker's copy is part of the wait
        RunPictureSteps(record, picture, caches);
        benchmark::DoNotOptimize(picture.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * source.GetWidth() * source.GetHeight());
}

void BM_Preview24_ResizeAdjustFrameMargins(benchmark::State& state) {
    RunPipeline(state, Stage().record);
}

void BM_Preview24_NoResize(benchmark::State& state) {
    CProcessingRecord record;
    record.CopyValuesFrom(Stage().record);
    record.m_resizeMode = kResizeNone;
    RunPipeline(state, record);
}

void BM_StrengthA(benchmark::State& state, const CImageBuffer* photo) {
    bench::RunOnCopy(
        state, [](CImageBuffer& p) { p.StrengthA(0.5f); }, *photo);
}
void BM_StrengthB(benchmark::State& state, const CImageBuffer* photo) {
    bench::RunOnCopy(
        state, [](CImageBuffer& p) { p.StrengthB(0.5f); }, *photo);
}
void BM_StepAmount(benchmark::State& state, const CImageBuffer* photo) {
    bench::RunOnCopy(
        state, [](CImageBuffer& p) { p.StepAmount(100, true); }, *photo);
}
void BM_GradeLevel(benchmark::State& state, const CImageBuffer* photo) {
    bench::RunOnCopy(
        state, [](CImageBuffer& p) { p.GradeLevel(1); }, *photo);
}
void BM_Shift(benchmark::State& state, const CImageBuffer* photo) {
    bench::RunOnCopy(
        state, [](CImageBuffer& p) { p.Shift(-60, 0); }, *photo);
}
void BM_LevelStep(benchmark::State& state, const CImageBuffer* photo) {
    bench::RunOnCopy(
        state, [](CImageBuffer& p) { p.LevelStep(2); }, *photo);
}

}  // namespace

BENCHMARK(BM_Preview24_ResizeAdjustFrameMargins)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Preview24_NoResize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StrengthA, 24MP, &bench::Photo24())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StrengthA, Preview, &bench::Preview())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StrengthB, 24MP, &bench::Photo24())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StrengthB, Preview, &bench::Preview())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StepAmount, 24MP, &bench::Photo24())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StepAmount, Preview, &bench::Preview())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_GradeLevel, 24MP, &bench::Photo24())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_GradeLevel, Preview, &bench::Preview())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Shift, 24MP, &bench::Photo24())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Shift, Preview, &bench::Preview())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LevelStep, 24MP, &bench::Photo24())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LevelStep, Preview, &bench::Preview())->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
