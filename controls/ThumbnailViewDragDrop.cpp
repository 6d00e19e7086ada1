// CThumbnailView: files dragged out to other programs and views, files dropped in from them, and plain file
// drops handed to the owner page.
#include "controls/ThumbnailView.h"

#include "common/Files.h"
#include "common/Paths.h"
#include "platform/system/Clock.h"
#include "platform/system/GlobalMemory.h"
#include "services/Trace.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char kDragIdFormatName[] = "OrvenlyThumbnailDragId";

// The shell's file list: the 20-byte header, every path with its zero, one more zero.
HGLOBAL MakeFileListBlock(const std::vector<std::string>& paths) {
    // For two paths of 8 characters this comes to 20 + 1 + 9 + 9 = 39 bytes: the header, the
    // closing zero, and each path with its own zero.
    std::size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& path : paths)
        size += path.size() + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, size);
    if (!block)
        return nullptr;
    auto* bytes = static_cast<char*>(GlobalLock(block));
    if (!bytes) {
        GlobalFree(block);
        return nullptr;
    }
    DROPFILES header;
    header.pFiles = sizeof(DROPFILES);
    header.pt = POINT{0, 0};
    header.fNC = FALSE;
    // Paths are copied as single-byte text, so a reader must not take them for UTF-16.
    header.fWide = FALSE;
    std::memcpy(bytes, &header, sizeof(header));
    char* at = bytes + sizeof(DROPFILES);
    for (const std::string& path : paths) {
        std::memcpy(at, path.data(), path.size());
        // The skipped byte is already zero from GMEM_ZEROINIT and ends the path; the last byte of
        // the block closes the list the same way.
        at += path.size() + 1;
    }
    GlobalUnlock(block);
    return block;
}

HGLOBAL MakeDragIdBlock(int id) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, 4);
    if (!block)
        return nullptr;
    void* bytes = GlobalLock(block);
    if (!bytes) {
        GlobalFree(block);
        return nullptr;
    }
    // A fixed 32-bit value keeps the block at the four bytes that AcceptsDrop reads back.
    const std::int32_t value = id;
    std::memcpy(bytes, &value, 4);
    GlobalUnlock(block);
    return block;
}

}  // namespace

UINT CThumbnailView::GetDragIdFormat() {
    // Registering the same name gives the same format number in every process of the session, so
    // one static lookup is enough.
    static const UINT format = RegisterClipboardFormat(kDragIdFormatName);
    return format;
}

// The first call settles the permissions; later calls change nothing, even with other arguments.
// Without a window only the flags are stored.
void CThumbnailView::EnableOleDragDrop(bool copy, bool move) {
    if (oleEnabled)
        return;
    allowCopy = copy;
    allowMove = move;
    oleEnabled = true;
    if (m_hWnd) {
        dropTarget.Register(this, this);
        // Plain WM_DROPFILES delivery is turned off, so drops arrive through the OLE target
        // instead of OnDropFiles.
        DragAcceptFiles(FALSE);
    }
}

// Decides for the whole drop, both while hovering and again at the drop itself.
bool CThumbnailView::AcceptsDrop(COleDataObject* data) const {
    if (!data || !model)
        return false;
    if (data->IsDataAvailable(static_cast<CLIPFORMAT>(GetDragIdFormat()))) {
        const auto bytes = data->GetData(static_cast<CLIPFORMAT>(GetDragIdFormat()));
        if (bytes && bytes->size() >= 4) {
            std::int32_t id = 0;
            std::memcpy(&id, bytes->constData(), 4);
            // The id matches when the drag began in this very view, which must not receive its own
            // files. Another view holds a different id and goes on to the file checks.
            if (id == dragId)
                return false;
        }
    }
    const std::string folder = model->GetFolderPath();
    if (folder.empty())
        return false;
    if (!data->IsDataAvailable(CF_HDROP))
        return false;
    // One unsuitable name refuses the entire drop: an empty or missing file, an unsupported type,
    // or a file that already lies in this folder.
    for (const std::string& name : data->GetFiles()) {
        if (name.empty() || !FileExists(name) || !IsSupportedImageFile(name) ||
            PathEquals(GetFolderPart(name), folder))
            return false;
    }
    return true;
}

DROPEFFECT CThumbnailView::OnDragOver(COleDataObject* data, DWORD keyState, CPoint) {
    if (!AcceptsDrop(data))
        return DROPEFFECT_NONE;
    // The mask removes the mouse button bits, which are set during a drag. No key or Shift alone
    // moves, Ctrl alone copies, and combinations such as Ctrl+Shift are refused.
    const DWORD keys = keyState & (MK_SHIFT | MK_CONTROL | MK_ALT);
    if (keys == 0 || keys == MK_SHIFT)
        return DROPEFFECT_MOVE;
    if (keys == MK_CONTROL)
        return DROPEFFECT_COPY;
    return DROPEFFECT_NONE;
}

bool CThumbnailView::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint) {
    if (!data || !data->IsDataAvailable(CF_HDROP))
        return false;
    const std::vector<std::string> names = data->GetFiles();
    if ((effect != DROPEFFECT_COPY && effect != DROPEFFECT_MOVE) || names.empty())
        return true;
    // The drop may not be what the last drag-over saw: the same rules hold here.
    if (!AcceptsDrop(data))
        return false;
    if (effect == DROPEFFECT_COPY)
        model->CopyFilesHere(names);
    else
        model->MoveFilesHere(names);
    // The selection is rebuilt from the dropped files' paths in this folder, since positions may
    // differ after the transfer. Files the model does not list are skipped, and a single-select
    // view stops at the first one found.
    ClearSelection();
    const std::string folder = model->GetFolderPath();
    if (!folder.empty()) {
        std::vector<std::string> placed;
        CThumbnailModel::MapIntoFolder(names, folder, placed);
        for (const std::string& path : placed) {
            const int index = model->FindPath(path);
            if (index == -1)
                continue;
            AddToSelection(index);
            if (singleSelect)
                break;
        }
    }
    if (!selection.empty())
        EnsureVisible(selection.back(), false);
    Redraw();
    Notify(kSelectionChanged);
    return true;
}

// Runs the drag to its end and returns true only when a dragged item has since disappeared from
// disk and the model was told to drop it.
bool CThumbnailView::BeginOleDrag() {
    if (selection.empty() || !model)
        return false;
    std::vector<std::string> paths;
    paths.reserve(selection.size());
    for (int index : selection)
        paths.push_back(model->GetPath(index));
    HGLOBAL files = MakeFileListBlock(paths);
    if (!files)
        return false;
    // The id must be set before DoDragDrop, because this view can be asked to accept its own drag
    // while that call is still running.
    dragId = static_cast<int>(GetTickCount());
    HGLOBAL id = MakeDragIdBlock(dragId);
    if (!id) {
        GlobalFree(files);
        return false;
    }
    TraceText("thumbnail view: drag " + std::to_string(dragId) + " with " + std::to_string(paths.size()) +
              " files");
    DROPEFFECT effect = DROPEFFECT_NONE;
    {
        COleDataSource source;
        // The source owns a block once it is cached. A failure here therefore frees both blocks,
        // while a failure at the next step frees only the id.
        if (!source.CacheGlobalData(CF_HDROP, files)) {
            GlobalFree(files);
            GlobalFree(id);
            return false;
        }
        if (!source.CacheGlobalData(static_cast<CLIPFORMAT>(GetDragIdFormat()), id)) {
            GlobalFree(id);
            return false;
        }
        const DROPEFFECT allowed = (allowMove ? DROPEFFECT_MOVE : 0) | (allowCopy ? DROPEFFECT_COPY : 0);
        effect = source.DoDragDrop(allowed, this);
    }
    // A target that moved the files may report no effect, so a vanished file counts either way.
    if (effect == DROPEFFECT_COPY || effect == DROPEFFECT_MOVE ||
        (IsWindowsNT() && effect == DROPEFFECT_NONE))
        return DropVanishedAfterDrag();
    return false;
}

bool CThumbnailView::DropVanishedAfterDrag() {
    if (!model)
        return false;
    const std::vector<int> dragged = selection;
    for (int index : dragged) {
        // Other code can run during the drag, so an index taken from the selection is checked
        // against the current item count.
        if (index < 0 || index >= ItemCount())
            continue;
        const std::string path = model->GetPath(index);
        // One missing path is enough: the model then drops its vanished items together, and the
        // loop stops because the remaining indices may no longer fit.
        if (!FileExists(path) && !FolderExists(path)) {
            model->DropVanishedItems();
            Notify(kSelectionChanged);
            return true;
        }
    }
    return false;
}

void CThumbnailView::OnDropFiles(HDROP drop) {
    if (fileDropReceiver) {
        const std::vector<std::string> names = DragQueryFiles(drop);
        if (!names.empty())
            fileDropReceiver->AddFiles(this, names);
    }
    // The names are read out first, since this releases the drop handle; it happens with or
    // without a receiver.
    DragFinish(drop);
    CWnd::OnDropFiles(drop);
}
