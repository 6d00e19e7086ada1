// CGradientBar: a colour ramp from a first to a second colour, laid across (layout 0) or up the bar
// (layout 1, the first colour at the top). Model 0 takes the two triples as red, green and blue and
// blends them; model 1 takes them as hue, saturation and lightness and blends those.
#pragma once

#include <cstdint>

#include "platform/window/Wnd.h"

struct GradientTriple {
    int a = 0;
    int b = 0;
    int c = 0;
};

class CGradientBar : public CWnd {
public:
    static constexpr char kClassName[] = "OrvenlyGradientBar";

    CGradientBar();
    ~CGradientBar() override;
    static bool RegisterWindowClass();

    void SetColors(const GradientTriple& first, const GradientTriple& second);
    void SetModel(int model);
    void SetLayout(int layout);
    int GetModel() const { return model; }
    int GetLayout() const { return layout; }
    GradientTriple GetFirst() const { return first; }
    GradientTriple GetSecond() const { return second; }

    // The colour at step i of count (0 the first colour, count - 1 the second).
    COLORREF ColorAt(int i, int count) const;

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;

private:
    GradientTriple first;
    GradientTriple second{255, 255, 255};
    int model = 0;
    int layout = 0;
};
