// CFilter48Dlg: one row (60..100) that blends a prepared copy of the source over it; the copy is made once
// per dialog.
#pragma once

#include "effects/SliderFilterDlg.h"

class CFilter48Dlg : public CSliderFilterDlg {
public:
    CFilter48Dlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    void InitControls() override;
    void ApplyEffect() override;

    // The source after PrepareFilter48, made at the first preview.
    CImageBuffer cachedImage;
};
