// The tab pages of the program, in tab order. A page joins this list when it is built.
#include "shell/MainDlg.h"

#include "common/PageNames.h"
#include "shell/HomePage.h"
#include "shell/ViewerPage.h"

std::vector<TabPageSlot> ProgramTabPages() {
    std::vector<TabPageSlot> tabSlots;
    tabSlots.push_back({HomePageName, "Shell.Tab.home", "tab-home.png", IDD_HOME, 0,
                        [] { return std::unique_ptr<CDialog>(new CHomePage(nullptr)); }});
    tabSlots.push_back({ViewerPageName, "Shell.Tab.viewer", "tab-viewer.png", IDD_VIEWER, 2,
                        [] { return std::unique_ptr<CDialog>(new CViewerPage(nullptr)); }});
    return tabSlots;
}
