// CFilter48Dlg: its row and the prepared copy.
#include "effects/Filter48Dlg.h"

#include "common/WindowText.h"
#include "effects/EffectsText.h"

// Blends a prepared copy of the source over a fresh copy of it, at the strength set by one row.
CFilter48Dlg::CFilter48Dlg(CImageView* view, int left, int top, CWnd* parent)
    : CSliderFilterDlg(view, left, top, parent) {}

void CFilter48Dlg::InitControls() {
    value1 = 100;
    SetSlider(slider1, 60, 100, value1);
    SetCaptionKey(FilterKey(48, "Caption"));
    SetWindowTextStr(&label1, RangeLabel(FilterKey(48, "Label1"), 60, 100));
    UpdatePreview();
}

void CFilter48Dlg::ApplyEffect() {
    resultImage.CopyFrom(sourceImage);
    // At this point resultImage still equals the source, so the copy is prepared from an unblended
    // picture. Later calls reuse it and repeat only the blend.
    if (!cachedImage.IsValid()) {
        cachedImage.CopyFrom(resultImage);
        cachedImage.PrepareFilter48();
    }
    resultImage.CombineWith(cachedImage, 4, value1);
}
