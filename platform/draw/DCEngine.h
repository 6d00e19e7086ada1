// Internal: the state behind a CDC and the raster engine that puts drawing on its surface. Every drawing call
// maps its coordinates to device pixels itself (so the map modes round as the platform does) and then either
// fills an exact pixel region or draws into a transparent layer; the layer's covered pixels are combined with
// the surface under the raster operation. Combining per pixel is what makes XOR drawing undo itself exactly.
#pragma once

#include "platform/draw/Gdi.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::draw::detail {

struct DCState {
    CPen* pen = nullptr;
    PenData penData;
    CBrush* brush = nullptr;
    BrushData brushData;
    CFont* font = nullptr;
    LOGFONT fontData;
    CPalette* palette = nullptr;
    CBitmap* bitmap = nullptr;
    std::shared_ptr<BitmapSurface> bitmapSurface;
    COLORREF dcPenColor = 0x000000;
    COLORREF dcBrushColor = 0xFFFFFF;
    bool penIsDC = false;    // DC_PEN is selected: its colour is dcPenColor
    bool brushIsDC = false;  // DC_BRUSH is selected
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    int arcDirection = AD_COUNTERCLOCKWISE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT brushOrg{};
    int mapMode = MM_TEXT;
    POINT windowOrg{};
    POINT viewportOrg{};
    SIZE windowExt{1, 1};
    SIZE viewportExt{1, 1};
    POINT currentPos{};
    std::optional<QRegion> clip;  // device pixels; none means the whole surface
};

struct DCData {
    QPaintDevice* device = nullptr;  // attached device (not for memory DCs)
    QPainter* painter = nullptr;     // long-lived painter of the device, owned elsewhere
    bool memory = false;
    int referenceDpiX = 96;  // memory DCs: the resolution of the DC they were made compatible with
    int referenceDpiY = 96;
    bool referencePrinter = false;
    std::optional<QRegion> systemClip;
    DCState state;
    std::vector<DCState> saved;

    bool HasSurface() const { return Device() != nullptr; }
    QPaintDevice* Device() const;
    // The surface as an image when raster operations can act on its pixels (32-bit formats).
    QImage* RasterImage() const;
    bool Monochrome() const {
        return memory && state.bitmapSurface && state.bitmapSurface->bitsPerPixel == 1;
    }
    bool Printer() const;
    QRect Bounds() const;
    int DpiX() const;
    int DpiY() const;
    // Device bounds within the system clip and the DC's clip.
    QRegion EffectiveClip() const;

    // Logical to device and back, rounding to the nearest pixel.
    QPoint ToDevice(int x, int y) const;
    QPoint ToDevice(POINT p) const { return ToDevice(p.x, p.y); }
    QPointF ToDeviceF(double x, double y) const;
    POINT ToLogical(int x, int y) const;
    // A logical rectangle in device pixels, normalised.
    QRect ToDevice(int left, int top, int right, int bottom) const;
    double ScaleX() const;  // device pixels per logical unit, signed
    double ScaleY() const;
    int DeviceLength(int logical, bool horizontal) const;  // |logical| in device pixels, rounded

    void ResetState();
    void FixIsotropic();
};

// The pixels whose centres lie inside path.
QRegion PixelRegionOfPath(const QPainterPath& path);

// The stock 1 x 1 monochrome bitmap that a new memory DC holds.
CBitmap* DefaultBitmap();

// A painter on a device for one drawing call: a long-lived painter when the device has one (saved and
// restored around the call), else one begun and ended here. Aliased, no transform, no clip.
class ScopedPainter {
public:
    ScopedPainter(QPaintDevice* device, QPainter* longLived);
    ~ScopedPainter();
    ScopedPainter(const ScopedPainter&) = delete;
    ScopedPainter& operator=(const ScopedPainter&) = delete;
    bool IsActive() const { return painter_ && painter_->isActive(); }
    QPainter& operator*() { return *painter_; }
    QPainter* operator->() { return painter_; }

private:
    QPainter own_;
    QPainter* painter_ = nullptr;
    bool borrowed_ = false;
};

// Channel helpers. A device pixel is 0xAARRGGBB; a COLORREF is 0x00BBGGRR.
inline QRgb RgbOf(COLORREF c) {
    return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}
inline COLORREF ColorRefOf(QRgb p) {
    return RGB(qRed(p), qGreen(p), qBlue(p));
}
// Black or white, whichever the colour is nearer to, as a monochrome surface shows it.
inline QRgb MonoOf(QRgb p) {
    return (qRed(p) * 30 + qGreen(p) * 59 + qBlue(p) * 11) >= 12750 ? 0xFFFFFFFFu : 0xFF000000u;
}

// ROP2 over the colour bits (the caller masks them to 24).
std::uint32_t ApplyRop2(int mode, std::uint32_t pen, std::uint32_t dst);
// A ternary raster operation (bits 16..23 of rop) over the 24 colour bits.
std::uint32_t ApplyRop3(std::uint8_t code, std::uint32_t pattern, std::uint32_t source, std::uint32_t dst);
inline std::uint8_t Rop3Code(DWORD rop) {
    return static_cast<std::uint8_t>((rop >> 16) & 0xFF);
}
inline bool Rop3UsesSource(std::uint8_t c) {
    return ((c >> 2) & 0x33) != (c & 0x33);
}
inline bool Rop3UsesPattern(std::uint8_t c) {
    return ((c >> 4) & 0x0F) != (c & 0x0F);
}
inline bool Rop3UsesDest(std::uint8_t c) {
    return ((c >> 1) & 0x55) != (c & 0x55);
}
inline bool Rop2UsesDest(int mode) {
    const int t = (mode - 1) & 0xF;
    return ((t >> 1) & 0x5) != (t & 0x5);
}

// What colours a pixel: a solid colour, or a tile aligned to a device origin whose transparent pixels leave
// the pixel alone.
struct Paint {
    bool none = true;
    QRgb color = 0;
    std::shared_ptr<const QImage> tile;  // ARGB32
    QPoint origin;
    static Paint Solid(QRgb c) {
        Paint p;
        p.none = false;
        p.color = c;
        return p;
    }
    bool IsSolid() const { return !none && !tile; }
    QRgb At(int x, int y) const;
    QBrush ToBrush() const;  // for a painter in device coordinates
};

// The brush and pen as they paint on this DC now (hatch backgrounds and pattern colours resolved).
Paint BrushPaint(const DCData& dc);
Paint BrushPaint(const DCData& dc, const BrushData& brush);
bool PenIsNull(const DCData& dc);
QRgb PenColor(const DCData& dc);
int PenDeviceWidth(const DCData& dc);

// Where layered drawing goes: a painter in device coordinates (aliased) and horizontal runs of pixels.
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual QPainter& Painter() = 0;
    // Opaque pixels; and one pixel given premultiplied (partly covered pixels blend when the layer does).
    virtual void Run(int x, int y, int length, QRgb color) = 0;
    virtual void Pixel(int x, int y, QRgb premultiplied) = 0;
    // The device pixels that can show: pixel loops stay inside.
    virtual QRect Bounds() const = 0;
};

// Draws with draw into a layer covering bounds (device pixels) and combines it under rop2 within the clip.
// blend lets partly covered pixels (antialiased text) mix with the surface; other pixels count as covered
// when at least half covered.
bool RenderLayer(DCData& dc, const QRect& bounds, int rop2, const std::function<void(Canvas&)>& draw,
                 bool blend = false);

// Paints a device region exactly under rop2 (R2_COPYPEN for the fills that ignore the mode).
bool RenderRegion(DCData& dc, const QRegion& region, const Paint& paint, int rop2);

// Applies a ternary raster operation to the device rectangle dst. When the operation uses a source, source(x,
// y, &pixel) gives the source pixel of a device pixel, or false to leave that pixel alone. sourceHasAlpha
// copies the source's alpha on plain copies.
using SourceSampler = std::function<bool(int x, int y, QRgb* pixel)>;
bool RenderRop3(DCData& dc, const QRect& dst, DWORD rop, const SourceSampler& source, bool sourceHasAlpha);

// The pixels of a one-pixel pen along a line, exclusive of the end point; pattern is the dash pattern in
// pixels (on, off, ...), empty for solid; phase carries the pattern across segments.
void CosmeticLine(Canvas& canvas, QPoint from, QPoint to, QRgb color, const std::vector<int>& pattern,
                  int& phase, std::optional<QRgb> gapColor);
// The dash pattern of the selected pen in pixels (empty for solid).
std::vector<int> PenPattern(const DCData& dc);
// Strokes a path with the selected pen on a canvas (wide or styled pens through Qt's stroker).
void StrokePath(const DCData& dc, Canvas& canvas, const QPainterPath& path);

}  // namespace platform::draw::detail
