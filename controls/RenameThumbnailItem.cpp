// RenameThumbnailItem: the rename dialog for one item of a thumbnail model.
#include "controls/RenameDlg.h"

#include "common/WindowText.h"
#include "controls/ThumbnailModel.h"
#include "services/ControlTextTable.h"

// Checks the index, builds the dialog from the item's path, explains and stops when the dialog
// found no usable file there, and hands the new path to the model only after OK.
void RenameThumbnailItem(CThumbnailModel& model, int index) {
    if (index < 0 || index >= model.GetCount())
        return;
    CRenameDlg dlg(model.GetPath(index), nullptr);
    if (!dlg.IsFileOk()) {
        CControlTextTable* texts = CControlTextTable::GetInstance(true);
        texts->SetDefaultText("Rename.NotAFile", "This item is not a file that can be read.");
        ShowMessage(texts->GetText("Rename.NotAFile") + "\n\n" + model.GetPath(index));
        return;
    }
    if (dlg.DoModal() == IDOK)
        model.RenameItem(index, dlg.GetNewPath());
}
