// CTextObjectDlg: the property dialog of text objects (kind 2): the text with its tags, font face, size,
// alignment and style, colour and opacity, the two text options, the box, an outline and a shadow. It opens
// for the selected text object, for a new one (an empty record) and for the batch editor's text slot (no
// view); every change shows on the view at once.
#pragma once

#include <string>

#include "controls/SkinButton.h"
#include "editor/ObjectDialog.h"
#include "imageview/ObjectRecords.h"
#include "platform/window/Controls.h"
#include "platform/window/ControlsCombo.h"
#include "platform/window/ControlsRange.h"
#include "services/ColorButton.h"

class CTextObjectDlg : public CObjectDialog {
public:
    static constexpr UINT IDD = 134;
    enum : int {
        kTextId = 1083,
        kFaceId = 1092,
        kSizeId = 1095,
        kColorId = 1094,
        kAlignLeftId = 1096,
        kAlignCentreId = 1097,
        kAlignRightId = 1098,
        kBoldId = 1099,
        kItalicId = 1100,
        kUnderlineId = 1101,
        kOpacitySliderId = 1253,
        kOption1Id = 1255,
        kOption2Id = 1332,
        kOutlineOnId = 1275,
        kOutlineWidthId = 1277,
        kOutlineWidthSpinId = 1520,
        kOutlineColorId = 1104,
        kOutlineSolidId = 1279,
        kOutlineDashedId = 1278,
        kOutlineDottedId = 1280,
        kShadowOnId = 1282,
        kShadowColorId = 1107,
        kShadowDxId = 1286,
        kShadowDxSpinId = 1487,
        kShadowDyId = 1291,
        kShadowDySpinId = 1490,
        kShadowOpacitySliderId = 1259,
        kShadowSoftnessId = 1289,
        kShadowSoftnessSpinId = 1494,
        kOutlineWidthLabelId = 1637,
        kSoftnessLabelId = 1646,
        kShadowDxLabelId = 1641,
        kShadowDyLabelId = 1643,
        kShadowOpacityLabelId = 1645,
        kTagsId = 1700,
        kHelpId = 1464,
        kTextLabelId = 1925,
        kFontLabelId = 1929,
        kOpacityLabelId = 1930,
        kColorLabelId = 1932,
        kBoxPresetId = 1473,
        kBoxWidthId = 1474,
        kBoxWidthSpinId = 1482,
        kBoxHeightId = 1475,
        kBoxHeightSpinId = 1480,
        kBoxLabelId = 1485,
        kBoxTimesId = 1745,
    };
    // The tag menu: 37 entries, of which these (counting from 1) are separators.
    static constexpr int kTagEntries = 37;
    static constexpr int kTagSeparators[3] = {11, 27, 34};
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 1024;

    CTextObjectDlg(const std::string& record, CImageView* view, int x, int y, CWnd* parent = nullptr);

    // After the window is gone: the view's record of the object as last previewed, when the view had one.
    std::string BuildRecord() const override;
    const TextRecord& GetValues() const { return values; }

    // The tag of menu entry `entry` (1..37) wrapped as it goes into the text; empty for a separator or
    // outside the menu.
    static std::string GetTagText(int entry);
    // The caption of entry `entry`, with its translation keys between braces.
    static const char* GetTagCaption(int entry);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap* GetMessageMap() const override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;

    CEdit textEdit;
    CComboBox faceList, sizeList;
    CColorButton colorButton, outlineColorButton, shadowColorButton;
    CSkinButton alignButtons[3], styleButtons[3];
    CSliderCtrl opacitySlider, shadowOpacitySlider;
    CButton option1Check, option2Check, outlineCheck, shadowCheck;
    CButton outlineStyleRadios[3];
    CEdit outlineWidthEdit, shadowDxEdit, shadowDyEdit, softnessEdit;
    CSpinButtonCtrl outlineWidthSpin, shadowDxSpin, shadowDySpin, softnessSpin;
    CComboBox boxPresetList;
    CEdit boxWidthEdit, boxHeightEdit;
    CSpinButtonCtrl boxWidthSpin, boxHeightSpin;
    CButton tagsButton;
    CSkinButton helpButton;

private:
    void OnBeforeRestore() override;
    void ApplyValues();
    void UpdateOutlineEnabling();
    void UpdateShadowEnabling();
    void ShowAlignment();
    void OnTextChanged();
    void OnFaceEdited();
    void OnFaceChosen();
    void SetFace(const std::string& face);
    void OnSizeEdited();
    void OnSizeChosen();
    void SetSize(const std::string& text);
    void OnAlignment(UINT id);
    void OnStyle(UINT id);
    void OnOption();
    void OnOutlineClicked();
    void OnShadowClicked();
    void OnOutlineWidthEdited();
    void OnShadowDxEdited();
    void OnShadowDyEdited();
    void OnSoftnessEdited();
    void OnOutlineStyle(UINT id);
    void OnBoxPresetChosen();
    void OnBoxWidthEdited();
    void OnBoxHeightEdited();
    // The typed box goes to the view (or into the values without one); the view's box comes back.
    void ApplyBox(int preset, int width, int height);
    void OnTagsMenu();
    void OnHelp();
    LRESULT OnColorChanged(WPARAM id, LPARAM);
    void SaveDefaults() const;

    TextRecord values;
    // The view's record of the object when the window went; empty before.
    std::string viewRecord;
};
