// The home page's tool bar: the centred row, hit tests, clicks (none for spacers), the looks and the tips.
#include "controls/ToolIconBar.h"

#include <gtest/gtest.h>

#include "platform/window/Dialog.h"
#include "platform/window/Messages.h"
#include "platform/window/Testing.h"

#include <QApplication>
#include <QLabel>

#include <memory>

namespace {

// Drives a CToolIconBar inside a shown dialog with simulated mouse input and judges it by item
// rectangles, grabbed pixels, recorded events and visible tip labels. The recorder keeps event
// names and arguments in order of arrival and drops the sender. SetUp makes the host, and a test
// must call Build before it touches the bar. Build fills indices 0 to 4 with two items, a spacer
// and two more items, and the tests rely on these positions.
struct Recorder : IEventListener {
    std::vector<std::pair<std::string, std::string>> events;
    void OnEvent(CWnd*, const std::string& e, const std::string& a) override { events.emplace_back(e, a); }
};
using Events = std::vector<std::pair<std::string, std::string>>;

POINT Centre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Takes the first visible top-level QLabel as the tip, so it works only while no other such label
// is shown. Without one the result is an empty string.
QString VisibleTipText() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* label = qobject_cast<QLabel*>(w); label && label->isVisible())
            return label->text();
    return {};
}

class ToolIconBarTest : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is created, so this runs ahead of
    // every SetUp.
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override {
        static const DialogTemplate t{
            .id = 9321, .style = WS_POPUP | WS_CAPTION, .cx = 320, .cy = 60, .controls = {}};
        host = std::make_unique<CDialog>(t);
        ASSERT_TRUE(host->CreateIndirect(t, nullptr));
        // The widest bar here is 460 and starts at x = 10, so it ends at 470. That leaves (490,
        // 80) outside the bar as a place to park the pointer.
        host->SetWindowPos(nullptr, 0, 0, 500, 90, SWP_NOZORDER);
        host->ShowWindow(SW_SHOW);
    }
    // May run more than once in a test: the assignment destroys the previous bar, while the host
    // and the events recorded so far stay. A failed Create leaves only this function, not the
    // calling test.
    void Build(int width) {
        bar = std::make_unique<CToolIconBar>();
        ASSERT_TRUE(bar->Create(CToolIconBar::kClassName, CToolIconBar::kClassName, WS_CHILD | WS_VISIBLE,
                                RECT{10, 10, 10 + width, 62}, host.get(), 99992));
        bar->SetListener(&recorder);
        CImageBuffer picture(24, 24);
        picture.Fill(0xFF2060C0);
        CImageBuffer hotPicture(24, 24);
        hotPicture.Fill(0xFFE07020);
        bar->AddItem("Options", &picture, &hotPicture, "Options", "Choose how the program works");
        bar->AddItem("Language", &picture, &hotPicture, "Language", "Choose the language");
        bar->AddSpacer(15, 30);
        bar->AddItem("Guide", &picture, &hotPicture, "Guide", "Open the guide");
        // Differs from the other items on purpose: it has no hot picture and an empty description.
        bar->AddItem("Service", &picture, nullptr, "Service", "");
        bar->FinishItems();
        wintest::RunUntilIdle();
    }
    void TearDown() override {
        // The bar is a child of the host and reports to the recorder, so it goes first, while both
        // still exist.
        bar.reset();
        host->DestroyWindow();
        wintest::RunUntilIdle();
    }
    // Pending work is finished before the grab, so the pixel reflects the latest input. The point
    // is relative to the bar, not to the host.
    QColor PixelAt(POINT p) {
        wintest::RunUntilIdle();
        return wintest::Grab(bar.get()).pixelColor(p.x, p.y);
    }

    std::unique_ptr<CDialog> host;
    std::unique_ptr<CToolIconBar> bar;
    Recorder recorder;
};

TEST_F(ToolIconBarTest, ItemsLieSideBySideCentredInTheBar) {
    for (int width : {460, 300}) {
        SCOPED_TRACE(width);
        Build(width);
        ASSERT_EQ(bar->GetItemCount(), 5);
        RECT client;
        bar->GetClientRect(&client);
        for (int i = 0; i < bar->GetItemCount(); ++i) {
            const CToolIconBar::Item& item = bar->GetItem(i);
            // An item's rectangle may be larger than the size it asks for, but not smaller.
            EXPECT_GE(item.rect.right - item.rect.left, item.width) << i;
            EXPECT_GE(item.rect.bottom - item.rect.top, item.height) << i;
            EXPECT_GE(item.rect.top, 0);
            EXPECT_LE(item.rect.bottom, client.bottom);
            if (i > 0) {
                EXPECT_EQ(item.rect.left, bar->GetItem(i - 1).rect.right) << i;
            }
        }
        EXPECT_EQ(bar->GetItem(2).rect.right - bar->GetItem(2).rect.left, 15) << "the spacer keeps its width";
        const int leftGap = bar->GetItem(0).rect.left;
        const int rightGap = client.right - bar->GetItem(4).rect.right;
        // An odd remainder cannot be halved: 7 spare pixels would give gaps of 3 and 4, hence the
        // tolerance of 1.
        EXPECT_LE(std::abs(leftGap - rightGap), 1);
        EXPECT_GT(leftGap, 0);
    }
}

TEST_F(ToolIconBarTest, HitTestsFindItemsButNeverTheSpacerOrTheSpaceAround) {
    Build(460);
    const RECT first = bar->GetItem(0).rect;
    const RECT last = bar->GetItem(4).rect;
    struct Case {
        POINT point;
        int index;
    };
    // Left and top edges belong to an item, the right edge does not: first.left hits item 0, while
    // last.right gives -1. Index 2 is the spacer, a miss even at its centre.
    const Case cases[] = {
        {Centre(bar->GetItem(0).rect), 0},          {Centre(bar->GetItem(1).rect), 1},
        {Centre(bar->GetItem(2).rect), -1},         {Centre(bar->GetItem(3).rect), 3},
        {Centre(bar->GetItem(4).rect), 4},          {POINT{first.left, first.top}, 0},
        {POINT{first.left - 1, first.top + 5}, -1}, {POINT{last.right, last.top + 5}, -1},
        {POINT{first.left + 5, first.top - 1}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bar->HitTest(c.point), c.index) << c.point.x << "," << c.point.y;
}

TEST_F(ToolIconBarTest, AClickReportsTheItemsCommandAndNothingElseDoes) {
    Build(460);
    for (int i : {0, 1, 2, 3, 4})
        wintest::Click(bar.get(), Centre(bar->GetItem(i).rect));
    // Five clicks give four events, since the spacer adds none. The event name is the first
    // argument given to AddItem, and the argument stays empty.
    EXPECT_EQ(recorder.events, (Events{{"Options", ""}, {"Language", ""}, {"Guide", ""}, {"Service", ""}}));
    recorder.events.clear();
    // Pressed on one item and released on another, or outside the bar's items: no report.
    wintest::MouseDown(bar.get(), Centre(bar->GetItem(0).rect));
    wintest::MouseMove(bar.get(), Centre(bar->GetItem(1).rect));
    wintest::MouseUp(bar.get(), Centre(bar->GetItem(1).rect));
    wintest::Click(bar.get(), POINT{2, 2});
    EXPECT_TRUE(recorder.events.empty());
    // A bar that kept the mouse capture after the button went up would go on receiving input meant
    // for other windows.
    EXPECT_NE(GetCapture(), bar.get());
}

TEST_F(ToolIconBarTest, HoveredAndPressedItemsLookDifferentFromRestingOnes) {
    Build(460);
    const RECT r = bar->GetItem(3).rect;
    const POINT face{r.left + 3, r.top + 15};  // beside the picture, above the caption
    const POINT picture{Centre(r).x, r.top + 15};
    // Read before this test moves the pointer, as the baseline for the hot and pressed looks and
    // for the return to rest.
    const QColor resting = PixelAt(face);
    EXPECT_EQ(PixelAt(picture), QColor(0x20, 0x60, 0xC0));
    wintest::MouseMove(bar.get(), Centre(r));
    const QColor hot = PixelAt(face);
    EXPECT_NE(hot, resting);
    EXPECT_EQ(PixelAt(picture), QColor(0xE0, 0x70, 0x20)) << "the hot picture";
    wintest::MouseDown(bar.get(), Centre(r));
    const QColor pressed = PixelAt(face);
    EXPECT_NE(pressed, hot);
    EXPECT_NE(pressed, resting);
    wintest::MouseUp(bar.get(), Centre(r));
    wintest::MouseMove(host.get(), POINT{490, 80});
    // Polled up to a limit instead of read once, because the resting look need not be back as soon
    // as the pointer has moved.
    EXPECT_TRUE(wintest::RunUntil([&] { return PixelAt(face) == resting; }, 1000));
    // Without a hot picture the picture stays.
    wintest::MouseMove(bar.get(), Centre(bar->GetItem(4).rect));
    EXPECT_EQ(PixelAt(POINT{Centre(bar->GetItem(4).rect).x, bar->GetItem(4).rect.top + 15}),
              QColor(0x20, 0x60, 0xC0));
}

TEST_F(ToolIconBarTest, AnItemsDescriptionIsItsTip) {
    Build(460);
    wintest::MouseMove(host.get(), POINT{490, 80});
    wintest::RunUntilIdle();  // the pointer's own leave and enter settle first
    wintest::MouseMove(bar.get(), Centre(bar->GetItem(1).rect));
    // The awaited text is the item's description, not its caption "Language".
    EXPECT_TRUE(wintest::RunUntil([] { return VisibleTipText() == "Choose the language"; }, 2500));
    wintest::MouseMove(host.get(), POINT{490, 80});
    EXPECT_TRUE(wintest::RunUntil([] { return VisibleTipText().isEmpty(); }, 1500));
}

}  // namespace
