// GDI+ pens: a colour or a brush, a width in world units (0 draws one device pixel), dash styles and custom
// dash patterns in units of the width, caps, joins and alignment.
#pragma once

#include "platform/draw/GdiplusBrush.h"

#include <QPen>

#include <memory>
#include <vector>

namespace Gdiplus {

class Pen : public GdiplusBase {
public:
    explicit Pen(const Color& color, REAL width = 1.0f);
    explicit Pen(const Brush* brush, REAL width = 1.0f);
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;
    ~Pen();

    Pen* Clone() const;
    Status SetWidth(REAL width);
    REAL GetWidth() const { return width_; }
    Status SetColor(const Color& color);
    Status GetColor(Color* color) const;
    Status SetBrush(const Brush* brush);
    // A new copy of the pen's brush, for the caller to delete.
    Brush* GetBrush() const;
    PenType GetPenType() const;
    Status SetDashStyle(DashStyle style);
    DashStyle GetDashStyle() const { return dashStyle_; }
    // Lengths of dashes and gaps in units of the pen width; sets DashStyleCustom.
    Status SetDashPattern(const REAL* pattern, INT count);
    INT GetDashPatternCount() const;
    Status GetDashPattern(REAL* pattern, INT count) const;
    Status SetDashOffset(REAL offset);
    REAL GetDashOffset() const { return dashOffset_; }
    Status SetDashCap(DashCap cap);
    DashCap GetDashCap() const { return dashCap_; }
    Status SetStartCap(LineCap cap);
    Status SetEndCap(LineCap cap);
    Status SetLineCap(LineCap startCap, LineCap endCap, DashCap dashCap);
    LineCap GetStartCap() const { return startCap_; }
    LineCap GetEndCap() const { return endCap_; }
    Status SetLineJoin(LineJoin join);
    LineJoin GetLineJoin() const { return join_; }
    Status SetMiterLimit(REAL limit);
    REAL GetMiterLimit() const { return miterLimit_; }
    Status SetAlignment(PenAlignment alignment);
    PenAlignment GetAlignment() const { return alignment_; }
    Status SetTransform(const Matrix* matrix);
    Status GetTransform(Matrix* matrix) const;
    Status ResetTransform();
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status GetLastStatus() const { return std::exchange(lastStatus_, Ok); }

    // Layer use: the pen for a painter whose transform is context.worldToDevice.
    QPen ToQPen(const BrushContext& context) const;
    // The dash lengths in units of the width (empty for solid lines).
    std::vector<REAL> DashLengths() const;

private:
    Status SetStatus(Status s) const { return lastStatus_ = s; }
    REAL width_ = 1;
    Color color_;
    std::unique_ptr<Brush> brush_;
    DashStyle dashStyle_ = DashStyleSolid;
    std::vector<REAL> dashPattern_;
    REAL dashOffset_ = 0;
    DashCap dashCap_ = DashCapFlat;
    LineCap startCap_ = LineCapFlat;
    LineCap endCap_ = LineCapFlat;
    LineJoin join_ = LineJoinMiter;
    REAL miterLimit_ = 10;
    PenAlignment alignment_ = PenAlignmentCenter;
    QTransform transform_;
    mutable Status lastStatus_ = Ok;
};

}  // namespace Gdiplus
