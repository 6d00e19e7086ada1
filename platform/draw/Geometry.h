// The framework's point, size and rectangle value classes over POINT, SIZE and RECT, and the free functions
// on RECT. Rectangles are half-open: a point is inside when left <= x < right and top <= y < bottom.
#pragma once

#include "platform/system/PlatformTypes.h"

#include <algorithm>

using LPPOINT = POINT*;
using LPSIZE = SIZE*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPCPOINT = const POINT*;

// Forward declarations let CPoint name CSize and CRect as return types; the members that build
// those values are only declared in CPoint and are defined further down, once the two classes are
// complete.
class CSize;
class CRect;

// Adds no data to POINT, so a CPoint or its address can go wherever a POINT or a POINT pointer is
// expected.
class CPoint : public POINT {
public:
    constexpr CPoint() : POINT{0, 0} {}
    constexpr CPoint(int x0, int y0) : POINT{x0, y0} {}
    // Implicit, so a plain POINT becomes a CPoint where one is needed; the conversions from SIZE
    // and DWORD below must be written out.
    constexpr CPoint(POINT p) : POINT(p) {}
    constexpr explicit CPoint(SIZE s) : POINT{s.cx, s.cy} {}
    // A point packed as the low and high words of a message parameter (signed halves).
    constexpr explicit CPoint(DWORD packed)
        : POINT{static_cast<short>(packed & 0xFFFF), static_cast<short>((packed >> 16) & 0xFFFF)} {}

    void SetPoint(int x0, int y0) { x = x0, y = y0; }
    void Offset(int dx, int dy) { x += dx, y += dy; }
    void Offset(POINT p) { Offset(p.x, p.y); }
    void Offset(SIZE s) { Offset(s.cx, s.cy); }

    // Offset returns nothing, so the comma expression runs it first and then yields *this for
    // chaining; the other compound operators use the same form.
    CPoint& operator+=(SIZE s) { return Offset(s), *this; }
    CPoint& operator-=(SIZE s) { return Offset(-s.cx, -s.cy), *this; }
    CPoint& operator+=(POINT p) { return Offset(p), *this; }
    CPoint& operator-=(POINT p) { return Offset(-p.x, -p.y), *this; }

    constexpr CPoint operator-() const { return CPoint(-x, -y); }
    constexpr CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
    constexpr CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
    constexpr CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
    // The distance between two points is a size, while adding two points gives a point.
    inline CSize operator-(POINT p) const;
    inline CRect operator+(const RECT& r) const;
    inline CRect operator-(const RECT& r) const;

    friend constexpr bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
};

class CSize : public SIZE {
public:
    constexpr CSize() : SIZE{0, 0} {}
    constexpr CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
    constexpr CSize(SIZE s) : SIZE(s) {}
    constexpr explicit CSize(POINT p) : SIZE{p.x, p.y} {}

    void SetSize(int cx0, int cy0) { cx = cx0, cy = cy0; }
    CSize& operator+=(SIZE s) { return cx += s.cx, cy += s.cy, *this; }
    CSize& operator-=(SIZE s) { return cx -= s.cx, cy -= s.cy, *this; }
    constexpr CSize operator-() const { return CSize(-cx, -cy); }
    constexpr CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
    constexpr CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
    // A size combined with a point gives a point, so the result can be used directly as a
    // position.
    constexpr CPoint operator+(POINT p) const { return CPoint(cx + p.x, cy + p.y); }
    constexpr CPoint operator-(POINT p) const { return CPoint(cx - p.x, cy - p.y); }

    friend constexpr bool operator==(const CSize& a, const CSize& b) { return a.cx == b.cx && a.cy == b.cy; }
};

inline CSize CPoint::operator-(POINT p) const {
    return CSize(x - p.x, y - p.y);
}

// Free functions on RECT, with the platform's results: the BOOL functions return FALSE for a null pointer.
inline BOOL SetRect(LPRECT r, int left, int top, int right, int bottom) {
    if (!r)
        return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}
inline BOOL SetRectEmpty(LPRECT r) {
    return SetRect(r, 0, 0, 0, 0);
}
inline BOOL CopyRect(LPRECT dst, LPCRECT src) {
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}
// A null pointer counts as empty and gives TRUE. So does a rectangle whose sides are swapped: {10,
// 0, 5, 5} has right <= left. Code that accepts unsorted corners must normalize them before this
// test.
inline BOOL IsRectEmpty(LPCRECT r) {
    return !r || r->right <= r->left || r->bottom <= r->top;
}
// A null on either side gives FALSE, even when both are null.
inline BOOL EqualRect(LPCRECT a, LPCRECT b) {
    return a && b && *a == *b;
}
// For {0, 0, 10, 10} the points (0, 0) and (9, 9) are inside and (10, 10) is not, so two
// rectangles that share an edge never both claim a point. An empty rectangle holds no point.
inline BOOL PtInRect(LPCRECT r, POINT p) {
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
inline BOOL OffsetRect(LPRECT r, int dx, int dy) {
    if (!r)
        return FALSE;
    r->left += dx, r->right += dx, r->top += dy, r->bottom += dy;
    return TRUE;
}
// Both opposite sides move, so the width changes by 2 * dx. Negative values shrink, and nothing
// stops the sides from crossing: {10, 10, 20, 20} by -6 becomes {16, 16, 14, 14}, which counts as
// empty.
inline BOOL InflateRect(LPRECT r, int dx, int dy) {
    if (!r)
        return FALSE;
    r->left -= dx, r->right += dx, r->top -= dy, r->bottom += dy;
    return TRUE;
}
// The overlap of a and b; an empty overlap sets dst to (0, 0, 0, 0) and returns FALSE.
inline BOOL IntersectRect(LPRECT dst, LPCRECT a, LPCRECT b) {
    if (!dst || !a || !b)
        return FALSE;
    // The result is built in a local first, so dst may be the same rectangle as a or b. {0, 0, 10,
    // 10} with {5, 5, 20, 20} gives {5, 5, 10, 10}; rectangles that only touch give a zero width
    // or height and count as empty.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *dst = RECT{};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}
// The smallest rectangle holding a and b; an empty rectangle takes no part. Both empty: dst is empty, FALSE.
inline BOOL UnionRect(LPRECT dst, LPCRECT a, LPCRECT b) {
    if (!dst || !a || !b)
        return FALSE;
    // Emptiness is decided before dst is written, because dst may be a or b.
    const bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb) {
        *dst = RECT{};
        return FALSE;
    }
    // An empty operand is skipped rather than merged: taking the minimum with {0, 0, 0, 0} would
    // stretch {50, 50, 60, 60} back to the origin.
    if (ea) {
        *dst = *b;
    } else if (eb) {
        *dst = *a;
    } else {
        *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    }
    return TRUE;
}
// a less b, when b covers a whole side of a so that the rest is a rectangle; otherwise a itself.
inline BOOL SubtractRect(LPRECT dst, LPCRECT a, LPCRECT b) {
    if (!dst || !a || !b)
        return FALSE;
    RECT r = *a;
    // Nothing is cut when either rectangle is empty; r then stays a copy of a.
    if (!IsRectEmpty(b) && !IsRectEmpty(a)) {
        // coversX means b spans the full width of a, so a band can come off the top or bottom;
        // coversY does the same for the left and right. From {0, 0, 10, 10}, b = {0, 0, 10, 4}
        // leaves {0, 4, 10, 10}. A band through the middle, {0, 3, 10, 6}, would leave two pieces,
        // so no branch matches and a stays whole.
        const bool coversX = b->left <= a->left && b->right >= a->right;
        const bool coversY = b->top <= a->top && b->bottom >= a->bottom;
        if (coversX && b->top <= a->top && b->bottom > a->top)
            r.top = std::min(b->bottom, a->bottom);
        else if (coversX && b->bottom >= a->bottom && b->top < a->bottom)
            r.bottom = std::max(b->top, a->top);
        else if (coversY && b->left <= a->left && b->right > a->left)
            r.left = std::min(b->right, a->right);
        else if (coversY && b->right >= a->right && b->left < a->right)
            r.right = std::max(b->left, a->left);
    }
    *dst = r;
    // Reached with an empty r both when a was empty and when b covers all of it: the clamp to a's
    // bottom then makes top equal to bottom.
    if (IsRectEmpty(&r)) {
        *dst = RECT{};
        return FALSE;
    }
    return TRUE;
}

class CRect : public RECT {
public:
    constexpr CRect() : RECT{0, 0, 0, 0} {}
    constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& r) : RECT(r) {}
    // A null pointer gives the zero rectangle instead of being dereferenced.
    constexpr explicit CRect(LPCRECT r) : RECT(r ? *r : RECT{}) {}
    constexpr CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
    constexpr CRect(POINT topLeft, POINT bottomRight)
        : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    // Negative while the sides are swapped; call NormalizeRect first if the corners may come in
    // any order.
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CSize Size() const { return CSize(Width(), Height()); }
    constexpr CPoint TopLeft() const { return CPoint(left, top); }
    constexpr CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the fraction towards zero: sides 0 and 5 give 2, and sides -5 and 0
    // give -2.
    constexpr CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // These conversions let a CRect be passed to the free RECT functions without taking its
    // address.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    // The :: is required here and in the wrappers below, since inside the class the plain name
    // finds the member and hides the free function.
    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    // Stricter than IsRectEmpty: {5, 5, 5, 5} is empty but not null.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT p) const { return ::PtInRect(this, p); }
    BOOL EqualRect(LPCRECT r) const { return ::EqualRect(this, r); }

    void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    void SetRect(POINT topLeft, POINT bottomRight) {
        SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void CopyRect(LPCRECT src) { ::CopyRect(this, src); }

    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
    // The right side must move first, while left still holds the old position. With left 10, right
    // 30 and x 50, right becomes 70 and then left 50; in the other order the shift would be 0 and
    // the width would change.
    void MoveToX(int x) { right += x - left, left = x; }
    void MoveToY(int y) { bottom += y - top, top = y; }
    void MoveToXY(int x, int y) { MoveToX(x), MoveToY(y); }
    void MoveToXY(POINT p) { MoveToXY(p.x, p.y); }

    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
    // The four fields of by are distances for the four sides, not a position. The pointer is read
    // without a test, so it must not be null.
    void InflateRect(LPCRECT by) { InflateRect(by->left, by->top, by->right, by->bottom); }
    void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
    void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
    void DeflateRect(SIZE s) { DeflateRect(s.cx, s.cy); }
    void DeflateRect(LPCRECT by) { DeflateRect(by->left, by->top, by->right, by->bottom); }
    void DeflateRect(int l, int t, int r, int b) { left += l, top += t, right -= r, bottom -= b; }

    // Swaps the sides so that left <= right and top <= bottom.
    void NormalizeRect() {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    CRect NormalizedCopy() const {
        CRect r(*this);
        r.NormalizeRect();
        return r;
    }

    BOOL IntersectRect(LPCRECT a, LPCRECT b) { return ::IntersectRect(this, a, b); }
    BOOL UnionRect(LPCRECT a, LPCRECT b) { return ::UnionRect(this, a, b); }
    BOOL SubtractRect(LPCRECT a, LPCRECT b) { return ::SubtractRect(this, a, b); }

    CRect& operator=(const RECT& r) { return RECT::operator=(r), *this; }
    CRect& operator+=(POINT p) { return OffsetRect(p), *this; }
    CRect& operator+=(SIZE s) { return OffsetRect(s), *this; }
    // Adding a rectangle pointer grows each side by the matching field, whereas adding a point or
    // size moves the rectangle.
    CRect& operator+=(LPCRECT r) { return InflateRect(r), *this; }
    CRect& operator-=(POINT p) { return OffsetRect(-p.x, -p.y), *this; }
    CRect& operator-=(SIZE s) { return OffsetRect(-s.cx, -s.cy), *this; }
    CRect& operator-=(LPCRECT r) { return DeflateRect(r), *this; }
    // The BOOL result is dropped, so a rectangle with no overlap simply leaves *this at (0, 0, 0,
    // 0); use IsRectEmpty to detect that.
    CRect& operator&=(const RECT& r) {
        CRect a(*this);
        ::IntersectRect(this, &a, &r);
        return *this;
    }
    // An empty r leaves a non-empty *this as it was, and an empty *this takes the value of a
    // non-empty r.
    CRect& operator|=(const RECT& r) {
        CRect a(*this);
        ::UnionRect(this, &a, &r);
        return *this;
    }
    // Each binary operator applies its compound form to a temporary copy, so the operands stay
    // unchanged and both forms give the same result.
    CRect operator+(POINT p) const { return CRect(*this) += p; }
    CRect operator+(SIZE s) const { return CRect(*this) += s; }
    CRect operator+(LPCRECT r) const { return CRect(*this) += r; }
    CRect operator-(POINT p) const { return CRect(*this) -= p; }
    CRect operator-(SIZE s) const { return CRect(*this) -= s; }
    CRect operator-(LPCRECT r) const { return CRect(*this) -= r; }
    CRect operator&(const RECT& r) const { return CRect(*this) &= r; }
    CRect operator|(const RECT& r) const { return CRect(*this) |= r; }

    friend constexpr bool operator==(const CRect& a, const CRect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

inline CRect CPoint::operator+(const RECT& r) const {
    return CRect(r) + *this;
}
// The rectangle is moved by the negated point, so it acts as the left operand: (10, 10) - {20, 20,
// 30, 30} gives {10, 10, 20, 20}.
inline CRect CPoint::operator-(const RECT& r) const {
    return CRect(r) - *this;
}
