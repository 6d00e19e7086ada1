// CEditorPage: the rotate command. The rotation dialog opens on its fine page; after OK the page that was
// showing decides: the free page's angle, fill mode and size choice, or the fine page's angle. A turn the
// view cannot make (a grown picture beyond the size limit, too little memory) is refused with a message.
#include "editor/EditorPage.h"

#include "editor/RotationDlg.h"

void CEditorPage::OnRotate() {
    CPoint at;
    GetDialogPosition(at, false);
    {
        CRotationDlg dialog(&view, at.x, at.y, nullptr);
        if (dialog.DoModal() == IDOK) {
            // ---- The full-size turn runs as a background job (EditorJobs.cpp); a turn that fails there
            // is named in a message when the job is done.
            if (dialog.GetCurrentPage() == CRotationDlg::kFreePage) {
                CFreeRotateDlg& page = dialog.freePage;
                if (page.HasWork())
                    StartRotationJob(page.angle, page.fillMode, page.keepSize != 0);
            } else if (dialog.finePage.HasEffect()) {
                StartRotationJob(dialog.finePage.GetAngle(), 2, true);
            }
        }
    }
    EndCommand();
}
