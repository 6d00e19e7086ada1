// The slider-and-choice filters of the filter menu, each previewed on the view at once on every change:
// CFilter41Dlg (270: frosted glass, two sizes and a direction), CFilter45Dlg (335: line engraving, a size and
// a direction), CFilter46Dlg (271: glowing edges, two values and a neon box), CFilter59Dlg (276: soft glow, a
// radius and a blend) and CEffectListDlg (401: the quick looks as one list of 18 entries).
#pragma once

#include "effects/ImageToolDlg.h"
#include "platform/window/ControlsCombo.h"
#include "platform/window/ControlsRange.h"

class CImageView;

namespace choice {

// The direction choice (0 both, 1 horizontal, 2 vertical) as the operation's flags; any other choice reads
// as 2.
struct Flags {
    int a = 1;
    int b = 1;
};
Flags FlagsOfChoice(int choice);

// Entry e of the quick-look list is row e / 3 (the look) and column e mod 3 (light, medium, strong).
struct ListEntry {
    int row = 0;
    int column = 0;
};
ListEntry EntryOfIndex(int index);
constexpr int kListRows = 6;
constexpr int kListColumns = 3;
constexpr int kListEntries = kListRows * kListColumns;
constexpr int kDefaultListIndex = 16;
// The operation's row parameter of each row: the groups of the menu's quick looks.
int RowParameter(int row);

}  // namespace choice

// Frosted glass: value 1 the grain, value 2 the distance (1 leaves the picture), a direction.
class CFilter41Dlg : public CImageToolDlg {
public:
    static constexpr UINT IDD = 270;
    enum : int {
        kChoiceId = 1199,
        kValue2TextId = 1194,
        kSlider2Id = 1197,
        kValue1TextId = 1191,
        kSlider1Id = 1186,
        kLabel1Id = 1956,
        kLabel2Id = 1957,
        kChoiceLabelId = 1951,
    };
    static constexpr int kLow = 1;
    static constexpr int kHigh = 12;
    static constexpr int kDefault = 5;

    CFilter41Dlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    // The opener commits only when the distance is above 1.
    bool HasEffect() override { return value2 > 1; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    const MessageMap* GetMessageMap() const override;

    // Read by the opener after IDOK: Filter41(value1, value2, a, b).
    int value1 = kDefault;
    int value2 = kDefault;
    int a = 1;
    int b = 1;
    CButton previewBox;
    CComboBox choiceBox;
    CEdit value2Text;
    CSliderCtrl slider2;
    CEdit value1Text;
    CSliderCtrl slider1;

protected:
    CButton* GetPreviewBox() override { return &previewBox; }

private:
    void ReadValues();
    void UpdatePreview();
    void OnChoiceChanged() { UpdatePreview(); }
    void OnPreviewBoxClicked() { OnPreviewClicked(); }
};

// Line engraving: the line spacing (1 leaves the picture) and a direction (both cross-hatches).
class CFilter45Dlg : public CImageToolDlg {
public:
    static constexpr UINT IDD = 335;
    enum : int {
        kChoiceId = 1199,
        kValueTextId = 1194,
        kSliderId = 1197,
        kLabelId = 1957,
        kChoiceLabelId = 1951
    };
    static constexpr int kLow = 1;
    static constexpr int kHigh = 12;
    static constexpr int kDefault = 5;

    CFilter45Dlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    bool HasEffect() override { return value > 1; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    const MessageMap* GetMessageMap() const override;

    // Read by the opener after IDOK: Filter45(value, a, b).
    int value = kDefault;
    int a = 1;
    int b = 1;
    CButton previewBox;
    CComboBox choiceBox;
    CEdit valueText;
    CSliderCtrl slider;

protected:
    CButton* GetPreviewBox() override { return &previewBox; }

private:
    void ReadValues();
    void UpdatePreview();
    void OnChoiceChanged() { UpdatePreview(); }
    void OnPreviewBoxClicked() { OnPreviewClicked(); }
};

// Glowing edges: value 1 the line width, value 2 the strength, the neon box (lit lines on black). The
// operation's mode is always 2 (lines in the picture's colours).
class CFilter46Dlg : public CImageToolDlg {
public:
    static constexpr UINT IDD = 271;
    enum : int {
        kNeonId = 1533,
        kValue2TextId = 1669,
        kValue1TextId = 1666,
        kSlider2Id = 1667,
        kSlider1Id = 1665,
        kLabel1Id = 1958,
        kLabel2Id = 1959,
    };
    static constexpr int kLow1 = 2, kHigh1 = 8, kDefault1 = 3;
    static constexpr int kLow2 = 1, kHigh2 = 5, kDefault2 = 4;
    static constexpr int kMode = 2;

    CFilter46Dlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    const MessageMap* GetMessageMap() const override;

    bool flag = false;
    int value1 = kDefault1;
    int value2 = kDefault2;
    CButton neonBox;
    CButton previewBox;
    CEdit value2Text;
    CEdit value1Text;
    CSliderCtrl slider2;
    CSliderCtrl slider1;

protected:
    CButton* GetPreviewBox() override { return &previewBox; }

private:
    void ReadValues();
    void UpdatePreview();
    void OnNeonClicked();
    void OnPreviewBoxClicked() { OnPreviewClicked(); }
};

// Soft glow: the radius and the blend (0 screen, 1 overlay).
class CFilter59Dlg : public CImageToolDlg {
public:
    static constexpr UINT IDD = 276;
    enum : int {
        kValueTextId = 1221,
        kSliderId = 1219,
        kChoiceId = 1199,
        kLabelId = 1965,
        kChoiceLabelId = 1951
    };
    static constexpr int kLow = 2;
    static constexpr int kHigh = 40;
    static constexpr int kDefault = 20;

    CFilter59Dlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnDestroy() override;
    const MessageMap* GetMessageMap() const override;

    // Read by the opener after IDOK: Filter59(value, choice == 1).
    int value = kDefault;
    int choice = 0;
    CButton previewBox;
    CEdit valueText;
    CSliderCtrl slider;
    CComboBox choiceBox;

protected:
    CButton* GetPreviewBox() override { return &previewBox; }

private:
    void ReadValues();
    void UpdatePreview();
    void OnChoiceChanged() { UpdatePreview(); }
    void OnPreviewBoxClicked() { OnPreviewClicked(); }
};

// The quick looks: 6 looks by 3 strengths; the selection is remembered in the settings on OK.
class CEffectListDlg : public CImageToolDlg {
public:
    static constexpr UINT IDD = 401;
    enum : int { kListId = 2022 };

    CEffectListDlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    const MessageMap* GetMessageMap() const override;

    // Read by the opener after IDOK: ApplyPreset(variant, parameter).
    int variant = 0;
    int parameter = 0;
    CListBox list;
    CButton previewBox;

protected:
    CButton* GetPreviewBox() override { return &previewBox; }

private:
    void UpdatePreview();
    void OnSelectionChanged() { UpdatePreview(); }
    void OnPreviewBoxClicked() { OnPreviewClicked(); }
};
