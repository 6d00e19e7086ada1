// CFileListCtrl: the file list of the batch windows, a report-style list view (one or two columns, several
// rows selected at once) that hands files dropped on it to its receiver. The list functions below work on
// any list view and never fault on a missing list or a row out of range.
#pragma once

#include <string>
#include <vector>

#include "platform/window/ControlsList.h"

// Who gets the files dropped on a file list. Pages take it as a base beside ITabPage (whose AddFiles has the
// same signature, so one override serves both); the batch tool windows take it alone.
class IFileListReceiver {
public:
    virtual ~IFileListReceiver() = default;
    virtual void AddFiles(CWnd* sender, const std::vector<std::string>& files) = 0;
};

// The parent hears of every change of a row's selection or focus as WM_NOTIFY LVN_ITEMCHANGED (one per row,
// from the user and the program alike), and of keys as LVN_KEYDOWN; Ctrl+A selects every row.
class CFileListCtrl : public CListCtrl {
public:
    // The class name a dialog template gives the control.
    static constexpr char kClassName[] = "OrvenlyFileList";
    // The styles a list made by Create always has.
    static constexpr DWORD kListStyle = LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER;

    CFileListCtrl();
    ~CFileListCtrl() override;
    static bool RegisterWindowClass();

    // A child list with kListStyle, accepting dropped files.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Adds a column as wide as given (the list's client width when width is -1).
    int AddColumn(const std::string& heading, int width = -1);

    // Null stops handing files on. The receiver is not owned.
    void SetReceiver(IFileListReceiver* value) { receiver = value; }
    IFileListReceiver* GetReceiver() const { return receiver; }

protected:
    void PreSubclassWindow() override;
    void OnDropFiles(HDROP drop) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

private:
    void Prepare();

    IFileListReceiver* receiver = nullptr;
};

// Appends a row with the text in the first column; its index, or -1.
int ListAddItem(CListCtrl* list, const std::string& text);
// The first selected row after `after` (-1 to start at the top), or -1.
int ListGetNextSelected(const CListCtrl* list, int after);
// The focused row, or -1.
int ListGetCurrentRow(const CListCtrl* list);
bool ListDeleteItem(CListCtrl* list, int row);
void ListDeleteAll(CListCtrl* list);
int ListGetItemCount(const CListCtrl* list);
void ListSelectAll(CListCtrl* list);
void ListClearSelection(CListCtrl* list);
// Selects the row, makes it the current row and scrolls it into view; other rows keep their state.
bool ListSelectItem(CListCtrl* list, int row);
// The text of a row in a column (0 the first); empty for a row or column that is not there.
std::string ListGetItemText(const CListCtrl* list, int row, int column = 0);
// Sets the text of a row in a column (1 is the second column); false for a row that is not there.
bool ListSetItemText(CListCtrl* list, int row, int column, const std::string& text);
