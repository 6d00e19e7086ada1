// CCustomSizeDlg: the custom entry of the crop-size list, either a size in pixels (with two further values)
// or a size in percent. OK refuses a width or height outside 1 .. the picture's side, or a percent below 1,
// with a message, and the dialog stays open with what was typed.
#pragma once

#include "platform/window/Controls.h"
#include "platform/window/Dialog.h"

class CCustomSizeDlg : public CDialog {
public:
    static constexpr UINT IDD = 327;
    enum : int {
        kPixelModeId = 1626,
        kPercentModeId = 1627,
        kWidthLabelId = 1628,
        kWidthId = 1629,
        kHeightLabelId = 1630,
        kHeightId = 1631,
        kWidthMaxId = 1634,
        kHeightMaxId = 1636,
        kValue3LabelId = 1638,
        kValue3Id = 1640,
        kValue4LabelId = 1642,
        kValue4Id = 1644,
        kPercentHeightLabelId = 1632,
        kPercentWidthLabelId = 1633,
        kPercentWidthId = 1073,
        kPercentHeightId = 1076,
    };

    CCustomSizeDlg(int maxWidth, int maxHeight, bool pixelMode, int width, int height, int value3, int value4,
                   int percentWidth, int percentHeight, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap* GetMessageMap() const override;

    CButton pixelModeCheck;
    CButton percentModeCheck;

    int maxWidth = 1;
    int maxHeight = 1;
    // Read after DoModal returned IDOK: in pixel mode the width, height and the two values, otherwise the
    // two percents.
    bool pixelMode = true;
    int width = 1;
    int height = 1;
    int value3 = 0;
    int value4 = 0;
    int percentWidth = 1;
    int percentHeight = 1;

private:
    void OnPixelModeClicked();
    void OnPercentModeClicked();
    void UpdateMode();
};
