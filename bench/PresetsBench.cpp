// One benchmark per one-click effect of the filter and adjust menus and the page buttons (imaging/ops/Presets.h)
// on a 24-megapixel picture (6000 x 4000) and, for those that run at once under a wait cursor, on a screen-size
// preview (1920 x 1080). The cartoon and the auto contrast run as background jobs: 24 megapixels only.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "bench/BenchPhotos.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ops/Presets.h"

namespace {

using Op = bench::PhotoOp;

struct Entry {
    const char* name;
    Op op;
    bool job;
};

const Entry kEntries[] = {
    {"EffectPreset_Sepia", [](CImageBuffer& i) { imaging::ApplyEffectPreset(i, 1, -1); }, false},
    {"EffectPreset_FadedFilm", [](CImageBuffer& i) { imaging::ApplyEffectPreset(i, 1, 5); }, false},
    {"Filter64_Grain", [](CImageBuffer& i) { imaging::ApplyFilter64(i, 0, 1); }, false},
    {"Filter64_Solarise", [](CImageBuffer& i) { imaging::ApplyFilter64(i, 1, 1); }, false},
    {"AdjustVariant_AutoContrast", [](CImageBuffer& i) { imaging::ApplyAdjustVariant(i, 1); }, true},
    {"GroupedAdjust_Brightness", [](CImageBuffer& i) { imaging::ApplyGroupedAdjust(i, 4, 50, false); }, false},
    {"GroupedAdjust_Saturation", [](CImageBuffer& i) { imaging::ApplyGroupedAdjust(i, 2, 50, false); }, false},
    {"AutoColor", [](CImageBuffer& i) { imaging::ApplyAutoColor(i); }, false},
    {"AutoLevels", [](CImageBuffer& i) { imaging::ApplyAutoLevels(i); }, false},
    {"Negative", [](CImageBuffer& i) { imaging::ApplyNegative(i); }, false},
    {"QuickAdjust", [](CImageBuffer& i) { imaging::ApplyQuickAdjust(i, 20, 20); }, false},
    {"Enhance", [](CImageBuffer& i) { imaging::ApplyEnhance(i); }, false},
    {"LevelEffectA_Medium",
     [](CImageBuffer& i) { imaging::ApplyLevelEffectA(i, imaging::kLevelEffectMedium); }, false},
    {"LevelEffectB_Medium",
     [](CImageBuffer& i) { imaging::ApplyLevelEffectB(i, imaging::kLevelEffectMedium); }, false},
    {"AmountEffect_Soften100", [](CImageBuffer& i) { imaging::ApplyAmountEffect(i, 100, true); }, false},
    {"AmountEffect_SoftFocus100", [](CImageBuffer& i) { imaging::ApplyAmountEffect(i, 100, false); }, false},
    {"Cartoon", [](CImageBuffer& i) { imaging::ApplyCartoon(i, false); }, true},
};

const bool kRegistered = [] {
    for (const Entry& e : kEntries)
        bench::RegisterOnPhotos(e.name, e.op, !e.job);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
