// The combine canvas's layout, cell placement, scrolling and reordering arithmetic.
#include "layout/CombineLayout.h"

#include <algorithm>
#include <cstdint>

#include "platform/window/Messages.h"

namespace combine {

namespace {

// A 64-bit MulDiv rounding half away from zero, as the 32-bit one does, for sums that may pass 32 bits.
std::int64_t MulDiv64(std::int64_t number, std::int64_t numerator, std::int64_t denominator) {
    // The sign is taken off first and put back at the end, so that adding half the denominator
    // rounds both signs alike: -3 * 1 / 2 becomes (3 + 1) / 2 = 2, returned as -2. The denominator
    // must not be zero.
    std::int64_t product = number * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    if (product < 0)
        product = -product;
    if (denominator < 0)
        denominator = -denominator;
    const std::int64_t q = (product + denominator / 2) / denominator;
    return negative ? -q : q;
}

// Positions are clamped this far beyond the largest picture, so that nothing below overflows 32 bits.
constexpr std::int64_t kCoordinateLimit = kMaxPictureSide;

std::int64_t Bound(std::int64_t v) {
    // Four times the limit is 4194304 either way, which fits a LONG with room to spare for later
    // additions.
    return std::clamp<std::int64_t>(v, -kCoordinateLimit * 4, kCoordinateLimit * 4);
}

RECT MakeRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    // Each edge is clamped on its own, and the far edges are taken from the unclamped x + w and y
    // + h, so the sums have to be made in 64 bits before the cast.
    return RECT{static_cast<LONG>(Bound(x)), static_cast<LONG>(Bound(y)), static_cast<LONG>(Bound(x + w)),
                static_cast<LONG>(Bound(y + h))};
}

std::int64_t Aligned(std::int64_t origin, std::int64_t room, std::int64_t size, int align) {
    // Any value other than start or end centres. With origin 10, room 100 and size 40 the start
    // gives 10, the centre 40 and the end 70. LayoutPhotos uses this to place a photo,
    // PlacePhotoInCell also to choose the cropped part.
    if (align == kAlignStart)
        return origin;
    if (align == kAlignEnd)
        return origin + room - size;
    return origin + (room - size) / 2;
}

// A photo's size after the scale. The sides are held in 64 bits so that areas and running sums of
// them do not overflow.
struct Scaled {
    std::int64_t w = 1;
    std::int64_t h = 1;
};

}  // namespace

SIZE ScaledPhotoSize(int width, int height, int scale) {
    // The floor of 1 matters for small photos: 1 pixel at 30 percent rounds to 0 and would later
    // be a zero divisor in LayoutPhotos.
    const std::int64_t w = std::max<std::int64_t>(1, MulDiv64(width, scale, 100));
    const std::int64_t h = std::max<std::int64_t>(1, MulDiv64(height, scale, 100));
    return SIZE{static_cast<LONG>(std::min<std::int64_t>(w, kCoordinateLimit)),
                static_cast<LONG>(std::min<std::int64_t>(h, kCoordinateLimit))};
}

LayoutResult LayoutPhotos(const LayoutParams& p, const std::vector<SIZE>& photoSizes) {
    LayoutResult result;
    const std::int64_t n = static_cast<std::int64_t>(photoSizes.size());
    if (n == 0)
        return result;
    // The rectangles are made before the sizes are checked, so a failed result still has one zero
    // rectangle per photo and callers can index it.
    result.rects.assign(photoSizes.size(), RECT{});
    for (const SIZE& s : photoSizes) {
        if (s.cx < 1 || s.cy < 1) {
            result.failed = true;
            return result;
        }
    }
    std::vector<Scaled> sizes;
    sizes.reserve(photoSizes.size());
    for (const SIZE& s : photoSizes) {
        const SIZE scaled = ScaledPhotoSize(s.cx, s.cy, p.scale);
        sizes.push_back({scaled.cx, scaled.cy});
    }
    const std::int64_t margin = p.margin;
    const std::int64_t gap = p.gap;
    const std::int64_t caption = p.captionHeight;
    std::int64_t pictureWidth = 0;
    std::int64_t pictureHeight = 0;

    // Stack and strip share one algorithm with the axes exchanged: "along" is the side all photos
    // have in common, "across" the side that adds up from photo to photo.
    if (p.mode == kStack || p.mode == kStrip) {
        const bool stack = p.mode == kStack;
        auto along = [&](const Scaled& s) { return stack ? s.w : s.h; };  // the common side
        auto across = [&](const Scaled& s) { return stack ? s.h : s.w; };
        std::int64_t first = along(sizes[0]);
        std::int64_t largest = first;
        std::int64_t smallest = first;
        for (const Scaled& s : sizes) {
            largest = std::max(largest, along(s));
            smallest = std::min(smallest, along(s));
        }
        std::int64_t common = 0;
        // Under the own-size rule the largest side is only the room in which narrower photos are
        // aligned. A fixed size is taken as given, without the scale, and an unknown rule counts
        // as smallest.
        switch (p.sizeRule) {
            case kFixedSize: common = std::max(1, stack ? p.fixedWidth : p.fixedHeight); break;
            case kOwnSize:
            case kLargest: common = largest; break;
            case kFirstPhoto: common = first; break;
            default: common = smallest; break;
        }
        common = std::min(common, kCoordinateLimit);
        const int align = stack ? p.hAlign : p.vAlign;
        std::int64_t pos = margin;
        std::int64_t sum = 0;
        for (size_t i = 0; i < sizes.size(); ++i) {
            std::int64_t a = along(sizes[i]);
            std::int64_t b = across(sizes[i]);
            // The other side follows in proportion: a 300 x 200 photo in a stack 150 wide becomes
            // 150 x 100. Under the own-size rule both sides stay as scaled.
            if (p.sizeRule != kOwnSize) {
                b = std::min(MulDiv64(b, common, a), kCoordinateLimit);
                a = common;
            }
            const std::int64_t offset = Aligned(margin, common, a, align);
            result.rects[i] = stack ? MakeRect(offset, pos, a, b) : MakeRect(pos, offset, b, a);
            // The position is bounded after every photo, while sum stays exact; the picture's
            // length comes from sum, so the limit check below sees the true length. A stack leaves
            // caption room after each photo, a strip once under the whole row.
            pos = Bound(pos + b + gap + (stack ? caption : 0));
            sum += b + (stack ? caption : 0);
        }
        // Three photos of 100 with margin 5 and gap 10 give 10 + 300 + 20 = 330. The maximum keeps
        // a negative gap from making the length less than 1.
        const std::int64_t length = std::max<std::int64_t>(1, 2 * margin + sum + (n - 1) * gap);
        if (stack) {
            result.cellWidth = static_cast<int>(common);
            pictureWidth = common + 2 * margin;
            pictureHeight = length;
        } else {
            result.cellHeight = static_cast<int>(common);
            pictureWidth = length;
            pictureHeight = common + 2 * margin + caption;
        }
    } else {
        const Scaled& first = sizes[0];
        std::int64_t maxW = first.w, minW = first.w, maxH = first.h, minH = first.h;
        // Indices, not areas, are kept because the cell takes both sides from the same photo. The
        // comparisons are strict, so the earliest of equal areas wins.
        size_t largestArea = 0, smallestArea = 0;
        for (size_t i = 0; i < sizes.size(); ++i) {
            const Scaled& s = sizes[i];
            maxW = std::max(maxW, s.w);
            minW = std::min(minW, s.w);
            maxH = std::max(maxH, s.h);
            minH = std::min(minH, s.h);
            const std::int64_t area = s.w * s.h;
            if (area > sizes[largestArea].w * sizes[largestArea].h)
                largestArea = i;
            if (area < sizes[smallestArea].w * sizes[smallestArea].h)
                smallestArea = i;
        }
        std::int64_t cw = 0, ch = 0;
        switch (p.sizeRule) {
            case kFixedSize:
                cw = std::max(1, p.fixedWidth);
                ch = std::max(1, p.fixedHeight);
                break;
            case kOwnSize:
                // Width and height may come from different photos: 300 x 100 and 100 x 200 need a
                // 300 x 200 cell, where the largest-photo rule would give 300 x 100.
                cw = maxW;
                ch = maxH;
                break;
            case kFirstPhoto:
                cw = first.w;
                ch = first.h;
                break;
            case kLargest:
                cw = sizes[largestArea].w;
                ch = sizes[largestArea].h;
                break;
            default:
                cw = sizes[smallestArea].w;
                ch = sizes[smallestArea].h;
                break;
        }
        cw = std::min(cw, kCoordinateLimit);
        ch = std::min(ch, kCoordinateLimit);
        result.cellWidth = static_cast<int>(cw);
        result.cellHeight = static_cast<int>(ch);
        // No more columns than photos, so three photos with five columns asked for make a picture
        // three cells wide. The rows round up: 7 photos in 3 columns take (7 + 2) / 3 = 3.
        const std::int64_t cols = std::clamp<std::int64_t>(p.columns, 1, n);
        const std::int64_t rows = (n + cols - 1) / cols;
        for (size_t i = 0; i < sizes.size(); ++i) {
            const std::int64_t c = static_cast<std::int64_t>(i) % cols;
            const std::int64_t r = static_cast<std::int64_t>(i) / cols;
            const std::int64_t x0 = margin + c * (cw + gap);
            const std::int64_t y0 = margin + r * (caption + ch + gap);
            // Only under the own-size rule is the rectangle the photo itself. Otherwise it is the
            // whole cell, and PlacePhotoInCell works out how a photo sits in such a cell.
            if (p.sizeRule == kOwnSize) {
                const Scaled& s = sizes[i];
                result.rects[i] =
                    MakeRect(Aligned(x0, cw, s.w, p.hAlign), Aligned(y0, ch, s.h, p.vAlign), s.w, s.h);
            } else {
                result.rects[i] = MakeRect(x0, y0, cw, ch);
            }
        }
        // Every column brings a gap, and the one after the last is taken off again. The maximum
        // applies before the margins are added, so only a negative margin can bring the side below
        // 1.
        pictureWidth = std::max<std::int64_t>(1, cols * (cw + gap) - gap) + 2 * margin;
        pictureHeight = std::max<std::int64_t>(1, rows * (caption + ch + gap) - gap) + 2 * margin;
    }

    // A picture beyond the limit (or a margin so negative that nothing is left) fails instead of wrapping.
    if (pictureWidth > kMaxPictureSide || pictureHeight > kMaxPictureSide || pictureWidth < 1 ||
        pictureHeight < 1) {
        result.failed = true;
        // Rectangles already placed are wiped. The picture size still has its initial 0, but the
        // cell size stored above stays.
        result.rects.assign(photoSizes.size(), RECT{});
        return result;
    }
    result.pictureWidth = static_cast<int>(pictureWidth);
    result.pictureHeight = static_cast<int>(pictureHeight);
    return result;
}

CellPlacement PlacePhotoInCell(int photoWidth, int photoHeight, const RECT& cell, int fitMode, int alignCode) {
    CellPlacement out;
    const std::int64_t cw = std::max<LONG>(0, cell.right - cell.left);
    const std::int64_t ch = std::max<LONG>(0, cell.bottom - cell.top);
    const std::int64_t pw = std::max(1, photoWidth);
    const std::int64_t ph = std::max(1, photoHeight);
    out.source = RECT{0, 0, static_cast<LONG>(pw), static_cast<LONG>(ph)};
    // The code is taken apart into column and row: 5 is end (5 % 3 = 2) and centre (5 / 3 = 1).
    // The clamp turns the negative remainder of a negative code into start.
    const int hAlign = std::clamp(alignCode % 3, 0, 2);
    const int vAlign = std::clamp(alignCode / 3, 0, 2);
    // An empty cell leaves here too, since the divisions by cw and ch and the clamps to 1..cw and
    // 1..ch below need both to be at least 1.
    if (fitMode == kFitStretch || cw == 0 || ch == 0) {
        out.destination = cell;
        return out;
    }
    if (fitMode == kFitCover) {
        // The largest part of the photo in the cell's proportions, chosen by the alignment.
        std::int64_t sw = pw, sh = MulDiv64(pw, ch, cw);
        // The full width is tried first. For a 400 x 300 photo in a square cell that asks for 400
        // rows, so the height becomes 300 and the width 300; centred, the source runs from x 50 to
        // 350.
        if (sh > ph) {
            sh = ph;
            sw = std::clamp<std::int64_t>(MulDiv64(ph, cw, ch), 1, pw);
        }
        sh = std::max<std::int64_t>(1, sh);
        const std::int64_t sx = Aligned(0, pw, sw, hAlign);
        const std::int64_t sy = Aligned(0, ph, sh, vAlign);
        out.source = RECT{static_cast<LONG>(sx), static_cast<LONG>(sy), static_cast<LONG>(sx + sw),
                          static_cast<LONG>(sy + sh)};
        out.destination = cell;
        return out;
    }
    std::int64_t w = cw, h = MulDiv64(ph, cw, pw);
    // The cell's full width is tried first, then its full height: 400 x 200 in a 100 x 100 cell
    // gives 100 x 50, while 200 x 400 would be 200 high and so becomes 50 x 100.
    if (h > ch) {
        h = ch;
        w = MulDiv64(pw, ch, ph);
    }
    if (fitMode == kFitInsideNoEnlarge && pw <= cw && ph <= ch) {
        w = pw;
        h = ph;
    }
    // A very long, thin photo can round to 0 on its short side; it keeps at least one pixel.
    w = std::clamp<std::int64_t>(w, 1, cw);
    h = std::clamp<std::int64_t>(h, 1, ch);
    const std::int64_t x = Aligned(cell.left, cw, w, hAlign);
    const std::int64_t y = Aligned(cell.top, ch, h, vAlign);
    out.destination = RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + w),
                           static_cast<LONG>(y + h)};
    return out;
}

int ScrollAxis::View() const {
    return std::max(1, MulDiv(client, 100, std::max(1, zoom)));
}

int ScrollAxis::Margin() const {
    return std::max(1, MulDiv(15, 100, std::max(1, zoom)));
}

int ScrollAxis::Room() const {
    return std::max(1, MulDiv(30, 100, std::max(1, zoom)));
}

bool ScrollAxis::NeedsBar() const {
    // Added in 64 bits, as picture plus room may pass the int range. At 100 percent a client of
    // 500 needs the bar once the picture exceeds 470.
    return static_cast<std::int64_t>(View()) < static_cast<std::int64_t>(Room()) + picture;
}

int ScrollAxis::Smallest() const {
    return -Margin();
}

int ScrollAxis::Largest() const {
    // With picture 1000, view 400 and margin 15 this is 615, so the view ends 15 past the picture.
    // The maximum keeps the range in order, which std::clamp requires.
    return std::max(Smallest(), picture + Margin() - View());
}

int ScrollAxis::Clamp(int position) const {
    if (!NeedsBar())
        return (picture - View()) / 2;
    return std::clamp(position, Smallest(), Largest());
}

int ScrollAxis::Reset() const {
    const int view = View();
    // Differs from Clamp where the picture just fits: 480 in a view of 500 still needs the bar,
    // yet starts centred at -10. A larger picture starts at 0, without the margin before it.
    return picture < view ? -((view - picture) / 2) : 0;
}

int ScrollAxis::Scroll(int position, int code, int trackPosition, int lines) const {
    lines = std::clamp(lines, 1, 32);
    // A line is 32 window pixels, turned into picture pixels: 16 at 200 percent.
    const int step = std::max(1, MulDiv(32, 100, std::max(1, zoom))) * lines;
    std::int64_t next = position;
    switch (code) {
        case SB_LINEUP: next = std::int64_t(position) - step; break;
        case SB_LINEDOWN: next = std::int64_t(position) + step; break;
        case SB_PAGEUP: next = std::int64_t(position) - View(); break;
        case SB_PAGEDOWN: next = std::int64_t(position) + View(); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: next = trackPosition; break;
        case SB_TOP: next = Smallest(); break;
        case SB_BOTTOM: next = Largest(); break;
        default: return position;
    }
    // The steps are added in 64 bits and clamped before the cast, so a position near the int
    // limits cannot wrap. Unlike Clamp, this applies the range even when no bar is needed.
    return static_cast<int>(std::clamp<std::int64_t>(next, Smallest(), Largest()));
}

ScrollBarSettings GetScrollBarSettings(const ScrollAxis& axis, int position) {
    ScrollBarSettings s;
    s.shown = axis.NeedsBar();
    s.page = axis.View();
    s.minimum = axis.Smallest();
    // Windows stops the thumb at maximum - page + 1. For Largest() 615 and a page of 400 the
    // maximum is 1014, and the thumb stops at 615.
    s.maximum = axis.Largest() + s.page - 1;
    s.position = position;
    return s;
}

std::vector<int> NormaliseIndices(const std::vector<int>& indices, int count) {
    std::vector<int> out;
    out.reserve(indices.size());
    for (int i : indices)
        if (i >= 0 && i < count)
            out.push_back(i);
    // std::unique drops only neighbours, so the sort must come first: {4, 1, 4, 9} with count 5
    // becomes {1, 4}. The move and remove templates rely on this order when they erase from the
    // back.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace combine
