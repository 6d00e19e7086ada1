// The screen capture's rectangle and text rules.
#include "shell/ScreenCaptureText.h"

#include "common/Text.h"

#include <algorithm>

RECT NormaliseCaptureRect(POINT a, POINT b) {
    // The corners (30, 5) and (10, 20) give left 10, top 5, right 30, bottom 20, so a drag in any
    // direction works.
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

std::string FormatRegionText(const RECT& rect) {
    if (IsRectEmpty(&rect))
        return {};
    return FormatString("%d, %d - %d, %d", rect.left, rect.top, rect.right, rect.bottom);
}

std::string FormatSizeText(const RECT& rect) {
    if (IsRectEmpty(&rect))
        return {};
    return FormatString("%d x %d", rect.right - rect.left, rect.bottom - rect.top);
}

std::string MakeCaptureName(const std::tm& local) {
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted before printing. Dots
    // separate the time because Windows file names cannot hold a colon.
    return FormatString("Capture %04d-%02d-%02d %02d.%02d.%02d.png", local.tm_year + 1900, local.tm_mon + 1,
                        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}
