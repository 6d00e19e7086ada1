// The preset, channel and region effects on a 24-megapixel picture (6000 x 4000): each operation at a
// typical setting, and the full-size jobs of the preset filter, glow and centre focus dialogs; the same jobs
// again on a thumbnail the size of the dialogs' picture box, which every slider release recomputes.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "bench/BenchPhotos.h"
#include "effects/CentreWeightedDlg.h"
#include "effects/PresetFilterDlg.h"
#include "imaging/ImageBuffer.h"
#include "imaging/PresetTables.h"

namespace {

using bench::Photo24;

using Op = std::function<void(CImageBuffer&)>;

// 328 x 219 is 71,832 pixels, about 334 times fewer than the full picture, in nearly the same 3:2
// shape.
const CImageBuffer& Thumbnail() {
    static const CImageBuffer photo = bench::MakePhoto(328, 219);
    return photo;
}

// Supplies the second picture for BlendRegion at the same size as the one being changed. The tone
// effect works on copies, so the shared sources keep their pixels.
const CImageBuffer& Other(const CImageBuffer& like) {
    static const CImageBuffer full = [] {
        CImageBuffer o = Photo24();
        o.ToneEffect101();
        return o;
    }();
    static const CImageBuffer small = [] {
        CImageBuffer o = Thumbnail();
        o.ToneEffect101();
        return o;
    }();
    // Width alone decides: 6000 gives the full picture and any other width the small one, so a
    // third size would need a picture of its own here.
    return like.GetWidth() == full.GetWidth() ? full : small;
}

// The default region values, unchanged; GlowJob_Region starts from the same defaults, then sets a
// and b and turns on invert.
RegionValues Circle() {
    return RegionValues{};
}

struct Entry {
    const char* name;
    bool thumbnail;  // a dialog's preview too
    Op op;
};

// Must stay above kRegistered: objects in one source file are initialised in order of definition,
// and the registration reads this table.
const Entry kEntries[] = {
    {"ApplyTwoFactors_Preset4", false,
     [](CImageBuffer& i) { i.ApplyTwoFactors(imaging::GetLevelPresetA(4), imaging::GetLevelPresetB(4), 2); }},
    {"ApplyTwoFactors_Preset8", false,
     [](CImageBuffer& i) { i.ApplyTwoFactors(imaging::GetLevelPresetA(8), imaging::GetLevelPresetB(8), 2); }},
    {"ApplyChannelOp_Glow", false,
     [](CImageBuffer& i) { i.ApplyChannelOp(imaging::kChannelGlow, 75, 5.0f, 50); }},
    {"ApplyChannelOp_GlowStrongest", false,
     [](CImageBuffer& i) { i.ApplyChannelOp(imaging::kChannelGlow, 100, 8.0f, 100); }},
    {"ApplyChannelOp_Mist", false,
     [](CImageBuffer& i) { i.ApplyChannelOp(imaging::kChannelMist, 75, 5.0f, 30); }},
    {"ApplyChannelOp_DarkGlow", false,
     [](CImageBuffer& i) { i.ApplyChannelOp(imaging::kChannelDarkGlow, 75, 5.0f, 50); }},
    {"BlendRegion_Circle", false,
     [](CImageBuffer& i) { i.BlendRegion(Other(i), 2, 0.5f, 0.5f, 0.3f, 0.5f); }},
    {"BlendRegion_Top", false, [](CImageBuffer& i) { i.BlendRegion(Other(i), 0, 0.5f, 0.5f, 0.0f, 0.5f); }},
    {"BlendRegion_Outside", false,
     [](CImageBuffer& i) { i.BlendRegion(Other(i), 7, 0.5f, 0.5f, 0.25f, 1.0f); }},
    {"ApplyNamedStep_Warm", false, [](CImageBuffer& i) { i.ApplyNamedStep("warm", 1.0f); }},
    {"PresetJob_Blur", true,
     [](CImageBuffer& i) {
         // The effect runs on a copy because the blend needs both the untouched picture and the
         // changed one; the result goes to a third buffer.
         CImageBuffer stage = i, out;
         // The size rule gets 6000 x 4000 even on the thumbnail, so both benchmarks run the preset
         // with the same size value.
         presetfilter::ApplyPreset(stage, 0, presetfilter::SizeRuleValue(6000, 4000), 1.0f);
         BlendThroughRegion(i, stage, Circle(), out);
     }},
    {"PresetJob_Median", true,
     [](CImageBuffer& i) {
         CImageBuffer stage = i, out;
         presetfilter::ApplyPreset(stage, 13, 6, 1.0f);
         BlendThroughRegion(i, stage, Circle(), out);
     }},
    {"GlowJob_Region", true,
     [](CImageBuffer& i) {
         CImageBuffer stage = i, out;
         stage.ApplyChannelOp(imaging::kChannelGlow, 50, 6.0f, 50);
         RegionValues region;
         region.a = region.b = 0.5f;
         region.invert = true;
         BlendThroughRegion(i, stage, region, out);
     }},
    {"CentreFocusJob", true,
     [](CImageBuffer& i) {
         CImageBuffer s0, s1, s2, out;
         // The parameters depend on the pixel count, so the two sizes pass different values:
         // 24,000,000 and 71,832. Widening one side first makes the product 64-bit.
         const auto p =
             centreweighted::ComputeStageParams(0, 0, 1, std::int64_t(i.GetWidth()) * i.GetHeight());
         centreweighted::ComputeStages(i, p, 1.0f, 0.5f, 0.5f, s0, s1, s2, out);
     }},
};

// Runs before main. The 14 entries become 18 benchmarks, as four of them are also registered on
// the thumbnail.
const bool kRegistered = [] {
    for (const Entry& e : kEntries) {
        // Photo24() is called here, during registration, and not when the benchmark runs.
        bench::RegisterOnCopy(e.name, "24mp", e.op, Photo24());
        if (e.thumbnail)
            bench::RegisterOnCopy(e.name, "thumbnail", e.op, Thumbnail());
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
