// CEditorPage: the rotate command. The rotation dialog opens on its fine page; after OK the page that was
// showing decides: the free page's angle, fill mode and size choice, or the fine page's angle.
#include "editor/EditorPage.h"

#include "editor/RotationDlg.h"
#include "platform/window/Input.h"

void CEditorPage::OnRotate() {
    CPoint at;
    GetDialogPosition(at, false);
    {
        CRotationDlg dialog(&view, at.x, at.y, nullptr);
        if (dialog.DoModal() == IDOK) {
            // The full-size turn runs here under a wait cursor (CImageView::RotatePicture does the work).
            if (dialog.GetCurrentPage() == CRotationDlg::kFreePage) {
                CFreeRotateDlg& page = dialog.freePage;
                if (page.HasWork()) {
                    CWaitCursor wait;
                    view.RotateFree(page.angle, page.fillMode, page.keepSize != 0);
                }
            } else if (dialog.finePage.HasEffect()) {
                CWaitCursor wait;
                view.RotateFine(dialog.finePage.GetAngle());
            }
        }
    }
    EndCommand();
}
