// CColorTemperatureDlg: the colour temperature of the adjust menu, 3000..15000 K (6500 changes nothing).
// Pictures of at most 3,276,800 pixels are previewed live while the slider is dragged.
#pragma once

#include "effects/SliderFilterDlg.h"

class CColorTemperatureDlg : public CSliderFilterDlg {
public:
    static constexpr int kLow = 3000;
    static constexpr int kHigh = 15000;
    static constexpr int kDefault = 6500;
    static constexpr long long kLivePixels = 3276800;

    CColorTemperatureDlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    void InitControls() override;
    void ApplyEffect() override;
    void SyncFromSliders() override;
};
