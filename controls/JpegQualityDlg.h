// CJpegQualityDlg: the JPEG quality question (70 to 100) with the file size the picture would have.
#pragma once

#include "platform/draw/Gdiplus.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"

class CImageSaveExtras;

class CJpegQualityDlg : public CDialog {
public:
    static constexpr UINT IDD = 265;
    static constexpr int kEstimateButtonId = 2024;
    static constexpr int kSizeLabelId = 1345;
    static constexpr int kQualityLabelId = 1740;
    static constexpr int kSliderId = 1137;
    static constexpr int kMinQuality = 70;
    static constexpr int kMaxQuality = 100;
    // Pictures of this many pixels and more are estimated only when asked: encoding them takes a while.
    static constexpr long long kAutoEstimatePixels = 4915199;

    CJpegQualityDlg(int quality, Gdiplus::Bitmap* image, const CImageSaveExtras* saveExtras,
                    CWnd* parent = nullptr);

    static int ClampQuality(int quality);

    int GetQuality() const { return quality; }
    bool IsAutoEstimate() const { return autoEstimate; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;  // the slider is the only scroller
    const MessageMap* GetMessageMap() const override;

private:
    void UpdateTexts();
    void ShowQualityNumber();
    void OnEstimate();

    CButton estimateButton;
    CStatic sizeLabel;
    CStatic qualityLabel;
    CSliderCtrl qualitySlider;
    bool autoEstimate = false;
    int quality;
    Gdiplus::Bitmap* image;
    const CImageSaveExtras* saveExtras;
};
