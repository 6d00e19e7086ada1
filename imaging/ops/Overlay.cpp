// Overlay pictures: one picture stretched over the whole of another (bicubic, premultiplied where it has
// transparency) and laid over it by its alpha.
#include <algorithm>
#include <cstdint>

#include "imaging/ImageError.h"
#include "imaging/Parallel.h"
#include "imaging/ops/Operations.h"

namespace imaging::ops {

namespace {

// Source over destination for one pixel of non-premultiplied BGRA, rounded; an opaque destination stays
// opaque, so the usual case needs no division by the result's alpha.
inline std::uint32_t Over(std::uint32_t dst, std::uint32_t src) {
    const std::uint32_t sa = src >> 24;
    if (sa == 255)
        return src;
    if (sa == 0)
        return dst;
    const std::uint32_t da = dst >> 24;
    std::uint32_t out = 0;
    if (da == 255) {
        for (int shift = 0; shift < 24; shift += 8) {
            const std::int32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
            const std::int32_t v = d * 255 + (s - d) * std::int32_t(sa);
            out |= std::uint32_t((v + 127) / 255) << shift;
        }
        return out | 0xFF000000u;
    }
    // Alpha 0..255 scaled by 255: the destination's share of the result.
    const std::uint32_t dw = da * (255 - sa);
    const std::uint32_t aw = sa * 255 + dw;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        out |= ((s * sa * 255 + d * dw + aw / 2) / aw) << shift;
    }
    return out | (((aw + 127) / 255) << 24);
}

}  // namespace

bool OverlayImage(CImageBuffer& target, CImageBuffer& overlay, const OverlayParams& params) {
    if (!target.IsValid())
        return Fail("overlay", "empty target picture", "");
    if (!overlay.IsValid())
        return Fail("overlay", "empty overlay picture", "");
    if (params.matchOrientation && !target.IsSquare() && !overlay.IsSquare() &&
        target.IsLandscape() != overlay.IsLandscape()) {
        if (target.IsLandscape())
            overlay.Rotate270();
        else
            overlay.Rotate90();
    }
    const int width = target.GetWidth(), height = target.GetHeight();
    CImageBuffer stretched;
    const CImageBuffer* top = &overlay;
    if (overlay.GetWidth() != width || overlay.GetHeight() != height) {
        if (!ResampleImage(overlay, stretched, {width, height, ResampleFilter::Bicubic}))
            return false;
        top = &stretched;
    }
    ParallelRows(height, width, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            std::uint32_t* dst = target.GetRow(y);
            const std::uint32_t* src = top->GetRow(y);
            for (int x = 0; x < width; ++x)
                dst[x] = Over(dst[x], src[x]);
        }
    });
    return true;
}

}  // namespace imaging::ops

bool DrawOverlayImage(CImageBuffer& target, CImageBuffer& overlay, bool matchOrientation) {
    return imaging::ops::OverlayImage(target, overlay, {matchOrientation});
}

bool DrawOverlayFile(CImageBuffer& target, const std::string& path, bool matchOrientation) {
    CImageBuffer overlay;
    if (!overlay.LoadFromFile(path, nullptr, 0))
        return false;
    return DrawOverlayImage(target, overlay, matchOrientation);
}
