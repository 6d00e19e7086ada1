// CShapeTextDlg: the property dialog of shape texts (kind 4): a text laid on a shape of the text-shape
// library at one of eight positions along it, the shape's own colour switch, colour and opacity, and the text
// settings of the text dialog (face, size, alignment, style, colour, opacity, the two options). It opens for
// the selected shape text and for a new one (an empty record); every change shows on the view at once.
#pragma once

#include <string>

#include "controls/ImageCombo.h"
#include "controls/SkinButton.h"
#include "editor/ObjectDialog.h"
#include "imageview/ObjectRecords.h"
#include "platform/window/Controls.h"
#include "platform/window/ControlsCombo.h"
#include "platform/window/ControlsRange.h"
#include "services/ColorButton.h"

class CShapeTextDlg : public CObjectDialog {
public:
    static constexpr UINT IDD = 289;
    enum : int {
        kShapeListId = 1271,
        kFirstAnchorId = 1263,
        kLastAnchorId = 1270,
        kShapeColorOnId = 1274,
        kShapeColorId = 1103,
        kShapeOpacitySliderId = 1272,
        kTextId = 1083,
        kFaceId = 1092,
        kSizeId = 1095,
        kAlignLeftId = 1096,
        kAlignRightId = 1098,
        kBoldId = 1099,
        kUnderlineId = 1101,
        kColorId = 1094,
        kOption1Id = 1255,
        kOption2Id = 1332,
        kOpacitySliderId = 1253,
        kTextLabelId = 1925,
        kFontLabelId = 1926,
        kShapeLabelId = 1927,
        kAnchorLabelId = 1928,
        kOpacityLabelId = 1930,
        kShapeOpacityLabelId = 1931,
        kColorLabelId = 1932,
    };
    static constexpr int kAnchors = 8;

    CShapeTextDlg(const std::string& record, CImageView* view, int x, int y, CWnd* parent = nullptr);

    std::string BuildRecord() const override;
    const ShapeTextRecord& GetValues() const { return values; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap* GetMessageMap() const override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;

    CImageCombo shapeList;
    CButton anchorRadios[kAnchors];
    CButton shapeColorCheck, option1Check, option2Check;
    CColorButton shapeColorButton, colorButton;
    CSliderCtrl shapeOpacitySlider, opacitySlider;
    CEdit textEdit;
    CComboBox faceList, sizeList;
    CSkinButton alignButtons[3], styleButtons[3];

private:
    void Apply();
    void ShowAlignment();
    void OnTextChanged();
    void OnFaceEdited();
    void OnFaceChosen();
    void OnSizeEdited();
    void OnSizeChosen();
    void OnAlignment(UINT id);
    void OnStyle(UINT id);
    void OnOption();
    void OnShapeColorClicked();
    void OnShapeChosen();
    void OnAnchor(UINT id);
    LRESULT OnColorChanged(WPARAM id, LPARAM);
    void SaveDefaults() const;

    ShapeTextRecord values;
    // The sliders hold the record's values: from then on Apply reads them.
    bool slidersReady = false;
};
