// CFrameLineDlg: a frame line drawn into the picture, with its width, distance from the edges, corner
// radius, opacity, colour and dash pattern, previewed on the editor's view. Every value is kept in the
// settings as soon as it changes; the editor draws the line after OK.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/ImageCombo.h"
#include "editor/MarginsDlg.h"

// The six values. The colour is a plain colour value (0x00BBGGRR); the pattern an index of the dash styles
// the view's drawing tools use (imageview/ViewDrawing.h).
struct FrameLineValues {
    static constexpr int kMinWidth = 1, kMaxWidth = 32;
    static constexpr int kMaxDistance = 255;
    static constexpr int kMaxCorner = 255;
    static constexpr int kMinOpacity = 64, kMaxOpacity = 255;

    int width = 1;
    int distance = 0;
    int corner = 0;
    int opacity = 255;
    COLORREF colour = RGB(0, 0, 0);
    int pattern = 0;

    // The colour for drawing: the opacity as alpha, then red, green and blue (0xAARRGGBB).
    std::uint32_t GetArgb() const;
    FrameLineValues Clamped() const;
    bool operator==(const FrameLineValues&) const = default;
};

class CFrameLineDlg : public CDialog {
public:
    static constexpr UINT IDD = 328;
    enum : int {
        kWidthId = 1260,
        kWidthSpinId = 1503,
        kDistanceId = 1262,
        kDistanceSpinId = 1507,
        kCornerId = 1183,
        kCornerSpinId = 1518,
        kOpacityId = 1253,
        kColourId = 1635,
        kPatternId = 1022,
        kWidthLabelId = 1977,
        kDistanceLabelId = 1614,
        kCornerLabelId = 1978,
        kOpacityLabelId = 1616,
        kColourLabelId = 1979,
        kPatternLabelId = 1615,
    };

    // `view` null: no preview. The values start from the settings.
    CFrameLineDlg(CImageView* view, int x, int y, CWnd* parent = nullptr);

    const FrameLineValues& GetValues() const { return values; }
    // The chosen pattern's dash and gap lengths in line widths, and their count (0: a solid line).
    const float* GetPattern() const { return pattern.empty() ? nullptr : pattern.data(); }
    int GetPatternLength() const { return static_cast<int>(pattern.size()); }
    // The dash and gap lengths of dash style `index`; empty for the solid line.
    static std::vector<float> DashPattern(int index);
    // The last preview (empty without a view, or when it failed), for the commit.
    CImageBuffer& GetResult() { return preview.Result(); }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    const MessageMap* GetMessageMap() const override;

    // Members, in the order of construction.
    CEdit widthEdit, distanceEdit, cornerEdit;
    CSpinButtonCtrl widthSpin, distanceSpin, cornerSpin;
    CSliderCtrl opacitySlider;
    CColorButton colourButton;
    CImageCombo patternList;

protected:
    void OnDestroy() override;

private:
    void FillPatternList();
    void UpdatePreview();
    void Changed();
    void OnNumberEdited(UINT id);
    void OnPatternSelected();
    LRESULT OnColourChanged(WPARAM id, LPARAM);

    FrameLineValues values;
    std::vector<float> pattern;
    int x;
    int y;
    CViewPreview preview;
};
