// CEffect338Dlg (template 338): the glow, mist and dark-glow channel effect with its value, strength and
// amount, optionally limited to a region of the picture; previewed on a thumbnail, computed at full size
// on OK (CThumbnailToolDlg).
#pragma once

#include "controls/MenuButton.h"
#include "effects/PresetFilterDlg.h"

namespace channeleffect {

// The type rows: ApplyChannelOp's kind and the combo box's text.
struct TypeRow {
    int parameter;
    const char* key;
};
extern const TypeRow kTypes[3];

// The arrow's presets: text, value, strength position and amount.
struct PresetRow {
    const char* key;
    int value, strength, amount;
};
extern const PresetRow kPresets[3];

// The stored strength as a slider position: times the scale, truncated toward zero, held to 0..80.
int StrengthPosition(float stored);

}  // namespace channeleffect

class CEffect338Dlg : public CThumbnailToolDlg {
public:
    static constexpr UINT IDD = 338;
    enum : int {
        kPresetsId = 1685, kInvertId = 1710,
        kMaskBSliderId = 1780, kMaskBTextId = 1781, kMaskBLabelId = 1791,
        kMaskASliderId = 1782, kMaskATextId = 1345, kMaskALabelId = 1790,
        kRegionId = 1711,
        kAmountTextId = 1670, kAmountSliderId = 1021, kStrengthTextId = 1671, kStrengthSliderId = 1181,
        kValueTextId = 1692, kValueSliderId = 1689, kTypeId = 1694,
        kTypeLabelId = 1946, kValueLabelId = 1966, kStrengthLabelId = 1616, kAmountLabelId = 1937,
        kHintId = 1911,
    };
    static constexpr int kValueLow = 30, kValueHigh = 100, kStrengthHigh = 80, kAmountHigh = 100;

    CEffect338Dlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    // Read by the opener after IDOK, with resultImage.
    int GetTypeParameter() const;
    int GetValue() const { return value; }
    float GetStrength() const { return strengthPosition / kScale; }
    int GetAmount() const { return amount; }

    // -1 for the type or the amount keeps it. Nothing happens when nothing would change.
    void SetValues(int newType, int newValue, int newStrength, int newAmount);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    const MessageMap* GetMessageMap() const override;

    int type = 0;
    int value = 50;
    int strengthPosition = 0;
    int amount = 50;
    bool regionOn = false;
    // How many thumbnails were computed: SetValues' no-op is visible to tests.
    int previewCount = 0;

    CMenuButton presetsButton;
    CButton invertBox, regionBox;
    CSliderCtrl maskBSlider, maskASlider, amountSlider, strengthSlider, valueSlider;
    CStatic maskBText, maskBLabel, maskAText, maskALabel, amountText, strengthText, valueText;
    CComboBox typeCombo;

protected:
    void TakeJobValues() override;
    bool ComputeFullSize() override;
    void OnTabChosen(int index) override;
    void OnCentreMoved() override;

private:
    void UpdateEnabling();
    void ReadValues();
    void ReadMaskValues();
    void ApplyEffect();
    void ApplyMask();
    void OnTypeChanged();
    void OnRegionClicked();
    void OnInvertClicked();
    void OnPresets();

    int jobType_ = 0, jobValue_ = 0, jobAmount_ = 0;
    float jobStrength_ = 0;
    bool jobRegionOn_ = false;
    RegionValues jobRegion_;
};
