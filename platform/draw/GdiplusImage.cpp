// GDI+ images and bitmaps over QImage, pixel locking and image attributes.
#include "platform/draw/GdiplusImage.h"

#include "platform/draw/Gdi.h"
#include "platform/draw/GdiplusGraphics.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <cmath>
#include <cstring>

namespace Gdiplus {

namespace {

// The limit is 268,435,456 pixels, or 1 GiB at four bytes each. The tests use a greater-than sign,
// so 16384 x 16384 is exactly the largest square that passes.
constexpr long long kMaxPixels = 1LL << 28;

// The formats listed here are the ones a bitmap can be stored or locked in. Allocate, Clone and
// LockBits take Format_Invalid as the sign to refuse. The 24-bit format maps to BGR888 because
// GDI+ puts the blue byte first.
QImage::Format QtFormatOf(PixelFormat f) {
    switch (f) {
        case PixelFormat32bppARGB:
            return QImage::Format_ARGB32;
        case PixelFormat32bppPARGB:
            return QImage::Format_ARGB32_Premultiplied;
        case PixelFormat32bppRGB:
            return QImage::Format_RGB32;
        case PixelFormat24bppRGB:
            return QImage::Format_BGR888;
        default:
            return QImage::Format_Invalid;
    }
}

// The reverse of QtFormatOf; the two tables must list the same pairs. Undefined tells Normalised
// that it has to convert.
PixelFormat PixelFormatOf(QImage::Format f) {
    switch (f) {
        case QImage::Format_ARGB32:
            return PixelFormat32bppARGB;
        case QImage::Format_ARGB32_Premultiplied:
            return PixelFormat32bppPARGB;
        case QImage::Format_RGB32:
            return PixelFormat32bppRGB;
        case QImage::Format_BGR888:
            return PixelFormat24bppRGB;
        default:
            return PixelFormatUndefined;
    }
}

// An image in one of the formats a bitmap keeps, converting when needed.
QImage Normalised(const QImage& image, PixelFormat* format) {
    PixelFormat f = PixelFormatOf(image.format());
    if (f != PixelFormatUndefined) {
        *format = f;
        // The result still shares its pixels with the argument through Qt's implicit sharing. A
        // caller that needs pixels of its own has to detach or copy, as the QImage constructor of
        // Bitmap does.
        return image;
    }
    const bool alpha = image.hasAlphaChannel();
    *format = alpha ? PixelFormat32bppARGB : PixelFormat32bppRGB;
    return image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// A resolution that is absent or not positive counts as 96 dpi.
REAL DpiOf(int dotsPerMeter) {
    if (dotsPerMeter <= 0)
        return 96;
    const double dpi = dotsPerMeter * 0.0254;
    // Qt stores whole dots per metre, so common values come back slightly off: 96 dpi is kept as
    // 3780, which gives 96.012. Anything within 0.05 of a whole number snaps to it, while 2845, or
    // 72.263 dpi, stays as it is.
    const double whole = std::round(dpi);
    return static_cast<REAL>(std::abs(dpi - whole) < 0.05 ? whole : dpi);
}

int BytesPerPixel(PixelFormat f) {
    return static_cast<int>(GetPixelFormatSize(f) / 8);
}

// One pixel in a lockable format, as straight ARGB.
QRgb ReadPixel(PixelFormat f, const BYTE* p) {
    switch (f) {
        case PixelFormat24bppRGB:
            // The bytes lie in the order blue, green, red. The format has no alpha, and qRgb makes
            // the pixel opaque.
            return qRgb(p[2], p[1], p[0]);
        case PixelFormat32bppRGB:
            // The fourth byte is left out on purpose: it carries no meaning in this format, and
            // the pixel must read as opaque whatever it holds.
            return qRgb(p[2], p[1], p[0]);
        case PixelFormat32bppPARGB: {
            QRgb v;
            // A locked buffer from a caller may not be aligned for 32-bit access, so the value is
            // copied byte by byte rather than read through a cast pointer.
            std::memcpy(&v, p, 4);
            return qUnpremultiply(v);
        }
        default: {
            QRgb v;
            std::memcpy(&v, p, 4);
            return v;
        }
    }
}

// The counterpart of ReadPixel: takes straight ARGB and stores it in the given format. Copying
// through the pair converts between any two lockable formats.
void WritePixel(PixelFormat f, BYTE* p, QRgb v) {
    switch (f) {
        case PixelFormat24bppRGB:
            // Writes exactly three bytes, since the fourth already belongs to the next pixel, or
            // lies past the end of the row.
            p[0] = static_cast<BYTE>(qBlue(v)), p[1] = static_cast<BYTE>(qGreen(v)),
            p[2] = static_cast<BYTE>(qRed(v));
            return;
        case PixelFormat32bppRGB:
            v |= 0xFF000000u;
            break;
        case PixelFormat32bppPARGB:
            // Premultiplying scales the colours by alpha and rounds them, so a faint pixel may
            // read back slightly changed, and one with alpha 0 loses its colour altogether.
            v = qPremultiply(v);
            break;
        default:
            break;
    }
    std::memcpy(p, &v, 4);
}

// Tells LockBits whether it can hand out the bitmap's own memory. ARGB and RGB differ only in how
// the top byte is taken. Premultiplied pixels are just as wide, but their colour values mean
// something else, so that format matches only itself.
bool SameLayout(PixelFormat a, PixelFormat b) {
    if (a == b)
        return true;
    const bool a32 = a == PixelFormat32bppARGB || a == PixelFormat32bppRGB;
    const bool b32 = b == PixelFormat32bppARGB || b == PixelFormat32bppRGB;
    return a32 && b32;
}

}  // namespace

// ---- Image

Image* Image::FromFile(const char* file, BOOL icm) {
    // Returns an object even when loading fails; the caller must check its status and delete it
    // either way.
    return new Image(file, icm);
}

// The second argument, colour management, is ignored. On each failure path the image stays null
// and lastStatus_ gives the reason.
Image::Image(const char* file, BOOL) {
    if (!file) {
        lastStatus_ = InvalidParameter;
        return;
    }
    const QString path = QString::fromUtf8(file);
    if (!QFileInfo::exists(path)) {
        lastStatus_ = FileNotFound;
        return;
    }
    QImageReader reader(path);
    // The size is asked for before any pixels are decoded, so an oversized picture is refused
    // without allocating memory for it. Widening one factor to long long first keeps the product
    // from overflowing.
    const QSize size = reader.size();
    if (size.isValid() && static_cast<long long>(size.width()) * size.height() > kMaxPixels) {
        lastStatus_ = OutOfMemory;
        return;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        lastStatus_ = UnknownImageFormat;
        return;
    }
    PixelFormat f;
    QImage normal = Normalised(image, &f);
    Adopt(std::move(normal), f);
}

Image::~Image() = default;

// Takes over the pixels as the image's own memory. The resolution is worked out again from the
// picture's dots per metre, so a caller that wants an exact value has to set it afterwards.
void Image::Adopt(QImage image, PixelFormat format) {
    image_ = std::move(image);
    format_ = format;
    dpiX_ = DpiOf(image_.dotsPerMeterX());
    dpiY_ = DpiOf(image_.dotsPerMeterY());
    external_ = false;
}

// The result is a Bitmap with its own pixels, even when the source wraps a caller's buffer. The
// resolution is set again because the constructor derives it from rounded dots per metre. The
// caller deletes the copy.
Image* Image::Clone() {
    if (image_.isNull()) {
        SetStatus(WrongState);
        return nullptr;
    }
    auto* b = new Bitmap(image_.copy());
    b->SetResolution(dpiX_, dpiY_);
    return b;
}

UINT Image::GetWidth() const {
    return image_.isNull() ? 0 : static_cast<UINT>(image_.width());
}
UINT Image::GetHeight() const {
    return image_.isNull() ? 0 : static_cast<UINT>(image_.height());
}

// A null image gives a 0 x 0 rectangle and Ok, since the width and height getters answer 0 for it.
Status Image::GetBounds(RectF* bounds, Unit* unit) const {
    if (!bounds || !unit)
        return SetStatus(InvalidParameter);
    *bounds = RectF(0, 0, static_cast<REAL>(GetWidth()), static_cast<REAL>(GetHeight()));
    *unit = UnitPixel;
    return Ok;
}

// The size is given in pixels, the same numbers as in GetBounds, and the resolution is not
// applied.
Status Image::GetPhysicalDimension(SizeF* size) const {
    if (!size)
        return SetStatus(InvalidParameter);
    *size = SizeF(static_cast<REAL>(GetWidth()), static_cast<REAL>(GetHeight()));
    return Ok;
}

Status Image::RotateFlip(RotateFlipType type) {
    if (image_.isNull())
        return SetStatus(WrongState);
    if (type < RotateNoneFlipNone || type > Rotate270FlipX)
        return SetStatus(InvalidParameter);
    // The low two bits count clockwise quarter turns and bit 4 asks for a left-right mirror after
    // the turn. Type 5 is thus a quarter turn and a mirror. Type 6 is a half turn and a mirror,
    // which equals a plain top-bottom flip.
    const int quarter = type & 3;
    const bool flipX = (type & 4) != 0;
    QImage turned = quarter == 0 ? image_.copy() : image_.transformed(QTransform().rotate(90.0 * quarter));
    if (flipX)
        turned = turned.mirrored(true, false);
    // Transforming may produce another pixel format, and format_ must keep describing the bytes
    // actually stored.
    if (turned.format() != image_.format())
        turned = turned.convertToFormat(image_.format());
    // When the pixels live in a caller's buffer and the size is unchanged, the result is written
    // back there, so the caller sees it. Rows are copied one at a time because the two images can
    // have different strides.
    if (external_ && turned.size() == image_.size()) {
        for (int y = 0; y < image_.height(); ++y)
            std::memcpy(image_.scanLine(y), turned.constScanLine(y),
                        static_cast<size_t>(image_.width()) * BytesPerPixel(format_));
        return Ok;
    }
    const int dpmX = image_.dotsPerMeterX(), dpmY = image_.dotsPerMeterY();
    image_ = turned;
    // After an odd number of quarter turns the axes change places, and the resolutions go with
    // them: 300 x 200 dpi becomes 200 x 300.
    image_.setDotsPerMeterX(quarter % 2 ? dpmY : dpmX);
    image_.setDotsPerMeterY(quarter % 2 ? dpmX : dpmY);
    if (quarter % 2)
        std::swap(dpiX_, dpiY_);
    // The pixels are now in memory of the image's own, and later changes no longer reach a buffer
    // the caller supplied.
    external_ = false;
    return Ok;
}

// Stretches to exactly the given size without keeping the proportions. The caller deletes the
// result; a null image or a zero size gives a null pointer.
Image* Image::GetThumbnailImage(UINT width, UINT height) {
    if (image_.isNull() || width == 0 || height == 0) {
        SetStatus(InvalidParameter);
        return nullptr;
    }
    return new Bitmap(image_.scaled(static_cast<int>(width), static_cast<int>(height), Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation));
}

// ---- Bitmap

Bitmap::Bitmap(INT width, INT height, PixelFormat format) {
    Allocate(width, height, format);
}

// Shared by the constructors that need fresh memory. On failure it leaves the image null and
// records the status, as a constructor has no return value.
void Bitmap::Allocate(INT width, INT height, PixelFormat format) {
    const QImage::Format q = QtFormatOf(format);
    if (width <= 0 || height <= 0 || q == QImage::Format_Invalid) {
        lastStatus_ = InvalidParameter;
        return;
    }
    if (static_cast<long long>(width) * height > kMaxPixels) {
        lastStatus_ = OutOfMemory;
        return;
    }
    QImage image(width, height, q);
    if (image.isNull()) {
        lastStatus_ = OutOfMemory;
        return;
    }
    // Formats with alpha start fully transparent, the others black.
    image.fill(IsAlphaPixelFormat(format) ? 0u : 0xFF000000u);
    // 3780 dots per metre is 96 dpi rounded to a whole number.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    Adopt(std::move(image), format);
    dpiX_ = dpiY_ = 96;
}

Bitmap::Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0) {
    // Without a buffer the stride is ignored and the bitmap gets memory of its own.
    if (!scan0) {
        Allocate(width, height, format);
        return;
    }
    const QImage::Format q = QtFormatOf(format);
    // A row must be a multiple of four bytes and hold all its pixels: 5 pixels at 24 bits need 15
    // bytes, so the smallest accepted stride is 16. Bottom-up buffers, which have a negative
    // stride, are refused.
    if (width <= 0 || height <= 0 || q == QImage::Format_Invalid || stride <= 0 || stride % 4 != 0 ||
        stride < width * BytesPerPixel(format)) {
        lastStatus_ = InvalidParameter;
        return;
    }
    // Wraps the caller's memory without copying, so the buffer must outlive the bitmap and drawing
    // shows up in it. Adopt is not used here because it would clear external_.
    image_ = QImage(scan0, width, height, stride, q);
    format_ = format;
    external_ = true;
}

Bitmap::Bitmap(INT width, INT height, Graphics* target) : Bitmap(width, height, PixelFormat32bppPARGB) {
    // Taking the target's resolution makes one pixel of the bitmap one pixel on the target when
    // drawn without a size. The status test keeps an earlier failure from being replaced by the
    // one SetResolution would report.
    if (target && lastStatus_ == Ok)
        SetResolution(target->GetDpiX(), target->GetDpiY());
}

Bitmap::Bitmap(const char* file, BOOL icm) {
    // Loading goes through a temporary Image, which keeps the checks in one place. Its pixels are
    // shared rather than copied, and this bitmap is left holding them when the temporary goes.
    Image loaded(file, icm);
    lastStatus_ = loaded.GetLastStatus();
    if (lastStatus_ == Ok) {
        Adopt(*loaded.GetQImage(), loaded.GetPixelFormat());
    }
}

Bitmap::Bitmap(HBITMAP bitmap, HPALETTE) {
    if (!bitmap || !bitmap->GetImage()) {
        lastStatus_ = InvalidParameter;
        return;
    }
    // Works on a copy, so the GDI bitmap keeps its own bytes and may be deleted afterwards. The
    // palette argument is ignored.
    QImage copy = bitmap->GetImage()->convertToFormat(QImage::Format_ARGB32);
    copy.detach();
    for (int y = 0; y < copy.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(copy.scanLine(y));
        // GDI drawing commonly leaves the fourth byte at 0, which would read as fully transparent.
        // Setting it to 255 also meets what RGB32 expects, so the format can then be relabelled
        // without converting.
        for (int x = 0; x < copy.width(); ++x)
            row[x] |= 0xFF000000u;
    }
    copy.reinterpretAsFormat(QImage::Format_RGB32);
    Adopt(std::move(copy), PixelFormat32bppRGB);
}

Bitmap::Bitmap(const QImage& image) {
    if (image.isNull()) {
        lastStatus_ = InvalidParameter;
        return;
    }
    PixelFormat f;
    QImage normal = Normalised(image, &f);
    // Normalised may have handed back the caller's own pixels. The bitmap must have a separate
    // copy, or writing to one could show in the other; the comparison below confirms that the
    // memory really differs.
    normal.detach();
    if (normal.constBits() == image.constBits())
        normal = normal.copy();
    Adopt(std::move(normal), f);
}

Bitmap* Bitmap::FromFile(const char* file, BOOL icm) {
    return new Bitmap(file, icm);
}
Bitmap* Bitmap::FromHBITMAP(HBITMAP bitmap, HPALETTE palette) {
    return new Bitmap(bitmap, palette);
}

// The Clone overloads in Bitmap hide the inherited one by name, so this forwards to it.
Image* Bitmap::Clone() {
    return Image::Clone();
}

Bitmap* Bitmap::Clone(INT x, INT y, INT width, INT height, PixelFormat format) {
    // The area has to lie wholly inside the bitmap; it is refused rather than cut to fit.
    if (image_.isNull() || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > image_.width() ||
        y + height > image_.height()) {
        SetStatus(InvalidParameter);
        return nullptr;
    }
    // This value means to keep the bitmap's present format.
    if (format == PixelFormatDontCare)
        format = format_;
    const QImage::Format q = QtFormatOf(format);
    if (q == QImage::Format_Invalid) {
        SetStatus(InvalidParameter);
        return nullptr;
    }
    auto* b = new Bitmap(image_.copy(x, y, width, height).convertToFormat(q));
    b->SetResolution(dpiX_, dpiY_);
    return b;
}

Bitmap* Bitmap::Clone(const Rect& r, PixelFormat format) {
    return Clone(r.X, r.Y, r.Width, r.Height, format);
}

Bitmap* Bitmap::Clone(REAL x, REAL y, REAL width, REAL height, PixelFormat format) {
    // Position and size are rounded separately, with halves going away from zero: x 10.4 and width
    // 5.6 become 10 and 6. The range check runs on the rounded numbers.
    return Clone(static_cast<INT>(std::lround(x)), static_cast<INT>(std::lround(y)),
                 static_cast<INT>(std::lround(width)), static_cast<INT>(std::lround(height)), format);
}

Bitmap* Bitmap::Clone(const RectF& r, PixelFormat format) {
    return Clone(r.X, r.Y, r.Width, r.Height, format);
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const {
    if (!color || image_.isNull() || x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return SetStatus(InvalidParameter);
    // The colour comes out as straight ARGB whatever the storage. In a 24-bit bitmap, the pixel at
    // x = 10 starts at byte 30 of its row.
    const BYTE* row = image_.constScanLine(y);
    *color = Color(ReadPixel(format_, row + static_cast<ptrdiff_t>(x) * BytesPerPixel(format_)));
    return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
    if (image_.isNull() || x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return SetStatus(InvalidParameter);
    // Asking for a writable row first separates the pixels from any QImage that still shares them.
    // Pixels in a caller's buffer are changed in place.
    BYTE* row = image_.scanLine(y);
    WritePixel(format_, row + static_cast<ptrdiff_t>(x) * BytesPerPixel(format_), color.GetValue());
    return Ok;
}

Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data) {
    if (!data || image_.isNull())
        return SetStatus(InvalidParameter);
    // One lock at a time: a second call fails until UnlockBits has ended the first.
    if (lock_)
        return SetStatus(WrongState);
    if (!(flags & (ImageLockModeRead | ImageLockModeWrite)))
        return SetStatus(InvalidParameter);
    // A null rectangle locks the whole bitmap.
    const Rect r = rect ? *rect : Rect(0, 0, image_.width(), image_.height());
    if (r.Width <= 0 || r.Height <= 0 || r.X < 0 || r.Y < 0 || r.GetRight() > image_.width() ||
        r.GetBottom() > image_.height())
        return SetStatus(InvalidParameter);
    if (QtFormatOf(format) == QImage::Format_Invalid)
        return SetStatus(InvalidParameter);

    // The record is built locally and stored in lock_ at the very end, so the early returns leave
    // the bitmap unlocked.
    auto lock = std::make_unique<Lock>();
    lock->rect = r;
    lock->flags = flags;
    lock->format = format;
    const int bpp = BytesPerPixel(format);
    const bool user = (flags & ImageLockModeUserInputBuf) != 0;
    if (user && (!data->Scan0 || data->Stride < r.Width * bpp))
        return SetStatus(InvalidParameter);

    if (!user && SameLayout(format, format_)) {
        // The caller works straight on the bitmap's memory. The stride is that of the whole
        // bitmap, not of the locked rectangle, so rows must be stepped by Stride and not by the
        // width.
        data->Scan0 = image_.scanLine(r.Y) + static_cast<ptrdiff_t>(r.X) * BytesPerPixel(format_);
        data->Stride = static_cast<INT>(image_.bytesPerLine());
    } else {
        BYTE* out;
        INT stride;
        if (user) {
            out = static_cast<BYTE*>(data->Scan0);
            stride = data->Stride;
            lock->userBuffer = data->Scan0;
            lock->userStride = stride;
        } else {
            // Rounds the row up to a multiple of four: 5 pixels of 3 bytes make 15, and (15 + 3) /
            // 4 * 4 is 16.
            stride = (r.Width * bpp + 3) / 4 * 4;
            lock->buffer.assign(static_cast<size_t>(stride) * r.Height, 0);
            out = lock->buffer.data();
        }
        // Pixels are copied in just for reading. With a write-only lock on an internal buffer the
        // caller starts from zeros, and must fill the whole rectangle, because UnlockBits writes
        // all of it back.
        if (flags & ImageLockModeRead) {
            const int srcBpp = BytesPerPixel(format_);
            for (int y = 0; y < r.Height; ++y) {
                const BYTE* src = image_.constScanLine(r.Y + y) + static_cast<ptrdiff_t>(r.X) * srcBpp;
                BYTE* dst = out + static_cast<ptrdiff_t>(y) * stride;
                for (int x = 0; x < r.Width; ++x)
                    WritePixel(format, dst + x * bpp, ReadPixel(format_, src + x * srcBpp));
            }
        }
        data->Scan0 = out;
        data->Stride = stride;
    }
    data->Width = static_cast<UINT>(r.Width);
    data->Height = static_cast<UINT>(r.Height);
    data->PixelFormat = format;
    data->Reserved = 0;
    lock_ = std::move(lock);
    return Ok;
}

Status Bitmap::UnlockBits(BitmapData* data) {
    if (!data)
        return SetStatus(InvalidParameter);
    if (!lock_)
        return SetStatus(WrongState);
    const Lock& l = *lock_;
    // The rectangle is never empty, so an internal buffer always has bytes, and an empty one
    // without a user buffer means that the caller had the bitmap's own memory.
    const bool direct = l.buffer.empty() && !l.userBuffer;
    if (!direct && (l.flags & ImageLockModeWrite)) {
        const int bpp = BytesPerPixel(l.format), dstBpp = BytesPerPixel(format_);
        const BYTE* in = l.userBuffer ? static_cast<const BYTE*>(l.userBuffer) : l.buffer.data();
        // For an internal buffer the stride is read from data, so the caller must pass the same
        // BitmapData that LockBits filled in, with Stride unchanged.
        const INT stride = l.userBuffer ? l.userStride : data->Stride;
        for (int y = 0; y < l.rect.Height; ++y) {
            BYTE* dst = image_.scanLine(l.rect.Y + y) + static_cast<ptrdiff_t>(l.rect.X) * dstBpp;
            const BYTE* src = in + static_cast<ptrdiff_t>(y) * stride;
            for (int x = 0; x < l.rect.Width; ++x)
                WritePixel(format_, dst + x * dstBpp, ReadPixel(l.format, src + x * bpp));
        }
    }
    // Needed just for direct locks; the converting path above gets the same result from
    // WritePixel.
    if (direct && format_ == PixelFormat32bppRGB && (l.flags & ImageLockModeWrite)) {
        // Keep the unused alpha bytes opaque, as Qt's RGB32 expects.
        for (int y = 0; y < l.rect.Height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image_.scanLine(l.rect.Y + y)) + l.rect.X;
            for (int x = 0; x < l.rect.Width; ++x)
                row[x] |= 0xFF000000u;
        }
    }
    // Frees the internal buffer, so Scan0 must not be used after this. The reference l dies here
    // too, which is why this step comes last.
    lock_.reset();
    return Ok;
}

Status Bitmap::SetResolution(REAL dpiX, REAL dpiY) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (image_.isNull() || !(dpiX > 0) || !(dpiY > 0))
        return SetStatus(InvalidParameter);
    dpiX_ = dpiX;
    dpiY_ = dpiY;
    // Qt's copy is rounded to whole dots per metre: 96 / 0.0254 is 3779.5 and becomes 3780. The
    // exact figures stay in dpiX_ and dpiY_.
    image_.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
    image_.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
    return Ok;
}

Status Bitmap::GetHBITMAP(const Color& background, HBITMAP* out) {
    if (!out)
        return SetStatus(InvalidParameter);
    *out = nullptr;
    if (image_.isNull())
        return SetStatus(WrongState);
    // Over an opaque background the result has no transparency left, so the format without alpha
    // will do.
    const bool opaque = background.GetAlpha() == 255;
    QImage composed(image_.size(), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    composed.fill(background.GetValue());
    {
        // The inner block ends the painter before composed is read, so that the drawing is
        // complete by then.
        QPainter p(&composed);
        p.drawImage(0, 0, image_);
    }
    // The smart pointer deletes the object if creation fails. On success it lets go, and the
    // handle passes to the caller.
    auto bitmap = std::make_unique<CBitmap>();
    if (!bitmap->CreateFromImage(composed))
        return SetStatus(OutOfMemory);
    *out = static_cast<HBITMAP>(platform::draw::detail::MarkHeapObject(bitmap.release()));
    return Ok;
}

// ---- ImageAttributes

ImageAttributes* ImageAttributes::Clone() const {
    // Copies the settings but not lastStatus_, so an error on the source does not follow the copy.
    auto* copy = new ImageAttributes;
    for (int i = 0; i < ColorAdjustTypeCount; ++i)
        copy->adjust_[i] = adjust_[i];
    copy->wrap_ = wrap_;
    copy->wrapColor_ = wrapColor_;
    return copy;
}

Status ImageAttributes::Check(ColorAdjustType type) const {
    // The type is used as an index into adjust_, so each method has to pass this test before
    // touching the array.
    if (type < ColorAdjustTypeDefault || type >= ColorAdjustTypeCount)
        return lastStatus_ = InvalidParameter;
    return Ok;
}

Status ImageAttributes::SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags flags,
                                       ColorAdjustType type) {
    // Passes no grey matrix, so asking for the separate grey treatment through this method fails
    // with InvalidParameter.
    return SetColorMatrices(matrix, nullptr, flags, type);
}

Status ImageAttributes::SetColorMatrices(const ColorMatrix* matrix, const ColorMatrix* gray,
                                         ColorMatrixFlags flags, ColorAdjustType type) {
    if (Check(type) != Ok || !matrix || (flags == ColorMatrixFlagsAltGray && !gray))
        return lastStatus_ = InvalidParameter;
    Adjust& a = adjust_[type];
    a.hasMatrix = true;
    a.matrix = *matrix;
    // Without a grey matrix the one stored earlier stays, but it has an effect only under the flag
    // that demands one.
    if (gray)
        a.grayMatrix = *gray;
    a.flags = flags;
    // Marks the entry as in use, which is what lets a bitmap entry take precedence over the
    // default one.
    a.set = true;
    return Ok;
}

Status ImageAttributes::ClearColorMatrix(ColorAdjustType type) {
    if (Check(type) != Ok)
        return lastStatus_;
    // Leaves set as it was, so a cleared bitmap entry still hides the default one. Reset is what
    // brings the default back.
    adjust_[type].hasMatrix = false;
    return Ok;
}

Status ImageAttributes::SetColorKey(const Color& low, const Color& high, ColorAdjustType type) {
    if (Check(type) != Ok)
        return lastStatus_;
    Adjust& a = adjust_[type];
    a.hasKey = true;
    // Both ends belong to the range. Apply compares red, green and blue each on its own and
    // ignores the alpha of these colours.
    a.keyLow = low;
    a.keyHigh = high;
    a.set = true;
    return Ok;
}

Status ImageAttributes::ClearColorKey(ColorAdjustType type) {
    if (Check(type) != Ok)
        return lastStatus_;
    adjust_[type].hasKey = false;
    return Ok;
}

Status ImageAttributes::SetWrapMode(WrapMode wrap, const Color& color, BOOL) {
    if (wrap < WrapModeTile || wrap > WrapModeClamp)
        return lastStatus_ = InvalidParameter;
    wrap_ = wrap;
    wrapColor_ = color;
    return Ok;
}

Status ImageAttributes::SetNoOp(ColorAdjustType type) {
    if (Check(type) != Ok)
        return lastStatus_;
    // Switches off the matrix and the key without erasing them, so ClearNoOp brings them back.
    adjust_[type].noOp = true;
    adjust_[type].set = true;
    return Ok;
}

Status ImageAttributes::ClearNoOp(ColorAdjustType type) {
    if (Check(type) != Ok)
        return lastStatus_;
    adjust_[type].noOp = false;
    return Ok;
}

Status ImageAttributes::Reset(ColorAdjustType type) {
    if (Check(type) != Ok)
        return lastStatus_;
    adjust_[type] = Adjust{};
    return Ok;
}

// Picks one entry whole and does not merge the two: with a colour key set for bitmaps and a matrix
// set as default, only the key applies.
const ImageAttributes::Adjust& ImageAttributes::ForBitmaps() const {
    return adjust_[ColorAdjustTypeBitmap].set ? adjust_[ColorAdjustTypeBitmap]
                                              : adjust_[ColorAdjustTypeDefault];
}

// Changes the pixels in place, and reads each row as straight 32-bit ARGB, so the caller must pass
// an image in that layout.
void ImageAttributes::Apply(QImage& image) const {
    const Adjust& a = ForBitmaps();
    if (a.noOp || (!a.hasMatrix && !a.hasKey))
        return;
    // Treats the pixel as a row of red, green, blue, alpha and a constant 1, multiplied by the
    // matrix. The constant makes the fifth row an offset: 0.2 at m[4][0] raises red by 51. The
    // fifth column is not used.
    auto transform = [](const ColorMatrix& m, QRgb p) {
        const double in[5] = {qRed(p) / 255.0, qGreen(p) / 255.0, qBlue(p) / 255.0, qAlpha(p) / 255.0, 1.0};
        int out[4];
        for (int j = 0; j < 4; ++j) {
            double v = 0;
            for (int i = 0; i < 5; ++i)
                v += in[i] * m.m[i][j];
            // Limiting to 0..1 before scaling keeps each channel within a byte: a sum of 1.3 gives
            // 255 and a negative one gives 0.
            out[j] = static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
        }
        return qRgba(out[0], out[1], out[2], out[3]);
    };
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            QRgb p = row[x];
            if (a.hasKey) {
                // The key is compared with the original colours, before the matrix can change
                // them.
                const int r = qRed(p), g = qGreen(p), b = qBlue(p);
                if (r >= a.keyLow.GetR() && r <= a.keyHigh.GetR() && g >= a.keyLow.GetG() &&
                    g <= a.keyHigh.GetG() && b >= a.keyLow.GetB() && b <= a.keyHigh.GetB()) {
                    // A match becomes fully transparent, and the matrix is skipped, because an
                    // offset in its alpha column could make the pixel visible again.
                    row[x] = p & 0x00FFFFFFu;
                    continue;
                }
            }
            if (a.hasMatrix) {
                // Grey means three equal channels, so black and white count as well.
                const bool grey = qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
                if (grey && a.flags == ColorMatrixFlagsSkipGrays) {
                    // left as it is
                } else if (grey && a.flags == ColorMatrixFlagsAltGray) {
                    p = transform(a.grayMatrix, p);
                } else {
                    p = transform(a.matrix, p);
                }
            }
            row[x] = p;
        }
    }
}

}  // namespace Gdiplus
