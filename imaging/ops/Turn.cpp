// Quarter turns and mirrors. Turns that swap the sides copy in 32 x 32 tiles so both the reads and the writes
// stay in cache; mirrors work in place.
#include <algorithm>

#include "imaging/Parallel.h"
#include "imaging/ops/Operations.h"

namespace imaging::ops {

namespace {

// Rearranges a picture by quarter turns and mirrors. TurnImage picks the way: turns that swap the
// sides go through SwapSides, which fills a new buffer from a map of target to source coordinates
// and swaps it in, so a failed allocation leaves the picture as it was. The other turns combine
// MirrorRows and SwapRows on the picture's own rows and need no second buffer. Parallel bands
// write separate rows, so they need no locks.
constexpr int kTile = 32;

// target(x', y') = source(x, y) where (x, y) = map(x', y') over the target's tiles.
template <class Map>
bool SwapSides(CImageBuffer& image, Map map) {
    const int sw = image.GetWidth(), sh = image.GetHeight();
    CImageBuffer target;
    if (!target.CreateUninitialized(sh, sw))
        return false;
    const int tw = sh, th = sw;
    // Rounded up so a partial tile at the bottom counts: 100 rows give 131 / 32 = 4 tile rows, the
    // last one only 4 rows high.
    const int tileRows = (th + kTile - 1) / kTile;
    const CImageBuffer& source = image;
    ParallelRows(tileRows, std::int64_t(tw) * kTile, [&](int first, int last) {
        for (int ty = first; ty < last; ++ty) {
            const int y0 = ty * kTile, y1 = std::min(th, y0 + kTile);
            for (int x0 = 0; x0 < tw; x0 += kTile) {
                const int x1 = std::min(tw, x0 + kTile);
                for (int y = y0; y < y1; ++y) {
                    std::uint32_t* out = target.GetRow(y);
                    for (int x = x0; x < x1; ++x) {
                        int sx, sy;
                        map(x, y, sw, sh, &sx, &sy);
                        out[x] = source.GetRow(sy)[sx];
                    }
                }
            }
        }
    });
    image.Swap(target);
    return true;
}

void MirrorRows(CImageBuffer& image) {
    const int w = image.GetWidth();
    ParallelRows(image.GetHeight(), w, [&](int first, int last) {
        for (int y = first; y < last; ++y)
            std::reverse(image.GetRow(y), image.GetRow(y) + w);
    });
}

void SwapRows(CImageBuffer& image) {
    const int h = image.GetHeight(), w = image.GetWidth();
    // Only the upper half is walked, since going on would swap the rows back. With 5 rows, 0
    // trades with 4 and 1 with 3, and the middle row stays.
    ParallelRows(h / 2, w, [&](int first, int last) {
        for (int y = first; y < last; ++y)
            std::swap_ranges(image.GetRow(y), image.GetRow(y) + w, image.GetRow(h - 1 - y));
    });
}

}  // namespace

bool TurnImage(CImageBuffer& image, Turn turn) {
    if (!image.IsValid())
        return false;
    switch (turn) {
        case Turn::Rotate90:
            // Clockwise: the target's top row is the source's left column read bottom to top.
            return SwapSides(image, [](int x, int y, int, int sh, int* sx, int* sy) {
                *sx = y;
                *sy = sh - 1 - x;
            });
        // Anticlockwise: the target's top left comes from the source's top right, at (sw - 1, 0).
        case Turn::Rotate270:
            return SwapSides(image, [](int x, int y, int sw, int, int* sx, int* sy) {
                *sx = sw - 1 - y;
                *sy = x;
            });
        case Turn::Transpose:
            return SwapSides(image, [](int x, int y, int, int, int* sx, int* sy) {
                *sx = y;
                *sy = x;
            });
        case Turn::Transverse:
            return SwapSides(image, [](int x, int y, int sw, int sh, int* sx, int* sy) {
                *sx = sw - 1 - y;
                *sy = sh - 1 - x;
            });
        // A half turn is both mirrors, one after the other; the order does not matter.
        case Turn::Rotate180:
            MirrorRows(image);
            SwapRows(image);
            return true;
        case Turn::FlipA:
            MirrorRows(image);
            return true;
        case Turn::FlipB:
            SwapRows(image);
            return true;
    }
    return false;
}

}  // namespace imaging::ops
