// CFileListCtrl: made from a dialog template by its class name, its rows and columns through the list
// functions, the selection they report to the parent, Ctrl+A, and files dropped on it handed to the receiver.
#include "ControlsTestSupport.h"

#include "controls/FileListCtrl.h"
#include "platform/window/DragDrop.h"
#include "platform/window/Messages.h"

#include <memory>

namespace {

// Checks a file list control inside a small dialog and also one made directly with Create.
// ListHost carries the control in its template, binds it to a member and records which rows
// reported a change of selection. The fixture opens that dialog with two columns for each test,
// and the tests work mostly through the free List functions, reading rows back with Texts and
// Selected. For dropped files, a hook simulates the drag and a Receiver records what the list
// hands over.
constexpr int kListId = 1596;

// A page with the file list in its template; it records the list's LVN_ITEMCHANGED notifications.
class ListHost : public CDialog {
public:
    ListHost() : CDialog(kTemplate, nullptr) {}
    // Binds the control that the dialog made from its template to `list`, so the member works on a
    // window it did not create itself.
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, kListId, list); }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == kListId && header->code == LVN_ITEMCHANGED) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // The exclusive or leaves the bits that differ. A change that only moves the focus
            // gives 0 for LVIS_SELECTED and is not recorded.
            if ((change->uOldState ^ change->uNewState) & LVIS_SELECTED)
                selectionChanges.push_back(change->iItem);
        }
        // Passed on in any case, so recording does not swallow the notification.
        return CDialog::OnNotify(wParam, lParam, result);
    }
    CFileListCtrl list;
    std::vector<int> selectionChanges;

private:
    // Static, so it is not part of the object being built when the constructor hands it to
    // CDialog. The list leaves a margin of 7 on each side: 7 + 186 + 7 is the width 200, 7 + 96 +
    // 7 the height 110.
    static inline const DialogTemplate kTemplate{
        .id = 900,
        .style = WS_POPUP | WS_CAPTION | WS_VISIBLE,
        .caption = "Files",
        .cx = 200,
        .cy = 110,
        .controls = {{CFileListCtrl::kClassName, kListId, "", 7, 7, 186, 96,
                      WS_TABSTOP | WS_BORDER | CFileListCtrl::kListStyle}},
    };
};

class Receiver : public IFileListReceiver {
public:
    void AddFiles(CWnd* from, const std::vector<std::string>& names) override {
        sender = from;
        // Appends instead of assigning, so files handed over twice would show up twice.
        files.insert(files.end(), names.begin(), names.end());
    }
    CWnd* sender = nullptr;
    std::vector<std::string> files;
};

class FileListCtrlTest : public ControlTest {
protected:
    void SetUp() override {
        host = std::make_unique<ListHost>();
        // 900 is the id given in the dialog's template. The next line confirms that the list
        // member was bound to a window as well, since every test uses it.
        ASSERT_TRUE(host->Create(900, nullptr));
        ASSERT_TRUE(IsWindow(host->list.GetSafeHwnd()));
        host->list.AddColumn("Name", 200);
        host->list.AddColumn("New name", 150);
    }
    void TearDown() override {
        // The window is closed while the host object still exists; the object itself is freed with
        // the fixture.
        host->DestroyWindow();
        ControlTest::TearDown();
    }
    void AddRows(std::initializer_list<const char*> names) {
        for (const char* n : names)
            ListAddItem(&host->list, n);
    }
    // Each search starts after the row found last, from -1 for the first, and ends when no further
    // row is found. The result is therefore ascending.
    std::vector<int> Selected() const {
        std::vector<int> rows;
        for (int r = ListGetNextSelected(&host->list, -1); r >= 0; r = ListGetNextSelected(&host->list, r))
            rows.push_back(r);
        return rows;
    }
    std::vector<std::string> Texts(int column) const {
        std::vector<std::string> out;
        for (int r = 0; r < ListGetItemCount(&host->list); ++r)
            out.push_back(ListGetItemText(&host->list, r, column));
        return out;
    }
    std::unique_ptr<ListHost> host;
};

TEST_F(FileListCtrlTest, RowsAppendInOrderWithTwoColumns) {
    EXPECT_EQ(ListAddItem(&host->list, "a.jpg"), 0);
    EXPECT_EQ(ListAddItem(&host->list, "b.jpg"), 1);
    EXPECT_EQ(ListAddItem(&host->list, "c d ü.jpg"), 2);
    EXPECT_TRUE(ListSetItemText(&host->list, 1, 1, "b-001.jpg"));
    EXPECT_EQ(Texts(0), (std::vector<std::string>{"a.jpg", "b.jpg", "c d ü.jpg"}));
    EXPECT_EQ(Texts(1), (std::vector<std::string>{"", "b-001.jpg", ""}));
    // The second column's text follows its row when an earlier row goes.
    EXPECT_TRUE(ListDeleteItem(&host->list, 0));
    // Rows 1 and 2 have moved up to 0 and 1, and "b-001.jpg" moved with its row instead of staying
    // at index 1.
    EXPECT_EQ(Texts(1), (std::vector<std::string>{"b-001.jpg", ""}));
    ListDeleteAll(&host->list);
    EXPECT_EQ(ListGetItemCount(&host->list), 0);
}

TEST_F(FileListCtrlTest, ListFunctionsRefuseRowsThatAreNotThere) {
    AddRows({"a.jpg", "b.jpg"});
    CFileListCtrl unmade;  // no window
    // One below the first row, one just past the last of two rows, and one far outside.
    for (int row : {-1, 2, 99}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(ListDeleteItem(&host->list, row));
        EXPECT_FALSE(ListSelectItem(&host->list, row));
        EXPECT_FALSE(ListSetItemText(&host->list, row, 1, "x"));
        EXPECT_EQ(ListGetItemText(&host->list, row), "");
    }
    // The refused calls must not have changed anything, neither the rows nor the selection.
    EXPECT_EQ(ListGetItemCount(&host->list), 2);
    EXPECT_TRUE(Selected().empty());
    // A null pointer and a list without a window get the same neutral results: -1 for a row, 0 for
    // a count, false for a deletion. The casts give both entries one type. The three calls without
    // a result pass simply by returning.
    for (CListCtrl* list : {static_cast<CListCtrl*>(nullptr), static_cast<CListCtrl*>(&unmade)}) {
        EXPECT_EQ(ListAddItem(list, "a"), -1);
        EXPECT_EQ(ListGetItemCount(list), 0);
        EXPECT_EQ(ListGetNextSelected(list, -1), -1);
        EXPECT_EQ(ListGetCurrentRow(list), -1);
        EXPECT_FALSE(ListDeleteItem(list, 0));
        ListDeleteAll(list);
        ListSelectAll(list);
        ListClearSelection(list);
    }
}

TEST_F(FileListCtrlTest, SelectionFunctionsAndTheParentsNotifications) {
    AddRows({"a", "b", "c", "d"});
    EXPECT_EQ(ListGetCurrentRow(&host->list), -1);
    EXPECT_EQ(ListGetNextSelected(&host->list, -1), -1);

    ASSERT_TRUE(ListSelectItem(&host->list, 2));
    ASSERT_TRUE(ListSelectItem(&host->list, 0));  // adds to the selection, moves the current row
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2}));
    EXPECT_EQ(ListGetCurrentRow(&host->list), 0);
    // One entry for each row that changed, in the order of the calls, not of the rows. Selecting
    // row 0 did not deselect row 2, or 2 would be listed again.
    EXPECT_EQ(host->selectionChanges, (std::vector<int>{2, 0}));

    host->selectionChanges.clear();
    ListSelectAll(&host->list);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 3}));
    // Rows 0 and 2 were selected already, so only 1 and 3 report a change.
    EXPECT_EQ(host->selectionChanges, (std::vector<int>{1, 3}));  // only the rows that changed

    host->selectionChanges.clear();
    ListClearSelection(&host->list);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(host->selectionChanges, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(FileListCtrlTest, DeletingTheSelectedRowsOneByOneKeepsTheOthersInOrder) {
    AddRows({"a", "b", "c", "d", "e"});
    // Rows move up after each deletion, so the search starts over from -1. Deleting 0 leaves b, c,
    // d, e with 1 and 2 selected; deleting row 1 twice then removes c and d and leaves b, e.
    for (int row : {0, 2, 3})
        ListSelectItem(&host->list, row);
    // The way the pages remove the selection: always the first selected row, until none is left.
    for (int r = ListGetNextSelected(&host->list, -1); r >= 0; r = ListGetNextSelected(&host->list, -1))
        ASSERT_TRUE(ListDeleteItem(&host->list, r));
    EXPECT_EQ(Texts(0), (std::vector<std::string>{"b", "e"}));
}

TEST_F(FileListCtrlTest, CtrlASelectsEveryRow) {
    AddRows({"a", "b", "c"});
    host->list.SetFocus();
    wintest::PressKey('A', wintest::kCtrl, &host->list);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
    // A plain A does not.
    ListClearSelection(&host->list);
    // The same key without Ctrl must leave the selection empty, so it is cleared first.
    wintest::PressKey('A', wintest::kNone, &host->list);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(FileListCtrlTest, DroppedFilesGoToTheReceiverNotIntoTheList) {
    const std::vector<std::string> dropped{"/tmp/a b/one.jpg", "/tmp/two ü.png"};
    // Answers the drag that DoDragDrop starts below by dropping on the list at 30, 30. The same
    // hook serves both passes.
    SetModalHook([&](const ModalRequest& r) {
        if (r.kind == ModalKind::DragDrop)
            return DropOn(&host->list, POINT{30, 30}, 0);
        return ModalAnswer::Normal();
    });
    for (bool withReceiver : {false, true}) {
        SCOPED_TRACE(withReceiver ? "receiver" : "no receiver");
        Receiver receiver;
        // Null is a valid setting: a drop is then ignored, and the checks expect no files and no
        // sender.
        host->list.SetReceiver(withReceiver ? &receiver : nullptr);
        COleDataSource drag;
        drag.CacheFiles(dropped);
        drag.DoDragDrop(DROPEFFECT_COPY, host.get());
        // Handles what is still waiting in the message queue before the results are compared.
        wintest::RunUntilIdle();
        EXPECT_EQ(receiver.files, withReceiver ? dropped : std::vector<std::string>{});
        EXPECT_EQ(receiver.sender, withReceiver ? &host->list : nullptr);
        EXPECT_EQ(ListGetItemCount(&host->list), 0);  // the receiver decides what is listed
    }
}

TEST_F(FileListCtrlTest, MadeByCreateItIsAReportListThatTakesDrops) {
    CommandRecorder parent;
    ASSERT_TRUE(parent.Open(300, 200));
    CFileListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | WS_BORDER, RECT{10, 10, 290, 190}, &parent, kListId));
    // The style given to Create names no list type and no accepting of files, so both this and the
    // next check show what the control adds itself.
    EXPECT_EQ(list.GetStyle() & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_TRUE(list.GetExStyle() & WS_EX_ACCEPTFILES);
    list.AddColumn("Name");
    CRect client;
    list.GetClientRect(&client);
    // AddColumn was given no width, so the single column fills the client area.
    EXPECT_EQ(list.GetColumnWidth(0), client.Width());
    // Takes the child window along while both objects still exist.
    parent.DestroyWindow();
}

TEST_F(FileListCtrlTest, Screenshot) {
    AddRows({"IMG_0001.jpg", "IMG_0002.jpg", "holiday at the sea, day 3.png"});
    for (int r = 0; r < 3; ++r)
        ListSetItemText(&host->list, r, 1, "2024-03-05 " + std::to_string(r + 1) + ".jpg");
    // Selects the middle row so that the picture also shows how a selected row looks.
    ListSelectItem(&host->list, 1);
    // Lets waiting messages, painting among them, be handled before the picture is taken.
    wintest::RunUntilIdle();
    EXPECT_TRUE(wintest::GrabToPng(host.get(), ShotPath("file-list")));
}

}  // namespace
