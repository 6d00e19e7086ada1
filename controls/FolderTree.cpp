// CFolderTreeCtrl: filling, selection by path, folder commands and drops.
#include "controls/FolderTree.h"

#include "common/FileErrors.h"
#include "common/Files.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/WindowText.h"
#include "controls/PopupMenuBuilder.h"
#include "controls/ThumbnailModel.h"
#include "platform/system/FileSystem.h"
#include "platform/system/FolderScan.h"
#include "platform/window/Application.h"
#include "platform/window/Input.h"
#include "services/ControlTextTable.h"
#include "services/FileOperation.h"

#include <algorithm>

namespace {

// Launchers of the desktop are no pictures and no folders.
constexpr char kSkippedExtension[] = "DESKTOP";

// Declared ahead because Text calls it, while the table of keys stands below.
void RegisterDefaultTexts();

// The defaults are registered again at each use, so a text table made after the tree has them too.
std::string Text(const char* key) {
    RegisterDefaultTexts();
    return CControlTextTable::GetInstance(true)->GetText(key);
}

// Text looks up these keys. The root's text does more than label the item: SelectFolder compares
// the first component of a path with it to recognise a display path.
void RegisterDefaultTexts() {
    CControlTextTable* texts = CControlTextTable::GetInstance(true);
    texts->SetDefaultText("FolderTree.NewFolder", "New Folder");
    texts->SetDefaultText("FolderTree.Delete", "Delete");
    texts->SetDefaultText("FolderTree.Rename", "Rename");
    texts->SetDefaultText("FolderTree.Refresh", "Refresh");
    // This is the base of a folder name on disk, used by NewFolderName, while FolderTree.NewFolder
    // above is only the caption of the menu command.
    texts->SetDefaultText("FolderTree.NewFolderName", "New folder");
    texts->SetDefaultText("FolderTree.CannotCreate", "The folder could not be created.");
    texts->SetDefaultText("FolderTree.CannotRename", "The folder could not be renamed.");
    texts->SetDefaultText("FolderTree.Root", "Computer");
    texts->SetDefaultText("FolderTree.Home", "Home");
    texts->SetDefaultText("FolderTree.FileSystem", "File System");
}

// The three folders never shown: the trash and the kernel's two views of itself.
bool IsHiddenFolder(const std::string& path) {
    // Whole paths are compared, so a folder elsewhere that is merely called proc or Trash stays
    // visible.
    return IsSamePath(path, JoinPath(platform::XdgDataHome(), "Trash")) || IsSamePath(path, "/proc") ||
           IsSamePath(path, "/sys");
}

// A folder's modification time changes when an entry directly in it is added, removed or renamed,
// not when something deeper changes. A failed query gives -1, which differs from a real stamp, so
// a folder that vanishes after a fill counts as changed.
std::int64_t FolderStamp(const std::string& path) {
    platform::PathTimes times;
    return platform::GetPathTimes(path, &times) ? times.modification : -1;
}

std::string TrimTrailingSlashes(std::string path) {
    // The size test keeps the file system's root: "/a/b//" becomes "/a/b", but "///" stops at "/"
    // and never becomes empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The names between the slashes of a path (display or file-system), empty ones left out.
std::vector<std::string> SplitComponents(const std::string& path) {
    std::vector<std::string> parts;
    SplitTokens(path, parts, "/");
    return parts;
}

}  // namespace

CFolderTreeCtrl::CFolderTreeCtrl() {
    RegisterDefaultTexts();
}

CFolderTreeCtrl::~CFolderTreeCtrl() = default;

const MessageMap* CFolderTreeCtrl::GetMessageMap() const {
    // The map is built once, at the first call, and is chained to the base tree's map, so messages
    // not listed here go on to CTreeCtrl.
    static const MessageMap map(CTreeCtrl::GetMessageMap(),
                                {
                                    on::ReflectNotify(NM_RCLICK, &CFolderTreeCtrl::OnRightClick),
                                    on::ReflectNotify(NM_CLICK, &CFolderTreeCtrl::OnLeftClick),
                                    on::ReflectNotify(TVN_ITEMEXPANDING, &CFolderTreeCtrl::OnItemExpanding),
                                    on::ReflectNotify(TVN_BEGINLABELEDIT, &CFolderTreeCtrl::OnBeginLabelEdit),
                                    on::ReflectNotify(TVN_ENDLABELEDIT, &CFolderTreeCtrl::OnEndLabelEdit),
                                });
    return &map;
}

// The nodes go last, after the base has finished with the items that carry their addresses. The
// item handles are cleared too, so a later SelectFolder finds no root and returns at once.
void CFolderTreeCtrl::OnDestroy() {
    dropTarget.Revoke();
    CTreeCtrl::OnDestroy();
    rootItem = nullptr;
    newFolderItem = nullptr;
    creatingFolder = false;
    nodes.clear();
}

// ---- Items and nodes -----------------------------------------------------------------------------

CFolderTreeCtrl::Node* CFolderTreeCtrl::NodeOf(HTREEITEM item) const {
    if (!item)
        return nullptr;
    // The item data serves only as a key and is not dereferenced before the map confirms it. The
    // temporary item of a new folder carries 0, so it has no node and gives null here.
    const auto found = nodes.find(reinterpret_cast<const Node*>(GetItemData(item)));
    return found == nodes.end() ? nullptr : found->second.get();
}

const CFolderTreeCtrl::Node* CFolderTreeCtrl::GetNode(HTREEITEM item) const {
    return NodeOf(item);
}

// The result is empty for a null item, for the root and for the temporary new-folder item. Callers
// such as OnDrop rely on that and pass the empty path on to a check that refuses it.
std::string CFolderTreeCtrl::GetItemPath(HTREEITEM item) const {
    const Node* node = NodeOf(item);
    return node ? node->path : std::string();
}

// Adds an item as the last child and takes ownership of its node. The children argument only sets
// the expand mark; the real children are read later by FillChildren.
HTREEITEM CFolderTreeCtrl::InsertNode(HTREEITEM parent, const std::string& text, std::unique_ptr<Node> node,
                                      bool children) {
    TVINSERTSTRUCT insert;
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM;
    // The structure wants a writable character pointer, so the text is copied into a buffer that
    // lives until InsertItem has returned.
    std::string buffer = text;
    insert.item.pszText = buffer.data();
    insert.item.iImage = node->kind == NodeKind::Root ? kRootImage : 0;
    insert.item.iSelectedImage = insert.item.iImage;
    insert.item.cChildren = children ? 1 : 0;
    // The item holds the node's bare address. Moving the unique_ptr into the map below does not
    // change that address, so NodeOf can find the node by it.
    insert.item.lParam = reinterpret_cast<LPARAM>(node.get());
    const HTREEITEM item = InsertItem(&insert);
    // When the insertion fails the node stays in the local unique_ptr and is freed on return, so
    // the map gets no entry without an item.
    if (item)
        nodes.emplace(node.get(), std::move(node));
    return item;
}

// Each item's node goes with its item, so a long session of refreshes keeps no stale nodes.
void CFolderTreeCtrl::ForgetSubtree(HTREEITEM item) {
    // Only nodes are erased here, not items, so the sibling links stay valid during the walk. The
    // item itself is still in the tree afterwards and the caller deletes it.
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child))
        ForgetSubtree(child);
    if (const Node* node = NodeOf(item))
        nodes.erase(node);
}

void CFolderTreeCtrl::DeleteChildren(HTREEITEM item) {
    HTREEITEM child = GetChildItem(item);
    while (child) {
        // The next sibling is read first, since it can't be asked of an item that is already
        // deleted. The nodes must also go before DeleteItem, because they are found through the
        // item's data.
        const HTREEITEM next = GetNextSiblingItem(child);
        ForgetSubtree(child);
        // A refill can remove the temporary item while its name is still being typed. The handle
        // and the flag are reset together, so no later step uses the deleted item.
        if (child == newFolderItem) {
            newFolderItem = nullptr;
            creatingFolder = false;
        }
        DeleteItem(child);
        child = next;
    }
}

void CFolderTreeCtrl::SetChildrenFlag(HTREEITEM item, bool children) {
    TVITEM tv;
    tv.mask = TVIF_HANDLE | TVIF_CHILDREN;
    tv.hItem = item;
    tv.cChildren = children ? 1 : 0;
    SetItem(&tv);
}

bool CFolderTreeCtrl::GetChildrenFlag(HTREEITEM item) const {
    TVITEM tv;
    tv.mask = TVIF_HANDLE | TVIF_CHILDREN;
    tv.hItem = item;
    return GetItem(&tv) && tv.cChildren != 0;
}

void CFolderTreeCtrl::LockRedraw() {
    // Locks are counted: only the first turns painting off and only the last turns it on again.
    // With two nested pairs the depth runs 1, 2, 1, 0, and the tree repaints once, at 0. Each
    // LockRedraw needs its UnlockRedraw on every way out.
    if (redrawLockDepth++ == 0)
        SetRedraw(FALSE);
}

void CFolderTreeCtrl::UnlockRedraw() {
    if (redrawLockDepth > 0 && --redrawLockDepth == 0) {
        SetRedraw(TRUE);
        Invalidate();
    }
}

// ---- Root and filling ----------------------------------------------------------------------------

void CFolderTreeCtrl::InitRoot() {
    InitRoot(false);
}

// Starts from nothing, so it can be called again, for example to switch files on or off. Without a
// window it does nothing, and the setting is not stored either.
void CFolderTreeCtrl::InitRoot(bool withFiles) {
    if (!m_hWnd)
        return;
    includeFiles = withFiles;
    DeleteAllItems();
    nodes.clear();
    auto node = std::make_unique<Node>();
    node->kind = NodeKind::Root;
    // The handle must be stored before the refresh, because FillRoot inserts the places under
    // rootItem. The children mark is set at once so that the root can be expanded.
    rootItem = InsertNode(nullptr, Text("FolderTree.Root"), std::move(node), true);
    RefreshItem(rootItem);
    Expand(rootItem, TVE_EXPAND);
    // The registration outlives a rebuild of the items, so a second call must not register again.
    if (!dropTarget.IsRegistered())
        dropTarget.Register(this, this);
}

// Joins the places into one string, so that a single comparison tells whether one came, went or
// moved. A missing special folder leaves an empty line: with no documents folder it may read
// "/home/a", "/home/a/Desktop", "", "/home/a/Pictures", and then one line for each mounted volume.
std::string CFolderTreeCtrl::PlacesSignature() {
    std::string signature = platform::HomeFolder();
    for (int csidl : {CSIDL_DESKTOP, CSIDL_PERSONAL, CSIDL_MYPICTURES}) {
        const std::string path = GetSpecialFolderPath(csidl);
        signature += "\n" + (FolderExists(path) ? path : std::string());
    }
    for (const platform::MountedVolume& volume : platform::ListUserVolumes())
        signature += "\n" + volume.mountPoint;
    return signature;
}

void CFolderTreeCtrl::FillRoot() {
    const std::string home = platform::HomeFolder();
    auto add = [&](NodeKind kind, const std::string& path, const std::string& text, bool removable) {
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->path = path;
        node->removable = removable;
        // The disk is probed for a subfolder only when files are hidden and the place is not
        // removable. Otherwise the expand mark is set unseen, and the first fill finds out what is
        // there.
        const bool children = includeFiles || removable || platform::HasSubfolder(path, false);
        InsertNode(rootItem, text, std::move(node), children);
    };
    if (!home.empty() && FolderExists(home))
        add(NodeKind::Home, home, Text("FolderTree.Home"), false);
    const struct {
        int csidl;
        NodeKind kind;
    } places[] = {{CSIDL_DESKTOP, NodeKind::Desktop},
                  {CSIDL_PERSONAL, NodeKind::Documents},
                  {CSIDL_MYPICTURES, NodeKind::Pictures}};
    for (const auto& place : places) {
        const std::string path = GetSpecialFolderPath(place.csidl);
        // A special folder that is the home folder itself is left out, since it would show Home
        // twice. Trailing slashes are cut so that the last part of the path is a usable name.
        if (!path.empty() && FolderExists(path) && !IsSamePath(path, home))
            add(place.kind, TrimTrailingSlashes(path), GetFileNamePart(TrimTrailingSlashes(path)), false);
    }
    for (const platform::MountedVolume& volume : platform::ListUserVolumes()) {
        if (!FolderExists(volume.mountPoint))
            continue;
        const std::string name = GetFileNamePart(volume.mountPoint);
        // A mount point without a last name, such as "/", is shown by its full path. Network
        // volumes count as removable, which FillFolder then hands down to everything below them.
        add(NodeKind::Volume, volume.mountPoint, name.empty() ? volume.mountPoint : name,
            volume.removable || volume.network);
    }
    add(NodeKind::FileSystem, "/", Text("FolderTree.FileSystem"), false);
    // Stored with the fill, so that NeedsRefill can compare the places shown now with those
    // present later.
    rootSignature = PlacesSignature();
}

void CFolderTreeCtrl::FillFolder(HTREEITEM item, Node& node) {
    std::vector<platform::FolderEntry> entries;
    // DeleteChildren has already run by now, so a folder that can't be listed ends up without
    // children, and FillChildren marks it as not filled.
    if (!platform::ListFolderEntries(node.path, &entries))
        return;
    std::vector<platform::FolderEntry> shown;
    // Names that begin with a dot are dropped, folders and files alike, and so such paths can't be
    // reached by SelectFolder either. Files pass only when the tree was built with them.
    for (platform::FolderEntry& entry : entries) {
        if (entry.name.empty() || entry.name[0] == '.')
            continue;
        if (!entry.isFolder && !includeFiles)
            continue;
        const std::string path = JoinPath(node.path, entry.name);
        if (entry.isFolder && IsHiddenFolder(path))
            continue;
        if (!entry.isFolder && MakeUpper(GetFileExt(entry.name)) == kSkippedExtension)
            continue;
        shown.push_back(std::move(entry));
    }
    // Folders come before files, and within each group the names decide.
    std::sort(shown.begin(), shown.end(), [](const platform::FolderEntry& a, const platform::FolderEntry& b) {
        if (a.isFolder != b.isFolder)
            return a.isFolder;
        return CompareNatural(a.name, b.name) < 0;
    });
    for (const platform::FolderEntry& entry : shown) {
        auto child = std::make_unique<Node>();
        child->kind = entry.isFolder ? NodeKind::Folder : NodeKind::File;
        child->path = JoinPath(node.path, entry.name);
        // Inherited from the parent, so one removable volume marks its whole subtree and
        // FillChildren need not look up the ancestors.
        child->removable = node.removable;
        // A file never gets the expand mark. With files shown, a folder gets it without a probe,
        // because a test for subfolders alone would miss a folder that holds only files.
        const bool children = entry.isFolder && (includeFiles || platform::HasSubfolder(child->path, false));
        InsertNode(item, entry.name, std::move(child), children);
    }
}

// Replaces the children of an item by what is there now. The item's own node survives, since only
// the nodes below it are erased, and its address stays good while the map grows, as each node is
// held by its own pointer.
bool CFolderTreeCtrl::FillChildren(HTREEITEM item) {
    Node* node = NodeOf(item);
    if (!node)
        return false;
    DeleteChildren(item);
    if (node->kind == NodeKind::Root)
        FillRoot();
    else if (node->kind != NodeKind::File)
        FillFolder(item, *node);
    node->filled = true;
    // The root has no path and gets 0; its changes are found through the places' signature
    // instead.
    node->filledStamp = node->path.empty() ? 0 : FolderStamp(node->path);

    HTREEITEM last = nullptr;
    // Finds the last child, which also tells whether there is one at all. Without children keep is
    // false from the start.
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child))
        last = child;
    bool keep = last != nullptr;
    if (keep) {
        const Node* lastNode = NodeOf(last);
        if (lastNode && lastNode->kind == NodeKind::Volume && lastNode->removable)
            keep = false;
        else if (!node->path.empty())
            keep = !node->removable;
    }
    // The root's mark and filled state are left alone. Another item that turned out empty goes
    // back to not filled, so EnsureFilled reads it again at the next call.
    if (item != rootItem) {
        if (keep) {
            SetChildrenFlag(item, last != nullptr);
        } else if (!last) {
            // Media may arrive later: look again at the next expansion.
            node->filled = false;
            SetItemState(item, 0, TVIS_EXPANDEDONCE);
        }
    }
    return keep;
}

// The checks run from cheap to dear: a folder never filled or without children needs no look at
// the disk. The root is compared by its places, any other item by its modification time, where any
// difference counts, even an older time.
bool CFolderTreeCtrl::NeedsRefill(HTREEITEM item) const {
    const Node* node = NodeOf(item);
    if (!node)
        return false;
    if (!node->filled || !GetChildItem(item))
        return true;
    if (node->kind == NodeKind::Root)
        return PlacesSignature() != rootSignature;
    return FolderStamp(node->path) != node->filledStamp;
}

// Before a look at the children: read them when never read or when the folder changed since.
void CFolderTreeCtrl::EnsureFilled(HTREEITEM item) {
    const Node* node = NodeOf(item);
    if (!node || node->kind == NodeKind::File)
        return;
    // Unlike the expansion handler, this also reads a folder that shows no expand mark, as long as
    // it was never filled. The paths walked by the selection methods depend on that.
    if (!node->filled || ((GetChildItem(item) || GetChildrenFlag(item)) && NeedsRefill(item)))
        FillChildren(item);
}

void CFolderTreeCtrl::RefreshItem(HTREEITEM item) {
    // The root always passes. Another item is skipped only when it has neither children nor a
    // node, as is the case for the temporary new-folder item.
    if (!item || (item != rootItem && !ItemHasChildren(item) && !NodeOf(item)))
        return;
    LockRedraw();
    FillChildren(item);
    UnlockRedraw();
}

void CFolderTreeCtrl::OnItemExpanding(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto* nm = reinterpret_cast<NMTREEVIEW*>(header);
    const HTREEITEM item = nm->itemNew.hItem;
    // Collapsing needs no reading, so only actions with the expand bit go on.
    if (!(nm->action & TVE_EXPAND) || !item || !ItemHasChildren(item))
        return;
    // The temporary item of a new folder must survive its parent's opening.
    if (creatingFolder && (item == newFolderItem || GetParentItem(newFolderItem) == item))
        return;
    if (NeedsRefill(item)) {
        CWaitCursor wait;
        FillChildren(item);
    }
}

// ---- Selection -----------------------------------------------------------------------------------

void CFolderTreeCtrl::SelectAndExpand(HTREEITEM item) {
    // Filled first, so that the children exist by the time the item is selected and expanded.
    EnsureFilled(item);
    SelectItem(item);
    Expand(item, TVE_EXPAND);
    EnsureVisible(item);
}

HTREEITEM CFolderTreeCtrl::FindChildByPath(HTREEITEM parent, const std::string& path) const {
    // Looks at direct children only and does not fill the parent, so the caller refreshes it
    // first.
    for (HTREEITEM child = GetChildItem(parent); child; child = GetNextSiblingItem(child)) {
        if (IsSamePath(GetItemPath(child), path))
            return child;
    }
    return nullptr;
}

void CFolderTreeCtrl::SelectFolder(const std::string& path) {
    if (!rootItem || path.empty())
        return;
    const std::vector<std::string> parts = SplitComponents(path);
    // A leading slash always means a file-system path. Otherwise the first component decides:
    // "computer/Home" is a display path when the root reads "Computer", while "Photos/Home" is
    // tried as a file-system path.
    if (path[0] != '/' && !parts.empty() && EqualsNoCase(parts[0], GetItemText(rootItem)))
        SelectByDisplayPath(path);
    else
        SelectByFileSystemPath(path);
}

void CFolderTreeCtrl::SelectByDisplayPath(const std::string& path) {
    const std::vector<std::string> parts = SplitComponents(path);
    LockRedraw();
    EnsureFilled(rootItem);
    HTREEITEM level = rootItem;
    // A path of the root's text alone selects the root; the loop below does not run then.
    HTREEITEM found = parts.size() == 1 ? rootItem : nullptr;
    // Part 0 is the root, already checked by SelectFolder. For "Computer/Home/Photos", i = 1 finds
    // Home and fills it because a part follows; i = 2 finds Photos, which SelectAndExpand fills. A
    // part that matches nothing leaves found null, and nothing is selected.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        found = nullptr;
        const std::string wanted = MakeUpper(parts[i]);
        for (HTREEITEM child = GetChildItem(level); child; child = GetNextSiblingItem(child)) {
            if (MakeUpper(GetItemText(child)) == wanted) {
                found = child;
                break;
            }
        }
        if (!found)
            break;
        if (i + 1 < parts.size()) {
            EnsureFilled(found);
            level = found;
        }
    }
    if (found)
        SelectAndExpand(found);
    UnlockRedraw();
}

void CFolderTreeCtrl::SelectByFileSystemPath(const std::string& rawPath) {
    const std::string path = TrimTrailingSlashes(rawPath);
    LockRedraw();
    EnsureFilled(rootItem);
    // The most specific place holds the path: ~/Pictures/x is found under Pictures, not Home.
    HTREEITEM current = nullptr;
    std::size_t best = 0;
    for (HTREEITEM child = GetChildItem(rootItem); child; child = GetNextSiblingItem(child)) {
        const std::string childPath = GetItemPath(child);
        // The longest matching path wins. For "/home/a/Pictures/x", the file system has length 1,
        // Home "/home/a" has 7 and Pictures "/home/a/Pictures" has 16, so the search starts at
        // Pictures. With equal lengths the later item wins.
        if (!childPath.empty() && IsInFolder(childPath, path) && childPath.size() >= best) {
            best = childPath.size();
            current = child;
        }
    }
    // Goes down one level at a time and fills each folder before looking at its children. When no
    // child leads on to the path, current becomes null and the loop ends without selecting
    // anything.
    while (current) {
        if (IsSamePath(GetItemPath(current), path)) {
            SelectAndExpand(current);
            break;
        }
        EnsureFilled(current);
        HTREEITEM next = nullptr;
        for (HTREEITEM child = GetChildItem(current); child; child = GetNextSiblingItem(child)) {
            const Node* node = NodeOf(child);
            // A file can't hold a path, so it must be the target itself; a folder need only
            // contain it.
            const bool candidate = node && (node->kind == NodeKind::File ? IsSamePath(node->path, path)
                                                                         : IsInFolder(node->path, path));
            if (candidate) {
                next = child;
                break;
            }
        }
        current = next;
    }
    UnlockRedraw();
}

void CFolderTreeCtrl::SelectSpecialFolder(int csidl) {
    const std::string path = GetSpecialFolderPath(csidl);
    if (!path.empty())
        SelectByFileSystemPath(path);
}

void CFolderTreeCtrl::GetSelectedPath(std::string& out) const {
    out = GetItemPath(GetSelectedItem());
}

std::string CFolderTreeCtrl::GetSelectedPath() const {
    return GetItemPath(GetSelectedItem());
}

void CFolderTreeCtrl::GetSelectedDisplayPath(std::string& out) const {
    out.clear();
    // Climbs from the selected item to the root and puts each text in front, which gives the form
    // that SelectFolder accepts: "Photos", "Home/Photos", "Computer/Home/Photos".
    for (HTREEITEM item = GetSelectedItem(); item; item = GetParentItem(item))
        out = out.empty() ? GetItemText(item) : GetItemText(item) + "/" + out;
}

// ---- Keys and menu -------------------------------------------------------------------------------

BOOL CFolderTreeCtrl::PreTranslateMessage(MSG* msg) {
    if (msg->message != WM_KEYDOWN)
        return FALSE;
    CEdit* edit = GetEditControl();
    // While a name is being edited, the keys belong to the edit field. Delete must remove a
    // character there and not trash the selected folder, so this test comes before the folder
    // keys.
    if (edit && msg->hwnd == edit) {
        if (msg->wParam == VK_RETURN) {
            EndEditLabelNow(FALSE);
            return TRUE;
        }
        if (msg->wParam == VK_ESCAPE) {
            // Escape ends the edit with an empty text instead of cancelling it. OnEndLabelEdit
            // takes an empty text as no name, so a rename is dropped and a temporary new folder is
            // removed.
            edit->SetWindowText("");
            EndEditLabelNow(FALSE);
            return TRUE;
        }
        return FALSE;
    }
    if (msg->hwnd != this || !keysEnabled)
        return FALSE;
    switch (msg->wParam) {
        case VK_F2:
            StartRename();
            return TRUE;
        case VK_INSERT:
            StartNewFolder();
            return TRUE;
        case VK_DELETE:
            DeleteSelectedFolder();
            return TRUE;
        default:
            return FALSE;
    }
}

void CFolderTreeCtrl::OnRightClick(NMHDR*, LRESULT* result) {
    *result = 1;
    if (!menuEnabled)
        return;
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(&point);
    UINT flags = 0;
    const HTREEITEM item = HitTest(point, &flags);
    // The commands act on the selection, so the item under the cursor is selected first. A click
    // beside the labels keeps the present selection and still opens the menu.
    if (item && (flags & TVHT_ONITEMLABEL)) {
        SelectItem(item);
        Expand(item, TVE_EXPAND);
    }
    CPopupMenuBuilder menu;
    menu.AddItem(kCmdNewFolder, Text("FolderTree.NewFolder") + "\tIns");
    menu.AddItem(kCmdDelete, Text("FolderTree.Delete") + "\tDel");
    menu.AddItem(kCmdRename, Text("FolderTree.Rename") + "\tF2");
    menu.AddItem(kCmdRefresh, Text("FolderTree.Refresh") + "\tF5");
    // Indexed by the command number, so the order must follow MenuCommand; entry 0 only fills the
    // place of no command. A dismissed menu gives no number in the range and posts nothing.
    static const UINT kKeys[] = {0, VK_INSERT, VK_DELETE, VK_F2, VK_F5};
    const int command = menu.TrackAtCursor(this, true);
    if (command >= kCmdNewFolder && command <= kCmdRefresh)
        PostMessage(WM_KEYDOWN, kKeys[command], 0);
}

void CFolderTreeCtrl::OnLeftClick(NMHDR*, LRESULT* result) {
    *result = 0;
    POINT point{};
    // The notification header carries no position, so the cursor is asked for it.
    GetCursorPos(&point);
    ScreenToClient(&point);
    UINT flags = 0;
    const HTREEITEM item = HitTest(point, &flags);
    // Only a click on the label opens the folder. The expand button is left to the tree, or a
    // click meant to collapse would open the folder again.
    if (item && (flags & TVHT_ONITEMLABEL) && ItemHasChildren(item)) {
        CWaitCursor wait;
        EnsureFilled(item);
        Expand(item, TVE_EXPAND);
    }
}

// ---- Folder commands -----------------------------------------------------------------------------

bool CFolderTreeCtrl::IsFixedFolder(const std::string& path) {
    // Since an empty path counts as fixed, an item without a path can't be renamed or trashed by
    // mistake.
    return path.empty() || path == "/" || platform::IsMountPoint(path) ||
           CFileOperation::IsProtectedFolder(path);
}

std::string CFolderTreeCtrl::NewFolderName(const std::string& folder) const {
    const std::string base = Text("FolderTree.NewFolderName");
    std::string name = base;
    // Tries "New folder", then "New folder 2", "New folder 3" and so on until a name is free. The
    // search is bounded and gives "New folder 999" at the latest, taken or not; making the folder
    // then decides.
    for (int n = 2; platform::PathExists(JoinPath(folder, name)) && n < 1000; ++n)
        name = base + " " + IntToString(n);
    return name;
}

// Puts a temporary item under the selected folder and opens its label for editing. Nothing is made
// on disk until OnEndLabelEdit gets a name.
void CFolderTreeCtrl::StartNewFolder() {
    const HTREEITEM parent = GetSelectedItem();
    const Node* node = NodeOf(parent);
    if (!parent || !node || node->path.empty() || node->kind == NodeKind::File || creatingFolder)
        return;
    // Opened before the insertion, so that any refill happens now and can't wipe out the temporary
    // item. The children mark is saved after that, to be put back if no folder comes of it.
    Expand(parent, TVE_EXPAND);
    savedChildrenFlag = GetChildrenFlag(parent);

    TVINSERTSTRUCT insert;
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM;
    std::string text = NewFolderName(node->path);
    insert.item.pszText = text.data();
    insert.item.iImage = kNewFolderImage;
    insert.item.iSelectedImage = kNewFolderImage;
    insert.item.cChildren = 0;
    insert.item.lParam = 0;
    newFolderItem = InsertItem(&insert);
    if (!newFolderItem)
        return;
    // Must be set before the second Expand and before EditLabel: OnItemExpanding then leaves the
    // parent's children alone, and OnBeginLabelEdit lets an item without a node be edited.
    creatingFolder = true;
    SetFocus();
    SetChildrenFlag(parent, true);
    Expand(parent, TVE_EXPAND);
    EnsureVisible(newFolderItem);
    if (!EditLabel(newFolderItem)) {
        creatingFolder = false;
        SetChildrenFlag(parent, savedChildrenFlag);
        DeleteItem(newFolderItem);
        newFolderItem = nullptr;
    }
}

void CFolderTreeCtrl::StartRename() {
    if (const HTREEITEM item = GetSelectedItem())
        EditLabel(item);
}

void CFolderTreeCtrl::DeleteSelectedFolder() {
    const HTREEITEM item = GetSelectedItem();
    const HTREEITEM parent = item ? GetParentItem(item) : nullptr;
    const Node* node = NodeOf(item);
    // Only ordinary folders can go. The places under the root have kinds of their own and files
    // are of kind File, so both stop here.
    if (!parent || !node || node->kind != NodeKind::Folder || IsFixedFolder(node->path))
        return;
    // A copy is needed, because the refresh below destroys the node together with its path.
    const std::string path = node->path;
    CWnd* main = AfxGetMainWnd();
    // The main window takes no input while the folder is moved away, so nothing there can start
    // another action meanwhile.
    if (main && main != this)
        main->EnableWindow(FALSE);
    const bool trashed = DeleteToRecycleBin(path, this);
    // The tree changes only once the folder is really gone. The parent is selected before the
    // refresh, which deletes the item that was selected.
    if (trashed && !platform::PathExists(path)) {
        SelectItem(parent);
        RefreshItem(parent);
    }
    // Checked again, as the window may have been closed while the operation ran.
    if (main && main != this && IsWindow(main)) {
        main->EnableWindow(TRUE);
        main->SetActiveWindow();
    }
}

void CFolderTreeCtrl::OnBeginLabelEdit(NMHDR* header, LRESULT* result) {
    const auto* info = reinterpret_cast<NMTVDISPINFO*>(header);
    const HTREEITEM item = info->item.hItem;
    bool refuse = item == rootItem;
    // The temporary item has no node and would fail the tests below. For other items the label
    // must equal the last name of the path, because the edited text becomes the new name on disk.
    if (!refuse && !(creatingFolder && item == newFolderItem)) {
        const Node* node = NodeOf(item);
        refuse = !node || node->kind != NodeKind::Folder ||
                 GetItemText(item) != GetFileNamePart(node->path) || IsSystemFile(node->path) ||
                 IsFixedFolder(node->path);
    }
    *result = refuse ? 1 : 0;
}

void CFolderTreeCtrl::OnEndLabelEdit(NMHDR* header, LRESULT* result) {
    *result = 0;  // the refresh shows the new name
    const auto* info = reinterpret_cast<NMTVDISPINFO*>(header);
    const HTREEITEM item = info->item.hItem;
    // A cancelled edit brings a null text, which is treated like an empty one.
    const std::string text = info->item.pszText ? info->item.pszText : "";

    if (creatingFolder && item == newFolderItem) {
        // The state is cleared before the refresh, so that the parent can be filled again. The
        // refresh also removes the temporary item; the real folder then gets an item with a node.
        creatingFolder = false;
        newFolderItem = nullptr;
        const HTREEITEM parent = GetParentItem(item);
        const std::string folder = GetItemPath(parent);
        if (!text.empty()) {
            CFileOperation operation;
            std::string made;
            if (operation.MakeFolderIn(folder, text, &made)) {
                RefreshItem(parent);
                if (const HTREEITEM created = FindChildByPath(parent, made))
                    SelectItem(created);
                return;
            }
            ShowMessage(FileFailureMessage(Text("FolderTree.CannotCreate"), operation, text, text));
        }
        // Reached without a name or after a failed creation: the parent's mark goes back to what
        // it was and the temporary item is dropped.
        SetChildrenFlag(parent, savedChildrenFlag);
        DeleteItem(item);
        return;
    }

    const Node* node = NodeOf(item);
    if (!node || text.empty() || text == GetFileNamePart(node->path))
        return;
    // Copied because the refresh of the parent replaces the item and its node; the renamed folder
    // is then looked up by its new path.
    const std::string path = node->path;
    const HTREEITEM parent = GetParentItem(item);
    CFileOperation operation;
    std::string renamed;
    if (!operation.RenameInFolder(path, text, &renamed)) {
        ShowMessage(
            FileFailureMessage(Text("FolderTree.CannotRename"), operation, GetFileNamePart(path), text));
        return;
    }
    RefreshItem(parent);
    if (const HTREEITEM moved = FindChildByPath(parent, renamed))
        SelectItem(moved);
}

// ---- Drops ---------------------------------------------------------------------------------------

bool CFolderTreeCtrl::AcceptsDrop(const std::vector<std::string>& files, const std::string& folder) {
    if (folder.empty() || files.empty() || !FolderExists(folder))
        return false;
    // One unsuitable file refuses the whole drop. A file already in the target folder is
    // unsuitable for copying too, not only for moving.
    for (const std::string& file : files) {
        if (!FileExists(file) || FolderExists(file) || !IsSupportedImageFile(file) ||
            IsSamePath(GetFolderPart(file), folder)) {
            return false;
        }
    }
    return true;
}

HTREEITEM CFolderTreeCtrl::DropTargetItem(CPoint point) const {
    UINT flags = 0;
    const HTREEITEM item = HitTest(POINT{point.x, point.y}, &flags);
    const Node* node = NodeOf(item);
    // The root has no path and files hold nothing, so neither can be a target; the cursor must
    // also be on the label itself.
    if (!item || !(flags & TVHT_ONITEMLABEL) || !node || node->path.empty() || node->kind == NodeKind::File)
        return nullptr;
    return item;
}

DROPEFFECT CFolderTreeCtrl::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) {
    const HTREEITEM item = DropTargetItem(point);
    if (!item || !data || !AcceptsDrop(data->GetFiles(), GetItemPath(item))) {
        SelectDropTarget(nullptr);
        return DROPEFFECT_NONE;
    }
    SelectDropTarget(item);
    const DROPEFFECT effect = StandardDropEffect(keyState, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    // Only copy and move are passed on; a link or any other effect shows as no drop.
    return effect == DROPEFFECT_COPY || effect == DROPEFFECT_MOVE ? effect : DROPEFFECT_NONE;
}

void CFolderTreeCtrl::OnDragLeave() {
    SelectDropTarget(nullptr);
}

bool CFolderTreeCtrl::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) {
    SelectDropTarget(nullptr);
    // False is returned only when there is no file list. A drop that is refused further down
    // returns true and leaves the files alone.
    if (!data || !data->IsDataAvailable(CF_HDROP))
        return false;
    const std::vector<std::string> files = data->GetFiles();
    const HTREEITEM item = DropTargetItem(point);
    const std::string folder = GetItemPath(item);
    // Target and files are checked anew here, since the answer given while dragging is not stored.
    // An item that is no target gives an empty folder, which AcceptsDrop refuses.
    if ((effect != DROPEFFECT_COPY && effect != DROPEFFECT_MOVE) || !AcceptsDrop(files, folder))
        return true;
    CWnd* main = AfxGetMainWnd();
    if (main && main != this)
        main->EnableWindow(FALSE);
    if (effect == DROPEFFECT_COPY)
        CopyFilesTo(files, folder, main);
    else
        MoveFilesTo(files, folder, main);
    // The same closing steps as after a deletion: the main window is enabled and brought forward
    // only if it still exists.
    if (main && main != this && IsWindow(main)) {
        main->EnableWindow(TRUE);
        main->SetActiveWindow();
    }
    return true;
}
