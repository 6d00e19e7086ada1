// CFilter42Dlg: its rows, Reset and the prepared copy.
#include "effects/Filter42Dlg.h"

#include "common/WindowText.h"
#include "effects/EffectsText.h"

namespace {
// Both the opening state and Reset use these two defaults; no stored settings are read.
constexpr int kLevelDefault = 1;
constexpr int kShiftDefault = -2;
}  // namespace

CFilter42Dlg::CFilter42Dlg(CImageView* view, int left, int top, CWnd* parent)
    : CSliderFilterDlg(view, left, top, parent) {}

// Values, sliders and labels are set up first, because the closing UpdatePreview asks for a
// preview of them.
void CFilter42Dlg::InitControls() {
    value1 = kLevelDefault;
    value2 = kShiftDefault;
    SetSlider(slider1, 1, 3, value1);
    SetSlider(slider2, -10, 10, value2);
    ShowRow2();
    ShowReset();
    SetCaptionKey(FilterKey(42, "Caption"));
    SetWindowTextStr(&label1, RangeLabel(FilterKey(42, "Label1"), 1, 3));
    SetWindowTextStr(&label2, RangeLabel(FilterKey(42, "Label2"), -10, 10));
    UpdatePreview();
}

void CFilter42Dlg::ApplyEffect() {
    // The preparing step does not depend on the sliders, so one run serves every later preview.
    // The copy is not renewed, so the source must stay the same while the dialog is open.
    if (!cachedImage.IsValid()) {
        cachedImage.CopyFrom(sourceImage);
        cachedImage.ApplyFloatStep(kPrepareAmount, 0);
    }
    // The filter works on a copy, which keeps the prepared picture unchanged for the next preview.
    resultImage.CopyFrom(cachedImage);
    resultImage.Filter42(0.0f, value1, value2);
}

void CFilter42Dlg::ResetDefaults() {
    slider1.SetPos(kLevelDefault);
    slider2.SetPos(kShiftDefault);
    UpdatePreview();
}
