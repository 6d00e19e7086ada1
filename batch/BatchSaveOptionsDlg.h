// CBatchSaveOptionsDlg: the batch save options (template 297) asked before every batch run: where the
// outputs go, how they are named (with a sample name that follows every change), their format and JPEG
// quality, whether metadata and the modification date carry over, and a resolution. Every change is written
// to the settings at once, so Cancel (result 2, the batch does not run) keeps what was changed before it.
//
// The settings it edits (CAppSettings): BatchJpegQuality (70..100), BatchSaveChoice5 (output format 0..4,
// the extension mode of the names), BatchSaveChoice2A (folder mode: 0 the first file's folder, 1 each file's
// own, both with GetBatchOutputSubfolderName(); 2 OutputFolder), BatchSaveChoice2B (1 composes names),
// NamePatternText1 and NamePatternText2 (prefix and suffix), NamePatternKind, NamePatternSource,
// NamePatternSeparator, NamePatternDateStyle, NamePatternTimeStyle, NamePatternCounterStart (0..32767),
// NamePatternCounterDigits (1..4), BatchSaveFlagA (keep metadata), BatchSaveFlagB (keep the modification
// date), BatchSaveFlagC (set the resolution) and BatchSaveNumber (the resolution, 0 for none; stored by OK).
#pragma once

#include <string>

#include "controls/LabelCtrl.h"
#include "platform/window/Controls.h"
#include "platform/window/ControlsCombo.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"

// The output sub-folder of folder modes 0 and 1 ("Orvenly Output").
std::string GetBatchOutputSubfolderName();
// The file name the dialog's sample line shows composed.
inline constexpr char kBatchSampleFileName[] = "IMG_0001.jpg";

class CBatchSaveOptionsDlg : public CDialog {
public:
    static constexpr UINT IDD = 297;
    static constexpr int kKeepDateCheckId = 1893;
    static constexpr int kKeepMetadataCheckId = 1892;
    static constexpr int kEachFolderRadioId = 1443;
    static constexpr int kSeparatorLabelId = 1738;
    static constexpr int kSeparatorListId = 1740;
    static constexpr int kDateStyleListId = 1731;
    static constexpr int kTimeStyleListId = 1733;
    static constexpr int kDigitsListId = 1727;
    static constexpr int kCounterSpinId = 1728;
    static constexpr int kCounterEditId = 1725;
    static constexpr int kCounterLabelId = 1729;
    static constexpr int kPreviewId = 1460;
    static constexpr int kKindListId = 1457;
    static constexpr int kSuffixEditId = 1458;
    static constexpr int kPrefixEditId = 1456;
    static constexpr int kRenameRadioId = 1455;
    static constexpr int kKeepNamesRadioId = 1454;
    static constexpr int kFirstFolderLabelId = 1453;
    static constexpr int kOutputFolderLabelId = 1448;
    static constexpr int kBrowseId = 1450;
    static constexpr int kChosenFolderRadioId = 1446;
    static constexpr int kFirstFolderRadioId = 1441;
    static constexpr int kQualityNumberId = 1139;
    static constexpr int kQualitySliderId = 1137;
    static constexpr int kFormatListId = 1438;
    static constexpr int kSetResolutionCheckId = 1895;
    static constexpr int kResolutionListId = 2030;
    static constexpr int kDateNowRadioId = 1734;
    static constexpr int kDateCreatedRadioId = 1735;
    static constexpr int kDateRecordedRadioId = 1736;

    // `firstFile` is the first listed file, whose folder output mode 0 writes into.
    explicit CBatchSaveOptionsDlg(const std::string& firstFile, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Stores the resolution and checks the name parts (only when renaming); stays open on a bad one.
    void OnOK() override;
    const MessageMap* GetMessageMap() const override;
    // The quality slider stores its position; the counter's spin only refreshes the controls.
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;

    // Enables the controls for the current choices and refreshes the quality number and the sample.
    void UpdateControls();

    CButton keepDateCheck;
    CButton keepMetadataCheck;
    CButton eachFolderRadio;
    CStatic separatorLabel;
    CComboBox separatorList;
    CComboBox dateStyleList;
    CComboBox timeStyleList;
    CComboBox digitsList;
    CSpinButtonCtrl counterSpin;
    CEdit counterEdit;
    CStatic counterLabel;
    CStatic preview;
    CComboBox kindList;
    CEdit suffixEdit;
    CEdit prefixEdit;
    CButton renameRadio;
    CButton keepNamesRadio;
    CLabelCtrl firstFolderLabel;
    CLabelCtrl outputFolderLabel;
    CButton browseButton;
    CButton chosenFolderRadio;
    CButton firstFolderRadio;
    CStatic qualityNumber;
    CSliderCtrl qualitySlider;
    CComboBox formatList;
    CButton setResolutionCheck;
    CComboBox resolutionList;
    std::string firstFile;
    bool initialised = false;

private:
    void OnFormatChanged();
    void OnFolderModeClicked();
    void OnRenameClicked();
    void OnKindChanged();
    void OnSeparatorChanged();
    void OnDateStyleChanged();
    void OnTimeStyleChanged();
    void OnDateSourceClicked(UINT id);
    void OnPrefixChanged();
    void OnSuffixChanged();
    void OnCounterChanged();
    void OnDigitsChanged();
    void OnKeepMetadataClicked();
    void OnKeepDateClicked();
    void OnSetResolutionClicked();
    void OnBrowse();
    // False (after the forbidden-characters message, with the focus on the edit) for a bad part.
    bool CheckNamePart(const std::string& text, CWnd* edit);
    std::string TypedPrefix() const;
};
