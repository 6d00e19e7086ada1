// CThumbnailView: layout, hit tests, content size, scrolling, painting and the information tip.
#include "ThumbnailViewTestSupport.h"

#include "platform/window/Controls.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/Monitors.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <thread>

namespace {

using viewtest::ThumbnailViewTest;

// The width depends on the system, so expected column counts are computed from it. The tests of
// the horizontal layout use it for the height of the bottom bar as well.
int ScrollBarExtent() {
    return GetSystemMetrics(SM_CXVSCROLL);
}

// The expected margins are a sixth of the cell size, kept between 1 and 24: 90 gives 15, 200 would
// give 33 and is cut to 24, and 5 would give 0 and is raised to 1. Width and height are treated
// apart, as 150 x 30 shows with 24 and 5.
TEST_F(ThumbnailViewTest, MarginsFollowTheCellSize) {
    struct Case {
        int width, height;
        int marginX, marginY;
    };
    const Case cases[] = {
        {90, 90, 15, 15}, {200, 200, 24, 24}, {3, 3, 1, 1}, {5, 5, 1, 1}, {150, 30, 24, 5}, {0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // This view has no window; setting the cell size and reading the margins must work before
        // one is created.
        CThumbnailView v;
        v.SetCellSize(c.width, c.height);
        EXPECT_EQ(v.GetMarginX(), c.marginX);
        EXPECT_EQ(v.GetMarginY(), c.marginY);
        // A size of 0 x 0 is raised to one pixel, so that later divisions and rectangles have
        // something to work with.
        EXPECT_GE(v.cellWidth, 1);
        EXPECT_GE(v.cellHeight, 1);
    }
    CThumbnailView same;
    // A height of -1 means a square cell, with the height taken from the width.
    same.SetCellSize(120, -1);
    EXPECT_EQ(same.cellHeight, 120);
}

TEST_F(ThumbnailViewTest, ColumnsLeaveRoomForTheScrollBarAndCaptionsJoinThePitch) {
    MakeView(400, 300, true);
    Fill(2);
    ASSERT_GT(view.GetCaptionHeight(), 0);
    EXPECT_EQ(view.GetPitchX(), 105);
    EXPECT_EQ(view.GetPitchY(), 105 + view.GetCaptionHeight());
    // Room for the vertical bar is set aside even when none is shown, as with these two items. The
    // number of columns thus does not change when the bar comes or goes.
    EXPECT_EQ(view.GetColumns(), (400 - ScrollBarExtent()) / 105);
    // The rows get the full height, since this layout has no bar at the bottom.
    EXPECT_EQ(view.GetRows(), 300 / view.GetPitchY());
    // A window too narrow for one cell still has one column.
    view.SetCellSize(500, 500);
    EXPECT_EQ(view.GetColumns(), 1);
    EXPECT_EQ(view.GetRows(), 1);
}

// A cell includes its left and top edge and excludes the right and bottom one: 15 and 104 hit cell
// 0, while 14 and 105 miss. The point (20, -90) lies exactly one pitch above the top of cell 0, so
// a test of the remainder alone would take it for a hit. At (225, 225) a ninth cell would start,
// but there are seven items.
TEST_F(ThumbnailViewTest, HitTestsInContentCoordinates) {
    MakeView(400, 300);
    Fill(7);
    ASSERT_EQ(view.GetColumns(), 3);
    struct Case {
        int x, y;
        int hit;
    };
    const Case cases[] = {
        {14, 50, -1},   {15, 15, 0},  {104, 104, 0}, {105, 50, -1}, {120, 15, 1},  {15, 120, 3},
        {225, 225, -1}, {15, 225, 6}, {330, 15, -1}, {-1, 20, -1},  {20, -90, -1}, {230, 104, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(view.HitTest(c.x, c.y), c.hit);
    }
    // The arguments are column, then row. Column 3 must give -1 and not run on into the next row,
    // where 0 * 3 + 3 would name item 3.
    EXPECT_EQ(view.IndexAt(3, 0), -1);
    EXPECT_EQ(view.IndexAt(0, 3), -1);
    EXPECT_EQ(view.IndexAt(-1, 0), -1);
    // Row 1 times three columns plus column 2.
    EXPECT_EQ(view.IndexAt(2, 1), 5);
}

TEST_F(ThumbnailViewTest, OnlyTheCaptionBandHitsTheCaption) {
    MakeView(400, 300, true);
    Fill(4);
    const int band = 15 + 90;  // the caption band of row 0 starts below the thumbnail
    EXPECT_EQ(view.HitTestCaption(20, band - 1), -1);
    EXPECT_EQ(view.HitTestCaption(20, band), 0);
    // The last pixel row of the band still belongs to the caption, here that of item 1, whose cell
    // starts at x 120.
    EXPECT_EQ(view.HitTestCaption(125, band + view.GetCaptionHeight() - 1), 1);
    EXPECT_EQ(view.HitTest(20, band), 0);  // the band still belongs to the cell
    // Level with the band, but in the left margin.
    EXPECT_EQ(view.HitTestCaption(5, band), -1);
}

// Content is one margin plus a pitch for each row or column. Seven items in three columns need
// three rows: 15 + 3 * 105 = 330, which is more than the window's 300 and brings the vertical bar.
// The width is 330 as well but fits into 400, so no horizontal bar appears.
TEST_F(ThumbnailViewTest, ContentSizeAndScrollBar) {
    MakeView(400, 300);
    Fill(0);
    // An empty list still has its top margin.
    EXPECT_EQ(view.GetContentHeight(), view.GetMarginY());
    EXPECT_FALSE(view.GetStyle() & WS_VSCROLL);
    for (int i = 0; i < 7; ++i)
        Append("/nowhere/more" + std::to_string(i) + ".jpg", 10, 10, 0xFF00FF00);
    // The items were added one by one, so the bars are brought up to date before the window style
    // is read.
    view.UpdateScrollBars();
    EXPECT_EQ(view.GetContentHeight(), 15 + 3 * 105);
    EXPECT_EQ(view.GetContentWidth(), 15 + 3 * 105);
    EXPECT_TRUE(view.GetStyle() & WS_VSCROLL);
    EXPECT_FALSE(view.GetStyle() & WS_HSCROLL);
}

// A line is one row pitch of 105, a page is the window height of 300, and the result is held
// between 0 and 450. Page down from 300 would reach 600 and stops at 450; page up from 100 would
// reach -200 and stops at 0. The track value matters for the two thumb codes, which take it as the
// new position.
TEST_F(ThumbnailViewTest, ScrollCodesAreClampedToTheContent) {
    MakeView(400, 300);
    Fill(20);  // 7 rows of 105: content 750, so the largest position is 450
    const int max = view.GetContentHeight() - 300;
    ASSERT_EQ(max, 450);
    struct Case {
        const char* name;
        int start;
        int code;
        int track;
        int lines;
        int expected;
    };
    const Case cases[] = {
        {"line down", 0, SB_LINEDOWN, 0, 1, 105},
        {"line up at the top", 0, SB_LINEUP, 0, 1, 0},
        {"line up", 300, SB_LINEUP, 0, 1, 195},
        {"page down", 0, SB_PAGEDOWN, 0, 1, 300},
        {"page down at the end", 300, SB_PAGEDOWN, 0, 1, 450},
        {"page up", 100, SB_PAGEUP, 0, 1, 0},
        {"track beyond the end", 0, SB_THUMBTRACK, 1000, 1, 450},
        {"track before the start", 200, SB_THUMBTRACK, -5, 1, 0},
        {"thumb position", 0, SB_THUMBPOSITION, 222, 1, 222},
        {"bottom", 0, SB_BOTTOM, 0, 1, 450},
        {"top", 300, SB_TOP, 0, 1, 0},
        {"end of scroll changes nothing", 120, SB_ENDSCROLL, 0, 1, 120},
        {"no lines count as one", 0, SB_LINEDOWN, 0, 0, 105},
        {"at most 32 lines", 0, SB_LINEDOWN, 0, 100, 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The thumb code sets the starting position directly, and the check after it makes sure
        // that the row begins where it says.
        view.ScrollVert(SB_THUMBPOSITION, c.start, 1);
        ASSERT_EQ(view.GetScrollY(), c.start);
        view.ScrollVert(c.code, c.track, c.lines);
        EXPECT_EQ(view.GetScrollY(), c.expected);
        // The position of the window's own scroll bar has to agree with the one the view keeps.
        EXPECT_EQ(view.GetScrollPos(SB_VERT), c.expected);
    }
}

// The positions build on each other: 105 after the first message, 420 after three notches down,
// 315 after one up. A page down would then reach 615 and is cut to 450.
TEST_F(ThumbnailViewTest, WheelAndScrollBarMessagesScroll) {
    MakeView(400, 300);
    Fill(20);
    const POINT centre{200, 150};
    // Less than a notch still scrolls one line.
    view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-60)), MAKELPARAM(centre.x, centre.y));
    EXPECT_EQ(view.GetScrollY(), 105);
    wintest::Wheel(&view, centre, -3);
    EXPECT_EQ(view.GetScrollY(), 420);
    wintest::Wheel(&view, centre, 1);
    EXPECT_EQ(view.GetScrollY(), 315);
    view.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    EXPECT_EQ(view.GetScrollY(), 450);
    // A resize that shows everything brings the position back.
    view.MoveWindow(20, 20, 400, 900);
    wintest::RunUntilIdle();
    EXPECT_EQ(view.GetScrollY(), 0);
    EXPECT_FALSE(view.GetStyle() & WS_VSCROLL);
}

// The view scrolls just far enough. Item 0 is brought to the window's top edge, position 15,
// without the margin above it. Item 19 is in row 6 and ends at 735, so the position becomes 735 -
// 300 = 435.
TEST_F(ThumbnailViewTest, EnsureVisibleBringsACellIn) {
    MakeView(400, 300);
    Fill(20);
    struct Case {
        const char* name;
        int start;
        int index;
        bool onlyIfHidden;
        int expected;
    };
    const Case cases[] = {
        {"above: its top at the client's top", 300, 0, false, 15},
        {"below: its bottom at the client's bottom", 0, 19, false, 6 * 105 + 105 - 300},
        {"visible and only if hidden", 10, 1, true, 10},
        {"partly visible is visible", 60, 0, true, 60},
        {"outside the list", 100, 20, false, 100},
        {"negative", 100, -1, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.ScrollVert(SB_THUMBPOSITION, c.start, 1);
        // With the second argument true, a cell that shows in part stays where it is: at position
        // 60, cell 0 still shows its rows 60 to 104. An index outside the list, 20 or -1 here,
        // changes nothing.
        view.EnsureVisible(c.index, c.onlyIfHidden);
        EXPECT_EQ(view.GetScrollY(), c.expected);
    }
    view.ScrollVert(SB_THUMBPOSITION, 300, 1);
    view.EnsureVisible(0, false);
    // Cell rectangles are in client coordinates, so a cell that was just brought to the top edge
    // starts at 0.
    EXPECT_EQ(view.GetCellRect(0).top, 0);
}

// Items run down the columns here: with two rows, item 3 is in column 1, row 1. Seven items need
// four columns, 15 + 4 * 105 = 435 pixels, so the bar is at the bottom and its height is taken
// from the room for the rows.
TEST_F(ThumbnailViewTest, HorizontalLayoutFillsColumnsAndScrollsAcross) {
    MakeView(400, 300);
    Fill(7);
    view.SetHorizontal();
    wintest::RunUntilIdle();
    ASSERT_EQ(view.GetRows(), (300 - ScrollBarExtent()) / 105);
    ASSERT_EQ(view.GetRows(), 2);
    EXPECT_EQ(view.GetColumnOf(3), 1);
    EXPECT_EQ(view.GetRowOf(3), 1);
    EXPECT_EQ(view.HitTest(120, 15), 2);
    EXPECT_EQ(view.HitTest(15, 230), -1);  // a third row does not exist
    EXPECT_EQ(view.GetContentWidth(), 15 + 4 * 105);
    EXPECT_EQ(view.GetContentHeight(), 15 + 2 * 105);
    EXPECT_TRUE(view.GetStyle() & WS_HSCROLL);
    EXPECT_FALSE(view.GetStyle() & WS_VSCROLL);
    view.ScrollHorz(SB_LINEDOWN, 0, 1);
    // One step would be 105 pixels, but just 35 of the 435 lie outside the window, so the position
    // stops there.
    EXPECT_EQ(view.GetScrollX(), view.GetContentWidth() - 400);
    // In this layout the wheel scrolls sideways.
    wintest::Wheel(&view, POINT{100, 100}, 1);
    EXPECT_EQ(view.GetScrollX(), 0);
}

// A picture is scaled down to fit, not up, and then centred. For 180 x 90 in a square of 90 the
// width decides: it becomes 90 x 45, and (90 - 45) / 2 rounds down to a top of 22. In a cell of
// 120 x 60 a square picture is limited by the height instead and becomes 60 x 60 with 30 pixels on
// either side.
TEST_F(ThumbnailViewTest, ThumbnailsFitTheCellKeepingTheirProportions) {
    struct Case {
        int cellW, cellH;
        int w, h;
        RECT expected;
    };
    const Case cases[] = {
        {90, 90, 40, 30, {25, 30, 65, 60}},    // smaller: kept
        {90, 90, 180, 90, {0, 22, 90, 67}},    // wide: 90 x 45
        {90, 90, 90, 180, {22, 0, 67, 90}},    // tall: 45 x 90
        {90, 90, 90, 90, {0, 0, 90, 90}},      // exact
        {90, 90, 0, 0, {44, 44, 45, 45}},      // an empty size counts as 1 x 1
        {120, 60, 240, 60, {0, 15, 120, 45}},  // wider than a wide cell
        {120, 60, 100, 100, {30, 0, 90, 60}},  // square in a wide cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        CThumbnailView v;
        v.SetCellSize(c.cellW, c.cellH);
        const RECT r = v.FitImageInCell(0, 0, c.w, c.h);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

// A dialog whose template names the view's class and binds its member to it, as the owners do.
class ViewHostDlg : public CDialog {
public:
    ViewHostDlg() : CDialog(kTemplate) {}
    // Binds the member to the control the template created. The number has to match the control's
    // id in the template below.
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, 1306, view); }
    CThumbnailView view;

private:
    inline static const DialogTemplate kTemplate{
        .id = 0x7A11,
        .style = WS_POPUP | WS_CAPTION,
        .caption = "thumbnails",
        .cx = 200,
        .cy = 120,
        .controls = {{CThumbnailView::kClassName, 1306, "", 5, 5, 190, 110, WS_BORDER}},
    };
};

// Esc ends a rubber band inside a dialog without closing the dialog.
TEST_F(ThumbnailViewTest, EscInADialogCancelsTheBandFirst) {
    // The fixture's own view is not used here; the one under test belongs to the dialog.
    ViewHostDlg dialog;
    model.mode = 1;
    bool stillOpen = false;
    std::vector<int> during;
    // DoModal returns only when the dialog has ended, so the steps are handed to a hook that runs
    // them while it is open.
    ScopedModalHook hook([&](const ModalRequest& r) {
        if (r.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven([&] {
            model.AttachView(&dialog.view);
            Append("/nowhere/a.jpg", 10, 10, 0xFFFF0000);
            Append("/nowhere/b.jpg", 10, 10, 0xFFFF0000);
            // Item 1 is selected first, so that there is a selection for Esc to bring back.
            dialog.view.AddToSelection(1);
            wintest::MouseDown(&dialog.view, POINT{2, 2});
            wintest::MouseMove(&dialog.view, POINT{60, 60});
            // Taken in the middle of the drag, when the band has already replaced item 1 by item
            // 0.
            dialog.view.GetSelection(during);
            // No target window is named, unlike in the tests of the plain view, because the dialog
            // has a say in Esc too and would normally close on it.
            wintest::PressKey(VK_ESCAPE);
            wintest::MouseUp(&dialog.view, POINT{60, 60});
            // Read before EndDialog, since afterwards the window is gone and the answer would be
            // no in either case.
            stillOpen = IsWindow(dialog.m_hWnd) && !dialog.view.IsRubberBandActive();
            // The fixture's model lives longer than this dialog, so the two are parted before the
            // dialog goes away.
            model.DetachView(&dialog.view);
            dialog.EndDialog(IDOK);
        });
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(during, std::vector<int>{0});
    std::vector<int> after;
    // The selection is kept by the view object: it can still be read after the model was detached
    // and the window closed.
    dialog.view.GetSelection(after);
    EXPECT_EQ(after, std::vector<int>{1});
}

TEST_F(ThumbnailViewTest, ADialogTemplateCanDeclareTheView) {
    const WindowClassInfo* info = FindWindowClass(CThumbnailView::kClassName);
    ASSERT_NE(info, nullptr);
    // Windows sends double-click messages only to windows whose class has this style. Without it
    // the second press would arrive as a plain one and the event below could not come.
    EXPECT_TRUE(info->style & CS_DBLCLKS);
    ViewHostDlg dialog;
    model.mode = 1;
    ScopedModalHook hook([&](const ModalRequest& r) {
        if (r.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven([&] {
            model.AttachView(&dialog.view);
            // The recorder has to be connected by hand, because this view belongs to the dialog
            // and not to the fixture.
            dialog.view.listener = &events;
            Append("/nowhere/a.jpg", 10, 10, 0xFFFF0000);
            wintest::DoubleClick(&dialog.view, POINT{30, 30});
            model.DetachView(&dialog.view);
            dialog.EndDialog(IDOK);
        });
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(events.Count(CThumbnailView::kItemDoubleClicked), 1);
}

QColor PixelAt(const QImage& image, POINT p) {
    return image.pixelColor(p.x, p.y);
}

// Compares the three colour channels one by one, which leaves room for rounding when colours are
// blended. Alpha is ignored.
bool Near(const QColor& a, const QColor& b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Both items have the same picture, so what differs between the cells is the selection. A tinted
// pixel comes out as an even mix with a light blue of about (128, 128, 255): red (255, 0, 0)
// becomes about (191, 64, 127) and the green background about (64, 191, 127).
TEST_F(ThumbnailViewTest, PaintsThumbnailsBackgroundsAndTheSelectionTint) {
    MakeView(400, 300);
    model.mode = 1;
    model.background = RGB(0, 255, 0);
    model.AttachView(&view);
    Append("/nowhere/red.jpg", 40, 30, 0xFFFF0000);
    Append("/nowhere/also-red.jpg", 40, 30, 0xFFFF0000);
    Select({1});
    view.Redraw();
    wintest::RunUntilIdle();
    const QImage shot = wintest::Grab(&view);
    ASSERT_FALSE(shot.isNull());
    const RECT cell0 = view.GetCellRect(0);
    const RECT cell1 = view.GetCellRect(1);
    // The picture in the middle, the model's background around it.
    EXPECT_TRUE(Near(PixelAt(shot, Centre(0)), QColor(255, 0, 0)));
    // The picture of 40 x 30 is not enlarged and starts 25 pixels from the left and 30 from the
    // top of its cell, so a point 10 pixels in shows background.
    EXPECT_TRUE(Near(PixelAt(shot, POINT{cell0.left + 10, cell0.top + 10}), QColor(0, 255, 0)));
    // The selected cell is tinted half blue over picture and background.
    EXPECT_TRUE(Near(PixelAt(shot, Centre(1)), QColor(191, 64, 127), 10));
    EXPECT_TRUE(Near(PixelAt(shot, POINT{cell1.left + 10, cell1.top + 10}), QColor(64, 191, 127), 10));
    // Between the cells the window stays white.
    EXPECT_TRUE(Near(PixelAt(shot, POINT{5, 5}), QColor(255, 255, 255)));
    wintest::GrabToPng(&view, ShotPath("thumbnail-view-paint"));
}

TEST_F(ThumbnailViewTest, ItemsWithoutAThumbnailGetNoBackground) {
    MakeView(300, 200);
    model.mode = 1;
    model.background = RGB(0, 0, 255);
    model.AttachView(&view);
    // The item exists but has no picture. Its cell has to stay white, although the model's
    // background is blue.
    model.AppendFile("/nowhere/unreadable.jpg", nullptr, false);
    view.Redraw();
    wintest::RunUntilIdle();
    const QImage shot = wintest::Grab(&view);
    EXPECT_TRUE(Near(PixelAt(shot, Centre(0)), QColor(255, 255, 255)));
}

TEST_F(ThumbnailViewTest, AViewWithoutAModelPaintsWhite) {
    // No model is attached, so painting has neither items nor a background colour to ask for.
    MakeView(200, 150);
    view.Redraw();
    wintest::RunUntilIdle();
    const QImage shot = wintest::Grab(&view);
    EXPECT_TRUE(Near(PixelAt(shot, POINT{100, 75}), QColor(255, 255, 255)));
}

// The tint is translucent, so laying it over a cell that already has it would shift the colour
// further each time. A redraw has to start again from the picture, and two of them must leave the
// pixel as it was.
TEST_F(ThumbnailViewTest, DrawRangeRedrawsACellWithoutDarkeningIt) {
    MakeView(400, 300);
    Fill(3);
    Select({0});
    view.Redraw();
    wintest::RunUntilIdle();
    const QColor before = PixelAt(wintest::Grab(&view), Centre(0));
    model.RedrawRange(0, 3);
    model.RedrawRange(0, 1);
    wintest::RunUntilIdle();
    EXPECT_TRUE(Near(PixelAt(wintest::Grab(&view), Centre(0)), before, 2));
}

// Owners may declare the view before the model: the view then outlives it and must forget it.
TEST_F(ThumbnailViewTest, AViewOutlivingItsModelForgetsIt) {
    MakeView(300, 200);
    {
        // Destroyed at the end of the block while the view is still attached to it; no DetachView
        // is called.
        CThumbnailModel shortLived;
        shortLived.mode = 1;
        shortLived.AttachView(&view);
        CImageBuffer image(10, 10);
        shortLived.AppendFile("/nowhere/a.jpg", &image, false);
        // Leaves an index behind that would point at nothing once the model is gone.
        view.AddToSelection(0);
        EXPECT_EQ(view.GetModel(), &shortLived);
    }
    EXPECT_EQ(view.GetModel(), nullptr);
    EXPECT_FALSE(view.HasItems());
    EXPECT_EQ(view.GetSelectedCount(), 0);
    view.Redraw();
    // Painting, a key that moves the selection and a right click where the cell used to be would
    // each ask the model for something. None of them may fail or send an event now.
    wintest::PressKey(VK_END, wintest::kNone, &view);
    wintest::Click(&view, POINT{30, 30}, wintest::Button::Right);
    wintest::RunUntilIdle();
    EXPECT_TRUE(events.events.empty());
}

// Drawing asked for from another thread happens on the window's own thread.
TEST_F(ThumbnailViewTest, DrawRangeFromAnotherThreadDrawsOnTheWindowsThread) {
    MakeView(400, 300);
    Fill(2);
    view.Redraw();
    wintest::RunUntilIdle();
    CImageBuffer* thumbnail = model.GetThumbnail(1);
    ASSERT_NE(thumbnail, nullptr);
    // Changes the picture in memory without telling the view, so the window keeps the old colour
    // until the cell is drawn again.
    thumbnail->Fill(0xFF00FF00);
    std::thread worker([&] { view.DrawRange(1, 1); });
    // The window's thread is blocked here and handles no messages. DrawRange must therefore hand
    // over its request and return; if it waited for the drawing to be done, the join would not
    // end.
    worker.join();
    // Nothing has been drawn yet, because the request is still waiting for the message loop that
    // runs in the next line.
    EXPECT_FALSE(Near(PixelAt(wintest::Grab(&view), Centre(1)), QColor(0, 255, 0)));
    wintest::RunUntilIdle();
    EXPECT_TRUE(Near(PixelAt(wintest::Grab(&view), Centre(1)), QColor(0, 255, 0)));
}

TEST_F(ThumbnailViewTest, CaptionsAreDrawnBelowTheThumbnails) {
    MakeView(400, 300, true);
    model.mode = 1;
    model.AttachView(&view);
    Append("/nowhere/short.jpg", 60, 40, 0xFF3366CC);
    Append("/nowhere/a rather long name that cannot fit.jpg", 90, 60, 0xFFCC6633);
    view.Redraw();
    wintest::RunUntilIdle();
    const QImage shot = wintest::Grab(&view);
    wintest::GrabToPng(&view, ShotPath("thumbnail-view-captions"));
    // Dark text pixels in the caption band of each cell, none past the cell's right edge.
    for (int i = 0; i < 2; ++i) {
        const RECT cell = view.GetCellRect(i);
        int dark = 0;
        int outside = 0;
        // The caption band lies between the thumbnail area and the bottom of the cell rectangle,
        // which includes it. The first row is skipped.
        for (int y = cell.top + view.cellHeight + 1; y < cell.bottom; ++y) {
            // Looks 8 pixels beyond the cell on both sides, so that text running over its edge is
            // found and counted apart.
            for (int x = cell.left - 8; x < cell.right + 8; ++x) {
                if (shot.pixelColor(x, y).lightness() < 128)
                    (x < cell.left || x >= cell.right ? outside : dark) += 1;
            }
        }
        // More than ten dark pixels are taken as text; the exact number depends on the font.
        EXPECT_GT(dark, 10) << i;
        EXPECT_EQ(outside, 0) << i;
    }
}

// Widths counted in characters (UTF-8 continuation bytes take no room).
int CharacterWidth(const std::string& text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The ellipsis counts towards the width. In 7 characters "aaa bbb" would fit alone but not with
// three dots, so the line falls back to "aaa...". "Sixteensquares" in 6 gives "Sixtee", and of the
// remaining eight letters three stay in front of the dots. Runs of spaces shrink to one, and an
// empty caption gives no lines at all.
TEST(WrapCaptionTest, BreaksBetweenWordsAndEndsLeftOverWordsWithAnEllipsis) {
    const struct Case {
        const char* caption;
        int width, lines;
        std::vector<std::string> expected;
    } cases[] = {
        {"Diamond", 12, 2, {"Diamond"}},
        {"Single photo, landscape", 13, 2, {"Single photo,", "landscape"}},
        // Two names that start alike stay apart; the second line keeps whole words only.
        {"Four squares", 12, 2, {"Four squares"}},
        {"Four squares with an outer border", 12, 2, {"Four squares", "with an..."}},
        {"aaa bbb ccc ddd", 7, 1, {"aaa..."}},
        // A word wider than a line goes on on the next one; on the last it is cut.
        {"Sixteensquares", 6, 2, {"Sixtee", "nsq..."}},
        {"Sixteensquares", 7, 2, {"Sixteen", "squares"}},
        {"Staircase", 4, 1, {"S..."}},
        // Characters are never split.
        {"Ünïcödé", 4, 2, {"Ünïc", "ödé"}},
        {"a   b ", 10, 2, {"a b"}},
        {"", 10, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " in " + std::to_string(c.width));
        // The measuring function is passed in, so these widths are plain character counts and do
        // not depend on a font.
        const std::vector<std::string> lines = WrapCaption(c.caption, c.width, c.lines, CharacterWidth);
        EXPECT_EQ(lines, c.expected);
    }
}

TEST_F(ThumbnailViewTest, WrappedCaptionsTakeTheirLinesAndStayClearOfTheNextCell) {
    MakeView(200, 300, true);
    view.captionLines = 2;
    // Asks for the widest cell that still leaves two columns, which the lines below test from both
    // sides: that width gives two columns and one pixel more gives one.
    view.SetCellSize(view.GetWidestCellForColumns(2), 40);
    ASSERT_EQ(view.GetColumns(), 2);
    // One pixel more and the row no longer holds two.
    const int widest = view.cellWidth;
    view.SetCellSize(widest + 1, 40);
    EXPECT_EQ(view.GetColumns(), 1);
    // Back to the two-column width, on which the rest of the test relies.
    view.SetCellSize(widest, 40);
    ASSERT_GT(view.GetCaptionHeight(), 0);
    EXPECT_EQ(view.GetPitchY(), view.GetMarginY() + 40 + view.GetCaptionHeight());

    model.mode = 1;
    model.AttachView(&view);
    const std::string name = "Wide words wrapping onto a second line and past it";
    Append("/nowhere/" + name, 40, 30, 0xFF3366CC);
    Append("/nowhere/Neighbour", 40, 30, 0xFFCC6633);
    const std::vector<std::string> lines = view.GetCaptionLines(0);
    // Stops here if the number is wrong, since both lines are indexed below.
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    // rfind with position 0 tests for a prefix. The two lines, joined by a space and without the
    // dots, must be the beginning of the name, so no word was lost or repeated at the break.
    EXPECT_EQ(name.rfind(lines[0] + " " + lines[1].substr(0, lines[1].size() - 3), 0), 0u);
    EXPECT_EQ(lines[1].substr(lines[1].size() - 3), "...");
    view.Redraw();
    wintest::RunUntilIdle();
    const QImage painted = wintest::Grab(&view);
    wintest::GrabToPng(&view, ShotPath("thumbnail-view-wrapped-captions"));
    // Text on both lines of the first cell, none in the gap that parts it from the second.
    const RECT cell = view.GetCellRect(0);
    const RECT next = view.GetCellRect(1);
    // The caption height covers both lines, so half of it is one line.
    const int lineHeight = view.GetCaptionHeight() / 2;
    // Counts the dark pixels of an area; the right and bottom bounds are not included.
    auto dark = [&](const QImage& shot, int left, int right, int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x)
                n += shot.pixelColor(x, y).lightness() < 128;
        }
        return n;
    };
    const int captionTop = cell.top + 40 + 1;
    EXPECT_GT(dark(painted, cell.left, cell.right, captionTop, captionTop + lineHeight), 10);
    EXPECT_GT(dark(painted, cell.left, cell.right, captionTop + lineHeight, cell.bottom), 10);
    // A single pixel column halfway between the cells. A caption may reach a little past its cell,
    // but text in this column would run towards the neighbour's.
    const int gap = (cell.right + next.left) / 2;
    EXPECT_EQ(dark(painted, gap, gap + 1, captionTop, cell.bottom), 0);
    // Drawing the cells again leaves the captions as they were, also where they reach past the cell.
    model.RedrawRange(0, 2);
    // Drawn twice more, because text laid over its own old pixels would get heavier at its soft
    // edges. The band has to be cleared before each drawing, also in the part outside the cell.
    model.RedrawRange(0, 2);
    wintest::RunUntilIdle();
    const QImage redrawn = wintest::Grab(&view);
    for (int y = captionTop; y < cell.bottom; ++y) {
        // Starts half a margin left of the first cell, to include text reaching past it, and runs
        // to the end of the second.
        for (int x = cell.left - view.GetMarginX() / 2; x < next.right; ++x)
            ASSERT_TRUE(Near(redrawn.pixelColor(x, y), painted.pixelColor(x, y), 8)) << x << "," << y;
    }
}

TEST_F(ThumbnailViewTest, TheTipShowsTheInformationOfTheItemUnderThePointer) {
    MakeView(400, 300);
    Fill(4);
    ASSERT_NE(view.GetTipCtrl().GetSafeHwnd(), nullptr);
    wintest::MouseMove(&view, Centre(1));
    // The tip does not come at once, so messages are run until it shows, for three seconds at the
    // longest.
    ASSERT_TRUE(wintest::RunUntil([&] { return view.GetTipCtrl().IsTipShown(); }, 3000));
    EXPECT_EQ(view.GetTipCtrl().GetTipText(), model.GetInfo(1));
    POINT cursor;
    GetCursorPos(&cursor);
    RECT tip;
    view.GetTipCtrl().GetWindowRect(&tip);
    // Cursor and window rectangle are both in screen coordinates. The tip stands 5 pixels to the
    // right of the pointer and 20 below it, clear of the arrow.
    EXPECT_EQ(tip.left, cursor.x + 5);
    EXPECT_EQ(tip.top, cursor.y + 20);
    // Onto the next item: the tip follows.
    wintest::MouseMove(&view, Centre(2));
    // Waits for the text as well, because the tip of the previous item may still be showing when
    // the pointer arrives.
    ASSERT_TRUE(wintest::RunUntil(
        [&] { return view.GetTipCtrl().IsTipShown() && view.GetTipCtrl().GetTipText() == model.GetInfo(2); },
        3000));
    // Into a gap: no tip.
    wintest::MouseMove(&view, POINT{5, 5});
    // That no tip comes can be shown only by giving it time to come.
    wintest::RunFor(800);
    EXPECT_FALSE(view.GetTipCtrl().IsTipShown());
    // With tips off none comes.
    view.showTips = false;
    // The pointer comes from a gap onto a new item, which would bring a tip if they were still on.
    wintest::MouseMove(&view, Centre(3));
    wintest::RunFor(800);
    EXPECT_FALSE(view.GetTipCtrl().IsTipShown());
}

}  // namespace
