// CEditorPage: resizing the picture, by the resize dialog (a plain press of button 1066) or by the resize
// menu of its drop-down part (the size presets, a longer side, width or height typed into the value dialog,
// the quarter turns). A size the view cannot make is refused with a message and the picture stays as it was.
#include "editor/EditorPage.h"
#include "editor/EditorText.h"

#include <algorithm>

#include "common/AppSettings.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "controls/PopupMenuBuilder.h"
#include "controls/SizePresets.h"
#include "editor/ResizeDlg.h"
#include "editor/ValueDlg.h"
#include "imaging/ImageLimits.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"

namespace {

// The value dialog's upper bound is at least this, so a small picture can still be made larger.
constexpr int kValueMaximumFloor = 5012;

// The setting is read anew on each call, so a changed option applies from the next resize on.
bool SmoothResize() {
    return CAppSettings::GetInstance(true)->ResizeOptionFlag;
}

}  // namespace

// Gives a screen position for a dialog's corner: the page's lower left corner when belowPage is
// set, otherwise the upper left corner of the tool tabs.
void CEditorPage::GetDialogPosition(CPoint& out, bool belowPage) {
    RECT r{};
    if (belowPage) {
        GetWindowRect(&r);
        out = CPoint(r.left, r.bottom);
    } else {
        toolTabs.GetWindowRect(&r);
        out = CPoint(r.left, r.top);
    }
}

// Tells the user the size that was asked for and the limits in force. The side shown is the
// smallest of the view's own limit and the two image limits, so the strictest one is named.
// Megapixels are cut to whole millions: a limit of 2,900,000 pixels is shown as 2.
void CEditorPage::ShowResizeRefused(CSize size) {
    const ImageSizeLimit limit = GetImageSizeLimit();
    const int side = std::min({CImageView::kMaxResizeSide, limit.maxWidth, limit.maxHeight});
    const int megapixels = static_cast<int>(limit.maxPixels / 1'000'000);
    AfxMessageBox(FormatString(Text("Editor.Resize.Refused"), int(size.cx), int(size.cy), side, megapixels),
                  MB_OK | MB_ICONWARNING);
}

void CEditorPage::OnResize() {
    // The menu path resets the button and sees to the end of the command itself, so this branch
    // must not call EndCommand as well.
    if (resizeButton.dropDownPressed) {
        OnResizeMenu();
        return;
    }
    CSize size;
    if (!view.GetImageSize(size)) {
        EndCommand();
        return;
    }
    CPoint at;
    GetDialogPosition(at, false);
    {
        CResizeDlg dialog(size.cx, size.cy, size.cx, size.cy, at.x, at.y, nullptr);
        // Confirming the dialog with the size unchanged does nothing, which spares the picture a
        // needless resampling.
        if (dialog.DoModal() == IDOK && dialog.IsSizeChanged()) {
            const auto [width, height] = dialog.GetNewSize();
            bool resized = false;
            {
                // The inner block ends the wait cursor before a refusal message can open.
                CWaitCursor wait;
                resized = view.ResizeTo(width, height, SmoothResize());
            }
            if (!resized)
                ShowResizeRefused(CSize(width, height));
        }
    }
    EndCommand();
}

void CEditorPage::OnResizeMenu() {
    enum : int {
        kLongSideItem = 1,
        kWidthItem = 2,
        kHeightItem = 3,
        kRotateItem = 4,
        kTurnAItem = 5,
        kTurnBItem = 6
    };
    CSize source;
    view.GetSourceSize(source);
    const int longSide = std::max<int>(source.cx, source.cy);
    CPopupMenuBuilder menu;
    // Preset ids share the switch below with the fixed items, so they must stay clear of 0 to 6;
    // otherwise a preset would run another command.
    AppendSizePresetItemsLimited(menu, 0, longSide);
    menu.AddSeparator();
    menu.AddItem(kLongSideItem, Text("Editor.Resize.ByLongSide"));
    menu.AddItem(kWidthItem, Text("Editor.Resize.ByWidth"));
    menu.AddItem(kHeightItem, Text("Editor.Resize.ByHeight"));
    menu.AddSeparator();
    menu.AddItem(kRotateItem, Text("Editor.Rotation.MenuItem"));
    menu.AddItem(kTurnBItem, Text("Editor.Resize.TurnB"));
    menu.AddItem(kTurnAItem, Text("Editor.Resize.TurnA"));
    const int chosen = menu.TrackBeside(&resizeButton, this, true);
    // Done before the choice is looked at, so the button is released on every path, including a
    // dismissed menu.
    resizeButton.ResetState();

    // One bound serves all three typed modes: a long side of 3000 gives 5012, one of 8000 gives
    // 8000.
    const int maximum = std::max(longSide, kValueMaximumFloor);
    const bool smooth = SmoothResize();
    switch (chosen) {
        case 0:
            break;
        case kLongSideItem:
        case kWidthItem:
        case kHeightItem: {
            const int mode = chosen == kLongSideItem ? CValueDlg::kLongSide
                             : chosen == kWidthItem  ? CValueDlg::kWidth
                                                     : CValueDlg::kHeight;
            // The dialog starts from the source's measure for the chosen mode: a 4000 by 3000
            // source offers 4000 for long side or width and 3000 for height.
            const int start = chosen == kLongSideItem ? longSide
                              : chosen == kWidthItem  ? source.cx
                                                      : source.cy;
            CValueDlg dialog(mode, start, 1, maximum, this);
            if (dialog.DoModal() != IDOK)
                break;
            CSize shown;
            view.GetImageSize(shown);
            bool resized = false;
            {
                CWaitCursor wait;
                resized = chosen == kLongSideItem ? view.ResizeLongSide(dialog.value, smooth)
                          : chosen == kWidthItem  ? view.ResizeWidth(dialog.value, smooth)
                                                  : view.ResizeHeight(dialog.value, smooth);
            }
            // A failure without a picture stays silent, as there is no size to report.
            if (!resized && view.HasImage())
                ShowResizeRefused(CImageView::ProportionalSize(shown.cx, shown.cy, mode, dialog.value));
            break;
        }
        // The turn items return instead of breaking, so EndCommand below is skipped and ending the
        // command is left to the called handler.
        case kRotateItem:
            OnRotate();
            return;
        case kTurnAItem:
            OnTurnA();
            return;
        case kTurnBItem:
            OnTurnB();
            return;
        // Any other id is looked up as a preset; a result of zero or less means there is no size
        // to apply, and the picture is left alone.
        default: {
            const int value = GetSizePresetValue(chosen);
            if (value <= 0)
                break;
            bool resized = false;
            {
                CWaitCursor wait;
                resized = view.ResizeLongSide(value, smooth);
            }
            if (!resized && view.HasImage()) {
                CSize shown;
                view.GetImageSize(shown);
                ShowResizeRefused(
                    CImageView::ProportionalSize(shown.cx, shown.cy, CValueDlg::kLongSide, value));
            }
            break;
        }
    }
    EndCommand();
}
