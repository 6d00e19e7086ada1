// CFilter42Dlg: two rows (a level 1..3 and a shift -10..10) with Reset, applied to a copy of the source
// prepared once per dialog.
#pragma once

#include "effects/SliderFilterDlg.h"

class CFilter42Dlg : public CSliderFilterDlg {
public:
    // The amount of the preparing step.
    static constexpr float kPrepareAmount = 1.5f;

    CFilter42Dlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    void InitControls() override;
    void ApplyEffect() override;
    void ResetDefaults() override;

    // The source after the preparing step, made at the first preview.
    CImageBuffer cachedImage;
};
