// CFilter11Dlg and CFilter12Dlg: the two amount filters, a decimal amount in tenths on one slider, kept in
// the settings on OK and run as background jobs. CFilter12Dlg is CFilter11Dlg with its own setting, Reset
// value and job, so the opener reads both through CFilter11Dlg::GetScaledValue.
#pragma once

#include "effects/SliderFilterDlg.h"

class CFilter11Dlg : public CSliderFilterDlg {
public:
    // S: slider positions per unit of the amount.
    static constexpr int kScale = 10;
    static constexpr int kLow = 1;
    static constexpr int kHigh = 80;

    CFilter11Dlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    // The amount: value 1 / S.
    float GetScaledValue() const;
    // Moves the slider to v (clamped) and previews; nothing when v is the value already.
    void SetValue(int v);

    void InitControls() override;
    void ApplyEffect() override;
    void SaveSettings() override;
    void ResetDefaults() override;
    std::string FormatValue1() override;
    int ParseEdit1() override;

protected:
    CFilter11Dlg(CImageView* view, int left, int top, CWnd* parent, int command, int resetValue);
    virtual float& StoredAmount();
    virtual void StartJob();

    int command;
    int resetValue;
};

class CFilter12Dlg : public CFilter11Dlg {
public:
    CFilter12Dlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    void InitControls() override;

    // Passed to the job and read by the opener; 20 from InitControls.
    int mode = 0;

protected:
    float& StoredAmount() override;
    void StartJob() override;
};
