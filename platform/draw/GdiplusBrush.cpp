// GDI+ brushes and their Qt counterparts.
#include "platform/draw/GdiplusBrush.h"

#include <QLinearGradient>
#include <QPainter>

#include <array>
#include <cmath>

namespace Gdiplus {

namespace {

using Pattern8 = std::array<BYTE, 8>;

// Calls the rule for the 64 cells of the tile and packs each row into a byte with x = 0 in the
// high bit. The rule x == y gives 0x80, 0x40, 0x20 and so on down to 0x01. The parameter is a
// plain function pointer, so the lambdas passed in must not capture anything.
Pattern8 FromRule(bool (*on)(int x, int y)) {
    Pattern8 p{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (on(x, y))
                p[y] |= static_cast<BYTE>(0x80 >> x);
    return p;
}

// In C++ the % operator keeps the sign of the dividend, and x - y goes down to -7 in the diagonal
// rules. Adding m and reducing again brings the result into 0..m-1: Mod(-1, 4) is (-1 + 4) % 4 =
// 3. It needs m to be positive.
int Mod(int v, int m) {
    return ((v % m) + m) % m;
}

Pattern8 Percent(int percent) {
    // Ordered dither: evenly spread dots for any coverage.
    static const int bayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
    // The matrix holds each value from 0 to 63 once, so the threshold is also the number of dots
    // set: 50 gives 32, 5 gives 3 (from 3.2) and 90 gives 58 (from 57.6). A denser pattern
    // contains the dots of a lighter one.
    const int threshold = static_cast<int>(std::lround(percent * 64 / 100.0));
    Pattern8 p{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (bayer[y][x] < threshold)
                p[y] |= static_cast<BYTE>(0x80 >> x);
    return p;
}

// Holds the patterns of the hatch styles, indexed by style. The table is built on the first call,
// and as a function static it lives until the program ends, so HatchBrush::Pattern can hand out
// pointers into it.
const std::array<Pattern8, HatchStyleTotal>& Patterns() {
    static const std::array<Pattern8, HatchStyleTotal> table = [] {
        // Value initialisation zeroes the table, so a style without an assignment below would draw
        // as plain background.
        std::array<Pattern8, HatchStyleTotal> t{};
        t[HatchStyleHorizontal] = FromRule([](int, int y) { return y == 0; });
        t[HatchStyleVertical] = FromRule([](int x, int) { return x == 0; });
        t[HatchStyleForwardDiagonal] = FromRule([](int x, int y) { return x == y; });
        t[HatchStyleBackwardDiagonal] = FromRule([](int x, int y) { return x == 7 - y; });
        t[HatchStyleCross] = FromRule([](int x, int y) { return x == 0 || y == 0; });
        t[HatchStyleDiagonalCross] = FromRule([](int x, int y) { return x == y || x == 7 - y; });
        // The loop writes twelve consecutive entries from HatchStyle05Percent, so the percentage
        // styles must follow one another in the enum in the order of this list.
        const int percents[] = {5, 10, 20, 25, 30, 40, 50, 60, 70, 75, 80, 90};
        for (int i = 0; i < 12; ++i)
            t[HatchStyle05Percent + i] = Percent(percents[i]);
        // For the diagonals, x - y is constant along lines falling to the right and x + y along
        // lines rising to the right. Light lines set one cell in four, dark ones two in four and
        // wide ones three in eight. The periods divide 8, so the lines join across tile edges.
        t[HatchStyleLightDownwardDiagonal] = FromRule([](int x, int y) { return Mod(x - y, 4) == 0; });
        t[HatchStyleLightUpwardDiagonal] = FromRule([](int x, int y) { return Mod(x + y, 4) == 0; });
        t[HatchStyleDarkDownwardDiagonal] = FromRule([](int x, int y) { return Mod(x - y, 4) < 2; });
        t[HatchStyleDarkUpwardDiagonal] = FromRule([](int x, int y) { return Mod(x + y, 4) < 2; });
        t[HatchStyleWideDownwardDiagonal] = FromRule([](int x, int y) { return Mod(x - y, 8) < 3; });
        t[HatchStyleWideUpwardDiagonal] = FromRule([](int x, int y) { return Mod(x + y, 8) < 3; });
        t[HatchStyleLightVertical] = FromRule([](int x, int) { return x % 4 == 0; });
        t[HatchStyleLightHorizontal] = FromRule([](int, int y) { return y % 4 == 0; });
        t[HatchStyleNarrowVertical] = FromRule([](int x, int) { return x % 2 == 0; });
        t[HatchStyleNarrowHorizontal] = FromRule([](int, int y) { return y % 2 == 0; });
        t[HatchStyleDarkVertical] = FromRule([](int x, int) { return x % 4 < 2; });
        t[HatchStyleDarkHorizontal] = FromRule([](int, int y) { return y % 4 < 2; });
        // The y test keeps the lines in the upper four rows only, which breaks them into dashes
        // once the tile repeats.
        t[HatchStyleDashedDownwardDiagonal] =
            FromRule([](int x, int y) { return Mod(x - y, 4) == 0 && y % 8 < 4; });
        t[HatchStyleDashedUpwardDiagonal] =
            FromRule([](int x, int y) { return Mod(x + y, 4) == 0 && y % 8 < 4; });
        // Rows 0 and 4 carry the dashes. Row 4 is shifted by four cells, so row 0 sets x = 0..3
        // and row 4 sets x = 4..7.
        t[HatchStyleDashedHorizontal] =
            FromRule([](int x, int y) { return y % 4 == 0 && (x + (y % 8 ? 4 : 0)) % 8 < 4; });
        // The same stagger with the axes swapped: column 0 is set for y = 0..3 and column 4 for y
        // = 4..7.
        t[HatchStyleDashedVertical] =
            FromRule([](int x, int y) { return x % 4 == 0 && (y + (x % 8 ? 4 : 0)) % 8 < 4; });
        // The literal patterns use the same layout as FromRule: one byte per row from the top,
        // with the leftmost pixel in the high bit.
        t[HatchStyleSmallConfetti] = {0x80, 0x08, 0x40, 0x02, 0x10, 0x01, 0x20, 0x04};
        t[HatchStyleLargeConfetti] = {0xB1, 0x30, 0x03, 0x1B, 0xD8, 0xC0, 0x0C, 0x8D};
        t[HatchStyleZigZag] = {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18};
        t[HatchStyleWave] = {0x00, 0x18, 0xA4, 0x03, 0x00, 0x18, 0xA4, 0x03};
        t[HatchStyleDiagonalBrick] = {0x01, 0x02, 0x04, 0x08, 0x18, 0x24, 0x42, 0x81};
        t[HatchStyleHorizontalBrick] = {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08};
        t[HatchStyleWeave] = {0x88, 0x54, 0x22, 0x45, 0x88, 0x14, 0x22, 0x51};
        t[HatchStylePlaid] = {0xAA, 0x55, 0xAA, 0x55, 0x0F, 0x0F, 0x0F, 0x0F};
        t[HatchStyleDivot] = {0x00, 0x10, 0x08, 0x10, 0x00, 0x01, 0x80, 0x01};
        t[HatchStyleDottedGrid] = {0xAA, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00};
        t[HatchStyleDottedDiamond] = {0x80, 0x00, 0x22, 0x00, 0x08, 0x00, 0x22, 0x00};
        t[HatchStyleShingle] = {0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01};
        t[HatchStyleTrellis] = {0xFF, 0x66, 0xFF, 0x99, 0xFF, 0x66, 0xFF, 0x99};
        t[HatchStyleSphere] = {0x77, 0x89, 0x8F, 0x8F, 0x77, 0x98, 0xF8, 0xF8};
        t[HatchStyleSmallGrid] = FromRule([](int x, int y) { return x % 4 == 0 || y % 4 == 0; });
        t[HatchStyleSmallCheckerBoard] = {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33};
        t[HatchStyleLargeCheckerBoard] = {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
        t[HatchStyleOutlinedDiamond] = {0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41, 0x80};
        t[HatchStyleSolidDiamond] = {0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0x00};
        return t;
    }();
    return table;
}

// Goes through fromRgba because the QColor constructor that takes a QRgb ignores the alpha byte.
QColor QtColor(const Color& c) {
    return QColor::fromRgba(c.GetValue());
}

// A Qt texture brush can only repeat its image, so the flip modes are built into a larger tile
// that holds the image beside its mirrored copies. A 10 x 6 image becomes 20 x 6 for FlipX, 10 x
// 12 for FlipY and 20 x 12 for FlipXY; other modes get the image back unchanged.
QImage Mirrored(const QImage& image, WrapMode wrap) {
    const bool fx = wrap == WrapModeTileFlipX || wrap == WrapModeTileFlipXY;
    const bool fy = wrap == WrapModeTileFlipY || wrap == WrapModeTileFlipXY;
    if (!fx && !fy)
        return image;
    const int w = image.width(), h = image.height();
    QImage tile(fx ? 2 * w : w, fy ? 2 * h : h, QImage::Format_ARGB32);
    tile.fill(0);
    QPainter p(&tile);
    // Source mode writes colour and alpha straight into the tile instead of blending them with
    // what is there.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, image);
    if (fx)
        p.drawImage(w, 0, image.mirrored(true, false));
    if (fy)
        p.drawImage(0, h, image.mirrored(false, true));
    if (fx && fy)
        p.drawImage(w, h, image.mirrored(true, true));
    return tile;
}

// Qt maps points as row vectors, so in a product the left factor acts first. With a target that
// moves by 10 and an op that scales by 2, prepending maps x to 2x + 10 and appending maps it to 2x
// + 20. An unknown order leaves the target untouched.
Status CombineInto(QTransform& target, const QTransform& op, MatrixOrder order) {
    if (order != MatrixOrderPrepend && order != MatrixOrderAppend)
        return InvalidParameter;
    target = order == MatrixOrderPrepend ? op * target : target * op;
    return Ok;
}

// Mixes the four channels, alpha included, without premultiplying: t = 0 gives a and t = 1 gives
// b. Halfway between 0 and 255 is 127.5, which rounds to 128.
QColor Lerp(const Color& a, const Color& b, double t) {
    auto ch = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(ch(a.GetR(), b.GetR()), ch(a.GetG(), b.GetG()), ch(a.GetB(), b.GetB()),
                  ch(a.GetA(), b.GetA()));
}

}  // namespace

// ---- solid

Status SolidBrush::GetColor(Color* color) const {
    // SetStatus both records the error and returns it, and it can do so in a const getter because
    // lastStatus_ is mutable. The recorded error stays until GetLastStatus reads and resets it or
    // another SetStatus call replaces it; the plain return of Ok here does not clear it.
    if (!color)
        return SetStatus(InvalidParameter);
    *color = color_;
    return Ok;
}

Status SolidBrush::SetColor(const Color& color) {
    color_ = color;
    return Ok;
}

// The context is not needed, since a plain colour looks the same under any transform.
QBrush SolidBrush::ToQBrush(const BrushContext&) const {
    return QBrush(QtColor(color_));
}

// ---- hatch

HatchBrush::HatchBrush(HatchStyle style, const Color& fore, const Color& back)
    : Brush(BrushTypeHatchFill), style_(style), fore_(fore), back_(back) {
    // Falls back to a valid style as well as recording the error, because ToQBrush reads the
    // result of Pattern(style_) without a null check.
    if (style < HatchStyleMin || style > HatchStyleMax) {
        style_ = HatchStyleHorizontal;
        lastStatus_ = InvalidParameter;
    }
}

// The pointer leads to eight bytes inside the shared table, so the caller must not free it. A
// style out of range gives null rather than an index outside the table.
const BYTE* HatchBrush::Pattern(HatchStyle style) {
    if (style < HatchStyleMin || style > HatchStyleMax)
        return nullptr;
    return Patterns()[style].data();
}

Status HatchBrush::GetForegroundColor(Color* color) const {
    if (!color)
        return SetStatus(InvalidParameter);
    *color = fore_;
    return Ok;
}

Status HatchBrush::GetBackgroundColor(Color* color) const {
    if (!color)
        return SetStatus(InvalidParameter);
    *color = back_;
    return Ok;
}

QBrush HatchBrush::ToQBrush(const BrushContext& context) const {
    QImage tile(8, 8, QImage::Format_ARGB32);
    const BYTE* bits = Pattern(style_);
    for (int y = 0; y < 8; ++y) {
        auto* row = reinterpret_cast<QRgb*>(tile.scanLine(y));
        // Bit 7 - x picks out column x, matching the high-bit-left layout. Clear bits take the
        // background with its own alpha, so a transparent background lets the surface show between
        // the lines.
        for (int x = 0; x < 8; ++x)
            row[x] = ((bits[y] >> (7 - x)) & 1) ? fore_.GetValue() : back_.GetValue();
    }
    // The painter applies worldToDevice after the brush transform, so the inverse in the product
    // below cancels it and only the shift by the rendering origin remains. With an origin of (3,
    // 0), column 0 of the tile falls on device x = 3 at any zoom or scroll.
    QBrush brush(tile);
    // Hatches stay fixed to the device grid whatever the world transform.
    brush.setTransform(QTransform::fromTranslate(context.renderingOrigin.x(), context.renderingOrigin.y()) *
                       context.worldToDevice.inverted());
    return brush;
}

// ---- texture

TextureBrush::TextureBrush(Image* image, WrapMode wrap) : Brush(BrushTypeTextureFill) {
    // A null part selects the whole image, and null attributes leave its pixels as they are.
    Init(image, wrap, nullptr, nullptr);
}

TextureBrush::TextureBrush(Image* image, WrapMode wrap, const RectF& r) : Brush(BrushTypeTextureFill) {
    Init(image, wrap, &r, nullptr);
}

TextureBrush::TextureBrush(Image* image, WrapMode wrap, const Rect& r) : Brush(BrushTypeTextureFill) {
    const RectF f(static_cast<REAL>(r.X), static_cast<REAL>(r.Y), static_cast<REAL>(r.Width),
                  static_cast<REAL>(r.Height));
    Init(image, wrap, &f, nullptr);
}

TextureBrush::TextureBrush(Image* image, WrapMode wrap, REAL x, REAL y, REAL w, REAL h)
    : Brush(BrushTypeTextureFill) {
    const RectF f(x, y, w, h);
    Init(image, wrap, &f, nullptr);
}

TextureBrush::TextureBrush(Image* image, const RectF& r, const ImageAttributes* attributes)
    : Brush(BrushTypeTextureFill) {
    // These overloads have no wrap argument, so the mode comes from the attributes, or is Tile
    // when there are none.
    Init(image, attributes ? attributes->GetWrapMode() : WrapModeTile, &r, attributes);
}

TextureBrush::TextureBrush(Image* image, const Rect& r, const ImageAttributes* attributes)
    : Brush(BrushTypeTextureFill) {
    const RectF f(static_cast<REAL>(r.X), static_cast<REAL>(r.Y), static_cast<REAL>(r.Width),
                  static_cast<REAL>(r.Height));
    Init(image, attributes ? attributes->GetWrapMode() : WrapModeTile, &f, attributes);
}

// Shared by the public constructors. On failure texture_ stays null, and that is what Clone,
// GetImage, ToQBrush and Coverage test to recognise a brush that was not set up. The range check
// relies on Tile being the lowest wrap mode and Clamp the highest.
void TextureBrush::Init(Image* image, WrapMode wrap, const RectF* part, const ImageAttributes* attributes) {
    if (!image || !image->GetQImage() || wrap < WrapModeTile || wrap > WrapModeClamp) {
        lastStatus_ = InvalidParameter;
        return;
    }
    QImage source = image->GetQImage()->convertToFormat(QImage::Format_ARGB32);
    if (part) {
        // Rounds outwards to whole pixels and then clips to the image: x = 0.5 with width 2 covers
        // pixels 0 to 2, three columns. A part entirely outside the image becomes empty and is
        // rejected.
        const QRect r = QRectF(part->X, part->Y, part->Width, part->Height).toAlignedRect() & source.rect();
        if (r.isEmpty()) {
            lastStatus_ = InvalidParameter;
            return;
        }
        source = source.copy(r);
    } else {
        // When the image is already ARGB32, convertToFormat returns one that shares its pixels.
        // The brush needs its own, so it detaches and then copies outright if the buffer is still
        // the same.
        source.detach();
        if (source.constBits() == image->GetQImage()->constBits())
            source = source.copy();
    }
    // The attributes come after the cut, so they work on the selected part and not on the whole
    // image.
    if (attributes)
        attributes->Apply(source);
    texture_ = source;
    wrap_ = wrap;
}

// The QImage copy shares pixels until one side writes, so cloning is cheap. The status is worked
// out again from the texture: a clone of a brush that failed to load reports InvalidParameter,
// while other pending errors are not carried over.
Brush* TextureBrush::Clone() const {
    auto* b = new TextureBrush();
    b->texture_ = texture_;
    b->wrap_ = wrap_;
    b->transform_ = transform_;
    b->lastStatus_ = texture_.isNull() ? InvalidParameter : Ok;
    return b;
}

// Without a texture it records WrongState and returns null, so the caller must check the pointer.
Image* TextureBrush::GetImage() const {
    if (texture_.isNull()) {
        SetStatus(WrongState);
        return nullptr;
    }
    return new Bitmap(texture_);
}

// The multiply, translate, scale and rotate calls end here. Unlike the plain setters it passes its
// result through SetStatus even on success, so a good call replaces an earlier error with Ok.
Status TextureBrush::Combine(const QTransform& op, MatrixOrder order) {
    return SetStatus(CombineInto(transform_, op, order));
}

Status TextureBrush::SetTransform(const Matrix* m) {
    if (!m)
        return SetStatus(InvalidParameter);
    transform_ = m->Transform();
    return Ok;
}

Status TextureBrush::GetTransform(Matrix* m) const {
    if (!m)
        return SetStatus(InvalidParameter);
    m->SetTransform(transform_);
    return Ok;
}

Status TextureBrush::ResetTransform() {
    transform_.reset();
    return Ok;
}

Status TextureBrush::MultiplyTransform(const Matrix* m, MatrixOrder order) {
    if (!m)
        return SetStatus(InvalidParameter);
    return Combine(m->Transform(), order);
}

Status TextureBrush::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
    return Combine(QTransform::fromTranslate(dx, dy), order);
}

Status TextureBrush::ScaleTransform(REAL sx, REAL sy, MatrixOrder order) {
    return Combine(QTransform::fromScale(sx, sy), order);
}

Status TextureBrush::RotateTransform(REAL angle, MatrixOrder order) {
    // The angle is in degrees, and turns clockwise where the y axis points down.
    return Combine(QTransform().rotate(angle), order);
}

Status TextureBrush::SetWrapMode(WrapMode wrap) {
    if (wrap < WrapModeTile || wrap > WrapModeClamp)
        return SetStatus(InvalidParameter);
    wrap_ = wrap;
    return Ok;
}

// The context is unused because the texture is laid out in world units and the painter adds
// worldToDevice itself. Without a texture nothing is painted.
QBrush TextureBrush::ToQBrush(const BrushContext&) const {
    if (texture_.isNull())
        return QBrush(Qt::NoBrush);
    // Clamp hands over the single image, which Qt would still repeat. The limit to one copy comes
    // from Coverage, so the two methods must be used together for that mode.
    QBrush brush(wrap_ == WrapModeClamp ? texture_ : Mirrored(texture_, wrap_));
    brush.setTransform(transform_);
    return brush;
}

// Returns false, leaving world untouched, when there is no area to limit the fill to. For a
// clamped 16 x 8 texture moved by (10, 0) it gives the rectangle from x = 10 to 26 and y = 0 to 8.
// A rotated brush gives a rotated outline, which is why the result is a path.
bool TextureBrush::Coverage(QPainterPath* world) const {
    if (wrap_ != WrapModeClamp || texture_.isNull())
        return false;
    QPainterPath p;
    p.addRect(QRectF(0, 0, texture_.width(), texture_.height()));
    *world = transform_.map(p);
    return true;
}

// ---- linear gradient

LinearGradientBrush::LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1, const Color& c2)
    : Brush(BrushTypeLinearGradient) {
    start_ = QPointF(p1.X, p1.Y);
    end_ = QPointF(p2.X, p2.Y);
    colors_[0] = c1, colors_[1] = c2;
    // A horizontal or vertical line has no extent on one side, so that side borrows the other:
    // from (0, 0) to (10, 0) the rectangle is 10 x 10. This only affects what GetRectangle
    // reports; the gradient itself runs from start_ to end_, here already in world units.
    REAL w = std::abs(p2.X - p1.X), h = std::abs(p2.Y - p1.Y);
    if (w == 0)
        w = h;
    if (h == 0)
        h = w;
    rect_ = RectF(std::min(p1.X, p2.X), std::min(p1.Y, p2.Y), w, h);
    if (start_ == end_)
        lastStatus_ = OutOfMemory;
}

LinearGradientBrush::LinearGradientBrush(const Point& p1, const Point& p2, const Color& c1, const Color& c2)
    : LinearGradientBrush(PointF(p1), PointF(p2), c1, c2) {}

LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2,
                                         LinearGradientMode mode)
    : Brush(BrushTypeLinearGradient) {
    // Indexed by mode, so the order must match the LinearGradientMode values from Horizontal to
    // BackwardDiagonal. The range check below has to come before the lookup.
    static const REAL angles[] = {0, 90, 45, 135};
    if (mode < LinearGradientModeHorizontal || mode > LinearGradientModeBackwardDiagonal) {
        lastStatus_ = InvalidParameter;
        return;
    }
    // The scalable form works in the unit square, so the 45 degree mode runs from (0, 0) to (1, 1)
    // there and from corner to corner in a rectangle of any proportions.
    InitRect(rect, c1, c2, angles[mode], true);
}

LinearGradientBrush::LinearGradientBrush(const Rect& r, const Color& c1, const Color& c2,
                                         LinearGradientMode mode)
    : LinearGradientBrush(RectF(static_cast<REAL>(r.X), static_cast<REAL>(r.Y), static_cast<REAL>(r.Width),
                                static_cast<REAL>(r.Height)),
                          c1, c2, mode) {}

LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2, REAL angle,
                                         BOOL scalable)
    : Brush(BrushTypeLinearGradient) {
    InitRect(rect, c1, c2, angle, scalable != FALSE);
}

LinearGradientBrush::LinearGradientBrush(const Rect& r, const Color& c1, const Color& c2, REAL angle,
                                         BOOL scalable)
    : LinearGradientBrush(RectF(static_cast<REAL>(r.X), static_cast<REAL>(r.Y), static_cast<REAL>(r.Width),
                                static_cast<REAL>(r.Height)),
                          c1, c2, angle, scalable) {}

void LinearGradientBrush::InitRect(const RectF& rect, const Color& c1, const Color& c2, REAL angle,
                                   bool scalable) {
    colors_[0] = c1, colors_[1] = c2;
    rect_ = rect;
    // The colours and the rectangle are stored before this check, so the getters still return
    // them. The axis is left at its default, with both ends at the origin.
    if (rect.Width <= 0 || rect.Height <= 0) {
        lastStatus_ = OutOfMemory;
        return;
    }
    // The axis runs along the angle; its ends are where the rectangle's corners project first and last, so
    // colour 1 touches one corner and colour 2 the opposite one.
    QRectF box(rect.X, rect.Y, rect.Width, rect.Height);
    if (scalable) {
        // Scaling first and moving second maps the unit square onto the rectangle. The axis is
        // then computed in the unit square, and the angle is stretched along with it.
        toWorld_ = QTransform::fromScale(rect.Width, rect.Height) * QTransform::fromTranslate(rect.X, rect.Y);
        box = QRectF(0, 0, 1, 1);
    }
    const double a = angle * M_PI / 180.0;
    const QPointF dir(std::cos(a), std::sin(a));
    const QPointF corners[4] = {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()};
    double lo = 1e300, hi = -1e300;
    for (const QPointF& c : corners) {
        // The dot product is the corner's distance along the axis direction, and lo and hi keep
        // the extremes.
        const double t = c.x() * dir.x() + c.y() * dir.y();
        lo = std::min(lo, t), hi = std::max(hi, t);
    }
    const QPointF centre = box.center();
    const double mid = centre.x() * dir.x() + centre.y() * dir.y();
    // Measures both ends from the centre, so the axis passes through the middle of the box. For a
    // 100 x 50 rectangle at the origin, angle 0 gives (0, 25) to (100, 25). An unscaled 45 degrees
    // gives (12.5, -12.5) to (87.5, 62.5): the ends lie outside, but the lines across the axis
    // there pass through the corners (0, 0) and (100, 50).
    start_ = centre + dir * (lo - mid);
    end_ = centre + dir * (hi - mid);
}

// The fields are copied by hand, so a new one must be added here or clones will lose it. The copy
// starts with status Ok.
Brush* LinearGradientBrush::Clone() const {
    auto* b = new LinearGradientBrush();
    b->start_ = start_, b->end_ = end_, b->toWorld_ = toWorld_, b->rect_ = rect_;
    b->colors_[0] = colors_[0], b->colors_[1] = colors_[1];
    b->blendFactors_ = blendFactors_, b->blendPositions_ = blendPositions_;
    b->presetColors_ = presetColors_, b->presetPositions_ = presetPositions_;
    b->wrap_ = wrap_, b->gamma_ = gamma_, b->transform_ = transform_;
    return b;
}

Status LinearGradientBrush::SetLinearColors(const Color& c1, const Color& c2) {
    colors_[0] = c1, colors_[1] = c2;
    // ToQBrush prefers preset colours, so they must go for the new pair to show. Blend factors
    // stay and apply to the new colours.
    presetColors_.clear();
    presetPositions_.clear();
    return Ok;
}

Status LinearGradientBrush::GetLinearColors(Color* colors) const {
    if (!colors)
        return SetStatus(InvalidParameter);
    // Writes two entries, so the caller's array must have room for both.
    colors[0] = colors_[0], colors[1] = colors_[1];
    return Ok;
}

Status LinearGradientBrush::GetRectangle(RectF* rect) const {
    if (!rect)
        return SetStatus(InvalidParameter);
    *rect = rect_;
    return Ok;
}

Status LinearGradientBrush::GetRectangle(Rect* rect) const {
    if (!rect)
        return SetStatus(InvalidParameter);
    *rect = Rect(static_cast<INT>(std::lround(rect_.X)), static_cast<INT>(std::lround(rect_.Y)),
                 static_cast<INT>(std::lround(rect_.Width)), static_cast<INT>(std::lround(rect_.Height)));
    return Ok;
}

Status LinearGradientBrush::SetGammaCorrection(BOOL useGamma) {
    gamma_ = useGamma;
    return Ok;
}

Status LinearGradientBrush::SetBlend(const REAL* factors, const REAL* positions, INT count) {
    if (!factors || !positions || count < 1)
        return SetStatus(InvalidParameter);
    // The end positions are compared exactly, so 0 and 1 must be passed as such. A single factor
    // skips this test because its position is not used when drawing.
    if (count > 1 && (positions[0] != 0.0f || positions[count - 1] != 1.0f))
        return SetStatus(InvalidParameter);
    blendFactors_.assign(factors, factors + count);
    blendPositions_.assign(positions, positions + count);
    // Blend and preset colours exclude each other: setting one clears the other, here and in
    // SetInterpolationColors.
    presetColors_.clear();
    presetPositions_.clear();
    return Ok;
}

// The count is the room in the caller's arrays and may exceed the stored number; only the stored
// entries are written. With no blend set it succeeds and writes nothing.
Status LinearGradientBrush::GetBlend(REAL* factors, REAL* positions, INT count) const {
    if (!factors || !positions || count < GetBlendCount())
        return SetStatus(InvalidParameter);
    std::copy(blendFactors_.begin(), blendFactors_.end(), factors);
    std::copy(blendPositions_.begin(), blendPositions_.end(), positions);
    return Ok;
}

Status LinearGradientBrush::SetBlendTriangularShape(REAL focus, REAL scale) {
    if (focus < 0 || focus > 1 || scale < 0 || scale > 1)
        return SetStatus(InvalidParameter);
    std::vector<REAL> f, p;
    // A focus at either end needs just two stops, since three would put two of them at the same
    // position. Inside the range, focus 0.25 with scale 0.8 gives factors 0, 0.8, 0 at 0, 0.25, 1.
    if (focus == 0) {
        f = {scale, 0}, p = {0, 1};
    } else if (focus == 1) {
        f = {0, scale}, p = {0, 1};
    } else {
        f = {0, scale, 0}, p = {0, focus, 1};
    }
    return SetBlend(f.data(), p.data(), static_cast<INT>(f.size()));
}

Status LinearGradientBrush::SetBlendBellShape(REAL focus, REAL scale) {
    if (focus < 0 || focus > 1 || scale < 0 || scale > 1)
        return SetStatus(InvalidParameter);
    // A smooth rise to scale at the focus and a smooth fall after it.
    std::vector<REAL> f, p;
    // Samples the curve at 33 points, and Qt blends linearly between them. The first and last fall
    // exactly on 0 and 1, as SetBlend requires.
    const int n = 32;
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        double u;
        // u climbs from 0 at the near end to 1 at the focus and falls back to 0 at the far end.
        // The test on focus avoids dividing by zero when the peak is at the start.
        if (t <= focus) {
            u = focus > 0 ? t / focus : 1.0;
        } else {
            u = focus < 1 ? (1.0 - t) / (1.0 - focus) : 1.0;
        }
        // Half a cosine wave turns u into a factor that is flat at both ends. With focus 0.5 and
        // scale 1, t = 0.25 gives u = 0.5 and a factor of 0.5, and t = 0.5 gives the full 1.
        f.push_back(static_cast<REAL>(scale * (1.0 - std::cos(M_PI * u)) / 2.0));
        p.push_back(static_cast<REAL>(t));
    }
    return SetBlend(f.data(), p.data(), static_cast<INT>(f.size()));
}

Status LinearGradientBrush::SetInterpolationColors(const Color* colors, const REAL* positions, INT count) {
    if (!colors || !positions || count < 2 || positions[0] != 0.0f || positions[count - 1] != 1.0f)
        return SetStatus(InvalidParameter);
    presetColors_.assign(colors, colors + count);
    presetPositions_.assign(positions, positions + count);
    blendFactors_.clear();
    blendPositions_.clear();
    return Ok;
}

Status LinearGradientBrush::GetInterpolationColors(Color* colors, REAL* positions, INT count) const {
    // Unlike GetBlend, this fails when nothing has been set, even if the arrays are large enough.
    if (!colors || !positions || count < GetInterpolationColorCount() || presetColors_.empty())
        return SetStatus(InvalidParameter);
    std::copy(presetColors_.begin(), presetColors_.end(), colors);
    std::copy(presetPositions_.begin(), presetPositions_.end(), positions);
    return Ok;
}

Status LinearGradientBrush::Combine(const QTransform& op, MatrixOrder order) {
    // Changes only transform_; the mapping from gradient space in toWorld_ stays as the
    // constructor set it.
    return SetStatus(CombineInto(transform_, op, order));
}

Status LinearGradientBrush::SetTransform(const Matrix* m) {
    if (!m)
        return SetStatus(InvalidParameter);
    transform_ = m->Transform();
    return Ok;
}

Status LinearGradientBrush::GetTransform(Matrix* m) const {
    if (!m)
        return SetStatus(InvalidParameter);
    m->SetTransform(transform_);
    return Ok;
}

Status LinearGradientBrush::ResetTransform() {
    transform_.reset();
    return Ok;
}

Status LinearGradientBrush::MultiplyTransform(const Matrix* m, MatrixOrder order) {
    if (!m)
        return SetStatus(InvalidParameter);
    return Combine(m->Transform(), order);
}

Status LinearGradientBrush::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
    return Combine(QTransform::fromTranslate(dx, dy), order);
}

Status LinearGradientBrush::ScaleTransform(REAL sx, REAL sy, MatrixOrder order) {
    return Combine(QTransform::fromScale(sx, sy), order);
}

Status LinearGradientBrush::RotateTransform(REAL angle, MatrixOrder order) {
    return Combine(QTransform().rotate(angle), order);
}

Status LinearGradientBrush::SetWrapMode(WrapMode wrap) {
    // The >= turns Clamp away as well, where the texture brush accepts it.
    if (wrap < WrapModeTile || wrap >= WrapModeClamp)
        return SetStatus(InvalidParameter);
    wrap_ = wrap;
    return Ok;
}

// Picks the stops in order of precedence: preset colours, then blend factors, then the plain pair.
// Factors 0, 1, 0 at 0, 0.5, 1 give colour 1 at both ends and colour 2 in the middle.
QBrush LinearGradientBrush::ToQBrush(const BrushContext&) const {
    QLinearGradient g(start_, end_);
    if (!presetColors_.empty()) {
        for (size_t i = 0; i < presetColors_.size(); ++i)
            g.setColorAt(presetPositions_[i], QtColor(presetColors_[i]));
    } else if (!blendFactors_.empty()) {
        for (size_t i = 0; i < blendFactors_.size(); ++i)
            g.setColorAt(blendPositions_.size() > 1 ? blendPositions_[i] : 0.0,
                         Lerp(colors_[0], colors_[1], blendFactors_[i]));
        // A lone factor was placed at 0 above; repeating its colour at 1 makes the whole gradient
        // one even colour.
        if (blendFactors_.size() == 1)
            g.setColorAt(1.0, Lerp(colors_[0], colors_[1], blendFactors_[0]));
    } else {
        g.setColorAt(0, QtColor(colors_[0]));
        g.setColorAt(1, QtColor(colors_[1]));
    }
    // Colour varies along one axis only, so the three flip modes come to the same reflection.
    g.setSpread(wrap_ == WrapModeTile ? QGradient::RepeatSpread : QGradient::ReflectSpread);
    QBrush brush(g);
    // Gradient space goes to world first, so that transform_ works in world units. In the other
    // order, a move by 10 on a scalable gradient 100 wide would shift it by 1000.
    brush.setTransform(toWorld_ * transform_);
    return brush;
}

}  // namespace Gdiplus
