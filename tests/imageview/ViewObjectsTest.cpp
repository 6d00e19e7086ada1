// The object layer: hit tests, handle drags, copies, order, turns, overhang, and where text and shapes land
// when they are drawn.
#include "imageview/ViewObjects.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "imageview/ViewTools.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/Testing.h"

namespace {

// Drawing and measuring text with Qt needs an application object. EnsureApplication runs before
// every test here, so it has to bear repeated calls.
class ViewObjectsTest : public ::testing::Test {
protected:
    void SetUp() override { wintest::EnsureApplication(); }
};

std::unique_ptr<CViewObject> Shape(QRectF rect, int type = 0, bool filled = true) {
    ShapeRecord s;
    s.shapeType = type;
    s.filled = filled;
    // The red byte is the lowest one, as in a COLORREF, while QRgb keeps red in the third byte.
    // The drawing tests expect this value back as qRgb(255, 0, 0).
    s.color = 0x0000FF;  // red
    s.secondColorOn = false;
    return CViewObject::MakeShape(s, rect);
}

// The box around every pixel that differs from `background`; empty when none does.
QRect ChangedArea(const QImage& image, QRgb background) {
    // Starts as a null rectangle, which adds nothing to a union, so the first differing pixel
    // becomes the box and later ones widen it. The comparison includes alpha, so `background` must
    // be given with its opaque alpha.
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background) {
                area |= QRect(x, y, 1, 1);
            }
        }
    }
    return area;
}

// Objects added later lie on top: (40, 40) is inside both small squares and gives 1. The disabled
// one covers everything yet never hits, so (90, 90) gives -1. The point (8, 20) is 2 outside the
// first square, which a tolerance of 3 reaches and 1 does not.
TEST_F(ViewObjectsTest, HitTestFindsTheTopmostEnabledObjectWithinTheTolerance) {
    CViewObjectLayer layer;
    layer.Add(Shape({10, 10, 40, 40}));
    layer.Add(Shape({30, 30, 40, 40}));
    layer.Add(Shape({0, 0, 100, 100}));
    layer.At(2).enabled = false;
    struct Case {
        QPointF point;
        double tolerance;
        int hit;
    };
    const Case cases[] = {
        {{20, 20}, 0, 0}, {{40, 40}, 0, 1}, {{65, 65}, 0, 1},  {{5, 5}, 0, -1},
        {{8, 20}, 3, 0},  {{8, 20}, 1, -1}, {{90, 90}, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layer.HitTest(c.point, c.tolerance), c.hit) << c.point.x() << "," << c.point.y();
    }
}

TEST_F(ViewObjectsTest, HandleDragsGiveTheNewRectangle) {
    // Spans 10 to 50 across and 10 to 30 down, with sides of 2 to 1. Handles count clockwise from
    // the top left corner: even numbers are corners, odd ones the middles of the edges.
    const QRectF start(10, 10, 40, 20);
    struct Case {
        int handle;
        QPointF delta;
        bool keepAspect;
        QRectF expected;
    };
    const Case cases[] = {
        {0, {5, 4}, false, {15, 14, 35, 16}},
        {1, {5, -6}, false, {10, 4, 40, 26}},
        {3, {10, 99}, false, {10, 10, 50, 20}},
        {4, {-50, -50}, false, {10, 10, 1, 1}},  // never smaller than a pixel
        {5, {0, 10}, false, {10, 10, 40, 30}},
        {7, {-10, 0}, false, {0, 10, 50, 20}},
        {4, {40, 2}, true, {10, 10, 80, 40}},   // the side that changed more decides
        {0, {20, 0}, true, {30, 20, 20, 10}},   // the opposite corner stays
        {5, {0, 20}, true, {-10, 10, 80, 40}},  // an edge handle keeps the centre across
        {3, {-20, 0}, true, {10, 15, 20, 10}},
    };
    for (const Case& c : cases) {
        // An edge handle ignores movement along its edge, so the 99 in the handle 3 case has no
        // effect. With the aspect kept, handle 4 moved by (40, 2) doubles the width but adds only
        // a tenth to the height, so the width wins and the height becomes 40.
        const QRectF r = CViewTools::DragHandle(start, c.handle, c.delta, c.keepAspect);
        EXPECT_EQ(r, c.expected) << "handle " << c.handle << " aspect " << c.keepAspect;
    }
}

TEST_F(ViewObjectsTest, HandlesAreFoundAtAFixedWindowSize) {
    const QRectF r(100, 100, 200, 100);
    struct Case {
        QPointF point;
        int handle;
    };
    const Case cases[] = {{{100, 100}, 0},  {{203, 98}, 1},  {{300, 100}, 2}, {{304, 150}, 3},
                          {{300, 200}, 4},  {{200, 200}, 5}, {{100, 200}, 6}, {{100, 150}, 7},
                          {{150, 150}, -1}, {{110, 100}, -1}};
    for (const Case& c : cases) {
        // The rectangle is already in window coordinates and no zoom is passed, so the reach does
        // not change with the scale. Points 3 or 4 pixels off a handle still hit it, while (110,
        // 100), 10 pixels from the corner, misses.
        EXPECT_EQ(CViewTools::HandleAt(r, c.point), c.handle) << c.point.x() << "," << c.point.y();
    }
}

TEST_F(ViewObjectsTest, ACopyIsDeepAndLeavesTheEditedObjectOut) {
    CViewObjectLayer layer;
    layer.Add(Shape({0, 0, 10, 10}));
    layer.Add(Shape({5, 5, 10, 10}));
    layer.Select(0);
    layer.SetEditing(Shape({1, 1, 2, 2}));
    CViewObjectLayer copy(layer);
    // Moves the object in the copy alone. If the two layers shared their objects, the rectangle in
    // `layer` would shift too, and a recorded step would change with later edits.
    copy.At(0).rect.translate(100, 0);
    EXPECT_EQ(layer.At(0).rect, QRectF(0, 0, 10, 10));
    EXPECT_EQ(copy.Selected(), 0);
    EXPECT_EQ(copy.Editing(), nullptr);
    EXPECT_NE(layer.Editing(), nullptr);
    // Assigning a step back ends the editing too.
    layer = copy;
    EXPECT_EQ(layer.Editing(), nullptr);
    EXPECT_EQ(layer.At(0).rect.left(), 100);
}

TEST_F(ViewObjectsTest, TheSelectionFollowsItsObjectThroughOrderChangesAndRemovals) {
    CViewObjectLayer layer;
    for (int i = 0; i < 3; ++i) {
        // The left edge (0, 1 or 2) serves as the object's name, so the checks can tell which one
        // sits at an index after a move.
        layer.Add(Shape({double(i), 0, 5, 5}));
    }
    layer.Select(0);
    EXPECT_TRUE(layer.MoveInOrder(0, 1));
    EXPECT_EQ(layer.Selected(), 1);
    EXPECT_EQ(layer.At(1).rect.left(), 0);
    // Index 2 is the top of the three, so there is no place above it and the call reports false.
    EXPECT_FALSE(layer.MoveInOrder(2, 1));
    // Removes the object below the selected one, so the selection slides from 1 to 0 and still
    // means the same object.
    layer.Remove(0);
    EXPECT_EQ(layer.Selected(), 0);
    // This time the selected object itself goes. The selection is cleared to -1 and does not jump
    // to the object that remains.
    layer.Remove(0);
    EXPECT_EQ(layer.Selected(), -1);
}

TEST_F(ViewObjectsTest, ObjectsFollowTheTurnsAndFlipsOfThePicture) {
    // On a 100 x 60 picture, an object whose centre is at (20, 10).
    struct Case {
        int op;
        QPointF centre;
    };
    const Case cases[] = {{0, {80, 10}}, {1, {20, 50}}, {2, {50, 20}}, {3, {10, 80}}};
    for (const Case& c : cases) {
        CViewObjectLayer layer;
        layer.Add(Shape({10, 5, 20, 10}));
        // The size passed is that of the picture before the turn. For op 2 the new centre is
        // (height - y, x): (60 - 10, 20) = (50, 20).
        layer.FollowPicture(c.op, 100, 60);
        EXPECT_EQ(layer.At(0).rect.center(), c.centre) << c.op;
        // The object moves with the picture but is not turned itself: its box stays 20 x 10 even
        // after a quarter turn.
        EXPECT_EQ(layer.At(0).rect.size(), QSizeF(20, 10)) << c.op;
    }
    // Four turns the same way bring it home.
    CViewObjectLayer layer;
    layer.Add(Shape({10, 5, 20, 10}));
    for (int i = 0; i < 4; ++i) {
        // Each turn swaps the sides of the picture, so the size passed alternates between 100 x 60
        // and 60 x 100. The centre goes from (20, 10) to (50, 20), (80, 50), (10, 80) and back to
        // (20, 10).
        layer.FollowPicture(2, i % 2 ? 60 : 100, i % 2 ? 100 : 60);
    }
    EXPECT_EQ(layer.At(0).rect, QRectF(10, 5, 20, 10));
}

TEST_F(ViewObjectsTest, ObjectsScaleWithAResizedPicture) {
    CViewObjectLayer layer;
    auto shape = Shape({10, 5, 20, 10});
    // Taken before the move below, which leaves `shape` empty.
    ShapeRecord s = shape->Shape();
    layer.Add(std::move(shape));
    TextRecord t;
    t.text = "Aa";
    t.size = 40;
    layer.Add(CViewObject::MakeText(t, {30, 20}));
    // The line width comes from the record's default. The expected widths further down are worked
    // out from 2, so a changed default should stop the test here.
    ASSERT_EQ(s.lineWidth, 2);

    // Twice as wide, half as high: the mean factor is 1.
    layer.Scale(2.0, 0.5);
    // The rectangle takes each factor on its own axis, while line width and font size take the
    // mean. That mean is geometric: the root of 2.0 x 0.5 is 1, where an arithmetic one would be
    // 1.25.
    EXPECT_EQ(layer.At(0).rect, QRectF(20, 2.5, 40, 5));
    EXPECT_EQ(layer.At(0).Shape().lineWidth, 2);
    EXPECT_EQ(layer.At(1).rect.topLeft(), QPointF(60, 10));
    EXPECT_EQ(layer.At(1).Text().size, 40);

    // A quarter in both directions: the text's font follows and the box fits it; a thin line stays 1.
    layer.Scale(0.25, 0.25);
    EXPECT_EQ(layer.At(0).rect, QRectF(5, 0.625, 10, 1.25));
    EXPECT_EQ(layer.At(0).Shape().lineWidth, 1);
    EXPECT_EQ(layer.At(1).rect.topLeft(), QPointF(15, 2.5));
    EXPECT_EQ(layer.At(1).Text().size, 10);
    t.size = 10;
    // The box is measured again for font size 10 and not scaled from the old one, since letter
    // sizes do not shrink in exact proportion.
    EXPECT_EQ(layer.At(1).rect.size(), MeasureText(t));
}

TEST_F(ViewObjectsTest, OverhangCountsWhatReachesBeyondEachEdge) {
    CViewObjectLayer layer;
    int out[4];
    // The array is not initialised, so this also checks that an empty layer writes all four
    // values.
    layer.Overhang(100, 50, out);
    EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{0, 0, 0, 0}));
    layer.Add(Shape({-7, 10, 20, 20}));
    layer.Add(Shape({90, -3.5, 20, 60}));
    layer.Add(Shape({-50, -50, 300, 300}));
    layer.At(2).enabled = false;
    layer.Overhang(100, 50, out);
    // The order is left, top, right, bottom, and fractions round up: 3.5 above the top gives 4,
    // and -3.5 + 60 - 50 = 6.5 below gives 7. The disabled object would reach 50 or more on each
    // side and is left out.
    EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{7, 4, 10, 7}));
}

TEST_F(ViewObjectsTest, TextLandsInItsRectangleAtScaleOneAndTwo) {
    TextRecord r;
    r.text = "Ab\nlong line";
    r.size = 20;
    r.color = 0x0000FF;
    // Outline and shadow both put ink outside the letters. The measured box has to include them,
    // or the containment checks below fail.
    r.outlineOn = true;
    r.outlineWidth = 4;
    r.shadowOn = true;
    r.shadowDx = 5;
    r.shadowDy = -4;
    r.shadowSoftness = 3;
    CViewObjectLayer layer;
    layer.Add(CViewObject::MakeText(r, {12, 9}));
    const QRectF rect = layer.At(0).rect;
    ASSERT_GT(rect.width(), 40);
    ASSERT_GT(rect.height(), 40);

    CImageBuffer picture(200, 120);
    picture.Fill(0xFFFFFFFF);
    layer.RenderInto(picture);
    const QRect scale1 = ChangedArea(picture.WrapAsQImage(), 0xFFFFFFFF);
    ASSERT_FALSE(scale1.isEmpty());
    EXPECT_TRUE(rect.toAlignedRect().contains(scale1))
        << scale1.x() << "," << scale1.y() << " " << scale1.width();
    // The text fills most of its box: it is not drawn in a corner of it.
    EXPECT_GT(scale1.width(), rect.width() * 0.8);
    EXPECT_GT(scale1.height(), rect.height() * 0.7);

    QImage window(400, 240, QImage::Format_ARGB32);
    window.fill(Qt::white);
    QPainter painter(&window);
    ViewTransform twice;
    twice.scale = 2;
    layer.Paint(painter, twice);
    // Painting has to be finished before the pixels of `window` are read.
    painter.end();
    const QRect scale2 = ChangedArea(window, qRgb(255, 255, 255));
    const QRectF rect2(rect.topLeft() * 2, rect.size() * 2);
    EXPECT_TRUE(rect2.toAlignedRect().contains(scale2));
    // Letters are drawn afresh at the larger size, so their ink is only roughly twice as large; 6
    // pixels of slack cover the rounding.
    EXPECT_NEAR(scale2.width(), scale1.width() * 2, 6);
    EXPECT_NEAR(scale2.height(), scale1.height() * 2, 6);
}

TEST_F(ViewObjectsTest, TheTextBoxFollowsTheRecord) {
    TextRecord small;
    small.size = 12;
    TextRecord large = small;
    large.size = 48;
    EXPECT_GT(MeasureText(large).width(), MeasureText(small).width() * 3);
    TextRecord two = small;
    two.text = "Text\nText";
    EXPECT_NEAR(MeasureText(two).height(), 2 * MeasureText(small).height(), 6);

    // A box resized by hand is held in the record, and the record's box gives the rectangle back.
    auto object = CViewObject::MakeText(small, {3, 4});
    // The new size differs from the natural one, so SetRect treats this as a resize and writes
    // width and height into the record.
    object->SetRect({3, 4, 150, 60});
    TextRecord held;
    ASSERT_TRUE(ParseTextRecord(object->Record(), held));
    EXPECT_TRUE(held.sizeInRecord);
    EXPECT_EQ(held.width, 150);
    EXPECT_EQ(held.height, 60);
    auto again = CViewObject::MakeText(held, {0, 0});
    EXPECT_EQ(again->rect.size(), QSizeF(150, 60));
    // A move keeps the natural box.
    auto moved = CViewObject::MakeText(small, {0, 0});
    const QSizeF size = moved->rect.size();
    // Only the position changes here. SetRect has to see that the size is the same and leave the
    // record without a held size, so that the box still follows the text.
    moved->SetRect(moved->rect.translated(10, 10));
    EXPECT_EQ(moved->rect.size(), size);
    // `held` still has sizeInRecord true from the parse above, so the parser must reset the flag
    // and not merely set it when a size is present.
    ASSERT_TRUE(ParseTextRecord(moved->Record(), held));
    EXPECT_FALSE(held.sizeInRecord);
}

TEST_F(ViewObjectsTest, TextIsAlignedAndWrappedInAHeldBox) {
    TextRecord r;
    r.text = "Hi";
    r.size = 20;
    r.sizeInRecord = true;
    r.width = 200;
    r.height = 40;
    // Low enough for the first alignment to pass. After that the ink must start more than 40
    // pixels further right each time, which puts 0, 1 and 2 at left, centre and right.
    int previous = -100;
    for (int alignment : {0, 1, 2}) {
        r.alignment = alignment;
        CViewObjectLayer layer;
        layer.Add(CViewObject::MakeText(r, {0, 0}));
        CImageBuffer picture(220, 60);
        picture.Fill(0xFFFFFFFF);
        layer.RenderInto(picture);
        const QRect ink = ChangedArea(picture.WrapAsQImage(), 0xFFFFFFFF);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GT(ink.left(), previous + 40) << alignment;
        EXPECT_LE(ink.right(), 200);
        previous = ink.left();
    }
    // Words that do not fit the width go to the next line.
    r.alignment = 0;
    r.text = "wide words wrap";
    r.width = 70;
    r.height = 100;
    CViewObjectLayer layer;
    layer.Add(CViewObject::MakeText(r, {0, 0}));
    CImageBuffer picture(100, 120);
    picture.Fill(0xFFFFFFFF);
    layer.RenderInto(picture);
    const QRect ink = ChangedArea(picture.WrapAsQImage(), 0xFFFFFFFF);
    EXPECT_LE(ink.right(), 70);
    // A single line at size 20 stays below this height, so taller ink shows that the text did wrap
    // and was not just cut off at 70.
    EXPECT_GT(ink.height(), 40);
}

TEST_F(ViewObjectsTest, ShapesFillOrOutlineTheirRectangle) {
    struct Case {
        int type;
        bool filled;
        QPoint inside;
        QRgb insideColour;
        QPoint corner;
    };
    const Case cases[] = {
        {0, true, {30, 20}, qRgb(255, 0, 0), {11, 11}},
        {0, false, {30, 20}, qRgb(255, 255, 255), {11, 11}},
        {2, true, {30, 20}, qRgb(255, 0, 0), {11, 11}},
        {4, true, {30, 20}, qRgb(255, 0, 0), {11, 11}},
    };
    for (const Case& c : cases) {
        CViewObjectLayer layer;
        layer.Add(Shape({10, 10, 40, 20}, c.type, c.filled));
        CImageBuffer picture(60, 40);
        picture.Fill(0xFFFFFFFF);
        layer.RenderInto(picture);
        const QImage image = picture.WrapAsQImage();
        EXPECT_EQ(image.pixel(c.inside), c.insideColour) << c.type;
        // The corner point lies one pixel inside the rectangle. Type 0 covers it filled or
        // outlined, while types 2 and 4 leave it white, which tells them from a plain rectangle.
        const bool cornerCovered = image.pixel(c.corner) != qRgb(255, 255, 255);
        EXPECT_EQ(cornerCovered, c.type == 0) << c.type;
        // Nothing may be painted outside the rectangle, so the outline has to lie within its edge
        // instead of being centred on it.
        EXPECT_TRUE(QRect(10, 10, 40, 20).contains(ChangedArea(image, qRgb(255, 255, 255)))) << c.type;
    }
}

}  // namespace
