// The platform's free functions on an HDC, each calling the CDC it names.
#include "platform/draw/DC.h"

#include "platform/draw/SystemLook.h"

#include <cstring>

namespace {

// Writes an optional result. The value is an argument, so the setter that produces it runs, and
// changes the DC, even when out is null.
template <class T>
void Store(T* out, const T& value) {
    if (out)
        *out = value;
}

// A negative count means the text ends at its terminating zero; any other count is taken as given,
// without looking for a terminator. Null text has length 0 whatever the count.
int Length(const char* text, int count) {
    if (!text)
        return 0;
    return count < 0 ? static_cast<int>(std::strlen(text)) : count;
}

// A brush handle may be a system colour index plus one, as the platform allows.
CBrush* BrushOf(HBRUSH brush) {
    // Small values cannot be real object addresses, so 1 to COLOR_MENUBAR + 1 are read as colour
    // indexes: COLOR_WINDOW + 1 is 6 and gives index 5. Zero stays a null brush.
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    if (value > 0 && value <= static_cast<std::uintptr_t>(COLOR_MENUBAR + 1))
        return GetSysColorBrush(static_cast<int>(value) - 1);
    return brush;
}

}  // namespace

// The unique_ptr frees the new CDC if creation fails. On success the caller owns it, and heap_
// records that DeleteDC must free the object itself.
HDC CreateCompatibleDC(HDC reference) {
    auto dc = std::make_unique<CDC>();
    if (!dc->CreateCompatibleDC(reference))
        return nullptr;
    dc->heap_ = true;
    return dc.release();
}

BOOL DeleteDC(HDC dc) {
    if (!dc)
        return FALSE;
    // Only a DC made by CreateCompatibleDC above is deleted as an object, after which the handle
    // is dangling. For any other CDC the member call runs and the C++ object stays with its owner.
    if (dc->heap_) {
        delete dc;
        return TRUE;
    }
    return dc->DeleteDC();
}

// Ownership passes to the caller through the marked handle; when creation fails, the unique_ptr
// frees the bitmap and the result is null.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    auto bitmap = std::make_unique<CBitmap>();
    if (!bitmap->CreateCompatibleBitmap(dc, width, height))
        return nullptr;
    return static_cast<HBITMAP>(platform::draw::detail::MarkHeapObject(bitmap.release()));
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    return dc ? dc->SelectObject(object) : nullptr;
}

// Both pen types ask for the same current pen. A type without a case gives null, the same answer
// as a null DC.
HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
    if (!dc)
        return nullptr;
    switch (type) {
        case OBJ_PEN:
        case OBJ_EXTPEN:
            return dc->GetCurrentPen();
        case OBJ_BRUSH:
            return dc->GetCurrentBrush();
        case OBJ_FONT:
            return dc->GetCurrentFont();
        case OBJ_BITMAP:
            return dc->GetCurrentBitmap();
        default:
            return nullptr;
    }
}

// Zero stands for failure, since saved levels are numbered from 1.
int SaveDC(HDC dc) {
    return dc ? dc->SaveDC() : 0;
}
// The && turns the member's result into plain 0 or 1 and skips the call on a null DC; the other
// BOOL functions of this form work alike.
BOOL RestoreDC(HDC dc, int savedDC) {
    return dc && dc->RestoreDC(savedDC);
}
// CLR_INVALID marks the null DC because black is 0, so zero would look like a real previous
// colour.
COLORREF SetTextColor(HDC dc, COLORREF color) {
    return dc ? dc->SetTextColor(color) : CLR_INVALID;
}
COLORREF GetTextColor(HDC dc) {
    return dc ? dc->GetTextColor() : CLR_INVALID;
}
COLORREF SetBkColor(HDC dc, COLORREF color) {
    return dc ? dc->SetBkColor(color) : CLR_INVALID;
}
COLORREF GetBkColor(HDC dc) {
    return dc ? dc->GetBkColor() : CLR_INVALID;
}
// Zero is not a valid background mode, so it can signal failure; the same holds for the raster,
// stretch, fill and map modes below.
int SetBkMode(HDC dc, int mode) {
    return dc ? dc->SetBkMode(mode) : 0;
}
int GetBkMode(HDC dc) {
    return dc ? dc->GetBkMode() : 0;
}
int SetROP2(HDC dc, int mode) {
    return dc ? dc->SetROP2(mode) : 0;
}
int GetROP2(HDC dc) {
    return dc ? dc->GetROP2() : 0;
}
int SetStretchBltMode(HDC dc, int mode) {
    return dc ? dc->SetStretchBltMode(mode) : 0;
}
int SetPolyFillMode(HDC dc, int mode) {
    return dc ? dc->SetPolyFillMode(mode) : 0;
}
// Zero is a valid alignment (TA_LEFT with TA_TOP), so failure needs a value with all bits set.
UINT SetTextAlign(HDC dc, UINT flags) {
    return dc ? dc->SetTextAlign(flags) : 0xFFFFFFFF;
}
COLORREF SetDCBrushColor(HDC dc, COLORREF color) {
    return dc ? dc->SetDCBrushColor(color) : CLR_INVALID;
}
COLORREF SetDCPenColor(HDC dc, COLORREF color) {
    return dc ? dc->SetDCPenColor(color) : CLR_INVALID;
}

// TRUE means only that there was a DC; the old origin is handed back if previous is given.
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    if (!dc)
        return FALSE;
    Store<POINT>(previous, dc->SetBrushOrg(x, y));
    return TRUE;
}

int SetMapMode(HDC dc, int mode) {
    return dc ? dc->SetMapMode(mode) : 0;
}
int GetMapMode(HDC dc) {
    return dc ? dc->GetMapMode() : 0;
}

// The member returns the origin in force before the call, which is what previous receives. The
// other origin and extent setters below follow the same pattern.
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    if (!dc)
        return FALSE;
    Store<POINT>(previous, dc->SetViewportOrg(x, y));
    return TRUE;
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    if (!dc)
        return FALSE;
    Store<POINT>(previous, dc->SetWindowOrg(x, y));
    return TRUE;
}
// Takes a displacement, not a position; previous still receives the full origin from before the
// move.
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
    if (!dc)
        return FALSE;
    Store<POINT>(previous, dc->OffsetViewportOrg(dx, dy));
    return TRUE;
}
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
    if (!dc)
        return FALSE;
    Store<POINT>(previous, dc->OffsetWindowOrg(dx, dy));
    return TRUE;
}
// Extents use SIZE where the origins use POINT, hence the other Store instantiation.
BOOL SetViewportExtEx(HDC dc, int cx, int cy, LPSIZE previous) {
    if (!dc)
        return FALSE;
    Store<SIZE>(previous, dc->SetViewportExt(cx, cy));
    return TRUE;
}
BOOL SetWindowExtEx(HDC dc, int cx, int cy, LPSIZE previous) {
    if (!dc)
        return FALSE;
    Store<SIZE>(previous, dc->SetWindowExt(cx, cy));
    return TRUE;
}
// Here the output is the whole purpose, so a null origin fails, whereas the setters accept a null
// previous.
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin) {
    if (!dc || !origin)
        return FALSE;
    *origin = dc->GetViewportOrg();
    return TRUE;
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin) {
    if (!dc || !origin)
        return FALSE;
    *origin = dc->GetWindowOrg();
    return TRUE;
}
// The same array serves as input and output. A null array is refused even when count is zero.
BOOL DPtoLP(HDC dc, LPPOINT points, int count) {
    if (!dc || !points)
        return FALSE;
    dc->DPtoLP(points, count);
    return TRUE;
}
BOOL LPtoDP(HDC dc, LPPOINT points, int count) {
    if (!dc || !points)
        return FALSE;
    dc->LPtoDP(points, count);
    return TRUE;
}

// Clip functions return a region kind, and RGN_ERROR is the value that names none.
int SelectClipRgn(HDC dc, HRGN region) {
    return dc ? dc->SelectClipRgn(region) : RGN_ERROR;
}
// Uses the two-argument overload, where mode says how region is combined with the present clip.
int ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
    return dc ? dc->SelectClipRgn(region, mode) : RGN_ERROR;
}
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    return dc ? dc->IntersectClipRect(left, top, right, bottom) : RGN_ERROR;
}
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    return dc ? dc->ExcludeClipRect(left, top, right, bottom) : RGN_ERROR;
}
int GetClipBox(HDC dc, LPRECT rect) {
    return dc ? dc->GetClipBox(rect) : RGN_ERROR;
}
// Returns -1 for a null DC because 0 already means that the DC has no clip region.
int GetClipRgn(HDC dc, HRGN region) {
    return dc ? dc->GetClipRgn(region) : -1;
}

// previous receives the position before the move.
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
    if (!dc)
        return FALSE;
    Store<POINT>(previous, dc->MoveTo(x, y));
    return TRUE;
}
BOOL LineTo(HDC dc, int x, int y) {
    return dc && dc->LineTo(x, y);
}
BOOL Polyline(HDC dc, const POINT* points, int count) {
    return dc && dc->Polyline(points, count);
}
BOOL Polygon(HDC dc, const POINT* points, int count) {
    return dc && dc->Polygon(points, count);
}
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    return dc && dc->Rectangle(left, top, right, bottom);
}
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    return dc && dc->RoundRect(left, top, right, bottom, ellipseWidth, ellipseHeight);
}
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    return dc && dc->Ellipse(left, top, right, bottom);
}
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    return dc && dc->Arc(left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    return dc && dc->Pie(left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    return dc && dc->Chord(left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

// The brush is resolved before the checks, so a system colour value works and a null brush is
// refused. The member's result is not used: 1 means the arguments were usable.
int FillRect(HDC dc, LPCRECT rect, HBRUSH brush) {
    CBrush* b = BrushOf(brush);
    if (!dc || !rect || !b)
        return 0;
    dc->FillRect(rect, b);
    return 1;
}
// Resolves and checks the brush as FillRect does.
int FrameRect(HDC dc, LPCRECT rect, HBRUSH brush) {
    CBrush* b = BrushOf(brush);
    if (!dc || !rect || !b)
        return 0;
    dc->FrameRect(rect, b);
    return 1;
}
// Reports success once both arguments are present, whatever was visible.
BOOL InvertRect(HDC dc, LPCRECT rect) {
    if (!dc || !rect)
        return FALSE;
    dc->InvertRect(rect);
    return TRUE;
}
BOOL DrawFocusRect(HDC dc, LPCRECT rect) {
    if (!dc || !rect)
        return FALSE;
    dc->DrawFocusRect(rect);
    return TRUE;
}
// Unlike FillRect, a null brush is not refused here but passed on to the member.
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
    return dc && dc->FillRgn(region, BrushOf(brush));
}
// width and height are the thickness of the frame's vertical and horizontal strokes.
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
    return dc && dc->FrameRgn(region, BrushOf(brush), width, height);
}
BOOL InvertRgn(HDC dc, HRGN region) {
    return dc && dc->InvertRgn(region);
}
BOOL PaintRgn(HDC dc, HRGN region) {
    return dc && dc->PaintRgn(region);
}
BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode) {
    return dc && dc->GradientFill(vertices, vertexCount, mesh, meshCount, mode);
}
// CLR_INVALID cannot be confused with a colour that was really set, black included.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    return dc ? dc->SetPixel(x, y, color) : CLR_INVALID;
}
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) {
    return dc && dc->SetPixelV(x, y, color);
}
COLORREF GetPixel(HDC dc, int x, int y) {
    return dc ? dc->GetPixel(x, y) : CLR_INVALID;
}

// source may be null for operations that use no source; CDC::StretchBlt, where the call ends up,
// checks that against rop.
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop) {
    return dc && dc->BitBlt(x, y, width, height, source, xSrc, ySrc, rop);
}
BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop) {
    return dc && dc->StretchBlt(x, y, width, height, source, xSrc, ySrc, srcWidth, srcHeight, rop);
}
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    return dc && dc->PatBlt(x, y, width, height, rop);
}
// Null and negative-extent checks for the source are left to the member.
BOOL TransparentBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, UINT transparent) {
    return dc &&
           dc->TransparentBlt(x, y, width, height, source, xSrc, ySrc, srcWidth, srcHeight, transparent);
}
BOOL AlphaBlend(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                int srcHeight, BLENDFUNCTION blend) {
    return dc && dc->AlphaBlend(x, y, width, height, source, xSrc, ySrc, srcWidth, srcHeight, blend);
}

BOOL TextOut(HDC dc, int x, int y, const char* text, int count) {
    return dc && dc->TextOut(x, y, text, count);
}
// count is unsigned, so there is no "until the terminator" form. Null text becomes an empty view
// whatever count says, so a call that only fills rect never reads through a null pointer.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, LPCRECT rect, const char* text, UINT count,
                const int* dx) {
    if (!dc)
        return FALSE;
    return dc->ExtTextOut(x, y, options, rect, std::string_view(text ? text : "", text ? count : 0), dx);
}
// Zero, the failure value, takes the place of a text height.
int DrawText(HDC dc, const char* text, int count, LPRECT rect, UINT format) {
    return dc ? dc->DrawText(text, count, rect, format) : 0;
}
int DrawTextEx(HDC dc, const char* text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params) {
    return dc ? dc->DrawTextEx(text, count, rect, format, params) : 0;
}
// Null text is accepted only with a count of 0 and then measures as an empty string. A negative
// count is resolved by Length before the member sees it.
BOOL GetTextExtentPoint32(HDC dc, const char* text, int count, LPSIZE size) {
    if (!dc || !size || (!text && count != 0))
        return FALSE;
    *size = dc->GetTextExtent(text ? text : "", Length(text, count));
    return TRUE;
}
BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC metrics) {
    return dc && dc->GetTextMetrics(metrics);
}
int GetTextFace(HDC dc, int count, char* faceName) {
    return dc ? dc->GetTextFace(count, faceName) : 0;
}
int GetDeviceCaps(HDC dc, int index) {
    return dc ? dc->GetDeviceCaps(index) : 0;
}
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground) {
    return dc ? dc->SelectPalette(palette, forceBackground) : nullptr;
}
// The normal result is a number of palette entries, which may be 0, so failure is all bits set.
UINT RealizePalette(HDC dc) {
    return dc ? dc->RealizePalette() : 0xFFFFFFFF;
}
