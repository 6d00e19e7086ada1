// Tests of clamping, rounding, colour conversion and the small geometry functions.
#include "common/Numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Checks the number functions with tables of inputs and expected results, leaning on the edges:
// crossed bounds, values beyond a type's range, infinities and NaN. Exact comparison is used where
// the result must be exact, and a small tolerance where sine and cosine leave a remainder. The
// functions share no state, so the tests can run in any order.
TEST(NumbersTest, Clamp) {
    struct Case {
        int value, low, high, expected;
    };
    const Case cases[] = {{5, 0, 10, 5},   {-1, 0, 10, 0},
                          {11, 0, 10, 10}, {0, 0, 0, 0},
                          {5, 10, 0, 10},  // crossed bounds: the low bound wins
                          {-5, 10, 0, 10}, {INT_MIN, INT_MIN, INT_MAX, INT_MIN}};
    for (const Case& c : cases) {
        EXPECT_EQ(Clamp(c.value, c.low, c.high), c.expected) << c.value << " " << c.low << " " << c.high;
    }
}

TEST(NumbersTest, ClampFloat) {
    EXPECT_EQ(ClampFloat(0.5f, 0.0f, 1.0f), 0.5f);
    EXPECT_EQ(ClampFloat(-0.5f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(ClampFloat(1.5f, 0.0f, 1.0f), 1.0f);
    // Crossed bounds behave as in the int version: 0.5 is below the low bound of 1, so the result
    // is 1.
    EXPECT_EQ(ClampFloat(0.5f, 1.0f, 0.0f), 1.0f);
    EXPECT_EQ(ClampFloat(INFINITY, 0.0f, 1.0f), 1.0f);
    // NaN compares false with both bounds and passes through, so callers must not count on a
    // result within the range.
    EXPECT_TRUE(std::isnan(ClampFloat(NAN, 0.0f, 1.0f)));
}

TEST(NumbersTest, RoundHalvesAwayFromZero) {
    struct Case {
        double x;
        std::int64_t expected;
    };
    // Values beyond 64 bits stop at the nearest limit, and NaN becomes 0. 4503599627370497 is 2^52
    // + 1, where adding 0.5 would already round up to the next even number.
    const Case cases[] = {
        {0.0, 0},
        {0.5, 1},
        {-0.5, -1},
        {1.5, 2},
        {-1.5, -2},
        {2.5, 3},
        {-2.5, -3},
        {2.4999, 2},
        {-2.4999, -2},
        {-0.4, 0},
        {0.49999999999999994, 0},  // where adding 0.5 and truncating goes wrong
        {4503599627370497.0, 4503599627370497},
        {1e300, std::numeric_limits<std::int64_t>::max()},
        {-1e300, std::numeric_limits<std::int64_t>::min()},
        {INFINITY, std::numeric_limits<std::int64_t>::max()},
        {-9223372036854775808.0, std::numeric_limits<std::int64_t>::min()},
        {NAN, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Round(c.x), c.expected) << c.x;
    }
}

TEST(NumbersTest, ColorRefToArgb) {
    // A COLORREF keeps red in its lowest byte while ARGB has blue there, so the two change places:
    // 0x00563412 becomes 0xFF123456.
    EXPECT_EQ(ColorRefToArgb(RGB(0x12, 0x34, 0x56), 255), 0xFF123456u);
    EXPECT_EQ(ColorRefToArgb(RGB(0xFF, 0, 0), 0), 0x00FF0000u);
    EXPECT_EQ(ColorRefToArgb(RGB(0, 0, 0xFF), 0x80), 0x800000FFu);
    // An alpha out of range is clamped rather than wrapped into a different opacity.
    EXPECT_EQ(ColorRefToArgb(RGB(1, 2, 3), 256), 0xFF010203u);
    EXPECT_EQ(ColorRefToArgb(RGB(1, 2, 3), -1), 0x00010203u);
}

TEST(NumbersTest, PointDistance) {
    EXPECT_DOUBLE_EQ(PointDistance(0, 0, 3, 4), 5.0);
    EXPECT_DOUBLE_EQ(PointDistance(3, 4, 0, 0), 5.0);
    EXPECT_DOUBLE_EQ(PointDistance(-7, 2, -7, 2), 0.0);
    // Squares beyond the 32-bit range.
    EXPECT_DOUBLE_EQ(PointDistance(0, 0, 50000, 0), 50000.0);
    // Here the difference itself does not fit into an int, so the coordinates must be widened
    // before they are subtracted.
    EXPECT_DOUBLE_EQ(PointDistance(INT_MIN, 0, INT_MAX, 0), 4294967295.0);
}

TEST(NumbersTest, EllipsePointYPointsDown) {
    double x = 0;
    double y = 0;
    // Centre (100, 50), radii 20 and 10: angle 0 lies to the right, at x = 100 + 20.
    EllipsePoint(x, y, 100, 50, 20, 10, 0);
    EXPECT_DOUBLE_EQ(x, 120);
    EXPECT_DOUBLE_EQ(y, 50);
    EllipsePoint(x, y, 100, 50, 20, 10, std::numbers::pi / 2);
    // The cosine of the nearest double to pi / 2 is not quite zero, hence the tolerance.
    EXPECT_NEAR(x, 100, 1e-12);
    // A quarter turn gives 50 - 10 = 40: the angle runs upwards on a screen whose y grows
    // downwards.
    EXPECT_DOUBLE_EQ(y, 40);
    EllipsePoint(x, y, 100, 50, 20, 10, std::numbers::pi);
    EXPECT_DOUBLE_EQ(x, 80);
    EXPECT_NEAR(y, 50, 1e-12);
}

TEST(NumbersTest, ConvertAngleIsDegreesToRadians) {
    EXPECT_FLOAT_EQ(ConvertAngle(180.0f), std::numbers::pi_v<float>);
    EXPECT_FLOAT_EQ(ConvertAngle(90.0f), std::numbers::pi_v<float> / 2);
    EXPECT_FLOAT_EQ(ConvertAngle(-45.0f), -std::numbers::pi_v<float> / 4);
    EXPECT_EQ(ConvertAngle(0.0f), 0.0f);
}

}  // namespace
