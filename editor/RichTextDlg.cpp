// CRichTextDlg: the template, the set-up, the toolbar that follows the selection, the commands and OK.
#include "editor/RichTextDlg.h"

#include <algorithm>
#include <cstdlib>

#include "common/Text.h"
#include "common/WindowText.h"
#include "editor/EditorText.h"
#include "editor/ObjectDefaults.h"
#include "platform/window/MessageMap.h"

namespace {

using D = CRichTextDlg;

// The buttons are drawn by CSkinButton, which also holds their checked state; SyncToolbar sets
// that state from the text.
constexpr DWORD kToggle = WS_TABSTOP | BS_OWNERDRAW;

// From white to black, so light and dark text both find a background they show on.
constexpr COLORREF kBackgrounds[CRichTextDlg::kBackgroundCount] = {0xFFFFFF, 0xE0E0E0, 0xA0A0A0, 0x505050,
                                                                   0x000000};
// These are suggestions, since the box also takes typed sizes. The values lie within kMinSize ..
// kMaxSize, so SetSize accepts any choice from the list.
constexpr int kSizes[] = {8,  10, 12, 14, 16, 18, 20,  24,  28,  32, 36,
                          40, 48, 56, 64, 72, 96, 120, 144, 200, 256};

// The alignment ids 1096 to 1098 and the style ids 1099 to 1101 must stay consecutive and in this
// order, because the bindings, the message ranges and OnAlignment calculate with them.
const DialogTemplate kTemplate{
    .id = CRichTextDlg::IDD,
    .caption = "Rich text",
    .cx = 318,
    .cy = 186,
    .controls =
        {
            {"COMBOBOX", D::kFaceId, "", 7, 7, 120, 14,
             WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL},
            {"COMBOBOX", D::kSizeId, "", 131, 7, 36, 14,
             WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL},
            {CColorButton::kClassName, D::kColorId, "", 171, 7, 28, 14, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", D::kBoldId, "", 207, 7, 16, 14, kToggle},
            {"BUTTON", D::kItalicId, "", 224, 7, 16, 14, kToggle},
            {"BUTTON", D::kUnderlineId, "", 241, 7, 16, 14, kToggle},
            {"BUTTON", D::kAlignLeftId, "", 261, 7, 16, 14, kToggle},
            {"BUTTON", D::kAlignCentreId, "", 278, 7, 16, 14, kToggle},
            {"BUTTON", D::kAlignRightId, "", 295, 7, 16, 14, kToggle},
            {CRichTextEdit::kClassName, D::kEditId, "", 7, 26, 304, 132, WS_TABSTOP | WS_BORDER | WS_VSCROLL},
            {"BUTTON", D::kBackgroundId, "Background", 7, 165, 80, 14, WS_TABSTOP},
            {"BUTTON", IDOK, "OK", 207, 165, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 261, 165, 50, 14, WS_TABSTOP},
        },
};

// Returns a reference to a static, so the address handed to the message map stays valid for the
// rest of the program.
const UINT& ColorChangedMessage() {
    static const UINT message = GetColorButtonChangedMessage();
    return message;
}

}  // namespace

// An index outside the table takes the nearest end: -1 gives white and 9 gives black.
COLORREF CRichTextDlg::GetBackgroundColor(int index) {
    return kBackgrounds[std::clamp(index, 0, kBackgroundCount - 1)];
}

CRichTextDlg::CRichTextDlg(const std::string& record, CImageView* view, int x, int y, CWnd* parent)
    : CObjectDialog(kTemplate, Protocol{.kind = ObjectKind::kRichText, .livePreview = false}, record, view, x,
                    y, parent) {
    // Both window classes must exist before the dialog is created, because the template names them
    // for the colour button and the edit.
    CColorButton::RegisterWindowClass();
    CRichTextEdit::RegisterWindowClass();
    // A record that does not parse marks the object as new, and the default record fills the
    // values in its place.
    if (!ParseRichTextRecord(record, values)) {
        newObject = true;
        std::string defaults;
        GetDefaultRichTextRecord(defaults);
        ParseRichTextRecord(defaults, values);
    }
    // Any stored integer, negative ones too, picks one of the five.
    const long long stored = CObjectDefaults::GetInstance(true)->colorIndex;
    // The value was widened to long long first because the most negative 32-bit integer has no
    // positive counterpart in 32 bits. A stored -7 becomes 7 % 5 = 2.
    backgroundIndex = int(std::llabs(stored) % kBackgroundCount);
}

// The edited text enters values in OnOK, so before that this returns the record as it was opened.
std::string CRichTextDlg::BuildRecord() const {
    return BuildRichTextRecord(values);
}

void CRichTextDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kEditId, richEdit);
    DDX_Control(dx, kFaceId, faceList);
    DDX_Control(dx, kSizeId, sizeList);
    DDX_Control(dx, kColorId, colorButton);
    // Works by the consecutive ids: i = 2 binds 1098, align right, and 1101, underline.
    for (int i = 0; i < 3; ++i) {
        DDX_Control(dx, kAlignLeftId + i, alignButtons[i]);
        DDX_Control(dx, kBoldId + i, styleButtons[i]);
    }
}

// The face and size boxes have two entries each, because choosing from the list and typing into
// the edit part arrive as different notifications and are treated differently.
const MessageMap* CRichTextDlg::GetMessageMap() const {
    static const MessageMap map(
        CObjectDialog::GetMessageMap(),
        {
            on::EnChange(kEditId, &CRichTextDlg::OnEditChanged),
            on::Control(CRichTextEdit::kSelectionChanged, kEditId, &CRichTextDlg::OnSelectionMoved),
            on::CbnSelChange(kFaceId, &CRichTextDlg::OnFaceChosen),
            on::CbnEditChange(kFaceId, &CRichTextDlg::OnFaceEdited),
            on::CbnEditChange(kSizeId, &CRichTextDlg::OnSizeEdited),
            on::CbnSelChange(kSizeId, &CRichTextDlg::OnSizeChosen),
            on::ControlRange(BN_CLICKED, kAlignLeftId, kAlignRightId, &CRichTextDlg::OnAlignment),
            on::ControlRange(BN_CLICKED, kBoldId, kUnderlineId, &CRichTextDlg::OnStyle),
            on::BnClicked(kBackgroundId, &CRichTextDlg::OnBackground),
            on::Registered(ColorChangedMessage(), &CRichTextDlg::OnColorChanged),
        });
    return &map;
}

BOOL CRichTextDlg::OnInitDialog() {
    CObjectDialog::OnInitDialog();
    // Filling the lists and loading the text can raise notifications; with the flag up the
    // handlers do not take them for input and apply them to the text.
    syncing = true;
    ObjectDialogs::FillFontFaces(faceList);
    for (int size : kSizes)
        sizeList.AddString(IntToString(size));

    // The pictures must be registered before SetImage below asks for them by id.
    ObjectDialogs::RegisterTextToggleBitmaps();
    static const char* const kToggleTips[6] = {
        "Editor.TextObject.AlignLeft", "Editor.TextObject.AlignCentre", "Editor.TextObject.AlignRight",
        "Editor.TextObject.Bold",      "Editor.TextObject.Italic",      "Editor.TextObject.Underline"};
    // The tips and the pictures share one order, alignment first and then styles: i = 4 is
    // styleButtons[1], italic, with the second style tip and picture.
    for (int i = 0; i < 6; ++i) {
        CSkinButton& button = i < 3 ? alignButtons[i] : styleButtons[i - 3];
        button.SetButtonType(CSkinButton::Toggle);
        button.SetTextStyle(CSkinButton::NoText);
        button.SetImage(ObjectDialogs::kFirstToggleBitmap + i, CSkinButton::kDefaultKeyColour);
        button.SetToolTipText(Text(kToggleTips[i]).c_str());
    }

    richEdit.LoadRtf(values.richText);
    richEdit.SetPaintedBackground(true, GetBackgroundColor(backgroundIndex));
    // Must be lowered before SyncToolbar, which returns at once while it is up.
    syncing = false;
    SyncToolbar();

    SetWindowText(Text("Editor.RichText.Title"));
    SetWindowTextStr(GetDlgItem(IDOK), Text("Control.Dialog.OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), Text("Control.Dialog.Cancel"));
    SetWindowTextStr(GetDlgItem(kBackgroundId), Text("Editor.RichText.Background"));
    FinishInitDialog();
    richEdit.SetFocus();
    return FALSE;
}

// Reads the format at the selection and copies it into the controls. The flag stops the handlers
// that check it from sending these writes back to the text as commands, and stops the method from
// entering itself.
void CRichTextDlg::SyncToolbar() {
    if (syncing || !richEdit.GetSafeHwnd())
        return;
    syncing = true;
    const CRichTextEdit::CharFormat format = richEdit.GetSelectionFormat();
    const bool styles[3] = {format.bold, format.italic, format.underline};
    for (int i = 0; i < 3; ++i)
        if (styleButtons[i].IsChecked() != styles[i])
            styleButtons[i].SetCheck(styles[i]);
    // The alignment numbers match the button order, 0 left, 1 centre, 2 right, so at most one
    // button ends up checked.
    const int alignment = richEdit.GetParagraphAlignment();
    for (int i = 0; i < 3; ++i)
        if (alignButtons[i].IsChecked() != (alignment == i))
            alignButtons[i].SetCheck(alignment == i);
    // Compared as numbers and written just on a difference, so a box being typed into is not
    // rewritten while it already means the right size.
    if (StringToInt(GetWindowTextStr(&sizeList)) != format.size)
        SetWindowInt(&sizeList, format.size);
    if (GetWindowTextStr(&faceList) != format.face) {
        // A face that is not in the list leaves the box as it is, because there is no entry to
        // select.
        const int found = faceList.FindStringExact(-1, format.face);
        if (found >= 0)
            faceList.SetCurSel(found);
    }
    if (colorButton.GetColor() != format.color)
        colorButton.SetColor(format.color);
    syncing = false;
}

// Gives the focus back to the text, so typing goes on with the new format, then shows what the
// command really did.
void CRichTextDlg::AfterCommand() {
    richEdit.SetFocus();
    SyncToolbar();
}

void CRichTextDlg::OnEditChanged() {
    SyncToolbar();
}

void CRichTextDlg::OnSelectionMoved() {
    // Ends the run of typing, so the next typed size first remembers the size at the new
    // selection.
    typingSize = false;
    SyncToolbar();
}

void CRichTextDlg::OnStyle(UINT id) {
    // The new state is derived from the text, not from the button, whose own check may already
    // have flipped with the click. SyncToolbar then brings the two together.
    const CRichTextEdit::CharFormat format = richEdit.GetSelectionFormat();
    switch (static_cast<int>(id)) {
        case kBoldId:
            richEdit.SetSelectionBold(!format.bold);
            break;
        case kItalicId:
            richEdit.SetSelectionItalic(!format.italic);
            break;
        // The message range passes just the three style ids, so what remains here is underline.
        default:
            richEdit.SetSelectionUnderline(!format.underline);
            break;
    }
    AfterCommand();
}

void CRichTextDlg::OnAlignment(UINT id) {
    // The distance from the first id is the alignment number: 1098 - 1096 = 2 is right.
    richEdit.SetParagraphAlignment(static_cast<int>(id) - kAlignLeftId);
    AfterCommand();
}

void CRichTextDlg::OnFaceChosen() {
    if (syncing)
        return;
    const int index = faceList.GetCurSel();
    if (index >= 0)
        richEdit.SetSelectionFace(faceList.GetLBText(index));
    AfterCommand();
}

// Typing into the face list or the size box keeps the focus there; a choice from a list gives it back.
void CRichTextDlg::OnFaceEdited() {
    if (syncing)
        return;
    // Applied at each change of the text, so unfinished names are set on the way too.
    richEdit.SetSelectionFace(GetWindowTextStr(&faceList));
    SyncToolbar();
}

void CRichTextDlg::OnSizeEdited() {
    if (syncing)
        return;
    // Remembered once per run of typing. With size 12 selected, typing 300 sets 3, then 30, and
    // the third digit is out of range, so 12 is set again and SyncToolbar writes 12 into the box.
    if (!typingSize) {
        typingSize = true;
        sizeBeforeTyping = richEdit.GetSelectionFormat().size;
    }
    SetSize(GetWindowTextStr(&sizeList), sizeBeforeTyping);
    SyncToolbar();
}

void CRichTextDlg::OnSizeChosen() {
    const int index = sizeList.GetCurSel();
    if (syncing || index < 0)
        return;
    typingSize = false;
    // The text comes from the list entry because the edit part may still show the old choice
    // during this notification. The 0 means there is no size to fall back to.
    SetSize(sizeList.GetLBText(index), 0);
    AfterCommand();
}

void CRichTextDlg::SetSize(const std::string& text, int otherwise) {
    const int size = StringToInt(text);
    if (size >= kMinSize && size <= kMaxSize)
        richEdit.SetSelectionSize(size);
    else if (otherwise > 0)
        richEdit.SetSelectionSize(otherwise);
}

void CRichTextDlg::OnBackground() {
    // After the last index the cycle starts over: (4 + 1) % 5 = 0. The colour is not put into
    // values, so it is not part of the object's record.
    backgroundIndex = (backgroundIndex + 1) % kBackgroundCount;
    // Remembered at once: Cancel keeps it too.
    CObjectDefaults::GetInstance(true)->colorIndex = backgroundIndex;
    richEdit.SetPaintedBackground(true, GetBackgroundColor(backgroundIndex));
    richEdit.Invalidate();
    AfterCommand();
}

LRESULT CRichTextDlg::OnColorChanged(WPARAM id, LPARAM) {
    // The message's first parameter is the id of the button that sent it; other ids are ignored.
    if (static_cast<int>(id) == kColorId) {
        richEdit.SetSelectionColor(colorButton.GetColor());
        AfterCommand();
    }
    return 0;
}

void CRichTextDlg::OnOK() {
    // Unchanged text keeps its RTF as stored, so OK alone changes nothing.
    if (richEdit.IsModified())
        values.richText = richEdit.SaveRtf();
    // The line breaks are removed from a copy, so the object's own text keeps them. Bare line
    // breaks in RTF source carry no meaning, so the default shows the same text.
    std::string stored = values.richText;
    std::erase(stored, '\r');
    std::erase(stored, '\n');
    CObjectDefaults::GetInstance(true)->richText = stored;
    // Comes last because BuildRecord reads values, which must hold the edited text by the time the
    // dialog has closed.
    CObjectDialog::OnOK();
}
