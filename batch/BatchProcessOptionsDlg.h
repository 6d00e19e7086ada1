// CBatchProcessOptionsDlg: the output options asked before each run of the batch-processing window: the
// output folder (a sub-folder beside the first file, or a chosen folder), the format and the JPEG quality.
// The window's quality and chosen folder are settings written at every change; the folder mode and the
// format hold for the program's run only.
#pragma once

#include <string>

#include "platform/window/Controls.h"
#include "platform/window/ControlsCombo.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"

class CBatchProcessOptionsDlg : public CDialog {
public:
    static constexpr UINT IDD = 394;
    static constexpr int kQualityNumberId = 1139;
    static constexpr int kQualitySliderId = 1137;
    static constexpr int kFormatListId = 1438;
    static constexpr int kBrowseId = 1450;
    static constexpr int kChosenFolderLabelId = 1448;
    static constexpr int kSubfolderLabelId = 2009;
    static constexpr int kSubfolderRadioId = 2008;
    static constexpr int kChosenFolderRadioId = 1446;
    static constexpr int kMinQuality = 70;
    static constexpr int kMaxQuality = 100;
    // Formats 1..4; format 0 keeps each source's own.
    static constexpr const char* kFormatNames[4] = {"JPG", "PNG", "BMP", "TIF"};

    // `firstFile` is the list's first file, beside which folder mode 0 writes.
    explicit CBatchProcessOptionsDlg(const std::string& firstFile, CWnd* parent = nullptr);

    // The chosen folder when there is no first file or in folder mode 1, else the first file's folder
    // joined with the batch output sub-folder.
    std::string GetOutputFolder() const;
    // Empty for format 0 (and any index outside 0..4), else the format's name in lower case.
    std::string GetOutputExtension() const;

    // The run-wide choices (start at 0, not saved).
    static int folderMode;
    static int formatIndex;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;
    const MessageMap* GetMessageMap() const override;
    void UpdateControls();

    CStatic qualityNumber;
    CSliderCtrl qualitySlider;
    CComboBox formatList;
    CButton browseButton;
    CStatic chosenFolderLabel;
    CStatic subfolderLabel;
    CButton subfolderRadio;
    CButton chosenFolderRadio;
    std::string firstFile;

private:
    void OnSubfolderRadio();
    void OnChosenFolderRadio();
    void OnFormatChanged();
    void OnBrowse();
};
