// Template elements: their geometry on the screen and their hit tests.
#include "layout/TemplateElements.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/Numbers.h"

namespace {

// Converting an out-of-range double to int is undefined, so the value is clamped to the int range
// first; NaN and infinities give 0.
int RoundInt(double v) {
    if (!std::isfinite(v))
        return 0;
    v = std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max()));
    return static_cast<int>(Round(v));
}

// Each edge that crosses the horizontal line through the point, to its right, flips the result; an
// odd count means inside. Testing `> py` on both ends counts a shared vertex once and skips
// horizontal edges, so the division never meets yj == yi.
bool PointInPolygon(double px, double py, const Gdiplus::PointF* p, int n) {
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const double yi = p[i].Y, yj = p[j].Y, xi = p[i].X, xj = p[j].X;
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

}  // namespace

// ---- Elements

bool CTemplateElement::HitTest(int px, int py, int originX, int originY, double vf, double zoom) const {
    RECT r{};
    GetScreenRect(&r, originX, originY, vf, zoom);
    return px > r.left && px < r.right && py > r.top && py < r.bottom;
}

// The edges are rounded, not the size, so elements that share an edge on the page meet on the same
// pixel. With x = 1, width = 1 and zoom 1.3 the edges are 1 and 3: the width is 2, and a neighbour
// at x = 2 starts at 3.
void CTemplateElement::GetScreenRect(RECT* out, int originX, int originY, double vf, double zoom) const {
    const int left = RoundInt(x * zoom);
    const int top = RoundInt(y * zoom * vf);
    const int right = RoundInt((double(x) + width) * zoom);
    const int bottom = RoundInt((double(y) + height) * zoom * vf);
    out->left = originX + left;
    out->top = originY + top;
    out->right = out->left + (right - left);
    out->bottom = out->top + (bottom - top);
}

double CTemplateElement::GetScaledWidth(double, double zoom) const {
    return RoundInt((double(x) + width) * zoom) - RoundInt(x * zoom);
}

double CTemplateElement::GetScaledHeight(double vf, double zoom) const {
    return RoundInt((double(y) + height) * zoom * vf) - RoundInt(y * zoom * vf);
}

CPhotoElement::CPhotoElement(int x, int y, int width, int height) : CTemplateElement(x, y, width, height) {}

// The sums use long long because x2 + x3 - x1 can leave the int range. For P1 (10, 0), P2 (110,
// 20), P3 (0, 80) the fourth corner is (100, 100) and the box is 110 x 100 at (0, 0).
CPhotoElement::CPhotoElement(int px1, int py1, int px2, int py2, int px3, int py3)
    : CTemplateElement(0, 0, 0, 0),
      parallelogram(true),
      x1(px1),
      y1(py1),
      x2(px2),
      y2(py2),
      x3(px3),
      y3(py3) {
    const long long x4 = (long long)x2 + x3 - x1;
    const long long y4 = (long long)y2 + y3 - y1;
    const long long left = std::min({(long long)x1, (long long)x2, (long long)x3, x4});
    const long long top = std::min({(long long)y1, (long long)y2, (long long)y3, y4});
    const long long right = std::max({(long long)x1, (long long)x2, (long long)x3, x4});
    const long long bottom = std::max({(long long)y1, (long long)y2, (long long)y3, y4});
    x = static_cast<int>(left);
    y = static_cast<int>(top);
    width = static_cast<int>(right - left);
    height = static_cast<int>(bottom - top);
}

// A fixed picture never hits. A parallelogram is tested by its own outline, so the empty corners
// of its bounding box do not hit.
bool CPhotoElement::HitTest(int px, int py, int originX, int originY, double vf, double zoom) const {
    if (HasFixedPicture())
        return false;
    if (!parallelogram)
        return CTemplateElement::HitTest(px, py, originX, originY, vf, zoom);
    Gdiplus::PointF corners[3];
    Gdiplus::PointF polygon[4];
    GetScreenCorners(originX, originY, vf, zoom, corners);
    MakeFourthCorner(corners, polygon);
    return PointInPolygon(px, py, polygon, 4);
}

// The length of side P1-P2 with the vertical factor applied, unrounded: (0, 0) to (30, 40) at
// factor 1 and zoom 2 gives 100.
double CPhotoElement::GetScaledWidth(double vf, double zoom) const {
    if (!parallelogram)
        return CTemplateElement::GetScaledWidth(vf, zoom);
    return zoom * std::hypot(double(x2) - x1, (double(y2) - y1) * vf);
}

double CPhotoElement::GetScaledHeight(double vf, double zoom) const {
    if (!parallelogram)
        return CTemplateElement::GetScaledHeight(vf, zoom);
    return zoom * std::hypot(double(x3) - x1, (double(y3) - y1) * vf);
}

bool CPhotoElement::GetScreenCorners(int originX, int originY, double vf, double zoom,
                                     Gdiplus::PointF out[3]) const {
    if (!parallelogram)
        return false;
    const int xs[3] = {x1, x2, x3};
    const int ys[3] = {y1, y2, y3};
    for (int i = 0; i < 3; ++i)
        out[i] = Gdiplus::PointF(static_cast<float>(originX + xs[i] * zoom),
                                 static_cast<float>(originY + ys[i] * vf * zoom));
    return true;
}

// The order runs around the outline; P1, P2, P3, P4 would cross itself. `in` and `out` must be
// different arrays, since out[2] is written before in[2] is last read.
void CPhotoElement::MakeFourthCorner(const Gdiplus::PointF in[3], Gdiplus::PointF out[4]) {
    out[0] = in[0];
    out[1] = in[1];
    out[2] = Gdiplus::PointF(in[1].X + in[2].X - in[0].X, in[1].Y + in[2].Y - in[0].Y);
    out[3] = in[2];
}
