// CEditorPage: the tool tabs and their groups, the one-time set-up of the buttons and captions, and the
// count-shape buttons of the objects tab.
#include "editor/EditorPage.h"
#include "editor/EditorText.h"

#include "common/WindowText.h"

namespace {

// One row of the button set-up: kind 0 skin buttons with a look, kind 1 the tool-tip and menu buttons.
struct ButtonRow {
    // SetUpButtons sets the button type and text style from look for kind 0; kind 1 keeps the ones
    // it has.
    int kind;
    int id;
    // Read for kind 0 only. 0 is a button without toggle or text, 6 a toggle that may show its
    // caption, 7 a toggle without text.
    int look;
    // 0 means that no picture is set.
    int bitmap;
    // A translation key, not the text itself; null or empty leaves the control's text alone.
    const char* caption;
    const char* tip;
};

// Red and blue are full and green is zero, so the value reads the same in RGB and in COLORREF byte
// order.
constexpr COLORREF kKeyColour = 0xFF00FF;

using P = CEditorPage;

// The row with id 0 ends the table, and SetUpButtons stops there: new rows go before it.
constexpr ButtonRow kButtonRows[] = {
    {0, P::kBackgroundId, 0, 185, nullptr, "Editor.Tip.Background"},
    {0, P::kZoomInId, 0, 174, nullptr, "Editor.Tip.ZoomIn"},
    {0, P::kZoomOutId, 0, 175, nullptr, "Editor.Tip.ZoomOut"},
    {0, P::kFullScreenId, 0, 171, nullptr, "Editor.Tip.FullScreen"},
    {0, P::kImageInfoId, 0, 189, nullptr, "Editor.Tip.ImageInfo"},
    {0, P::kFavouriteFramesId, 0, 169, nullptr, "Editor.Tip.FavouriteFrames"},
    {0, P::kTurnLeftId, 0, 142, nullptr, "Editor.Tip.TurnLeft"},
    {0, P::kTurnRightId, 0, 141, nullptr, "Editor.Tip.TurnRight"},
    {0, P::kFlipLeftRightId, 0, 148, nullptr, "Editor.Tip.FlipLeftRight"},
    {0, P::kFlipTopBottomId, 0, 149, nullptr, "Editor.Tip.FlipTopBottom"},
    {0, P::kPicture4Id, 0, 151, nullptr, "Editor.Tip.Paste"},
    {0, P::kCopyId, 0, 194, nullptr, "Editor.Tip.Copy"},
    {0, P::kPicture1Id, 0, 193, nullptr, "Editor.Tip.Print"},
    {0, P::kPicture2Id, 0, 195, nullptr, "Editor.Tip.Wallpaper"},
    {0, P::kPicture3Id, 0, 162, nullptr, "Editor.Tip.Email"},
    {0, P::kNewTextId, 0, 150, nullptr, "Editor.Tip.NewText"},
    {0, P::kObject2Id, 0, 219, nullptr, "Editor.Tip.AddPicture"},
    {0, P::kObject3Id, 0, 217, nullptr, "Editor.Tip.NewShapeText"},
    {0, P::kObject4Id, 0, 147, nullptr, "Editor.Tip.NewSymbol"},
    {0, P::kObject5Id, 0, 146, nullptr, "Editor.Tip.NewRichText"},
    {0, P::kObject6Id, 0, 218, nullptr, "Editor.Tip.AddClipArt"},
    {0, P::kObjectPropertiesId, 0, 155, nullptr, "Editor.Tip.ObjectProperties"},
    {0, P::kObjectCommand4Id, 0, 144, nullptr, "Editor.Tip.ObjectToBack"},
    {0, P::kObjectCommand3Id, 0, 143, nullptr, "Editor.Tip.ObjectToFront"},
    {0, P::kObjectCommand2Id, 0, 160, nullptr, "Editor.Tip.ObjectCopy"},
    {0, P::kDeleteId, 0, 159, nullptr, "Editor.Tip.Delete"},
    {0, P::kDrawCommandBId, 0, 184, nullptr, "Editor.Tip.FillAll"},
    {0, P::kZoomActualId, 6, 172, nullptr, "Editor.Tip.ZoomActual"},
    {0, P::kZoomFitId, 6, 173, nullptr, "Editor.Tip.ZoomFit"},
    {0, P::kDrawTool0Id, 6, 176, "Editor.Tool.Hand", "Editor.Tip.Hand"},
    {0, P::kMode5Id, 6, 180, nullptr, "Editor.Tip.SelectObjects"},
    {0, P::kDrawTool1Id, 6, 145, "Editor.Tool.Pencil", "Editor.Tip.Pencil"},
    {0, P::kDrawTool3Id, 6, 181, "Editor.Tool.Eraser", "Editor.Tip.Eraser"},
    {0, P::kDrawTool2Id, 6, 228, "Editor.Tool.Brush", "Editor.Tip.Brush"},
    {0, P::kShapeNoKindId, 6, 257, "Editor.Tool.Lines", "Editor.Tip.Lines"},
    {0, P::kShapeMenuId, 6, 258, "Editor.Tool.Shapes", "Editor.Tip.Shapes"},
    {0, P::kFillId, 6, 256, "Editor.Tool.Fill", "Editor.Tip.Fill"},
    {0, P::kObjectDropperId, 7, 262, nullptr, "Editor.Tip.Dropper"},
    {0, P::kDrawDropperId, 7, 262, nullptr, "Editor.Tip.Dropper"},
    {0, P::kDrawStyle0Id, 7, 259, nullptr, nullptr},
    {0, P::kDrawStyle1Id, 7, 260, nullptr, nullptr},
    {0, P::kDrawStyle2Id, 7, 261, nullptr, nullptr},
    {0, P::kMode6Id, 7, 204, nullptr, "Editor.Tip.TextByClick"},
    {0, P::kMode7Id, 7, 205, nullptr, "Editor.Tip.PasteByClick"},
    {0, P::kCount0Id, 7, 207, nullptr, "Editor.Tip.Rectangle"},
    {0, P::kCount1Id, 7, 208, nullptr, "Editor.Tip.RoundedRectangle"},
    {0, P::kCount2Id, 7, 209, nullptr, "Editor.Tip.Ellipse"},
    {0, P::kCount3Id, 7, 210, nullptr, "Editor.Tip.Polygon"},
    {0, P::kCount4Id, 7, 211, nullptr, "Editor.Tip.Star"},
    {0, P::kCount0FlagId, 7, 212, nullptr, "Editor.Tip.Rectangle"},
    {0, P::kCount1FlagId, 7, 213, nullptr, "Editor.Tip.RoundedRectangle"},
    {0, P::kCount2FlagId, 7, 214, nullptr, "Editor.Tip.Ellipse"},
    {0, P::kCount3FlagId, 7, 215, nullptr, "Editor.Tip.Polygon"},
    {0, P::kCount4FlagId, 7, 216, nullptr, "Editor.Tip.Star"},
    {1, P::kDocumentMenuId, 0, 187, "Editor.Button.Document", "Editor.Button.Document"},
    {1, P::kUndoAllId, 0, 0, "Editor.Button.UndoAll", "Editor.Tip.UndoAll"},
    {1, P::kUndoId, 0, 0, "Editor.Button.Undo", "Editor.Tip.Undo"},
    {1, P::kRedoId, 0, 0, "Editor.Button.Redo", "Editor.Tip.Redo"},
    {1, P::kSaveId, 0, 0, "Editor.Button.Save", "Editor.Tip.Save"},
    {1, P::kResizeId, 0, 0, "Editor.Button.Resize", nullptr},
    {1, P::kEffect1Id, 0, 0, "Editor.Button.Adjust", nullptr},
    {1, P::kEffect2Id, 0, 0, "Editor.Button.Effects", "Editor.Tip.Effects"},
    {1, P::kEffect338Id, 0, 0, "Editor.Button.Glow", "Editor.Tip.Glow"},
    {1, P::kLevelBId, 0, 0, "Editor.Button.Contrast", "Editor.Tip.Contrast"},
    {1, P::kLevelAId, 0, 0, "Editor.Button.Brightness", "Editor.Tip.Brightness"},
    {1, P::kEffect336Id, 0, 0, "Editor.Button.Detail", "Editor.Tip.Detail"},
    {1, P::kAmountId, 0, 0, "Editor.Button.Soften", "Editor.Tip.Soften"},
    {1, P::kHomeButton1Id, 0, 0, "Editor.Button.Rotate", "Editor.Tip.Rotate"},
    {1, P::kHomeButton2Id, 0, 0, "Editor.Button.Margins", "Editor.Tip.Margins"},
    {1, P::kHomeButton3Id, 0, 0, "Editor.Button.FrameLine", "Editor.Tip.FrameLine"},
    {1, P::kFrameAreaId, 0, 0, "Editor.Button.FrameArea", "Editor.Tip.FrameArea"},
    {1, P::kCropId, 0, 161, "Editor.Button.Crop", "Editor.Tip.Crop"},
    {1, P::kSelectAllId, 0, 0, "Editor.Button.SelectAll", "Editor.Tip.SelectAll"},
    {1, P::kObjectWideId, 0, 0, "Editor.Button.MergeObjects", "Editor.Tip.MergeObjects"},
    {0, 0, 0, 0, nullptr, nullptr},
};

// The groups, in the order their controls are listed.
constexpr int kHomeGroup[] = {1002, 1065, 1296, 1018, 1066, 1351, 1354, 1357, 1230, 1044,
                              1166, 1208, 1035, 1032, 1011, 1145, 1010, 1013, 1006, 1007,
                              1008, 1009, 1049, 1849, 1513, 1505, 1510, 1034};
// A control listed here is shown with the objects tab and hidden with the others. One that is in
// no group is not touched by the group switching, so a new control has to be added to its tab's
// list.
constexpr int kObjectsGroup[] = {1074, 1075, 1086, 1077, 1257, 1281, 1109, 1204, 1171, 1198, 1182,
                                 1200, 1202, 2053, 2055, 2054, 2056, 2057, 1111, 1613, 1217, 2050,
                                 1022, 1023, 1293, 1294, 1295, 1850, 1851, 1303, 1852, 1853, 1287,
                                 1290, 1301, 1078, 1088, 1079, 1080, 1082, 1102, 1120};
constexpr int kCropGroup[] = {1019, 1626, 1113, 1062, 1063, 1064};
constexpr int kDrawingGroup[] = {1117, 1106, 1108, 1128, 1131, 2052, 2043, 2044,
                                 2051, 2045, 2046, 2047, 2049, 1051, 1302, 2048};

// 1510 has a drop-down part of its own: the plain margins.
constexpr int kMenuButtonIds[] = {1066, 1034, 1208, 1166, 1035, 1230, 1044, 1032, 1510};
// SetUpButtons clears these, so that their text from the dialog template does not show.
constexpr int kEmptiedIds[] = {1297, 1351, 1354, 1357, 1287, 1290, 1301, 1302, 2048, 1120};

}  // namespace

// ---- Groups and the set-up ----------------------------------------------------------------------------

void CEditorPage::BuildToolGroups() {
    // Clearing first lets the groups be rebuilt without doubling. A control that does not exist
    // goes in as null, which ShowControls skips. The child windows have to exist before the call,
    // or GetDlgItem finds none of them.
    const auto fill = [&](std::vector<CWnd*>& group, const auto& ids) {
        group.clear();
        for (int id : ids)
            group.push_back(GetDlgItem(id));
    };
    fill(toolGroups[HomeTab], kHomeGroup);
    fill(toolGroups[DrawingTab], kDrawingGroup);
    fill(toolGroups[CropTab], kCropGroup);
    fill(toolGroups[ObjectsTab], kObjectsGroup);
}

void CEditorPage::SetUpButtons() {
    for (const ButtonRow* row = kButtonRows; row->id; ++row) {
        // The cast gives null for a missing control and for one that is not a skin button, so such
        // a row is passed over.
        auto* button = dynamic_cast<CSkinButton*>(GetDlgItem(row->id));
        if (!button)
            continue;
        if (row->kind == 0) {
            button->SetButtonType(row->look == 0 ? CSkinButton::HotTrack : CSkinButton::HotTrackToggle);
            // Look 6 is left out here, which is why its captions, such as Editor.Tool.Pencil, can
            // appear.
            if (row->look == 0 || row->look == 7)
                button->SetTextStyle(CSkinButton::NoText);
        }
        if (row->caption && *row->caption)
            SetWindowTextStr(button, Text(row->caption));
        // A null tip leaves the button's tip as it is, as for the three kDrawStyle buttons.
        if (row->tip && *row->tip)
            button->SetToolTipText(Text(row->tip).c_str(), true);
        if (row->bitmap) {
            // A CToolTipButton of kind 1 takes its picture through SetPicture; a kind 1 button of
            // another class falls back to SetImage, like kind 0.
            if (auto* tipButton = dynamic_cast<CToolTipButton*>(button); tipButton && row->kind == 1)
                tipButton->SetPicture(row->bitmap, kKeyColour);
            else
                button->SetImage(row->bitmap, kKeyColour);
        }
    }
    SetWindowTextStr(&opacityText, Text("Editor.Label.Opacity"));
    SetWindowTextStr(&value1Text, Text("Editor.Label.LineWidth"));
    SetWindowTextStr(&value2Text, Text("Editor.Label.Softness"));
    SetWindowTextStr(&secondColorOnCheck, Text("Editor.Label.Outline"));
    SetWindowTextStr(&cropOptionCheck, Text("Editor.Label.ShadeOutside"));
    SetWindowTextStr(&cropText, Text("Editor.Crop.Hint"));
    SetWindowTextStr(&toolNameText, "");
    // Ids in the list whose control is not a CMenuButton are skipped.
    for (int id : kMenuButtonIds)
        if (auto* button = dynamic_cast<CMenuButton*>(GetDlgItem(id)))
            button->SetIds(id, id);
    for (int id : kEmptiedIds)
        SetWindowTextStr(GetDlgItem(id), "");
}

// ---- Switching ----------------------------------------------------------------------------------------

void CEditorPage::ShowControls(const std::vector<CWnd*>& group, std::size_t first, std::size_t last,
                               bool show) {
    // The last index is inclusive, and an index beyond the group ends the loop. A null entry or a
    // control without a window is skipped, so a partly built dialog can be switched too.
    for (std::size_t i = first; i <= last && i < group.size(); ++i)
        if (group[i] && group[i]->GetSafeHwnd())
            group[i]->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Shows the tab's controls and hides the other groups, then puts the view in the matching mode. -1
// takes the tab from the tab control. InfoMode has no group here, so choosing it hides the four
// groups and shows the info bar instead.
void CEditorPage::SelectToolPanel(int tab) {
    if (tab == -1)
        tab = toolTabs.GetCurSel();
    const auto showGroup = [&](int index) {
        // On an empty group size() - 1 would wrap round to the largest size_t, so the group is
        // tested first.
        if (!toolGroups[index].empty())
            ShowControls(toolGroups[index], 0, toolGroups[index].size() - 1, tab == index);
    };
    showGroup(HomeTab);
    showGroup(DrawingTab);
    showGroup(CropTab);
    showGroup(ObjectsTab);
    // Leaving the info bar ends the picks even where the tab's mode is the one the view is in already.
    if (infoModeActive && tab != InfoMode)
        view.EndColorPick();
    // Without a window the bar is passed over; the mode itself still changes below.
    if (infoBar.GetSafeHwnd())
        infoBar.ShowWindow(tab == InfoMode ? SW_SHOW : SW_HIDE);
    // Set after the test above, which needs the former state to notice that the info bar is being
    // left.
    infoModeActive = tab == InfoMode;
    switch (tab) {
        // Starts the tool held in drawTool again. Values 5 to 19 are the shapes 1 to 15: 5 calls
        // SetShapeTool with 1, and 19 with 15. A value outside 0 to 19 ends drawing.
        case DrawingTab:
            if (drawTool == 0)
                view.SetDrawTool0();
            else if (drawTool == 1)
                view.SetDrawTool1(-1);
            else if (drawTool == 2)
                view.SetDrawTool2(-1);
            else if (drawTool == 3)
                view.SetDrawTool3(-1);
            else if (drawTool == 4)
                view.SetDrawTool4(-1);
            else if (drawTool >= 5 && drawTool <= 19)
                view.SetShapeTool(drawTool - 4, -1);
            else
                view.EndDrawTool();
            break;
        case CropTab:
            ApplyCropSizePreset();
            break;
        case ObjectsTab:
            view.EndDrawTool();
            view.ClearSelection(true);
            break;
        case HomeTab:
            view.EndDrawTool();
            break;
        case InfoMode:
            // Paired with the EndColorPick above, which runs on the next change to another tab.
            view.StartColorPick();
            break;
        default:
            break;
    }
}

// The tab control has changed its selection before it sends this notice, so -1 picks up the new
// tab. The result is written only if the caller passed a place for it.
void CEditorPage::OnToolTabChanged(NMHDR*, LRESULT* result) {
    SelectToolPanel(-1);
    EndCommand();
    if (result)
        *result = 0;
}

// The position in the two id lists is the shape, so both must keep the same order. kCount3FlagId
// stands at 3 in the second list: kind is 3, variant is true, and OnCountMenuA runs with true.
// kCount3Id leads to the same call with false. An id in neither list does nothing.
void CEditorPage::OnCountButton(UINT id) {
    static constexpr int kPlain[] = {kCount0Id, kCount1Id, kCount2Id, kCount3Id, kCount4Id};
    static constexpr int kFlagged[] = {kCount0FlagId, kCount1FlagId, kCount2FlagId, kCount3FlagId,
                                       kCount4FlagId};
    for (int kind = 0; kind < 5; ++kind) {
        // The flagged list is tested first, and its result is the variant; the plain list then
        // just tells whether the id belongs to this shape.
        const bool variant = static_cast<int>(id) == kFlagged[kind];
        if (!variant && static_cast<int>(id) != kPlain[kind])
            continue;
        switch (kind) {
            case 0:
                OnCountModeA(variant);
                break;
            case 1:
                OnCountModeB(variant);
                break;
            case 2:
                OnCountModeC(variant);
                break;
            case 3:
                // The button goes along as the anchor beside which the corner menu opens.
                OnCountMenuA(variant, GetDlgItem(static_cast<int>(id)));
                break;
            // Kind 4 is the one value left, as the loop stops before 5.
            default:
                OnCountMenuB(variant, GetDlgItem(static_cast<int>(id)));
                break;
        }
        return;
    }
}
