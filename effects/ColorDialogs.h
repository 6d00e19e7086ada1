// The small colour dialogs of the adjust menu, each previewed when a slider is released:
// CColorBalanceDlg (350: three balances), CChannelOffsetDlg (268: three channel offsets, a plain dialog
// with its own copy of the picture), CFactorDlg (272: one factor around 1.0) and CEffect266Dlg (266: a
// level with a colour kept in the settings).
#pragma once

#include "effects/ImageToolDlg.h"
#include "platform/window/ControlsRange.h"
#include "services/ColorButton.h"

class CImageView;

class CColorBalanceDlg : public CImageToolDlg {
public:
    static constexpr UINT IDD = 350;
    enum : int {
        kSlider1Id = 1750, kSlider2Id = 1751, kSlider3Id = 1752,
        kValue1Id = 1747, kValue2Id = 1748, kValue3Id = 1749,
        kResetId = 1685,
        kFirstLabelId = 2111,  // six labels: the two ends of each row
    };
    static constexpr int kRange = 100;

    CColorBalanceDlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    // -100..100 to -255..255, rounded.
    static int ScaleShift(int value);
    bool HasEffect() override { return shift1 != 0 || shift2 != 0 || shift3 != 0; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    const MessageMap* GetMessageMap() const override;

    // Read by the opener after IDOK, unscaled.
    int shift1 = 0;
    int shift2 = 0;
    int shift3 = 0;
    CButton previewBox;
    CSliderCtrl slider1, slider2, slider3;
    CStatic value1, value2, value3;

protected:
    CButton* GetPreviewBox() override { return &previewBox; }

private:
    void ReadControls();
    void UpdatePreview();
    void OnReset();
    void OnPreviewBoxClicked() { OnPreviewClicked(); }
};

// Not a tool dialog: it keeps its own copy of the view's picture, previews on copies of it and, when its
// window goes, gives the view that copy back and keeps the last preview as its own picture.
class CChannelOffsetDlg : public CDialog {
public:
    static constexpr UINT IDD = 268;
    enum : int {
        kEdit1Id = 1150, kSlider1Id = 1148,
        kEdit2Id = 1155, kSlider2Id = 1152,
        kEdit3Id = 1159, kSlider3Id = 1017,
        kFirstLabelId = 2121,
    };
    static constexpr int kRange = 255;

    CChannelOffsetDlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    bool HasChanges() const { return offset1 != 0 || offset2 != 0 || offset3 != 0; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnDestroy() override;

    CEdit edit3;
    CSliderCtrl slider3;
    CEdit edit2;
    CSliderCtrl slider2;
    CEdit edit1;
    CSliderCtrl slider1;
    int requestedLeft = 0;
    int requestedTop = 0;
    // The picture when the dialog opened; after it closes, the last preview.
    CImageBuffer ownImage;
    CImageView* ownerView = nullptr;
    // Read by the opener after IDOK.
    int offset1 = 0;
    int offset2 = 0;
    int offset3 = 0;

private:
    void ReadControls();
    void UpdatePreview();
};

class CFactorDlg : public CImageToolDlg {
public:
    static constexpr UINT IDD = 272;
    enum : int { kEditId = 1205, kSliderId = 1209, kLabelId = 2131 };
    static constexpr int kLowPosition = 2;
    static constexpr int kHighPosition = 36;
    static constexpr int kNeutralPosition = 20;
    static constexpr double kHighStep = 0.1;

    CFactorDlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    // p / 20 up to 20, then kHighStep a position above 1.0.
    static double FactorOfPosition(int position);
    bool HasEffect() override { return factor != 1.0; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    const MessageMap* GetMessageMap() const override;

    int position = kNeutralPosition;
    // Read by the opener after IDOK.
    double factor = 1.0;
    CButton previewBox;
    CEdit edit;
    CSliderCtrl slider;

protected:
    CButton* GetPreviewBox() override { return &previewBox; }

private:
    void ReadControls();
    void UpdatePreview();
    void OnPreviewBoxClicked() { OnPreviewClicked(); }
};

// The level-colour dialog: a level 0..255 that starts at the picture's estimate, and a colour that is
// stored in the settings as soon as it changes (so Cancel keeps it).
class CEffect266Dlg : public CImageToolDlg {
public:
    static constexpr UINT IDD = 266;
    enum : int { kColorId = 1170, kValueId = 1777, kSliderId = 1141, kResetId = 1773, kLabelId = 1960 };
    static constexpr int kMaxLevel = 255;
    static constexpr int kLevelWithoutView = 128;

    CEffect266Dlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    // The picture's estimate rounded and clamped; 128 without a view.
    int StartLevel() const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    const MessageMap* GetMessageMap() const override;

    // Read by the opener after IDOK.
    int level = kLevelWithoutView;
    COLORREF colour = 0;
    CColorButton colourButton;
    CStatic valueText;
    CButton previewBox;
    CSliderCtrl slider;

protected:
    CButton* GetPreviewBox() override { return &previewBox; }

private:
    void ReadControls();
    void UpdatePreview();
    void OnReset();
    void OnPreviewBoxClicked();
    LRESULT OnColourChanged(WPARAM id, LPARAM);
};
