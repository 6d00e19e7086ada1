// The batch editor page on the offscreen platform: the file list, the enabling rules, the record shown in the
// controls and read back, the last-used record, the preview worker with slow steps of the tests' own making,
// orientation, and screenshots of the page with a preview.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "batch/BatchEditorPage.h"
#include "common/AppSettings.h"
#include "common/PageNames.h"
#include "common/WindowText.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/Monitors.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "shell/MainDlg.h"
#include "tests/batch/BatchTestSupport.h"
#include "tests/support/TempHome.h"

namespace {

using Clock = std::chrono::steady_clock;

// The real view, with the pictures it is given kept for the tests.
class PreviewRecordingView : public CImageView {
public:
    // The size of each picture given (0 x 0 for an empty one) and its top left pixel.
    std::vector<CSize> previews;
    // Grows in step with previews, one entry for each call, so the same index in both lists means
    // the same picture. An empty picture is recorded as 0.
    std::vector<std::uint32_t> previewCorners;
    int objectLists = 0;

    // Size and corner are read before the base call, because the buffer is moved into it and can't
    // be relied on afterwards.
    void SetPreviewImage(CImageBuffer image) override {
        previews.push_back(CSize(image.IsValid() ? image.GetWidth() : 0, image.IsValid() ? image.GetHeight() : 0));
        previewCorners.push_back(image.IsValid() ? image.GetPixel(0, 0) : 0);
        CImageView::SetPreviewImage(std::move(image));
    }
    // Only the number of calls is kept. A test uses it to show that a cancelled preview hands over
    // no object list either.
    void SetObjects(const BatchObjectList& list) override {
        ++objectLists;
        CImageView::SetObjects(list);
    }
    // Emptying the view also goes through SetPreviewImage and leaves a 0 x 0 entry, so
    // previews.size() would count too much. Only entries with a width are pictures that were
    // shown.
    int ValidPreviews() const {
        int count = 0;
        for (const CSize& size : previews)
            count += size.cx > 0 ? 1 : 0;
        return count;
    }
};

// Steps of the tests' own: `steps` steps of `stepMs` each, the cancel flag tested between them; the picture
// gets the number of the run in its top left pixel.
struct SlowSteps {
    int steps = 5;
    int stepMs = 60;
    // The counters are atomic because the preview worker raises them while the test's thread reads
    // them.
    std::atomic<int> runs{0};
    std::atomic<int> cancelled{0};
    std::atomic<int> finished{0};

    CBatchEditorPage::PreviewSteps Make() {
        // The lambda keeps a pointer to this object, not a copy, so the object has to outlive
        // every worker that runs the steps. The counters and the step settings are shared by all
        // runs made from it.
        return [this](const CProcessingRecord&, CImageBuffer& picture, CStepCaches&, const StepOptions& options) {
            // Counted on entry, so a run that is cancelled later still has its number. The first
            // run is 1.
            const int run = ++runs;
            for (int i = 0; i < steps; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
                // The flag is looked at after each sleep, so a stop takes effect within one
                // stepMs. With the defaults a full run lasts 5 x 60 = 300 ms, and a cancel at 90
                // ms is seen at about 120 ms. The pointer may be null, in which case the run can't
                // be cancelled.
                if (options.cancel && options.cancel->load()) {
                    ++cancelled;
                    return false;
                }
            }
            // Opaque alpha with the run number in the low bits: run 2 writes 0xFF000002. Reached
            // only by a run that was not cancelled, as is the finished counter below.
            picture.SetPixel(0, 0, 0xFF000000u | static_cast<std::uint32_t>(run));
            ++finished;
            return true;
        };
    }
};

// Adds to the shared page fixture a view that records, steps that can be timed, and short helpers
// for controls. A test usually opens the page, adds files, calls RefreshPreviewSource to load the
// selected one at once, and then waits for the worker by running the message loop.
class BatchEditorPageTest : public batchtest::BatchPageTest {
protected:
    // The page on the host at `width` x `height`, activated once unless asked not to.
    void Open(bool activate = true, int width = 1100, int height = 760) {
        // The page takes ownership of the view, so the raw pointer is taken before the unique_ptr
        // is moved away. It is valid only as long as the page keeps that view.
        page = std::make_unique<CBatchEditorPage>(nullptr, [this] {
            auto made = std::make_unique<PreviewRecordingView>();
            view = made.get();
            return std::unique_ptr<CImageView>(std::move(made));
        });
        ASSERT_TRUE(page->Create(IDD_BATCH_EDITOR, &host));
        page->ShowWindow(SW_SHOW);
        // The page gets its size before it is activated, so the first activation already works on
        // the final layout.
        Resize(width, height);
        if (activate)
            page->OnActivate();
    }
    void Resize(int width, int height) {
        // The host is 40 larger each way so that the page fits inside it whole: a page of 1100 x
        // 760 sits on a host of 1140 x 800.
        host.SetWindowPos(nullptr, 0, 0, width + 40, height + 40, SWP_NOMOVE | SWP_NOZORDER);
        page->MoveWindow(0, 0, width, height, TRUE);
        // Lets the messages caused by the new sizes be handled before a test looks at the
        // controls.
        wintest::RunUntilIdle();
    }

    // A photo file of width x height: a gradient with a red top left corner, so turns and flips show.
    std::string Photo(const std::string& name, int width = 160, int height = 120) {
        // The gradient has no red in it: green grows with x and blue with y, each staying below
        // 200. That makes 0xFFFF0000 unique to the corner block, which for 160 x 120 is 40 x 30
        // pixels. Tests that compare exact pixels need a lossless file name such as .png.
        CImageBuffer picture;
        picture.Create(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.SetPixel(x, y,
                                 0xFF000000u | (static_cast<std::uint32_t>(x * 200 / width) << 8) |
                                     static_cast<std::uint32_t>(y * 200 / height));
        // Must come after the gradient, which covers these pixels too.
        for (int y = 0; y < height / 4; ++y)
            for (int x = 0; x < width / 4; ++x)
                picture.SetPixel(x, y, 0xFFFF0000u);
        const std::string path = folder + "/" + name;
        EXPECT_TRUE(picture.SaveToFile(path));
        return path;
    }

    // Runs the loop until the page shows a preview (or 3 s pass).
    bool WaitForPreview(int previews) {
        // The number is the total since the page was opened, not the number still to come, so a
        // test waiting for one more passes the old count plus one. The worker must be idle as
        // well, so that a further run isn't still under way when the test goes on.
        return wintest::RunUntil([&] { return view->ValidPreviews() >= previews && !page->IsPreviewComputing(); },
                                 3000);
    }

    CWnd* Item(int id) const { return page->GetDlgItem(id); }
    bool Enabled(int id) const { return Item(id)->IsWindowEnabled() != FALSE; }
    // Reads the control's own style bit. IsWindowVisible would also depend on whether the parent
    // windows are visible.
    bool Shown(int id) const { return (Item(id)->GetStyle() & WS_VISIBLE) != 0; }
    bool Checked(int id) const { return static_cast<CButton*>(Item(id))->GetCheck() == BST_CHECKED; }
    // The loop runs after the click so that whatever the click posted has been handled before the
    // next check.
    void Click(int id) {
        wintest::Click(Item(id));
        wintest::RunUntilIdle();
    }
    int Rows() const { return ListGetItemCount(&page->m_fileList); }
    // Starts the search before row 0. The answer is the first selected row, or -1 if there is
    // none.
    int SelectedRow() const { return ListGetNextSelected(&page->m_fileList, -1); }

    // The page, whose worker may still run them when a test ends, is destroyed in TearDown.
    SlowSteps slow;
    // Not owned. Set by the factory in Open, so it is null before that, and a second Open points
    // it at the new page's view.
    PreviewRecordingView* view = nullptr;
};

// ---- The file list --------------------------------------------------------------------------------------

TEST_F(BatchEditorPageTest, AddingListedFilesAgainKeepsOneRowEachAndSelectsTheFirstIncomingFile) {
    Open();
    const std::string a = folder + "/a.jpg", b = folder + "/b.jpg", c = folder + "/c.jpg";
    page->AddFiles({a, b, c});
    // The same three paths again: no row is added, and the selection goes to row 0, where the
    // first path of this call already sits.
    page->AddFiles({a, b, c});
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(SelectedRow(), 0);

    // A listed file first: its row is the only one selected; the new file joins at the end.
    page->AddFiles({c, folder + "/d.jpg", c});
    // c is listed already and comes twice in this call, so only d.jpg adds a row: 3 + 1 = 4. The
    // selection goes to c's old row, 2.
    ASSERT_EQ(Rows(), 4);
    EXPECT_EQ(SelectedRow(), 2);
    // Searching on from row 2 finds nothing more, which shows that the selection from the earlier
    // calls was cleared.
    EXPECT_EQ(ListGetNextSelected(&page->m_fileList, 2), -1);
    EXPECT_EQ(ListGetItemText(&page->m_fileList, 3), "d.jpg");
    // m_items runs parallel to the rows, and a file that joins starts with no turn, mirror or
    // flip.
    EXPECT_EQ(page->m_items[3]->path, folder + "/d.jpg");
    EXPECT_EQ(page->m_items[3]->quarterTurns, 0);
    EXPECT_FALSE(page->m_items[3]->mirror || page->m_items[3]->flip);
}

TEST_F(BatchEditorPageTest, RemovingThePreviewedFileEmptiesTheViewAndClearingAsksFirst) {
    Open();
    const std::string a = Photo("a.png"), b = Photo("b.png");
    // a comes first and is therefore the selected row. It is the one previewed, and the one
    // RemoveSelectedFiles takes out below.
    page->AddFiles({a, b});
    page->RefreshPreviewSource();
    ASSERT_TRUE(WaitForPreview(1));

    page->RemoveSelectedFiles();
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(page->m_items[0]->path, b);
    EXPECT_TRUE(page->m_previewPath.empty());
    ASSERT_FALSE(view->previews.empty());
    // The last picture handed to the view is an empty one, so the removed file doesn't stay on
    // screen.
    EXPECT_EQ(view->previews.back().cx, 0);

    int asked = 0;
    // Answers the message boxes in place of a user, No the first time and Yes afterwards. Requests
    // of another kind take their normal course and aren't counted.
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind != ModalKind::MessageBox)
            return ModalAnswer::Normal();
        ++asked;
        return ModalAnswer::Answer(asked == 1 ? IDNO : IDYES);
    });
    page->ClearFiles();
    // After No the list is untouched. Only the second call, answered with Yes, empties it.
    EXPECT_EQ(Rows(), 1);
    page->ClearFiles();
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(page->m_items.empty());
    // An empty list asks nothing, also through Ctrl+Delete on the list.
    page->m_fileList.SetFocus();
    wintest::PressKey(VK_DELETE, wintest::kCtrl);
    // Still 2, one for each ClearFiles call above; the key press on the empty list added none.
    EXPECT_EQ(asked, 2);
}

// ---- Enabling -------------------------------------------------------------------------------------------

TEST_F(BatchEditorPageTest, ResizeModesEnableTheirSizesAndShowTheirRow) {
    Open();
    struct Row {
        int mode;
        bool width, height, longSide, shortSide, widthRowShown, aspect;
    };
    // Modes 1 to 4 and 5 to 8 repeat one pattern: width, height, long side, short side. Mode 0
    // enables no size, and modes 9 and 10 enable width and height together with the aspect list.
    // The long and short side edits have a row of their own, shown only in modes 3, 4, 7 and 8.
    const Row rows[] = {
        {0, false, false, false, false, true, false},  {1, true, false, false, false, true, false},
        {2, false, true, false, false, true, false},   {3, false, false, true, false, false, false},
        {4, false, false, false, true, false, false},  {5, true, false, false, false, true, false},
        {6, false, true, false, false, true, false},   {7, false, false, true, false, false, false},
        {8, false, false, false, true, false, false},  {9, true, true, false, false, true, true},
        {10, true, true, false, false, true, true},
    };
    struct Set {
        int modeId, widthId, heightId, longId, shortId, aspectId;
    };
    // The portrait controls follow the same table as the main ones, so both sets go through all
    // eleven modes.
    const Set sets[] = {
        {CBatchEditorPage::kResizeModeId, CBatchEditorPage::kWidthId, CBatchEditorPage::kHeightId,
         CBatchEditorPage::kLongSideId, CBatchEditorPage::kShortSideId, CBatchEditorPage::kAspectPresetId},
        {CBatchEditorPage::kPortraitModeId, CBatchEditorPage::kPortraitWidthId, CBatchEditorPage::kPortraitHeightId,
         CBatchEditorPage::kPortraitLongSideId, CBatchEditorPage::kPortraitShortSideId,
         CBatchEditorPage::kPortraitAspectPresetId},
    };
    // The portrait set is hidden without this box. SetCheck sends no click message, so the page
    // learns of it only through UpdateControls in the loop.
    static_cast<CButton*>(Item(CBatchEditorPage::kPortraitRulesId))->SetCheck(BST_CHECKED);
    for (const Set& set : sets) {
        for (const Row& row : rows) {
            SCOPED_TRACE("mode " + std::to_string(row.mode) + (set.modeId == CBatchEditorPage::kPortraitModeId
                                                                   ? " (portrait)"
                                                                   : ""));
            static_cast<CComboBox*>(Item(set.modeId))->SetCurSel(row.mode);
            // SetCurSel sends no selection message either, so the page is asked directly to work
            // out its states again.
            page->UpdateControls();
            EXPECT_EQ(Enabled(set.widthId), row.width);
            EXPECT_EQ(Enabled(set.heightId), row.height);
            EXPECT_EQ(Enabled(set.longId), row.longSide);
            EXPECT_EQ(Enabled(set.shortId), row.shortSide);
            EXPECT_EQ(Shown(set.widthId), row.widthRowShown);
            EXPECT_EQ(Shown(set.heightId), row.widthRowShown);
            // The two rows exclude each other: whenever width and height are shown, the long and
            // short side are hidden, and the other way round.
            EXPECT_EQ(Shown(set.longId), !row.widthRowShown);
            EXPECT_EQ(Shown(set.shortId), !row.widthRowShown);
            EXPECT_EQ(Enabled(set.aspectId), row.aspect);
        }
    }

    // Without the portrait rules the whole portrait set is hidden, whatever its mode.
    Click(CBatchEditorPage::kPortraitRulesId);
    ASSERT_FALSE(Checked(CBatchEditorPage::kPortraitRulesId));
    for (int id : {CBatchEditorPage::kPortraitModeId, CBatchEditorPage::kPortraitCustomSizeId,
                   CBatchEditorPage::kPortraitAspectPresetId, CBatchEditorPage::kPortraitWidthLabelId,
                   CBatchEditorPage::kPortraitWidthId, CBatchEditorPage::kPortraitHeightId,
                   CBatchEditorPage::kPortraitLongSideId, CBatchEditorPage::kPortraitShortSideLabelId}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Shown(id));
    }
    // The main set must stay visible, so that hiding all size controls wouldn't pass the test.
    EXPECT_TRUE(Shown(CBatchEditorPage::kResizeModeId));
}

TEST_F(BatchEditorPageTest, ButtonsFollowTheListThePreviewAndTheAdjustmentSwitch) {
    Open();
    EXPECT_FALSE(Enabled(CBatchEditorPage::kRemoveSelectedId));
    EXPECT_FALSE(Enabled(CBatchEditorPage::kRemoveAllId));
    EXPECT_FALSE(Enabled(CBatchEditorPage::kRunAllId));
    EXPECT_FALSE(Enabled(CBatchEditorPage::kTurnRightId));
    EXPECT_FALSE(Shown(CBatchEditorPage::kMarginsDialogId));

    page->AddFiles({Photo("a.png")});
    // Adding a file doesn't preview it at once. The checks up to RefreshPreviewSource see a
    // selected file without a loaded picture.
    page->UpdateControls();
    EXPECT_TRUE(Enabled(CBatchEditorPage::kRemoveSelectedId));
    EXPECT_TRUE(Enabled(CBatchEditorPage::kRunAllId));
    // Nothing is previewed yet: the selected file cannot run, nor be turned.
    EXPECT_FALSE(Enabled(CBatchEditorPage::kRunSelectedId));
    EXPECT_FALSE(Enabled(CBatchEditorPage::kTurnRightId));
    page->RefreshPreviewSource();
    ASSERT_TRUE(WaitForPreview(1));
    page->UpdateControls();
    EXPECT_TRUE(Enabled(CBatchEditorPage::kRunSelectedId));
    for (int id : {CBatchEditorPage::kTurnRightId, CBatchEditorPage::kTurnLeftId, CBatchEditorPage::kMirrorId,
                   CBatchEditorPage::kFlipId, CBatchEditorPage::kFullScreenId})
        EXPECT_TRUE(Enabled(id)) << id;

    // The margins controls appear only once the box is checked, so the default record has margins
    // off.
    Click(CBatchEditorPage::kMarginsOnId);
    EXPECT_TRUE(Shown(CBatchEditorPage::kMarginsDialogId));
    EXPECT_TRUE(Shown(CBatchEditorPage::kMarginsTextId));

    page->m_optionTabs.SetCurSel(1);
    // SetCurSel on the tab control sends no change message, so the page's own tab number is set by
    // hand to match before the controls are updated.
    page->m_currentTab = 1;
    page->UpdateControls();
    // Margins are still on here. The button is hidden because it belongs to another tab.
    EXPECT_FALSE(Shown(CBatchEditorPage::kMarginsDialogId));
    EXPECT_FALSE(Shown(CBatchEditorPage::kResizeModeId));
    EXPECT_TRUE(Enabled(CBatchEditorPage::kOverlayId));
    // The adjustments are on by default, so this click switches them off.
    Click(CBatchEditorPage::kAdjustEnabledId);
    for (int id : CBatchEditorPage::kAdjustComboIds)
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(CBatchEditorPage::kTone3Id));
    // The switch itself has to stay enabled, or the adjustments could not be turned on again.
    EXPECT_TRUE(Enabled(CBatchEditorPage::kAdjustEnabledId));
}

// ---- Controls and record --------------------------------------------------------------------------------

TEST_F(BatchEditorPageTest, SizeEditsTakeOnlyNumbersFromOneTo10240) {
    Open();
    struct Row {
        const char* typed;
        int kept;
    };
    // Both ends of the range are tried from both sides: 0 is refused and 1 taken, 10240 taken and
    // 10241 refused. Text that is no number and an empty edit leave the record as it was.
    const Row rows[] = {{"0", 400}, {"20000", 400}, {"10241", 400}, {"abc", 400}, {"", 400},
                        {"1", 1},   {"10240", 10240}, {"640", 640}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        // Set back for each row. Otherwise a refused entry would be compared with whatever the row
        // before had left.
        page->m_record.m_resizeWidth = 400;
        SetWindowTextStr(&page->m_widthEdit, row.typed);
        page->ControlsToRecord();
        EXPECT_EQ(page->m_record.m_resizeWidth, row.kept);
    }
}

TEST_F(BatchEditorPageTest, TheTwoToneBoxesClearEachOther) {
    Open();
    // The tone boxes are on tab 1, which must be the current one for them to be clicked.
    page->m_optionTabs.SetCurSel(1);
    page->m_currentTab = 1;
    page->UpdateControls();
    Click(CBatchEditorPage::kTone1Id);
    EXPECT_TRUE(Checked(CBatchEditorPage::kTone1Id));
    Click(CBatchEditorPage::kTone2Id);
    EXPECT_TRUE(Checked(CBatchEditorPage::kTone2Id));
    EXPECT_FALSE(Checked(CBatchEditorPage::kTone1Id));
    // The same in the other direction, since each box has to clear the other.
    Click(CBatchEditorPage::kTone1Id);
    EXPECT_TRUE(Checked(CBatchEditorPage::kTone1Id));
    EXPECT_FALSE(Checked(CBatchEditorPage::kTone2Id));
    // Unchecking one leaves the other as it is.
    Click(CBatchEditorPage::kTone1Id);
    EXPECT_FALSE(Checked(CBatchEditorPage::kTone1Id) || Checked(CBatchEditorPage::kTone2Id));
    // The clicks have also scheduled a preview. The flag stays set until the delay has passed and
    // the preview starts.
    EXPECT_TRUE(page->m_previewPending);
}

TEST_F(BatchEditorPageTest, ARecordShownInTheControlsComesBackWhole) {
    Open();
    // A reference to the page's own record, so the values set here are the ones RecordToControls
    // shows and ControlsToRecord later writes back.
    CProcessingRecord& r = page->m_record;
    std::vector<std::string> overlays;
    r.m_resampleQuality = 0;
    r.m_resizeMode = 10;
    r.m_resizeWidth = 1024;
    r.m_resizeHeight = 768;
    r.m_longSide = 1920;
    r.m_shortSide = 1080;
    r.m_portraitRules = true;
    r.m_portraitResizeMode = 7;
    r.m_portraitWidth = 600;
    r.m_portraitHeight = 900;
    r.m_portraitLongSide = 1500;
    r.m_portraitShortSide = 700;
    r.m_adjustEnabled = false;
    r.m_strengthA = 1;
    r.m_strengthB = 3;
    r.m_levelPreset = 9;
    r.m_stepAmount = 16;
    r.m_gradeLevel = 2;
    r.m_channelAdjust4 = 6;
    r.m_channelAdjust3 = 1;
    r.m_channelAdjust2 = 4;
    r.m_pairA = -10;
    r.m_pairB = 7;
    r.m_shiftLevel = -3;
    r.m_channelPreset = 2;
    r.m_effectPreset = 18;
    r.m_decorationIndex = 2;
    r.m_tone2 = true;
    r.m_floatStepOn = true;
    r.m_levelStepOn = true;
    r.m_marginsOn = true;
    r.m_frameScale = 150;
    // Slot 0 is left off on purpose: the checks at the end see both that an enabled slot comes
    // back and that its neighbour stays off.
    r.m_pictureObjects[2]->SetEnabled(true);
    r.m_textObjects[1]->SetEnabled(true);
    page->RecordToControls();

    // A copy of the values as they were shown. It is needed because the page's record is wiped
    // next.
    CProcessingRecord shown;
    shown.CopyValuesFrom(r);
    // Wiping the record first makes a forgotten control show up: a value that ControlsToRecord
    // fails to read would still have its default and differ from the copy.
    r.SetDefaults();
    r.Reset();
    page->ControlsToRecord();
    // All values are compared as int, switches as 0 or 1, so one table covers them. The name tells
    // which control failed. The object slots are compared with literals rather than with the copy.
    for (auto [name, got, want] : std::initializer_list<std::tuple<const char*, int, int>>{
             {"quality", r.m_resampleQuality, shown.m_resampleQuality},
             {"mode", r.m_resizeMode, shown.m_resizeMode},
             {"width", r.m_resizeWidth, shown.m_resizeWidth},
             {"height", r.m_resizeHeight, shown.m_resizeHeight},
             {"long", r.m_longSide, shown.m_longSide},
             {"short", r.m_shortSide, shown.m_shortSide},
             {"portrait rules", r.m_portraitRules, shown.m_portraitRules},
             {"portrait mode", r.m_portraitResizeMode, shown.m_portraitResizeMode},
             {"portrait width", r.m_portraitWidth, shown.m_portraitWidth},
             {"portrait height", r.m_portraitHeight, shown.m_portraitHeight},
             {"portrait long", r.m_portraitLongSide, shown.m_portraitLongSide},
             {"portrait short", r.m_portraitShortSide, shown.m_portraitShortSide},
             {"adjust", r.m_adjustEnabled, shown.m_adjustEnabled},
             {"strength A", r.m_strengthA, shown.m_strengthA},
             {"strength B", r.m_strengthB, shown.m_strengthB},
             {"level preset", r.m_levelPreset, shown.m_levelPreset},
             {"step", r.m_stepAmount, shown.m_stepAmount},
             {"grade", r.m_gradeLevel, shown.m_gradeLevel},
             {"channel 4", r.m_channelAdjust4, shown.m_channelAdjust4},
             {"channel 3", r.m_channelAdjust3, shown.m_channelAdjust3},
             {"channel 2", r.m_channelAdjust2, shown.m_channelAdjust2},
             {"pair A", r.m_pairA, shown.m_pairA},
             {"pair B", r.m_pairB, shown.m_pairB},
             {"shift", r.m_shiftLevel, shown.m_shiftLevel},
             {"channel preset", r.m_channelPreset, shown.m_channelPreset},
             {"effect", r.m_effectPreset, shown.m_effectPreset},
             {"decoration", r.m_decorationIndex, shown.m_decorationIndex},
             {"tone 1", r.m_tone1, shown.m_tone1},
             {"tone 2", r.m_tone2, shown.m_tone2},
             {"float step", r.m_floatStepOn, shown.m_floatStepOn},
             {"tone 3", r.m_tone3, shown.m_tone3},
             {"level step", r.m_levelStepOn, shown.m_levelStepOn},
             {"radius step", r.m_radiusStepOn, shown.m_radiusStepOn},
             {"margins", r.m_marginsOn, shown.m_marginsOn},
             {"frame scale", r.m_frameScale, shown.m_frameScale},
             {"picture slot 2", r.m_pictureObjects[2]->IsEnabled(), true},
             {"picture slot 0", r.m_pictureObjects[0]->IsEnabled(), false},
             {"text slot 1", r.m_textObjects[1]->IsEnabled(), true},
         }) {
        EXPECT_EQ(got, want) << name;
    }
}

TEST_F(BatchEditorPageTest, TheOverlayIsShownByNameAndANameTheListLacksShowsNone) {
    Open();
    CComboBox* overlays = page->AdjustList(CBatchEditorPage::kOverlayId);
    // Entry 0 stands for no overlay, so at least two entries are needed for entry 1 to be a real
    // picture.
    ASSERT_GT(overlays->GetCount(), 1) << "the program's overlay pictures";
    const std::string name = overlays->GetLBText(1);
    page->m_record.m_overlayName = name;
    page->RecordToControls();
    EXPECT_EQ(overlays->GetCurSel(), 1);
    page->m_record.m_overlayName = "not an overlay";
    page->RecordToControls();
    // An unknown name falls back to entry 0 instead of leaving the previous overlay selected.
    EXPECT_EQ(overlays->GetCurSel(), 0);
    // Reading the controls back therefore drops the unknown name from the record.
    page->ControlsToRecord();
    EXPECT_EQ(page->m_record.m_overlayName, "");
}

// ---- The last-used record -------------------------------------------------------------------------------

TEST_F(BatchEditorPageTest, TheFirstActivationLoadsTheLastRecordAndClosingSavesIt) {
    {
        // Written before the page exists, in a block of its own, so the page can get these values
        // only from the file.
        CProcessingRecord stored;
        stored.m_resizeMode = 7;
        stored.m_longSide = 1600;
        ASSERT_TRUE(stored.Save(CProcessingRecord::GetLastRecordPath()));
    }
    Open(false);
    // Creating the page reads nothing. The stored mode 7 arrives only with the first activation.
    EXPECT_EQ(page->m_record.m_resizeMode, 0);
    page->OnActivate();
    EXPECT_EQ(page->m_record.m_resizeMode, 7);
    EXPECT_EQ(page->m_resizeModeList.GetCurSel(), 7);
    EXPECT_EQ(GetWindowTextStr(&page->m_longSideEdit), "1600");
    // A second activation shows the record as the page holds it, without reading the file again.
    page->m_record.m_longSide = 800;
    page->OnActivate();
    EXPECT_EQ(GetWindowTextStr(&page->m_longSideEdit), "800");

    // Closing the window writes the record. The value read back below is the 800 held by the page,
    // not the old 1600.
    page->DestroyWindow();
    CProcessingRecord reread;
    ASSERT_TRUE(reread.Load(CProcessingRecord::GetLastRecordPath()));
    EXPECT_EQ(reread.m_longSide, 800);
}

TEST_F(BatchEditorPageTest, APageNeverShownWritesNoRecordAndAMissingFileKeepsTheDefaults) {
    const std::string path = CProcessingRecord::GetLastRecordPath();
    Open(false);
    // The page was never activated, so it holds no loaded record. Saving here would overwrite the
    // user's last one with defaults.
    page->DestroyWindow();
    EXPECT_FALSE(std::filesystem::exists(path));

    // A second page, this time activated with no file to load. It keeps the default width of 400
    // and writes the file on closing, although nothing was edited.
    Open(true);
    EXPECT_EQ(page->m_record.m_resizeWidth, 400);
    page->DestroyWindow();
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(BatchEditorPageTest, ThePageRefusesToCloseWhileARunIsActive) {
    Open();
    EXPECT_TRUE(page->CanClose());
    // Set by hand; no real run is started. It is cleared again so that the page isn't left looking
    // busy when the fixture takes it down.
    page->runActive = true;
    EXPECT_FALSE(page->CanClose());
    page->runActive = false;
}

// ---- The preview worker ---------------------------------------------------------------------------------

TEST_F(BatchEditorPageTest, ACancelledPreviewIsNeverShown) {
    Open();
    // Put in place before any file is added, because AddFiles schedules a preview that would use
    // the steps set at that time.
    page->previewSteps = slow.Make();
    page->AddFiles({Photo("a.png")});
    // Drops the preview that AddFiles scheduled, so RefreshPreviewSource starts the only run and
    // the counters below can be exact.
    page->CancelScheduledPreview();
    page->RefreshPreviewSource();
    page->UpdateControls();
    EXPECT_TRUE(page->IsPreviewComputing());
    EXPECT_TRUE(Shown(CBatchEditorPage::kBusyBarId));
    // 90 ms falls in the second step of 60 ms. The sleep also keeps this thread from handling
    // messages, so nothing from the worker can reach the page meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(90));
    page->StopPreview(true);
    // Longer than a whole run of 300 ms, so a result that slipped past the cancel would have
    // arrived by now.
    wintest::RunFor(400);
    EXPECT_EQ(slow.cancelled.load(), 1);
    EXPECT_EQ(view->ValidPreviews(), 0);
    EXPECT_FALSE(page->m_previewResult.IsValid());
    EXPECT_FALSE(page->IsPreviewComputing());
    // The busy bar follows the worker's state only when the controls are updated.
    page->UpdateControls();
    EXPECT_FALSE(Shown(CBatchEditorPage::kBusyBarId));
}

TEST_F(BatchEditorPageTest, ANewStartCancelsTheRunningPreviewAndOnlyTheNewOneIsShown) {
    Open();
    page->previewSteps = slow.Make();
    page->AddFiles({Photo("a.png")});
    page->CancelScheduledPreview();
    page->RefreshPreviewSource();
    // Long enough for the first run to begin, but still inside its first step of 60 ms, so the new
    // start finds it running.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    page->StartPreview();
    ASSERT_TRUE(WaitForPreview(1));
    // Time for a late picture of the first run to turn up, which would make two valid previews.
    wintest::RunFor(200);
    EXPECT_EQ(slow.runs.load(), 2);
    EXPECT_EQ(slow.cancelled.load(), 1);
    ASSERT_EQ(view->ValidPreviews(), 1);
    // The low byte is the run number the steps wrote, so 2 shows that the picture came from the
    // second run.
    EXPECT_EQ(view->previewCorners.back() & 0xFFu, 2u);
    EXPECT_EQ(view->objectLists, 1);
}

TEST_F(BatchEditorPageTest, StoppingAPreviewWaitsForOneStepAtMost) {
    Open();
    // Twenty steps of 200 ms make a run of 4 s, so a stop that waited for the whole run would be
    // far over the limit.
    slow.steps = 20;
    slow.stepMs = 200;
    page->previewSteps = slow.Make();
    page->AddFiles({Photo("a.png")});
    page->RefreshPreviewSource();
    // Puts the stop near the end of the first step. If the flag has just been tested, the worker
    // sleeps through one more step before it looks again, which is the longest wait allowed.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // A steady clock, so a change of the system time can't distort the measurement.
    const auto start = Clock::now();
    page->StopPreview(true);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // One step and a margin for a busy machine, well below two steps.
    EXPECT_LE(waited, 200 + 150);
    EXPECT_EQ(slow.cancelled.load(), 1);
}

TEST_F(BatchEditorPageTest, AnEditStartsOnePreviewAfterTheDelay) {
    Open();
    // One step of 1 ms keeps the run itself negligible, so the times below are those of the page's
    // delay.
    slow.steps = 1;
    slow.stepMs = 1;
    page->previewSteps = slow.Make();
    page->AddFiles({Photo("a.png")});
    // No RefreshPreviewSource here: adding the file is enough to bring a preview once the delay
    // has passed.
    ASSERT_TRUE(WaitForPreview(1));
    const int runs = slow.runs.load();
    // Three changes in a row: one timer, one run, and the record takes the last.
    for (int mode : {1, 2, 3}) {
        page->m_resizeModeList.SetCurSel(mode);
        // SetCurSel alone is silent, so the message a user's choice would send is sent by hand.
        page->SendMessage(WM_COMMAND, MAKEWPARAM(CBatchEditorPage::kResizeModeId, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(page->m_resizeModeList.GetSafeHwnd()));
        // The gap is shorter than the page's delay. Three of them pass without a run, which shows
        // that an edit puts the preview off again.
        wintest::RunFor(100);
    }
    EXPECT_EQ(slow.runs.load(), runs);
    EXPECT_TRUE(page->m_previewPending);
    ASSERT_TRUE(WaitForPreview(2));
    EXPECT_EQ(slow.runs.load(), runs + 1);
    // The record holds the last of the three modes, not the one that first set the timer.
    EXPECT_EQ(page->m_record.m_resizeMode, 3);
}

TEST_F(BatchEditorPageTest, AFileThatDoesNotLoadEmptiesTheViewAndStartsNoWorker) {
    Open();
    page->previewSteps = slow.Make();
    const std::string good = Photo("a.png");
    const std::string broken = folder + "/broken.jpg";
    home.Write("photos/broken.jpg", "not a picture");
    page->AddFiles({good, broken});
    page->RefreshPreviewSource();
    ASSERT_TRUE(WaitForPreview(1));

    // The selection is cleared first so that the broken file in row 1 is the only one selected and
    // is the one loaded.
    ListClearSelection(&page->m_fileList);
    ListSelectItem(&page->m_fileList, 1);
    page->RefreshPreviewSource();
    EXPECT_FALSE(page->IsPreviewComputing());
    EXPECT_TRUE(page->m_previewPath.empty());
    EXPECT_FALSE(page->m_previewSource.IsValid());
    ASSERT_FALSE(view->previews.empty());
    EXPECT_EQ(view->previews.back().cx, 0);
    // Still the one run made for the good file. Loading happens before a worker is started, so a
    // failed load ends there.
    EXPECT_EQ(slow.runs.load(), 1);
    // The file stays in the list even though it can't be previewed.
    EXPECT_EQ(Rows(), 2);
}

// ---- Orientation ----------------------------------------------------------------------------------------

TEST_F(BatchEditorPageTest, TurnsMirrorsAndFlipsChangeTheSourceAndTheItemAndShowANewPreview) {
    Open();
    // Width and height differ, so a quarter turn shows in the width of the source: 160 becomes
    // 120.
    page->AddFiles({Photo("a.png", 160, 120)});
    page->RefreshPreviewSource();
    ASSERT_TRUE(WaitForPreview(1));
    CBatchFileItem* item = page->m_items[0].get();
    constexpr std::uint32_t kRed = 0xFFFF0000u;

    // id, then the item after it and where the red corner of the source is.
    struct Row {
        int id;
        int turns;
        bool mirror, flip;
        int width;
        bool redTopLeft, redTopRight, redBottomLeft;
    };
    // The rows build on each other; each starts from the state the one before left. Turning left
    // adds three quarter turns instead of taking one away, so 1 + 3 = 4, which turns the picture
    // like 0. With mirror and flip both set, the red corner then lies at the bottom right, and
    // none of the three corners checked is red.
    const Row rows[] = {
        {CBatchEditorPage::kMirrorId, 0, true, false, 160, false, true, false},
        {CBatchEditorPage::kMirrorId, 0, false, false, 160, true, false, false},
        {CBatchEditorPage::kTurnRightId, 1, false, false, 120, false, true, false},
        // Turned once, a mirror is the other flip of the unturned file.
        {CBatchEditorPage::kMirrorId, 1, false, true, 120, true, false, false},
        {CBatchEditorPage::kFlipId, 1, true, true, 120, false, false, true},
        {CBatchEditorPage::kTurnLeftId, 4, true, true, 160, false, false, false},
    };
    int previews = view->ValidPreviews();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        page->OnPageCommand(row.id);
        // The source and the item have changed already at this point; only the preview waits for
        // the delay.
        EXPECT_TRUE(page->m_previewPending);
        EXPECT_EQ(item->quarterTurns, row.turns);
        EXPECT_EQ(item->mirror, row.mirror);
        EXPECT_EQ(item->flip, row.flip);
        const CImageBuffer& source = page->m_previewSource;
        ASSERT_EQ(source.GetWidth(), row.width);
        EXPECT_EQ(source.GetPixel(0, 0) == kRed, row.redTopLeft);
        EXPECT_EQ(source.GetPixel(source.GetWidth() - 1, 0) == kRed, row.redTopRight);
        EXPECT_EQ(source.GetPixel(0, source.GetHeight() - 1) == kRed, row.redBottomLeft);
        // The preview comes anew after the delay, from the changed source.
        ASSERT_TRUE(WaitForPreview(++previews));
        // The record is set to no resizing, so the preview has the width of the turned source.
        EXPECT_EQ(view->previews.back().cx, row.width);

        // The item's orientation applied to the file gives the same source.
        CImageBuffer reloaded;
        // Checks that the item alone is enough to rebuild the picture: the orientation kept in its
        // three fields must equal the steps applied one by one to the source.
        ASSERT_TRUE(reloaded.LoadFromFile(item->path));
        ApplyItemOrientation(reloaded, item);
        ASSERT_EQ(reloaded.GetWidth(), source.GetWidth());
        EXPECT_EQ(reloaded.GetPixel(0, 0), source.GetPixel(0, 0));
        // The opposite corner is compared too. In the last row the red block is there, where the
        // top left pixel alone would say little.
        EXPECT_EQ(reloaded.GetPixel(source.GetWidth() - 1, source.GetHeight() - 1),
                  source.GetPixel(source.GetWidth() - 1, source.GetHeight() - 1));
    }
}

TEST_F(BatchEditorPageTest, TheFitButtonsAndKeysSetTheViewAndTheSetting) {
    Open();
    CAppSettings* settings = CAppSettings::GetInstance(true);
    page->OnPageCommand(CBatchEditorPage::kZoomActualId);
    // The view, the setting and the checked button must agree after each change, whether it came
    // from a button or from a key.
    EXPECT_FALSE(page->m_view.IsZoomPreset1());
    EXPECT_FALSE(settings->BatchEditorFlag);
    EXPECT_TRUE(page->m_zoomActualButton.IsChecked());
    // The key press goes to the view, so it gets the focus first. Ctrl+0 fits the picture, and
    // Ctrl+Alt+0 shows it at actual size.
    page->m_view.SetFocus();
    wintest::PressKey('0', wintest::kCtrl);
    EXPECT_TRUE(page->m_view.IsZoomPreset1());
    EXPECT_TRUE(settings->BatchEditorFlag);
    EXPECT_TRUE(page->m_zoomFitButton.IsChecked());
    wintest::PressKey('0', wintest::kCtrl | wintest::kAlt);
    EXPECT_FALSE(page->m_view.IsZoomPreset1());
}

// ---- The main window ------------------------------------------------------------------------------------

TEST_F(BatchEditorPageTest, TheBatchEditorIsTheFourthTab) {
    const std::vector<TabPageSlot> tabs = ProgramTabPages();
    // A fatal check, because the next lines index the fourth entry, which is tabs[3].
    ASSERT_GE(tabs.size(), 4u);
    EXPECT_EQ(tabs[3].name, BatchEditorPageName);
    EXPECT_EQ(tabs[3].templateId, IDD_BATCH_EDITOR);
}

// ---- Screenshots ----------------------------------------------------------------------------------------

TEST_F(BatchEditorPageTest, ScreenshotsOfThePageWithAPreview) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    // Does nothing if the folder is there already, so the test can be repeated.
    std::filesystem::create_directories(shots);
    Open(true, 900, 640);
    page->AddFiles({Photo("landscape.png", 640, 420), Photo("portrait.png", 300, 450)});
    // Margins are switched on so that their extra controls appear in the pictures of the first
    // tab.
    page->m_record.m_marginsOn = true;
    page->RecordToControls();
    page->RefreshPreviewSource();
    ASSERT_TRUE(WaitForPreview(1));
    struct Shot {
        const char* name;
        int width, height, tab;
    };
    // Two page sizes with three tabs each, so six pictures. The name becomes part of the file
    // name, as in batch-small-size.png.
    const Shot sizes[] = {
        {"small-size", 900, 640, 0},   {"small-adjust", 900, 640, 1},   {"small-objects", 900, 640, 2},
        {"large-size", 1600, 1000, 0}, {"large-adjust", 1600, 1000, 1}, {"large-objects", 1600, 1000, 2},
    };
    for (const Shot& shot : sizes) {
        SCOPED_TRACE(shot.name);
        // The page is sized before the tab is chosen, so UpdateControls works on the new layout.
        Resize(shot.width, shot.height);
        page->m_optionTabs.SetCurSel(shot.tab);
        page->m_currentTab = shot.tab;
        page->UpdateControls();
        // Layout and painting have to be finished before the page is grabbed, or the picture could
        // show the tab before.
        wintest::RunUntilIdle();
        const QImage grabbed = wintest::Grab(page.get());
        // The grabbed picture must be as wide as the page, which also rules out a scaled screen.
        EXPECT_EQ(grabbed.width(), shot.width);
        EXPECT_TRUE(wintest::GrabToPng(page.get(), shots + "/batch-" + shot.name + ".png"));
    }
}

}  // namespace
