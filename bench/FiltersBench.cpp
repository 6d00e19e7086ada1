// One benchmark per filter of the two-slider dialogs at its default on a 24-megapixel picture (6000 x 4000),
// and the synchronous ones again on a screen-size preview (1920 x 1080), where a slider must answer in 100
// ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <string>

#include "bench/BenchPhotos.h"
#include "imaging/ImageBuffer.h"

namespace {

using bench::Photo24;
using bench::Preview;

using Op = bench::PhotoOp;

struct Entry {
    const char* name;
    bool job;  // runs as a background job: no preview row
    Op op;
};

// A filter listed twice is measured at a light and a heavy setting, such as Filter33 at 8 and 60.
// Filter11_HdrLook, a job, yields only the "/24mp" row, while Filter32_ZoomBlur yields "/24mp" and
// "/preview".
const Entry kEntries[] = {
    {"Filter11_HdrLook", true, [](CImageBuffer& i) { i.Filter11(1.0f); }},
    {"Filter12_NoiseReduction", true, [](CImageBuffer& i) { i.Filter12(4.0f, 20); }},
    {"Filter32_ZoomBlur", false, [](CImageBuffer& i) { i.Filter32(128); }},
    {"Filter33_GaussianBlur", false, [](CImageBuffer& i) { i.Filter33(8); }},
    {"Filter33_GaussianBlur60", false, [](CImageBuffer& i) { i.Filter33(60); }},
    {"Filter34_LensBlur", true, [](CImageBuffer& i) { i.Filter34(60); }},
    {"Filter36_Median", false, [](CImageBuffer& i) { i.Filter36(2); }},
    {"Filter36_Median20", false, [](CImageBuffer& i) { i.Filter36(20); }},
    {"Filter37_Sharpen", false, [](CImageBuffer& i) { i.Filter37(3); }},
    {"Filter38_SoftFocus", false, [](CImageBuffer& i) { i.Filter38(24); }},
    {"Filter39_SurfaceBlur", true, [](CImageBuffer& i) { i.Filter39(24, 2); }},
    {"Filter40_Mosaic", false, [](CImageBuffer& i) { i.Filter40(24); }},
    {"ApplyFloatStep", false, [](CImageBuffer& i) { i.ApplyFloatStep(1.5f, 0); }},
    {"Filter42_Emboss", false, [](CImageBuffer& i) { i.Filter42(0.0f, 1, -2); }},
    {"ToneEffect101_Sepia", false, [](CImageBuffer& i) { i.ToneEffect101(); }},
    {"ToneEffect102_Cyanotype", false, [](CImageBuffer& i) { i.ToneEffect102(); }},
    {"ToneEffect103_BlackAndWhite", false, [](CImageBuffer& i) { i.ToneEffect103(); }},
    {"ApplyLevel_Posterize", false, [](CImageBuffer& i) { i.ApplyLevel(3); }},
    {"Filter47_Poster", false,
     [](CImageBuffer& i) {
         // The copy is taken first so that i keeps its original colours while the copy is toned
         // and reduced; the two are then combined into i. All of it happens inside the timed
         // operation, so the cost of this copy counts.
         CImageBuffer copy = i;
         copy.ToneEffect103();
         copy.ApplyLevel(3);
         i.CombineWith(copy, 14, 100);
     }},
    {"PrepareFilter48_PencilSketch", false, [](CImageBuffer& i) { i.PrepareFilter48(); }},
    {"CombineWith_Normal", false,
     [](CImageBuffer& i) {
         // Chooses the layer with the same size as the target by comparing widths: 6000 takes
         // Photo24, 1920 takes Preview. The layer therefore holds the same pixels that i started
         // with.
         i.CombineWith(Photo24().GetWidth() == i.GetWidth() ? Photo24() : Preview(), 4, 80);
     }},
    {"Filter49_OilPaint", true, [](CImageBuffer& i) { i.Filter49(6); }},
    {"Filter50_Watercolour", true, [](CImageBuffer& i) { i.Filter50(8); }},
    {"Filter52_MotionBlur", false, [](CImageBuffer& i) { i.Filter52(32, 32); }},
    {"Filter52Single_MotionBlur", false, [](CImageBuffer& i) { i.Filter52Single(true, 120); }},
    {"Filter57_BlackAndWhiteFilter", false, [](CImageBuffer& i) { i.Filter57(3); }},
    {"Filter58_Vibrance", false, [](CImageBuffer& i) { i.Filter58(0, 0, 0.5f); }},
    {"Filter58_Saturation", false, [](CImageBuffer& i) { i.Filter58(2, 0, 200.0f); }},
    {"Filter60_Contrast", false, [](CImageBuffer& i) { i.Filter60(7); }},
    {"Filter61_Vignette", false, [](CImageBuffer& i) { i.Filter61(15); }},
    {"Filter62_TiltShift", false, [](CImageBuffer& i) { i.Filter62(15, 15); }},
    {"SetColorTemperature", false, [](CImageBuffer& i) { i.SetColorTemperature(4500); }},
};

// Registration happens as this constant is initialised, before the benchmarks are run. It must
// stay below kEntries, since objects in one source file are initialised in order and the loop
// would otherwise read operations not yet constructed. RegisterOnPhotos also builds the photos
// here, whichever benchmarks are later selected.
const bool kRegistered = [] {
    for (const Entry& e : kEntries)
        bench::RegisterOnPhotos(e.name, e.op, !e.job);
    return true;
}();

}  // namespace

// The main supplied by this macro parses the benchmark options and runs what kRegistered has
// added.
BENCHMARK_MAIN();
