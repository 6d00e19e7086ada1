// Margins: a larger canvas in the margin colour with the picture on it, its corners optionally rounded, and
// an optional line over the picture's outermost pixels (so the line shows even without margins).
#include <algorithm>
#include <cstring>

#include <QPainter>
#include <QPainterPath>

#include "imaging/ImageError.h"
#include "imaging/ops/Operations.h"

namespace imaging::ops {

// Builds the result on a separate canvas and swaps it into the image at the end, so a failed
// allocation leaves the picture as it was. Square corners take a plain row copy; rounded ones are
// painted with the picture as a brush, and the line goes on last, over the picture.
bool AddMarginsToImage(CImageBuffer& image, const MarginParams& p) {
    if (!image.IsValid())
        return Fail("margins", "empty picture", "");
    const int left = std::max(p.left, 0), top = std::max(p.top, 0);
    const int right = std::max(p.right, 0), bottom = std::max(p.bottom, 0);
    const int w = image.GetWidth(), h = image.GetHeight();
    // Half the shorter side is the limit: a 100 x 60 picture allows a radius or line of at most
    // 30.
    const int radius = std::clamp(p.radius, 0, std::min(w, h) / 2);
    const int line = std::clamp(p.lineWidth, 0, std::min(w, h) / 2);
    if (left == 0 && top == 0 && right == 0 && bottom == 0 && radius == 0 && line == 0)
        return true;

    CImageBuffer canvas;
    if (!canvas.CreateUninitialized(w + left + right, h + top + bottom))
        return false;
    canvas.Fill(p.marginArgb);
    const QRectF frame(left, top, w, h);
    if (radius == 0) {
        for (int y = 0; y < h; ++y)
            std::memcpy(canvas.GetRow(y + top) + left, image.GetRow(y), std::size_t(w) * 4);
    }
    if (radius > 0 || line > 0) {
        QImage surface = canvas.WrapAsQImage();
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        if (radius > 0) {
            const QImage picture = image.WrapAsQImage();
            QBrush brush(picture);
            // A texture brush starts at the canvas origin, so it is shifted to line up with the
            // frame.
            brush.setTransform(QTransform::fromTranslate(left, top));
            painter.setPen(Qt::NoPen);
            painter.setBrush(brush);
            painter.drawRoundedRect(frame, radius, radius);
        }
        if (line > 0) {
            QPen pen(QColor::fromRgba(p.lineArgb));
            pen.setWidthF(line);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            const double half = line / 2.0;
            // A pen straddles its path; insetting a 4 pixel line by 2 keeps it within the
            // picture's outer 4 pixels.
            const QRectF path = frame.adjusted(half, half, -half, -half);
            if (radius > 0) {
                const double r = std::max(0.0, radius - half);
                painter.drawRoundedRect(path, r, r);
            } else {
                painter.drawRect(path);
            }
        }
    }
    // The painter's scope has closed by now, so drawing is finished before the buffers change
    // hands.
    image.Swap(canvas);
    return true;
}

}  // namespace imaging::ops
