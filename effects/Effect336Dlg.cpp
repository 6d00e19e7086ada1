// CEffect336Dlg: template 336, the typing delay, the level-preset menu and the
// background previews.
#include "effects/Effect336Dlg.h"

#include <cmath>

#include "common/AppSettings.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/ToolScales.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "controls/PopupMenuBuilder.h"
#include "effects/EffectsText.h"
#include "imageview/ImageView.h"
#include "imaging/PresetTables.h"
#include "platform/window/Input.h"

namespace {

using D = CEffect336Dlg;

constexpr DWORD kSliderStyle = WS_TABSTOP | TBS_HORZ | TBS_NOTICKS;
constexpr char kLabelSuffix[] = ":";

// Built once on first use and then shared by every dialog of this class, so nothing specific to
// one dialog may go into it.
const DialogTemplate& Template() {
    static const DialogTemplate t = [] {
        DialogTemplate made{.id = D::IDD, .caption = "Detail", .cx = 250};
        made.controls.push_back({"STATIC", D::kLabel1Id, "", 7, 7, 236, 9, SS_LEFT});
        made.controls.push_back({"msctls_trackbar32", D::kSlider1Id, "", 3, 18, 193, 16, kSliderStyle});
        // No ES_NUMBER here: the first value is typed as a decimal, and that style would refuse
        // the decimal point. The second box shows a whole number and has it.
        made.controls.push_back(
            {"EDIT", D::kEdit1Id, "", 200, 19, 43, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL});
        made.controls.push_back({"STATIC", D::kLabel2Id, "", 7, 40, 236, 9, SS_LEFT});
        made.controls.push_back({"msctls_trackbar32", D::kSlider2Id, "", 3, 51, 193, 16, kSliderStyle});
        made.controls.push_back(
            {"EDIT", D::kEdit2Id, "", 200, 52, 43, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_NUMBER});
        made.controls.push_back({"STATIC", D::kHintId, "", 7, 72, 236, 9, SS_LEFT});
        const int y = 87;
        made.controls.push_back(
            {"BUTTON", CImageToolDlg::kPreviewId, "", 7, y + 2, 74, 10, WS_TABSTOP | BS_AUTOCHECKBOX});
        made.controls.push_back({"BUTTON", D::kPresetsId, "", 85, y, 50, 14, WS_TABSTOP});
        made.controls.push_back({"BUTTON", IDOK, "OK", 139, y, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON});
        made.controls.push_back({"BUTTON", IDCANCEL, "Cancel", 193, y, 50, 14, WS_TABSTOP});
        made.cy = y + 21;
        return made;
    }();
    return t;
}

// The limits are applied while the value is still a double, because converting one that does not
// fit an int is undefined. With limits 1 and 80, 80.9 gives 80 and 0.4 gives 1.
int Truncated(double x, int low, int high) {
    if (!std::isfinite(x))
        return low;
    return static_cast<int>(std::clamp(std::trunc(x), static_cast<double>(low), static_cast<double>(high)));
}

// Clamp(Round(x x S), 1, high); what is not a number reads as the lowest.
int ToPosition(double x, int high) {
    if (!std::isfinite(x))
        return 1;
    // The inner clamp keeps the product small enough for Round's integer result, so an input of
    // 1e300 counts as 1e6. The outer one then brings the position into 1..high; 0 gives 1.
    return static_cast<int>(std::clamp<std::int64_t>(Round(std::clamp(x, -1e6, 1e6) * kScale), 1, high));
}

}  // namespace

CEffect336Dlg::CEffect336Dlg(CImageView* view, int left, int top, CWnd* parent)
    : CImageToolDlg(view, left, top, Template(), parent) {}

float CEffect336Dlg::GetValue1() const {
    return value1 / kScale;
}

float CEffect336Dlg::GetValue2() const {
    return value2 / kScale;
}

int CEffect336Dlg::ToPosition1(double x) {
    return ToPosition(x, kHigh1);
}

int CEffect336Dlg::ToPosition2(double x) {
    return ToPosition(x, kHigh2);
}

// The menu's check marks and the choice itself both use these positions, so a preset just chosen
// compares equal when the menu opens again.
int CEffect336Dlg::PresetPosition1(int index) {
    return static_cast<int>(std::trunc(imaging::GetLevelPresetA(index) * kScale));
}

int CEffect336Dlg::PresetPosition2(int index) {
    return static_cast<int>(std::trunc(imaging::GetLevelPresetB(index) * kScale));
}

void CEffect336Dlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kEdit2Id, edit2);
    DDX_Control(dx, kEdit1Id, edit1);
    DDX_Control(dx, kPresetsId, presetsButton);
    DDX_Control(dx, kPreviewId, previewBox);
    DDX_Control(dx, kSlider2Id, slider2);
    DDX_Control(dx, kSlider1Id, slider1);
}

// The sliders must hold the stored values before UpdatePreview runs, since it reads value1 and
// value2 back from them. That call also fills both edit boxes and starts the first job.
BOOL CEffect336Dlg::OnInitDialog() {
    CImageToolDlg::OnInitDialog();
    editPending = false;
    endAfterJob_ = false;
    previewAgain_ = false;
    const CAppSettings* settings = CAppSettings::GetInstance(true);
    value1 = Truncated(settings->Effect336Value1 * kScale, 1, kHigh1);
    value2 = Truncated(settings->Effect336Value2 * kScale, 1, kHigh2);
    slider1.SetRange(1, kHigh1, TRUE);
    slider1.SetPos(value1);
    slider2.SetRange(1, kHigh2, TRUE);
    slider2.SetPos(value2);
    presetsButton.SetIds(kPresetsId, kPresetsId);

    SetWindowText(EffectText("Effects.Effect336.Caption"));
    SetWindowTextStr(GetDlgItem(IDOK), EffectText("Control.Dialog.OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), EffectText("Control.Dialog.Cancel"));
    SetWindowTextStr(&previewBox, EffectText("Effects.Preview"));
    SetWindowTextStr(&presetsButton, EffectText("Effects.Effect336.Presets"));
    SetWindowTextStr(GetDlgItem(kLabel1Id), EffectText("Effects.Effect336.Label1") + kLabelSuffix);
    SetWindowTextStr(GetDlgItem(kLabel2Id), EffectText("Effects.Effect336.Label2") + kLabelSuffix);
    SetWindowTextStr(GetDlgItem(kHintId), EffectText("Effects.Effect336.Hint"));
    UpdatePreview();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

// The sliders are the source of both values; the boxes only display them. A focused box is left
// alone so that the text and caret do not change under the user's typing.
void CEffect336Dlg::ReadValues() {
    value1 = slider1.GetPos();
    value2 = slider2.GetPos();
    if (!HasFocus(&edit1))
        SetWindowTextStr(&edit1, FormatString(EffectText("Effects.AmountFormat"), GetValue1()));
    if (!HasFocus(&edit2))
        SetWindowTextStr(&edit2, IntToString(static_cast<int>(Round(GetValue2() * kPercentScale))));
}

// The values are read before any early return, so they match the sliders even when there is no
// view or a job is busy.
void CEffect336Dlg::UpdatePreview() {
    ReadValues();
    if (!ownerView) {
        previewBox.EnableWindow(FALSE);
        return;
    }
    if (jobRunner.IsRunning() || IsProgressShown()) {
        // The running job owns the result: preview the new values once it is done.
        previewAgain_ = true;
        return;
    }
    BeginJob();
    // Each job starts from a fresh copy of the source; otherwise the effect would be applied on
    // top of the previous preview.
    resultImage.CopyFrom(sourceImage);
    StartJob(GetValue1(), GetValue2());
}

void CEffect336Dlg::StartJob(float first, float second) {
    // The worker gets the two values and the picture; it touches no window.
    jobRunner.Run(this, &resultImage, first, second, 0);
}

// FinishJob comes first because UpdatePreview starts a new job only when no job or progress window
// is active.
LRESULT CEffect336Dlg::OnJobDone(WPARAM failed, LPARAM) {
    FinishJob(failed != 0);
    // Newer values go before a waiting OK. The early return leaves endAfterJob_ set, so the dialog
    // ends after the follow-up job and resultImage matches the values that are saved.
    if (previewAgain_) {
        previewAgain_ = false;
        UpdatePreview();
        return 0;
    }
    if (endAfterJob_) {
        endAfterJob_ = false;
        EndWithOk();
    }
    return 0;
}

int CEffect336Dlg::Candidate1() {
    return ToPosition1(GetWindowDouble(&edit1));
}

int CEffect336Dlg::Candidate2() {
    // The box shows the value times kPercentScale, so the typed number is divided by it before it
    // becomes a position.
    return ToPosition2(GetWindowDouble(&edit2) / kPercentScale);
}

// ReadValues also changes the boxes' text, and the focus test keeps those changes from counting as
// typing. Text that stands for the current position starts no timer.
void CEffect336Dlg::OnEditChanged(CEdit& edit, int candidate, int current) {
    if (!HasFocus(&edit) || candidate == current)
        return;
    // Each key that gives a new value restarts the wait. With two such keys 300 ms apart, the
    // timer fires 1100 ms after the first.
    if (editPending)
        KillTimer(kTimerId);
    SetTimer(kTimerId, kTypingDelay);
    editPending = true;
}

void CEffect336Dlg::OnEdit1Changed() {
    OnEditChanged(edit1, Candidate1(), value1);
}

void CEffect336Dlg::OnEdit2Changed() {
    OnEditChanged(edit2, Candidate2(), value2);
}

// Reads both boxes, whichever was typed in. The sliders have to move too, because the following
// UpdatePreview takes its values from them and would otherwise undo the typed ones.
bool CEffect336Dlg::TakeTypedValues() {
    bool changed = false;
    const int first = Candidate1();
    if (first != value1) {
        value1 = first;
        slider1.SetPos(first);
        changed = true;
    }
    const int second = Candidate2();
    if (second != value2) {
        value2 = second;
        slider2.SetPos(second);
        changed = true;
    }
    return changed;
}

void CEffect336Dlg::OnTimer(UINT_PTR id) {
    // A window timer repeats until it is killed; here it should act once per pause in typing.
    KillTimer(kTimerId);
    editPending = false;
    if (jobRunner.IsRunning() || IsProgressShown()) {
        // The running job owns the result: look again once it is done.
        SetTimer(kTimerId, kTypingDelay);
        // Stays true while the timer runs again, so that OnOK still takes the typed text and
        // OnDestroy still stops the timer.
        editPending = true;
    } else if (TakeTypedValues()) {
        UpdatePreview();
    }
    CImageToolDlg::OnTimer(id);
}

// value1 and value2 are not set here: UpdatePreview picks them up from the moved sliders.
void CEffect336Dlg::SetValues(int first, int second) {
    if (first == value1 && second == value2)
        return;
    slider1.SetPos(Clamp(first, 1, kHigh1));
    slider2.SetPos(Clamp(second, 1, kHigh2));
    UpdatePreview();
}

void CEffect336Dlg::OnPresets() {
    const int first = imaging::kLevelPresetFirst;
    const int last = imaging::kLevelPresetLast;
    CPopupMenuBuilder menu;
    for (int i = first; i <= last; ++i) {
        // Menu ids count from 1, whatever index the presets start at, so a result below 1 can mean
        // that nothing was chosen. Item 1 maps back to 1 + first - 1 = first.
        const int id = i - first + 1;
        menu.AddItem(id, IntToString(id), true, PresetPosition1(i) == value1 && PresetPosition2(i) == value2);
    }
    const int chosen = menu.TrackBeside(&presetsButton, this);
    presetsButton.ResetState();
    if (chosen < 1 || chosen > last - first + 1)
        return;
    const int index = chosen + first - 1;
    const int a = PresetPosition1(index);
    const int b = PresetPosition2(index);
    if (a != value1 || b != value2)
        SetValues(a, b);
}

// Moving a slider only refreshes the numbers; the job starts when the movement ends, so a drag
// does not ask for a preview at each step.
void CEffect336Dlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    CWnd* slider = reinterpret_cast<CWnd*>(bar);
    if (slider != &slider1 && slider != &slider2) {
        CImageToolDlg::OnHScroll(code, pos, bar);
        return;
    }
    if (code == TB_ENDTRACK)
        UpdatePreview();
    else
        ReadValues();
}

// Stores the amounts and not the slider positions; OnInitDialog multiplies by S again. Cancel does
// not come through here, so the settings then stay as they were.
void CEffect336Dlg::SaveSettings() {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->Effect336Value1 = GetValue1();
    settings->Effect336Value2 = GetValue2();
}

// The common end of both routes, straight from OnOK or later from OnJobDone, so the settings are
// saved on either.
void CEffect336Dlg::EndWithOk() {
    SaveSettings();
    CImageToolDlg::OnOK();
}

void CEffect336Dlg::OnOK() {
    // An earlier OK is already waiting for its job, and OnJobDone will end the dialog.
    if (endAfterJob_)
        return;
    // Typed text still waiting for its timer is taken at once. The preview this starts makes the
    // busy test below true, so the dialog then ends from OnJobDone.
    if (editPending) {
        KillTimer(kTimerId);
        editPending = false;
        if (TakeTypedValues())
            UpdatePreview();
    }
    // The result is the running job's until its done message: end from there.
    if (jobRunner.IsRunning() || IsProgressShown()) {
        endAfterJob_ = true;
        return;
    }
    EndWithOk();
}

// editPending tells whether the timer is running; it is stopped here so that no tick starts
// another job during the wait and the clean-up.
void CEffect336Dlg::OnDestroy() {
    if (editPending)
        KillTimer(kTimerId);
    editPending = false;
    // A job still running owns the result; wait for it before the pictures go.
    jobRunner.Wait();
    CImageToolDlg::OnDestroy();
}

const MessageMap* CEffect336Dlg::GetMessageMap() const {
    // The message number is obtained at run time, so it must be initialised before the map that
    // uses it. The map is built once and falls back to the base class's entries.
    static const UINT jobDone = GetJobDoneMessage();
    static const MessageMap map(CImageToolDlg::GetMessageMap(),
                                {
                                    on::EnChange(kEdit1Id, &CEffect336Dlg::OnEdit1Changed),
                                    on::EnChange(kEdit2Id, &CEffect336Dlg::OnEdit2Changed),
                                    on::BnClicked(kPresetsId, &CEffect336Dlg::OnPresets),
                                    on::BnClicked(kPreviewId, &CEffect336Dlg::OnPreviewBoxClicked),
                                    on::Registered(jobDone, &CEffect336Dlg::OnJobDone),
                                });
    return &map;
}
