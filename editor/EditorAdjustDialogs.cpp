// CEditorPage: the tone, curves, tint and colour dialogs of the adjust menu, the tone button and the filter
// menu's hue tint. Each runs its dialog at the tool tabs (tone and curves below the page) and, after OK and
// past its test, commits the dialog's result through one view call under a wait cursor.
#include "editor/EditorPage.h"

#include "common/Numbers.h"
#include "effects/ColorDialogs.h"
#include "effects/CurvesDlg.h"
#include "effects/TintDlgs.h"
#include "effects/ToneAdjustDlg.h"
#include "platform/window/Input.h"

namespace {

// The dialog on this stack; `commit` runs after IDOK and decides itself whether there is anything to keep.
// A dialog ended otherwise has given the view its picture back.
template <class Dialog, class Commit, class... Leading>
void RunAdjustDialog(CEditorPage& page, bool belowPage, Commit commit, Leading... leading) {
    CPoint at;
    page.GetDialogPosition(at, belowPage);
    Dialog dialog(leading..., &page.view, at.x, at.y, nullptr);
    if (dialog.DoModal() != IDOK)
        return;
    CWaitCursor wait;
    commit(dialog);
}

}  // namespace

void CEditorPage::OnToneAdjust() {
    RunAdjustDialog<CToneAdjustDlg>(*this, true, [this](CToneAdjustDlg& d) {
        if (!d.HasChanges())
            return;
        const tone::ToneValues& v = d.GetValues();
        view.CommitToneAdjust(v.mode, v.amount1, v.amount2, v.amount3, v.factor1, v.factor2, v.pair1, v.pair2,
                              v.shift1, v.shift2, v.shift3, v.shift4, std::move(d.resultImage));
    });
    EndCommand();
}

void CEditorPage::OnDarken(int id) {
    CWaitCursor wait;
    view.CommitToneAdjust(false, 0, 0, 0, 1.0, 1.0, 0, 0, 0, 0, 0, (22 - id) * 20, CImageBuffer());
}

void CEditorPage::OnColorBalance() {
    if (!view.HasImage())
        return;
    RunAdjustDialog<CColorBalanceDlg>(*this, false, [this](CColorBalanceDlg& d) {
        if (d.shift1 == 0 && d.shift2 == 0 && d.shift3 == 0)
            return;
        view.ShiftChannels(CColorBalanceDlg::ScaleShift(d.shift1), CColorBalanceDlg::ScaleShift(d.shift2),
                           CColorBalanceDlg::ScaleShift(d.shift3), std::move(d.resultImage));
    });
}

void CEditorPage::OnCurves(int mode) {
    if (!view.HasImage())
        return;
    RunAdjustDialog<CCurvesDlg>(
        *this, true, [this](CCurvesDlg& d) { view.ApplyCurves(std::move(d.resultImage)); }, mode);
}

void CEditorPage::OnTint() {
    RunAdjustDialog<CTintDlg>(*this, false, [this](CTintDlg& d) {
        if (d.strength != 0)
            view.CommitHueTint(d.hue, d.saturation, d.strength / kStrengthScale, 0, std::move(d.resultImage));
    });
}

void CEditorPage::OnAdjustTint() {
    RunAdjustDialog<CAdjustTintDlg>(*this, false, [this](CAdjustTintDlg& d) {
        if (d.strength != 0)
            view.CommitHueTint(CAdjustTintDlg::OperationHue(d.hue), d.saturation,
                               CAdjustTintDlg::ScaleStrength(d.strength) / kStrengthScale, 1,
                               std::move(d.resultImage));
    });
}

void CEditorPage::OnHueTint() {
    RunAdjustDialog<CHueTintDlg>(*this, false, [this](CHueTintDlg& d) {
        if (d.strength != 0)
            view.CommitHueTint(d.hue, d.saturation, d.strength / kStrengthScale, 1, std::move(d.resultImage));
    });
}

void CEditorPage::OnEffect266() {
    RunAdjustDialog<CEffect266Dlg>(*this, false, [this](CEffect266Dlg& d) {
        view.ApplyEffect266(d.level, ColorRefToArgb(d.colour, 255), std::move(d.resultImage));
    });
}

void CEditorPage::OnChannelOffset() {
    if (!view.HasImage())
        return;
    // The dialog previews on its own copy and keeps the last preview when its window goes.
    RunAdjustDialog<CChannelOffsetDlg>(*this, false, [this](CChannelOffsetDlg& d) {
        if (d.HasChanges())
            view.CommitChannelOffset(d.offset1, d.offset2, d.offset3, std::move(d.ownImage));
    });
}

void CEditorPage::OnFactor() {
    if (!view.HasImage())
        return;
    RunAdjustDialog<CFactorDlg>(*this, false, [this](CFactorDlg& d) {
        if (d.HasEffect())
            view.CommitFactor(d.factor, std::move(d.resultImage));
    });
}
