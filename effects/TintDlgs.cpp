// The tint dialogs: their rows, the hue strip, the settings they keep and the operation each runs.
#include "effects/TintDlgs.h"

#include <exception>

#include "common/AppSettings.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/ToolScales.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "effects/DialogParts.h"
#include "effects/EffectsText.h"
#include "imageview/ImageView.h"
#include "imaging/Hls.h"
#include "platform/draw/DC.h"
#include "platform/window/Input.h"
#include "platform/window/Paint.h"

using T = CTintToolDlg;

namespace {

// Vertical distance from one row's label to the next, in dialog units.
constexpr int kRowPitch = 34;

// Lays the dialog out from the top down, so its height follows from the number of rows. Three rows
// start at y 7, 41 and 75, which puts the buttons at 111 and the height at 132; two rows give 77
// and 98.
DialogTemplate MakeTemplate(const T::Shape& shape) {
    DialogTemplate t{.id = shape.id, .caption = "Tint", .cx = 250};
    struct RowIds {
        int label, slider, edit;
    };
    std::vector<RowIds> rows{{T::kHueLabelId, T::kHueSliderId, T::kHueEditId}};
    if (shape.saturationRow)
        rows.push_back({T::kSaturationLabelId, T::kSaturationSliderId, T::kSaturationEditId});
    rows.push_back({T::kStrengthLabelId, T::kStrengthSliderId, T::kStrengthEditId});
    int y = 7;
    for (const RowIds& row : rows) {
        t.controls.push_back({"STATIC", row.label, "", 7, y, 236, 9, SS_LEFT});
        t.controls.push_back(
            {"msctls_trackbar32", row.slider, "", 3, y + 13, 193, 16, WS_TABSTOP | TBS_HORZ | TBS_NOTICKS});
        t.controls.push_back(
            {"EDIT", row.edit, "", 200, y + 14, 43, 13, WS_TABSTOP | WS_BORDER | ES_READONLY});
        y += kRowPitch;
    }
    const int buttons = y + 2;
    t.controls.push_back(
        {"BUTTON", CImageToolDlg::kPreviewId, "", 7, buttons + 2, 74, 10, WS_TABSTOP | BS_AUTOCHECKBOX});
    // The colour button and Reset take the same place at x 85, so a shape may ask for only one of
    // them.
    if (shape.colourButton)
        t.controls.push_back({CColorButton::kClassName, T::kColorId, "", 85, buttons, 50, 14, WS_TABSTOP});
    if (shape.resetButton)
        t.controls.push_back({"BUTTON", T::kResetId, "", 85, buttons, 50, 14, WS_TABSTOP});
    t.controls.push_back({"BUTTON", IDOK, "OK", 139, buttons, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON});
    t.controls.push_back({"BUTTON", IDCANCEL, "Cancel", 193, buttons, 50, 14, WS_TABSTOP});
    t.cy = buttons + 21;
    return t;
}

// The templates are static because the dialogs receive a reference to them. Only the id selects
// one, so the flags here must equal those the matching constructor passes; otherwise
// DoDataExchange would look for controls the template lacks, or leave existing ones unattached.
const DialogTemplate& TemplateOf(const T::Shape& shape) {
    static const DialogTemplate tint = MakeTemplate({CTintDlg::IDD, true, true, false});
    static const DialogTemplate hueTint = MakeTemplate({CHueTintDlg::IDD, false, false, true});
    static const DialogTemplate adjustTint = MakeTemplate({CAdjustTintDlg::IDD, false, false, false});
    return shape.id == CTintDlg::IDD ? tint : shape.id == CHueTintDlg::IDD ? hueTint : adjustTint;
}

// A colour button's value (0x00BBGGRR) and the 0x..RRGGBB colours of the conversions, either way.
std::uint32_t SwapRedBlue(std::uint32_t colour) {
    // Swapping twice restores the colour, so one function serves both directions. 0x112233 becomes
    // 0x332211; whatever is in the top byte is dropped.
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

std::string StrengthText(int strength) {
    return FormatString(EffectText("Effects.PercentFormat"), strength);
}

}  // namespace

CTintToolDlg::CTintToolDlg(CImageView* view, int left, int top, const Shape& shape, CWnd* parent)
    : CImageToolDlg(view, left, top, TemplateOf(shape), parent), shape_(shape) {
    // The window class must exist before the dialog window is created, because Windows cannot
    // create a control from the template if its class is unknown.
    CColorButton::RegisterWindowClass();
}

// Optional controls are attached only if the shape put them into the template. The members of the
// others stay without a window, so later code checks the same flags before using them.
void CTintToolDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kPreviewId, previewBox);
    if (shape_.colourButton)
        DDX_Control(dx, kColorId, colourButton);
    if (shape_.resetButton)
        DDX_Control(dx, kResetId, resetButton);
    DDX_Control(dx, kStrengthSliderId, strengthSlider);
    DDX_Control(dx, kStrengthEditId, strengthEdit);
    if (shape_.saturationRow) {
        DDX_Control(dx, kSaturationSliderId, saturationSlider);
        DDX_Control(dx, kSaturationEditId, saturationEdit);
    }
    DDX_Control(dx, kHueSliderId, hueSlider);
    DDX_Control(dx, kHueEditId, hueEdit);
}

// One colour for each pixel column between the insets. With 100 columns, column 50 gets half of
// kMaxHue and the last one 99 hundredths of it, so kMaxHue itself is not reached. A slider no
// wider than the two insets gives an empty list.
std::vector<COLORREF> CTintToolDlg::StripColours(int sliderWidth, int saturation, int lightness) {
    std::vector<COLORREF> colours;
    const int count = sliderWidth - 2 * kStripInset;
    for (int i = 0; i < count; ++i)
        colours.push_back(HlsToRgb(MulDiv(i, kMaxHue, count), saturation, lightness));
    return colours;
}

// The sliders need their ranges before their positions, and their positions before UpdatePreview,
// which reads the values back from them.
BOOL CTintToolDlg::OnInitDialog() {
    CImageToolDlg::OnInitDialog();
    LoadSettings();
    // Stored settings may lie outside the ranges, so they are limited before anything uses them.
    hue = Clamp(hue, 0, kMaxHue);
    saturation = Clamp(saturation, 0, kMaxSaturation);
    strength = Clamp(strength, 0, kMaxStrength);
    hueSlider.SetRange(0, kMaxHue, TRUE);
    strengthSlider.SetRange(0, kMaxStrength, TRUE);
    if (shape_.saturationRow)
        saturationSlider.SetRange(0, kMaxSaturation, TRUE);
    SetSliders();

    dialogparts::SetStandardTexts(this, CaptionKey());
    if (shape_.resetButton)
        SetWindowTextStr(&resetButton, EffectText("Effects.Reset"));
    SetWindowTextStr(
        GetDlgItem(kHueLabelId),
        EffectText("Effects.Tint.Hue") + FormatString(EffectText("Effects.RangeFormat"), 0, kMaxHue));
    if (shape_.saturationRow)
        SetWindowTextStr(GetDlgItem(kSaturationLabelId),
                         EffectText("Effects.Tint.Saturation") +
                             FormatString(EffectText("Effects.RangeFormat"), 0, kMaxSaturation));
    SetWindowTextStr(GetDlgItem(kStrengthLabelId), EffectText("Effects.Tint.Strength"));
    UpdatePreview();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

void CTintToolDlg::SetSliders() {
    hueSlider.SetPos(hue);
    strengthSlider.SetPos(strength);
    if (shape_.saturationRow)
        saturationSlider.SetPos(saturation);
}

// The edit boxes are read-only, so the sliders are the only source. Without a saturation row,
// saturation keeps the value it had.
void CTintToolDlg::ReadControls() {
    hue = hueSlider.GetPos();
    strength = strengthSlider.GetPos();
    if (shape_.saturationRow)
        saturation = saturationSlider.GetPos();
    SetWindowTextStr(&hueEdit, IntToString(hue));
    SetWindowTextStr(&strengthEdit, StrengthText(strength));
    if (shape_.saturationRow)
        SetWindowTextStr(&saturationEdit, IntToString(saturation));
    // The button shows the hue and saturation at a fixed lightness of 128. This overwrites any
    // colour picked on it, which is why OnColourChosen puts the picked one back.
    if (shape_.colourButton)
        colourButton.SetColor(SwapRedBlue(HlsToColor(hue, 128, saturation)));
}

// The controls are read even without an owner view, so the members that OnOK saves stay current.
void CTintToolDlg::UpdatePreview() {
    ReadControls();
    if (!ownerView) {
        previewBox.EnableWindow(FALSE);
        return;
    }
    PreviewResult([&] { ApplyTint(); });
}

// In dialogs without a saturation row the address of saturationSlider simply never matches. During
// a drag only the texts and the colour button follow; the tint is computed when the movement ends.
void CTintToolDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    CWnd* slider = reinterpret_cast<CWnd*>(bar);
    if (slider != &hueSlider && slider != &strengthSlider && slider != &saturationSlider) {
        CImageToolDlg::OnHScroll(code, pos, bar);
        return;
    }
    if (code == TB_ENDTRACK) {
        UpdatePreview();
        // The strip follows the saturation.
        Invalidate(FALSE);
    } else if (FollowsUnfocusedSlider() || HasFocus(slider)) {
        ReadControls();
    }
}

// The hue strip is painted on the dialog itself, directly above the hue slider.
void CTintToolDlg::OnPaint() {
    // Created before the early return on purpose: it validates the area to be painted, and without
    // that Windows would keep sending paint messages.
    CPaintDC dc(this);
    if (!hueSlider.m_hWnd)
        return;
    RECT r{};
    hueSlider.GetWindowRect(&r);
    ScreenToClient(&r);
    // The strip is as wide as the slider less an inset on either side, so that its columns line up
    // with the slider's channel rather than its outer edge.
    const std::vector<COLORREF> colours = StripColours(r.right - r.left, StripSaturation(), StripLightness());
    for (size_t i = 0; i < colours.size(); ++i)
        dc.FillSolidRect(r.left + kStripInset + static_cast<int>(i), r.top - kStripHeight, 1, kStripHeight,
                         colours[i]);
}

// Settings are stored only on this path, so cancelling leaves the previous ones untouched.
void CTintToolDlg::OnOK() {
    SaveSettings();
    CImageToolDlg::OnOK();
}

void CTintToolDlg::OnPreviewBoxClicked() {
    OnPreviewClicked();
}

// The message is in the map of every tint dialog, so the shape and the control id are checked
// before the derived dialog handles it.
LRESULT CTintToolDlg::OnColourMessage(WPARAM id, LPARAM colour) {
    if (!shape_.colourButton || static_cast<int>(id) != kColorId)
        return 0;
    return OnColourChosen(id, colour);
}

// One map serves all shapes. The Reset entry has no effect in a dialog whose template has no such
// button.
const MessageMap* CTintToolDlg::GetMessageMap() const {
    static const UINT colourChanged = GetColorButtonChangedMessage();
    static const MessageMap map(CImageToolDlg::GetMessageMap(),
                                {
                                    on::BnClicked(kPreviewId, &T::OnPreviewBoxClicked),
                                    on::BnClicked(kResetId, &T::OnResetClicked),
                                    on::Registered(colourChanged, &T::OnColourMessage),
                                });
    return &map;
}

// ---- CTintDlg

CTintDlg::CTintDlg(CImageView* view, int left, int top, CWnd* parent)
    : CTintToolDlg(view, left, top, {IDD, true, true, false}, parent) {}

void CTintDlg::LoadSettings() {
    const CAppSettings* settings = CAppSettings::GetInstance(true);
    hue = settings->TintHue;
    saturation = settings->TintSaturation;
    strength = settings->TintStrength;
}

void CTintDlg::SaveSettings() {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->TintHue = hue;
    settings->TintSaturation = saturation;
    settings->TintStrength = strength;
}

void CTintDlg::ApplyTint() {
    // The cast makes this a floating-point division, so a strength below kPercentScale gives a
    // fraction instead of 0.
    resultImage.Tint(hue, saturation, static_cast<float>(strength) / kPercentScale, 0);
}

// Only hue and saturation of the chosen colour are used; its lightness is dropped. They go to the
// sliders, not the members, because UpdatePreview takes its values from there.
LRESULT CTintDlg::OnColourChosen(WPARAM, LPARAM) {
    int h = 0;
    int l = 0;
    int s = 0;
    ColorToHls(SwapRedBlue(colourButton.GetColor()), h, l, s);
    hueSlider.SetPos(h);
    saturationSlider.SetPos(s);
    // The button keeps the chosen colour rather than the one of lightness 128.
    const COLORREF chosen = colourButton.GetColor();
    UpdatePreview();
    colourButton.SetColor(chosen);
    // The strip depends on the saturation, which has just changed, and UpdatePreview does not
    // repaint it.
    Invalidate(FALSE);
    return 1;
}

// ---- CHueTintDlg

CHueTintDlg::CHueTintDlg(CImageView* view, int left, int top, CWnd* parent)
    : CTintToolDlg(view, left, top, {IDD, false, false, true}, parent) {}

void CHueTintDlg::LoadSettings() {
    const CAppSettings* settings = CAppSettings::GetInstance(true);
    hue = settings->HueTintHue;
    strength = settings->HueTintStrength;
}

void CHueTintDlg::SaveSettings() {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->HueTintHue = hue;
    settings->HueTintStrength = strength;
}

// Unlike Tint in CTintDlg, this operation takes the strength as the slider's whole number, not as
// a fraction.
void CHueTintDlg::ApplyTint() {
    resultImage.HueTint(hue, strength);
}

// The defaults pass through the sliders, since UpdatePreview reads them back from there. The
// stored settings change only if OK follows.
void CHueTintDlg::OnReset() {
    hue = kDefaultHue;
    strength = kDefaultStrength;
    SetSliders();
    hueSlider.Invalidate();
    strengthSlider.Invalidate();
    UpdatePreview();
}

// ---- CAdjustTintDlg

CAdjustTintDlg::CAdjustTintDlg(CImageView* view, int left, int top, CWnd* parent)
    : CTintToolDlg(view, left, top, {IDD, false, false, false}, parent) {}

// Maps the slider onto 30 percent of its value, rounded to the nearest whole number: 50 gives 15,
// and 55 gives 16.5, rounded to 17. The edit box and the settings keep the unscaled strength.
int CAdjustTintDlg::ScaleStrength(int strength) {
    return MulDiv(Clamp(strength, 0, kMaxStrength), 30, 100);
}

void CAdjustTintDlg::LoadSettings() {
    const CAppSettings* settings = CAppSettings::GetInstance(true);
    hue = settings->AdjustTintHue;
    strength = settings->AdjustTintStrength;
    // This dialog has no saturation row, so the value is fixed here and SaveSettings does not
    // store it.
    saturation = kMaxSaturation;
}

void CAdjustTintDlg::SaveSettings() {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->AdjustTintHue = hue;
    settings->AdjustTintStrength = strength;
}

// OperationHue and ScaleStrength are applied only on the way into the operation, so the members
// stay in slider units and can be saved and shown as they are.
void CAdjustTintDlg::ApplyTint() {
    resultImage.Tint(OperationHue(hue), kMaxSaturation,
                     static_cast<float>(ScaleStrength(strength)) / kPercentScale, 1);
}
