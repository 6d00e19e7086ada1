// CMergeObjectsDlg: the template, the two choices and the colour.
#include "editor/MergeObjectsDlg.h"
#include "editor/EditorText.h"

#include "common/WindowText.h"
#include "platform/window/MessageMap.h"

namespace {

using D = CMergeObjectsDlg;

// Sizes are in dialog units with a margin of 7: the widest controls end at 7 + 212 = 219 and
// Cancel at 169 + 50 = 219, both 7 short of cx 226. WS_GROUP on the first radio button and on the
// colour button encloses the two radio buttons in one group, so that checking one clears the
// other; a control put between them must not start a group. The English captions are replaced in
// OnInitDialog.
const DialogTemplate kTemplate{
    .id = CMergeObjectsDlg::IDD,
    .caption = "Merge objects",
    .cx = 226,
    .cy = 92,
    .controls =
        {
            {"BUTTON", D::kKeepSizeId, "Keep the picture's size", 7, 7, 212, 12,
             WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
            {"BUTTON", D::kGrowId, "Enlarge the picture", 7, 21, 212, 12, BS_AUTORADIOBUTTON},
            {"STATIC", D::kColourLabelId, "Colour of the added area:", 19, 39, 110, 14,
             SS_LEFT | SS_CENTERIMAGE},
            {"BUTTON", D::kColourId, "", 132, 39, 44, 14, WS_TABSTOP | WS_GROUP | BS_OWNERDRAW},
            {"BUTTON", IDOK, "OK", 115, 71, 50, 14, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 169, 71, 50, 14, WS_TABSTOP},
        },
};

// The message number is known only at run time, so the map takes it through on::Registered; the
// static asks for it once.
const UINT& ColourChangedMessage() {
    static const UINT message = GetColorButtonChangedMessage();
    return message;
}

}  // namespace

CMergeObjectsDlg::CMergeObjectsDlg(bool growAllowed, bool colourEnabled, COLORREF colour, CWnd* parent)
    : CDialog(kTemplate, parent), growAllowed(growAllowed), colourEnabled(colourEnabled), colour(colour) {}

void CMergeObjectsDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kKeepSizeId, keepSizeRadio);
    DDX_Control(dx, kGrowId, growRadio);
    DDX_Control(dx, kColourId, colourButton);
}

const MessageMap* CMergeObjectsDlg::GetMessageMap() const {
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            on::Registered(ColourChangedMessage(), &CMergeObjectsDlg::OnColourChanged),
        });
    return &map;
}

BOOL CMergeObjectsDlg::OnInitDialog() {
    // The base call comes first because the lines below already use the control members that
    // DoDataExchange binds.
    CDialog::OnInitDialog();
    growRadio.EnableWindow(growAllowed);
    // Exactly one of the two starts checked: growing when it is allowed, otherwise keeping the
    // size.
    growRadio.SetCheck(growAllowed ? BST_CHECKED : BST_UNCHECKED);
    keepSizeRadio.SetCheck(growAllowed ? BST_UNCHECKED : BST_CHECKED);
    colourButton.SetColor(colour);
    colourButton.EnableWindow(colourEnabled);
    GetDlgItem(kColourLabelId)->EnableWindow(colourEnabled);
    SetWindowText(Text("Editor.MergeObjects.Title"));
    SetWindowTextStr(GetDlgItem(IDOK), Text("Control.Dialog.OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), Text("Control.Dialog.Cancel"));
    SetWindowTextStr(&keepSizeRadio, Text("Editor.MergeObjects.KeepSize"));
    SetWindowTextStr(&growRadio, Text("Editor.MergeObjects.Grow"));
    SetWindowTextStr(GetDlgItem(kColourLabelId), Text("Editor.MergeObjects.Colour"));
    return TRUE;
}

LRESULT CMergeObjectsDlg::OnColourChanged(WPARAM id, LPARAM) {
    // The colour is taken over at each change, so OnOK has no need to read the button.
    if (static_cast<int>(id) == kColourId)
        colour = colourButton.GetColor();
    return 1;
}

void CMergeObjectsDlg::OnOK() {
    // Read while the controls still exist, since GetGrow is called after the window has gone.
    // Testing growAllowed again keeps the result false whatever the disabled button's state.
    grow = growAllowed && growRadio.GetCheck() == BST_CHECKED;
    EndDialog(IDOK);
}
