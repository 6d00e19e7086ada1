// The GIF maker page: playback timing with a fake clock, the keys, the delay dialog's mode, the layout, the
// browser preview's page text; then the page on the offscreen platform: frames added and dragged in the
// strip, the timer, saving through the page with its questions and messages, the preview in the browser and
// its files removed at exit, the tab entry, and screenshots at a small and a large size.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/AppSettings.h"
#include "common/Browser.h"
#include "common/Files.h"
#include "common/Text.h"
#include "common/PageNames.h"
#include "common/Paths.h"
#include "controls/ControlBitmaps.h"
#include "gif/GifMakerPage.h"
#include "gif/GifMakerPageRules.h"
#include "imaging/formats/gif/GifAnimation.h"
#include "platform/system/Clock.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Monitors.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "shell/MainDlg.h"
#include "tests/support/PageWindowTest.h"
#include "tests/support/TempHome.h"

namespace {

// ---- Playback -------------------------------------------------------------------------------------

// A clock that a redraw moves on by a set number of milliseconds.
class FakeClock {
public:
    // The installed function reads now through this object, so it must stay where it was built for
    // as long as it is installed. The destructor takes the function out again, or later tick reads
    // would use a dead object.
    FakeClock() {
        SetTickCountForTesting([this] { return now; });
    }
    ~FakeClock() { SetTickCountForTesting({}); }
    // Starting at 1000 leaves room to step back a few milliseconds without the counter itself
    // wrapping below zero.
    DWORD now = 1000;
};

// The delay is in hundredths of a second, as in a GIF file, so 50 plays for 500 ms. Transition 0
// means the next frame follows directly.
struct Frame {
    int delay;
    int transition;
};

// The timer intervals of playing `frames` for `ticks` ticks, each redraw taking `redrawMs`.
std::vector<UINT> PlayIntervals(const std::vector<Frame>& frames, int ticks, DWORD redrawMs) {
    FakeClock clock;
    CGifPlayback playback;
    const int n = static_cast<int>(frames.size());
    // Tick is not told how many frames there are, so an index past the end is brought back here:
    // with two frames, index 2 reads frame 0 again.
    auto delayOf = [&](int i) { return frames[static_cast<std::size_t>(i % n)].delay; };
    // The first interval is asked for directly with an elapsed time of 0, as no redraw has
    // happened yet. The result therefore holds one interval more than there are ticks.
    std::vector<UINT> intervals{playback.Interval(delayOf(0), 0)};
    for (int t = 0; t < ticks; ++t)
        intervals.push_back(playback.Tick(
            frames[static_cast<std::size_t>(playback.currentIndex % n)].transition,
            [&] { clock.now += redrawMs; }, delayOf));
    return intervals;
}

TEST(GifPlaybackTest, FramesShowForTheirDelayAndTransitionsForNineSteps) {
    using V = std::vector<UINT>;
    // A transition plays as nine steps of 70 ms, before the next frame is shown for its own delay.
    const V nine(9, 70);
    auto join = [](V a, const V& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The redraw time is taken off the interval that follows: a 70 ms step after a 30 ms redraw
    // waits 40 ms. A 10 ms frame after a 600 ms redraw would come out negative and is held at 1
    // ms. In the last case 11 ticks give 12 intervals: two frames, nine steps and the first frame
    // again.
    const struct Case {
        const char* name;
        std::vector<Frame> frames;
        int ticks;
        DWORD redraw;
        V intervals;
    } cases[] = {
        {"delay 50 and no transition", {{50, 0}, {20, 0}}, 2, 0, {500, 200, 500}},
        {"a transition after the frame", {{50, 1}, {20, 0}}, 10, 0, join(join({500}, nine), {200})},
        {"a 30 ms redraw shortens the next interval", {{50, 1}, {20, 0}}, 2, 30, {500, 40, 40}},
        {"never below 1 ms", {{1, 0}, {1, 0}}, 2, 600, {10, 1, 1}},
        {"the last frame's transition leads to the first",
         {{10, 0}, {30, 7}},
         11,
         0,
         join(join({100, 300}, nine), {100})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlayIntervals(c.frames, c.ticks, c.redraw), c.intervals);
    }
}

// The redraw moves the clock from 1000 back to 995. In unsigned arithmetic that difference is
// close to the largest DWORD, which would push the interval down to its minimum; counted as zero,
// the delay of 30 gives the full 300 ms.
TEST(GifPlaybackTest, AClockThatDoesNotMoveCountsAsNoTime) {
    FakeClock clock;
    CGifPlayback playback;
    // The tick count wraps: a redraw "before" the start must not give a huge elapsed time.
    EXPECT_EQ(playback.Tick(
                  0, [&] { clock.now -= 5; }, [](int) { return 30; }),
              300u);
}

// ---- Rules ----------------------------------------------------------------------------------------

TEST(GifMakerRulesTest, TheKeysMapToThePagesCommands) {
    using A = GifKeyAction;
    // Ctrl turns the arrows from selecting into moving and Delete from the selection to the whole
    // list. With inScale set, arrows and Delete map to nothing, so the scale controls keep them
    // for their own use. Return and Escape are swallowed because a dialog would otherwise take
    // them as OK and Cancel.
    const struct Case {
        unsigned vk;
        bool control;
        bool inScale;
        A action;
    } cases[] = {
        {VK_LEFT, false, false, A::SelectPrevious},
        {VK_UP, true, false, A::MoveLeft},
        {VK_RIGHT, false, false, A::SelectNext},
        {VK_DOWN, true, false, A::MoveRight},
        {VK_LEFT, false, true, A::None},
        {VK_RIGHT, true, true, A::None},
        {VK_HOME, false, false, A::SelectFirst},
        {VK_END, false, false, A::SelectLast},
        {'A', true, false, A::SelectAll},
        {'A', false, false, A::None},
        {VK_RETURN, false, false, A::Swallow},
        {VK_ESCAPE, false, true, A::Swallow},
        {VK_INSERT, false, false, A::AddPictures},
        {VK_DELETE, false, false, A::DeleteSelected},
        {VK_DELETE, true, false, A::RemoveAll},
        {VK_DELETE, false, true, A::None},
        {'C', true, false, A::Copy},
        {'S', true, false, A::Save},
        {'V', true, false, A::Paste},
        {'S', false, false, A::None},
        {VK_F5, false, false, A::Refresh},
        {VK_F5, true, false, A::RefreshFlushing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapGifKey(c.vk, c.control, c.inScale), c.action) << c.vk << " ctrl " << c.control;
}

TEST(GifMakerRulesTest, TheDelayDialogProposesTheSelectionOnlyWhenAskedFromIt) {
    // The first flag raises the mode from 1 to 2 when the second is set as well; with neither set
    // the mode is 0.
    EXPECT_EQ(FrameDelayDialogMode(true, true), 2);
    EXPECT_EQ(FrameDelayDialogMode(false, true), 1);
    EXPECT_EQ(FrameDelayDialogMode(false, false), 0);
}

TEST(GifMakerRulesTest, TheLayoutKeepsTheColumnAtTheRightAndThePreviewUnderTheStrip) {
    for (auto [cw, ch] : {std::pair{1000, 640}, std::pair{1920, 1200}}) {
        SCOPED_TRACE(cw);
        const std::map<int, RECT> at = LayoutGifMakerPage(cw, ch, 193);
        // The right-hand column is 175 pixels wide, so it starts at 825 for a client width of 1000
        // and at 1745 for 1920. The strip ends 10 pixels before it and the preview 5, whatever the
        // width.
        const int u = cw - 175;
        EXPECT_EQ(at.at(kGifAddMenuId).left, u);
        EXPECT_EQ(at.at(kGifRemoveAllId).right, cw);
        // The left edge follows the third argument: 193 plus a gap of 4.
        EXPECT_EQ(at.at(kGifStripId).left, 197);
        EXPECT_EQ(at.at(kGifStripId).right, u - 10);
        EXPECT_EQ(at.at(kGifPreviewId).top, 135);
        EXPECT_EQ(at.at(kGifPreviewId).bottom, ch - 22);
        EXPECT_EQ(at.at(kGifPreviewId).right, u - 5);
        EXPECT_EQ(at.at(kGifTextureId).bottom, ch);
        // The column's rows do not overlap one another.
        std::vector<RECT> column;
        // The overlap check below compares a rectangle with the next one down, which works for one
        // control per row. The ids named here are therefore left out; a new control that shares a
        // row with another has to join them.
        for (const auto& [id, r] : at)
            if (r.left >= u && id != kGifDeleteId && id != kGifRemoveAllId && id != kGifCopyMenuId &&
                id != kGifStopId && id != kGifFrameLabelId && id != kGifDelayLabelId &&
                id != kGifSizeLabelId && id != kGifScaleSliderId && id != kGifScaleEditId &&
                id != kGifColourId && id != kGifAnchorId)
                column.push_back(r);
        // The map is ordered by control id, which says nothing about position, so the rows are
        // sorted by their top edge first. Equal bottom and top edges are allowed, since the bottom
        // of a RECT lies just outside it.
        std::sort(column.begin(), column.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
        for (std::size_t i = 1; i < column.size(); ++i)
            EXPECT_LE(column[i - 1].bottom, column[i].top) << i;
    }
}

TEST(GifMakerRulesTest, ThePreviewPageEscapesItsTextsAndTheAddress) {
    // The path holds characters that matter at two levels. A raw # would start a fragment and a
    // raw % an escape in the address, while quotes and < would end the attribute or open a tag in
    // the page. The letter é becomes its two UTF-8 bytes, C3 and A9.
    const std::string page = BuildPreviewHtml("/home/ann/R&D \"<b>\"/50% #1/été.gif", "Ann's <GIF>", "a & b");
    EXPECT_NE(page.find("src=\"file:///home/ann/R%26D%20%22%3Cb%3E%22/50%25%20%231/%C3%A9t%C3%A9.gif\""),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<title>Ann&#39;s &lt;GIF&gt;</title>"), std::string::npos) << page;
    EXPECT_NE(page.find("<p>a &amp; b</p>"), std::string::npos) << page;
    // The path and the title both contain angle brackets; a tag found here would mean that one of
    // the texts got through unescaped.
    EXPECT_EQ(page.find("<b>"), std::string::npos);
}

// ---- The page -------------------------------------------------------------------------------------

class GifMakerPageTest : public PageWindowTest<CGifMakerPage> {
protected:
    // The order matters: the old singletons go first, then the fresh store gets its values, and
    // the page is opened later by the test. Output settings read the store when they are built, so
    // values set after that would not reach them.
    void SetUp() override {
        // One screen of 1920 x 1200 with 40 pixels taken off the work area at the bottom, so sizes
        // do not depend on the machine running the test.
        SetScreensForTesting({ScreenInfo{RECT{0, 0, 1920, 1200}, RECT{0, 0, 1920, 1160}, true}});
        ControlBitmaps::Register(ControlBitmaps::DefaultFolder());
        // The output settings start from the store's defaults whatever ran before in this process.
        CSingletonRegistry::DestroyAll();
        CAppSettings* settings = CAppSettings::GetInstance(true);
        settings->GifSizeMode = 0;
        settings->GifFitMode = 2;
        settings->GifValue3 = 50;
        settings->GifValue4 = 4;
        folder = home.Path("photos");
        std::filesystem::create_directories(folder);
        CreateHost();
    }
    // The opener is reset first because the test's own function may refer to locals that are gone
    // by now. The page is closed and the queue emptied while the screens and singletons still
    // exist, so messages left over do not run without them.
    void TearDown() override {
        ClearModalHook();
        SetGifPreviewOpener({});
        ClosePage();
        wintest::RunUntilIdle();
        ClearScreensForTesting();
        CSingletonRegistry::DestroyAll();
    }
    void Open(int width = 1000, int height = 640) { OpenPage(IDD_GIF_MAKER, width, height); }
    // Writes a PNG of one colour into the photos folder and returns its path. A failed write is
    // reported here, not later as a missing frame.
    std::string Photo(const std::string& name, int width, int height, QRgb colour) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        const std::string path = folder + "/" + name;
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        return path;
    }
    // Even files are 160 pixels wide and odd ones 180, with the same height of 120. Tests use this
    // to tell from a width which frame is meant; the colours repeat after six files.
    std::vector<std::string> Photos(int count) {
        const QRgb colours[] = {0xFFC04030, 0xFF30A050, 0xFF3060C0, 0xFFD0B020, 0xFF8040A0, 0xFF20A0A0};
        std::vector<std::string> files;
        for (int i = 0; i < count; ++i)
            files.push_back(Photo("p" + std::to_string(i) + ".png", 160 + 20 * (i % 2), 120, colours[i % 6]));
        return files;
    }
    std::vector<std::string> FrameTitles() const {
        std::vector<std::string> titles;
        for (int i = 0; i < page->m_strip.GetFrameCount(); ++i)
            titles.push_back(GetFileTitlePart(page->m_strip.GetFramePath(i)));
        return titles;
    }
    // A point in the middle of thumbnail i, in the strip's client coordinates.
    POINT ThumbCentre(int i) const {
        // Cells stand side by side from content position 0, so the horizontal scroll offset is
        // taken off to get client coordinates. Ask again after a scroll or a resize, as an earlier
        // point may then lie on another thumbnail.
        const FrameStripGeometry& g = page->m_strip.GetGeometry();
        return POINT{
            i * g.CellWidth() + FrameStripGeometry::kMargin + g.thumbWidth / 2 - page->m_strip.GetScrollX(),
            FrameStripGeometry::kMargin + g.thumbHeight / 2};
    }
    bool Enabled(int id) const { return page->GetDlgItem(id)->IsWindowEnabled() != FALSE; }

    TempHome home;
    std::string folder;
};

TEST_F(GifMakerPageTest, AddedFramesEnableTheCommandsAndSizeTheOutputByTheFirstFrame) {
    Open();
    EXPECT_FALSE(Enabled(kGifSaveId));
    EXPECT_FALSE(Enabled(kGifRemoveAllId));
    page->AddFiles(page.get(), Photos(3));
    EXPECT_EQ(FrameTitles(), (std::vector<std::string>{"p0", "p1", "p2"}));
    // Newly added frames come in selected, which is why the delete button is enabled right away.
    EXPECT_EQ(page->m_strip.GetModel().GetSelection(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(Enabled(kGifSaveId));
    EXPECT_TRUE(Enabled(kGifDeleteId));
    EXPECT_EQ(page->m_strip.GetSettings().GetOutputWidth(), 160);
    // Deleting the first frame in size mode 0 sizes the output by the new first frame.
    page->m_strip.SetSelection({0});
    page->DeleteSelectedFrames();
    EXPECT_EQ(FrameTitles(), (std::vector<std::string>{"p1", "p2"}));
    // p1 is 180 pixels wide against 160 for the deleted p0, so the width shows that the automatic
    // size was computed again.
    EXPECT_EQ(page->m_strip.GetSettings().GetOutputWidth(), 180);
    // Nothing is selected after the delete, so there is nothing left for the button to act on.
    EXPECT_FALSE(Enabled(kGifDeleteId));
}

TEST_F(GifMakerPageTest, DraggingFramesInTheStripMovesThemAndARefusedDropKeepsTheOrder) {
    Open();
    page->AddFiles(page.get(), Photos(4));
    CFrameStrip& strip = page->m_strip;
    strip.SetSelection({1});
    // Frame 1 dragged past frame 3: it goes to the end.
    const POINT from = ThumbCentre(1);
    // The target lies 5 pixels beyond the four cells, which means insertion after the last frame.
    // Taking frame 1 out shifts p2 and p3 left, so it ends at index 3, and the selection has to
    // follow it there.
    const POINT to{4 * strip.GetGeometry().CellWidth() + 5, from.y};
    wintest::MouseDown(&strip, from);
    wintest::MouseMove(&strip, POINT{from.x + 30, from.y});
    wintest::MouseMove(&strip, to);
    wintest::MouseUp(&strip, to);
    EXPECT_EQ(FrameTitles(), (std::vector<std::string>{"p0", "p2", "p3", "p1"}));
    EXPECT_EQ(strip.GetModel().GetSelection(), (std::vector<int>{3}));
    // A drop beside the frame itself changes nothing.
    const POINT self = ThumbCentre(3);
    // Moving 20 pixels to the right keeps the pointer beside the frame's own place, so the drag
    // ends where it began.
    wintest::MouseDown(&strip, self);
    wintest::MouseMove(&strip, POINT{self.x + 20, self.y});
    wintest::MouseUp(&strip, POINT{self.x + 20, self.y});
    EXPECT_EQ(FrameTitles(), (std::vector<std::string>{"p0", "p2", "p3", "p1"}));
}

TEST_F(GifMakerPageTest, ClicksAndARubberBandInTheStripSelectFrames) {
    Open();
    page->AddFiles(page.get(), Photos(5));
    CFrameStrip& strip = page->m_strip;
    wintest::Click(&strip, ThumbCentre(3));
    EXPECT_EQ(strip.GetModel().GetSelection(), (std::vector<int>{3}));
    wintest::Click(&strip, ThumbCentre(1), wintest::Button::Left, wintest::kCtrl);
    // The selection keeps the order of the clicks, not the order of the frames; pasting relies on
    // which frame comes first in it.
    EXPECT_EQ(strip.GetModel().GetSelection(), (std::vector<int>{3, 1}));
    wintest::Click(&strip, ThumbCentre(0), wintest::Button::Left, wintest::kShift);
    // The range starts at frame 3, the first one selected, not at frame 1, which was clicked last.
    // It runs downwards to the clicked frame and keeps that direction in the list.
    EXPECT_EQ(strip.GetModel().GetSelection(), (std::vector<int>{3, 2, 1, 0}));
    // A band from below the thumbnails across the middle of frames 1 and 2; Esc during another brings the
    // selection back.
    const int y = FrameStripGeometry::kMargin + strip.GetGeometry().thumbHeight + 20;
    // The press must land on empty space, 20 pixels below the thumbnails, because a press on a
    // thumbnail starts a drag instead of a band.
    const POINT start{strip.GetGeometry().CellWidth() + 2, y};
    const POINT end{ThumbCentre(2).x, 10};
    wintest::MouseDown(&strip, start);
    wintest::MouseMove(&strip, end);
    wintest::MouseUp(&strip, end);
    // The band covers frame 2 just to its middle: touching a thumbnail is enough. A band without
    // keys replaces the earlier selection.
    EXPECT_EQ(strip.GetModel().GetSelection(), (std::vector<int>{1, 2}));
    wintest::MouseDown(&strip, start);
    wintest::MouseMove(&strip, ThumbCentre(4));
    // The selection follows the band while the button is still down, so Esc has something to undo.
    EXPECT_EQ(strip.GetModel().GetSelection(), (std::vector<int>{1, 2, 3, 4}));
    wintest::PressKey(VK_ESCAPE, wintest::kNone, &strip);
    EXPECT_EQ(strip.GetModel().GetSelection(), (std::vector<int>{1, 2}));
    // Esc ends the band with the button still pressed; the release keeps that press from being
    // left over.
    wintest::MouseUp(&strip, ThumbCentre(4));
}

TEST_F(GifMakerPageTest, ARightClickBetweenThumbnailsOpensNoMenu) {
    Open();
    page->AddFiles(page.get(), Photos(2));
    int menus = 0;
    // The answer 0 stands for a menu closed without a choice, so the opened menus change no frame.
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind == ModalKind::PopupMenu)
            ++menus;
        return ModalAnswer::Answer(0);
    });
    const FrameStripGeometry& g = page->m_strip.GetGeometry();
    // A context menu message carries screen coordinates, so the strip's client point is converted
    // before the handler is called.
    auto rightClick = [&](POINT p) {
        page->m_strip.ClientToScreen(&p);
        page->m_strip.OnContextMenu(&page->m_strip, CPoint(p.x, p.y));
    };
    // Frame 0 is selected beforehand, so the missing menu is due to the point and not to an empty
    // selection.
    page->m_strip.SetSelection({0});
    rightClick(POINT{g.CellWidth() + 1, 40});
    EXPECT_EQ(menus, 0);
    rightClick(ThumbCentre(1));
    EXPECT_EQ(menus, 1);
    // A right click on a frame outside the selection selects it first, so the menu's commands act
    // on the frame under the pointer.
    EXPECT_EQ(page->m_strip.GetModel().GetSelection(), (std::vector<int>{1}));
    // The menu key carries no point: the menu is for the selected frame.
    page->m_strip.OnContextMenu(&page->m_strip, CPoint(-1, -1));
    EXPECT_EQ(menus, 2);
    EXPECT_EQ(page->m_strip.GetModel().GetSelection(), (std::vector<int>{1}));
}

TEST_F(GifMakerPageTest, TheMenusChoicesReachTheFrames) {
    Open();
    page->AddFiles(page.get(), Photos(3));
    CFrameStrip& strip = page->m_strip;
    int answer = 0;
    // The hook holds answer by reference, so each step below picks its menu entry by assigning it
    // before the menu opens.
    ScopedModalHook hook([&](const ModalRequest& request) {
        return request.kind == ModalKind::PopupMenu ? ModalAnswer::Answer(answer) : ModalAnswer::Normal();
    });
    // The transition button sets every frame; the strip's menu only the selected ones.
    answer = CFrameStrip::kFirstTransitionId + 3;
    // A transition's menu id is the first id plus its number, so this answer picks transition 3.
    wintest::Click(&page->m_transitionButton);
    EXPECT_TRUE(strip.AllHaveTransition(3, false));
    strip.SetSelection({1});
    answer = CFrameStrip::kFirstTransitionId + 6;
    strip.ShowContextMenu();
    EXPECT_EQ(strip.GetFrameTransition(0), 3);
    EXPECT_EQ(strip.GetFrameTransition(1), 6);
    // Rotating turns the selected frame's picture; delete takes it away.
    answer = 11;
    strip.ShowContextMenu();
    // p1 measures 180 x 120, and a quarter turn makes it 120 wide. Frame 0 was not selected and
    // keeps its 160.
    EXPECT_EQ(strip.GetFrames()[1]->GetPicture().GetWidth(), 120);
    EXPECT_EQ(strip.GetFrames()[0]->GetPicture().GetWidth(), 160);
    answer = 2;
    strip.ShowContextMenu();
    EXPECT_EQ(FrameTitles(), (std::vector<std::string>{"p0", "p2"}));
}

TEST_F(GifMakerPageTest, ACopiedFramePastesBeforeTheFirstSelectedFrame) {
    Open();
    page->AddFiles(page.get(), Photos(3));
    CFrameStrip& strip = page->m_strip;
    strip.SetSelection({2});
    wintest::PressKey('C', wintest::kCtrl, &strip);
    ASSERT_TRUE(strip.CanPasteInsert());
    // The selection order is deliberate: frame 1 comes first in the list although frame 0 has the
    // lower index. The paste goes in at 1, where sorting by index would have put it at 0.
    strip.SetSelection({1, 0});
    page->PasteBeforeSelection();
    ASSERT_EQ(strip.GetFrameCount(), 4);
    // The pasted frame has no file and came in at the first selected frame's place.
    EXPECT_EQ(strip.GetFramePath(1), "");
    // p2 was copied and has moved from index 2 to 3. Both are 160 wide, while p1 between them is
    // 180, so the width shows that the right picture was pasted.
    EXPECT_EQ(strip.GetFrames()[1]->GetPicture().GetWidth(), strip.GetFrames()[3]->GetPicture().GetWidth());
    EXPECT_EQ(strip.GetModel().GetSelection(), (std::vector<int>{1}));
}

TEST_F(GifMakerPageTest, ThePlayTimerFollowsTheFramesAndTheRedrawTime) {
    Open();
    page->AddFiles(page.get(), Photos(2));
    page->m_strip.SetSelection({0});
    page->OnCommand(&page->m_strip, CFrameStrip::kSetSelectedTransition, "3");
    page->Stop();
    EXPECT_EQ(page->GetTimerInterval(), 0u);
    page->Play();
    // Play starts with the full delay of the frame: 50 hundredths are 500 ms.
    EXPECT_EQ(page->GetTimerInterval(), 500u);
    // With the clock standing still from here on, the redraw costs no time and the intervals can
    // be compared exactly.
    FakeClock clock;
    page->OnTimer(CGifMakerPage::kPlayTimer);
    // Frame 0 has a transition, so the tick does not move on to frame 1 but makes the first of the
    // nine steps: progress 10, with a step's interval of 70 ms.
    EXPECT_EQ(page->GetPlayback().progress, 10);
    EXPECT_EQ(page->GetTimerInterval(), 70u);
    // Deactivating pauses the timer and activation resumes it, still playing.
    page->OnDeactivate();
    EXPECT_EQ(page->GetTimerInterval(), 0u);
    EXPECT_TRUE(page->IsPlaying());
    page->OnActivate();
    // The resumed interval is that of a transition step, not the frame's 500 ms, so playback goes
    // on from where it paused.
    EXPECT_EQ(page->GetTimerInterval(), 70u);
    // Stopped, a selected frame is what the preview shows.
    page->Stop();
    page->m_strip.SetSelection({1});
    // The page is told of the selection by a direct call. It moves the preview to frame 1 and
    // drops the unfinished transition, which still stood at 10.
    page->OnSelectionChanged(&page->m_strip);
    EXPECT_EQ(page->GetPlayback().currentIndex, 1);
    EXPECT_EQ(page->GetPlayback().progress, 0);
}

TEST_F(GifMakerPageTest, SavingWritesEveryPictureAndTellsTheSize) {
    Open();
    page->AddFiles(page.get(), Photos(3));
    page->m_strip.SetSelection({2});
    // The transition is set on the last frame, so its steps lead back to the first and stand at
    // the end of the file.
    page->OnCommand(&page->m_strip, CFrameStrip::kSetSelectedTransition, "5");
    const std::string target = home.Path("out/movie.gif");
    std::filesystem::create_directories(home.Path("out"));
    std::string proposed, message;
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind == ModalKind::FileDialog) {
            proposed = request.text;
            return ModalAnswer::Answer(IDOK, target);
        }
        if (request.kind == ModalKind::MessageBox)
            message = request.text;
        return ModalAnswer::Answer(IDOK);
    });
    wintest::PressKey('S', wintest::kCtrl, &page->m_strip);
    ASSERT_TRUE(std::filesystem::exists(target));
    std::vector<int> delays;
    // Starting at -1 makes sure that the 0 checked below was really read from the file.
    int loops = -1;
    ASSERT_TRUE(imaging::ReadGifTiming(target, &delays, &loops));
    // Two plain frames and one with a transition back to the first: 1 + 1 + 10 pictures.
    EXPECT_EQ(delays.size(), 12u);
    EXPECT_EQ(delays.front(), 50);
    // The delay of a transition step is stored in hundredths of a second, so 7 matches the 70 ms
    // of the playback. A loop count of 0 means endless repetition in a GIF.
    EXPECT_EQ(delays.back(), 7);
    EXPECT_EQ(loops, 0);
    // The message has to give the length of the finished file, so the text is compared with what
    // lies on disk and not with an estimate.
    EXPECT_NE(message.find(FormatByteSize(GetFileLength(target))), std::string::npos) << message;
    EXPECT_TRUE(Enabled(kGifSaveId)) << "the page is usable again";
}

TEST_F(GifMakerPageTest, CommandsArrivingWhileTheExportRunsChangeNothing) {
    Open();
    page->AddFiles(page.get(), Photos(3));
    const std::string target = home.Path("busy.gif");
    int questions = 0;
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind == ModalKind::FileDialog)
            return ModalAnswer::Answer(IDOK, target);
        // Message boxes that name the target file are left out of the count.
        if (request.kind == ModalKind::MessageBox && request.text.find(target) == std::string::npos)
            ++questions;
        // Yes is the answer that would do harm: had the remove-all question appeared, it would
        // have been accepted and the frames would be gone.
        return ModalAnswer::Answer(IDYES);
    });
    // Remove all and delete wait in the queue; the export's message pump delivers them.
    page->PostMessage(WM_COMMAND, MAKEWPARAM(kGifRemoveAllId, BN_CLICKED),
                      reinterpret_cast<LPARAM>(page->m_removeAllButton.GetSafeHwnd()));
    page->PostMessage(WM_COMMAND, MAKEWPARAM(kGifDeleteId, BN_CLICKED),
                      reinterpret_cast<LPARAM>(page->m_deleteButton.GetSafeHwnd()));
    page->SaveGif();
    // Nothing of them is left to run afterwards.
    wintest::RunUntilIdle();
    EXPECT_EQ(page->m_strip.GetFrameCount(), 3);
    std::vector<int> delays;
    int loops = -1;
    ASSERT_TRUE(imaging::ReadGifTiming(target, &delays, &loops));
    // No frame has a transition, so three frames give three pictures. Together with the frame
    // count this shows that neither the export nor the list was disturbed.
    EXPECT_EQ(delays.size(), 3u);
    // Only the saved message was shown: the remove-all question never came.
    EXPECT_EQ(questions, 1);
}

TEST_F(GifMakerPageTest, ALargeOutputAsksFirstAndNoSavesNothing) {
    Open();
    page->AddFiles(page.get(), Photos(1));
    CGifOutputSettings& s = page->m_strip.GetSettings();
    // 160 x 120 times 7 gives 1120 x 840, well above the 640 x 480 at which an output still counts
    // as normal.
    s.SetScalePercent(700);  // 1120 x 840
    int questions = 0, fileDialogs = 0;
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind == ModalKind::MessageBox) {
            ++questions;
            // The question has to tell the user the real output width, after scaling.
            EXPECT_NE(request.text.find("1120"), std::string::npos) << request.text;
            return ModalAnswer::Answer(IDNO);
        }
        // Whatever else opens is counted as a file dialog. The count must stay 0, because the size
        // question comes before the choice of a file and No ends the save there.
        ++fileDialogs;
        return ModalAnswer::Answer(IDCANCEL);
    });
    page->SaveGif();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(fileDialogs, 0);
    // Without frames Ctrl+S does nothing at all.
    page->m_strip.RemoveAll(false);
    page->SaveGif();
    EXPECT_EQ(questions, 1);
}

TEST_F(GifMakerPageTest, CtrlDeleteAsksAndNoKeepsEveryFrame) {
    Open();
    page->AddFiles(page.get(), Photos(3));
    // The hook reads this variable when the question appears, so the same key press can be tried
    // with No first and then with Yes.
    UINT answer = IDNO;
    ScopedModalHook hook([&](const ModalRequest& request) {
        return request.kind == ModalKind::MessageBox ? ModalAnswer::Answer(answer) : ModalAnswer::Normal();
    });
    wintest::PressKey(VK_DELETE, wintest::kCtrl, &page->m_strip);
    EXPECT_EQ(page->m_strip.GetFrameCount(), 3);
    answer = IDYES;
    wintest::PressKey(VK_DELETE, wintest::kCtrl, &page->m_strip);
    EXPECT_EQ(page->m_strip.GetFrameCount(), 0);
    EXPECT_FALSE(Enabled(kGifSaveId));
}

TEST_F(GifMakerPageTest, CancellingTheCustomSizeKeepsThePreviousMode) {
    Open();
    page->AddFiles(page.get(), Photos(1));
    ScopedModalHook hook([&](const ModalRequest& request) {
        return request.kind == ModalKind::Dialog ? ModalAnswer::Answer(IDCANCEL) : ModalAnswer::Normal();
    });
    page->m_sizeModeCombo.SetCurSel(CGifOutputSettings::kSizeCustom);
    // Setting the selection from code does not make a combo box notify its parent, so the change
    // message is sent by hand, as a user's choice would cause it.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(kGifSizeModeId, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(page->m_sizeModeCombo.GetSafeHwnd()));
    // Both the combo box and the settings must return to the earlier mode; if one were missed, the
    // page would show a mode that the output does not use.
    EXPECT_EQ(page->m_sizeModeCombo.GetCurSel(), CGifOutputSettings::kSizeFirst);
    EXPECT_EQ(page->m_strip.GetSettings().GetSizeMode(), CGifOutputSettings::kSizeFirst);
    EXPECT_EQ(page->m_strip.GetSettings().GetOutputWidth(), 160);
}

TEST_F(GifMakerPageTest, TypingAScaleSetsItWhileTheSliderStopsAtItsEnd) {
    Open();
    page->AddFiles(page.get(), Photos(1));
    page->m_scaleEdit.SetFocus();
    // The field is emptied first so that the typed digits stand alone and are not added to the
    // percent already shown.
    page->m_scaleEdit.SetWindowText("");
    wintest::TypeText(&page->m_scaleEdit, "500");
    EXPECT_EQ(page->m_strip.GetSettings().GetScalePercent(), 500);
    // The slider ends at 300, so it cannot show 500. Its position must not be written back, or the
    // typed value would drop to 300; the width of 160 * 5 = 800 confirms that it holds.
    EXPECT_EQ(page->m_scaleSlider.GetPos(), 300);
    EXPECT_EQ(page->m_strip.GetSettings().GetOutputWidth(), 800);
}

TEST_F(GifMakerPageTest, TheBrowserPreviewOpensItsOwnEscapedPageAndExitRemovesBoth) {
    Open();
    page->AddFiles(page.get(), Photos(2));
    std::vector<std::string> opened;
    // Takes the place of the real browser: it records the address and returns true, as if the page
    // had been opened.
    SetGifPreviewOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    page->PreviewInBrowser();
    const std::string gif = GetGifPreviewGifPath();
    const std::string html = GetGifPreviewHtmlPath();
    ASSERT_EQ(opened.size(), 1u);
    // The browser is given the address of the HTML page, not that of the GIF, which the page
    // refers to.
    EXPECT_EQ(opened[0], MakeFileUrl(html));
    ASSERT_TRUE(std::filesystem::exists(gif));
    std::ifstream in(html);
    std::stringstream text;
    text << in.rdbuf();
    // The path is made into an address first and that address is then escaped for HTML. The
    // expected text is built in the same order, as swapping the two steps would give another
    // string for some paths.
    EXPECT_NE(text.str().find(EscapeHtml(MakeFileUrl(gif))), std::string::npos) << text.str();
    page->OnExit();
    EXPECT_FALSE(std::filesystem::exists(gif));
    EXPECT_FALSE(std::filesystem::exists(html));
}

TEST_F(GifMakerPageTest, DroppedFilesOnThePreviewAreAppended) {
    Open();
    page->AddFiles(page.get(), Photos(1));
    const std::string extra = Photo("extra.png", 90, 90, 0xFF102030);
    // The path that does not exist is skipped without stopping the others, and the good file goes
    // after p0.
    page->AddFiles(&page->m_preview, {extra, folder + "/missing.png"});
    EXPECT_EQ(FrameTitles(), (std::vector<std::string>{"p0", "extra"}));
}

TEST_F(GifMakerPageTest, ThePageIsTheSeventhTab) {
    const std::vector<TabPageSlot> tabs = ProgramTabPages();
    const auto at = std::find_if(tabs.begin(), tabs.end(),
                                 [](const TabPageSlot& s) { return s.name == GifMakerPageName; });
    // An assertion and not an expectation, since the lines below dereference the iterator.
    ASSERT_NE(at, tabs.end());
    EXPECT_EQ(at->templateId, IDD_GIF_MAKER);
    // The rank counts from 0, so the seventh tab has rank 6.
    EXPECT_EQ(at->memberRank, 6);
    EXPECT_EQ(at->pictureFile, "tab-gif.png");
    EXPECT_EQ(std::prev(at)->name, CombinePageName);
}

TEST_F(GifMakerPageTest, ScreenshotsWithFramesAtASmallAndALargeSize) {
    // The pictures go beside the program's folder and not into the temporary home, so they can be
    // looked at after the run.
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    Open(1000, 640);
    // Playback is stopped so that the preview holds still and the pictures do not depend on when
    // they are taken.
    page->Stop();
    page->AddFiles(page.get(), Photos(6));
    page->m_strip.SetSelection({2});
    // The page is told of the selection so that the preview shows frame 2 in both sizes.
    page->OnSelectionChanged(&page->m_strip);
    const struct Shot {
        const char* name;
        int width, height;
    } sizes[] = {{"small", 1000, 640}, {"large", 1920, 1200}};
    for (const Shot& shot : sizes) {
        SCOPED_TRACE(shot.name);
        Resize(shot.width, shot.height);
        page->UpdateControls();
        // Layout and painting asked for by the new size may still be queued; the grab comes after
        // they have run.
        wintest::RunUntilIdle();
        EXPECT_EQ(wintest::Grab(page.get()).width(), shot.width);
        EXPECT_TRUE(wintest::GrabToPng(page.get(), shots + "/gif-maker-" + shot.name + ".png"));
    }
    page->m_strip.RemoveAll(false);
    page->UpdateControls();
    // The last picture goes back to the small size after the large one and shows the page without
    // frames.
    Resize(1000, 640);
    EXPECT_TRUE(wintest::GrabToPng(page.get(), shots + "/gif-maker-empty.png"));
}

}  // namespace
