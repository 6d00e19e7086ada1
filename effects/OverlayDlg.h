// COverlayImageDlg (template 363, filter command 72): one of the overlay pictures laid over the photo, in one
// of three colour modes (0 as it is, 1 sepia, 2 cyanotype), previewed on the view. The toned copies of the
// source are made once per dialog, the chosen overlay is loaded when first needed; nothing is remembered
// between openings. After IDOK the opener commits `resultImage`.
#pragma once

#include <string>
#include <vector>

#include "effects/ImageToolDlg.h"
#include "platform/window/ControlsCombo.h"

class COverlayImageDlg : public CImageToolDlg {
public:
    static constexpr UINT IDD = 363;
    enum : int {
        kMode2Id = 1822,
        kMode1Id = 1821,
        kMode0Id = 1820,
        kListId = 1817,
        kListLabelId = 1320,
        kModeGroupId = 1819,
    };

    COverlayImageDlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap* GetMessageMap() const override;

    // The result for the current mode and overlay, shown on the view.
    void UpdatePreview();

    CButton mode2Radio, mode1Radio, mode0Radio;
    CButton previewBox;
    CListBox overlayList;
    CImageBuffer overlayImage;
    CImageBuffer tone1Cache;
    CImageBuffer tone2Cache;
    std::vector<std::string> overlayPaths;
    int mode = 2;
    int selection = 0;

protected:
    CButton* GetPreviewBox() override { return &previewBox; }

private:
    void OnListSelChange();
    void OnMode0() { SetMode(0); }
    void OnMode1() { SetMode(1); }
    void OnMode2() { SetMode(2); }
    void SetMode(int value);
    void OnPreviewBoxClicked() { OnPreviewClicked(); }
    // The source as the mode colours it (a cached copy for the two tones).
    const CImageBuffer& Base();
};
