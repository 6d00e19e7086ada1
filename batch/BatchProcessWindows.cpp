// The file-list row removal and the button pictures of the batch tool windows.
#include "batch/BatchProcessWindows.h"

#include <algorithm>

#include <QImage>

#include "batch/BatchProgressDlg.h"
#include "common/Paths.h"
#include "controls/ControlBitmaps.h"
#include "controls/FileListCtrl.h"
#include "platform/draw/Gdi.h"
#include "platform/window/Application.h"

// Gives the batch windows row removal, an overwrite question and button pictures.
// DeleteSelectedFileRows collects the selection before changing the list, then deletes from the
// highest row down: removing row 3 before row 1 keeps both indices valid in list and vector alike.
// AskOverwrite reduces the dialog's result to one answer, and RegisterBatchToolBitmaps supplies
// only pictures not yet registered.
void DeleteSelectedFileRows(CListCtrl& list, std::vector<std::string>& files) {
    std::vector<int> rows;
    for (int row = ListGetNextSelected(&list, -1); row >= 0; row = ListGetNextSelected(&list, row))
        rows.push_back(row);
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows) {
        ListDeleteItem(&list, row);
        if (row < static_cast<int>(files.size()))
            files.erase(files.begin() + row);
    }
}

OverwriteAnswer AskOverwrite(const std::string& name, CWnd* parent) {
    CMessageDlg question(name, parent);
    // Any result but 1 stops the batch, whatever the dialog's other fields hold.
    if (question.DoModal() != 1)
        return OverwriteAnswer::Stop;
    if (question.answerYes)
        return question.applyToAll ? OverwriteAnswer::ReplaceAll : OverwriteAnswer::Replace;
    return question.applyToAll ? OverwriteAnswer::SkipAll : OverwriteAnswer::Skip;
}

namespace {

bool IsRegistered(UINT id) {
    // Loading into a temporary bitmap shows whether the id is known.
    CBitmap probe;
    return probe.LoadBitmap(id);
}

}  // namespace

void RegisterBatchToolBitmaps() {
    ControlBitmaps::EnsureHelpBitmap();
    if (!IsRegistered(kToolFolderBitmap)) {
        const std::string path =
            JoinPath(JoinPath(ControlBitmaps::DefaultFolder(), "viewer"), "button-183.png");
        QImage image(QString::fromStdString(path));
        // An unreadable picture registers nothing, so the next call tries again.
        if (!image.isNull())
            RegisterBitmapResource(kToolFolderBitmap, image);
    }
}
