// The tab pages of the program, in tab order. A page joins this list when it is built.
#include "shell/MainDlg.h"

std::vector<TabPageSlot> ProgramTabPages() {
    std::vector<TabPageSlot> tabSlots;
    return tabSlots;
}
