// GDI+ drawing surfaces. A Graphics draws on a bitmap, on a DC's surface (keeping the DC's clip and origin)
// or, for the layer, on a QImage or through a long-lived painter. Coordinates go world -> page -> device: the
// world transform, then the page unit and scale (a millimetre is the surface's dots per inch / 25.4 pixels).
// Texts are UTF-8 with a length in bytes (-1 up to the terminating zero).
#pragma once

#include "platform/draw/GdiplusBrush.h"
#include "platform/draw/GdiplusPath.h"
#include "platform/draw/GdiplusPen.h"
#include "platform/draw/GdiplusText.h"

#include <QPainterPath>
#include <QRegion>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Named here just for pointer and reference members and parameters, which an incomplete type
// allows, so including this header does not bring in the full painter class.
class QPainter;
class QPaintDevice;

namespace platform::draw::detail {
// A shared pointer may hold an incomplete type, because its deleter is fixed where the object is
// created. That lets keepSurface_ name this struct without its definition.
struct BitmapSurface;
struct DCData;
}  // namespace platform::draw::detail

namespace Gdiplus {

using DrawImageAbort = BOOL (*)(void* data);

// Drawing settings live in one copyable State, apart from the surface fields such as the device,
// its resolution and its base clip. A setting that must survive Save and Restore belongs in State;
// a fact about the surface belongs beside it.
class Graphics : public GdiplusBase {
public:
    explicit Graphics(HDC dc);
    explicit Graphics(Image* image);
    // Layer use: an image of the layer's own, or a device painted by a long-lived painter (a printer page).
    explicit Graphics(QImage* image);
    explicit Graphics(QPainter* painter);
    // The object holds raw pointers to a device and a painter, so a copy would have two objects
    // working on one surface with separate states. Deleting the copies also leaves the class
    // without a move, so pass it by pointer or reference.
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    ~Graphics();

    // The object comes from new and belongs to the caller, who must delete it; its destructor is
    // part of finishing with the surface.
    static Graphics* FromHDC(HDC dc) { return new Graphics(dc); }
    static Graphics* FromImage(Image* image) { return new Graphics(image); }

    // Does nothing with the intention and answers Ok. It does not touch lastStatus_, so an earlier
    // error is still there for GetLastStatus.
    Status Flush(FlushIntention intention = FlushIntentionFlush) { return Ok; }
    // Reading the status also clears it: after a failed call the first read gives the error and a
    // second read gives Ok. Keep the result in a variable if it is needed twice. It can be const
    // because lastStatus_ is mutable.
    Status GetLastStatus() const { return std::exchange(lastStatus_, Ok); }

    // Rendering state.
    Status SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const { return state_.smoothing; }
    Status SetInterpolationMode(InterpolationMode mode);
    InterpolationMode GetInterpolationMode() const { return state_.interpolation; }
    Status SetPixelOffsetMode(PixelOffsetMode mode);
    PixelOffsetMode GetPixelOffsetMode() const { return state_.pixelOffset; }
    Status SetCompositingMode(CompositingMode mode);
    CompositingMode GetCompositingMode() const { return state_.compositing; }
    Status SetCompositingQuality(CompositingQuality quality);
    CompositingQuality GetCompositingQuality() const { return state_.compositingQuality; }
    Status SetTextRenderingHint(TextRenderingHint hint);
    TextRenderingHint GetTextRenderingHint() const { return state_.textHint; }
    Status SetTextContrast(UINT contrast);
    UINT GetTextContrast() const { return state_.textContrast; }
    // The device origin that hatch patterns align to.
    Status SetRenderingOrigin(INT x, INT y);
    // The origin is handed out in whole pixels, while State keeps it as a QPointF.
    Status GetRenderingOrigin(INT* x, INT* y) const;

    // Page and world transforms.
    Status SetPageUnit(Unit unit);
    // A new surface starts with UnitDisplay, whose size depends on the surface: see
    // PixelsPerUnitAt.
    Unit GetPageUnit() const { return state_.pageUnit; }
    Status SetPageScale(REAL scale);
    REAL GetPageScale() const { return state_.pageScale; }
    // Dots per inch of the surface. The Bitmap constructor that takes a Graphics copies both
    // values, so that the new bitmap has the same physical scale as its target.
    REAL GetDpiX() const { return dpiX_; }
    REAL GetDpiY() const { return dpiY_; }
    Status SetTransform(const Matrix* matrix);
    Status GetTransform(Matrix* matrix) const;
    Status ResetTransform();
    // Prepend makes the new matrix act on points before the transform already set; append makes it
    // act after. The order matters as soon as scaling or rotation is mixed with translation.
    Status MultiplyTransform(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    // With the default order, a translation by (10, 0) followed by a scale of 2 sends the point
    // (1, 1) to (2, 2) and then to (12, 2). With append for both calls it goes to (11, 1) and then
    // to (22, 2).
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    // The array is both input and output: points are converted in place, so copy them first if the
    // old coordinates are still needed.
    Status TransformPoints(CoordinateSpace destination, CoordinateSpace source, PointF* points,
                           INT count) const;
    Status TransformPoints(CoordinateSpace destination, CoordinateSpace source, Point* points,
                           INT count) const;

    // Clipping. Shapes are given in world units and kept in device pixels, so later transforms leave the clip
    // where it was set.
    Status SetClip(const Graphics* graphics, CombineMode mode = CombineModeReplace);
    Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const Rect& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const GraphicsPath* path, CombineMode mode = CombineModeReplace);
    Status SetClip(const Region* region, CombineMode mode = CombineModeReplace);
    // A region handle comes in device pixels, unlike the other shapes, so the world transform and
    // page unit have no part in where it lands.
    Status SetClip(HRGN region, CombineMode mode = CombineModeReplace);  // device pixels
    Status IntersectClip(const RectF& rect);
    Status IntersectClip(const Rect& rect);
    Status IntersectClip(const Region* region);
    Status ExcludeClip(const RectF& rect);
    Status ExcludeClip(const Rect& rect);
    Status ExcludeClip(const Region* region);
    Status ResetClip();
    Status TranslateClip(REAL dx, REAL dy);
    // The casts choose the REAL overload. Without them the call would match this function again
    // and recurse without end. The same holds for the other INT overloads that forward to their
    // REAL twin.
    Status TranslateClip(INT dx, INT dy) {
        return TranslateClip(static_cast<REAL>(dx), static_cast<REAL>(dy));
    }
    Status GetClip(Region* region) const;
    Status GetClipBounds(RectF* rect) const;
    Status GetClipBounds(Rect* rect) const;
    // The clip within the surface, in world units.
    Status GetVisibleClipBounds(RectF* rect) const;
    // The INT and REAL rectangle versions are told apart by the type of the out pointer alone, so
    // a literal null pointer would be ambiguous here.
    Status GetVisibleClipBounds(Rect* rect) const;
    BOOL IsClipEmpty() const;
    BOOL IsVisibleClipEmpty() const;
    BOOL IsVisible(REAL x, REAL y) const;
    // A call that mixes int and float arguments matches neither overload better and does not
    // compile. Cast all the coordinates to one type; this applies to the drawing methods with
    // paired overloads too.
    BOOL IsVisible(INT x, INT y) const { return IsVisible(static_cast<REAL>(x), static_cast<REAL>(y)); }
    BOOL IsVisible(const PointF& p) const { return IsVisible(p.X, p.Y); }
    BOOL IsVisible(const Point& p) const { return IsVisible(p.X, p.Y); }
    BOOL IsVisible(const RectF& rect) const;
    BOOL IsVisible(const Rect& rect) const;
    // Packs the values into a rectangle, so this and the RectF overload share one test. The
    // four-integer version does the same with Rect.
    BOOL IsVisible(REAL x, REAL y, REAL width, REAL height) const {
        return IsVisible(RectF(x, y, width, height));
    }
    BOOL IsVisible(INT x, INT y, INT width, INT height) const { return IsVisible(Rect(x, y, width, height)); }

    // Saving and restoring transforms, clip, page settings and rendering modes. Containers save in the same
    // way.
    GraphicsState Save();
    Status Restore(GraphicsState state);
    // A container is a plain Save under another name, so its token comes from the same sequence
    // and goes on the same list. EndContainer and Restore can therefore be nested in one another,
    // as long as each token is given back in the reverse order of saving.
    GraphicsContainer BeginContainer() { return Save(); }
    Status EndContainer(GraphicsContainer state) { return Restore(state); }

    // Drawing.
    Status Clear(const Color& color);
    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
    Status DrawLine(const Pen* pen, const PointF& p1, const PointF& p2) {
        return DrawLine(pen, p1.X, p1.Y, p2.X, p2.Y);
    }
    // Point has integer fields, so this picks the INT overload, while the PointF version above
    // picks the REAL one. The rectangle, ellipse, arc and pie shortcuts below split in the same
    // way.
    Status DrawLine(const Pen* pen, const Point& p1, const Point& p2) {
        return DrawLine(pen, p1.X, p1.Y, p2.X, p2.Y);
    }
    Status DrawLines(const Pen* pen, const PointF* points, INT count);
    Status DrawLines(const Pen* pen, const Point* points, INT count);
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height);
    Status DrawRectangle(const Pen* pen, const RectF& r) {
        return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
    }
    Status DrawRectangle(const Pen* pen, const Rect& r) {
        return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
    }
    Status DrawRectangles(const Pen* pen, const RectF* rects, INT count);
    Status DrawRectangles(const Pen* pen, const Rect* rects, INT count);
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
    Status FillRectangle(const Brush* brush, const RectF& r) {
        return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
    }
    Status FillRectangle(const Brush* brush, const Rect& r) {
        return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
    }
    Status FillRectangles(const Brush* brush, const RectF* rects, INT count);
    Status FillRectangles(const Brush* brush, const Rect* rects, INT count);
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawEllipse(const Pen* pen, INT x, INT y, INT width, INT height);
    Status DrawEllipse(const Pen* pen, const RectF& r) {
        return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height);
    }
    Status DrawEllipse(const Pen* pen, const Rect& r) {
        return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height);
    }
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height);
    Status FillEllipse(const Brush* brush, const RectF& r) {
        return FillEllipse(brush, r.X, r.Y, r.Width, r.Height);
    }
    Status FillEllipse(const Brush* brush, const Rect& r) {
        return FillEllipse(brush, r.X, r.Y, r.Width, r.Height);
    }
    // Angles in degrees, clockwise from the x axis.
    Status DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    // The box is in integers but the angles stay REAL. A start of 0 and a sweep of 90 runs from
    // the right end of the ellipse to its bottom, as y grows downwards; a negative sweep runs the
    // other way.
    Status DrawArc(const Pen* pen, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle);
    Status DrawArc(const Pen* pen, const RectF& r, REAL startAngle, REAL sweepAngle) {
        return DrawArc(pen, r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
    }
    Status DrawArc(const Pen* pen, const Rect& r, REAL startAngle, REAL sweepAngle) {
        return DrawArc(pen, r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
    }
    // A pie is the arc plus the two straight lines from its ends to the centre, so the outline is
    // closed, unlike that of DrawArc.
    Status DrawPie(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status DrawPie(const Pen* pen, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle);
    Status DrawPie(const Pen* pen, const RectF& r, REAL startAngle, REAL sweepAngle) {
        return DrawPie(pen, r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
    }
    Status DrawPie(const Pen* pen, const Rect& r, REAL startAngle, REAL sweepAngle) {
        return DrawPie(pen, r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
    }
    Status FillPie(const Brush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                   REAL sweepAngle);
    Status FillPie(const Brush* brush, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle);
    Status FillPie(const Brush* brush, const RectF& r, REAL startAngle, REAL sweepAngle) {
        return FillPie(brush, r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
    }
    Status FillPie(const Brush* brush, const Rect& r, REAL startAngle, REAL sweepAngle) {
        return FillPie(brush, r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
    }
    Status DrawPolygon(const Pen* pen, const PointF* points, INT count);
    Status DrawPolygon(const Pen* pen, const Point* points, INT count);
    Status FillPolygon(const Brush* brush, const PointF* points, INT count,
                       FillMode mode = FillModeAlternate);
    // Alternate fills by the even-odd rule: where a shape overlaps itself twice, as in the middle
    // of a five-pointed star drawn in one stroke, the area stays empty. Winding fills it.
    Status FillPolygon(const Brush* brush, const Point* points, INT count, FillMode mode = FillModeAlternate);
    // The curve passes through the given points. A tension of 0 gives straight lines between them,
    // and larger values give rounder bends.
    Status DrawCurve(const Pen* pen, const PointF* points, INT count, REAL tension = 0.5f);
    Status DrawCurve(const Pen* pen, const Point* points, INT count, REAL tension = 0.5f);
    // The segments offset .. offset + segments of the curve through all the points.
    Status DrawCurve(const Pen* pen, const PointF* points, INT count, INT offset, INT segments,
                     REAL tension = 0.5f);
    // Joins the last point back to the first with one more curved segment, so the first point need
    // not be repeated at the end.
    Status DrawClosedCurve(const Pen* pen, const PointF* points, INT count, REAL tension = 0.5f);
    Status DrawClosedCurve(const Pen* pen, const Point* points, INT count, REAL tension = 0.5f);
    Status FillClosedCurve(const Brush* brush, const PointF* points, INT count,
                           FillMode mode = FillModeAlternate, REAL tension = 0.5f);
    Status FillClosedCurve(const Brush* brush, const Point* points, INT count,
                           FillMode mode = FillModeAlternate, REAL tension = 0.5f);
    Status DrawBezier(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4);
    Status DrawBezier(const Pen* pen, const PointF& p1, const PointF& p2, const PointF& p3,
                      const PointF& p4) {
        return DrawBezier(pen, p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y);
    }
    // There is no integer version of the eight-number overload, so the points are widened to
    // PointF first.
    Status DrawBezier(const Pen* pen, const Point& p1, const Point& p2, const Point& p3, const Point& p4) {
        return DrawBezier(pen, PointF(p1), PointF(p2), PointF(p3), PointF(p4));
    }
    // Each curve starts at the end point of the one before, so n curves take 3n + 1 points: 4 for
    // one, 7 for two, 10 for three.
    Status DrawBeziers(const Pen* pen, const PointF* points, INT count);
    Status DrawBeziers(const Pen* pen, const Point* points, INT count);
    Status DrawPath(const Pen* pen, const GraphicsPath* path);
    Status FillPath(const Brush* brush, const GraphicsPath* path);
    Status FillRegion(const Brush* brush, const Region* region);

    // Text. The layout rectangle's text wraps and clips unless the format says otherwise; a width of 0 places
    // the text at the rectangle's origin, aligned about it.
    Status DrawString(const char* text, INT length, const Font* font, const RectF& layout,
                      const StringFormat* format, const Brush* brush);
    // Takes no StringFormat, for text placed at a point with default formatting. Use the next
    // overload to align the text about the origin.
    Status DrawString(const char* text, INT length, const Font* font, const PointF& origin,
                      const Brush* brush);
    Status DrawString(const char* text, INT length, const Font* font, const PointF& origin,
                      const StringFormat* format, const Brush* brush);
    // Passes the byte count rather than -1, so the length comes from the string itself and not
    // from a search for a terminating zero.
    Status DrawString(const std::string& text, const Font* font, const RectF& layout,
                      const StringFormat* format, const Brush* brush) {
        return DrawString(text.c_str(), static_cast<INT>(text.size()), font, layout, format, brush);
    }
    // The bounding rectangle comes back through a pointer and the two counts are optional, as both
    // default to null. Measuring is const, yet it can still record an error, since the status is
    // mutable.
    Status MeasureString(const char* text, INT length, const Font* font, const RectF& layout,
                         const StringFormat* format, RectF* bounding, INT* codepointsFitted = nullptr,
                         INT* linesFilled = nullptr) const;
    Status MeasureString(const char* text, INT length, const Font* font, const SizeF& area,
                         const StringFormat* format, SizeF* size, INT* codepointsFitted = nullptr,
                         INT* linesFilled = nullptr) const;
    Status MeasureString(const char* text, INT length, const Font* font, const PointF& origin,
                         const StringFormat* format, RectF* bounding) const;
    Status MeasureString(const char* text, INT length, const Font* font, const RectF& layout,
                         RectF* bounding) const;
    Status MeasureString(const char* text, INT length, const Font* font, const PointF& origin,
                         RectF* bounding) const;

    // Images. Without a size an image is drawn at its physical size (its pixels at its own resolution, seen
    // at this surface's); source rectangles are in srcUnit, usually UnitPixel.
    Status DrawImage(Image* image, REAL x, REAL y);
    Status DrawImage(Image* image, INT x, INT y);
    Status DrawImage(Image* image, const PointF& p) { return DrawImage(image, p.X, p.Y); }
    Status DrawImage(Image* image, const Point& p) { return DrawImage(image, p.X, p.Y); }
    Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
    Status DrawImage(Image* image, const RectF& r) { return DrawImage(image, r.X, r.Y, r.Width, r.Height); }
    Status DrawImage(Image* image, const Rect& r) { return DrawImage(image, r.X, r.Y, r.Width, r.Height); }
    // Three points: where the image's top-left, top-right and bottom-left corners land.
    Status DrawImage(Image* image, const PointF* destination, INT count);
    // Three corners fix a parallelogram; the fourth is the second plus the third minus the first.
    // Corners (0, 0), (10, 0) and (0, 5) put the bottom-right at (10, 5), and moving the third to
    // (3, 5) shears the image.
    Status DrawImage(Image* image, const Point* destination, INT count);
    Status DrawImage(Image* image, REAL x, REAL y, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                     Unit srcUnit);
    Status DrawImage(Image* image, INT x, INT y, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                     Unit srcUnit);
    // The abort callback receives abortData as its one argument, so a caller's own state can reach
    // it without globals. By the GDI+ convention, a nonzero result asks for the drawing to stop.
    Status DrawImage(Image* image, const RectF& destination, REAL srcX, REAL srcY, REAL srcWidth,
                     REAL srcHeight, Unit srcUnit, const ImageAttributes* attributes = nullptr,
                     DrawImageAbort abort = nullptr, void* abortData = nullptr);
    Status DrawImage(Image* image, const Rect& destination, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                     Unit srcUnit, const ImageAttributes* attributes = nullptr,
                     DrawImageAbort abort = nullptr, void* abortData = nullptr);
    Status DrawImage(Image* image, const PointF* destination, INT count, REAL srcX, REAL srcY, REAL srcWidth,
                     REAL srcHeight, Unit srcUnit, const ImageAttributes* attributes = nullptr,
                     DrawImageAbort abort = nullptr, void* abortData = nullptr);
    Status DrawImage(Image* image, const Point* destination, INT count, INT srcX, INT srcY, INT srcWidth,
                     INT srcHeight, Unit srcUnit, const ImageAttributes* attributes = nullptr,
                     DrawImageAbort abort = nullptr, void* abortData = nullptr);
    Status DrawImage(Image* image, const RectF& destination, const RectF& source, Unit srcUnit,
                     const ImageAttributes* attributes = nullptr);

    // Layer use: a font's em size in world units, and world to device pixels.
    REAL EmInWorldUnits(const Font* font) const;
    // The world matrix acts first and the page scaling last. With a world scale of 2 and
    // millimetres on a 96 dpi surface, a length of 10 becomes 20 mm, then 20 * 96 / 25.4, about
    // 75.6 pixels.
    QTransform WorldToDevice() const;

private:
    // One snapshot of what Save stores. Its members copy by value, so a saved entry does not
    // change when the live state does.
    struct State {
        QTransform world;
        Unit pageUnit = UnitDisplay;
        // A further factor on top of the page unit; 1 leaves the unit at its own size.
        REAL pageScale = 1;
        QPainterPath clip;  // device pixels
        // An empty path can also mean a clip that lets nothing through, so this flag is what says
        // that there is no clip at all. The two fields must be changed together.
        bool clipInfinite = true;
        SmoothingMode smoothing = SmoothingModeNone;
        InterpolationMode interpolation = InterpolationModeBilinear;
        PixelOffsetMode pixelOffset = PixelOffsetModeNone;
        CompositingMode compositing = CompositingModeSourceOver;
        CompositingQuality compositingQuality = CompositingQualityDefault;
        TextRenderingHint textHint = TextRenderingHintSystemDefault;
        UINT textContrast = 4;
        QPointF renderingOrigin;
    };
    // Tells Run what is about to be drawn, since State holds separate settings for shape edges,
    // image sampling and text.
    enum class Kind { Vector, Image, Text };

    // Stores the status and returns it, so a method can record and report a failure in one return
    // statement. Passing Ok overwrites an error that nobody has read yet.
    Status SetStatus(Status s) const { return lastStatus_ = s; }
    void SetSurface(QPaintDevice* device, QPainter* painter);
    QTransform PageToDevice() const;
    // The two directions are separate because a surface can have different horizontal and vertical
    // resolutions.
    REAL PixelsPerUnit(Unit unit, bool horizontal) const;
    // Device pixels per unit at a resolution; UnitDisplay is 1/100 inch on a printer and a pixel elsewhere.
    static REAL PixelsPerUnitAt(Unit unit, REAL dpi, bool printer);
    QRectF DeviceBounds() const;
    // The area and the infinite flag mirror the pair kept in State, which lets a caller pass an
    // unlimited clip that has no path.
    Status CombineClip(const QPainterPath& deviceArea, bool infinite, CombineMode mode);
    BrushContext Context() const;
    // Runs draw on a painter set up with the clip, rendering hints and transform (world to device).
    Status Run(Kind kind, const std::function<void(QPainter&)>& draw, const Brush* brush = nullptr);
    Status Stroke(const Pen* pen, const QPainterPath& path, bool closedShape);
    Status Fill(const Brush* brush, const QPainterPath& path);
    // The destination holds the same three corners as the public overloads, so rectangles and
    // parallelograms can share one route. The source is passed by value, so changing it inside
    // does not reach the caller.
    Status DrawImageCore(Image* image, const QPointF destination[3], QRectF source,
                         const ImageAttributes* attributes, DrawImageAbort abort, void* abortData);
    REAL SourceUnitPixels(const Image* image, Unit unit, bool horizontal) const;

    QPaintDevice* device_ = nullptr;
    QPainter* painter_ = nullptr;
    Image* targetImage_ = nullptr;
    // A share in the bitmap's surface, which keeps it alive for at least as long as this object
    // does.
    std::shared_ptr<platform::draw::detail::BitmapSurface> keepSurface_;
    // No value means that there is no base clip, which differs from a region that is present but
    // empty. It sits outside State, so a saved entry does not include it.
    std::optional<QRegion> baseClip_;
    QPointF deviceOffset_;
    REAL dpiX_ = 96, dpiY_ = 96;
    // Decides the size of UnitDisplay. At 600 dpi one unit is 6 pixels on a printer, but 1 pixel
    // on another surface.
    bool printer_ = false;
    State state_;
    // Each saved state is paired with its token, so Restore can look one up by value instead of
    // relying on its position.
    std::vector<std::pair<GraphicsState, State>> saved_;
    GraphicsState nextState_ = 1;
    // Mutable, so that const methods such as the measuring ones can record an error and
    // GetLastStatus can clear it.
    mutable Status lastStatus_ = Ok;
};

}  // namespace Gdiplus
