// CEditorPage: the margins, plain-margins and frame-line dialogs with their commits, and merging the
// objects into the picture.
#include "editor/EditorPage.h"

#include "common/AppSettings.h"
#include "common/Numbers.h"
#include "controls/PopupMenuBuilder.h"
#include "editor/EditorText.h"
#include "editor/FrameLineDlg.h"
#include "editor/MarginsDlg.h"
#include "editor/MergeObjectsDlg.h"
#include "editor/SimpleMarginsDlg.h"
#include "platform/window/Input.h"

namespace {

// Fills the colour argument of calls where the user has chosen none.
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFF;

// A COLORREF carries no alpha, while the view's drawing calls take a colour with alpha, so full
// opacity is added here.
std::uint32_t Opaque(COLORREF colour) {
    return ColorRefToArgb(colour, 255);
}

}  // namespace

// Serves both parts of the button: a press on the drop-down part leads to the menu, any other to
// the dialog. The menu can call back into this method.
void CEditorPage::OnMargins() {
    if (homeButton2.dropDownPressed) {
        OnMarginsMenu();
        return;
    }
    CPoint at;
    GetDialogPosition(at, false);
    {
        // The inner block ends the dialog and the wait cursor before EndCommand runs. OK without
        // any effect adds no margins, yet the command is still ended.
        CMarginsDlg dialog(&view, at.x, at.y, true);
        if (dialog.DoModal() == IDOK && dialog.HasEffect()) {
            const MarginValues values = dialog.GetValues();
            CWaitCursor wait;
            view.AddMargins(values.GetMargins(), values.lineWidth, Opaque(values.colour1), values.radius,
                            Opaque(values.colour2), std::move(dialog.GetResult()));
        }
    }
    EndCommand();
}

void CEditorPage::OnMarginsMenu() {
    enum : int { kMarginsItem = 1, kPlainItem = 2 };
    CPopupMenuBuilder menu;
    menu.AddItem(kMarginsItem, Text("Editor.Margins.MenuItem"));
    menu.AddItem(kPlainItem, Text("Editor.Margins.PlainMenuItem"));
    const int chosen = menu.TrackBeside(&homeButton2, this, true);
    // OnMargins tests dropDownPressed again, so the button has to be reset before it is called;
    // with the flag still set it would come straight back to this menu. Both dialog methods end
    // the command themselves, which leaves EndCommand here for a menu closed without a choice.
    homeButton2.ResetState();
    if (chosen == kMarginsItem)
        OnMargins();
    else if (chosen == kPlainItem)
        OnSimpleMargins();
    else
        EndCommand();
}

void CEditorPage::OnSimpleMargins() {
    CPoint at;
    GetDialogPosition(at, false);
    {
        CSimpleMarginsDlg dialog(&view, at.x, at.y);
        if (dialog.DoModal() == IDOK && dialog.HasEffect()) {
            CWaitCursor wait;
            // Uses the same view call as OnMargins, with line width and radius 0 and white as the
            // second colour, so only the margins and their colour come from the dialog.
            view.AddMargins(dialog.GetMargins(), 0, Opaque(dialog.GetColor()), 0, kOpaqueWhite,
                            std::move(dialog.GetResult()));
        }
    }
    EndCommand();
}

void CEditorPage::OnFrameLine() {
    CPoint at;
    GetDialogPosition(at, false);
    {
        CFrameLineDlg dialog(&view, at.x, at.y);
        // Unlike the margins dialogs there is no HasEffect test: every OK draws. The one corner
        // value is passed for both corner arguments.
        if (dialog.DoModal() == IDOK) {
            const FrameLineValues& values = dialog.GetValues();
            CWaitCursor wait;
            view.DrawFrameLine(values.width, values.distance, values.corner, values.corner, values.GetArgb(),
                               dialog.GetPattern(), dialog.GetPatternLength(), std::move(dialog.GetResult()));
        }
    }
    EndCommand();
}

void CEditorPage::OnMergeObjects() {
    int overhang[4] = {};
    int allowance[4] = {};
    view.GetObjectOverhang(overhang);
    view.GetOverhangAllowance(allowance);
    bool reaches = false;
    bool grows = false;
    for (int side = 0; side < 4; ++side) {
        // With an overhang of 5 on one side and an allowance of 8 there, reaches is true and grows
        // false; an overhang of 12 makes both true. One side is enough for either.
        reaches = reaches || overhang[side] > 0;
        grows = grows || overhang[side] > allowance[side];
    }
    // When no object sticks out on any side there is nothing to ask, so the merge runs at once
    // without growing the picture.
    if (!reaches) {
        CWaitCursor wait;
        view.MergeObjects(false, kOpaqueWhite);
        EndCommand();
        return;
    }
    CAppSettings* settings = CAppSettings::GetInstance(true);
    CMergeObjectsDlg dialog(reaches, grows, settings->SaveChoiceColor);
    if (dialog.DoModal() == IDOK) {
        const bool grow = dialog.GetGrow();
        const COLORREF colour = dialog.GetColor();
        // The colour is remembered only if an overhang exceeded its allowance; otherwise the saved
        // one stays, whatever the dialog returned.
        if (grows)
            settings->SaveChoiceColor = colour;
        CWaitCursor wait;
        view.MergeObjects(grow, Opaque(colour));
    }
    EndCommand();
}
