// CResizeDlg: the template, the lock arithmetic, the percent slider and edit, and the lock pictures.
#include "editor/ResizeDlg.h"
#include "editor/EditorText.h"

#include <algorithm>

#include <QImage>

#include "common/Paths.h"
#include "common/TranslationTable.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "controls/ControlBitmaps.h"
#include "platform/window/MessageMap.h"

namespace {

using D = CResizeDlg;

// SS_CENTERIMAGE centres a line of text vertically, so a label lines up with the edit box of the
// same height beside it.
constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE;
// ES_NUMBER keeps a typed minus sign out, but a 0 can still be entered, so the handlers clamp or
// test what they read.
constexpr DWORD kNumber = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_NUMBER;
// UDS_AUTOBUDDY ties the arrows to the control created just before them, so in the template an
// up-down must directly follow its edit. UDS_NOTHOUSANDS keeps separators out of the number, so
// 1200 reads back as 1200.
constexpr DWORD kSpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
// The slider's positions are fifths of a percent step: 2 .. 60 is 10 .. 300 %.
constexpr int kPercentStep = 5;
constexpr int kSliderMin = 2;
constexpr int kSliderMax = 60;
// Position 20 stands for 20 * 5 = 100 %, the current size unscaled, whatever new size the caller
// passed in.
constexpr int kSliderStart = 20;

// The order of the entries is both the tab order and what pairs the spin arrows with their edits.
// The English captions are replaced through Text() in OnInitDialog.
const DialogTemplate kTemplate{
    .id = CResizeDlg::IDD,
    .caption = "Resize",
    .cx = 220,
    .cy = 146,
    .controls =
        {
            {"STATIC", D::kCurrentLabelId, "Current size", 7, 7, 206, 10, kLabel},
            {"STATIC", D::kWidthLabelId, "Width:", 7, 20, 42, 12, kLabel},
            {"EDIT", D::kCurrentWidthId, "", 50, 20, 50, 12, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL},
            {"STATIC", D::kHeightLabelId, "Height:", 114, 20, 42, 12, kLabel},
            {"EDIT", D::kCurrentHeightId, "", 157, 20, 56, 12, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL},
            {"STATIC", D::kNewLabelId, "New size", 7, 40, 206, 10, kLabel},
            {"STATIC", D::kNewWidthLabelId, "Width:", 7, 53, 42, 12, kLabel},
            {"EDIT", D::kNewWidthId, "", 50, 53, 50, 12, kNumber},
            {"msctls_updown32", D::kWidthSpinId, "", 100, 53, 10, 12, kSpin},
            {"STATIC", D::kNewHeightLabelId, "Height:", 7, 69, 42, 12, kLabel},
            {"EDIT", D::kNewHeightId, "", 50, 69, 50, 12, kNumber},
            {"msctls_updown32", D::kHeightSpinId, "", 100, 69, 10, 12, kSpin},
            {"STATIC", D::kLockPictureId, "", 114, 53, 12, 28, SS_BITMAP | SS_CENTERIMAGE},
            {"BUTTON", D::kLockId, "Keep proportions", 130, 60, 83, 14, WS_TABSTOP | BS_AUTOCHECKBOX},
            {"STATIC", D::kPercentLabelId, "", 7, 88, 206, 10, kLabel},
            {"msctls_trackbar32", D::kSliderId, "", 7, 100, 150, 16, WS_TABSTOP | TBS_HORZ | TBS_BOTTOM},
            {"EDIT", D::kPercentId, "", 161, 101, 52, 12, kNumber},
            {"BUTTON", IDOK, "OK", 109, 125, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 163, 125, 50, 14, WS_TABSTOP},
        },
};

// The lock pictures are drawn by resources/make-lock-pictures.py into the program folder's bitmaps.
void RegisterLockBitmaps() {
    // Runs for each new dialog, so an id that already loads is skipped and its file is not read
    // again.
    for (UINT id : {D::kLockedBitmap, D::kUnlockedBitmap}) {
        CBitmap probe;
        if (probe.LoadBitmap(id))
            continue;
        // The file name carries the resource id: kLockedBitmap is read from lock-139.png.
        const QImage image(QString::fromStdString(
            JoinPath(ControlBitmaps::DefaultFolder(), "lock-" + std::to_string(id) + ".png")));
        // A missing or unreadable file leaves the id unregistered, and the next dialog tries the
        // file again.
        if (!image.isNull())
            RegisterBitmapResource(id, image);
    }
}

}  // namespace

// Clamps the four sides before anything uses them, so the arithmetic below never divides by a zero
// side. The parameters hide the members of the same name inside the body.
CResizeDlg::CResizeDlg(int currentWidth, int currentHeight, int newWidth, int newHeight, int x, int y,
                       CWnd* parent)
    : CDialog(kTemplate, parent),
      x(x),
      y(y),
      currentWidth(ClampSide(currentWidth)),
      currentHeight(ClampSide(currentHeight)),
      newWidth(ClampSide(newWidth)),
      newHeight(ClampSide(newHeight)) {
    // The plain name would be the unclamped parameter. With 40000 passed in, both newWidth and
    // initialWidth are 32767, and IsSizeChanged stays false until the user changes something.
    initialWidth = this->newWidth;
    initialHeight = this->newHeight;
    // Has to come before the two loads, which look the pictures up by the ids registered here.
    RegisterLockBitmaps();
    lockedBitmap.LoadBitmap(kLockedBitmap);
    unlockedBitmap.LoadBitmap(kUnlockedBitmap);
}

int CResizeDlg::ClampSide(int value) {
    return std::clamp(value, 1, kMaxSide);
}

// MulDiv multiplies in 64 bits and rounds to the nearest integer. For an 800 x 600 picture a typed
// width of 401 gives 401 * 600 / 800 = 300.75, so the height becomes 301.
int CResizeDlg::FollowSide(int typed, int otherCurrent, int typedCurrent) {
    // MulDiv gives -1 beyond 32 bits; such a side is far beyond the bound anyway.
    const int side = MulDiv(typed, otherCurrent, std::max(1, typedCurrent));
    // A very flat picture can round to 0, which ClampSide lifts to 1: width 1 typed for a 3000 x
    // 10 picture gives height 1.
    return side < 0 ? kMaxSide : ClampSide(side);
}

// Rounds to the nearest pixel, as FollowSide does: 150 at 25 % is 37.5 and becomes 38.
int CResizeDlg::PercentSide(int current, int percent) {
    const int side = MulDiv(current, percent, 100);
    return side < 0 ? kMaxSide : ClampSide(side);
}

void CResizeDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kHeightSpinId, heightSpin);
    DDX_Control(dx, kWidthSpinId, widthSpin);
    DDX_Control(dx, kPercentId, percentEdit);
    DDX_Control(dx, kSliderId, percentSlider);
    DDX_Control(dx, kLockPictureId, lockPicture);
    DDX_Control(dx, kLockId, lockCheck);
    DDX_Control(dx, kCurrentHeightId, currentHeightEdit);
    DDX_Control(dx, kCurrentWidthId, currentWidthEdit);
    DDX_Control(dx, kNewHeightId, newHeightEdit);
    DDX_Control(dx, kNewWidthId, newWidthEdit);
}

// The map is built at the first call and shared by all dialogs of this class. The spin arrows have
// no entry of their own: they write into their edits, whose EN_CHANGE is handled here.
const MessageMap* CResizeDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    on::EnChange(kNewWidthId, &CResizeDlg::OnNewWidthEdited),
                                    on::EnChange(kNewHeightId, &CResizeDlg::OnNewHeightEdited),
                                    on::EnChange(kPercentId, &CResizeDlg::OnPercentEdited),
                                    on::BnClicked(kLockId, &CResizeDlg::OnLockClicked),
                                });
    return &map;
}

BOOL CResizeDlg::OnInitDialog() {
    // The base call comes first because the member controls must be attached to their windows
    // before they are written to.
    CDialog::OnInitDialog();
    SetWindowInt(&currentWidthEdit, currentWidth);
    SetWindowInt(&currentHeightEdit, currentHeight);
    SetWindowInt(&newWidthEdit, newWidth);
    SetWindowInt(&newHeightEdit, newHeight);
    // ShowLockPicture reads the check box, so the check has to be set before it.
    lockCheck.SetCheck(BST_CHECKED);
    ShowLockPicture();
    // The range is set before the position because a trackbar forces its position into the range
    // it has at that moment.
    percentSlider.SetRange(kSliderMin, kSliderMax, TRUE);
    percentSlider.SetPos(kSliderStart);
    SetWindowInt(&percentEdit, kSliderStart * kPercentStep);
    MoveWindowOntoMonitor(this, x, y);
    // An up-down control starts with the range 100 down to 0, so without these calls the arrows
    // would stop at 100 and count the wrong way.
    widthSpin.SetRange32(1, kMaxSide);
    heightSpin.SetRange32(1, kMaxSide);

    SetWindowText(Text("Editor.Resize.Title"));
    SetWindowTextStr(GetDlgItem(IDOK), Text("Control.Dialog.OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), Text("Control.Dialog.Cancel"));
    SetWindowTextStr(&lockCheck, Text("Editor.Resize.Lock"));
    SetWindowTextStr(GetDlgItem(kCurrentLabelId), Text("Editor.Resize.Current"));
    SetWindowTextStr(GetDlgItem(kNewLabelId), Text("Editor.Resize.New"));
    SetWindowTextStr(GetDlgItem(kWidthLabelId), Text("Editor.Size.Width"));
    SetWindowTextStr(GetDlgItem(kHeightLabelId), Text("Editor.Size.Height"));
    SetWindowTextStr(GetDlgItem(kNewWidthLabelId), Text("Editor.Size.Width"));
    SetWindowTextStr(GetDlgItem(kNewHeightLabelId), Text("Editor.Size.Height"));
    SetWindowTextStr(GetDlgItem(kPercentLabelId),
                     Text("Editor.Resize.Scale") + " (" + Text("Editor.Resize.Range") + "):");
    PostInitDialog(this, 90);
    // The new width takes the focus, ready to be typed over.
    newWidthEdit.SetFocus();
    newWidthEdit.SetSel(0, -1);
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it choose the
    // control itself.
    return FALSE;
}

void CResizeDlg::OnDestroy() {
    lockedBitmap.DeleteObject();
    unlockedBitmap.DeleteObject();
    CDialog::OnDestroy();
}

// Scales from the current size and not from the last new size, so dragging back and forth adds up
// no rounding. Both sides change whether the lock is on or off: 800 x 600 at 50 % becomes 400 x
// 300.
void CResizeDlg::SetPercent(int percent) {
    newHeight = PercentSide(currentHeight, percent);
    newWidth = PercentSide(currentWidth, percent);
    SetWindowInt(&newWidthEdit, newWidth);
    SetWindowInt(&newHeightEdit, newHeight);
}

// The handlers act only on what the user does in their own control: the values the dialog writes itself
// come back as change notifications too.
void CResizeDlg::OnNewWidthEdited() {
    // Without this test the two sides would overwrite each other. For a 1000 x 3 picture, typing
    // width 500 sets height 2, and the height's own notification would then compute 2 * 1000 / 3
    // and replace the 500 with 667.
    if (!HasFocus(&newWidthEdit))
        return;
    // The member is clamped while the box keeps the typed text, so the number does not change
    // under the caret: a typed 0 stays visible while newWidth is 1.
    newWidth = ClampSide(GetWindowInt(&newWidthEdit));
    if (lockCheck.GetCheck() == BST_CHECKED) {
        newHeight = FollowSide(newWidth, currentHeight, currentWidth);
        SetWindowInt(&newHeightEdit, newHeight);
    }
}

void CResizeDlg::OnNewHeightEdited() {
    if (!HasFocus(&newHeightEdit))
        return;
    newHeight = ClampSide(GetWindowInt(&newHeightEdit));
    if (lockCheck.GetCheck() == BST_CHECKED) {
        // The proportions come from the current size: for 800 x 600 a typed height of 300 gives
        // 300 * 800 / 600 = 400.
        newWidth = FollowSide(newHeight, currentWidth, currentHeight);
        SetWindowInt(&newWidthEdit, newWidth);
    }
}

void CResizeDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    // A trackbar reports through WM_HSCROLL like a scroll bar, so the pointer is compared by
    // address alone and never used as a CScrollBar.
    if (reinterpret_cast<CWnd*>(bar) != &percentSlider) {
        CDialog::OnHScroll(code, pos, bar);
        return;
    }
    // The position is asked from the slider because pos carries it just for the thumb codes, not
    // for arrow keys or clicks in the channel.
    const int percent = percentSlider.GetPos() * kPercentStep;
    SetWindowInt(&percentEdit, percent);
    SetPercent(percent);
}

void CResizeDlg::OnPercentEdited() {
    if (!HasFocus(&percentEdit))
        return;
    const int percent = GetWindowInt(&percentEdit);
    // A 0 leaves the last size standing; scaling by it would turn both sides into 1 pixel.
    if (percent <= 0)
        return;
    // The division drops the remainder, so 37 puts the slider at 7, which is 35 %, while
    // SetPercent still scales by the typed 37.
    percentSlider.SetPos(percent / kPercentStep);
    percentSlider.Invalidate();
    SetPercent(percent);
}

// Switching the lock on leaves both sides as they are; the proportions are applied at the next
// edit of a side.
void CResizeDlg::OnLockClicked() {
    ShowLockPicture();
}

void CResizeDlg::ShowLockPicture() {
    lockPicture.SetBitmap(lockCheck.GetCheck() == BST_CHECKED ? &lockedBitmap : &unlockedBitmap);
}
