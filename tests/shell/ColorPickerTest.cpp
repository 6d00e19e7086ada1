// The screen colour picker over a fake desktop: the sampled area, the magnifier, the texts, the history and
// the copied colour text.
#include "shell/ColorPickerDlg.h"

#include "common/AppSettings.h"
#include "common/WindowText.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Input.h"
#include "shell/ColorPickerRules.h"
#include "tests/shell/ScreenCaptureTestFixture.h"

namespace {

using screentest::PatternPixel;

// Tests the plain rules first and then the dialog, driven by mouse input over a fake desktop whose
// pixels follow a known pattern. Dragging the eyedropper samples the area round the pointer and
// shows it enlarged. Dropping it on the screen, or clicking in the magnifier, puts the colour into
// the clipboard, the history and the settings. These keep their values from one pick to the next,
// so SetUp gives the history and settings known colours before it shows the window.
TEST(ColorPickerRules, ColorTextIsRedGreenBlueInHex) {
    const struct {
        COLORREF color;
        const char* text;
    } cases[] = {
        {RGB(0, 0, 0), "#000000"}, {RGB(255, 255, 255), "#FFFFFF"}, {RGB(0x12, 0xAB, 0x0F), "#12AB0F"}};
    // A COLORREF holds red in its lowest byte, so the third colour is the number 0x0FAB12 and its
    // text has to turn the bytes round. The 0F also shows that each part keeps two digits.
    for (const auto& c : cases)
        EXPECT_EQ(FormatColorText(c.color), c.text);
}

TEST(ColorPickerRules, SampledAreaNeverStartsLeftOfOrAboveTheScreen) {
    const SIZE cells{25, 21};
    const struct {
        POINT cursor;
        POINT origin;
    } cases[] = {
        {{0, 0}, {0, 0}},         {{5, 3}, {0, 0}},    {{12, 10}, {0, 0}},       {{13, 11}, {1, 1}},
        {{200, 150}, {188, 140}}, {{-40, -9}, {0, 0}}, {{399, 299}, {387, 289}},
    };
    // The origin is the cursor less half the cells, 12 across and 10 down, but not below 0:
    // 200,150 gives 188,140, and 13,11 is the first point to move it. There is no such stop on the
    // right and below, where 387 + 25 reaches 412.
    for (const auto& c : cases) {
        const POINT origin = SampleOrigin(c.cursor, cells);
        EXPECT_EQ(origin.x, c.origin.x) << c.cursor.x << "," << c.cursor.y;
        EXPECT_EQ(origin.y, c.origin.y) << c.cursor.x << "," << c.cursor.y;
    }
    // 96 pixels at 4 a cell make 24 cells and 80 make 20; the result is one more each way, which
    // gives an odd number and so a middle cell.
    EXPECT_EQ(MagnifierCells(96, 80, 4).cx, 25);
    EXPECT_EQ(MagnifierCells(96, 80, 4).cy, 21);
    // A zoom of zero gives no cells instead of a division by zero.
    EXPECT_EQ(MagnifierCells(96, 80, 0).cx, 0);
}

TEST(ColorPickerRules, HistoryTakesTheNewestFirstAndDropsTheOldest) {
    COLORREF history[3] = {1, 2, 3};
    ShiftHistory(history, 4);
    EXPECT_EQ(history[0], 4u);
    EXPECT_EQ(history[1], 1u);
    EXPECT_EQ(history[2], 2u);
}

class ColorPickerTest : public screentest::ScreenToolTest {
protected:
    void SetUp() override {
        ScreenToolTest::SetUp();
        CAppSettings* settings = CAppSettings::GetInstance(true);
        settings->PickerColor1 = settings->PickerColor2 = settings->PickerColor3 = RGB(1, 2, 3);
        settings->PickerSound = false;
        // The window object lives for the process; each test starts it from the same state.
        dlg = GetColorPickerWindow();
        for (COLORREF& entry : dlg->history)
            entry = RGB(1, 2, 3);
        // White differs from the black pixel at the screen origin, so the first test cannot pass
        // on a leftover colour.
        dlg->currentColor = RGB(255, 255, 255);
        ShowColorPickerWindow();
        ASSERT_TRUE(IsWindow(dlg));
        // A fixed place keeps the screen points used by the tests at the same client points.
        // SWP_NOSIZE makes the two zeros for the size count for nothing.
        dlg->SetWindowPos(nullptr, 150, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        wintest::RunUntilIdle();
    }
    void TearDown() override {
        DestroyColorPickerWindow();
        ScreenToolTest::TearDown();
    }

    RECT ControlRect(int id) const { return dlg->GetControlRect(id); }
    POINT Centre(int id) const {
        const RECT r = ControlRect(id);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The client point that lies over a screen point.
    POINT ClientOf(int x, int y) const {
        // ScreenToClient changes the point in place. The result may be negative: with the dialog
        // at 150,100, the screen point 120,80 lies left of and above it.
        POINT p{x, y};
        dlg->ScreenToClient(&p);
        return p;
    }
    std::string TextOf(int id) const { return GetWindowTextStr(dlg->GetDlgItem(id)); }
    // The mask drops the alpha byte of the grabbed pixel, leaving 0xRRGGBB as the pattern has it.
    std::uint32_t Shown(POINT client) { return wintest::Grab(dlg).pixel(client.x, client.y) & 0xFFFFFF; }
    // Drags the eyedropper from its icon to a screen point and keeps the button down.
    void DragTo(int x, int y) {
        // The press has to come first, on the icon, because it starts the drag; the move may then
        // leave the window. Each call needs a Release to end the drag.
        wintest::MouseDown(dlg, Centre(CColorPickerDlg::kEyedropper));
        wintest::MouseMove(dlg, ClientOf(x, y));
    }
    void Release(int x, int y) { wintest::MouseUp(dlg, ClientOf(x, y)); }

    CColorPickerDlg* dlg = nullptr;
};

// Swatches are kept in COLORREF order; pattern pixels in 0xRRGGBB.
std::uint32_t AsRgb(COLORREF color) {
    // Swaps the outer bytes: RGB(120, 80, 200) is stored as 0xC85078 and comes back as 0x7850C8.
    return static_cast<std::uint32_t>(GetRValue(color)) << 16 | GetGValue(color) << 8 | GetBValue(color);
}

TEST_F(ColorPickerTest, BeforeAnyMoveTheSwatchShowsTheScreenOriginAndTheNumbersAreEmpty) {
    EXPECT_EQ(AsRgb(dlg->currentColor), PatternPixel(0, 0));
    EXPECT_EQ(Shown(Centre(CColorPickerDlg::kCurrentSwatch)), PatternPixel(0, 0));
    EXPECT_EQ(TextOf(CColorPickerDlg::kRedText), "");
    EXPECT_EQ(TextOf(CColorPickerDlg::kColorText), "");
    EXPECT_EQ(TextOf(CColorPickerDlg::kHistoryTexts[0]), "#010203");
    EXPECT_EQ(Shown(Centre(CColorPickerDlg::kHistorySwatches[2])), 0x010203u);
}

TEST_F(ColorPickerTest, DraggingTheEyedropperMagnifiesAndReadsThePixelUnderThePointer) {
    DragTo(120, 80);
    ASSERT_TRUE(dlg->dragging);
    EXPECT_EQ(TextOf(CColorPickerDlg::kRedText), "120");
    EXPECT_EQ(TextOf(CColorPickerDlg::kGreenText), "80");
    // In the pattern red is x, green is y and blue is the low byte of their sum, here 120 + 80.
    EXPECT_EQ(TextOf(CColorPickerDlg::kBlueText), "200");
    EXPECT_EQ(TextOf(CColorPickerDlg::kColorText), "#7850C8");
    EXPECT_EQ(Shown(Centre(CColorPickerDlg::kCurrentSwatch)), PatternPixel(120, 80));

    // The box on the screen surrounds the sampled area, one pixel outside it.
    const int across = dlg->cellsAcross;
    const int down = dlg->cellsDown;
    // Half the cells, rounded down, lie left of the pointer, so its own pixel is the middle one.
    const int left = 120 - across / 2;
    const int top = 80 - down / 2;
    ASSERT_EQ(screen->ShownOutlines(), 1);
    // Right and bottom are exclusive, so left + across is already the first column past the area
    // and the extra 1 makes room for the frame.
    EXPECT_EQ(screen->outlines.begin()->second.outer,
              (platform::ScreenRect{left - 1, top - 1, left + across + 1, top + down + 1}));
    // Each sampled pixel is a four-by-four block of the magnifier.
    const RECT magnifier = ControlRect(CColorPickerDlg::kMagnifier);
    const QImage shown = wintest::Grab(dlg);
    // Both the first and the last pixel of each block are read, which shows that the colour fills
    // all four by four and that no block is shifted.
    for (const POINT cell : {POINT{0, 0}, POINT{3, 7}, POINT{12, 10}, POINT{20, 15}})
        for (const POINT inside : {POINT{0, 0}, POINT{3, 3}})
            EXPECT_EQ(
                shown.pixel(magnifier.left + cell.x * 4 + inside.x, magnifier.top + cell.y * 4 + inside.y) &
                    0xFFFFFF,
                PatternPixel(left + cell.x, top + cell.y))
                << cell.x << "," << cell.y;

    wintest::GrabToPng(dlg, screentest::ShotPath("color-picker"));
    Release(120, 80);
    EXPECT_FALSE(dlg->dragging);
    EXPECT_EQ(screen->ShownOutlines(), 0);
    // The drag must give back the mouse capture, or the dialog would go on receiving input meant
    // for other windows.
    EXPECT_NE(GetCapture(), static_cast<HWND>(dlg));
}

TEST_F(ColorPickerTest, AtTheScreenOriginTheAreaStaysOnTheScreenAndAtTheFarEdgesItReachesPast) {
    const int across = dlg->cellsAcross;
    const int down = dlg->cellsDown;
    DragTo(0, 0);
    // The area itself stops at 0,0, but its frame lies one pixel further out and so begins at -1.
    EXPECT_EQ(screen->outlines.begin()->second.outer, (platform::ScreenRect{-1, -1, across + 1, down + 1}));
    EXPECT_EQ(TextOf(CColorPickerDlg::kColorText), "#000000");
    wintest::MouseMove(dlg, ClientOf(399, 299));
    const platform::ScreenRect far = screen->outlines.begin()->second.outer;
    EXPECT_EQ(far.left, 399 - across / 2 - 1);
    // Taking off the frame's pixel leaves the end of the area itself, which lies past the
    // desktop's width of 400.
    EXPECT_GT(far.right - 1, 400);
    EXPECT_GT(far.bottom - 1, 300);
    // Although part of the area is off the screen, the colour is still the one under the pointer.
    EXPECT_EQ(AsRgb(dlg->currentColor), PatternPixel(399, 299));
    Release(399, 299);
}

TEST_F(ColorPickerTest, ClicksInTheMagnifierFillTheHistoryNewestFirst) {
    DragTo(100, 60);
    Release(100, 60);
    const RECT magnifier = ControlRect(CColorPickerDlg::kMagnifier);
    // The magnifier keeps the last sample after the release, so its cells still stand for the
    // pixels round 100,60.
    const int left = 100 - dlg->cellsAcross / 2;
    const int top = 60 - dlg->cellsDown / 2;
    const POINT cells[] = {{1, 1}, {5, 2}, {9, 3}, {13, 4}};
    std::vector<std::string> texts;
    for (const POINT cell : cells) {
        // The added 1 puts the click inside the block of four pixels rather than on its edge.
        const POINT at{magnifier.left + cell.x * 4 + 1, magnifier.top + cell.y * 4 + 1};
        wintest::MouseMove(dlg, at);
        wintest::Click(dlg, at);
        const std::uint32_t expected = PatternPixel(left + cell.x, top + cell.y);
        // The expected pixel is 0xRRGGBB and is taken apart to build a COLORREF. Inserting at the
        // front keeps texts in the order of the history, newest first.
        texts.insert(texts.begin(),
                     FormatColorText(RGB(expected >> 16, expected >> 8 & 0xFF, expected & 0xFF)));
        EXPECT_EQ(GetClipboardText().value_or(""), texts.front());
    }
    // Four picks: the first one has dropped out.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TextOf(CColorPickerDlg::kHistoryTexts[i]), texts[i]) << i;
        EXPECT_EQ(FormatColorText(dlg->history[i]), texts[i]);
    }
    const CAppSettings* settings = CAppSettings::GetInstance(true);
    // The settings follow the history, with the newest in PickerColor1 and the oldest in
    // PickerColor3.
    EXPECT_EQ(FormatColorText(settings->PickerColor1), texts[0]);
    EXPECT_EQ(FormatColorText(settings->PickerColor3), texts[2]);

    // Each history entry copies its own text.
    wintest::Click(dlg->GetDlgItem(CColorPickerDlg::kHistoryCopyButtons[2]));
    EXPECT_EQ(GetClipboardText().value_or(""), texts[2]);
}

TEST_F(ColorPickerTest, DroppingTheEyedropperOnTheScreenPicksTheColourThere) {
    const POINT drops[] = {{120, 80}, {30, 200}};
    std::vector<std::string> texts;
    for (const POINT drop : drops) {
        DragTo(drop.x, drop.y);
        Release(drop.x, drop.y);
        // Works out the pattern by hand: 120,80 has the blue value 200 and 30,200 has 230.
        texts.insert(texts.begin(), FormatColorText(RGB(drop.x, drop.y, (drop.x + drop.y) & 0xFF)));
        EXPECT_EQ(GetClipboardText().value_or(""), texts.front());
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(FormatColorText(dlg->history[i]), texts[i]) << i;
        EXPECT_EQ(TextOf(CColorPickerDlg::kHistoryTexts[i]), texts[i]) << i;
    }
    // Two picks push out two of the three starting entries, so the last place still holds one of
    // them.
    EXPECT_EQ(dlg->history[2], RGB(1, 2, 3));
    EXPECT_EQ(FormatColorText(CAppSettings::GetInstance(true)->PickerColor1), texts[0]);
    EXPECT_EQ(Shown(Centre(CColorPickerDlg::kHistorySwatches[0])), PatternPixel(30, 200));

    // Put back on its icon, the eyedropper picks nothing.
    wintest::MouseDown(dlg, Centre(CColorPickerDlg::kEyedropper));
    wintest::MouseUp(dlg, Centre(CColorPickerDlg::kEyedropper));
    EXPECT_EQ(FormatColorText(dlg->history[0]), texts[0]);
    EXPECT_EQ(FormatColorText(dlg->history[1]), texts[1]);
}

TEST_F(ColorPickerTest, CopyingSoundsOnlyWhenSwitchedOnAndOnlyEndsWhenTheClipboardTookIt) {
    CStatic holder;
    // A second window is needed to hold the clipboard open, which keeps the dialog from getting
    // it.
    ASSERT_TRUE(holder.Create("", 0, RECT{0, 0, 10, 10}, CWnd::GetDesktopWindow()));
    // The 2400 bell marks the start of a copy and rings even if the clipboard is busy. The 1200
    // bell follows only after the text was taken, and with the sound switched off neither rings.
    const struct {
        bool sound;
        bool clipboardBusy;
        bool copied;
        std::vector<std::pair<int, int>> bells;
    } cases[] = {
        {true, false, true, {{2400, 60}, {1200, 60}}},
        {true, true, false, {{2400, 60}}},
        {false, false, true, {}},
        {false, true, false, {}},
    };
    for (const auto& c : cases) {
        screen->bells.clear();
        CAppSettings::GetInstance(true)->PickerSound = c.sound;
        if (c.clipboardBusy) {
            ASSERT_TRUE(OpenClipboard(&holder));
        }
        EXPECT_EQ(dlg->CopyColorText(0), c.copied);
        // Has to be closed again before the next case, which may expect the copy to succeed.
        if (c.clipboardBusy)
            CloseClipboard();
        EXPECT_EQ(screen->bells, c.bells) << c.sound << c.clipboardBusy;
    }
    holder.DestroyWindow();
}

}  // namespace
