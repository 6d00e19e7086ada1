// The editor page's controls against the view's state: enabling, checks and shown controls, the status
// texts, the progress of long operations, the tool tabs and the option controls.
#include <gtest/gtest.h>

#include <functional>

#include "common/AppSettings.h"
#include "common/WindowText.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

using P = CEditorPage;

// Marks a property that a row does not check.
constexpr int kAny = -1;

// Numbers instead of bool, because each property has three cases: 1 for yes, 0 for no and kAny for
// not checked. A short row such as an id with 1 checks enabling alone.
struct Expect {
    int id;
    int enabled = kAny;
    int checked = kAny;
    int shown = kAny;
};

// Puts the view into one state per row and reads the controls after a refresh. Rows list only the
// controls that matter for the state, so a control left out is not covered by it.
TEST_F(EditorPageTest, UpdateControlsFollowsTheViewState) {
    struct Case {
        const char* name;
        int tab;
        std::function<void(RecordingView&)> state;
        std::vector<Expect> expects;
    };
    // Several rows are meant as pairs: the same mode with one detail changed, so that the controls
    // that differ show which detail they depend on.
    const Case cases[] = {
        {"no picture",
         0,
         [](RecordingView&) {},
         {{P::kTurnLeftId, 0},
          {P::kFlipTopBottomId, 0},
          {P::kZoomFitId, 0},
          {P::kFullScreenId, 0},
          {P::kImageInfoId, 1},
          {P::kCopyId, 0},
          {P::kUndoId, 0},
          {P::kSaveId, 0},
          {P::kDrawTool0Id, 0},
          {P::kFileNameId, kAny, kAny, 1},
          {P::kPointerId, kAny, kAny, 0}}},
        {"no picture, but the hand works without one",
         3,
         [](RecordingView& v) { v.modeZeroWithoutImage = true; },
         {{P::kDrawTool0Id, 1}, {P::kDrawTool1Id, 0}, {P::kDrawDropperId, 0}}},
        {"a picture with history",
         0,
         [](RecordingView& v) {
             v.hasImage = true;
             // Undo also enables undo all, while redo stays off because it has a flag of its own.
             // In the same way only zooming in becomes possible.
             v.canUndo = true;
             v.canZoomIn = true;
             v.preset1 = true;
         },
         {{P::kTurnLeftId, 1},
          {P::kFlipLeftRightId, 1},
          {P::kCopyId, 1},
          {P::kUndoId, 1},
          {P::kUndoAllId, 1},
          {P::kRedoId, 0},
          {P::kZoomInId, 1},
          {P::kZoomOutId, 0},
          {P::kZoomFitId, 1, 1},
          {P::kZoomActualId, 1, 0},
          {P::kFullScreenId, 1}}},
        {"commands of later work stay disabled; save follows the changes",
         0,
         [](RecordingView& v) {
             v.hasImage = true;
             // Save follows this flag: in the row without a picture it is disabled.
             v.modified = true;
             v.frameCommand = true;
         },
         {{P::kFrameListId, 1},
          {P::kSaveId, 1},
          {P::kFrameAreaId, 0},
          {P::kProgressId, kAny, kAny, 0}}},
        {"filled ellipse shape objects",
         1,
         [](RecordingView& v) {
             v.hasImage = true;
             v.mode = 8;
             // Kind and flag together choose the checked button: kind 2 with the flag checks the
             // flagged button of count 2, and the plain one stays unchecked.
             v.mode8Kind = 2;
             v.mode8Flag = true;
             v.usesColor = true;
             // Enables the first value and the second colour's switch. The second value needs
             // usesSecondValue, which is not set here.
             v.usesLineOptions = true;
         },
         {{P::kCount2FlagId, 1, 1},
          {P::kCount2Id, 1, 0},
          {P::kCount1FlagId, 1, 0},
          {P::kMode5Id, 1, 0},
          {P::kObjectColorId, 1},
          {P::kOpacityId, 1},
          {P::kValue1Id, 1},
          {P::kValue2Id, 0},
          {P::kSecondColorOnId, 1, kAny, 1},
          {P::kSecondColorId, 0, kAny, 1},
          {P::kValue1SpinId, kAny, kAny, 1}}},
        {"object selection with a selected object",
         1,
         [](RecordingView& v) {
             v.hasImage = true;
             v.mode = 5;
             v.canDelete = true;
             v.objectCommand3 = true;
             // The properties button becomes available, but colour stays disabled because
             // usesColor is not set.
             v.selectedObject = true;
         },
         {{P::kMode5Id, 1, 1},
          {P::kDeleteId, 1},
          {P::kObjectCommand2Id, 0},
          {P::kObjectCommand3Id, 1},
          {P::kObjectPropertiesId, 1},
          {P::kObjectColorId, 0},
          {P::kSecondColorOnId, 0, kAny, 0}}},
        {"a selection frame on the crop tab",
         2,
         [](RecordingView& v) {
             v.hasImage = true;
             v.mode = 4;
             // With the frame the pointer and the selection size are shown and the file name is
             // hidden, the reverse of the row without a picture.
             v.selectionFrame = true;
         },
         {{P::kCropId, 1},
          {P::kSelectAllId, 1},
          {P::kCropTextId, 1},
          {P::kCropSizeListId, 1},
          {P::kPointerId, kAny, kAny, 1},
          {P::kSelectionSizeId, kAny, kAny, 1},
          {P::kFileNameId, kAny, kAny, 0},
          {P::kCropColorId, kAny, kAny, 0}}},
        {"shapes with a kind and a fill style",
         3,
         [](RecordingView& v) {
             v.hasImage = true;
             v.mode = 11;
             // The kind checks the shape menu's button and the style checks one of the style
             // buttons, so both can be checked at once.
             v.modeKind = 4;
             v.modeVariant = 2;
             v.drawStyle = 1;
         },
         {{P::kShapeMenuId, 1, 1},
          {P::kShapeNoKindId, 1, 0},
          {P::kDrawStyle1Id, 1, 1},
          {P::kDrawStyle0Id, 1, 0},
          {P::kDrawColorId, 0},
          {P::kToolNameId, 1},
          {P::kDrawCommandBId, kAny, kAny, 0}}},
        {"shape kind 3 in variant 1 has no fill style",
         3,
         [](RecordingView& v) {
             v.hasImage = true;
             v.mode = 11;
             // The mode is that of the row before, but this kind and variant leave the shape menu
             // unchecked and the styles disabled.
             v.modeKind = 3;
             v.modeVariant = 1;
         },
         {{P::kShapeMenuId, 1, 0}, {P::kDrawStyle0Id, 0, 0}, {P::kToolNameId, 0}}},
        {"lines without a kind",
         3,
         [](RecordingView& v) {
             v.hasImage = true;
             v.mode = 11;
             // Kind 0 checks the button for lines and, unlike the filled shape above, leaves the
             // drawing colour enabled.
             v.modeKind = 0;
         },
         {{P::kShapeNoKindId, 1, 1}, {P::kDrawColorId, 1}, {P::kDrawStyle2Id, 1, 0}}},
        {"flood fill",
         3,
         [](RecordingView& v) {
             v.hasImage = true;
             v.mode = 10;
             // The style buttons follow the view's style in this mode too, and the second fill
             // command is shown, which it is not for shapes.
             v.drawStyle = 2;
         },
         {{P::kFillId, 1, 1}, {P::kDrawCommandBId, kAny, kAny, 1}, {P::kDrawStyle2Id, 1, 1}}},
        {"the colour dropper",
         3,
         [](RecordingView& v) {
             v.hasImage = true;
             // One mode checks the droppers of both tabs, since each tab has its own button for
             // it.
             v.mode = 12;
         },
         {{P::kDrawDropperId, 1, 1}, {P::kObjectDropperId, 1, 1}, {P::kDrawColorId, 1}, {P::kFillId, 1, 0}}},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The view is shared by all rows, so flags set by the previous row have to go first.
        view->ResetState();
        c.state(*view);
        // Changing the tab from code raises no notification, so the panel is switched explicitly.
        // -1 means the tab the control shows, and the refresh then reads the state set above.
        page->toolTabs.SetCurSel(c.tab);
        page->SelectToolPanel(-1);
        page->Refresh();
        for (const Expect& e : c.expects) {
            if (e.enabled != kAny) {
                EXPECT_EQ(Enabled(e.id), e.enabled == 1) << "enabled " << e.id;
            }
            if (e.checked != kAny) {
                EXPECT_EQ(Checked(e.id), e.checked == 1) << "checked " << e.id;
            }
            if (e.shown != kAny) {
                EXPECT_EQ(Shown(e.id), e.shown == 1) << "shown " << e.id;
            }
        }
    }
}

TEST_F(EditorPageTest, ProgressReportsShowTheBarInPlaceOfTheDocumentButton) {
    Open();
    struct Step {
        std::int64_t total, done;
        bool busy;
        int position;
    };
    // With a total of -1 the second number is a state instead of an amount: 1 ends the operation,
    // while 0 and 7 keep the bar visible at 0. Otherwise the position is the percentage done, so
    // 50 of 200 gives 25.
    const Step steps[] = {
        {-1, 0, true, 0},
        {200, 50, true, 25},
        {0, 5, true, 0},                         // no total: 0
        {10, -3, true, 0},                       // negative: 0
        {10, 30, true, 100},                     // at most 100
        {3000000000LL, 1500000000LL, true, 50},  // beyond 32 bits
        {-1, 7, true, 0},
        {-1, 1, false, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.total) + "/" + std::to_string(s.done));
        // The total travels as an unsigned WPARAM, so -1 arrives as the largest value and has to
        // be read back as signed.
        EXPECT_EQ(page->OnViewProgress(static_cast<WPARAM>(s.total), static_cast<LPARAM>(s.done)), 0);
        EXPECT_EQ(page->busy, s.busy);
        EXPECT_EQ(Shown(P::kProgressId), s.busy);
        EXPECT_EQ(Shown(P::kDocumentMenuId), !s.busy);
        // The position has no meaning once the bar is hidden, so it is checked only while busy.
        if (s.busy) {
            EXPECT_EQ(page->progressBar.GetPos(), s.position);
        }
    }
}

TEST_F(EditorPageTest, StatusTextsShowThePointerAndAChangedSelectionSize) {
    Open();
    // Each text has its own flag in the view, and the coordinates count only while that flag is
    // set.
    view->hasPointer = true;
    view->pointer = CPoint(12, 34);
    view->hasSelectionSize = true;
    view->selectionSize = CSize(10, 20);
    page->OnViewStatus();
    EXPECT_EQ(GetWindowTextStr(&page->pointerText), "12, 34");
    EXPECT_EQ(GetWindowTextStr(&page->selectionSizeText), "10 x 20");
    // The same size again leaves the text alone.
    SetWindowTextStr(&page->selectionSizeText, "kept");
    // The marker survives only if the page compares the size with the one it last wrote, instead
    // of writing the text at every status message.
    page->OnViewStatus();
    EXPECT_EQ(GetWindowTextStr(&page->selectionSizeText), "kept");
    // A change in the width alone is enough to write the text again.
    view->selectionSize = CSize(11, 20);
    page->OnViewStatus();
    EXPECT_EQ(GetWindowTextStr(&page->selectionSizeText), "11 x 20");
    // Without the flags both texts are emptied, although the old coordinates are still in the
    // view.
    view->hasPointer = false;
    view->hasSelectionSize = false;
    page->OnViewStatus();
    EXPECT_EQ(GetWindowTextStr(&page->pointerText), "");
    EXPECT_EQ(GetWindowTextStr(&page->selectionSizeText), "");
}

TEST_F(EditorPageTest, RefreshWritesTheInformationTexts) {
    Open();
    view->hasImage = true;
    view->imageSize = CSize(640, 480);
    // The zoom is shown as a whole percentage, so 0.505 appears as 50 without a fraction.
    view->zoomFactor = 0.505f;
    view->fileSize = 2048;
    view->documentPath = "/photos/trip/beach.jpg";
    page->Refresh();
    EXPECT_EQ(GetWindowTextStr(&page->zoomText), "50");
    EXPECT_EQ(GetWindowTextStr(&page->imageSizeText), "Size: 640 x 480");
    EXPECT_EQ(GetWindowTextStr(&page->sourceSizeText), "");
    EXPECT_EQ(GetWindowTextStr(&page->fileNameText), "beach.jpg");
    // Only the presence of a text is checked, not its format. A size of 0 further down gives an
    // empty text instead of a zero.
    EXPECT_FALSE(GetWindowTextStr(&page->fileSizeText).empty());
    view->fileSize = 0;
    page->Refresh();
    EXPECT_EQ(GetWindowTextStr(&page->fileSizeText), "");
}

TEST_F(EditorPageTest, SelectToolPanelSetsTheViewModeOfTheTab) {
    struct Case {
        const char* name;
        int drawTool;
        int tab;
        std::vector<std::string> calls;
    };
    // Shape tools are stored 4 higher than the view's shape number, so tool 9 selects shape 5 and
    // tool 19 shape 15. Most tools are selected again with -1 where a menu or button would give a
    // variant. Tool 20, the fill command, is not selected again and ends the tool like 21.
    const Case cases[] = {
        {"home ends the tool", 21, 0, {"EndDrawTool"}},
        {"objects end the tool and clear the selection", 2, 1, {"EndDrawTool", "ClearSelection(1)"}},
        {"crop applies the size preset",
         21,
         2,
         {"SetCropPresetFlag(1)", "SetCropSize(0,0,0,0,0)", "SetCropOption(0)"}},
        {"drawing without a tool", 21, 3, {"EndDrawTool"}},
        {"drawing with the fill command's tool", 20, 3, {"EndDrawTool"}},
        {"drawing re-selects the hand", 0, 3, {"SetDrawTool0"}},
        {"drawing re-selects the pencil", 1, 3, {"SetDrawTool1(-1)"}},
        {"drawing re-selects the brush", 2, 3, {"SetDrawTool2(-1)"}},
        {"drawing re-selects the lines", 4, 3, {"SetDrawTool4(-1)"}},
        {"drawing re-selects a shape", 9, 3, {"SetShapeTool(5,-1)"}},
        {"drawing re-selects the last shape", 19, 3, {"SetShapeTool(15,-1)"}},
        {"the info bar", 21, 4, {"StartColorPick"}},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->drawTool = c.drawTool;
        // The info bar has no tab of its own. The control is left on tab 1 and the panel is
        // requested by its number, 4.
        page->toolTabs.SetCurSel(c.tab == 4 ? 1 : c.tab);
        view->calls.clear();
        page->SelectToolPanel(c.tab == 4 ? 4 : -1);
        // The complete list is compared, so the crop row also fixes the order: flag first, then
        // size, then option.
        EXPECT_EQ(view->calls, c.calls);
        EXPECT_EQ(page->infoModeActive, c.tab == 4);
        EXPECT_EQ(Shown(P::kValue1SpinId), c.tab == 1);
        EXPECT_EQ(page->infoBar.IsWindowVisible() != FALSE, c.tab == 4);
    }
    // Leaving the info bar returns to the tab the control shows.
    EXPECT_EQ(page->toolTabs.GetCurSel(), 1);
    // -1 goes back to tab 1, so an object control is visible again and the crop button is not.
    page->SelectToolPanel(-1);
    EXPECT_FALSE(page->infoModeActive);
    EXPECT_TRUE(Shown(P::kNewTextId));
    EXPECT_FALSE(Shown(P::kCropId));
}

TEST_F(EditorPageTest, ChoosingATabSwitchesTheGroupAndFocusesTheView) {
    Open();
    // Tool 3 is remembered from before, so opening the drawing tab has to select the eraser again.
    page->drawTool = 3;
    page->toolTabs.SetCurSel(3);
    // Setting the tab from code sends no such notification. The header names the control, its id
    // and the code, as the control would for a user's click.
    NMHDR header{page->toolTabs.GetSafeHwnd(), static_cast<UINT_PTR>(P::kToolTabsId), TCN_SELCHANGE};
    page->SendMessage(WM_NOTIFY, P::kToolTabsId, reinterpret_cast<LPARAM>(&header));
    EXPECT_TRUE(view->Has("SetDrawTool3(-1)"));
    EXPECT_TRUE(Shown(P::kDrawTool3Id));
    EXPECT_FALSE(Shown(P::kFrameAreaId));
    EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
}

TEST_F(EditorPageTest, ColourPickedGoesToTheObjectOrTheDrawingColour) {
    struct Case {
        int tab;
        // Four numbers separated by bars: alpha, red, green and blue. Three or five numbers make
        // the event have no effect.
        std::string argument;
        std::vector<std::string> calls;
        COLORREF objectColour, drawColour;
    };
    // Two different colours, so it shows which of the two was replaced and that the other one
    // stayed.
    const COLORREF object = RGB(1, 2, 3);
    const COLORREF draw = RGB(4, 5, 6);
    // The object takes a COLORREF with red in the lowest byte: 10 + 20 * 256 + 30 * 65536 =
    // 1971210. The drawing colour is written with red first, 0A141E, and its alpha is FF although
    // the event says 128. Tabs 0 and 2 have no colour to set.
    const Case cases[] = {
        {1,
         "255|10|20|30",
         {"SetObjectColor(" + std::to_string(RGB(10, 20, 30)) + ")"},
         RGB(10, 20, 30),
         draw},
        {3, "128|10|20|30", {"SetDrawColor(FF0A141E)"}, object, RGB(10, 20, 30)},
        {0, "255|10|20|30", {}, object, draw},
        {2, "255|10|20|30", {}, object, draw},
        {1, "10|20|30", {}, object, draw},
        {3, "1|2|3|4|5", {}, object, draw},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tab) + " " + c.argument);
        // Buttons and settings are both put back for each row, because an accepted colour changes
        // the two together and would carry over.
        page->objectColorButton.SetColor(object);
        page->drawColorButton.SetColor(draw);
        CAppSettings::GetInstance(true)->EditorToolColor3 = object;
        CAppSettings::GetInstance(true)->EditorToolColor2 = draw;
        page->toolTabs.SetCurSel(c.tab);
        view->calls.clear();
        page->OnEvent(page->viewObject.get(), ViewEvents::kColorPicked, c.argument);
        EXPECT_EQ(view->calls, c.calls);
        EXPECT_EQ(page->objectColorButton.GetColor(), c.objectColour);
        EXPECT_EQ(CAppSettings::GetInstance(true)->EditorToolColor3, c.objectColour);
        EXPECT_EQ(page->drawColorButton.GetColor(), c.drawColour);
        EXPECT_EQ(CAppSettings::GetInstance(true)->EditorToolColor2, c.drawColour);
    }
}

TEST_F(EditorPageTest, ZoomEventSetsTheFactorOnlyWithTwoFields) {
    Open();
    // The longer name is accepted as well, so the page does not insist on an exact match with the
    // event's name. The second field is the factor.
    page->OnEvent(page->viewObject.get(), std::string(ViewEvents::kZoom) + "Changed", "150|1.5");
    EXPECT_FLOAT_EQ(view->zoomFactor, 1.5f);
    EXPECT_EQ(GetWindowTextStr(&page->zoomText), "150");
    // Emptied because the first event left its own call in the list, which would hide whether the
    // second one made another.
    view->calls.clear();
    page->OnEvent(page->viewObject.get(), ViewEvents::kZoom, "2.0");
    EXPECT_FALSE(view->Has("SetZoom"));
    // A single field is ignored completely; the factor does not become 2.0.
    EXPECT_FLOAT_EQ(view->zoomFactor, 1.5f);
}

TEST_F(EditorPageTest, StartUpHandsTheRememberedToolValuesToTheView) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // The settings must be filled before the page is created, since it reads them while it starts.
    settings->EditorToolColor1 = RGB(9, 9, 9);
    settings->EditorToolColor2 = RGB(0x12, 0x34, 0x56);
    settings->EditorToolLevel = 100;
    settings->EditorToolSize = 7;
    settings->MarginLineWidth = 200;  // the margins dialog allows more than the tool value
    settings->EditorToolCount = 8;
    settings->EditorToolFlag1 = false;
    // Counted in units of 1048576 bytes: 64 * 1048576 = 67108864, the budget expected below.
    settings->EditorUndoMemory = 64;
    page = std::make_unique<CEditorPage>(nullptr, [&] {
        auto made = std::make_unique<RecordingView>();
        // The page takes ownership of the view, so the plain pointer is kept first; it is valid
        // only as long as the page lives.
        view = made.get();
        return std::unique_ptr<CImageView>(std::move(made));
    });
    ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
    // Each call must occur, but their order is not checked. The drawing colour appears as
    // FF123456, with full alpha and red first, while the crop colour is the plain COLORREF number.
    const std::vector<std::string> expected = {
        "SetCropColor(" + std::to_string(RGB(9, 9, 9)) + ")",
        "SetCountValue(0)",
        "SetToolOpacity(100)",
        "SetToolFlag(1)",
        "SetToolValue1(7)",
        "SetToolValue2(40)",
        "SetCornerCount(8)",
        "SetDrawColor(FF123456)",
        "SetUndoBudget(67108864)",
        "SetCodec",
    };
    for (const std::string& call : expected)
        EXPECT_TRUE(view->Has(call)) << call;
    // The edit shows the limited 40 as well, not the 200 from the settings.
    EXPECT_EQ(GetWindowTextStr(&page->value2Edit), "40");
    EXPECT_EQ(page->opacitySlider.GetPos(), 100);
    EXPECT_EQ(page->frameSizeSlider.GetPos(), 2);
}

TEST_F(EditorPageTest, ToolValueEditsStoreClampedValuesWhileFocused) {
    Open();
    // The recording view has to say that both values are in use, and tab 1 has to be open, so that
    // the two edits can be typed into.
    view->usesLineOptions = true;
    view->usesSecondValue = true;
    page->toolTabs.SetCurSel(1);
    page->SelectToolPanel(-1);
    page->Refresh();
    CAppSettings* settings = CAppSettings::GetInstance(true);
    struct Case {
        CEdit* edit;
        const char* typed;
        std::string call;
        int stored;
        // A pointer to the member lets each row name the setting it checks, as the two edits store
        // into different ones.
        int CAppSettings::*setting;
    };
    // The first value is held to 1 through 16 and the second to 0 through 40. So 0 becomes 1 in
    // the first edit but stays 0 in the second, and 99 becomes 16.
    const Case cases[] = {
        {&page->value1Edit, "0", "SetToolValue1(1)", 1, &CAppSettings::EditorToolSize},
        {&page->value1Edit, "9", "SetToolValue1(9)", 9, &CAppSettings::EditorToolSize},
        {&page->value1Edit, "99", "SetToolValue1(16)", 16, &CAppSettings::EditorToolSize},
        {&page->value2Edit, "45", "SetToolValue2(40)", 40, &CAppSettings::MarginLineWidth},
        {&page->value2Edit, "0", "SetToolValue2(0)", 0, &CAppSettings::MarginLineWidth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        c.edit->SetFocus();
        // Everything is selected so that the first key replaces the old number instead of adding
        // to it.
        c.edit->SetSel(0, -1);
        view->calls.clear();
        wintest::TypeText(c.edit, c.typed);
        // Only the last call counts, because typing 99 passes through 9. The check for an empty
        // list keeps back from being called on nothing.
        EXPECT_EQ(view->calls.empty() ? "" : view->calls.back(), c.call);
        EXPECT_EQ(settings->*c.setting, c.stored);
    }
    // Text the program sets while the edit has no focus changes nothing.
    view->SetFocus();
    // The focus has moved to the view by now, which is the condition for the page to ignore the
    // change below.
    view->calls.clear();
    SetWindowInt(&page->value1Edit, 5);
    EXPECT_TRUE(view->calls.empty());
    // Still the value from typing 99, the last entry made in the first edit.
    EXPECT_EQ(settings->EditorToolSize, 16);
}

}  // namespace
