// CShapeTextDlg: the template, the set-up, the change handlers and OK.
#include "editor/ShapeTextDlg.h"
#include "editor/EditorText.h"

#include "common/Text.h"
#include "common/WindowText.h"
#include "editor/ObjectDefaults.h"
#include "editor/TextShapeLibrary.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageMap.h"

namespace {

using D = CShapeTextDlg;

// Loads a shape-text record into the controls and turns edits back into a record. The constructor
// parses the record into `values`, OnInitDialog sets the controls from `values`, and the handlers
// store a changed control there and call Apply. Apply adds the slider positions and passes the
// result on through ApplyToView. BuildRecord reads `values` alone, so a control's state counts
// once it has been stored. OK checks the size, keeps the settings as defaults and closes the
// dialog.
constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE;
constexpr DWORD kCheck = WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kRadio = WS_TABSTOP | BS_AUTORADIOBUTTON;
constexpr DWORD kColour = WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kToggle = WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kSlider = WS_TABSTOP | TBS_HORZ | TBS_BOTTOM;

// Both sliders stop at 64 of 255, about a quarter, so neither the text nor the shape can be made
// fully invisible with them.
constexpr int kMinOpacity = 64;
constexpr int kMaxOpacity = 255;
// These are suggestions: the size box is a CBS_DROPDOWN combo, so a size such as 15 can also be
// typed.
constexpr int kSizes[] = {8, 10, 12, 14, 16, 18, 20, 24, 28, 32, 36, 40, 48, 56, 64, 72, 96, 120, 144, 200, 300};
// The shape list's background, so the light shape pictures stand out.
constexpr COLORREF kShapeBackground = 0xC4C4C4;

// The ids written as a first id plus an offset belong to runs that the loops and range handlers
// rely on. WS_GROUP on the first radio button starts the group in which the eight exclude one
// another, and WS_GROUP on OK ends it. OnInitDialog replaces the captions, apart from the numbers
// on the radio buttons.
const DialogTemplate kTemplate{
    .id = CShapeTextDlg::IDD,
    .caption = "Text on a shape",
    .cx = 300,
    .cy = 206,
    .controls =
        {
            {"STATIC", D::kTextLabelId, "Text:", 7, 6, 120, 12, kLabel},
            {"EDIT", D::kTextId, "", 7, 20, 286, 40,
             WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL},
            {"STATIC", D::kFontLabelId, "Font:", 7, 67, 40, 12, kLabel},
            {"COMBOBOX", D::kFaceId, "", 50, 66, 130, 14, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL},
            {"COMBOBOX", D::kSizeId, "", 184, 66, 40, 14, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL},
            {"BUTTON", D::kAlignLeftId, "", 50, 84, 16, 14, kToggle},
            {"BUTTON", D::kAlignLeftId + 1, "", 67, 84, 16, 14, kToggle},
            {"BUTTON", D::kAlignRightId, "", 84, 84, 16, 14, kToggle},
            {"BUTTON", D::kBoldId, "", 110, 84, 16, 14, kToggle},
            {"BUTTON", D::kBoldId + 1, "", 127, 84, 16, 14, kToggle},
            {"BUTTON", D::kUnderlineId, "", 144, 84, 16, 14, kToggle},
            {"STATIC", D::kColorLabelId, "Colour:", 184, 85, 44, 12, kLabel},
            {CColorButton::kClassName, D::kColorId, "", 230, 84, 30, 14, kColour},
            {"STATIC", D::kOpacityLabelId, "Opacity:", 7, 104, 40, 12, kLabel},
            {"msctls_trackbar32", D::kOpacitySliderId, "", 46, 102, 134, 16, kSlider},
            {"BUTTON", D::kOption1Id, "Struck out", 184, 104, 54, 12, kCheck},
            {"BUTTON", D::kOption2Id, "Capitals", 240, 104, 53, 12, kCheck},
            {"STATIC", D::kShapeLabelId, "Shape:", 7, 127, 40, 12, kLabel},
            {"COMBOBOX", D::kShapeListId, "", 50, 125, 130, 14, WS_TABSTOP | CImageCombo::kStyle},
            {"BUTTON", D::kShapeColorOnId, "Shape colour", 184, 127, 70, 12, kCheck},
            {CColorButton::kClassName, D::kShapeColorId, "", 258, 126, 30, 14, kColour},
            {"STATIC", D::kShapeOpacityLabelId, "Opacity:", 184, 147, 40, 12, kLabel},
            {"msctls_trackbar32", D::kShapeOpacitySliderId, "", 224, 145, 69, 16, kSlider},
            {"STATIC", D::kAnchorLabelId, "Position:", 7, 167, 40, 12, kLabel},
            {"BUTTON", D::kFirstAnchorId + 0, "1", 50, 167, 20, 12, kRadio | WS_GROUP},
            {"BUTTON", D::kFirstAnchorId + 1, "2", 72, 167, 20, 12, kRadio},
            {"BUTTON", D::kFirstAnchorId + 2, "3", 94, 167, 20, 12, kRadio},
            {"BUTTON", D::kFirstAnchorId + 3, "4", 116, 167, 20, 12, kRadio},
            {"BUTTON", D::kFirstAnchorId + 4, "5", 138, 167, 20, 12, kRadio},
            {"BUTTON", D::kFirstAnchorId + 5, "6", 160, 167, 20, 12, kRadio},
            {"BUTTON", D::kFirstAnchorId + 6, "7", 182, 167, 20, 12, kRadio},
            {"BUTTON", D::kFirstAnchorId + 7, "8", 204, 167, 20, 12, kRadio},
            {"BUTTON", IDOK, "OK", 189, 186, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP},
            {"BUTTON", IDCANCEL, "Cancel", 243, 186, 50, 14, WS_TABSTOP},
        },
};

// The number is fetched at first use and kept in a static, so the returned reference stays valid
// for the whole run.
const UINT& ColorChangedMessage() {
    static const UINT message = GetColorButtonChangedMessage();
    return message;
}

}  // namespace

// A record that does not parse, such as an empty one, marks the object as new. The defaults then
// come as a record too and go through the same parser, so both cases fill `values` in one way.
CShapeTextDlg::CShapeTextDlg(const std::string& record, CImageView* view, int x, int y, CWnd* parent)
    : CObjectDialog(kTemplate, Protocol{ObjectKind::kShapeText, true, true}, record, view, x, y, parent) {
    CWaitCursor wait;
    // The template names this window class, so it has to be registered before the dialog creates
    // its controls.
    CColorButton::RegisterWindowClass();
    if (!ParseShapeTextRecord(record, values)) {
        newObject = true;
        std::string defaults;
        GetDefaultShapeTextRecord(defaults);
        ParseShapeTextRecord(defaults, values);
    }
}

std::string CShapeTextDlg::BuildRecord() const {
    return BuildShapeTextRecord(values);
}

void CShapeTextDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kShapeListId, shapeList);
    // Ids 1263 to 1270 must stay consecutive: radio button i stands for anchor i here, in
    // OnInitDialog and in OnAnchor.
    for (int i = 0; i < kAnchors; ++i)
        DDX_Control(dx, kFirstAnchorId + i, anchorRadios[i]);
    DDX_Control(dx, kShapeColorOnId, shapeColorCheck);
    DDX_Control(dx, kShapeColorId, shapeColorButton);
    DDX_Control(dx, kShapeOpacitySliderId, shapeOpacitySlider);
    DDX_Control(dx, kTextId, textEdit);
    DDX_Control(dx, kFaceId, faceList);
    DDX_Control(dx, kSizeId, sizeList);
    // Two runs of three ids, 1096 to 1098 and 1099 to 1101. The index is the alignment value in
    // the first run and the bit number of the style in the second.
    for (int i = 0; i < 3; ++i) {
        DDX_Control(dx, kAlignLeftId + i, alignButtons[i]);
        DDX_Control(dx, kBoldId + i, styleButtons[i]);
    }
    DDX_Control(dx, kColorId, colorButton);
    DDX_Control(dx, kOption1Id, option1Check);
    DDX_Control(dx, kOption2Id, option2Check);
    DDX_Control(dx, kOpacitySliderId, opacitySlider);
}

// Built once and chained to the base dialog's map. The two combo boxes need two entries each,
// because typing and choosing from the list arrive as different notifications. The sliders have no
// entry: they report through OnHScroll.
const MessageMap* CShapeTextDlg::GetMessageMap() const {
    static const MessageMap map(
        CObjectDialog::GetMessageMap(),
        {
            on::EnChange(kTextId, &CShapeTextDlg::OnTextChanged),
            on::CbnSelChange(kFaceId, &CShapeTextDlg::OnFaceChosen),
            on::CbnEditChange(kFaceId, &CShapeTextDlg::OnFaceEdited),
            on::CbnEditChange(kSizeId, &CShapeTextDlg::OnSizeEdited),
            on::CbnSelChange(kSizeId, &CShapeTextDlg::OnSizeChosen),
            on::ControlRange(BN_CLICKED, kAlignLeftId, kAlignRightId, &CShapeTextDlg::OnAlignment),
            on::ControlRange(BN_CLICKED, kBoldId, kUnderlineId, &CShapeTextDlg::OnStyle),
            on::BnClicked(kOption1Id, &CShapeTextDlg::OnOption),
            on::BnClicked(kOption2Id, &CShapeTextDlg::OnOption),
            on::BnClicked(kShapeColorOnId, &CShapeTextDlg::OnShapeColorClicked),
            on::CbnSelChange(kShapeListId, &CShapeTextDlg::OnShapeChosen),
            on::ControlRange(BN_CLICKED, kFirstAnchorId, kLastAnchorId, &CShapeTextDlg::OnAnchor),
            on::Registered(ColorChangedMessage(), &CShapeTextDlg::OnColorChanged),
        });
    return &map;
}

BOOL CShapeTextDlg::OnInitDialog() {
    CWaitCursor wait;
    // The base call comes first: the member controls are used straight after it and must be
    // attached by then.
    CObjectDialog::OnInitDialog();
    // The sliders first: every change from here on is shown, and the preview reads them.
    opacitySlider.SetRange(kMinOpacity, kMaxOpacity, TRUE);
    opacitySlider.SetPos(values.opacity);
    shapeOpacitySlider.SetRange(kMinOpacity, kMaxOpacity, TRUE);
    shapeOpacitySlider.SetPos(values.shapeOpacity);
    slidersReady = true;

    ObjectDialogs::FillFontFaces(faceList);
    ObjectDialogs::RegisterTextToggleBitmaps();
    static const char* const kToggleTips[6] = {
        "Editor.TextObject.AlignLeft", "Editor.TextObject.AlignCentre", "Editor.TextObject.AlignRight",
        "Editor.TextObject.Bold",      "Editor.TextObject.Italic",      "Editor.TextObject.Underline"};
    // One index runs over both groups: 0 to 2 are the alignments, 3 to 5 the styles. For i = 4 it
    // takes styleButtons[1], the fifth bitmap and the italic tip, so the bitmaps must keep the
    // order of the tips.
    for (int i = 0; i < 6; ++i) {
        CSkinButton& button = i < 3 ? alignButtons[i] : styleButtons[i - 3];
        button.SetButtonType(CSkinButton::Toggle);
        button.SetTextStyle(CSkinButton::NoText);
        button.SetImage(ObjectDialogs::kFirstToggleBitmap + i, CSkinButton::kDefaultKeyColour);
        button.SetToolTipText(Text(kToggleTips[i]).c_str());
    }
    // The edit shows line feeds as line breaks.
    std::string shown;
    // "a\nb" goes into the edit as "a\r\nb". OnTextChanged and OnOK read the text back without the
    // returns, so the record keeps plain line feeds.
    for (char c : values.text) {
        if (c == '\n')
            shown += '\r';
        shown += c;
    }
    SetWindowTextStr(&textEdit, shown);
    ObjectDialogs::ShowFace(faceList, values.face);
    // The face is read back so that `values` agrees with the list, even if ShowFace ends up
    // showing another name than the record's.
    values.face = GetWindowTextStr(&faceList);
    for (int size : kSizes)
        sizeList.AddString(IntToString(size));
    // Sets the text instead of selecting an entry, so a size that is not among the suggestions is
    // shown as well.
    SetWindowInt(&sizeList, values.size);
    colorButton.SetColor(values.color);
    ShowAlignment();
    // Bit 0 is bold, bit 1 italic and bit 2 underline: a style of 5 checks bold and underline.
    for (int i = 0; i < 3; ++i)
        styleButtons[i].SetCheck((values.style & (1 << i)) != 0);
    option1Check.SetCheck(values.option1 ? BST_CHECKED : BST_UNCHECKED);
    option2Check.SetCheck(values.option2 ? BST_CHECKED : BST_UNCHECKED);

    const CTextShapeLibrary* library = CTextShapeLibrary::GetInstance(true);
    shapeList.Init(true);
    shapeList.SetBackgroundColor(kShapeBackground);
    shapeList.SetItemSize(CTextShapeLibrary::kPictureWidth, CTextShapeLibrary::kPictureHeight);
    // Entries are added in library order without gaps, so a list index is also the shape's index
    // in the library. The selection is set after the loop because the entry must exist by then.
    for (int i = 0; i < library->GetCount(); ++i)
        shapeList.AddItem(library->GetName(i), *library->GetItemOrNull(i));
    shapeList.SetCurSel(values.shape);

    for (int i = 0; i < kAnchors; ++i)
        anchorRadios[i].SetCheck(values.anchor == i ? BST_CHECKED : BST_UNCHECKED);
    shapeColorCheck.SetCheck(values.shapeColorOn ? BST_CHECKED : BST_UNCHECKED);
    shapeColorButton.SetColor(values.shapeColor);
    shapeColorButton.EnableWindow(values.shapeColorOn);

    SetWindowText(Text("Editor.ShapeText.Title"));
    SetWindowTextStr(GetDlgItem(IDOK), Text("Control.Dialog.OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), Text("Control.Dialog.Cancel"));
    const std::pair<int, const char*> captions[] = {
        {kTextLabelId, "Editor.TextObject.TextLabel"},   {kFontLabelId, "Editor.TextObject.Font"},
        {kColorLabelId, "Editor.TextObject.Color"},      {kOpacityLabelId, "Editor.TextObject.Opacity"},
        {kShapeOpacityLabelId, "Editor.TextObject.Opacity"}, {kOption1Id, "Editor.TextObject.StruckOut"},
        {kOption2Id, "Editor.TextObject.Capitals"},      {kShapeLabelId, "Editor.ShapeText.Shape"},
        {kShapeColorOnId, "Editor.ShapeText.ShapeColor"}, {kAnchorLabelId, "Editor.ShapeText.Position"},
    };
    for (const auto& [id, key] : captions)
        SetWindowTextStr(GetDlgItem(id), Text(key));

    FinishInitDialog();
    textEdit.SetFocus();
    // The whole text is selected, so typing replaces it at once.
    textEdit.SetSel(0, -1);
    // FALSE tells the dialog manager that the focus is already set; TRUE would move it to the
    // first control with a tab stop.
    return FALSE;
}

// The common end of the change handlers. The opacities are stored here and not in a handler of
// their own, which is why OnHScroll merely calls this.
void CShapeTextDlg::Apply() {
    // Until the sliders hold the record's opacities, their positions mean nothing and would
    // overwrite the values that were just parsed.
    if (slidersReady) {
        values.opacity = opacitySlider.GetPos();
        values.shapeOpacity = shapeOpacitySlider.GetPos();
    }
    ApplyToView();
}

// The three buttons are independent toggles, so they are made to exclude one another here. Setting
// all three from `values` also keeps the current one pressed when it is clicked again.
void CShapeTextDlg::ShowAlignment() {
    for (int i = 0; i < 3; ++i)
        alignButtons[i].SetCheck(values.alignment == i);
}

void CShapeTextDlg::OnTextChanged() {
    values.text = ObjectDialogs::TextWithoutReturns(&textEdit);
    Apply();
}

// Runs for each edit of the text, so a half-typed name also goes into the record and to the view.
void CShapeTextDlg::OnFaceEdited() {
    values.face = GetWindowTextStr(&faceList);
    Apply();
}

// The edit part does not show a chosen entry yet: read the entry.
void CShapeTextDlg::OnFaceChosen() {
    const int index = faceList.GetCurSel();
    // Without a chosen entry the index is negative and the old face stays.
    if (index < 0)
        return;
    values.face = faceList.GetLBText(index);
    Apply();
}

// The number may still be incomplete: on the way to 24 the size is 2 for a moment. For that reason
// no limit is enforced here; OnOK turns down a size below 1.
void CShapeTextDlg::OnSizeEdited() {
    values.size = StringToInt(GetWindowTextStr(&sizeList));
    Apply();
}

void CShapeTextDlg::OnSizeChosen() {
    const int index = sizeList.GetCurSel();
    if (index < 0)
        return;
    // Reads the entry and not the edit part, for the same reason as OnFaceChosen.
    values.size = StringToInt(sizeList.GetLBText(index));
    Apply();
}

void CShapeTextDlg::OnAlignment(UINT id) {
    // The offset in the id range is the value: 1098 - 1096 = 2 is right alignment.
    values.alignment = int(id) - kAlignLeftId;
    ShowAlignment();
    Apply();
}

// The id is not needed, since the style is put together anew from all three buttons. Bold and
// underline give 1 | 4 = 5.
void CShapeTextDlg::OnStyle(UINT) {
    int style = 0;
    for (int i = 0; i < 3; ++i)
        if (styleButtons[i].IsChecked())
            style |= 1 << i;
    values.style = style;
    Apply();
}

// Serves both check boxes and reads both, whichever was clicked.
void CShapeTextDlg::OnOption() {
    values.option1 = option1Check.GetCheck() == BST_CHECKED;
    values.option2 = option2Check.GetCheck() == BST_CHECKED;
    Apply();
}

// Switching the colour off disables its button but leaves values.shapeColor alone, so the same
// colour is back when the switch is turned on again.
void CShapeTextDlg::OnShapeColorClicked() {
    values.shapeColorOn = shapeColorCheck.GetCheck() == BST_CHECKED;
    shapeColorButton.EnableWindow(values.shapeColorOn);
    Apply();
}

void CShapeTextDlg::OnShapeChosen() {
    const int index = shapeList.GetCurSel();
    if (index < 0)
        return;
    values.shape = index;
    Apply();
}

void CShapeTextDlg::OnAnchor(UINT id) {
    // Anchors count from 0 while the captions count from 1: the button "3" has id 1265 and gives
    // anchor 2.
    values.anchor = int(id) - kFirstAnchorId;
    Apply();
}

void CShapeTextDlg::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
    // A trackbar sends the scroll message with itself as the bar, so the pointer is compared with
    // the two sliders by address. Other senders are left to the base class.
    CWnd* slider = reinterpret_cast<CWnd*>(bar);
    if (slider == &opacitySlider || slider == &shapeOpacitySlider) {
        Apply();
        return;
    }
    CObjectDialog::OnHScroll(code, position, bar);
}

// Both colour buttons send this message and are told apart by id. Comparing with the stored colour
// first avoids updating the view when nothing has changed.
LRESULT CShapeTextDlg::OnColorChanged(WPARAM id, LPARAM) {
    if (int(id) == kColorId && values.color != colorButton.GetColor()) {
        values.color = colorButton.GetColor();
        Apply();
    } else if (int(id) == kShapeColorId && values.shapeColor != shapeColorButton.GetColor()) {
        values.shapeColor = shapeColorButton.GetColor();
        Apply();
    }
    return 1;
}

void CShapeTextDlg::OnOK() {
    values.text = ObjectDialogs::TextWithoutReturns(&textEdit);
    // A bad size shows a message and returns before anything is saved or closed, so the dialog
    // stays open for correction.
    if (values.size < 1) {
        ShowMessage(Text("Editor.TextObject.BadSize"));
        return;
    }
    SaveDefaults();
    EndDialog(IDOK);
}

// Writes into the shared defaults, and runs on OK alone, so a cancelled dialog leaves them as they
// were. The text is left out on purpose of the list: it belongs to one object, while the settings
// carry over. A new setting in the record needs a line here to be remembered.
void CShapeTextDlg::SaveDefaults() const {
    ShapeTextRecord& d = CObjectDefaults::GetInstance(true)->shapeText;
    d.face = values.face;
    d.size = values.size;
    d.alignment = values.alignment;
    d.style = values.style;
    d.option1 = values.option1;
    d.option2 = values.option2;
    d.opacity = values.opacity;
    d.color = values.color;
    d.shape = values.shape;
    d.anchor = values.anchor;
    d.shapeColorOn = values.shapeColorOn;
    d.shapeColor = values.shapeColor;
    d.shapeOpacity = values.shapeOpacity;
}
