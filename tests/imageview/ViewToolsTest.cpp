// The view's modes through a fake host: what each press, drag and release changes, how many undo steps it
// takes, the selection frame and the crop, the object records' protocol, the object commands and the tool
// values.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "imageview/ViewDrawing.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"
#include "tests/imageview/ViewToolsFake.h"

namespace {

// Drives the view's tools through FakeView, whose gestures take picture points and turn them into
// window points, so the same coordinates serve at any zoom. The tools answer by committing a
// picture, recording an object step, scrolling or sending an event, and the tests read these back
// from the fake. Objects put straight into the layer record no step, which lets a test set up its
// scene with the step count untouched. The last group paints the overlay on a white image and
// reads it in window pixels.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kRed = 0xFFFF0000;

// Object colours keep red in the low byte, so 0xFF0000 is blue, while pixel values such as kRed
// are ARGB. The merge test relies on this when it expects 0xFF0000FF.
std::unique_ptr<CViewObject> Box(QRectF rect) {
    ShapeRecord s;
    s.color = 0xFF0000;  // blue
    return CViewObject::MakeShape(s, rect);
}

// Every pixel of the two pictures, compared.
bool SamePixels(const CImageBuffer& a, const CImageBuffer& b) {
    // The sizes must agree first, because the comparison below reads as many bytes from b as a
    // has.
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) {
        return false;
    }
    return std::equal(a.GetBits(), a.GetBits() + a.GetByteCount(), b.GetBits());
}

TEST(ViewToolsTest, PencilDrawsOneStepAtEveryZoom) {
    for (double scale : {1.0, 2.0, 0.5}) {
        FakeView view(40, 20);
        // The offset differs in x and y, so a tool that confused window points with picture points
        // would draw in the wrong place even at scale 1.
        view.transform = {scale, 10, 5};
        view.SetDrawColor(kRed);
        view.SetToolValue1(3);
        view.SetDrawTool1(0);
        view.Drag({5, 10}, {35, 10});
        EXPECT_EQ(view.StepCount(), 1) << scale;
        EXPECT_EQ(view.picture.GetPixel(20, 10), kRed) << scale;
        // Eight pixels above the stroke, and on the next line three past its end at x 35, the
        // paper must stay white.
        EXPECT_EQ(view.picture.GetPixel(20, 2), kWhite) << scale;
        EXPECT_EQ(view.picture.GetPixel(38, 10), kWhite) << scale;
    }
}

TEST(ViewToolsTest, EscapeCancelsAStrokeAndLeavesNoStep) {
    const int modes[] = {1, 2, 3, 11};
    for (int mode : modes) {
        FakeView view(40, 20);
        view.SetDrawColor(kRed);
        view.mode = mode;
        view.Press({5, 10});
        view.MoveTo({20, 10});
        EXPECT_TRUE(view.ToolsForTest().IsDragging());
        EXPECT_TRUE(view.ToolsForTest().KeyDown(view, VK_ESCAPE));
        // The button is still down when Esc cancels, so its release arrives afterwards and must
        // neither finish the stroke nor record a step.
        view.Release({30, 10});
        EXPECT_EQ(view.StepCount(), 0) << mode;
        EXPECT_EQ(view.picture.GetPixel(20, 10), kWhite) << mode;
    }
}

TEST(ViewToolsTest, EraserPaintsTheOpenedPictureBack) {
    FakeView view(40, 40, 0xFF00FF00);
    // Fills only the current picture. The opened one keeps the green from the constructor, so the
    // colour under the stroke tells where the pixel came from.
    view.picture.Fill(kRed);
    view.SetToolValue1(2);  // 8 pixels wide
    view.SetDrawTool3(-1);
    view.Drag({20, 2}, {20, 38});
    EXPECT_EQ(view.StepCount(), 1);
    EXPECT_EQ(view.picture.GetPixel(20, 20), 0xFF00FF00u);
    // The stroke runs down x 20 and is 8 wide, so x 5 lies well clear of it.
    EXPECT_EQ(view.picture.GetPixel(5, 20), kRed);
}

TEST(ViewToolsTest, BrushKindsAreKeptAndMinusOneKeepsTheLast) {
    FakeView view;
    view.SetDrawTool2(3);
    EXPECT_EQ(view.GetDrawTool2Kind(), 3);
    // Minus one enters the tool again without choosing a kind.
    view.SetDrawTool2(-1);
    EXPECT_EQ(view.GetDrawTool2Kind(), 3);
    EXPECT_EQ(view.mode, 2);
    // With white paper each channel works out simply: 255 * 0 / 255 is 0 for red and green, 255 *
    // 255 / 255 is 255 for blue.
    view.SetDrawColor(0xFF0000FF);
    view.Drag({2, 15}, {38, 15});
    EXPECT_EQ(view.StepCount(), 1);
    // The highlighter multiplies white by blue.
    EXPECT_EQ(view.picture.GetPixel(20, 15), 0xFF0000FFu);
}

TEST(ViewToolsTest, FloodFillFillsTheRegionUnderTheClick) {
    FakeView view(30, 30);
    // A black wall one pixel wide from top to bottom splits the picture, so the fill has a border
    // it must not cross.
    for (int y = 0; y < 30; ++y) {
        view.picture.SetPixel(15, y, 0xFF000000);
    }
    view.SetDrawColor(kRed);
    // Only switches the mode; the filling waits for the click.
    view.DrawCommandA();
    EXPECT_EQ(view.mode, 10);
    view.Click({4, 4});
    EXPECT_EQ(view.StepCount(), 1);
    // The far corner of the left part is reached, the wall keeps its colour and the right part
    // stays white.
    EXPECT_EQ(view.picture.GetPixel(14, 29), kRed);
    EXPECT_EQ(view.picture.GetPixel(15, 3), 0xFF000000u);
    EXPECT_EQ(view.picture.GetPixel(20, 3), kWhite);
    view.Click({-3, 4});  // outside the picture: nothing
    EXPECT_EQ(view.StepCount(), 1);
}

TEST(ViewToolsTest, TheDropperReportsThePixelAndChangesNothing) {
    FakeView view(10, 10);
    // Four different bytes, so the event shows their order: alpha, red, green, blue, in decimal.
    // 0x80 gives 128 and 0x10 gives 16.
    view.picture.SetPixel(3, 4, 0x80102030);
    view.mode = 12;
    view.transform = {4, 0, 0};
    // The point falls inside pixel (3, 4). Rounding to the nearest whole number would pick (4, 5)
    // instead, so the coordinates must be cut down.
    view.Click({3.5, 4.9});
    ASSERT_EQ(view.events.size(), 1u);
    EXPECT_EQ(view.events[0], std::string(ViewEvents::kColorPicked) + ":128|16|32|48");
    EXPECT_EQ(view.StepCount(), 0);
}

TEST(ViewToolsTest, APointPickReportsThePointUntilTheModeChanges) {
    FakeView view(10, 10);
    // This mode reports where the click fell, not the colour there: (6.5, 2.2) becomes 6|2.
    view.StartColorPick();
    view.Click({6.5, 2.2});
    ASSERT_EQ(view.events.size(), 1u);
    EXPECT_EQ(view.events[0], std::string(ViewEvents::kPickPoint) + ":6|2");
    view.EndDrawTool();
    view.Click({6.5, 2.2});
    // Leaving the mode ends the picking, so the second click adds no event.
    EXPECT_EQ(view.events.size(), 1u);
}

TEST(ViewToolsTest, HandDragMovesThePictureWithThePointer) {
    FakeView view;
    view.SetDrawTool0();
    view.transform = {2, 0, 0};
    view.Drag({10, 10}, {15, 8});
    // The scroll is in window pixels: 5 right and 2 up in the picture is 10 and -4 at scale 2. The
    // fake sums the calls, so the parts sent during the drag must add up to the whole way.
    EXPECT_EQ(view.scrolled, QPoint(10, -4));
    EXPECT_EQ(view.StepCount(), 0);
}

TEST(ViewToolsTest, ShapeToolDrawsByCornersOrFromTheCentre) {
    // One point that must be painted and one that must not. For number 4 the centre is (10, 10)
    // and the reach 20 each way, so (5, 5) is inside and (35, 35) is out. The ellipse has radius
    // 10 about (20, 20), which leaves (11, 11) white.
    struct Case {
        int number;
        QPoint inside;
        QPoint outside;
    };
    // Style 1 fills; a drag from (10, 10) to (30, 30).
    const Case cases[] = {
        {3, {15, 15}, {5, 5}},    // rectangle by corners: (10,10)-(30,30)
        {4, {5, 5}, {35, 35}},    // from the centre: (-10,-10)-(30,30)
        {7, {20, 20}, {11, 11}},  // ellipse by corners leaves the corners
    };
    for (const Case& c : cases) {
        FakeView view(40, 40);
        view.SetDrawColor(kRed);
        view.SetShapeTool(c.number, 1);
        view.Drag({10, 10}, {30, 30});
        EXPECT_EQ(view.StepCount(), 1) << c.number;
        EXPECT_EQ(view.picture.GetPixel(c.inside.x(), c.inside.y()), kRed) << c.number;
        EXPECT_EQ(view.picture.GetPixel(c.outside.x(), c.outside.y()), kWhite) << c.number;
    }
    // A click without a drag draws nothing.
    FakeView view(40, 40);
    view.SetShapeTool(1, -1);
    view.Click({10, 10});
    EXPECT_EQ(view.StepCount(), 0);
}

TEST(ViewToolsTest, TheFreehandShapeIsALineOrAClosedFilledOutline) {
    for (int style : {0, 1}) {
        FakeView view(40, 40);
        view.SetDrawColor(kRed);
        view.SetDrawTool4(-1);
        view.SetDrawStyle(style);
        // The path visits three corners and the release supplies the fourth, so the last point
        // must count even without a move to it.
        view.Press({5, 5});
        view.MoveTo({35, 5});
        view.MoveTo({35, 35});
        view.Release({5, 35});
        EXPECT_EQ(view.StepCount(), 1) << style;
        EXPECT_EQ(view.picture.GetPixel(30, 5), kRed) << style;
        // Filled, the inside of the closed outline; as a line, nothing there.
        EXPECT_EQ(view.picture.GetPixel(25, 20) == kRed, style == 1) << style;
    }
}

TEST(ViewToolsTest, ShapeMenuNumbersMapToKindsAndVariants) {
    // Indexed by the menu number itself, so the first row only fills place 0. Numbers 3 to 8 go in
    // pairs that share a kind, with variant 0 for drawing by corners and 2 for drawing from the
    // centre.
    const int expected[16][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 2}, {4, 0},  {4, 2},  {5, 0},
                                 {5, 2}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}};
    FakeView view;
    // A style set beforehand shows that -1 leaves it alone; further down, 0 is a real style and
    // replaces it.
    view.SetDrawStyle(2);
    for (int number = 1; number <= 15; ++number) {
        view.SetShapeTool(number, -1);
        EXPECT_EQ(view.mode, 11);
        EXPECT_EQ(view.modeKind, expected[number][0]) << number;
        EXPECT_EQ(view.modeVariant, expected[number][1]) << number;
        EXPECT_EQ(view.drawStyle, 2) << number;
    }
    view.SetShapeTool(1, 0);
    EXPECT_EQ(view.drawStyle, 0);
    view.SetDrawTool4(-1);
    EXPECT_EQ(view.mode, 11);
    EXPECT_EQ(view.modeKind, 0);
}

TEST(ViewToolsTest, ShapeObjectsAreDrawnByDraggingAndTinyDragsMakeNone) {
    FakeView view;
    view.SetObjectColor(0x00FF00);
    view.SetCornerCount(7);
    // The record read back below shows where these values go: this one to shapeType, the next to
    // filled.
    view.SetCountMode(4);
    view.SetCountValue(false);
    view.Drag({5, 5}, {25, 15});
    ASSERT_EQ(view.Layer().Count(), 1);
    EXPECT_EQ(view.StepCount(), 1);
    EXPECT_EQ(view.Layer().At(0).rect, QRectF(5, 5, 20, 10));
    ShapeRecord record;
    std::string line;
    // The shape just drawn is left selected, so its record can be asked for at once; 8 is the kind
    // of a shape object.
    ASSERT_TRUE(view.GetSelectedObject(line, 8));
    ASSERT_TRUE(ParseShapeRecord(line, record));
    EXPECT_EQ(record.shapeType, 4);
    EXPECT_EQ(record.cornerCount, 7);
    EXPECT_FALSE(record.filled);
    EXPECT_EQ(record.color, 0x00FF00u);
    // Shift makes it square.
    view.Drag({5, 5}, {25, 15}, MK_SHIFT);
    // The larger extent decides: 20 by 10 becomes 20 by 20, with the starting corner fixed.
    EXPECT_EQ(view.Layer().At(1).rect, QRectF(5, 5, 20, 20));
    // One pixel of movement is too little for an object. Neither this drag nor the click may leave
    // an object or a step behind.
    view.Drag({5, 5}, {6, 6});
    view.Click({10, 10});
    EXPECT_EQ(view.Layer().Count(), 2);
    EXPECT_EQ(view.StepCount(), 2);
}

TEST(ViewToolsTest, ObjectDragsAreOneStepAndNoneWhenTheObjectEndsWhereItBegan) {
    FakeView view(100, 100);
    view.Layer().Add(Box({10, 10, 20, 20}));
    view.Layer().Add(Box({50, 50, 20, 20}));
    // Clears the selection first, so that the click below has to do the selecting.
    view.Layer().Select(-1);
    view.EndDrawTool();
    // A click selects without a step.
    view.Click({18, 18});
    EXPECT_EQ(view.Layer().Selected(), 0);
    EXPECT_EQ(view.StepCount(), 0);
    // The object moves by the drag's difference, (20, 10), and its corner does not jump to the
    // pointer.
    view.Drag({18, 18}, {38, 28});
    EXPECT_EQ(view.Layer().At(0).rect, QRectF(30, 20, 20, 20));
    EXPECT_EQ(view.StepCount(), 1);
    // Out and back again.
    view.Press({38, 28});
    view.MoveTo({60, 25});
    // Whether a step is recorded depends on where the object ends, not on whether it moved on the
    // way.
    view.MoveTo({38, 28});
    view.Release({38, 28});
    EXPECT_EQ(view.StepCount(), 1);
    // The undo step holds the object where it was.
    view.UndoStep();
    EXPECT_EQ(view.Layer().At(0).rect, QRectF(10, 10, 20, 20));
    // A press on empty picture drops the selection.
    view.Click({90, 5});
    EXPECT_EQ(view.Layer().Selected(), -1);
}

TEST(ViewToolsTest, HandleDragsResizeTheSelectedObjectAtAnyZoom) {
    struct Case {
        double scale;
        QPointF handle;
        QPointF to;
        unsigned flags;
        QRectF expected;
    };
    // The opposite side or corner stays put. Plain drags set the size freely: the bottom right
    // corner to (70, 35) gives 60 by 25. With Shift the 2 to 1 ratio is kept: a width of 80 gives
    // a height of 40, and the top left corner pulled 20 to the right leaves 20 by 10 ending at
    // (50, 30).
    const Case cases[] = {
        {1, {50, 30}, {70, 35}, 0, {10, 10, 60, 25}},
        {3, {50, 30}, {70, 35}, 0, {10, 10, 60, 25}},
        {0.5, {10, 20}, {0, 20}, 0, {0, 10, 50, 20}},
        {1, {50, 30}, {90, 32}, MK_SHIFT, {10, 10, 80, 40}},
        {2, {10, 10}, {30, 10}, MK_SHIFT, {30, 20, 20, 10}},
    };
    for (const Case& c : cases) {
        FakeView view(100, 100);
        view.transform = {c.scale, 3, 4};
        view.Layer().Add(Box({10, 10, 40, 20}));
        view.EndDrawTool();
        // The new box is already selected when the drag starts; otherwise the press would not meet
        // a handle.
        view.Drag(c.handle, c.to, c.flags);
        EXPECT_EQ(view.Layer().At(0).rect, c.expected) << c.scale << " " << c.to.x();
        EXPECT_EQ(view.StepCount(), 1);
        // Esc during a handle drag puts it back and leaves no step.
        view.Press(c.expected.bottomRight());
        view.MoveTo(c.expected.bottomRight() + QPointF(15, 15));
        // Pressed while the handle is still held. The rectangle must return to the result of the
        // first drag, whose step is the only one.
        view.ToolsForTest().KeyDown(view, VK_ESCAPE);
        EXPECT_EQ(view.Layer().At(0).rect, c.expected);
        EXPECT_EQ(view.StepCount(), 1);
    }
}

TEST(ViewToolsTest, KeysAndTheDoubleClickOfTheObjectMode) {
    FakeView view(100, 100);
    view.Layer().Add(Box({10, 10, 20, 20}));
    view.EndDrawTool();
    // Each arrow key moves the object by one pixel and records a step of its own.
    EXPECT_TRUE(view.ToolsForTest().KeyDown(view, VK_RIGHT));
    EXPECT_TRUE(view.ToolsForTest().KeyDown(view, VK_UP));
    EXPECT_EQ(view.Layer().At(0).rect.topLeft(), QPointF(11, 9));
    EXPECT_EQ(view.StepCount(), 2);
    // These keys only send an event and leave the layer as it is; the receiver of the event
    // carries out the command.
    for (unsigned vk : {VK_DELETE, VK_PRIOR, VK_NEXT}) {
        EXPECT_TRUE(view.ToolsForTest().KeyDown(view, vk));
    }
    EXPECT_TRUE(view.ToolsForTest().DoubleClick(view, {15, 15}, 0));
    // The fake joins name and argument with a colon, so an event without an argument ends in one.
    EXPECT_EQ(view.events, (std::vector<std::string>{std::string(ViewEvents::kDeleteObject) + ":",
                                                     std::string(ViewEvents::kObjectCommand3) + ":",
                                                     std::string(ViewEvents::kObjectCommand4) + ":",
                                                     std::string(ViewEvents::kObjectProperties) + ":"}));
    EXPECT_EQ(view.Layer().Count(), 1);  // the page deletes
    // A double-click on empty picture is not handled and sends nothing.
    EXPECT_FALSE(view.ToolsForTest().DoubleClick(view, {80, 80}, 0));
    // With no drag to cancel, Esc drops the selection instead.
    EXPECT_TRUE(view.ToolsForTest().KeyDown(view, VK_ESCAPE));
    EXPECT_FALSE(view.HasSelectedObject());
}

TEST(ViewToolsTest, TextAndPictureObjectsArePlacedByAClick) {
    FakeView view(200, 100);
    view.mode = 6;
    view.Click({20, 30});
    ASSERT_EQ(view.Layer().Count(), 1);
    EXPECT_EQ(view.StepCount(), 1);
    // Placing a text returns the view to the object mode with the new object selected, so the next
    // click does not place another.
    EXPECT_EQ(view.mode, 5);
    EXPECT_EQ(view.GetSelectedObjectKind(), 2);
    EXPECT_EQ(view.Layer().At(0).rect.topLeft(), QPointF(20, 30));
    std::string record, defaults;
    view.GetSelectedObject(record, 2);
    view.GetDefaultStyleText(defaults, 0);
    EXPECT_EQ(record, defaults);

    // With an empty clipboard there is nothing to place: no object appears, and the mode stays so
    // that the click can be tried again.
    QGuiApplication::clipboard()->clear();
    view.mode = 7;
    view.Click({5, 5});
    EXPECT_EQ(view.Layer().Count(), 1);
    EXPECT_EQ(view.mode, 7);
    // Twice as wide as the picture, so it is halved to 200 by 25. The fit concerns size only:
    // placed at x 5, it still reaches 5 past the right edge.
    CImageBuffer pasted(400, 50);
    pasted.Fill(kRed);
    ASSERT_TRUE(pasted.CopyToClipboard(nullptr));
    view.Click({5, 5});
    ASSERT_EQ(view.Layer().Count(), 2);
    EXPECT_EQ(view.StepCount(), 2);
    EXPECT_EQ(view.GetSelectedObjectKind(), 1);
    // Reduced to fit the picture.
    EXPECT_EQ(view.Layer().At(1).rect, QRectF(5, 5, 200, 25));
}

TEST(ViewToolsTest, TheSelectionFrameIsDrawnConstrainedAndCropped) {
    FakeView view(100, 80);
    view.Layer().Add(Box({30, 30, 10, 10}));
    view.mode = 4;
    view.Drag({10, 20}, {60.4, 50.6});
    CRect rect;
    ASSERT_TRUE(view.GetCropRect(rect));
    // The frame snaps to whole pixels by rounding: 60.4 becomes 60 and 50.6 becomes 51. Right and
    // bottom are the first pixels outside, hence the size of 50 by 31 below.
    EXPECT_EQ(rect, CRect(10, 20, 60, 51));
    CSize size;
    ASSERT_TRUE(view.GetSelectionSize(size));
    EXPECT_EQ(size, CSize(50, 31));
    // The frame is not part of the document, so drawing it costs no undo step.
    EXPECT_EQ(view.StepCount(), 0);
    // A drag inside moves the frame, up to the picture's edges.
    view.Drag({30, 30}, {200, 200});
    ASSERT_TRUE(view.GetCropRect(rect));
    // Stopped at the edges with its size kept: 100 - 50 gives left 50 and 80 - 31 gives top 49.
    EXPECT_EQ(rect, CRect(50, 49, 100, 80));
    // A new frame dragged off the picture stops at its edge.
    view.ClearSelection(false);
    // The old frame had to be cleared first: this press lies inside it and would have moved it.
    view.Drag({90, 70}, {150, 120});
    ASSERT_TRUE(view.GetCropRect(rect));
    EXPECT_EQ(rect, CRect(90, 70, 100, 80));

    view.Drag({20, 10}, {70, 60});
    view.Crop();
    EXPECT_EQ(view.StepCount(), 1);
    EXPECT_EQ(view.picture.GetWidth(), 50);
    EXPECT_EQ(view.picture.GetHeight(), 50);
    // Objects shift by the frame's corner so that they stay over the same picture content: (30 -
    // 20, 30 - 10) is (10, 20).
    EXPECT_EQ(view.Layer().At(0).rect, QRectF(10, 20, 10, 10));
    EXPECT_FALSE(view.HasSelectionFrame());
    // Picture and objects were saved together in one step, so both must come back.
    view.UndoStep();
    EXPECT_EQ(view.picture.GetWidth(), 100);
    EXPECT_EQ(view.Layer().At(0).rect, QRectF(30, 30, 10, 10));
    // A double-click inside the frame asks for the crop.
    view.Drag({20, 10}, {70, 60});
    // The first point lies outside the frame and is not handled; the second is inside. Even then
    // only an event is sent and the picture keeps its size.
    EXPECT_FALSE(view.ToolsForTest().DoubleClick(view, {80, 70}, 0));
    EXPECT_TRUE(view.ToolsForTest().DoubleClick(view, {40, 40}, 0));
    EXPECT_EQ(view.events.back(), std::string(ViewEvents::kCrop) + ":");
    // A click outside it clears it.
    view.Click({90, 75});
    EXPECT_FALSE(view.HasSelectionFrame());
    // Frames the whole picture without any drag.
    view.SelectionCommand2();
    ASSERT_TRUE(view.GetCropRect(rect));
    EXPECT_EQ(rect, CRect(0, 0, 100, 80));
    view.ClearSelection(true);
    EXPECT_FALSE(view.HasSelectionFrame());
}

TEST(ViewToolsTest, CropPresetsConstrainTheFrame) {
    FakeView view(200, 100);
    view.SetCropPresetFlag(true);
    EXPECT_EQ(view.mode, 4);
    EXPECT_FALSE(view.HasSelectionFrame());  // free: no frame until one is drawn
    // A ratio makes the largest frame of it, centred.
    view.SetCropSize(1, 1, false, 0, 0);
    CRect rect;
    // The height limits a square to 100, and (200 - 100) / 2 puts its left edge at 50.
    ASSERT_TRUE(view.GetCropRect(rect));
    EXPECT_EQ(rect, CRect(50, 0, 150, 100));
    // A drawn frame keeps the ratio; the larger extent decides.
    view.SetCropSize(4, 3, false, 0, 0);
    // Setting the ratio has already made a frame of its own, which must go before a new one is
    // drawn.
    view.ClearSelection(false);
    view.Drag({10, 10}, {50, 20});
    ASSERT_TRUE(view.GetCropRect(rect));
    // The drag is 40 by 10. The width is the larger extent for 4 to 3, so the height becomes 30.
    EXPECT_EQ(rect, CRect(10, 10, 50, 40));
    // A handle keeps it too.
    view.Drag({50, 40}, {90, 45});
    ASSERT_TRUE(view.GetCropRect(rect));
    // Multiplied crosswise to test the ratio in whole numbers: a frame 80 by 60 gives 240 on both
    // sides.
    EXPECT_EQ(rect.Width() * 3, rect.Height() * 4);
    // A fixed size starts where the preset says and moves as a whole.
    view.SetCropSize(30, 20, true, 5, 6);
    ASSERT_TRUE(view.GetCropRect(rect));
    EXPECT_EQ(rect, CRect(5, 6, 35, 26));
    // Asks for 180 to the right, but the frame stops at 200 - 30 = 170. The pointer's y does not
    // change, so neither does the top.
    view.Drag({20, 16}, {200, 16});
    ASSERT_TRUE(view.GetCropRect(rect));
    EXPECT_EQ(rect, CRect(170, 6, 200, 26));
    view.Drag({35, 26}, {60, 60});  // no handles: a press outside places it afresh
    ASSERT_TRUE(view.GetCropRect(rect));
    EXPECT_EQ(rect.Width(), 30);
    EXPECT_EQ(rect.Height(), 20);
}

TEST(ViewToolsTest, RecordProtocolOfTheSelectedObject) {
    FakeView view(300, 200);
    std::string record;
    EXPECT_FALSE(view.GetSelectedObject(record, 2));
    view.GetDefaultStyleText(record, 0);
    view.BeginNewTextObject(record);
    EXPECT_EQ(view.StepCount(), 0);
    // An object still being edited does not count as selected, although GetSelectedObject further
    // down does return its record.
    EXPECT_FALSE(view.HasSelectedObject());
    // The dialog's live preview reaches the object being edited.
    TextRecord text;
    ParseTextRecord(record, text);
    // The comma and the quotes must survive the way through the view, since records separate their
    // fields with commas.
    text.text = "Hello, \"world\"";
    view.UpdateSelectedObject(2, BuildTextRecord(text));
    std::string shown;
    ASSERT_TRUE(view.GetSelectedObject(shown, 2));
    EXPECT_EQ(shown, BuildTextRecord(text));
    view.CommitNewObject(shown);
    EXPECT_EQ(view.StepCount(), 1);
    ASSERT_TRUE(view.HasSelectedObject());
    EXPECT_EQ(view.GetSelectedObjectKind(), 2);
    // Asking for another kind than the selected object's fails and does not convert the record.
    EXPECT_FALSE(view.GetSelectedObject(record, 8));

    // Live preview and restore: no step; the commit of a changed record: one step.
    const std::string initial = shown;
    text.size = 90;
    view.UpdateSelectedObject(2, BuildTextRecord(text));
    // A preview meant for another kind is ignored, so a late call from the wrong dialog cannot
    // damage the object.
    view.UpdateSelectedObject(8, "not for this kind");
    ASSERT_TRUE(view.GetSelectedObject(shown, 2));
    EXPECT_EQ(shown, BuildTextRecord(text));
    // The dialog's order: preview freely, put the first record back, then commit. The step saved
    // by the commit then holds the object as it was before the dialog opened.
    view.UpdateSelectedObject(2, initial);
    EXPECT_EQ(view.StepCount(), 1);
    // Committing a record equal to the present one changes nothing and records nothing.
    view.SetSelectedObjectRecord(initial);
    EXPECT_EQ(view.StepCount(), 1);
    view.SetSelectedObjectRecord(BuildTextRecord(text));
    EXPECT_EQ(view.StepCount(), 2);
    // A record that cannot be read is dropped without a step.
    view.SetSelectedObjectRecord("too,few");
    EXPECT_EQ(view.StepCount(), 2);

    // A new object cancelled leaves nothing.
    view.BeginNewTextObject("");
    view.CancelNewObject();
    EXPECT_EQ(view.Layer().Count(), 1);
    EXPECT_EQ(view.StepCount(), 2);
}

TEST(ViewToolsTest, ObjectCommandsAndTheirQueries) {
    FakeView view(100, 100);
    EXPECT_FALSE(view.CanRunObjectCommand9());
    CImageBuffer small(20, 10);
    small.Fill(kRed);
    ASSERT_TRUE(view.AddPictureObject(small, 0));
    // Centred in the picture: (100 - 20) / 2 is 40 and (100 - 10) / 2 is 45.
    EXPECT_EQ(view.Layer().At(0).rect, QRectF(40, 45, 20, 10));
    view.Layer().Add(Box({0, 0, 10, 10}));
    // Selects the picture object again, now the lower of two, so it can go forward but not
    // backward.
    view.Layer().Select(0);
    // Later counts are relative to this, so the steps spent on the setup do not matter.
    const int base = view.StepCount();
    struct Case {
        bool deletable, duplicate, forward, backward;
    };
    auto queries = [&] {
        return Case{view.CanDeleteSelection(), view.CanRunObjectCommand2(), view.CanRunObjectCommand3(),
                    view.CanRunObjectCommand4()};
    };
    Case q = queries();
    EXPECT_TRUE(q.deletable && q.duplicate && q.forward && !q.backward);
    view.ObjectCommand3();
    // The selection follows the object to its new place in the order and does not stay on the
    // index.
    EXPECT_EQ(view.Layer().Selected(), 1);
    q = queries();
    EXPECT_TRUE(!q.forward && q.backward);
    view.ObjectCommand4();
    EXPECT_EQ(view.Layer().Selected(), 0);
    view.ObjectCommand2();
    ASSERT_EQ(view.Layer().Count(), 3);
    EXPECT_EQ(view.Layer().Selected(), 2);
    // The copy lies 16 pixels right and down of the original, on top of the others, and is
    // selected.
    EXPECT_EQ(view.Layer().At(2).rect, QRectF(56, 61, 20, 10));
    view.DeleteObject();
    EXPECT_EQ(view.Layer().Count(), 2);
    // Forward, backward, duplicate and delete, one step each.
    EXPECT_EQ(view.StepCount(), base + 4);
    q = queries();
    // Deleting leaves nothing selected, which turns off all four queries; command 9 needs only
    // that the layer has objects.
    EXPECT_TRUE(!q.deletable && !q.duplicate && !q.forward && !q.backward);
    EXPECT_TRUE(view.CanRunObjectCommand9());

    int overhang[4];
    view.Layer().At(1).rect = QRectF(-5, 95, 10, 10);
    view.GetObjectOverhang(overhang);
    // How far objects reach past the picture, as positive numbers: 5 at the left, first in the
    // array, and 95 + 10 - 100 = 5 at the bottom, last.
    EXPECT_EQ(std::vector<int>(overhang, overhang + 4), (std::vector<int>{5, 0, 0, 5}));
    view.GetOverhangAllowance(overhang);
    EXPECT_EQ(std::vector<int>(overhang, overhang + 4), (std::vector<int>{0, 0, 0, 0}));

    // Draws the objects into the picture and empties the layer in one step. The box half outside
    // is cut at the edge, so (2, 98) is blue.
    view.MergeObjects(false, 0xFFFFFFFF);
    EXPECT_TRUE(view.Layer().IsEmpty());
    EXPECT_EQ(view.StepCount(), base + 5);
    EXPECT_EQ(view.picture.GetPixel(50, 50), kRed);
    EXPECT_EQ(view.picture.GetPixel(2, 98), 0xFF0000FFu);
    view.UndoStep();
    EXPECT_EQ(view.Layer().Count(), 2);
    EXPECT_EQ(view.picture.GetPixel(50, 50), kWhite);
}

TEST(ViewToolsTest, DrawingCommandsAreOneStepEach) {
    FakeView view(20, 20);
    // The picture still equals the opened one, so going back to it is no change and records
    // nothing.
    view.DrawCommandB();  // nothing drawn yet
    EXPECT_EQ(view.StepCount(), 0);
    view.SetDrawColor(kRed);
    view.SetDrawTool1(0);
    view.Drag({2, 10}, {18, 10});
    // Brings the opened picture back as a new step on top of the stroke's, so the return can
    // itself be undone.
    view.DrawCommandB();
    EXPECT_EQ(view.StepCount(), 2);
    EXPECT_TRUE(SamePixels(view.picture, view.opened));
    // A grey row makes the darkest value 0x60 instead of black, so the command has something to
    // change: the row must come out black.
    for (int x = 0; x < 20; ++x) {
        view.picture.SetPixel(x, 0, 0xFF606060);
    }
    view.DrawCommandC();
    EXPECT_EQ(view.StepCount(), 3);
    EXPECT_EQ(view.picture.GetPixel(0, 0), 0xFF000000u);
}

TEST(ViewToolsTest, ToolValuesAreClampedAndLeaveTheSelectedObjectAlone) {
    FakeView view;
    view.Layer().Add(Box({1, 1, 10, 10}));
    std::string before;
    view.GetSelectedObject(before, 8);
    // Pairs a setter with the field it writes, so one loop covers all the limits. Values below,
    // inside and above a range are tried: 99 is held to 16, 3 passes unchanged.
    struct Case {
        void (CImageView::*set)(int);
        int value;
        int CViewToolValues::*field;
        int expected;
    };
    const Case cases[] = {
        {&CImageView::SetToolValue1, 0, &CViewToolValues::value1, 1},
        {&CImageView::SetToolValue1, 99, &CViewToolValues::value1, 16},
        {&CImageView::SetToolValue2, 45, &CViewToolValues::value2, 40},
        {&CImageView::SetToolValue2, -1, &CViewToolValues::value2, 0},
        {&CImageView::SetToolOpacity, 10, &CViewToolValues::opacity, 64},
        {&CImageView::SetToolOpacity, 300, &CViewToolValues::opacity, 255},
        {&CImageView::SetCornerCount, 2, &CViewToolValues::cornerCount, 3},
        {&CImageView::SetCornerCount, 13, &CViewToolValues::cornerCount, 12},
        {&CImageView::SetLineStyle, 3, &CViewToolValues::lineStyle, 3},
        {&CImageView::SetLineStyle, 50, &CViewToolValues::lineStyle, kDashStyleCount - 1},
        {&CImageView::SetPatternStyle, -4, &CViewToolValues::patternStyle, 0},
    };
    for (const Case& c : cases) {
        (view.*c.set)(c.value);
        EXPECT_EQ(view.ToolValues().*c.field, c.expected) << c.value;
    }
    // The view's own members show the value after clamping too, here from the last row that set
    // each one.
    EXPECT_EQ(view.cornerCount, 12);
    EXPECT_EQ(view.lineStyle, kDashStyleCount - 1);
    view.SetObjectColor(0x12345678);
    // Only the three colour bytes are kept; the top byte 0x12 is dropped.
    EXPECT_EQ(view.ToolValues().objectColor, 0x345678u);
    std::string after;
    view.GetSelectedObject(after, 8);
    // Tool values apply to objects made later, so the selected box's record must still be the same
    // text.
    EXPECT_EQ(after, before);
}

TEST(ViewToolsTest, TheToolQueriesFollowTheMode) {
    // The first four values set up the view; the other five are the answers expected from the tool
    // queries. Mode 8 has two rows because its kind, its flag and the second colour's switch
    // change the answers.
    struct Case {
        int mode, kind;
        bool flag, secondOn;
        bool colour, lines, second, pattern, secondValue;
    };
    const Case cases[] = {
        {0, 0, true, true, false, false, false, false, false},
        {1, 0, true, true, true, true, false, false, false},
        {2, 0, true, true, true, true, false, false, true},
        {3, 0, true, true, false, false, false, false, false},
        {5, 0, true, true, false, false, false, false, false},
        {8, 0, true, true, true, true, true, true, false},
        {8, 1, false, false, true, true, false, false, true},
        {10, 0, true, true, true, false, false, false, true},
        {11, 3, true, true, true, true, false, false, false},
        {12, 0, true, true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        FakeView view;
        view.mode = c.mode;
        view.mode8Kind = c.kind;
        view.mode8Flag = c.flag;
        view.SetSecondColorOn(c.secondOn);
        EXPECT_EQ(view.ToolUsesColor(), c.colour) << c.mode;
        EXPECT_EQ(view.ToolUsesLineOptions(), c.lines) << c.mode;
        EXPECT_EQ(view.ToolUsesSecondColor(), c.second) << c.mode;
        EXPECT_EQ(view.ToolUsesPattern(), c.pattern) << c.mode;
        EXPECT_EQ(view.ToolUsesSecondValue(), c.secondValue) << c.mode;
        // These two stay false in each of the listed modes.
        EXPECT_FALSE(view.CanUseModeZeroWithoutImage());
        EXPECT_FALSE(view.CanUseFrameCommand());
    }
}

}  // namespace

namespace {

// The overlay drawn over a white window of the given size.
QImage Overlay(const FakeView& view, QSize size) {
    // Starts out white, so any other colour in the result was put there by the overlay; the
    // picture itself is never drawn.
    QImage window(size, QImage::Format_ARGB32);
    window.fill(Qt::white);
    QPainter painter(&window);
    view.Tools().PaintOverlay(view, painter);
    return window;
}

// The width of the run of non-white pixels that starts at (x, y) going right.
int RunWidth(const QImage& image, int x, int y) {
    // Gives 0 when the first pixel is already white, which the tests use to show that nothing was
    // drawn. The run also ends at the image's right edge.
    int width = 0;
    while (x + width < image.width() && image.pixel(x + width, y) != qRgb(255, 255, 255)) {
        ++width;
    }
    return width;
}

TEST(ViewToolsOverlayTest, HandlesKeepTheirWindowSizeAtEveryZoom) {
    for (double scale : {0.5, 1.0, 4.0}) {
        FakeView view(100, 100);
        view.transform = {scale, 20, 20};
        view.Layer().Add(Box({20, 20, 40, 40}));
        view.EndDrawTool();
        const QImage overlay = Overlay(view, QSize(500, 500));
        // The top left handle is centred on the object's corner.
        const QPointF corner = view.transform.ToWindow({20, 20});
        // Half a handle up and left of the corner, so the run is read along the handle's top row.
        // The object's own edge lies lower and cannot lengthen it.
        const int top = int(corner.y() - CViewTools::kHandleSize / 2);
        const int left = int(corner.x() - CViewTools::kHandleSize / 2);
        // Accepts kHandleSize up to two pixels more, at each scale. A handle that grew with the
        // zoom would be far too wide at 4.
        EXPECT_NEAR(RunWidth(overlay, left, top), CViewTools::kHandleSize + 1, 1) << scale;
        // Far from the handles the picture shows through.
        EXPECT_EQ(overlay.pixel(int(view.transform.ToWindow({40, 40}).x()),
                                int(view.transform.ToWindow({40, 40}).y())),
                  qRgb(255, 255, 255));
    }
    // No handles outside the object mode, and none without a selection.
    FakeView view(100, 100);
    view.Layer().Add(Box({20, 20, 40, 40}));
    // Choosing a drawing tool leaves the object mode, and the box then shows no handles although
    // it is still in the layer.
    view.SetDrawTool1(0);
    EXPECT_EQ(RunWidth(Overlay(view, QSize(200, 200)), 16, 16), 0);
}

TEST(ViewToolsOverlayTest, AStrokeInProgressShowsOverThePictureAndTouchesNoPixel) {
    FakeView view(60, 40);
    view.transform = {2, 0, 0};
    view.SetDrawColor(kRed);
    view.SetToolValue1(4);
    view.SetDrawTool1(0);
    view.Press({10, 20});
    view.MoveTo({50, 20});
    // The stroke is held by the tool until the release, so the picture stays white while the
    // overlay shows it.
    EXPECT_EQ(view.picture.GetPixel(30, 20), kWhite);
    const QImage overlay = Overlay(view, QSize(120, 80));
    // Window point (60, 40) is picture point (30, 20) at scale 2, on the stroke; (60, 10) is 15
    // picture pixels above it.
    EXPECT_EQ(overlay.pixel(60, 40), qRgb(255, 0, 0));
    EXPECT_EQ(overlay.pixel(60, 10), qRgb(255, 255, 255));
    view.Release({50, 20});
    EXPECT_EQ(view.picture.GetPixel(30, 20), kRed);
    // Once the stroke is in the picture the overlay must let go of it, or it would be drawn twice.
    EXPECT_EQ(Overlay(view, QSize(120, 80)).pixel(60, 40), qRgb(255, 255, 255));
}

TEST(ViewToolsOverlayTest, TheCropOptionShadesOutsideTheFrame) {
    FakeView view(100, 100);
    // Red in the low-byte order, which is why the shade below must have more red than blue.
    view.SetCropColor(0x0000FF);
    view.mode = 4;
    view.Drag({20, 20}, {60, 60});
    EXPECT_EQ(Overlay(view, QSize(100, 100)).pixel(5, 5), qRgb(255, 255, 255));
    view.SetCropOption(true);
    const QImage shaded = Overlay(view, QSize(100, 100));
    // Checked as a tint and not as an exact colour, so the strength of the shading may change
    // without breaking the test.
    EXPECT_NE(shaded.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_GT(qRed(shaded.pixel(5, 5)), qBlue(shaded.pixel(5, 5)));
    EXPECT_EQ(shaded.pixel(40, 40), qRgb(255, 255, 255));
}

}  // namespace
