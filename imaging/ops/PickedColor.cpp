// White balance to a picked colour: one gain per channel, applied through three lookup tables.
#include <algorithm>
#include <array>
#include <cmath>

#include "imaging/ImageError.h"
#include "imaging/Parallel.h"
#include "imaging/ops/Operations.h"

namespace imaging::ops {

namespace {

using Table = std::array<std::uint8_t, 256>;

// value * luma / level, rounded, for the exact gain; the clamped gain otherwise. An exact gain makes the
// picked level come out as the luma itself, so the pick turns exactly grey.
Table ChannelTable(int level, int luma) {
    Table table;
    const double gain = level > 0 ? double(luma) / level : PickedColorParams::kMaxGain;
    const bool exact =
        level > 0 && gain >= PickedColorParams::kMinGain && gain <= PickedColorParams::kMaxGain;
    const double clamped = std::clamp(gain, PickedColorParams::kMinGain, PickedColorParams::kMaxGain);
    for (int v = 0; v < 256; ++v) {
        const int out = exact ? (2 * v * luma + level) / (2 * level) : int(std::lround(v * clamped));
        table[v] = static_cast<std::uint8_t>(std::min(out, 255));
    }
    return table;
}

}  // namespace

bool BalanceToPickedColor(CImageBuffer& image, const PickedColorParams& p) {
    if (!image.IsValid())
        return Fail("picked colour", "empty picture", "");
    const int r = std::clamp(p.red, 0, 255), g = std::clamp(p.green, 0, 255), b = std::clamp(p.blue, 0, 255);
    if (std::max({r, g, b}) < PickedColorParams::kMinPickLevel || (r == g && g == b))
        return true;
    const int luma = (299 * r + 587 * g + 114 * b + 500) / 1000;
    const Table red = ChannelTable(r, luma), green = ChannelTable(g, luma), blue = ChannelTable(b, luma);
    const int width = image.GetWidth();
    ParallelRows(image.GetHeight(), width, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < width; ++x, px += 4) {
                px[0] = blue[px[0]];
                px[1] = green[px[1]];
                px[2] = red[px[2]];
            }
        }
    });
    return true;
}

}  // namespace imaging::ops

bool CImageBuffer::ApplyPickedColor(COLORREF colour) {
    return imaging::ops::BalanceToPickedColor(*this,
                                              {GetRValue(colour), GetGValue(colour), GetBValue(colour)});
}
