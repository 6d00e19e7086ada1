// COverlayDC: drawing over a window's children, XOR that undoes itself, and input that passes through.
#include "WindowTestSupport.h"

#include "platform/draw/Gdi.h"
#include "platform/window/OverlayDC.h"
#include "platform/window/Paint.h"

#include <QImage>

namespace {

// The tests draw with COverlayDC over a parent window and its pane child, then compare grabbed
// images from before, during and after. InvertBand is the shared step: the first call puts an
// inverted band on show, and a second call cancels it, after which IsShown must be false. Clear
// covers drawing that has no such inverse. The last test checks when GetDCEx hands out an overlay
// DC and when an ordinary one.
class OverlayDCTest : public WindowTest {
protected:
    // A 300 x 200 window with a pane child at (100, 50)-(200, 150), each filled with its own colour.
    void SetUp() override {
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, RECT{20, 20, 320, 220}, nullptr, 0));
        ASSERT_TRUE(
            pane.CreateEx(0, nullptr, "pane", WS_CHILD | WS_VISIBLE, RECT{100, 50, 200, 150}, &parent, 7));
        // Work queued by creating the windows runs before the fills, so that a late paint does not
        // replace the colours the tests compare against.
        wintest::RunUntilIdle();
        Fill(&parent, RGB(255, 255, 255));
        Fill(&pane, RGB(200, 0, 0));
        wintest::RunUntilIdle();
    }
    void TearDown() override {
        // The child goes first, while its parent still exists.
        pane.DestroyWindow();
        parent.DestroyWindow();
        WindowTest::TearDown();
    }
    static void Fill(CWnd* w, COLORREF colour) {
        CClientDC dc(w);
        RECT r;
        w->GetClientRect(&r);
        dc.FillSolidRect(&r, colour);
    }
    // Inverts the band x = 150..159 over the whole height.
    void InvertBand() {
        // The DC ends with this method, yet the tests look for the band afterwards: what was drawn
        // has to outlive the DC that drew it.
        COverlayDC dc(&parent);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(dc.IsValid());
        dc.PatBlt(150, 0, 10, 200, DSTINVERT);
    }

    CWnd parent;
    RecordingWnd pane;
};

TEST_F(OverlayDCTest, XorShowsOverTheChildrenAndTwiceRestores) {
    const QImage before = wintest::Grab(&parent);
    ASSERT_EQ(QColor(before.pixel(155, 100)), QColor(200, 0, 0)) << "the pane covers the parent there";
    // copy() takes the pixels themselves, so later drawing into the window's image cannot change
    // what it is compared with.
    const QImage parentImage = parent.BackingImage().copy();

    InvertBand();
    wintest::RunUntilIdle();
    EXPECT_TRUE(COverlayDC::IsShown(&parent));
    const QImage during = wintest::Grab(&parent);
    // DSTINVERT flips each colour channel: (200, 0, 0) becomes (55, 255, 255), and the parent's
    // white becomes black.
    EXPECT_EQ(QColor(during.pixel(155, 100)), QColor(55, 255, 255)) << "inverted over the pane";
    EXPECT_EQ(QColor(during.pixel(155, 20)), QColor(0, 0, 0)) << "inverted over the parent";
    // Columns 149 and 160 lie just outside the band, so they pin its edges to 150..159.
    EXPECT_EQ(during.pixel(149, 100), before.pixel(149, 100));
    EXPECT_EQ(during.pixel(160, 100), before.pixel(160, 100));
    EXPECT_EQ(parent.BackingImage(), parentImage) << "the window's own image is untouched";

    InvertBand();
    wintest::RunUntilIdle();
    EXPECT_FALSE(COverlayDC::IsShown(&parent));
    EXPECT_EQ(wintest::Grab(&parent), before);
}

TEST_F(OverlayDCTest, ChildrenStillGetTheMouseUnderTheOverlay) {
    InvertBand();
    ASSERT_TRUE(COverlayDC::IsShown(&parent));
    // The pane starts at (100, 50), so this point is (155, 90) in the parent, inside the inverted
    // band.
    wintest::MouseDown(&pane, POINT{55, 40});
    wintest::MouseUp(&pane, POINT{55, 40});
    const std::vector<UINT> expected{WM_LBUTTONDOWN, WM_LBUTTONUP};
    EXPECT_EQ(pane.Messages(), expected);
    InvertBand();
}

TEST_F(OverlayDCTest, ClearRemovesDrawingThatWasNotUndone) {
    const QImage before = wintest::Grab(&parent);
    {
        COverlayDC dc(&parent);
        // A solid fill is not its own inverse: drawing it again would leave it in place, so Clear
        // has to take it away.
        dc.FillSolidRect(10, 10, 10, 10, RGB(0, 0, 255));
    }
    EXPECT_TRUE(COverlayDC::IsShown(&parent));
    COverlayDC::Clear(&parent);
    EXPECT_FALSE(COverlayDC::IsShown(&parent));
    wintest::RunUntilIdle();
    EXPECT_EQ(wintest::Grab(&parent), before);
}

TEST_F(OverlayDCTest, GetDCExDrawsOverChildrenUnlessTheyAreClipped) {
    struct Case {
        const char* name;
        DWORD flags;
        bool clipChildrenStyle;
        bool overChildren;
    };
    // DCX_PARENTCLIP gives the overlay even together with DCX_CLIPCHILDREN and the window's style.
    // Without it, either the flag or the style is enough to get an ordinary DC that stays off the
    // children.
    const Case cases[] = {
        {"parent clip", DCX_PARENTCLIP | DCX_CLIPCHILDREN, true, true},
        {"window without clip-children", DCX_CACHE, false, true},
        {"window with clip-children", DCX_CACHE, true, false},
        {"asked to clip children", DCX_CLIPCHILDREN, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The style is set or removed for each case, so no case inherits it from the one before.
        parent.ModifyStyle(c.clipChildrenStyle ? 0 : WS_CLIPCHILDREN,
                           c.clipChildrenStyle ? WS_CLIPCHILDREN : 0);
        CDC* dc = GetDCEx(&parent, c.flags);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(dynamic_cast<COverlayDC*>(dc) != nullptr, c.overChildren);
        parent.ReleaseDC(dc);
    }
    EXPECT_EQ(GetDCEx(nullptr, DCX_PARENTCLIP), nullptr);
}

}  // namespace
