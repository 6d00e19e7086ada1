// CEditorPage: the rotate command. The rotation dialog opens on its fine page; after OK the page that was
// showing decides: the free page's angle, fill mode and size choice, or the fine page's angle. A turn the
// view cannot make (a grown picture beyond the size limit, too little memory) is refused with a message.
#include "editor/EditorPage.h"
#include "editor/EditorText.h"

#include <algorithm>

#include "common/Text.h"
#include "editor/RotationDlg.h"
#include "imaging/ImageLimits.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"

void CEditorPage::OnRotate() {
    CPoint at;
    GetDialogPosition(at, false);
    {
        CRotationDlg dialog(&view, at.x, at.y, nullptr);
        if (dialog.DoModal() == IDOK) {
            bool turned = true;
            // The full-size turn runs here under a wait cursor (CImageView::RotatePicture does the work).
            if (dialog.GetCurrentPage() == CRotationDlg::kFreePage) {
                CFreeRotateDlg& page = dialog.freePage;
                if (page.HasWork()) {
                    CWaitCursor wait;
                    turned = view.RotateFree(page.angle, page.fillMode, page.keepSize != 0);
                }
            } else if (dialog.finePage.HasEffect()) {
                CWaitCursor wait;
                turned = view.RotateFine(dialog.finePage.GetAngle());
            }
            if (!turned && view.HasImage()) {
                const ImageSizeLimit limit = GetImageSizeLimit();
                AfxMessageBox(
                    FormatString(Text("Editor.Rotation.Refused"), std::min(limit.maxWidth, limit.maxHeight),
                                 int(limit.maxPixels / 1'000'000)),
                    MB_OK | MB_ICONWARNING);
            }
        }
    }
    EndCommand();
}
