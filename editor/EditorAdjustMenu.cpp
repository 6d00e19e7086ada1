// CEditorPage: split button 1044: its main part opens the tone adjustment, its drop-down part the adjust
// menu: the automatic contrast, brightness, contrast and saturation steps, the darkening steps, curves, the
// colour pick, the colour and tint dialogs, the automatic colour corrections and the quick adjustments.
#include "editor/EditorPage.h"

#include "common/TranslationTable.h"
#include "controls/PopupMenuBuilder.h"
#include "effects/ColorTemperatureDlg.h"
#include "platform/window/Input.h"

namespace {

using Row = CEditorPage::EffectMenuRow;

// Looks a key up in the translation table at each call; the rows therefore store keys and are
// translated when the menu is built.
std::string Text(const std::string& key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

Row Item(int id, const char* key, bool available = true) {
    return {Row::Item, id, key, available, false};
}
// Differs from Item only in the last field, the dialog flag, which makes OnAdjustMenu add "..." to
// the caption.
Row Dialog(int id, const char* key, bool available = true) {
    return {Row::Item, id, key, available, true};
}
Row Separator() {
    return {Row::Separator, 0, nullptr, true, false};
}
Row Submenu(const char* key, bool available = true) {
    return {Row::Submenu, 0, key, available, false};
}
// Closes the submenu opened last; each Submenu row needs its End row, or the rows after it would
// land inside that submenu.
Row End() {
    return {Row::EndSubmenu, 0, nullptr, true, false};
}

// The six steps of a grouped adjustment's submenu from its first id: three up, a separator, three down.
void AddSteps(std::vector<Row>& rows, const char* key, int first) {
    // The order is tied to the arithmetic in RunAdjustCommand: offsets 0 to 2 are the up steps and
    // 3 to 5 the down steps. With first = 5, Up1 gets id 5 and Down1 gets id 8.
    static const char* const kSteps[] = {"Editor.AdjustMenu.Up1",   "Editor.AdjustMenu.Up2",
                                         "Editor.AdjustMenu.Up3",   "Editor.AdjustMenu.Down1",
                                         "Editor.AdjustMenu.Down2", "Editor.AdjustMenu.Down3"};
    rows.push_back(Submenu(key));
    for (int k = 0; k < 6; ++k) {
        if (k == 3)
            rows.push_back(Separator());
        rows.push_back(Item(first + k, kSteps[k]));
    }
    rows.push_back(End());
}

std::vector<Row> MakeAdjustRows() {
    std::vector<Row> rows = {
        Submenu("Editor.AdjustMenu.AutoContrast"),
        Item(2, "Editor.AdjustMenu.Auto1"),
        Item(3, "Editor.AdjustMenu.Auto2"),
        Item(4, "Editor.AdjustMenu.Auto3"),
        End(),
    };
    // The three blocks of six ids must follow each other without a gap from 5 to 22, because
    // RunAdjustCommand works out the group and the step from the id.
    AddSteps(rows, "Editor.AdjustMenu.Brightness", 5);
    AddSteps(rows, "Editor.AdjustMenu.Contrast", 11);
    AddSteps(rows, "Editor.AdjustMenu.Saturation", 17);
    // The ten darkening steps of the tone adjustment; their captions are numbers.
    rows.push_back(Submenu("Editor.AdjustMenu.Darken"));
    // A null key makes OnAdjustMenu use id - 22 as the caption, so 23 shows "1" and 32 shows "10".
    // OnDarken turns the same ids into -20 down to -200 in steps of 20.
    for (int id = 23; id <= 32; ++id)
        rows.push_back(Item(id, nullptr));
    rows.push_back(End());
    // The order here is the order in the menu; the ids need not ascend, since RunAdjustCommand
    // looks these up one by one.
    const Row rest[] = {
        Separator(),
        Dialog(125, "Editor.AdjustMenu.Curves"),
        Dialog(126, "Editor.AdjustMenu.CurvesTone"),
        Dialog(127, "Editor.AdjustMenu.CurvesLight"),
        Separator(),
        Item(129, "Editor.AdjustMenu.ColorPick"),
        Dialog(124, "Editor.AdjustMenu.ColorBalance"),
        Dialog(132, "Editor.AdjustMenu.ChannelOffset"),
        Dialog(123, "Editor.AdjustMenu.Factor"),
        Dialog(128, "Effects.ColorTemperature.Caption"),
        Dialog(131, "Editor.AdjustMenu.AdjustTint"),
        Dialog(130, "Editor.AdjustMenu.Tint"),
        Item(133, "Editor.AdjustMenu.AutoColor"),
        Item(134, "Editor.AdjustMenu.AutoLevels"),
        Item(135, "Editor.AdjustMenu.Negative"),
        Separator(),
        Item(136, "Editor.AdjustMenu.Enhance"),
        Item(137, "Editor.AdjustMenu.QuickLighter"),
        Item(138, "Editor.AdjustMenu.QuickDarker"),
        Dialog(139, "Editor.AdjustMenu.Effect266"),
    };
    rows.insert(rows.end(), std::begin(rest), std::end(rest));
    return rows;
}

// The shortcut shown after the caption of an entry that a key also reaches.
const char* ShortcutSuffix(int id) {
    // This is caption text only. The keys themselves are handled in
    // CEditorPage::PreTranslateMessage, so a changed shortcut has to be changed in both places.
    switch (id) {
        case 124:
            return " (Ctrl+B)";
        case 125:
            return " (Ctrl+M)";
        default:
            return "";
    }
}

}  // namespace

// The rows are made once and live until the program ends, so the returned reference stays valid.
const std::vector<CEditorPage::EffectMenuRow>& CEditorPage::AdjustMenuRows() {
    static const std::vector<Row> rows = MakeAdjustRows();
    return rows;
}

void CEditorPage::OnAdjustMenu() {
    // A click on the main part goes straight to the tone dialog. OnToneAdjust calls EndCommand
    // itself, hence the return before the call at the end.
    if (!effect1Button.dropDownPressed) {
        effect1Button.ResetState();
        OnToneAdjust();
        return;
    }
    // Stays outside the block so that the menu builder is gone before the chosen command opens a
    // dialog. An id that matches no command, such as 0, ends in the default case of
    // RunAdjustCommand.
    int chosen = 0;
    {
        CPopupMenuBuilder menu;
        for (const Row& row : VisibleMenuRows(AdjustMenuRows())) {
            switch (row.kind) {
                case Row::Separator:
                    menu.AddSeparator();
                    break;
                case Row::Submenu:
                    menu.BeginSubmenu(Text(row.key));
                    break;
                case Row::EndSubmenu:
                    menu.EndSubmenu();
                    break;
                // MakeAdjustRows produces only plain items out of these four kinds; the other
                // three belong to the shared row type and would be shown like an item.
                case Row::Item:
                case Row::FramePictures:
                case Row::OverlayPictures:
                case Row::OptionPresets:
                    // Caption, dots and shortcut are joined in this order: id 125 gives the curves
                    // caption followed by "... (Ctrl+M)", and id 23 gives just "1".
                    menu.AddItem(row.id, (row.key ? Text(row.key) : std::to_string(row.id - 22)) +
                                             (row.dialog ? "..." : "") + ShortcutSuffix(row.id));
                    break;
            }
        }
        chosen = menu.TrackBeside(&effect1Button, this, true);
        effect1Button.ResetState();
    }
    RunAdjustCommand(chosen);
    EndCommand();
}

// Runs one menu id: first the ranges whose ids carry a number, then the single commands. It does
// not call EndCommand; OnAdjustMenu does that afterwards.
void CEditorPage::RunAdjustCommand(int id) {
    if (id >= 2 && id <= 4) {
        CWaitCursor wait;
        view.ApplyAdjustVariant(id - 2);
        return;
    }
    if (id >= 5 && id <= 22) {
        // Six ids make a group and three a direction, so k % 3 gives the step and k % 6 the
        // direction. Id 15 gives k = 10: group 3 (contrast), amount 20 * (1 + 1) = 40, and 10 % 6
        // = 4 makes the last argument true, which is Down2.
        const int k = id - 5;
        const int group = id <= 10 ? 4 : id <= 16 ? 3 : 2;
        CWaitCursor wait;
        view.ApplyGroupedAdjust(group, 20 * (k % 3 + 1), k % 6 >= 3);
        return;
    }
    if (id >= 23 && id <= 32) {
        OnDarken(id);
        return;
    }
    switch (id) {
        case 124:
            OnColorBalance();
            break;
        case 132:
            OnChannelOffset();
            break;
        case 123:
            OnFactor();
            break;
        case 125:
        case 126:
        case 127:
            // Ids 125, 126 and 127 become curve modes 0, 1 and 2; Ctrl+M opens mode 0.
            OnCurves(id - 125);
            break;
        case 130:
            OnTint();
            break;
        case 131:
            OnAdjustTint();
            break;
        case 139:
            OnEffect266();
            break;
        case 128: {
            CPoint at;
            GetDialogPosition(at, false);
            CColorTemperatureDlg dialog(&view, at.x, at.y, nullptr);
            // Nothing is committed after Cancel or with a value1 of 0 or less. The wait cursor
            // starts only after DoModal, so it does not cover the time the dialog is open.
            if (dialog.DoModal() == IDOK && dialog.value1 > 0) {
                CWaitCursor wait;
                view.CommitFilter32(dialog.value1, std::move(dialog.resultImage));
            }
            break;
        }
        case 129:
            // Opens the same panel as Ctrl+W; no picture data is changed here.
            SelectToolPanel(InfoMode);
            break;
        case 133:
        case 134:
        case 135:
        case 136:
        case 137:
        case 138: {
            // These six run at once without a dialog, so one wait cursor covers whichever is
            // chosen.
            CWaitCursor wait;
            if (id == 133)
                view.ApplyAdjust133();
            else if (id == 134)
                view.ApplyAdjust134();
            else if (id == 135)
                view.ApplyAdjust135();
            else if (id == 136)
                view.PictureCommand5();
            else if (id == 137)
                view.QuickAdjustA(5, 10);
            else
                view.QuickAdjustB(5, 10);
            break;
        }
        default:
            break;
    }
}
