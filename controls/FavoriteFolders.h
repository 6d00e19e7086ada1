// CFavoriteFolders: the process-wide list of favourite folders, kept in a text file in the per-user data
// folder (one folder per line), and the folders other pages showed last. ShowMenu offers both in one popup.
// CFavoriteFoldersDlg organises the list.
#pragma once

#include "common/DataFiles.h"
#include "platform/window/ControlsList.h"
#include "platform/window/Dialog.h"
#include "services/SingletonRegistry.h"

#include <map>
#include <string>
#include <vector>

class CFavoriteFolders : public CRegisteredSingleton {
public:
    static constexpr const char* kFileName = FavoriteFoldersFileName;
    // Menu commands.
    static constexpr int kAddCommand = 1;
    static constexpr int kOrganizeCommand = 2;
    static constexpr int kFirstFavoriteCommand = 3;
    static constexpr int kFirstPageCommand = 1000;

    // The store; made (registered at level 3, then loaded from its file) on first use when `create` is true.
    static CFavoriteFolders* GetInstance(bool create);
    static std::string GetFilePath();

    // Reads the file: every line whole, trimmed, empty lines skipped. False, keeping the list, when the file
    // cannot be read.
    bool Load();
    // Replaces the file with the list, one folder and a newline each; false when it cannot be written.
    bool Save() const;

    void SetPageFolder(const std::string& label, const std::string& folder);
    // Runs the menu at the cursor; the folder to go to, or empty.
    std::string ShowMenu(CWnd* owner, const std::string& currentFolder);
    // What a chosen command means: the folder to go to (empty for the add and organise commands, which
    // ShowMenu carries out itself, and for none).
    std::string FolderOfCommand(int command) const;

    void GetItems(std::vector<std::string>& out) const { out = favorites; }
    void SetItems(const std::vector<std::string>& items) { favorites = items; }
    void Add(const std::string& folder) { favorites.push_back(folder); }
    bool Contains(const std::string& folder) const;

    ~CFavoriteFolders() override;

private:
    CFavoriteFolders();

    std::vector<std::string> favorites;
    std::vector<std::string> pageLabels;
    std::map<std::string, std::string> pageFolders;
};

class CFavoriteFoldersDlg : public CDialog {
public:
    static constexpr UINT IDD = 316;
    static constexpr int kListId = 1596;
    static constexpr int kRemoveAllId = 1309;
    static constexpr int kRemoveId = 1308;
    static constexpr int kMoveDownId = 1344;
    static constexpr int kMoveUpId = 1343;

    explicit CFavoriteFoldersDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap* GetMessageMap() const override;

    // The rows top to bottom.
    std::vector<std::string> GetRows() const;

private:
    void UpdateButtons();
    void OnMoveUp();
    void OnMoveDown();
    void OnRemove();
    void OnRemoveAll();
    void OnListChanged(NMHDR* header, LRESULT* result);
    std::vector<int> SelectedRows() const;
    void MoveSelected(int step);

    CListCtrl list;
};
