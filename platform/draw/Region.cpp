// CRgn: regions of whole device pixels over QRegion.
#include "platform/draw/Gdi.h"

#include "platform/draw/DCEngine.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>

namespace {

// Corners may come in any order. The QRect is built from a position and a size, so the right and
// bottom edges stay outside: (10, 10, 0, 0) gives pixels 0 to 9 both ways, and equal sides give an
// empty rectangle.
QRect PixelRect(int left, int top, int right, int bottom) {
    const int l = std::min(left, right), r = std::max(left, right);
    const int t = std::min(top, bottom), b = std::max(top, bottom);
    return QRect(l, t, r - l, b - t);
}

}  // namespace

// The pixels whose centres lie inside a path (Qt's aliased filling samples pixel centres).
QRegion platform::draw::detail::PixelRegionOfPath(const QPainterPath& path) {
    // The bounds are rounded outwards and widened by one pixel so that no pixel at the edge of the
    // path is cut off.
    const QRect box = path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    if (box.isEmpty())
        return QRegion();
    QImage mask(box.size(), QImage::Format_Grayscale8);
    // An image that cannot be allocated, as for a huge path, ends in an empty region.
    if (mask.isNull())
        return QRegion();
    mask.fill(0);
    {
        // The inner scope ends the painter before the mask's rows are read.
        QPainter p(&mask);
        // Without antialiasing a pixel is either fully white or left at 0, so the threshold of 128
        // below splits the two cleanly.
        p.setRenderHint(QPainter::Antialiasing, false);
        // Moves the path so that the box's corner falls on mask pixel (0, 0); adding box.left()
        // and box.top() below moves the runs back.
        p.translate(-box.topLeft());
        p.fillPath(path, Qt::white);
    }
    QRegion out;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* row = mask.constScanLine(y);
        int x = 0;
        // Each row is cut into runs of set pixels, and each run becomes a rectangle one pixel
        // high. With box.left() at 10, the row 0 0 255 255 0 gives start 2 and x 4, so a rectangle
        // at 12 that is 2 wide. Blank pixels at the end of a row leave x equal to start and add
        // nothing.
        while (x < mask.width()) {
            while (x < mask.width() && row[x] < 128)
                ++x;
            const int start = x;
            while (x < mask.width() && row[x] >= 128)
                ++x;
            if (x > start)
                out += QRect(box.left() + start, box.top() + y, x - start, 1);
        }
    }
    return out;
}

namespace {

QRegion RegionOfPath(const QPainterPath& path) {
    return platform::draw::detail::PixelRegionOfPath(path);
}

}  // namespace

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    region_ = QRegion(PixelRect(left, top, right, bottom));
    SetCreated(true);
    return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) {
    if (!rect)
        return FALSE;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom) {
    const QRect r = PixelRect(left, top, right, bottom);
    QPainterPath path;
    path.addEllipse(QRectF(r));
    region_ = RegionOfPath(path);
    SetCreated(true);
    return TRUE;
}

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT rect) {
    if (!rect)
        return FALSE;
    return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    const QRect r = PixelRect(left, top, right, bottom);
    QPainterPath path;
    // The arguments are the full width and height of the corner ellipse, while Qt takes radii: 20
    // becomes 10.
    path.addRoundedRect(QRectF(r), std::abs(ellipseWidth) / 2.0, std::abs(ellipseHeight) / 2.0);
    region_ = RegionOfPath(path);
    SetCreated(true);
    return TRUE;
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    // One polygon is the general case with a list of one count, so the address of count serves as
    // that list.
    return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

BOOL CRgn::CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int fillMode) {
    if (!points || !counts || polygons <= 0)
        return FALSE;
    QPainterPath path;
    path.setFillRule(fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    // Index of the current polygon's first point in the shared array: with counts {3, 4} the
    // second polygon starts at points[3].
    int at = 0;
    for (int i = 0; i < polygons; ++i) {
        // The path is still local here, so a bad count leaves the old region untouched.
        if (counts[i] < 2)
            return FALSE;
        QPolygonF poly;
        for (int k = 0; k < counts[i]; ++k)
            poly << QPointF(points[at + k].x, points[at + k].y);
        at += counts[i];
        // All polygons go into one path, so the fill rule works across them: in odd-even mode a
        // square inside another cuts a hole.
        path.addPolygon(poly);
        path.closeSubpath();
    }
    region_ = RegionOfPath(path);
    SetCreated(true);
    return TRUE;
}

BOOL CRgn::CreateFromRegion(const QRegion& region) {
    region_ = region;
    SetCreated(true);
    return TRUE;
}

int CRgn::Kind() const {
    if (!m_hObject)
        return RGN_ERROR;
    if (region_.isEmpty())
        return NULLREGION;
    return region_.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    if (!a || !a->m_hObject)
        return RGN_ERROR;
    // RGN_COPY reads only a, so b may be null in that mode.
    if (mode != RGN_COPY && (!b || !b->m_hObject))
        return RGN_ERROR;
    // The result is kept apart until the mode is known to be valid, so an unknown mode changes
    // nothing, and a or b may be this same region.
    QRegion r;
    switch (mode) {
        case RGN_AND:
            r = a->region_ & b->region_;
            break;
        case RGN_OR:
            r = a->region_ | b->region_;
            break;
        case RGN_XOR:
            r = a->region_ ^ b->region_;
            break;
        case RGN_DIFF:
            r = a->region_ - b->region_;
            break;
        case RGN_COPY:
            r = a->region_;
            break;
        default:
            return RGN_ERROR;
    }
    region_ = r;
    // The destination need not have been created before; a successful combine creates it.
    SetCreated(true);
    return Kind();
}

// Two regions are equal only if both have been created; an uncreated region does not even equal
// itself.
BOOL CRgn::EqualRgn(const CRgn* other) const {
    return other && m_hObject && other->m_hObject && region_ == other->region_;
}

int CRgn::OffsetRgn(int dx, int dy) {
    if (!m_hObject)
        return RGN_ERROR;
    region_.translate(dx, dy);
    return Kind();
}

// Replaces the whole region, and creates it if it did not exist yet.
void CRgn::SetRectRgn(int left, int top, int right, int bottom) {
    CreateRectRgn(left, top, right, bottom);
}

int CRgn::GetRgnBox(LPRECT rect) const {
    if (!m_hObject || !rect)
        return RGN_ERROR;
    // QRect's right() and bottom() are the last pixels inside, so 1 is added to get half-open
    // edges: pixels 0 to 9 give 0 and 10.
    const QRect b = region_.boundingRect();
    *rect = region_.isEmpty() ? RECT{} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return Kind();
}

BOOL CRgn::PtInRegion(int x, int y) const {
    return m_hObject && region_.contains(QPoint(x, y));
}

BOOL CRgn::RectInRegion(LPCRECT rect) const {
    if (!m_hObject || !rect)
        return FALSE;
    // True when at least one pixel is shared, so a rectangle that only touches an edge does not
    // count. Its corners may be in any order.
    return region_.intersects(PixelRect(rect->left, rect->top, rect->right, rect->bottom));
}

// The handle functions test only the handle they call through; null or uncreated operands are
// handled by the member.
int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode) {
    return destination ? destination->CombineRgn(a, b, mode) : RGN_ERROR;
}
BOOL EqualRgn(HRGN a, HRGN b) {
    return a && a->EqualRgn(b);
}
int OffsetRgn(HRGN region, int dx, int dy) {
    return region ? region->OffsetRgn(dx, dy) : RGN_ERROR;
}
int GetRgnBox(HRGN region, LPRECT rect) {
    return region ? region->GetRgnBox(rect) : RGN_ERROR;
}
BOOL PtInRegion(HRGN region, int x, int y) {
    return region && region->PtInRegion(x, y);
}
BOOL RectInRegion(HRGN region, LPCRECT rect) {
    return region && region->RectInRegion(rect);
}
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    if (!region)
        return FALSE;
    region->SetRectRgn(left, top, right, bottom);
    return TRUE;
}
