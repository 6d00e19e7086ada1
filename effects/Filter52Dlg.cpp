// CFilter52Dlg: the enabled rows, their texts by command and the one- or two-row operation.
#include "effects/Filter52Dlg.h"

#include "common/WindowText.h"
#include "effects/EffectsText.h"

// Serves three commands from one dialog: the two flags given at construction decide which
// command's texts appear, which rows are enabled and which operation ApplyEffect runs on a fresh
// copy of the source.
CFilter52Dlg::CFilter52Dlg(CImageView* view, int left, int top, bool row1Enabled, bool row2Enabled,
                           CWnd* parent)
    : CSliderFilterDlg(view, left, top, parent), row1Enabled(row1Enabled), row2Enabled(row2Enabled) {}

int CFilter52Dlg::GetCommand() const {
    // With neither row enabled both tests fail too, so that case also answers 52.
    if (row1Enabled && !row2Enabled)
        return 53;
    if (row2Enabled && !row1Enabled)
        return 54;
    return 52;
}

bool CFilter52Dlg::HasEffect() {
    // The comparison is strict, so a row resting at 2 does not count, and neither does the 0 that
    // a disabled row starts with.
    return value1 > kLow || value2 > kLow;
}

void CFilter52Dlg::InitControls() {
    value1 = row1Enabled ? kDefault : 0;
    value2 = row2Enabled ? kDefault : 0;
    SetSlider(slider1, kLow, kHigh, value1);
    SetSlider(slider2, kLow, kHigh, value2);
    ShowRow2();
    const int command = GetCommand();
    SetCaptionKey(FilterKey(command, "Caption"));
    // Each command labels its own row; the greyed row keeps the both-rows dialog's label.
    const std::string key1 = command == 53 ? FilterKey(53, "Label1") : FilterKey(52, "Label1");
    const std::string key2 = command == 54 ? FilterKey(54, "Label1") : FilterKey(52, "Label2");
    SetWindowTextStr(&label1, RangeLabel(key1, kLow, kHigh));
    SetWindowTextStr(&label2, RangeLabel(key2, kLow, kHigh));
    for (CWnd* control :
         {static_cast<CWnd*>(&label1), static_cast<CWnd*>(&slider1), static_cast<CWnd*>(&edit1)})
        control->EnableWindow(row1Enabled);
    for (CWnd* control :
         {static_cast<CWnd*>(&label2), static_cast<CWnd*>(&slider2), static_cast<CWnd*>(&edit2)})
        control->EnableWindow(row2Enabled);
    UpdatePreview();
}

void CFilter52Dlg::ApplyEffect() {
    // Starting from the source each time keeps one preview from building on the last. With neither
    // row enabled the result stays this plain copy.
    resultImage.CopyFrom(sourceImage);
    if (row1Enabled && row2Enabled)
        resultImage.Filter52(value1, value2);
    else if (row1Enabled)
        resultImage.Filter52Single(true, value1);
    else if (row2Enabled)
        resultImage.Filter52Single(false, value2);
}
