// CImageView: resizing the picture, with its objects scaled to match.
#include "imageview/ImageView.h"

#include <algorithm>

#include "imaging/ImageLimits.h"

namespace {

// Resample methods of CImageBuffer::ResizeToFit.
constexpr int kBicubic = 4;
constexpr int kLanczos3 = 2;

}  // namespace

// Mode 0 sets the width, mode 2 the longer side, any other mode the height; the other side follows
// in proportion. MulDiv multiplies in 64 bits and rounds: 3000 x 2000 with a long side of 1000
// gives 1000 x 667. Sides that would round to 0 become 1.
CSize CImageView::ProportionalSize(int width, int height, int mode, int value) {
    width = std::max(1, width);
    height = std::max(1, height);
    value = std::max(1, value);
    const bool byWidth = mode == 0 || (mode == 2 && width >= height);
    if (byWidth)
        return CSize(value, std::max(1, MulDiv(height, value, width)));
    return CSize(std::max(1, MulDiv(width, value, height)), value);
}

bool CImageView::IsResizeAllowed(std::int64_t width, std::int64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxResizeSide && height <= kMaxResizeSide &&
           IsImageSizeAllowed(width, height);
}

bool CImageView::ResizeTo(int width, int height, bool smooth) {
    if (!HasImage() || !IsResizeAllowed(width, height))
        return false;
    const CImageBuffer& source = GetImage();
    const int oldWidth = source.GetWidth();
    const int oldHeight = source.GetHeight();
    // The same size counts as success but records no step.
    if (width == oldWidth && height == oldHeight)
        return true;
    SendProgress(-1, 0);
    SendProgress(2, 1);
    // The work is done on a copy, so a failure leaves picture, objects and history as they were.
    auto resized = std::make_shared<CImageBuffer>();
    if (!resized->CopyFrom(source) ||
        !resized->ResizeToFit(width, height, 1, smooth ? kLanczos3 : kBicubic)) {
        // The progress opened above must be closed on this way out as well.
        SendProgress(-1, 1);
        return false;
    }
    // The history needs the old picture and the unscaled objects, so this comes before both are
    // changed.
    history.Record(document.Committed(), objects, resized.get());
    // Each axis has its own factor, since the new size need not keep the proportions.
    objects.Scale(double(width) / oldWidth, double(height) / oldHeight);
    document.SetCommitted(std::move(resized));
    SendProgress(2, 2);
    SendProgress(-1, 1);
    AfterPictureChange();
    ReportChange();
    return true;
}

bool CImageView::ResizeLongSide(int value, bool smooth) {
    CSize size;
    if (!GetImageSize(size))
        return false;
    const CSize target = ProportionalSize(size.cx, size.cy, 2, value);
    return ResizeTo(target.cx, target.cy, smooth);
}

bool CImageView::ResizeWidth(int value, bool smooth) {
    CSize size;
    if (!GetImageSize(size))
        return false;
    const CSize target = ProportionalSize(size.cx, size.cy, 0, value);
    return ResizeTo(target.cx, target.cy, smooth);
}

bool CImageView::ResizeHeight(int value, bool smooth) {
    CSize size;
    if (!GetImageSize(size))
        return false;
    const CSize target = ProportionalSize(size.cx, size.cy, 1, value);
    return ResizeTo(target.cx, target.cy, smooth);
}
