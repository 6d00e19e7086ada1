// CCustomSizeDlg: the template, the two modes and the checks of OK.
#include "editor/CustomSizeDlg.h"
#include "editor/EditorText.h"

#include <algorithm>

#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageMap.h"

namespace {

using D = CCustomSizeDlg;

// SS_CENTERIMAGE centres a static's text vertically in its 12-unit row, so a label lines up with
// the edit beside it.
constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE;
// ES_NUMBER is not among the styles, so an edit also accepts letters or a minus sign. Limits are
// tested in OnOK, not while typing.
constexpr DWORD kNumber = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// An automatic check box flips its own state before the click is reported, so the click handlers
// read the new state with GetCheck.
constexpr DWORD kCheck = WS_TABSTOP | BS_AUTOCHECKBOX;

// The English captions only hold the place: OnInitDialog replaces the title and the captions of
// labels, boxes and buttons with translated text, and fills the two empty maximum labels.
const DialogTemplate kTemplate{
    .id = CCustomSizeDlg::IDD,
    .caption = "Custom Size",
    .cx = 210,
    .cy = 160,
    .controls =
        {
            {"BUTTON", D::kPixelModeId, "Size in pixels", 7, 7, 196, 12, kCheck},
            {"STATIC", D::kWidthLabelId, "Width:", 17, 23, 60, 12, kLabel},
            {"EDIT", D::kWidthId, "", 80, 23, 50, 12, kNumber},
            {"STATIC", D::kWidthMaxId, "", 134, 23, 69, 12, kLabel},
            {"STATIC", D::kHeightLabelId, "Height:", 17, 39, 60, 12, kLabel},
            {"EDIT", D::kHeightId, "", 80, 39, 50, 12, kNumber},
            {"STATIC", D::kHeightMaxId, "", 134, 39, 69, 12, kLabel},
            {"STATIC", D::kValue3LabelId, "Left:", 17, 55, 60, 12, kLabel},
            {"EDIT", D::kValue3Id, "", 80, 55, 50, 12, kNumber},
            {"STATIC", D::kValue4LabelId, "Top:", 17, 71, 60, 12, kLabel},
            {"EDIT", D::kValue4Id, "", 80, 71, 50, 12, kNumber},
            {"BUTTON", D::kPercentModeId, "Size in percent", 7, 91, 196, 12, kCheck},
            {"STATIC", D::kPercentWidthLabelId, "Width (%):", 17, 107, 60, 12, kLabel},
            {"EDIT", D::kPercentWidthId, "", 80, 107, 50, 12, kNumber},
            {"STATIC", D::kPercentHeightLabelId, "Height (%):", 17, 123, 60, 12, kLabel},
            {"EDIT", D::kPercentHeightId, "", 80, 123, 50, 12, kNumber},
            {"BUTTON", IDOK, "OK", 99, 141, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 153, 141, 50, 14, WS_TABSTOP},
        },
};

// UpdateMode enables these in pixel mode and disables them in percent mode. A control added to the
// template but to neither group stays enabled in both modes.
constexpr int kPixelGroup[] = {D::kWidthLabelId,  D::kWidthId,     D::kHeightLabelId, D::kHeightId,
                               D::kWidthMaxId,    D::kHeightMaxId, D::kValue3LabelId, D::kValue3Id,
                               D::kValue4LabelId, D::kValue4Id};
constexpr int kPercentGroup[] = {D::kPercentHeightLabelId, D::kPercentWidthLabelId, D::kPercentWidthId,
                                 D::kPercentHeightId};

}  // namespace

// Brings each number into the range the dialog can show before a window exists. Sides and percents
// become at least 1, the two further values at least 0; for example a maxWidth of 0 becomes 1 and
// a value3 of -5 becomes 0.
CCustomSizeDlg::CCustomSizeDlg(int maxWidth, int maxHeight, bool pixelMode, int width, int height, int value3,
                               int value4, int percentWidth, int percentHeight, CWnd* parent)
    : CDialog(kTemplate, parent),
      maxWidth(std::max(1, maxWidth)),
      maxHeight(std::max(1, maxHeight)),
      pixelMode(pixelMode),
      value3(std::max(0, value3)),
      value4(std::max(0, value4)),
      percentWidth(std::max(1, percentWidth)),
      percentHeight(std::max(1, percentHeight)) {
    // The parameters hide the members of the same name, so this-> picks the maximum already raised
    // to 1. With a maximum of 800, a width of 5000 becomes 800 and -3 becomes 1.
    this->width = width <= 0 ? 1 : std::min(width, this->maxWidth);
    this->height = height <= 0 ? 1 : std::min(height, this->maxHeight);
}

// Only the two check boxes are bound to members; the other controls are fetched by id when they
// are needed.
void CCustomSizeDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kPixelModeId, pixelModeCheck);
    DDX_Control(dx, kPercentModeId, percentModeCheck);
}

// The table is built on the first call and shared by all dialogs of this class. Messages without
// an entry here go on to the table of CDialog.
const MessageMap* CCustomSizeDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    on::BnClicked(kPixelModeId, &CCustomSizeDlg::OnPixelModeClicked),
                                    on::BnClicked(kPercentModeId, &CCustomSizeDlg::OnPercentModeClicked),
                                });
    return &map;
}

BOOL CCustomSizeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Both groups are filled whatever the mode, so switching the mode later uncovers usable
    // numbers instead of blank edits.
    SetWindowInt(GetDlgItem(kWidthId), width);
    SetWindowInt(GetDlgItem(kHeightId), height);
    SetWindowTextStr(GetDlgItem(kWidthMaxId), FormatString(Text("Editor.CustomSize.Maximum"), maxWidth));
    SetWindowTextStr(GetDlgItem(kHeightMaxId), FormatString(Text("Editor.CustomSize.Maximum"), maxHeight));
    SetWindowInt(GetDlgItem(kPercentWidthId), percentWidth);
    SetWindowInt(GetDlgItem(kPercentHeightId), percentHeight);
    SetWindowInt(GetDlgItem(kValue3Id), value3);
    SetWindowInt(GetDlgItem(kValue4Id), value4);
    SetWindowText(Text("Editor.CustomSize.Title"));
    SetWindowTextStr(GetDlgItem(IDOK), Text("Control.Dialog.OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), Text("Control.Dialog.Cancel"));
    SetWindowTextStr(&pixelModeCheck, Text("Editor.CustomSize.Pixels"));
    SetWindowTextStr(&percentModeCheck, Text("Editor.CustomSize.Percent"));
    SetWindowTextStr(GetDlgItem(kWidthLabelId), Text("Editor.Size.Width"));
    SetWindowTextStr(GetDlgItem(kHeightLabelId), Text("Editor.Size.Height"));
    SetWindowTextStr(GetDlgItem(kValue3LabelId), Text("Editor.CustomSize.Value3"));
    SetWindowTextStr(GetDlgItem(kValue4LabelId), Text("Editor.CustomSize.Value4"));
    SetWindowTextStr(GetDlgItem(kPercentWidthLabelId), Text("Editor.CustomSize.PercentWidth"));
    SetWindowTextStr(GetDlgItem(kPercentHeightLabelId), Text("Editor.CustomSize.PercentHeight"));
    // Comes after the filling and brings the boxes and the enabled state in line with pixelMode.
    UpdateMode();
    return TRUE;
}

// Derives both boxes and both groups from pixelMode alone, so exactly one box is ticked and one
// group is enabled. SetCheck sends no click notification, so this does not call the handlers
// again.
void CCustomSizeDlg::UpdateMode() {
    pixelModeCheck.SetCheck(pixelMode ? BST_CHECKED : BST_UNCHECKED);
    percentModeCheck.SetCheck(pixelMode ? BST_UNCHECKED : BST_CHECKED);
    for (int id : kPixelGroup)
        GetDlgItem(id)->EnableWindow(pixelMode);
    for (int id : kPercentGroup)
        GetDlgItem(id)->EnableWindow(!pixelMode);
}

// The boxes work as a pair: clicking either one changes the mode, and the other box follows.
void CCustomSizeDlg::OnPixelModeClicked() {
    pixelMode = pixelModeCheck.GetCheck() == BST_CHECKED;
    UpdateMode();
}

void CCustomSizeDlg::OnPercentModeClicked() {
    // The test is the reverse of the one in OnPixelModeClicked: ticking this box makes pixelMode
    // false, and unticking it makes it true, which ticks the pixel box.
    pixelMode = percentModeCheck.GetCheck() != BST_CHECKED;
    UpdateMode();
}

// Copies all the controls into the members first and checks afterwards, so after a refusal the
// members hold the refused numbers until the next OK. Only the group of the chosen mode is
// checked.
void CCustomSizeDlg::OnOK() {
    pixelMode = pixelModeCheck.GetCheck() == BST_CHECKED;
    width = GetWindowInt(GetDlgItem(kWidthId));
    height = GetWindowInt(GetDlgItem(kHeightId));
    value3 = GetWindowInt(GetDlgItem(kValue3Id));
    value4 = GetWindowInt(GetDlgItem(kValue4Id));
    percentWidth = GetWindowInt(GetDlgItem(kPercentWidthId));
    percentHeight = GetWindowInt(GetDlgItem(kPercentHeightId));
    std::string message;
    if (pixelMode) {
        // The limits are inclusive: with a maximum of 800, 800 passes while 0 and 801 are refused.
        // The else means that a bad width is reported alone, even if the height is bad too.
        if (width <= 0 || width > maxWidth)
            message = FormatString(Text("Editor.CustomSize.BadWidth"), maxWidth);
        else if (height <= 0 || height > maxHeight)
            message = FormatString(Text("Editor.CustomSize.BadHeight"), maxHeight);
    } else if (percentWidth <= 0 || percentHeight <= 0) {
        // Percents have a lower limit only, so 150 passes. One message serves both edits.
        message = Text("Editor.CustomSize.BadPercent");
    }
    if (message.empty()) {
        EndDialog(IDOK);
        return;
    }
    // EndDialog was not called on this path, so the window stays open after the message.
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}
