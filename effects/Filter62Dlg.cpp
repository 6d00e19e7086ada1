// CFilter62Dlg: its two rows.
#include "effects/Filter62Dlg.h"

#include "common/WindowText.h"
#include "effects/EffectsText.h"

// Offers two values, both starting at 15, and runs Filter62 with them on a fresh copy of the
// source, so no preview builds on the one before.
CFilter62Dlg::CFilter62Dlg(CImageView* view, int left, int top, CWnd* parent)
    : CSliderFilterDlg(view, left, top, parent) {}

void CFilter62Dlg::InitControls() {
    value1 = 15;
    value2 = 15;
    SetSlider(slider1, 1, 50, value1);
    SetSlider(slider2, 1, 50, value2);
    ShowRow2();
    SetCaptionKey(FilterKey(62, "Caption"));
    SetWindowTextStr(&label1, RangeLabel(FilterKey(62, "Label1"), 1, 50));
    SetWindowTextStr(&label2, RangeLabel(FilterKey(62, "Label2"), 1, 50));
    // Comes last, when both values and their sliders are already set.
    UpdatePreview();
}

void CFilter62Dlg::ApplyEffect() {
    resultImage.CopyFrom(sourceImage);
    resultImage.Filter62(value1, value2);
}
