// What the batch tool windows share besides the worker of two of them and the main-window stand-in
// (controls/ToolWindow.h): removing rows of their file lists, the overwrite question of their runs, and the
// pictures of their help and open-folder buttons.
#pragma once

#include <string>
#include <vector>

#include "controls/ControlBitmaps.h"
#include "controls/ToolWindow.h"
#include "platform/window/Wnd.h"

class CListCtrl;

// Deletes the selected rows of a file list and the paths they show (row i shows `files[i]`).
void DeleteSelectedFileRows(CListCtrl& list, std::vector<std::string>& files);

// The bitmap resources of the two skin buttons, registered on first use unless the program has them.
inline constexpr UINT kToolHelpBitmap = ControlBitmaps::kHelpButton;
inline constexpr UINT kToolFolderBitmap = 183;
void RegisterBatchToolBitmaps();

// The answers of the overwrite question (CMessageDlg), as a run keeps them.
enum class OverwriteAnswer { Stop = 0, Replace = 1, Skip = 2, ReplaceAll = 3, SkipAll = 4 };
// Asks on the user-interface thread whether the existing output `name` is replaced; Cancel, Escape and the
// close box stop the batch.
OverwriteAnswer AskOverwrite(const std::string& name, CWnd* parent);

// A run's overwrite rule: what the question answered for all files, or nothing yet.
class COverwriteRule {
public:
    // Whether the output may be written: asks through `ask` unless an answer for all is kept. Sets
    // `stop` when the question said to stop the batch.
    template <class Ask>
    bool MayReplace(Ask ask, bool& stop) {
        stop = false;
        if (forAll != OverwriteAnswer::Stop)
            return forAll == OverwriteAnswer::ReplaceAll;
        const OverwriteAnswer answer = ask();
        if (answer == OverwriteAnswer::ReplaceAll || answer == OverwriteAnswer::SkipAll)
            forAll = answer;
        stop = answer == OverwriteAnswer::Stop;
        return answer == OverwriteAnswer::Replace || answer == OverwriteAnswer::ReplaceAll;
    }

private:
    OverwriteAnswer forAll = OverwriteAnswer::Stop;  // Stop: no answer for all yet
};
