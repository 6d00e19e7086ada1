// A photo in a page cell: placement by fit mode and alignment, the quarter turn, the prepared copy and the
// drawing.
#include "layout/PhotoInCell.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "imaging/ImageBuffer.h"
#include "imaging/ops/Operations.h"
#include "layout/CombineLayout.h"
#include "platform/draw/Gdiplus.h"

namespace {

// Works out where a photo lands in a page cell and paints it there through a resampled copy.
// Placement comes first: the quarter turn is settled, the sides are swapped for it, then the fit
// mode gives a destination in surface units and a source in pixels of the turned picture. Drawing
// measures that destination in device pixels, rebuilds the copy only when its stored key no longer
// matches, and paints it under the cell's clip. The caller's picture is only read; what outlives a
// draw is the CellPhotoCopy the caller may pass in.
constexpr double kPointsPerInch = 72.0;

// An inverted rectangle counts as empty too. Right and bottom are exclusive edges, so equal edges
// enclose nothing.
bool IsEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// True when the photo and the cell lie in different directions (neither square).
bool ShouldTurn(int pw, int ph, const RECT& cell) {
    const LONG cw = cell.right - cell.left, ch = cell.bottom - cell.top;
    return (pw > ph && cw < ch) || (pw < ph && cw > ch);
}

// A photo of dw x dh surface units placed by the alignment in the cell (it may overhang), cut to the cell.
PhotoCellPlacement PlaceAtSize(int pw, int ph, double dw, double dh, const RECT& cell, int alignment) {
    PhotoCellPlacement out;
    const double cw = cell.right - cell.left, ch = cell.bottom - cell.top;
    // Numbers outside 0..8 are pulled to an edge: 9 gives column 0 and row 3, which is cut to 2,
    // so bottom left.
    const int h = std::clamp(alignment % 3, 0, 2), v = std::clamp(alignment / 3, 0, 2);
    // The spare room is shared out in halves and turns negative when the photo is larger. A 200
    // wide photo centred in a cell from 0 to 100 starts at -50, and only its part from 0 to 100
    // stays visible.
    const double left = cell.left + (cw - dw) * h / 2.0;
    const double top = cell.top + (ch - dh) * v / 2.0;
    const double visibleLeft = std::max<double>(left, cell.left);
    const double visibleTop = std::max<double>(top, cell.top);
    const double visibleRight = std::min<double>(left + dw, cell.right);
    const double visibleBottom = std::min<double>(top + dh, cell.bottom);
    out.destination = RECT{LONG(std::lround(visibleLeft)), LONG(std::lround(visibleTop)),
                           LONG(std::lround(visibleRight)), LONG(std::lround(visibleBottom))};
    // A photo that rounds to no width or height leaves both rectangles empty. Returning here also
    // keeps a zero size out of the divisions below.
    if (IsEmpty(out.destination) || dw <= 0 || dh <= 0) {
        out.destination = RECT{};
        return out;
    }
    // The same part of the picture, in its pixels, at least one pixel.
    const double kx = pw / dw, ky = ph / dh;
    // Rounding goes outwards so that partly covered pixels are included. With 400 pixels drawn 200
    // wide from -50 in a cell from 0 to 100, kx is 2 and the source runs from 100 to 300.
    LONG sl = LONG(std::floor((visibleLeft - left) * kx)), st = LONG(std::floor((visibleTop - top) * ky));
    LONG sr = LONG(std::ceil((visibleRight - left) * kx)), sb = LONG(std::ceil((visibleBottom - top) * ky));
    // Left and top are limited first, to the last pixel at most, so that sl + 1 and st + 1 are
    // still valid lower bounds for the two clamps after them. This needs pw and ph of at least 1,
    // which PlacePhotoForCell checks.
    sl = std::clamp<LONG>(sl, 0, pw - 1);
    st = std::clamp<LONG>(st, 0, ph - 1);
    sr = std::clamp<LONG>(sr, sl + 1, pw);
    sb = std::clamp<LONG>(sb, st + 1, ph);
    out.source = RECT{sl, st, sr, sb};
    return out;
}

// The gamma table of a lightness factor; identity for 1.
std::array<std::uint8_t, 256> GammaTable(float factor) {
    std::array<std::uint8_t, 256> table{};
    // The floor of 0.01 prevents a division by zero. A factor of 2 gives the exponent 0.5, so 64
    // becomes 128, while 0 and 255 map to themselves.
    const double exponent = 1.0 / std::max(0.01f, factor);
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] =
            std::uint8_t(std::clamp(std::lround(255.0 * std::pow(i / 255.0, exponent)), 0L, 255L));
    return table;
}

// Changes the pixels in place, so it must run on a prepared copy and once only; a second pass
// would lighten and fade the photo again.
void ApplyEffect(CImageBuffer& image, const PhotoEffect& effect) {
    const bool lighten = effect.factor != 1.0f;
    const int opacity = std::clamp(effect.opacity, 0, 255);
    if (!lighten && opacity == 255)
        return;
    const std::array<std::uint8_t, 256> table = GammaTable(effect.factor);
    for (int y = 0; y < image.GetHeight(); ++y) {
        std::uint32_t* row = image.GetRow(y);
        for (int x = 0; x < image.GetWidth(); ++x) {
            const std::uint32_t p = row[x];
            std::uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (lighten) {
                r = table[r];
                g = table[g];
                b = table[b];
            }
            // Opacity scales the alpha already in the pixel instead of replacing it: alpha 128 at
            // opacity 128 becomes 64, and transparent pixels stay transparent.
            a = a * std::uint32_t(opacity) / 255u;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
}

// The part of the picture as it is drawn: turned, cut, resampled to width x height and with its effect.
bool PrepareCopy(const CImageBuffer& picture, const PhotoCellPlacement& place, int width, int height,
                 const PhotoEffect& effect, CImageBuffer& out) {
    const RECT& s = place.source;
    const int pw = place.turned ? picture.GetHeight() : picture.GetWidth();
    const int ph = place.turned ? picture.GetWidth() : picture.GetHeight();
    // The source is in turned pixels, hence the comparison with the swapped sides. A whole,
    // unturned picture skips the intermediate copy and is resampled directly.
    const bool whole = s.left == 0 && s.top == 0 && s.right == pw && s.bottom == ph;
    CImageBuffer part;
    const CImageBuffer* from = &picture;
    if (place.turned || !whole) {
        if (place.turned) {
            // Only the part that shows is turned: cut in the picture's own pixels first.
            imaging::ops::CropParams crop;
            // Undoes a clockwise quarter turn: turned rows are the picture's columns, and turned
            // columns are its rows counted from the bottom. For a 400 x 300 picture, the turned
            // source 50,0 to 300,400 is cut as 0,0 to 400,250.
            crop.left = s.top;
            crop.top = picture.GetHeight() - s.right;
            crop.right = s.bottom;
            crop.bottom = picture.GetHeight() - s.left;
            part = picture;
            if (!imaging::ops::CropImage(part, crop))
                return false;
            part.Rotate90();
        } else {
            imaging::ops::CropParams crop;
            crop.left = s.left;
            crop.top = s.top;
            crop.right = s.right;
            crop.bottom = s.bottom;
            part = picture;
            if (!imaging::ops::CropImage(part, crop))
                return false;
        }
        from = &part;
    }
    // At the right size no resampling is needed. A cut part can be swapped out, but the caller's
    // picture has to be copied because the effect is applied to the result.
    if (from->GetWidth() == width && from->GetHeight() == height) {
        if (from == &part)
            out.Swap(part);
        else
            out = *from;
    } else {
        imaging::ops::ResampleParams resample;
        resample.width = width;
        resample.height = height;
        resample.filter = imaging::ops::ResampleFilter::Bicubic;
        if (!imaging::ops::ResampleImage(*from, out, resample))
            return false;
    }
    ApplyEffect(out, effect);
    return out.IsValid();
}

// Exact comparison is enough here, as both values are stored settings and not results of a
// calculation.
bool SameEffect(const PhotoEffect& a, const PhotoEffect& b) {
    return a.opacity == b.opacity && a.factor == b.factor;
}

// The destination is left out on purpose of the key: a cell that only moves shows the same pixels,
// and a change of size is caught by the device width and height.
bool SamePlacement(const PhotoCellPlacement& a, const PhotoCellPlacement& b) {
    return a.turned == b.turned && EqualRect(&a.source, &b.source);
}

}  // namespace

// After this only 0, 1, 2 and 4 remain; for example -2 becomes 0 and 7 becomes 4.
int NormalisePhotoFit(int fitMode) {
    if (fitMode <= kPhotoStretch)
        return kPhotoStretch;
    if (fitMode >= 3)
        return kPhotoAtResolution;
    return fitMode;
}

PhotoCellPlacement PlacePhotoForCell(int pictureWidth, int pictureHeight, int fullWidth, int fullHeight,
                                     const RECT& cell, const PhotoCellStyle& style, float dpiX, float dpiY) {
    PhotoCellPlacement out;
    if (pictureWidth < 1 || pictureHeight < 1 || IsEmpty(cell))
        return out;
    // If either side is missing both are replaced, so the measured size never mixes the file's
    // width with the drawn picture's height.
    if (fullWidth < 1 || fullHeight < 1) {
        fullWidth = pictureWidth;
        fullHeight = pictureHeight;
    }
    out.turned = style.turnToFit && ShouldTurn(pictureWidth, pictureHeight, cell);
    // From here on the sides are those of the turned picture, so the source that comes back is in
    // turned pixels and PrepareCopy must map it back.
    const int pw = out.turned ? pictureHeight : pictureWidth;
    const int ph = out.turned ? pictureWidth : pictureHeight;
    const int fw = out.turned ? fullHeight : fullWidth;
    const int fh = out.turned ? fullWidth : fullHeight;
    const int fit = NormalisePhotoFit(style.fitMode);
    if (fit == kPhotoAtResolution) {
        // The photo's size on paper in points, then in surface units.
        const double dpi = std::max(1, style.printDpi);
        // The size on paper comes from the photo's full pixels, not from the picture drawn, so a
        // reduced picture prints equally large. 1800 pixels at 180 per inch are 720 points, or 960
        // units at 96 dpi with a factor of 1.
        const double pointsWide = fw / dpi * kPointsPerInch, pointsHigh = fh / dpi * kPointsPerInch;
        const double dw = pointsWide * dpiX / kPointsPerInch * style.xFactor;
        const double dh = pointsHigh * dpiY / kPointsPerInch * style.yFactor;
        const PhotoCellPlacement at = PlaceAtSize(pw, ph, dw, dh, cell, style.alignment);
        // Only the rectangles are taken over; assigning the whole result would lose the turned
        // flag set above.
        out.destination = at.destination;
        out.source = at.source;
        return out;
    }
    const combine::CellPlacement p = combine::PlacePhotoInCell(pw, ph, cell, fit, style.alignment);
    out.destination = p.destination;
    out.source = p.source;
    return out;
}

PhotoCellPlacement DrawPhotoInCell(Gdiplus::Graphics* g, const CImageBuffer& picture, int x, int y, int width,
                                   int height, const PhotoCellStyle& style, int fullWidth, int fullHeight,
                                   CellPhotoCopy* copy) {
    const RECT cell{x, y, x + width, y + height};
    if (!g || !picture.IsValid() || IsEmpty(cell))
        return {};
    const PhotoCellPlacement place = PlacePhotoForCell(picture.GetWidth(), picture.GetHeight(), fullWidth,
                                                       fullHeight, cell, style, g->GetDpiX(), g->GetDpiY());
    const RECT& d = place.destination;
    if (IsEmpty(d))
        return place;
    // The copy is made at the destination's size in device pixels, so the surface draws it about 1:1.
    Gdiplus::PointF corners[2] = {Gdiplus::PointF(float(d.left), float(d.top)),
                                  Gdiplus::PointF(float(d.right), float(d.bottom))};
    // The transform includes the page scale and zoom: 100 units at a zoom of 2 span 200 device
    // pixels. The absolute differences below cope with a mirrored axis.
    g->TransformPoints(Gdiplus::CoordinateSpaceDevice, Gdiplus::CoordinateSpaceWorld, corners, 2);
    const int partWidth = place.source.right - place.source.left;
    const int partHeight = place.source.bottom - place.source.top;
    int deviceWidth = std::max(1, int(std::lround(std::fabs(corners[1].X - corners[0].X))));
    int deviceHeight = std::max(1, int(std::lround(std::fabs(corners[1].Y - corners[0].Y))));
    // Enlarging is left to the surface: the copy never has more pixels than the part it shows.
    if (deviceWidth >= partWidth || deviceHeight >= partHeight) {
        // Both sides fall back together even if just one would grow: a 300 x 200 part shown on 400
        // x 100 device pixels is kept at 300 x 200.
        deviceWidth = partWidth;
        deviceHeight = partHeight;
    }
    CellPhotoCopy local;
    CellPhotoCopy& c = copy ? *copy : local;
    // The key holds the picture's address and size, not its contents, so pixels edited in place
    // look unchanged here until the caller resets the copy.
    if (!c.image || c.picture != &picture || c.pictureWidth != picture.GetWidth() ||
        c.pictureHeight != picture.GetHeight() || !SamePlacement(c.placement, place) ||
        c.width != deviceWidth || c.height != deviceHeight || !SameEffect(c.effect, style.effect)) {
        // The new image is built apart and the key is written only after it succeeds, so a failure
        // leaves the kept copy and its key matching each other.
        auto image = std::make_unique<CImageBuffer>();
        if (!PrepareCopy(picture, place, deviceWidth, deviceHeight, style.effect, *image))
            return {};
        c.picture = &picture;
        c.pictureWidth = picture.GetWidth();
        c.pictureHeight = picture.GetHeight();
        c.placement = place;
        c.width = deviceWidth;
        c.height = deviceHeight;
        c.effect = style.effect;
        c.image = std::move(image);
    }
    Gdiplus::Bitmap* bitmap = c.image->GetBitmap();
    if (!bitmap)
        return {};
    const Gdiplus::GraphicsState saved = g->Save();
    // Intersecting narrows a clip the caller has set instead of replacing it, and Restore brings
    // that clip back. Anything added between Save and Restore must not return early.
    g->IntersectClip(Gdiplus::Rect(x, y, width, height));
    g->DrawImage(bitmap, Gdiplus::RectF(float(d.left), float(d.top), float(d.right - d.left),
                                        float(d.bottom - d.top)));
    g->Restore(saved);
    return place;
}
