// CEditorPage: the colour pick of the info bar's mode. A click on the picture balances the picture to the
// picked colour; the page shows the result and keeps it, lets the user pick again or leaves it.
#include "editor/EditorPage.h"

#include "common/TranslationTable.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"

void CEditorPage::OnPickPoint() {
    CPoint point;
    COLORREF colour = RGB(0, 0, 0);
    if (view.GetPointerPosition(point) && view.GetColorAt(point.x, point.y, colour)) {
        CImageBuffer saved, work;
        bool previewed = false;
        {
            CWaitCursor wait;
            if (saved.CopyFrom(view.GetImage()) && work.CopyFrom(saved) && work.ApplyPickedColor(colour)) {
                view.SetImage(work);
                previewed = true;
            }
        }
        if (previewed) {
            const std::string question = CTranslationTable::GetInstance(true)->GetText("Editor.Pick.Keep");
            const int answer = AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
            {
                // The preview never outlives the question: the picture is back before the answer counts.
                CWaitCursor wait;
                view.SetImage(saved);
                saved.Clear();
            }
            if (answer == IDYES) {
                view.CommitPickedColor(colour, std::move(work));
                SelectToolPanel(-1);
            } else if (answer == IDCANCEL) {
                SelectToolPanel(-1);
            }
        }
    }
    EndCommand();
}
