// The layout canvases' cursors, drawn with QPainter on 32 x 32 pictures.
#include "layout/CanvasCursors.h"

#include <cmath>

#include <QImage>
#include <QPainter>

#include "platform/window/Application.h"
#include "platform/window/Input.h"

namespace canvas {

namespace {

// A black double arrow with a white outline from a to b.
void DrawArrow(QPainter& p, QPointF a, QPointF b) {
    // The wide white stroke goes first so that the narrower black one leaves a white rim one pixel
    // wide on both sides.
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
    for (QPointF tip : {a, b}) {
        const QPointF other = tip == a ? b : a;
        // d is the unit vector from the tip toward the other end and n is perpendicular to it. For
        // the tip (4, 16) of an arrow to (28, 16) the barbs end at (9, 20) and (9, 12). The two
        // ends must differ, or the length is zero.
        const QPointF d = (other - tip) / std::hypot(other.x() - tip.x(), other.y() - tip.y());
        const QPointF n(-d.y(), d.x());
        p.drawLine(tip, tip + d * 5 + n * 4);
        p.drawLine(tip, tip + d * 5 - n * 4);
    }
}

void DrawShape(QPainter& p, UINT id) {
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    switch (id) {
        case kCursorOpenHand:
            p.drawRoundedRect(QRectF(9, 13, 14, 13), 4, 4);
            for (int f = 0; f < 4; ++f)
                p.drawRoundedRect(QRectF(9.5 + f * 3.5, 5 + (f % 3), 3, 10), 1.5, 1.5);
            break;
        case kCursorClosedHand:
            p.drawRoundedRect(QRectF(9, 11, 14, 14), 5, 5);
            break;
        case kCursorPanBoth:
            DrawArrow(p, {4, 16}, {28, 16});
            DrawArrow(p, {16, 4}, {16, 28});
            break;
        case kCursorCornerFall:
            DrawArrow(p, {7, 7}, {25, 25});
            break;
        case kCursorCornerRise:
            DrawArrow(p, {7, 25}, {25, 7});
            break;
        case kCursorPanVertical:
            DrawArrow(p, {16, 4}, {16, 28});
            break;
        case kCursorPanHorizontal:
            DrawArrow(p, {4, 16}, {28, 16});
            break;
        case kCursorNoPan:
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Qt::black, 2.5));
            p.drawEllipse(QRectF(8, 8, 16, 16));
            p.drawLine(QPointF(11, 21), QPointF(21, 11));
            break;
        // Drawn for kCursorPhoto, the id in RegisterCursors without a case of its own.
        default:
            p.drawRoundedRect(QRectF(11, 14, 12, 12), 4, 4);
            p.drawRoundedRect(QRectF(12, 3, 4, 14), 2, 2);
            break;
    }
}

}  // namespace

void RegisterCursors() {
    for (UINT id : {kCursorOpenHand, kCursorClosedHand, kCursorPanBoth, kCursorCornerFall, kCursorCornerRise,
                    kCursorPanVertical, kCursorPanHorizontal, kCursorNoPan, kCursorPhoto}) {
        // An id that already loads is left alone, so later canvases can call this again without
        // drawing the pictures anew.
        if (LoadCursor(AfxGetInstanceHandle(), id))
            continue;
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        DrawShape(p, id);
        // Painting is ended before the image is handed on.
        p.end();
        // The hot spot of the pointing hand sits at its fingertip, which DrawShape puts at x 12 to
        // 16 from y = 3; the others use the middle of the picture.
        if (id == kCursorPhoto)
            RegisterCursorResource(id, image, 14, 4);
        else
            RegisterCursorResource(id, image, 16, 16);
    }
}

}  // namespace canvas
