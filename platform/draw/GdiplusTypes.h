// The GDI+-style drawing layer, its foundation: status values, enumerations, colours, points, sizes and
// rectangles, the base that counts live objects, and start-up and shut-down. Everything is in namespace
// Gdiplus with the platform's names and numbers; texts are UTF-8.
#pragma once

#include "platform/draw/GdiDefs.h"

#include <algorithm>
#include <cstdint>

namespace Gdiplus {

using REAL = float;
using INT = int;
using UINT = ::UINT;
using UINT16 = std::uint16_t;
using UINT32 = std::uint32_t;
using BYTE = ::BYTE;
using BOOL = ::BOOL;
using ARGB = DWORD;
using LANGID = ::LANGID;
using PixelFormat = INT;
using GraphicsState = UINT;
using GraphicsContainer = UINT;

// Ok is zero, so a status used as a condition is true on failure. The text classes keep one as
// their last status, and their GetLastStatus returns it and sets it back to Ok, so a second read
// no longer shows the error.
enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

// A length means nothing without its unit, so Font stores one beside its size. UnitWorld is zero,
// but a Font built without a unit gets UnitPoint.
enum Unit {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6
};
enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };
// Matrix products depend on order: a prepended transform acts on points before the existing one,
// an appended transform after it.
enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };
// The last two are mirror images: exclude keeps the existing region minus the new one, complement
// keeps the new region minus the existing one.
enum CombineMode {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5,
};
enum CoordinateSpace { CoordinateSpaceWorld = 0, CoordinateSpacePage = 1, CoordinateSpaceDevice = 2 };
enum FlushIntention { FlushIntentionFlush = 0, FlushIntentionSync = 1 };

// The smoothing, interpolation, pixel offset and compositing quality enumerations below repeat
// these four numbers for invalid, default, low and high, so keep them in step. TextRenderingHint
// does not follow the pattern: its 1 and 2 are both single-bit modes.
enum QualityMode { QualityModeInvalid = -1, QualityModeDefault = 0, QualityModeLow = 1, QualityModeHigh = 2 };
// AntiAlias and AntiAlias8x4 are both 4, so a switch cannot have a case for each.
enum SmoothingMode {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    SmoothingModeAntiAlias8x4 = 4,
    SmoothingModeAntiAlias8x8 = 5,
};
enum InterpolationMode {
    InterpolationModeInvalid = -1,
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};
enum PixelOffsetMode {
    PixelOffsetModeInvalid = -1,
    PixelOffsetModeDefault = 0,
    PixelOffsetModeHighSpeed = 1,
    PixelOffsetModeHighQuality = 2,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4,
};
enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };
enum CompositingQuality {
    CompositingQualityInvalid = -1,
    CompositingQualityDefault = 0,
    CompositingQualityHighSpeed = 1,
    CompositingQualityHighQuality = 2,
    CompositingQualityGammaCorrected = 3,
    CompositingQualityAssumeLinear = 4,
};
enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};

// The flips combine as bits: 1 for X, 2 for Y and 3 for both. Clamp, at 4, is a separate mode and
// not a further flip bit.
enum WrapMode {
    WrapModeTile = 0,
    WrapModeTileFlipX = 1,
    WrapModeTileFlipY = 2,
    WrapModeTileFlipXY = 3,
    WrapModeClamp = 4
};
enum LinearGradientMode {
    LinearGradientModeHorizontal = 0,
    LinearGradientModeVertical = 1,
    LinearGradientModeForwardDiagonal = 2,
    LinearGradientModeBackwardDiagonal = 3,
};
enum BrushType {
    BrushTypeSolidColor = 0,
    BrushTypeHatchFill = 1,
    BrushTypeTextureFill = 2,
    BrushTypePathGradient = 3,
    BrushTypeLinearGradient = 4,
};
// The values run on without gaps from 0, so their order is part of the interface: inserting a
// style in the middle would renumber those after it.
enum HatchStyle {
    HatchStyleHorizontal = 0,
    HatchStyleVertical,
    HatchStyleForwardDiagonal,
    HatchStyleBackwardDiagonal,
    HatchStyleCross,
    HatchStyleDiagonalCross,
    HatchStyle05Percent,
    HatchStyle10Percent,
    HatchStyle20Percent,
    HatchStyle25Percent,
    HatchStyle30Percent,
    HatchStyle40Percent,
    HatchStyle50Percent,
    HatchStyle60Percent,
    HatchStyle70Percent,
    HatchStyle75Percent,
    HatchStyle80Percent,
    HatchStyle90Percent,
    HatchStyleLightDownwardDiagonal,
    HatchStyleLightUpwardDiagonal,
    HatchStyleDarkDownwardDiagonal,
    HatchStyleDarkUpwardDiagonal,
    HatchStyleWideDownwardDiagonal,
    HatchStyleWideUpwardDiagonal,
    HatchStyleLightVertical,
    HatchStyleLightHorizontal,
    HatchStyleNarrowVertical,
    HatchStyleNarrowHorizontal,
    HatchStyleDarkVertical,
    HatchStyleDarkHorizontal,
    HatchStyleDashedDownwardDiagonal,
    HatchStyleDashedUpwardDiagonal,
    HatchStyleDashedHorizontal,
    HatchStyleDashedVertical,
    HatchStyleSmallConfetti,
    HatchStyleLargeConfetti,
    HatchStyleZigZag,
    HatchStyleWave,
    HatchStyleDiagonalBrick,
    HatchStyleHorizontalBrick,
    HatchStyleWeave,
    HatchStylePlaid,
    HatchStyleDivot,
    HatchStyleDottedGrid,
    HatchStyleDottedDiamond,
    HatchStyleShingle,
    HatchStyleTrellis,
    HatchStyleSphere,
    HatchStyleSmallGrid,
    HatchStyleSmallCheckerBoard,
    HatchStyleLargeCheckerBoard,
    HatchStyleOutlinedDiamond,
    HatchStyleSolidDiamond,
    // Being one past the last pattern, this equals the number of distinct patterns: SolidDiamond
    // is 52, so the total is 53 and HatchStyleMax is 52. The names after it are aliases and add no
    // pattern, and a new pattern must go before it to be counted.
    HatchStyleTotal,
    HatchStyleLargeGrid = HatchStyleCross,
    HatchStyleMin = HatchStyleHorizontal,
    HatchStyleMax = HatchStyleTotal - 1,
};

// Custom comes last, at 5, after the five built-in patterns 0 to 4.
enum DashStyle {
    DashStyleSolid = 0,
    DashStyleDash,
    DashStyleDot,
    DashStyleDashDot,
    DashStyleDashDotDot,
    DashStyleCustom
};
// The numbers skip 1 so that round and triangle match LineCapRound and LineCapTriangle; there is
// no dash counterpart of LineCapSquare.
enum DashCap { DashCapFlat = 0, DashCapRound = 2, DashCapTriangle = 3 };
// Plain caps occupy 0 to 3 and the anchor forms start at 0x10. An anchor's low digit does not
// always name the matching plain cap: 0x13 is a diamond, while 3 is a triangle.
enum LineCap {
    LineCapFlat = 0,
    LineCapSquare = 1,
    LineCapRound = 2,
    LineCapTriangle = 3,
    LineCapNoAnchor = 0x10,
    LineCapSquareAnchor = 0x11,
    LineCapRoundAnchor = 0x12,
    LineCapDiamondAnchor = 0x13,
    LineCapArrowAnchor = 0x14,
    LineCapCustom = 0xFF,
};
enum LineJoin { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };
enum PenAlignment { PenAlignmentCenter = 0, PenAlignmentInset = 1 };
// Values 0 to 4 equal the BrushType of the same kind, so the two lists have to change together; -1
// lies outside the brush range.
enum PenType {
    PenTypeSolidColor = 0,
    PenTypeHatchFill = 1,
    PenTypeTextureFill = 2,
    PenTypePathGradient = 3,
    PenTypeLinearGradient = 4,
    PenTypeUnknown = -1,
};

// These are bits to be combined with |, which is why Font takes its style as an INT: bold with
// underline is 1 | 4 = 5, a value with no name here. BoldItalic is simply 1 | 2.
enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};
// StringFormat uses this type twice, for the alignment along the line and for that of the lines
// within the layout rectangle, so near and far stand for left and right or for top and bottom.
enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };
// Separate bits that StringFormat holds together in one INT. Test a flag with & and not with ==,
// since several may be set: vertical text without wrapping is 0x2 | 0x1000 = 0x1002.
enum StringFormatFlags {
    StringFormatFlagsDirectionRightToLeft = 0x00000001,
    StringFormatFlagsDirectionVertical = 0x00000002,
    StringFormatFlagsNoFitBlackBox = 0x00000004,
    StringFormatFlagsDisplayFormatControl = 0x00000020,
    StringFormatFlagsNoFontFallback = 0x00000400,
    StringFormatFlagsMeasureTrailingSpaces = 0x00000800,
    StringFormatFlagsNoWrap = 0x00001000,
    StringFormatFlagsLineLimit = 0x00002000,
    StringFormatFlagsNoClip = 0x00004000,
};
// A new StringFormat starts with StringTrimmingCharacter and not with the zero value, so code that
// wants no trimming must ask for it.
enum StringTrimming {
    StringTrimmingNone = 0,
    StringTrimmingCharacter = 1,
    StringTrimmingWord = 2,
    StringTrimmingEllipsisCharacter = 3,
    StringTrimmingEllipsisWord = 4,
    StringTrimmingEllipsisPath = 5,
};
// Under None, the StringFormat default, an ampersand is ordinary text. Show and Hide both treat it
// as a prefix, and differ in whether the underline is drawn.
enum HotkeyPrefix { HotkeyPrefixNone = 0, HotkeyPrefixShow = 1, HotkeyPrefixHide = 2 };
enum StringDigitSubstitute {
    StringDigitSubstituteUser = 0,
    StringDigitSubstituteNone = 1,
    StringDigitSubstituteNational = 2,
    StringDigitSubstituteTraditional = 3,
};

enum ImageType { ImageTypeUnknown = 0, ImageTypeBitmap = 1, ImageTypeMetafile = 2 };
// Only eight results exist, numbered as quarter turns clockwise plus 4 for a horizontal flip made
// after the turn: Rotate90FlipX is 1 + 4 = 5.
enum RotateFlipType {
    RotateNoneFlipNone = 0,
    Rotate90FlipNone = 1,
    Rotate180FlipNone = 2,
    Rotate270FlipNone = 3,
    RotateNoneFlipX = 4,
    Rotate90FlipX = 5,
    Rotate180FlipX = 6,
    Rotate270FlipX = 7,
    // The remaining names are aliases, because a vertical flip equals a half turn with a
    // horizontal flip. Rotate180FlipY therefore comes down to RotateNoneFlipX, and Rotate180FlipXY
    // to no change at all. A switch can list each number only once.
    RotateNoneFlipY = Rotate180FlipX,
    Rotate90FlipY = Rotate270FlipX,
    Rotate180FlipY = RotateNoneFlipX,
    Rotate270FlipY = Rotate90FlipX,
    RotateNoneFlipXY = Rotate180FlipNone,
    Rotate90FlipXY = Rotate270FlipNone,
    Rotate180FlipXY = RotateNoneFlipNone,
    Rotate270FlipXY = Rotate90FlipNone,
};
// These are bits: a lock for both reading and writing is 1 | 2 = 3.
enum ImageLockMode { ImageLockModeRead = 1, ImageLockModeWrite = 2, ImageLockModeUserInputBuf = 4 };
enum ColorMatrixFlags {
    ColorMatrixFlagsDefault = 0,
    ColorMatrixFlagsSkipGrays = 1,
    ColorMatrixFlagsAltGray = 2
};
// Count is the number of the categories 0 to 4 before it, so it can size a table indexed by them.
// Any, at 6, lies beyond such a table and must not be used as an index.
enum ColorAdjustType {
    ColorAdjustTypeDefault = 0,
    ColorAdjustTypeBitmap = 1,
    ColorAdjustTypeBrush = 2,
    ColorAdjustTypePen = 3,
    ColorAdjustTypeText = 4,
    ColorAdjustTypeCount = 5,
    ColorAdjustTypeAny = 6,
};

// Pixel formats: index | bits per pixel << 8 | kind flags, as the platform numbers them.
constexpr PixelFormat PixelFormatIndexed = 0x00010000, PixelFormatGDI = 0x00020000,
                      PixelFormatAlpha = 0x00040000, PixelFormatPAlpha = 0x00080000,
                      PixelFormatExtended = 0x00100000, PixelFormatCanonical = 0x00200000,
                      PixelFormatUndefined = 0, PixelFormatDontCare = 0;
// PixelFormat32bppARGB, for example, is 0x0026200A: index 0x0A, 0x20 = 32 bits per pixel, and the
// flags GDI, alpha and canonical (0x00020000 | 0x00040000 | 0x00200000). These are plain numbers,
// so a changed flag constant does not carry over to them.
constexpr PixelFormat PixelFormat1bppIndexed = 0x00030101, PixelFormat4bppIndexed = 0x00030402,
                      PixelFormat8bppIndexed = 0x00030803, PixelFormat16bppGrayScale = 0x00101004,
                      PixelFormat16bppRGB555 = 0x00021005, PixelFormat16bppRGB565 = 0x00021006,
                      PixelFormat16bppARGB1555 = 0x00061007, PixelFormat24bppRGB = 0x00021808,
                      PixelFormat32bppRGB = 0x00022009, PixelFormat32bppARGB = 0x0026200A,
                      PixelFormat32bppPARGB = 0x000E200B, PixelFormat48bppRGB = 0x0010300C,
                      PixelFormat64bppARGB = 0x0034400D, PixelFormat64bppPARGB = 0x001A400E;
// The mask removes the kind flags that the shift brings down: 0x00021808 >> 8 is 0x218, and & 0xFF
// leaves 0x18 = 24 bits. The undefined format gives 0, so check before dividing by the result.
constexpr UINT GetPixelFormatSize(PixelFormat format) {
    return static_cast<UINT>((format >> 8) & 0xFF);
}
// Tests the flag bit and not the format's index: 32bppARGB (0x0026200A) has it, 32bppRGB
// (0x00022009) does not, though both take 32 bits.
constexpr BOOL IsAlphaPixelFormat(PixelFormat format) {
    return (format & PixelFormatAlpha) != 0;
}
constexpr BOOL IsIndexedPixelFormat(PixelFormat format) {
    return (format & PixelFormatIndexed) != 0;
}

// Every GDI+ object derives from this: the layer counts the live ones so that shut-down can report leaks.
class GdiplusBase {
protected:
    // The constructors and the destructor are protected, so the base cannot be created alone or
    // deleted through a base pointer; that is why the destructor need not be virtual.
    GdiplusBase();
    GdiplusBase(const GdiplusBase&);
    ~GdiplusBase();
    // Process-lifetime objects (the generic families and formats) are not counted.
    void Uncount();

private:
    // True while this object is included in the live count. Uncount clears it, and the destructor
    // subtracts only when it is still set.
    bool counted_ = true;
};

// GdiplusStartup reads the version and the background thread switch; it does not look at the
// callback or the codec switch.
struct GdiplusStartupInput {
    UINT32 GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
    // Every argument has a default, so a plain declaration gives a valid request for version 1.
    // The version is no argument: a caller who wants 2 assigns the field afterwards.
    GdiplusStartupInput(void* callback = nullptr, BOOL suppressBackground = FALSE,
                        BOOL suppressCodecs = FALSE)
        : DebugEventCallback(callback),
          SuppressBackgroundThread(suppressBackground),
          SuppressExternalCodecs(suppressCodecs) {}
};
// A successful GdiplusStartup overwrites the caller's structure with a fresh one, so both hooks
// come back null and must not be called.
struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};

// The layer needs nothing started; the token is kept so that shut-down pairs with start-up. Version 1 and 2
// are accepted; suppressing the background thread needs an output structure.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
// When the last token is shut down, the objects still alive are counted and, when there are any, reported in
// one trace line on the standard error.
void GdiplusShutdown(ULONG_PTR token);
// The number of GDI+ objects alive now, and the number that were alive at the last complete shut-down.
int LiveObjectCount();
// Stays 0 until the last open token is first shut down, and afterwards keeps its value until that
// happens again.
int LeakedAtLastShutdown();

// One 32-bit value with alpha in the top byte, then red, green and blue. COLORREF has red in the
// lowest byte and no alpha, so convert with the functions here and never by copying the number.
class Color {
public:
    enum : ARGB {
        AlphaShift = 24,
        RedShift = 16,
        GreenShift = 8,
        BlueShift = 0,
    };
    enum : ARGB {
        AlphaMask = 0xFF000000,
        RedMask = 0x00FF0000,
        GreenMask = 0x0000FF00,
        BlueMask = 0x000000FF,
    };
    // Unscoped values of type ARGB, so a name such as Color::Red can be passed wherever a Color is
    // expected, through the ARGB constructor. Transparent is white with zero alpha, and Green is
    // the half-bright 0x008000, full green being Lime.
    enum : ARGB {
        Black = 0xFF000000,
        White = 0xFFFFFFFF,
        Transparent = 0x00FFFFFF,
        Red = 0xFFFF0000,
        Green = 0xFF008000,
        Lime = 0xFF00FF00,
        Blue = 0xFF0000FF,
        Yellow = 0xFFFFFF00,
        Cyan = 0xFF00FFFF,
        Magenta = 0xFFFF00FF,
        Gray = 0xFF808080,
        DarkGray = 0xFFA9A9A9,
        LightGray = 0xFFD3D3D3,
        Silver = 0xFFC0C0C0,
        Navy = 0xFF000080,
        Orange = 0xFFFFA500,
    };
    Color() = default;
    Color(BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(255, r, g, b)) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(a, r, g, b)) {}
    // Deliberately usable as an implicit conversion. The number is taken as it is, alpha included,
    // so 0x00FF0000 is a fully transparent red and not an opaque one.
    Color(ARGB argb) : argb_(argb) {}

    // The cast to BYTE drops the bits above the wanted channel, so no mask is needed: 0xFFFFA500
    // >> 8 is 0xFFFFA5, and its low byte 0xA5 is the green value.
    BYTE GetAlpha() const { return static_cast<BYTE>(argb_ >> AlphaShift); }
    BYTE GetA() const { return GetAlpha(); }
    BYTE GetRed() const { return static_cast<BYTE>(argb_ >> RedShift); }
    BYTE GetR() const { return GetRed(); }
    BYTE GetGreen() const { return static_cast<BYTE>(argb_ >> GreenShift); }
    BYTE GetG() const { return GetGreen(); }
    BYTE GetBlue() const { return static_cast<BYTE>(argb_ >> BlueShift); }
    BYTE GetB() const { return GetBlue(); }
    ARGB GetValue() const { return argb_; }
    void SetValue(ARGB argb) { argb_ = argb; }
    // A COLORREF carries no alpha, so the colour becomes opaque whatever alpha it had before.
    void SetFromCOLORREF(COLORREF c) { argb_ = MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c)); }
    // The alpha is lost, so going to COLORREF and back turns a translucent colour opaque. Orange,
    // 0xFFFFA500, becomes 0x0000A5FF with red and blue in exchanged places.
    COLORREF ToCOLORREF() const { return RGB(GetRed(), GetGreen(), GetBlue()); }
    static Color FromCOLORREF(COLORREF c) { return Color(GetRValue(c), GetGValue(c), GetBValue(c)); }
    static constexpr ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
        // Each channel is widened before its shift: a BYTE would otherwise be promoted to a signed
        // int, which cannot hold 255 << 24.
        return (static_cast<ARGB>(a) << 24) | (static_cast<ARGB>(r) << 16) | (static_cast<ARGB>(g) << 8) | b;
    }
    friend bool operator==(const Color& a, const Color& b) { return a.argb_ == b.argb_; }

private:
    // A default colour is opaque black, not transparent.
    ARGB argb_ = Black;
};

class Size {
public:
    Size() = default;
    Size(INT w, INT h) : Width(w), Height(h) {}
    Size operator+(const Size& s) const { return Size(Width + s.Width, Height + s.Height); }
    Size operator-(const Size& s) const { return Size(Width - s.Width, Height - s.Height); }
    BOOL Equals(const Size& s) const { return Width == s.Width && Height == s.Height; }
    // True only when both sides are zero, so 0 by 5 is not empty here, whereas
    // BasicRect::IsEmptyArea calls a rectangle of that size empty.
    BOOL Empty() const { return Width == 0 && Height == 0; }
    INT Width = 0;
    INT Height = 0;
};

class SizeF {
public:
    SizeF() = default;
    SizeF(REAL w, REAL h) : Width(w), Height(h) {}
    SizeF operator+(const SizeF& s) const { return SizeF(Width + s.Width, Height + s.Height); }
    SizeF operator-(const SizeF& s) const { return SizeF(Width - s.Width, Height - s.Height); }
    // Compares the floats exactly, with no tolerance, so sizes reached by different arithmetic may
    // differ in the last bit.
    BOOL Equals(const SizeF& s) const { return Width == s.Width && Height == s.Height; }
    BOOL Empty() const { return Width == 0 && Height == 0; }
    REAL Width = 0;
    REAL Height = 0;
};

class Point {
public:
    Point() = default;
    Point(INT x, INT y) : X(x), Y(y) {}
    // Explicit, so that a size is not taken for a position by accident.
    explicit Point(const Size& s) : X(s.Width), Y(s.Height) {}
    Point operator+(const Point& p) const { return Point(X + p.X, Y + p.Y); }
    Point operator-(const Point& p) const { return Point(X - p.X, Y - p.Y); }
    BOOL Equals(const Point& p) const { return X == p.X && Y == p.Y; }
    INT X = 0;
    INT Y = 0;
};

class PointF {
public:
    PointF() = default;
    PointF(REAL x, REAL y) : X(x), Y(y) {}
    // Implicit, so integer points can be passed where float points are wanted. A float holds whole
    // numbers exactly up to 16,777,216; larger coordinates may be rounded.
    PointF(const Point& p) : X(static_cast<REAL>(p.X)), Y(static_cast<REAL>(p.Y)) {}
    explicit PointF(const SizeF& s) : X(s.Width), Y(s.Height) {}
    PointF operator+(const PointF& p) const { return PointF(X + p.X, Y + p.Y); }
    PointF operator-(const PointF& p) const { return PointF(X - p.X, Y - p.Y); }
    BOOL Equals(const PointF& p) const { return X == p.X && Y == p.Y; }
    REAL X = 0;
    REAL Y = 0;
};

// Shared by the integer and the float rectangle: T is the coordinate type, P the matching point
// and S the matching size. The right and bottom edges are not stored but computed as X + Width and
// Y + Height, so assigning X moves the whole rectangle, and for integers these sums must fit in an
// INT.
template <class T, class P, class S>
class BasicRect {
public:
    BasicRect() = default;
    BasicRect(T x, T y, T w, T h) : X(x), Y(y), Width(w), Height(h) {}
    BasicRect(const P& location, const S& size)
        : X(location.X), Y(location.Y), Width(size.Width), Height(size.Height) {}

    // The three getters write through the pointer without testing it, so it must not be null.
    void GetLocation(P* p) const { *p = P(X, Y); }
    void GetSize(S* s) const { *s = S(Width, Height); }
    void GetBounds(BasicRect* r) const { *r = *this; }
    T GetLeft() const { return X; }
    T GetTop() const { return Y; }
    T GetRight() const { return X + Width; }
    T GetBottom() const { return Y + Height; }
    // A negative size counts as empty too, which is how Intersect recognises rectangles that do
    // not meet.
    BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    BOOL Equals(const BasicRect& r) const {
        return X == r.X && Y == r.Y && Width == r.Width && Height == r.Height;
    }
    // The left and top edges belong to the rectangle, the right and bottom edges do not: (0, 0,
    // 10, 10) contains (9, 9) but not (10, 10). Adjacent rectangles therefore never share a point.
    BOOL Contains(T x, T y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
    BOOL Contains(const P& p) const { return Contains(p.X, p.Y); }
    // Shared edges are allowed here, unlike for a point, so a rectangle contains itself.
    BOOL Contains(const BasicRect& r) const {
        return X <= r.X && r.GetRight() <= GetRight() && Y <= r.Y && r.GetBottom() <= GetBottom();
    }
    // Moves every edge outwards, hence twice the amount on each size: (10, 10, 20, 20) inflated by
    // 2 and 3 becomes (8, 7, 24, 26). Negative amounts shrink it, and nothing stops the size from
    // going below zero.
    void Inflate(T dx, T dy) {
        X -= dx, Y -= dy;
        Width += 2 * dx, Height += 2 * dy;
    }
    void Inflate(const P& p) { Inflate(p.X, p.Y); }
    void Offset(T dx, T dy) { X += dx, Y += dy; }
    void Offset(const P& p) { Offset(p.X, p.Y); }
    // Replaces this rectangle with the common part, even when the answer is FALSE; use
    // IntersectsWith to test without changing it.
    BOOL Intersect(const BasicRect& r) { return Intersect(*this, *this, r); }
    // The comparisons are strict, so rectangles that merely touch along an edge do not intersect.
    BOOL IntersectsWith(const BasicRect& r) const {
        return GetLeft() < r.GetRight() && GetTop() < r.GetBottom() && GetRight() > r.GetLeft() &&
               GetBottom() > r.GetTop();
    }
    // All four edges are computed before c is written, so c may be the same object as a or b. For
    // (0, 0, 10, 10) and (5, 5, 10, 10) the result is (5, 5, 5, 5). For (0, 0, 10, 10) and (20, 0,
    // 5, 10) the width is 10 - 20 = -10, so c holds a negative size and the call returns FALSE.
    static BOOL Intersect(BasicRect& c, const BasicRect& a, const BasicRect& b) {
        const T right = std::min(a.GetRight(), b.GetRight()), bottom = std::min(a.GetBottom(), b.GetBottom());
        const T left = std::max(a.GetLeft(), b.GetLeft()), top = std::max(a.GetTop(), b.GetTop());
        c = BasicRect(left, top, right - left, bottom - top);
        return !c.IsEmptyArea();
    }
    // Gives the smallest rectangle around both. An empty operand is not skipped, its position
    // still counts: (0, 0, 0, 0) with (10, 10, 5, 5) gives (0, 0, 15, 15). Start a running union
    // from the first real rectangle and not from a default one.
    static BOOL Union(BasicRect& c, const BasicRect& a, const BasicRect& b) {
        const T right = std::max(a.GetRight(), b.GetRight()), bottom = std::max(a.GetBottom(), b.GetBottom());
        const T left = std::min(a.GetLeft(), b.GetLeft()), top = std::min(a.GetTop(), b.GetTop());
        c = BasicRect(left, top, right - left, bottom - top);
        return !c.IsEmptyArea();
    }
    // The copy is allocated with new and belongs to the caller, who must delete it.
    BasicRect* Clone() const { return new BasicRect(*this); }

    T X = 0;
    T Y = 0;
    T Width = 0;
    T Height = 0;
};

using Rect = BasicRect<INT, Point, Size>;
using RectF = BasicRect<REAL, PointF, SizeF>;

}  // namespace Gdiplus
