// CDC: surfaces, saved states, selected objects, modes, mapping, clipping and device capabilities.
#include "platform/draw/DC.h"

#include "platform/draw/DCEngine.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>

#include <cmath>
#include <utility>

using namespace platform::draw::detail;

namespace {

// Falls back to 96 when there is no QGuiApplication or no primary screen, so a memory DC can be
// created without a display. Fractional logical resolutions are rounded to the nearest integer.
int ScreenDpi(bool horizontal) {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* s = app->primaryScreen()) {
            return static_cast<int>(
                std::lround(horizontal ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY()));
        }
    }
    return 96;
}

// Every change of surface starts from a new block instead of clearing the old one: after
// Attach(HDC) another CDC may hold the same block, and it must keep its surface and state.
std::shared_ptr<DCData> FreshData(bool memory) {
    auto d = std::make_shared<DCData>();
    d->memory = memory;
    d->ResetState();
    return d;
}

// Emptiness is tested first because an empty region has no rectangles and would otherwise be
// reported as complex.
int KindOf(const QRegion& r) {
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

// d_ is filled even without a surface, so getters and setters can dereference it unchecked.
// Whether the DC is usable is told by m_hDC, which stays null here.
CDC::CDC() : d_(FreshData(false)) {}

// With a null image Attach fails and the object is left as the default constructor made it,
// without a handle.
CDC::CDC(QImage* image) : CDC() {
    Attach(image);
}

CDC::~CDC() = default;

// Replaces only the state pointer. Each caller sets m_hDC itself right afterwards, and the two
// must change together. The old block dies here unless another CDC still shares it.
void CDC::Reset(std::shared_ptr<DCData> data) {
    d_ = std::move(data);
}

BOOL CDC::Attach(QPaintDevice* device) {
    // A failed attach returns before anything is touched, so the previous surface and state
    // survive. The same holds for the other attach functions.
    if (!device)
        return FALSE;
    auto d = FreshData(false);
    // Only the pointer is kept; the device must outlive its use by this DC.
    d->device = device;
    Reset(d);
    m_hDC = this;
    return TRUE;
}

BOOL CDC::Attach(HDC other) {
    if (!other || !other->GetSafeHdc())
        return FALSE;
    // Both objects now hold the same block: a pen selected, a clip set or a state saved through
    // one is seen through the other.
    Reset(other->d_);
    // Takes the other DC's handle, not its address, so chains collapse: if B is attached to A and
    // C attaches to B, C's handle is A. That DC must stay alive as long as the handle is used.
    m_hDC = other->GetSafeHdc();
    return TRUE;
}

BOOL CDC::AttachPainter(QPainter* painter) {
    // The painter must already have been begun on a device, since this DC does not begin it.
    if (!painter || !painter->isActive() || !painter->device())
        return FALSE;
    auto d = FreshData(false);
    d->painter = painter;
    Reset(d);
    m_hDC = this;
    return TRUE;
}

HDC CDC::Detach() {
    // Read before the reset so it can be returned. Nothing is deleted here: a heap DC that was
    // attached still has to be released by the caller.
    HDC old = m_hDC;
    Reset(FreshData(false));
    m_hDC = nullptr;
    return old;
}

BOOL CDC::CreateCompatibleDC(CDC* reference) {
    auto d = FreshData(true);
    // Resolution and printer flag are copied as values, so the reference DC may be destroyed
    // afterwards. A null reference, or one without a surface, gives the primary screen's
    // resolution instead.
    if (reference && reference->GetSafeHdc() && reference->d_->HasSurface()) {
        d->referenceDpiX = reference->d_->DpiX();
        d->referenceDpiY = reference->d_->DpiY();
        d->referencePrinter = reference->d_->Printer();
    } else {
        d->referenceDpiX = ScreenDpi(true);
        d->referenceDpiY = ScreenDpi(false);
    }
    Reset(d);
    m_hDC = this;
    return TRUE;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC)
        return FALSE;
    // Only a different heap DC is deleted. When the handle is this object itself, the state is
    // merely reset, because deleting here would destroy the object while its own method runs.
    if (m_hDC != this && m_hDC->heap_) {
        // Attached to a DC of a free Create function: this object owns it.
        HDC other = m_hDC;
        // Lets go of the shared state and the handle first, so nothing in this object refers to
        // the DC once it is deleted. Other objects attached to the same DC must be detached before
        // this, as their handles would dangle.
        Reset(FreshData(false));
        m_hDC = nullptr;
        delete other;
        return TRUE;
    }
    Reset(FreshData(false));
    m_hDC = nullptr;
    return TRUE;
}

void CDC::SetSystemClip(const QRegion& deviceRegion) {
    // Kept beside the state, not in it, so SaveDC, RestoreDC and SelectClipRgn leave it alone.
    // Attaching a surface installs a new block and drops it, so set it after Attach.
    d_->systemClip = deviceRegion;
}
void CDC::ClearSystemClip() {
    d_->systemClip.reset();
}
QPaintDevice* CDC::GetDevice() const {
    return d_->Device();
}
QImage* CDC::GetImage() const {
    // A DC that draws through a painter reports no image, even if the painter's device is one. The
    // device type is checked before the downcast.
    QPaintDevice* dev = d_->painter ? nullptr : d_->Device();
    return dev && dev->devType() == QInternal::Image ? static_cast<QImage*>(dev) : nullptr;
}
BOOL CDC::IsPrinting() const {
    return d_->Printer();
}
bool CDC::IsMemoryDC() const {
    return d_->memory;
}

int CDC::SaveDC() {
    if (!m_hDC)
        return 0;
    // Copies the whole state, including clip, mapping and selected objects, and leaves the current
    // one in force. The result is the new depth, so the first save returns 1 and 0 is free to mean
    // failure.
    d_->saved.push_back(d_->state);
    return static_cast<int>(d_->saved.size());
}

BOOL CDC::RestoreDC(int savedDC) {
    const int count = static_cast<int>(d_->saved.size());
    // Negative values count back from the newest save. With three saved, -1 gives 3 + 1 - 1 = 3,
    // the newest, and -3 gives 1, the oldest; -4 gives 0 and is refused.
    const int level = savedDC < 0 ? count + 1 + savedDC : savedDC;
    if (savedDC == 0 || level < 1 || level > count)
        return FALSE;
    d_->state = d_->saved[static_cast<size_t>(level - 1)];
    // Drops the restored level and all those above it. With three saved, RestoreDC(1) empties the
    // stack, so a level can be restored only once.
    d_->saved.resize(static_cast<size_t>(level - 1));
    return TRUE;
}

// ---- objects

CPen* CDC::SelectObject(CPen* pen) {
    if (!pen || !pen->GetSafeHandle())
        return nullptr;
    DCState& s = d_->state;
    CPen* old = s.pen;
    s.pen = pen;
    s.penData = pen->GetData();
    // The stock DC pen draws in the colour given to SetDCPenColor instead of one of its own, so
    // its selection is marked here, by comparing addresses. The brush overload does the same with
    // DC_BRUSH.
    s.penIsDC = pen == GetStockObject(DC_PEN);
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (!brush || !brush->GetSafeHandle())
        return nullptr;
    DCState& s = d_->state;
    CBrush* old = s.brush;
    s.brush = brush;
    s.brushData = brush->GetData();
    s.brushIsDC = brush == GetStockObject(DC_BRUSH);
    return old;
}

CFont* CDC::SelectObject(CFont* font) {
    if (!font || !font->GetSafeHandle())
        return nullptr;
    DCState& s = d_->state;
    CFont* old = s.font;
    s.font = font;
    s.fontData = font->GetData();
    return old;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    // Only a memory DC may change its bitmap; on a DC attached to a device or painter the
    // selection fails and changes nothing.
    if (!d_->memory || !bitmap || !bitmap->GetSafeHandle() || !bitmap->GetSurface())
        return nullptr;
    DCState& s = d_->state;
    CBitmap* old = s.bitmap;
    s.bitmap = bitmap;
    s.bitmapSurface = bitmap->GetSurface();
    return old;
}

int CDC::SelectObject(CRgn* region) {
    return SelectClipRgn(region);
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    if (!object)
        return nullptr;
    // The object's own type tag picks the overload, which is what makes the downcasts valid. An
    // unknown type selects nothing.
    switch (object->GetObjectType()) {
        case OBJ_PEN:
        case OBJ_EXTPEN:
            return SelectObject(static_cast<CPen*>(object));
        case OBJ_BRUSH:
            return SelectObject(static_cast<CBrush*>(object));
        case OBJ_FONT:
            return SelectObject(static_cast<CFont*>(object));
        case OBJ_BITMAP:
            return SelectObject(static_cast<CBitmap*>(object));
        case OBJ_REGION:
            // A region has no predecessor to hand back, so success is reported by returning the
            // region itself.
            return SelectClipRgn(static_cast<CRgn*>(object)) == RGN_ERROR ? nullptr : object;
        case OBJ_PAL:
            return SelectPalette(static_cast<CPalette*>(object), FALSE);
        default:
            return nullptr;
    }
}

CGdiObject* CDC::SelectStockObject(int index) {
    CGdiObject* stock = GetStockObject(index);
    return stock ? SelectObject(stock) : nullptr;
}

CPen* CDC::GetCurrentPen() const {
    return d_->state.pen;
}
CBrush* CDC::GetCurrentBrush() const {
    return d_->state.brush;
}
CFont* CDC::GetCurrentFont() const {
    return d_->state.font;
}
CBitmap* CDC::GetCurrentBitmap() const {
    return d_->state.bitmap;
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL) {
    if (!palette || !palette->GetSafeHandle())
        return nullptr;
    // Before the first selection the stock default palette is named as the previous one, so that
    // callers do not mistake the first success for a failure.
    CPalette* old =
        d_->state.palette ? d_->state.palette : static_cast<CPalette*>(GetStockObject(DEFAULT_PALETTE));
    d_->state.palette = palette;
    return old;
}

UINT CDC::RealizePalette() {
    // Selecting a palette only records it; no entries are ever remapped, hence the count of 0.
    return 0;
}

COLORREF CDC::SetDCPenColor(COLORREF color) {
    // Keeps the three colour bytes and clears the top one: 0x020000FF is stored as 0x000000FF.
    return std::exchange(d_->state.dcPenColor, color & 0xFFFFFF);
}
COLORREF CDC::SetDCBrushColor(COLORREF color) {
    return std::exchange(d_->state.dcBrushColor, color & 0xFFFFFF);
}
COLORREF CDC::GetDCPenColor() const {
    return d_->state.dcPenColor;
}
COLORREF CDC::GetDCBrushColor() const {
    return d_->state.dcBrushColor;
}

// ---- colours and modes

COLORREF CDC::SetTextColor(COLORREF color) {
    // Stored unmasked, unlike the DC pen and brush colours, so GetTextColor returns the top byte
    // as it was given.
    return std::exchange(d_->state.textColor, color);
}
COLORREF CDC::GetTextColor() const {
    return d_->state.textColor;
}
COLORREF CDC::SetBkColor(COLORREF color) {
    return std::exchange(d_->state.bkColor, color);
}
COLORREF CDC::GetBkColor() const {
    return d_->state.bkColor;
}

int CDC::SetBkMode(int mode) {
    // An invalid mode leaves the state unchanged and returns 0. No valid mode has that value, so 0
    // is unambiguous; the setters for ROP2, stretching, polygon filling and arc direction follow
    // the same rule.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(d_->state.bkMode, mode);
}
int CDC::GetBkMode() const {
    return d_->state.bkMode;
}

int CDC::SetROP2(int mode) {
    if (mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    return std::exchange(d_->state.rop2, mode);
}
int CDC::GetROP2() const {
    return d_->state.rop2;
}

int CDC::SetStretchBltMode(int mode) {
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return std::exchange(d_->state.stretchMode, mode);
}
int CDC::GetStretchBltMode() const {
    return d_->state.stretchMode;
}

int CDC::SetPolyFillMode(int mode) {
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return std::exchange(d_->state.polyFillMode, mode);
}
int CDC::GetPolyFillMode() const {
    return d_->state.polyFillMode;
}

UINT CDC::SetTextAlign(UINT flags) {
    // Flags are not checked, and 0 is a valid previous value (left, top, no position update), so a
    // result of 0 does not mean failure.
    return std::exchange(d_->state.textAlign, flags);
}
UINT CDC::GetTextAlign() const {
    return d_->state.textAlign;
}

int CDC::SetArcDirection(int direction) {
    if (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE)
        return 0;
    return std::exchange(d_->state.arcDirection, direction);
}
int CDC::GetArcDirection() const {
    return d_->state.arcDirection;
}

CPoint CDC::SetBrushOrg(int x, int y) {
    return CPoint(std::exchange(d_->state.brushOrg, POINT{x, y}));
}
CPoint CDC::GetBrushOrg() const {
    return CPoint(d_->state.brushOrg);
}

// ---- mapping

int CDC::SetMapMode(int mode) {
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    DCState& s = d_->state;
    const int old = s.mapMode;
    const int dx = d_->DpiX(), dy = d_->DpiY();
    // Sets one inch of logical units against one inch of device pixels, with y negated so that it
    // points up. For MM_LOENGLISH at 96 dpi the extents are 100 and (96, -96): logical (100, 100)
    // lies 96 pixels right of the origin and 96 above it.
    auto fixed = [&](int unitsPerInch) {
        s.windowExt = SIZE{unitsPerInch, unitsPerInch};
        s.viewportExt = SIZE{dx, -dy};
    };
    switch (mode) {
        case MM_TEXT:
            s.windowExt = s.viewportExt = SIZE{1, 1};
            break;
        case MM_LOMETRIC:
            fixed(254);
            break;
        case MM_HIMETRIC:
            fixed(2540);
            break;
        case MM_LOENGLISH:
            fixed(100);
            break;
        case MM_HIENGLISH:
            fixed(1000);
            break;
        case MM_TWIPS:
            fixed(1440);
            break;
        case MM_ISOTROPIC:
            // Coming from a fixed mode, the extents start at 0.1 mm per unit. Between the two free
            // modes the caller's extents are kept.
            if (old != MM_ISOTROPIC && old != MM_ANISOTROPIC)
                fixed(254);
            break;
        case MM_ANISOTROPIC:
            // Keeps the extents of the previous mode as a starting point, so switching here from
            // MM_TWIPS changes no coordinates until an extent is set.
            break;
    }
    // Mode and extents are in place before FixIsotropic runs, since it takes no arguments and has
    // only the stored state to work from. The origins are left as they were.
    s.mapMode = mode;
    d_->FixIsotropic();
    return old;
}
int CDC::GetMapMode() const {
    return d_->state.mapMode;
}

CPoint CDC::SetViewportOrg(int x, int y) {
    return CPoint(std::exchange(d_->state.viewportOrg, POINT{x, y}));
}
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    const POINT o = d_->state.viewportOrg;
    // Going through the setter makes the result the origin before the shift.
    return SetViewportOrg(o.x + dx, o.y + dy);
}
CPoint CDC::GetViewportOrg() const {
    return CPoint(d_->state.viewportOrg);
}
CPoint CDC::SetWindowOrg(int x, int y) {
    return CPoint(std::exchange(d_->state.windowOrg, POINT{x, y}));
}
CPoint CDC::OffsetWindowOrg(int dx, int dy) {
    const POINT o = d_->state.windowOrg;
    return SetWindowOrg(o.x + dx, o.y + dy);
}
CPoint CDC::GetWindowOrg() const {
    return CPoint(d_->state.windowOrg);
}

CSize CDC::SetViewportExt(int cx, int cy) {
    DCState& s = d_->state;
    const CSize old(s.viewportExt);
    // In MM_TEXT and the metric and English modes the extents belong to the mode: the request is
    // ignored and the current value returned.
    if (s.mapMode != MM_ISOTROPIC && s.mapMode != MM_ANISOTROPIC)
        return old;
    // A zero extent is refused because the conversions between device and logical units divide by
    // the extents.
    if (cx == 0 || cy == 0)
        return CSize();
    s.viewportExt = SIZE{cx, cy};
    d_->FixIsotropic();
    return old;
}
CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) {
    const SIZE e = d_->state.viewportExt;
    // Multiplies before dividing: an extent of 200 scaled by 3/4 becomes 150. If either result
    // comes to 0, SetViewportExt refuses it and both extents stay.
    return SetViewportExt(MulDiv(e.cx, xNum, xDenom), MulDiv(e.cy, yNum, yDenom));
}
CSize CDC::GetViewportExt() const {
    return CSize(d_->state.viewportExt);
}

CSize CDC::SetWindowExt(int cx, int cy) {
    DCState& s = d_->state;
    const CSize old(s.windowExt);
    if (s.mapMode != MM_ISOTROPIC && s.mapMode != MM_ANISOTROPIC)
        return old;
    // The window extent is the divisor when mapping to device units, so zero is refused and the
    // old extent stays.
    if (cx == 0 || cy == 0)
        return CSize();
    s.windowExt = SIZE{cx, cy};
    d_->FixIsotropic();
    return old;
}
CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) {
    const SIZE e = d_->state.windowExt;
    return SetWindowExt(MulDiv(e.cx, xNum, xDenom), MulDiv(e.cy, yNum, yDenom));
}
CSize CDC::GetWindowExt() const {
    return CSize(d_->state.windowExt);
}

void CDC::DPtoLP(LPPOINT points, int count) const {
    // The null test sits in the loop condition, so a null array or a count of zero or less does
    // nothing.
    for (int i = 0; points && i < count; ++i)
        points[i] = d_->ToLogical(points[i].x, points[i].y);
}
void CDC::DPtoLP(LPRECT rect) const {
    if (!rect)
        return;
    // Both corners are converted before the rectangle is overwritten. It is not normalised: where
    // y points up, a top above the bottom in pixels comes out as the larger number.
    const POINT a = d_->ToLogical(rect->left, rect->top), b = d_->ToLogical(rect->right, rect->bottom);
    *rect = RECT{a.x, a.y, b.x, b.y};
}
void CDC::DPtoLP(LPSIZE size) const {
    if (!size)
        return;
    const DCState& s = d_->state;
    // A size has no position, so the origins are left out, and the absolute extents keep an upward
    // y axis from flipping its sign. In MM_LOENGLISH at 96 dpi, 48 pixels give 48 * 100 / 96 = 50
    // units.
    size->cx = MulDiv(size->cx, std::abs(s.windowExt.cx), std::abs(s.viewportExt.cx));
    size->cy = MulDiv(size->cy, std::abs(s.windowExt.cy), std::abs(s.viewportExt.cy));
}
void CDC::LPtoDP(LPPOINT points, int count) const {
    for (int i = 0; points && i < count; ++i) {
        const QPoint p = d_->ToDevice(points[i]);
        points[i] = POINT{p.x(), p.y()};
    }
}
void CDC::LPtoDP(LPRECT rect) const {
    if (!rect)
        return;
    const QPoint a = d_->ToDevice(rect->left, rect->top), b = d_->ToDevice(rect->right, rect->bottom);
    *rect = RECT{a.x(), a.y(), b.x(), b.y()};
}
void CDC::LPtoDP(LPSIZE size) const {
    if (!size)
        return;
    const DCState& s = d_->state;
    size->cx = MulDiv(size->cx, std::abs(s.viewportExt.cx), std::abs(s.windowExt.cx));
    size->cy = MulDiv(size->cy, std::abs(s.viewportExt.cy), std::abs(s.windowExt.cy));
}

// ---- clipping

int CDC::SelectClipRgn(CRgn* region) {
    if (!m_hDC)
        return RGN_ERROR;
    if (!region) {
        d_->state.clip.reset();
    } else {
        if (!region->GetSafeHandle())
            return RGN_ERROR;
        // Taken as device pixels without mapping. The state holds its own region, so changing or
        // deleting the CRgn later does not alter the clip.
        d_->state.clip = region->GetRegion();
    }
    // The kind describes the clip as it takes effect, system clip included, so a plain rectangle
    // lying outside the update region yields NULLREGION.
    return KindOf(d_->EffectiveClip());
}

int CDC::SelectClipRgn(CRgn* region, int mode) {
    if (!m_hDC)
        return RGN_ERROR;
    // Handled before the null check because copying is the one mode in which a null region is
    // allowed; it removes the clip.
    if (mode == RGN_COPY)
        return SelectClipRgn(region);
    if (!region || !region->GetSafeHandle())
        return RGN_ERROR;
    // Without a clip the whole surface is the starting point. On a 100 x 100 surface, RGN_DIFF
    // with the left 50 columns therefore leaves the right 50.
    const QRegion base = d_->state.clip ? *d_->state.clip : QRegion(d_->Bounds());
    const QRegion& r = region->GetRegion();
    switch (mode) {
        case RGN_AND:
            d_->state.clip = base & r;
            break;
        case RGN_OR:
            d_->state.clip = base | r;
            break;
        case RGN_XOR:
            d_->state.clip = base ^ r;
            break;
        case RGN_DIFF:
            d_->state.clip = base - r;
            break;
        default:
            // An unknown mode leaves the clip as it was.
            return RGN_ERROR;
    }
    return KindOf(d_->EffectiveClip());
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    if (!m_hDC)
        return RGN_ERROR;
    // The rectangle is mapped now and the clip kept in device pixels, so later changes of map mode
    // or origin do not move it.
    const QRect r = d_->ToDevice(left, top, right, bottom);
    const QRegion base = d_->state.clip ? *d_->state.clip : QRegion(d_->Bounds());
    d_->state.clip = base & QRegion(r);
    return KindOf(d_->EffectiveClip());
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom) {
    if (!m_hDC)
        return RGN_ERROR;
    const QRect r = d_->ToDevice(left, top, right, bottom);
    // Excluding needs a region to subtract from, so an unclipped DC starts from its full bounds
    // and has a clip of its own afterwards.
    const QRegion base = d_->state.clip ? *d_->state.clip : QRegion(d_->Bounds());
    d_->state.clip = base - QRegion(r);
    return KindOf(d_->EffectiveClip());
}

int CDC::OffsetClipRgn(int dx, int dy) {
    if (!m_hDC)
        return RGN_ERROR;
    if (d_->state.clip) {
        // An offset is scaled but not shifted by the origins: 50 units at a scale of 0.96 move the
        // clip 48 pixels. The system clip does not move, and without a clip there is nothing to
        // shift.
        d_->state.clip->translate(static_cast<int>(std::lround(dx * d_->ScaleX())),
                                  static_cast<int>(std::lround(dy * d_->ScaleY())));
    }
    return KindOf(d_->EffectiveClip());
}

int CDC::GetClipBox(LPRECT rect) const {
    if (!m_hDC || !rect)
        return RGN_ERROR;
    const QRegion clip = d_->EffectiveClip();
    if (clip.isEmpty()) {
        *rect = RECT{};
        return NULLREGION;
    }
    const QRect b = clip.boundingRect();
    // QRect's right() and bottom() are the last pixels inside, while a RECT ends one past them: 10
    // pixels from 0 have right() 9 and become 0 to 10.
    RECT r{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    // Where y points up the conversion swaps the order of top and bottom, which is why the result
    // is normalised afterwards.
    DPtoLP(&r);
    *rect = CRect(r).NormalizedCopy();
    return KindOf(clip);
}

int CDC::GetClipRgn(CRgn* region) const {
    // 0 stands both for a null argument and for a DC without a clip; the region is then left
    // untouched. The copy is in device pixels.
    if (!region || !d_->state.clip)
        return 0;
    region->CreateFromRegion(*d_->state.clip);
    return 1;
}

BOOL CDC::PtVisible(int x, int y) const {
    return m_hDC && d_->EffectiveClip().contains(d_->ToDevice(x, y));
}

BOOL CDC::RectVisible(LPCRECT rect) const {
    if (!m_hDC || !rect)
        return FALSE;
    // True as soon as any part of the mapped rectangle overlaps the clip, not only when all of it
    // does.
    return d_->EffectiveClip().intersects(d_->ToDevice(rect->left, rect->top, rect->right, rect->bottom));
}

// ---- capabilities

int CDC::GetDeviceCaps(int index) const {
    // The call is virtual, so an override in the attached DC's class is used even when this object
    // is a plain CDC.
    if (m_hDC && m_hDC != this)
        return m_hDC->GetDeviceCaps(index);  // the attached DC answers (a printer knows its paper)
    // Past this point there is a surface, whose bounds and resolution the cases below rely on.
    if (!m_hDC || !d_->HasSurface())
        return 0;
    const QRect b = d_->Bounds();
    const int dpiX = d_->DpiX(), dpiY = d_->DpiY();
    const bool mono = d_->Monochrome();
    switch (index) {
        case DRIVERVERSION:
            return 0x4000;
        case TECHNOLOGY:
            return d_->Printer() ? DT_RASPRINTER : DT_RASDISPLAY;
        case HORZSIZE:
            // Converts pixels to millimetres at 25.4 per inch: 1920 pixels at 96 dpi give 508.
            return static_cast<int>(std::lround(b.width() * 25.4 / dpiX));
        case VERTSIZE:
            return static_cast<int>(std::lround(b.height() * 25.4 / dpiY));
        case HORZRES:
        case DESKTOPHORZRES:
        case PHYSICALWIDTH:
            return b.width();
        case VERTRES:
        case DESKTOPVERTRES:
        case PHYSICALHEIGHT:
            return b.height();
        // The physical size equals the drawable size above, so the offset of the drawable area is
        // zero.
        case PHYSICALOFFSETX:
        case PHYSICALOFFSETY:
        case SCALINGFACTORX:
        case SCALINGFACTORY:
        case BLTALIGNMENT:
        case SIZEPALETTE:
        case NUMFONTS:
            return 0;
        case BITSPIXEL:
            return mono ? 1 : 32;
        case PLANES:
            return 1;
        case NUMBRUSHES:
        case NUMPENS:
            return -1;
        case NUMCOLORS:
            return mono ? 2 : -1;
        case COLORRES:
            // Colour bits only: of the 32 bits per pixel, 8 carry no colour.
            return mono ? 1 : 24;
        case NUMRESERVED:
            return 20;
        case LOGPIXELSX:
            return dpiX;
        case LOGPIXELSY:
            return dpiY;
        case ASPECTX:
        case ASPECTY:
            return 36;
        case ASPECTXY:
            // The diagonal of the 36 x 36 aspect: the square root of 2592 is about 50.9, rounded
            // to 51.
            return 51;
        case RASTERCAPS:
            // This and the capability sets below are the same for each surface, printer or
            // monochrome included. RC_PALETTE is absent, in keeping with RealizePalette doing
            // nothing.
            return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT | RC_STRETCHBLT |
                   RC_STRETCHDIB;
        case CURVECAPS:
            return CC_CIRCLES | CC_PIE | CC_CHORD | CC_ELLIPSES | CC_ROUNDRECT;
        case LINECAPS:
            return LC_POLYLINE | LC_WIDE | LC_STYLED;
        case POLYGONALCAPS:
            return PC_POLYGON | PC_RECTANGLE | PC_WINDPOLYGON | PC_WIDE | PC_STYLED;
        case CLIPCAPS:
            return CP_RECTANGLE | CP_REGION;
        case SHADEBLENDCAPS:
            return SB_CONST_ALPHA | SB_PIXEL_ALPHA | SB_GRAD_RECT | SB_GRAD_TRI;
        case VREFRESH:
            return 60;
        default:
            return 0;
    }
}
