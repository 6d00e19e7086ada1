// The file operations' questions as message boxes.
#include "common/FileQuestions.h"

#include "common/Files.h"

#include "platform/window/MessageBox.h"
#include "services/ControlTextTable.h"

#include <string>
#include <vector>

namespace {

// Puts the file operations' questions on screen and turns the button pressed into the answer they
// expect. InstallFileQuestionHandler fills the shared text table first and then registers Ask, so
// the texts are there before a question can come. Ask reads them back by key for every box, adds
// the paths below the question and maps the result. The constant shares a switch with IDYES and
// IDNO, so its value must differ from theirs.
constexpr int kYesToAll = 100;

std::string Text(const char* key) {
    return CControlTextTable::GetInstance(true)->GetText(key);
}

// The question followed by the paths, at most ten of them.
std::string WithPaths(const std::string& question, const std::vector<std::string>& paths) {
    std::string text = question;
    // This newline and the one before each path leave an empty line between the question and the
    // list.
    if (!paths.empty())
        text += "\n";
    for (size_t i = 0; i < paths.size() && i < 10; ++i)
        text += "\n" + paths[i];
    // Eleven paths show ten and the dots; exactly ten show no dots.
    if (paths.size() > 10)
        text += "\n...";
    return text;
}

FileAnswer Ask(FileQuestion question, CWnd* owner, const std::vector<std::string>& paths) {
    if (question == FileQuestion::ConfirmTrash) {
        const int result = MessageBoxWithButtons(
            owner, WithPaths(Text("FileOp.ConfirmTrash"), paths), Text("FileOp.TrashTitle"), MB_ICONQUESTION,
            {{IDYES, Text("FileOp.Yes")}, {IDNO, Text("FileOp.No")}}, 0, IDNO);
        // Anything but IDYES counts as No, so only an explicit Yes lets the trashing go ahead.
        return result == IDYES ? FileAnswer::Yes : FileAnswer::No;
    }
    const int result = MessageBoxWithButtons(owner, WithPaths(Text("FileOp.ConfirmReplace"), paths),
                                             Text("FileOp.ReplaceTitle"), MB_ICONWARNING,
                                             {{IDYES, Text("FileOp.Yes")},
                                              {kYesToAll, Text("FileOp.YesToAll")},
                                              {IDNO, Text("FileOp.No")},
                                              {IDCANCEL, Text("FileOp.Cancel")}},
                                             2, IDCANCEL);
    switch (result) {
        case IDYES:
            return FileAnswer::Yes;
        case kYesToAll:
            return FileAnswer::YesToAll;
        case IDNO:
            return FileAnswer::No;
        // IDCANCEL and any unexpected result end here, which stops the whole copy or move.
        default:
            return FileAnswer::Cancel;
    }
}

}  // namespace

void InstallFileQuestionHandler() {
    CControlTextTable* texts = CControlTextTable::GetInstance(true);
    texts->SetDefaultText("FileOp.TrashTitle", "Move to Trash");
    texts->SetDefaultText("FileOp.ConfirmTrash", "Do you want to move these items to the trash?");
    texts->SetDefaultText("FileOp.ReplaceTitle", "Replace File");
    texts->SetDefaultText("FileOp.ConfirmReplace", "This file already exists. Do you want to replace it?");
    texts->SetDefaultText("FileOp.Yes", "&Yes");
    texts->SetDefaultText("FileOp.YesToAll", "Yes to &All");
    texts->SetDefaultText("FileOp.No", "&No");
    texts->SetDefaultText("FileOp.Cancel", "Cancel");
    SetFileQuestionHandler(Ask);
}
