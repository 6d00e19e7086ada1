// Painting: owner-drawn controls, OnPaint through CPaintDC with its erase, and client DCs.
#include "WindowTestSupport.h"

#include "platform/window/Paint.h"

#include <QImage>
#include <QWidget>

namespace {

using WindowPaintTest = WindowTest;

// Writes what a failed check saw, for a person to look at.
void SaveForLooking(const QImage& image, const std::string& name) {
    // The picture lands one directory above ORVENLY_BIN_DIR, and a later failure with the same
    // name overwrites it.
    image.save(QString::fromStdString(std::string(ORVENLY_BIN_DIR) + "/../" + name + ".png"));
}

// Logs the state passed to each draw and also shows it as a colour, blue when selected and red
// otherwise, so a test can check the state and the pixels against each other.
class CSwatchButton : public CButton {
public:
    std::vector<UINT> states;
    void DrawItem(LPDRAWITEMSTRUCT item) override {
        states.push_back(item->itemState);
        // The DC belongs to whoever sent the draw request; it is used here and not released.
        CDC* dc = CDC::FromHandle(item->hDC);
        dc->FillSolidRect(&item->rcItem, (item->itemState & ODS_SELECTED) ? RGB(0, 0, 255) : RGB(255, 0, 0));
    }
};

TEST_F(WindowPaintTest, OwnerDrawnButtonPaintsThroughItsDrawItem) {
    CWnd top;
    ASSERT_TRUE(CreateTopLevel(top, 0, 0, 200, 100));
    CSwatchButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{20, 20, 80, 60}, &top, 5));
    wintest::RunUntilIdle();
    QImage shot = wintest::Grab(&top);
    // The button covers (20, 20)-(80, 60), so (50, 40) is its centre, while (10, 10) below is on
    // the parent.
    if (shot.pixelColor(50, 40) != QColor(255, 0, 0))
        SaveForLooking(shot, "owner-drawn-button");
    EXPECT_EQ(shot.pixelColor(50, 40), QColor(255, 0, 0));
    EXPECT_NE(shot.pixelColor(10, 10), QColor(255, 0, 0));
    ASSERT_FALSE(button.states.empty());
    EXPECT_FALSE(button.states.back() & ODS_SELECTED);
    // Pressed, it is drawn selected.
    wintest::MouseDown(&button, POINT{30, 20});
    // The button is still held down here; (30, 20) in the button is the pixel (50, 40) in the
    // window.
    shot = wintest::Grab(&top);
    EXPECT_EQ(shot.pixelColor(50, 40), QColor(0, 0, 255));
    EXPECT_TRUE(button.states.back() & ODS_SELECTED);
    wintest::MouseUp(&button, POINT{30, 20});
    button.EnableWindow(FALSE);
    // The image is dropped: the grab is there to make the button draw once more, so that the last
    // logged state is the disabled one.
    wintest::Grab(&top);
    EXPECT_TRUE(button.states.back() & ODS_DISABLED);
}

// Counts paints and erases separately. OnPaint fills just the left half, so the right half keeps
// showing what the erase left there.
class CCanvas : public CWnd {
public:
    int paints = 0;
    int erases = 0;
    bool eraseMyself = false;
    RECT lastPaint{};
    void OnPaint() override {
        // Constructing the paint DC runs a pending erase before the fill below and sets rcPaint to
        // the part that was invalid.
        CPaintDC dc(this);
        ++paints;
        lastPaint = dc.m_ps.rcPaint;
        RECT r;
        GetClientRect(&r);
        dc.FillSolidRect(r.left, r.top, r.right / 2, r.bottom, RGB(0, 128, 0));
    }
    BOOL OnEraseBkgnd(CDC* dc) override {
        ++erases;
        if (!eraseMyself)
            return CWnd::OnEraseBkgnd(dc);
        RECT r;
        GetClientRect(&r);
        dc->FillSolidRect(&r, RGB(255, 255, 0));
        // TRUE reports the background as done, so the default erase does not follow.
        return TRUE;
    }
};

TEST_F(WindowPaintTest, InvalidateAsksForErasingThenPaintingAndUpdateWindowPaintsNow) {
    CCanvas canvas;
    canvas.eraseMyself = true;
    ASSERT_TRUE(CreateTopLevel(canvas, 0, 0, 100, 60));
    wintest::RunUntilIdle();
    canvas.UpdateWindow();
    // Showing the window may paint it more than once, so the later checks count from here instead
    // of from a fixed number.
    const int paintsAfterShow = canvas.paints;
    EXPECT_GE(paintsAfterShow, 1);
    QImage shot = wintest::Grab(&canvas);
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(0, 128, 0));
    // At a width of 100 the green fill ends at x = 49; x = 90 therefore shows the yellow of the
    // erase.
    EXPECT_EQ(shot.pixelColor(90, 10), QColor(255, 255, 0));
    // Without erase: paint only; with erase: WM_ERASEBKGND first.
    const int erases = canvas.erases;
    RECT part{60, 0, 100, 30};
    canvas.InvalidateRect(&part, FALSE);
    canvas.UpdateWindow();
    EXPECT_EQ(canvas.paints, paintsAfterShow + 1);
    EXPECT_EQ(canvas.erases, erases);
    // Nothing else was invalid, because UpdateWindow had already run, so rcPaint has to equal the
    // requested part exactly.
    EXPECT_EQ(canvas.lastPaint, part);
    canvas.Invalidate(TRUE);
    canvas.UpdateWindow();
    EXPECT_EQ(canvas.erases, erases + 1);
    // A validated window is not painted; an exposed one shows the image it has.
    canvas.Invalidate();
    canvas.ValidateRect(nullptr);
    // Validating withdrew the pending paint, so neither UpdateWindow nor the grab may reach
    // OnPaint after this.
    const int before = canvas.paints;
    canvas.UpdateWindow();
    wintest::Grab(&canvas);
    EXPECT_EQ(canvas.paints, before);
}

TEST_F(WindowPaintTest, ClientDcDrawsIntoTheWindowWithoutAPaintMessageAndXorUndoesItself) {
    CCanvas canvas;
    ASSERT_TRUE(CreateTopLevel(canvas, 0, 0, 100, 60));
    // The first paint is finished before the count is taken; if it came later, it would raise the
    // count and cover the focus rectangle.
    canvas.UpdateWindow();
    const int paints = canvas.paints;
    const QImage before = wintest::Grab(&canvas);
    {
        // DrawFocusRect draws by XOR, so the second block must use exactly the same rectangle to
        // take the first one off. Each DC is closed before its grab.
        CClientDC dc(&canvas);
        RECT band{10, 10, 80, 50};
        dc.DrawFocusRect(&band);
    }
    QImage during = wintest::Grab(&canvas);
    EXPECT_NE(during, before);
    {
        CClientDC dc(&canvas);
        RECT band{10, 10, 80, 50};
        dc.DrawFocusRect(&band);
    }
    EXPECT_EQ(wintest::Grab(&canvas), before);
    // The unchanged count shows that the drawing went straight into the window and not through
    // OnPaint.
    EXPECT_EQ(canvas.paints, paints);
}

}  // namespace
