// GDI+ pens and their Qt counterparts.
#include "platform/draw/GdiplusPen.h"

#include <cmath>

namespace Gdiplus {

// Holds the settings for stroking outlines and turns them into a Qt pen on request. The setters
// only store values, some after a range check, and ToQPen reads them together, so they can run in
// any order, except that the custom dash style needs its pattern first. The paint is brush_ when
// one is set and color_ otherwise. A rejected argument puts its error in lastStatus_, which later
// successes do not clear; it stays until GetLastStatus reads and resets it.
Pen::Pen(const Color& color, REAL width) : color_(color) {
    // Written as a negated test so that NaN is rejected too; width < 0 would let it through.
    if (!(width >= 0))
        lastStatus_ = InvalidParameter;
    // With 0 as the first argument, std::max returns 0 for NaN as well as for negatives, so a
    // rejected width still leaves a usable number.
    width_ = std::max<REAL>(0, width);
}

Pen::Pen(const Brush* brush, REAL width) {
    if (!brush || !(width >= 0)) {
        lastStatus_ = InvalidParameter;
    } else {
        brush_.reset(brush->Clone());
        // A solid brush also has its colour copied to color_, because GetColor answers from that
        // field and not from the brush.
        if (brush->GetType() == BrushTypeSolidColor)
            static_cast<const SolidBrush*>(brush)->GetColor(&color_);
    }
    width_ = std::max<REAL>(0, width);
}

Pen::~Pen() = default;

// The caller owns the copy. The brush is cloned as well, so the two pens share nothing, and a
// pending error of this pen is not carried over.
Pen* Pen::Clone() const {
    auto* p = new Pen(color_, width_);
    if (brush_)
        p->brush_.reset(brush_->Clone());
    p->dashStyle_ = dashStyle_, p->dashPattern_ = dashPattern_, p->dashOffset_ = dashOffset_;
    p->dashCap_ = dashCap_, p->startCap_ = startCap_, p->endCap_ = endCap_, p->join_ = join_;
    p->miterLimit_ = miterLimit_, p->alignment_ = alignment_, p->transform_ = transform_;
    return p;
}

Status Pen::SetWidth(REAL width) {
    if (!(width >= 0))
        return SetStatus(InvalidParameter);
    width_ = width;
    return Ok;
}

Status Pen::SetColor(const Color& color) {
    color_ = color;
    // ToQPen and GetPenType prefer brush_, so an old brush left here would hide the new colour.
    brush_.reset();
    return Ok;
}

Status Pen::GetColor(Color* color) const {
    if (!color)
        return SetStatus(InvalidParameter);
    // A gradient, texture or other non-solid brush has no single colour to report; color_ may then
    // still hold an older value.
    if (brush_ && brush_->GetType() != BrushTypeSolidColor)
        return SetStatus(WrongState);
    *color = color_;
    return Ok;
}

Status Pen::SetBrush(const Brush* brush) {
    if (!brush)
        return SetStatus(InvalidParameter);
    brush_.reset(brush->Clone());
    if (brush->GetType() == BrushTypeSolidColor)
        static_cast<const SolidBrush*>(brush)->GetColor(&color_);
    return Ok;
}

// Without a brush, a solid one is made from color_, so the caller gets a new object to delete in
// both cases.
Brush* Pen::GetBrush() const {
    return brush_ ? brush_->Clone() : new SolidBrush(color_);
}

PenType Pen::GetPenType() const {
    if (!brush_)
        return PenTypeSolidColor;
    // The cast needs PenType and BrushType to give matching kinds the same numbers.
    return static_cast<PenType>(brush_->GetType());
}

Status Pen::SetDashStyle(DashStyle style) {
    if (style < DashStyleSolid || style > DashStyleCustom)
        return SetStatus(InvalidParameter);
    // Custom needs a stored pattern. Built-in styles leave dashPattern_ alone, so a caller can go
    // to DashStyleDash and back to custom without passing it again.
    if (style == DashStyleCustom && dashPattern_.empty())
        return SetStatus(InvalidParameter);
    dashStyle_ = style;
    return Ok;
}

Status Pen::SetDashPattern(const REAL* pattern, INT count) {
    if (!pattern || count <= 0)
        return SetStatus(InvalidParameter);
    // All lengths are checked before any is stored, so a bad entry leaves the old pattern and
    // style in place.
    for (INT i = 0; i < count; ++i)
        if (!(pattern[i] > 0))
            return SetStatus(InvalidParameter);
    dashPattern_.assign(pattern, pattern + count);
    dashStyle_ = DashStyleCustom;
    return Ok;
}

// The single source of dash lengths for the getters and ToQPen. dashPattern_ counts only while the
// style is custom; solid gives an empty list.
std::vector<REAL> Pen::DashLengths() const {
    switch (dashStyle_) {
        case DashStyleDash:
            return {3, 1};
        case DashStyleDot:
            return {1, 1};
        case DashStyleDashDot:
            return {3, 1, 1, 1};
        case DashStyleDashDotDot:
            return {3, 1, 1, 1, 1, 1};
        case DashStyleCustom:
            return dashPattern_;
        default:
            return {};
    }
}

INT Pen::GetDashPatternCount() const {
    return static_cast<INT>(DashLengths().size());
}

Status Pen::GetDashPattern(REAL* pattern, INT count) const {
    const std::vector<REAL> d = DashLengths();
    // A solid pen has no lengths to copy and fails here, although its count of 0 is a valid answer
    // from GetDashPatternCount.
    if (!pattern || count < static_cast<INT>(d.size()) || d.empty())
        return SetStatus(InvalidParameter);
    std::copy(d.begin(), d.end(), pattern);
    return Ok;
}

Status Pen::SetDashOffset(REAL offset) {
    dashOffset_ = offset;
    return Ok;
}

Status Pen::SetDashCap(DashCap cap) {
    if (cap != DashCapFlat && cap != DashCapRound && cap != DashCapTriangle)
        return SetStatus(InvalidParameter);
    dashCap_ = cap;
    return Ok;
}

Status Pen::SetStartCap(LineCap cap) {
    startCap_ = cap;
    return Ok;
}

Status Pen::SetEndCap(LineCap cap) {
    endCap_ = cap;
    return Ok;
}

Status Pen::SetLineCap(LineCap startCap, LineCap endCap, DashCap dashCap) {
    startCap_ = startCap;
    endCap_ = endCap;
    return SetDashCap(dashCap);
}

Status Pen::SetLineJoin(LineJoin join) {
    if (join < LineJoinMiter || join > LineJoinMiterClipped)
        return SetStatus(InvalidParameter);
    join_ = join;
    return Ok;
}

Status Pen::SetMiterLimit(REAL limit) {
    // Limits below 1, and NaN, become 1 without an error.
    miterLimit_ = std::max<REAL>(1, limit);
    return Ok;
}

Status Pen::SetAlignment(PenAlignment alignment) {
    if (alignment != PenAlignmentCenter && alignment != PenAlignmentInset)
        return SetStatus(InvalidParameter);
    alignment_ = alignment;
    return Ok;
}

Status Pen::SetTransform(const Matrix* matrix) {
    if (!matrix)
        return SetStatus(InvalidParameter);
    transform_ = matrix->Transform();
    return Ok;
}

Status Pen::GetTransform(Matrix* matrix) const {
    if (!matrix)
        return SetStatus(InvalidParameter);
    matrix->SetTransform(transform_);
    return Ok;
}

Status Pen::ResetTransform() {
    transform_.reset();
    return Ok;
}

Status Pen::ScaleTransform(REAL sx, REAL sy, MatrixOrder order) {
    const QTransform op = QTransform::fromScale(sx, sy);
    // QTransform applies the left factor first, so prepending scales before the existing transform
    // and appending scales after it.
    transform_ = order == MatrixOrderPrepend ? op * transform_ : transform_ * op;
    return Ok;
}

QPen Pen::ToQPen(const BrushContext& context) const {
    const QBrush brush = brush_ ? brush_->ToQBrush(context) : QBrush(QColor::fromRgba(color_.GetValue()));
    // A pen transform scales the width (by its mean scale: Qt pens are round).
    const qreal scale = std::sqrt(std::abs(transform_.determinant()));
    // A transform that collapses to zero area falls back to a factor of 1. A width of 0 stays 0,
    // which Qt draws as a one-pixel cosmetic line.
    QPen pen(brush, width_ * (scale > 0 ? scale : 1.0));
    auto cap = [](LineCap c) {
        switch (c) {
            case LineCapSquare:
            case LineCapSquareAnchor:
                return Qt::SquareCap;
            case LineCapRound:
            case LineCapRoundAnchor:
                return Qt::RoundCap;
            default:
                return Qt::FlatCap;
        }
    };
    // A Qt pen has one cap for line ends and dashes alike. A round dash cap wins on dashed lines;
    // otherwise the start cap decides.
    pen.setCapStyle(dashStyle_ != DashStyleSolid && dashCap_ == DashCapRound ? Qt::RoundCap : cap(startCap_));
    switch (join_) {
        case LineJoinBevel:
            pen.setJoinStyle(Qt::BevelJoin);
            break;
        case LineJoinRound:
            pen.setJoinStyle(Qt::RoundJoin);
            break;
        case LineJoinMiterClipped:
            pen.setJoinStyle(Qt::SvgMiterJoin);
            break;
        default:
            pen.setJoinStyle(Qt::MiterJoin);
            break;
    }
    pen.setMiterLimit(miterLimit_);
    const std::vector<REAL> dashes = DashLengths();
    if (!dashes.empty()) {
        QList<qreal> pattern;
        for (REAL d : dashes)
            pattern << d;
        // Qt wants dash and gap pairs, so an odd custom pattern is doubled: 3, 1, 2 becomes 3, 1,
        // 2, 3, 1, 2, which repeats the same way with dashes and gaps alternating.
        if (pattern.size() % 2)
            pattern += pattern;
        // Qt's dash units are the pen width, as here; a thin pen counts as one pixel.
        pen.setDashPattern(pattern);
        pen.setDashOffset(dashOffset_);
    }
    return pen;
}

}  // namespace Gdiplus
