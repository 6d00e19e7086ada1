// A frame line drawn into the picture: a rectangle `distance` pixels inside the edges, rounded corners, a
// dash pattern in line widths, blended with the colour's alpha.
#include <algorithm>

#include <QPainter>
#include <QPainterPath>
#include <QVector>

#include "imaging/ImageError.h"
#include "imaging/ops/Operations.h"

namespace imaging::ops {

bool DrawFrameLineOnImage(CImageBuffer& image, const FrameLineParams& p) {
    if (!image.IsValid())
        return Fail("frame line", "empty picture", "");
    const int w = image.GetWidth(), h = image.GetHeight();
    const int width = std::max(p.width, 1);
    const double half = width / 2.0;
    const QRectF rect =
        QRectF(0, 0, w, h)
            .adjusted(p.distance + half, p.distance + half, -p.distance - half, -p.distance - half);
    if (rect.width() <= 0 || rect.height() <= 0)
        return true;

    QImage surface = image.WrapAsQImage();
    QPainter painter(&surface);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(QColor::fromRgba(p.argb));
    pen.setWidthF(width);
    pen.setJoinStyle(Qt::MiterJoin);
    if (p.pattern != nullptr && p.patternLength > 0) {
        QVector<qreal> dashes;
        for (int i = 0; i < p.patternLength; ++i)
            dashes.push_back(std::max(0.01f, p.pattern[i]));
        // Qt wants dash and gap pairs; an odd pattern repeats once, as the pattern then alternates.
        if (dashes.size() % 2 == 1)
            dashes += dashes;
        pen.setCapStyle(Qt::FlatCap);
        pen.setDashPattern(dashes);
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double rx = std::clamp<double>(p.cornerX, 0, rect.width() / 2);
    const double ry = std::clamp<double>(p.cornerY, 0, rect.height() / 2);
    if (rx > 0 || ry > 0) {
        painter.drawRoundedRect(rect, rx, ry);
    } else {
        painter.drawRect(rect);
    }
    return true;
}

}  // namespace imaging::ops
