// CDC: a device context over a Qt paint device, keeping the platform's drawing state (selected objects,
// colours and modes, raster operation, map mode and origins, clipping) and drawing with its conventions:
// aliased and pixel-exact, rectangles and fills exclusive of the right and bottom edge, lines exclusive of
// their end point. On a 32-bit QImage (RGB32, ARGB32, ARGB32_Premultiplied) every raster operation acts on
// the pixels; on other devices (a printer page) drawing is plain copying.
//
// How a DC gets its surface:
//   - CDC(QImage*) or Attach(QPaintDevice*): draws on that device, which stays owned by the caller. A
//   window's
//     paint DC attaches the window's backing image and narrows drawing with SetSystemClip (the update
//     region).
//   - CreateCompatibleDC: a memory DC that draws into the bitmap selected into it (a 1 x 1 monochrome bitmap
//     until one is selected).
//   - AttachPainter(QPainter*): a device already painted by a long-lived painter (a printer page); the DC
//   draws
//     through it and never ends it.
//   - Attach(HDC): this object speaks for another DC; both share one state, as two framework objects on one
//     handle do.
// HDC is CDC*; FromHandle is the identity.
#pragma once

#include "platform/draw/Gdi.h"

#include <memory>
#include <string_view>

class QPaintDevice;
class QPainter;
class QRegion;

namespace platform::draw::detail {
struct DCData;
}

class CDC {
public:
    CDC();
    explicit CDC(QImage* image);
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC();

    // The handle: this object, or the DC it is attached to; null while the DC has no surface.
    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    static CDC* FromHandle(HDC h) { return h; }

    // Surfaces (see the file comment). Attaching replaces any previous surface and resets the state.
    BOOL Attach(QPaintDevice* device);
    BOOL Attach(HDC other);
    BOOL AttachPainter(QPainter* painter);
    // Leaves the surface (or the shared DC) and returns the former handle.
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* reference);
    BOOL DeleteDC();
    // A clip in device pixels that the DC's own clipping can only narrow (a paint DC's update region).
    void SetSystemClip(const QRegion& deviceRegion);
    void ClearSystemClip();
    QPaintDevice* GetDevice() const;
    QImage* GetImage() const;  // the surface when it is an image, else null
    BOOL IsPrinting() const;
    bool IsMemoryDC() const;

    int SaveDC();
    // Restores the state saved at that level (1, 2, ... as SaveDC returned) or, negative, that many levels
    // back.
    BOOL RestoreDC(int savedDC);

    // Objects. SelectObject returns the object selected before (null on failure).
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);  // memory DCs only
    int SelectObject(CRgn* region);          // the clip; returns the region kind
    CGdiObject* SelectObject(CGdiObject* object);
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    UINT RealizePalette();
    COLORREF SetDCPenColor(COLORREF color);
    COLORREF SetDCBrushColor(COLORREF color);
    COLORREF GetDCPenColor() const;
    COLORREF GetDCBrushColor() const;

    // Colours and modes; each setter returns the previous value.
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    int SetROP2(int mode);
    int GetROP2() const;
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const;
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const;
    UINT SetTextAlign(UINT flags);
    UINT GetTextAlign() const;
    int SetArcDirection(int direction);
    int GetArcDirection() const;
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
    CPoint GetBrushOrg() const;

    // Mapping: device = (logical - window origin) * viewport extent / window extent + viewport origin. The
    // metric and English modes take their scale from the device's resolution (LOGPIXELSX/Y) and point y up.
    int SetMapMode(int mode);
    int GetMapMode() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const;
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
    CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    CSize GetViewportExt() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint OffsetWindowOrg(int dx, int dy);
    CPoint GetWindowOrg() const;
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
    CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    CSize GetWindowExt() const;
    void DPtoLP(LPPOINT points, int count = 1) const;
    void DPtoLP(LPRECT rect) const;
    void DPtoLP(LPSIZE size) const;
    void LPtoDP(LPPOINT points, int count = 1) const;
    void LPtoDP(LPRECT rect) const;
    void LPtoDP(LPSIZE size) const;

    // Clipping. Regions given to SelectClipRgn are in device units, rectangles in logical units. Each returns
    // the kind of the new clip region (NULLREGION, SIMPLEREGION, COMPLEXREGION) or RGN_ERROR.
    int SelectClipRgn(CRgn* region);  // null removes the clip
    int SelectClipRgn(CRgn* region, int mode);
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(LPCRECT rect) {
        return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom);
    }
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(LPCRECT rect) {
        return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom);
    }
    int OffsetClipRgn(int dx, int dy);
    int OffsetClipRgn(SIZE s) { return OffsetClipRgn(s.cx, s.cy); }
    int GetClipBox(LPRECT rect) const;  // logical units
    // Copies the DC's own clip (without the system clip) into region: 1, or 0 when there is none.
    int GetClipRgn(CRgn* region) const;
    BOOL PtVisible(int x, int y) const;
    BOOL PtVisible(POINT p) const { return PtVisible(p.x, p.y); }
    BOOL RectVisible(LPCRECT rect) const;

    // Lines and shapes with the selected pen (outlines) and brush (interiors), under the ROP2 mode.
    CPoint GetCurrentPosition() const;
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    BOOL Polyline(const POINT* points, int count);
    BOOL PolylineTo(const POINT* points, int count);
    BOOL Polygon(const POINT* points, int count);
    BOOL PolyPolygon(const POINT* points, const int* counts, int polygons);
    BOOL PolyBezier(const POINT* points, int count);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(LPCRECT rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
    BOOL RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    BOOL RoundRect(LPCRECT rect, POINT ellipse) {
        return RoundRect(rect->left, rect->top, rect->right, rect->bottom, ellipse.x, ellipse.y);
    }
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(LPCRECT rect) { return Ellipse(rect->left, rect->top, rect->right, rect->bottom); }
    // Arcs run from the radial through the start point to the radial through the end point, counterclockwise
    // unless SetArcDirection(AD_CLOCKWISE).
    BOOL Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    BOOL Arc(LPCRECT rect, POINT start, POINT end);
    BOOL Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    BOOL Pie(LPCRECT rect, POINT start, POINT end);
    BOOL Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    BOOL Chord(LPCRECT rect, POINT start, POINT end);

    // Fills (not affected by the ROP2 mode).
    void FillRect(LPCRECT rect, CBrush* brush);
    // Like the framework, this leaves the background colour set to color.
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FrameRect(LPCRECT rect, CBrush* brush);
    void InvertRect(LPCRECT rect);
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    // A dotted frame drawn by inverting every other pixel: drawing it again restores the pixels.
    void DrawFocusRect(LPCRECT rect);
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags);
    BOOL DrawFrameControl(LPRECT rect, UINT type, UINT state);
    BOOL FillRgn(CRgn* region, CBrush* brush);
    BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height);
    BOOL InvertRgn(CRgn* region);
    BOOL PaintRgn(CRgn* region);
    BOOL GradientFill(TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode);

    COLORREF SetPixel(int x, int y, COLORREF color);  // the colour set, or CLR_INVALID outside the clip
    COLORREF SetPixel(POINT p, COLORREF color) { return SetPixel(p.x, p.y, color); }
    BOOL SetPixelV(int x, int y, COLORREF color) { return SetPixel(x, y, color) != CLR_INVALID; }
    COLORREF GetPixel(int x, int y) const;  // CLR_INVALID outside the surface or the clip
    COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }

    // Block transfers with ternary raster operations; the pattern is this DC's brush. A monochrome source
    // turns white into this DC's background colour and black into its text colour; a colour source copied to
    // a monochrome bitmap turns the source DC's background colour into white and everything else into black.
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, DWORD rop);
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    // Copies the source except the pixels of the transparent colour, stretched with nearest pixels.
    BOOL TransparentBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                        int srcHeight, UINT transparent);
    // Blends the source over this DC with a constant alpha and, with AC_SRC_ALPHA, the source's own alpha
    // (straight or premultiplied as its image format says).
    BOOL AlphaBlend(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, BLENDFUNCTION blend);

    // Text in the selected font (UTF-8), in the text colour, over the background colour when OPAQUE.
    BOOL TextOut(int x, int y, std::string_view text);
    BOOL TextOut(int x, int y, const char* text, int count);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, std::string_view text, const int* dx = nullptr);
    // Returns the text's height (from rect's top to the text's bottom with DT_VCENTER or DT_BOTTOM); 0 on
    // failure. DT_CALCRECT measures only: the right edge (single line) or bottom edge is set.
    int DrawText(std::string_view text, LPRECT rect, UINT format);
    int DrawText(const char* text, int count, LPRECT rect, UINT format);
    int DrawTextEx(const char* text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params);
    CSize GetTextExtent(std::string_view text) const;
    CSize GetTextExtent(const char* text, int count) const;
    CSize GetOutputTextExtent(std::string_view text) const { return GetTextExtent(text); }
    BOOL GetTextMetrics(LPTEXTMETRIC metrics) const;
    int GetTextFace(int count, char* faceName) const;

    virtual int GetDeviceCaps(int index) const;

    // Layer use: the shared state (for Gdiplus::Graphics on a DC).
    const std::shared_ptr<platform::draw::detail::DCData>& Data() const { return d_; }

protected:
    // A DC made by a free Create function: the free DeleteDC (or DeleteDC of an object attached to it)
    // deletes it.
    void MarkHeapDC() { heap_ = true; }

private:
    void Reset(std::shared_ptr<platform::draw::detail::DCData> data);
    std::shared_ptr<platform::draw::detail::DCData> d_;
    bool heap_ = false;
    friend HDC CreateCompatibleDC(HDC reference);
    friend BOOL DeleteDC(HDC dc);
};

// Free functions of the platform on an HDC. CreateCompatibleDC returns a heap DC for DeleteDC.
HDC CreateCompatibleDC(HDC reference);
BOOL DeleteDC(HDC dc);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int savedDC);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int SetPolyFillMode(HDC dc, int mode);
UINT SetTextAlign(HDC dc, UINT flags);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous);
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
BOOL SetViewportExtEx(HDC dc, int cx, int cy, LPSIZE previous);
BOOL SetWindowExtEx(HDC dc, int cx, int cy, LPSIZE previous);
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin);
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin);
BOOL DPtoLP(HDC dc, LPPOINT points, int count);
BOOL LPtoDP(HDC dc, LPPOINT points, int count);
int SelectClipRgn(HDC dc, HRGN region);
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, LPRECT rect);
int GetClipRgn(HDC dc, HRGN region);
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
int FillRect(HDC dc, LPCRECT rect, HBRUSH brush);
int FrameRect(HDC dc, LPCRECT rect, HBRUSH brush);
BOOL InvertRect(HDC dc, LPCRECT rect);
BOOL DrawFocusRect(HDC dc, LPCRECT rect);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
BOOL InvertRgn(HDC dc, HRGN region);
BOOL PaintRgn(HDC dc, HRGN region);
BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL TransparentBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, UINT transparent);
BOOL AlphaBlend(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                int srcHeight, BLENDFUNCTION blend);
BOOL TextOut(HDC dc, int x, int y, const char* text, int count);
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, LPCRECT rect, const char* text, UINT count,
                const int* dx);
int DrawText(HDC dc, const char* text, int count, LPRECT rect, UINT format);
int DrawTextEx(HDC dc, const char* text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params);
BOOL GetTextExtentPoint32(HDC dc, const char* text, int count, LPSIZE size);
BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC metrics);
int GetTextFace(HDC dc, int count, char* faceName);
int GetDeviceCaps(HDC dc, int index);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);
// Calls proc once per installed font family (family null) or for the named family; returns proc's last
// result.
int EnumFontFamilies(HDC dc, const char* family, FONTENUMPROC proc, LPARAM data);
