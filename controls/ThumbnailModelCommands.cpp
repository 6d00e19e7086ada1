// CThumbnailModel: the file commands of the thumbnail context menu and the files dropped into the folder.
#include "controls/ThumbnailModel.h"

#include "common/Files.h"
#include "common/Paths.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "controls/ImageFileCommands.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageFormat.h"
#include "platform/window/Application.h"
#include "services/ControlTextTable.h"

namespace {

// Runs the menu and drop commands on files and then brings the list in line with the disk. Chosen
// indices are turned into paths, and the paths go to the file helpers. A command that rewrites a
// file has its thumbnail remade by path, a deletion drops the items whose files are gone, and
// dropped files are copied or moved first and listed afterwards under their names in this folder.
// Failures are gathered during a loop and shown in one message at its end.
constexpr char kSeparator[] = "\n";
// A failure message names at most this many files.
constexpr std::size_t kMaxNamedFiles = 10;

std::string Text(const char* key) {
    return CControlTextTable::GetInstance(true)->GetText(key);
}

// A blank line separates the heading from the paths, one path to a line. With 12 failures the
// first 10 paths appear and the closing text stands for the other two.
void ShowFailures(const char* headingKey, const std::vector<std::string>& failed) {
    std::string message = Text(headingKey) + kSeparator;
    for (std::size_t i = 0; i < failed.size(); ++i) {
        if (i == kMaxNamedFiles) {
            message += kSeparator + Text("ThumbView.MoreFiles");
            break;
        }
        message += kSeparator + failed[i];
    }
    ShowMessage(message);
}

// The main window disabled for the length of a shell operation, then enabled and brought to the front.
class MainWindowPause {
public:
    MainWindowPause() : window(AfxGetMainWnd()) {
        if (window)
            window->EnableWindow(FALSE);
    }
    ~MainWindowPause() {
        // The window may have been destroyed since the constructor ran, so its handle is tested
        // again.
        if (window && IsWindow(window->m_hWnd)) {
            window->EnableWindow(TRUE);
            window->SetForegroundWindow();
        }
    }
    // A copy would enable the window on its own destruction, perhaps while the operation still
    // runs.
    MainWindowPause(const MainWindowPause&) = delete;
    MainWindowPause& operator=(const MainWindowPause&) = delete;
    CWnd* Window() const { return window; }

private:
    // Null without a main window: both steps are then skipped and Window gives null.
    CWnd* window;
};

}  // namespace

// Files are handled one by one, so a failure does not stop the rest. Success is silent here,
// unlike in ProcessFiles.
void CThumbnailModel::ApplyFileCommand(const std::vector<int>& indices, int code, int) {
    if (indices.empty())
        return;
    std::vector<std::string> failed;
    for (int index : indices) {
        if (index < 0 || index >= GetCount())
            continue;
        // The path is held as a copy and the thumbnail is looked up by it afterwards, so that step
        // does not rely on the index still naming the same item.
        const std::string path = GetPath(index);
        if (ApplyImageFileCommand(path, code, 0))
            RegenerateThumbnailOf(path);
        else
            failed.push_back(path);
    }
    if (!failed.empty())
        ShowFailures("ThumbView.FileCommandFailed", failed);
}

void CThumbnailModel::ProcessFiles(const std::vector<int>& indices, int flag) {
    if (indices.empty())
        return;
    std::vector<std::string> failed;
    for (int index : indices) {
        if (index < 0 || index >= GetCount())
            continue;
        const std::string path = GetPath(index);
        if (ProcessImageFileInPlace(path, flag))
            RegenerateThumbnailOf(path);
        else
            failed.push_back(path);
    }
    if (failed.empty())
        ShowMessage(Text("ThumbView.AutoRotateDone"));
    else
        ShowFailures("ThumbView.AutoRotateFailed", failed);
}

// The result is what DropVanishedItems reports about the list, not whether the shell call
// succeeded.
bool CThumbnailModel::DeleteToRecycleBin(const std::vector<int>& indices) {
    // All paths are collected before any file goes, because removing items shifts the indices
    // behind them.
    std::vector<std::string> doomed;
    for (int index : indices) {
        if (index >= 0 && index < GetCount())
            doomed.push_back(GetPath(index));
    }
    if (doomed.empty())
        return false;
    CWnd* main = AfxGetMainWnd();
    SetTopmost(main, true);
    if (main)
        main->EnableWindow(FALSE);
    DeleteFilesToRecycleBin(doomed, main);
    // Done while the main window is still disabled, so the user cannot act on items whose files
    // are gone.
    const bool removed = DropVanishedItems();
    if (main && IsWindow(main->m_hWnd))
        main->EnableWindow(TRUE);
    SetTopmost(main, false);
    return removed;
}

// An empty selection or a single index outside the list gives false, where the file commands
// merely skip such an index.
bool CThumbnailModel::AreAllJpegOrType2(const std::vector<int>& indices) const {
    if (indices.empty())
        return false;
    for (int index : indices) {
        if (index < 0 || index >= GetCount())
            return false;
        const std::string extension = GetFileExt(GetPath(index));
        if (!IsJpegExt(extension) && !IsSaveType2Ext(extension))
            return false;
    }
    return true;
}

// Takes the first index alone and decodes its file anew, since the held thumbnail is a reduced
// picture.
void CThumbnailModel::CopyImageToClipboard(const std::vector<int>& indices) {
    if (indices.empty() || indices.front() < 0 || indices.front() >= GetCount())
        return;
    CImageBuffer image;
    if (image.LoadFromFile(GetPath(indices.front()), nullptr, 1))
        image.CopyToClipboard(nullptr);
}

void CThumbnailModel::SetImageAsWallpaper(const std::vector<int>& indices, int style, bool flag) {
    if (indices.empty() || indices.front() < 0 || indices.front() >= GetCount())
        return;
    CImageBuffer image;
    if (image.LoadFromFile(GetPath(indices.front()), nullptr, 1))
        image.SetAsWallpaper(style, flag);
}

// Output and input match in order and number. Only names are joined here; whether the files exist
// is left to AddFiles.
void CThumbnailModel::MapIntoFolder(const std::vector<std::string>& paths, const std::string& folderPath,
                                    std::vector<std::string>& out) {
    out.clear();
    out.reserve(paths.size());
    for (const std::string& path : paths)
        out.push_back(JoinPath(folderPath, GetFileNamePart(path)));
}

void CThumbnailModel::CopyFilesHere(const std::vector<std::string>& sources) {
    const std::string target = GetFolderPath();
    if (target.empty() || sources.empty())
        return;
    // Lives to the end of the function, so the main window stays disabled during AddFiles too.
    MainWindowPause pause;
    CopyFilesTo(sources, target, pause.Window());
    std::vector<std::string> placed;
    MapIntoFolder(sources, target, placed);
    // AddFiles lists only paths that exist, so a copy that did not arrive adds no item. An item
    // already listed has its thumbnail remade, which covers a copy that replaced its file.
    AddFiles(placed);
}

void CThumbnailModel::MoveFilesHere(const std::vector<std::string>& sources) {
    const std::string target = GetFolderPath();
    if (target.empty() || sources.empty())
        return;
    MainWindowPause pause;
    MoveFilesTo(sources, target, pause.Window());
    std::vector<std::string> placed;
    MapIntoFolder(sources, target, placed);
    AddFiles(placed);
}
