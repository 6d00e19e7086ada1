// The in-place image file commands over the image service's file turns; the question before a JPEG loses its
// partial edge blocks.
#include "controls/ImageFileCommands.h"

#include "common/Paths.h"
#include "common/Text.h"
#include "imaging/ImageFileTurn.h"
#include "platform/window/MessageBox.h"
#include "services/ControlTextTable.h"

namespace {

std::string Text(const char* key) {
    return CControlTextTable::GetInstance(true)->GetText(key);
}

// Trimming or leaving the file: re-encoding instead would lose a little everywhere, which the user cannot see
// coming, while the trim loses a known strip at the edge.
bool AskTrimEdge(const std::string& path) {
    const std::vector<MessageBoxButton> buttons = {
        {IDYES, Text("ThumbView.TrimEdge")},
        {IDCANCEL, GetStandardButtonTexts().cancel},
    };
    const std::string question = FormatString(Text("ThumbView.AskTrimEdge"), GetFileNamePart(path));
    return MessageBoxWithButtons(nullptr, question, "", MB_ICONQUESTION, buttons, 0, IDCANCEL) == IDYES;
}

bool Turn(const std::string& path, imaging::FileTurn turn) {
    imaging::FileTurnResult result = imaging::TurnImageFile(path, turn, false);
    if (result == imaging::FileTurnResult::NeedsTrim) {
        if (!AskTrimEdge(path))
            return true;  // declined: the file stays as it was, which is no failure
        result = imaging::TurnImageFile(path, turn, true);
    }
    return result == imaging::FileTurnResult::Done;
}

}  // namespace

bool ApplyImageFileCommand(const std::string& path, int code, int) {
    switch (code) {
        case kRotateLeftCode:
            return Turn(path, imaging::FileTurn::RotateLeft);
        case kRotate180Code:
            return Turn(path, imaging::FileTurn::Rotate180);
        case kRotateRightCode:
            return Turn(path, imaging::FileTurn::RotateRight);
        case kFlipHorizontalCode:
            return Turn(path, imaging::FileTurn::FlipA);
        case kFlipVerticalCode:
            return Turn(path, imaging::FileTurn::FlipB);
        default:
            return false;
    }
}

bool ProcessImageFileInPlace(const std::string& path, int) {
    return Turn(path, imaging::FileTurn::Upright);
}
