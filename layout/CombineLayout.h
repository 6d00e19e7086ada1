// The combine canvas's arithmetic, free of windows: where each photo goes in a stack, a strip or a grid, how a
// photo sits in its grid cell, how the view scrolls, and how items are reordered. Sizes are in pixels of the
// combined picture; MulDiv rounds to nearest throughout.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/system/PlatformTypes.h"

namespace combine {

enum Mode { kStack = 0, kStrip = 1, kGrid = 2 };
enum SizeRule { kFixedSize = 0, kOwnSize = 1, kFirstPhoto = 2, kLargest = 3, kSmallest = 4 };
enum Align { kAlignStart = 0, kAlignCentre = 1, kAlignEnd = 2 };
// How a photo fills its grid cell under the rules other than own size.
enum FitMode { kFitStretch = 0, kFitInside = 1, kFitCover = 2, kFitInsideNoEnlarge = 3 };

// The largest combined picture side the layout accepts; a layout beyond it fails instead of overflowing.
inline constexpr int kMaxPictureSide = 1 << 20;

struct LayoutParams {
    int mode = kStack;
    int sizeRule = kSmallest;
    int fixedWidth = 176;
    int fixedHeight = 176;
    int captionHeight = 0;
    int hAlign = kAlignCentre;
    int vAlign = kAlignCentre;
    int columns = 2;
    int margin = 0;
    int gap = 0;
    int scale = 100;  // percent applied to every photo's pixel size
};

struct LayoutResult {
    // A photo had no picture, or the picture would exceed kMaxPictureSide.
    bool failed = false;
    int pictureWidth = 0;
    int pictureHeight = 0;
    // Common width (stack), common height (strip) or cell size (grid); the other one 0.
    int cellWidth = 0;
    int cellHeight = 0;
    // One per photo, in order; left as zero rectangles when the layout failed.
    std::vector<RECT> rects;
};

// MulDiv(w, scale, 100) and the same for h, each at least 1.
SIZE ScaledPhotoSize(int width, int height, int scale);

// Lays out photos of the given pixel sizes (before the scale). A size below 1 in either side is a photo
// without picture: the layout fails with a 0 x 0 picture. No photos: a 0 x 0 picture, not failed.
LayoutResult LayoutPhotos(const LayoutParams& params, const std::vector<SIZE>& photoSizes);

// Where a photo of width x height is drawn inside a cell, and which part of it: fit mode 0..3 and
// alignment code hAlign + 3 * vAlign (0..8). Cover crops the photo (source rectangle smaller than the photo);
// the others show it whole. The destination never leaves the cell.
struct CellPlacement {
    RECT destination{};
    RECT source{};
};
CellPlacement PlacePhotoInCell(int photoWidth, int photoHeight, const RECT& cell, int fitMode, int alignCode);

// The view's scrolling along one axis. client is the window's size in window pixels, zoom the view percent,
// picture the combined picture's size in picture pixels.
struct ScrollAxis {
    int client = 0;
    int zoom = 100;
    int picture = 0;

    // The visible length in picture pixels: max(1, MulDiv(client, 100, zoom)).
    int View() const;
    // The empty space allowed before the picture (15 window pixels) and the room for the bar (30).
    int Margin() const;
    int Room() const;
    // The bar is shown when the picture plus the room does not fit.
    bool NeedsBar() const;
    // Positions run from Smallest() to Largest(); both ends are reachable by every way of scrolling.
    int Smallest() const;
    int Largest() const;
    // Within the range when the bar is needed, else the position that centres the picture.
    int Clamp(int position) const;
    // A fresh view: a picture narrower than the view is centred, else the start shows.
    int Reset() const;
    // A scroll-bar code (SB_LINEUP .. SB_BOTTOM) applied to position; lines 1..32; trackPosition for the thumb
    // codes. The result is within the range; an unknown code keeps the position.
    int Scroll(int position, int code, int trackPosition, int lines) const;
};

// Scroll-bar settings of an axis: range Smallest()..Largest() + page - 1 with page = View(), so the thumb's
// last position is exactly Largest().
struct ScrollBarSettings {
    bool shown = false;
    int minimum = 0;
    int maximum = 0;
    int page = 0;
    int position = 0;
};
ScrollBarSettings GetScrollBarSettings(const ScrollAxis& axis, int position);

// Reordering by ascending index lists. Lists that are not ascending are sorted and duplicates dropped first;
// indices out of range are ignored. MoveUp does nothing when the first index is 0, MoveDown when the last is
// the final one (the block keeps its shape). True when the order changed.
std::vector<int> NormaliseIndices(const std::vector<int>& indices, int count);

template <class T>
bool MoveItemsUp(std::vector<T>& items, const std::vector<int>& list) {
    const std::vector<int> indices = NormaliseIndices(list, static_cast<int>(items.size()));
    if (indices.empty() || indices.front() < 1)
        return false;
    for (int i : indices)
        std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(i - 1)]);
    return true;
}

template <class T>
bool MoveItemsDown(std::vector<T>& items, const std::vector<int>& list) {
    const std::vector<int> indices = NormaliseIndices(list, static_cast<int>(items.size()));
    if (indices.empty() || indices.back() >= static_cast<int>(items.size()) - 1)
        return false;
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        std::swap(items[static_cast<size_t>(*it)], items[static_cast<size_t>(*it + 1)]);
    return true;
}

// The listed items are taken out. True when any was.
template <class T>
bool RemoveItemsAt(std::vector<T>& items, const std::vector<int>& list) {
    const std::vector<int> indices = NormaliseIndices(list, static_cast<int>(items.size()));
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        items.erase(items.begin() + *it);
    return !indices.empty();
}

// The listed items are taken out and put back as one block, in their order, before the item that was at
// target (target == count: at the end). target is clamped to 0..count.
template <class T>
bool MoveItemsTo(std::vector<T>& items, const std::vector<int>& list, int target) {
    const int count = static_cast<int>(items.size());
    const std::vector<int> indices = NormaliseIndices(list, count);
    if (indices.empty())
        return false;
    target = std::clamp(target, 0, count);
    std::vector<T> block;
    block.reserve(indices.size());
    int below = 0;
    for (int i : indices)
        if (i < target)
            ++below;
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
        block.insert(block.begin(), std::move(items[static_cast<size_t>(*it)]));
        items.erase(items.begin() + *it);
    }
    target -= below;
    bool changed = false;
    for (size_t k = 0; k < block.size(); ++k)
        changed = changed || static_cast<int>(k) + target != indices[k];
    items.insert(items.begin() + target, std::make_move_iterator(block.begin()),
                 std::make_move_iterator(block.end()));
    return changed;
}

}  // namespace combine
