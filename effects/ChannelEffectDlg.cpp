// The channel effect dialog: its rows, the presets button, the optional region and the final job.
#include "effects/ChannelEffectDlg.h"

#include <algorithm>

#include "common/AppSettings.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "controls/PopupMenuBuilder.h"
#include "effects/DialogParts.h"
#include "effects/EffectsText.h"
#include "imaging/PresetTables.h"
#include "platform/window/Input.h"

namespace channeleffect {

// The row number is the combo box index, the value of `type` and the number saved as
// Effect338Type. Moving a row therefore changes which effect a stored setting selects, and new
// rows also need the fixed upper bound of 2 in the clamps raised.
const TypeRow kTypes[3] = {
    {imaging::kChannelGlow, "Effects.Channel.Glow"},
    {imaging::kChannelMist, "Effects.Channel.Mist"},
    {imaging::kChannelDarkGlow, "Effects.Channel.DarkGlow"},
};

// The strength column is turned into slider units here, with the fraction dropped, so OnPresets
// can compare it with strengthPosition and SetValues can pass it to the slider. SetValues does the
// clamping, not this table.
const PresetRow kPresets[3] = {
    {"Effects.Channel.Light", imaging::GetPresetValueA(0), int(imaging::GetPresetValueB(0) * kScale),
     imaging::GetPresetValueC(0)},
    {"Effects.Channel.Medium", imaging::GetPresetValueA(1), int(imaging::GetPresetValueB(1) * kScale),
     imaging::GetPresetValueC(1)},
    {"Effects.Channel.Strong", imaging::GetPresetValueA(2), int(imaging::GetPresetValueB(2) * kScale),
     imaging::GetPresetValueC(2)},
};

// Undoes the division in GetStrength, the form in which OnOK saves the strength. The clamp comes
// last: a product of 95.7 truncates to 95 and is then held to 80, and a negative one ends at 0.
int StrengthPosition(float stored) {
    return Clamp(static_cast<int>(stored * kScale), 0, CEffect338Dlg::kStrengthHigh);
}

}  // namespace channeleffect

namespace {

using dialogparts::kSliderStyle;
// An auto checkbox flips itself before its click is reported, so the click handlers read the new
// state with GetCheck and don't toggle anything.
constexpr DWORD kCheckStyle = WS_TABSTOP | BS_AUTOCHECKBOX;
// What the presets button's main part sets.
constexpr int kDefaultValue = 50, kDefaultStrength = 60, kDefaultAmount = 50;

// The template is built on the first call and shared by later dialogs; being static, it outlives
// each dialog that refers to it. The labels are left empty because OnInitDialog fills them with
// the looked-up texts.
const DialogTemplate& ChannelTemplate() {
    using D = CEffect338Dlg;
    static const DialogTemplate t = [] {
        DialogTemplate made{.id = D::IDD, .caption = "Glow", .cx = 348};
        auto& c = made.controls;
        c.push_back({CPictureCtrl::kClassName, D::kPictureId, "", 7, 7, 214, 140, 0});
        c.push_back({CTabBarCtrl::kClassName, D::kTabsId, "", 7, 151, 214, 15, 0});
        c.push_back({"STATIC", D::kMaskALabelId, "", 7, 172, 160, 9, SS_LEFT});
        c.push_back({"STATIC", D::kMaskATextId, "", 181, 172, 40, 9, SS_RIGHT});
        c.push_back({"msctls_trackbar32", D::kMaskASliderId, "", 3, 182, 222, 16, kSliderStyle});
        c.push_back({"STATIC", D::kMaskBLabelId, "", 7, 202, 160, 9, SS_LEFT});
        c.push_back({"STATIC", D::kMaskBTextId, "", 181, 202, 40, 9, SS_RIGHT});
        c.push_back({"msctls_trackbar32", D::kMaskBSliderId, "", 3, 212, 222, 16, kSliderStyle});
        c.push_back({"BUTTON", D::kInvertId, "", 7, 232, 214, 10, kCheckStyle});

        c.push_back({"STATIC", D::kTypeLabelId, "", 231, 7, 110, 9, SS_LEFT});
        c.push_back(
            {"COMBOBOX", D::kTypeId, "", 231, 18, 110, 14, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST});
        // Each row gives the label, value text and slider of one setting. The rows start at y 40,
        // 70 and 100, so the last slider sits at 110 and ends at 126, just above the presets
        // button at 133.
        const int rows[3][3] = {{D::kValueLabelId, D::kValueTextId, D::kValueSliderId},
                                {D::kStrengthLabelId, D::kStrengthTextId, D::kStrengthSliderId},
                                {D::kAmountLabelId, D::kAmountTextId, D::kAmountSliderId}};
        for (int i = 0; i < 3; ++i) {
            const int y = 40 + i * 30;
            c.push_back({"STATIC", rows[i][0], "", 231, y, 70, 9, SS_LEFT});
            c.push_back({"STATIC", rows[i][1], "", 301, y, 40, 9, SS_RIGHT});
            c.push_back({"msctls_trackbar32", rows[i][2], "", 227, y + 10, 118, 16, kSliderStyle});
        }
        c.push_back({"BUTTON", D::kPresetsId, "", 231, 133, 70, 14, WS_TABSTOP});
        c.push_back({"BUTTON", D::kRegionId, "", 231, 172, 110, 10, kCheckStyle});
        c.push_back({"STATIC", D::kHintId, "", 231, 188, 110, 50, SS_LEFT});
        const int y = 250;
        dialogparts::AddButtonRow(made, y, 0, true, 100);
        return made;
    }();
    return t;
}

}  // namespace

// The region belongs to a base class, so it is set in the body and not in the initializer list.
// These starting values reach the mask sliders and the invert box in OnInitDialog; none of them
// comes from the settings.
CEffect338Dlg::CEffect338Dlg(CImageView* view, int left, int top, CWnd* parent)
    : CThumbnailToolDlg(view, left, top, ChannelTemplate(), parent) {
    region.a = kCentre;
    region.b = kCentre;
    region.invert = true;
}

// Turns the row number into the kind that ApplyChannelOp takes. `type` is a public member, so the
// clamp keeps the lookup inside the table whatever was written to it.
int CEffect338Dlg::GetTypeParameter() const {
    return channeleffect::kTypes[Clamp(type, 0, 2)].parameter;
}

void CEffect338Dlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kPresetsId, presetsButton);
    DDX_Control(dx, kInvertId, invertBox);
    DDX_Control(dx, kMaskBSliderId, maskBSlider);
    DDX_Control(dx, kMaskBTextId, maskBText);
    DDX_Control(dx, kMaskBLabelId, maskBLabel);
    DDX_Control(dx, kMaskASliderId, maskASlider);
    DDX_Control(dx, kMaskATextId, maskAText);
    DDX_Control(dx, kMaskALabelId, maskALabel);
    DDX_Control(dx, kRegionId, regionBox);
    DDX_Control(dx, kPreviewId, previewBox);
    DDX_Control(dx, kAmountTextId, amountText);
    DDX_Control(dx, kAmountSliderId, amountSlider);
    DDX_Control(dx, kStrengthTextId, strengthText);
    DDX_Control(dx, kStrengthSliderId, strengthSlider);
    DDX_Control(dx, kValueTextId, valueText);
    DDX_Control(dx, kValueSliderId, valueSlider);
    DDX_Control(dx, kTypeId, typeCombo);
    DDX_Control(dx, kPictureId, picture);
    DDX_Control(dx, kTabsId, tabBar);
}

BOOL CEffect338Dlg::OnInitDialog() {
    // Must come first: the combo box, sliders and boxes used below have to be bound to their
    // windows by then.
    CImageToolDlg::OnInitDialog();
    const CAppSettings* settings = CAppSettings::GetInstance(true);
    // Stored settings are held to the slider ranges before they reach a control or the filter: a
    // stored value of 10 becomes 30, and a stored amount of 150 becomes 100.
    type = Clamp(settings->Effect338Type, 0, 2);
    value = Clamp(settings->Effect338Value, kValueLow, kValueHigh);
    strengthPosition = channeleffect::StrengthPosition(settings->Effect338Strength);
    amount = Clamp(settings->Effect338Amount, 0, kAmountHigh);

    for (const channeleffect::TypeRow& row : channeleffect::kTypes)
        typeCombo.AddString(EffectText(row.key));
    // Selecting by code sends no CBN_SELCHANGE, so OnTypeChanged doesn't run here and the first
    // preview waits for ApplyEffect below.
    typeCombo.SetCurSel(type);
    // The range goes in before the position, because a trackbar holds a position to the range it
    // has at that moment.
    valueSlider.SetRange(kValueLow, kValueHigh, TRUE);
    valueSlider.SetPos(value);
    strengthSlider.SetRange(0, kStrengthHigh, TRUE);
    strengthSlider.SetPos(strengthPosition);
    amountSlider.SetRange(0, kAmountHigh, TRUE);
    amountSlider.SetPos(amount);
    presetsButton.SetIds(kPresetsId, kPresetsId);

    // The region isn't remembered between runs. The flag, the box and the picture's marker have to
    // agree; OnRegionClicked keeps them together afterwards.
    regionOn = false;
    regionBox.SetCheck(BST_UNCHECKED);
    AddShapeTabs();
    SetUpPicture();
    picture.DisableMarker();
    maskASlider.SetRange(0, 100, TRUE);
    // Rounded, not truncated, so a float product such as 28.999998 gives position 29 and not 28.
    maskASlider.SetPos(static_cast<int>(Round(region.a * kPercentScale)));
    maskBSlider.SetRange(0, 100, TRUE);
    maskBSlider.SetPos(static_cast<int>(Round(region.b * kPercentScale)));
    invertBox.SetCheck(region.invert ? BST_CHECKED : BST_UNCHECKED);

    dialogparts::SetStandardTexts(this, "Effects.Channel.Caption");
    SetWindowTextStr(&presetsButton, EffectText("Effects.Channel.Presets"));
    SetWindowTextStr(GetDlgItem(kTypeLabelId), EffectText("Effects.Channel.Type"));
    SetWindowTextStr(GetDlgItem(kValueLabelId), EffectText("Effects.Channel.Value"));
    SetWindowTextStr(GetDlgItem(kStrengthLabelId), EffectText("Effects.Channel.Strength"));
    SetWindowTextStr(GetDlgItem(kAmountLabelId), EffectText("Effects.Channel.Amount"));
    SetWindowTextStr(&regionBox, EffectText("Effects.Channel.Region"));
    SetWindowTextStr(&maskALabel, EffectText("Effects.Region.Size"));
    SetWindowTextStr(&maskBLabel, EffectText("Effects.Region.Softness"));
    SetWindowTextStr(&invertBox, EffectText("Effects.Region.Invert"));
    SetWindowTextStr(GetDlgItem(kHintId), EffectText("Effects.Channel.Hint"));

    // Needed although ApplyEffect ends with the same call: without an owner view ApplyEffect
    // returns early, and the region controls would stay enabled with the region off.
    UpdateEnabling();
    ApplyEffect();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

// The tabs, the second mask slider and the invert box depend on the region being on. The first
// mask slider also needs a shape that uses its value, so this has to run again whenever the shape
// changes.
void CEffect338Dlg::UpdateEnabling() {
    tabBar.EnableWindow(regionOn);
    const bool usesA = regionOn && ShapeUsesA(region.shape);
    for (CWnd* w : std::initializer_list<CWnd*>{&maskASlider, &maskALabel, &maskAText})
        w->EnableWindow(usesA);
    for (CWnd* w : std::initializer_list<CWnd*>{&maskBSlider, &maskBLabel, &maskBText, &invertBox})
        w->EnableWindow(regionOn);
}

// Copies the three effect sliders into the members and shows them, without touching an image,
// which makes it cheap enough for every step of a drag. The strength text shows the scaled
// strength, not the slider position. `type` isn't read here; OnTypeChanged and SetValues set it.
void CEffect338Dlg::ReadValues() {
    value = valueSlider.GetPos();
    strengthPosition = strengthSlider.GetPos();
    amount = amountSlider.GetPos();
    SetWindowTextStr(&valueText, FormatString(EffectText("Effects.PercentFormat"), value));
    SetWindowTextStr(&strengthText, FormatString(EffectText("Effects.AmountFormat"), GetStrength()));
    SetWindowTextStr(&amountText, IntToString(amount));
}

void CEffect338Dlg::ReadMaskValues() {
    region.a = maskASlider.GetPos() / kPercentScale;
    region.b = maskBSlider.GetPos() / kPercentScale;
    const std::string format = EffectText("Effects.PercentFormat");
    SetWindowTextStr(&maskAText, FormatString(format, static_cast<int>(Round(region.a * kPercentScale))));
    SetWindowTextStr(&maskBText, FormatString(format, static_cast<int>(Round(region.b * kPercentScale))));
}

// The costly half of the preview: filters the thumbnail, then hands over to ApplyMask. It serves
// changes of type, value, strength or amount; a change to the region alone needs just ApplyMask.
void CEffect338Dlg::ApplyEffect() {
    ReadValues();
    if (!ownerView) {
        previewBox.EnableWindow(FALSE);
        return;
    }
    CWaitCursor wait;
    ++previewCount;
    // Starts from the untouched thumbnail each time, so repeated changes don't pile one effect on
    // another.
    smallFiltered.CopyFrom(smallSource);
    // The strength shrinks with the picture so that the thumbnail resembles the full-size result:
    // at a scale of 0.25 a strength of 2 is applied as 0.5, while ComputeFullSize uses the full 2.
    // Value and amount are passed unscaled.
    if (smallFiltered.IsValid())
        smallFiltered.ApplyChannelOp(GetTypeParameter(), value, GetStrength() * ThumbnailScale(), amount);
    ApplyMask();
    UpdateEnabling();
}

// The cheap half of the preview: it reuses smallFiltered, so ApplyEffect must have filled that
// first. It doesn't update which controls are enabled; callers that change the shape or the region
// switch do so themselves.
void CEffect338Dlg::ApplyMask() {
    ReadMaskValues();
    if (!ownerView) {
        previewBox.EnableWindow(FALSE);
        return;
    }
    if (regionOn) {
        BlendSmall();
        return;
    }
    // With no region the filtered thumbnail is the result as it stands. Ticking the box means a
    // preview that was switched off comes back on with a new result.
    smallResult.CopyFrom(smallFiltered);
    previewBox.SetCheck(BST_CHECKED);
    ShowThumbnail();
}

// The new numbers go to the sliders, and ApplyEffect reads them back into the members. The type
// has no slider, so it is set here directly. The comparison uses the numbers before clamping:
// asking for 20 while the value is 30 still recomputes, and ends at 30 again.
void CEffect338Dlg::SetValues(int newType, int newValue, int newStrength, int newAmount) {
    if ((newType == -1 || newType == type) && newValue == value && newStrength == strengthPosition &&
        (newAmount == -1 || newAmount == amount))
        return;
    if (newType != -1) {
        type = Clamp(newType, 0, 2);
        typeCombo.SetCurSel(type);
    }
    valueSlider.SetPos(Clamp(newValue, kValueLow, kValueHigh));
    strengthSlider.SetPos(Clamp(newStrength, 0, kStrengthHigh));
    if (newAmount != -1)
        amountSlider.SetPos(Clamp(newAmount, 0, kAmountHigh));
    ApplyEffect();
}

// A second OK during a running job is ignored. The settings are written before the base class
// takes over, so they are kept even if the computation then fails. The type is saved as its row
// number and the strength in scaled form, as OnInitDialog expects them.
void CEffect338Dlg::OnOK() {
    if (IsJobRunning())
        return;
    ReadValues();
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->Effect338Type = type;
    settings->Effect338Value = value;
    settings->Effect338Strength = GetStrength();
    settings->Effect338Amount = amount;
    CThumbnailToolDlg::OnOK();
}

// Takes a copy of everything the job depends on. ComputeFullSize reads these copies and not the
// controls, so later slider moves can't change a job under way. jobType_ holds the filter's kind,
// not the row number.
void CEffect338Dlg::TakeJobValues() {
    ReadValues();
    ReadMaskValues();
    jobType_ = GetTypeParameter();
    jobValue_ = value;
    jobStrength_ = GetStrength();
    jobAmount_ = amount;
    jobRegionOn_ = regionOn;
    jobRegion_ = region;
}

// Filters a copy, leaving sourceImage unchanged because the region blend needs it as the other
// input. A failed copy skips the filter, and a failure at any step is returned as false.
bool CEffect338Dlg::ComputeFullSize() {
    if (!stageImage.CopyFrom(sourceImage) ||
        !stageImage.ApplyChannelOp(jobType_, jobValue_, jobStrength_, jobAmount_))
        return false;
    if (!jobRegionOn_)
        return resultImage.CopyFrom(stageImage);
    return BlendThroughRegion(sourceImage, stageImage, jobRegion_, resultImage);
}

// `index` must be a valid row of kShapeRows. The filter's output doesn't depend on the shape, so
// blending again is enough.
void CEffect338Dlg::OnTabChosen(int index) {
    const int shape = kShapeRows[index].shape;
    if (shape == region.shape)
        return;
    region.shape = shape;
    UpdateEnabling();
    ApplyMask();
}

void CEffect338Dlg::OnCentreMoved() {
    ApplyMask();
}

// A negative index means nothing is selected. Picking the current row again is dropped too, which
// saves a needless filter run.
void CEffect338Dlg::OnTypeChanged() {
    const int chosen = typeCombo.GetCurSel();
    if (chosen < 0 || chosen == type)
        return;
    type = Clamp(chosen, 0, 2);
    ApplyEffect();
}

void CEffect338Dlg::OnRegionClicked() {
    regionOn = regionBox.GetCheck() == BST_CHECKED;
    if (regionOn)
        picture.EnableMarker();
    else
        picture.DisableMarker();
    // ApplyMask doesn't update the enabled state, so it is done here.
    UpdateEnabling();
    ApplyMask();
}

void CEffect338Dlg::OnInvertClicked() {
    region.invert = invertBox.GetCheck() == BST_CHECKED;
    if (ownerView)
        ApplyMask();
}

// The main part of the button restores the defaults, including the first type; the arrow part
// opens the menu.
void CEffect338Dlg::OnPresets() {
    if (!presetsButton.dropDownPressed) {
        SetValues(0, kDefaultValue, kDefaultStrength, kDefaultAmount);
        return;
    }
    CPopupMenuBuilder menu;
    for (int i = 0; i < 3; ++i) {
        const channeleffect::PresetRow& row = channeleffect::kPresets[i];
        // Item ids are the row plus one, which leaves 0 free for no choice; id 2 gives
        // kPresets[1]. The tick ignores the type because a preset keeps the current one, passing
        // -1 for it.
        menu.AddItem(i + 1, EffectText(row.key), true,
                     row.value == value && row.strength == strengthPosition && row.amount == amount);
    }
    const int chosen = menu.TrackBeside(&presetsButton, this);
    presetsButton.ResetState();
    if (chosen >= 1 && chosen <= 3) {
        const channeleffect::PresetRow& row = channeleffect::kPresets[chosen - 1];
        SetValues(-1, row.value, row.strength, row.amount);
    }
}

// A trackbar reports through the scroll message and passes its own window in `bar`, so the cast
// pointer is used only for comparing addresses. During a drag only members and texts follow; the
// image work waits for TB_ENDTRACK. The mask sliders then blend again without filtering.
void CEffect338Dlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    CWnd* slider = reinterpret_cast<CWnd*>(bar);
    if (slider == &valueSlider || slider == &strengthSlider || slider == &amountSlider) {
        if (code == TB_ENDTRACK)
            ApplyEffect();
        else
            ReadValues();
    } else if (slider == &maskASlider || slider == &maskBSlider) {
        if (code == TB_ENDTRACK)
            ApplyMask();
        else
            ReadMaskValues();
    } else {
        CThumbnailToolDlg::OnHScroll(code, pos, bar);
    }
}

const MessageMap* CEffect338Dlg::GetMessageMap() const {
    static const MessageMap map(CThumbnailToolDlg::GetMessageMap(),
                                {
                                    on::Control(CBN_SELCHANGE, kTypeId, &CEffect338Dlg::OnTypeChanged),
                                    on::BnClicked(kRegionId, &CEffect338Dlg::OnRegionClicked),
                                    on::BnClicked(kInvertId, &CEffect338Dlg::OnInvertClicked),
                                    on::BnClicked(kPresetsId, &CEffect338Dlg::OnPresets),
                                });
    return &map;
}
