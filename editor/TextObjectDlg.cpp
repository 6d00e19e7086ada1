// CTextObjectDlg: the template, the tag table, the set-up, the change handlers and OK.
#include "editor/TextObjectDlg.h"
#include "editor/EditorText.h"

#include <algorithm>
#include <iterator>

#include "common/AppSettings.h"
#include "common/Browser.h"
#include "common/Text.h"
#include "common/WindowText.h"
#include "controls/PopupMenuBuilder.h"
#include "editor/ObjectDefaults.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageMap.h"

namespace {

using D = CTextObjectDlg;

// SS_CENTERIMAGE centres a single line vertically, so a label lines up with the 12-unit edit or
// check box beside it.
constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE;
constexpr DWORD kNumber = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// UDS_AUTOBUDDY attaches a spin to the control created just before it, and UDS_SETBUDDYINT makes
// it write its number there. UDS_NOTHOUSANDS keeps separators out, so a box side of 1200 is
// written as plain digits that can be read back as one number.
constexpr DWORD kSpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
constexpr DWORD kCheck = WS_TABSTOP | BS_AUTOCHECKBOX;
// BS_AUTORADIOBUTTON clears the other radios of the same group. The group runs from one WS_GROUP
// to the next, here from Solid up to the Shadow check box, which starts a new one.
constexpr DWORD kRadio = WS_TABSTOP | BS_AUTORADIOBUTTON;
constexpr DWORD kColour = WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kToggle = WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kSlider = WS_TABSTOP | TBS_HORZ | TBS_BOTTOM;

// Both opacity sliders share this range, so neither can be moved down to 0.
constexpr int kMinOpacity = 64;
constexpr int kMaxOpacity = 255;
constexpr int kMinOutline = 1;
constexpr int kMaxOutline = 36;
// The limit works in both directions: a shadow can be moved from -20 to 20 across and down.
constexpr int kMaxOffset = 20;
constexpr int kMaxSoftness = 5;
constexpr int kMaxBox = 32767;
// The page of the program's web site that explains the text objects.
constexpr char kHelpPageName[] = "TextObject";
// How a tag stands in the text.
constexpr char kTagFormat[] = "[%s]";

// These sizes are suggestions. The combo box can also be typed into, and SetSize takes any number
// from kMinSize to kMaxSize, so 15 works although it is not listed.
constexpr int kSizes[] = {8,  10, 12, 14, 16, 18, 20,  24,  28,  32, 36,
                          40, 48, 56, 64, 72, 96, 120, 144, 200, 300};

// The order of the controls matters. It is the tab order, and each spin must stand directly after
// its edit: a control put between kOutlineWidthId and kOutlineWidthSpinId would become the spin's
// buddy instead of the width field. The English captions give way to translated ones in
// OnInitDialog, apart from signs such as "?" and "x".
const DialogTemplate kTemplate{
    .id = CTextObjectDlg::IDD,
    .caption = "Text",
    .cx = 300,
    .cy = 234,
    .controls =
        {
            {"STATIC", D::kTextLabelId, "Text:", 7, 6, 120, 12, kLabel},
            {"BUTTON", D::kTagsId, "Tags...", 211, 5, 64, 14, WS_TABSTOP},
            {"BUTTON", D::kHelpId, "?", 279, 5, 14, 14, WS_TABSTOP | BS_OWNERDRAW},
            {"EDIT", D::kTextId, "", 7, 21, 286, 52,
             WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL},
            {"STATIC", D::kFontLabelId, "Font:", 7, 80, 40, 12, kLabel},
            {"COMBOBOX", D::kFaceId, "", 50, 79, 130, 14,
             WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL},
            {"COMBOBOX", D::kSizeId, "", 184, 79, 40, 14,
             WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL},
            {"BUTTON", D::kAlignLeftId, "", 50, 97, 16, 14, kToggle},
            {"BUTTON", D::kAlignCentreId, "", 67, 97, 16, 14, kToggle},
            {"BUTTON", D::kAlignRightId, "", 84, 97, 16, 14, kToggle},
            {"BUTTON", D::kBoldId, "", 110, 97, 16, 14, kToggle},
            {"BUTTON", D::kItalicId, "", 127, 97, 16, 14, kToggle},
            {"BUTTON", D::kUnderlineId, "", 144, 97, 16, 14, kToggle},
            {"STATIC", D::kColorLabelId, "Colour:", 184, 98, 44, 12, kLabel},
            {CColorButton::kClassName, D::kColorId, "", 230, 97, 30, 14, kColour},
            {"STATIC", D::kOpacityLabelId, "Opacity:", 7, 116, 40, 12, kLabel},
            {"msctls_trackbar32", D::kOpacitySliderId, "", 46, 114, 134, 16, kSlider},
            {"BUTTON", D::kOption1Id, "Struck out", 184, 116, 54, 12, kCheck},
            {"BUTTON", D::kOption2Id, "Capitals", 240, 116, 53, 12, kCheck},
            {"BUTTON", D::kOutlineOnId, "Outline", 7, 136, 60, 12, kCheck},
            {"STATIC", D::kOutlineWidthLabelId, "Width:", 70, 136, 36, 12, kLabel},
            {"EDIT", D::kOutlineWidthId, "", 108, 136, 30, 12, kNumber},
            {"msctls_updown32", D::kOutlineWidthSpinId, "", 138, 136, 10, 12, kSpin},
            {CColorButton::kClassName, D::kOutlineColorId, "", 150, 135, 30, 14, kColour},
            {"BUTTON", D::kOutlineSolidId, "Solid", 184, 136, 36, 12, kRadio | WS_GROUP},
            {"BUTTON", D::kOutlineDashedId, "Dashed", 221, 136, 36, 12, kRadio},
            {"BUTTON", D::kOutlineDottedId, "Dotted", 258, 136, 35, 12, kRadio},
            {"BUTTON", D::kShadowOnId, "Shadow", 7, 156, 60, 12, kCheck | WS_GROUP},
            {CColorButton::kClassName, D::kShadowColorId, "", 70, 155, 30, 14, kColour},
            {"STATIC", D::kShadowOpacityLabelId, "Opacity:", 108, 156, 40, 12, kLabel},
            {"msctls_trackbar32", D::kShadowOpacitySliderId, "", 148, 154, 145, 16, kSlider},
            {"STATIC", D::kShadowDxLabelId, "Across:", 18, 174, 50, 12, kLabel},
            {"EDIT", D::kShadowDxId, "", 70, 174, 30, 12, kNumber},
            {"msctls_updown32", D::kShadowDxSpinId, "", 100, 174, 10, 12, kSpin},
            {"STATIC", D::kShadowDyLabelId, "Down:", 118, 174, 40, 12, kLabel},
            {"EDIT", D::kShadowDyId, "", 160, 174, 30, 12, kNumber},
            {"msctls_updown32", D::kShadowDySpinId, "", 190, 174, 10, 12, kSpin},
            {"STATIC", D::kSoftnessLabelId, "Softness:", 206, 174, 50, 12, kLabel},
            {"EDIT", D::kShadowSoftnessId, "", 253, 174, 30, 12, kNumber},
            {"msctls_updown32", D::kShadowSoftnessSpinId, "", 283, 174, 10, 12, kSpin},
            {"STATIC", D::kBoxLabelId, "Box:", 7, 194, 40, 12, kLabel},
            {"COMBOBOX", D::kBoxPresetId, "", 50, 193, 130, 14, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
            {"EDIT", D::kBoxWidthId, "", 184, 194, 36, 12, kNumber},
            {"msctls_updown32", D::kBoxWidthSpinId, "", 220, 194, 10, 12, kSpin},
            {"STATIC", D::kBoxTimesId, "x", 233, 194, 8, 12, SS_CENTER | SS_CENTERIMAGE},
            {"EDIT", D::kBoxHeightId, "", 243, 194, 36, 12, kNumber},
            {"msctls_updown32", D::kBoxHeightSpinId, "", 279, 194, 10, 12, kSpin},
            {"BUTTON", IDOK, "OK", 189, 214, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 243, 214, 50, 14, WS_TABSTOP},
        },
};

// The tag menu: a tag (empty for a separator) and its caption with translation keys in braces.
struct TagEntry {
    // The bare name, without brackets; GetTagText adds them when the tag goes into the text.
    const char* tag;
    const char* caption;
};
// A row's position plus one is its menu command, so FileName is 1 and 0 stays free for "nothing
// chosen". The empty rows are entries 11, 27 and 34, and kTagSeparators has to name the same
// numbers, so adding a row means moving those too. The array length is fixed by kTagEntries: a row
// too many does not compile, while a row too few leaves null pointers that GetTagText would read
// through.
constexpr TagEntry kTags[CTextObjectDlg::kTagEntries] = {
    // The file.
    {"FileName", "{Editor.Tag.FileName}"},
    {"FileTitle", "{Editor.Tag.FileTitle}"},
    {"FileType", "{Editor.Tag.FileType}"},
    {"Folder", "{Editor.Tag.Folder}"},
    {"FileSize", "{Editor.Tag.FileSize}"},
    {"FileDate", "{Editor.Tag.FileDate}"},
    {"FileTime", "{Editor.Tag.FileTime}"},
    {"Width", "{Editor.Tag.Width}"},
    {"Height", "{Editor.Tag.Height}"},
    {"Resolution", "{Editor.Tag.Resolution}"},
    {"", ""},
    // The camera's record of the shot.
    {"DateTaken", "{Editor.Tag.DateTaken}"},
    {"TimeTaken", "{Editor.Tag.TimeTaken}"},
    {"CameraMake", "{Editor.Tag.CameraMake}"},
    {"CameraModel", "{Editor.Tag.CameraModel}"},
    {"Lens", "{Editor.Tag.Lens}"},
    {"ExposureTime", "{Editor.Tag.ExposureTime}"},
    {"FNumber", "{Editor.Tag.FNumber}"},
    {"Iso", "{Editor.Tag.Iso}"},
    {"FocalLength", "{Editor.Tag.FocalLength}"},
    {"FocalLength35", "{Editor.Tag.FocalLength35}"},
    {"ExposureBias", "{Editor.Tag.ExposureBias}"},
    {"ExposureProgram", "{Editor.Tag.ExposureProgram}"},
    {"MeteringMode", "{Editor.Tag.MeteringMode}"},
    {"Flash", "{Editor.Tag.Flash}"},
    {"WhiteBalance", "{Editor.Tag.WhiteBalance}"},
    {"", ""},
    // What people wrote about the picture.
    {"Title", "{Editor.Tag.Title}"},
    {"Description", "{Editor.Tag.Description}"},
    {"Author", "{Editor.Tag.Author}"},
    {"Copyright", "{Editor.Tag.Copyright}"},
    {"Keywords", "{Editor.Tag.Keywords}"},
    {"Location", "{Editor.Tag.Location}"},
    {"", ""},
    // Now.
    {"Today", "{Editor.Tag.Today}"},
    {"Now", "{Editor.Tag.Now}"},
    {"Year", "{Editor.Tag.Year}"},
};

// The number is fetched at run time, so it cannot be a constant in the message map. The static
// keeps one copy, which every use of the map then refers to.
const UINT& ColorChangedMessage() {
    static const UINT message = GetColorButtonChangedMessage();
    return message;
}

// An empty string counts as blank as well, because the search then finds nothing.
bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \r\n\t") == std::string::npos;
}

// The null test is for windows looked up with GetDlgItem, which gives null for an id the dialog
// does not have.
void Enable(CWnd* window, bool on) {
    if (window)
        window->EnableWindow(on);
}

}  // namespace

// The colour button class has to be registered before the dialog's windows are created, since the
// template names it; otherwise those controls could not be made. A record that does not parse
// marks the object as new, and the values then start from default style 0 rather than from the
// record.
CTextObjectDlg::CTextObjectDlg(const std::string& record, CImageView* view, int x, int y, CWnd* parent)
    : CObjectDialog(kTemplate, Protocol{ObjectKind::kText}, record, view, x, y, parent) {
    CColorButton::RegisterWindowClass();
    if (!ParseTextRecord(record, values)) {
        newObject = true;
        std::string defaults;
        GetDefaultStyleText(defaults, 0);
        ParseTextRecord(defaults, values);
    }
}

// Entries count from 1. Entry 1 gives "[FileName]"; a separator such as 11, a number out of range
// or the 0 of a dismissed menu gives an empty string, which OnTagsMenu takes as nothing to insert.
std::string CTextObjectDlg::GetTagText(int entry) {
    if (entry < 1 || entry > kTagEntries || !*kTags[entry - 1].tag)
        return {};
    return FormatString(kTagFormat, kTags[entry - 1].tag);
}

const char* CTextObjectDlg::GetTagCaption(int entry) {
    return entry >= 1 && entry <= kTagEntries ? kTags[entry - 1].caption : "";
}

// Until OnBeforeRestore has stored the view's own record, the result is built from the dialog's
// values. After that the stored record wins, and later changes to the values no longer show in it.
std::string CTextObjectDlg::BuildRecord() const {
    return viewRecord.empty() ? BuildTextRecord(values) : viewRecord;
}

void CTextObjectDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kTextId, textEdit);
    DDX_Control(dx, kFaceId, faceList);
    DDX_Control(dx, kSizeId, sizeList);
    DDX_Control(dx, kColorId, colorButton);
    DDX_Control(dx, kOutlineColorId, outlineColorButton);
    DDX_Control(dx, kShadowColorId, shadowColorButton);
    // The ids from kAlignLeftId and from kBoldId must be three consecutive numbers each. The
    // ranges in the message map and the subtraction in OnAlignment count on this as well.
    for (int i = 0; i < 3; ++i) {
        DDX_Control(dx, kAlignLeftId + i, alignButtons[i]);
        DDX_Control(dx, kBoldId + i, styleButtons[i]);
    }
    DDX_Control(dx, kOpacitySliderId, opacitySlider);
    DDX_Control(dx, kShadowOpacitySliderId, shadowOpacitySlider);
    DDX_Control(dx, kOption1Id, option1Check);
    DDX_Control(dx, kOption2Id, option2Check);
    DDX_Control(dx, kOutlineOnId, outlineCheck);
    DDX_Control(dx, kShadowOnId, shadowCheck);
    DDX_Control(dx, kOutlineSolidId, outlineStyleRadios[0]);
    DDX_Control(dx, kOutlineDashedId, outlineStyleRadios[1]);
    DDX_Control(dx, kOutlineDottedId, outlineStyleRadios[2]);
    DDX_Control(dx, kOutlineWidthId, outlineWidthEdit);
    DDX_Control(dx, kShadowDxId, shadowDxEdit);
    DDX_Control(dx, kShadowDyId, shadowDyEdit);
    DDX_Control(dx, kShadowSoftnessId, softnessEdit);
    DDX_Control(dx, kOutlineWidthSpinId, outlineWidthSpin);
    DDX_Control(dx, kShadowDxSpinId, shadowDxSpin);
    DDX_Control(dx, kShadowDySpinId, shadowDySpin);
    DDX_Control(dx, kShadowSoftnessSpinId, softnessSpin);
    DDX_Control(dx, kBoxPresetId, boxPresetList);
    DDX_Control(dx, kBoxWidthId, boxWidthEdit);
    DDX_Control(dx, kBoxWidthSpinId, boxWidthSpin);
    DDX_Control(dx, kBoxHeightId, boxHeightEdit);
    DDX_Control(dx, kBoxHeightSpinId, boxHeightSpin);
    DDX_Control(dx, kTagsId, tagsButton);
    DDX_Control(dx, kHelpId, helpButton);
}

// The map is built on the first call and shared by all instances, so it holds member pointers and
// no object state. The base class's map is handed in as the one to extend. The face and size boxes
// need two entries each, because picking from the list and typing in the edit part are reported
// separately.
const MessageMap* CTextObjectDlg::GetMessageMap() const {
    static const MessageMap map(
        CObjectDialog::GetMessageMap(),
        {
            on::EnChange(kTextId, &CTextObjectDlg::OnTextChanged),
            on::CbnSelChange(kFaceId, &CTextObjectDlg::OnFaceChosen),
            on::CbnEditChange(kFaceId, &CTextObjectDlg::OnFaceEdited),
            on::CbnEditChange(kSizeId, &CTextObjectDlg::OnSizeEdited),
            on::CbnSelChange(kSizeId, &CTextObjectDlg::OnSizeChosen),
            on::ControlRange(BN_CLICKED, kAlignLeftId, kAlignRightId, &CTextObjectDlg::OnAlignment),
            on::ControlRange(BN_CLICKED, kBoldId, kUnderlineId, &CTextObjectDlg::OnStyle),
            on::BnClicked(kOption1Id, &CTextObjectDlg::OnOption),
            on::BnClicked(kOption2Id, &CTextObjectDlg::OnOption),
            on::BnClicked(kOutlineOnId, &CTextObjectDlg::OnOutlineClicked),
            on::BnClicked(kShadowOnId, &CTextObjectDlg::OnShadowClicked),
            on::EnChange(kOutlineWidthId, &CTextObjectDlg::OnOutlineWidthEdited),
            on::EnChange(kShadowDxId, &CTextObjectDlg::OnShadowDxEdited),
            on::EnChange(kShadowDyId, &CTextObjectDlg::OnShadowDyEdited),
            on::EnChange(kShadowSoftnessId, &CTextObjectDlg::OnSoftnessEdited),
            on::ControlRange(BN_CLICKED, kOutlineDashedId, kOutlineDottedId, &CTextObjectDlg::OnOutlineStyle),
            on::CbnSelChange(kBoxPresetId, &CTextObjectDlg::OnBoxPresetChosen),
            on::EnChange(kBoxWidthId, &CTextObjectDlg::OnBoxWidthEdited),
            on::EnChange(kBoxHeightId, &CTextObjectDlg::OnBoxHeightEdited),
            on::BnClicked(kTagsId, &CTextObjectDlg::OnTagsMenu),
            on::BnClicked(kHelpId, &CTextObjectDlg::OnHelp),
            on::Registered(ColorChangedMessage(), &CTextObjectDlg::OnColorChanged),
        });
    return &map;
}

BOOL CTextObjectDlg::OnInitDialog() {
    // The base set-up comes first, so that the control members are attached to their windows
    // before the lines below use them.
    CObjectDialog::OnInitDialog();
    ObjectDialogs::FillFontFaces(faceList);

    ObjectDialogs::RegisterTextToggleBitmaps();
    static const char* const kToggleTips[6] = {
        "Editor.TextObject.AlignLeft", "Editor.TextObject.AlignCentre", "Editor.TextObject.AlignRight",
        "Editor.TextObject.Bold",      "Editor.TextObject.Italic",      "Editor.TextObject.Underline"};
    // One index serves the tips, the bitmaps and both button arrays. For i = 4 the button is
    // styleButtons[1], the tip is Italic and the picture is kFirstToggleBitmap + 4, so the bitmaps
    // must be numbered in the order of the tips.
    for (int i = 0; i < 6; ++i) {
        CSkinButton& button = i < 3 ? alignButtons[i] : styleButtons[i - 3];
        button.SetButtonType(CSkinButton::Toggle);
        button.SetTextStyle(CSkinButton::NoText);
        button.SetImage(ObjectDialogs::kFirstToggleBitmap + i, CSkinButton::kDefaultKeyColour);
        button.SetToolTipText(Text(kToggleTips[i]).c_str());
    }

    // Filling the field can raise a change notification. OnTextChanged drops it unless the field
    // has the focus, so the set-up does not count as typing.
    SetWindowTextStr(&textEdit, values.text);

    // The face is read back after it is shown, so the value matches what the box really holds.
    // SetFace compares against it, and a difference would make an untouched box look like a
    // change.
    ObjectDialogs::ShowFace(faceList, values.face);
    values.face = GetWindowTextStr(&faceList);

    for (int size : kSizes)
        sizeList.AddString(IntToString(size));
    SetWindowInt(&sizeList, values.size);
    colorButton.SetColor(values.color);
    ShowAlignment();
    // Bit i of the style belongs to button i: bold is 1, italic 2 and underline 4. A style of 5
    // presses bold and underline.
    for (int i = 0; i < 3; ++i)
        styleButtons[i].SetCheck((values.style & (1 << i)) != 0);

    // The range is set before the position, because a trackbar limits a position to the range it
    // has at that moment.
    opacitySlider.SetRange(kMinOpacity, kMaxOpacity, TRUE);
    opacitySlider.SetPos(values.opacity);
    outlineWidthSpin.SetRange32(kMinOutline, kMaxOutline);
    shadowDxSpin.SetRange32(-kMaxOffset, kMaxOffset);
    shadowDySpin.SetRange32(-kMaxOffset, kMaxOffset);
    softnessSpin.SetRange32(0, kMaxSoftness);

    // The box: a box that follows the text shows what its preset would give.
    for (int i = 0; i < kTextBoxPresetCount; ++i)
        boxPresetList.AddString(Text(("Editor.TextObject.Box" + std::to_string(i)).c_str()));
    // Such a record has no sides of its own to show, so the view works them out for the preset
    // from the size of the source and the crop frame, if there is one. Only the numbers are filled
    // in: sizeInRecord stays false, so the box still follows the text. Without a view the values
    // stay as they were parsed.
    if (!values.sizeInRecord && view) {
        CSize source, box;
        CRect frame;
        view->GetSourceSize(source);
        const bool hasFrame = view->GetCropRect(frame);
        view->ComputeCropSize(box, source.cx, source.cy, hasFrame ? &frame : nullptr, values.preset);
        values.width = box.cx;
        values.height = box.cy;
    }
    boxPresetList.SetCurSel(values.preset);
    // Negative sides are within reach of the spins too, unlike the outline width, which starts at
    // 1.
    boxWidthSpin.SetRange32(-kMaxBox, kMaxBox);
    boxHeightSpin.SetRange32(-kMaxBox, kMaxBox);
    SetWindowInt(&boxWidthEdit, values.width);
    SetWindowInt(&boxHeightEdit, values.height);

    outlineCheck.SetCheck(values.outlineOn ? BST_CHECKED : BST_UNCHECKED);
    SetWindowInt(&outlineWidthEdit, values.outlineWidth);
    outlineColorButton.SetColor(values.outlineColor);
    for (int i = 0; i < 3; ++i) {
        // Radio 1279 is style 0, 1278 style 1, 1280 style 2.
        const int style = i;
        outlineStyleRadios[i].SetCheck(values.outlineStyle == style ? BST_CHECKED : BST_UNCHECKED);
    }
    // This needs only values.outlineOn, so it can run before the shadow controls are filled in.
    // The shadow part has its own call further down.
    UpdateOutlineEnabling();

    shadowCheck.SetCheck(values.shadowOn ? BST_CHECKED : BST_UNCHECKED);
    shadowColorButton.SetColor(values.shadowColor);
    SetWindowInt(&shadowDxEdit, values.shadowDx);
    SetWindowInt(&shadowDyEdit, values.shadowDy);
    SetWindowInt(&softnessEdit, values.shadowSoftness);
    shadowOpacitySlider.SetRange(kMinOpacity, kMaxOpacity, TRUE);
    shadowOpacitySlider.SetPos(values.shadowOpacity);
    UpdateShadowEnabling();

    option1Check.SetCheck(values.option1 ? BST_CHECKED : BST_UNCHECKED);
    option2Check.SetCheck(values.option2 ? BST_CHECKED : BST_UNCHECKED);

    // The help button shows its "?" caption: the program's picture 184 is the page's, not a question mark.
    helpButton.SetButtonType(CSkinButton::HotTrack);
    helpButton.SetTextStyle(CSkinButton::CentredText);
    helpButton.SetToolTipText(Text("Editor.TextObject.Help").c_str());

    SetWindowText(Text("Editor.TextObject.Title"));
    SetWindowTextStr(GetDlgItem(IDOK), Text("Control.Dialog.OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), Text("Control.Dialog.Cancel"));
    const std::pair<int, const char*> captions[] = {
        {kTextLabelId, "Editor.TextObject.TextLabel"},
        {kFontLabelId, "Editor.TextObject.Font"},
        {kColorLabelId, "Editor.TextObject.Color"},
        {kOpacityLabelId, "Editor.TextObject.Opacity"},
        {kOption1Id, "Editor.TextObject.StruckOut"},
        {kOption2Id, "Editor.TextObject.Capitals"},
        {kOutlineOnId, "Editor.TextObject.Outline"},
        {kOutlineSolidId, "Editor.TextObject.Solid"},
        {kOutlineDashedId, "Editor.TextObject.Dashed"},
        {kOutlineDottedId, "Editor.TextObject.Dotted"},
        {kShadowOnId, "Editor.TextObject.Shadow"},
        {kShadowOpacityLabelId, "Editor.TextObject.ShadowOpacity"},
        {kShadowDxLabelId, "Editor.TextObject.ShadowAcross"},
        {kShadowDyLabelId, "Editor.TextObject.ShadowDown"},
        {kTagsId, "Editor.TextObject.Tags"},
        {kBoxLabelId, "Editor.TextObject.Box"},
    };
    // A translated caption replaces the template's text for each id listed. A new label needs a
    // row here, or it keeps its English caption in every language.
    for (const auto& [id, key] : captions)
        SetWindowTextStr(GetDlgItem(id), Text(key));
    // These two translations come without a colon, so it is added here; the captions in the table
    // above are used as they are.
    SetWindowTextStr(GetDlgItem(kOutlineWidthLabelId), Text("Editor.TextObject.OutlineWidth") + ":");
    SetWindowTextStr(GetDlgItem(kSoftnessLabelId), Text("Editor.TextObject.Softness") + ":");

    // This comes after every control has its value. ApplyValues and ApplyBox keep away from the
    // view until IsInitialised says yes, so the filling above cannot change the object.
    FinishInitDialog();
    // The text is ready to be typed over.
    textEdit.SetFocus();
    // From 0 to -1 selects the whole text.
    textEdit.SetSel(0, -1);
    // FALSE tells the dialog manager that the focus is already placed. With TRUE it would move it
    // to the first tab stop, the Tags button, and the text would not be ready for typing.
    return FALSE;
}

// The change handlers other than those of the box end here. The sliders have no fields of their
// own in the handlers: their positions are read on each call. The test has to come before that
// reading, because an unfilled slider would overwrite the record's opacity with its starting
// position.
void CTextObjectDlg::ApplyValues() {
    if (!IsInitialised())
        return;
    values.opacity = opacitySlider.GetPos();
    values.shadowOpacity = shadowOpacitySlider.GetPos();
    ApplyToView();
}

// The three buttons are separate toggles that do not clear one another, so all three are set from
// the one value. This also keeps the current one down when it is clicked again.
void CTextObjectDlg::ShowAlignment() {
    for (int i = 0; i < 3; ++i)
        alignButtons[i].SetCheck(values.alignment == i);
}

void CTextObjectDlg::UpdateOutlineEnabling() {
    const bool on = values.outlineOn;
    Enable(GetDlgItem(kOutlineWidthLabelId), on);
    outlineWidthEdit.EnableWindow(on);
    outlineWidthSpin.EnableWindow(on);
    outlineColorButton.EnableWindow(on);
    for (CButton& radio : outlineStyleRadios)
        radio.EnableWindow(on);
}

// Two conditions meet here. With the shadow and the outline both on, colour, offsets and opacity
// are live while softness is greyed; with the shadow off everything is greyed. So it must run
// after a change to either flag.
void CTextObjectDlg::UpdateShadowEnabling() {
    const bool on = values.shadowOn;
    shadowColorButton.EnableWindow(on);
    for (int id : {kShadowDxLabelId, kShadowDyLabelId, kShadowOpacityLabelId})
        Enable(GetDlgItem(id), on);
    shadowDxEdit.EnableWindow(on);
    shadowDxSpin.EnableWindow(on);
    shadowDyEdit.EnableWindow(on);
    shadowDySpin.EnableWindow(on);
    shadowOpacitySlider.EnableWindow(on);
    // An outlined text casts a hard shadow: softness only without the outline.
    const bool soft = on && !values.outlineOn;
    Enable(GetDlgItem(kSoftnessLabelId), soft);
    softnessEdit.EnableWindow(soft);
    softnessSpin.EnableWindow(soft);
}

// Text set by the program also raises this notification; only a field with the focus counts as
// edited by the user. Code that changes the text itself must therefore set the focus first, as
// OnTagsMenu does.
void CTextObjectDlg::OnTextChanged() {
    if (!HasFocus(&textEdit))
        return;
    values.text = ObjectDialogs::TextWithoutReturns(&textEdit);
    ApplyValues();
}

void CTextObjectDlg::OnFaceEdited() {
    SetFace(GetWindowTextStr(&faceList));
}

// The edit part does not show a chosen entry yet: read the entry.
void CTextObjectDlg::OnFaceChosen() {
    const int index = faceList.GetCurSel();
    if (index >= 0)
        SetFace(faceList.GetLBText(index));
}

// Both the typing and the choosing path end here. An emptied box keeps the last face, and an
// unchanged name does not touch the view, so a notification that repeats the current face costs
// nothing.
void CTextObjectDlg::SetFace(const std::string& face) {
    if (face == values.face || face.empty())
        return;
    values.face = face;
    ApplyValues();
}

void CTextObjectDlg::OnSizeEdited() {
    SetSize(GetWindowTextStr(&sizeList));
}

// As with the face, the edit part may still hold the old number, so the chosen entry itself is
// read. An index below 0 means that nothing is chosen.
void CTextObjectDlg::OnSizeChosen() {
    const int index = sizeList.GetCurSel();
    if (index >= 0)
        SetSize(sizeList.GetLBText(index));
}

// A number outside kMinSize to kMaxSize is ignored, not clamped, since it may be half typed. The
// last good size stays in force, even while the field shows something else.
void CTextObjectDlg::SetSize(const std::string& text) {
    const int size = StringToInt(text);
    if (size < kMinSize || size > kMaxSize || size == values.size)
        return;
    values.size = size;
    ApplyValues();
}

// The distance from the first id is the stored value: left is 0, centre 1 and right 2.
void CTextObjectDlg::OnAlignment(UINT id) {
    values.alignment = static_cast<int>(id) - kAlignLeftId;
    ShowAlignment();
    ApplyValues();
}

// Any of the three buttons leads to a full recount, so the id is not needed. Italic and underline
// pressed give 2 | 4 = 6, the same bits that OnInitDialog reads.
void CTextObjectDlg::OnStyle(UINT) {
    int style = 0;
    for (int i = 0; i < 3; ++i)
        if (styleButtons[i].IsChecked())
            style |= 1 << i;
    values.style = style;
    ApplyValues();
}

void CTextObjectDlg::OnOption() {
    values.option1 = option1Check.GetCheck() == BST_CHECKED;
    values.option2 = option2Check.GetCheck() == BST_CHECKED;
    ApplyValues();
}

// The shadow controls are refreshed too, because softness depends on the outline: switching the
// outline on greys it while the shadow is on.
void CTextObjectDlg::OnOutlineClicked() {
    values.outlineOn = outlineCheck.GetCheck() == BST_CHECKED;
    UpdateOutlineEnabling();
    UpdateShadowEnabling();
    ApplyValues();
}

void CTextObjectDlg::OnShadowClicked() {
    values.shadowOn = shadowCheck.GetCheck() == BST_CHECKED;
    UpdateOutlineEnabling();
    UpdateShadowEnabling();
    ApplyValues();
}

// The value is clamped but the field is not rewritten, so typing is not disturbed: 50 in the field
// is stored as 36, and 0 as 1. The other number fields below the outline follow the same pattern
// with their own limits.
void CTextObjectDlg::OnOutlineWidthEdited() {
    if (!HasFocus(&outlineWidthEdit))
        return;
    values.outlineWidth = std::clamp(GetWindowInt(&outlineWidthEdit), kMinOutline, kMaxOutline);
    ApplyValues();
}

void CTextObjectDlg::OnShadowDxEdited() {
    if (!HasFocus(&shadowDxEdit))
        return;
    values.shadowDx = std::clamp(GetWindowInt(&shadowDxEdit), -kMaxOffset, kMaxOffset);
    ApplyValues();
}

void CTextObjectDlg::OnShadowDyEdited() {
    if (!HasFocus(&shadowDyEdit))
        return;
    values.shadowDy = std::clamp(GetWindowInt(&shadowDyEdit), -kMaxOffset, kMaxOffset);
    ApplyValues();
}

// Softness has no negative side, so its limits are 0 and 5: a typed 9 is stored as 5.
void CTextObjectDlg::OnSoftnessEdited() {
    if (!HasFocus(&softnessEdit))
        return;
    values.shadowSoftness = std::clamp(GetWindowInt(&softnessEdit), 0, kMaxSoftness);
    ApplyValues();
}

void CTextObjectDlg::OnOutlineStyle(UINT) {
    for (int i = 0; i < 3; ++i)
        if (outlineStyleRadios[i].GetCheck() == BST_CHECKED)
            values.outlineStyle = i;
    ApplyValues();
}

void CTextObjectDlg::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
    // For a horizontal scroll message from a trackbar, the pointer declared as a scroll bar really
    // is the slider. It is used only to compare addresses, never to call scroll bar methods.
    CWnd* slider = reinterpret_cast<CWnd*>(bar);
    if (slider == &opacitySlider) {
        ApplyValues();
        return;
    }
    if (slider == &shadowOpacitySlider) {
        if (HasFocus(&shadowOpacitySlider))
            ApplyValues();
        return;
    }
    // Scroll messages from other controls go on to the base class.
    CObjectDialog::OnHScroll(code, position, bar);
}

LRESULT CTextObjectDlg::OnColorChanged(WPARAM id, LPARAM) {
    // The message carries the control's id. It picks the value and the button to read it from as a
    // pair, so a further colour button needs a case here as well as a field in the record.
    COLORREF* field = nullptr;
    const CColorButton* button = nullptr;
    switch (static_cast<int>(id)) {
        case kColorId:
            field = &values.color, button = &colorButton;
            break;
        case kOutlineColorId:
            field = &values.outlineColor, button = &outlineColorButton;
            break;
        case kShadowColorId:
            field = &values.shadowColor, button = &shadowColorButton;
            break;
        default:
            return 1;
    }
    // The button may report the colour it already had; the view is then left alone.
    if (*field != button->GetColor()) {
        *field = button->GetColor();
        ApplyValues();
    }
    return 1;
}

// The menu command is the entry number itself, counted from 1, so the choice goes straight to
// GetTagText. A dismissed menu gives no tag, and the text and its selection stay as they were.
void CTextObjectDlg::OnTagsMenu() {
    CPopupMenuBuilder menu;
    for (int entry = 1; entry <= kTagEntries; ++entry) {
        if (std::find(std::begin(kTagSeparators), std::end(kTagSeparators), entry) !=
            std::end(kTagSeparators))
            menu.AddSeparator();
        else
            menu.AddItem(entry, CTranslationTable::GetInstance(true)->ExpandKeys(GetTagCaption(entry)));
    }
    const int chosen = menu.TrackBeside(&tagsButton, this, true);
    const std::string tag = GetTagText(chosen);
    if (tag.empty())
        return;
    // The tag goes after the selection, which stays in the text.
    int start = 0, end = 0;
    textEdit.GetSel(start, end);
    // Collapsing the selection to its end first makes ReplaceSel insert instead of overwrite. With
    // characters 2 to 5 selected, the tag goes in at 5 and the selected text stays.
    textEdit.SetSel(end, end);
    textEdit.ReplaceSel(tag, TRUE);
    // The focus has to be on the field before OnTextChanged is called, which otherwise returns
    // without taking over the new text.
    textEdit.SetFocus();
    OnTextChanged();
}

// Zero sides leave the size to the preset. The fields are zeroed first, because ApplyBox writes
// numbers back only when the record carries a size; otherwise the old ones would stay on show. The
// zeroing does not start the typed path, as neither field has the focus.
void CTextObjectDlg::OnBoxPresetChosen() {
    const int preset = boxPresetList.GetCurSel();
    if (preset < 0)
        return;
    SetWindowInt(&boxWidthEdit, 0);
    SetWindowInt(&boxHeightEdit, 0);
    ApplyBox(preset, 0, 0);
}

// Typing a side switches the preset to kTextBoxTyped. The other side comes from the values, not
// from its field, because the values hold what the view last reported and the field may still show
// 0.
void CTextObjectDlg::OnBoxWidthEdited() {
    if (!HasFocus(&boxWidthEdit))
        return;
    ApplyBox(kTextBoxTyped, GetWindowInt(&boxWidthEdit), values.height);
}

void CTextObjectDlg::OnBoxHeightEdited() {
    if (!HasFocus(&boxHeightEdit))
        return;
    ApplyBox(kTextBoxTyped, values.width, GetWindowInt(&boxHeightEdit));
}

// The box bypasses ApplyValues and goes to the view as a preset with two sides. The values are
// stored before the test, so they are kept even when the view cannot be told yet.
void CTextObjectDlg::ApplyBox(int preset, int width, int height) {
    values.preset = preset;
    values.width = width;
    values.height = height;
    if (!IsInitialised())
        return;
    // With no view to measure the text, the preset alone decides: every preset but kTextBoxFit
    // counts as having a size in the record.
    if (!view) {
        values.sizeInRecord = preset != kTextBoxFit;
        return;
    }
    view->SetObjectSizePreset(ObjectKind::kText, preset, width, height);
    // The view decides the box: the sides left to the text come back measured.
    std::string shown;
    // Parsing into a separate record means that a failed read leaves the values untouched, and
    // that only the four box fields are taken over.
    TextRecord back;
    if (view->GetSelectedObject(shown, ObjectKind::kText) && ParseTextRecord(shown, back)) {
        values.sizeInRecord = back.sizeInRecord;
        values.preset = back.preset;
        values.width = back.width;
        values.height = back.height;
    }
    if (boxPresetList.GetCurSel() != values.preset)
        boxPresetList.SetCurSel(values.preset);
    // The field being typed in is not rewritten, or the caret would jump at each digit. Typing 300
    // as the width leaves that field alone, while the height field takes the side the view
    // reports. Its change notification ends at the focus test in OnBoxHeightEdited, so the two
    // handlers do not call each other in turn.
    if (!HasFocus(&boxWidthEdit) && values.sizeInRecord)
        SetWindowInt(&boxWidthEdit, values.width);
    if (!HasFocus(&boxHeightEdit) && values.sizeInRecord)
        SetWindowInt(&boxHeightEdit, values.height);
}

void CTextObjectDlg::OnHelp() {
    OpenLink(CAppSettings::GetInstance(true)->GetWebPageUrl(kHelpPageName), 0);
}

// The text is read again without the focus test, so the check is made on what the field really
// holds. Either message leaves the dialog open, and the defaults are saved only after both checks
// have passed.
void CTextObjectDlg::OnOK() {
    values.text = ObjectDialogs::TextWithoutReturns(&textEdit);
    if (IsBlank(values.text)) {
        ShowMessage(Text("Editor.TextObject.EmptyText"));
        return;
    }
    // SetSize never stores a size this small, so the check is for one that came in with the record
    // or the defaults.
    if (values.size < kMinSize) {
        ShowMessage(Text("Editor.TextObject.BadSize"));
        return;
    }
    SaveDefaults();
    EndDialog(IDOK);
}

// The values are copied field by field into the shared defaults. The box preset, its sides and
// sizeInRecord are not among them, so the defaults keep the box they had. A new style field has to
// be added here to be remembered.
void CTextObjectDlg::SaveDefaults() const {
    TextRecord& d = CObjectDefaults::GetInstance(true)->text;
    d.text = values.text;
    d.face = values.face;
    d.size = values.size;
    d.alignment = values.alignment;
    d.style = values.style;
    d.option1 = values.option1;
    d.option2 = values.option2;
    d.color = values.color;
    d.opacity = values.opacity;
    d.outlineOn = values.outlineOn;
    d.outlineWidth = values.outlineWidth;
    d.outlineColor = values.outlineColor;
    d.outlineStyle = values.outlineStyle;
    d.shadowOn = values.shadowOn;
    d.shadowColor = values.shadowColor;
    d.shadowDx = values.shadowDx;
    d.shadowDy = values.shadowDy;
    d.shadowOpacity = values.shadowOpacity;
    d.shadowSoftness = values.shadowSoftness;
}

// The view's record is kept because it holds the object as the view has it at this point;
// BuildRecord returns it from then on. If no text object is selected, an earlier copy stays in
// place.
void CTextObjectDlg::OnBeforeRestore() {
    std::string current;
    if (view && view->GetSelectedObject(current, ObjectKind::kText))
        viewRecord = current;
}
