// CEditorPage: new rich-text objects.
#include "editor/EditorPage.h"

#include "editor/RichTextDlg.h"
#include "platform/window/Input.h"

void CEditorPage::OnNewRichText() {
    if (view.mode != 5)
        view.ClearSelection(true);
    CPoint at;
    GetDialogPosition(at, true);
    // The dialog shows nothing on the view: the object is added once, on OK.
    CRichTextDlg dialog("", &view, at.x, at.y);
    if (dialog.DoModal() == IDOK) {
        CWaitCursor wait;
        view.AddRichTextObject(dialog.BuildRecord());
    }
    EndCommand();
}
