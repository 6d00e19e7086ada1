// The centre-weighted dialog: its stage maps, its two rings, its mode tabs and presets.
#include "effects/CentreWeightedDlg.h"

#include <algorithm>
#include <cmath>

#include "common/AppSettings.h"
#include "common/Browser.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "controls/PopupMenuBuilder.h"
#include "effects/DialogParts.h"
#include "effects/EffectsText.h"
#include "imaging/PresetTables.h"
#include "platform/window/Input.h"

namespace centreweighted {

int MapInt(int lo, int mid, int hi, float t) {
    const double v = t < 0 ? mid + double(t) * (mid - lo) : mid + double(t) * (hi - mid);
    return Clamp(static_cast<int>(v), lo, hi);
}

// Same two-piece mapping as MapInt, but the fraction is kept.
float MapFloat(float lo, float mid, float hi, float t) {
    const float v = t < 0 ? mid + t * (mid - lo) : mid + t * (hi - mid);
    return std::clamp(v, lo, hi);
}

// Turns the two slider positions, the mode and the picture's pixel count into the settings of the
// three stages. The first slider drives f, d and r, the second a, b and e; the mode then picks the
// channel operation and which of f and e reach it. At t1 = 0.5, f is 80 + 0.5 * 20 = 90.
StageParams ComputeStageParams(int s1, int s2, int mode, long long pixels) {
    const float t1 = s1 / kPercentScale, t2 = s2 / kPercentScale;
    StageParams p;
    p.a = MapInt(0, 40, 100, t2);
    p.b = MapInt(0, 10, 40, t2);
    p.f = MapInt(40, 80, 100, t1);
    p.e = MapInt(0, 20, 70, t2);
    p.d = std::trunc(MapFloat(kK1, kK2, kK3, t1));
    // At least one pixel is counted, so an empty picture still gives a defined value.
    const double n = static_cast<double>(std::max(pixels, 1LL));
    // The middle value of r grows with the pixel count. Clamping it to kK6..kK3 keeps it between
    // the two ends that MapFloat uses on the next line.
    const float q = ClampFloat(static_cast<float>(n * kK4 / kK5), kK6, kK3);
    p.r = MapFloat(kK6, q, kK3, t1);
    // Mode 0 scales r by kK7 and passes zeros to the channel operation, mode 1 passes both f and
    // e, and any other value is treated as mode 2.
    if (mode == 0) {
        p.r = static_cast<float>(p.r * kK7);
        p.kind = imaging::kChannelGlow;
        p.x = p.y = 0;
    } else if (mode == 1) {
        p.kind = imaging::kChannelGlow;
        p.x = p.f;
        p.y = p.e;
    } else {
        p.kind = imaging::kChannelMist;
        p.x = p.f;
        p.y = 0;
    }
    return p;
}

// Each stage starts from the one before: stage0 from the source, stage1 from stage0, stage2 from
// stage1. The result is stage0 with stage1 and then stage2 blended in around the centre. The
// factor r scales the d and r settings to the size of the picture being worked on, so full size
// passes 1. The first failing step returns false and leaves the buffers partly filled, so callers
// must not use the result then.
bool ComputeStages(const CImageBuffer& source, const StageParams& p, float r, float centreX, float centreY,
                   CImageBuffer& stage0, CImageBuffer& stage1, CImageBuffer& stage2, CImageBuffer& result) {
    if (!stage0.CopyFrom(source) || !stage0.Adjust(4, p.a, 0) || !stage0.ApplyPair(0, p.b) ||
        !stage0.ApplyNamedStep(kNamedStep, 1.0f))
        return false;
    if (!stage1.CopyFrom(stage0) || !stage1.ApplyChannelOp(p.kind, p.x, p.d * r, p.y))
        return false;
    if (!stage2.CopyFrom(stage1) || !stage2.ApplyFloatStep(p.r * r, 0))
        return false;
    // Only this last step uses the centre. ApplyMask repeats it from the kept stages, so the
    // order, the constants and the strengths must match there.
    return result.CopyFrom(stage0) && result.BlendRegion(stage1, 7, centreX, centreY, kK8, 1.0f) &&
           result.BlendRegion(stage2, 7, centreX, centreY, kK9, 1.0f);
}

// OnTabChosen uses the tab index as the row index, so the rows must stay in the order in which the
// tabs are added.
const ModeRow kModes[3] = {
    {"Effects.Filter9.Focus", "focus", 0},
    {"Effects.Filter9.Glow", "glow", 1},
    {"Effects.Filter9.Soft", "soft", 2},
};

// Both numbers are slider positions and must lie within -100..100. The braces mark translation
// keys that OnPresets expands for the menu.
const PresetRow kPresets[6] = {
    {"{Effects.Filter9.Preset.Subtle}", -60, -40}, {"{Effects.Filter9.Preset.Gentle}", -30, -10},
    {"{Effects.Filter9.Preset.Rich}", 20, 30},     {"{Effects.Filter9.Preset.Vivid}", 40, 70},
    {"{Effects.Filter9.Preset.Dreamy}", 70, 20},   {"{Effects.Filter9.Preset.Strong}", 100, 100},
};

}  // namespace centreweighted

namespace {

using dialogparts::kSliderStyle;

const DialogTemplate& CentreTemplate() {
    using D = CFilter9Dlg;
    // Built once on first use and kept, because the button row is appended by a helper that needs
    // a template it can still change.
    static const DialogTemplate t = [] {
        DialogTemplate made{.id = D::IDD, .caption = "Centre Focus", .cx = 348};
        auto& c = made.controls;
        c.push_back({CPictureCtrl::kClassName, D::kPictureId, "", 7, 7, 214, 140, 0});
        c.push_back({"STATIC", D::kModeLabelId, "", 231, 7, 110, 9, SS_LEFT});
        c.push_back({CTabBarCtrl::kClassName, D::kTabsId, "", 231, 18, 110, 15, 0});
        c.push_back({"STATIC", D::kSlider1LabelId, "", 231, 42, 70, 9, SS_LEFT});
        c.push_back({"STATIC", D::kSlider1TextId, "", 301, 42, 40, 9, SS_RIGHT});
        c.push_back({"msctls_trackbar32", D::kSlider1Id, "", 227, 52, 118, 16, kSliderStyle});
        c.push_back({"STATIC", D::kSlider2LabelId, "", 231, 72, 80, 9, SS_LEFT});
        c.push_back({"STATIC", D::kSlider2TextId, "", 311, 72, 30, 9, SS_RIGHT});
        c.push_back({"msctls_trackbar32", D::kSlider2Id, "", 227, 82, 118, 16, kSliderStyle});
        c.push_back({"BUTTON", D::kPresetsId, "", 231, 106, 70, 14, WS_TABSTOP});
        c.push_back({"BUTTON", D::kHelpId, "?", 327, 106, 14, 14, WS_TABSTOP | BS_OWNERDRAW});
        c.push_back({"STATIC", D::kHintId, "", 231, 126, 110, 21, SS_LEFT});
        const int y = 155;
        dialogparts::AddButtonRow(made, y, 0, true, 100);
        return made;
    }();
    return t;
}

}  // namespace

CFilter9Dlg::CFilter9Dlg(CImageView* view, int left, int top, CWnd* parent)
    : CThumbnailToolDlg(view, left, top, CentreTemplate(), parent) {}

void CFilter9Dlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kHelpId, helpButton);
    DDX_Control(dx, kPresetsId, presetsButton);
    DDX_Control(dx, kSlider1TextId, slider1Text);
    DDX_Control(dx, kSlider1Id, slider1);
    DDX_Control(dx, kSlider2TextId, slider2Text);
    DDX_Control(dx, kSlider2Id, slider2);
    DDX_Control(dx, kPreviewId, previewBox);
    DDX_Control(dx, kPictureId, picture);
    DDX_Control(dx, kTabsId, tabBar);
}

BOOL CFilter9Dlg::OnInitDialog() {
    CImageToolDlg::OnInitDialog();
    // The stored mode is clamped because it comes from the settings; a stored 7 would become 2.
    mode = Clamp(CAppSettings::GetInstance(true)->Filter9Mode, 0, 2);
    tabBar.SetListener(this);
    for (const centreweighted::ModeRow& row : centreweighted::kModes)
        tabBar.AddItem(row.name, nullptr, nullptr, EffectText(row.key), "");
    tabBar.SelectByName(centreweighted::kModes[0].name);
    for (const centreweighted::ModeRow& row : centreweighted::kModes)
        if (row.mode == mode)
            tabBar.SelectByName(row.name);
    SetUpPicture();
    // The range comes before the position, since a trackbar limits a position to its current
    // range. Position 0 stands for the middle values of the stage settings.
    slider1.SetRange(-100, 100, TRUE);
    slider1.SetPos(0);
    slider2.SetRange(-100, 100, TRUE);
    slider2.SetPos(0);
    presetsButton.SetIds(kPresetsId, kPresetsId);
    helpButton.SetButtonType(CSkinButton::HotTrack);
    helpButton.SetTextStyle(CSkinButton::CentredText);
    helpButton.SetToolTipText(EffectText("Effects.Filter9.Help").c_str());

    dialogparts::SetStandardTexts(this, "Effects.Filter9.Caption");
    SetWindowTextStr(&presetsButton, EffectText("Effects.Filter9.Presets"));
    SetWindowTextStr(GetDlgItem(kModeLabelId), EffectText("Effects.Filter9.Mode"));
    SetWindowTextStr(GetDlgItem(kSlider1LabelId), EffectText("Effects.Filter9.Label1"));
    SetWindowTextStr(GetDlgItem(kSlider2LabelId), EffectText("Effects.Filter9.Label2"));
    SetWindowTextStr(GetDlgItem(kHintId), EffectText("Effects.Filter9.Hint"));

    // This needs the sliders and the picture set up above. It also fills the two value texts, even
    // when there is no view.
    ApplyEffect();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

// Copies the slider positions into s1 and s2 and shows them, without computing a picture. That
// makes it cheap enough to run while a slider is being dragged.
void CFilter9Dlg::ReadSliders() {
    s1 = slider1.GetPos();
    s2 = slider2.GetPos();
    const std::string format = EffectText("Effects.Filter9.ValueFormat");
    SetWindowTextStr(&slider1Text, FormatString(format, s1));
    SetWindowTextStr(&slider2Text, FormatString(format, s2));
}

// Recomputes the three small stages and the thumbnail. Without a view it updates the value texts,
// disables the preview box and stops.
void CFilter9Dlg::ApplyEffect() {
    ReadSliders();
    if (!ownerView) {
        previewBox.EnableWindow(FALSE);
        return;
    }
    CWaitCursor wait;
    ++previewCount;
    // The count comes from the full-size source, not the thumbnail, so the preview uses the same
    // settings as the final run. Widening before the multiplication matters: 50000 x 50000 is 2.5
    // billion, too much for a 32-bit int.
    const long long pixels = static_cast<long long>(sourceImage.GetWidth()) * sourceImage.GetHeight();
    const centreweighted::StageParams params = centreweighted::ComputeStageParams(s1, s2, mode, pixels);
    // If the small source is missing or a stage fails, the unchanged source replaces a half-made
    // result.
    if (!smallSource.IsValid() ||
        !centreweighted::ComputeStages(smallSource, params, ThumbnailScale(), region.centreX, region.centreY,
                                       smallStage0, smallStage1, smallStage2, smallResult))
        smallResult.CopyFrom(smallSource);
    previewBox.SetCheck(BST_CHECKED);
    ShowThumbnail();
}

// Only the rings move: the three stages stay as they are.
void CFilter9Dlg::ApplyMask() {
    if (!ownerView) {
        previewBox.EnableWindow(FALSE);
        return;
    }
    CWaitCursor wait;
    // Blends from the stages that the last ApplyEffect left behind, so that must have run before.
    // The source is the fallback here too.
    if (!smallResult.CopyFrom(smallStage0) ||
        !smallResult.BlendRegion(smallStage1, 7, region.centreX, region.centreY, centreweighted::kK8, 1.0f) ||
        !smallResult.BlendRegion(smallStage2, 7, region.centreX, region.centreY, centreweighted::kK9, 1.0f))
        smallResult.CopyFrom(smallSource);
    previewBox.SetCheck(BST_CHECKED);
    ShowThumbnail();
}

// Copies the settings and the centre into the job fields. ComputeFullSize reads these instead of
// the controls, so this must run first, and later slider moves do not change a job already taken.
void CFilter9Dlg::TakeJobValues() {
    ReadSliders();
    const long long pixels = static_cast<long long>(sourceImage.GetWidth()) * sourceImage.GetHeight();
    jobParams_ = centreweighted::ComputeStageParams(s1, s2, mode, pixels);
    jobCentreX_ = region.centreX;
    jobCentreY_ = region.centreY;
}

// Runs the same stages as the preview with factor 1, as the settings already apply to full size.
// It returns false when a step fails.
bool CFilter9Dlg::ComputeFullSize() {
    return centreweighted::ComputeStages(sourceImage, jobParams_, 1.0f, jobCentreX_, jobCentreY_, stageImage,
                                         stage1Image, stage2Image, resultImage);
}

void CFilter9Dlg::OnTabChosen(int index) {
    const int chosen = centreweighted::kModes[Clamp(index, 0, 2)].mode;
    // Choosing the current tab again neither recomputes the picture nor writes the setting.
    if (chosen == mode)
        return;
    // The mode must be set before ApplyEffect, which reads it to work out the settings.
    mode = chosen;
    ApplyEffect();
    CAppSettings::GetInstance(true)->Filter9Mode = mode;
}

// The stages do not depend on the centre, so blending them again is enough while the point moves.
void CFilter9Dlg::OnCentreMoved() {
    ApplyMask();
}

// The main part of the button resets both values to 0, while its drop-down part opens the preset
// menu. Either way the sliders and the picture are touched only if a value really changed.
void CFilter9Dlg::OnPresets() {
    const int before1 = s1, before2 = s2;
    if (!presetsButton.dropDownPressed) {
        s1 = s2 = 0;
    } else {
        CTranslationTable* texts = CTranslationTable::GetInstance(true);
        CPopupMenuBuilder menu;
        for (int i = 0; i < 6; ++i) {
            const centreweighted::PresetRow& row = centreweighted::kPresets[i];
            // Menu ids start at 1, so 0 is free to mean that nothing was chosen. The last argument
            // is true for the preset that matches both current values.
            menu.AddItem(i + 1, texts->ExpandKeys(row.text), true, row.s1 == s1 && row.s2 == s2);
        }
        const int chosen = menu.TrackBeside(&presetsButton, this);
        presetsButton.ResetState();
        // Id 3 reads row 2 and gives 20 and 30; a result outside 1..6 keeps the old values.
        if (chosen >= 1 && chosen <= 6) {
            s1 = centreweighted::kPresets[chosen - 1].s1;
            s2 = centreweighted::kPresets[chosen - 1].s2;
        }
    }
    if (s1 == before1 && s2 == before2)
        return;
    // The sliders must be moved first, because ApplyEffect reads s1 and s2 back from them and
    // would otherwise undo the choice.
    slider1.SetPos(s1);
    slider2.SetPos(s2);
    ApplyEffect();
}

void CFilter9Dlg::OnHelp() {
    OpenLink(CAppSettings::GetInstance(true)->GetWebPageUrl(kHelpPageName), 0);
}

void CFilter9Dlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    // The message hands over the slider under a scroll bar type, so the pointer is compared with
    // the two sliders before it is used as a window. Other senders go to the base class.
    CWnd* slider = reinterpret_cast<CWnd*>(bar);
    if (slider != &slider1 && slider != &slider2) {
        CThumbnailToolDlg::OnHScroll(code, pos, bar);
        return;
    }
    // The costly recomputation waits for the end of the movement; until then only the value texts
    // follow the focused slider.
    if (code == TB_ENDTRACK)
        ApplyEffect();
    else if (HasFocus(slider))
        ReadSliders();
}

const MessageMap* CFilter9Dlg::GetMessageMap() const {
    // Built once and chained to the base class map, so messages without an entry here are still
    // handled there.
    static const MessageMap map(CThumbnailToolDlg::GetMessageMap(),
                                {
                                    on::BnClicked(kPresetsId, &CFilter9Dlg::OnPresets),
                                    on::BnClicked(kHelpId, &CFilter9Dlg::OnHelp),
                                });
    return &map;
}
