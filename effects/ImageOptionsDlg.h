// CImageOptionsDlg (template 354): ten picture options on toggle buttons, each showing its look on a small
// sample, one common strength in steps of 10 and a flag that softens the result; every change previews on
// the view. After IDOK the opener commits when HasEffect(), with GetSelectedOptions(), value and optionFlag.
#pragma once

#include <vector>

#include "effects/ImageToolDlg.h"
#include "platform/window/ControlsRange.h"

class CBitmap;

class CImageOptionsDlg : public CImageToolDlg {
public:
    static constexpr UINT IDD = 354;
    enum : int {
        kFlagId = 1709,
        kResetId = 1773,
        kFirstToggleId = 1763,  // option i is toggle 1763 + i
        kLastToggleId = 1772,
        kValueTextId = 1762,
        kSliderId = 1760,
        kValueLabelId = 1947,
        kHintId = 1909,
    };
    static constexpr int kSampleSize = 60;
    static constexpr int kStep = 10;
    static constexpr int kLowPosition = 3;
    static constexpr int kHighPosition = 20;
    static constexpr int kStartValue = 100;

    CImageOptionsDlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    // At least one option is chosen and the value is above 0.
    bool HasEffect() override;
    // Replaces out with the chosen indexes, ascending; returns their count.
    int GetSelectedOptions(std::vector<int>& out) const;
    // The value menu's entries: the fixed values with the current one in its ascending place, once.
    static std::vector<int> MenuValues(int current);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnContextMenu(CWnd* window, CPoint point) override;
    void OnDestroy() override;
    const MessageMap* GetMessageMap() const override;

    // Shows the value menu at the pointer and applies the choice.
    void ShowValueMenu();

    // Read by the opener after IDOK.
    int value = kStartValue;
    bool optionFlag = false;
    std::vector<int> chosenOptions;

    CButton flagBox;
    CButton toggles[10];
    CStatic valueText;
    CSliderCtrl slider;
    CButton previewBox;

protected:
    CButton* GetPreviewBox() override { return &previewBox; }

private:
    void ReadValue();
    void UpdatePreview();
    void UpdateButtons();
    void OnToggle(UINT id);
    void OnFlagClicked() { UpdatePreview(); }
    void OnReset();
    void OnPreviewBoxClicked() { OnPreviewClicked(); }

    std::vector<CBitmap*> samples_;
};
