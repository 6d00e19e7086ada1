// The pages and tool windows of this build.
#include "shell/CommandAvailability.h"

#include "common/PageNames.h"
#include "shell/MainDlg.h"

namespace {

// Being listed here only marks a name as a page; whether it is available depends on the main
// window holding that page.
const char* const kPageCommands[] = {ViewerPageName,     EditorPageName,  BatchEditorPageName,
                                     PageLayoutPageName, CombinePageName, GifMakerPageName,
                                     PrintPageName};

struct ToolWindow {
    const char* command;
    bool built;
};
constexpr ToolWindow kToolWindows[] = {
    {BatchProcessName, true}, {ScreenCaptureName, true}, {ColorPickerName, true},
    {BatchConvertName, true}, {BatchRenameName, true},  {PaperPrintName, true},
};

}  // namespace

bool IsCommandAvailable(const CMainDlg* main, const std::string& command) {
    // A page name is settled inside this loop, so a null `main` makes it unavailable and the
    // tables below are not reached.
    for (const char* page : kPageCommands) {
        if (command == page)
            return main && main->FindPage(command);
    }
    for (const ToolWindow& tool : kToolWindows) {
        if (command == tool.command)
            return tool.built;
    }
    // A name in neither table counts as available, so a new page or tool window left out of both
    // is enabled regardless of its state.
    return true;
}
