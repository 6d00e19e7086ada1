// CImageView: margins around the picture and frame lines drawn into it, each one undo step.
#include "imageview/ImageView.h"

#include <algorithm>

namespace {

bool HasSize(const CImageBuffer& picture, int width, int height) {
    return picture.IsValid() && picture.GetWidth() == width && picture.GetHeight() == height;
}

}  // namespace

bool CImageView::AddMargins(const RECT& margins, int lineWidth, std::uint32_t argb1, int radius,
                            std::uint32_t argb2, CImageBuffer&& result) {
    if (!HasImage())
        return false;
    tools.Cancel(*this);
    const RECT m{std::max<LONG>(margins.left, 0), std::max<LONG>(margins.top, 0),
                 std::max<LONG>(margins.right, 0), std::max<LONG>(margins.bottom, 0)};
    if (m.left == 0 && m.top == 0 && m.right == 0 && m.bottom == 0 && lineWidth <= 0 && radius <= 0)
        return false;
    const CImageBuffer& picture = Picture();
    const int width = picture.GetWidth() + m.left + m.right;
    const int height = picture.GetHeight() + m.top + m.bottom;
    CImageBuffer framed(std::move(result));
    // A preview of other margins (or none) is not this result: the view draws its own.
    if (!HasSize(framed, width, height)) {
        if (!framed.CopyFrom(picture) || !framed.AddMargins(m, lineWidth, argb1, radius, argb2))
            return false;
    }
    // The step keeps the objects as they were; they move with the picture afterwards.
    if (!CommitImage(std::move(framed)))
        return false;
    Objects().Offset(m.left, m.top);
    RepaintPicture();
    ReportChange();
    return true;
}

bool CImageView::DrawFrameLine(int width, int distance, int cornerX, int cornerY, std::uint32_t argb,
                               const float* pattern, int patternLength, CImageBuffer&& result) {
    if (!HasImage())
        return false;
    tools.Cancel(*this);
    const CImageBuffer& picture = Picture();
    CImageBuffer drawn(std::move(result));
    if (!HasSize(drawn, picture.GetWidth(), picture.GetHeight())) {
        if (!drawn.CopyFrom(picture) ||
            !drawn.DrawFrameLine(width, distance, cornerX, cornerY, argb, pattern, patternLength))
            return false;
    }
    return CommitImage(std::move(drawn));
}
