// CEditorPage: the property dialog of the selected object by its kind, and new text objects.
#include "editor/EditorPage.h"

#include <memory>

#include "editor/CropDlg.h"
#include "editor/ObjectDefaults.h"
#include "editor/RichTextDlg.h"
#include "editor/ShapeObjectDlg.h"
#include "editor/ShapeTextDlg.h"
#include "editor/SymbolObjectDlg.h"
#include "editor/TextShapeLibrary.h"
#include "editor/TextObjectDlg.h"
#include "editor/EditorText.h"
#include "platform/window/Input.h"
#include "common/WindowText.h"
#include "platform/window/MessageBox.h"

namespace {

// The kinds with a property dialog: where it opens (below the page, or at the tool tabs) and how it is made.
// Kinds 6 and 7 have none.
struct ObjectDialogRow {
    int kind;
    bool belowPage;
    std::unique_ptr<CObjectDialog> (*make)(const std::string& record, CImageView* view, int x, int y);
};

template <class Dialog>
std::unique_ptr<CObjectDialog> Make(const std::string& record, CImageView* view, int x, int y) {
    return std::make_unique<Dialog>(record, view, x, y, nullptr);
}

constexpr ObjectDialogRow kObjectDialogs[] = {
    {ObjectKind::kText, true, &Make<CTextObjectDlg>},
    {ObjectKind::kShape, false, &Make<CShapeObjectDlg>},
    {ObjectKind::kRichText, true, &Make<CRichTextDlg>},
    // ---- Shape texts and symbols
    {ObjectKind::kShapeText, true, &Make<CShapeTextDlg>},
    {ObjectKind::kSymbol, true, &Make<CSymbolObjectDlg>},
    // ---- Picture objects
    {ObjectKind::kPicture, false, &Make<CCropDlg>},
};

const ObjectDialogRow* FindObjectDialog(int kind) {
    for (const ObjectDialogRow& row : kObjectDialogs)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

}  // namespace

void CEditorPage::PassObjectDefaults() {
    std::string record;
    GetDefaultStyleText(record, 0);
    view.SetDefaultStyleText(record);
}

bool CEditorPage::HasObjectDialog(int kind) {
    return FindObjectDialog(kind) != nullptr;
}

void CEditorPage::OnObjectProperties() {
    const ObjectDialogRow* row =
        view.HasSelectedObject() ? FindObjectDialog(view.GetSelectedObjectKind()) : nullptr;
    if (row) {
        std::unique_ptr<CObjectDialog> dialog;
        {
            std::string record;
            view.GetSelectedObject(record, row->kind);
            CPoint at;
            GetDialogPosition(at, row->belowPage);
            dialog = row->make(record, &view, at.x, at.y);
        }
        // The dialog has put the object back as it was when its window went; only this commit changes it.
        if (dialog->DoModal() == IDOK) {
            PassObjectDefaults();
            if (dialog->IsChanged()) {
                CWaitCursor wait;
                view.SetSelectedObjectRecord(dialog->BuildRecord());
            }
        }
    }
    EndCommand();
}

void CEditorPage::OnNewTextObject() {
    if (view.mode != 5)
        view.ClearSelection(true);
    CPoint at;
    GetDialogPosition(at, true);
    CTextObjectDlg dialog("", &view, at.x, at.y);
    // The object shows while the dialog runs; it joins the document only on OK.
    view.BeginNewTextObject(dialog.BuildRecord());
    if (dialog.DoModal() == IDOK) {
        PassObjectDefaults();
        CWaitCursor wait;
        view.CommitNewObject(dialog.BuildRecord());
    } else {
        view.CancelNewObject();
    }
    EndCommand();
}

// ---- Shape texts and symbols

void CEditorPage::OnNewShapeText() {
    {
        CWaitCursor wait;
        if (CTextShapeLibrary::GetInstance(true)->GetCount() == 0) {
            ShowMessage(Text("Editor.ShapeText.NoShapes"));
            return;
        }
    }
    if (view.mode != 5)
        view.ClearSelection(true);
    CPoint at;
    GetDialogPosition(at, true);
    CShapeTextDlg dialog("", &view, at.x, at.y);
    view.BeginNewShapeText(dialog.BuildRecord());
    if (dialog.DoModal() == IDOK) {
        CWaitCursor wait;
        view.CommitNewObject(dialog.BuildRecord());
    } else {
        view.CancelNewObject();
    }
    EndCommand();
}

void CEditorPage::OnAddSymbol() {
    if (view.mode != 5)
        view.ClearSelection(true);
    CPoint at;
    GetDialogPosition(at, true);
    CSymbolObjectDlg dialog("", &view, at.x, at.y);
    view.BeginNewSymbol(dialog.BuildRecord());
    if (dialog.DoModal() == IDOK) {
        CWaitCursor wait;
        view.CommitNewSymbol(dialog.BuildRecord());
    } else {
        view.CancelNewObject();
    }
    EndCommand();
}
