// CFolderTreeCtrl: the tree of folders beside the thumbnails. Under one root it shows the places a user looks
// for first (home, desktop, documents, pictures, mounted volumes) and the whole file system, fills each
// folder when it is first opened, lets the user make, rename and trash folders (context menu, Insert, F2 and
// Delete), and copies or moves picture files dropped on a folder. Owners select a folder by path, read the
// selection back and hear selection changes through the tree's own notifications (TVN_SELCHANGED).
#pragma once

#include "controls/DropTarget.h"
#include "platform/window/ControlsTree.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CFolderTreeCtrl : public CTreeCtrl, public IDropHandler {
public:
    // Menu commands, each posted back as its key.
    enum MenuCommand { kCmdNewFolder = 1, kCmdDelete = 2, kCmdRename = 3, kCmdRefresh = 4 };
    static constexpr int kRootImage = 4;
    static constexpr int kNewFolderImage = 5;

    enum class NodeKind { Root, Home, Desktop, Documents, Pictures, Volume, FileSystem, Folder, File };
    struct Node {
        NodeKind kind = NodeKind::Folder;
        std::string path;        // empty for the root
        bool removable = false;  // on removable media or a network share
        bool filled = false;
        std::int64_t filledStamp = 0;  // the folder's modification time at the last fill
    };

    CFolderTreeCtrl();
    ~CFolderTreeCtrl() override;

    // Builds the root (folders only) and registers the drop target; call once the window exists.
    void InitRoot();
    void InitRoot(bool includeFiles);

    // A display path ("Computer/Home/Photos": item texts joined with '/', its first component the root's
    // text, compared without case) or a file-system path.
    void SelectFolder(const std::string& path);
    void SelectSpecialFolder(int csidl);
    // Re-reads the children of the root or of an item that has children.
    void RefreshItem(HTREEITEM item);

    void GetSelectedPath(std::string& out) const;
    std::string GetSelectedPath() const;
    void GetSelectedDisplayPath(std::string& out) const;
    std::string GetItemPath(HTREEITEM item) const;
    const Node* GetNode(HTREEITEM item) const;
    HTREEITEM GetRoot() const { return rootItem; }
    // The nodes kept for items; each goes with its item.
    std::size_t GetNodeCount() const { return nodes.size(); }
    // The child of `parent` whose path is `path`, else null.
    HTREEITEM FindChildByPath(HTREEITEM parent, const std::string& path) const;

    // Whether a drop of these files into `folder` is taken: every file exists, is no folder, is a picture
    // and is not in that folder already.
    static bool AcceptsDrop(const std::vector<std::string>& files, const std::string& folder);
    // Folders that the tree never renames or trashes: the file system's root, mount points, and the home,
    // desktop, documents and pictures folders with every folder that holds one.
    static bool IsFixedFolder(const std::string& path);

    bool menuEnabled = true;
    bool keysEnabled = true;

    BOOL PreTranslateMessage(MSG* msg) override;
    const MessageMap* GetMessageMap() const override;

    // Drop handler.
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    void OnDragLeave() override;
    bool OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;

    // The keys' actions, also reached through the menu.
    void StartNewFolder();
    void StartRename();
    void DeleteSelectedFolder();

protected:
    void OnDestroy() override;

private:
    HTREEITEM InsertNode(HTREEITEM parent, const std::string& text, std::unique_ptr<Node> node,
                         bool children);
    Node* NodeOf(HTREEITEM item) const;
    void DeleteChildren(HTREEITEM item);
    void ForgetSubtree(HTREEITEM item);
    // Fills the item's children; returns whether its state may be kept.
    bool FillChildren(HTREEITEM item);
    void FillRoot();
    void FillFolder(HTREEITEM item, Node& node);
    void EnsureFilled(HTREEITEM item);
    bool NeedsRefill(HTREEITEM item) const;
    void SetChildrenFlag(HTREEITEM item, bool children);
    bool GetChildrenFlag(HTREEITEM item) const;
    void SelectAndExpand(HTREEITEM item);
    void SelectByDisplayPath(const std::string& path);
    void SelectByFileSystemPath(const std::string& path);
    HTREEITEM DropTargetItem(CPoint point) const;
    void LockRedraw();
    void UnlockRedraw();
    std::string NewFolderName(const std::string& folder) const;
    static std::string PlacesSignature();

    void OnRightClick(NMHDR* header, LRESULT* result);
    void OnLeftClick(NMHDR* header, LRESULT* result);
    void OnItemExpanding(NMHDR* header, LRESULT* result);
    void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
    void OnEndLabelEdit(NMHDR* header, LRESULT* result);

    int redrawLockDepth = 0;
    bool creatingFolder = false;
    bool savedChildrenFlag = false;
    HTREEITEM newFolderItem = nullptr;
    HTREEITEM rootItem = nullptr;
    bool includeFiles = false;
    std::string rootSignature;  // the places the root showed at its last fill
    std::map<const Node*, std::unique_ptr<Node>> nodes;
    CDropTarget dropTarget;
};
