// CColorTemperatureDlg: its row, its own range text and the live preview of small pictures.
#include "effects/ColorTemperatureDlg.h"

#include "common/Text.h"
#include "common/WindowText.h"
#include "effects/EffectsText.h"

// Sets the inherited slider row to a kelvin range, applies the chosen temperature to a fresh copy
// of the source picture and, for small enough pictures with a view, shows the result on each
// slider sync.
CColorTemperatureDlg::CColorTemperatureDlg(CImageView* view, int left, int top, CWnd* parent)
    : CSliderFilterDlg(view, left, top, parent) {}

void CColorTemperatureDlg::InitControls() {
    value1 = kDefault;
    SetSlider(slider1, kLow, kHigh, value1);
    SetCaptionKey("Effects.ColorTemperature.Caption");
    SetWindowTextStr(&label1, EffectText("Effects.ColorTemperature.Label1") +
                                  FormatString(EffectText("Effects.KelvinRangeFormat"), kLow, kHigh));
    UpdatePreview();
}

void CColorTemperatureDlg::ApplyEffect() {
    resultImage.CopyFrom(sourceImage);
    resultImage.SetColorTemperature(value1);
}

void CColorTemperatureDlg::SyncFromSliders() {
    CSliderFilterDlg::SyncFromSliders();
    // Widened before multiplying so a huge picture cannot overflow int; 2048 x 1600 gives exactly
    // 3,276,800 and is still previewed live.
    const long long pixels = static_cast<long long>(sourceImage.GetWidth()) * sourceImage.GetHeight();
    if (!ownerView || pixels > kLivePixels)
        return;
    ApplyEffect();
    ShowOnOwner(resultImage);
}
