// The main-window stand-in, the file-list row removal and the button pictures of the batch tool windows.
#include "batch/BatchProcessWindows.h"

#include <algorithm>

#include <QImage>

#include "batch/BatchProgressDlg.h"
#include "common/Paths.h"
#include "controls/ControlBitmaps.h"
#include "controls/FileListCtrl.h"
#include "platform/draw/Gdi.h"
#include "platform/window/Application.h"

CMainWindowStandIn::CMainWindowStandIn(CWnd* standIn) {
    // A nested stand-in keeps `window` null, so its destructor leaves the outer one's work alone.
    CWinApp* app = AfxGetApp();
    if (!app || !standIn || app->m_pMainWnd == standIn)
        return;
    window = standIn;
    mainWindow = app->m_pMainWnd;
    if (mainWindow && IsWindow(mainWindow) && mainWindow->IsWindowEnabled()) {
        mainWindow->EnableWindow(FALSE);
        disabled = true;
    }
    app->m_pMainWnd = window;
}

CMainWindowStandIn::~CMainWindowStandIn() {
    CWinApp* app = AfxGetApp();
    if (!app || !window || app->m_pMainWnd != window)
        return;
    app->m_pMainWnd = mainWindow;
    if (disabled && IsWindow(mainWindow))
        mainWindow->EnableWindow(TRUE);
}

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
    if (question.DoModal() != 1)
        return OverwriteAnswer::Stop;
    if (question.answerYes)
        return question.applyToAll ? OverwriteAnswer::ReplaceAll : OverwriteAnswer::Replace;
    return question.applyToAll ? OverwriteAnswer::SkipAll : OverwriteAnswer::Skip;
}

namespace {

bool IsRegistered(UINT id) {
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
        if (!image.isNull())
            RegisterBitmapResource(kToolFolderBitmap, image);
    }
}
