// CToneAdjustDlg: template 130, its nine rows, the immediate preview and the tone preset files.
#include "effects/ToneAdjustDlg.h"

#include <cmath>
#include <exception>

#include "common/AppSettings.h"
#include "common/Browser.h"
#include "common/Numbers.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "controls/PopupMenuBuilder.h"
#include "effects/EffectsText.h"
#include "imageview/ImageView.h"
#include "platform/window/CommonDialogs.h"
#include "platform/window/Input.h"

using D = CToneAdjustDlg;

namespace {

// Lays out and runs the tone dialog. A table of nine rows drives the template, the control
// binding, the slider ranges and the labels, so one index names a row throughout. The sliders hold
// the working state: ReadControls copies them into values and rewrites the edit boxes, then
// UpdatePreview rebuilds resultImage from sourceImage and shows it. An edit, a reset or a loaded
// preset must therefore move the sliders before it calls UpdatePreview, or the old positions win.
// Presets pass through tone::ReadPreset and tone::WritePreset; only the mode is kept in the
// settings.
struct Row {
    int labelId;
    const char* labelKey;
    int editId;
    int sliderId;
    int low;
    int high;
    bool factor;
};

// The order is fixed by other code: IntValue maps the same indexes to fields, OnEdit0 to OnEdit8
// pass them, and ReadControls and OnEditChanged take rows 3 and 4 for the two factors. The low and
// high of a factor row are slider positions, not factors, which is why its label shows a separate
// range text.
const Row kRows[D::kRowCount] = {
    {1933, "Effects.Tone.Amount1", D::kAmount1EditId, D::kAmount1SliderId, tone::kAmountMin, tone::kAmountMax, false},
    {1934, "Effects.Tone.Amount2", D::kAmount2EditId, D::kAmount2SliderId, tone::kAmountMin, tone::kAmountMax, false},
    {1935, "Effects.Tone.Amount3", D::kAmount3EditId, D::kAmount3SliderId, tone::kAmountMin, tone::kAmountMax, false},
    {1755, "Effects.Tone.Factor1", D::kFactor1EditId, D::kFactor1SliderId, 0, tone::kFactorPositions, true},
    {1753, "Effects.Tone.Factor2", D::kFactor2EditId, D::kFactor2SliderId, 0, tone::kFactorPositions, true},
    {1936, "Effects.Tone.Pair1", D::kPair1EditId, D::kPair1SliderId, tone::kPairMin, tone::kPairMax, false},
    {1937, "Effects.Tone.Pair2", D::kPair2EditId, D::kPair2SliderId, tone::kPairMin, tone::kPairMax, false},
    {1938, "Effects.Tone.Shift1", D::kShift1EditId, D::kShift1SliderId, tone::kShift1Min, tone::kShift1Max, false},
    {1939, "Effects.Tone.Shift2", D::kShift2EditId, D::kShift2SliderId, tone::kShift2Min, tone::kShift2Max, false},
};

// Vertical layout in dialog units. Nine rows of 18 from 7 put the mode box at 7 + 162 = 169, the
// tools at 185 and the buttons at 205, so the dialog is 226 high. A further row moves everything
// below it down by 18.
constexpr int kRowTop = 7;
constexpr int kRowPitch = 18;
constexpr int kModeTop = kRowTop + D::kRowCount * kRowPitch;
constexpr int kToolsTop = kModeTop + 16;
constexpr int kButtonsTop = kToolsTop + 20;

// The order of the pushes is also the tab order: slider then edit box in each row, then the mode
// box, the preset and help buttons and the bottom line.
DialogTemplate MakeTemplate() {
    DialogTemplate t{
        .id = D::IDD,
        .caption = "Tone",
        .cx = 300,
        .cy = kButtonsTop + 21,
    };
    for (int i = 0; i < D::kRowCount; ++i) {
        // Row 2 starts at 7 + 2 * 18 = 43, with its label at 46 and its edit box at 44.
        const int y = kRowTop + i * kRowPitch;
        t.controls.push_back({"STATIC", kRows[i].labelId, "", 7, y + 3, 118, 9, SS_LEFT});
        t.controls.push_back(
            {"msctls_trackbar32", kRows[i].sliderId, "", 126, y, 124, 16, WS_TABSTOP | TBS_HORZ | TBS_NOTICKS});
        t.controls.push_back({"EDIT", kRows[i].editId, "", 253, y + 1, 40, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL});
    }
    t.controls.push_back({"BUTTON", D::kModeId, "", 7, kModeTop, 286, 10, WS_TABSTOP | BS_AUTOCHECKBOX});
    t.controls.push_back({"BUTTON", D::kPresetsId, "", 7, kToolsTop, 70, 14, WS_TABSTOP});
    t.controls.push_back({"BUTTON", D::kSavePresetId, "", 81, kToolsTop, 70, 14, WS_TABSTOP});
    t.controls.push_back({"BUTTON", D::kHelpId, "?", 155, kToolsTop, 14, 14, WS_TABSTOP | BS_OWNERDRAW});
    t.controls.push_back(
        {"BUTTON", D::kTonePreviewId, "", 7, kButtonsTop + 2, 110, 10, WS_TABSTOP | BS_AUTOCHECKBOX});
    t.controls.push_back({"BUTTON", D::kResetId, "", 135, kButtonsTop, 50, 14, WS_TABSTOP});
    t.controls.push_back({"BUTTON", IDOK, "OK", 189, kButtonsTop, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON});
    t.controls.push_back({"BUTTON", IDCANCEL, "Cancel", 243, kButtonsTop, 50, 14, WS_TABSTOP});
    return t;
}

// Built on the first call and kept until the program ends, so the reference handed to the base
// class constructor stays valid for every dialog.
const DialogTemplate& Template() {
    static const DialogTemplate t = MakeTemplate();
    return t;
}

// CFileDialog wants pairs of text and pattern split by bars, with two bars at the end. A text
// "Tone" and a pattern "*.abc" would give "Tone (*.abc)|*.abc||".
std::string PresetFilter() {
    return EffectText("Effects.Tone.PresetFilter") + " (" + tone::kPresetPattern + ")|" + tone::kPresetPattern +
           "||";
}

}  // namespace

CToneAdjustDlg::CToneAdjustDlg(CImageView* view, int left, int top, CWnd* parent)
    : CImageToolDlg(view, left, top, Template(), parent) {}

void CToneAdjustDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kModeId, modeCheck);
    for (int i = 0; i < kRowCount; ++i) {
        DDX_Control(dx, kRows[i].sliderId, sliders[i]);
        DDX_Control(dx, kRows[i].editId, edits[i]);
    }
    DDX_Control(dx, kPresetsId, presetsButton);
    DDX_Control(dx, kHelpId, helpButton);
    DDX_Control(dx, kTonePreviewId, previewBox);
    DDX_Control(dx, kResetId, resetButton);
    DDX_Control(dx, kSavePresetId, savePresetButton);
}

// Gives the integer behind a row's slider, as a reference so that callers can also write it. Rows
// 3 and 4 give a slider position; the factor has to be worked out from it with PositionToFactor.
// Row 8 falls to the default case.
int& CToneAdjustDlg::IntValue(int row) {
    switch (row) {
    case 0: return values.amount1;
    case 1: return values.amount2;
    case 2: return values.amount3;
    case 3: return factorPosition1;
    case 4: return factorPosition2;
    case 5: return values.pair1;
    case 6: return values.pair2;
    case 7: return values.shift1;
    default: return values.shift2;
    }
}

BOOL CToneAdjustDlg::OnInitDialog() {
    CImageToolDlg::OnInitDialog();
    tone::PresetFolderReady();
    // The ranges come before UpdateControls sets positions, because a trackbar forces a position
    // into the range it has at that moment.
    for (int i = 0; i < kRowCount; ++i)
        sliders[i].SetRange(kRows[i].low, kRows[i].high, TRUE);
    ResetValues();
    UpdateControls();
    presetsButton.SetIds(kPresetsId, kPresetsId);
    helpButton.SetButtonType(CSkinButton::HotTrack);
    helpButton.SetTextStyle(CSkinButton::CentredText);
    helpButton.SetToolTipText(EffectText("Effects.Tone.Help").c_str());

    SetWindowText(EffectText("Effects.Tone.Caption"));
    SetWindowTextStr(GetDlgItem(IDOK), EffectText("Control.Dialog.OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), EffectText("Control.Dialog.Cancel"));
    SetWindowTextStr(&previewBox, EffectText("Effects.Preview"));
    SetWindowTextStr(&resetButton, EffectText("Effects.Reset"));
    SetWindowTextStr(&presetsButton, EffectText("Effects.Tone.Presets"));
    SetWindowTextStr(&savePresetButton, EffectText("Effects.Tone.SavePreset"));
    SetWindowTextStr(&modeCheck, EffectText("Effects.Tone.Mode"));
    for (const Row& row : kRows) {
        const std::string range = row.factor ? EffectText("Effects.Tone.FactorRange")
                                             : FormatString(EffectText("Effects.RangeFormat"), row.low, row.high);
        SetWindowTextStr(GetDlgItem(row.labelId), EffectText(row.labelKey) + range);
    }
    // This first call also fills the edit boxes, which UpdateControls leaves alone.
    UpdatePreview();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

// Changes the fields only. Both factor positions are set along with values, since the sliders are
// drawn from the positions and not from the factors.
void CToneAdjustDlg::ResetValues() {
    values = tone::ToneValues{};
    values.mode = CAppSettings::GetInstance(true)->ToneAdjustMode;
    factorPosition1 = factorPosition2 = tone::kNeutralPosition;
}

// Copies the fields to the check box and sliders, the opposite way to ReadControls. While updating
// is set, ReadControls returns at once, so it cannot overwrite fields with sliders that have not
// been moved yet.
void CToneAdjustDlg::UpdateControls() {
    updating = true;
    modeCheck.SetCheck(values.mode ? BST_CHECKED : BST_UNCHECKED);
    for (int i = 0; i < kRowCount; ++i) {
        sliders[i].SetPos(IntValue(i));
        sliders[i].Invalidate();
    }
    updating = false;
}

void CToneAdjustDlg::ReadControls() {
    if (updating)
        return;
    values.mode = modeCheck.GetCheck() == BST_CHECKED;
    for (int i = 0; i < kRowCount; ++i)
        IntValue(i) = sliders[i].GetPos();
    // The factors are always worked out again from the positions, so a typed or loaded factor ends
    // up on one of the slider's steps.
    values.factor1 = tone::PositionToFactor(factorPosition1);
    values.factor2 = tone::PositionToFactor(factorPosition2);
    for (int i = 0; i < kRowCount; ++i) {
        // The box being typed in is left alone, otherwise its text would change under the user's
        // caret. Text outside the range can therefore stay there while the clamped number is in
        // use.
        if (HasFocus(&edits[i]))
            continue;
        if (i == 3 || i == 4)
            SetWindowTextStr(&edits[i], tone::FormatFactor(i == 3 ? values.factor1 : values.factor2));
        else
            SetWindowTextStr(&edits[i], IntToString(IntValue(i)));
    }
}

// Reads the controls first, so the values and edit boxes are current even when there is no owner
// view to draw on.
void CToneAdjustDlg::UpdatePreview() {
    ReadControls();
    if (ownerView) {
        CWaitCursor wait;
        try {
            // Each run starts again from the source, so changes do not pile up on the previous
            // preview.
            resultImage.CopyFrom(sourceImage);
            const tone::ToneValues& v = values;
            if (v.amount1 != 0 || v.amount2 != 0 || v.amount3 != 0) {
                // The two arrays are matched by index: kind 4 takes amount2, kind 3 takes amount1
                // and kind 2 takes amount3. Their order is also the order of the operations below.
                const int kinds[] = {4, 3, 2};
                const int amounts[] = {v.amount2, v.amount1, v.amount3};
                if (v.mode) {
                    // With the mode on, each amount works on the picture the one before it left.
                    for (int i = 0; i < 3; ++i)
                        if (amounts[i] != 0)
                            resultImage.Adjust(kinds[i], amounts[i], 1);
                } else {
                    // With the mode off, the amounts that are not 0 are packed to the front and
                    // passed in one call. Amounts 1 to 3 of 10, 0 and 5 give count 2, kinds {3, 2}
                    // and amounts {10, 5}. The test above ensures that count is at least 1.
                    int count = 0;
                    int usedKinds[3];
                    int usedAmounts[3];
                    for (int i = 0; i < 3; ++i)
                        if (amounts[i] != 0) {
                            usedKinds[count] = kinds[i];
                            usedAmounts[count++] = amounts[i];
                        }
                    resultImage.AdjustMulti(count, usedKinds, usedAmounts);
                }
            }
            // The exact comparison works because PositionToFactor returns precisely 1.0 for the
            // neutral position. The steps from here on build on the picture so far, so their order
            // affects the result.
            if (v.factor1 != 1.0)
                resultImage.ApplyFirstFactor(static_cast<float>(v.factor1));
            if (v.factor2 != 1.0)
                resultImage.ApplyFactor(static_cast<float>(v.factor2));
            if (v.pair1 != 0 || v.pair2 != 0)
                resultImage.ApplyPair(v.pair1, v.pair2);
            if (v.shift1 != 0 || v.shift2 != 0 || v.shift3 != 0 || v.shift4 != 0)
                resultImage.OffsetChannels(v.shift1, v.shift2, v.shift3, v.shift4, 0);
        } catch (const std::exception&) {
            // Out of memory on a huge picture: the preview shows the picture unchanged.
            resultImage.CopyFrom(sourceImage);
        }
        ShowOnOwner(resultImage);
        // The result has just been shown, so the box is ticked even if the user had cleared it.
        previewBox.SetCheck(BST_CHECKED);
    } else {
        previewBox.EnableWindow(FALSE);
    }
    resetButton.EnableWindow(HasChanges() ? TRUE : FALSE);
}

// Setting an edit box's text from ReadControls also raises EN_CHANGE. The focus test drops those
// calls, so only the box being typed in changes a value.
void CToneAdjustDlg::OnEditChanged(int row) {
    CEdit& edit = edits[row];
    if (!HasFocus(&edit))
        return;
    if (kRows[row].factor) {
        double f = GetWindowDouble(&edit);
        // A reading of 0 or one that is not finite counts as the neutral 1.0, while a negative one
        // is clamped up to kMinFactor.
        f = (f == 0.0 || !std::isfinite(f)) ? 1.0 : std::clamp(f, tone::kMinFactor, tone::kMaxFactor);
        double& factor = row == 3 ? values.factor1 : values.factor2;
        if (f == factor)
            return;
        factor = f;
        // The slider has to move before UpdatePreview, which reads it back and would otherwise
        // restore the previous factor.
        sliders[row].SetPos(tone::FactorToPosition(f));
    } else {
        const int v = Clamp(GetWindowInt(&edit), kRows[row].low, kRows[row].high);
        if (v == IntValue(row))
            return;
        IntValue(row) = v;
        sliders[row].SetPos(v);
    }
    UpdatePreview();
}

// Finds the slider by comparing addresses; the pointer is never used as a scroll bar here. A
// scroll from another control goes to the base class.
void CToneAdjustDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    CWnd* slider = reinterpret_cast<CWnd*>(bar);
    for (CSliderCtrl& s : sliders)
        if (slider == &s) {
            // While the thumb moves only the numbers follow. The picture is worked out once, when
            // the movement ends, as that is the slow part.
            if (code == TB_ENDTRACK)
                UpdatePreview();
            else
                ReadControls();
            return;
        }
    CImageToolDlg::OnHScroll(code, pos, bar);
}

void CToneAdjustDlg::OnModeClicked() {
    UpdatePreview();
}

void CToneAdjustDlg::OnPreviewBoxClicked() {
    OnPreviewClicked();
}

// Sets only the controls and lets UpdatePreview carry them into values. The mode returns to the
// stored setting rather than to off.
void CToneAdjustDlg::OnReset() {
    modeCheck.SetCheck(CAppSettings::GetInstance(true)->ToneAdjustMode ? BST_CHECKED : BST_UNCHECKED);
    for (int i = 0; i < kRowCount; ++i) {
        sliders[i].SetPos(kRows[i].factor ? tone::kNeutralPosition : 0);
        sliders[i].Invalidate();
    }
    UpdatePreview();
}

void CToneAdjustDlg::OnOK() {
    CAppSettings::GetInstance(true)->ToneAdjustMode = modeCheck.GetCheck() == BST_CHECKED;
    CImageToolDlg::OnOK();
}

// The file is read into a separate object, so a failure leaves the dialog's values untouched. The
// mode starts from the setting and the rest from the defaults, not from what the dialog shows now.
bool CToneAdjustDlg::LoadPreset(const std::string& path) {
    tone::ToneValues read{};
    read.mode = CAppSettings::GetInstance(true)->ToneAdjustMode;
    if (!tone::ReadPreset(path, read))
        return false;
    values = read;
    factorPosition1 = tone::FactorToPosition(values.factor1);
    factorPosition2 = tone::FactorToPosition(values.factor2);
    // The sliders must take the loaded values first, because UpdatePreview reads them back into
    // values.
    UpdateControls();
    UpdatePreview();
    return true;
}

bool CToneAdjustDlg::WritePreset(const std::string& path) const {
    return tone::WritePreset(path, values);
}

void CToneAdjustDlg::OpenPreset(const std::string& path) {
    if (!LoadPreset(path))
        ShowMessage(FormatString(EffectText("Effects.Tone.PresetUnreadable"), path));
}

// The message names the path with its extension, which is the file that was tried.
void CToneAdjustDlg::SavePresetAs(const std::string& path) {
    const std::string target = tone::WithPresetExtension(path);
    if (!WritePreset(target))
        ShowMessage(FormatString(EffectText("Effects.Tone.PresetUnwritable"), target));
}

// The button has two parts: the drop-down part lists the preset folder in a menu, the rest opens a
// file dialog. Both only fill chosen, and an empty one means that nothing was picked.
void CToneAdjustDlg::OnPresetMenu() {
    std::string chosen;
    if (presetsButton.dropDownPressed) {
        const std::vector<std::string> names = tone::ListPresets();
        CPopupMenuBuilder menu;
        if (names.empty())
            menu.AddItem(1, EffectText("Effects.Tone.NoPresets"), false);
        for (size_t i = 0; i < names.size(); ++i)
            menu.AddItem(static_cast<int>(i) + 1, names[i]);
        const int c = menu.TrackBeside(&presetsButton, this);
        // Item ids are the index plus 1, so with three names id 2 picks names[1]. With no names
        // the upper limit is 0, which also rejects the "no presets" item with its id 1.
        if (c >= 1 && c <= static_cast<int>(names.size()))
            chosen = JoinPath(tone::PresetFolder(), names[c - 1]);
        presetsButton.ResetState();
    } else {
        tone::PresetFolderReady();
        const std::string start = tone::PresetFolder() + "/";
        const std::string filter = PresetFilter();
        CFileDialog dialog(TRUE, nullptr, start.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str(),
                           this);
        if (dialog.DoModal() == IDOK)
            chosen = dialog.GetPathName();
    }
    if (!chosen.empty())
        OpenPreset(chosen);
}

void CToneAdjustDlg::OnSavePreset() {
    tone::PresetFolderReady();
    const std::string start = JoinPath(tone::PresetFolder(), tone::kDefaultPresetName);
    const std::string filter = PresetFilter();
    CFileDialog dialog(FALSE, nullptr, start.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str(), this);
    if (dialog.DoModal() == IDOK)
        SavePresetAs(dialog.GetPathName());
}

void CToneAdjustDlg::OnHelp() {
    OpenLink(CAppSettings::GetInstance(true)->GetWebPageUrl(kHelpPageName), 0);
}

// Built once and linked to the base class map, so messages not listed here can still be handled
// there.
const MessageMap* CToneAdjustDlg::GetMessageMap() const {
    static const MessageMap map(CImageToolDlg::GetMessageMap(),
                                {
                                    on::EnChange(kAmount1EditId, &D::OnEdit0),
                                    on::EnChange(kAmount2EditId, &D::OnEdit1),
                                    on::EnChange(kAmount3EditId, &D::OnEdit2),
                                    on::EnChange(kFactor1EditId, &D::OnEdit3),
                                    on::EnChange(kFactor2EditId, &D::OnEdit4),
                                    on::EnChange(kPair1EditId, &D::OnEdit5),
                                    on::EnChange(kPair2EditId, &D::OnEdit6),
                                    on::EnChange(kShift1EditId, &D::OnEdit7),
                                    on::EnChange(kShift2EditId, &D::OnEdit8),
                                    on::BnClicked(kModeId, &D::OnModeClicked),
                                    on::BnClicked(kTonePreviewId, &D::OnPreviewBoxClicked),
                                    on::BnClicked(kResetId, &D::OnReset),
                                    on::BnClicked(kPresetsId, &D::OnPresetMenu),
                                    on::BnClicked(kSavePresetId, &D::OnSavePreset),
                                    on::BnClicked(kHelpId, &D::OnHelp),
                                });
    return &map;
}
