// Clamping, rounding, colour conversion and small geometry.
#include "common/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

// Stateless helpers that turn numbers into values fit for drawing: limited, rounded, packed as
// colours or placed on an ellipse. None calls another, so each can be changed alone.
int Clamp(int value, int low, int high) {
    if (value < low) {
        return low;
    }
    if (value > high) {
        return high;
    }
    return value;
}

float ClampFloat(float value, float low, float high) {
    if (value < low) {
        return low;
    }
    if (value > high) {
        return high;
    }
    return value;
}

std::int64_t Round(double x) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (std::isnan(x)) {
        return 0;
    }
    // Casting a double outside the 64-bit range is undefined. 2^63 itself does not fit but -2^63
    // does, hence >= here and < below.
    if (x >= kLimit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (x < -kLimit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    // Looks at the fraction instead of adding 0.5, which could itself round up just below a half.
    // For -2.5 the whole is -2 and the fraction -0.5, giving -3.
    double whole = std::trunc(x);
    double fraction = x - whole;
    auto result = static_cast<std::int64_t>(whole);
    if (fraction >= 0.5) {
        return result + 1;
    }
    if (fraction <= -0.5) {
        return result - 1;
    }
    return result;
}

std::uint32_t ColorRefToArgb(COLORREF colour, int alpha) {
    // Without the limit an alpha of 300 would lose its top bit in the shift.
    auto a = static_cast<std::uint32_t>(std::clamp(alpha, 0, 255));
    return (a << 24) | (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

double PointDistance(int x1, int y1, int x2, int y2) {
    // In doubles: the squares of screen distances overflow 32-bit integers beyond 46340.
    double dx = static_cast<double>(x1) - x2;
    double dy = static_cast<double>(y1) - y2;
    return std::sqrt(dx * dx + dy * dy);
}

void EllipsePoint(double& outX, double& outY, double centreX, double centreY, double radiusX, double radiusY,
                  double angle) {
    outX = centreX + std::cos(angle) * radiusX;
    // Subtracted because screen y grows downward, so angles in radians run counter-clockwise.
    outY = centreY - std::sin(angle) * radiusY;
}

float ConvertAngle(float x) {
    return static_cast<float>(x * std::numbers::pi / 180.0);
}
