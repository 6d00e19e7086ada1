// The preset filter dialog, and the thumbnail preview, final job and region mask it shares with the channel
// and centre-weighted dialogs.
#include "effects/PresetFilterDlg.h"

#include <algorithm>
#include <cmath>

#include "common/AppSettings.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "controls/TextureBrushes.h"
#include "effects/DialogParts.h"
#include "effects/EffectsText.h"
#include "imageview/ImageView.h"
#include "platform/window/Input.h"

// ---- the region mask

bool BlendThroughRegion(const CImageBuffer& source, const CImageBuffer& filtered, const RegionValues& region,
                        CImageBuffer& out) {
    // Inverting swaps the two pictures and leaves the mask alone. Normally the filtered picture is
    // laid inside the shape over the source; with invert the source is laid inside the shape over
    // the filtered picture, so the effect stays outside.
    const CImageBuffer& base = region.invert ? filtered : source;
    const CImageBuffer& laid = region.invert ? source : filtered;
    // BlendRegion works in place on out, so out must first hold the base picture. A failed copy
    // ends here, before anything is laid in.
    if (!out.CopyFrom(base))
        return false;
    return out.BlendRegion(laid, region.shape, region.centreX, region.centreY, region.a, region.b);
}

// Scales only the part of value above low, so an operation's smallest setting stays its smallest
// on a thumbnail. With value 30, low 4 and r 0.1, 26 x 0.1 = 2.6 rounds to 3, and adding 4 gives
// 7. With r 1 the value comes back unchanged.
int ScaleFromLow(int value, int low, float r) {
    return static_cast<int>(Round((value - low) * static_cast<double>(r))) + low;
}

// ---- CThumbnailToolDlg

CThumbnailToolDlg::CThumbnailToolDlg(CImageView* view, int left, int top,
                                     const DialogTemplate& dialogTemplate, CWnd* parent)
    : CImageToolDlg(view, left, top, dialogTemplate, parent) {
    // The dialog template names both classes, so they must be registered before the dialog creates
    // its controls.
    CPictureCtrl::RegisterWindowClass();
    CTabBarCtrl::RegisterWindowClass();
}

CThumbnailToolDlg::~CThumbnailToolDlg() {
    // The job reads this dialog's images: it must be over before they go.
    jobRunner.Wait();
}

// The thumbnail's width over the source's width: 400 of 4000 gives 0.1. The presets multiply their
// pixel sizes by it so that the preview resembles the full-size result. Each width counts as at
// least 1, which avoids a division by zero when there is no picture.
float CThumbnailToolDlg::ThumbnailScale() const {
    return static_cast<float>(std::max(1, smallSource.GetWidth())) /
           static_cast<float>(std::max(1, sourceImage.GetWidth()));
}

void CThumbnailToolDlg::SetUpPicture() {
    picture.SetImage(sourceImage, CPictureCtrl::FitInside, 1);
    picture.SetListener(this);
    picture.SetBackgroundBrush(CTextureBrushes::GetInstance(true)->GetBrush(0));
    // This must follow SetImage, because the thumbnail is what the control displays for
    // sourceImage. It is kept as a separate copy since ShowThumbnail later puts other images into
    // the control, while every preview starts again from this one.
    smallSource.CopyFrom(picture.GetDisplayImage());
    picture.SetMarkerPoint(region.centreX, region.centreY);
}

// Tabs are added in the order of kShapeRows, so a tab's index is also its row, which OnTabChosen
// relies on. The row's name identifies the tab in events; the translated text is what the user
// reads.
void CThumbnailToolDlg::AddShapeTabs() {
    tabBar.SetListener(this);
    for (const ShapeRow& row : kShapeRows)
        tabBar.AddItem(row.name, nullptr, nullptr, EffectText(row.key), "");
    tabBar.SelectByName(kShapeRows[0].name);
    // Set directly, so that the shape agrees with the selected tab without depending on an event
    // from SelectByName.
    region.shape = kShapeRows[0].shape;
}

// Chooses between two finished images and computes nothing. Without a valid result the unfiltered
// thumbnail is shown even when the box is ticked.
void CThumbnailToolDlg::ShowThumbnail() {
    const bool result = previewBox.GetCheck() == BST_CHECKED && smallResult.IsValid();
    picture.SetImage(result ? smallResult : smallSource, CPictureCtrl::FitInside, 1);
}

// If the blend fails, the filter is shown over the whole thumbnail instead of leaving the previous
// result there.
void CThumbnailToolDlg::BlendSmall() {
    if (!BlendThroughRegion(smallSource, smallFiltered, region, smallResult))
        smallResult.CopyFrom(smallFiltered);
    // Each recomputation ticks the box again, so a changed setting becomes visible even if the
    // user had switched the preview off.
    previewBox.SetCheck(BST_CHECKED);
    ShowThumbnail();
}

// Starts the full-size job and leaves the dialog open; OnJobDone closes it. A second click while
// the job runs does nothing, and neither does OK when HasEffect is false.
void CThumbnailToolDlg::OnOK() {
    if (jobStarted_ || !HasEffect())
        return;
    // The values are taken, and jobStarted_ is set, before RunJob. The job then works from settled
    // values, and OnJobDone, which ignores messages while jobStarted_ is false, accepts the one
    // that ends it.
    TakeJobValues();
    jobStarted_ = true;
    computeFailed_ = false;
    BeginJob();
    jobRunner.RunJob(this, this);
}

// Cancelling is refused while the job runs, since the job still uses this dialog's images.
void CThumbnailToolDlg::OnCancel() {
    if (jobStarted_)
        return;
    CImageToolDlg::OnCancel();
}

// The body of the job. An exception, an invalid source and a false from ComputeFullSize all end up
// as computeFailed_, which OnJobDone reads afterwards, so no exception leaves the job.
void CThumbnailToolDlg::Execute() {
    bool done = false;
    try {
        done = sourceImage.IsValid() && ComputeFullSize();
    } catch (...) {
        done = false;
    }
    computeFailed_ = !done;
}

LRESULT CThumbnailToolDlg::OnJobDone(WPARAM failed, LPARAM) {
    if (!jobStarted_)
        return 0;
    jobStarted_ = false;
    // A failure may be reported by the message or recorded by Execute, and FinishJob is told of
    // either.
    FinishJob(failed != 0 || computeFailed_);
    // The base version is named explicitly: this class's own OnOK would start another job instead
    // of closing the dialog.
    CImageToolDlg::OnOK();
    return 0;
}

void CThumbnailToolDlg::OnPreviewBoxClicked() {
    if (ownerView)
        ShowThumbnail();
}

// Ignored while the job runs, so neither the shape nor the centre changes under it.
void CThumbnailToolDlg::OnEvent(CWnd* sender, const std::string& event, const std::string&) {
    if (jobStarted_)
        return;
    if (sender == &tabBar) {
        // The tab bar sends the chosen tab's name as the event, so the index is found by comparing
        // names.
        for (int i = 0; i < tabBar.GetItemCount(); ++i)
            if (event == tabBar.GetItem(i).name)
                OnTabChosen(i);
    } else if (sender == &picture && event == CPictureCtrl::kMarkerMovedEvent) {
        // The marker's position is written straight into the region before OnCentreMoved, which
        // can then use it at once.
        picture.GetMarkerPoint(region.centreX, region.centreY);
        OnCentreMoved();
    }
}

const MessageMap* CThumbnailToolDlg::GetMessageMap() const {
    // A registered message gets its number at run time, so it is fetched before the map that lists
    // it is built. Both are built once, on the first call.
    static const UINT jobDone = GetJobDoneMessage();
    static const MessageMap map(CImageToolDlg::GetMessageMap(),
                                {
                                    on::BnClicked(kPreviewId, &CThumbnailToolDlg::OnPreviewBoxClicked),
                                    on::Registered(jobDone, &CThumbnailToolDlg::OnJobDone),
                                });
    return &map;
}

// ---- the preset table

namespace presetfilter {

// Each row holds the text key, the lowest, highest and starting value, and how the value is
// written. The row number is the preset's identity: the switches in OperationValue and ApplyPreset
// use it, and so does the saved PresetFilterIndex, so moving a row means changing those too.
const PresetRow kPresets[kPresetCount] = {
    {"Effects.Preset.Blur", 2, 80, 70, ValueText::Tenths},
    {"Effects.Preset.Detail", 1, 50, 10, ValueText::TimesTen},
    {"Effects.Preset.Cyanotype", 0, 1, 0, ValueText::None},
    {"Effects.Preset.Sepia", 0, 1, 0, ValueText::None},
    {"Effects.Preset.BlackAndWhite", 0, 1, 0, ValueText::None},
    {"Effects.Preset.Dark", 0, 127, 0, ValueText::Plain},
    {"Effects.Preset.Light", 128, 255, 255, ValueText::Plain},
    {"Effects.Preset.AutoLevels", 30, 100, 70, ValueText::Percent},
    {"Effects.Preset.AutoColour", 30, 100, 70, ValueText::Percent},
    {"Effects.Preset.AutoContrast", 30, 100, 70, ValueText::Percent},
    {"Effects.Preset.ZoomBlur", 0, 255, 128, ValueText::Plain},
    {"Effects.Preset.Gaussian", 1, 60, 8, ValueText::Plain},
    {"Effects.Preset.LensBlur", 4, 60, 30, ValueText::Plain},
    {"Effects.Preset.Median", 2, 12, 6, ValueText::Plain},
    {"Effects.Preset.Sharpen", 1, 8, 3, ValueText::Plain},
    {"Effects.Preset.Mosaic", 1, 24, 6, ValueText::Plain},
    {"Effects.Preset.FrostedGlass", 2, 12, 5, ValueText::Plain},
    {"Effects.Preset.GlowingEdges", 2, 8, 2, ValueText::Plain},
};

// The starting value for row 0, taken from the longer side: 30 up to 1024 pixels, then one more
// for each full 50 pixels, at most 80. A side of 2024 gives 1000 / 50 + 30 = 50, and 80 is reached
// at 3524. An empty picture gives 0, which tells the caller to keep the table's value.
int SizeRuleValue(int width, int height) {
    const int m = std::max(width, height);
    if (m <= 0)
        return 0;
    return Clamp(std::max(m - 1024, 0) / 50 + 30, 2, 80);
}

float OperationValue(int index, int value, float r) {
    switch (index) {
        case 0:
        case 1:
            return value / kScale * r;
        case 10:
            return static_cast<float>(Round(value * static_cast<double>(r)));
        case 11:
        case 14:
        case 15:
            return static_cast<float>(ScaleFromLow(value, 1, r));
        case 12:
            return static_cast<float>(ScaleFromLow(value, 4, r));
        case 13:
        case 16:
        case 17:
            return static_cast<float>(ScaleFromLow(value, 2, r));
        default:
            return static_cast<float>(value);  // levels and amounts: the same on the thumbnail
    }
}

// Changes the image in place and returns whether the operation succeeded; an index outside the
// table gives false.
bool ApplyPreset(CImageBuffer& image, int index, int value, float r) {
    const float v = OperationValue(index, value, r);
    // Only rows 0 and 1 use the fraction in v. For the others v is already a whole number, so the
    // cast loses nothing.
    const int n = static_cast<int>(v);
    switch (index) {
        case 0:
            return image.ApplyFloatStep(v, 0);
        case 1:
            return image.ApplyTwoFactors(kDetailAmount, v, 2);
        case 2:
            return image.ToneEffect102();
        case 3:
            return image.ToneEffect101();
        case 4:
            return image.ToneEffect103();
        // The canvas at the picture's own size: the picture becomes the grey, for the region to lay in.
        case 5:
        case 6:
            // Multiplying by 0x010101 copies the level into all three colour bytes, and the top
            // byte makes it opaque: 127 becomes 0xFF7F7F7F.
            image.Fill(0xFF000000u | static_cast<std::uint32_t>(Clamp(n, 0, 255)) * 0x010101u);
            return true;
        case 7:
            return image.Adjust(3, n, 0);
        case 8:
            return image.Adjust(4, n, 0);
        case 9:
            return image.Adjust(2, n, 0);
        case 10:
            return image.Filter32(n);
        case 11:
            return image.Filter33(n);
        case 12:
            return image.Filter34(n);
        case 13:
            return image.Filter36(n);
        case 14:
            return image.Filter37(n);
        case 15:
            return image.Filter40(n);
        case 16:
            return image.Filter41(5, n, 1, 1);
        case 17:
            return image.Filter46(false, n, 3, 2);
        default:
            return false;
    }
}

// Writes the slider's own value, not the one scaled for the thumbnail, so the text matches the
// final picture. TimesTen shows a slider position of 10 as 100.
std::string FormatValue(int index, int value) {
    switch (kPresets[Clamp(index, 0, kPresetCount - 1)].text) {
        case ValueText::None:
            return "";
        case ValueText::Tenths:
            return FormatString(EffectText("Effects.AmountFormat"), value / kScale);
        case ValueText::TimesTen:
            return FormatString(EffectText("Effects.PercentFormat"), value * 10);
        case ValueText::Percent:
            return FormatString(EffectText("Effects.PercentFormat"), value);
        case ValueText::Plain:
            return IntToString(value);
    }
    return "";
}

}  // namespace presetfilter

// ---- the template

namespace {

using dialogparts::kSliderStyle;
constexpr DWORD kCheckStyle = WS_TABSTOP | BS_AUTOCHECKBOX;

// Built on the first call and kept, so the returned reference stays valid. The captions are empty
// because OnInitDialog fills in the translated ones. The left column spans 7 to 221 and the right
// one 231 to 341, which leaves a margin of 7 in the width of 348.
const DialogTemplate& PresetTemplate() {
    using D = CPresetFilterDlg;
    static const DialogTemplate t = [] {
        DialogTemplate made{.id = D::IDD, .caption = "Preset Filter", .cx = 348};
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
        // LBS_NOTIFY makes the list send the LBN_SELCHANGE that OnListChanged answers. There is no
        // LBS_SORT, because the position in the list is used as the preset's index.
        c.push_back({"LISTBOX", D::kListId, "", 231, 7, 110, 140,
                     WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT});
        c.push_back({"STATIC", D::kValueLabelId, "", 231, 172, 70, 9, SS_LEFT});
        c.push_back({"STATIC", D::kValueTextId, "", 301, 172, 40, 9, SS_RIGHT});
        c.push_back({"msctls_trackbar32", D::kValueSliderId, "", 227, 182, 118, 16, kSliderStyle});
        c.push_back({"STATIC", D::kHintId, "", 231, 204, 110, 40, SS_LEFT});
        const int y = 250;
        dialogparts::AddButtonRow(made, y, 0, true, 100);
        return made;
    }();
    return t;
}

}  // namespace

// ---- CPresetFilterDlg

CPresetFilterDlg::CPresetFilterDlg(CImageView* view, int left, int top, CWnd* parent)
    : CThumbnailToolDlg(view, left, top, PresetTemplate(), parent) {
    // Each preset keeps its own value, so going back to one restores what was set for it.
    for (int i = 0; i < presetfilter::kPresetCount; ++i)
        presetValues[i] = presetfilter::kPresets[i].defaultValue;
    region.a = presetfilter::kMaskA;
}

// Only ties the members to their windows by id. The values themselves are read by ReadPresetValue
// and ReadMaskValues.
void CPresetFilterDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kValueLabelId, valueLabel);
    DDX_Control(dx, kValueTextId, valueText);
    DDX_Control(dx, kValueSliderId, valueSlider);
    DDX_Control(dx, kInvertId, invertBox);
    DDX_Control(dx, kListId, presetList);
    DDX_Control(dx, kPreviewId, previewBox);
    DDX_Control(dx, kMaskATextId, maskAText);
    DDX_Control(dx, kMaskALabelId, maskALabel);
    DDX_Control(dx, kMaskBTextId, maskBText);
    DDX_Control(dx, kMaskBSliderId, maskBSlider);
    DDX_Control(dx, kMaskBLabelId, maskBLabel);
    DDX_Control(dx, kMaskASliderId, maskASlider);
    DDX_Control(dx, kPictureId, picture);
    DDX_Control(dx, kTabsId, tabBar);
}

// The order matters: the tabs set the shape and SetUpPicture makes the thumbnail. Then the preset
// and its value are settled, UpdateEnabling loads them into the slider, and ApplyPreset reads the
// slider back and filters the thumbnail.
BOOL CPresetFilterDlg::OnInitDialog() {
    CImageToolDlg::OnInitDialog();
    AddShapeTabs();
    SetUpPicture();
    maskASlider.SetRange(0, 100, TRUE);
    // Round matters because a float product can fall just short of a whole number: 28.9999 would
    // otherwise be cut to 28.
    maskASlider.SetPos(static_cast<int>(Round(region.a * kPercentScale)));
    maskBSlider.SetRange(0, 100, TRUE);
    maskBSlider.SetPos(static_cast<int>(Round(region.b * kPercentScale)));
    invertBox.SetCheck(BST_UNCHECKED);
    region.invert = false;

    CAppSettings* settings = CAppSettings::GetInstance(true);
    // The saved index is limited to the table, since it is used as a subscript from here on.
    presetIndex = Clamp(settings->PresetFilterIndex, 0, presetfilter::kPresetCount - 1);
    CTranslationTable* texts = CTranslationTable::GetInstance(true);
    for (int i = 0; i < presetfilter::kPresetCount; ++i) {
        std::string name = EffectText(presetfilter::kPresets[i].key);
        if (i == 0 && texts->supplementLoaded)
            name += EffectText("Effects.Preset.BlurSuffix");
        presetList.AddString(name);
    }
    presetList.SetCurSel(presetIndex);
    const int sized = presetfilter::SizeRuleValue(sourceImage.GetWidth(), sourceImage.GetHeight());
    // Replaces the table's 70 for row 0: a picture whose longer side is 1024 starts at 30.
    if (sized > 0)
        presetValues[0] = sized;

    dialogparts::SetStandardTexts(this, "Effects.Preset.Caption");
    SetWindowTextStr(&valueLabel, EffectText("Effects.Preset.Value"));
    SetWindowTextStr(&maskALabel, EffectText("Effects.Region.Size"));
    SetWindowTextStr(&maskBLabel, EffectText("Effects.Region.Softness"));
    SetWindowTextStr(&invertBox, EffectText("Effects.Region.Invert"));
    SetWindowTextStr(GetDlgItem(kHintId), EffectText("Effects.Region.Hint"));

    UpdateEnabling();
    ApplyPreset();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

// Brings the controls in line with the current preset and shape. It must run after either changes
// and before the value slider is read again.
void CPresetFilterDlg::UpdateEnabling() {
    const bool hasValue = presetfilter::HasValue(presetIndex);
    for (CWnd* w : std::initializer_list<CWnd*>{&valueSlider, &valueLabel, &valueText})
        w->EnableWindow(hasValue);
    if (hasValue) {
        const presetfilter::PresetRow& row = presetfilter::kPresets[presetIndex];
        // The range goes first because a trackbar limits the position to its current range. Coming
        // from 1 to 8, a position of 255 would be cut to 8.
        valueSlider.SetRange(row.low, row.high, TRUE);
        valueSlider.SetPos(presetValues[presetIndex]);
    } else {
        // A preset without a value parks the slider at 0, so ReadPresetValue reads 0 and not the
        // previous preset's position.
        valueSlider.SetRange(0, 1, TRUE);
        valueSlider.SetPos(0);
    }
    const bool usesA = ShapeUsesA(region.shape);
    for (CWnd* w : std::initializer_list<CWnd*>{&maskASlider, &maskALabel, &maskAText})
        w->EnableWindow(usesA);
}

void CPresetFilterDlg::ReadPresetValue() {
    currentValue = valueSlider.GetPos();
    SetWindowTextStr(&valueText, presetfilter::FormatValue(presetIndex, currentValue));
    // The parked 0 of a preset without a value is not stored.
    if (presetfilter::HasValue(presetIndex))
        presetValues[presetIndex] = currentValue;
}

// Turns the slider positions into the fractions that the region uses; the texts convert them back
// to percent.
void CPresetFilterDlg::ReadMaskValues() {
    region.a = maskASlider.GetPos() / kPercentScale;
    region.b = maskBSlider.GetPos() / kPercentScale;
    const std::string format = EffectText("Effects.PercentFormat");
    SetWindowTextStr(&maskAText, FormatString(format, static_cast<int>(Round(region.a * kPercentScale))));
    SetWindowTextStr(&maskBText, FormatString(format, static_cast<int>(Round(region.b * kPercentScale))));
}

// Filters a fresh copy of the thumbnail each time, so that effects don't pile up. The result stays
// in smallFiltered, apart from the blended image, so a change to the region needs only ApplyMask.
void CPresetFilterDlg::ApplyPreset() {
    ReadPresetValue();
    CWaitCursor wait;
    smallFiltered.CopyFrom(smallSource);
    if (smallFiltered.IsValid())
        presetfilter::ApplyPreset(smallFiltered, presetIndex, currentValue, ThumbnailScale());
    ApplyMask();
}

// Blends the stored filtered thumbnail again without filtering it. Without an owner view the
// preview box is disabled and no blend is made, though the region values are still read.
void CPresetFilterDlg::ApplyMask() {
    ReadMaskValues();
    if (!ownerView) {
        previewBox.EnableWindow(FALSE);
        return;
    }
    CWaitCursor wait;
    BlendSmall();
}

// Reads the sliders once more, then copies everything the job needs, so ComputeFullSize depends on
// no control and on no value that the dialog may still change.
void CPresetFilterDlg::TakeJobValues() {
    ReadPresetValue();
    ReadMaskValues();
    jobIndex_ = presetIndex;
    jobValue_ = currentValue;
    jobRegion_ = region;
}

// Uses a scale of 1 because the picture has its full size here. The filter runs on stageImage,
// since the blend still needs the untouched source.
bool CPresetFilterDlg::ComputeFullSize() {
    if (!stageImage.CopyFrom(sourceImage) ||
        !presetfilter::ApplyPreset(stageImage, jobIndex_, jobValue_, 1.0f))
        return false;
    return BlendThroughRegion(sourceImage, stageImage, jobRegion_, resultImage);
}

// The shape affects only the blend, so the filter is not run again. Choosing the current shape
// again does nothing.
void CPresetFilterDlg::OnTabChosen(int index) {
    const int shape = kShapeRows[index].shape;
    if (shape == region.shape)
        return;
    region.shape = shape;
    UpdateEnabling();
    ApplyMask();
}

void CPresetFilterDlg::OnCentreMoved() {
    ApplyMask();
}

void CPresetFilterDlg::OnListChanged() {
    const int chosen = presetList.GetCurSel();
    // GetCurSel gives -1 when nothing is selected, and choosing the current preset again needs no
    // work.
    if (chosen < 0 || chosen >= presetfilter::kPresetCount || chosen == presetIndex)
        return;
    // Stored as soon as it is chosen, so the choice is kept even if the dialog is then cancelled.
    CAppSettings::GetInstance(true)->PresetFilterIndex = chosen;
    presetIndex = chosen;
    UpdateEnabling();
    ApplyPreset();
}

// Inverting changes only which picture is laid in, so blending again is enough.
void CPresetFilterDlg::OnInvertClicked() {
    region.invert = invertBox.GetCheck() == BST_CHECKED;
    if (ownerView)
        ApplyMask();
}

void CPresetFilterDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    // The pointer stands for a trackbar, not a scroll bar, so it is used only to tell which slider
    // moved.
    CWnd* slider = reinterpret_cast<CWnd*>(bar);
    if (slider == &valueSlider) {
        // TB_ENDTRACK comes when the mouse button or key is released. The costly filtering waits
        // for it, and until then only the stored value and its text follow the slider.
        if (code == TB_ENDTRACK)
            ApplyPreset();
        else
            ReadPresetValue();
    } else if (slider == &maskASlider || slider == &maskBSlider) {
        if (code == TB_ENDTRACK)
            ApplyMask();
        else if (HasFocus(slider))
            ReadMaskValues();
    } else {
        CThumbnailToolDlg::OnHScroll(code, pos, bar);
    }
}

// Messages not listed here go on to the base map, which handles the preview box and the end of the
// job.
const MessageMap* CPresetFilterDlg::GetMessageMap() const {
    static const MessageMap map(CThumbnailToolDlg::GetMessageMap(),
                                {
                                    on::Control(LBN_SELCHANGE, kListId, &CPresetFilterDlg::OnListChanged),
                                    on::BnClicked(kInvertId, &CPresetFilterDlg::OnInvertClicked),
                                });
    return &map;
}
