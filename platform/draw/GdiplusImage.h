// GDI+ images: Image and Bitmap over QImage (32-bit ARGB, PARGB and RGB, and 24-bit RGB), bitmaps that wrap
// pixel memory owned elsewhere without copying it, pixel locking, and image attributes (colour matrices and
// colour keys applied per pixel when an image is drawn).
#pragma once

#include "platform/draw/GdiplusTypes.h"

#include <QImage>

#include <memory>
#include <vector>

namespace Gdiplus {

class Graphics;

struct BitmapData {
    UINT Width = 0;
    UINT Height = 0;
    INT Stride = 0;
    Gdiplus::PixelFormat PixelFormat = PixelFormatUndefined;
    void* Scan0 = nullptr;
    UINT_PTR Reserved = 0;
};

class Image : public GdiplusBase {
public:
    // Reads a picture file (UTF-8 path) with Qt's readers; the status says why when it fails.
    static Image* FromFile(const char* file, BOOL useEmbeddedColorManagement = FALSE);
    explicit Image(const char* file, BOOL useEmbeddedColorManagement = FALSE);
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    virtual Image* Clone();
    UINT GetWidth() const;
    UINT GetHeight() const;
    Gdiplus::PixelFormat GetPixelFormat() const { return format_; }
    REAL GetHorizontalResolution() const { return dpiX_; }
    REAL GetVerticalResolution() const { return dpiY_; }
    Status GetBounds(RectF* bounds, Unit* unit) const;
    Status GetPhysicalDimension(SizeF* size) const;
    ImageType GetType() const { return image_.isNull() ? ImageTypeUnknown : ImageTypeBitmap; }
    // Turns and flips. A bitmap over outside memory keeps using it for flips and half turns; a quarter turn
    // changes the shape, so the bitmap then holds pixels of its own.
    Status RotateFlip(RotateFlipType type);
    Image* GetThumbnailImage(UINT width, UINT height);
    Status GetLastStatus() const { return std::exchange(lastStatus_, Ok); }

    // Layer use: the pixels.
    QImage* GetQImage() { return image_.isNull() ? nullptr : &image_; }
    const QImage* GetQImage() const { return image_.isNull() ? nullptr : &image_; }
    bool WrapsOutsideMemory() const { return external_; }

protected:
    Image() = default;
    Status SetStatus(Status s) const { return lastStatus_ = s; }
    void Adopt(QImage image, Gdiplus::PixelFormat format);

    QImage image_;
    Gdiplus::PixelFormat format_ = PixelFormatUndefined;
    REAL dpiX_ = 96;
    REAL dpiY_ = 96;
    bool external_ = false;
    mutable Status lastStatus_ = Ok;
};

class Bitmap : public Image {
public:
    // Pixels of its own, transparent black (opaque black for formats without alpha).
    Bitmap(INT width, INT height, Gdiplus::PixelFormat format = PixelFormat32bppARGB);
    // Wraps scan0 (stride bytes per row, a multiple of 4, not negative): drawing on the bitmap writes there,
    // and the memory must outlive the bitmap. A null scan0 allocates pixels instead.
    Bitmap(INT width, INT height, INT stride, Gdiplus::PixelFormat format, BYTE* scan0);
    // A 32-bit premultiplied bitmap at the resolution of target.
    Bitmap(INT width, INT height, Graphics* target);
    explicit Bitmap(const char* file, BOOL useEmbeddedColorManagement = FALSE);
    // A copy of a GDI bitmap's pixels as 32-bit RGB (its alpha is ignored); the palette is not used.
    Bitmap(HBITMAP bitmap, HPALETTE palette);
    // Layer use: a copy of a Qt image.
    explicit Bitmap(const QImage& image);

    static Bitmap* FromFile(const char* file, BOOL useEmbeddedColorManagement = FALSE);
    static Bitmap* FromHBITMAP(HBITMAP bitmap, HPALETTE palette);

    Image* Clone() override;
    Bitmap* Clone(const Rect& rect, Gdiplus::PixelFormat format);
    Bitmap* Clone(INT x, INT y, INT width, INT height, Gdiplus::PixelFormat format);
    Bitmap* Clone(const RectF& rect, Gdiplus::PixelFormat format);
    Bitmap* Clone(REAL x, REAL y, REAL width, REAL height, Gdiplus::PixelFormat format);

    Status GetPixel(INT x, INT y, Color* color) const;
    Status SetPixel(INT x, INT y, const Color& color);
    // Gives direct access to the pixels when the format asked is the bitmap's own (or the same 32-bit
    // layout), else a converted copy that UnlockBits writes back when the lock allows writing. One lock at a
    // time.
    Status LockBits(const Rect* rect, UINT flags, Gdiplus::PixelFormat format, BitmapData* data);
    Status UnlockBits(BitmapData* data);
    Status SetResolution(REAL dpiX, REAL dpiY);
    // A new GDI bitmap (for DeleteObject) of the pixels composed over background.
    Status GetHBITMAP(const Color& background, HBITMAP* out);

private:
    Bitmap() = default;
    void Allocate(INT width, INT height, Gdiplus::PixelFormat format);
    struct Lock {
        Rect rect;
        UINT flags = 0;
        Gdiplus::PixelFormat format = 0;
        std::vector<BYTE> buffer;
        void* userBuffer = nullptr;
        INT userStride = 0;
    };
    std::unique_ptr<Lock> lock_;
};

// Colour matrices act on (red, green, blue, alpha, 1) rows scaled to 0..1: out = in x m.
struct ColorMatrix {
    REAL m[5][5] = {};
};

class ImageAttributes : public GdiplusBase {
public:
    ImageAttributes() = default;
    ImageAttributes(const ImageAttributes&) = delete;
    ImageAttributes& operator=(const ImageAttributes&) = delete;

    ImageAttributes* Clone() const;
    Status SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags flags = ColorMatrixFlagsDefault,
                          ColorAdjustType type = ColorAdjustTypeDefault);
    // With ColorMatrixFlagsAltGray the grey matrix acts on grey pixels (red = green = blue).
    Status SetColorMatrices(const ColorMatrix* matrix, const ColorMatrix* grayMatrix,
                            ColorMatrixFlags flags = ColorMatrixFlagsDefault,
                            ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearColorMatrix(ColorAdjustType type = ColorAdjustTypeDefault);
    // Pixels whose red, green and blue each lie between those of low and high become transparent.
    Status SetColorKey(const Color& low, const Color& high, ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearColorKey(ColorAdjustType type = ColorAdjustTypeDefault);
    // How the parts of a source rectangle outside the image are filled: tiled, or with color (clamp).
    Status SetWrapMode(WrapMode wrap, const Color& color = Color(), BOOL clamp = FALSE);
    Status SetNoOp(ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearNoOp(ColorAdjustType type = ColorAdjustTypeDefault);
    Status Reset(ColorAdjustType type = ColorAdjustTypeDefault);
    Status GetLastStatus() const { return std::exchange(lastStatus_, Ok); }

    // Layer use: the settings that apply to bitmaps, and their effect on a copy of pixels (ARGB32).
    struct Adjust {
        bool noOp = false;
        bool hasMatrix = false;
        ColorMatrix matrix;
        ColorMatrix grayMatrix;
        ColorMatrixFlags flags = ColorMatrixFlagsDefault;
        bool hasKey = false;
        Color keyLow, keyHigh;
        bool set = false;
    };
    const Adjust& ForBitmaps() const;
    void Apply(QImage& argb32) const;
    WrapMode GetWrapMode() const { return wrap_; }
    Color GetWrapColor() const { return wrapColor_; }

private:
    Status Check(ColorAdjustType type) const;
    Adjust adjust_[ColorAdjustTypeCount];
    WrapMode wrap_ = WrapModeClamp;
    Color wrapColor_ = Color(0);
    mutable Status lastStatus_ = Ok;
};

}  // namespace Gdiplus
