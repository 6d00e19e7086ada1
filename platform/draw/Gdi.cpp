// The GDI objects: pens, brushes, fonts, bitmaps, palettes, stock objects and bitmap resources.
#include "platform/draw/Gdi.h"

#include "platform/draw/DC.h"
#include "platform/draw/DCEngine.h"
#include "platform/draw/FontEngine.h"
#include "platform/draw/SystemLook.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

using namespace platform::draw::detail;

namespace platform::draw::detail {

// Records that the free DeleteObject has to delete the C++ object as well as its content. Null
// passes through unchanged.
CGdiObject* MarkHeapObject(CGdiObject* object) {
    if (object)
        object->heap_ = true;
    return object;
}

// From here on both forms of DeleteObject report success for this object and leave it as it is.
void MarkStockObject(CGdiObject* object) {
    object->stock_ = true;
}

}  // namespace platform::draw::detail

// Releases what the object holds but not the C++ object, which its owner may create anew. Stock
// objects answer TRUE untouched, so callers need not tell them apart; an object with no handle
// answers FALSE.
BOOL CGdiObject::DeleteObject() {
    if (stock_)
        return TRUE;
    if (!m_hObject)
        return FALSE;
    ReleaseContent();
    SetCreated(false);
    return TRUE;
}

// ---- pens

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    // The pen is described in a local PenData and assigned as a whole, so a dash array or
    // geometric flag from an earlier creation does not survive.
    PenData d;
    d.style = style & PS_STYLE_MASK;
    // PS_USERSTYLE falls in this range. It needs a dash array, which this overload does not take,
    // so it becomes solid.
    if (d.style > PS_INSIDEFRAME && d.style != PS_ALTERNATE)
        d.style = PS_SOLID;
    // Negative widths become 0, which GDI treats as a pen one device pixel wide whatever the
    // mapping.
    d.width = std::max(0, width);
    // Keeps the three colour bytes and drops the high byte, where a COLORREF may carry palette
    // flags.
    d.color = color & 0xFFFFFF;
    // Wide cosmetic pens draw solid, as the platform makes them.
    if (d.width > 1 && d.style >= PS_DASH && d.style <= PS_DASHDOTDOT)
        d.style = PS_SOLID;
    data_ = d;
    SetCreated(true);
    return TRUE;
}

// The extended form: the style word is split into dash style, pen type, end cap and join, and
// GetExtLogPen later puts the same pieces together again.
BOOL CPen::CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount, const DWORD* styles) {
    PenData d;
    d.style = style & PS_STYLE_MASK;
    d.geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    d.endCap = style & PS_ENDCAP_MASK;
    d.join = style & PS_JOIN_MASK;
    // The width counts for geometric pens alone; a cosmetic pen is stored with width 0.
    d.width = d.geometric ? std::max(0, width) : 0;
    d.color = brush ? brush->lbColor & 0xFFFFFF : 0;
    // A null brush makes the whole pen invisible. As this comes before the test for PS_USERSTYLE,
    // such a pen needs no dash array.
    if (brush && brush->lbStyle == BS_NULL)
        d.style = PS_NULL;
    if (d.style == PS_USERSTYLE) {
        // Failing here leaves data_ untouched, so a pen created earlier keeps its description.
        if (styleCount <= 0 || !styles)
            return FALSE;
        // The lengths are copied, so the caller's array may go away after the call.
        d.userStyle.assign(styles, styles + styleCount);
    }
    data_ = d;
    SetCreated(true);
    return TRUE;
}

BOOL CPen::CreatePenIndirect(const LOGPEN* logPen) {
    if (!logPen)
        return FALSE;
    // The width travels in the x member of a POINT; y is not used.
    return CreatePen(static_cast<int>(logPen->lopnStyle), logPen->lopnWidth.x, logPen->lopnColor);
}

int CPen::GetLogPen(LOGPEN* logPen) const {
    if (!m_hObject || !logPen)
        return 0;
    logPen->lopnStyle = static_cast<UINT>(data_.style);
    logPen->lopnWidth = POINT{data_.width, 0};
    logPen->lopnColor = data_.color;
    return sizeof(LOGPEN);
}

int CPen::GetExtLogPen(EXTLOGPEN* logPen) const {
    if (!m_hObject || !logPen)
        return 0;
    // Rebuilds the style word from its stored parts. A geometric dashed pen with round caps and
    // joins, whose flags are both 0, gives PS_GEOMETRIC | PS_DASH.
    logPen->elpPenStyle = static_cast<DWORD>(data_.style | data_.endCap | data_.join |
                                             (data_.geometric ? PS_GEOMETRIC : PS_COSMETIC));
    logPen->elpWidth = static_cast<DWORD>(data_.width);
    logPen->elpBrushStyle = BS_SOLID;
    logPen->elpColor = data_.color;
    logPen->elpNumEntries = static_cast<DWORD>(data_.userStyle.size());
    return sizeof(EXTLOGPEN);
}

// The pen type decides the structure: EXTLOGPEN for geometric pens, LOGPEN for cosmetic ones. A
// null buffer asks for the size needed, so callers can query first and allocate after; a buffer
// too small gives 0 and nothing is written.
int CPen::GetObject(int count, void* buffer) const {
    if (!m_hObject)
        return 0;
    if (data_.geometric) {
        if (!buffer)
            return sizeof(EXTLOGPEN);
        if (count < static_cast<int>(sizeof(EXTLOGPEN)))
            return 0;
        return GetExtLogPen(static_cast<EXTLOGPEN*>(buffer));
    }
    if (!buffer)
        return sizeof(LOGPEN);
    if (count < static_cast<int>(sizeof(LOGPEN)))
        return 0;
    return GetLogPen(static_cast<LOGPEN*>(buffer));
}

// ---- brushes

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    // Starting from an empty BrushData drops the hatch or pattern image of an earlier creation.
    data_ = BrushData{};
    data_.style = BS_SOLID;
    data_.color = color & 0xFFFFFF;
    SetCreated(true);
    return TRUE;
}

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color) {
    // Tested before data_ is reset, so a bad hatch index leaves the existing brush as it was.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return FALSE;
    data_ = BrushData{};
    data_.style = BS_HATCHED;
    data_.hatch = hatch;
    data_.color = color & 0xFFFFFF;
    SetCreated(true);
    return TRUE;
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    if (!bitmap || !bitmap->GetImage() || bitmap->GetImage()->isNull())
        return FALSE;
    data_ = BrushData{};
    data_.style = BS_PATTERN;
    // copy() duplicates the pixels, so later drawing on the bitmap, or deleting it, does not
    // change the brush. Copies of the BrushData share this one constant image.
    data_.pattern = std::make_shared<const QImage>(bitmap->GetImage()->copy());
    // Remembered separately because monochrome bitmaps are held in 32-bit pixels here, so the
    // image format does not tell.
    data_.patternMonochrome = bitmap->IsMonochrome();
    SetCreated(true);
    return TRUE;
}

// lbHatch has two meanings: a hatch index for BS_HATCHED and a CBitmap pointer for BS_PATTERN. The
// pointer must refer to a live bitmap during the call. Styles not listed fail without touching the
// brush.
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* logBrush) {
    if (!logBrush)
        return FALSE;
    switch (logBrush->lbStyle) {
        case BS_SOLID:
            return CreateSolidBrush(logBrush->lbColor);
        case BS_NULL:
            return CreateNullBrush();
        case BS_HATCHED:
            return CreateHatchBrush(static_cast<int>(logBrush->lbHatch), logBrush->lbColor);
        case BS_PATTERN:
            return CreatePatternBrush(reinterpret_cast<CBitmap*>(logBrush->lbHatch));
        default:
            return FALSE;
    }
}

BOOL CBrush::CreateSysColorBrush(int index) {
    // The colour is read once, now; the brush does not follow a later change of the system colour.
    return CreateSolidBrush(GetSysColor(index));
}

BOOL CBrush::CreateNullBrush() {
    data_ = BrushData{};
    // A null brush is a created object that paints nothing, which differs from a CBrush that was
    // never created.
    data_.style = BS_NULL;
    SetCreated(true);
    return TRUE;
}

int CBrush::GetLogBrush(LOGBRUSH* logBrush) const {
    if (!m_hObject || !logBrush)
        return 0;
    logBrush->lbStyle = data_.style;
    logBrush->lbColor = data_.color;
    logBrush->lbHatch = static_cast<ULONG_PTR>(data_.hatch);
    return sizeof(LOGBRUSH);
}

// Follows the same protocol as the pens: null buffer for the size, 0 for a buffer too small,
// otherwise the filled structure.
int CBrush::GetObject(int count, void* buffer) const {
    if (!m_hObject)
        return 0;
    if (!buffer)
        return sizeof(LOGBRUSH);
    if (count < static_cast<int>(sizeof(LOGBRUSH)))
        return 0;
    return GetLogBrush(static_cast<LOGBRUSH*>(buffer));
}

// ---- fonts

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, const char* faceName) {
    // Gathers the arguments into a LOGFONT so that all creation paths end in CreateFontIndirect. A
    // null face name becomes an empty one, which ResolveFamily settles by pitch and family bits.
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    SetFaceName(lf, faceName ? faceName : "");
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont) {
    if (!logFont)
        return FALSE;
    // Only the description is stored. RealizeFont needs the scale and resolution of a device,
    // which are not known at this point.
    logFont_ = *logFont;
    // A caller may have filled the whole array; the name is later read as a C string, so a
    // terminator is forced.
    logFont_.lfFaceName[LF_FACESIZE - 1] = '\0';
    SetCreated(true);
    return TRUE;
}

BOOL CFont::CreatePointFont(int pointSize, const char* faceName, CDC* dc) {
    LOGFONT lf;
    // lfHeight carries tenths of a point for the moment; CreatePointFontIndirect expects it that
    // way and converts it.
    lf.lfHeight = pointSize;
    lf.lfCharSet = DEFAULT_CHARSET;
    SetFaceName(lf, faceName ? faceName : "");
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc) {
    if (!logFont)
        return FALSE;
    LOGFONT lf = *logFont;
    // Tenths of a point to device pixels, then to the DC's logical units.
    const int dpi = dc && dc->GetSafeHdc() ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    // 720 is ten times the 72 points of an inch. A size of 120, that is 12 points, gives 120 * 96
    // / 720 = 16 pixels at 96 dpi.
    POINT pt{0, MulDiv(lf.lfHeight, dpi, 720)};
    // The origin goes through the same conversion because DPtoLP also applies the window and
    // viewport offsets. Taking the difference of the two points leaves the scaling alone.
    POINT origin{0, 0};
    if (dc && dc->GetSafeHdc()) {
        dc->DPtoLP(&pt);
        dc->DPtoLP(&origin);
    }
    // Negative, so that the size is read as an em height and not a cell height, and independent of
    // the direction of the y axis.
    lf.lfHeight = -std::abs(pt.y - origin.y);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* logFont) const {
    if (!m_hObject || !logFont)
        return 0;
    *logFont = logFont_;
    return sizeof(LOGFONT);
}

int CFont::GetObject(int count, void* buffer) const {
    if (!m_hObject)
        return 0;
    if (!buffer)
        return sizeof(LOGFONT);
    if (count < static_cast<int>(sizeof(LOGFONT)))
        return 0;
    return GetLogFont(static_cast<LOGFONT*>(buffer));
}

// ---- bitmaps

namespace {

// Bytes in a GDI bitmap row, which is padded to a 16-bit boundary. 17 pixels at 1 bit need 4
// bytes; 3 pixels at 24 bits need 9 and take 10.
int RowBytes(int width, int bitsPerPixel) {
    return ((width * bitsPerPixel + 15) / 16) * 2;
}

std::mutex resourceMutex;
// The registries are local statics, built on first use, so code that registers images during
// static initialisation finds them ready.
std::map<UINT, QImage>& ResourcesById() {
    static std::map<UINT, QImage> m;
    return m;
}
std::map<std::string, QImage>& ResourcesByName() {
    static std::map<std::string, QImage> m;
    return m;
}
// Asked when the registries have no image: with the id and an empty name, or with id 0 and the
// name.
std::function<QImage(UINT, const std::string&)>& Resolver() {
    static std::function<QImage(UINT, const std::string&)> f;
    return f;
}

}  // namespace

// The common end of the creation paths. It makes a new surface instead of changing the old one, so
// another holder of the old surface keeps its pixels. bitsPerPixel is the depth reported to
// callers, not that of the QImage.
BOOL CBitmap::Adopt(QImage image, int bitsPerPixel) {
    if (image.isNull())
        return FALSE;
    auto s = std::make_shared<BitmapSurface>();
    s->image = std::move(image);
    s->bitsPerPixel = bitsPerPixel;
    surface_ = std::move(s);
    SetCreated(true);
    return TRUE;
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (width <= 0 || height <= 0 || planes != 1)
        return FALSE;
    // The limit is 2^28 pixels, which is 1 GiB at four bytes each. The product is formed in 64
    // bits, since 65536 x 65536 would overflow an int.
    if (static_cast<long long>(width) * height > (1LL << 28))
        return FALSE;
    if (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return FALSE;
    QImage image(width, height, bitsPerPixel == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return FALSE;
    // Without initial bits a 32-bit bitmap starts fully transparent, the other depths opaque
    // black.
    image.fill(bitsPerPixel == 32 ? 0x00000000u : 0xFF000000u);
    if (bits) {
        const auto* src = static_cast<const std::uint8_t*>(bits);
        const int stride = RowBytes(width, static_cast<int>(bitsPerPixel));
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = src + static_cast<std::ptrdiff_t>(y) * stride;
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                if (bitsPerPixel == 1) {
                    // The leftmost pixel is the highest bit. Pixel 10 is in byte 1 at shift 7 - 2
                    // = 5; a set bit becomes white, a clear one black.
                    out[x] = ((row[x / 8] >> (7 - x % 8)) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
                } else if (bitsPerPixel == 24) {
                    // GDI stores blue first, so the bytes are taken in reverse order for qRgb.
                    out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
                } else {
                    out[x] = qRgba(row[x * 4 + 2], row[x * 4 + 1], row[x * 4], row[x * 4 + 3]);
                }
            }
        }
    }
    // 24-bit input is kept and reported as 32-bit. Later reads and writes of the bits therefore
    // use four bytes a pixel, not the three that came in.
    return Adopt(std::move(image), bitsPerPixel == 1 ? 1 : 32);
}

BOOL CBitmap::CreateBitmapIndirect(const BITMAP* bitmap) {
    if (!bitmap)
        return FALSE;
    return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel,
                        bitmap->bmBits);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    if (!dc || !dc->GetSafeHdc() || width < 0 || height < 0)
        return FALSE;
    if (static_cast<long long>(width) * height > (1LL << 28))
        return FALSE;
    // A zero size gives the platform's 1 x 1 monochrome bitmap.
    if (width == 0 || height == 0)
        return CreateBitmap(1, 1, 1, 1, nullptr);
    // Compatible with a monochrome DC means one bit per pixel; CreateBitmap sets that up and fills
    // it with black.
    if (dc->Data()->Monochrome())
        return CreateBitmap(width, height, 1, 1, nullptr);
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return FALSE;
    image.fill(0xFF000000u);
    // Qt counts dots per metre, and an inch is 0.0254 m: 96 dpi gives 3779.5, rounded to 3780. The
    // image thus carries the resolution of the DC it was made for.
    const int dpmX = static_cast<int>(std::lround(dc->GetDeviceCaps(LOGPIXELSX) / 0.0254));
    const int dpmY = static_cast<int>(std::lround(dc->GetDeviceCaps(LOGPIXELSY) / 0.0254));
    image.setDotsPerMeterX(dpmX);
    image.setDotsPerMeterY(dpmY);
    return Adopt(std::move(image), 32);
}

BOOL CBitmap::CreateFromImage(const QImage& image) {
    if (image.isNull())
        return FALSE;
    // The pixel code here reads scan lines as QRgb, so other formats are converted to one of these
    // two; alpha is kept where the source has it.
    const bool alpha = image.hasAlphaChannel();
    QImage copy = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // If the format already matches, convertToFormat returns an image sharing the same pixels.
    // Detaching gives the bitmap pixels of its own.
    if (copy.constBits() == image.constBits())
        copy.detach();
    return Adopt(std::move(copy), 32);
}

BOOL CBitmap::LoadBitmap(UINT id) {
    // A null image stands for "not found" all the way down, and CreateFromImage turns it into
    // FALSE.
    QImage found;
    {
        std::lock_guard<std::mutex> lock(resourceMutex);
        auto it = ResourcesById().find(id);
        // This copies a reference to shared pixels, so the lock is held briefly; the real copy is
        // made in CreateFromImage. Drawing on the loaded bitmap does not alter the registered
        // image.
        if (it != ResourcesById().end())
            found = it->second;
    }
    // An image from the resolver is not stored in the registry, so the next load of the same id
    // asks again.
    if (found.isNull() && Resolver())
        found = Resolver()(id, std::string());
    return CreateFromImage(found);
}

BOOL CBitmap::LoadBitmap(const char* name) {
    if (!name)
        return FALSE;
    QImage found;
    {
        std::lock_guard<std::mutex> lock(resourceMutex);
        auto it = ResourcesByName().find(name);
        if (it != ResourcesByName().end())
            found = it->second;
    }
    if (found.isNull() && Resolver())
        found = Resolver()(0, name);
    // An existing bitmap is replaced only if an image was found; on failure its surface stays.
    return CreateFromImage(found);
}

int CBitmap::GetBitmap(BITMAP* bitmap) const {
    if (!surface_ || !bitmap)
        return 0;
    bitmap->bmType = 0;
    bitmap->bmWidth = surface_->image.width();
    bitmap->bmHeight = surface_->image.height();
    bitmap->bmPlanes = 1;
    bitmap->bmBitsPixel = static_cast<WORD>(surface_->bitsPerPixel);
    bitmap->bmWidthBytes = RowBytes(bitmap->bmWidth, bitmap->bmBitsPixel);
    // No pointer to the pixels is given out, as their layout in memory differs from the reported
    // one for monochrome bitmaps. GetBitmapBits delivers them in the reported layout.
    bitmap->bmBits = nullptr;
    return sizeof(BITMAP);
}

int CBitmap::GetObject(int count, void* buffer) const {
    if (!surface_)
        return 0;
    if (!buffer)
        return sizeof(BITMAP);
    if (count < static_cast<int>(sizeof(BITMAP)))
        return 0;
    return GetBitmap(static_cast<BITMAP*>(buffer));
}

CSize CBitmap::GetBitmapDimension() const {
    return surface_ ? CSize(surface_->dimension) : CSize();
}

// Stores a size for callers to read back and returns the previous one. The pixels are neither
// resized nor scaled.
CSize CBitmap::SetBitmapDimension(int width, int height) {
    if (!surface_)
        return CSize();
    const CSize old(surface_->dimension);
    surface_->dimension = SIZE{width, height};
    return old;
}

DWORD CBitmap::GetBitmapBits(DWORD count, void* bits) const {
    if (!surface_ || !bits)
        return 0;
    const QImage& img = surface_->image;
    const int bpp = surface_->bitsPerPixel;
    const int stride = RowBytes(img.width(), bpp);
    const DWORD total = static_cast<DWORD>(stride) * static_cast<DWORD>(img.height());
    const DWORD n = std::min(count, total);
    auto* out = static_cast<std::uint8_t*>(bits);
    // Needed because the monochrome branch below sets single bits with OR and does not write the
    // clear ones.
    std::memset(out, 0, n);
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (bpp == 1) {
                // With a width of 20 a row takes 4 bytes, so pixel 10 of row 2 is in byte 2 * 4 +
                // 1 = 9, mask 0x80 >> 2 = 0x20. Any colour other than black counts as a set bit.
                const DWORD at = static_cast<DWORD>(y * stride + x / 8);
                if (at < n && (row[x] & 0xFFFFFF))
                    out[at] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            } else {
                const DWORD at = static_cast<DWORD>(y * stride + x * 4);
                // Pixels are written whole. With room for 10 bytes two pixels fit, the last two
                // bytes stay zero, and the result is still 10.
                if (at + 4 > n)
                    return n;
                out[at] = static_cast<std::uint8_t>(qBlue(row[x]));
                out[at + 1] = static_cast<std::uint8_t>(qGreen(row[x]));
                out[at + 2] = static_cast<std::uint8_t>(qRed(row[x]));
                out[at + 3] = static_cast<std::uint8_t>(qAlpha(row[x]));
            }
        }
    }
    return n;
}

DWORD CBitmap::SetBitmapBits(DWORD count, const void* bits) {
    if (!surface_ || !bits)
        return 0;
    QImage& img = surface_->image;
    const int bpp = surface_->bitsPerPixel;
    const int stride = RowBytes(img.width(), bpp);
    const DWORD total = static_cast<DWORD>(stride) * static_cast<DWORD>(img.height());
    // All or nothing: a buffer shorter than the full bitmap changes no pixel. Extra bytes are
    // ignored, and the result is the number used.
    if (count < total)
        return 0;
    const auto* in = static_cast<const std::uint8_t*>(bits);
    // Format_RGB32 expects 0xFF in the unused top byte, so the fourth source byte is taken as
    // alpha only for images that have it.
    const bool alpha = img.format() != QImage::Format_RGB32;
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        const std::uint8_t* src = in + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < img.width(); ++x) {
            if (bpp == 1) {
                row[x] = ((src[x / 8] >> (7 - x % 8)) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
            } else {
                row[x] = qRgba(src[x * 4 + 2], src[x * 4 + 1], src[x * 4], alpha ? src[x * 4 + 3] : 255);
            }
        }
    }
    return total;
}

// A second registration under the same id replaces the first. Bitmaps loaded earlier keep their
// own pixels.
void RegisterBitmapResource(UINT id, const QImage& image) {
    std::lock_guard<std::mutex> lock(resourceMutex);
    ResourcesById()[id] = image;
}

void RegisterBitmapResource(const std::string& name, const QImage& image) {
    std::lock_guard<std::mutex> lock(resourceMutex);
    ResourcesByName()[name] = image;
}

// There is one resolver at a time, used for ids and names alike; a new one replaces it and an
// empty function removes it.
void SetBitmapResourceResolver(std::function<QImage(UINT id, const std::string& name)> resolver) {
    std::lock_guard<std::mutex> lock(resourceMutex);
    Resolver() = std::move(resolver);
}

void ClearBitmapResources() {
    std::lock_guard<std::mutex> lock(resourceMutex);
    ResourcesById().clear();
    ResourcesByName().clear();
    Resolver() = nullptr;
}

// ---- palettes

BOOL CPalette::CreatePalette(const LOGPALETTE* logPalette) {
    if (!logPalette || logPalette->palNumEntries == 0)
        return FALSE;
    // palPalEntry is the start of an array that runs past the declared structure, so the caller
    // must have allocated palNumEntries entries.
    entries_.assign(logPalette->palPalEntry, logPalette->palPalEntry + logPalette->palNumEntries);
    SetCreated(true);
    return TRUE;
}

UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) const {
    if (!out || start >= entries_.size())
        return 0;
    // start is below the size here, so the subtraction cannot wrap. From 16 entries, start 10 and
    // count 20 give 6.
    const UINT n = std::min<UINT>(count, static_cast<UINT>(entries_.size()) - start);
    std::copy_n(entries_.begin() + start, n, out);
    return n;
}

UINT CPalette::SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* in) {
    // Overwrites existing entries and never extends the palette; whatever would run past the end
    // is left out.
    if (!in || start >= entries_.size())
        return 0;
    const UINT n = std::min<UINT>(count, static_cast<UINT>(entries_.size()) - start);
    std::copy_n(in, n, entries_.begin() + start);
    return n;
}

// Picks the entry with the least squared distance in red, green and blue. Against black and white,
// RGB(100, 100, 100) is 30000 from black and 72075 from white, so black wins. On a tie the lower
// index stays, because the comparison is strict.
UINT CPalette::GetNearestPaletteIndex(COLORREF color) const {
    UINT best = 0;
    // -1 marks that nothing has been compared yet, as a real distance is never negative.
    long bestDistance = -1;
    for (UINT i = 0; i < entries_.size(); ++i) {
        const long dr = entries_[i].peRed - GetRValue(color), dg = entries_[i].peGreen - GetGValue(color),
                   db = entries_[i].peBlue - GetBValue(color);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance)
            bestDistance = d, best = i;
    }
    return entries_.empty() ? CLR_INVALID : best;
}

int CPalette::GetObject(int count, void* buffer) const {
    if (!m_hObject)
        return 0;
    if (!buffer)
        return sizeof(WORD);
    if (count < static_cast<int>(sizeof(WORD)))
        return 0;
    *static_cast<WORD*>(buffer) = static_cast<WORD>(entries_.size());
    return sizeof(WORD);
}

// ---- stock objects

namespace {

// Holds the stock objects by value, so their addresses stay the same and GetStockObject can hand
// out plain pointers that callers do not own.
struct Stock {
    CBrush brushes[5];
    CBrush nullBrush;
    CPen whitePen, blackPen, nullPen;
    CFont oemFixed, ansiFixed, ansiVar, system, deviceDefault, systemFixed, gui;
    CPalette palette;
    CBrush dcBrush;
    CPen dcPen;
    CBitmap bitmap;

    Stock() {
        // The order has to follow the constants WHITE_BRUSH to BLACK_BRUSH, since GetStockObject
        // uses the index directly on the array.
        const COLORREF greys[5] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                   RGB(64, 64, 64), RGB(0, 0, 0)};
        for (int i = 0; i < 5; ++i)
            brushes[i].CreateSolidBrush(greys[i]);
        nullBrush.CreateNullBrush();
        whitePen.CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
        blackPen.CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
        nullPen.CreatePen(PS_NULL, 0, 0);
        const LOGFONT fixed = FixedLogFont(), system = SystemLogFont(), gui = GuiLogFont();
        oemFixed.CreateFontIndirect(&fixed);
        ansiFixed.CreateFontIndirect(&fixed);
        systemFixed.CreateFontIndirect(&fixed);
        LOGFONT var = gui;
        ansiVar.CreateFontIndirect(&var);
        // The local LOGFONTs system and gui hide the members of the same name, hence the this->
        // here and below.
        this->system.CreateFontIndirect(&system);
        deviceDefault.CreateFontIndirect(&system);
        this->gui.CreateFontIndirect(&gui);
        LOGPALETTE lp{};
        // One entry is all that a plain LOGPALETTE has room for; it stays zero, which is black.
        lp.palNumEntries = 1;
        palette.CreatePalette(&lp);
        dcBrush.CreateSolidBrush(RGB(255, 255, 255));
        dcPen.CreatePen(PS_SOLID, 0, 0);
        bitmap.CreateBitmap(1, 1, 1, 1, nullptr);
        // Comes last, when all the objects exist, and makes them immune to DeleteObject.
        for (CGdiObject* o : All())
            MarkStockObject(o);
    }
    // A member added to Stock must be listed here too, or DeleteObject on it would release an
    // object the whole program shares.
    std::vector<CGdiObject*> All() {
        return {&brushes[0], &brushes[1],  &brushes[2], &brushes[3], &brushes[4], &nullBrush, &whitePen,
                &blackPen,   &nullPen,     &oemFixed,   &ansiFixed,  &ansiVar,    &system,    &deviceDefault,
                &palette,    &systemFixed, &gui,        &dcBrush,    &dcPen,      &bitmap};
    }
};

// Built on the first request. GuiLogFont and FixedLogFont read the screen resolution at that
// moment and the fonts keep it, so a request made before the application exists fixes them at 96
// dpi.
Stock& TheStock() {
    static Stock stock;
    return stock;
}

}  // namespace

CGdiObject* GetStockObject(int index) {
    Stock& s = TheStock();
    switch (index) {
        case WHITE_BRUSH:
        case LTGRAY_BRUSH:
        case GRAY_BRUSH:
        case DKGRAY_BRUSH:
        case BLACK_BRUSH:
            return &s.brushes[index];
        case NULL_BRUSH:
            return &s.nullBrush;
        case WHITE_PEN:
            return &s.whitePen;
        case BLACK_PEN:
            return &s.blackPen;
        case NULL_PEN:
            return &s.nullPen;
        case OEM_FIXED_FONT:
            return &s.oemFixed;
        case ANSI_FIXED_FONT:
            return &s.ansiFixed;
        case ANSI_VAR_FONT:
            return &s.ansiVar;
        case SYSTEM_FONT:
            return &s.system;
        case DEVICE_DEFAULT_FONT:
            return &s.deviceDefault;
        case DEFAULT_PALETTE:
            return &s.palette;
        case SYSTEM_FIXED_FONT:
            return &s.systemFixed;
        case DEFAULT_GUI_FONT:
            return &s.gui;
        case DC_BRUSH:
            return &s.dcBrush;
        case DC_PEN:
            return &s.dcPen;
        // Indexes that are not stock objects give null, so callers with a computed index need to
        // check.
        default:
            return nullptr;
    }
}

// The 1 x 1 monochrome stock bitmap. It is shared, and the caller does not own it.
CBitmap* platform::draw::detail::DefaultBitmap() {
    return &TheStock().bitmap;
}

// ---- free functions

namespace {

template <class T, class F>
T* MakeHeap(F&& create) {
    // The unique_ptr frees the object when creation fails, so a null result leaves nothing behind.
    // On success ownership passes to the caller, who ends it with the free DeleteObject.
    auto object = std::make_unique<T>();
    if (!create(*object))
        return nullptr;
    return static_cast<T*>(MarkHeapObject(object.release()));
}

}  // namespace

// The handles made here are pointers to the objects themselves, so they can be passed wherever the
// class is expected. Arguments are checked by the member functions, whose failure comes back as
// null.
HPEN CreatePen(int style, int width, COLORREF color) {
    return MakeHeap<CPen>([&](CPen& p) { return p.CreatePen(style, width, color); });
}
HPEN CreatePenIndirect(const LOGPEN* logPen) {
    return MakeHeap<CPen>([&](CPen& p) { return p.CreatePenIndirect(logPen); });
}
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
    return MakeHeap<CPen>([&](CPen& p) {
        // A style count too large for an int turns negative in the cast and is refused for
        // PS_USERSTYLE.
        return p.CreatePen(static_cast<int>(style), static_cast<int>(width), brush,
                           static_cast<int>(styleCount), styles);
    });
}
HBRUSH CreateSolidBrush(COLORREF color) {
    return MakeHeap<CBrush>([&](CBrush& b) { return b.CreateSolidBrush(color); });
}
HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    return MakeHeap<CBrush>([&](CBrush& b) { return b.CreateHatchBrush(hatch, color); });
}
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    // The handle is already a CBitmap pointer; the new brush copies its pixels, so the bitmap may
    // be deleted afterwards.
    return MakeHeap<CBrush>([&](CBrush& b) { return b.CreatePatternBrush(bitmap); });
}
HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush) {
    return MakeHeap<CBrush>([&](CBrush& b) { return b.CreateBrushIndirect(logBrush); });
}
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, const char* faceName) {
    return MakeHeap<CFont>([&](CFont& f) {
        // The casts keep the low 8 bits of each DWORD, so a flag passed as 256 would arrive as 0.
        return f.CreateFont(height, width, escapement, orientation, weight, static_cast<BYTE>(italic),
                            static_cast<BYTE>(underline), static_cast<BYTE>(strikeOut),
                            static_cast<BYTE>(charSet), static_cast<BYTE>(outPrecision),
                            static_cast<BYTE>(clipPrecision), static_cast<BYTE>(quality),
                            static_cast<BYTE>(pitchAndFamily), faceName);
    });
}
HFONT CreateFontIndirect(const LOGFONT* logFont) {
    return MakeHeap<CFont>([&](CFont& f) { return f.CreateFontIndirect(logFont); });
}
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return MakeHeap<CBitmap>(
        [&](CBitmap& b) { return b.CreateBitmap(width, height, planes, bitsPerPixel, bits); });
}
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap) {
    return MakeHeap<CBitmap>([&](CBitmap& b) { return b.CreateBitmapIndirect(bitmap); });
}
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    // Regions go through the same helper, so they too are freed with DeleteObject and come back
    // null on failure.
    return MakeHeap<CRgn>([&](CRgn& r) { return r.CreateRectRgn(left, top, right, bottom); });
}
HRGN CreateRectRgnIndirect(LPCRECT rect) {
    return MakeHeap<CRgn>([&](CRgn& r) { return r.CreateRectRgnIndirect(rect); });
}
HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    return MakeHeap<CRgn>([&](CRgn& r) { return r.CreateEllipticRgn(left, top, right, bottom); });
}
HRGN CreateEllipticRgnIndirect(LPCRECT rect) {
    return MakeHeap<CRgn>([&](CRgn& r) { return r.CreateEllipticRgnIndirect(rect); });
}
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    return MakeHeap<CRgn>(
        [&](CRgn& r) { return r.CreateRoundRectRgn(left, top, right, bottom, ellipseWidth, ellipseHeight); });
}
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    return MakeHeap<CRgn>([&](CRgn& r) { return r.CreatePolygonRgn(points, count, fillMode); });
}
HPALETTE CreatePalette(const LOGPALETTE* logPalette) {
    return MakeHeap<CPalette>([&](CPalette& p) { return p.CreatePalette(logPalette); });
}

// Stock objects are left alone, and heap objects are deleted, after which the pointer is dead. An
// object that belongs to a variable or a class member just has its content released, since
// deleting it here would free memory its owner still holds.
BOOL DeleteObject(HGDIOBJ object) {
    if (!object)
        return FALSE;
    if (object->stock_)
        return TRUE;
    if (object->heap_) {
        delete object;
        return TRUE;
    }
    return object->DeleteObject();
}

int GetObject(HGDIOBJ object, int count, void* buffer) {
    return object ? object->GetObject(count, buffer) : 0;
}

DWORD GetObjectType(HGDIOBJ object) {
    // An object that exists but has not been created counts as no object and gives 0, like null.
    return object && object->GetSafeHandle() ? object->GetObjectType() : 0;
}
