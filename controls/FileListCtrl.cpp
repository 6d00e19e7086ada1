// CFileListCtrl and the list functions of the batch windows.
#include "controls/FileListCtrl.h"

#include "platform/window/Controls.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"

// Provides a list view that takes dropped files and passes their names to a receiver, and helper
// functions that first check that the list and its window exist. Constructing an object registers
// the window class, which must be known before Create or a dialog template can use it. Both ways
// of getting a window lead to Prepare, which turns on drops and full-row selection and may run
// twice without effect. The receiver is only borrowed, so it must outlive the control or be reset
// to null first.
CFileListCtrl::CFileListCtrl() {
    RegisterWindowClass();
}

CFileListCtrl::~CFileListCtrl() {
    // Done here because the overrides of this class no longer apply once the base destructor runs.
    if (m_hWnd)
        DestroyWindow();
}

bool CFileListCtrl::RegisterWindowClass() {
    // Each constructor calls this, so repeated calls must succeed without registering again.
    if (IsWindowClassRegistered(kClassName))
        return true;
    // The list view's own widget under our class name, so a template's control is a file list.
    const WindowClassInfo* list = FindWindowClass(WC_LISTVIEW);
    // The list view class has to be registered already, since the new class is a copy of it with
    // its own name and object factory.
    if (!list)
        return false;
    WindowClassInfo info = *list;
    info.name = kClassName;
    info.objectFactory = [] { return static_cast<CWnd*>(new CFileListCtrl); };
    return ::RegisterWindowClass(info);
}

BOOL CFileListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!CWnd::Create(kClassName, "", style | WS_CHILD | kListStyle, rect, parent, id))
        return FALSE;
    Prepare();
    return TRUE;
}

int CFileListCtrl::AddColumn(const std::string& heading, int width) {
    if (!m_hWnd)
        return -1;
    // Any negative width takes the full client width, so a second such column starts outside the
    // visible area.
    if (width < 0) {
        CRect client;
        GetClientRect(&client);
        width = client.Width();
    }
    // The list clamps the index, so this appends.
    return InsertColumn(0x7FFF, heading, LVCFMT_LEFT, width);
}

void CFileListCtrl::PreSubclassWindow() {
    CListCtrl::PreSubclassWindow();
    Prepare();
}

void CFileListCtrl::Prepare() {
    // Set on the live window: a creation style alone does not make the widget take drops.
    DragAcceptFiles(TRUE);
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
}

void CFileListCtrl::OnDropFiles(HDROP drop) {
    const std::vector<std::string> names = DragQueryFiles(drop);
    // Frees the drop handle, so the names must be read before it. It runs even without a receiver,
    // or the handle would leak.
    DragFinish(drop);
    if (receiver && !names.empty())
        receiver->AddFiles(this, names);
}

void CFileListCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    // A negative GetKeyState means the key is down. Alt must be up because many keyboards report
    // AltGr as Ctrl+Alt.
    if (key == 'A' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) {
        ListSelectAll(this);
        return;
    }
    CListCtrl::OnKeyDown(key, repeat, flags);
}

// ---- List functions -----------------------------------------------------------------------------

namespace {
// The checks run left to right, so the row count is asked only of a list that has a window.
bool IsRow(const CListCtrl* list, int row) {
    return list && list->m_hWnd && row >= 0 && row < list->GetItemCount();
}
}  // namespace

int ListAddItem(CListCtrl* list, const std::string& text) {
    if (!list || !list->m_hWnd)
        return -1;
    return list->InsertItem(list->GetItemCount(), text);
}

int ListGetNextSelected(const CListCtrl* list, int after) {
    if (!list || !list->m_hWnd)
        return -1;
    // To walk the selection, start with -1 and pass each result back in: with rows 2 and 5
    // selected the results are 2, 5 and -1.
    return list->GetNextItem(after < 0 ? -1 : after, LVNI_SELECTED);
}

int ListGetCurrentRow(const CListCtrl* list) {
    if (!list || !list->m_hWnd)
        return -1;
    return list->GetNextItem(-1, LVNI_FOCUSED);
}

bool ListDeleteItem(CListCtrl* list, int row) {
    // Later rows move up by one, so a caller deleting several rows should go from the bottom.
    return IsRow(list, row) && list->DeleteItem(row);
}

void ListDeleteAll(CListCtrl* list) {
    if (list && list->m_hWnd)
        list->DeleteAllItems();
}

int ListGetItemCount(const CListCtrl* list) {
    return list && list->m_hWnd ? list->GetItemCount() : 0;
}

void ListSelectAll(CListCtrl* list) {
    // Row -1 addresses all rows at once.
    if (list && list->m_hWnd)
        list->SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
}

void ListClearSelection(CListCtrl* list) {
    // Only the selection bit is in the mask, so the focused row stays focused.
    if (list && list->m_hWnd)
        list->SetItemState(-1, 0, LVIS_SELECTED);
}

bool ListSelectItem(CListCtrl* list, int row) {
    if (!IsRow(list, row))
        return false;
    list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // FALSE means that a partly visible row is also scrolled until it shows in full.
    list->EnsureVisible(row, FALSE);
    return true;
}

std::string ListGetItemText(const CListCtrl* list, int row, int column) {
    if (!IsRow(list, row) || column < 0)
        return {};
    return list->GetItemText(row, column);
}

bool ListSetItemText(CListCtrl* list, int row, int column, const std::string& text) {
    return IsRow(list, row) && column >= 0 && list->SetItemText(row, column, text);
}
