// CFilter52Dlg: the dialog of three filter commands: 52 with both rows, 53 with row 1 only, 54 with row 2
// only (2..120 each). A row that is not enabled stays greyed at its low bound, 2, which has no effect.
#pragma once

#include "effects/SliderFilterDlg.h"

class CFilter52Dlg : public CSliderFilterDlg {
public:
    static constexpr int kLow = 2;
    static constexpr int kHigh = 120;
    static constexpr int kDefault = 32;

    // The rows before the parent, as the editor constructs it.
    CFilter52Dlg(CImageView* view, int left, int top, bool row1Enabled, bool row2Enabled,
                 CWnd* parent = nullptr);

    // The command the dialog serves: 52, 53 or 54.
    int GetCommand() const;

    // Value 1 or value 2 above the low bound.
    bool HasEffect() override;
    void InitControls() override;
    void ApplyEffect() override;

    bool row1Enabled;
    bool row2Enabled;
};
