// Fill, crop and canvas size.
#include <algorithm>
#include <cstring>

#include "imaging/ImageError.h"
#include "imaging/Parallel.h"
#include "imaging/ops/Operations.h"

namespace imaging::ops {

// Fills a picture with one colour, cuts it to a rectangle, or centres it on a canvas of a new
// size. Cropping and resizing build their result in a second buffer and swap it in last, so a
// failed allocation leaves the caller's picture untouched.
void FillImage(CImageBuffer& image, std::uint32_t argb) {
    if (!image.IsValid())
        return;
    const int w = image.GetWidth();
    ParallelRows(image.GetHeight(), w, [&](int first, int last) {
        for (int y = first; y < last; ++y)
            std::fill(image.GetRow(y), image.GetRow(y) + w, argb);
    });
}

bool CropImage(CImageBuffer& image, const CropParams& p) {
    if (!image.IsValid())
        return Fail("crop", "empty picture", "");
    // The corners may come in either order and reach past the picture: on a width of 100, left 120
    // and right -10 give columns 0 to 100, the right one exclusive.
    const int left = std::clamp(std::min(p.left, p.right), 0, image.GetWidth());
    const int right = std::clamp(std::max(p.left, p.right), 0, image.GetWidth());
    const int top = std::clamp(std::min(p.top, p.bottom), 0, image.GetHeight());
    const int bottom = std::clamp(std::max(p.top, p.bottom), 0, image.GetHeight());
    if (right <= left || bottom <= top)
        return Fail("crop", "the rectangle lies outside the picture", "");
    if (left == 0 && top == 0 && right == image.GetWidth() && bottom == image.GetHeight())
        return true;
    CImageBuffer cut;
    if (!cut.CreateUninitialized(right - left, bottom - top))
        return false;
    for (int y = top; y < bottom; ++y) {
        std::memcpy(cut.GetRow(y - top), image.GetRow(y) + left, std::size_t(right - left) * 4);
    }
    image.Swap(cut);
    return true;
}

bool ResizeCanvasImage(CImageBuffer& image, const CanvasParams& p) {
    CImageBuffer canvas;
    if (!canvas.CreateUninitialized(p.width, p.height))
        return false;
    // The new buffer holds no defined pixels, and the copy below covers just the overlap, so the
    // fill must come first.
    FillImage(canvas, p.argb);
    // An empty picture is no error here: the result is a plain canvas in the colour.
    if (image.IsValid()) {
        // Centre the picture; where the canvas is smaller the picture is cut evenly on both sides.
        const int dx = (p.width - image.GetWidth()) / 2;
        const int dy = (p.height - image.GetHeight()) / 2;
        // A picture 100 wide on a canvas of 60 has dx -20, so x0 is 0, x1 is 60 and copying starts
        // at source column 20.
        const int x0 = std::max(0, dx), x1 = std::min(p.width, dx + image.GetWidth());
        const int y0 = std::max(0, dy), y1 = std::min(p.height, dy + image.GetHeight());
        for (int y = y0; y < y1 && x1 > x0; ++y) {
            std::memcpy(canvas.GetRow(y) + x0, image.GetRow(y - dy) + (x0 - dx), std::size_t(x1 - x0) * 4);
        }
    }
    image.Swap(canvas);
    return true;
}

}  // namespace imaging::ops
