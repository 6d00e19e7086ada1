// The region blend of the preset, channel and centre-weighted dialogs: a second picture laid into this one
// through a soft mask of a shape around a centre; and the named colour steps.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/ImageError.h"
#include "imaging/Parallel.h"
#include "imaging/ops/Operations.h"

namespace imaging::ops {

namespace {

// 0 at or below edge0, 1 above edge1, a smooth step between; a hard step when the edges meet.
inline float Ramp(float edge0, float edge1, float v) {
    if (v <= edge0)
        return 0.0f;
    if (v >= edge1)
        return 1.0f;
    const float t = (v - edge0) / (edge1 - edge0);
    return t * t * (3 - 2 * t);
}

// The coverage of the inside of a shape at distance d: 1 below a, 0 from a + b on (so a = 0 covers nothing).
inline float Inside(float a, float b, float d) {
    return Ramp(-(a + b), -a, -d);
}

// Mask weights 0..256: 0 keeps the picture, 256 takes the other one exactly.
inline int Weight(float coverage) {
    return int(coverage * 256.0f + 0.5f);
}

// The coverage of a band that holds everything before `centre` along one axis, softened over `soft`.
inline float Band(float position, float centre, float soft) {
    return 1.0f - Ramp(centre - soft * 0.5f, centre + soft * 0.5f, position);
}

}  // namespace

struct RegionParams {
    int shape = 2;
    float centreX = 0.5f, centreY = 0.5f;
    float a = 0, b = 0;
};

// Coverage by shape, with pixel centres p and the centre c as fractions of the picture:
//  0: the part above the line through the centre, softened over b of the height; 1: left of it, over b of
//     the width;
//  2: a circle of radius a (in diagonals), softened over b; 3: the same on an ellipse of the picture's
//     proportions (1 = the whole picture from anywhere); 4: a rectangle of half-size a, softened over b;
//  7: the outside of an ellipse around the centre, rising from a to b of the way to the farthest corner.
bool BlendRegionImage(CImageBuffer& image, const CImageBuffer& other, const RegionParams& p) {
    if (!image.IsValid() || !other.IsValid())
        return Fail("region blend", "empty picture", "");
    if (other.GetWidth() != image.GetWidth() || other.GetHeight() != image.GetHeight())
        return Fail("region blend", "pictures of different sizes", "");
    const int shape = p.shape;
    if (shape != 0 && shape != 1 && shape != 2 && shape != 3 && shape != 4 && shape != 7)
        return Fail("region blend", "unknown shape", std::to_string(shape));
    const int w = image.GetWidth(), h = image.GetHeight();
    const float cx = std::clamp(p.centreX, 0.0f, 1.0f), cy = std::clamp(p.centreY, 0.0f, 1.0f);
    const float a = std::max(p.a, 0.0f), b = std::max(p.b, 0.0f);
    const float diagonal = std::sqrt(float(w) * w + float(h) * h);
    // Shape 7 measures to the farthest corner, so b = 1 reaches the whole effect there.
    const float farX = std::max(cx, 1.0f - cx), farY = std::max(cy, 1.0f - cy);
    const float farthest = std::max(std::sqrt(farX * farX + farY * farY), 1e-6f);
    // Coverage along the rows for the bands, once per column.
    std::vector<int> columnWeight;
    if (shape == 1) {
        columnWeight.resize(std::size_t(w));
        for (int x = 0; x < w; ++x)
            columnWeight[std::size_t(x)] = Weight(Band((x + 0.5f) / w, cx, b));
    }
    ParallelRows(h, w * 2, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            const auto* o = reinterpret_cast<const std::uint8_t*>(other.GetRow(y));
            const float py = (y + 0.5f) / h, dy = py - cy;
            const int rowWeight = shape == 0 ? Weight(Band(py, cy, b)) : 0;
            for (int x = 0; x < w; ++x) {
                int wt;
                if (shape == 0) {
                    wt = rowWeight;
                } else if (shape == 1) {
                    wt = columnWeight[std::size_t(x)];
                } else {
                    const float dx = (x + 0.5f) / w - cx;
                    if (shape == 2) {
                        const float d = std::sqrt(dx * dx * w * w + dy * dy * h * h) / diagonal;
                        wt = Weight(Inside(a, b, d));
                    } else if (shape == 3) {
                        const float d = std::sqrt((dx * dx + dy * dy) * 0.5f);
                        wt = Weight(Inside(a, b, d));
                    } else if (shape == 4) {
                        const float d = std::max(std::fabs(dx), std::fabs(dy));
                        wt = Weight(Inside(a, b, d));
                    } else {
                        const float d = std::sqrt(dx * dx + dy * dy) / farthest;
                        wt = Weight(Ramp(a, b, d));
                    }
                }
                if (wt <= 0)
                    continue;
                const int keep = 256 - wt;
                for (int c = 0; c < 4; ++c)
                    px[x * 4 + c] = std::uint8_t((px[x * 4 + c] * keep + o[x * 4 + c] * wt + 128) >> 8);
            }
        }
    });
    return true;
}

// A named colour look mixed in by amount 0..1: "warm", "cool", "vivid", "mono", "sepia".
bool NamedStep(CImageBuffer& image, std::string_view name, float amount) {
    if (!image.IsValid())
        return Fail("named step", "empty picture", "");
    struct Step {
        std::string_view name;
        bool (*apply)(CImageBuffer&);
    };
    static constexpr Step kSteps[] = {
        {"warm", [](CImageBuffer& i) { return i.SetColorTemperature(8500) && i.Filter58(2, 0, 110.0f); }},
        {"cool", [](CImageBuffer& i) { return i.SetColorTemperature(5000); }},
        {"vivid", [](CImageBuffer& i) { return i.Filter58(0, 0, 0.6f) && i.Filter60(12); }},
        {"mono", [](CImageBuffer& i) { return i.ToneEffect103(); }},
        {"sepia", [](CImageBuffer& i) { return i.ToneEffect101(); }},
    };
    const auto step = std::find_if(std::begin(kSteps), std::end(kSteps),
                                   [&](const Step& s) { return s.name == name; });
    if (step == std::end(kSteps))
        return Fail("named step", "unknown step", name);
    const int percent = int(std::lround(std::clamp(amount, 0.0f, 1.0f) * 100.0f));
    if (percent == 0)
        return true;
    if (percent == 100)
        return step->apply(image);
    CImageBuffer look = image;
    if (!look.IsValid() || !step->apply(look))
        return false;
    return image.CombineWith(look, int(BlendMode::Normal), percent);
}

}  // namespace imaging::ops

bool CImageBuffer::BlendRegion(const CImageBuffer& other, int shape, float centreX, float centreY, float a,
                               float b) {
    return imaging::ops::BlendRegionImage(*this, other, {shape, centreX, centreY, a, b});
}

bool CImageBuffer::ApplyNamedStep(const std::string& name, float amount) {
    return imaging::ops::NamedStep(*this, name, amount);
}
