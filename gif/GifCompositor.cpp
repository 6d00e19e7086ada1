// The compositor: a frame fitted, anchored and painted over the background of the output canvas, with the
// shifts and fades the transitions are built from. All pixel work is on CImageBuffer rows.
#include "gif/GifCompositor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QImage>

#include "common/Numbers.h"
#include "gif/GifOutputSettings.h"
#include "platform/draw/DC.h"
#include "platform/draw/Gdiplus.h"

namespace {

// Paints GIF frames into ARGB pixel buffers: the picture is fitted to the output canvas, anchored,
// clipped and blended, with fades and selection marks laid over it. CGifFrame::Draw does the
// geometry and passes clipped boxes to FillBox, BlitPicture and DrawScaled, which rely on those
// boxes lying inside the surface. DrawTransition builds slides from two such draws and fades from
// one. The device context versions copy the screen area into a local buffer, compose there and
// copy the result back.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    // Right and bottom are exclusive. Boxes that do not meet intersect to an inverted box, which
    // this reports as empty, so callers can intersect first and test later.
    bool Empty() const { return right <= left || bottom <= top; }
    Box Intersect(const Box& o) const {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                std::min(bottom, o.bottom)};
    }
};

int RoundInt(double v) {
    return static_cast<int>(Round(v));
}

// Full alpha sends FillBox down its plain fill path, without blending.
std::uint32_t Opaque(COLORREF c) {
    return ColorRefToArgb(c, 255);
}

// Source-over of an opaque or translucent colour on an opaque-or-not pixel; alpha 255 replaces.
inline std::uint32_t Blend(std::uint32_t dst, std::uint32_t src) {
    const std::uint32_t a = src >> 24;
    if (a == 255)
        return src;
    if (a == 0)
        return dst;
    const std::uint32_t ia = 255 - a;
    // Red and blue are computed in one word, 16 bits apart. Each lane reaches at most 255 * 255 +
    // 128 = 65153, so nothing carries into its neighbour.
    const std::uint32_t rb = ((src & 0xFF00FF) * a + (dst & 0xFF00FF) * ia + 0x800080);
    const std::uint32_t g = ((src & 0x00FF00) * a + (dst & 0x00FF00) * ia + 0x008000);
    // Adding the high byte and shifting by 8 divides by 255 with rounding. White over black at
    // alpha 128 gives 32640 + 128 = 32768, plus 128 is 32896, and shifted that is 128.
    const std::uint32_t rbOut = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    const std::uint32_t gOut = ((g + ((g >> 8) & 0x00FF00)) >> 8) & 0x00FF00;
    const std::uint32_t da = dst >> 24;
    const std::uint32_t outA = a + ((da * ia + 127) / 255);
    return (std::min<std::uint32_t>(outA, 255) << 24) | rbOut | gOut;
}

// Rows are written without a bounds check, so the box must already be clipped to the surface.
void FillBox(CImageBuffer& surface, const Box& box, std::uint32_t argb) {
    if (box.Empty())
        return;
    const int width = box.right - box.left;
    if ((argb >> 24) == 255) {
        for (int y = box.top; y < box.bottom; ++y)
            std::fill_n(surface.GetRow(y) + box.left, width, argb);
        return;
    }
    if ((argb >> 24) == 0)
        return;
    for (int y = box.top; y < box.bottom; ++y) {
        std::uint32_t* row = surface.GetRow(y) + box.left;
        for (int x = 0; x < width; ++x)
            row[x] = Blend(row[x], argb);
    }
}

// Copies `picture` with its top-left corner at (x, y), blended by its alpha, within `clip`.
void BlitPicture(CImageBuffer& surface, const CImageBuffer& picture, int x, int y, const Box& clip) {
    const Box target = clip.Intersect({x, y, x + picture.GetWidth(), y + picture.GetHeight()});
    if (target.Empty())
        return;
    const int width = target.right - target.left;
    for (int row = target.top; row < target.bottom; ++row) {
        // Skips the rows and columns that were clipped away: a picture placed at x = -10 with the
        // clip starting at 0 is read from its column 10.
        const std::uint32_t* src = picture.GetRow(row - y) + (target.left - x);
        std::uint32_t* dst = surface.GetRow(row) + target.left;
        for (int i = 0; i < width; ++i) {
            const std::uint32_t s = src[i];
            dst[i] = (s >> 24) == 255 ? s : Blend(dst[i], s);
        }
    }
}

// The picture scaled to width x height with its top-left corner at (x, y), only the part inside `clip`
// computed: the visible part of the source is resampled to the visible part of the target.
void DrawScaled(CImageBuffer& surface, const CImageBuffer& picture, int x, int y, int width, int height,
                const Box& clip, bool smooth) {
    if (width < 1 || height < 1)
        return;
    const Box visible = clip.Intersect({x, y, x + width, y + height});
    if (visible.Empty())
        return;
    // Source pixels per target pixel, used both to find the visible source and to map it back.
    const double sx = double(picture.GetWidth()) / width;
    const double sy = double(picture.GetHeight()) / height;
    const Box bounds{0, 0, picture.GetWidth(), picture.GetHeight()};
    // A fully visible picture at its own size is copied directly, so it is not resampled.
    if (visible.left == x && visible.top == y && visible.right == x + width && visible.bottom == y + height &&
        width == picture.GetWidth() && height == picture.GetHeight()) {
        BlitPicture(surface, picture, x, y, clip);
        return;
    }
    // Source rectangle of the visible part, widened to whole pixels, then trimmed on the target side.
    const double fx0 = (visible.left - x) * sx, fy0 = (visible.top - y) * sy;
    const double fx1 = (visible.right - x) * sx, fy1 = (visible.bottom - y) * sy;
    // Rounding outwards keeps partly visible source pixels. For a picture 100 wide drawn 400 wide
    // at x = 0 and a clip from 150 to 250, the source range 37.5 to 62.5 becomes 37 to 63.
    Box source{static_cast<int>(std::floor(fx0)), static_cast<int>(std::floor(fy0)),
               static_cast<int>(std::ceil(fx1)), static_cast<int>(std::ceil(fy1))};
    // Floating-point error may push the ceiling one pixel past the picture, and QImage::copy would
    // fill that part with blank pixels.
    source = source.Intersect(bounds);
    if (source.Empty())
        return;
    // The target size of the whole-pixel source rectangle, placed so its pixels line up with the full scale.
    const int tx0 = x + RoundInt(source.left / sx), ty0 = y + RoundInt(source.top / sy);
    // Both edges are mapped from the full scale rather than adding a rounded width. The source
    // range 37 to 63 lands on 148 to 252, and the final blit trims it to the clip.
    const int tx1 = x + RoundInt(source.right / sx), ty1 = y + RoundInt(source.bottom / sy);
    if (tx1 <= tx0 || ty1 <= ty0)
        return;
    // Only the visible part of the source is copied and scaled.
    const QImage whole = picture.WrapAsQImage();
    const QImage scaled =
        whole.copy(QRect(source.left, source.top, source.right - source.left, source.bottom - source.top))
            .scaled(tx1 - tx0, ty1 - ty0, Qt::IgnoreAspectRatio,
                    smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    CImageBuffer part;
    if (scaled.isNull() || !part.CopyFromQImage(scaled))
        return;
    BlitPicture(surface, part, tx0, ty0, clip);
}

int FadeAlpha(int fade) {
    // MulDiv rounds to nearest, so a fade of 50 gives alpha 128; values outside 0 to 100 are
    // clamped.
    return MulDiv(std::clamp(fade, 0, 100), 255, 100);
}

}  // namespace

// Paints in layers whose order matters: selection border, background, picture, fade, selection
// tint. The returned rectangle is the whole canvas as placed in the target, not cut by the clip;
// it is empty when nothing could be drawn. A null state means the default one.
RECT CGifFrame::Draw(CImageBuffer& surface, int x, int y, int w, int h, const CFrameDrawState* state,
                     const RECT* clipRect) {
    const RECT none{0, 0, 0, 0};
    if (!owner || w < 1 || h < 1 || !surface.IsValid())
        return none;
    const CFrameDrawState plain;
    const CFrameDrawState& s = state ? *state : plain;
    const float ow = float(owner->GetOutputWidth()), oh = float(owner->GetOutputHeight());
    const float pw = float(picture.GetWidth()), ph = float(picture.GetHeight());
    if (ow <= 0 || oh <= 0 || pw <= 0 || ph <= 0)
        return none;

    // A 200 x 100 picture on a 100 x 100 canvas has ratios 0.5 and 1. Cover takes 1 and crops the
    // sides, inside takes 0.5 and gives 100 x 50. Modes not listed keep scale 1, and stretching
    // ignores it further down.
    const int fit = owner->GetFitMode();
    const float s1 = ow / pw, s2 = oh / ph;
    float scale = 1.0f;
    if (fit == CGifOutputSettings::kFitCover)
        scale = std::max(s1, s2);
    else if (fit == CGifOutputSettings::kFitInside)
        scale = std::min(s1, s2);
    else if (fit == CGifOutputSettings::kFitInsideNoEnlarge)
        scale = (pw > ow || ph > oh) ? std::min(s1, s2) : 1.0f;
    float dw = pw * scale, dh = ph * scale;
    float cw = ow, ch = oh;
    // The canvas is shrunk to fit the target but not enlarged, and the picture shrinks by the same
    // factor to keep its place on it. A 400 x 200 canvas in a 100 x 100 target gets k = 0.25 and
    // becomes 100 x 50.
    if (float(w) < ow || float(h) < oh) {
        const float k = std::min(float(w) / ow, float(h) / oh);
        cw *= k;
        ch *= k;
        dw *= k;
        dh *= k;
    }
    const float x0 = x + (w - cw) * gifmaker::kCentre, y0 = y + (h - ch) * gifmaker::kCentre;
    const RECT result{RoundInt(x0), RoundInt(y0), RoundInt(x0 + cw), RoundInt(y0 + ch)};

    Box clip{0, 0, surface.GetWidth(), surface.GetHeight()};
    if (clipRect)
        clip = clip.Intersect({clipRect->left, clipRect->top, clipRect->right, clipRect->bottom});
    // A filled box larger than the canvas by the border width on each side; the layers painted
    // next cover its middle. It may reach outside the w x h target, so it is cut only by the clip.
    if (s.selected) {
        const float b = float(s.borderWidth);
        const int bx = RoundInt(x0 - b), by = RoundInt(y0 - b);
        FillBox(surface, clip.Intersect({bx, by, bx + RoundInt(cw + 2 * b), by + RoundInt(ch + 2 * b)}),
                Opaque(RGB(128, 128, 192)));
    }
    // The picture and the fades are held to the canvas, so a shifted or cropped picture cannot
    // spill into the space around it.
    const Box canvas = clip.Intersect({result.left, result.top, result.right, result.bottom});
    const Box target = canvas.Intersect({x, y, x + w, y + h});
    // An overlay leaves out the background because it would erase the frame already painted
    // beneath it.
    if (!s.overlay)
        FillBox(surface, target, Opaque(owner->GetBackgroundColor()));

    // Shifts are percentages of the canvas as drawn, so a slide covers the same share of a
    // thumbnail as of a full-size frame: 30 on a width of 200 is 60 pixels.
    const int dx = s.shiftX ? MulDiv(static_cast<int>(cw), s.shiftX, 100) : 0;
    const int dy = s.shiftY ? MulDiv(static_cast<int>(ch), s.shiftY, 100) : 0;
    float px = x0 + dx, py = y0 + dy;
    int drawWidth = 0, drawHeight = 0;
    if (fit == CGifOutputSettings::kFitStretch) {
        drawWidth = RoundInt(cw);
        drawHeight = RoundInt(ch);
    } else {
        int anchor = owner->GetAnchor();
        if (anchor < 0 || anchor > 8)
            anchor = 4;
        // Anchors run row by row from the top left, so 5 is the right column of the middle row.
        // Under cover, cw - dw is negative and the anchor chooses what is cropped: a width of 200
        // on 100 moves by -100 in the right column and shows the right half.
        const int column = anchor % 3, row = anchor / 3;
        px += column == 1 ? (cw - dw) * gifmaker::kCentre : column == 2 ? cw - dw : 0.0f;
        py += row == 1 ? (ch - dh) * gifmaker::kCentre : row == 2 ? ch - dh : 0.0f;
        drawWidth = RoundInt(dw);
        drawHeight = RoundInt(dh);
    }
    const int left = RoundInt(px), top = RoundInt(py);
    // The blit cannot scale, so the cache is asked for at exactly the drawn size. If EnsureCache
    // fails, the picture is scaled directly instead.
    if (s.useCache && EnsureCache(drawWidth, drawHeight))
        BlitPicture(surface, cache, left, top, canvas);
    else
        DrawScaled(surface, picture, left, top, drawWidth, drawHeight, canvas,
                   fit != CGifOutputSettings::kFitStretch);

    // One fade applies at most, the background colour before black before white. At 100 its alpha
    // is 255 and the picture is fully covered.
    if (s.colorFade > 0)
        FillBox(surface, canvas, ColorRefToArgb(owner->GetBackgroundColor(), FadeAlpha(s.colorFade)));
    else if (s.blackFade > 0)
        FillBox(surface, canvas, std::uint32_t(FadeAlpha(s.blackFade)) << 24);
    else if (s.whiteFade > 0)
        FillBox(surface, canvas, (std::uint32_t(FadeAlpha(s.whiteFade)) << 24) | 0xFFFFFF);
    // Painted last so that the translucent tint, alpha 64 of 255, also colours the picture.
    if (s.selected)
        FillBox(surface, target, 0x408080FFu);
    return result;
}

RECT CGifFrame::Draw(CDC* dc, int x, int y, int w, int h, const CFrameDrawState* state) {
    const RECT none{0, 0, 0, 0};
    if (!dc || w < 1 || h < 1)
        return none;
    // The target and the selection border around it are composed in a picture of their own, which starts as
    // a copy of what the device context shows there.
    const int margin = state && state->selected ? std::max(0, state->borderWidth) : 0;
    CImageBuffer local;
    if (!local.Create(w + 2 * margin, h + 2 * margin))
        return none;
    QImage image = local.WrapAsQImage();
    CDC localDc(&image);
    // Translucent pixels and areas the canvas leaves free need the present screen content beneath
    // them, so it is copied in before drawing.
    localDc.BitBlt(0, 0, local.GetWidth(), local.GetHeight(), dc, x - margin, y - margin, SRCCOPY);
    RECT drawn = Draw(local, margin, margin, w, h, state);
    // Returns before the copy back, leaving the device context as it was.
    if (drawn.right <= drawn.left)
        return none;
    dc->BitBlt(x - margin, y - margin, local.GetWidth(), local.GetHeight(), &localDc, 0, 0, SRCCOPY);
    // Local position margin stands for x on the device, so the result moves by x - margin and y -
    // margin.
    OffsetRect(&drawn, x - margin, y - margin);
    return drawn;
}

namespace gifmaker {

// Gives -1 for an empty list, so callers must rule that out before indexing. Negative indices are
// mirrored: with 5 frames, 7 gives 2 and -1 gives 1. Widening to long long keeps the absolute
// value of the smallest int from overflowing.
int WrapFrameIndex(int index, int count) {
    if (count <= 0)
        return -1;
    return static_cast<int>(std::llabs(static_cast<long long>(index)) % count);
}

void DrawTransition(CImageBuffer& surface, int x, int y, int w, int h,
                    const std::vector<std::unique_ptr<CGifFrame>>& frames, int index, int progress,
                    Gdiplus::Brush* texture) {
    if (!surface.IsValid() || w < 1 || h < 1)
        return;
    if (texture) {
        QImage image = surface.WrapAsQImage();
        Gdiplus::Graphics graphics(&image);
        graphics.FillRectangle(texture, x, y, w, h);
    }
    const int count = static_cast<int>(frames.size());
    if (count == 0)
        return;
    CGifFrame& current = *frames[WrapFrameIndex(index, count)];
    // The last frame is followed by frame 0, so its transition leads back to the start of the
    // loop; a single frame is its own successor.
    CGifFrame& next = *frames[WrapFrameIndex(WrapFrameIndex(index, count) + 1, count)];
    CFrameDrawState state;
    state.useCache = true;
    const RECT clip{x, y, x + w, y + h};
    // Tested before the transition type, so at 100 the next frame shows even when the current one
    // has no transition.
    if (progress >= 100) {
        next.Draw(surface, x, y, w, h, &state, &clip);
        return;
    }
    if (current.GetTransition() == CGifFrame::kNoTransition || progress <= 0) {
        current.Draw(surface, x, y, w, h, &state, &clip);
        return;
    }
    const int p = progress;
    CFrameDrawState second = state;
    // Both frames share the canvas during a slide, so the second must not repaint the background
    // over the first.
    second.overlay = true;
    // The two shifts differ by 100, one whole canvas, so the frames stay edge to edge. At 30 a
    // slide up moves the current frame to -30 and the next to 70.
    switch (current.GetTransition()) {
        case CGifFrame::kSlideUp:
            state.shiftY = -p;
            second.shiftY = 100 - p;
            break;
        case CGifFrame::kSlideDown:
            state.shiftY = p;
            second.shiftY = p - 100;
            break;
        case CGifFrame::kSlideLeft:
            state.shiftX = -p;
            second.shiftX = 100 - p;
            break;
        case CGifFrame::kSlideRight:
            state.shiftX = p;
            second.shiftX = p - 100;
            break;
        default: {
            // A fade draws one frame with its background: the current one fading out, then the next fading
            // in.
            const bool first = p <= 50;
            // The fade climbs to 100 at the midpoint and falls again: 25 gives 50, 50 gives 100,
            // 75 gives 50. The frames change places between 50 and 51, where the covering colour
            // hides the switch almost completely.
            const int fade = first ? 2 * p : 2 * (100 - p);
            CFrameDrawState one;
            one.useCache = true;
            if (current.GetTransition() == CGifFrame::kFadeBackground)
                one.colorFade = fade;
            else if (current.GetTransition() == CGifFrame::kFadeBlack)
                one.blackFade = fade;
            else
                one.whiteFade = fade;
            (first ? current : next).Draw(surface, x, y, w, h, &one, &clip);
            return;
        }
    }
    // The current frame goes first because it lays the background that the overlay relies on.
    current.Draw(surface, x, y, w, h, &state, &clip);
    next.Draw(surface, x, y, w, h, &second, &clip);
}

void DrawTransition(CDC* dc, int x, int y, int w, int h,
                    const std::vector<std::unique_ptr<CGifFrame>>& frames, int index, int progress,
                    Gdiplus::Brush* texture) {
    if (!dc || w < 1 || h < 1)
        return;
    CImageBuffer local;
    if (!local.Create(w, h))
        return;
    // The texture is laid in the device context's own coordinates, so neighbouring fills line up.
    if (texture) {
        Gdiplus::Graphics graphics(dc);
        graphics.FillRectangle(texture, x, y, w, h);
    }
    QImage image = local.WrapAsQImage();
    CDC localDc(&image);
    // Runs after the texture fill so that the local copy already contains it; the inner call
    // therefore gets a null texture.
    localDc.BitBlt(0, 0, w, h, dc, x, y, SRCCOPY);
    DrawTransition(local, 0, 0, w, h, frames, index, progress, nullptr);
    dc->BitBlt(x, y, w, h, &localDc, 0, 0, SRCCOPY);
}

// Uses the same shrink-to-fit as CGifFrame::Draw, with rect relative to the box. A 400 x 200
// output in a 100 x 100 box is 100 x 50. On false, rect is left untouched.
bool GetCanvasBox(const CGifOutputSettings& settings, int boxWidth, int boxHeight, RECT& rect) {
    const int ow = settings.GetOutputWidth(), oh = settings.GetOutputHeight();
    if (boxWidth <= 0 || boxHeight <= 0 || ow <= 0 || oh <= 0)
        return false;
    float cw = float(ow), ch = float(oh);
    if (boxWidth < ow || boxHeight < oh) {
        const float k = std::min(float(boxHeight) / oh, float(boxWidth) / ow);
        cw *= k;
        ch *= k;
    }
    const float ox = (boxWidth - cw) * kCentre, oy = (boxHeight - ch) * kCentre;
    // These casts cut off fractions while Draw rounds, so an edge may differ from the painted
    // canvas by a pixel.
    rect = RECT{static_cast<LONG>(ox), static_cast<LONG>(oy), static_cast<LONG>(ox + cw),
                static_cast<LONG>(oy + ch)};
    return true;
}

}  // namespace gifmaker
