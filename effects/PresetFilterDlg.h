// CPresetFilterDlg (template 359): eighteen preset filters, each with at most one value, limited to a region
// of the picture. CThumbnailToolDlg is the machinery it shares with the channel and centre-weighted
// dialogs: every change previews on a thumbnail inside the dialog, and OK computes the full-size picture
// once as a background job from values taken on the user-interface thread; the dialog ends with IDOK when
// that job is done, never while it writes the result.
#pragma once

#include <atomic>

#include "common/ToolScales.h"
#include "controls/EventListener.h"
#include "controls/PictureCtrl.h"
#include "controls/TabBarCtrl.h"
#include "effects/ImageToolDlg.h"
#include "platform/window/ControlsCombo.h"
#include "platform/window/ControlsRange.h"

// ---- The region mask

// Where a filtered picture is laid into the source: a BlendRegion shape around a centre (fractions of the
// picture) with the two mask values; invert lays the source into the filtered picture instead.
struct RegionValues {
    int shape = 2;
    float centreX = kCentre;
    float centreY = kCentre;
    float a = 0.3f;
    float b = kCentre;
    bool invert = false;
};

// out = source with filtered blended in through the region (invert: filtered with source blended in).
bool BlendThroughRegion(const CImageBuffer& source, const CImageBuffer& filtered, const RegionValues& region,
                        CImageBuffer& out);

// The shape tabs: caption key, tab name and BlendRegion shape. Shapes 0 and 1 use only mask value B.
struct ShapeRow {
    const char* key;
    const char* name;
    int shape;
};
inline constexpr ShapeRow kShapeRows[] = {
    {"Effects.Region.Circle", "circle", 2},  {"Effects.Region.Ellipse", "ellipse", 3},
    {"Effects.Region.Rectangle", "rectangle", 4}, {"Effects.Region.Top", "top", 0},
    {"Effects.Region.Left", "left", 1},
};
inline bool ShapeUsesA(int shape) {
    return shape != 0 && shape != 1;
}

// A size-like value on the thumbnail: the range's lower end kept, the rest scaled by r.
int ScaleFromLow(int value, int low, float r);

// ---- The thumbnail preview with a final job

class CThumbnailToolDlg : public CImageToolDlg, public IEventListener, public IImageJob {
public:
    static constexpr int kPictureId = 1783;
    static constexpr int kTabsId = 1786;

    CThumbnailToolDlg(CImageView* view, int left, int top, const DialogTemplate& dialogTemplate, CWnd* parent);
    ~CThumbnailToolDlg() override;

    // The thumbnail's scale against the source: max(1, small width) / max(1, source width).
    float ThumbnailScale() const;

    // OK: when HasEffect, the values are taken (TakeJobValues), everything is disabled behind the progress
    // window and the job starts; the dialog ends when it is done. Otherwise the dialog stays open.
    void OnOK() override;
    // Ignored while the final job runs: the result is still being written.
    void OnCancel() override;
    // Worker thread: ComputeFullSize on the values taken, nothing else.
    void Execute() final;
    bool IsJobRunning() const { return jobStarted_; }

    void OnEvent(CWnd* sender, const std::string& event, const std::string& argument) override;
    const MessageMap* GetMessageMap() const override;

    CPictureCtrl picture;
    CTabBarCtrl tabBar;
    CButton previewBox;
    // Full size: the picture after the filter, before the region blend. The small ones: the picture
    // control's copy of the source, after the filter, and after the blend (what the control shows).
    CImageBuffer stageImage;
    CImageBuffer smallSource;
    CImageBuffer smallFiltered;
    CImageBuffer smallResult;
    RegionValues region;

protected:
    CButton* GetPreviewBox() override { return &previewBox; }
    // The picture control with the source on the default texture and its marker at the region's centre;
    // the small source becomes its display copy.
    void SetUpPicture();
    // The tabs of kShapeRows, the first selected; the region takes its shape.
    void AddShapeTabs();
    // The small result (preview box ticked) or the small source on the picture control.
    void ShowThumbnail();
    // The region blend of the small images onto the picture control (false full: thumbnail only).
    void BlendSmall();

    // UI thread, at OK: copy into members of the dialog's own what ComputeFullSize needs.
    virtual void TakeJobValues() = 0;
    // Worker thread: stageImage and resultImage from sourceImage and the values taken; false on failure.
    virtual bool ComputeFullSize() = 0;
    // A tab was chosen (its index on the tab bar: a row of kShapeRows for the region), the marker moved.
    virtual void OnTabChosen(int index) = 0;
    virtual void OnCentreMoved() = 0;

private:
    LRESULT OnJobDone(WPARAM failed, LPARAM);
    void OnPreviewBoxClicked();

    bool jobStarted_ = false;
    std::atomic<bool> computeFailed_{false};
};

// ---- The preset filter

namespace presetfilter {

enum class ValueText { None, Tenths, TimesTen, Percent, Plain };

struct PresetRow {
    const char* key;  // the list's text
    int low, high, defaultValue;
    ValueText text;
};
inline constexpr int kPresetCount = 16;
extern const PresetRow kPresets[kPresetCount];

inline bool HasValue(int index) {
    return index < 2 || index > 4;
}
// Preset 0's value for a picture: 30 up to 1024 pixels on the longer side, one more for each 50 beyond,
// at most 80; 0 for an empty picture (the table's default stays).
int SizeRuleValue(int width, int height);
// The value preset `index` runs with on a picture at thumbnail scale r (1 for the full size).
float OperationValue(int index, int value, float r);
// Runs preset `index` with `value` on the picture at thumbnail scale r.
bool ApplyPreset(CImageBuffer& image, int index, int value, float r);
// The value text of the preset's slider.
std::string FormatValue(int index, int value);
// The factor of preset 1's detail.
inline constexpr float kDetailAmount = 1.5f;
// Mask value A at open: the region's size.
inline constexpr float kMaskA = 0.3f;

}  // namespace presetfilter

class CPresetFilterDlg : public CThumbnailToolDlg {
public:
    static constexpr UINT IDD = 359;
    enum : int {
        kValueLabelId = 1789, kValueTextId = 1788, kValueSliderId = 1223,
        kInvertId = 1710, kListId = 1792,
        kMaskATextId = 1345, kMaskALabelId = 1790, kMaskBTextId = 1781, kMaskBSliderId = 1780,
        kMaskBLabelId = 1791, kMaskASliderId = 1782,
        kHintId = 1911,
    };

    CPresetFilterDlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    const MessageMap* GetMessageMap() const override;

    int presetIndex = 0;
    int currentValue = 0;
    int presetValues[presetfilter::kPresetCount] = {};

    CStatic valueLabel, valueText;
    CSliderCtrl valueSlider;
    CButton invertBox;
    CListBox presetList;
    CStatic maskAText, maskALabel, maskBText, maskBLabel;
    CSliderCtrl maskBSlider, maskASlider;

protected:
    void TakeJobValues() override;
    bool ComputeFullSize() override;
    void OnTabChosen(int index) override;
    void OnCentreMoved() override;

private:
    void UpdateEnabling();
    void ReadPresetValue();
    void ReadMaskValues();
    void ApplyPreset();
    void ApplyMask();
    void OnListChanged();
    void OnInvertClicked();

    // What the final job runs with, taken at OK.
    int jobIndex_ = 0;
    int jobValue_ = 0;
    RegionValues jobRegion_;
};
