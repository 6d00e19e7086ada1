// The one-click effects of the editor's filter and adjust menus, composed from the picture operations and a
// few look-up tables of their own (Presets.h).
#include "imaging/ops/Presets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/ImageBuffer.h"
#include "imaging/ImageError.h"
#include "imaging/Parallel.h"
#include "imaging/Progress.h"
#include "imaging/ops/Operations.h"

namespace imaging {

namespace {

using Table = std::array<std::uint8_t, 256>;

std::uint8_t ToByte(double v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5);
}

bool Refuse(const char* what, const CImageBuffer& image) {
    return Fail(what, image.IsValid() ? "unknown preset" : "empty picture", "");
}

// One table per colour channel (blue, green, red in memory order); alpha untouched.
void ApplyTables(CImageBuffer& image, const Table& b, const Table& g, const Table& r, RowProgress* progress) {
    const int width = image.GetWidth();
    ParallelRows(image.GetHeight(), width, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < width; ++x, px += 4) {
                px[0] = b[px[0]];
                px[1] = g[px[1]];
                px[2] = r[px[2]];
            }
            // progress may be null. One unit is added per row, so the caller's total has to be the
            // picture's height.
            if (progress)
                progress->Add(1);
        }
    });
}

void ApplyTable(CImageBuffer& image, const Table& table, RowProgress* progress = nullptr) {
    ApplyTables(image, table, table, table, progress);
}

// The look made on a copy, blended over the picture at `share` percent.
template <class Look>
bool BlendLook(CImageBuffer& image, int share, Look look) {
    // The look works on a copy, so the picture is unchanged if the copy or the look fails. Mode 4
    // is BlendMode::Normal; a share of 40 keeps 60 percent of the picture.
    CImageBuffer layer;
    if (!layer.CopyFrom(image) || !look(layer))
        return false;
    return image.CombineWith(layer, 4, share);
}

// Histograms of the three channels and of the luma.
struct Histograms {
    std::array<std::int64_t, 256> channel[3]{};
    std::array<std::int64_t, 256> luma{};
    std::int64_t count = 0;
};

// The rows are counted in one thread because all of them add to the same bins. Alpha is not read,
// so a transparent pixel counts like any other.
Histograms Measure(const CImageBuffer& image) {
    Histograms h;
    for (int y = 0; y < image.GetHeight(); ++y) {
        const auto* px = reinterpret_cast<const std::uint8_t*>(image.GetRow(y));
        for (int x = 0; x < image.GetWidth(); ++x, px += 4) {
            for (int c = 0; c < 3; ++c)
                ++h.channel[c][px[c]];
            ++h.luma[ops::LumaOf(px[0], px[1], px[2])];
        }
    }
    h.count = std::int64_t(image.GetWidth()) * image.GetHeight();
    return h;
}

// The levels below which and above which `clip` of the pixels lie.
void Ends(const std::array<std::int64_t, 256>& histogram, std::int64_t count, double clip, int& low,
          int& high) {
    // A level is passed over only while the pixels seen, its own included, stay within limit. With
    // 1000000 pixels and a clip of 0.005 the limit is 5000: counts of 3000, 1500 and 4000 at
    // levels 0, 1 and 2 give a low of 2. In a picture of one single level both ends stop there.
    const auto limit = static_cast<std::int64_t>(count * clip);
    std::int64_t seen = 0;
    low = 0;
    while (low < 255 && seen + histogram[low] <= limit)
        seen += histogram[low++];
    seen = 0;
    high = 255;
    while (high > 0 && seen + histogram[high] <= limit)
        seen += histogram[high--];
}

// low..high stretched to 0..255, mixed with the identity at `share` (0..1).
Table Stretch(int low, int high, double share) {
    Table table;
    for (int v = 0; v < 256; ++v) {
        // Equal ends would divide by zero and crossed ends would invert the picture, so both give
        // the identity. With ends 20 and 220 a level of 120 becomes 128 at share 1 and 124 at
        // share 0.5.
        const double stretched = high > low ? (v - low) * 255.0 / (high - low) : v;
        table[v] = ToByte(v + share * (stretched - v));
    }
    return table;
}

constexpr double kClip = 0.005;

// A small integer hash: the grain at a pixel depends on its place only.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y) {
    std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

bool Grain(CImageBuffer& image, int amplitude) {
    const int width = image.GetWidth();
    ParallelRows(image.GetHeight(), width, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < width; ++x, px += 4) {
                // Two hashes summed: a softer, bell-like spread of -amplitude..amplitude.
                const int n = int(Hash(x, y) & 255) + int(Hash(x + 7919, y + 104729) & 255) - 255;
                // The division cuts towards 0, so with amplitude 10 the values of n from -25 to 25
                // leave the pixel as it is, and only 255 or -255 moves it by the full 10.
                const int d = n * amplitude / 255;
                for (int c = 0; c < 3; ++c)
                    px[c] = static_cast<std::uint8_t>(std::clamp(px[c] + d, 0, 255));
            }
        }
    });
    return true;
}

}  // namespace

// variant is the strength, 0 to 2, and group picks the look. A group without a case, 0 among them,
// is refused with the picture unchanged.
bool ApplyEffectPreset(CImageBuffer& image, int variant, int group) {
    if (!image.IsValid() || variant < 0 || variant > 2)
        return Refuse("effect preset", image);
    static constexpr int kShare[] = {40, 70, 100};
    const int share = kShare[variant];
    switch (group) {
        case -1:
            return BlendLook(image, share, [](CImageBuffer& c) { return c.ToneEffect101(); });
        case 1:
            return BlendLook(image, share, [](CImageBuffer& c) { return c.ToneEffect103(); });
        case 2:
            return BlendLook(image, share, [](CImageBuffer& c) { return c.ToneEffect102(); });
        case 3: {
            static constexpr int kWarm[] = {7600, 9000, 11000};
            return image.SetColorTemperature(kWarm[variant]);
        }
        case 4: {
            static constexpr int kCool[] = {5600, 4800, 4000};
            return image.SetColorTemperature(kCool[variant]);
        }
        case 5: {
            // Lifted blacks, softened whites, fewer colours and a touch of warmth.
            static constexpr int kLift[] = {18, 32, 48};
            static constexpr float kSaturation[] = {85, 70, 55};
            const int lift = kLift[variant];
            Table table;
            // With a lift of 32 black rises to 32 and white sinks to 236; a lift of 48 narrows the
            // range to 48..226.
            for (int v = 0; v < 256; ++v)
                table[v] = ToByte(lift + v * (255.0 - 1.6 * lift) / 255.0);
            ApplyTable(image, table);
            // The table is already applied at this point, so if one of these steps fails the
            // lifted levels remain in the picture.
            return image.Filter58(2, 0, kSaturation[variant]) &&
                   image.SetColorTemperature(7000 + 300 * variant);
        }
        default:
            return Refuse("effect preset", image);
    }
}

// group comes before variant here, the reverse of ApplyEffectPreset. Both are int, so the compiler
// accepts swapped arguments.
bool ApplyFilter64(CImageBuffer& image, int group, int variant) {
    if (!image.IsValid() || variant < 0 || variant > 2)
        return Refuse("filter 64", image);
    if (group == 0) {
        static constexpr int kAmplitude[] = {10, 20, 34};
        return Grain(image, kAmplitude[variant]);
    }
    if (group == 1) {
        // Solarise: the levels above the threshold turn back down, joining it without a step.
        static constexpr int kThreshold[] = {208, 176, 144};
        // With a threshold of 176 the level 176 stays, 216 turns back to 87 and 255 becomes 0.
        const int t = kThreshold[variant];
        Table table;
        for (int v = 0; v < 256; ++v)
            table[v] = ToByte(v <= t ? v : t * (255.0 - v) / (255.0 - t));
        ApplyTable(image, table);
        return true;
    }
    return Refuse("filter 64", image);
}

bool ApplyAdjustVariant(CImageBuffer& image, int variant) {
    if (!image.IsValid() || variant < 0 || variant > 2)
        return Refuse("auto contrast", image);
    const Histograms h = Measure(image);
    int low = 0, high = 255;
    // The ends come from the luma and one table serves all three channels, so a grey pixel stays
    // grey.
    Ends(h.luma, h.count, kClip, low, high);
    // A picture that already spans the range still gains a little: its ends move in by the variant.
    const int inset = 4 + 4 * variant;
    // The limits 120 and 135 keep the ends at least 15 levels apart, so Stretch gets a usable
    // range: a flat picture of level 200 ends up with 120 and 196 at variant 0.
    low = std::min(low + inset, 120);
    high = std::max(high - inset, 135);
    static constexpr double kShare[] = {0.4, 0.7, 1.0};
    RowProgress progress(image.GetHeight());
    ApplyTable(image, Stretch(low, high, kShare[variant]), &progress);
    return true;
}

bool ApplyGroupedAdjust(CImageBuffer& image, int group, int strength, bool secondHalf) {
    if (!image.IsValid() || strength < 1 || strength > 100 || group < 2 || group > 4)
        return Refuse("grouped adjust", image);
    const double s = strength / 100.0;
    if (group == 2)
        return image.Filter58(2, 0, float(secondHalf ? 100 - 0.8 * strength : 100 + strength));
    Table table;
    for (int v = 0; v < 256; ++v) {
        if (group == 4) {
            // Brightness through a gamma curve: black and white stay, the middle moves.
            const double gamma = secondHalf ? 1.0 + s : 1.0 / (1.0 + s);
            // At strength 100 the gamma is 0.5, or 2 with secondHalf: a level of 64 becomes 128 or
            // 16.
            table[v] = ToByte(255.0 * std::pow(v / 255.0, gamma));
        } else {
            // The levels spread from or close in on 128. The lowest factor is 0.3, which puts
            // black at 90 and white at 166, so the contrast is not lost altogether.
            const double factor = secondHalf ? 1.0 - 0.7 * s : 1.0 + s;
            table[v] = ToByte(128 + (v - 128) * factor);
        }
    }
    ApplyTable(image, table);
    return true;
}

bool ApplyAutoColor(CImageBuffer& image) {
    if (!image.IsValid())
        return Refuse("auto colour", image);
    const Histograms h = Measure(image);
    double mean[3];
    for (int c = 0; c < 3; ++c) {
        double sum = 0;
        for (int v = 0; v < 256; ++v)
            sum += double(v) * h.channel[c][v];
        // The floor of 1 keeps a channel that is 0 throughout from causing a division by zero in
        // the gain.
        mean[c] = std::max(sum / h.count, 1.0);
    }
    // Means of 100, 120 and 140 give a grey of 120 and gains of 1.2, 1 and about 0.86, which bring
    // the three means together.
    const double grey = (mean[0] + mean[1] + mean[2]) / 3;
    Table tables[3];
    for (int c = 0; c < 3; ++c) {
        // Each channel scaled towards the grey mean, at most by half again or by half.
        const double gain = std::clamp(grey / mean[c], 0.5, 1.5);
        for (int v = 0; v < 256; ++v)
            tables[c][v] = ToByte(v * gain);
    }
    ApplyTables(image, tables[0], tables[1], tables[2], nullptr);
    return true;
}

bool ApplyAutoLevels(CImageBuffer& image) {
    if (!image.IsValid())
        return Refuse("auto levels", image);
    const Histograms h = Measure(image);
    Table tables[3];
    for (int c = 0; c < 3; ++c) {
        int low = 0, high = 255;
        Ends(h.channel[c], h.count, kClip, low, high);
        // Because the ends are found per channel, the balance between the channels shifts, unlike
        // in ApplyAdjustVariant. Ends of 10 and 180 move in to 12 and 178, and a level of 95 then
        // becomes 128.
        low = std::min(low + 2, 120);
        high = std::max(high - 2, 135);
        tables[c] = Stretch(low, high, 1.0);
    }
    ApplyTables(image, tables[0], tables[1], tables[2], nullptr);
    return true;
}

bool ApplyNegative(CImageBuffer& image) {
    if (!image.IsValid())
        return Refuse("negative", image);
    Table table;
    // The mirror is exact in integers, so a second call restores the picture.
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<std::uint8_t>(255 - v);
    ApplyTable(image, table);
    return true;
}

bool ApplyQuickAdjust(CImageBuffer& image, int brightness, int contrast) {
    if (!image.IsValid() || brightness < -100 || brightness > 100 || contrast < -100 || contrast > 100 ||
        (brightness == 0 && contrast == 0))
        return Refuse("quick adjust", image);
    Table table;
    // Brightness is added after the contrast and is not scaled by it: at contrast 50 and
    // brightness 10 a level of 100 becomes 128 - 42 + 25.5, rounded to 112.
    for (int v = 0; v < 256; ++v)
        table[v] = ToByte(128 + (v - 128) * (1.0 + contrast / 100.0) + brightness * 2.55);
    ApplyTable(image, table);
    return true;
}

bool ApplyEnhance(CImageBuffer& image) {
    return ApplyAdjustVariant(image, 1) && image.Filter58(2, 0, 110.0f);
}

bool ApplyCartoon(CImageBuffer& image, bool mono) {
    if (!image.IsValid())
        return Refuse("cartoon", image);
    const int width = image.GetWidth(), height = image.GetHeight();
    RowProgress progress(height);
    // Outlines from the luma of the original: a Sobel slope above a threshold darkens the pixel.
    std::vector<std::uint8_t> luma(std::size_t(width) * height);
    // The luma has to be taken before the smoothing and the level step below change the picture in
    // place; otherwise the outlines would follow the borders between the flat colours.
    for (int y = 0; y < height; ++y) {
        const auto* px = reinterpret_cast<const std::uint8_t*>(image.GetRow(y));
        for (int x = 0; x < width; ++x, px += 4)
            luma[std::size_t(y) * width + x] = static_cast<std::uint8_t>(ops::LumaOf(px[0], px[1], px[2]));
    }
    // Flat colours: the detail smoothed away, then a few levels.
    const int side = std::clamp(std::max(width, height) / 300, 3, 9);
    // side is a 300th of the longer side within 3..9, so 1500 pixels give 5. If a later step
    // fails, the changes of the earlier ones remain.
    if (!image.Filter36(side) || !image.ApplyLevel(mono ? 4 : 6))
        return false;
    if (mono && !image.ToneEffect103())
        return false;
    const int threshold = mono ? 90 : 120;
    // Coordinates are clamped, so the outermost pixels repeat and the picture's border draws no
    // line of its own. luma is only read from here on, so the threads can share it.
    auto at = [&](int x, int y) {
        return int(luma[std::size_t(std::clamp(y, 0, height - 1)) * width + std::clamp(x, 0, width - 1)]);
    };
    ParallelRows(height, width, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < width; ++x, px += 4) {
                // An upright edge with a step of 50 gives gx = 200 and gy = 0. Without mono that
                // is 80 above the threshold, so the pixel keeps 95/255 of its colour; a step of 30
                // gives 120 and draws nothing.
                const int gx = at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1) - at(x - 1, y - 1) -
                               2 * at(x - 1, y) - at(x - 1, y + 1);
                const int gy = at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1) - at(x - 1, y - 1) -
                               2 * at(x, y - 1) - at(x + 1, y - 1);
                const int slope = std::abs(gx) + std::abs(gy);
                if (slope > threshold) {
                    // The stronger the edge, the darker the line, down to a fifth of the colour.
                    const int keep = std::max(51, 255 - (slope - threshold) * 2);
                    for (int c = 0; c < 3; ++c)
                        px[c] = static_cast<std::uint8_t>(px[c] * keep / 255);
                }
            }
        }
        progress.Add(last - first);
    });
    return true;
}

bool DrawPictureOver(CImageBuffer& image, const CImageBuffer& layer, int opacity) {
    if (!image.IsValid() || layer.GetWidth() != image.GetWidth() || layer.GetHeight() != image.GetHeight())
        return Fail("picture over", image.IsValid() ? "size differs" : "empty picture", "");
    opacity = std::clamp(opacity, 0, 100);
    const int width = image.GetWidth();
    ParallelRows(image.GetHeight(), width, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            const auto* over = reinterpret_cast<const std::uint8_t*>(layer.GetRow(y));
            for (int x = 0; x < width; ++x, px += 4, over += 4) {
                const int a = over[3] * opacity;  // 0 .. 25500
                // The layer's colour is multiplied by its alpha here, so it is expected not to be
                // premultiplied. Adding 12750, half the divisor, rounds the result, and the
                // largest sum, 255 * 25500 + 12750, fits an int. The picture's own alpha is kept.
                for (int c = 0; c < 3; ++c)
                    px[c] = static_cast<std::uint8_t>((px[c] * (25500 - a) + over[c] * a + 12750) / 25500);
            }
        }
    });
    return true;
}

bool ApplyLevelEffectA(CImageBuffer& image, float strength) {
    // The range check is written as a negation so that a NaN strength is refused too.
    if (!image.IsValid() || !(strength >= 0.0f && strength <= 1.0f))
        return Refuse("level effect", image);
    // Strength 0 already brightens: 128 becomes 140 at 0 and 161 at 1, while black and white stay.
    const double gamma = 1.0 / (1.15 + 0.35 * strength);
    Table table;
    for (int v = 0; v < 256; ++v)
        table[v] = ToByte(255.0 * std::pow(v / 255.0, gamma));
    ApplyTable(image, table);
    return true;
}

bool ApplyLevelEffectB(CImageBuffer& image, float strength) {
    if (!image.IsValid() || !(strength >= 0.0f && strength <= 1.0f))
        return Refuse("level effect", image);
    // Between the straight line and the smoothstep curve (slope 1.5 at middle grey).
    const double share = 0.45 + 0.55 * strength;
    Table table;
    for (int v = 0; v < 256; ++v) {
        const double t = v / 255.0;
        const double curve = t * t * (3.0 - 2.0 * t);
        // Levels below the middle sink and those above it rise, with black and white fixed. 64
        // becomes 53 at strength 0 and 40 at strength 1.
        table[v] = ToByte(255.0 * (t + share * (curve - t)));
    }
    ApplyTable(image, table);
    return true;
}

bool ApplyAmountEffect(CImageBuffer& image, int amount, bool first) {
    if (!image.IsValid() || amount < 25 || amount > 200)
        return Refuse("soften", image);
    if (first)
        return image.ApplyFloatStep(amount / 50.0f, 0);
    // This form takes twice the step of the direct one, 4 instead of 2 for an amount of 100, but
    // on a copy that is mixed in by half, so part of the untouched picture remains.
    return BlendLook(image, 50, [&](CImageBuffer& layer) { return layer.ApplyFloatStep(amount / 25.0f, 0); });
}

}  // namespace imaging
