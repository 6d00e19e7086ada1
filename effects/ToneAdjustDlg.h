// CToneAdjustDlg (template 130): the combined tone adjustment. Three amounts, two factors, a pair and two
// shifts, each a row of label, slider and edit box, previewed at once on every change; a check box chooses
// whether the amounts run one after another or as one operation. Values are saved to and loaded from tone
// preset files. After IDOK the opener commits when HasChanges() and reads GetValues().
#pragma once

#include <string>

#include "controls/MenuButton.h"
#include "controls/SkinButton.h"
#include "effects/ImageToolDlg.h"
#include "effects/TonePresets.h"
#include "platform/window/ControlsRange.h"

class CToneAdjustDlg : public CImageToolDlg {
public:
    static constexpr UINT IDD = 130;
    enum : int {
        kModeId = 1839,
        kAmount1EditId = 1169, kAmount1SliderId = 1020,
        kAmount2EditId = 1173, kAmount2SliderId = 1025,
        kAmount3EditId = 1175, kAmount3SliderId = 1026,
        kFactor1EditId = 1207, kFactor1SliderId = 1211,
        kFactor2EditId = 1205, kFactor2SliderId = 1209,
        kPair1EditId = 1159, kPair1SliderId = 1017,
        kPair2EditId = 1164, kPair2SliderId = 1021,
        kShift1EditId = 1150, kShift1SliderId = 1148,
        kShift2EditId = 1155, kShift2SliderId = 1152,
        kPresetsId = 1833,
        kHelpId = 1464,
        kTonePreviewId = 1705,
        kResetId = 1685,
        kSavePresetId = 1313,
    };
    static constexpr int kRowCount = 9;
    static constexpr char kHelpPageName[] = "tone-adjustment";

    CToneAdjustDlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    // Any value other than the mode is not neutral: the opener's commit test.
    bool HasChanges() const { return values.HasChanges(); }
    bool HasEffect() override { return HasChanges(); }
    // Every value in member order: the mode, the three amounts, the two factors, the pair and four shifts.
    const tone::ToneValues& GetValues() const { return values; }

    // False, with every value as it was, when the file cannot be read.
    bool LoadPreset(const std::string& path);
    bool WritePreset(const std::string& path) const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    const MessageMap* GetMessageMap() const override;

    // The preset chosen from the menu or the open dialog; loaded, or a message that it could not be.
    void OpenPreset(const std::string& path);
    // Saves under the path (the extension added when missing); a message when it cannot be written.
    void SavePresetAs(const std::string& path);

    tone::ToneValues values;
    CButton modeCheck;
    CSliderCtrl sliders[kRowCount];
    CEdit edits[kRowCount];
    CMenuButton presetsButton;
    CSkinButton helpButton;
    CButton previewBox;
    CButton resetButton;
    CButton savePresetButton;

protected:
    CButton* GetPreviewBox() override { return &previewBox; }

private:
    int& IntValue(int row);
    void ResetValues();
    void UpdateControls();
    void ReadControls();
    void UpdatePreview();
    void OnEditChanged(int row);
    void OnModeClicked();
    void OnPreviewBoxClicked();
    void OnReset();
    void OnPresetMenu();
    void OnSavePreset();
    void OnHelp();
    void OnEdit0() { OnEditChanged(0); }
    void OnEdit1() { OnEditChanged(1); }
    void OnEdit2() { OnEditChanged(2); }
    void OnEdit3() { OnEditChanged(3); }
    void OnEdit4() { OnEditChanged(4); }
    void OnEdit5() { OnEditChanged(5); }
    void OnEdit6() { OnEditChanged(6); }
    void OnEdit7() { OnEditChanged(7); }
    void OnEdit8() { OnEditChanged(8); }

    int factorPosition1 = tone::kNeutralPosition;
    int factorPosition2 = tone::kNeutralPosition;
    bool updating = false;
};
