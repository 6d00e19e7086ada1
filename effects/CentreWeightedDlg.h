// CFilter9Dlg (template 368): a look that grows in two rings around a centre picked on the thumbnail: the
// whole picture richer and warmer, then (by mode) a glow or a mist, then a blur, each laid in further out.
// Two sliders drive the six stage parameters through three-point maps. Previewed on a thumbnail, computed
// at full size on OK (CThumbnailToolDlg).
#pragma once

#include "controls/MenuButton.h"
#include "controls/SkinButton.h"
#include "effects/PresetFilterDlg.h"

namespace centreweighted {

// Three-point maps of t in -1..1 (lo <= mid <= hi): mid at 0, lo at -1, hi at 1, linear on each side and
// held to lo..hi; MapInt truncates toward zero first.
int MapInt(int lo, int mid, int hi, float t);
float MapFloat(float lo, float mid, float hi, float t);

inline constexpr float kK1 = 1.0f, kK2 = 4.0f, kK3 = 20.0f;  // the glow's strength, and the blur's top
inline constexpr double kK4 = 1.0, kK5 = 2000000.0;          // the middle blur: one pixel per 2 megapixels
inline constexpr float kK6 = 0.5f;                           // the smallest blur
inline constexpr double kK7 = 1.5;                           // mode 0 blurs this much more
inline constexpr float kK8 = 0.25f, kK9 = 0.55f;             // where the two rings start
inline constexpr char kNamedStep[] = "warm";

struct StageParams {
    int a = 0, b = 0, f = 0, e = 0;  // colour strength, contrast, the glow's level and amount
    float d = 0;                     // the glow's strength
    float r = 0;                     // the outer blur
    int kind = 3, x = 0, y = 0;      // the middle stage's ApplyChannelOp
};
// The parameters for slider positions s1, s2 (-100..100), the mode 0..2 and the source's pixel count.
StageParams ComputeStageParams(int s1, int s2, int mode, long long pixels);

// The three stages and the ringed result from source, at thumbnail scale r (1 full size): the spatial
// values d and r are scaled, the rest not.
bool ComputeStages(const CImageBuffer& source, const StageParams& params, float r, float centreX, float centreY,
                   CImageBuffer& stage0, CImageBuffer& stage1, CImageBuffer& stage2, CImageBuffer& result);

struct ModeRow {
    const char* key;
    const char* name;
    int mode;
};
extern const ModeRow kModes[3];

struct PresetRow {
    const char* text;  // with brace-delimited keys
    int s1, s2;
};
extern const PresetRow kPresets[6];

}  // namespace centreweighted

class CFilter9Dlg : public CThumbnailToolDlg {
public:
    static constexpr UINT IDD = 368;
    enum : int {
        kHelpId = 1464, kPresetsId = 1685,
        kSlider1TextId = 1841, kSlider1Id = 1840, kSlider2TextId = 1670, kSlider2Id = 1021,
        kModeLabelId = 1955, kSlider2LabelId = 1937, kSlider1LabelId = 1909, kHintId = 1911,
    };
    static constexpr char kHelpPageName[] = "centre-weighted";

    CFilter9Dlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    const MessageMap* GetMessageMap() const override;

    int s1 = 0;
    int s2 = 0;
    int mode = 2;
    // How many thumbnails were computed, for the presets' no-op.
    int previewCount = 0;

    CSkinButton helpButton;
    CMenuButton presetsButton;
    CStatic slider1Text, slider2Text;
    CSliderCtrl slider1, slider2;
    CImageBuffer smallStage0, smallStage1, smallStage2;
    CImageBuffer stage1Image, stage2Image;

protected:
    void TakeJobValues() override;
    bool ComputeFullSize() override;
    void OnTabChosen(int index) override;
    void OnCentreMoved() override;

private:
    void ReadSliders();
    void ApplyEffect();
    void ApplyMask();
    void OnPresets();
    void OnHelp();

    centreweighted::StageParams jobParams_;
    float jobCentreX_ = kCentre, jobCentreY_ = kCentre;
};
