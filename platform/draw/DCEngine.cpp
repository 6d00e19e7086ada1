// Internal: DC state, coordinate mapping, raster operations and the layer that puts drawing on a surface.
#include "platform/draw/DCEngine.h"

#include <QPagedPaintDevice>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace platform::draw::detail {

// ---- painters

ScopedPainter::ScopedPainter(QPaintDevice* device, QPainter* longLived) {
    // A device takes one active QPainter at a time, so an already active long-lived painter has to
    // be borrowed. Its state is saved before anything is changed, because the destructor's
    // restore() must give it back as it was.
    if (longLived && longLived->isActive()) {
        painter_ = longLived;
        borrowed_ = true;
        painter_->save();
        // The drawing code works in device pixels and sets its own clip, so the borrowed painter's
        // transform and clip must not apply.
        painter_->resetTransform();
        painter_->setClipping(false);
    } else if (device && own_.begin(device)) {
        painter_ = &own_;
    } else {
        // With no usable painter painter_ is not assigned, and the callers find out through
        // IsActive().
        return;
    }
    // Both kinds of painter start from the same settings: hard pixel edges, normal source-over
    // composition and full opacity.
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->setOpacity(1.0);
}

ScopedPainter::~ScopedPainter() {
    // A borrowed painter is only restored, never ended, since its owner goes on drawing with it.
    if (borrowed_) {
        painter_->restore();
    } else if (painter_) {
        painter_->end();
    }
}

// ---- the DC's surface and mapping

QPaintDevice* DCData::Device() const {
    // A memory DC draws on the surface of its selected bitmap, so its device changes with each
    // selection. The pointer belongs to that surface, the painter or the outside device, and may
    // be null.
    if (memory)
        return state.bitmapSurface ? &state.bitmapSurface->image : nullptr;
    if (painter)
        return painter->device();
    return device;
}

// Returns the image when its pixels may be changed directly, otherwise null, and the Render
// functions then go through a painter. A DC with its own painter gives null even over an image,
// because that painter may be active on it.
QImage* DCData::RasterImage() const {
    if (painter)
        return nullptr;
    QPaintDevice* d = Device();
    if (!d || d->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(d);
    // The pixel loops treat scan lines as arrays of QRgb, so only these 32-bit layouts qualify.
    switch (image->format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            return image->isNull() ? nullptr : image;
        default:
            return nullptr;
    }
}

// A memory DC has only an image of its own, so it answers for the DC it was made compatible with.
bool DCData::Printer() const {
    if (memory)
        return referencePrinter;
    QPaintDevice* d = Device();
    return d && (d->devType() == QInternal::Printer || dynamic_cast<QPagedPaintDevice*>(d) != nullptr);
}

// Device pixels from (0, 0); without a device the rectangle is empty, which also empties
// EffectiveClip().
QRect DCData::Bounds() const {
    QPaintDevice* d = Device();
    return d ? QRect(0, 0, d->width(), d->height()) : QRect();
}

// A memory DC reports the resolution of its reference DC rather than that of its image, so
// mappings based on it match the final target. A device that reports none counts as 96.
int DCData::DpiX() const {
    if (memory)
        return referenceDpiX;
    QPaintDevice* d = Device();
    return d && d->logicalDpiX() > 0 ? d->logicalDpiX() : 96;
}

int DCData::DpiY() const {
    if (memory)
        return referenceDpiY;
    QPaintDevice* d = Device();
    return d && d->logicalDpiY() > 0 ? d->logicalDpiY() : 96;
}

// Works in device pixels. An absent clip means no limit, while a present but empty one hides
// everything. The result never reaches outside the surface, and the pixel loops rely on this when
// they index scan lines without further checks.
QRegion DCData::EffectiveClip() const {
    QRegion r(Bounds());
    if (systemClip)
        r &= *systemClip;
    if (state.clip)
        r &= *state.clip;
    return r;
}

// Device pixels per logical unit, negative when the axis runs backwards. A zero window extent
// gives 1 instead of a division by zero.
double DCData::ScaleX() const {
    return state.windowExt.cx ? static_cast<double>(state.viewportExt.cx) / state.windowExt.cx : 1.0;
}

double DCData::ScaleY() const {
    return state.windowExt.cy ? static_cast<double>(state.viewportExt.cy) / state.windowExt.cy : 1.0;
}

namespace {

// Device coordinates are kept well inside int so that later arithmetic cannot overflow.
int ClampDevice(double v) {
    // The limit is 2 to the power 29, so the difference of two clamped coordinates is at most 2 to
    // the power 30 and fits an int.
    return static_cast<int>(std::clamp(std::round(v), -536870912.0, 536870912.0));
}

}  // namespace

QPoint DCData::ToDevice(int x, int y) const {
    // MM_TEXT only shifts and does not look at the extents. The sums are done in double because an
    // int could overflow before the clamp.
    if (state.mapMode == MM_TEXT)
        return QPoint(ClampDevice(static_cast<double>(x) - state.windowOrg.x + state.viewportOrg.x),
                      ClampDevice(static_cast<double>(y) - state.windowOrg.y + state.viewportOrg.y));
    // With window origin 5, scale 2 and viewport origin 3, x = 15 gives 10 * 2 + 3 = 23. The
    // scaled distance is rounded before the origin is added, so moving the viewport shifts shapes
    // by whole pixels without changing their size.
    return QPoint(ClampDevice(std::round((static_cast<double>(x) - state.windowOrg.x) * ScaleX()) +
                              state.viewportOrg.x),
                  ClampDevice(std::round((static_cast<double>(y) - state.windowOrg.y) * ScaleY()) +
                              state.viewportOrg.y));
}

// Keeps the fraction and does not clamp, for callers that need positions between pixels.
QPointF DCData::ToDeviceF(double x, double y) const {
    return QPointF((x - state.windowOrg.x) * ScaleX() + state.viewportOrg.x,
                   (y - state.windowOrg.y) * ScaleY() + state.viewportOrg.y);
}

POINT DCData::ToLogical(int x, int y) const {
    // The inverse of ToDevice: 23 gives (23 - 3) / 2 + 5 = 15. Rounding makes the round trip
    // inexact when several logical units share a pixel. A zero scale is replaced by 1 so that the
    // division stays defined.
    const double sx = ScaleX(), sy = ScaleY();
    return POINT{
        static_cast<LONG>(std::lround((x - state.viewportOrg.x) / (sx ? sx : 1.0))) + state.windowOrg.x,
        static_cast<LONG>(std::lround((y - state.viewportOrg.y) / (sy ? sy : 1.0))) + state.windowOrg.y};
}

// Sorts the corners, so their order does not matter: 10 and 4 give the pixels 4 to 9, as 4 and 10
// do. Equal edges give an empty rectangle.
QRect DCData::ToDevice(int left, int top, int right, int bottom) const {
    const QPoint a = ToDevice(left, top), b = ToDevice(right, bottom);
    const int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
    const int t = std::min(a.y(), b.y()), bo = std::max(a.y(), b.y());
    return QRect(QPoint(l, t), QPoint(r - 1, bo - 1));  // half-open [l, r) x [t, b)
}

// A length has no direction or origin, so only the size of the scale counts. Halves round away
// from zero: 3 units at a scale of 0.5 become 2 pixels.
int DCData::DeviceLength(int logical, bool horizontal) const {
    return static_cast<int>(std::lround(std::abs(logical * (horizontal ? ScaleX() : ScaleY()))));
}

// Each drawing object is stored twice, as the object and as a copy of its data. Drawing reads the
// data (penData, brushData), so whoever changes one must change the other.
void DCData::ResetState() {
    state = DCState{};
    auto* pen = static_cast<CPen*>(GetStockObject(BLACK_PEN));
    auto* brush = static_cast<CBrush*>(GetStockObject(WHITE_BRUSH));
    auto* font = static_cast<CFont*>(GetStockObject(SYSTEM_FONT));
    state.pen = pen;
    state.penData = pen->GetData();
    state.brush = brush;
    state.brushData = brush->GetData();
    state.font = font;
    state.fontData = font->GetData();
    // A memory DC draws on its selected bitmap, so it needs one from the start; bitmapSurface is
    // what Device() returns.
    if (memory) {
        state.bitmap = DefaultBitmap();
        state.bitmapSurface = state.bitmap->GetSurface();
    }
    // Levels saved earlier belong to the state just discarded and must not be restored over the
    // new one.
    saved.clear();
}

// Shrinks the viewport on the axis with the larger scale until one logical unit has the same
// physical length both ways. At 96 dpi, a 100 x 100 window with a 300 x 200 viewport ends with 200
// x 200. Since it depends on both extents, it has to run after either of them changes.
void DCData::FixIsotropic() {
    if (state.mapMode != MM_ISOTROPIC || !state.windowExt.cx || !state.windowExt.cy)
        return;
    const double dx = DpiX(), dy = DpiY();
    // Pixels per unit divided by pixels per inch gives inches per unit, which can be compared even
    // when the two resolutions differ.
    const double ux = std::abs(static_cast<double>(state.viewportExt.cx) / state.windowExt.cx) / dx;
    const double uy = std::abs(static_cast<double>(state.viewportExt.cy) / state.windowExt.cy) / dy;
    if (ux > uy) {
        const double v = std::abs(static_cast<double>(state.windowExt.cx)) * uy * dx;
        // The sign is the direction of the axis and survives the change of size.
        state.viewportExt.cx = static_cast<LONG>(std::lround(state.viewportExt.cx < 0 ? -v : v));
    } else if (uy > ux) {
        const double v = std::abs(static_cast<double>(state.windowExt.cy)) * ux * dy;
        state.viewportExt.cy = static_cast<LONG>(std::lround(state.viewportExt.cy < 0 ? -v : v));
    }
}

// ---- raster operations

std::uint32_t ApplyRop2(int mode, std::uint32_t p, std::uint32_t d) {
    // Works bit by bit on all 32 bits. The callers mask the result to the colour bits and decide
    // on alpha themselves.
    switch (mode) {
        case R2_BLACK:
            return 0;
        case R2_NOTMERGEPEN:
            return ~(p | d);
        case R2_MASKNOTPEN:
            return ~p & d;
        case R2_NOTCOPYPEN:
            return ~p;
        case R2_MASKPENNOT:
            return p & ~d;
        case R2_NOT:
            return ~d;
        case R2_XORPEN:
            return p ^ d;
        case R2_NOTMASKPEN:
            return ~(p & d);
        case R2_MASKPEN:
            return p & d;
        case R2_NOTXORPEN:
            return ~(p ^ d);
        case R2_NOP:
            return d;
        case R2_MERGENOTPEN:
            return ~p | d;
        case R2_COPYPEN:
            return p;
        case R2_MERGEPENNOT:
            return p | ~d;
        case R2_MERGEPEN:
            return p | d;
        case R2_WHITE:
            return 0xFFFFFFFFu;
        // An unknown mode acts as R2_COPYPEN.
        default:
            return p;
    }
}

std::uint32_t ApplyRop3(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    // Shortcuts for frequent operations; each gives the same result as the general sum below.
    switch (code) {
        case 0xCC:
            return s;
        case 0xF0:
            return p;
        case 0x55:
            return ~d;
        case 0x5A:
            return p ^ d;
        case 0x66:
            return s ^ d;
        case 0x88:
            return s & d;
        case 0xEE:
            return s | d;
        case 0x00:
            return 0;
        case 0xFF:
            return 0xFFFFFFFFu;
        default:
            break;
    }
    // Sum of the minterms whose truth-table bit is set; bit i stands for pattern (4), source (2), dest (1).
    std::uint32_t r = 0;
    // For code 0xC0, bits 6 and 7 are set: (p & s & ~d) | (p & s & d), which is p & s. All 256
    // codes are covered this way.
    for (int i = 0; i < 8; ++i) {
        if (!((code >> i) & 1))
            continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r;
}

// ---- paints

QRgb Paint::At(int x, int y) const {
    // Zero is fully transparent, and the fill loops skip pixels with alpha below 128.
    if (none)
        return 0;
    if (!tile)
        return color;
    const int w = tile->width(), h = tile->height();
    // The tile repeats from origin in all directions. In C++ the remainder of a negative number is
    // negative, so at x = -1 with an 8-pixel tile tx is first -1 and then becomes 7.
    int tx = (x - origin.x()) % w, ty = (y - origin.y()) % h;
    if (tx < 0)
        tx += w;
    if (ty < 0)
        ty += h;
    return reinterpret_cast<const QRgb*>(tile->constScanLine(ty))[tx];
}

// A QBrush made here does not carry the origin; the caller has to set it on the painter, as
// RenderRegion does.
QBrush Paint::ToBrush() const {
    if (none)
        return QBrush(Qt::NoBrush);
    if (!tile)
        return QBrush(QColor::fromRgba(color));
    return QBrush(*tile);
}

namespace {

// GDI hatches: 8 x 8, one bit per pixel, most significant bit leftmost.
const std::uint8_t kHatches[6][8] = {
    {0xFF, 0, 0, 0, 0, 0, 0, 0},                       // HS_HORIZONTAL
    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

std::shared_ptr<const QImage> HatchTile(int hatch, QRgb fore, std::optional<QRgb> back) {
    auto tile = std::make_shared<QImage>(8, 8, QImage::Format_ARGB32);
    // The clamp keeps an out-of-range hatch number inside the table.
    const auto& bits = kHatches[std::clamp(hatch, 0, 5)];
    for (int y = 0; y < 8; ++y) {
        // Column 0 tests bit 7. Without a background colour the gaps are 0, fully transparent, so
        // the fill loops leave them unpainted.
        auto* row = reinterpret_cast<QRgb*>(tile->scanLine(y));
        for (int x = 0; x < 8; ++x)
            row[x] = ((bits[y] >> (7 - x)) & 1) ? fore : (back ? *back : 0u);
    }
    return tile;
}

}  // namespace

// The result depends on the DC's colours, background mode and brush origin at this moment, so it
// is built for each drawing and not kept with the brush.
Paint BrushPaint(const DCData& dc, const BrushData& b) {
    Paint p;
    const QPoint origin(dc.state.brushOrg.x, dc.state.brushOrg.y);
    switch (b.style) {
        case BS_SOLID:
            return Paint::Solid(RgbOf(b.color));
        case BS_HATCHED:
            // Cases that supply a tile also clear none, because Paint tests none before it looks
            // at the tile.
            p.none = false;
            p.tile = HatchTile(
                b.hatch, RgbOf(b.color),
                dc.state.bkMode == OPAQUE ? std::optional<QRgb>(RgbOf(dc.state.bkColor)) : std::nullopt);
            p.origin = origin;
            return p;
        case BS_PATTERN:
            // A pattern brush without a usable image returns before none is cleared.
            if (!b.pattern || b.pattern->isNull())
                return p;
            p.none = false;
            p.origin = origin;
            if (b.patternMonochrome) {
                // The colours are written into a copy, so the brush's own pattern stays black and
                // white and can be coloured differently next time. Black pixels take the text
                // colour, the rest the background colour.
                auto tile = std::make_shared<QImage>(b.pattern->convertToFormat(QImage::Format_ARGB32));
                const QRgb fore = RgbOf(dc.state.textColor), back = RgbOf(dc.state.bkColor);
                for (int y = 0; y < tile->height(); ++y) {
                    auto* row = reinterpret_cast<QRgb*>(tile->scanLine(y));
                    for (int x = 0; x < tile->width(); ++x)
                        row[x] = (row[x] & 0xFFFFFF) ? back : fore;
                }
                p.tile = tile;
            } else {
                // Converted because Paint::At reads the tile as 32-bit pixels.
                p.tile = std::make_shared<QImage>(b.pattern->convertToFormat(QImage::Format_ARGB32));
            }
            return p;
        default:
            return p;
    }
}

// While the DC brush is selected, its colour comes from the DC and the data of the brush object is
// not consulted.
Paint BrushPaint(const DCData& dc) {
    if (dc.state.brushIsDC)
        return Paint::Solid(RgbOf(dc.state.dcBrushColor));
    return BrushPaint(dc, dc.state.brushData);
}

// The style also holds cap, join and type bits, so it has to be masked before the comparison.
bool PenIsNull(const DCData& dc) {
    return (dc.state.penData.style & PS_STYLE_MASK) == PS_NULL;
}

QRgb PenColor(const DCData& dc) {
    return RgbOf(dc.state.penIsDC ? dc.state.dcPenColor : dc.state.penData.color);
}

// Never less than one pixel, however small the scale. Zero and negative widths mean one pixel
// without any scaling; other widths follow the horizontal scale.
int PenDeviceWidth(const DCData& dc) {
    if (dc.state.penData.width <= 0)
        return 1;
    return std::max(1, dc.DeviceLength(dc.state.penData.width, true));
}

// Lengths alternate between drawn and gap, starting with drawn. An empty list means a solid line.
std::vector<int> PenPattern(const DCData& dc) {
    switch (dc.state.penData.style & PS_STYLE_MASK) {
        case PS_DASH:
            return {18, 6};
        case PS_DOT:
            return {3, 3};
        case PS_DASHDOT:
            return {9, 6, 3, 6};
        case PS_DASHDOTDOT:
            return {9, 3, 3, 3, 3, 3};
        case PS_ALTERNATE:
            return {1, 1};
        case PS_USERSTYLE: {
            std::vector<int> v;
            // A zero length would never be drawn, so each entry counts as at least 1.
            for (DWORD d : dc.state.penData.userStyle)
                v.push_back(std::max(1, static_cast<int>(d)));
            if (v.size() % 2)
                v.insert(v.end(), v.begin(), v.end());
            return v;
        }
        default:
            return {};
    }
}

// ---- canvases

namespace {

// A transparent off-screen image that covers just the area to be drawn. Callers use device
// coordinates throughout. Pixels can be set through a QPainter or directly, and the methods below
// keep these two ways from being active at once.
class LayerCanvas : public Canvas {
public:
    explicit LayerCanvas(const QRect& area)
        : area_(area), image_(area.size(), QImage::Format_ARGB32_Premultiplied) {
        // A new QImage has undefined contents; alpha 0 is what tells RenderLayer that a pixel was
        // not drawn.
        image_.fill(0);
    }
    QPainter& Painter() override {
        // Started on first use, so drawing made only of runs and pixels never needs a painter. The
        // shift lets callers go on using device coordinates.
        if (!painter_.isActive()) {
            painter_.begin(&image_);
            painter_.setRenderHint(QPainter::Antialiasing, false);
            painter_.translate(-area_.topLeft());
        }
        return painter_;
    }
    void Run(int x, int y, int length, QRgb color) override {
        // With a painter open the run goes through it, in order with its other drawing. Otherwise
        // the row is written directly.
        if (painter_.isActive()) {
            painter_.fillRect(QRect(x, y, length, 1), QColor::fromRgba(color));
            return;
        }
        if (y < area_.top() || y > area_.bottom())
            return;
        // Both ends are inclusive. A run wholly outside gives x0 > x1 and writes nothing.
        int x0 = std::max(x, area_.left()), x1 = std::min(x + length - 1, area_.right());
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y - area_.top()));
        for (int i = x0; i <= x1; ++i)
            row[i - area_.left()] = color;
    }
    void Pixel(int x, int y, QRgb premultiplied) override {
        // The image must not be written directly while a painter is active on it. A later
        // Painter() call begins again with default pen, brush and clip, so settings do not survive
        // a Pixel() call.
        if (painter_.isActive())
            painter_.end();
        if (!area_.contains(x, y))
            return;
        reinterpret_cast<QRgb*>(image_.scanLine(y - area_.top()))[x - area_.left()] = premultiplied;
    }
    QRect Bounds() const override { return area_; }
    const QImage& Finish() {
        // Ending the painter completes its drawing before the image is read.
        if (painter_.isActive())
            painter_.end();
        return image_;
    }

private:
    QRect area_;
    QImage image_;
    // Declared after image_ so that it is destroyed first; a painter must not outlive the image it
    // paints on.
    QPainter painter_;
};

// For targets whose pixels cannot be reached: everything goes straight to the painter, and
// clipping is left to the clip region that RenderLayer set on it.
class DirectCanvas : public Canvas {
public:
    DirectCanvas(QPainter& painter, const QRect& bounds) : painter_(painter), bounds_(bounds) {}
    QRect Bounds() const override { return bounds_; }
    QPainter& Painter() override { return painter_; }
    void Run(int x, int y, int length, QRgb color) override {
        painter_.fillRect(QRect(x, y, length, 1), QColor::fromRgba(color));
    }
    void Pixel(int x, int y, QRgb premultiplied) override {
        if (qAlpha(premultiplied) == 0)
            return;
        // QColor holds straight colour, so premultiplied values have to be converted back. The
        // painter then does the mixing.
        painter_.fillRect(QRect(x, y, 1, 1), QColor::fromRgba(qUnpremultiply(premultiplied)));
    }

private:
    QPainter& painter_;
    QRect bounds_;
};

// An opaque pixel is the same in both forms, which saves the conversion for the usual case.
inline QRgb Unpremultiply(QRgb p) {
    return qAlpha(p) == 255 ? p : qUnpremultiply(p);
}

}  // namespace

bool RenderLayer(DCData& dc, const QRect& bounds, int rop2, const std::function<void(Canvas&)>& draw,
                 bool blend) {
    // Having no surface is a failure, while having nothing to do (R2_NOP or a fully clipped area)
    // is a success, and draw is then not called.
    if (!dc.HasSurface())
        return false;
    if (rop2 == R2_NOP)
        return true;
    const QRegion clip = dc.EffectiveClip();
    // Limits the layer to what can show, so a huge shape does not allocate a huge image.
    const QRect area = bounds & clip.boundingRect();
    if (area.isEmpty())
        return true;

    QImage* target = dc.RasterImage();
    if (!target) {
        // Here the drawing goes directly to the device in the painter's normal composition; rop2
        // and blend are not consulted.
        ScopedPainter painter(dc.Device(), dc.painter);
        if (!painter.IsActive())
            return false;
        painter->setClipRegion(clip);
        DirectCanvas canvas(*painter, area);
        draw(canvas);
        return true;
    }

    // The shape is first drawn complete and then merged once. Parts of it that overlap are thus
    // combined with the destination a single time, which matters for modes such as R2_XORPEN,
    // where a second pass would undo the first.
    LayerCanvas canvas(area);
    draw(canvas);
    const QImage& layer = canvas.Finish();
    // RGB32 has no alpha to preserve, so its top byte is always written as 255.
    const bool keepAlpha = target->format() != QImage::Format_RGB32;
    const bool mono = dc.Monochrome();
    const bool usesDest = Rop2UsesDest(rop2);
    // The rectangles of a QRegion do not overlap, so no pixel is merged twice.
    for (const QRect& r : clip) {
        const QRect part = r & area;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto* d = reinterpret_cast<QRgb*>(target->scanLine(y));
            const auto* s = reinterpret_cast<const QRgb*>(layer.constScanLine(y - area.top()));
            for (int x = part.left(); x <= part.right(); ++x) {
                const QRgb sp = s[x - area.left()];
                const unsigned a = qAlpha(sp);
                if (a == 0)
                    continue;
                QRgb& dp = d[x];
                if (blend && a < 255 && rop2 == R2_COPYPEN && !mono) {
                    const unsigned inv = 255 - a;
                    const unsigned da = keepAlpha ? qAlpha(dp) : 255;
                    // The layer colour is already multiplied by its alpha, so only the destination
                    // is scaled. With sp red 128 at alpha 128 and dp red 100, the result is 128 +
                    // (100 * 127 + 127) / 255 = 178.
                    dp = qRgba(qRed(sp) + (qRed(dp) * inv + 127) / 255,
                               qGreen(sp) + (qGreen(dp) * inv + 127) / 255,
                               qBlue(sp) + (qBlue(dp) * inv + 127) / 255, a + (da * inv + 127) / 255);
                    continue;
                }
                // Without blending a pixel is either drawn or not, and the limit is half coverage:
                // 127 is dropped, 128 is drawn in full.
                if (a < 128)
                    continue;
                // The raster operation must see the colour that was asked for, not one darkened by
                // its alpha.
                QRgb src = Unpremultiply(sp) & 0xFFFFFF;
                if (mono)
                    src = MonoOf(src | 0xFF000000u) & 0xFFFFFF;
                std::uint32_t res = ApplyRop2(rop2, src, dp & 0xFFFFFF) & 0xFFFFFF;
                if (mono)
                    res = MonoOf(res | 0xFF000000u) & 0xFFFFFF;
                // An operation that reads the destination keeps its alpha, so inverting a
                // transparent pixel leaves it transparent. One that ignores the destination makes
                // the pixel opaque.
                const unsigned alpha = keepAlpha && usesDest ? qAlpha(dp) : 255;
                dp = (alpha << 24) | res;
            }
        }
    }
    return true;
}

// Fills need no layer: each pixel of the region is computed straight from the paint. The success
// and failure rules are those of RenderLayer.
bool RenderRegion(DCData& dc, const QRegion& region, const Paint& paint, int rop2) {
    if (!dc.HasSurface())
        return false;
    if (rop2 == R2_NOP || paint.none)
        return true;
    const QRegion area = region & dc.EffectiveClip();
    if (area.isEmpty())
        return true;

    QImage* target = dc.RasterImage();
    if (!target) {
        ScopedPainter painter(dc.Device(), dc.painter);
        if (!painter.IsActive())
            return false;
        // The clip carries the region's exact shape, so filling its bounding rectangle is enough.
        // The brush origin is set separately because ToBrush() leaves it out.
        painter->setClipRegion(area);
        painter->setBrushOrigin(paint.origin);
        painter->fillRect(area.boundingRect(), paint.ToBrush());
        return true;
    }

    const bool keepAlpha = target->format() != QImage::Format_RGB32;
    const bool mono = dc.Monochrome();
    const bool usesDest = Rop2UsesDest(rop2);
    // Monochrome targets are kept out of this shortcut, because their colours must first be turned
    // into black or white.
    if (rop2 == R2_COPYPEN && paint.IsSolid() && !mono) {
        // The common plain fill.
        const QRgb value = paint.color | 0xFF000000u;
        for (const QRect& r : area) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                auto* d = reinterpret_cast<QRgb*>(target->scanLine(y));
                std::fill(d + r.left(), d + r.right() + 1, value);
            }
        }
        return true;
    }
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* d = reinterpret_cast<QRgb*>(target->scanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb sp = paint.IsSolid() ? paint.color : paint.At(x, y);
                // Leaves the gaps of a transparent hatch as they are.
                if (qAlpha(sp) < 128)
                    continue;
                QRgb& dp = d[x];
                std::uint32_t src = sp & 0xFFFFFF;
                if (mono)
                    src = MonoOf(sp) & 0xFFFFFF;
                // On a monochrome surface the colour is reduced to black or white both before the
                // operation and after it, so the surface never holds any other value.
                std::uint32_t res = ApplyRop2(rop2, src, dp & 0xFFFFFF) & 0xFFFFFF;
                if (mono)
                    res = MonoOf(res | 0xFF000000u) & 0xFFFFFF;
                const unsigned alpha = keepAlpha && usesDest ? qAlpha(dp) : 255;
                dp = (alpha << 24) | res;
            }
        }
    }
    return true;
}

// source is called only when the operation uses one, so it may be null otherwise. It must deliver
// pixels that do not change while the destination is written, as the two may share a surface.
bool RenderRop3(DCData& dc, const QRect& dst, DWORD rop, const SourceSampler& source, bool sourceHasAlpha) {
    if (!dc.HasSurface())
        return false;
    const std::uint8_t code = Rop3Code(rop);
    const bool usesS = Rop3UsesSource(code), usesP = Rop3UsesPattern(code), usesD = Rop3UsesDest(code);
    const QRegion area = QRegion(dst) & dc.EffectiveClip();
    if (area.isEmpty())
        return true;
    const Paint pattern = usesP ? BrushPaint(dc) : Paint();
    const QRgb patternBack = RgbOf(dc.state.bkColor);
    const bool mono = dc.Monochrome();

    // Computes one pixel from the destination value passed in, so the same code serves images that
    // can be read and devices that cannot. If the source has no pixel there, it sets skip and the
    // caller must not store the result.
    auto compute = [&](int x, int y, QRgb dp, bool keepAlpha, bool* skip) -> QRgb {
        QRgb s = 0xFF000000u;
        if (usesS && !source(x, y, &s)) {
            *skip = true;
            return dp;
        }
        QRgb p = 0xFF000000u;
        if (usesP) {
            // A null brush counts as black. Gaps of a transparent hatch take the background
            // colour, because a three-way operation needs a pattern value at each pixel.
            p = pattern.none ? 0xFF000000u : pattern.At(x, y);
            if (!pattern.none && qAlpha(p) < 128)
                p = patternBack;
        }
        if (mono) {
            s = MonoOf(s | 0xFF000000u) | (s & 0xFF000000u);
            p = MonoOf(p);
        }
        std::uint32_t res = ApplyRop3(code, p & 0xFFFFFF, s & 0xFFFFFF, dp & 0xFFFFFF) & 0xFFFFFF;
        if (mono)
            res = MonoOf(res | 0xFF000000u) & 0xFFFFFF;
        // Destination alpha survives if the operation reads the destination. A plain source copy
        // (0xCC) carries over the source's alpha if it has one, and everything else becomes
        // opaque.
        unsigned alpha = 255;
        if (keepAlpha) {
            if (usesD) {
                alpha = qAlpha(dp);
            } else if (code == 0xCC && sourceHasAlpha) {
                alpha = qAlpha(s);
            }
        }
        return (alpha << 24) | res;
    };

    QImage* target = dc.RasterImage();
    if (!target) {
        // No pixels to read: operations that need the destination see white.
        const QRect box = area.boundingRect();
        // Built with alpha so that pixels without a source can stay transparent and drawImage
        // leaves the device unchanged there.
        QImage tile(box.size(), QImage::Format_ARGB32);
        for (int y = 0; y < box.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(tile.scanLine(y));
            for (int x = 0; x < box.width(); ++x) {
                bool skip = false;
                row[x] = compute(box.left() + x, box.top() + y, 0xFFFFFFFFu, sourceHasAlpha, &skip);
                if (skip)
                    row[x] = 0;
            }
        }
        ScopedPainter painter(dc.Device(), dc.painter);
        if (!painter.IsActive())
            return false;
        painter->setClipRegion(area);
        painter->drawImage(box.topLeft(), tile);
        return true;
    }

    const bool keepAlpha = target->format() != QImage::Format_RGB32;
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* d = reinterpret_cast<QRgb*>(target->scanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) {
                bool skip = false;
                // The old value is passed in before the same pixel is overwritten.
                const QRgb v = compute(x, y, d[x], keepAlpha, &skip);
                if (!skip)
                    d[x] = v;
            }
        }
    }
    return true;
}

// ---- lines

void CosmeticLine(Canvas& canvas, QPoint from, QPoint to, QRgb color, const std::vector<int>& pattern,
                  int& phase, std::optional<QRgb> gapColor) {
    // phase goes in as the position within the dash pattern and comes out advanced, so the
    // segments of a polyline continue one pattern across their corners. A period of 0 means a
    // solid line.
    int period = 0;
    for (int v : pattern)
        period += v;
    auto colourAt = [&](long long step, QRgb* out) -> bool {
        if (period == 0) {
            *out = color;
            return true;
        }
        // With the pattern {3, 3}, step 7 is position 1, a dash, and step 4 is position 4, which
        // falls in the gap. Even entries are dashes and odd ones gaps; a gap is drawn only if
        // gapColor is given.
        int pos = static_cast<int>(step % period);
        for (size_t i = 0; i < pattern.size(); ++i) {
            if (pos < pattern[i]) {
                if (i % 2 == 0) {
                    *out = color;
                    return true;
                }
                if (gapColor) {
                    *out = *gapColor;
                    return true;
                }
                return false;
            }
            pos -= pattern[i];
        }
        return false;
    };

    // Step k (0 <= k < n) lies k pixels along the major axis with the minor axis rounded to the nearest
    // pixel; the end point is left out. Only the steps whose major coordinate can show are visited.
    const long long dx = static_cast<long long>(to.x()) - from.x(),
                    dy = static_cast<long long>(to.y()) - from.y();
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long n = xMajor ? std::llabs(dx) : std::llabs(dy);
    const long long startPhase = phase;
    // Advanced by the full length before any clipping or early return, so hidden parts still use
    // up the pattern: phase 4 and n = 5 with a period of 6 give 3.
    phase = period > 0 ? static_cast<int>((startPhase + n) % period) : 0;
    if (n == 0)
        return;
    const long long dMinor = xMajor ? std::llabs(dy) : std::llabs(dx);
    // A minor difference of zero gives sMinor = -1, which has no effect because dMinor is then 0.
    const int sMajor = (xMajor ? dx : dy) > 0 ? 1 : -1, sMinor = (xMajor ? dy : dx) > 0 ? 1 : -1;
    const long long major0 = xMajor ? from.x() : from.y(), minor0 = xMajor ? from.y() : from.x();
    const QRect b = canvas.Bounds();
    const long long lo = xMajor ? b.left() : b.top(), hi = xMajor ? b.right() : b.bottom();
    long long kFirst = 0, kLast = n - 1;
    // Turns the visible major range into a range of steps. Going from 10 down to 0 with 2 to 7
    // visible gives k = 3 to 8, that is the coordinates 7 down to 2. A line that misses the range
    // ends with kFirst > kLast.
    if (sMajor > 0) {
        kFirst = std::max(kFirst, lo - major0);
        kLast = std::min(kLast, hi - major0);
    } else {
        kFirst = std::max(kFirst, major0 - hi);
        kLast = std::min(kLast, major0 - lo);
    }
    for (long long k = kFirst; k <= kLast; ++k) {
        QRgb c;
        if (!colourAt(startPhase + k, &c))
            continue;
        const long long major = major0 + sMajor * k;
        // Integer rounding of k * dMinor / n: with n = 4 and dMinor = 2, the steps 0 to 3 give 0,
        // 1, 1, 2. Because k counts from the true start, clipping does not change the pixels
        // chosen. The 64-bit type is needed for the product.
        const long long minor = minor0 + sMinor * ((2 * k * dMinor + n) / (2 * n));
        const int x = static_cast<int>(xMajor ? major : minor), y = static_cast<int>(xMajor ? minor : major);
        canvas.Run(x, y, 1, c);
    }
}

// Strokes a path in device coordinates with the DC's pen. Thin pens are drawn as lines by
// QPainter; wide or geometric ones are turned into an outline and filled.
void StrokePath(const DCData& dc, Canvas& canvas, const QPainterPath& path) {
    if (PenIsNull(dc))
        return;
    const QRgb color = PenColor(dc);
    const PenData& pen = dc.state.penData;
    const int width = PenDeviceWidth(dc);
    const std::vector<int> pattern = PenPattern(dc);
    QPainter& p = canvas.Painter();
    // The painter belongs to the canvas and may be used again after this call, so its settings are
    // put back at the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    if (width <= 1 && !pen.geometric) {
        // In opaque mode the gaps show the background colour: the whole path is drawn solid in it
        // first, and the dashes then go on top.
        if (!pattern.empty() && dc.state.bkMode == OPAQUE) {
            QPen gap(QColor::fromRgba(RgbOf(dc.state.bkColor)), 0);
            gap.setCapStyle(Qt::FlatCap);
            p.setPen(gap);
            p.drawPath(path);
        }
        // Width 0 is Qt's cosmetic pen, always one pixel wide whatever the transform.
        QPen qp(QColor::fromRgba(color), 0);
        qp.setCapStyle(Qt::FlatCap);
        if (!pattern.empty()) {
            QList<qreal> dashes;
            for (int v : pattern)
                dashes << v;
            qp.setDashPattern(dashes);
        }
        p.setPen(qp);
        p.drawPath(path);
    } else {
        QPainterPathStroker stroker;
        stroker.setWidth(width);
        // Only geometric pens choose their caps and joins; other wide pens are always round.
        const int cap = pen.geometric ? pen.endCap : PS_ENDCAP_ROUND;
        const int join = pen.geometric ? pen.join : PS_JOIN_ROUND;
        stroker.setCapStyle(cap == PS_ENDCAP_FLAT     ? Qt::FlatCap
                            : cap == PS_ENDCAP_SQUARE ? Qt::SquareCap
                                                      : Qt::RoundCap);
        stroker.setJoinStyle(join == PS_JOIN_BEVEL   ? Qt::BevelJoin
                             : join == PS_JOIN_MITER ? Qt::MiterJoin
                                                     : Qt::RoundJoin);
        if (!pattern.empty()) {
            QList<qreal> dashes;
            // QPainterPathStroker measures dashes in pen widths while the pattern is in pixels: 18
            // pixels at width 3 become 6. The lower limit keeps short dashes on very wide pens
            // from vanishing.
            for (int v : pattern)
                dashes << std::max(0.1, static_cast<qreal>(v) / width);
            stroker.setDashPattern(dashes);
        }
        p.setPen(Qt::NoPen);
        QPainterPath outline = stroker.createStroke(path);
        // The outline overlaps itself where the path crosses or bends sharply. Winding fill keeps
        // those parts filled, where the default odd-even rule would leave holes.
        outline.setFillRule(Qt::WindingFill);
        p.fillPath(outline, QColor::fromRgba(color));
    }
    p.restore();
}

}  // namespace platform::draw::detail
