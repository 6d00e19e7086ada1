// The view's zoom steps, the fit factor and the scroll position kept inside the picture.
#include "imageview/ViewZoom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The list is built once, on the first call, and shared after that. It must stay in ascending
// order: MinFactor and MaxFactor take its ends, and LevelAbove and LevelBelow return the first
// match they meet.
const std::vector<ZoomLevel>& CViewZoom::Levels() {
    static const std::vector<ZoomLevel> levels = {
        {"1%", 0.01},  {"2%", 0.02},  {"3%", 0.03},    {"5%", 0.05},     {"8%", 0.08},  {"10%", 0.10},
        {"15%", 0.15}, {"20%", 0.20}, {"25%", 0.25},   {"33%", 1.0 / 3}, {"50%", 0.50}, {"67%", 2.0 / 3},
        {"75%", 0.75}, {"100%", 1.0}, {"150%", 1.5},   {"200%", 2.0},    {"300%", 3.0}, {"400%", 4.0},
        {"600%", 6.0}, {"800%", 8.0}, {"1200%", 12.0}, {"1600%", 16.0},
    };
    return levels;
}

double CViewZoom::MinFactor() {
    return Levels().front().factor;
}

double CViewZoom::MaxFactor() {
    return Levels().back().factor;
}

double CViewZoom::Clamp(double value) {
    // std::clamp would pass a NaN straight through, since every comparison with it is false, and
    // scale and scroll would then be NaN as well.
    if (!std::isfinite(value))
        return 1.0;
    return std::clamp(value, MinFactor(), MaxFactor());
}

bool CViewZoom::SameFactor(double a, double b) {
    // The tolerance is relative, 0.01% of the larger value, so it works alike at 0.01 and at 16:
    // 1.0 and 1.00005 are the same factor, 1.0 and 1.001 are not.
    return std::abs(a - b) <= 1e-4 * std::max(std::abs(a), std::abs(b));
}

double CViewZoom::FitFactor(int pictureWidth, int pictureHeight, int clientWidth, int clientHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || clientWidth <= 0 || clientHeight <= 0)
        return 1.0;
    // The tighter side decides: 4000 x 3000 in a client of 1000 x 600 gives min(0.25, 0.2) = 0.2.
    const double f = std::min(double(clientWidth) / pictureWidth, double(clientHeight) / pictureHeight);
    return Clamp(std::min(1.0, f));
}

double CViewZoom::LevelAbove(double value) {
    // Skipping a step that equals the value within tolerance keeps a factor a rounding error below
    // 0.5 from "moving" to 0.5; it goes on to 2/3.
    for (const ZoomLevel& level : Levels())
        if (level.factor > value && !SameFactor(level.factor, value))
            return level.factor;
    return value;
}

double CViewZoom::LevelBelow(double value) {
    const std::vector<ZoomLevel>& levels = Levels();
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        if (it->factor < value && !SameFactor(it->factor, value))
            return it->factor;
    return value;
}

std::string CViewZoom::PercentText(double value) {
    const double percent = value * 100;
    char text[32];
    // A decimal is shown only when it says something: 2.5 gives "2.5%", 3.04 gives "3%" rather
    // than "3.0%", and 9.97 gives "10%".
    if (percent >= 9.95 || std::abs(percent - std::round(percent)) < 0.05)
        std::snprintf(text, sizeof text, "%d%%", static_cast<int>(std::lround(percent)));
    else
        std::snprintf(text, sizeof text, "%.1f%%", percent);
    return text;
}

void CViewZoom::SetPicture(int width, int height) {
    pictureWidth = std::max(0, width);
    pictureHeight = std::max(0, height);
    Update();
}

// ---- Frame
void CViewZoom::SetMargins(int left, int top, int right, int bottom) {
    marginLeft = std::max(0, left);
    marginTop = std::max(0, top);
    marginRight = std::max(0, right);
    marginBottom = std::max(0, bottom);
    Update();
}

// Picture and margins are summed before rounding, so there is one rounding error, not three. A
// side that exists is at least 1 pixel (20 pixels at 0.01 would round to 0); 0 means there is no
// picture.
int CViewZoom::ExtentWidth() const {
    return pictureWidth > 0
               ? std::max(1,
                          static_cast<int>(std::lround((pictureWidth + marginLeft + marginRight) * factor)))
               : 0;
}

int CViewZoom::ExtentHeight() const {
    return pictureHeight > 0
               ? std::max(1,
                          static_cast<int>(std::lround((pictureHeight + marginTop + marginBottom) * factor)))
               : 0;
}

void CViewZoom::SetClient(int width, int height) {
    clientWidth = std::max(0, width);
    clientHeight = std::max(0, height);
    Update();
}

// Turning fit off keeps the factor last computed, so the view does not jump.
void CViewZoom::SetFit(bool on) {
    fit = on;
    Update();
}

void CViewZoom::ZoomAt(double newFactor, QPointF anchor) {
    // This must come before the factor changes: the transform still describes what the window
    // shows now.
    const QPointF picturePoint = transform.ToPicture(anchor);
    fit = false;
    factor = Clamp(newFactor);
    // Solves Update's origin formula for the scroll: with no margin, picture point 100 under
    // anchor 50 at factor 2 needs 100 * 2 - 50 = 150. Update then clamps it, so near an edge the
    // point can shift.
    scrollX = static_cast<int>(std::lround((picturePoint.x() + marginLeft) * factor - anchor.x()));
    scrollY = static_cast<int>(std::lround((picturePoint.y() + marginTop) * factor - anchor.y()));
    Update();
}

void CViewZoom::MoveBy(int dx, int dy) {
    // The scroll runs against the picture: moving the picture right by 10 lowers scrollX by 10.
    scrollX -= dx;
    scrollY -= dy;
    Update();
}

void CViewZoom::ScrollTo(int x, int y) {
    scrollX = x;
    scrollY = y;
    Update();
}

int CViewZoom::ZoomedWidth() const {
    return pictureWidth > 0 ? std::max(1, static_cast<int>(std::lround(pictureWidth * factor))) : 0;
}

int CViewZoom::ZoomedHeight() const {
    return pictureHeight > 0 ? std::max(1, static_cast<int>(std::lround(pictureHeight * factor))) : 0;
}

int CViewZoom::MaxScrollX() const {
    return std::max(0, ExtentWidth() - clientWidth);
}

int CViewZoom::MaxScrollY() const {
    return std::max(0, ExtentHeight() - clientHeight);
}

// Every setter ends here. The factor has to be settled first, because the scroll limits and the
// extents are computed from it.
void CViewZoom::Update() {
    if (fit)
        factor = FitFactor(pictureWidth + marginLeft + marginRight, pictureHeight + marginTop + marginBottom,
                           clientWidth, clientHeight);
    scrollX = std::clamp(scrollX, 0, MaxScrollX());
    scrollY = std::clamp(scrollY, 0, MaxScrollY());
    transform.scale = factor;
    // A picture smaller than the window is centred on whole pixels; a larger one starts at the scroll
    // position.
    const int zoomedWidth = ExtentWidth();
    const int zoomedHeight = ExtentHeight();
    // An extent of 300 in a client of 800 starts at 250; an extent of 1000 scrolled by 120 starts
    // at -120.
    transform.originX = zoomedWidth <= clientWidth ? (clientWidth - zoomedWidth) / 2 : -scrollX;
    transform.originY = zoomedHeight <= clientHeight ? (clientHeight - zoomedHeight) / 2 : -scrollY;
    // ---- Frame: the picture starts inside the margins.
    transform.originX += std::lround(marginLeft * factor);
    transform.originY += std::lround(marginTop * factor);
}
