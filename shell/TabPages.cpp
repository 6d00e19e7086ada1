// The tab pages of the program, in tab order. A page joins this list when it is built.
#include "shell/MainDlg.h"

#include "batch/BatchEditorPage.h"
#include "common/PageNames.h"
#include "editor/EditorPage.h"
// The GIF maker page (tab 7).
#include "gif/GifMakerPage.h"
#include "layout/CombinePage.h"
#include "layout/PageLayoutPage.h"
// The print page (tab 8).
#include "layout/PrintPage.h"
#include "shell/FullScreenDlg.h"
#include "shell/HomePage.h"
#include "shell/ViewerPage.h"

namespace {

// Makes `pageName` the current page of the main window `mainWindow`.
void SelectPageOf(CWnd* mainWindow, const std::string& pageName) {
    if (auto* main = dynamic_cast<CMainDlg*>(mainWindow); main && main->GetCurrentPage() != pageName)
        main->SelectPage(pageName);
}

std::unique_ptr<CDialog> MakeEditorPage() {
    EditorShellFunctions functions;
    functions.selectPage = SelectPageOf;
    functions.showFullScreen = ShowImageFullScreen;
    SetEditorShellFunctions(std::move(functions));
    return std::unique_ptr<CDialog>(new CEditorPage(nullptr));
}

std::unique_ptr<CDialog> MakeBatchEditorPage() {
    BatchShellFunctions functions;
    functions.showFullScreen = ShowImageFullScreen;
    SetBatchShellFunctions(std::move(functions));
    return std::unique_ptr<CDialog>(new CBatchEditorPage(nullptr));
}

// The combine page (tab 6).
std::unique_ptr<CDialog> MakeCombinePage() {
    CombineShellFunctions functions;
    functions.showFullScreen = ShowImageFullScreen;
    SetCombineShellFunctions(std::move(functions));
    return std::unique_ptr<CDialog>(new CCombinePage(nullptr));
}

// The page-layout page (tab 5).
std::unique_ptr<CDialog> MakePageLayoutPage() {
    PageLayoutShellFunctions functions;
    functions.showFullScreen = ShowImageFullScreen;
    SetPageLayoutShellFunctions(std::move(functions));
    return std::unique_ptr<CDialog>(new CPageLayoutPage(nullptr));
}

// The print page (tab 8).
std::unique_ptr<CDialog> MakePrintPage() {
    PrintShellFunctions functions;
    functions.selectPage = SelectPageOf;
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
    // The page-layout page (tab 5).
    tabSlots.push_back({PageLayoutPageName, "Shell.Tab.layout", "tab-layout.png", IDD_PAGE_LAYOUT, 4,
                        MakePageLayoutPage});
    // The combine page (tab 6).
    tabSlots.push_back({CombinePageName, "Shell.Tab.combine", "tab-combine.png", IDD_COMBINE, 5, MakeCombinePage});
    // The GIF maker page (tab 7).
    tabSlots.push_back({GifMakerPageName, "Shell.Tab.gif", "tab-gif.png", IDD_GIF_MAKER, 6,
                        [] { return std::unique_ptr<CDialog>(new CGifMakerPage(nullptr)); }});
    // The print page (tab 8).
    tabSlots.push_back({PrintPageName, "Shell.Tab.print", "tab-print.png", IDD_PRINT, 7, MakePrintPage});
    return tabSlots;
}
