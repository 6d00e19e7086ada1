// CFilter11Dlg and CFilter12Dlg: the amount in tenths, its setting, its decimal text and its job.
#include "effects/Filter11Dlg.h"

#include <algorithm>

#include "common/AppSettings.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/WindowText.h"
#include "effects/EffectsText.h"

CFilter11Dlg::CFilter11Dlg(CImageView* view, int left, int top, CWnd* parent)
    : CFilter11Dlg(view, left, top, parent, 11, 10) {}

// command selects the translation keys, and resetValue is a slider position, not an amount: 10
// stands for 1.0.
CFilter11Dlg::CFilter11Dlg(CImageView* view, int left, int top, CWnd* parent, int command, int resetValue)
    : CSliderFilterDlg(view, left, top, parent), command(command), resetValue(resetValue) {
    // ApplyEffect only starts a job, so the result is not ready when it returns.
    asynchronous = true;
}

// Returned by reference so that one override serves both the reading in InitControls and the
// writing in SaveSettings.
float& CFilter11Dlg::StoredAmount() {
    return CAppSettings::GetInstance(true)->Filter11Amount;
}

float CFilter11Dlg::GetScaledValue() const {
    // The cast comes before the division, so the tenths survive: position 23 gives 2.3 and not 2.
    return static_cast<float>(value1) / kScale;
}

void CFilter11Dlg::InitControls() {
    // Rounded, not truncated: 2.3 is stored as 2.2999999, which must read back as 23.
    value1 = Clamp(static_cast<int>(Round(static_cast<double>(StoredAmount()) * kScale)), kLow, kHigh);
    SetSlider(slider1, kLow, kHigh, value1);
    ShowReset();
    // Lets the box accept a decimal point.
    edit1.ModifyStyle(ES_NUMBER, 0);
    SetCaptionKey(FilterKey(command, "Caption"));
    SetWindowTextStr(&label1, EffectText(FilterKey(command, "Label1")) + EffectText("Effects.AmountRange"));
    UpdatePreview();
}

// The fresh copy keeps repeated previews from adding up. StartJob is virtual, so a derived filter
// replaces the job and keeps this step.
void CFilter11Dlg::ApplyEffect() {
    resultImage.CopyFrom(sourceImage);
    StartJob();
}

void CFilter11Dlg::StartJob() {
    jobRunner.RunFilter11(this, &resultImage, GetScaledValue());
}

void CFilter11Dlg::SaveSettings() {
    StoredAmount() = GetScaledValue();
}

void CFilter11Dlg::ResetDefaults() {
    SetValue(resetValue);
}

// v is a position in tenths: 23 asks for 2.3.
void CFilter11Dlg::SetValue(int v) {
    if (v == value1)
        return;
    slider1.SetPos(Clamp(v, kLow, kHigh));
    UpdatePreview();
}

std::string CFilter11Dlg::FormatValue1() {
    return FormatString(EffectText("Effects.AmountFormat"), GetScaledValue());
}

// The result is a position and is not limited to kLow..kHigh here: "2.34" gives 23, but "500"
// gives 5000.
int CFilter11Dlg::ParseEdit1() {
    // Bounded before the conversion, so a long row of digits reads as the range's top and not as a wrap.
    const double scaled = std::clamp(GetWindowDouble(&edit1) * kScale, -1e6, 1e6);
    return static_cast<int>(Round(scaled));
}

// Reset goes to position 40, an amount of 4.0.
CFilter12Dlg::CFilter12Dlg(CImageView* view, int left, int top, CWnd* parent)
    : CFilter11Dlg(view, left, top, parent, 12, 40) {}

float& CFilter12Dlg::StoredAmount() {
    return CAppSettings::GetInstance(true)->Filter12Amount;
}

void CFilter12Dlg::InitControls() {
    // Must be set before the base call, which ends with the first preview; StartJob passes mode to
    // that job.
    mode = 20;
    CFilter11Dlg::InitControls();
}

void CFilter12Dlg::StartJob() {
    jobRunner.RunFilter12(this, &resultImage, GetScaledValue(), mode);
}
