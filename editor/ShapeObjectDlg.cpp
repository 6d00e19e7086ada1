// CShapeObjectDlg: the template, the enabling rules and the handlers.
#include "editor/ShapeObjectDlg.h"
#include "editor/EditorText.h"

#include <algorithm>

#include "common/WindowText.h"
#include "editor/DashPatternLibrary.h"
#include "platform/window/MessageMap.h"

namespace {

using D = CShapeObjectDlg;

constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE;
constexpr DWORD kNumber = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// UDS_AUTOBUDDY attaches the arrows to the control created just before them, and UDS_SETBUDDYINT
// makes them write their number into it. UDS_NOTHOUSANDS keeps that number free of separators.
constexpr DWORD kSpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
constexpr DWORD kCheck = WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kColour = WS_TABSTOP | BS_OWNERDRAW;

// These limits serve both the slider or arrows and the check on typed numbers, so the two ways of
// entering a value accept the same range.
constexpr int kMinOpacity = 64;
constexpr int kMaxOpacity = 255;
constexpr int kMinWidth = 1;
constexpr int kMaxWidth = 16;
constexpr int kMinCorner = 0;
constexpr int kMaxCorner = 40;
// The list's background, so the white samples stand out.
constexpr COLORREF kPatternBackground = 0xC4C4C4;

// Each up-down control must stay directly behind its edit field, or it would attach itself to
// another control. The edit fields accept any characters, which is why their handlers check or
// clamp the number. The English captions are replaced in OnInitDialog.
const DialogTemplate kTemplate{
    .id = CShapeObjectDlg::IDD,
    .caption = "Shape",
    .cx = 206,
    .cy = 160,
    .controls =
        {
            {"STATIC", D::kColorLabelId, "Colour:", 7, 7, 70, 14, kLabel},
            {CColorButton::kClassName, D::kColorId, "", 80, 7, 40, 14, kColour},
            {"STATIC", D::kOpacityLabelId, "Opacity:", 7, 25, 70, 14, kLabel},
            {"msctls_trackbar32", D::kOpacitySliderId, "", 80, 24, 86, 16,
             WS_TABSTOP | TBS_HORZ | TBS_BOTTOM},
            {"EDIT", D::kOpacityEditId, "", 168, 26, 31, 12, kNumber},
            {"BUTTON", D::kLineOffId, "No outline", 7, 45, 192, 12, kCheck},
            {"STATIC", D::kWidthLabelId, "Line width:", 7, 61, 70, 14, kLabel},
            {"EDIT", D::kWidthEditId, "", 80, 62, 36, 12, kNumber},
            {"msctls_updown32", D::kWidthSpinId, "", 116, 62, 10, 12, kSpin},
            {"STATIC", D::kPatternLabelId, "Line pattern:", 7, 79, 70, 14, kLabel},
            {"COMBOBOX", D::kPatternId, "", 80, 79, 119, 14, WS_TABSTOP | CImageCombo::kStyle},
            {"BUTTON", D::kSecondColorOnId, "Outline colour:", 7, 98, 70, 14, kCheck},
            {CColorButton::kClassName, D::kSecondColorId, "", 80, 98, 40, 14, kColour},
            {"STATIC", D::kCornerLabelId, "Rounding:", 7, 117, 70, 14, kLabel},
            {"EDIT", D::kCornerEditId, "", 80, 118, 36, 12, kNumber},
            {"msctls_updown32", D::kCornerSpinId, "", 116, 118, 10, 12, kSpin},
            {"BUTTON", IDOK, "OK", 95, 139, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 149, 139, 50, 14, WS_TABSTOP},
        },
};

// Fetches the message number once, on first use, and returns a reference that stays valid for the
// rest of the program.
const UINT& ColorChangedMessage() {
    static const UINT message = GetColorButtonChangedMessage();
    return message;
}

}  // namespace

// The colour button's window class must be registered before the dialog window is created, since
// the template names it and creation fails on an unknown class. The record is unpacked into
// values, which the handlers then edit.
CShapeObjectDlg::CShapeObjectDlg(const std::string& record, CImageView* view, int x, int y, CWnd* parent)
    : CObjectDialog(kTemplate, Protocol{ObjectKind::kShape, true, false, true}, record, view, x, y, parent) {
    CColorButton::RegisterWindowClass();
    ParseShapeRecord(record, values);
}

// Uses values alone and asks no control. A handler must therefore store its change in values
// before calling Apply.
std::string CShapeObjectDlg::BuildRecord() const {
    return BuildShapeRecord(values);
}

void CShapeObjectDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kColorId, colorButton);
    DDX_Control(dx, kSecondColorId, secondColorButton);
    DDX_Control(dx, kOpacitySliderId, opacitySlider);
    DDX_Control(dx, kOpacityEditId, opacityEdit);
    DDX_Control(dx, kWidthEditId, widthEdit);
    DDX_Control(dx, kWidthSpinId, widthSpin);
    DDX_Control(dx, kCornerEditId, cornerEdit);
    DDX_Control(dx, kCornerSpinId, cornerSpin);
    DDX_Control(dx, kPatternId, patternList);
    DDX_Control(dx, kSecondColorOnId, secondColorCheck);
    DDX_Control(dx, kLineOffId, lineOffCheck);
}

const MessageMap* CShapeObjectDlg::GetMessageMap() const {
    static const MessageMap map(CObjectDialog::GetMessageMap(),
                                {
                                    on::EnChange(kOpacityEditId, &CShapeObjectDlg::OnOpacityEdited),
                                    on::EnChange(kWidthEditId, &CShapeObjectDlg::OnWidthEdited),
                                    on::EnChange(kCornerEditId, &CShapeObjectDlg::OnCornerEdited),
                                    on::CbnSelChange(kPatternId, &CShapeObjectDlg::OnPatternSelected),
                                    on::BnClicked(kSecondColorOnId, &CShapeObjectDlg::OnSecondColorClicked),
                                    on::BnClicked(kLineOffId, &CShapeObjectDlg::OnLineOffClicked),
                                    on::Registered(ColorChangedMessage(), &CShapeObjectDlg::OnColorChanged),
                                });
    return &map;
}

// Copies values into the controls. Writing the edit fields raises change notifications, but these
// alter nothing: the opacity handler finds the number it already has, and the width and corner
// handlers require the focus.
BOOL CShapeObjectDlg::OnInitDialog() {
    CObjectDialog::OnInitDialog();
    const CDashPatternLibrary* library = CDashPatternLibrary::GetInstance(true);
    patternList.Init(true);
    patternList.SetItemSize(library->GetSampleWidth(), library->GetSampleHeight());
    patternList.SetBackgroundColor(kPatternBackground);
    // Each entry is named too: the closed list shows the name beside or instead of the sample.
    for (int i = 0; i < library->GetCount(); ++i)
        if (const CImageBuffer* sample = library->GetItemOrNull(i))
            patternList.AddItem(Text(("Editor.ShapeObject.Pattern" + std::to_string(i)).c_str()), *sample);
    // The position in the list serves directly as the pattern number, 0 for the first entry;
    // OnPatternSelected stores it back the same way.
    patternList.SetCurSel(values.linePattern);

    // The range must come before the position: a new trackbar runs from 0 to 100, so an opacity of
    // 200 set first would be cut to 100.
    opacitySlider.SetRange(kMinOpacity, kMaxOpacity, TRUE);
    opacitySlider.SetPos(values.opacity);
    SetWindowInt(&opacityEdit, values.opacity);
    colorButton.SetColor(values.color);
    lineOffCheck.SetCheck(values.lineOff ? BST_CHECKED : BST_UNCHECKED);
    secondColorCheck.SetCheck(values.secondColorOn ? BST_CHECKED : BST_UNCHECKED);
    secondColorButton.SetColor(values.secondColor);
    SetWindowInt(&widthEdit, values.lineWidth);
    SetWindowInt(&cornerEdit, values.corner);
    // An up-down control starts with a reversed range, in which the up arrow counts down. Giving
    // the minimum first and the maximum second makes up mean more.
    widthSpin.SetRange32(kMinWidth, kMaxWidth);
    cornerSpin.SetRange32(kMinCorner, kMaxCorner);

    SetWindowText(Text("Editor.ShapeObject.Title"));
    SetWindowTextStr(GetDlgItem(IDOK), Text("Control.Dialog.OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), Text("Control.Dialog.Cancel"));
    const std::string suffix = Text("Editor.ShapeObject.LabelSuffix");
    SetWindowTextStr(GetDlgItem(kOpacityLabelId), Text("Editor.ShapeObject.Opacity") + suffix);
    SetWindowTextStr(GetDlgItem(kWidthLabelId), Text("Editor.ShapeObject.LineWidth") + suffix);
    SetWindowTextStr(GetDlgItem(kCornerLabelId), Text("Editor.ShapeObject.Corner") + suffix);
    SetWindowTextStr(GetDlgItem(kPatternLabelId), Text("Editor.ShapeObject.Pattern") + suffix);
    SetWindowTextStr(GetDlgItem(kColorLabelId), Text("Editor.ShapeObject.Color") + suffix);
    SetWindowTextStr(&lineOffCheck, Text("Editor.ShapeObject.LineOff"));
    SetWindowTextStr(&secondColorCheck, Text("Editor.ShapeObject.SecondColor"));

    FinishInitDialog();
    // Setting the check boxes above sends no clicks, so the click handlers have not run and the
    // enabled state must be worked out here.
    UpdateEnabling();
    return TRUE;
}

// Derives the enabled state from values, so callers update values first. Width, pattern and the
// second colour's box need an outline; the second colour's button also needs that box ticked. With
// the outline off and the box ticked, the button is disabled but the tick is kept, so turning the
// outline on again enables it. No handler here changes opacityOn or shapeType, so the states that
// depend on them stay as first set.
void CShapeObjectDlg::UpdateEnabling() {
    const bool line = !values.lineOff;
    GetDlgItem(kOpacityLabelId)->EnableWindow(values.opacityOn);
    opacitySlider.EnableWindow(values.opacityOn);
    GetDlgItem(kWidthLabelId)->EnableWindow(line);
    widthEdit.EnableWindow(line);
    widthSpin.EnableWindow(line);
    const bool rounded = values.shapeType == kRoundedType;
    GetDlgItem(kCornerLabelId)->EnableWindow(rounded);
    cornerEdit.EnableWindow(rounded);
    cornerSpin.EnableWindow(rounded);
    secondColorCheck.EnableWindow(line);
    GetDlgItem(kPatternLabelId)->EnableWindow(line);
    patternList.EnableWindow(line);
    secondColorButton.EnableWindow(line && values.secondColorOn);
}

// The handlers end here after storing a change. Before initialisation is complete, or without a
// view, nothing is drawn, but values already holds the change. The wait cursor lasts until the
// function returns.
void CShapeObjectDlg::Apply() {
    if (!IsInitialised() || !view)
        return;
    CWaitCursor wait;
    ApplyToView();
}

void CShapeObjectDlg::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
    // The cast serves only to compare addresses; the slider is not used as a scroll bar. Other
    // senders go to the base class.
    if (reinterpret_cast<CWnd*>(bar) != &opacitySlider) {
        CObjectDialog::OnHScroll(code, position, bar);
        return;
    }
    // The track notifications always count; the others only while the slider has the focus.
    if (code != TB_THUMBTRACK && !HasFocus(&opacitySlider))
        return;
    // Asks the slider, because the position argument is meaningful only for the thumb
    // notifications. Storing the value before writing the edit field matters: that write triggers
    // OnOpacityEdited, which finds the number unchanged and returns, so the shape is applied once.
    values.opacity = opacitySlider.GetPos();
    SetWindowInt(&opacityEdit, values.opacity);
    Apply();
}

// Numbers out of range are ignored, not clamped, so typing stays undisturbed: on the way to 128,
// the 1 and the 12 do nothing and only 128 is applied. Moving the slider from code sends no scroll
// message, so the change does not come back through OnHScroll.
void CShapeObjectDlg::OnOpacityEdited() {
    const int typed = GetWindowInt(&opacityEdit);
    if (typed < kMinOpacity || typed > kMaxOpacity || typed == values.opacity)
        return;
    values.opacity = typed;
    opacitySlider.SetPos(typed);
    Apply();
}

// Without the focus the change came from code and is ignored. The value is clamped but the text is
// left alone while the user types: 20 is stored as 16, and 0 as 1.
void CShapeObjectDlg::OnWidthEdited() {
    if (!HasFocus(&widthEdit))
        return;
    values.lineWidth = std::clamp(GetWindowInt(&widthEdit), kMinWidth, kMaxWidth);
    Apply();
}

// Works like the width, except that 0 is a valid value here; 50 is stored as 40.
void CShapeObjectDlg::OnCornerEdited() {
    if (!HasFocus(&cornerEdit))
        return;
    values.corner = std::clamp(GetWindowInt(&cornerEdit), kMinCorner, kMaxCorner);
    Apply();
}

void CShapeObjectDlg::OnPatternSelected() {
    const int index = patternList.GetCurSel();
    // A negative index means that nothing is selected; the previous pattern is then kept.
    if (index < 0)
        return;
    values.linePattern = index;
    Apply();
}

// The box has already toggled when the click arrives. The new state is stored first because both
// calls below work from values.
void CShapeObjectDlg::OnSecondColorClicked() {
    values.secondColorOn = secondColorCheck.GetCheck() == BST_CHECKED;
    UpdateEnabling();
    Apply();
}

// The box is worded negatively: a tick removes the outline and disables the controls that depend
// on it. Their values are kept for when it returns.
void CShapeObjectDlg::OnLineOffClicked() {
    values.lineOff = lineOffCheck.GetCheck() == BST_CHECKED;
    UpdateEnabling();
    Apply();
}

// Serves both colour buttons: the id selects the field to change and the button to ask. For
// another id the field pointer stays null and nothing happens.
LRESULT CShapeObjectDlg::OnColorChanged(WPARAM id, LPARAM) {
    COLORREF* field = nullptr;
    COLORREF colour = 0;
    if (static_cast<int>(id) == kColorId) {
        field = &values.color;
        colour = colorButton.GetColor();
    } else if (static_cast<int>(id) == kSecondColorId) {
        field = &values.secondColor;
        colour = secondColorButton.GetColor();
    }
    // Choosing the same colour again causes no redraw. No call to UpdateEnabling is needed, since
    // no enabling rule depends on a colour.
    if (field && *field != colour) {
        *field = colour;
        Apply();
    }
    return 1;
}
