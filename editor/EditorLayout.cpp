// CEditorPage: where each control goes for a client size, which controls are enabled, checked and shown for
// the view's state, the information texts, the progress of long view operations and the frame list.
#include "editor/EditorPage.h"
#include "editor/EditorText.h"

#include <algorithm>
#include <cstdint>

#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "controls/FrameCatalog.h"
#include "platform/window/Input.h"

namespace {

// Places the page's controls for a client size and keeps them in step with the view. OnSize runs
// LayoutControls and then Refresh, which writes the texts and calls UpdateControls to enable,
// check and show controls by id. What they show comes mainly from the view's mode, picture, frame
// and selection, which are read afresh on each call. The `busy` flag is set by the progress
// messages and decides whether the progress bar or the document button shows. A control without a
// window is skipped when placed, and negative sizes become zero.
void Place(CWnd* window, int x, int y, int width, int height) {
    if (window && window->GetSafeHwnd())
        window->MoveWindow(x, y, std::max(0, width), std::max(0, height), TRUE);
}

// An inverted rectangle gives a negative width or height here, which the other overload turns into
// zero.
void Place(CWnd* window, const RECT& r) {
    Place(window, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The list of a drop-down combo opens below it; the control itself keeps the height of its closed field.
constexpr int kComboHeight = 24;
constexpr int kFrameComboHeight = 46;

// The cells of the flow layouts that only pad a column.
void Pad(CFlowLayout& flow, int cells) {
    for (int i = 0; i < cells; ++i)
        flow.PlaceNext(0, 0);
}

}  // namespace

// ---- Layout -------------------------------------------------------------------------------------------

void CEditorPage::LayoutControls() {
    RECT client;
    GetClientRect(&client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    // The side panel's width shifts everything else: x0 leaves a gap of 4 pixels beside the panel,
    // and the view, status row and tools all start from it.
    const int p = sidePanel.GetWidth();
    const int x0 = p + 4;
    const auto item = [&](int id) { return GetDlgItem(id); };

    if (sidePanel.GetSafeHwnd())
        Place(&sidePanel, 0, 0, p, h);
    // The view's bottom offset of -162 goes with the status row's top at h - 160. Change them
    // together, or the two overlap or drift apart.
    Place(&view, CLayoutAnchor{x0, 0, 0, -162, 0, 0, 2, 2}.GetRect(w, h));

    const int statusTop = h - 160;
    // Centres a row of 744 pixels in the space right of the panel. With w = 1200 and p = 200 the
    // spare 256 pixels are halved, so b is 204 + 128 = 332. In a narrower window the row starts at
    // x0 and may run past the right edge.
    const int b = x0 + std::max(0, (w - p - 744) / 2);
    struct StatusItem {
        int id;
        int left;
        int width;
    };
    // The pointer and selection boxes together cover the same 220 pixels as the file name.
    // UpdateControls shows either the pair or the name, so the overlap is never seen at once.
    static constexpr StatusItem kStatusRow[] = {
        {kPointerId, 0, 108},     {kSelectionSizeId, 110, 110}, {kFileNameId, 0, 220},
        {kImageSizeId, 222, 120}, {kSourceSizeId, 344, 120},    {kFileSizeId, 466, 55},
        {kBackgroundId, 523, 20}, {kFullScreenId, 545, 20},     {kZoomActualId, 569, 25},
        {kZoomFitId, 596, 25},    {kZoomTextId, 623, 43},       {kZoomInId, 668, 22},
        {kZoomOutId, 692, 22},    {kImageInfoId, 718, 20},
    };
    for (const StatusItem& status : kStatusRow)
        Place(item(status.id), b + status.left, statusTop, status.width, 20);

    RECT tools = CLayoutAnchor{x0, -137, -125, 0, 0, 2, 2, 2}.GetRect(w, h);
    // The tool area keeps at least 612 pixels, since the groups on its tabs have fixed offsets and
    // don't shrink. In a narrow window it extends beyond the client area instead.
    tools.right = std::max<int>(tools.right, x0 + 612);
    Place(&toolTabs, tools);
    RECT display = tools;
    if (toolTabs.GetSafeHwnd()) {
        // AdjustRect gets a rectangle that starts at 0, 0 and cuts it down to the area inside the
        // tabs. The offset then brings it back to page coordinates, which the controls need
        // because they are placed on the page and not on the tab control.
        RECT local{0, 0, tools.right - tools.left, tools.bottom - tools.top};
        toolTabs.AdjustRect(FALSE, &local);
        OffsetRect(&local, tools.left, tools.top);
        display = local;
    }
    Place(&backdrop, display);
    // The info bar gets exactly the backdrop's rectangle, so it can stand in for a tab's controls
    // without a layout of its own.
    Place(&infoBar, display);
    const int l = display.left + 3;
    const int t = display.top + 3;
    const int dr = display.right;
    const int db = display.bottom;

    // The button column keeps 115 pixels from the right edge, but never starts left of x0 + 615,
    // just past the tools' minimum width. With x0 = 204, w = 1000 gives 885, while w = 900 gives
    // 819 rather than 785.
    const int g = std::max(w - 115, x0 + 615);
    Place(&undoButton, g, h - 113, 53, 25);
    Place(&redoButton, g + 57, h - 113, 53, 25);
    Place(&undoAllButton, g, h - 86, 110, 25);
    Place(&saveButton, g, h - 59, 110, 25);
    // The progress bar and the document button share this spot, and `busy` decides which of them
    // is visible.
    Place(&progressBar, g, h - 30, 110, 20);
    Place(&documentMenuButton, g, h - 32, 110, 25);

    // Home tab.
    Place(&homeLine1, l, t, 0, 0);
    Place(&homeLine2, l, t, 0, 0);
    // Rows on this tab are 26 pixels apart, 24 for a button and 2 for the gap. The rightmost group
    // ends at l + 600, so a wider group here also needs a larger minimum for the tool area.
    Place(&frameAreaButton, l + 1, t, 110, 24);
    Place(&frameSizeSlider, l + 116, t, 60, 20);
    Place(&frameSizeText, l + 181, t, 40, 20);
    Place(&frameList, l + 1, t + 26, 195, kFrameComboHeight);
    Place(&favouriteFramesButton, l + 201, t + 26, 20, 20);
    Place(&homeButton1, l + 1, t + 78, 70, 24);
    Place(&homeButton2, l + 76, t + 78, 70, 24);
    Place(&homeButton3, l + 151, t + 78, 70, 24);
    Place(&homeLine3, l + 223, t, 10, 105);
    Place(&copyButton, l + 235, t + 2, 22, 22);
    Place(&picture1Button, l + 257, t + 2, 22, 22);
    Place(&picture2Button, l + 279, t + 2, 22, 22);
    Place(&picture3Button, l + 301, t + 2, 22, 22);
    Place(&picture4Button, l + 235, t + 28, 22, 22);
    Place(&turnLeftButton, l + 257, t + 28, 22, 22);
    Place(&turnRightButton, l + 279, t + 28, 22, 22);
    Place(&flipLeftRightButton, l + 301, t + 26, 24, 22);
    Place(&flipTopBottomButton, l + 323, t + 26, 24, 22);
    Place(&resizeButton, l + 235, t + 52, 120, 24);
    Place(&effect1Button, l + 235, t + 78, 120, 24);
    Place(&levelBButton, l + 360, t, 125, 24);
    Place(&levelAButton, l + 360, t + 26, 125, 24);
    Place(&effect336Button, l + 360, t + 52, 125, 24);
    Place(&effect2Button, l + 360, t + 78, 125, 24);
    Place(&effect338Button, l + 490, t + 26, 110, 24);
    Place(&amountButton, l + 490, t + 52, 110, 24);

    // Crop tab.
    Place(&cropSizeList, l, t, 190, kComboHeight);
    Place(&cropOptionCheck, l, t + 27, 190, 24);
    Place(&cropColorButton, l + 16, t + 53, 60, 24);
    Place(&cropButton, l + 195, t, 140, 25);
    Place(&selectAllButton, l + 195, t + 27, 140, 25);
    // The text takes what is left of the display area, up to 3 pixels from its right and bottom
    // edges.
    Place(&cropText, l + 345, t, dr - l - 348, db - t - 3);

    // Objects tab: columns of three cells.
    {
        CFlowLayout flow(l, t, 2, 2, 3, 0, true);
        const auto separator = [&](CWnd* line) {
            // A separator stands in the first cell of its own column. The two empty cells use up
            // the rest, so that the next group starts at the top of a new column.
            Place(line, flow.PlaceNext(10, 105));
            Pad(flow, 2);
        };
        // One cell reserves the width of the whole group and the other two are padded away. The
        // small buttons are then placed by hand from the cell's corner: two of 24 pixels at a step
        // of 26 need 50 of the 51.
        RECT cell = flow.PlaceNext(51, 24);
        Pad(flow, 2);
        CWnd* const block[] = {&object2Button, &newTextButton, &object3Button,
                               &object4Button, &object5Button, &object6Button};
        for (int i = 0; i < 6; ++i)
            Place(block[i], cell.left + (i % 2) * 26, cell.top + (i / 2) * 26, 24, 24);
        separator(&objectsLine1);
        cell = flow.PlaceNext(76, 24);
        Pad(flow, 2);
        CWnd* const modes[] = {&mode6Button,         &mode7Button,         &countButtons[0],
                               &countButtons[1],     &countButtons[2],     &countButtons[3],
                               &countButtons[4],     &countFlagButtons[0], &countFlagButtons[1],
                               &countFlagButtons[2], &countFlagButtons[3], &countFlagButtons[4]};
        // Fills three columns row by row. For i = 7 the column is 1 and the row 2, so the first
        // flag button lands 26 pixels right and 52 down.
        for (int i = 0; i < 12; ++i)
            Place(modes[i], cell.left + (i % 3) * 26, cell.top + (i / 3) * 26, 24, 24);
        separator(&objectsLine2);
        cell = flow.PlaceNext(120, 24);
        Pad(flow, 2);
        Place(&objectColorButton, cell.left, cell.top, 45, 24);
        Place(&objectDropperButton, cell.left + 50, cell.top, 24, 24);
        Place(&lineStyleList, cell.left, cell.top + 26, 115, kComboHeight);
        Place(&patternList, cell.left, cell.top + 52, 115, kComboHeight);
        Place(&secondColorButton, cell.left, cell.top + 78, 45, 24);
        Place(&secondColorOnCheck, cell.left + 50, cell.top + 78, 65, 24);
        // An empty column 5 pixels wide, which sets the value fields apart from the colours and
        // lists.
        flow.PlaceNext(5, 0);
        Pad(flow, 2);
        cell = flow.PlaceNext(145, 24);
        Pad(flow, 2);
        Place(&opacityText, cell.left, cell.top, 55, 20);
        Place(&opacitySlider, cell.left + 55, cell.top, 90, 20);
        Place(&value1Text, cell.left, cell.top + 26, 75, 20);
        Place(&value1Edit, cell.left + 80, cell.top + 26, 50, 20);
        Place(&value2Text, cell.left, cell.top + 52, 75, 20);
        Place(&value2Edit, cell.left + 80, cell.top + 52, 50, 20);
        separator(&objectsLine3);
        // This column needs no padding, because its three cells are all used: the mode button, the
        // row of commands and the wide button.
        cell = flow.PlaceNext(128, 24);
        Place(&mode5Button, cell.left, cell.top, 24, 24);
        cell = flow.PlaceNext(128, 24);
        CWnd* const commands[] = {&deleteButton, &objectCommand2Button, &objectCommand3Button,
                                  &objectCommand4Button, &objectPropertiesButton};
        for (int i = 0; i < 5; ++i)
            Place(commands[i], cell.left + i * 26, cell.top, 24, 24);
        Place(&objectWideButton, flow.PlaceNext(128, 24));
        // The set-buddy places each spin inside its edit's right edge, wherever the edit has moved to.
        if (value1Spin.GetSafeHwnd())
            value1Spin.SetBuddy(&value1Edit);
        if (value2Spin.GetSafeHwnd())
            value2Spin.SetBuddy(&value2Edit);
    }

    // Drawing tab: columns of four cells.
    {
        CFlowLayout flow(l, t, 5, 2, 4, 0, true);
        const auto separator = [&](CWnd* line) {
            Place(line, flow.PlaceNext(10, 105));
            Pad(flow, 3);
        };
        Place(&drawTool0Button, flow.PlaceNext(140, 24));
        Place(&drawTool1Button, flow.PlaceNext(140, 24));
        Place(&drawTool3Button, flow.PlaceNext(140, 24));
        Place(&drawTool2Button, flow.PlaceNext(140, 24));
        separator(&drawingLine1);
        // Reads where the next cell will be without taking it, so that five small buttons can
        // share that one cell.
        POINT at = flow.GetPosition();
        for (int i = 0; i < 3; ++i)
            Place(&drawStyleButtons[i], at.x + i * 25, at.y, 24, 24);
        Place(&drawDropperButton, at.x + 75, at.y, 24, 24);
        Place(&drawColorButton, at.x + 100, at.y, 44, 24);
        // Now takes the cell the small buttons stand in. Without this step the next wide button
        // would be placed on top of them.
        flow.PlaceNext(0, 24);
        Place(&shapeNoKindButton, flow.PlaceNext(145, 24));
        Place(&fillButton, flow.PlaceNext(145, 24));
        Place(&shapeMenuButton, flow.PlaceNext(145, 24));
        separator(&drawingLine2);
        at = flow.GetPosition();
        // The text ends at dr - 19, which leaves the corner free for the small button that starts
        // at dr - 18.
        Place(&toolNameText, at.x, at.y, dr - at.x - 19, db - at.y - 3);
        Place(&drawCommandBButton, dr - 18, at.y, 16, 16);
    }
}

void CEditorPage::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // Sizes can arrive before the tabs exist, and a minimised window reports zero. Laying out then
    // would squeeze the controls to nothing.
    if (!toolTabs.GetSafeHwnd() || cx <= 0 || cy <= 0)
        return;
    LayoutControls();
    Refresh();
    // Hiding and showing the page has it painted again with its controls in their new places. It
    // also means that the page is visible after each layout done here.
    ShowWindow(SW_HIDE);
    ShowWindow(SW_SHOW);
}

// ---- Enabling -----------------------------------------------------------------------------------------

namespace {

// Controls that only show something: they follow the rules alone. Every other control runs a command and
// is enabled only once its command is built.
constexpr int kDisplayOnlyIds[] = {1297, 1461, 1462, 2071, 2075, 1470, 2073, 2066, 1674,
                                   1018, 1351, 1354, 1357, 1064, 1293, 1295, 1303, 1287,
                                   1290, 1301, 2048, 1302, 1051, 1001, 1015};

bool IsDisplayOnly(int id) {
    return std::find(std::begin(kDisplayOnlyIds), std::end(kDisplayOnlyIds), id) != std::end(kDisplayOnlyIds);
}

// The shape-tool kinds that draw with a fill style.
bool ShapeWithKind(const CImageView& v) {
    if (v.mode != 11)
        return false;
    const int kind = v.modeKind;
    if (kind == 1 || kind == 2)
        return true;
    // Kinds 3 to 5 count only in variants 0 and 2, so kind 4 with variant 1 gives false. Kind 0
    // gives false as well and is handled by the caller as a case of its own.
    if (kind >= 3 && kind <= 5)
        return v.modeVariant == 0 || v.modeVariant == 2;
    return kind >= 6 && kind <= 12;
}

}  // namespace

void CEditorPage::UpdateControls() {
    if (!toolTabs.GetSafeHwnd())
        return;
    // The state rule alone is not enough for a control that runs a command: its id must also pass
    // IsCommandBuilt. An id in kDisplayOnlyIds, such as 1462, skips that second test.
    const auto enable = [&](int id, bool on) {
        CWnd* control = GetDlgItem(id);
        if (!control)
            return;
        control->EnableWindow(on && (IsDisplayOnly(id) || IsCommandBuilt(id)));
    };
    const auto check = [&](int id, bool on) {
        // The cast lets through skin buttons alone, so an id that is missing or belongs to another
        // kind of control is ignored.
        if (auto* button = dynamic_cast<CSkinButton*>(GetDlgItem(id)))
            button->SetCheck(on);
    };
    const auto show = [&](int id, bool on) {
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    const CImageView& v = view;
    const bool hasImage = view.HasImage();
    const int tab = toolTabs.GetCurSel();
    const bool positionTabs = tab == CropTab || tab == DrawingTab;
    // The tab whose group shows: none while the info bar takes the tool area.
    const int shownTab = infoModeActive ? -1 : tab;
    // ShapeWithKind is false for kind 0, so at most one of these two flags is true and the two
    // shape buttons are never checked together.
    const bool shapeNoKind = v.mode == 11 && v.modeKind == 0;
    const bool shapeWithKind = ShapeWithKind(v);

    for (int id : {1006, 1007, 1008, 1009, 1049})
        enable(id, hasImage);
    show(kPointerId, positionTabs);
    show(kSelectionSizeId, positionTabs);
    show(kFileNameId, !positionTabs);
    for (int id : {1462, 1461, 2066, 1114, 1116})
        enable(id, hasImage);
    enable(kZoomInId, view.CanZoomIn());
    enable(kZoomOutId, view.CanZoomOut());
    check(kZoomActualId, view.IsZoomPreset2());
    check(kZoomFitId, view.IsZoomPreset1());
    enable(kFullScreenId, hasImage);
    enable(kImageInfoId, true);
    enable(kUndoAllId, view.CanUndo());
    enable(kUndoId, view.CanUndo());
    enable(kRedoId, view.CanRedo());
    // Either condition is enough: a picture without changes can still be saved when the view
    // allows it.
    enable(kSaveId, view.IsModified() || view.CanSave());
    enable(kDocumentMenuId, true);
    show(kDocumentMenuId, !busy);
    show(kProgressId, busy);
    enable(kFrameAreaId, view.CanUseFrameCommand());
    // ---- Frames: the size acts on the scalable styles only.
    const CFrameCatalogItem* frame = view.frame;
    // The null test has to come first, since the view may have no frame at all.
    const bool sizedFrame = frame && frame->kind == CFrameCatalogItem::Frame && frame->IsScalable();
    enable(kFrameSizeId, sizedFrame);
    enable(kFrameSizeTextId, sizedFrame);
    for (int id : {1010, 1013, 1011, 1145, 1849, 1002, 1505, 1510, 1513, 1044, 1066, 1166, 1208, 1034, 1230,
                   1035, 1032})
        enable(id, hasImage);

    // The one drawing tool that can be available without a picture, if the view allows it.
    enable(kDrawTool0Id, hasImage || view.CanUseModeZeroWithoutImage());
    static constexpr int kPlainCounts[] = {kCount0Id, kCount1Id, kCount2Id, kCount3Id, kCount4Id};
    static constexpr int kFlagCounts[] = {kCount0FlagId, kCount1FlagId, kCount2FlagId, kCount3FlagId,
                                          kCount4FlagId};
    for (int id : {1120, 1109, 1204})
        enable(id, hasImage);
    for (int kind = 0; kind < 5; ++kind) {
        enable(kPlainCounts[kind], hasImage);
        enable(kFlagCounts[kind], hasImage);
        // In mode 8 the kind and the flag together pick one button of the ten. Kind 2 with the
        // flag set checks kCount2FlagId and leaves kCount2Id unchecked.
        check(kPlainCounts[kind], v.mode == 8 && v.mode8Kind == kind && !v.mode8Flag);
        check(kFlagCounts[kind], v.mode == 8 && v.mode8Kind == kind && v.mode8Flag);
    }
    check(kDrawTool0Id, v.mode == 0);
    check(kMode5Id, v.mode == 5);
    check(kMode6Id, v.mode == 6);
    check(kMode7Id, v.mode == 7);
    // Mode 12 checks the droppers of both the objects and the drawing tab, as they stand for the
    // same tool.
    check(kObjectDropperId, v.mode == 12);

    for (int id : {1074, 1075, 1257, 1077, 1086, 1281})
        enable(id, hasImage);
    enable(kDeleteId, view.CanDeleteSelection());
    enable(kObjectCommand2Id, view.CanRunObjectCommand2());
    enable(kObjectCommand3Id, view.CanRunObjectCommand3());
    enable(kObjectCommand4Id, view.CanRunObjectCommand4());
    enable(kObjectPropertiesId, view.HasSelectedObject());
    enable(kObjectWideId, view.CanRunObjectCommand9());
    enable(kObjectDropperId, hasImage);

    const bool lineOptions = view.ToolUsesLineOptions();
    enable(kObjectColorId, view.ToolUsesColor() || v.mode == 12);
    enable(kSecondColorOnId, lineOptions);
    enable(kSecondColorId, view.ToolUsesSecondColor());
    // These calls act on a control whichever tab is open, so the tab has to be part of the
    // condition. Otherwise a refresh would bring the controls up over another tab or the info bar.
    show(kSecondColorOnId, lineOptions && shownTab == ObjectsTab);
    show(kSecondColorId, lineOptions && shownTab == ObjectsTab);
    enable(kLineStyleId, lineOptions);
    enable(kPatternId, view.ToolUsesPattern());
    enable(kOpacityTextId, view.ToolUsesColor());
    enable(kOpacityId, view.ToolUsesColor());
    for (int id : {1295, 1850, 1851})
        enable(id, lineOptions);
    for (int id : {1303, 1852, 1853})
        enable(id, view.ToolUsesSecondValue());
    show(kValue1SpinId, shownTab == ObjectsTab);
    show(kValue2SpinId, shownTab == ObjectsTab);

    enable(kCropSizeListId, hasImage);
    enable(kCropOptionId, hasImage);
    // The colour button needs all three: a picture, the ticked option and the crop tab in view.
    show(kCropColorId, hasImage && cropOptionCheck.GetCheck() == BST_CHECKED && shownTab == CropTab);
    enable(kCropId, view.HasSelectionFrame());
    enable(kSelectAllId, view.HasSelectionFrame());
    enable(kCropTextId, hasImage && v.mode == 4);

    for (int id : {1106, 1108, 1128, 1131, 2052, 2043})
        enable(id, hasImage);
    enable(kDrawColorId, v.mode == 12 || shapeNoKind);
    enable(kDrawDropperId, hasImage);
    const bool styled = v.mode == 10 || shapeWithKind || shapeNoKind;
    // Adding i to the first id relies on the three style buttons having consecutive ids.
    for (int i = 0; i < 3; ++i) {
        enable(kDrawStyle0Id + i, styled);
        check(kDrawStyle0Id + i, styled && v.drawStyle == i);
    }
    show(kDrawCommandBId, v.mode == 10 && shownTab == DrawingTab);
    enable(kToolNameId,
           v.mode == 1 || v.mode == 2 || v.mode == 3 || v.mode == 10 || shapeNoKind || shapeWithKind);
    check(kDrawTool1Id, v.mode == 1);
    check(kDrawTool2Id, v.mode == 2);
    check(kDrawTool3Id, v.mode == 3);
    check(kFillId, v.mode == 10);
    check(kShapeNoKindId, shapeNoKind);
    check(kShapeMenuId, shapeWithKind);
    check(kDrawDropperId, v.mode == 12);

    // The background swatches are named by no rule; their menu comes later.
    enable(kBackgroundId, true);
}

// ---- Texts ----------------------------------------------------------------------------------------------

void CEditorPage::Refresh() {
    UpdateStatusTexts();
    UpdateControls();
    SetWindowInt(&zoomText, static_cast<int>(view.zoomFactor * kZoomScale));
    SetWindowInt(&frameSizeText, view.frameSize);
    // The reverse of OnFrameSizeReleased: size 150 puts the slider at 3. The division drops the
    // remainder, so 170 also gives 3 while the text beside it still reads 170.
    frameSizeSlider.SetPos(view.frameSize / 50);
    CSize size;
    // ---- Frames: a framed picture shows the size it is saved at.
    if (!(view.frame ? view.GetFramedSize(size) : view.GetImageSize(size)))
        size = CSize(0, 0);
    SetWindowTextStr(&imageSizeText, Text("Editor.Status.Size") + " " +
                                         FormatString(Text("Editor.Status.SizeFormat"), size.cx, size.cy));
    // ---- Frames: with a frame the source size is shown beside the picture's.
    CSize source;
    // Clearing the text in the other case matters, or the size from an earlier frame would stay on
    // display.
    if (view.frame && view.frame->kind != CFrameCatalogItem::NoFrame && view.GetSourceSize(source))
        SetWindowTextStr(&sourceSizeText,
                         Text("Editor.Status.Source") + " " +
                             FormatString(Text("Editor.Status.SizeFormat"), source.cx, source.cy));
    else
        SetWindowTextStr(&sourceSizeText, "");
    SetWindowTextStr(&fileNameText, GetFileNamePart(view.documentPath));
    const std::int64_t fileSize = view.GetFileSize();
    // A size of zero or less is shown as blank rather than as a number of bytes.
    SetWindowTextStr(&fileSizeText, fileSize > 0 ? FormatByteSize(fileSize) : "");
}

void CEditorPage::UpdateStatusTexts() {
    CPoint point;
    if (view.GetPointerPosition(point))
        SetWindowTextStr(&pointerText, FormatString(Text("Editor.Status.PositionFormat"), point.x, point.y));
    else
        SetWindowTextStr(&pointerText, "");
    CSize size;
    if (view.GetSelectionSize(size)) {
        if (size.cx != shownSelectionWidth || size.cy != shownSelectionHeight) {
            shownSelectionWidth = size.cx;
            shownSelectionHeight = size.cy;
            SetWindowTextStr(&selectionSizeText,
                             FormatString(Text("Editor.Status.SizeFormat"), size.cx, size.cy));
        }
    } else {
        SetWindowTextStr(&selectionSizeText, "");
    }
}

// ---- Progress, frames, windows --------------------------------------------------------------------------

LRESULT CEditorPage::OnViewProgress(WPARAM total, LPARAM done) {
    // ---- Background jobs: their progress window takes the reports while it is there.
    if (IsJobProgressShown()) {
        // The report is passed on unchanged, and returning here leaves `busy` and the page's own
        // bar as they were.
        jobProgress.SendMessage(GetViewProgressMessage(), total, done);
        return 0;
    }
    // WPARAM is unsigned, so it goes through a signed type of the same width first. Widened
    // directly in a 32-bit build, -1 would become 4294967295 and miss the test below.
    const auto signedTotal = static_cast<std::int64_t>(static_cast<std::intptr_t>(total));
    const auto signedDone = static_cast<std::int64_t>(done);
    // A total of -1 marks a control message instead of a measure: done 0 starts the progress
    // display, 1 ends it and other values set the bar back to zero.
    if (signedTotal == -1) {
        if (signedDone == 0) {
            busy = true;
            documentMenuButton.ShowWindow(SW_HIDE);
            progressBar.ShowWindow(SW_SHOW);
            progressBar.SetRange(0, 100);
        } else if (signedDone == 1) {
            busy = false;
            progressBar.ShowWindow(SW_HIDE);
            documentMenuButton.ShowWindow(SW_SHOW);
        } else {
            progressBar.SetPos(0);
        }
        return 0;
    }
    std::int64_t percent = 0;
    // A total of zero skips the division and leaves 0 percent. The product is 64 bits wide,
    // because 50,000,000 * 100 would already overflow an int. For 30 of 120 the result is 25.
    if (signedTotal > 0)
        percent = signedDone * 100 / signedTotal;
    // Reports beyond the total stay at 100, and negative ones at 0.
    progressBar.SetPos(static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100)));
    return 0;
}

void CEditorPage::FillFrameList() {
    // The list is filled once. A later call finds entries in it and returns, so nothing is added
    // twice.
    if (!frameList.GetSafeHwnd() || frameList.GetCount() > 0)
        return;
    CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
    if (!catalog)
        return;
    CWaitCursor wait;
    // Drawing is held back while the entries go in and has to be turned on again after the loop,
    // or the list would stay unpainted.
    frameList.SetRedraw(FALSE);
    frameList.SetItemSize(40, 40);
    for (int i = 0; i < catalog->GetCount(); ++i)
        if (const CFrameCatalogItem* entry = catalog->GetItem(i))
            frameList.AddItem(entry->caption, entry->picture);
    frameList.SetRedraw(TRUE);
}

bool CEditorPage::IsImageInfoShown() const {
    return imageInfoWindow.GetSafeHwnd() != nullptr;
}

COLORREF CEditorPage::ColorRefSwapRB(COLORREF value) {
    // Swaps the lowest and third bytes and keeps the middle one, so 0x00112233 becomes 0x00332211.
    // The top byte is dropped, and a second call restores the colour.
    return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

void CEditorPage::OnDestroy() {
    CDialog::OnDestroy();
    // The sink is cleared only if it is still this page, so one set since by another owner stays.
    // Left in place, it would point to a page whose window is gone.
    if (GetEditorDocumentSink() == this)
        SetEditorDocumentSink(nullptr);
}

void CEditorPage::OnSetFocus(CWnd* oldWindow) {
    CDialog::OnSetFocus(oldWindow);
    // The page hands the keyboard focus on to the view, provided that the view exists and is
    // visible.
    if (view.GetSafeHwnd() && view.IsWindowVisible())
        view.SetFocus();
}
