// CSliderFilterDlg: template 405, the two rows, the typing delay and the preview cycle.
#include "effects/SliderFilterDlg.h"

#include <exception>

#include "common/Numbers.h"
#include "common/Text.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "effects/DialogParts.h"
#include "effects/EffectsText.h"
#include "imageview/ImageView.h"
#include "platform/window/Input.h"

namespace {

using D = CSliderFilterDlg;

// Row 2 is the band from y 37 to 70; without it everything below moves up by kRowHeight.
constexpr int kRowHeight = 33;
// Top of the button row while both rows are in place. Without row 2, FitToRows lifts it by
// kRowHeight, from 76 to 43 dialog units, and the dialog's height drops from 97 to 64.
constexpr int kButtonsTop = 76;

const DialogTemplate kTemplate{
    .id = CSliderFilterDlg::IDD,
    .caption = "Filter",
    .cx = 250,
    .cy = 97,
    .controls =
        {
            {"STATIC", D::kLabel1Id, "", 7, 7, 236, 9, SS_LEFT},
            {"msctls_trackbar32", D::kSlider1Id, "", 3, 18, 193, 16, WS_TABSTOP | TBS_HORZ | TBS_NOTICKS},
            {"EDIT", D::kEdit1Id, "", 200, 19, 43, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_NUMBER},
            {"STATIC", D::kLabel2Id, "", 7, 40, 236, 9, SS_LEFT},
            {"msctls_trackbar32", D::kSlider2Id, "", 3, 51, 193, 16, WS_TABSTOP | TBS_HORZ | TBS_NOTICKS},
            // Row 2 may go below zero, so its edit takes a minus sign.
            {"EDIT", D::kEdit2Id, "", 200, 52, 43, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
            {"BUTTON", CImageToolDlg::kPreviewId, "Preview", 7, kButtonsTop + 2, 74, 10,
             WS_TABSTOP | BS_AUTOCHECKBOX},
            {"BUTTON", D::kResetId, "Reset", 85, kButtonsTop, 50, 14, WS_TABSTOP},
            {"BUTTON", IDOK, "OK", 139, kButtonsTop, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 193, kButtonsTop, 50, 14, WS_TABSTOP},
        },
};

}  // namespace

CSliderFilterDlg::CSliderFilterDlg(CImageView* view, int left, int top, CWnd* parent)
    : CImageToolDlg(view, left, top, kTemplate, parent) {}

void CSliderFilterDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kLabel1Id, label1);
    DDX_Control(dx, kSlider1Id, slider1);
    DDX_Control(dx, kEdit1Id, edit1);
    DDX_Control(dx, kLabel2Id, label2);
    DDX_Control(dx, kSlider2Id, slider2);
    DDX_Control(dx, kEdit2Id, edit2);
    DDX_Control(dx, kPreviewId, previewBox);
    DDX_Control(dx, kResetId, resetButton);
}

// The order matters. Row 2 and Reset are hidden first so that InitControls can show them again;
// FitToRows then acts on what InitControls chose, and the dialog is moved onto the monitor only
// once its final height is known.
BOOL CSliderFilterDlg::OnInitDialog() {
    CImageToolDlg::OnInitDialog();
    typingDelay.Forget();
    row2Shown_ = false;
    label2.ShowWindow(SW_HIDE);
    slider2.ShowWindow(SW_HIDE);
    edit2.ShowWindow(SW_HIDE);
    resetButton.ShowWindow(SW_HIDE);
    SetWindowTextStr(GetDlgItem(IDOK), EffectText("Control.Dialog.OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), EffectText("Control.Dialog.Cancel"));
    SetWindowTextStr(&previewBox, EffectText("Effects.Preview"));
    SetWindowTextStr(&resetButton, EffectText("Effects.Reset"));
    InitControls();
    FitToRows();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

// Call this from InitControls. FitToRows runs right after it and reads row2Shown_; a later call
// would show the row where the buttons have already moved.
void CSliderFilterDlg::ShowRow2() {
    row2Shown_ = true;
    label2.ShowWindow(SW_SHOW);
    slider2.ShowWindow(SW_SHOW);
    edit2.ShowWindow(SW_SHOW);
}

void CSliderFilterDlg::ShowReset() {
    resetButton.ShowWindow(SW_SHOW);
}

// The shift is relative to the current positions, so a second call would move the buttons and
// shrink the dialog again. OnInitDialog calls it once.
void CSliderFilterDlg::FitToRows() {
    if (row2Shown_)
        return;
    // kRowHeight is in dialog units, while the windows are moved in pixels. With a dialog font
    // whose base height is 16 pixels, 33 units become 33 * 16 / 8 = 66 pixels.
    RECT band{0, 0, 0, kRowHeight};
    MapDialogRect(&band);
    const int dy = band.bottom - band.top;
    for (int id : {static_cast<int>(kPreviewId), static_cast<int>(kResetId), IDOK, IDCANCEL}) {
        CWnd* control = GetDlgItem(id);
        if (!control)
            continue;
        // GetWindowRect gives screen coordinates, but a child window is moved in its parent's
        // client coordinates. A hidden Reset button is moved as well, so it keeps its place in the
        // row.
        RECT r{};
        control->GetWindowRect(&r);
        ScreenToClient(&r);
        control->MoveWindow(r.left, r.top - dy, r.right - r.left, r.bottom - r.top);
    }
    RECT w{};
    GetWindowRect(&w);
    MoveWindow(w.left, w.top, w.right - w.left, w.bottom - w.top - dy);
}

std::string CSliderFilterDlg::RangeLabel(const std::string& labelKey, int low, int high) {
    return dialogparts::RangeLabel(labelKey, low, high);
}

void CSliderFilterDlg::SetCaptionKey(const std::string& key) {
    SetWindowText(EffectText(key));
}

// The range goes first because a trackbar limits a position to its current range: 150 set while
// the range is still 0 to 100 would end up as 100.
void CSliderFilterDlg::SetSlider(CSliderCtrl& slider, int low, int high, int position) {
    slider.SetRange(low, high, FALSE);
    slider.SetPos(position);
}

// A derived dialog that overrides this must override ParseEdit1 to match. Otherwise the text
// written here reads back as a different value and counts as a typed change.
std::string CSliderFilterDlg::FormatValue1() {
    return IntToString(value1);
}

std::string CSliderFilterDlg::FormatValue2() {
    return IntToString(value2);
}

int CSliderFilterDlg::ParseEdit1() {
    return GetWindowInt(&edit1);
}

int CSliderFilterDlg::ParseEdit2() {
    return GetWindowInt(&edit2);
}

// The box being typed into is left alone, since replacing its text would disturb the input
// halfway, such as the 1 of an intended 15. Writing to the other box raises its change
// notification, which OnEditChanged drops because that box lacks the focus.
void CSliderFilterDlg::SyncFromSliders() {
    value1 = slider1.GetPos();
    value2 = slider2.GetPos();
    if (!HasFocus(&edit1))
        SetWindowTextStr(&edit1, FormatValue1());
    if (!HasFocus(&edit2))
        SetWindowTextStr(&edit2, FormatValue2());
}

// The sliders are the source of the values here: anything assigned to value1 or value2 without
// moving its slider is overwritten by SyncFromSliders.
void CSliderFilterDlg::UpdatePreview() {
    SyncFromSliders();
    if (!ownerView) {
        previewBox.EnableWindow(FALSE);
        return;
    }
    // The asynchronous path only starts the work. The result is taken over later, when OnJobDone
    // calls FinishJob.
    if (asynchronous) {
        BeginJob();
        ApplyEffect();
        return;
    }
    CWaitCursor wait;
    try {
        ApplyEffect();
    } catch (const std::exception&) {
        // Out of memory on a huge picture: the preview shows the picture unchanged.
        resultImage.CopyFrom(sourceImage);
    }
    ShowOnOwner(resultImage);
    previewBox.SetCheck(BST_CHECKED);
}

// Only typing by the user counts; text set by SyncFromSliders arrives here too, without the focus.
void CSliderFilterDlg::OnEditChanged(int row) {
    CEdit& edit = row == 1 ? edit1 : edit2;
    CSliderCtrl& slider = row == 1 ? slider1 : slider2;
    if (!HasFocus(&edit))
        return;
    int low = 0;
    int high = 0;
    slider.GetRange(low, high);
    // The comparison uses the limited value. With a range of 0 to 100 and a current value of 100,
    // typing 250 gives 100 again and starts no delay. A delay already running is not stopped; it
    // reads whatever text is there when it ends.
    const int v = Clamp(row == 1 ? ParseEdit1() : ParseEdit2(), low, high);
    if (v == (row == 1 ? value1 : value2))
        return;
    typingDelay.Restart();
}

void CSliderFilterDlg::OnEdit1Changed() {
    OnEditChanged(1);
}

void CSliderFilterDlg::OnEdit2Changed() {
    OnEditChanged(2);
}

// Each new value goes into both the member and the slider, because the UpdatePreview that follows
// reads the sliders back. Both rows are checked, whichever box was edited.
bool CSliderFilterDlg::TakeTypedValues() {
    bool changed = false;
    int low = 0;
    int high = 0;
    slider1.GetRange(low, high);
    int v = Clamp(ParseEdit1(), low, high);
    if (v != value1) {
        value1 = v;
        slider1.SetPos(v);
        changed = true;
    }
    slider2.GetRange(low, high);
    v = Clamp(ParseEdit2(), low, high);
    if (v != value2) {
        value2 = v;
        slider2.SetPos(v);
        changed = true;
    }
    return changed;
}

// The typed text stays in its edit box until no job is running, so waiting for a job loses no
// input.
void CSliderFilterDlg::OnTimer(UINT_PTR id) {
    typingDelay.Take();
    if (jobRunner.IsRunning() || IsProgressShown()) {
        // A job still owns the result: look again once it is done.
        typingDelay.Restart();
    } else if (TakeTypedValues()) {
        UpdatePreview();
    }
    CImageToolDlg::OnTimer(id);
}

void CSliderFilterDlg::OnOK() {
    if (typingDelay.Take()) {
        if (TakeTypedValues()) {
            // Without an owner view UpdatePreview returns before it starts a job. No completion
            // message would follow, so waiting for one would keep the dialog open.
            if (asynchronous && ownerView) {
                // Set before the job starts, so that OnJobDone finds it however soon the job ends.
                // Settings are then saved there instead of here.
                endAfterJob_ = true;
                UpdatePreview();
                return;
            }
            UpdatePreview();
        }
    }
    SaveSettings();
    CImageToolDlg::OnOK();
}

// A trackbar reports through the scroll message with itself as the bar, so the pointer is only
// compared by address. While the thumb moves, just the values and texts follow; the filter runs
// once, at the end of the movement.
void CSliderFilterDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    CWnd* slider = reinterpret_cast<CWnd*>(bar);
    if (slider != &slider1 && slider != &slider2) {
        CImageToolDlg::OnHScroll(code, pos, bar);
        return;
    }
    if (code == TB_ENDTRACK)
        UpdatePreview();
    else if (HasFocus(slider))
        SyncFromSliders();
}

void CSliderFilterDlg::OnResetClicked() {
    ResetDefaults();
}

void CSliderFilterDlg::OnPreviewBoxClicked() {
    OnPreviewClicked();
}

// The job is finished first, so the result is in place before a pending OK closes the dialog.
LRESULT CSliderFilterDlg::OnJobDone(WPARAM failed, LPARAM) {
    FinishJob(failed != 0);
    if (endAfterJob_) {
        endAfterJob_ = false;
        SaveSettings();
        CImageToolDlg::OnOK();
    }
    return 0;
}

void CSliderFilterDlg::OnDestroy() {
    typingDelay.Cancel();
    CImageToolDlg::OnDestroy();
}

// The map is built on the first call and shared by all instances. The job message has a number
// registered at run time, so it is fetched before the map is built.
const MessageMap* CSliderFilterDlg::GetMessageMap() const {
    static const UINT jobDone = GetJobDoneMessage();
    static const MessageMap map(CImageToolDlg::GetMessageMap(),
                                {
                                    on::EnChange(kEdit1Id, &CSliderFilterDlg::OnEdit1Changed),
                                    on::EnChange(kEdit2Id, &CSliderFilterDlg::OnEdit2Changed),
                                    on::BnClicked(kResetId, &CSliderFilterDlg::OnResetClicked),
                                    on::BnClicked(kPreviewId, &CSliderFilterDlg::OnPreviewBoxClicked),
                                    on::Registered(jobDone, &CSliderFilterDlg::OnJobDone),
                                });
    return &map;
}
