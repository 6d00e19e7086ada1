// The combine page: its enabling table, the default save name, the zoom presets and the key map; then the
// page on the offscreen platform: the strip in step with the canvas through adds, moves and removals, the
// keys, the fixed-size rule and its Cancel, the scale and zoom, the tab entry, and screenshots of a grid.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "common/AppSettings.h"
#include "common/PageNames.h"
#include "common/Paths.h"
#include "common/WindowText.h"
#include "controls/ControlBitmaps.h"
#include "controls/DocumentSinks.h"
#include "controls/FavoriteFrames.h"
#include "controls/FrameCatalog.h"
#include "controls/FramePickerDlg.h"
#include "controls/TextureBrushes.h"
#include "imaging/ImageBuffer.h"
#include "layout/CombinePage.h"
#include "layout/CombinePageRules.h"
#include "layout/FixedSizeDlg.h"
#include "layout/PhotoPool.h"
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

using S = CombineControlState;

// A state whose layout succeeded. Modes are 0 stack, 1 strip and 2 grid; rule 0 is the fixed size,
// 1 own sizes and 4 the smallest photo; fit 0 stretches. By default three photos are fitted
// inside, without captions, and one is selected.
S Good(int mode, int rule, int fit = 1, int caption = 0, int items = 3, int selected = 1) {
    return S{true, mode, rule, fit, caption, items, selected};
}

TEST(CombineRulesTest, TheEnablingFollowsModeRuleFitCaptionAndSelection) {
    // Removing all needs only photos, so that a user can get out of a failed layout, while saving
    // and full screen need a layout that succeeded. An alignment is on only where photos can be
    // smaller than their place: across a stack or strip with own sizes, or in a grid that does not
    // stretch. Own sizes in the grid switch the fit buttons off but keep the alignment on, even
    // when the stored fit is stretch.
    const struct Case {
        const char* what;
        int id;
        S state;
        bool enabled;
    } cases[] = {
        {"remove selected without a selection", kCombineRemoveSelectedId, Good(0, 4, 1, 0, 3, 0), false},
        {"remove selected with one", kCombineRemoveSelectedId, Good(0, 4), true},
        {"remove all on a failed layout with photos", kCombineRemoveAllId, S{false, 0, 4, 1, 0, 2, 0}, true},
        {"remove all without photos", kCombineRemoveAllId, S{false, 0, 4, 1, 0, 0, 0}, false},
        {"save on a failed layout", kCombineSaveId, S{false, 2, 4, 1, 0, 2, 1}, false},
        {"save when good", kCombineSaveId, Good(1, 2), true},
        {"full screen on a failed layout", kCombineFullScreenId, S{false, 0, 4, 1, 0, 2, 1}, false},
        {"fit buttons in the grid", kCombineFit2Id, Good(2, 4), true},
        {"fit buttons in the grid with own sizes", kCombineFit2Id, Good(2, 1), false},
        {"fit buttons in the stack", kCombineFit0Id, Good(0, 4), false},
        {"horizontal alignment, stack with own sizes", kCombineHAlignId, Good(0, 1), true},
        {"horizontal alignment, stack scaled to one width", kCombineHAlignId, Good(0, 4), false},
        {"horizontal alignment, strip with own sizes", kCombineHAlignId, Good(1, 1), false},
        {"horizontal alignment, grid fitted", kCombineHAlignLabelId, Good(2, 4, 1), true},
        {"horizontal alignment, grid stretched", kCombineHAlignId, Good(2, 4, 0), false},
        {"horizontal alignment, grid stretched with own sizes", kCombineHAlignId, Good(2, 1, 0), true},
        {"vertical alignment, strip with own sizes", kCombineVAlignId, Good(1, 1), true},
        {"vertical alignment, stack with own sizes", kCombineVAlignLabelId, Good(0, 1), false},
        {"vertical alignment, grid stretched", kCombineVAlignId, Good(2, 3, 0), false},
        {"caption colour without captions", kCombineCaptionColourId, Good(0, 4, 1, 0), false},
        {"caption colour with captions", kCombineCaptionColourId, Good(0, 4, 1, 12), true},
        {"name edit without captions", kCombineNameId, Good(2, 4, 1, 0), false},
        {"name edit with captions, nothing selected", kCombineNameId, Good(2, 4, 1, 12, 3, 0), false},
        {"name edit with captions and a selection", kCombineNameId, Good(2, 4, 1, 12), true},
        {"scale under the fixed size", kCombineScaleSliderId, Good(1, 0), false},
        {"scale edit under the smallest", kCombineScaleEditId, Good(1, 4), true},
        {"columns in the grid", kCombineColumnsId, Good(2, 4), true},
        {"columns in the strip", kCombineColumnsId, Good(1, 4), false},
        {"columns on a failed grid", kCombineColumnsId, S{false, 2, 4, 1, 0, 1, 0}, false},
        {"the add button is never governed", kCombineAddMenuId, S{}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCombineControlEnabled(c.id, c.state), c.enabled) << c.what;
}

// The state has own sizes and captions of 20, which would enable the alignments and the caption
// colour in a good layout. What switches them off here is the failed layout without photos.
TEST(CombineRulesTest, EveryGovernedControlIsOffOnAFailedLayoutWithoutPhotos) {
    // The ids come from the rules' own list, so a control added to that list is tested here
    // without a change to this loop.
    for (int id : CombineGovernedControls())
        for (int mode : {0, 1, 2})
            EXPECT_FALSE(IsCombineControlEnabled(id, S{false, mode, 1, 1, 20, 0, 0}))
                << id << " mode " << mode;
}

// The label and the line of the row must go together with the combo, or they would be left
// standing alone in the other modes.
TEST(CombineRulesTest, TheColumnsRowShowsOnlyInTheGrid) {
    for (int id : {kCombineColumnsId, kCombineColumnsLabelId, kCombineLine4Id}) {
        EXPECT_FALSE(IsCombineControlShown(id, 0)) << id;
        EXPECT_FALSE(IsCombineControlShown(id, 1)) << id;
        EXPECT_TRUE(IsCombineControlShown(id, 2)) << id;
    }
    EXPECT_TRUE(IsCombineControlShown(kCombineHAlignId, 0));
}

TEST(CombineRulesTest, TheSaveNameIsTheFirstTitleWithoutSeparatorsAndTheModesSuffix) {
    CPhotoPool pool;
    // A blank's key is generated by the pool and can't be written into the table, so it is taken
    // from a real blank.
    const std::string blankKey = pool.AddBlank(8, 8, RGB(255, 255, 255))->GetKey();
    // Cutting the extension also cuts the frame number that follows it, so frame 2 of album.tif
    // gives plain album. Without an extension the number stays and only the separator goes: "no
    // extension12". A key that yields no title leaves the mode's word alone, without an
    // underscore.
    const struct Case {
        std::string key;
        int mode;
        const char* name;
    } cases[] = {
        {"/photos/beach.jpg", 0, "beach_stack"},
        {"/photos/beach.jpg", 1, "beach_strip"},
        {"/photos/beach.jpg", 2, "beach_grid"},
        {MakeFrameKey("/scans/album.tif", 2), 2, "album_grid"},
        {MakeFrameKey("/scans/no extension", 12), 1, "no extension12_strip"},
        {std::string("/photos/odd") + kFrameSeparator + "name.png", 0, "oddname_stack"},
        {blankKey, 0, "stack"},
        {"", 2, "grid"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeCombineSaveName(c.key, c.mode), c.name) << c.key;
}

// A zoom that is already a preset is not listed twice, so 50 gives the twelve fixed values. Any
// other is put in its numeric place: 35 makes thirteen entries, 11 lands at index 1 and 99 at
// index 11, just before 100.
TEST(CombineRulesTest, TheZoomPresetsTakeTheCurrentZoomInOrder) {
    const std::vector<int> fixed{10, 20, 25, 30, 40, 50, 60, 70, 75, 80, 90, 100};
    EXPECT_EQ(MakeZoomPresets(50), fixed);
    EXPECT_EQ(MakeZoomPresets(35), (std::vector<int>{10, 20, 25, 30, 35, 40, 50, 60, 70, 75, 80, 90, 100}));
    EXPECT_EQ(MakeZoomPresets(11).at(1), 11);
    EXPECT_EQ(MakeZoomPresets(99).at(11), 99);
    EXPECT_EQ(MakeZoomPresets(99).back(), 100);
}

TEST(CombineRulesTest, TheKeysMapToThePagesCommands) {
    using A = CombineKeyAction;
    // None leaves the key to the control that has the focus, which is how Delete still edits text.
    // Swallow is for Enter and Escape, which in a dialog would otherwise stand for OK and Cancel.
    // Letters are given in capitals because their virtual key codes are the capitals' character
    // codes. Paste is taken by the page even from an edit.
    const struct Case {
        unsigned vk;
        bool control;
        bool inEdit;
        A action;
    } cases[] = {
        {VK_LEFT, true, false, A::MoveUp},
        {VK_UP, true, false, A::MoveUp},
        {VK_RIGHT, true, false, A::MoveDown},
        {VK_DOWN, true, false, A::MoveDown},
        {VK_LEFT, false, false, A::None},
        {VK_DOWN, false, false, A::None},
        {VK_INSERT, false, false, A::AddPhotos},
        {VK_DELETE, false, false, A::RemoveSelected},
        {VK_DELETE, true, false, A::RemoveAll},
        // Delete in the margin or name edit edits the text.
        {VK_DELETE, false, true, A::None},
        {VK_DELETE, true, true, A::None},
        {VK_RETURN, false, false, A::Swallow},
        {VK_ESCAPE, false, true, A::Swallow},
        {'C', true, false, A::CopyPicture},
        {'C', false, false, A::None},
        {'S', true, false, A::Save},
        {'V', true, true, A::Paste},
        {VK_F5, false, false, A::Refresh},
        {VK_F5, true, false, A::RefreshFlushing},
        {'A', true, false, A::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapCombineKey(c.vk, c.control, c.inEdit), c.action)
            << c.vk << (c.control ? " with Ctrl" : "") << (c.inEdit ? " in an edit" : "");
}

// ---- The page ------------------------------------------------------------------------------------------

class CombinePageTest : public PageWindowTest<CCombinePage> {
protected:
    // Screens, pictures and settings have to be in place before a page is opened. The page itself
    // is opened by each test, since the size may differ and the tab test needs no page.
    void SetUp() override {
        // One made-up screen keeps sizes and positions independent of the machine. Its work area
        // of 1920 x 1160 holds the largest page used here, 1600 x 1000.
        SetScreensForTesting({ScreenInfo{RECT{0, 0, 1920, 1200}, RECT{0, 0, 1920, 1160}, true}});
        // The program registers its control pictures (and with them the view textures) at start.
        ControlBitmaps::Register(ControlBitmaps::DefaultFolder());
        CAppSettings* settings = CAppSettings::GetInstance(true);
        settings->CombineLayout = 2;
        folder = home.Path("photos");
        std::filesystem::create_directories(folder);
        CreateHost();
    }
    // The order matters: the page is closed and its remaining messages are handled while the
    // screens and the singletons still exist. Destroying the singletons last keeps a setting
    // changed by one test, such as the JPEG quality, from reaching the next.
    void TearDown() override {
        ClearModalHook();
        ClosePage();
        wintest::RunUntilIdle();
        ClearScreensForTesting();
        CSingletonRegistry::DestroyAll();
    }
    void Open(int width = 1100, int height = 760) { OpenPage(IDD_COMBINE, width, height); }
    // A photo of one colour, so that its place in the combined picture can be told.
    std::string Photo(const std::string& name, int width, int height, QRgb colour = 0xFF3080C0) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        const std::string path = folder + "/" + name;
        // EXPECT and not ASSERT, because ASSERT returns without a value and so can't be used in a
        // function that returns a string.
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        return path;
    }
    // The names come from the paths in the strip's model, while CanvasNames reads the names the
    // canvas holds. Two separate lists are compared, which is what shows whether strip and canvas
    // are in step. A caption renamed on the canvas does not change this list.
    std::vector<std::string> StripLabels() const {
        std::vector<std::string> labels;
        for (int i = 0; i < page->m_stripModel.GetCount(); ++i)
            labels.push_back(GetFileTitlePart(page->m_stripModel.GetPath(i)));
        return labels;
    }
    std::vector<std::string> CanvasNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < page->m_canvas.GetItemCount(); ++i)
            names.push_back(page->m_canvas.GetItemName(i));
        return names;
    }
    // Replaces the selection in code rather than by clicks, then brings the controls in line with
    // it, so that Enabled can be asked right afterwards.
    void Select(std::initializer_list<int> indices) {
        page->m_strip.ClearSelection();
        for (int i : indices)
            page->m_strip.AddToSelection(i);
        page->UpdateControls();
    }
    // The indices come sorted, so expected lists are written in ascending order whatever order the
    // photos were selected in.
    std::vector<int> Selected() const {
        std::vector<int> out;
        page->m_strip.GetSortedSelection(out);
        return out;
    }
    bool Enabled(int id) const { return page->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // Reads the control's own style bit. IsWindowVisible would also be false when a parent window
    // is hidden, and would then say nothing about the control.
    bool Shown(int id) const { return (page->GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }

    TempHome home;
    std::string folder;
};

TEST_F(CombinePageTest, AddedPhotosGoToTheStripAndTheCanvasInTheSameOrder) {
    Open();
    const std::vector<std::string> files = {Photo("a.png", 40, 30), Photo("b.png", 50, 30),
                                            Photo("c.png", 30, 60)};
    // The result counts the photos really added. Further down, one existing and one missing file
    // give 1.
    EXPECT_EQ(page->AddPhotos(files), 3);
    EXPECT_EQ(StripLabels(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(CanvasNames(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
    // A second add selects only the new photos; a file that is not there adds nothing.
    EXPECT_EQ(page->AddPhotos({Photo("d.png", 20, 20), folder + "/missing.png"}), 1);
    EXPECT_EQ(Selected(), (std::vector<int>{3}));
    EXPECT_EQ(page->m_stripModel.GetCount(), page->m_canvas.GetItemCount());
    EXPECT_TRUE(Enabled(kCombineSaveId));
}

TEST_F(CombinePageTest, ABlankIsAWhite128SquareWithoutCaption) {
    Open();
    // Set before the blank is added, so that there is a caption band in which a name could wrongly
    // be drawn.
    page->m_canvas.SetCaptionHeight(16);
    page->RunCommand(CCombinePage::kAddBlankCommand);
    ASSERT_EQ(page->m_canvas.GetItemCount(), 1);
    ASSERT_EQ(page->m_stripModel.GetCount(), 1);
    EXPECT_TRUE(IsGeneratedKey(page->m_canvas.GetItemKey(0)));
    EXPECT_EQ(Selected(), (std::vector<int>{0}));
    CImageBuffer* blank = page->m_canvas.GetItemImage(0);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->GetWidth(), 128);
    EXPECT_EQ(blank->GetHeight(), 128);
    // White as a colour value: every channel full.
    EXPECT_EQ(blank->GetPixel(64, 64) & 0xFFFFFFu, 0xFFFFFFu);
    // The caption band under the blank stays the background colour: no name is drawn for it.
    page->m_canvas.SetBackgroundColor(RGB(0, 0, 0));
    // The picture is rendered only after the background has been set to black. The mask in the
    // checks drops the alpha byte and leaves the three colour channels.
    CImageBuffer picture;
    ASSERT_TRUE(page->m_canvas.RenderToImage(picture));
    // The item's rectangle ends above its caption, so the rows from r.bottom to the end of the
    // picture are the caption band and the bottom margin.
    const RECT r = page->m_canvas.GetItemRect(0);
    for (int y = r.bottom; y < picture.GetHeight(); ++y)
        for (int x = r.left; x < r.right; ++x)
            ASSERT_EQ(picture.GetPixel(x, y) & 0xFFFFFFu, 0u) << x << "," << y;
}

TEST_F(CombinePageTest, MovesGoToTheStripAndTheCanvasAlikeAndStopAtTheEnds) {
    Open();
    page->AddPhotos({Photo("a.png", 40, 30), Photo("b.png", 40, 30), Photo("c.png", 40, 30)});
    // The cases build on each other, each starting from the order the one before left behind. From
    // b, a, c the last one moves a and c up as a block, which gives a, c, b with 0 and 1 selected.
    // A move against an end changes neither the order nor the selection.
    const struct Case {
        std::vector<int> select;
        UINT command;
        std::vector<std::string> order;
        std::vector<int> selectedAfter;
    } cases[] = {
        {{0}, CCombinePage::kMoveUpCommand, {"a", "b", "c"}, {0}},
        {{0}, CCombinePage::kMoveDownCommand, {"b", "a", "c"}, {1}},
        {{2}, CCombinePage::kMoveDownCommand, {"b", "a", "c"}, {2}},
        {{1, 2}, CCombinePage::kMoveUpCommand, {"a", "c", "b"}, {0, 1}},
    };
    for (const Case& c : cases) {
        page->m_strip.ClearSelection();
        for (int i : c.select)
            page->m_strip.AddToSelection(i);
        page->RunCommand(c.command);
        EXPECT_EQ(StripLabels(), c.order);
        EXPECT_EQ(CanvasNames(), c.order);
        EXPECT_EQ(Selected(), c.selectedAfter);
    }
}

TEST_F(CombinePageTest, RemovingTakesTheSameIndicesFromBothAndRemoveAllAsksFirst) {
    Open();
    page->AddPhotos({Photo("a.png", 40, 30), Photo("b.png", 40, 30), Photo("c.png", 40, 30)});
    // Two indices that are not neighbours: removing 0 first shifts the rest, so a removal that did
    // not allow for this would take the wrong second photo.
    Select({0, 2});
    page->RunCommand(kCombineRemoveSelectedId);
    EXPECT_EQ(StripLabels(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(CanvasNames(), (std::vector<std::string>{"b"}));
    // The removed photos were the whole selection, so nothing is selected now and the button goes
    // off.
    EXPECT_FALSE(Enabled(kCombineRemoveSelectedId));

    // Yes has to come last, as it empties the page, and the two other answers need a photo that
    // could be lost.
    for (const auto& [answer, left] : {std::pair{IDNO, 1}, {IDCANCEL, 1}, {IDYES, 0}}) {
        int asked = 0;
        // The answer is captured under its own name because a lambda in C++17 can't capture a
        // structured binding directly. Counting the message boxes shows that the question is put
        // exactly once each time.
        ScopedModalHook hook([&, answer = answer](const ModalRequest& request) {
            asked += request.kind == ModalKind::MessageBox;
            return ModalAnswer::Answer(answer);
        });
        page->RunCommand(kCombineRemoveAllId);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(page->m_stripModel.GetCount(), left);
        EXPECT_EQ(page->m_canvas.GetItemCount(), left);
    }
    EXPECT_FALSE(Enabled(kCombineRemoveAllId));
    EXPECT_FALSE(Enabled(kCombineSaveId));
}

// The same key goes first to the margin edit and then to the strip while photo b stays selected,
// so only the window that receives it decides between editing and removing.
TEST_F(CombinePageTest, DeleteInTheMarginEditEditsTheTextAndElsewhereRemovesPhotos) {
    Open();
    page->AddPhotos({Photo("a.png", 40, 30), Photo("b.png", 40, 30)});
    Select({1});
    CWnd* margin = page->GetDlgItem(kCombineMarginId);
    margin->SetFocus();
    margin->SetWindowText("12");
    // With the caret before the first character, Delete takes the 1 out of "12" and leaves "2",
    // which the canvas then takes as its margin.
    static_cast<CEdit*>(margin)->SetSel(0, 0);
    wintest::PressKey(VK_DELETE, wintest::kNone, margin);
    wintest::RunUntilIdle();
    EXPECT_EQ(GetWindowTextStr(margin), "2");
    EXPECT_EQ(page->m_canvas.GetMargin(), 2);
    // Photo b was selected all along, so a count of 2 shows that the key did not also reach the
    // remove command.
    EXPECT_EQ(page->m_canvas.GetItemCount(), 2);

    wintest::PressKey(VK_DELETE, wintest::kNone, &page->m_strip);
    wintest::RunUntilIdle();
    EXPECT_EQ(CanvasNames(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(StripLabels(), (std::vector<std::string>{"a"}));
}

TEST_F(CombinePageTest, TheFixedSizeRuleAsksForTheSizeAndCancelKeepsThePreviousRule) {
    Open();
    page->AddPhotos({Photo("a.png", 40, 30), Photo("b.png", 80, 60)});
    // In a strip the fixed height sets the height of the picture, so the height shows whether the
    // rule was applied.
    page->m_canvas.SetMode(1);
    page->m_canvas.SetSizeRule(4);
    page->UpdateControls();
    const int heightBefore = page->m_canvas.GetPictureHeight();
    // Setting a combo's selection from code sends no notification, so the one that a user's choice
    // would send is sent by hand.
    auto choose = [&](int rule) {
        page->m_sizeRuleCombo.SetCurSel(rule);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(kCombineSizeRuleId, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(&page->m_sizeRuleCombo));
    };
    {
        ScopedModalHook hook([](const ModalRequest& request) {
            return request.kind == ModalKind::Dialog ? ModalAnswer::Answer(IDCANCEL) : ModalAnswer::Normal();
        });
        choose(0);
    }
    // The combo already stood on rule 0 when the dialog opened. After Cancel it has to go back to
    // 4 as well, or it would show a rule the canvas does not use.
    EXPECT_EQ(page->m_canvas.GetSizeRule(), 4);
    EXPECT_EQ(page->m_sizeRuleCombo.GetCurSel(), 4);
    EXPECT_EQ(page->m_canvas.GetPictureHeight(), heightBefore);
    {
        ScopedModalHook hook([](const ModalRequest& request) {
            if (request.kind != ModalKind::Dialog)
                return ModalAnswer::Normal();
            // The cast relies on the rule's size dialog being the only dialog that opens during
            // this choice.
            auto* dialog = static_cast<CFixedSizeDlg*>(request.window);
            // The dialog is worked through its real edits and its OK button, so reading the
            // numbers from the edits is tested too.
            return ModalAnswer::Driven([dialog] {
                dialog->GetDlgItem(CFixedSizeDlg::kWidthId)->SetWindowText("300");
                dialog->GetDlgItem(CFixedSizeDlg::kHeightId)->SetWindowText("100");
                wintest::Click(dialog->GetDlgItem(IDOK));
            });
        });
        choose(0);
    }
    EXPECT_EQ(page->m_canvas.GetSizeRule(), 0);
    EXPECT_EQ(page->m_canvas.GetFixedHeight(), 100);
    // A strip under the fixed size is that high; the scale does not apply to it.
    EXPECT_EQ(page->m_canvas.GetPictureHeight(), 100 + 2 * page->m_canvas.GetMargin());
    EXPECT_FALSE(Enabled(kCombineScaleSliderId));
}

TEST_F(CombinePageTest, TheScaleChangesTheSavedPictureAndTheZoomDoesNot) {
    Open();
    page->AddPhotos({Photo("a.png", 40, 30), Photo("b.png", 40, 30)});
    // Own sizes let the scale take effect; under the fixed size it would not apply.
    page->m_canvas.SetSizeRule(1);
    page->UpdateControls();
    CImageBuffer before;
    ASSERT_TRUE(page->m_canvas.RenderToImage(before));
    // As with the combo, moving the slider from code sends nothing, so the message that ends a
    // drag is sent afterwards.
    page->m_zoomSlider.SetPos(30);
    page->SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(&page->m_zoomSlider));
    EXPECT_EQ(page->m_canvas.GetZoom(), 30);
    CImageBuffer zoomed;
    ASSERT_TRUE(page->m_canvas.RenderToImage(zoomed));
    EXPECT_EQ(zoomed.GetWidth(), before.GetWidth());
    EXPECT_EQ(zoomed.GetHeight(), before.GetHeight());

    page->m_scaleSlider.SetPos(200);
    page->SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(&page->m_scaleSlider));
    CImageBuffer scaled;
    ASSERT_TRUE(page->m_canvas.RenderToImage(scaled));
    // The margins do not scale with the photos. With one row of photos 30 high and a margin m, the
    // height goes from 30 + 2m to 60 + 2m, which is twice the old height less 2m.
    EXPECT_EQ(scaled.GetHeight(), 2 * before.GetHeight() - 2 * page->m_canvas.GetMargin());
    // Searched for rather than compared, so the edit may show more than the bare number.
    EXPECT_NE(GetWindowTextStr(&page->m_scaleEdit).find("200"), std::string::npos);
}

TEST_F(CombinePageTest, TheColumnsShowOnlyInTheGridAndTheSettingsFollowTheMode) {
    Open();
    page->AddPhotos({Photo("a.png", 40, 30), Photo("b.png", 40, 30)});
    for (int mode : {0, 1, 2}) {
        // Selecting a tab from code does not send TCN_SELCHANGE either, so the notification is
        // built and sent here.
        page->m_modeTabs.SetCurSel(mode);
        NMHDR header{page->m_modeTabs.GetSafeHwnd(), static_cast<UINT_PTR>(kCombineModeTabsId),
                     TCN_SELCHANGE};
        page->SendMessage(WM_NOTIFY, kCombineModeTabsId, reinterpret_cast<LPARAM>(&header));
        EXPECT_EQ(page->m_canvas.GetMode(), mode);
        EXPECT_EQ(Shown(kCombineColumnsId), mode == 2) << mode;
        EXPECT_EQ(Enabled(kCombineFit1Id), mode == 2) << mode;
    }
    // The loop ended in the grid, where the columns apply. The first entry of the list stands for
    // one column.
    page->m_columnsCombo.SetCurSel(0);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(kCombineColumnsId, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(&page->m_columnsCombo));
    EXPECT_EQ(page->m_canvas.GetColumns(), 1);
}

TEST_F(CombinePageTest, DraggingInTheStripReordersTheCanvasTheSameWay) {
    Open();
    page->AddPhotos(
        {Photo("a.png", 40, 30), Photo("b.png", 40, 30), Photo("c.png", 40, 30), Photo("d.png", 40, 30)});
    Select({0});
    // Drag photo a past photo c: the strip drops it before d.
    const RECT from = page->m_strip.GetCellRect(0);
    const RECT to = page->m_strip.GetCellRect(3);
    const POINT start{(from.left + from.right) / 2 - page->m_strip.GetScrollX(),
                      (from.top + from.bottom) / 2};
    // Three pixels inside the left edge of d, in the half nearer to c, so that the drop falls
    // before d and not after it.
    const POINT end{to.left + 3 - page->m_strip.GetScrollX(), (to.top + to.bottom) / 2};
    wintest::MouseDown(&page->m_strip, start);
    // The mouse goes there in eight steps, the last of which reaches end.x, since a drag begins
    // only once the button is down and the mouse moves.
    for (int step = 1; step <= 8; ++step)
        wintest::MouseMove(&page->m_strip, POINT{start.x + (end.x - start.x) * step / 8, start.y});
    wintest::MouseUp(&page->m_strip, end);
    wintest::RunUntilIdle();
    // Without this check the comparison below would also hold if the drag had done nothing at all.
    ASSERT_NE(StripLabels(), (std::vector<std::string>{"a", "b", "c", "d"})) << "the strip did not reorder";
    EXPECT_EQ(CanvasNames(), StripLabels());
}

TEST_F(CombinePageTest, CtrlArrowsMoveThePhotosAndTheStripKeepsTheFocus) {
    Open();
    page->AddPhotos({Photo("a.png", 40, 30), Photo("b.png", 40, 30), Photo("c.png", 40, 30)});
    Select({1});
    // The selection moves along with the photo, so the later keys still act on b. It goes from
    // index 1 to 2, then back to 1 and to 0, and the last Ctrl+Left finds it at the front and
    // changes nothing.
    wintest::PressKey(VK_RIGHT, wintest::kCtrl, &page->m_strip);
    wintest::RunUntilIdle();
    EXPECT_EQ(CanvasNames(), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(StripLabels(), CanvasNames());
    EXPECT_TRUE(HasFocus(&page->m_strip));
    wintest::PressKey(VK_UP, wintest::kCtrl, &page->m_strip);
    wintest::PressKey(VK_LEFT, wintest::kCtrl, &page->m_strip);
    wintest::PressKey(VK_LEFT, wintest::kCtrl, &page->m_strip);
    wintest::RunUntilIdle();
    EXPECT_EQ(CanvasNames(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(StripLabels(), CanvasNames());
}

TEST_F(CombinePageTest, SaveProposesTheFirstPhotosNameInItsFolderAndWritesThePicture) {
    Open();
    // Changed only after the page is open, so a quality read once at opening would not pass the
    // check further down.
    CAppSettings::GetInstance(true)->JpegQuality = 77;
    page->AddPhotos({Photo("beach.png", 40, 30), Photo("hill.png", 40, 30)});
    page->m_canvas.SetMode(1);
    const std::string target = home.Path("out.jpg");
    std::string proposed;
    // The file dialog gets the target path; anything else that opens while saving is confirmed
    // with OK. The text of the file request is the name the page proposes.
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind == ModalKind::FileDialog) {
            proposed = request.text;
            return ModalAnswer::Answer(IDOK, target);
        }
        return ModalAnswer::Answer(IDOK);
    });
    page->RunCommand(kCombineSaveId);
    // rfind with position 0 finds the text only at the very start, so this checks folder and name
    // and leaves the extension open.
    EXPECT_EQ(proposed.rfind(folder + "/beach_strip", 0), 0u) << proposed;
    EXPECT_EQ(page->m_canvas.GetQuality(), 77);
    // Only the sizes are compared after reading the file back, as JPEG does not keep pixel values
    // exactly.
    CImageBuffer saved;
    ASSERT_TRUE(saved.LoadFromFile(target));
    EXPECT_EQ(saved.GetWidth(), page->m_canvas.GetPictureWidth());
    EXPECT_EQ(saved.GetHeight(), page->m_canvas.GetPictureHeight());
}

// Stands in for the editor and notes what it is handed. It copies the width and the name during
// the call and does not hold on to the image.
class RecordingSink : public IDocumentSink {
public:
    bool OpenImage(CImageBuffer* image, const std::string& name) override {
        ++opened;
        width = image ? image->GetWidth() : 0;
        givenName = name;
        return true;
    }
    bool OpenFile(const std::string&) override { return false; }
    bool HasImage() override { return false; }
    bool RenderImage(CImageBuffer&) override { return false; }
    int opened = 0;
    int width = 0;
    // Starts with a text the page does not send, so an empty name that was handed over can be told
    // from no call at all.
    std::string givenName = "unset";
};

TEST_F(CombinePageTest, SendToEditorHandsTheRenderedPictureWithoutAName) {
    Open();
    RecordingSink sink;
    // The sink lives on this test's stack, so it is taken out again below, before the test ends
    // and the pointer would dangle.
    SetEditorDocumentSink(&sink);
    page->RunCommand(kCombineEditorId);
    EXPECT_EQ(sink.opened, 0);  // nothing to combine yet
    page->AddPhotos({Photo("a.png", 40, 30), Photo("b.png", 40, 30)});
    page->RunCommand(kCombineEditorId);
    SetEditorDocumentSink(nullptr);
    EXPECT_EQ(sink.opened, 1);
    EXPECT_EQ(sink.width, page->m_canvas.GetPictureWidth());
    EXPECT_EQ(sink.givenName, "");
}

TEST_F(CombinePageTest, FullScreenAndCopyGiveTheCombinedPicture) {
    Open();
    // No picture has a width of -1, so the value still being there shows that nothing was passed
    // on.
    int shownWidth = -1;
    // The function refers to shownWidth, a local of this test, and therefore has to be replaced
    // before the test returns.
    SetCombineShellFunctions({[&](const CImageBuffer& picture) { shownWidth = picture.GetWidth(); }});
    page->RunCommand(CCombinePage::kShowFullScreenCommand);
    EXPECT_EQ(shownWidth, -1) << "nothing to show yet";
    page->AddPhotos({Photo("a.png", 40, 30), Photo("b.png", 40, 30)});
    page->RunCommand(CCombinePage::kShowFullScreenCommand);
    SetCombineShellFunctions({});
    EXPECT_EQ(shownWidth, page->m_canvas.GetPictureWidth());
    page->RunCommand(CCombinePage::kCopyPictureCommand);
    // The picture goes through the clipboard into a second buffer, so both the copying and the
    // format it is stored in are tested.
    CImageBuffer pasted;
    ASSERT_TRUE(pasted.PasteFromClipboard(nullptr));
    EXPECT_EQ(pasted.GetWidth(), page->m_canvas.GetPictureWidth());
    EXPECT_EQ(pasted.GetHeight(), page->m_canvas.GetPictureHeight());
}

TEST_F(CombinePageTest, TheFramePickerFramesEveryPhotoOnOkAndCancelKeepsTheirFrames) {
    Open();
    page->AddPhotos({Photo("a.png", 80, 60), Photo("b.png", 80, 60)});
    const std::vector<int> all{0, 1};
    // Cancel comes first because it can only be judged while the photos have no frame yet. After
    // OK a frame would be found whatever Cancel did.
    for (const int end : {IDCANCEL, IDOK}) {
        ScopedModalHook hook([end](const ModalRequest& r) {
            // The cast to the picker's type gives null for any other window, which is then left to
            // its normal course.
            auto* picker = dynamic_cast<CFramePickerDlg*>(r.window);
            if (r.kind != ModalKind::Dialog || !picker)
                return ModalAnswer::Normal();
            return ModalAnswer::Driven([picker, end] {
                // The first entry is no frame; the next ones are frames.
                wintest::PressKey(VK_DOWN, wintest::kNone, &picker->frameCombo);
                // Lets the choice in the combo take effect before the button is clicked, so that
                // Cancel really has something to undo.
                wintest::RunUntilIdle();
                wintest::Click(picker->GetDlgItem(end));
            });
        });
        page->RunCommand(kCombineChooseFrameId);
        CFrameCatalogItem* frame = page->m_canvas.GetFirstFrame(all);
        if (end == IDCANCEL) {
            EXPECT_EQ(frame, nullptr) << "Cancel puts the photos' frames back";
        } else {
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->kind, CFrameCatalogItem::Frame);
            // GetFirstFrame on both photos would be content with one framed photo, so the second
            // is asked for on its own.
            EXPECT_EQ(page->m_canvas.GetFirstFrame({1}), frame) << "every photo takes the frame";
        }
    }
}

TEST_F(CombinePageTest, AFavouriteFrameFramesEveryPhotoAndNoFrameTakesItOff) {
    Open();
    page->AddPhotos({Photo("a.png", 80, 60), Photo("b.png", 80, 60)});
    const CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
    ASSERT_TRUE(catalog);
    CFrameCatalogItem* frame = nullptr;
    // Entry 0 is the one for no frame, so the search begins at 1, and it takes only entries of the
    // kind Frame.
    for (int i = 1; i < catalog->GetCount() && !frame; ++i)
        if (catalog->GetItem(i)->kind == CFrameCatalogItem::Frame)
            frame = catalog->GetItem(i);
    ASSERT_TRUE(frame);
    // Favourites are kept by the path of the frame and not by its place in the catalogue.
    CFavoriteFrames::GetInstance(true)->names = {frame->path};
    // The cases run in sequence: the dismissed menu is expected to keep the frame set by the first
    // case, and the last case takes that same frame off.
    const struct Case {
        const char* name;
        int answer;
        CFrameCatalogItem* expected;
    } cases[] = {
        {"the favourite", kFirstFavoriteFrameCommand, frame},
        {"dismissed", 0, frame},
        {"no frame", kNoFrameCommand, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedModalHook hook([&](const ModalRequest& request) {
            return request.kind == ModalKind::PopupMenu ? ModalAnswer::Answer(c.answer) : ModalAnswer::Normal();
        });
        page->RunCommand(kCombineFavouriteFrameId);
        EXPECT_EQ(page->m_canvas.GetFirstFrame({0}), c.expected);
        EXPECT_EQ(page->m_canvas.GetFirstFrame({1}), c.expected);
    }
}

TEST_F(CombinePageTest, PasteAddsTheClipboardPictureLabelledWithItsKey) {
    Open();
    CImageBuffer picture;
    ASSERT_TRUE(picture.Create(30, 20));
    ASSERT_TRUE(picture.CopyToClipboard(nullptr));
    // A photo from a file goes in first, so the pasted one must land at index 1 in both lists and
    // be the only one selected afterwards.
    page->AddPhotos({Photo("a.png", 40, 30)});
    page->RunCommand(CCombinePage::kPasteCommand);
    ASSERT_EQ(page->m_canvas.GetItemCount(), 2);
    ASSERT_EQ(page->m_stripModel.GetCount(), 2);
    // A pasted picture has no file, so its generated key stands in the strip where a path would
    // be.
    EXPECT_EQ(page->m_stripModel.GetPath(1), page->m_canvas.GetItemKey(1));
    EXPECT_TRUE(IsGeneratedKey(page->m_canvas.GetItemKey(1)));
    EXPECT_EQ(Selected(), (std::vector<int>{1}));
}

TEST_F(CombinePageTest, TypedNumbersAreClampedToTheirRangesAndOnlyTypingCounts) {
    Open();
    page->AddPhotos({Photo("a.png", 40, 30), Photo("b.png", 40, 30)});
    // Each row names the getter that shows the effect on the canvas. The margin stops at 256 and
    // the gap at -40. The border is typed with a decimal comma, and "1,0" gives 10, so the canvas
    // counts it in tenths.
    const struct Case {
        int id;
        const char* typed;
        int (CCombineCanvas::*get)() const;
        int value;
    } cases[] = {
        {kCombineMarginId, "12", &CCombineCanvas::GetMargin, 12},
        {kCombineMarginId, "300", &CCombineCanvas::GetMargin, 256},
        {kCombineGapId, "-50", &CCombineCanvas::GetGap, -40},
        {kCombineGapId, "-7", &CCombineCanvas::GetGap, -7},
        {kCombineBorderId, "1,0", &CCombineCanvas::GetBorderWidth, 10},
        {kCombineCaptionHeightId, "18", &CCombineCanvas::GetCaptionHeight, 18},
    };
    for (const Case& c : cases) {
        CWnd* edit = page->GetDlgItem(c.id);
        // The focus has to be in the edit, since the page takes a change of text only from there.
        // The old text is cleared so that the typed characters stand alone.
        edit->SetFocus();
        edit->SetWindowText("");
        wintest::TypeText(edit, c.typed);
        wintest::RunUntilIdle();
        EXPECT_EQ((page->m_canvas.*c.get)(), c.value) << c.typed;
    }
    // Text set by the program while the focus is elsewhere changes nothing.
    page->m_canvas.SetFocus();
    page->GetDlgItem(kCombineMarginId)->SetWindowText("40");
    // Still the 256 that typing 300 gave in the second case; the 40 was not taken over.
    EXPECT_EQ(page->m_canvas.GetMargin(), 256);
    // The name edit renames the first selected photo's caption; the strip keeps its label.
    Select({1});
    page->m_nameEdit.SetFocus();
    page->m_nameEdit.SetWindowText("");
    wintest::TypeText(&page->m_nameEdit, "Hill");
    EXPECT_EQ(page->m_canvas.GetItemName(1), "Hill");
    EXPECT_EQ(StripLabels(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(CombinePageTest, TheZoomPresetsAndTheTextureMenuSetTheCanvasAndTheSettings) {
    Open();
    page->AddPhotos({Photo("a.png", 40, 30)});
    // 35 is not one of the fixed presets, so the menu can list it only if it adds the current
    // zoom.
    page->m_canvas.SetZoom(35);
    page->UpdateControls();
    std::string menu;
    {
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind != ModalKind::PopupMenu)
                return ModalAnswer::Normal();
            menu = request.text;
            // The menu's command numbers are the zoom values themselves, so 25 picks 25 percent.
            return ModalAnswer::Answer(25);
        });
        wintest::Click(&page->m_zoomText);
        wintest::RunUntilIdle();
    }
    EXPECT_EQ(page->m_canvas.GetZoom(), 25);
    EXPECT_EQ(page->m_zoomSlider.GetPos(), 25);
    EXPECT_NE(menu.find("35"), std::string::npos) << menu;

    // The first case picks the texture with index 2, which needs at least three of them.
    ASSERT_GE(CTextureBrushes::GetInstance(true)->GetCount(), 3);
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // A command is 3640 plus the index of the texture. The cases run in sequence, so the dismissed
    // menu has to find texture 2 from the first case still in place.
    const struct Case {
        INT_PTR answer;
        int texture;
        int setting;
    } cases[] = {
        {3640 + 2, 2, 2},
        {0, 2, 2},          // dismissed: nothing changes
        {3640 + 0, 0, -1},  // the default texture is stored as -1
    };
    for (const Case& c : cases) {
        ScopedModalHook hook([&](const ModalRequest& request) {
            return request.kind == ModalKind::PopupMenu ? ModalAnswer::Answer(c.answer)
                                                        : ModalAnswer::Normal();
        });
        page->RunCommand(kCombineTextureId);
        EXPECT_EQ(page->m_canvas.GetBackgroundTexture(), c.texture) << c.answer;
        EXPECT_EQ(settings->CombineBackground, c.setting) << c.answer;
    }
}

TEST_F(CombinePageTest, ThePhotoMenuOfTheCanvasSelectsThePhotoAndTurnsIt) {
    Open();
    page->AddPhotos({Photo("a.png", 40, 30), Photo("b.png", 40, 30)});
    // Photo a is selected on purpose: if the right click did not change the selection, the turn
    // would go to the wrong photo.
    Select({0});
    std::string menu;
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind != ModalKind::PopupMenu)
            return ModalAnswer::Normal();
        menu = request.text;
        return ModalAnswer::Answer(CCombinePage::kPhotoTurnRight);
    });
    // A right click on photo b: the strip selects only b, then the menu's turn applies to it.
    page->OnEvent(&page->m_canvas, CCombineCanvas::kContextMenuEvent, "1");
    EXPECT_EQ(Selected(), (std::vector<int>{1}));
    ASSERT_NE(page->m_canvas.GetItemImage(1), nullptr);
    // A quarter turn swaps the sides, 40 x 30 to 30 x 40. Photo a keeps its width of 40, so only
    // the photo under the mouse was turned.
    EXPECT_EQ(page->m_canvas.GetItemImage(1)->GetWidth(), 30);
    EXPECT_EQ(page->m_canvas.GetItemImage(1)->GetHeight(), 40);
    EXPECT_EQ(page->m_canvas.GetItemImage(0)->GetWidth(), 40);
    // The turned picture is held as the item's working image.
    EXPECT_TRUE(page->m_canvas.HasWorkingImage(1));
    EXPECT_FALSE(menu.empty());
}

TEST_F(CombinePageTest, ThePageIsTheSixthTab) {
    const std::vector<TabPageSlot> tabs = ProgramTabPages();
    const auto at = std::find_if(tabs.begin(), tabs.end(),
                                 [](const TabPageSlot& s) { return s.name == CombinePageName; });
    // Has to stop the test when the page is not in the list, as the iterator is dereferenced right
    // after.
    ASSERT_NE(at, tabs.end());
    EXPECT_EQ(at->templateId, IDD_COMBINE);
    // Tabs of pages not built yet are absent; the combine page follows the page-layout page.
    EXPECT_EQ(std::prev(at)->name, PageLayoutPageName);
}

TEST_F(CombinePageTest, ScreenshotsOfAGridAtASmallAndALargeSize) {
    // Next to the folder of the binaries and not in the temporary home, so the pictures are still
    // there to look at after the run.
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    Open(900, 640);
    const QRgb colours[] = {0xFFC04030, 0xFF30A050, 0xFF3060C0, 0xFFD0B020, 0xFF8040A0, 0xFF20A0A0};
    std::vector<std::string> files;
    // The widths alternate between 320 and 360, so the grid has to fit two different proportions
    // into equal cells. Six photos in three columns make two rows.
    for (int i = 0; i < 6; ++i)
        files.push_back(Photo("p" + std::to_string(i) + ".png", 320 + 40 * (i % 2), 240, colours[i]));
    page->AddPhotos(files);
    page->m_canvas.SetMode(2);
    page->m_canvas.SetColumns(3);
    page->m_canvas.SetMargin(8);
    page->m_canvas.SetGap(6);
    page->m_canvas.SetCaptionHeight(14);
    page->m_canvas.SetBackgroundColor(RGB(255, 255, 255));
    // One photo is selected, so the pictures also show the page with its selection controls in
    // use.
    Select({1});
    const struct Shot {
        const char* name;
        int width, height, zoom;
    } sizes[] = {{"small", 900, 640, 40}, {"large", 1600, 1000, 70}};
    for (const Shot& shot : sizes) {
        SCOPED_TRACE(shot.name);
        Resize(shot.width, shot.height);
        // The zoom is set after the resize, and the controls are then brought up to date, so that
        // slider and text agree with the canvas in the picture.
        page->m_canvas.SetZoom(shot.zoom);
        page->UpdateControls();
        // Layout and painting still waiting in the queue are done before the page is grabbed.
        wintest::RunUntilIdle();
        // Checks the width and that the file can be written. How the page looks is not compared
        // with a stored picture.
        EXPECT_EQ(wintest::Grab(page.get()).width(), shot.width);
        EXPECT_TRUE(wintest::GrabToPng(page.get(), shots + "/combine-grid-" + shot.name + ".png"));
    }
}

}  // namespace
