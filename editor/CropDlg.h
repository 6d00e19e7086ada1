// CCropDlg (template 288): the property dialog of picture objects (kind 1): the rectangle on the picture, the
// size, the level (the object's opacity, 64..255) and a placement preset with its two values. It edits the
// selected picture object of the view: every change shows at once, the object is put back when the window
// goes, and the opener commits FormatSettings() once when IsModified(). A record of neither 13 nor 14 fields
// is kept as it is: nothing is sent to the view, the controls stay disabled and nothing counts as modified.
// Without a view (the batch editor's slots) it only builds the record.
#pragma once

#include <string>

#include "editor/ObjectDialog.h"
#include "imageview/ObjectRecords.h"
#include "platform/window/Controls.h"
#include "platform/window/ControlsCombo.h"
#include "platform/window/ControlsRange.h"

class CCropDlg : public CObjectDialog {
public:
    static constexpr UINT IDD = 288;
    enum : int {
        kLevelEditId = 1254,
        kPresetLabelId = 1745,
        kResizeId = 1485,
        kValue1SpinId = 1482,
        kValue2SpinId = 1480,
        kValue2LabelId = 1478,
        kValue2EditId = 1475,
        kValue1LabelId = 1477,
        kValue1EditId = 1474,
        kPresetId = 1473,
        kLevelSliderId = 1253,
        kLevelLabelId = 1984,
        kPlacementGroupId = 1684,
    };
    static constexpr int kMinLevel = 64;
    static constexpr int kMaxLevel = 255;
    static constexpr int kSpinRange = 32767;

    CCropDlg(const std::string& record, CImageView* view, int x, int y, CWnd* parent = nullptr);

    // The 14-field record of the current values.
    std::string FormatSettings() const;
    // The record differs from the one the dialog was made with; never for a record it could not read.
    bool IsModified() const { return IsChanged(); }
    // FormatSettings, or the first record unchanged when that could not be read.
    std::string BuildRecord() const override;
    bool IsRecordReadable() const { return readable; }
    const PictureRecord& GetValues() const { return values; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap* GetMessageMap() const override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;

    CEdit levelEdit;
    CButton resizeButton;
    CSpinButtonCtrl value1Spin, value2Spin;
    CEdit value2Edit, value1Edit;
    CComboBox presetList;
    CSliderCtrl levelSlider;

private:
    void Apply();
    void ReadLevel();
    void OnLevelEdited();
    void OnPresetSelected();
    void OnValue1Edited() { OnValueEdited(value1Edit, values.presetValue1); }
    void OnValue2Edited() { OnValueEdited(value2Edit, values.presetValue2); }
    void OnValueEdited(CEdit& edit, int& value);
    void OnResize();
    // Moves the rectangle where the preset and its values put it on the view's picture (unless the preset
    // travels with the record instead).
    void PlaceByPreset();
    void SetRect(const CRect& rect);
    CRect Rect() const;

    PictureRecord values;
    bool readable = false;
};
