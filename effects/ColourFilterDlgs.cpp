// The colour-button filter dialogs: toned print, graduated filter, colour layer and tile mosaic.
#include "effects/ColourFilterDlgs.h"

#include <exception>
#include <string>
#include <vector>

#include "common/AppSettings.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "effects/DialogParts.h"
#include "effects/EffectsText.h"
#include "imageview/ImageView.h"
#include "platform/window/Input.h"

namespace colour {

// Builds and runs four dialogs that each combine filter settings with a colour and preview the
// result in the view. Each makes its template once in code, loads and limits its stored settings,
// then sends control events to UpdatePreview. Two share CTypedSliderDlg, where the sliders are the
// authority: typed numbers are moved into them after a delay, and UpdatePreview reads the
// positions back. Those two write their settings on OK, while the other two write theirs while
// still open. The mosaic dialog keeps its own copy of the picture and exchanges it with the view's
// when its window is destroyed.
int PositionOf(double x, int low, int high) {
    const double scaled = x * kPercentScale;
    // Far beyond the range (or not a number) is held at an end before rounding.
    if (!(scaled >= low))
        return low;
    if (scaled > high)
        return high;
    // The cast to int is defined only because both ends were checked above; an unchecked huge
    // value or a NaN would not fit.
    return Clamp(static_cast<int>(Round(scaled)), low, high);
}

namespace {
// Indexed by list row, holding the mode number: row 0 is mode 1 and row 1 is mode 0. The order has
// to match kModeKeys, which supplies the texts of the same rows.
constexpr int kModeOfIndex[4] = {1, 0, 2, 3};
}  // namespace

// An index outside the four rows, such as the -1 of a list without a selection, gives the default
// mode.
int ModeOfListIndex(int index) {
    return index >= 0 && index < 4 ? kModeOfIndex[index] : kDefaultMode8;
}

// The reverse lookup of ModeOfListIndex: mode 0 is found at row 1, mode 3 at row 3.
int ListIndexOfMode(int mode) {
    for (int i = 0; i < 4; ++i)
        if (kModeOfIndex[i] == mode)
            return i;
    // An unknown mode is looked up again as the default one, so kDefaultMode8 has to stay in
    // kModeOfIndex or this recursion would not end.
    return ListIndexOfMode(kDefaultMode8);
}

// A stored number outside 0..3 becomes the default instead of the nearest mode, because the
// numbers are names of modes and not a scale: 7 does not turn into 3.
int StoredMode(int mode) {
    return mode >= 0 && mode <= 3 ? mode : kDefaultMode8;
}

// The negated comparison is true for a NaN as well, so a stored amount that is not a number ends
// up at kAmountLow.
float ClampAmount8(float amount) {
    if (!(amount >= kAmountLow))
        return kAmountLow;
    return amount > kAmountHigh ? kAmountHigh : amount;
}

}  // namespace colour

namespace {

using dialogparts::AddComboRow;
using dialogparts::AddSliderRow;
using dialogparts::kComboStyle;
using dialogparts::kSliderStyle;
using dialogparts::SetSlider;
using dialogparts::SetStandardTexts;

// ES_NUMBER is not part of this, as it would block a minus sign or a decimal point; the rows that
// take digits only add it themselves.
constexpr DWORD kNumberStyle = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// UDS_SETBUDDYINT lets the arrows write their position into the edit box. UDS_NOTHOUSANDS keeps
// separators out of that text, which is later compared with IntToString. There is no automatic
// buddy, so the dialogs call SetBuddy.
constexpr DWORD kSpinStyle = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
// Follows each row label.
constexpr char kLabelSuffix[] = ":";

// The message number is registered at run time and so cannot be a constant; it is fetched on first
// use and then shared by the message maps below.
const UINT& ColourChangedMessage() {
    static const UINT message = GetColorButtonChangedMessage();
    return message;
}

void SetLabel(CWnd* dialog, int id, const std::string& key) {
    SetWindowTextStr(dialog->GetDlgItem(id), EffectText(key) + kLabelSuffix);
}

// A label and a colour button on one row; returns the next row's top.
int AddColourRow(DialogTemplate& t, int labelId, int colourId, int y) {
    t.controls.push_back({"STATIC", labelId, "", 7, y + 3, 120, 9, SS_LEFT});
    // A control of this class can be created only once the class is registered, which the
    // constructors of the dialogs do before the window exists.
    t.controls.push_back({CColorButton::kClassName, colourId, "", 193, y, 50, 14, WS_TABSTOP});
    return y + 20;
}

// The template is built on the first call and kept for later dialogs, so the returned reference
// stays valid. Each row helper returns the top of the next row, which is why y is passed along
// from call to call.
const DialogTemplate& Filter70Template() {
    using D = CFilter70Dlg;
    static const DialogTemplate t = [] {
        DialogTemplate made{.id = D::IDD, .caption = "Toned Print", .cx = 250};
        int y = AddSliderRow(made, D::kLabel1Id, D::kSlider1Id, D::kEdit1Id, 7, kNumberStyle | ES_NUMBER);
        y = AddSliderRow(made, D::kLabel2Id, D::kSlider2Id, D::kEdit2Id, y, kNumberStyle | ES_NUMBER);
        // This row leaves out ES_NUMBER, unlike the two above, so characters other than digits can
        // be typed here.
        y = AddSliderRow(made, D::kLabel3Id, D::kSlider3Id, D::kEdit3Id, y, kNumberStyle);
        y = AddColourRow(made, D::kColourLabelId, D::kColorId, y);
        dialogparts::AddButtonRow(made, y + 4, D::kDefaultsId, false);
        return made;
    }();
    return t;
}

const DialogTemplate& Filter55Template() {
    using D = CFilter55Dlg;
    static const DialogTemplate t = [] {
        DialogTemplate made{.id = D::IDD, .caption = "Graduated Filter", .cx = 250};
        int y = AddComboRow(made, D::kModeLabelId, D::kModeId, 7);
        y = AddSliderRow(made, D::kLabelId, D::kSliderId, D::kEditId, y, kNumberStyle);
        y = AddColourRow(made, D::kColourLabelId, D::kColorId, y);
        dialogparts::AddButtonRow(made, y + 4, 0, false);
        return made;
    }();
    return t;
}

const DialogTemplate& Filter8Template() {
    using D = CFilter8Dlg;
    static const DialogTemplate t = [] {
        DialogTemplate made{.id = D::IDD, .caption = "Colour Layer", .cx = 250};
        int y = AddComboRow(made, D::kModeLabelId, D::kModeId, 7);
        made.controls.push_back({"STATIC", D::kAmountLabelId, "", 7, y, 236, 9, SS_LEFT});
        made.controls.push_back({"msctls_trackbar32", D::kSliderId, "", 3, y + 11, 193, 16, kSliderStyle});
        made.controls.push_back({"STATIC", D::kValueTextId, "", 200, y + 14, 43, 9, SS_RIGHT});
        // The amount block is 33 units high: the slider starts 11 below the label and is 16 high,
        // ending at 27, with 6 units of space after it.
        y += 33;
        made.controls.push_back({"STATIC", D::kCountLabelId, "", 7, y + 2, 150, 9, SS_LEFT});
        made.controls.push_back({"EDIT", D::kCountId, "", 193, y, 40, 13, kNumberStyle | ES_NUMBER});
        // The arrows sit flush against their edit box: it starts at 193 and is 40 wide, so they
        // start at 233.
        made.controls.push_back({"msctls_updown32", D::kCountSpinId, "", 233, y, 10, 13, kSpinStyle});
        y += 19;
        y = AddColourRow(made, D::kColourLabelId, D::kColorId, y);
        dialogparts::AddButtonRow(made, y + 4, 0, true);
        return made;
    }();
    return t;
}

const DialogTemplate& Filter56Template() {
    using D = CFilter56Dlg;
    static const DialogTemplate t = [] {
        DialogTemplate made{.id = D::IDD, .caption = "Tile Mosaic", .cx = 226};
        const int labels[] = {D::kLabel1Id, D::kLabel2Id, D::kLabel3Id, D::kLabel4Id};
        const int edits[] = {D::kEdit1Id, D::kEdit2Id, D::kEdit3Id, D::kEdit4Id};
        const int spins[] = {D::kSpin1Id, D::kSpin2Id, D::kSpin3Id, D::kSpin4Id};
        int y = 7;
        // Four rows of 17 units take y from 7 to 75. The pattern row adds 24, putting the buttons
        // at 99, and the height becomes 120.
        for (int i = 0; i < 4; ++i, y += 17) {
            made.controls.push_back({"STATIC", labels[i], "", 7, y + 2, 150, 9, SS_LEFT});
            made.controls.push_back({"EDIT", edits[i], "", 169, y, 40, 13, kNumberStyle | ES_NUMBER});
            made.controls.push_back({"msctls_updown32", spins[i], "", 209, y, 10, 13, kSpinStyle});
        }
        made.controls.push_back({"STATIC", D::kLabel5Id, "", 7, y + 4, 80, 9, SS_LEFT});
        made.controls.push_back({"COMBOBOX", D::kChoiceId, "", 90, y + 2, 75, 14, kComboStyle});
        made.controls.push_back({CColorButton::kClassName, D::kColorId, "", 169, y + 1, 50, 14, WS_TABSTOP});
        y += 24;
        made.controls.push_back(
            {"BUTTON", IDOK, "OK", made.cx - 111, y, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON});
        made.controls.push_back({"BUTTON", IDCANCEL, "Cancel", made.cx - 57, y, 50, 14, WS_TABSTOP});
        // The 21 units are the 14 of the buttons and a bottom margin of 7.
        made.cy = y + 21;
        return made;
    }();
    return t;
}

}  // namespace

// ---- CTypedSliderDlg

CTypedSliderDlg::CTypedSliderDlg(CImageView* view, int left, int top, const DialogTemplate& dialogTemplate,
                                 CWnd* parent)
    : CImageToolDlg(view, left, top, dialogTemplate, parent) {
    // Done here because the dialog's controls are created from the template later, and the colour
    // button among them needs its class by then.
    CColorButton::RegisterWindowClass();
}

// The rows hold pointers to controls and positions that are members of the derived dialog, so they
// are valid only as long as that object stays where it is.
void CTypedSliderDlg::SetRows(std::initializer_list<Row> rows) {
    rows_.assign(rows.begin(), rows.end());
}

// Takes the positions from the sliders and shows them in the edit boxes. UpdatePreview starts with
// this, so a new value has to be in its slider before a preview is asked for.
void CTypedSliderDlg::ReadValues() {
    for (const Row& row : rows_) {
        *row.position = row.slider->GetPos();
        // A box being typed in is left alone; rewriting it would replace half-typed text and move
        // the caret.
        if (!HasFocus(row.edit))
            SetWindowTextStr(row.edit, IntToString(*row.position));
    }
}

// The division undoes the scale that PositionOf applies, leaving its rounding and its limits. With
// a range of 0..100, a typed 12.6 becomes 13 and 250 becomes 100.
int CTypedSliderDlg::Candidate(const Row& row) const {
    return colour::PositionOf(GetWindowDouble(row.edit) / colour::kPercentScale, row.low, row.high);
}

void CTypedSliderDlg::OnEditChanged(int id) {
    for (const Row& row : rows_) {
        if (row.edit->GetDlgCtrlID() != id)
            continue;
        // Text that ReadValues writes arrives here too, but without the focus, so it does not
        // start the delay. Neither does typing that leads to the current position, such as a
        // further digit beyond the upper limit.
        if (!HasFocus(row.edit) || Candidate(row) == *row.position)
            return;
        typingDelay.Restart();
        return;
    }
}

// Looks at all rows, not just the one typed in, and makes at most one preview however many of them
// changed.
void CTypedSliderDlg::TakeTypedValues() {
    bool changed = false;
    for (const Row& row : rows_) {
        const int v = Candidate(row);
        if (v != *row.position) {
            *row.position = v;
            // The slider has to follow before UpdatePreview runs, since that reads the position
            // back from it and would otherwise undo the typed value.
            row.slider->SetPos(v);
            changed = true;
        }
    }
    if (changed)
        UpdatePreview();
}

// Also called directly by the OnOK methods, to take a waiting value without waiting for the timer.
void CTypedSliderDlg::OnTimer(UINT_PTR id) {
    typingDelay.Take();
    TakeTypedValues();
    CImageToolDlg::OnTimer(id);
}

// Returns whether the scroll came from one of the rows, so that the caller can pass other scrolls
// to the base class. The bar pointer is only compared by address and never used as a scroll bar.
bool CTypedSliderDlg::HandleScroll(UINT code, CScrollBar* bar) {
    for (const Row& row : rows_) {
        if (reinterpret_cast<CWnd*>(bar) != row.slider)
            continue;
        // While the slider is dragged only the number follows; the filter runs once, on release.
        // UpdatePreview reads the values itself, so this branch needs no ReadValues.
        if (code == TB_ENDTRACK)
            UpdatePreview();
        else
            ReadValues();
        return true;
    }
    return false;
}

void CTypedSliderDlg::OnDestroy() {
    // Cancelled before the base class handles the destruction, so that no typed value is left
    // waiting for a dialog that is going away.
    typingDelay.Cancel();
    CImageToolDlg::OnDestroy();
}

// ---- CFilter70Dlg

CFilter70Dlg::CFilter70Dlg(CImageView* view, int left, int top, CWnd* parent)
    : CTypedSliderDlg(view, left, top, Filter70Template(), parent) {
    // Each row is slider, edit box, lowest and highest position, and the member that receives the
    // position. The shared typing and scrolling code knows the controls only through this table.
    SetRows({{&slider1, &edit1, kLow1, kHigh1, &position1},
             {&slider2, &edit2, kLow2, kHigh2, &position2},
             {&slider3, &edit3, kLow3, kHigh3, &position3}});
}

std::uint32_t CFilter70Dlg::GetColorArgb() const {
    // A COLORREF carries no alpha, so 255 is supplied and the filter gets an opaque colour.
    return ColorRefToArgb(colourValue, 255);
}

void CFilter70Dlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kSlider1Id, slider1);
    DDX_Control(dx, kSlider2Id, slider2);
    DDX_Control(dx, kEdit1Id, edit1);
    DDX_Control(dx, kEdit2Id, edit2);
    DDX_Control(dx, kColorId, colourButton);
    DDX_Control(dx, kDefaultsId, defaultsButton);
    DDX_Control(dx, kSlider3Id, slider3);
    DDX_Control(dx, kEdit3Id, edit3);
}

BOOL CFilter70Dlg::OnInitDialog() {
    // The base call comes first, because the controls used below have to be bound through
    // DoDataExchange by then.
    CImageToolDlg::OnInitDialog();
    typingDelay.Forget();
    const CAppSettings* s = CAppSettings::GetInstance(true);
    // The settings hold filter values and not slider positions, so they are converted here; OnOK
    // stores the results of GetValue1 to GetValue3 in the same fields.
    position1 = Position1(s->Filter70Value1);
    position2 = Position2(s->Filter70Value2);
    position3 = Position3(s->Filter70Value3);
    // Only the three colour bytes are kept. A stray top byte in the setting would make the
    // comparison with a newly chosen colour fail.
    colourValue = s->Filter70Color & 0xFFFFFF;
    SetSlider(slider1, kLow1, kHigh1, position1);
    SetSlider(slider2, kLow2, kHigh2, position2);
    SetSlider(slider3, kLow3, kHigh3, position3);
    colourButton.SetColor(colourValue);
    SetStandardTexts(this, FilterKey(70, "Caption"));
    SetWindowTextStr(&defaultsButton, EffectText("Effects.Defaults"));
    SetLabel(this, kLabel1Id, FilterKey(70, "Label1"));
    SetLabel(this, kLabel2Id, FilterKey(70, "Label2"));
    SetLabel(this, kLabel3Id, FilterKey(70, "Label3"));
    SetLabel(this, kColourLabelId, FilterKey(70, "Colour"));
    // Has to follow the slider setup, as the preview takes its positions from the sliders.
    UpdatePreview();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

void CFilter70Dlg::UpdatePreview() {
    // Comes before the view check, so the numbers beside the sliders stay right even in a dialog
    // without a view.
    ReadValues();
    if (!ownerView)
        return;
    CWaitCursor wait;
    try {
        // Each preview starts again from the source picture; filtering the previous result would
        // pile one effect on another.
        resultImage.CopyFrom(sourceImage);
        resultImage.Filter70(GetValue1(), GetValue2(), GetValue3(), GetColorArgb());
    } catch (const std::exception&) {
        // A filter that fails may leave a half-changed picture, so the view is given the
        // unfiltered one instead.
        resultImage.CopyFrom(sourceImage);
    }
    ShowOnOwner(resultImage);
}

void CFilter70Dlg::SetValues(int first, int second, int third, COLORREF colour) {
    first = Clamp(first, kLow1, kHigh1);
    second = Clamp(second, kLow2, kHigh2);
    third = Clamp(third, kLow3, kHigh3);
    // Compared after clamping, so a request beyond the limits that ends at the current values
    // costs no filter run.
    if (first == position1 && second == position2 && third == position3 && colour == colourValue)
        return;
    // The three positions are not assigned here; UpdatePreview picks them up from the sliders. The
    // colour has no slider and is set directly.
    slider1.SetPos(first);
    slider2.SetPos(second);
    slider3.SetPos(third);
    colourValue = colour;
    colourButton.SetColor(colour);
    UpdatePreview();
}

// Changes only the controls and the preview; the settings keep their old values until OK.
void CFilter70Dlg::OnDefaults() {
    SetValues(kDefault1, kDefault2, kDefault3, kDefaultColour);
}

void CFilter70Dlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (!HandleScroll(code, bar))
        CImageToolDlg::OnHScroll(code, pos, bar);
}

void CFilter70Dlg::OnOK() {
    // OK pressed during the typing delay would otherwise store and return the value from before
    // the typing.
    if (typingDelay.IsPending())
        OnTimer(kTimerId);
    // This is the only place where these four settings are written, so Cancel leaves them as they
    // were.
    CAppSettings* s = CAppSettings::GetInstance(true);
    s->Filter70Value1 = GetValue1();
    s->Filter70Value2 = GetValue2();
    s->Filter70Value3 = GetValue3();
    s->Filter70Color = colourValue;
    CImageToolDlg::OnOK();
}

LRESULT CFilter70Dlg::OnColourChanged(WPARAM id, LPARAM) {
    if (static_cast<int>(id) != kColorId)
        return 0;
    const COLORREF chosen = colourButton.GetColor();
    // Choosing the same colour again does not run the filter.
    if (chosen != colourValue) {
        colourValue = chosen;
        UpdatePreview();
    }
    return 1;
}

const MessageMap* CFilter70Dlg::GetMessageMap() const {
    // Built once and shared by later dialogs of this class; messages without an entry here go on
    // to the map of CImageToolDlg.
    static const MessageMap map(CImageToolDlg::GetMessageMap(),
                                {
                                    on::EnChange(kEdit1Id, &CFilter70Dlg::OnEdit1Changed),
                                    on::EnChange(kEdit2Id, &CFilter70Dlg::OnEdit2Changed),
                                    on::EnChange(kEdit3Id, &CFilter70Dlg::OnEdit3Changed),
                                    on::BnClicked(kDefaultsId, &CFilter70Dlg::OnDefaults),
                                    on::Registered(ColourChangedMessage(), &CFilter70Dlg::OnColourChanged),
                                });
    return &map;
}

// ---- CFilter55Dlg

CFilter55Dlg::CFilter55Dlg(CImageView* view, int left, int top, CWnd* parent)
    : CTypedSliderDlg(view, left, top, Filter55Template(), parent) {
    SetRows({{&slider, &edit, kLow, kHigh, &position}});
}

std::uint32_t CFilter55Dlg::GetColorArgb() const {
    return ColorRefToArgb(colourValue, 255);
}

void CFilter55Dlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kModeId, modeList);
    DDX_Control(dx, kSliderId, slider);
    DDX_Control(dx, kEditId, edit);
    DDX_Control(dx, kColorId, colourButton);
}

BOOL CFilter55Dlg::OnInitDialog() {
    CImageToolDlg::OnInitDialog();
    typingDelay.Forget();
    const CAppSettings* s = CAppSettings::GetInstance(true);
    // The mode is both the list row and the number given to the filter, so a stored value outside
    // 0..1 has to be limited before it selects a row.
    mode = Clamp(s->Filter55Mode, 0, 1);
    position = AmountPosition(s->Filter55Amount);
    colourValue = s->Filter55Color & 0xFFFFFF;
    // The two modes are the direction texts of the choice dialogs, less "both".
    modeList.ResetContent();
    // The order of these two lines fixes the meaning of the mode: row 0 is horizontal and row 1
    // vertical, and the row number is passed to the filter unchanged.
    modeList.AddString(EffectText("Effects.Direction.Horizontal"));
    modeList.AddString(EffectText("Effects.Direction.Vertical"));
    modeList.SetCurSel(mode);
    SetSlider(slider, kLow, kHigh, position);
    colourButton.SetColor(colourValue);
    SetStandardTexts(this, FilterKey(55, "Caption"));
    SetLabel(this, kModeLabelId, "Effects.Direction");
    SetLabel(this, kLabelId, FilterKey(55, "Label1"));
    SetLabel(this, kColourLabelId, FilterKey(55, "Colour"));
    UpdatePreview();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

void CFilter55Dlg::UpdatePreview() {
    ReadValues();
    const int selection = modeList.GetCurSel();
    // With no row selected GetCurSel gives -1; the last valid mode and the picture on show are
    // then kept.
    if (selection != 0 && selection != 1)
        return;
    mode = selection;
    if (!ownerView)
        return;
    CWaitCursor wait;
    try {
        resultImage.CopyFrom(sourceImage);
        resultImage.Filter55(mode, GetAmount(), GetColorArgb());
    } catch (const std::exception&) {
        resultImage.CopyFrom(sourceImage);
    }
    ShowOnOwner(resultImage);
}

void CFilter55Dlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (!HandleScroll(code, bar))
        CImageToolDlg::OnHScroll(code, pos, bar);
}

void CFilter55Dlg::OnOK() {
    // Taking the waiting amount runs UpdatePreview, so both amount and mode are current when they
    // are stored below.
    if (typingDelay.IsPending())
        OnTimer(kTimerId);
    CAppSettings* s = CAppSettings::GetInstance(true);
    s->Filter55Mode = mode;
    s->Filter55Amount = GetAmount();
    s->Filter55Color = colourValue;
    CImageToolDlg::OnOK();
}

void CFilter55Dlg::OnDestroy() {
    // Whatever ends the dialog the view gets its picture back; after IDOK the opener commits the result.
    CTypedSliderDlg::OnDestroy();
    RestoreOwnerImage();
}

LRESULT CFilter55Dlg::OnColourChanged(WPARAM id, LPARAM) {
    if (static_cast<int>(id) != kColorId)
        return 0;
    const COLORREF chosen = colourButton.GetColor();
    if (chosen != colourValue) {
        // Kept in the dialog only; the setting follows on OK, unlike in the colour layer dialog.
        colourValue = chosen;
        UpdatePreview();
    }
    return 1;
}

const MessageMap* CFilter55Dlg::GetMessageMap() const {
    static const MessageMap map(CImageToolDlg::GetMessageMap(),
                                {
                                    on::CbnSelChange(kModeId, &CFilter55Dlg::OnModeChanged),
                                    on::EnChange(kEditId, &CFilter55Dlg::OnEditChangedHere),
                                    on::Registered(ColourChangedMessage(), &CFilter55Dlg::OnColourChanged),
                                });
    return &map;
}

// ---- CFilter8Dlg

namespace {
// The list in its order: modes 1, 0, 2, 3.
const char* const kModeKeys[4] = {"Effects.Blend.Multiply", "Effects.Blend.Screen", "Effects.Blend.Overlay",
                                  "Effects.Blend.SoftLight"};
}  // namespace

CFilter8Dlg::CFilter8Dlg(CImageView* view, int left, int top, CWnd* parent)
    : CImageToolDlg(view, left, top, Filter8Template(), parent) {
    // This dialog does not derive from CTypedSliderDlg, so it has to register the colour button's
    // class itself.
    CColorButton::RegisterWindowClass();
}

std::uint32_t CFilter8Dlg::GetColorArgb() const {
    return ColorRefToArgb(colourValue, 255);
}

void CFilter8Dlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kModeId, modeList);
    DDX_Control(dx, kSliderId, slider);
    DDX_Control(dx, kValueTextId, valueText);
    DDX_Control(dx, kColorId, colourButton);
    DDX_Control(dx, kCountId, countEdit);
    DDX_Control(dx, kCountSpinId, countSpin);
    DDX_Control(dx, kPreviewId, previewBox);
}

BOOL CFilter8Dlg::OnInitDialog() {
    CImageToolDlg::OnInitDialog();
    const CAppSettings* s = CAppSettings::GetInstance(true);
    mode = colour::StoredMode(s->Filter8Choice);
    amount = colour::ClampAmount8(s->Filter8Value);
    colourValue = s->Filter8Color & 0xFFFFFF;
    // The count has no setting and starts at 0 on each opening.
    count = 0;
    modeList.ResetContent();
    for (const char* key : kModeKeys)
        modeList.AddString(EffectText(key));
    // The mode number is not the row number here: mode 1 selects row 0.
    modeList.SetCurSel(colour::ListIndexOfMode(mode));
    SetSlider(slider, kLow, kHigh, colour::PositionOf(amount, kLow, kHigh));
    colourButton.SetColor(colourValue);
    // The arrows get their box first and their range second, since a position set outside the
    // range would be limited to the old one.
    countSpin.SetBuddy(&countEdit);
    countSpin.SetRange32(kCountLow, kCountHigh);
    countSpin.SetPos32(count);
    SetWindowTextStr(&countEdit, IntToString(count));
    SetStandardTexts(this, FilterKey(8, "Caption"));
    SetLabel(this, kModeLabelId, FilterKey(8, "Mode"));
    SetLabel(this, kAmountLabelId, FilterKey(8, "Label1"));
    SetLabel(this, kCountLabelId, FilterKey(8, "Label2"));
    SetLabel(this, kColourLabelId, FilterKey(8, "Colour"));
    SetWindowTextStr(&valueText, IntToString(Round(amount * colour::kPercentScale)));
    UpdatePreview();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

void CFilter8Dlg::ReadAmount() {
    // From the first slider movement on, the amount is a whole slider step, even if the stored one
    // was a fraction between two steps.
    amount = float(slider.GetPos() / colour::kPercentScale);
    SetWindowTextStr(&valueText, IntToString(Round(amount * colour::kPercentScale)));
}

void CFilter8Dlg::UpdatePreview() {
    if (!ownerView) {
        // Without a view there is nothing to preview on, so the box that switches the preview is
        // disabled too.
        previewBox.EnableWindow(FALSE);
        return;
    }
    PreviewResult([&] { resultImage.Filter8(mode, GetColorArgb(), amount, count); });
}

void CFilter8Dlg::OnModeChanged() {
    const int index = modeList.GetCurSel();
    if (index < 0)
        return;
    mode = colour::ModeOfListIndex(index);
    // Written at once, so Cancel does not bring the earlier mode back.
    CAppSettings::GetInstance(true)->Filter8Choice = mode;
    UpdatePreview();
}

void CFilter8Dlg::OnCountChanged() {
    // Typed; the text the program sets at opening is not a change, and the arrows report by their scroll.
    if (HasFocus(&countEdit))
        TakeCount();
}

// Typing and the arrows both end here. An arrow click can report twice, by its scroll and by the
// text it changes; the comparison lets only the first report run the filter.
void CFilter8Dlg::TakeCount() {
    // Only the count is limited while typing; the text stays as typed until the box loses the
    // focus.
    const int typed = Clamp(GetWindowInt(&countEdit), kCountLow, kCountHigh);
    if (typed == count)
        return;
    count = typed;
    UpdatePreview();
}

void CFilter8Dlg::OnCountLeft() {
    // Texts are compared, not numbers, so 007 for a count of 7 also counts as different and is
    // handed to the arrows, whose buddy is this box.
    if (GetWindowTextStr(&countEdit) != IntToString(count))
        countSpin.SetPos32(count);
}

void CFilter8Dlg::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (reinterpret_cast<CWnd*>(bar) == &countSpin)
        TakeCount();
    else
        CImageToolDlg::OnVScroll(code, pos, bar);
}

void CFilter8Dlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (reinterpret_cast<CWnd*>(bar) != &slider) {
        CImageToolDlg::OnHScroll(code, pos, bar);
        return;
    }
    ReadAmount();
    // The amount and its text follow each movement, but the filter run and the write to the
    // settings wait for the release.
    if (code == TB_ENDTRACK) {
        UpdatePreview();
        CAppSettings::GetInstance(true)->Filter8Value = amount;
    }
}

LRESULT CFilter8Dlg::OnColourChanged(WPARAM id, LPARAM) {
    if (static_cast<int>(id) != kColorId)
        return 0;
    const COLORREF chosen = colourButton.GetColor();
    if (chosen != colourValue) {
        colourValue = chosen;
        // Stored as soon as it is chosen, so it outlasts a Cancel.
        CAppSettings::GetInstance(true)->Filter8Color = colourValue;
        UpdatePreview();
    }
    return 1;
}

const MessageMap* CFilter8Dlg::GetMessageMap() const {
    static const MessageMap map(CImageToolDlg::GetMessageMap(),
                                {
                                    on::CbnSelChange(kModeId, &CFilter8Dlg::OnModeChanged),
                                    on::EnChange(kCountId, &CFilter8Dlg::OnCountChanged),
                                    on::EnKillFocus(kCountId, &CFilter8Dlg::OnCountLeft),
                                    on::BnClicked(kPreviewId, &CFilter8Dlg::OnPreviewBoxClicked),
                                    on::Registered(ColourChangedMessage(), &CFilter8Dlg::OnColourChanged),
                                });
    return &map;
}

// ---- CFilter56Dlg

namespace {

// Ties an edit box to its limits, its dialog member and its setting. The last two are member
// pointers, applied to the dialog and to the settings object, so one piece of code serves all four
// boxes.
struct ValueBox {
    int editId;
    int low;
    int high;
    int CFilter56Dlg::*value;
    int CAppSettings::*setting;
};

// The order matters: OnInitDialog pairs entry i with the i-th edit box and the i-th arrows.
const ValueBox kValueBoxes[4] = {
    {CFilter56Dlg::kEdit1Id, CFilter56Dlg::kLow12, CFilter56Dlg::kHigh12, &CFilter56Dlg::value1,
     &CAppSettings::Filter56Value1},
    {CFilter56Dlg::kEdit2Id, CFilter56Dlg::kLow12, CFilter56Dlg::kHigh12, &CFilter56Dlg::value2,
     &CAppSettings::Filter56Value2},
    {CFilter56Dlg::kEdit3Id, CFilter56Dlg::kLow3, CFilter56Dlg::kHigh3, &CFilter56Dlg::value3,
     &CAppSettings::Filter56Value3},
    {CFilter56Dlg::kEdit4Id, CFilter56Dlg::kLow4, CFilter56Dlg::kHigh4, &CFilter56Dlg::value4,
     &CAppSettings::Filter56Value4},
};

// Gives null for an id that is not one of the four boxes; callers have to check for it.
const ValueBox* BoxOf(int editId) {
    for (const ValueBox& box : kValueBoxes)
        if (box.editId == editId)
            return &box;
    return nullptr;
}

constexpr char kChoiceSeparator[] = " ";

}  // namespace

// The picture and the settings are taken here and not at opening, so the values can be read even
// before the window exists. Without a view ownImage stays empty.
CFilter56Dlg::CFilter56Dlg(CImageView* view, int left, int top, CWnd* parent)
    : CDialog(Filter56Template(), parent), requestedLeft(left), requestedTop(top), ownerView(view) {
    CColorButton::RegisterWindowClass();
    if (ownerView)
        ownImage.CopyFrom(ownerView->GetImage());
    const CAppSettings* s = CAppSettings::GetInstance(true);
    for (const ValueBox& box : kValueBoxes)
        this->*box.value = Clamp(s->*box.setting, box.low, box.high);
    colourValue = s->Filter56Color & 0xFFFFFF;
    // The choice is a zero-based list row, so its highest value is one less than the number of
    // patterns.
    choice = Clamp(s->Filter56Choice, 0, kChoices - 1);
}

std::uint32_t CFilter56Dlg::GetColorArgb() const {
    return ColorRefToArgb(colourValue, 255);
}

void CFilter56Dlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kEdit1Id, edit1);
    DDX_Control(dx, kSpin1Id, spin1);
    DDX_Control(dx, kEdit2Id, edit2);
    DDX_Control(dx, kSpin2Id, spin2);
    DDX_Control(dx, kEdit3Id, edit3);
    DDX_Control(dx, kSpin3Id, spin3);
    DDX_Control(dx, kEdit4Id, edit4);
    DDX_Control(dx, kSpin4Id, spin4);
    DDX_Control(dx, kColorId, colourButton);
    DDX_Control(dx, kChoiceId, choiceList);
}

BOOL CFilter56Dlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Setting the texts below sends change messages. Without this flag OnValueChanged would write
    // settings and run the filter for each box while the dialog is still being filled.
    initialising_ = true;
    CEdit* edits[4] = {&edit1, &edit2, &edit3, &edit4};
    CSpinButtonCtrl* spins[4] = {&spin1, &spin2, &spin3, &spin4};
    for (int i = 0; i < 4; ++i) {
        const ValueBox& box = kValueBoxes[i];
        SetWindowTextStr(edits[i], IntToString(this->*box.value));
        spins[i]->SetBuddy(edits[i]);
        // The range is set before the position, which the control would otherwise limit to its
        // earlier range.
        spins[i]->SetRange32(box.low, box.high);
        spins[i]->SetPos32(this->*box.value);
    }
    colourButton.SetColor(colourValue);
    choiceList.ResetContent();
    // Patterns are shown counting from 1 but kept counting from 0: row 0 reads as number 1 and is
    // passed to the filter as 0.
    for (int i = 1; i <= kChoices; ++i)
        choiceList.AddString(EffectText(FilterKey(56, "Pattern")) + kChoiceSeparator + IntToString(i));
    choiceList.SetCurSel(choice);
    SetStandardTexts(this, FilterKey(56, "Caption"));
    SetLabel(this, kLabel1Id, FilterKey(56, "Label1"));
    SetLabel(this, kLabel2Id, FilterKey(56, "Label2"));
    SetLabel(this, kLabel3Id, FilterKey(56, "Label3"));
    SetWindowTextStr(GetDlgItem(kLabel4Id),
                     EffectText(FilterKey(56, "Label4")) +
                         FormatString(EffectText("Effects.RangeFormat"), kLow4, kHigh4) + kLabelSuffix);
    SetWindowTextStr(GetDlgItem(kLabel5Id), EffectText(FilterKey(56, "Pattern")) + " / " +
                                                EffectText(FilterKey(56, "Colour")) + kLabelSuffix);
    // From here on changes in the boxes count as input; one preview then covers all the values
    // just set.
    initialising_ = false;
    UpdatePreview();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

void CFilter56Dlg::UpdatePreview() {
    if (!ownerView)
        return;
    CWaitCursor wait;
    CImageBuffer copy;
    try {
        // ownImage is only copied from here, never filtered, because OnDestroy gives it back to
        // the view as the original.
        copy.CopyFrom(ownImage);
        // The second value goes in before the first, so the arguments do not follow the order of
        // the boxes.
        copy.Filter56(value2, value1, value3, value4, GetColorArgb(), choice);
    } catch (const std::exception&) {
        copy.CopyFrom(ownImage);
    }
    ownerView->SetImage(copy);
}

// Serves typing and arrows alike, as the arrows write into the box and so change its text. There
// is no delay: typing 25 previews first for 2 and then for 25, each held to the limits.
void CFilter56Dlg::OnValueChanged(int id) {
    const ValueBox* box = BoxOf(id);
    if (initialising_ || !box)
        return;
    const int v = Clamp(GetWindowInt(GetDlgItem(id)), box->low, box->high);
    this->*box->value = v;
    CAppSettings::GetInstance(true)->*box->setting = v;
    UpdatePreview();
}

void CFilter56Dlg::OnValueLeft(int id) {
    const ValueBox* box = BoxOf(id);
    if (!box)
        return;
    CWnd* edit = GetDlgItem(id);
    // Differs when the typed number was beyond the limits or written another way, such as 05 for
    // 5; the box then shows the value really in use.
    if (GetWindowTextStr(edit) != IntToString(this->*box->value)) {
        // Showing the value taken changes the text, which takes the same value again: no new preview.
        initialising_ = true;
        SetWindowTextStr(edit, IntToString(this->*box->value));
        initialising_ = false;
    }
}

void CFilter56Dlg::OnChoiceChanged() {
    const int selection = choiceList.GetCurSel();
    // A list without a selection gives -1, which must not reach the filter or the settings.
    if (selection < 0 || selection >= kChoices)
        return;
    choice = selection;
    CAppSettings::GetInstance(true)->Filter56Choice = choice;
    UpdatePreview();
}

LRESULT CFilter56Dlg::OnColourChanged(WPARAM id, LPARAM) {
    if (static_cast<int>(id) != kColorId)
        return 0;
    // The new colour is not compared with the old one, so each message from this button stores it
    // and runs the filter.
    colourValue = colourButton.GetColor();
    CAppSettings::GetInstance(true)->Filter56Color = colourValue;
    UpdatePreview();
    return 1;
}

void CFilter56Dlg::OnDestroy() {
    CDialog::OnDestroy();
    // Without a view no exchange takes place and ownImage stays empty.
    if (!ownerView)
        return;
    CImageBuffer shown;
    // Copied before SetImage replaces it. Afterwards the view holds the original and ownImage the
    // last preview, ready for the opener whichever button closed the dialog.
    shown.CopyFrom(ownerView->GetImage());
    ownerView->SetImage(ownImage);
    ownImage = std::move(shown);
}

const MessageMap* CFilter56Dlg::GetMessageMap() const {
    // Chains to the map of CDialog, as this is not a tool dialog; there is no entry for a preview
    // box.
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    on::EnChange(kEdit1Id, &CFilter56Dlg::OnEdit1Changed),
                                    on::EnChange(kEdit2Id, &CFilter56Dlg::OnEdit2Changed),
                                    on::EnChange(kEdit3Id, &CFilter56Dlg::OnEdit3Changed),
                                    on::EnChange(kEdit4Id, &CFilter56Dlg::OnEdit4Changed),
                                    on::EnKillFocus(kEdit1Id, &CFilter56Dlg::OnEdit1Left),
                                    on::EnKillFocus(kEdit2Id, &CFilter56Dlg::OnEdit2Left),
                                    on::EnKillFocus(kEdit3Id, &CFilter56Dlg::OnEdit3Left),
                                    on::EnKillFocus(kEdit4Id, &CFilter56Dlg::OnEdit4Left),
                                    on::CbnSelChange(kChoiceId, &CFilter56Dlg::OnChoiceChanged),
                                    on::Registered(ColourChangedMessage(), &CFilter56Dlg::OnColourChanged),
                                });
    return &map;
}
