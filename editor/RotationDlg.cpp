// CRotationDlg and CFreeRotateDlg: the templates, the tab switch, the free page's reduced preview, its
// slider, its typed angle's delay and its fill modes.
#include "editor/RotationDlg.h"
#include "editor/EditorText.h"

#include <algorithm>
#include <cmath>

#include "common/Numbers.h"
#include "common/Text.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "controls/TextureBrushes.h"
#include "imageview/ImageView.h"
#include "platform/window/MessageMap.h"

namespace {

using F = CFreeRotateDlg;

// WS_CHILD with DS_CONTROL makes this a page inside CRotationDlg, with the Tab key moving through
// its controls as part of the parent. The picture lies one unit inside the etched frame, so it
// does not paint over the border.
const DialogTemplate kFreeTemplate{
    .id = CFreeRotateDlg::IDD,
    .style = WS_CHILD | DS_CONTROL | WS_CLIPCHILDREN,
    .caption = "",
    .cx = 300,
    .cy = 150,
    .fontFace = "MS Shell Dlg",
    .pointSize = 8,
    .controls =
        {
            {"STATIC", IDC_STATIC, "", 6, 6, 182, 138, SS_ETCHEDFRAME},
            {CPictureCtrl::kClassName, F::kPictureId, "", 7, 7, 180, 136, 0},
            {"STATIC", F::kLabelId, "", 195, 7, 98, 20, SS_LEFT},
            {"msctls_trackbar32", F::kSliderId, "", 193, 29, 102, 16, WS_TABSTOP | TBS_HORZ | TBS_BOTTOM},
            {"EDIT", F::kAngleEditId, "", 195, 49, 44, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
            {"STATIC", F::kFillLabelId, "", 195, 70, 98, 10, SS_LEFT},
            {"COMBOBOX", F::kFillModeId, "", 195, 81, 98, 14, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
            {"BUTTON", F::kKeepSizeId, "", 195, 101, 98, 12, WS_TABSTOP | BS_AUTOCHECKBOX},
        },
};

// The fill modes' captions, in the list's order (CImageView::RotatePicture's modes).
constexpr const char* kFillModeKeys[CImageView::kRotationFillModes] = {
    "Editor.Rotation.FillCorner", "Editor.Rotation.FillClear",  "Editor.Rotation.FillWhite",
    "Editor.Rotation.FillEdge",   "Editor.Rotation.FillMirror", "Editor.Rotation.FillRepeat",
};

// The container's size comes from its pages; the template gives the buttons.
const DialogTemplate kRotationTemplate{
    .id = CRotationDlg::IDD,
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    .caption = "Rotate",
    .cx = 300,
    .cy = 190,
    .fontFace = "MS Shell Dlg",
    .pointSize = 8,
    .controls =
        {
            {CTabBarCtrl::kClassName, CRotationDlg::kTabBarId, "", 0, 0, 300, 18, 0},
            {"BUTTON", IDOK, "OK", 189, 170, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 243, 170, 50, 14, WS_TABSTOP},
        },
};

// These names identify the tabs in OnEvent and are not shown; the visible captions come from
// Text().
constexpr char kFreeTabName[] = "free";
constexpr char kFineTabName[] = "fine";

}  // namespace

// ---- The free-rotation page ----------------------------------------------------------------------------

CFreeRotateDlg::CFreeRotateDlg(CImageView* view, CWnd* parent) : CDialog(kFreeTemplate, parent) {
    // The class must exist before the page is created, because the template names it for the
    // picture.
    CPictureCtrl::RegisterWindowClass();
    // Without a view or an image, source stays empty, and the checks in OnInitDialog and
    // UpdatePreview skip the preview.
    if (view && view->HasImage())
        view->GetImage().MakeThumbnail(CFineRotateDlg::kCopyLimit, CFineRotateDlg::kCopyLimit, source);
}

// Fits the picture into five eighths of the box, which leaves room for the corners as it turns: a
// square's diagonal then takes 0.625 * 1.414 = 0.88 of a square box. In a 320 x 240 box the limits
// are 200 x 150, so 1000 x 500 is scaled by 0.2 to 200 x 100.
CSize CFreeRotateDlg::ReducedSize(int boxWidth, int boxHeight, int width, int height) {
    const int limitWidth = 5 * boxWidth / 8, limitHeight = 5 * boxHeight / 8;
    // Sizes that already fit come back unchanged, so a small picture is never enlarged. Empty
    // sizes also leave here, before the division.
    if (width <= 0 || height <= 0 || limitWidth <= 0 || limitHeight <= 0 ||
        (width <= limitWidth && height <= limitHeight))
        return CSize(width, height);
    const double scale = std::min(double(limitWidth) / width, double(limitHeight) / height);
    // A very elongated picture would truncate to nothing.
    return CSize(std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale)));
}

int CFreeRotateDlg::SliderFromAngle(float value) {
    // NaN compares false with 0 and so goes to the upper end together with plus infinity; minus
    // infinity goes to the lower end.
    if (!std::isfinite(value))
        return value < 0 ? kMinAngle : kMaxAngle;
    // Rounded into 64 bits and clamped there, so a very large typed angle does not overflow int
    // before it is limited.
    return static_cast<int>(std::clamp<std::int64_t>(Round(value), kMinAngle, kMaxAngle));
}

void CFreeRotateDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kPictureId, picture);
    DDX_Control(dx, kKeepSizeId, keepSizeCheck);
    DDX_Control(dx, kFillModeId, fillModeList);
    DDX_Control(dx, kSliderId, angleSlider);
    DDX_Control(dx, kAngleEditId, angleEdit);
}

const MessageMap* CFreeRotateDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    on::EnChange(kAngleEditId, &CFreeRotateDlg::OnAngleEdited),
                                    on::CbnSelChange(kFillModeId, &CFreeRotateDlg::OnOptionChanged),
                                    on::BnClicked(kKeepSizeId, &CFreeRotateDlg::OnOptionChanged),
                                });
    return &map;
}

BOOL CFreeRotateDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    typingDelay.Forget();
    // The brush is optional: without an instance the picture keeps its own background.
    if (CTextureBrushes* textures = CTextureBrushes::GetInstance(true))
        picture.SetBackgroundBrush(textures->GetBrush(0));

    // A client rectangle starts at 0, 0, so right and bottom are the width and height passed to
    // ReducedSize.
    RECT box{};
    picture.GetClientRect(&box);
    if (source.IsValid()) {
        const CSize size = ReducedSize(box.right, box.bottom, source.GetWidth(), source.GetHeight());
        // The source itself is reduced, once, so each later rotation works on the small picture.
        if (size.cx != source.GetWidth() || size.cy != source.GetHeight())
            source.ResizeToFit(size.cx, size.cy, 0, 2, 0);
    }
    // Gives the preview a picture even if UpdatePreview finds nothing changed and does not render.
    preview.CopyFrom(source);

    angleSlider.SetRange(kMinAngle, kMaxAngle, TRUE);
    angleSlider.SetPos(SliderFromAngle(angle));
    ShowAngle();

    for (const char* key : kFillModeKeys)
        fillModeList.AddString(Text(key));
    // The list and the check box must be set before UpdatePreview, which reads both back into
    // fillMode and keepSize. The clamp keeps the index within the list.
    fillModeList.SetCurSel(std::clamp(fillMode, 0, CImageView::kRotationFillModes - 1));
    keepSizeCheck.SetCheck(keepSize ? BST_CHECKED : BST_UNCHECKED);

    SetWindowTextStr(GetDlgItem(kLabelId),
                     Text("Editor.Rotation.FreeAngle") + " " +
                         FormatString(Text("Editor.Rotation.Range"), kMinAngle, kMaxAngle));
    SetWindowTextStr(GetDlgItem(kFillLabelId), Text("Editor.Rotation.Fill"));
    SetWindowTextStr(&keepSizeCheck, Text("Editor.Rotation.KeepSize"));
    UpdatePreview();
    return TRUE;
}

void CFreeRotateDlg::OnDestroy() {
    // Drops a waiting angle, so its delay does not run on after the window is gone.
    typingDelay.Forget();
    CDialog::OnDestroy();
}

// The box shows one decimal while angle keeps its full value. Writing it raises a change
// notification, which OnAngleEdited ignores when the box does not have the focus.
void CFreeRotateDlg::ShowAngle() {
    SetWindowTextStr(&angleEdit, FormatString("%.1f", double(angle)));
}

// The single path to the screen: the slider, the typed angle and the options all end here. It
// takes the options from the controls, renders if something changed, and hands the preview to the
// picture.
void CFreeRotateDlg::UpdatePreview() {
    // Before the window exists the members keep the values they were given.
    if (fillModeList.GetSafeHwnd()) {
        const int selected = fillModeList.GetCurSel();
        fillMode = selected >= 0 ? selected : 0;
        keepSize = keepSizeCheck.GetCheck() == BST_CHECKED ? 1 : 0;
    }
    RECT box{};
    if (picture.GetSafeHwnd())
        picture.GetClientRect(&box);
    // The box is still all zero when the picture control has not been created, so this covers that
    // case as well as an empty source.
    if (box.right <= 0 || box.bottom <= 0 || source.GetWidth() <= 0 || source.GetHeight() <= 0)
        return;
    // A rotation is costly, so it is repeated just when the angle, the fill mode or the size
    // option differs from the last one rendered.
    if (angle != lastAngle || fillMode != lastMode || keepSize != lastKeep) {
        lastAngle = angle;
        lastMode = fillMode;
        lastKeep = keepSize;
        // Each rotation starts from the unrotated source; turning the previous result again would
        // add up both the angles and the losses.
        preview.CopyFrom(source);
        CImageView::RotatePicture(preview, angle, 4, fillMode, keepSize == 1);
        ++renderCount;
    }
    if (preview.IsValid())
        picture.SetImage(preview, CPictureCtrl::ActualSize, 1);
}

float CFreeRotateDlg::TypedAngle() {
    const double typed = GetWindowDouble(&angleEdit);
    const float value = static_cast<float>(typed);
    // Tested after the conversion because a number can be finite as a double and not as a float,
    // such as 1e39. The current angle then stands in.
    return std::isfinite(value) ? value : angle;
}

void CFreeRotateDlg::OnAngleEdited() {
    // ShowAngle writes into this box as well, and that must not start the delay.
    if (!HasFocus(&angleEdit))
        return;
    // The comparison is by value, so changing 30 to 30.0 starts nothing. If an earlier key left a
    // delay running, the box is read again when it ends and the angle comes out unchanged.
    if (TypedAngle() == angle)
        return;
    // Starts the wait over at each key, so typing 4 and then 5 quickly renders 45 once and not 4
    // in between.
    typingDelay.Restart();
}

void CFreeRotateDlg::OnTimer(UINT_PTR id) {
    if (id != kTypingTimer) {
        CDialog::OnTimer(id);
        return;
    }
    ApplyPendingAngle();
}

// Called when the delay ends and from CRotationDlg::OnOK. With nothing pending it leaves the angle
// alone, so OK does not replace it with the rounded text in the box.
void CFreeRotateDlg::ApplyPendingAngle() {
    if (!typingDelay.IsPending() || !angleEdit.GetSafeHwnd())
        return;
    typingDelay.Take();
    const float typed = TypedAngle();
    if (typed != angle)
        angle = typed;
    // The slider shows the nearest angle it has; the typed one is used as it is.
    angleSlider.SetPos(SliderFromAngle(angle));
    angleSlider.Invalidate();
    UpdatePreview();
}

void CFreeRotateDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (reinterpret_cast<CWnd*>(bar) != &angleSlider) {
        CDialog::OnHScroll(code, pos, bar);
        return;
    }
    // Drag messages count just while the slider has the focus; the other scroll codes are taken
    // either way.
    if (code == TB_THUMBTRACK && !HasFocus(&angleSlider))
        return;
    // The slider has whole numbers, so moving it drops a typed fraction. ShowAngle then replaces
    // the typed text, and a delay still running reads back this same angle.
    angle = static_cast<float>(angleSlider.GetPos());
    ShowAngle();
    UpdatePreview();
}

// One handler serves the list and the check box, because UpdatePreview reads both itself.
void CFreeRotateDlg::OnOptionChanged() {
    UpdatePreview();
}

// ---- The rotation dialog -------------------------------------------------------------------------------

CRotationDlg::CRotationDlg(CImageView* view, int x, int y, CWnd* parent)
    : CDialog(kRotationTemplate, parent), freePage(view), finePage(view), x(x), y(y) {
    // The tab bar's class must be registered before the dialog is created from its template.
    CTabBarCtrl::RegisterWindowClass();
}

void CRotationDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kTabBarId, tabBar);
}

BOOL CRotationDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    tabBar.SetListener(this);
    tabBar.AddItem(kFreeTabName, nullptr, nullptr, Text("Editor.Rotation.Title"), "");
    tabBar.AddItem(kFineTabName, nullptr, nullptr, Text("Editor.Rotation.FineTitle"), "");
    tabBar.SelectByName(kFineTabName);
    // Set directly and not through ShowPage, because the pages have no windows yet.
    currentPage = kFinePage;

    // Both pages are created at once, since the layout below needs the size of each. They stay
    // hidden until they are in place.
    freePage.Create(CFreeRotateDlg::IDD, this);
    freePage.ShowWindow(SW_HIDE);
    finePage.Create(CFineRotateDlg::IDD, this);
    finePage.ShowWindow(SW_HIDE);

    // The pages keep their own sizes below the tab row; the buttons go under the larger page.
    RECT freeRect{}, fineRect{};
    freePage.GetClientRect(&freeRect);
    finePage.GetClientRect(&fineRect);
    freePage.MoveWindow(0, kTabHeight, freeRect.right, freeRect.bottom, FALSE);
    finePage.MoveWindow(0, kTabHeight, fineRect.right, fineRect.bottom, FALSE);
    finePage.ShowWindow(SW_SHOW);
    // The dialog takes the larger width and the larger height, so switching tabs needs no new
    // layout. Pages of 450 x 280 and 480 x 260 give a width of 480 and buttons 280 below the tab
    // row.
    const int width = std::max(freeRect.right, fineRect.right);
    const int pagesBottom = kTabHeight + std::max(freeRect.bottom, fineRect.bottom);
    tabBar.MoveWindow(0, 0, width, kTabHeight, TRUE);
    tabBar.RecalcItems();

    RECT button{};
    CWnd* ok = GetDlgItem(IDOK);
    CWnd* cancel = GetDlgItem(IDCANCEL);
    ok->GetWindowRect(&button);
    // The rectangle is in screen coordinates, so just its differences are used.
    const int buttonWidth = button.right - button.left, buttonHeight = button.bottom - button.top;
    // Converts dialog units to pixels: right becomes 7 horizontal units, the margin, and bottom 4
    // vertical units, the gap between the buttons.
    RECT units{0, 0, 7, 4};
    MapDialogRect(&units);
    const int margin = units.right, gap = units.bottom;
    // The buttons are placed from the right edge. With a width of 480, a margin of 12, buttons of
    // 80 and a gap of 7, Cancel starts at 388 and OK at 301.
    cancel->MoveWindow(width - margin - buttonWidth, pagesBottom, buttonWidth, buttonHeight, TRUE);
    ok->MoveWindow(width - margin - 2 * buttonWidth - gap, pagesBottom, buttonWidth, buttonHeight, TRUE);
    const int height = pagesBottom + buttonHeight + margin;

    RECT window{}, client{};
    GetWindowRect(&window);
    GetClientRect(&client);
    // SetWindowPos takes the outer size, so the frame and caption are added as window size minus
    // client size: 316 outside and 300 inside add 16 to the width.
    SetWindowPos(nullptr, 0, 0, width + (window.right - window.left) - client.right,
                 height + (window.bottom - window.top) - client.bottom, SWP_NOMOVE | SWP_NOZORDER);

    SetWindowText(Text("Editor.Rotation.Title"));
    SetWindowTextStr(ok, Text("Control.Dialog.OK"));
    SetWindowTextStr(cancel, Text("Control.Dialog.Cancel"));
    // Comes after the final size is set, because whether the window fits on the monitor depends on
    // it.
    MoveWindowOntoMonitor(this, x, y);
    PostInitDialog(this, 90);
    return TRUE;
}

void CRotationDlg::OnEvent(CWnd* sender, const std::string&, const std::string&) {
    if (sender != &tabBar)
        return;
    const std::string name = tabBar.GetSelectedName();
    // A name that is neither tab gives -1, and the visible page stays.
    const int index = name == kFreeTabName ? kFreePage : name == kFineTabName ? kFinePage : -1;
    if (index < 0)
        return;
    ShowPage(index);
}

// The old page is hidden before the new one is shown, because both occupy the same place below the
// tabs.
void CRotationDlg::ShowPage(int index) {
    if (index == kFreePage) {
        finePage.ShowWindow(SW_HIDE);
        freePage.ShowWindow(SW_SHOW);
    } else {
        freePage.ShowWindow(SW_HIDE);
        finePage.ShowWindow(SW_SHOW);
    }
    currentPage = index;
}

void CRotationDlg::OnOK() {
    // An angle typed a moment ago counts, though its delay has not run out.
    freePage.ApplyPendingAngle();
    // Both pages are asked, not just the visible one, and before CDialog::OnOK, while their edit
    // boxes still exist to be read.
    finePage.ApplyPendingAngle();
    CDialog::OnOK();
}
