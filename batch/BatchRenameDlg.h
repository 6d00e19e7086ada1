// CBatchRenameDlg: the batch rename tool window. Files added with the photo-open dialog or dropped on the
// list are renamed in place, each in its own folder, by the naming options (title, counter, date and time in
// the order of a naming kind, with separator, prefix and suffix); every file keeps its extension. The list
// shows each file's new name as the options change, and the last renaming can be undone.
#pragma once

#include "batch/BatchRename.h"
#include "controls/FileListCtrl.h"
#include "controls/SkinButton.h"
#include "controls/ToolTipButton.h"
#include "platform/window/Controls.h"
#include "platform/window/ControlsCombo.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"

#include <string>
#include <vector>

class CBatchRenameDlg : public CDialog, public IFileListReceiver {
public:
    static constexpr UINT IDD = 345;
    enum : int {
        kSeparatorLabelId = 1738,
        kSeparatorListId = 1740,
        kDateStyleListId = 1731,
        kTimeStyleListId = 1733,
        kDigitsListId = 1727,
        kCounterSpinId = 1728,
        kCounterStartId = 1725,
        kRenameId = 1356,
        kUndoId = 1361,
        kPreviewId = 1460,
        kKindListId = 1457,
        kSuffixId = 1458,
        kPrefixId = 1456,
        kHelpId = 1464,
        kRemoveAllId = 1309,
        kRemoveId = 1308,
        kAddId = 1307,
        kFileListId = 1596,
        kDateNowId = 1734,
        kDateCreatedId = 1735,
        kDateRecordedId = 1736,
    };
    // The counter start edit's text when the window opens (the start is not remembered).
    static constexpr char kCounterStartText[] = "1";

    CBatchRenameDlg();
    ~CBatchRenameDlg() override;

    // The file list's drop (and the add button's choice): lists the files and updates the controls.
    void AddFiles(CWnd* sender, const std::vector<std::string>& files) override;
    void AddFiles(const std::vector<std::string>& files);

    const CBatchRenameList& GetList() const { return renameList; }

    CStatic separatorLabel;
    CComboBox separatorList;
    CComboBox dateStyleList;
    CComboBox timeStyleList;
    CComboBox digitsList;
    CSpinButtonCtrl counterSpin;
    CEdit counterStartEdit;
    CToolTipButton renameButton;
    CToolTipButton undoButton;
    CStatic preview;
    CComboBox kindList;
    CEdit suffixEdit;
    CEdit prefixEdit;
    CSkinButton helpButton;
    CButton removeAllButton;
    CButton removeButton;
    CFileListCtrl fileList;
    bool initialised = false;
    // The prefix and suffix in use (the prefix without leading blanks).
    std::string prefix;
    std::string suffix;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    const MessageMap* GetMessageMap() const override;

private:
    void OnAdd();
    void OnRemove();
    void OnRemoveAll();
    void OnRename();
    void OnUndo();
    void OnHelp();
    void OnPrefixChanged();
    void OnSuffixChanged();
    void OnCounterStartChanged();
    void OnKindChanged();
    void OnSeparatorChanged();
    void OnDateStyleChanged();
    void OnTimeStyleChanged();
    void OnDigitsChanged();
    void OnDateSource(UINT id);
    void OnListChanged(NMHDR* header, LRESULT* result);
    void OnListKey(NMHDR* header, LRESULT* result);

    // The options as the controls show them now.
    RenameOptions ReadOptions() const;
    // Names every file again and shows the new names.
    void RefreshNames();
    // Rebuilds the rows from the list.
    void FillRows();
    void UpdateControls();
    void UpdatePreview();
    // A message box or question owned by this window.
    int Ask(const std::string& text, UINT type);

    CBatchRenameList renameList;
};

// Shows the batch rename window, making it on the desktop the first time.
void ShowBatchRenameWindow();
// The one window object (its window exists only between a show and the close of the program).
CBatchRenameDlg* GetBatchRenameWindow();
void DestroyBatchRenameWindow();
