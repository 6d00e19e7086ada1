// CGradientBar: the ramp painted one pixel line at a time.
#include "controls/GradientBar.h"

#include "imaging/Hls.h"
#include "platform/draw/DC.h"
#include "platform/window/Controls.h"
#include "platform/window/Paint.h"

// Setters store the two end triples, the model and the layout, then invalidate an existing window;
// painting asks ColorAt for the colour of each column or row, so no ramp is kept between paints.
CGradientBar::CGradientBar() {
    RegisterWindowClass();
}

CGradientBar::~CGradientBar() {
    if (m_hWnd)
        DestroyWindow();
}

bool CGradientBar::RegisterWindowClass() {
    if (IsWindowClassRegistered(kClassName))
        return true;
    WindowClassInfo info;
    info.name = kClassName;
    info.cursor = LoadCursor(nullptr, IDC_ARROW);
    return ::RegisterWindowClass(info);
}

void CGradientBar::SetColors(const GradientTriple& a, const GradientTriple& b) {
    first = a;
    second = b;
    if (m_hWnd)
        Invalidate();
}

void CGradientBar::SetModel(int value) {
    // Values other than 1 fall back to model 0.
    model = value == 1 ? 1 : 0;
    if (m_hWnd)
        Invalidate();
}

void CGradientBar::SetLayout(int value) {
    layout = value == 1 ? 1 : 0;
    if (m_hWnd)
        Invalidate();
}

COLORREF CGradientBar::ColorAt(int i, int count) const {
    // Steps run from 0 to count - 1, so both end colours are met exactly; the floor of 1 avoids a
    // zero divisor when count is 1. From 0 to 255 in 5 steps, step 2 gives 255 * 2 / 4, rounded to
    // 128.
    const int span = count > 1 ? count - 1 : 1;
    auto blend = [&](int from, int to) { return from + MulDiv(to - from, i, span); };
    const int a = blend(first.a, second.a);
    const int b = blend(first.b, second.b);
    const int c = blend(first.c, second.c);
    if (model == 1)
        return HlsToRgb(a, b, c);
    return RGB(a, b, c);
}

BOOL CGradientBar::OnEraseBkgnd(CDC*) {
    // OnPaint covers the whole client area, so erasing first would only add flicker.
    return TRUE;
}

void CGradientBar::OnPaint() {
    CPaintDC dc(this);
    RECT r{};
    GetClientRect(&r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (layout == 0) {
        for (int x = 0; x < width; ++x)
            dc.FillSolidRect(r.left + x, r.top, 1, height, ColorAt(x, width));
    } else {
        for (int y = 0; y < height; ++y)
            dc.FillSolidRect(r.left, r.top + y, width, 1, ColorAt(y, height));
    }
}
