// The GDI objects: pens, brushes, fonts, bitmaps, regions and palettes, and the free functions that make and
// delete them. A handle is a pointer to the object itself (HPEN is CPen*), so an object made on the stack is
// its own handle while it lives; the free Create functions make heap objects that DeleteObject deletes.
#pragma once

#include "platform/draw/GdiDefs.h"

#include <QImage>
#include <QRegion>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::draw::detail {

// The pixels of a bitmap, shared by the bitmap and every memory DC it is selected into, so that deleting one
// never leaves the other drawing into freed memory. A monochrome bitmap keeps black and white 32-bit pixels.
struct BitmapSurface {
    QImage image;
    int bitsPerPixel = 32;
    SIZE dimension{};  // SetBitmapDimension, in 0.1 mm
};

// Marks an object made with new by a free Create function, so that DeleteObject(handle) deletes it; and an
// object that lives for the whole process.
CGdiObject* MarkHeapObject(CGdiObject* object);
void MarkStockObject(CGdiObject* object);

}  // namespace platform::draw::detail

class CGdiObject {
public:
    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject() = default;

    // The object as a handle: itself while it holds content, else null (the framework's m_hObject).
    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    static CGdiObject* FromHandle(HGDIOBJ h) { return h; }

    virtual UINT GetObjectType() const = 0;
    // Writes the object's description (LOGPEN, LOGBRUSH, LOGFONT, BITMAP) and returns the bytes written; with
    // a null buffer returns the size needed. 0 on failure.
    virtual int GetObject(int count, void* buffer) const = 0;
    // Releases the content; the C++ object stays usable for a new Create. Stock objects are never released.
    BOOL DeleteObject();
    bool IsStockObject() const { return stock_; }

protected:
    virtual void ReleaseContent() = 0;
    void SetCreated(bool created) { m_hObject = created ? this : nullptr; }

private:
    friend BOOL DeleteObject(HGDIOBJ object);
    friend CGdiObject* platform::draw::detail::MarkHeapObject(CGdiObject* object);
    friend void platform::draw::detail::MarkStockObject(CGdiObject* object);
    bool stock_ = false;
    bool heap_ = false;  // made by a free Create function: DeleteObject(handle) deletes it
};

// A pen's state as the DC keeps it.
struct PenData {
    int style = PS_SOLID;  // PS_ style in the low bits
    int width = 0;         // logical units; 0 is one device pixel
    COLORREF color = 0;
    bool geometric = false;
    int endCap = PS_ENDCAP_ROUND;
    int join = PS_JOIN_ROUND;
    std::vector<DWORD> userStyle;  // PS_USERSTYLE dash lengths
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    CPen(int style, int width, int color) { CreatePen(style, width, static_cast<COLORREF>(color)); }
    CPen(int style, int width, const LOGBRUSH* brush, int styleCount = 0, const DWORD* styles = nullptr) {
        CreatePen(style, width, brush, styleCount, styles);
    }
    BOOL CreatePen(int style, int width, COLORREF color);
    // A literal colour (0 included) picks the colour form, not the extended one.
    BOOL CreatePen(int style, int width, int color) {
        return CreatePen(style, width, static_cast<COLORREF>(color));
    }
    // An extended pen: PS_GEOMETRIC with end caps and joins, or cosmetic; the brush gives the colour.
    BOOL CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount = 0,
                   const DWORD* styles = nullptr);
    BOOL CreatePenIndirect(const LOGPEN* logPen);
    int GetLogPen(LOGPEN* logPen) const;
    int GetExtLogPen(EXTLOGPEN* logPen) const;

    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    static CPen* FromHandle(HPEN h) { return h; }
    UINT GetObjectType() const override { return data_.geometric ? OBJ_EXTPEN : OBJ_PEN; }
    int GetObject(int count, void* buffer) const override;
    const PenData& GetData() const { return data_; }

protected:
    void ReleaseContent() override { data_ = PenData{}; }

private:
    PenData data_;
};

// A brush's state as the DC keeps it. A pattern brush keeps its own copy of the bitmap's pixels.
struct BrushData {
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    std::shared_ptr<const QImage> pattern;
    bool patternMonochrome = false;  // 0 bits draw in the text colour, 1 bits in the background colour
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
    explicit CBrush(CBitmap* bitmap) { CreatePatternBrush(bitmap); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int hatch, COLORREF color);
    BOOL CreatePatternBrush(CBitmap* bitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* logBrush);
    BOOL CreateSysColorBrush(int index);
    BOOL CreateNullBrush();
    int GetLogBrush(LOGBRUSH* logBrush) const;

    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH h) { return h; }
    UINT GetObjectType() const override { return OBJ_BRUSH; }
    int GetObject(int count, void* buffer) const override;
    const BrushData& GetData() const { return data_; }

protected:
    void ReleaseContent() override { data_ = BrushData{}; }

private:
    BrushData data_;
};

class CFont : public CGdiObject {
public:
    CFont() = default;
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, const char* faceName);
    BOOL CreateFontIndirect(const LOGFONT* logFont);
    // A font of pointSize tenths of a point at the DC's vertical resolution (96 dpi without a DC).
    BOOL CreatePointFont(int pointSize, const char* faceName, CDC* dc = nullptr);
    BOOL CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc = nullptr);
    int GetLogFont(LOGFONT* logFont) const;

    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    static CFont* FromHandle(HFONT h) { return h; }
    UINT GetObjectType() const override { return OBJ_FONT; }
    int GetObject(int count, void* buffer) const override;
    const LOGFONT& GetData() const { return logFont_; }

protected:
    void ReleaseContent() override { logFont_ = LOGFONT{}; }

private:
    LOGFONT logFont_;
};

class CBitmap : public CGdiObject {
public:
    CBitmap() = default;
    // bitsPerPixel 1 (rows of bits, most significant first, 1 = white), 24 (B, G, R) or 32 (B, G, R, A); rows
    // are padded to a multiple of 2 bytes. Null bits give a black bitmap.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    BOOL CreateBitmapIndirect(const BITMAP* bitmap);
    // A bitmap with the format of the DC's surface: monochrome for a memory DC that still holds its initial
    // 1 x 1 monochrome bitmap, else 32-bit colour. Pixels start black.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateDiscardableBitmap(CDC* dc, int width, int height) {
        return CreateCompatibleBitmap(dc, width, height);
    }
    // A bitmap of the program's resources (RegisterBitmapResource); FALSE when none is known by that id or
    // name.
    BOOL LoadBitmap(UINT id);
    BOOL LoadBitmap(const char* name);

    int GetBitmap(BITMAP* bitmap) const;
    CSize GetBitmapDimension() const;
    CSize SetBitmapDimension(int width, int height);
    // The pixels in the CreateBitmap layout; returns the bytes copied.
    DWORD GetBitmapBits(DWORD count, void* bits) const;
    DWORD SetBitmapBits(DWORD count, const void* bits);

    // Layer use: a copy of image as a 32-bit bitmap (ARGB32 when it has alpha, else RGB32); the pixels.
    BOOL CreateFromImage(const QImage& image);
    QImage* GetImage() { return surface_ ? &surface_->image : nullptr; }
    const QImage* GetImage() const { return surface_ ? &surface_->image : nullptr; }
    bool IsMonochrome() const { return surface_ && surface_->bitsPerPixel == 1; }
    const std::shared_ptr<platform::draw::detail::BitmapSurface>& GetSurface() const { return surface_; }

    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP h) { return h; }
    UINT GetObjectType() const override { return OBJ_BITMAP; }
    int GetObject(int count, void* buffer) const override;

protected:
    void ReleaseContent() override { surface_.reset(); }

private:
    BOOL Adopt(QImage image, int bitsPerPixel);
    std::shared_ptr<platform::draw::detail::BitmapSurface> surface_;
};

// Regions in device units (whole pixels); a rectangle region holds left..right-1 and top..bottom-1.
class CRgn : public CGdiObject {
public:
    CRgn() = default;
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(LPCRECT rect);
    BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
    BOOL CreateEllipticRgnIndirect(LPCRECT rect);
    BOOL CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
    BOOL CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int fillMode);
    // Layer use: a region from a Qt region.
    BOOL CreateFromRegion(const QRegion& region);

    // this = a op b (b is unused for RGN_COPY). Returns the region kind (NULLREGION ...) or RGN_ERROR.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    int CopyRgn(const CRgn* source) { return CombineRgn(source, nullptr, RGN_COPY); }
    BOOL EqualRgn(const CRgn* other) const;
    int OffsetRgn(int dx, int dy);
    int OffsetRgn(POINT p) { return OffsetRgn(p.x, p.y); }
    void SetRectRgn(int left, int top, int right, int bottom);
    void SetRectRgn(LPCRECT rect) { SetRectRgn(rect->left, rect->top, rect->right, rect->bottom); }
    int GetRgnBox(LPRECT rect) const;
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
    BOOL RectInRegion(LPCRECT rect) const;

    const QRegion& GetRegion() const { return region_; }
    int Kind() const;  // NULLREGION, SIMPLEREGION, COMPLEXREGION, RGN_ERROR when not created

    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    static CRgn* FromHandle(HRGN h) { return h; }
    UINT GetObjectType() const override { return OBJ_REGION; }
    int GetObject(int count, void* buffer) const override { return 0; }

protected:
    void ReleaseContent() override { region_ = QRegion(); }

private:
    QRegion region_;
};

// A colour table for the calls that select and realise palettes; drawing is always true colour.
class CPalette : public CGdiObject {
public:
    BOOL CreatePalette(const LOGPALETTE* logPalette);
    UINT GetEntryCount() const { return static_cast<UINT>(entries_.size()); }
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) const;
    UINT SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* in);
    UINT GetNearestPaletteIndex(COLORREF color) const;

    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
    static CPalette* FromHandle(HPALETTE h) { return h; }
    UINT GetObjectType() const override { return OBJ_PAL; }
    int GetObject(int count, void* buffer) const override;

protected:
    void ReleaseContent() override { entries_.clear(); }

private:
    std::vector<PALETTEENTRY> entries_;
};

// Stock objects live for the whole process; DeleteObject ignores them.
CGdiObject* GetStockObject(int index);

// Bitmap resources: the program registers its bitmaps by id or name (there is no resource file); a resolver,
// when set, is asked for ids and names that were not registered (for example to read resources/bitmaps/).
void RegisterBitmapResource(UINT id, const QImage& image);
void RegisterBitmapResource(const std::string& name, const QImage& image);
void SetBitmapResourceResolver(std::function<QImage(UINT id, const std::string& name)> resolver);
void ClearBitmapResources();

// Free functions of the platform. The Create functions return heap objects (null on failure) for
// DeleteObject.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* logPen);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, const char* faceName);
HFONT CreateFontIndirect(const LOGFONT* logFont);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(LPCRECT rect);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(LPCRECT rect);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
HPALETTE CreatePalette(const LOGPALETTE* logPalette);
int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode);
BOOL EqualRgn(HRGN a, HRGN b);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, LPRECT rect);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, LPCRECT rect);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// Heap objects are deleted; objects owned by C++ code release their content; stock objects stay. FALSE for
// null.
BOOL DeleteObject(HGDIOBJ object);
int GetObject(HGDIOBJ object, int count, void* buffer);
DWORD GetObjectType(HGDIOBJ object);
