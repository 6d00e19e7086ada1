// GDI+ brushes: solid, hatch (8 x 8 patterns fixed to the device), texture (an image tiled in world units)
// and linear gradients (with blends and interpolation colours), each turned into a QBrush when drawn.
#pragma once

#include "platform/draw/GdiplusImage.h"
#include "platform/draw/GdiplusMatrix.h"

#include <QBrush>
#include <QPainterPath>

#include <vector>

namespace Gdiplus {

// What a brush needs to know of the surface it fills.
struct BrushContext {
    QTransform worldToDevice;
    QPointF renderingOrigin;  // device pixels
};

class Brush : public GdiplusBase {
public:
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;
    virtual ~Brush() = default;
    virtual Brush* Clone() const = 0;
    BrushType GetType() const { return type_; }
    Status GetLastStatus() const { return std::exchange(lastStatus_, Ok); }

    // Layer use: the brush for a painter whose transform is context.worldToDevice; and, for a brush that
    // paints only part of the plane, that part in world coordinates.
    virtual QBrush ToQBrush(const BrushContext& context) const = 0;
    virtual bool Coverage(QPainterPath* world) const { return false; }

protected:
    explicit Brush(BrushType type) : type_(type) {}
    Status SetStatus(Status s) const { return lastStatus_ = s; }
    BrushType type_;
    mutable Status lastStatus_ = Ok;
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color) : Brush(BrushTypeSolidColor), color_(color) {}
    Brush* Clone() const override { return new SolidBrush(color_); }
    Status GetColor(Color* color) const;
    Status SetColor(const Color& color);
    QBrush ToQBrush(const BrushContext& context) const override;

private:
    Color color_;
};

class HatchBrush : public Brush {
public:
    HatchBrush(HatchStyle style, const Color& foreColor, const Color& backColor = Color());
    Brush* Clone() const override { return new HatchBrush(style_, fore_, back_); }
    HatchStyle GetHatchStyle() const { return style_; }
    Status GetForegroundColor(Color* color) const;
    Status GetBackgroundColor(Color* color) const;
    QBrush ToQBrush(const BrushContext& context) const override;
    // The 8 x 8 pattern of a style, one byte per row with the leftmost pixel in the high bit.
    static const BYTE* Pattern(HatchStyle style);

private:
    HatchStyle style_;
    Color fore_, back_;
};

// Keeps its own copy of the image (or of the part dstRect selects); one image pixel is one world unit.
class TextureBrush : public Brush {
public:
    explicit TextureBrush(Image* image, WrapMode wrapMode = WrapModeTile);
    TextureBrush(Image* image, WrapMode wrapMode, const RectF& dstRect);
    TextureBrush(Image* image, WrapMode wrapMode, const Rect& dstRect);
    TextureBrush(Image* image, WrapMode wrapMode, REAL x, REAL y, REAL width, REAL height);
    TextureBrush(Image* image, const RectF& dstRect, const ImageAttributes* attributes = nullptr);
    TextureBrush(Image* image, const Rect& dstRect, const ImageAttributes* attributes = nullptr);
    Brush* Clone() const override;

    // A new copy of the texture, for the caller to delete.
    Image* GetImage() const;
    Status SetTransform(const Matrix* matrix);
    Status GetTransform(Matrix* matrix) const;
    Status ResetTransform();
    Status MultiplyTransform(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    Status SetWrapMode(WrapMode wrapMode);
    WrapMode GetWrapMode() const { return wrap_; }

    QBrush ToQBrush(const BrushContext& context) const override;
    bool Coverage(QPainterPath* world) const override;

private:
    TextureBrush() : Brush(BrushTypeTextureFill) {}
    void Init(Image* image, WrapMode wrap, const RectF* part, const ImageAttributes* attributes);
    Status Combine(const QTransform& op, MatrixOrder order);
    QImage texture_;
    WrapMode wrap_ = WrapModeTile;
    QTransform transform_;
};

class LinearGradientBrush : public Brush {
public:
    LinearGradientBrush(const PointF& point1, const PointF& point2, const Color& color1, const Color& color2);
    LinearGradientBrush(const Point& point1, const Point& point2, const Color& color1, const Color& color2);
    LinearGradientBrush(const RectF& rect, const Color& color1, const Color& color2, LinearGradientMode mode);
    LinearGradientBrush(const Rect& rect, const Color& color1, const Color& color2, LinearGradientMode mode);
    // angle in degrees clockwise from the x axis; with isAngleScalable the angle applies before the rectangle
    // stretches the gradient.
    LinearGradientBrush(const RectF& rect, const Color& color1, const Color& color2, REAL angle,
                        BOOL isAngleScalable = FALSE);
    LinearGradientBrush(const Rect& rect, const Color& color1, const Color& color2, REAL angle,
                        BOOL isAngleScalable = FALSE);
    Brush* Clone() const override;

    Status SetLinearColors(const Color& color1, const Color& color2);
    Status GetLinearColors(Color* colors) const;
    Status GetRectangle(RectF* rect) const;
    Status GetRectangle(Rect* rect) const;
    Status SetGammaCorrection(BOOL useGamma);
    BOOL GetGammaCorrection() const { return gamma_; }
    // Factors (0 = colour 1, 1 = colour 2) at positions from 0 to 1; the first position must be 0 and the
    // last 1.
    Status SetBlend(const REAL* factors, const REAL* positions, INT count);
    INT GetBlendCount() const { return static_cast<INT>(blendFactors_.size()); }
    Status GetBlend(REAL* factors, REAL* positions, INT count) const;
    Status SetBlendBellShape(REAL focus, REAL scale = 1.0f);
    Status SetBlendTriangularShape(REAL focus, REAL scale = 1.0f);
    // Colours at positions from 0 to 1; they replace the two colours and any blend.
    Status SetInterpolationColors(const Color* colors, const REAL* positions, INT count);
    INT GetInterpolationColorCount() const { return static_cast<INT>(presetColors_.size()); }
    Status GetInterpolationColors(Color* colors, REAL* positions, INT count) const;
    Status SetTransform(const Matrix* matrix);
    Status GetTransform(Matrix* matrix) const;
    Status ResetTransform();
    Status MultiplyTransform(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    // Tile (the default) repeats, the flip modes mirror; clamping is not offered by linear gradients.
    Status SetWrapMode(WrapMode wrapMode);
    WrapMode GetWrapMode() const { return wrap_; }

    QBrush ToQBrush(const BrushContext& context) const override;

private:
    LinearGradientBrush() : Brush(BrushTypeLinearGradient) {}
    void InitRect(const RectF& rect, const Color& c1, const Color& c2, REAL angle, bool scalable);
    Status Combine(const QTransform& op, MatrixOrder order);
    QPointF start_, end_;  // in gradient space
    QTransform toWorld_;   // gradient space to world, before transform_
    RectF rect_;
    Color colors_[2];
    std::vector<REAL> blendFactors_, blendPositions_;
    std::vector<Color> presetColors_;
    std::vector<REAL> presetPositions_;
    WrapMode wrap_ = WrapModeTile;
    BOOL gamma_ = FALSE;
    QTransform transform_;
};

}  // namespace Gdiplus
