// The point filters: CFilter7Dlg (template 356, a spotlight) and CFilter35Dlg (template 370, a sparkle of
// rays), each around a point picked on a thumbnail of the photo and previewed on the view at every change.
// After IDOK the opener commits resultImage.
#pragma once

#include <cstdint>

#include "controls/EventListener.h"
#include "controls/PictureCtrl.h"
#include "effects/ImageToolDlg.h"
#include "platform/window/ControlsRange.h"
#include "services/ColorButton.h"

// What CFilter35Dlg passes to Filter35 on a picture of width x height.
struct Filter35Arguments {
    int x = 0;
    int y = 0;
    int size = 1;
    std::uint32_t argb = 0;
};
// The point truncated from the fractions, size = max(1, sizePercent x the shorter side / 100), and the
// colour with alpha MulDiv(opacity, 255, 100).
Filter35Arguments ComputeFilter35Arguments(int width, int height, float centreX, float centreY,
                                           int sizePercent, int opacityPercent, COLORREF colour);

// The picture control, the picked point and the preview box that both dialogs share.
class CPointFilterDlg : public CImageToolDlg, public IEventListener {
public:
    static constexpr int kPictureId = 1783;
    static constexpr int kHintId = 1909;

    CPointFilterDlg(CImageView* view, int left, int top, const DialogTemplate& dialogTemplate, CWnd* parent);

    void OnEvent(CWnd* sender, const std::string& event, const std::string& argument) override;

    virtual void UpdatePreview() = 0;

    CPictureCtrl picture;
    CButton previewBox;
    CImageBuffer smallSource;
    CImageBuffer smallResult;
    // The point, fractions of the picture.
    float centreX = 0.5f;
    float centreY = 0.5f;

protected:
    CButton* GetPreviewBox() override { return &previewBox; }
    // The picture control with the source over the texture background, and the marker in the middle.
    void InitPicture();
    // Moves the point (fractions) and the marker with it.
    void PlaceMarker(float x, float y);
    // The preview box clicked: the view and the picture control show the result or the source.
    void OnPreviewBoxClicked();
    // The picture control's copy when the result is shown; the filtered thumbnail in CFilter7Dlg.
    virtual const CImageBuffer& SmallShownResult() const { return smallResult; }
};

class CFilter7Dlg : public CPointFilterDlg {
public:
    static constexpr UINT IDD = 356;
    enum : int {
        kValue1Id = 1781,
        kSlider1Id = 1780,
        kValue2Id = 1779,
        kSlider2Id = 1778,
        kResetId = 1773,
        kLabel1Id = 1791,
        kLabel2Id = 1952,
    };
    // Where both values start: 30 on both sliders.
    static constexpr float kStartValue = 0.3f;

    CFilter7Dlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    const MessageMap* GetMessageMap() const override;
    void UpdatePreview() override;

    // Strength 0..1 and radius 0..0.5.
    float amount = kStartValue;
    float radius = kStartValue;
    CStatic value1Text;
    CSliderCtrl slider1;
    CStatic value2Text;
    CSliderCtrl slider2;

private:
    void ReadValues();
    void OnReset();
};

class CFilter35Dlg : public CPointFilterDlg {
public:
    static constexpr UINT IDD = 370;
    enum : int {
        kFlagId = 1391,
        kValue4TextId = 1238,
        kSlider4Id = 1236,
        kValue3TextId = 1234,
        kSlider3Id = 1233,
        kValue2TextId = 1183,
        kSlider2Id = 1181,
        kValue1TextId = 1844,
        kSlider1Id = 1843,
        kColorId = 1170,
        kDefaultsId = 1685,
        kNewSeedId = 1845,
        kLabel1Id = 1953,
        kLabel2Id = 1616,
        kLabel3Id = 1793,
        kLabel4Id = 1954,
    };
    struct Range {
        int low, high, start;
    };
    static constexpr Range kRange1{2, 60, 10};
    static constexpr Range kRange2{1, 200, 50};
    static constexpr Range kRange3{1, 100, 20};
    static constexpr Range kRange4{50, 100, 100};

    CFilter35Dlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnOK() override;
    const MessageMap* GetMessageMap() const override;
    void UpdatePreview() override;

    // Rays, size in percent of the shorter side, glow, opacity in percent.
    int value1 = kRange1.start;
    int value2 = kRange2.start;
    int value3 = kRange3.start;
    int value4 = kRange4.start;
    COLORREF colour = RGB(255, 255, 255);
    bool flag = false;
    int seed = 0;

    CButton flagBox;
    CEdit value4Text, value3Text, value2Text, value1Text;
    CSliderCtrl slider4, slider3, slider2, slider1;
    CColorButton colourButton;

protected:
    // The picture control keeps the unfiltered thumbnail.
    const CImageBuffer& SmallShownResult() const override { return smallSource; }

private:
    void ReadSliders();
    void UpdateControls();
    void OnFlagClicked();
    void OnDefaults();
    void OnNewSeed();
    LRESULT OnColourChanged(WPARAM id, LPARAM);
};
