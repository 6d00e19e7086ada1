// GDI+ matrices over QTransform (which uses the same row-vector convention).
#include "platform/draw/GdiplusMatrix.h"

#include <cmath>
#include <utility>

namespace Gdiplus {

namespace {

// Rows multiply from the left, so the factors act in reading order: move the corner to the origin,
// scale to a unit square, then map onto p0, p1 and p2. For rect (10, 20, 100, 50) the top-right
// corner (110, 20) becomes (100, 0), then (1, 0), then p1.
QTransform ParallelogramOf(qreal x, qreal y, qreal w, qreal h, QPointF p0, QPointF p1, QPointF p2) {
    // Unit square to the parallelogram, after rect to the unit square.
    const QTransform unit(p1.x() - p0.x(), p1.y() - p0.y(), p2.x() - p0.x(), p2.y() - p0.y(), p0.x(), p0.y());
    return QTransform::fromTranslate(-x, -y) * QTransform::fromScale(w ? 1 / w : 0, h ? 1 / h : 0) * unit;
}

}  // namespace

// Reads three points from d. On bad input the matrix stays the identity, and only GetLastStatus
// tells the caller, since a constructor returns nothing.
Matrix::Matrix(const RectF& rect, const PointF* d) {
    if (!d || rect.Width == 0 || rect.Height == 0) {
        lastStatus_ = InvalidParameter;
        return;
    }
    m_ = ParallelogramOf(rect.X, rect.Y, rect.Width, rect.Height, QPointF(d[0].X, d[0].Y),
                         QPointF(d[1].X, d[1].Y), QPointF(d[2].X, d[2].Y));
}

Matrix::Matrix(const Rect& rect, const Point* d) {
    if (!d || rect.Width == 0 || rect.Height == 0) {
        lastStatus_ = InvalidParameter;
        return;
    }
    m_ = ParallelogramOf(rect.X, rect.Y, rect.Width, rect.Height, QPointF(d[0].X, d[0].Y),
                         QPointF(d[1].X, d[1].Y), QPointF(d[2].X, d[2].Y));
}

// m needs room for six values, in the order SetElements takes them.
Status Matrix::GetElements(REAL* m) const {
    if (!m)
        return lastStatus_ = InvalidParameter;
    m[0] = static_cast<REAL>(m_.m11()), m[1] = static_cast<REAL>(m_.m12());
    m[2] = static_cast<REAL>(m_.m21()), m[3] = static_cast<REAL>(m_.m22());
    m[4] = static_cast<REAL>(m_.dx()), m[5] = static_cast<REAL>(m_.dy());
    return Ok;
}

Status Matrix::SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
    // The fixed third column 0, 0, 1 keeps the transform affine.
    m_.setMatrix(m11, m12, 0, m21, m22, 0, dx, dy, 1);
    return Ok;
}

// Restores the identity but leaves lastStatus_ alone, so an earlier failure is still reported by
// GetLastStatus.
Status Matrix::Reset() {
    m_.reset();
    return Ok;
}

Status Matrix::Apply(const QTransform& op, MatrixOrder order) {
    if (order != MatrixOrderPrepend && order != MatrixOrderAppend)
        return lastStatus_ = InvalidParameter;
    // The left operand acts first. With a translation by (10, 0) held and a scale by 2 as op, (1,
    // 0) goes to (12, 0) when prepended and to (22, 0) when appended.
    m_ = order == MatrixOrderPrepend ? op * m_ : m_ * op;
    return Ok;
}

Status Matrix::Multiply(const Matrix* matrix, MatrixOrder order) {
    if (!matrix)
        return lastStatus_ = InvalidParameter;
    // A matrix may be multiplied by itself, because Apply builds the product before assigning it.
    return Apply(matrix->m_, order);
}

Status Matrix::Translate(REAL dx, REAL dy, MatrixOrder order) {
    return Apply(QTransform::fromTranslate(dx, dy), order);
}

Status Matrix::Scale(REAL sx, REAL sy, MatrixOrder order) {
    return Apply(QTransform::fromScale(sx, sy), order);
}

Status Matrix::Rotate(REAL angle, MatrixOrder order) {
    return Apply(QTransform().rotate(angle), order);
}

Status Matrix::RotateAt(REAL angle, const PointF& c, MatrixOrder order) {
    // Moves the centre to the origin, turns, and moves it back. About (10, 0), 90 degrees takes
    // (11, 0) to (10, 1).
    const QTransform op = QTransform::fromTranslate(-c.X, -c.Y) * QTransform().rotate(angle) *
                          QTransform::fromTranslate(c.X, c.Y);
    return Apply(op, order);
}

Status Matrix::Shear(REAL sx, REAL sy, MatrixOrder order) {
    // Maps to (x + sx y, y + sy x), so sx = 3, sy = 0 takes (1, 2) to (7, 2).
    return Apply(QTransform().shear(sx, sy), order);
}

Status Matrix::Invert() {
    bool ok = false;
    // Qt returns the identity for a singular matrix, so the result must not reach m_ before ok is
    // checked.
    const QTransform inverse = m_.inverted(&ok);
    if (!ok)
        return lastStatus_ = InvalidParameter;
    m_ = inverse;
    return Ok;
}

Status Matrix::TransformPoints(PointF* points, INT count) const {
    // A count of zero succeeds, but a null array fails even then.
    if (!points || count < 0)
        return lastStatus_ = InvalidParameter;
    for (INT i = 0; i < count; ++i) {
        const QPointF p = m_.map(QPointF(points[i].X, points[i].Y));
        points[i] = PointF(static_cast<REAL>(p.x()), static_cast<REAL>(p.y()));
    }
    return Ok;
}

Status Matrix::TransformPoints(Point* points, INT count) const {
    if (!points || count < 0)
        return lastStatus_ = InvalidParameter;
    for (INT i = 0; i < count; ++i) {
        const QPointF p = m_.map(QPointF(points[i].X, points[i].Y));
        // Rounds to nearest with halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        points[i] = Point(static_cast<INT>(std::lround(p.x())), static_cast<INT>(std::lround(p.y())));
    }
    return Ok;
}

Status Matrix::TransformVectors(PointF* points, INT count) const {
    if (!points || count < 0)
        return lastStatus_ = InvalidParameter;
    // Vectors are directions, so the offset is dropped: with scale 2 and dx 10, (3, 0) becomes (6,
    // 0), where a point would become (16, 0).
    const QTransform linear(m_.m11(), m_.m12(), m_.m21(), m_.m22(), 0, 0);
    for (INT i = 0; i < count; ++i) {
        const QPointF p = linear.map(QPointF(points[i].X, points[i].Y));
        points[i] = PointF(static_cast<REAL>(p.x()), static_cast<REAL>(p.y()));
    }
    return Ok;
}

Status Matrix::TransformVectors(Point* points, INT count) const {
    if (!points || count < 0)
        return lastStatus_ = InvalidParameter;
    const QTransform linear(m_.m11(), m_.m12(), m_.m21(), m_.m22(), 0, 0);
    for (INT i = 0; i < count; ++i) {
        const QPointF p = linear.map(QPointF(points[i].X, points[i].Y));
        points[i] = Point(static_cast<INT>(std::lround(p.x())), static_cast<INT>(std::lround(p.y())));
    }
    return Ok;
}

}  // namespace Gdiplus
