// The home page's launcher: tile layout and hit tests, clicks and keys reporting commands, the header link,
// the effect's opacity and the description line.
#include "controls/LauncherList.h"
#include "controls/ImageButtonCtrl.h"
#include "controls/ToolIconBar.h"

#include <gtest/gtest.h>

#include "platform/window/Dialog.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"
#include "platform/window/Testing.h"

#include <cmath>
#include <memory>

namespace {

// Keeps name and argument in order of arrival. The tests compare whole lists, so a report too many
// fails as well as a missing one.
struct Recorder : IEventListener {
    std::vector<std::pair<std::string, std::string>> events;
    void OnEvent(CWnd*, const std::string& e, const std::string& a) override { events.emplace_back(e, a); }
};
using Events = std::vector<std::pair<std::string, std::string>>;

// SetUp adds the entries in this order, so the position here is the entry's index: Editor is 0,
// Layout 2, Capture 7 and Viewer 12. The click and key tests rely on that.
const char* const kCommands[] = {"Editor",  "Batch",  "Layout",  "Combine", "Gif",   "Print", "Process",
                                 "Capture", "Picker", "Convert", "Rename",  "Paper", "Viewer"};
// Has to equal the length of kCommands, since GetItem(kCount - 1) is taken as the last entry.
constexpr int kCount = 13;
// Opaque pure red at rest and opaque pure blue when hot, so one sampled pixel tells which picture
// was drawn.
constexpr std::uint32_t kPicture = 0xFFFF0000;
constexpr std::uint32_t kHotPicture = 0xFF0000FF;
constexpr char kLinkCommand[] = "HomeAddress";

// The home page swallows Enter and Esc before its dialog sees them.
class PageDlg : public CDialog {
public:
    using CDialog::CDialog;
    // TRUE marks the key as handled and keeps it from the dialog's own code. The Enter cases below
    // therefore pass only if the list gets the key in spite of this page.
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
            return TRUE;
        return CDialog::PreTranslateMessage(msg);
    }
};

// Right and bottom are exclusive, yet the halved sum stays inside a rectangle one pixel wide at
// positive coordinates: 10 to 11 gives 10.
POINT Centre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A launcher of 460 x 460 pixels on a page of 520 x 520, with thirteen entries and a header,
// already shown and idle when the test body starts.
class LauncherListTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override {
        static const DialogTemplate t{
            .id = 9331, .style = WS_POPUP | WS_CAPTION, .cx = 340, .cy = 320, .controls = {}};
        host = std::make_unique<PageDlg>(t);
        ASSERT_TRUE(host->CreateIndirect(t, nullptr));
        // Template sizes are in dialog units, so the page gets its pixel size here. It leaves room
        // beside the launcher, which ends at 480, for the point 500,500 where the tests park the
        // pointer.
        host->SetWindowPos(nullptr, 0, 0, 520, 520, SWP_NOZORDER);
        ASSERT_TRUE(launcher.Create(CLauncherList::kClassName, CLauncherList::kClassName,
                                    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, RECT{20, 20, 480, 480},
                                    host.get(), 99991));
        // The recorder is declared after the launcher and so is destroyed before it. TearDown
        // destroys the launcher's window earlier still, while the recorder can take events.
        launcher.SetListener(&recorder);
        launcher.SetLayoutStyle(0);
        CImageBuffer picture(48, 48);
        picture.Fill(kPicture);
        CImageBuffer hotPicture(48, 48);
        hotPicture.Fill(kHotPicture);
        for (const char* command : kCommands)
            launcher.AddItem(command, &picture, &hotPicture, std::string(command) + " caption",
                             std::string("What ") + command + " does");
        // The page's header: a 160 x 60 logo on a canvas 50 wider and 70 taller, its link the lowest 28 rows.
        CImageBuffer canvas(210, 130);
        canvas.Fill(0xFFEEEEEE);
        // The rectangle is in the canvas's coordinates, with 130 - 28 = 102 as its top.
        // GetHeaderLinkRect gives it back in the launcher's, where the centred header moves the
        // left edge to (460 - 210) / 2 = 125.
        launcher.SetHeader(canvas, RECT{0, 102, 210, 130}, kLinkCommand);
        host->ShowWindow(SW_SHOW);
        wintest::RunUntilIdle();
    }
    void TearDown() override {
        // The child goes before its parent, so it is destroyed through its own object and not
        // along with the page.
        launcher.DestroyWindow();
        host->DestroyWindow();
        wintest::RunUntilIdle();
    }
    // The point is in the launcher's client coordinates. Running until idle first lets a pending
    // repaint reach the grabbed picture.
    QColor PixelAt(POINT p) {
        wintest::RunUntilIdle();
        return wintest::Grab(&launcher).pixelColor(p.x, p.y);
    }
    // Whether anything is drawn in the band under the tiles (the description line).
    bool DescriptionShown() {
        wintest::RunUntilIdle();
        const QImage shot = wintest::Grab(&launcher);
        // The last entry stands in the lowest row, so its bottom bounds the tiles. Below it a
        // single pixel that is not pure white counts as text, which relies on the launcher's white
        // background.
        const int top = launcher.GetItem(kCount - 1).rect.bottom + 2;
        for (int y = top; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) != QColor(255, 255, 255))
                    return true;
        return false;
    }

    std::unique_ptr<PageDlg> host;
    CLauncherList launcher;
    Recorder recorder;
};

TEST_F(LauncherListTest, TilesFillTheAreaUnderTheHeaderWithoutOverlapping) {
    // Both layout styles have to keep the same rules: tiles inside the client area, below the
    // header, apart from each other and hit at their centres.
    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        launcher.SetLayoutStyle(style);
        RECT client;
        launcher.GetClientRect(&client);
        const RECT link = launcher.GetHeaderLinkRect();
        EXPECT_EQ(link.right - link.left, 210);
        EXPECT_EQ(link.bottom - link.top, 28);
        EXPECT_EQ(link.left, (460 - 210) / 2) << "the header is centred";
        for (int i = 0; i < kCount; ++i) {
            const RECT r = launcher.GetItem(i).rect;
            RECT inside{};
            // A tile lies inside the client area exactly when cutting it with that area leaves it
            // unchanged.
            EXPECT_TRUE(IntersectRect(&inside, &r, &client) && EqualRect(&inside, &r)) << i;
            EXPECT_GE(r.top, link.bottom) << i;
            // Comparing with the earlier entries alone covers every pair once.
            for (int j = 0; j < i; ++j) {
                RECT both{};
                const RECT other = launcher.GetItem(j).rect;
                // Tiles may touch, because an intersection without area makes IntersectRect return
                // FALSE.
                EXPECT_FALSE(IntersectRect(&both, &r, &other)) << i << " and " << j;
            }
            EXPECT_EQ(launcher.HitTest(Centre(r)), i);
        }
    }
    // Tiles: rows of five at this width, the last row of three centred.
    launcher.SetLayoutStyle(0);
    // The rows hold entries 0 to 4, 5 to 9 and 10 to 12.
    EXPECT_EQ(launcher.GetItem(4).rect.top, launcher.GetItem(0).rect.top);
    EXPECT_GT(launcher.GetItem(5).rect.top, launcher.GetItem(4).rect.top);
    // Entry 11 is the middle one of the last row and 7 the middle one of the row above, so equal
    // centres show that the short row is centred.
    EXPECT_EQ(Centre(launcher.GetItem(11).rect).x, Centre(launcher.GetItem(7).rect).x);
}

TEST_F(LauncherListTest, HitTestsAndClicksReportEntriesAndTheHeaderLinkOnly) {
    const RECT link = launcher.GetHeaderLinkRect();
    struct Case {
        POINT point;
        // The header link is no entry, so its points expect -1 here although a click on them does
        // report a command.
        int index;
        const char* report;  // null: no report
    };
    const Case cases[] = {
        {Centre(launcher.GetItem(0).rect), 0, "Editor"},
        {Centre(launcher.GetItem(12).rect), 12, "Viewer"},
        {Centre(link), -1, kLinkCommand},
        {POINT{link.left + 1, link.bottom - 1}, -1, kLinkCommand},
        {POINT{Centre(link).x, link.top - 10}, -1, nullptr},  // the header's picture above its link
        {POINT{2, 2}, -1, nullptr},
        {POINT{launcher.GetItem(12).rect.right + 4, Centre(launcher.GetItem(12).rect).y}, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(launcher.HitTest(c.point), c.index);
        recorder.events.clear();
        wintest::Click(&launcher, c.point);
        // The whole list is compared, so a click that reports twice fails too.
        EXPECT_EQ(recorder.events, (c.report ? Events{{c.report, ""}} : Events{}));
    }
}

TEST_F(LauncherListTest, ArrowsMoveTheFocusAndEnterOrSpaceReportsIt) {
    struct Case {
        // Pressed one after the other from entry 0. Right, Right, Down, Down goes 0, 1, 2, 7, 11
        // and ends on Paper. At the edges the focus stays: Left and Up from entry 0 still report
        // Editor.
        std::vector<UINT> keys;
        const char* report;
    };
    // Each from the first entry.
    const Case cases[] = {
        {{VK_RIGHT, VK_RIGHT, VK_SPACE}, "Layout"},
        {{VK_LEFT, VK_UP, VK_RETURN}, "Editor"},
        {{VK_DOWN, VK_RETURN}, "Print"},
        {{VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN}, "Paper"},
        // The shorter last row is centred: down goes to its nearest entry, up from it to the one above.
        {{VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN}, "Viewer"},
        {{VK_END, VK_UP, VK_RETURN}, "Picker"},
        {{VK_END, VK_DOWN, VK_RIGHT, VK_RETURN}, "Viewer"},
        {{VK_END, VK_HOME, VK_RETURN}, "Editor"},
    };
    // The first entry has the focus when the list gets it.
    launcher.SetFocus();
    wintest::PressKey(VK_RETURN, wintest::kNone, &launcher);
    EXPECT_EQ(recorder.events, (Events{{"Editor", ""}}));
    for (const Case& c : cases) {
        recorder.events.clear();
        // The focus stays where the previous case left it, so Home brings it back to the first
        // entry.
        wintest::PressKey(VK_HOME, wintest::kNone, &launcher);
        for (UINT key : c.keys)
            wintest::PressKey(key, wintest::kNone, &launcher);
        EXPECT_EQ(recorder.events, (Events{{c.report, ""}})) << c.report;
    }
}

TEST_F(LauncherListTest, ADisabledEntryReportsNothingUntilEnabledAgain) {
    ASSERT_TRUE(launcher.EnableItem("Layout", false));
    // The result tells whether an entry has that command, so an unknown name gives false.
    EXPECT_FALSE(launcher.EnableItem("nothing", false));
    const POINT layout = Centre(launcher.GetItem(2).rect);
    wintest::Click(&launcher, layout);
    launcher.SetFocus();
    wintest::PressKey(VK_HOME, wintest::kNone, &launcher);
    for (UINT key : {VK_RIGHT, VK_RIGHT, VK_RETURN})
        wintest::PressKey(key, wintest::kNone, &launcher);
    // Covers the click and the keys together. Two steps right reach index 2, the disabled entry
    // itself; if the arrows skipped it, Enter would report a neighbour and the list would not be
    // empty.
    EXPECT_TRUE(recorder.events.empty());
    // Faint at rest and not lifted under the pointer.
    wintest::MouseMove(&launcher, layout);
    // Thirty rows below the tile's top lies inside the picture, where a lifted entry would show
    // the hot picture's plain blue.
    EXPECT_NE(PixelAt(POINT{layout.x, launcher.GetItem(2).rect.top + 30}), QColor(kHotPicture));
    launcher.EnableItem("Layout", true);
    wintest::Click(&launcher, layout);
    EXPECT_EQ(recorder.events, (Events{{"Layout", ""}}));
    // Parks the pointer outside the launcher, so that it does not rest on a tile when the test
    // ends.
    wintest::MouseMove(host.get(), POINT{500, 500});
}

TEST_F(LauncherListTest, RestingOpacityFollowsTheRangeAndTheValue) {
    struct Case {
        int low, high;
        // Moves from the low end at 0 to the high end at 1 and is held to that span. In the range
        // 20 to 60, 2.0 gives 60 percent, and not-a-number counts as the low end.
        double value;
        // 255 times the percentage, rounded: 90 to 100 at 0.5 is 95 percent, 242.25, hence 242,
        // while 90 percent is 229.5, hence 230.
        int alpha;
    };
    const Case cases[] = {
        {100, 100, 0.0, 255},  // the defaults: no fading
        {90, 100, 0.0, 230},   // the page's setting with the effect off
        {90, 100, 1.0, 255},  {90, 100, 0.5, 242},        {0, 100, 0.25, 64},
        {100, 90, 0.0, 230},  // the ends given the other way round
        {-10, 150, 0.0, 0},   {-10, 150, 1.0, 255},       {20, 60, 2.0, 153},
        {20, 60, -1.0, 51},   {20, 60, std::nan(""), 51},
    };
    for (const Case& c : cases) {
        launcher.SetEffectRange(c.low, c.high);
        launcher.SetEffectValue(c.value);
        EXPECT_EQ(launcher.GetRestingAlpha(), c.alpha) << c.low << ".." << c.high << " at " << c.value;
    }
    // Strength is a percentage held to 0 to 100 at both ends.
    launcher.SetEffectStrength(140);
    EXPECT_EQ(launcher.GetEffectStrength(), 100);
    launcher.SetEffectStrength(-5);
    EXPECT_EQ(launcher.GetEffectStrength(), 0);
}

TEST_F(LauncherListTest, RestingEntriesAreFadedAndTheOneUnderThePointerIsLifted) {
    // With both ends equal the resting opacity is 50 percent whatever the effect value is.
    launcher.SetEffectRange(50, 50);
    const RECT hotTile = launcher.GetItem(2).rect;
    const RECT restTile = launcher.GetItem(3).rect;
    // The picture sits in the upper 60 rows of a tile, so their centre is a point well inside it.
    const POINT hotPicture = Centre(RECT{hotTile.left, hotTile.top, hotTile.right, hotTile.top + 60});
    const POINT restPicture = Centre(RECT{restTile.left, restTile.top, restTile.right, restTile.top + 60});
    const POINT corner{hotTile.left + 3, hotTile.top + 30};  // inside the tile, beside the picture
    // Allows a difference of 2 per channel, because half of 255 may be rounded either way when
    // blending.
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2;
    };
    // Opaque red at half opacity over white.
    EXPECT_TRUE(near(PixelAt(restPicture), QColor(255, 127, 127)))
        << PixelAt(restPicture).name().toStdString();
    // The corner is plain white at rest, which is what lets the later samples show the highlight
    // alone.
    EXPECT_EQ(PixelAt(corner), QColor(255, 255, 255));

    wintest::MouseMove(&launcher, Centre(hotTile));
    EXPECT_EQ(launcher.GetHotItem(), 2);
    EXPECT_EQ(PixelAt(hotPicture), QColor(0, 0, 255)) << "the hot picture, fully opaque";
    EXPECT_TRUE(near(PixelAt(restPicture), QColor(255, 127, 127)));
    const QColor full = PixelAt(corner);
    EXPECT_NE(full, QColor(255, 255, 255)) << "the highlight behind the lifted entry";
    launcher.SetEffectStrength(20);
    const QColor weak = PixelAt(corner);
    // A larger sum means a lighter colour, so a weaker highlight lies nearer to the white
    // background.
    EXPECT_GT(weak.red() + weak.green() + weak.blue(), full.red() + full.green() + full.blue());
    launcher.SetEffectStrength(0);
    // The entry is still the hot one here; strength 0 takes away just the highlight.
    EXPECT_EQ(PixelAt(corner), QColor(255, 255, 255));

    wintest::MouseMove(host.get(), POINT{500, 500});
    // The launcher may notice only after a moment that the pointer has gone, so the test waits
    // with a limit.
    EXPECT_TRUE(wintest::RunUntil([&] { return launcher.GetHotItem() == -1; }, 1000));
}

TEST_F(LauncherListTest, TheDescriptionLineShowsTheEntryUnderThePointerOrTheFocus) {
    EXPECT_FALSE(DescriptionShown());
    wintest::MouseMove(&launcher, Centre(launcher.GetItem(6).rect));
    EXPECT_TRUE(DescriptionShown());
    wintest::MouseMove(host.get(), POINT{500, 500});
    EXPECT_TRUE(wintest::RunUntil([&] { return !DescriptionShown(); }, 1000));
    launcher.SetFocus();
    // The pointer has left by now and the line was seen to vanish, so it can come back only
    // through the focus.
    EXPECT_TRUE(DescriptionShown());
}

}  // namespace

// The home page's pictures, as the page arranges them, for a person to look at.
class HomePicturesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    // Uses EXPECT because ASSERT cannot return from a function that has a result. A missing
    // picture is reported and the test goes on with whatever the buffer holds.
    static CImageBuffer Load(const std::string& name, int width, int height) {
        CImageBuffer picture;
        const std::string path = std::string(ORVENLY_BIN_DIR) + "/bitmaps/home/" + name + ".png";
        EXPECT_TRUE(picture.LoadFromFile(path)) << path;
        EXPECT_EQ(picture.GetWidth(), width) << name;
        EXPECT_EQ(picture.GetHeight(), height) << name;
        EXPECT_TRUE(picture.HasTransparency()) << name << " has no alpha edges";
        return picture;
    }
};

TEST_F(HomePicturesTest, EveryPictureIsThereAtItsSize) {
    static const DialogTemplate t{.id = 9332, .style = WS_POPUP, .cx = 400, .cy = 300, .controls = {}};
    PageDlg page(t);
    ASSERT_TRUE(page.CreateIndirect(t, nullptr));
    page.SetWindowPos(nullptr, 0, 0, 800, 560, SWP_NOZORDER);
    CLauncherList launcher;
    ASSERT_TRUE(launcher.Create(CLauncherList::kClassName, CLauncherList::kClassName,
                                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, RECT{340, 20, 800, 480}, &page,
                                99991));
    launcher.SetLayoutStyle(0);
    const char* const names[] = {"editor",  "batch",  "layout",  "combine", "gif",   "print", "process",
                                 "capture", "picker", "convert", "rename",  "paper", "viewer"};
    for (const char* name : names) {
        const CImageBuffer picture = Load(std::string("launch-") + name, 48, 48);
        const CImageBuffer hot = Load(std::string("launch-") + name + "-hot", 48, 48);
        launcher.AddItem(name, &picture, &hot, name, std::string("What the ") + name + " entry opens");
    }
    const CImageBuffer logo = Load("logo", 160, 60);
    // The same measures as in the fixture above: 160 + 50 = 210 and 60 + 70 = 130. The logo takes
    // rows 30 to 89, and the link starts at row 60 + 42 = 102.
    CImageBuffer canvas(logo.GetWidth() + 50, logo.GetHeight() + 70);
    // White with alpha 0, so the canvas is transparent around the logo.
    canvas.Fill(0x00FFFFFF);
    for (int y = 0; y < logo.GetHeight(); ++y)
        for (int x = 0; x < logo.GetWidth(); ++x)
            canvas.SetPixel(x + 25, y + 30, logo.GetPixel(x, y));
    launcher.SetHeader(canvas, RECT{0, logo.GetHeight() + 42, canvas.GetWidth(), logo.GetHeight() + 70},
                       "link");
    CToolIconBar bar;
    ASSERT_TRUE(bar.Create(CToolIconBar::kClassName, CToolIconBar::kClassName, WS_CHILD | WS_VISIBLE,
                           RECT{340, 489, 800, 541}, &page, 99992));
    for (const char* name : {"options", "language", "guide", "service"}) {
        const CImageBuffer picture = Load(std::string("tool-") + name, 24, 24);
        const CImageBuffer hot = Load(std::string("tool-") + name + "-hot", 24, 24);
        bar.AddItem(name, &picture, &hot, name, name);
    }
    bar.FinishItems();
    CImageButtonCtrl request;
    CImageButtonCtrl toggle;
    ASSERT_TRUE(request.Create(CImageButtonCtrl::kClassName, "", WS_CHILD | WS_VISIBLE,
                               RECT{126, 404, 143, 421}, &page, 1617));
    ASSERT_TRUE(toggle.Create(CImageButtonCtrl::kClassName, "", WS_CHILD | WS_VISIBLE,
                              RECT{156, 404, 173, 421}, &page, 1619));
    // The strip holds four pictures side by side, 68 / 4 = 17 pixels each, which is the width of
    // the button.
    request.SetPicture(Load("banner-request", 68, 17), 4);
    toggle.SetPicture(Load("banner-show", 68, 17), 4);
    // Not shown on the page; loading it runs the checks on its presence, size and transparency.
    Load("banner-hide", 68, 17);
    page.ShowWindow(SW_SHOW);
    // Puts the pointer on the capture entry, so that the saved picture also shows an entry in its
    // hot state.
    wintest::MouseMove(&launcher, Centre(launcher.GetItem(7).rect));
    wintest::RunUntilIdle();
    // The test checks only that the picture could be written; how the page looks is left to the
    // person who opens it.
    EXPECT_TRUE(wintest::GrabToPng(&page, std::string(ORVENLY_BIN_DIR) + "/../tests/home-controls.png"));
}
