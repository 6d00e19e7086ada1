// The colour balance, channel offset, factor and level-colour dialogs.
#include "effects/ColorDialogs.h"

#include <cmath>
#include <exception>

#include "common/AppSettings.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "effects/DialogParts.h"
#include "effects/EffectsText.h"
#include "effects/TonePresets.h"
#include "imageview/ImageView.h"
#include "platform/window/Input.h"

namespace {

using dialogparts::kSliderStyle;

// ---- templates

const DialogTemplate& BalanceTemplate() {
    using D = CColorBalanceDlg;
    // The lambda runs once, on the first call, and later calls return the same object, so every
    // dialog of this kind shares one template that must not depend on a single dialog's state.
    static const DialogTemplate t = [] {
        DialogTemplate made{.id = D::IDD, .caption = "Colour Balance", .cx = 290};
        const int sliders[] = {D::kSlider1Id, D::kSlider2Id, D::kSlider3Id};
        const int values[] = {D::kValue1Id, D::kValue2Id, D::kValue3Id};
        for (int i = 0; i < 3; ++i) {
            // Rows are 22 units apart, so y is 7, 29 and 51. Each row takes two consecutive label
            // ids, the left end from 2 * i and the right end from 2 * i + 1; OnInitDialog fills
            // the six labels by that numbering, so changing it here means reordering kLabels
            // there.
            const int y = 7 + i * 22;
            made.controls.push_back({"STATIC", D::kFirstLabelId + 2 * i, "", 7, y + 4, 50, 9, SS_RIGHT});
            made.controls.push_back({"msctls_trackbar32", sliders[i], "", 60, y, 140, 16, kSliderStyle});
            made.controls.push_back({"STATIC", D::kFirstLabelId + 2 * i + 1, "", 203, y + 4, 50, 9, SS_LEFT});
            made.controls.push_back({"STATIC", values[i], "", 253, y + 4, 30, 9, SS_RIGHT});
        }
        // The y works out as 77, which clears the third slider (51 + 16 = 67).
        dialogparts::AddButtonRow(made, 7 + 3 * 22 + 4, D::kResetId, true);
        return made;
    }();
    return t;
}

// This template lays out its own OK and Cancel because the dialog has neither a preview box nor a
// reset button. The height is set from the button row: with three rows of 34 the buttons stand at
// y = 109 and cy becomes 130, leaving 7 units under the 14-unit buttons.
const DialogTemplate& OffsetTemplate() {
    using D = CChannelOffsetDlg;
    static const DialogTemplate t = [] {
        DialogTemplate made{.id = D::IDD, .caption = "Channel Offset", .cx = 250};
        const int sliders[] = {D::kSlider1Id, D::kSlider2Id, D::kSlider3Id};
        const int edits[] = {D::kEdit1Id, D::kEdit2Id, D::kEdit3Id};
        for (int i = 0; i < 3; ++i) {
            const int y = 7 + i * 34;
            made.controls.push_back({"STATIC", D::kFirstLabelId + i, "", 7, y, 236, 9, SS_LEFT});
            made.controls.push_back({"msctls_trackbar32", sliders[i], "", 3, y + 11, 193, 16, kSliderStyle});
            // The edits are read-only, so the sliders are the sole input and ReadControls can
            // overwrite the text without losing anything typed.
            made.controls.push_back(
                {"EDIT", edits[i], "", 200, y + 12, 43, 13, WS_TABSTOP | WS_BORDER | ES_READONLY});
        }
        const int y = 7 + 3 * 34;
        made.controls.push_back({"BUTTON", IDOK, "OK", 139, y, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON});
        made.controls.push_back({"BUTTON", IDCANCEL, "Cancel", 193, y, 50, 14, WS_TABSTOP});
        made.cy = y + 21;
        return made;
    }();
    return t;
}

const DialogTemplate& FactorTemplate() {
    using D = CFactorDlg;
    static const DialogTemplate t = [] {
        DialogTemplate made{.id = D::IDD, .caption = "Factor", .cx = 250};
        made.controls.push_back({"STATIC", D::kLabelId, "", 7, 7, 236, 9, SS_LEFT});
        made.controls.push_back({"msctls_trackbar32", D::kSliderId, "", 3, 18, 193, 16, kSliderStyle});
        made.controls.push_back(
            {"EDIT", D::kEditId, "", 200, 19, 43, 13, WS_TABSTOP | WS_BORDER | ES_READONLY});
        // The id 0 stands where the balance and level templates pass kResetId; the factor dialog's
        // message map has no reset entry to match one.
        dialogparts::AddButtonRow(made, 43, 0, true);
        return made;
    }();
    return t;
}

const DialogTemplate& LevelTemplate() {
    using D = CEffect266Dlg;
    static const DialogTemplate t = [] {
        DialogTemplate made{.id = D::IDD, .caption = "Level", .cx = 250};
        made.controls.push_back({"STATIC", D::kLabelId, "", 7, 7, 180, 9, SS_LEFT});
        made.controls.push_back({"msctls_trackbar32", D::kSliderId, "", 3, 18, 193, 16, kSliderStyle});
        made.controls.push_back({"STATIC", D::kValueId, "", 200, 21, 43, 9, SS_RIGHT});
        // This control uses a custom window class, which has to be registered before the dialog's
        // windows are created; the CEffect266Dlg constructor does that.
        made.controls.push_back({CColorButton::kClassName, D::kColorId, "", 193, 40, 50, 14, WS_TABSTOP});
        dialogparts::AddButtonRow(made, 62, D::kResetId, true);
        return made;
    }();
    return t;
}

}  // namespace

// ---- CColorBalanceDlg

CColorBalanceDlg::CColorBalanceDlg(CImageView* view, int left, int top, CWnd* parent)
    : CImageToolDlg(view, left, top, BalanceTemplate(), parent) {}

// Turns a slider percentage into a channel shift on the 255 scale. MulDiv rounds to nearest
// instead of truncating: 20 gives 51, and 10 gives 25.5, hence 26. A value past 100 percent is
// held at the limit, so 120 gives 306 and then 255.
int CColorBalanceDlg::ScaleShift(int value) {
    return Clamp(MulDiv(value, 255, 100), -255, 255);
}

void CColorBalanceDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kPreviewId, previewBox);
    DDX_Control(dx, kSlider1Id, slider1);
    DDX_Control(dx, kSlider2Id, slider2);
    DDX_Control(dx, kSlider3Id, slider3);
    DDX_Control(dx, kValue1Id, value1);
    DDX_Control(dx, kValue2Id, value2);
    DDX_Control(dx, kValue3Id, value3);
}

BOOL CColorBalanceDlg::OnInitDialog() {
    // The base call comes first because the slider and text members used below work only once
    // DoDataExchange has tied them to their windows.
    CImageToolDlg::OnInitDialog();
    shift1 = shift2 = shift3 = 0;
    for (CSliderCtrl* s : {&slider1, &slider2, &slider3}) {
        s->SetRange(-kRange, kRange, TRUE);
        s->SetPos(0);
    }
    dialogparts::SetStandardTexts(this, "Effects.ColorBalance.Caption");
    SetWindowTextStr(GetDlgItem(kResetId), EffectText("Effects.Reset"));
    static const char* const kLabels[6] = {"Effects.ColorBalance.Cyan",    "Effects.ColorBalance.Red",
                                           "Effects.ColorBalance.Magenta", "Effects.ColorBalance.Green",
                                           "Effects.ColorBalance.Yellow",  "Effects.ColorBalance.Blue"};
    // The order is left end, right end, row by row: label 0 (Cyan) stands left of the first slider
    // and label 1 (Red) right of it, so a negative shift1 lies on the Cyan side.
    for (int i = 0; i < 6; ++i)
        SetWindowTextStr(GetDlgItem(kFirstLabelId + i), EffectText(kLabels[i]));
    // Run once at the start so that the number fields, empty in the template, are filled from the
    // sliders.
    UpdatePreview();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

// Brings the shift members and the number fields in line with the sliders without touching the
// picture, which keeps it cheap enough to run on each step of a drag.
void CColorBalanceDlg::ReadControls() {
    shift1 = slider1.GetPos();
    shift2 = slider2.GetPos();
    shift3 = slider3.GetPos();
    SetWindowTextStr(&value1, IntToString(shift1));
    SetWindowTextStr(&value2, IntToString(shift2));
    SetWindowTextStr(&value3, IntToString(shift3));
}

void CColorBalanceDlg::UpdatePreview() {
    ReadControls();
    if (!ownerView)
        return;
    // The lambda reads the shift members, so ReadControls has to run before it. The members keep
    // the slider's percentage; scaling to 255 happens just for the operation.
    PreviewResult(
        [&] { resultImage.BalanceColors(ScaleShift(shift1), ScaleShift(shift2), ScaleShift(shift3)); });
}

void CColorBalanceDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (!dialogparts::IsScrollFrom(bar, {&slider1, &slider2, &slider3})) {
        CImageToolDlg::OnHScroll(code, pos, bar);
        return;
    }
    // While a thumb is dragged the codes differ from TB_ENDTRACK and just the numbers follow; the
    // picture is recomputed once, when the mouse button or key is released.
    if (code == TB_ENDTRACK)
        UpdatePreview();
    else
        ReadControls();
}

void CColorBalanceDlg::OnReset() {
    // Setting a trackbar's position from code sends no scroll message, so the preview has to be
    // refreshed explicitly afterwards.
    for (CSliderCtrl* s : {&slider1, &slider2, &slider3})
        s->SetPos(0);
    UpdatePreview();
}

const MessageMap* CColorBalanceDlg::GetMessageMap() const {
    // Built once and chained to the base class's map, so messages not listed here are still looked
    // up there.
    static const MessageMap map(CImageToolDlg::GetMessageMap(),
                                {
                                    on::BnClicked(kResetId, &CColorBalanceDlg::OnReset),
                                    on::BnClicked(kPreviewId, &CColorBalanceDlg::OnPreviewBoxClicked),
                                });
    return &map;
}

// ---- CChannelOffsetDlg

CChannelOffsetDlg::CChannelOffsetDlg(CImageView* view, int left, int top, CWnd* parent)
    : CDialog(OffsetTemplate(), parent), requestedLeft(left), requestedTop(top), ownerView(view) {
    // Keeps the picture as it was before any preview. Each preview starts from this copy, and
    // OnDestroy puts it back into the view, so it must stay unchanged while the dialog is open.
    if (ownerView)
        ownImage.CopyFrom(ownerView->GetImage());
}

void CChannelOffsetDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kEdit3Id, edit3);
    DDX_Control(dx, kSlider3Id, slider3);
    DDX_Control(dx, kEdit2Id, edit2);
    DDX_Control(dx, kSlider2Id, slider2);
    DDX_Control(dx, kEdit1Id, edit1);
    DDX_Control(dx, kSlider1Id, slider1);
}

BOOL CChannelOffsetDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    offset1 = offset2 = offset3 = 0;
    for (CSliderCtrl* s : {&slider1, &slider2, &slider3}) {
        s->SetRange(-kRange, kRange, TRUE);
        s->SetPos(0);
    }
    for (CEdit* e : {&edit1, &edit2, &edit3})
        SetWindowTextStr(e, "0");
    dialogparts::SetStandardTexts(this, "Effects.ChannelOffset.Caption");
    static const char* const kLabels[3] = {"Effects.ChannelOffset.Red", "Effects.ChannelOffset.Green",
                                           "Effects.ChannelOffset.Blue"};
    // Each label is the channel name followed by the allowed range; the format text has to accept
    // two integers, low then high.
    for (int i = 0; i < 3; ++i)
        SetWindowTextStr(
            GetDlgItem(kFirstLabelId + i),
            EffectText(kLabels[i]) + FormatString(EffectText("Effects.RangeFormat"), -kRange, kRange));
    UpdatePreview();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

void CChannelOffsetDlg::ReadControls() {
    offset1 = slider1.GetPos();
    offset2 = slider2.GetPos();
    offset3 = slider3.GetPos();
    SetWindowTextStr(&edit1, IntToString(offset1));
    SetWindowTextStr(&edit2, IntToString(offset2));
    SetWindowTextStr(&edit3, IntToString(offset3));
}

void CChannelOffsetDlg::UpdatePreview() {
    ReadControls();
    if (!ownerView)
        return;
    // Shows the busy cursor until the function returns, by whichever path.
    CWaitCursor wait;
    CImageBuffer copy;
    try {
        // Starting from ownImage keeps offsets from adding up: moving a slider to 10 and then to
        // 15 shows an offset of 15, not 25.
        copy.CopyFrom(ownImage);
        copy.OffsetChannels(offset1, offset2, offset3, 0, 0);
    } catch (const std::exception&) {
        // A failed operation may have left the copy half changed, so it is filled again and the
        // view shows the unaltered picture.
        copy.CopyFrom(ownImage);
    }
    ownerView->SetImage(copy);
}

void CChannelOffsetDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (!dialogparts::IsScrollFrom(bar, {&slider1, &slider2, &slider3})) {
        CDialog::OnHScroll(code, pos, bar);
        return;
    }
    if (code == TB_ENDTRACK)
        UpdatePreview();
    else
        ReadControls();
}

// Exchanges the two pictures on closing, whether by OK or Cancel: the view gets its original back
// and ownImage, until now the original, ends up holding the last preview. The shown picture must
// be copied out before SetImage replaces it. Code that reads ownImage after the dialog has closed
// therefore gets the result, not the source.
void CChannelOffsetDlg::OnDestroy() {
    CDialog::OnDestroy();
    if (!ownerView)
        return;
    CImageBuffer shown;
    shown.CopyFrom(ownerView->GetImage());
    ownerView->SetImage(ownImage);
    ownImage = std::move(shown);
}

// ---- CFactorDlg

CFactorDlg::CFactorDlg(CImageView* view, int left, int top, CWnd* parent)
    : CImageToolDlg(view, left, top, FactorTemplate(), parent) {}

// Maps the slider in two linear parts. Up to the neutral position the factor is p /
// kNeutralPosition, so 0 gives 0.0, half of neutral gives 0.5 and neutral gives exactly 1.0; the
// cast prevents integer division. Above it, each position adds kHighStep to tone::kHighBase, so
// the first one past neutral gives kHighBase + kHighStep.
double CFactorDlg::FactorOfPosition(int p) {
    if (p <= kNeutralPosition)
        return static_cast<double>(p) / kNeutralPosition;
    return (p - kNeutralPosition) * kHighStep + tone::kHighBase;
}

void CFactorDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kPreviewId, previewBox);
    DDX_Control(dx, kEditId, edit);
    DDX_Control(dx, kSliderId, slider);
}

BOOL CFactorDlg::OnInitDialog() {
    CImageToolDlg::OnInitDialog();
    factor = 1.0;
    position = kNeutralPosition;
    slider.SetRange(kLowPosition, kHighPosition, TRUE);
    slider.SetPos(position);
    dialogparts::SetStandardTexts(this, "Effects.Factor.Caption");
    // The range shown is computed from the slider's two end positions, so the label stays right
    // when the position constants change.
    SetWindowTextStr(GetDlgItem(kLabelId),
                     EffectText("Effects.Factor.Label") +
                         FormatString(EffectText("Effects.Factor.RangeFormat"),
                                      tone::FormatFactor(FactorOfPosition(kLowPosition)),
                                      tone::FormatFactor(FactorOfPosition(kHighPosition))));
    UpdatePreview();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

void CFactorDlg::ReadControls() {
    position = slider.GetPos();
    factor = FactorOfPosition(position);
    SetWindowTextStr(&edit, tone::FormatFactor(factor));
}

void CFactorDlg::UpdatePreview() {
    ReadControls();
    if (!ownerView)
        return;
    PreviewResult([&] {
        // The exact comparison works because the neutral position divides a number by itself,
        // which yields precisely 1.0. In that case the operation is skipped and the result picture
        // is left as it stands.
        if (factor != 1.0)
            resultImage.ApplyFactor(static_cast<float>(factor));
    });
}

void CFactorDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (!dialogparts::IsScrollFrom(bar, {&slider})) {
        CImageToolDlg::OnHScroll(code, pos, bar);
        return;
    }
    if (code == TB_ENDTRACK)
        UpdatePreview();
    else
        ReadControls();
}

const MessageMap* CFactorDlg::GetMessageMap() const {
    static const MessageMap map(CImageToolDlg::GetMessageMap(),
                                {on::BnClicked(kPreviewId, &CFactorDlg::OnPreviewBoxClicked)});
    return &map;
}

// ---- CEffect266Dlg

CEffect266Dlg::CEffect266Dlg(CImageView* view, int left, int top, CWnd* parent)
    : CImageToolDlg(view, left, top, LevelTemplate(), parent) {
    // Done in the constructor so that the class is known by the time the dialog creates the colour
    // button from its template.
    CColorButton::RegisterWindowClass();
}

// Picks the slider's first position from the picture's own level estimate; OnReset uses it too, so
// a reset returns to this value and not to 0.
int CEffect266Dlg::StartLevel() const {
    if (!ownerView)
        return kLevelWithoutView;
    const double estimate = sourceImage.GetLevelEstimate();
    // NaN or infinity has no meaningful integer value, so it is caught before rounding.
    if (!std::isfinite(estimate))
        return kLevelWithoutView;
    // Clamping happens in 64 bits, before the narrowing to int, so a huge estimate ends at
    // kMaxLevel instead of wrapping; an estimate of -3.2 becomes 0.
    return static_cast<int>(std::clamp<std::int64_t>(Round(estimate), 0, kMaxLevel));
}

void CEffect266Dlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kColorId, colourButton);
    DDX_Control(dx, kValueId, valueText);
    DDX_Control(dx, kPreviewId, previewBox);
    DDX_Control(dx, kSliderId, slider);
}

BOOL CEffect266Dlg::OnInitDialog() {
    CImageToolDlg::OnInitDialog();
    level = StartLevel();
    // The range goes in before the position, because a trackbar limits a new position to its
    // current range.
    slider.SetRange(0, kMaxLevel, TRUE);
    slider.SetPos(level);
    // The mask drops the top byte, which is not part of an RGB COLORREF: a stored 0xFF102030
    // becomes 0x102030.
    colour = CAppSettings::GetInstance(true)->Effect266Color & 0xFFFFFF;
    colourButton.SetColor(colour);
    dialogparts::SetStandardTexts(this, "Effects.Level.Caption");
    SetWindowTextStr(GetDlgItem(kResetId), EffectText("Effects.Reset"));
    SetWindowTextStr(GetDlgItem(kLabelId), EffectText("Effects.Level.Label") +
                                               FormatString(EffectText("Effects.RangeFormat"), 0, kMaxLevel));
    UpdatePreview();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

void CEffect266Dlg::ReadControls() {
    level = slider.GetPos();
    SetWindowTextStr(&valueText, IntToString(level));
}

void CEffect266Dlg::UpdatePreview() {
    ReadControls();
    if (!ownerView) {
        // With no view there is nothing to preview on, so the box is greyed out; the level text
        // has already been updated.
        previewBox.EnableWindow(FALSE);
        return;
    }
    // The colour is passed with alpha 255, fully opaque.
    PreviewResult([&] { resultImage.Effect266(level, ColorRefToArgb(colour, 255)); });
}

void CEffect266Dlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    // The two callbacks are the full preview and the number-only refresh; a scroll that the helper
    // does not take goes on to the base class.
    if (!dialogparts::HandleSliderScroll(
            code, bar, {&slider}, [this] { UpdatePreview(); }, [this] { ReadControls(); }))
        CImageToolDlg::OnHScroll(code, pos, bar);
}

void CEffect266Dlg::OnReset() {
    slider.SetPos(StartLevel());
    // The reset colour is black, not the one the dialog opened with, and it is written to the
    // settings at once, without waiting for OK. The member is set before the button, so a change
    // report carrying this colour would find nothing new in OnColourChanged.
    colour = 0;
    CAppSettings::GetInstance(true)->Effect266Color = colour;
    colourButton.SetColor(colour);
    UpdatePreview();
}

void CEffect266Dlg::OnPreviewBoxClicked() {
    OnPreviewClicked();
}

// Handles the colour button's registered message, whose first parameter is the control id; other
// ids return 0 as not handled. An unchanged colour skips both the settings write and the
// recomputation.
LRESULT CEffect266Dlg::OnColourChanged(WPARAM id, LPARAM) {
    if (static_cast<int>(id) != kColorId)
        return 0;
    const COLORREF chosen = colourButton.GetColor();
    if (chosen != colour) {
        colour = chosen;
        CAppSettings::GetInstance(true)->Effect266Color = colour;
        UpdatePreview();
    }
    return 1;
}

const MessageMap* CEffect266Dlg::GetMessageMap() const {
    // The message number is obtained at run time and is not a compile-time constant, so it has to
    // be fetched before the map that uses it is built.
    static const UINT colourChanged = GetColorButtonChangedMessage();
    static const MessageMap map(CImageToolDlg::GetMessageMap(),
                                {
                                    on::BnClicked(kResetId, &CEffect266Dlg::OnReset),
                                    on::BnClicked(kPreviewId, &CEffect266Dlg::OnPreviewBoxClicked),
                                    on::Registered(colourChanged, &CEffect266Dlg::OnColourChanged),
                                });
    return &map;
}
