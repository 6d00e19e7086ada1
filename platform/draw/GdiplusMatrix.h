// GDI+ matrices: affine transforms of row vectors, (x, y) -> (x m11 + y m21 + dx, x m12 + y m22 + dy).
// Prepending applies the new operation first, appending applies it last.
#pragma once

#include "platform/draw/GdiplusTypes.h"

#include <QTransform>

#include <utility>

namespace Gdiplus {

class Matrix : public GdiplusBase {
public:
    Matrix() = default;
    Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) : m_(m11, m12, m21, m22, dx, dy) {}
    // The matrix that maps rect onto the parallelogram of three points (top-left, top-right, bottom-left).
    Matrix(const RectF& rect, const PointF* destination);
    Matrix(const Rect& rect, const Point* destination);
    explicit Matrix(const QTransform& t) : m_(t) {}
    Matrix(const Matrix&) = delete;
    Matrix& operator=(const Matrix&) = delete;

    Matrix* Clone() const { return new Matrix(m_); }
    Status GetElements(REAL* m) const;
    Status SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    REAL OffsetX() const { return static_cast<REAL>(m_.dx()); }
    REAL OffsetY() const { return static_cast<REAL>(m_.dy()); }
    Status Reset();
    Status Multiply(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    Status Translate(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status Scale(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    // Degrees, clockwise on a screen whose y axis points down.
    Status Rotate(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    Status RotateAt(REAL angle, const PointF& center, MatrixOrder order = MatrixOrderPrepend);
    Status Shear(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    // InvalidParameter, and the matrix unchanged, when it cannot be inverted.
    Status Invert();
    Status TransformPoints(PointF* points, INT count = 1) const;
    Status TransformPoints(Point* points, INT count = 1) const;
    Status TransformVectors(PointF* points, INT count = 1) const;
    Status TransformVectors(Point* points, INT count = 1) const;
    BOOL IsInvertible() const { return m_.isInvertible(); }
    BOOL IsIdentity() const { return m_.isIdentity(); }
    BOOL Equals(const Matrix* matrix) const { return matrix && m_ == matrix->m_; }
    Status GetLastStatus() const { return std::exchange(lastStatus_, Ok); }

    // Layer use.
    const QTransform& Transform() const { return m_; }
    void SetTransform(const QTransform& t) { m_ = t; }

private:
    Status Apply(const QTransform& op, MatrixOrder order);
    QTransform m_;
    mutable Status lastStatus_ = Ok;
};

}  // namespace Gdiplus
