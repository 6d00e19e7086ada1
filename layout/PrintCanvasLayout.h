// The print canvas's arithmetic, free of windows: millimetres, points and page pixels, the grid of cells on
// a page, the free cells of the last page, the page's rectangle in the window and the window rectangle of a
// cell. Page pixels are device pixels of the printer's printable area; conversions round to nearest (MulDiv)
// and saturate instead of overflowing. A page metric of 0 or less converts everything to 0.
#pragma once

#include <vector>

#include "platform/system/PlatformTypes.h"

namespace printlayout {

inline constexpr double kMillimetresPerInch = 25.4;
inline constexpr double kMillimetresPerPoint = 25.4 / 72.0;
inline constexpr int kMaxGrid = 24;

// The printable area: millimetres and device pixels.
struct PageMetrics {
    int widthMM = 100;
    int heightMM = 100;
    int widthPx = 100;
    int heightPx = 100;

    bool IsEmpty() const { return widthMM <= 0 || heightMM <= 0 || widthPx <= 0 || heightPx <= 0; }
    int MmToPxX(int mm) const;
    int MmToPxY(int mm) const;
    int PxToMmX(int px) const;
    int PxToMmY(int px) const;
    // Vertical: Round(points x mm per point x height px / height mm).
    int PointsToPx(int points) const;
    // Dots per inch of the page along each axis (0 for an empty page).
    double DpiX() const;
    double DpiY() const;
};

enum LayoutMode { kFixedCellSize = 0, kFixedGrid = 1 };

struct GridParams {
    int mode = kFixedCellSize;
    int rows = 2;           // mode 1, 1..24
    int columns = 1;        // mode 1, 1..24
    int cellWidthMM = 45;   // mode 0
    int cellHeightMM = 45;  // mode 0
    int captionPoints = 0;  // 0: no caption band
    int gapXMM = 5;
    int gapYMM = 5;
};

// The cells of one page. A cell's row pitch holds the cell, its caption band under it and the gap.
struct Grid {
    int columns = 1;
    int rows = 1;
    int cellWidth = 1;
    int cellHeight = 1;
    int gapX = 0;
    int gapY = 0;
    int captionHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
    int effectiveWidthMM = 0;
    int effectiveHeightMM = 0;

    int PerPage() const { return columns * rows; }
    // Cell `index` of a page in row order (left, top, right, bottom in page pixels).
    RECT Cell(int index) const;
};

Grid ComputeGrid(const PageMetrics& page, const GridParams& params);

// ceiling(items / per page), at least 1.
int PageCount(int items, int perPage);

// The cells of `page` that hold no item: on the last page only, after its items; empty otherwise.
std::vector<RECT> EmptyCells(const Grid& grid, int itemCount, int page);

// The page's rectangle in a client area of width x height: the page's proportions, centred, at least 5
// pixels from each side. False for an empty client area or page.
bool PageRectInWindow(int clientWidth, int clientHeight, const PageMetrics& page, RECT& out);

// A rectangle in page pixels mapped to a surface: each x to x * sx + ox and each y to y * sy + oy,
// truncated toward zero.
RECT MapRect(const RECT& rect, double ox, double oy, double sx, double sy);

}  // namespace printlayout
