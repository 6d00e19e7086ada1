// The tab pages of the program, in tab order. A page joins this list when it is built.
#include "shell/MainDlg.h"

#include "batch/BatchEditorPage.h"
#include "common/PageNames.h"
#include "editor/EditorPage.h"
#include "layout/CombinePage.h"
// The print page (tab 8).
#include "layout/PrintPage.h"
#include "shell/FullScreenDlg.h"
#include "shell/HomePage.h"
#include "shell/ViewerPage.h"

namespace {

std::unique_ptr<CDialog> MakeEditorPage() {
    EditorShellFunctions functions;
    functions.selectPage = [](CWnd* mainWindow, const std::string& pageName) {
        if (auto* main = dynamic_cast<CMainDlg*>(mainWindow); main && main->GetCurrentPage() != pageName)
            main->SelectPage(pageName);
    };
    functions.showFullScreen = [](const CImageBuffer& picture) { ShowImageFullScreen(picture); };
    SetEditorShellFunctions(std::move(functions));
    return std::unique_ptr<CDialog>(new CEditorPage(nullptr));
}

std::unique_ptr<CDialog> MakeBatchEditorPage() {
    BatchShellFunctions functions;
    functions.showFullScreen = [](const CImageBuffer& picture) { ShowImageFullScreen(picture); };
    SetBatchShellFunctions(std::move(functions));
    return std::unique_ptr<CDialog>(new CBatchEditorPage(nullptr));
}

// The combine page (tab 6).
std::unique_ptr<CDialog> MakeCombinePage() {
    CombineShellFunctions functions;
    functions.showFullScreen = [](const CImageBuffer& picture) { ShowImageFullScreen(picture); };
    SetCombineShellFunctions(std::move(functions));
    return std::unique_ptr<CDialog>(new CCombinePage(nullptr));
}

// The print page (tab 8).
std::unique_ptr<CDialog> MakePrintPage() {
    PrintShellFunctions functions;
    functions.selectPage = [](CWnd* mainWindow, const std::string& pageName) {
        if (auto* main = dynamic_cast<CMainDlg*>(mainWindow); main && main->GetCurrentPage() != pageName)
            main->SelectPage(pageName);
    };
    functions.openRegionalWebPage = [] { OpenRegionalWebPage(); };
    SetPrintShellFunctions(std::move(functions));
    return std::unique_ptr<CDialog>(new CPrintPage(nullptr));
}

}  // namespace

std::vector<TabPageSlot> ProgramTabPages() {
    std::vector<TabPageSlot> tabSlots;
    tabSlots.push_back({HomePageName, "Shell.Tab.home", "tab-home.png", IDD_HOME, 0,
                        [] { return std::unique_ptr<CDialog>(new CHomePage(nullptr)); }});
    tabSlots.push_back({ViewerPageName, "Shell.Tab.viewer", "tab-viewer.png", IDD_VIEWER, 2,
                        [] { return std::unique_ptr<CDialog>(new CViewerPage(nullptr)); }});
    tabSlots.push_back({EditorPageName, "Shell.Tab.editor", "tab-editor.png", IDD_EDITOR, 1, MakeEditorPage});
    tabSlots.push_back({BatchEditorPageName, "Shell.Tab.batch", "tab-batch.png", IDD_BATCH_EDITOR, 3,
                        MakeBatchEditorPage});
    // The combine page (tab 6).
    tabSlots.push_back({CombinePageName, "Shell.Tab.combine", "tab-combine.png", IDD_COMBINE, 5, MakeCombinePage});
    // The print page (tab 8).
    tabSlots.push_back({PrintPageName, "Shell.Tab.print", "tab-print.png", IDD_PRINT, 7, MakePrintPage});
    return tabSlots;
}
