// CMarginsDlg: margins around the picture, one width for all sides or four, with a line of its own colour
// and rounded corners, previewed on the editor's view. The editor commits the values after OK; the batch
// editor edits its margins step with the same dialog through GetValues and SetValues, without a view and
// without touching the settings.
//
// CViewPreview is the preview the decoration dialogs share (margins, plain margins, frame line).
#pragma once

#include <cstdint>

#include "imageview/ImageView.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/Controls.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"
#include "services/ColorButton.h"

class CAppSettings;

// A dialog's preview on the view: a copy of the view's picture taken when the dialog is made, changed
// copies shown while it runs, and the copy given back when its window goes. The last preview stays as the
// result, which the caller commits with the dialog's values.
class CViewPreview {
public:
    explicit CViewPreview(CImageView* view);
    bool HasView() const { return view != nullptr; }
    const CImageBuffer& Source() const { return source; }
    // Shows `preview` on the view; an empty one (a failed preview) shows the source and keeps no result.
    void Show(CImageBuffer&& preview);
    // The view gets the source back; once only.
    void Restore();
    CImageBuffer& Result() { return result; }

private:
    CImageView* view = nullptr;
    CImageBuffer source;
    CImageBuffer result;
    bool shown = false;
};

// The ten values of the margins dialog. Colours are plain colour values (0x00BBGGRR).
struct MarginValues {
    static constexpr int kMaxWidth = 255;
    static constexpr int kMaxRadius = 127;

    COLORREF colour1 = RGB(255, 255, 255);  // the margins
    int lineWidth = 0;                      // 0 .. kMaxWidth
    bool sameForAll = true;
    int single = 0;  // each margin 0 .. kMaxWidth
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int radius = 0;                   // 0 .. kMaxRadius
    COLORREF colour2 = RGB(0, 0, 0);  // the line

    // The margins as they apply: the single width four times with sameForAll, else the four sides.
    RECT GetMargins() const;
    // A line, a margin or a rounded corner.
    bool HasEffect() const;
    // Every number within its range.
    MarginValues Clamped() const;
    bool operator==(const MarginValues&) const = default;
};

class CMarginsDlg : public CDialog {
public:
    static constexpr UINT IDD = 301;
    enum : int {
        kLineWidthId = 1183,
        kLineWidthSpinId = 1518,
        kSameForAllId = 1516,
        kSingleId = 1489,
        kSingleSpinId = 1496,
        kTopId = 1493,
        kTopSpinId = 1498,
        kBottomId = 1499,
        kBottomSpinId = 1502,
        kLeftId = 1506,
        kLeftSpinId = 1509,
        kRightId = 1512,
        kRightSpinId = 1515,
        kRadiusId = 1719,
        kRadiusSpinId = 1720,
        kColour1Id = 1517,
        kColour2Id = 1721,
        kMarginsLabelId = 1968,
        kSingleLabelId = 1969,
        kColour1LabelId = 1950,
        kLineWidthLabelId = 1616,
        kLineLabelId = 1970,
        kColour2LabelId = 1971,
        kRadiusLabelId = 1972,
        kTopLabelId = 1973,
        kBottomLabelId = 1974,
        kLeftLabelId = 1975,
        kRightLabelId = 1976,
    };

    // `view` null: no preview (the batch editor). With `storeInSettings` every change is written to the
    // settings at once; the values always start from the settings.
    CMarginsDlg(CImageView* view, int x, int y, bool storeInSettings, CWnd* parent = nullptr);

    MarginValues GetValues() const { return values; }
    // Clamps the values; an open dialog shows them and previews.
    void SetValues(const MarginValues& newValues);
    RECT GetMargins() const { return values.GetMargins(); }
    bool HasEffect() const { return values.HasEffect(); }
    // The last preview (empty without a view, or when it failed), for the commit.
    CImageBuffer& GetResult() { return preview.Result(); }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap* GetMessageMap() const override;

    // Members, in the order of construction.
    CEdit lineWidthEdit, singleEdit, topEdit, bottomEdit, leftEdit, rightEdit, radiusEdit;
    CSpinButtonCtrl lineWidthSpin, singleSpin, topSpin, bottomSpin, leftSpin, rightSpin, radiusSpin;
    CButton sameForAllCheck;
    CColorButton colour1Button, colour2Button;

protected:
    // The plain-margins dialog: margins and one colour, its own template and settings.
    enum class Kind { Full, Plain };
    CMarginsDlg(const DialogTemplate& dialogTemplate, Kind kind, CImageView* view, int x, int y,
                bool storeInSettings, CWnd* parent);
    void OnDestroy() override;

private:
    void LoadSettings();
    void StoreSettings() const;
    void ShowValues();
    void UpdateEnabling();
    void UpdatePreview();
    // A number edit changed: its number within the range becomes the value; the text stays as typed.
    void OnNumberEdited(UINT id);
    void OnSameForAllClicked();
    LRESULT OnColourChanged(WPARAM id, LPARAM);
    void Changed();

    Kind kind;
    MarginValues values;
    bool storeInSettings;
    int x;
    int y;
    CViewPreview preview;
};
