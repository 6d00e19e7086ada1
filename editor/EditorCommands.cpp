// CEditorPage: the commands of the buttons and keys, the keyboard table and the handler table.
#include "editor/EditorPage.h"

#include <algorithm>
#include <cctype>

#include "common/TranslationTable.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "controls/PopupMenuBuilder.h"
#include "platform/window/Input.h"
#include "platform/window/MessageMap.h"

namespace {

// Returns the text for a translation key in this file; the menus and the tool name pass keys, not
// finished captions.
std::string Text(const std::string& key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// The controls whose commands are built. Every other button, list and option keeps disabled.
constexpr int kBuiltCommands[] = {
    1185, 1188, 1114, 1116, 1027, 1028, 1030, 1701, 1700, 1007, 1006, 1008, 1009, 1013, 1062, 1063,
    1074, 1120, 1109, 1204, 1171, 1198, 1182, 1200, 1202, 2053, 2055, 2054, 2056, 2057, 1078, 1088,
    1079, 1080, 2050, 2051, 1117, 1106, 1128, 1108, 2043, 2052, 1131, 2049, 2045, 2046, 2047, 1111,
    1217, 1113, 2044, 1294, 1850, 1851, 1852, 1853, 1019, 1626, 1613, 1022, 1023, 1703, 1075, 1281, 1066,
    1313,
    // Rotation: the rotate button.
    1505,
    // Margins, frame line, merge objects.
    1510, 1513, 1102,
    // The commands without a dialog (EditorViewCommands.cpp).
    1127,
    // ---- Object properties
    1082,
    // ---- Filter and adjust menus
    1034, 1044,
    // ---- Rich-text objects
    1086,
    // ---- Shape texts and symbols
    1257, 1077,
    // ---- Frames: the frame list, the favourite-frames button and the frame size.
    1002, 1849, 1296,
    // ---- The detail and channel effect buttons (EditorFilterDialogs.cpp)
    1035, 1230,
    // ---- The level and soften buttons (EditorPresetButtons.cpp)
    1166, 1208, 1032,
};

// The items of the shape menu: view kind and variant by menu id (1 .. 15).
struct ShapeItem {
    // Compared with the view's modeKind to find the ticked menu item; several items can share a
    // kind.
    int kind;
    // Tells the plain form (0) from the centred form (2) of kinds 3, 4 and 5; the other kinds have
    // only 0.
    int variant;
    // Translation key, used both for the menu caption and for the tool name shown after the
    // choice.
    const char* name;
};
// The index is the menu id, so entry 0 is only a filler and its null name must not be looked up;
// OnShapeToolMenu skips id 0 for that reason.
constexpr ShapeItem kShapeItems[16] = {
    {0, 0, nullptr},
    {1, 0, "Editor.Shape.Line"},
    {2, 0, "Editor.Shape.Arrow"},
    {3, 0, "Editor.Shape.Rectangle"},
    {3, 2, "Editor.Shape.CentredRectangle"},
    {4, 0, "Editor.Shape.RoundedRectangle"},
    {4, 2, "Editor.Shape.CentredRoundedRectangle"},
    {5, 0, "Editor.Shape.Ellipse"},
    {5, 2, "Editor.Shape.CentredEllipse"},
    {6, 0, "Editor.Shape.DoubleArrow"},
    {7, 0, "Editor.Shape.Triangle"},
    {8, 0, "Editor.Shape.Diamond"},
    {9, 0, "Editor.Shape.Bubble"},
    {10, 0, "Editor.Shape.Heart"},
    {11, 0, "Editor.Shape.Cross"},
    {12, 0, "Editor.Shape.Check"},
};
// The menu's groups, separated by lines.
constexpr int kShapeMenuGroups[4][6] = {
    {1, 2, 9, 10, 11, 12},
    {13, 14, 15, 0, 0, 0},
    {3, 5, 7, 0, 0, 0},
    {4, 6, 8, 0, 0, 0},
};

// Decides whether a shape item gets the tick, from the state of the view rather than from
// drawTool.
bool IsShapeChecked(const CImageView& view, const ShapeItem& item) {
    if (view.mode != 11 || view.modeKind != item.kind)
        return false;
    // Only kinds 3 to 5 come in two forms, so only there must the variant match too. With modeKind
    // 3 and modeVariant 2, item 4 is ticked and item 3 is not; for kind 6 the variant is ignored.
    return item.kind < 3 || item.kind > 5 || view.modeVariant == item.variant;
}

}  // namespace

// A plain search through the list. A new button therefore needs its id in kBuiltCommands as well
// as a handler in GetMessageMap.
bool CEditorPage::IsCommandBuilt(int id) {
    return std::find(std::begin(kBuiltCommands), std::end(kBuiltCommands), id) != std::end(kBuiltCommands);
}

// Takes a translation key, not a finished text.
void CEditorPage::SetToolName(const std::string& key) {
    SetWindowTextStr(&toolNameText, Text(key));
}

// ---- Zoom, history, windows -----------------------------------------------------------------------------

void CEditorPage::OnZoomIn() {
    // Ctrl and the plus key come here without passing the button, so the test is made here too.
    // EndCommand runs even when there was nothing to do.
    if (view.CanZoomIn()) {
        CWaitCursor wait;
        view.ZoomIn();
    }
    EndCommand();
}

void CEditorPage::OnZoomOut() {
    if (view.CanZoomOut()) {
        CWaitCursor wait;
        view.ZoomOut();
    }
    EndCommand();
}

// The inner block ends the wait cursor before EndCommand runs; the picture commands below use the
// same shape. The button kZoomFitId and Ctrl+0 lead here.
void CEditorPage::OnZoomPreset1() {
    {
        CWaitCursor wait;
        view.SetZoomPreset1();
    }
    EndCommand();
}

// Reached from the button kZoomActualId and from Ctrl+Alt+0.
void CEditorPage::OnZoomPreset2() {
    {
        CWaitCursor wait;
        view.SetZoomPreset2();
    }
    EndCommand();
}

// Ctrl+Z calls this directly whatever state the button is in, so CanUndo is asked here.
void CEditorPage::OnUndo() {
    if (view.CanUndo()) {
        CWaitCursor wait;
        view.Undo(0);
    }
    EndCommand();
}

void CEditorPage::OnRedo() {
    if (view.CanRedo()) {
        CWaitCursor wait;
        view.Redo();
    }
    EndCommand();
}

// Uses the same test as a single undo: if one step can be undone, there is something to undo in
// full.
void CEditorPage::OnUndoAll() {
    if (view.CanUndo()) {
        CWaitCursor wait;
        view.UndoAll();
    }
    EndCommand();
}

// ---- Picture commands -----------------------------------------------------------------------------------

void CEditorPage::OnTurnA() {
    {
        CWaitCursor wait;
        view.TurnA();
    }
    EndCommand();
}

// The message map ties this to kTurnLeftId and OnTurnA to kTurnRightId.
void CEditorPage::OnTurnB() {
    {
        CWaitCursor wait;
        view.TurnB();
    }
    EndCommand();
}

void CEditorPage::OnFlipA() {
    {
        CWaitCursor wait;
        view.FlipA();
    }
    EndCommand();
}

// The message map ties this to kFlipTopBottomId and OnFlipA to kFlipLeftRightId.
void CEditorPage::OnFlipB() {
    {
        CWaitCursor wait;
        view.FlipB();
    }
    EndCommand();
}

void CEditorPage::OnCopy() {
    if (view.HasImage()) {
        CWaitCursor wait;
        CImageBuffer scratch;
        // With a selection frame in mode 4 only the selected part is copied, otherwise the picture
        // as the view renders it. Both ways fill the same scratch image.
        if (view.mode == 4 && view.HasSelectionFrame())
            view.RenderSelection(scratch);
        else
            view.RenderToImage(scratch, 0, -1);
        // If rendering gave no valid image, nothing is sent to the clipboard.
        if (scratch.IsValid())
            scratch.CopyToClipboard(this);
    }
    EndCommand();
}

// Serves the crop button and the Enter key. For Enter, PreTranslateMessage has already checked for
// mode 4 and a selection frame.
void CEditorPage::OnCrop() {
    {
        CWaitCursor wait;
        view.Crop();
    }
    EndCommand();
}

// Bound to kSelectAllId.
void CEditorPage::OnSelectionCommand2() {
    {
        CWaitCursor wait;
        view.SelectionCommand2();
    }
    EndCommand();
}

// ---- Objects --------------------------------------------------------------------------------------------

void CEditorPage::OnObjectSelectMode() {
    // Ending the draw tool is all this button needs; unlike the next three handlers, it writes no
    // mode of its own.
    view.EndDrawTool();
    EndCommand();
}

// The view has no setters for these modes: its tools act on the mode field itself.
void CEditorPage::OnMode6() {
    // The tool is ended first and the mode written afterwards, so that the value set here is the
    // one that stays.
    view.EndDrawTool();
    view.mode = 6;
    EndCommand();
}

void CEditorPage::OnMode7() {
    view.EndDrawTool();
    view.mode = 7;
    EndCommand();
}

// Two buttons, one for objects and one for drawing, share this handler.
void CEditorPage::OnColorDropper() {
    view.EndDrawTool();
    view.mode = 12;
    EndCommand();
}

// The old selection is cleared before the view command runs. Besides its button, the S key leads
// here while the objects tab is open and there is a picture.
void CEditorPage::OnObjectSelect() {
    view.ClearSelection(true);
    view.ObjectSelectCommand();
    EndCommand();
}

// The Delete key makes the same test before calling; the button relies on the one here.
void CEditorPage::OnDeleteObject() {
    if (view.CanDeleteSelection()) {
        CWaitCursor wait;
        view.DeleteObject();
    }
    EndCommand();
}

// Like the two commands after it, this asks its own CanRun function first, so a call at the wrong
// moment changes nothing but still reaches EndCommand.
void CEditorPage::OnObjectCommand2() {
    if (view.CanRunObjectCommand2()) {
        CWaitCursor wait;
        view.ObjectCommand2();
    }
    EndCommand();
}

void CEditorPage::OnObjectCommand3() {
    if (view.CanRunObjectCommand3()) {
        CWaitCursor wait;
        view.ObjectCommand3();
    }
    EndCommand();
}

void CEditorPage::OnObjectCommand4() {
    if (view.CanRunObjectCommand4()) {
        CWaitCursor wait;
        view.ObjectCommand4();
    }
    EndCommand();
}

// ---- Drawing tools --------------------------------------------------------------------------------------

void CEditorPage::SetDrawTool0() {
    drawTool = 0;
    view.SetDrawTool0();
    SetToolName("Editor.Tool.Hand");
    EndCommand();
}

void CEditorPage::OnDrawTool1() {
    drawTool = 1;
    view.SetDrawTool1(0);
    SetToolName("Editor.Tool.Pencil");
    EndCommand();
}

void CEditorPage::OnDrawTool3() {
    drawTool = 3;
    view.SetDrawTool3(-1);
    SetToolName("Editor.Tool.Eraser");
    EndCommand();
}

void CEditorPage::OnDrawTool4() {
    drawTool = 4;
    view.SetDrawTool4(-1);
    SetToolName("Editor.Tool.Lines");
    EndCommand();
}

// Number 20 is the first one free after the shapes, whose last is 15 + 4 = 19.
void CEditorPage::OnDrawTool20() {
    drawTool = 20;
    view.DrawCommandA();
    SetToolName("Editor.Tool.Fill");
    EndCommand();
}

// Runs a view command without choosing a tool: drawTool and the tool name stay as they were.
void CEditorPage::OnDrawCommandB() {
    view.DrawCommandB();
    EndCommand();
}

void CEditorPage::SetDrawStyle(int style) {
    view.SetDrawStyle(style);
    EndCommand();
}

void CEditorPage::OnDrawStyleButton(UINT id) {
    // The handler serves the whole id range from kDrawStyle0Id to kDrawStyle2Id, and the distance
    // from the first id is the style. The ids must stay consecutive and in order.
    SetDrawStyle(static_cast<int>(id) - kDrawStyle0Id);
}

// Offers four brushes as menu ids 1 to 4, which stand for the view's kinds 0 to 3; both the tick
// and the choice convert by one.
void CEditorPage::OnDrawTool2Menu() {
    static const char* const kBrushKeys[] = {"Editor.Brush.Low", "Editor.Brush.Medium", "Editor.Brush.High",
                                             "Editor.Brush.Highlighter"};
    const std::string separator = Text("Editor.Separator");
    const std::string tool = Text("Editor.Tool.Brush");
    const int current = view.GetDrawTool2Kind();
    CPopupMenuBuilder menu;
    // These three captions are put together from the brush level, the separator and the word for
    // the tool. The fourth has its own complete caption and follows after a separator.
    for (int item = 1; item <= 3; ++item)
        menu.AddItem(item, Text(kBrushKeys[item - 1]) + separator + " " + tool, true, current == item - 1);
    menu.AddSeparator();
    menu.AddItem(4, Text(kBrushKeys[3]), true, current == 3);
    const int chosen = menu.TrackBeside(&drawTool2Button, this, true);
    // Closing the menu without one of the four ids leaves the tool, its name and drawTool
    // untouched.
    if (chosen >= 1 && chosen <= 4) {
        drawTool = 2;
        view.SetDrawTool2(chosen - 1);
        SetToolName("Editor.Tool.Brush");
    }
    EndCommand();
}

// Builds the menu from kShapeMenuGroups, which sets the order on screen, while kShapeItems gives
// the caption and tick for each id.
void CEditorPage::OnShapeToolMenu() {
    CPopupMenuBuilder menu;
    for (int group = 0; group < 4; ++group) {
        if (group > 0)
            menu.AddSeparator();
        // The rows of the table have a fixed length of six and short groups are padded with 0, so
        // zeros are skipped.
        for (int id : kShapeMenuGroups[group])
            if (id)
                menu.AddItem(id, Text(kShapeItems[id].name), true, IsShapeChecked(view, kShapeItems[id]));
    }
    const int chosen = menu.TrackBeside(&shapeMenuButton, this, true);
    if (chosen >= 1 && chosen <= 15) {
        // Moves the ids 1 to 15 behind the fixed tools, giving 5 to 19; the rounded rectangle, id
        // 5, becomes tool 9.
        drawTool = chosen + 4;
        // The view receives the menu id here, not the kind; IsShapeChecked later compares the kind
        // and variant that the view reports.
        view.SetShapeTool(chosen, -1);
        SetWindowTextStr(&toolNameText, Text(kShapeItems[chosen].name));
    }
    EndCommand();
}

// ---- Keys -----------------------------------------------------------------------------------------------

// Typing into an edit (the number edits, the side panel's folder rename) keeps its letters, Enter, Delete,
// Esc and the clipboard and undo keys.
bool CEditorPage::FocusInTextEntry() const {
    const CWnd* focus = CWnd::GetFocus();
    // Without a focus window in this thread nobody is typing, so the page may take the key.
    if (!focus)
        return false;
    // Window class names ignore case, so the name is lowered before the comparison. Only the plain
    // edit class matches; a control with another class name does not count as text entry.
    std::string name = focus->GetClassName();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name == "edit";
}

// Sees keys before the focused control does. TRUE swallows a key, while the base call leaves it to
// normal handling. The order matters: Alt+Enter, then Ctrl keys that work even while typing, then
// Ctrl keys an edit keeps, then F5 and F1, and last the plain keys.
BOOL CEditorPage::PreTranslateMessage(MSG* msg) {
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return CDialog::PreTranslateMessage(msg);
    // The high bit of GetKeyState says that the key was down when this message was sent.
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // Virtual key codes of letters and digits equal their capital ASCII codes, so 'S' matches with
    // or without Shift.
    const UINT key = static_cast<UINT>(msg->wParam);
    // Windows reports Enter with Alt held as a system key, so this has to come before the filter
    // for system keys below.
    if (msg->message == WM_SYSKEYDOWN && key == VK_RETURN) {
        if (ctrl || shift)
            return CDialog::PreTranslateMessage(msg);
        OnFullScreen();
        return TRUE;
    }
    // Alt turns a key into a system key; only the Ctrl combinations with Alt are the page's.
    if (msg->message == WM_SYSKEYDOWN && !ctrl)
        return CDialog::PreTranslateMessage(msg);
    // Asked once, then used twice: after the first group of Ctrl keys and again before the plain
    // keys.
    const bool typing = FocusInTextEntry();

    if (ctrl) {
        // This switch stands before the typing test on purpose: zoom, save, the panels and the
        // dialogs also work while an edit has the focus.
        switch (key) {
            case '0':
            case VK_NUMPAD0:
                alt ? OnZoomPreset2() : OnZoomPreset1();
                return TRUE;
            case VK_ADD:
            case VK_OEM_PLUS:
                OnZoomIn();
                return TRUE;
            case VK_SUBTRACT:
            case VK_OEM_MINUS:
                OnZoomOut();
                return TRUE;
            case 'Q':
                OnFullScreen();
                return TRUE;
            case 'S':
                // The key is swallowed even when there is nothing to save or Alt is down, so it
                // goes no further.
                if (!alt && view.CanSave())
                    OnSaveWithOptions();
                return TRUE;
            case 'W':
                SelectToolPanel(InfoMode);
                EndCommand();
                return TRUE;
            case 'E':
                OnImageInfo();
                return TRUE;
            // ---- The colour balance and curves dialogs (EditorAdjustDialogs.cpp)
            case 'B':
                // OnColorBalance does not call EndCommand, because the adjust menu does so after
                // any command; a key press must therefore do it here. The same holds for OnCurves
                // below.
                if (!alt) {
                    OnColorBalance();
                    EndCommand();
                }
                return TRUE;
            case 'M':
                if (!alt) {
                    OnCurves(0);
                    EndCommand();
                }
                return TRUE;
            // ---- The quick-look list and the channel effect (EditorFilterDialogs.cpp)
            case 'F':
                if (!alt) {
                    OnEffectList();
                    EndCommand();
                }
                return TRUE;
            case 'G':
                if (!alt) {
                    // The flag tells the drop-down part of the split button from its main part. A
                    // key has pressed neither, so the flag is cleared and the command runs as for
                    // the main part.
                    effect338Button.dropDownPressed = false;
                    OnEffect338();
                }
                return TRUE;
            case VK_F5:
                sidePanel.Refresh(true);
                return TRUE;
            default:
                break;
        }
        // From here on an edit keeps the Ctrl keys for itself, so Ctrl+Z or Ctrl+C acts on its
        // text and not on the picture.
        if (typing)
            return CDialog::PreTranslateMessage(msg);
        switch (key) {
            case 'Z':
                // Ctrl+Shift+Z is redo and Ctrl+Alt+Z undoes everything. With neither or with both
                // extra keys held, it is a single undo.
                if (shift && !alt)
                    OnRedo();
                else if (alt && !shift)
                    OnUndoAll();
                else
                    OnUndo();
                return TRUE;
            case 'Y':
                OnRedo();
                return TRUE;
            case 'C':
                OnCopy();
                return TRUE;
            case 'V':
                PasteAsNewImage();
                return TRUE;
            default:
                return CDialog::PreTranslateMessage(msg);
        }
    }

    // Stands before the typing test, so F5 refreshes the side panel even from within an edit. It
    // passes false where Ctrl+F5 passes true.
    if (key == VK_F5) {
        sidePanel.Refresh(false);
        return TRUE;
    }
    // ---- Help
    if (key == VK_F1 && !alt) {
        OnHelp();
        return TRUE;
    }
    // Everything below uses keys that an edit needs itself, such as letters, Enter, Delete and
    // Esc.
    if (typing)
        return CDialog::PreTranslateMessage(msg);
    switch (key) {
        case VK_ESCAPE:
            // The first Esc leaves the info panel; otherwise the key is handed to the view, since
            // the focus may be on another control. Swallowing it keeps the dialog from treating
            // Esc as Cancel.
            if (infoModeActive) {
                SelectToolPanel(-1);
                EndCommand();
            } else {
                view.SendMessage(WM_KEYDOWN, VK_ESCAPE, msg->lParam);
            }
            return TRUE;
        case VK_RETURN:
            // Crops only with a selection frame in mode 4, but Enter is swallowed in any case, so
            // the dialog does not take it as a press of its default button.
            if (!alt && view.mode == 4 && view.HasSelectionFrame())
                OnCrop();
            return TRUE;
        case 'S':
            // The letter acts only on the objects tab with a picture loaded; elsewhere it is
            // swallowed without effect.
            if (!alt && toolTabs.GetCurSel() == ObjectsTab && view.HasImage())
                OnObjectSelect();
            return TRUE;
        case VK_DELETE:
            if (view.CanDeleteSelection())
                OnDeleteObject();
            return TRUE;
        // ---- Object properties
        case 'A':
            // Unlike S, this key is passed on when no object is selected or another tab is open.
            if (!alt && toolTabs.GetCurSel() == ObjectsTab && view.HasSelectedObject()) {
                OnObjectProperties();
                return TRUE;
            }
            return CDialog::PreTranslateMessage(msg);
        default:
            return CDialog::PreTranslateMessage(msg);
    }
}

// ---- Sliders and the handler table ----------------------------------------------------------------------

void CEditorPage::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
    // Sliders report through the same message as scroll bars, so the pointer may really be a
    // slider. It is only compared with the addresses of the page's own sliders and never used as a
    // scroll bar here.
    CWnd* slider = reinterpret_cast<CWnd*>(bar);
    if (slider == &opacitySlider) {
        OnOpacityChanged();
        return;
    }
    if (slider == &frameSizeSlider) {
        // ---- Frames: the label follows the drag; the view takes the size at the release.
        if (code == TB_ENDTRACK)
            OnFrameSizeReleased();
        else
            OnFrameSizeTracking();
        return;
    }
    CDialog::OnHScroll(code, position, bar);
}

namespace {
// The id is fetched at run time and kept in a static, so the returned reference stays valid as
// long as the program runs. The two functions after it work the same way.
const UINT& ViewProgressMessage() {
    static const UINT message = GetViewProgressMessage();
    return message;
}
const UINT& ColorChangedMessage() {
    static const UINT message = GetColorButtonChangedMessage();
    return message;
}
// ---- Filter and adjust menus, background jobs
const UINT& JobDoneMessage() {
    static const UINT message = GetJobDoneMessage();
    return message;
}
}  // namespace

// Links control ids to handlers in one table, made on the first call and shared by all pages.
// Handlers that need to know which button was pressed use ControlRange: the kCount buttons have
// one entry each, while the flag buttons and the draw styles are given as whole ranges and need
// consecutive ids.
const MessageMap* CEditorPage::GetMessageMap() const {
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            on::Notify(TCN_SELCHANGE, kToolTabsId, &CEditorPage::OnToolTabChanged),
            on::Registered(ViewProgressMessage(), &CEditorPage::OnViewProgress),
            on::Registered(ColorChangedMessage(), &CEditorPage::OnToolColorChanged),
            on::BnClicked(kZoomInId, &CEditorPage::OnZoomIn),
            on::BnClicked(kZoomOutId, &CEditorPage::OnZoomOut),
            on::BnClicked(kZoomActualId, &CEditorPage::OnZoomPreset2),
            on::BnClicked(kZoomFitId, &CEditorPage::OnZoomPreset1),
            on::BnClicked(kUndoId, &CEditorPage::OnUndo),
            on::BnClicked(kRedoId, &CEditorPage::OnRedo),
            on::BnClicked(kUndoAllId, &CEditorPage::OnUndoAll),
            on::BnClicked(kFullScreenId, &CEditorPage::OnFullScreen),
            on::BnClicked(kImageInfoId, &CEditorPage::OnImageInfo),
            on::BnClicked(kTurnRightId, &CEditorPage::OnTurnA),
            on::BnClicked(kTurnLeftId, &CEditorPage::OnTurnB),
            on::BnClicked(kResizeId, &CEditorPage::OnResize),
            on::BnClicked(kFlipLeftRightId, &CEditorPage::OnFlipA),
            on::BnClicked(kFlipTopBottomId, &CEditorPage::OnFlipB),
            on::BnClicked(kCopyId, &CEditorPage::OnCopy),
            on::BnClicked(kCropId, &CEditorPage::OnCrop),
            on::BnClicked(kSelectAllId, &CEditorPage::OnSelectionCommand2),
            on::BnClicked(kNewTextId, &CEditorPage::OnNewTextObject),
            on::BnClicked(kObject2Id, &CEditorPage::OnAddPicture),
            on::BnClicked(kObject6Id, &CEditorPage::OnAddClipArt),
            // ---- Shape texts and symbols
            on::BnClicked(kObject3Id, &CEditorPage::OnNewShapeText),
            on::BnClicked(kObject4Id, &CEditorPage::OnAddSymbol),
            on::BnClicked(kDocumentMenuId, &CEditorPage::OnDocumentMenu),
            on::BnClicked(kSaveId, &CEditorPage::OnSaveWithOptions),
            on::StnClicked(kZoomTextId, &CEditorPage::OnZoomMenu),
            on::BnClicked(kMode5Id, &CEditorPage::OnObjectSelectMode),
            on::BnClicked(kMode6Id, &CEditorPage::OnMode6),
            on::BnClicked(kMode7Id, &CEditorPage::OnMode7),
            on::ControlRange(BN_CLICKED, kCount0Id, kCount0Id, &CEditorPage::OnCountButton),
            on::ControlRange(BN_CLICKED, kCount1Id, kCount1Id, &CEditorPage::OnCountButton),
            on::ControlRange(BN_CLICKED, kCount2Id, kCount2Id, &CEditorPage::OnCountButton),
            on::ControlRange(BN_CLICKED, kCount3Id, kCount3Id, &CEditorPage::OnCountButton),
            on::ControlRange(BN_CLICKED, kCount4Id, kCount4Id, &CEditorPage::OnCountButton),
            on::ControlRange(BN_CLICKED, kCount0FlagId, kCount4FlagId, &CEditorPage::OnCountButton),
            on::BnClicked(kDeleteId, &CEditorPage::OnDeleteObject),
            on::BnClicked(kObjectCommand2Id, &CEditorPage::OnObjectCommand2),
            on::BnClicked(kObjectCommand3Id, &CEditorPage::OnObjectCommand3),
            on::BnClicked(kObjectCommand4Id, &CEditorPage::OnObjectCommand4),
            on::BnClicked(kObjectDropperId, &CEditorPage::OnColorDropper),
            on::BnClicked(kDrawDropperId, &CEditorPage::OnColorDropper),
            on::BnClicked(kDrawTool0Id, &CEditorPage::SetDrawTool0),
            on::BnClicked(kDrawTool1Id, &CEditorPage::OnDrawTool1),
            on::BnClicked(kDrawTool2Id, &CEditorPage::OnDrawTool2Menu),
            on::BnClicked(kDrawTool3Id, &CEditorPage::OnDrawTool3),
            on::BnClicked(kShapeNoKindId, &CEditorPage::OnDrawTool4),
            on::BnClicked(kShapeMenuId, &CEditorPage::OnShapeToolMenu),
            on::BnClicked(kFillId, &CEditorPage::OnDrawTool20),
            on::BnClicked(kDrawCommandBId, &CEditorPage::OnDrawCommandB),
            on::ControlRange(BN_CLICKED, kDrawStyle0Id, kDrawStyle2Id, &CEditorPage::OnDrawStyleButton),
            on::BnClicked(kCropOptionId, &CEditorPage::OnApplyCropSize),
            on::BnClicked(kSecondColorOnId, &CEditorPage::OnSecondColorOnClicked),
            on::CbnSelChange(kCropSizeListId, &CEditorPage::OnCropSizeSelected),
            on::CbnSelChange(kLineStyleId, &CEditorPage::OnLineStyleSelected),
            on::CbnSelChange(kPatternId, &CEditorPage::OnPatternSelected),
            on::EnChange(kValue1Id, &CEditorPage::OnToolValue1Changed),
            on::EnChange(kValue2Id, &CEditorPage::OnToolValue2Changed),
            // Rotation.
            on::BnClicked(kHomeButton1Id, &CEditorPage::OnRotate),
            // Margins, frame line, merge objects.
            on::BnClicked(kHomeButton2Id, &CEditorPage::OnMargins),
            on::BnClicked(kHomeButton3Id, &CEditorPage::OnFrameLine),
            on::BnClicked(kObjectWideId, &CEditorPage::OnMergeObjects),
            // ---- The commands without a dialog (EditorViewCommands.cpp)
            on::BnClicked(kBackgroundId, &CEditorPage::OnBackgroundMenu),
            // ---- Object properties
            on::BnClicked(kObjectPropertiesId, &CEditorPage::OnObjectProperties),
            // ---- Filter and adjust menus, background jobs
            on::BnClicked(kEffect2Id, &CEditorPage::OnFilterMenu),
            on::BnClicked(kEffect1Id, &CEditorPage::OnAdjustMenu),
            on::Registered(JobDoneMessage(), &CEditorPage::OnJobDone),
            // ---- Rich-text objects
            on::BnClicked(kObject5Id, &CEditorPage::OnNewRichText),
            // ---- Frames
            on::CbnSelChange(kFrameListId, &CEditorPage::OnFrameSelected),
            // ---- The detail and channel effect buttons
            on::BnClicked(kEffect336Id, &CEditorPage::OnEffect336),
            on::BnClicked(kEffect338Id, &CEditorPage::OnEffect338),
            // ---- The level and soften buttons
            on::BnClicked(kLevelAId, &CEditorPage::OnLevelEffectA),
            on::BnClicked(kLevelBId, &CEditorPage::OnLevelEffectB),
            on::BnClicked(kAmountId, &CEditorPage::OnAmountEffect),
            on::BnClicked(kFavouriteFramesId, &CEditorPage::OnFavouriteFrames),
        });
    return &map;
}
