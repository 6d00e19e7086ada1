// One benchmark per filter of the slider-and-choice and colour-button dialogs at its default on a
// 24-megapixel picture (6000 x 4000) and on a screen-size preview (1920 x 1080): these dialogs preview on
// every change, so a preview must answer in 100 ms.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "bench/BenchPhotos.h"
#include "imaging/ImageBuffer.h"

namespace {

using Op = bench::PhotoOp;

struct Entry {
    const char* name;
    Op op;
};

const Entry kEntries[] = {
    {"Filter41_FrostedGlass", [](CImageBuffer& i) { i.Filter41(5, 5, 1, 1); }},
    {"Filter41_FrostedGlass12", [](CImageBuffer& i) { i.Filter41(12, 12, 1, 1); }},
    {"Filter45_Engraving", [](CImageBuffer& i) { i.Filter45(5, 1, 1); }},
    {"Filter46_Edges", [](CImageBuffer& i) { i.Filter46(false, 3, 4, 2); }},
    {"Filter46_Edges8", [](CImageBuffer& i) { i.Filter46(true, 8, 4, 2); }},
    {"Filter59_SoftGlow", [](CImageBuffer& i) { i.Filter59(20, false); }},
    {"Filter59_SoftGlow40", [](CImageBuffer& i) { i.Filter59(40, true); }},
    {"ApplyPreset_Faded", [](CImageBuffer& i) { i.ApplyPreset(1, 5); }},
    {"Filter70_TonedPrint", [](CImageBuffer& i) { i.Filter70(0.5f, 1.2f, 0.0f, 0xFFC09060u); }},
    {"Filter55_Graduated", [](CImageBuffer& i) { i.Filter55(0, 0.5f, 0xFF4060C0u); }},
    {"Filter8_ColourLayer", [](CImageBuffer& i) { i.Filter8(2, 0xFFC09060u, 0.5f, 0); }},
    {"Filter8_ColourLayerEdges", [](CImageBuffer& i) { i.Filter8(3, 0xFFC09060u, 0.5f, 400); }},
    {"Filter56_Tiles", [](CImageBuffer& i) { i.Filter56(4, 4, 8, 16, 0xFFFFFFFFu, 0); }},
    {"Filter56_TilesRound16", [](CImageBuffer& i) { i.Filter56(16, 16, 8, 16, 0xFFFFFFFFu, 1); }},
};

const bool kRegistered = [] {
    for (const Entry& e : kEntries)
        bench::RegisterOnPhotos(e.name, e.op);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
