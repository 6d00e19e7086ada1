// CShapeObjectDlg: the property dialog of shape objects (kind 8): colour, opacity, line width and pattern, a
// second colour, the switch that leaves the line out, and the corner value of rounded rectangles. It edits an
// existing shape only; every change shows on the view at once and the shape is put back when it closes.
#pragma once

#include "editor/ObjectDialog.h"
#include "controls/ImageCombo.h"
#include "imageview/ObjectRecords.h"
#include "platform/window/Controls.h"
#include "platform/window/ControlsRange.h"
#include "services/ColorButton.h"

class CShapeObjectDlg : public CObjectDialog {
public:
    static constexpr UINT IDD = 314;
    enum : int {
        kColorId = 1170,
        kColorLabelId = 1612,
        kOpacitySliderId = 1253,
        kOpacityEditId = 1254,
        kOpacityLabelId = 1615,
        kWidthEditId = 1260,
        kWidthSpinId = 1503,
        kWidthLabelId = 1614,
        kPatternId = 1022,
        kPatternLabelId = 1613,
        kSecondColorOnId = 1519,
        kSecondColorId = 1521,
        kLineOffId = 1611,
        kCornerEditId = 1183,
        kCornerSpinId = 1518,
        kCornerLabelId = 1616,
    };
    // The shape type whose corners can be rounded.
    static constexpr int kRoundedType = 1;

    // A record of other than 18 values leaves the values as a new shape has them.
    CShapeObjectDlg(const std::string& record, CImageView* view, int x, int y, CWnd* parent = nullptr);

    std::string BuildRecord() const override;
    const ShapeRecord& GetValues() const { return values; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap* GetMessageMap() const override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;

    CColorButton colorButton, secondColorButton;
    CSliderCtrl opacitySlider;
    CEdit opacityEdit, widthEdit, cornerEdit;
    CSpinButtonCtrl widthSpin, cornerSpin;
    CImageCombo patternList;
    CButton secondColorCheck, lineOffCheck;

private:
    void UpdateEnabling();
    void Apply();
    void OnOpacityEdited();
    void OnWidthEdited();
    void OnCornerEdited();
    void OnPatternSelected();
    void OnSecondColorClicked();
    void OnLineOffClicked();
    LRESULT OnColorChanged(WPARAM id, LPARAM);

    ShapeRecord values;
};
