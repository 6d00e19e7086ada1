// CRotatedMemDC: the target area turned back into an image, drawn on, and turned onto the target again.
#include "controls/RotatedMemDC.h"

#include <QTransform>

namespace {
// Qt turns clockwise for positive angles on a y-down surface; 90 here reads upward (counter-clockwise).
QImage Turn(const QImage& image, int degreesCounterClockwise) {
    return image.transformed(QTransform().rotate(-degreesCounterClockwise));
}
}  // namespace

CRotatedMemDC::CRotatedMemDC(CDC* targetDC, const RECT& rect, int turn, int flag)
    : target(targetDC), targetRect(rect), angle(turn) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (!target || width <= 0 || height <= 0 || (angle != 90 && angle != 270))
        return;
    QImage area(width, height, QImage::Format_RGB32);
    area.fill(Qt::white);
    if (flag) {
        CDC areaDC(&area);
        areaDC.BitBlt(0, 0, width, height, target, rect.left, rect.top, SRCCOPY);
    }
    image = Turn(area, -angle);
    if (image.isNull())
        return;
    dc.Attach(&image);
    drawRect = RECT{0, 0, image.width(), image.height()};
    valid = true;
}

CRotatedMemDC::~CRotatedMemDC() {
    if (!valid)
        return;
    dc.Detach();
    QImage turned = Turn(image, angle);
    CDC source(&turned);
    target->BitBlt(targetRect.left, targetRect.top, turned.width(), turned.height(), &source, 0, 0, SRCCOPY);
}

POINT CRotatedMemDC::TurnOffset(int dx, int dy) const {
    if (angle == 90)
        return POINT{-dy, dx};
    return POINT{dy, -dx};
}
