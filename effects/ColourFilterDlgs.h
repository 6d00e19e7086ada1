// The colour-button filters of the filter menu, each keeping its values in the settings: CFilter70Dlg (400:
// toned print), CFilter55Dlg (402: graduated filter), CFilter8Dlg (355: colour layer in a blend mode) and
// CFilter56Dlg (344: tile mosaic, a plain dialog with its own copy of the picture).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "controls/TypingDelay.h"
#include "effects/ImageToolDlg.h"
#include "platform/window/ControlsCombo.h"
#include "platform/window/ControlsRange.h"
#include "services/ColorButton.h"

class CImageView;

namespace colour {

// P: a stored float times P is a slider position.
constexpr double kPercentScale = 100.0;
// Round(x * P) held to low..high.
int PositionOf(double x, int low, int high);

// Filter 8's list shows the modes in the order 1, 0, 2, 3; a stored mode outside 0..3 reads as 2.
int ModeOfListIndex(int index);
int ListIndexOfMode(int mode);
int StoredMode(int mode);
constexpr int kDefaultMode8 = 2;
// Its amount, held at open to kAmountLow..kAmountHigh (the slider's ends).
constexpr float kAmountLow = 0.05f;
constexpr float kAmountHigh = 1.80f;
float ClampAmount8(float amount);

}  // namespace colour

// The part the toned-print and graduated-filter dialogs share: sliders with an edit box each whose typed
// value (a position, rounded and held to the slider's range) is taken 800 ms after the last key, or at OK.
class CTypedSliderDlg : public CImageToolDlg {
public:
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kTypingDelay = CTypingDelay::kDelay;

    CTypedSliderDlg(CImageView* view, int left, int top, const DialogTemplate& dialogTemplate, CWnd* parent);

    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    bool IsEditPending() const { return typingDelay.IsPending(); }

    CTypingDelay typingDelay{this, kTimerId, kTypingDelay};

protected:
    struct Row {
        CSliderCtrl* slider;
        CEdit* edit;
        int low;
        int high;
        int* position;
    };
    // The rows in the order their edits are taken; set by the derived dialog's constructor.
    void SetRows(std::initializer_list<Row> rows);
    virtual void UpdatePreview() = 0;
    // The positions from the sliders; each edit box without the keyboard focus shows its position.
    void ReadValues();
    // The typed position of a row's edit box.
    int Candidate(const Row& row) const;
    // An edit box changed: only while it has the focus, a new position (re)starts the delay.
    void OnEditChanged(int id);
    // The slider messages of the rows: moving reads, releasing previews. False for other scroll bars.
    bool HandleScroll(UINT code, CScrollBar* bar);
    // The delay's end: every typed position that differs is taken, then one preview.
    void TakeTypedValues();

private:
    std::vector<Row> rows_;
};

// Toned print: value 1 the tone (10..100), value 2 the contrast (100..200), value 3 the brightness (-50..50),
// each a position of the float times P, and the colour; all kept in the settings on OK.
class CFilter70Dlg : public CTypedSliderDlg {
public:
    static constexpr UINT IDD = 400;
    enum : int {
        kSlider1Id = 1782,
        kSlider2Id = 2015,
        kEdit1Id = 1842,
        kEdit2Id = 2016,
        kColorId = 1170,
        kDefaultsId = 1685,
        kSlider3Id = 2017,
        kEdit3Id = 2018,
        kLabel1Id = 1790,
        kLabel2Id = 2014,
        kLabel3Id = 2021,
        kColourLabelId = 2019,
    };
    static constexpr int kLow1 = 10, kHigh1 = 100;
    static constexpr int kLow2 = 100, kHigh2 = 200;
    static constexpr int kLow3 = -50, kHigh3 = 50;
    static constexpr int kDefault1 = 50, kDefault2 = 120, kDefault3 = 0;
    static constexpr COLORREF kDefaultColour = RGB(255, 255, 255);

    CFilter70Dlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    static int Position1(double x) { return colour::PositionOf(x, kLow1, kHigh1); }
    static int Position2(double x) { return colour::PositionOf(x, kLow2, kHigh2); }
    static int Position3(double x) { return colour::PositionOf(x, kLow3, kHigh3); }

    // Read by the opener after IDOK.
    float GetValue1() const { return float(position1 / colour::kPercentScale); }
    float GetValue2() const { return float(position2 / colour::kPercentScale); }
    float GetValue3() const { return float(position3 / colour::kPercentScale); }
    std::uint32_t GetColorArgb() const;

    // Positions, held to their ranges; nothing happens when they and the colour are the current ones.
    void SetValues(int first, int second, int third, COLORREF colour);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    const MessageMap* GetMessageMap() const override;

    int position1 = kDefault1;
    int position2 = kDefault2;
    int position3 = kDefault3;
    COLORREF colourValue = kDefaultColour;
    CSliderCtrl slider1;
    CSliderCtrl slider2;
    CEdit edit1;
    CEdit edit2;
    CColorButton colourButton;
    CButton defaultsButton;
    CSliderCtrl slider3;
    CEdit edit3;

protected:
    void UpdatePreview() override;

private:
    void OnDefaults();
    void OnEdit1Changed() { OnEditChanged(kEdit1Id); }
    void OnEdit2Changed() { OnEditChanged(kEdit2Id); }
    void OnEdit3Changed() { OnEditChanged(kEdit3Id); }
    LRESULT OnColourChanged(WPARAM id, LPARAM);
};

// Graduated filter: the mode (0 from the top, 1 from the left), the amount (-99..99 hundredths; the sign
// picks the edge) and the colour; kept in the settings on OK.
class CFilter55Dlg : public CTypedSliderDlg {
public:
    static constexpr UINT IDD = 402;
    enum : int {
        kModeId = 2022,
        kSliderId = 2017,
        kEditId = 2018,
        kColorId = 1170,
        kLabelId = 2021,
        kColourLabelId = 2019,
        kModeLabelId = 2023
    };
    static constexpr int kLow = -99, kHigh = 99;

    CFilter55Dlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    static int AmountPosition(double amount) { return colour::PositionOf(amount, kLow, kHigh); }

    // The opener commits only when the amount is not 0.
    bool HasEffect() override { return position != 0; }
    // Read by the opener after IDOK; `position` is the amount as an int.
    int GetMode() const { return mode; }
    float GetAmount() const { return float(position / colour::kPercentScale); }
    std::uint32_t GetColorArgb() const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnDestroy() override;
    const MessageMap* GetMessageMap() const override;

    int mode = 0;
    int position = 0;
    COLORREF colourValue = RGB(255, 255, 255);
    CComboBox modeList;
    CSliderCtrl slider;
    CEdit edit;
    CColorButton colourButton;

protected:
    void UpdatePreview() override;

private:
    void OnModeChanged() { UpdatePreview(); }
    void OnEditChangedHere() { OnEditChanged(kEditId); }
    LRESULT OnColourChanged(WPARAM id, LPARAM);
};

// Colour layer: the blend mode (the list shows modes 1, 0, 2, 3), the amount (5..180 hundredths), the edge
// width (0..1024 pixels, 0 the whole picture) and the colour. Mode, amount and colour are kept in the
// settings as soon as they change; the width starts at 0 at every opening.
class CFilter8Dlg : public CImageToolDlg {
public:
    static constexpr UINT IDD = 355;
    enum : int {
        kModeId = 2020,
        kSliderId = 1226,
        kValueTextId = 1775,
        kColorId = 1170,
        kCountId = 1796,
        kCountSpinId = 1797,
        kAmountLabelId = 1949,
        kCountLabelId = 1950,
        kModeLabelId = 1948,
        kColourLabelId = 1947,
    };
    static constexpr int kLow = 5, kHigh = 180;
    static constexpr int kCountLow = 0, kCountHigh = 1024;

    CFilter8Dlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    // Read by the opener after IDOK: Filter8(GetMode(), GetColorArgb(), GetAmount(), count).
    int GetMode() const { return mode; }
    float GetAmount() const { return amount; }
    std::uint32_t GetColorArgb() const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    // The width's arrows.
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    const MessageMap* GetMessageMap() const override;

    int mode = colour::kDefaultMode8;
    float amount = 1.0f;
    int count = 0;
    COLORREF colourValue = RGB(255, 255, 255);
    CComboBox modeList;
    CSliderCtrl slider;
    CStatic valueText;
    CColorButton colourButton;
    CEdit countEdit;
    CSpinButtonCtrl countSpin;
    CButton previewBox;

protected:
    CButton* GetPreviewBox() override { return &previewBox; }

private:
    void ReadAmount();
    void UpdatePreview();
    void OnModeChanged();
    void OnCountChanged();
    void TakeCount();
    // The box shows the width taken once it loses the focus, so its arrows step from there.
    void OnCountLeft();
    void OnPreviewBoxClicked() { OnPreviewClicked(); }
    LRESULT OnColourChanged(WPARAM id, LPARAM);
};

// Tile mosaic, a plain dialog: it keeps its own copy of the view's picture, previews on copies of it and,
// when its window goes, gives the view that copy back and keeps the last preview as its own picture (the
// result the opener commits). Every value is kept in the settings as soon as it changes.
class CFilter56Dlg : public CDialog {
public:
    static constexpr UINT IDD = 344;
    enum : int {
        kEdit1Id = 1193,
        kSpin1Id = 1511,
        kEdit2Id = 1189,
        kSpin2Id = 1508,
        kEdit3Id = 1196,
        kSpin3Id = 1514,
        kEdit4Id = 1183,
        kSpin4Id = 1518,
        kColorId = 1501,
        kChoiceId = 1438,
        kLabel1Id = 1961,
        kLabel2Id = 1962,
        kLabel3Id = 1964,
        kLabel4Id = 1963,
        kLabel5Id = 1616,
    };
    static constexpr int kLow12 = 1, kHigh12 = 16;
    static constexpr int kLow3 = 1, kHigh3 = 32;
    static constexpr int kLow4 = 0, kHigh4 = 64;
    static constexpr int kChoices = 3;

    CFilter56Dlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    // The colour as an opaque 0xFFRRGGBB.
    std::uint32_t GetColorArgb() const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnDestroy() override;
    const MessageMap* GetMessageMap() const override;

    int requestedLeft = 0;
    int requestedTop = 0;
    CImageView* ownerView = nullptr;
    // The picture when the dialog opened; after it closes, the last preview.
    CImageBuffer ownImage;
    // Read by the opener after IDOK: Filter56(value2, value1, value3, value4, GetColorArgb(), choice).
    int value1 = 4;
    int value2 = 4;
    int value3 = 8;
    int value4 = 16;
    COLORREF colourValue = RGB(255, 255, 255);
    int choice = 0;
    CEdit edit1, edit2, edit3, edit4;
    CSpinButtonCtrl spin1, spin2, spin3, spin4;
    CColorButton colourButton;
    CComboBox choiceList;

private:
    void UpdatePreview();
    // A value box changed, by typing or by its arrows.
    void OnValueChanged(int id);
    // A box that lost the focus shows the value taken.
    void OnValueLeft(int id);
    void OnEdit1Changed() { OnValueChanged(kEdit1Id); }
    void OnEdit2Changed() { OnValueChanged(kEdit2Id); }
    void OnEdit3Changed() { OnValueChanged(kEdit3Id); }
    void OnEdit4Changed() { OnValueChanged(kEdit4Id); }
    void OnEdit1Left() { OnValueLeft(kEdit1Id); }
    void OnEdit2Left() { OnValueLeft(kEdit2Id); }
    void OnEdit3Left() { OnValueLeft(kEdit3Id); }
    void OnEdit4Left() { OnValueLeft(kEdit4Id); }
    void OnChoiceChanged();
    LRESULT OnColourChanged(WPARAM id, LPARAM);

    bool initialising_ = false;
};
