// CFilter62Dlg: two rows of 1..50. The preview runs Filter62(value 1, value 2); the opener reads both values
// and decides the order of its commit.
#pragma once

#include "effects/SliderFilterDlg.h"

class CFilter62Dlg : public CSliderFilterDlg {
public:
    CFilter62Dlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    void InitControls() override;
    void ApplyEffect() override;
};
