// The three dialogs that colour the picture with one hue: CTintDlg (template 267: hue, saturation and
// strength, with a colour button), CHueTintDlg (378: hue and strength, with Reset) and CAdjustTintDlg (351:
// hue and strength at full saturation). Each previews on every slider release, paints a hue strip above its
// hue slider and keeps its values in the settings on OK. After IDOK the opener reads hue, saturation and
// strength (the two dialogs without a saturation row answer 255) and commits when the strength is not 0.
#pragma once

#include <vector>

#include "effects/ImageToolDlg.h"
#include "platform/window/ControlsRange.h"
#include "services/ColorButton.h"

class CTintToolDlg : public CImageToolDlg {
public:
    enum : int {
        kStrengthEditId = 1162,
        kStrengthSliderId = 1158,
        kSaturationEditId = 1155,
        kSaturationSliderId = 1152,
        kHueEditId = 1150,
        kHueSliderId = 1148,
        kColorId = 1170,
        kResetId = 1685,
        kHueLabelId = 2101,
        kSaturationLabelId = 2102,
        kStrengthLabelId = 2103,
    };
    static constexpr int kMaxHue = 255;
    static constexpr int kMaxSaturation = 255;
    static constexpr int kMaxStrength = 100;
    // The strip's distance from each end of the hue slider, and its height above it, in pixels.
    static constexpr int kStripInset = 10;
    static constexpr int kStripHeight = 5;

    // Which rows and buttons a dialog has.
    struct Shape {
        UINT id;
        bool saturationRow;
        bool colourButton;
        bool resetButton;
    };

    // True when the strength is not 0.
    bool HasEffect() override { return strength != 0; }

    // The strip's colours for a slider of that width (none when it is narrower than 21 pixels).
    static std::vector<COLORREF> StripColours(int sliderWidth, int saturation, int lightness);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnPaint() override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    const MessageMap* GetMessageMap() const override;

    // Read by the opener after IDOK.
    int hue = 0;
    int saturation = kMaxSaturation;
    int strength = 0;

    CButton previewBox;
    CColorButton colourButton;
    CButton resetButton;
    CSliderCtrl strengthSlider, saturationSlider, hueSlider;
    CEdit strengthEdit, saturationEdit, hueEdit;

protected:
    CTintToolDlg(CImageView* view, int left, int top, const Shape& shape, CWnd* parent);
    CButton* GetPreviewBox() override { return &previewBox; }

    // The values from the settings, and the dialog's texts.
    virtual void LoadSettings() = 0;
    virtual void SaveSettings() = 0;
    virtual const char* CaptionKey() const = 0;
    // The operation on the result picture.
    virtual void ApplyTint() = 0;
    // The strip's saturation and lightness.
    virtual int StripSaturation() const { return kMaxSaturation; }
    virtual int StripLightness() const { return 200; }
    // CHueTintDlg follows a dragged slider only while it has the focus.
    virtual bool FollowsUnfocusedSlider() const { return true; }
    virtual void OnReset() {}
    virtual LRESULT OnColourChosen(WPARAM, LPARAM) { return 1; }

    void ReadControls();
    void UpdatePreview();
    void SetSliders();

private:
    void OnPreviewBoxClicked();
    void OnResetClicked() { OnReset(); }
    LRESULT OnColourMessage(WPARAM id, LPARAM colour);
    Shape shape_;
};

class CTintDlg : public CTintToolDlg {
public:
    static constexpr UINT IDD = 267;
    CTintDlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

protected:
    void LoadSettings() override;
    void SaveSettings() override;
    const char* CaptionKey() const override { return "Effects.Tint.Caption"; }
    void ApplyTint() override;
    int StripSaturation() const override { return saturation; }
    int StripLightness() const override { return 128; }
    LRESULT OnColourChosen(WPARAM, LPARAM) override;
};

class CHueTintDlg : public CTintToolDlg {
public:
    static constexpr UINT IDD = 378;
    static constexpr int kDefaultHue = 175;
    static constexpr int kDefaultStrength = 50;
    CHueTintDlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

protected:
    void LoadSettings() override;
    void SaveSettings() override;
    const char* CaptionKey() const override { return "Effects.HueTint.Caption"; }
    void ApplyTint() override;
    bool FollowsUnfocusedSlider() const override { return false; }
    void OnReset() override;
};

class CAdjustTintDlg : public CTintToolDlg {
public:
    static constexpr UINT IDD = 351;
    CAdjustTintDlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    // 0..100 clamped, then scaled to 0..30 (rounded).
    static int ScaleStrength(int strength);
    // The hue the operation is given: the opposite side of the wheel.
    static int OperationHue(int hue) { return (hue + 128) % 256; }

protected:
    void LoadSettings() override;
    void SaveSettings() override;
    const char* CaptionKey() const override { return "Effects.AdjustTint.Caption"; }
    void ApplyTint() override;
};
