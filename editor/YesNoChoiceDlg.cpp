// CYesNoChoiceDlg: the template, the texts and the three answers.
#include "editor/YesNoChoiceDlg.h"
#include "editor/EditorText.h"

#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "platform/window/MessageMap.h"

namespace {

using D = CYesNoChoiceDlg;

const DialogTemplate kTemplate{
    .id = CYesNoChoiceDlg::IDD,
    .caption = "Objects Beyond the Edges",
    .cx = 236,
    .cy = 82,
    .controls =
        {
            {"STATIC", D::kQuestionId, "", 7, 7, 222, 30, SS_LEFT},
            {"STATIC", D::kColorLabelId, "", 7, 42, 120, 14, SS_LEFT | SS_CENTERIMAGE},
            {"BUTTON", D::kColorId, "", 130, 42, 40, 14, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", IDYES, "Yes", 71, 61, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDNO, "No", 125, 61, 50, 14, WS_TABSTOP},
            {"BUTTON", IDCANCEL, "Cancel", 179, 61, 50, 14, WS_TABSTOP},
        },
};

// A registered message gets its number at run time, so it cannot be a constant. The static asks
// for it once and gives the returned reference a lifetime beyond the call.
const UINT& ColorChangedMessage() {
    static const UINT message = GetColorButtonChangedMessage();
    return message;
}

}  // namespace

CYesNoChoiceDlg::CYesNoChoiceDlg(COLORREF colour, CWnd* parent)
    : CDialog(kTemplate, parent), colour(colour) {}

void CYesNoChoiceDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kColorId, colorButton);
}

// Cancel has no entry here and is left to the base class map, so answer keeps its initial false.
// That false is not a No; the result of DoModal has to be checked first.
const MessageMap* CYesNoChoiceDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    on::BnClicked(IDYES, &CYesNoChoiceDlg::OnYes),
                                    on::BnClicked(IDNO, &CYesNoChoiceDlg::OnNo),
                                    on::Registered(ColorChangedMessage(), &CYesNoChoiceDlg::OnColorChanged),
                                });
    return &map;
}

BOOL CYesNoChoiceDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(Text("Editor.Overhang.Title"));
    SetWindowTextStr(GetDlgItem(IDYES), Text("Editor.Overhang.Yes"));
    SetWindowTextStr(GetDlgItem(IDNO), Text("Editor.Overhang.No"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), Text("Control.Dialog.Cancel"));
    SetWindowTextStr(GetDlgItem(kQuestionId), Text("Editor.Overhang.Question"));
    SetWindowTextStr(GetDlgItem(kColorLabelId), Text("Editor.Overhang.Colour"));
    colorButton.SetColor(colour);
    return TRUE;
}

// Yes and No both close through CDialog::OnOK, so DoModal reports the same result for either and
// the caller must read answer to tell them apart. It is set before the dialog closes.
void CYesNoChoiceDlg::OnYes() {
    answer = true;
    CDialog::OnOK();
}

void CYesNoChoiceDlg::OnNo() {
    answer = false;
    CDialog::OnOK();
}

// The id in the message tells which button changed; other ids leave colour alone. The member
// follows every change at once, so it may differ from the constructor's value even after Cancel.
LRESULT CYesNoChoiceDlg::OnColorChanged(WPARAM id, LPARAM) {
    if (static_cast<int>(id) == kColorId)
        colour = colorButton.GetColor();
    return 1;
}
