// CSeparatorStatic: a static control drawn as a two-pixel 3-D line across its middle (horizontal when wider
// than tall), with its text as a caption on the line. Vertical lines turn the caption by 90 degrees (reading
// upward), or by 270 (reading downward) when the text begins with a tilde, which is never shown.
#pragma once

#include "platform/window/Controls.h"

class CSeparatorStatic : public CStatic {
public:
    // Put before the caption for centred and right alignment, after it for left and centred.
    static constexpr char kSpacing[] = "  ";
    // Where the highlight copy of a disabled caption goes.
    static constexpr POINT kEmbossOffset{1, 1};

    // True draws the line etched (shadow over highlight), false raised; raised by default.
    void SetSunken(bool on);
    bool IsSunken() const { return sunken; }

    void OnPaint() override;
    void OnEnable(BOOL enable) override;

private:
    bool sunken = false;
};
