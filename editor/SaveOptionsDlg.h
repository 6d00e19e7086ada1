// CSaveOptionsDlg: the save options of the editor (follow the saved file, keep metadata, keep file times,
// a resolution to write, a fixed JPEG quality) and three ways out: over the document's file (exit mode 0),
// under a new name (1) or into the output folder (2), which can be changed here.
#pragma once

#include <string>

#include "platform/window/Controls.h"
#include "platform/window/ControlsCombo.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"

class CSaveOptionsDlg : public CDialog {
public:
    static constexpr UINT IDD = 361;
    enum : int {
        kInPlaceId = 1313,
        kInPlaceLabelId = 1809,
        kFolderLabelId = 1813,
        kFileLabelId = 1814,
        kFolderTextId = 1598,
        kFileTextId = 1812,
        kOutputId = 1808,
        kOutputLabelId = 1811,
        kOutputBrowseId = 1450,
        kOutputFolderTextId = 1448,
        kOutputFileLabelId = 1815,
        kOutputFileTextId = 1816,
        kSaveAsId = 1807,
        kSaveAsLabelId = 1810,
        kSaveAsNoteId = 1910,
        kOption1Id = 2010,
        kKeepMetadataId = 1892,
        kKeepTimesId = 1893,
        kResolutionOnId = 1895,
        kFixedQualityId = 1896,
        kDefaultsId = 2011,
        kResolutionId = 2030,
        kQualityTextId = 1740,
        kQualityId = 1137,
    };
    static constexpr int kMinQuality = 70;
    static constexpr int kMaxQuality = 100;

    CSaveOptionsDlg(const std::string& path, bool inPlaceAllowed, bool hasFile, int currentResolution,
                    CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;  // the slider is the only scroller
    const MessageMap* GetMessageMap() const override;

    // Read after DoModal returned IDOK.
    int exitMode = 0;
    int chosenResolution = -1;

    CComboBox resolutionCombo;
    CSliderCtrl qualitySlider;

private:
    void Accept(int mode);
    void OnInPlace();
    void OnSaveAs();
    void OnOutput();
    void OnBrowse();
    void OnResolutionOn();
    void OnFixedQuality();
    void OnDefaults();
    void UpdateQualityText();
    bool Checked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }

    std::string path;
    bool inPlaceAllowed;
    bool hasFile;
    int currentResolution;
};
