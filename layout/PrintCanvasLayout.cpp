// The print canvas's grid of cells in page pixels.
#include "layout/PrintCanvasLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace printlayout {

namespace {

// Page sizes stay far below this; larger values saturate so no sum of a few of them overflows.
constexpr std::int64_t kLargest = std::int64_t(1) << 28;

// v * numerator / denominator rounded half away from zero, saturated to +-kLargest; 0 for a denominator
// or numerator of 0 or less.
int Convert(int v, int numerator, int denominator) {
    // A scale that cannot be formed gives 0 here, before the division below could meet a zero
    // denominator.
    if (numerator <= 0 || denominator <= 0)
        return 0;
    const std::int64_t product = std::int64_t(v) * numerator;
    // Adding half the denominator to the absolute value makes both signs round alike: -5 * 3 / 2
    // has product -15, magnitude (15 + 1) / 2 = 8 and result -8.
    const std::int64_t magnitude = ((product < 0 ? -product : product) + denominator / 2) / denominator;
    const std::int64_t q = product < 0 ? -magnitude : magnitude;
    return int(std::clamp(q, -kLargest, kLargest));
}

int Clamp64(std::int64_t v) {
    return int(std::clamp(v, -kLargest, kLargest));
}

}  // namespace

int PageMetrics::MmToPxX(int mm) const {
    return IsEmpty() ? 0 : Convert(mm, widthPx, widthMM);
}

int PageMetrics::MmToPxY(int mm) const {
    return IsEmpty() ? 0 : Convert(mm, heightPx, heightMM);
}

int PageMetrics::PxToMmX(int px) const {
    return IsEmpty() ? 0 : Convert(px, widthMM, widthPx);
}

int PageMetrics::PxToMmY(int px) const {
    return IsEmpty() ? 0 : Convert(px, heightMM, heightPx);
}

// Works in double because the millimetres per point are fractional, then rounds half away from
// zero and saturates as Convert does. Points use the vertical resolution, so text height follows
// the page's y axis.
int PageMetrics::PointsToPx(int points) const {
    if (IsEmpty())
        return 0;
    const double v = points * kMillimetresPerPoint * heightPx / heightMM;
    const double rounded = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    return int(std::clamp<double>(rounded, -double(kLargest), double(kLargest)));
}

double PageMetrics::DpiX() const {
    return IsEmpty() ? 0.0 : widthPx * kMillimetresPerInch / widthMM;
}

double PageMetrics::DpiY() const {
    return IsEmpty() ? 0.0 : heightPx * kMillimetresPerInch / heightMM;
}

// With 3 columns, index 4 lands in column 1 of row 1. The row pitch includes the caption band but
// the returned bottom does not, so the caption's space starts right at the cell's bottom edge.
RECT Grid::Cell(int index) const {
    const int c = index % std::max(1, columns);
    const int r = index / std::max(1, columns);
    const int left = Clamp64(offsetX + std::int64_t(c) * (cellWidth + gapX));
    const int top = Clamp64(offsetY + std::int64_t(r) * (cellHeight + gapY + captionHeight));
    return RECT{left, top, Clamp64(std::int64_t(left) + cellWidth), Clamp64(std::int64_t(top) + cellHeight)};
}

Grid ComputeGrid(const PageMetrics& page, const GridParams& params) {
    Grid g;
    // An empty page counts as 0 x 0. The floors of 1 on cell sizes and counts below then still
    // give a grid of one or more cells and keep every divisor above 0.
    const int width = std::max(0, page.IsEmpty() ? 0 : page.widthPx);
    const int height = std::max(0, page.IsEmpty() ? 0 : page.heightPx);
    g.captionHeight = params.captionPoints > 0 ? std::max(0, page.PointsToPx(params.captionPoints + 2)) : 0;
    g.gapX = std::max(0, page.MmToPxX(params.gapXMM));
    g.gapY = std::max(0, page.MmToPxY(params.gapYMM));
    if (params.mode == kFixedGrid) {
        g.columns = std::clamp(params.columns, 1, kMaxGrid);
        g.rows = std::clamp(params.rows, 1, kMaxGrid);
        // Each column gives up a whole gap, though only columns - 1 gaps lie between cells. Width
        // 1000 with 2 columns and a gap of 20 gives cells of 480 and 980 used, and the spare 20
        // becomes a margin of 10 on each side.
        g.cellWidth = std::max(1, width / g.columns - g.gapX);
        g.cellHeight = std::max(1, height / g.rows - g.gapY - g.captionHeight);
        g.effectiveWidthMM = page.PxToMmX(g.cellWidth);
        g.effectiveHeightMM = page.PxToMmY(g.cellHeight);
    } else {
        g.cellWidth = std::max(1, page.MmToPxX(params.cellWidthMM));
        g.cellHeight = std::max(1, page.MmToPxY(params.cellHeightMM));
        // n cells need n * cell + (n - 1) * gap, so adding one gap to the width makes the division
        // exact: width 1000, cell 300 and gap 50 give 1050 / 350 = 3 columns. At least one column
        // remains even when the cell is wider than the page.
        g.columns = int(std::clamp<std::int64_t>(
            (std::int64_t(width) + g.gapX) / (std::int64_t(g.cellWidth) + g.gapX), 1, kLargest));
        g.rows = int(std::clamp<std::int64_t>(
            (std::int64_t(height) + g.gapY) / (std::int64_t(g.cellHeight) + g.gapY + g.captionHeight), 1,
            kLargest));
        g.effectiveWidthMM = params.cellWidthMM;
        g.effectiveHeightMM = params.cellHeightMM;
    }
    const std::int64_t usedX = std::int64_t(g.columns) * g.cellWidth + std::int64_t(g.columns - 1) * g.gapX;
    const std::int64_t usedY = std::int64_t(g.rows) * (std::int64_t(g.cellHeight) + g.captionHeight) +
                               std::int64_t(g.rows - 1) * g.gapY;
    // Centres the used block. A block larger than the page starts at 0 instead of at a negative
    // offset.
    g.offsetX = Clamp64(std::max<std::int64_t>(0, (width - usedX) / 2));
    g.offsetY = Clamp64(std::max<std::int64_t>(0, (height - usedY) / 2));
    return g;
}

int PageCount(int items, int perPage) {
    if (items <= 0 || perPage <= 0)
        return 1;
    // 7 items at 3 per page give (7 + 2) / 3 = 3 pages. The sum is 64-bit because it could pass
    // the int range.
    return int((std::int64_t(items) + perPage - 1) / perPage);
}

std::vector<RECT> EmptyCells(const Grid& grid, int itemCount, int page) {
    std::vector<RECT> cells;
    const int perPage = grid.PerPage();
    const int pages = PageCount(itemCount, perPage);
    // A last page that is exactly full leaves here, since the remainder below would be 0 and would
    // list its cells as free. With 0 items the single page passes and all its cells are free.
    if (page != pages - 1 || std::int64_t(itemCount) >= std::int64_t(pages) * perPage)
        return cells;
    for (int k = std::max(0, itemCount) % perPage; k < perPage; ++k)
        cells.push_back(grid.Cell(k));
    return cells;
}

bool PageRectInWindow(int clientWidth, int clientHeight, const PageMetrics& page, RECT& out) {
    if (clientWidth <= 0 || clientHeight <= 0 || page.widthPx <= 0 || page.heightPx <= 0)
        return false;
    const int availableWidth = std::max(1, clientWidth - 10);
    const int availableHeight = std::max(1, clientHeight - 10);
    // Each side is fitted against the other and the smaller result wins. A 410 x 310 client leaves
    // 400 x 300; a 2000 x 1000 page would be 600 wide at full height and 200 high at full width,
    // so it becomes 400 x 200 at (5, 55).
    const int fitWidth = Convert(availableHeight, page.widthPx, page.heightPx);
    const int fitHeight = Convert(availableWidth, page.heightPx, page.widthPx);
    const int width = std::min(availableWidth, fitWidth);
    const int height = std::min(availableHeight, fitHeight);
    const int left = (clientWidth - width) / 2;
    const int top = (clientHeight - height) / 2;
    out = RECT{left, top, left + width, top + height};
    return true;
}

RECT MapRect(const RECT& r, double ox, double oy, double sx, double sy) {
    // The clamp comes before the cast because converting an out-of-range double to an integer is
    // undefined.
    auto trunc = [](double v) {
        return LONG(std::clamp(std::trunc(v), double(std::numeric_limits<int>::min()),
                               double(std::numeric_limits<int>::max())));
    };
    return RECT{trunc(r.left * sx + ox), trunc(r.top * sy + oy), trunc(ox + sx * r.right),
                trunc(oy + sy * r.bottom)};
}

}  // namespace printlayout
