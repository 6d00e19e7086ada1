// Rectangles are half-open and the platform's free functions return its results on empty input.
#include "platform/draw/Geometry.h"

#include <gtest/gtest.h>

namespace {

// Checks the rectangle and point helpers, both the free functions on plain structures and the
// members of the class types. Intersection and union share one table, in which each row holds two
// inputs and both expected results. The member test carries a single rectangle through a chain of
// changes, so each step depends on the one before it.
struct RectCase {
    const char* name;
    RECT a, b;
    BOOL intersects;
    RECT intersection;
    RECT uni;
};

TEST(Geometry, IntersectAndUnionFollowThePlatform) {
    const RectCase cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}, {0, 0, 15, 15}},
        {"touching edges do not intersect", {0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {}, {0, 0, 20, 10}},
        {"an empty rectangle takes no part", {0, 0, 10, 10}, {50, 50, 50, 60}, FALSE, {}, {0, 0, 10, 10}},
        {"contained", {0, 0, 10, 10}, {2, 3, 4, 5}, TRUE, {2, 3, 4, 5}, {0, 0, 10, 10}},
    };
    for (const RectCase& c : cases) {
        // The output starts with other values, so the cases without an intersection prove that it
        // is cleared.
        RECT r{1, 2, 3, 4};
        EXPECT_EQ(IntersectRect(&r, &c.a, &c.b), c.intersects) << c.name;
        EXPECT_EQ(r, c.intersection) << c.name;
        RECT u{};
        EXPECT_TRUE(UnionRect(&u, &c.a, &c.b)) << c.name;
        EXPECT_EQ(u, c.uni) << c.name;
    }
    // Both inputs are empty, one at the origin and one elsewhere; the union fails and zeroes its
    // output.
    RECT e1{}, e2{5, 5, 5, 5}, out{1, 1, 2, 2};
    EXPECT_FALSE(UnionRect(&out, &e1, &e2));
    EXPECT_EQ(out, RECT{});
    EXPECT_FALSE(IntersectRect(nullptr, &e1, &e2));
}

TEST(Geometry, PointsInsideAreHalfOpen) {
    const CRect r(10, 20, 30, 40);
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_TRUE(r.PtInRect(CPoint(29, 39)));
    EXPECT_FALSE(r.PtInRect(CPoint(30, 39)));
    EXPECT_FALSE(r.PtInRect(CPoint(29, 40)));
    EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    // A left edge beyond the right one also counts as empty.
    EXPECT_TRUE(CRect(9, 5, 5, 9).IsRectEmpty());
}

TEST(Geometry, RectangleMembers) {
    // The corners are given in swapped order; normalizing sorts each axis.
    CRect r(30, 40, 10, 20);
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(10, 20, 30, 40));
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.CenterPoint(), CPoint(20, 30));
    r.InflateRect(2, 3);
    EXPECT_EQ(r, CRect(8, 17, 32, 43));
    // Each side has its own amount: 8 + 1, 17 + 2, 32 - 3 and 43 - 4.
    r.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(9, 19, 29, 39));
    r.OffsetRect(CPoint(-9, -19));
    EXPECT_EQ(r, CRect(0, 0, 20, 20));
    EXPECT_EQ(r + CPoint(1, 1), CRect(1, 1, 21, 21));
    EXPECT_EQ(r & CRect(10, 10, 40, 40), CRect(10, 10, 20, 20));
    EXPECT_EQ(r | CRect(10, 10, 40, 40), CRect(0, 0, 40, 40));
    EXPECT_EQ(CPoint(5, 7) - CPoint(2, 3), CSize(3, 4));
    // The low half 0xFFFE is x = -2 and the high half is y = 5.
    EXPECT_EQ(CPoint(0x0005FFFE), CPoint(-2, 5));  // signed halves of a message parameter
    r.MoveToXY(100, 200);
    EXPECT_EQ(r, CRect(100, 200, 120, 220));
}

TEST(Geometry, SubtractRectNeedsAWholeSideCovered) {
    const RECT a{0, 0, 10, 10};
    // The first strip spans the full width and cuts y = 0 to 4 away. The second touches no side,
    // and as the rest would not be a rectangle, the input comes back whole.
    const RECT top{-1, -1, 11, 4}, middle{3, 3, 6, 6};
    RECT out{};
    EXPECT_TRUE(SubtractRect(&out, &a, &top));
    EXPECT_EQ(out, (RECT{0, 4, 10, 10}));
    EXPECT_TRUE(SubtractRect(&out, &a, &middle));
    EXPECT_EQ(out, a);
    const RECT all{-5, -5, 20, 20};
    EXPECT_FALSE(SubtractRect(&out, &a, &all));
}

}  // namespace
