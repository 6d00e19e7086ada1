// The list view in report mode: the old and new states the parent hears for clicks, Ctrl+clicks and the
// program's changes; columns and texts; bad indexes refused.
#include "ControlsTestSupport.h"

#include "platform/window/ControlsList.h"

#include <tuple>

namespace {

using ListViewTest = WindowTest;

// Turns each LVN_ITEMCHANGED into a comparable tuple and then hands the notification on to
// RecordingDialog.
struct ListDialog : RecordingDialog {
    using RecordingDialog::RecordingDialog;
    using Change = std::tuple<int, UINT, UINT>;  // item, old state, new state (selection and focus only)
    std::vector<Change> changes;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        auto* h = reinterpret_cast<NMHDR*>(lParam);
        if (h->code == LVN_ITEMCHANGED) {
            auto* nm = reinterpret_cast<NMLISTVIEW*>(lParam);
            // LVIS_FOCUSED is 1 and LVIS_SELECTED is 2, so the mask 3 keeps just these two. Other
            // state bits, such as the check box image, would otherwise spoil the comparisons.
            changes.emplace_back(nm->iItem, nm->uOldState & 3, nm->uNewState & 3);
        }
        // The base class must still see the notification: the tests also read its codes from
        // heard, and the answer to the control is set there.
        return RecordingDialog::OnNotify(wParam, lParam, result);
    }
};

// Creates the dialog as well as filling the list, so callers must not create it again. The
// template has to hold the list under id 2069. The rows are file0 to file2 with sizes 0, 10 and
// 20.
CListCtrl* MakeList(ListDialog& dlg, const DialogTemplate& t) {
    EXPECT_TRUE(dlg.CreateIndirect(t));
    auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(2069));
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    EXPECT_EQ(list->InsertColumn(0, "Name", LVCFMT_LEFT, 110), 0);
    EXPECT_EQ(list->InsertColumn(1, "Size", LVCFMT_RIGHT, 60), 1);
    for (int i = 0; i < 3; ++i) {
        // The row must exist before its texts can be set; the second column is reached only
        // through SetItemText.
        EXPECT_EQ(list->InsertItem(i, ""), i);
        list->SetItemText(i, 0, "file" + std::to_string(i));
        list->SetItemText(i, 1, std::to_string(i * 10));
    }
    return list;
}

// Stays 20 pixels from the left edge and not in the middle of the row, which keeps the click on
// the first column, 110 wide.
POINT RowCentre(CListCtrl* list, int item) {
    RECT r{};
    EXPECT_TRUE(list->GetItemRect(item, &r, LVIR_BOUNDS));
    return POINT{r.left + 20, (r.top + r.bottom) / 2};
}

TEST_F(ListViewTest, ClicksReportOldAndNewStatesInOrder) {
    const DialogTemplate t =
        OneControl(WC_LISTVIEW, 2069, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER, 180, 100);
    ListDialog dlg(t);
    CListCtrl* list = MakeList(dlg, t);
    EXPECT_EQ(list->GetItemText(2, 1), "20");
    constexpr UINT S = LVIS_SELECTED, F = LVIS_FOCUSED;

    struct Step {
        int item;
        UINT modifiers;
        std::vector<ListDialog::Change> want;
        std::vector<int> selected;
    };
    // The steps are cumulative, each starting from the state the last one left. In the second,
    // item 2 is selected first, then item 0 loses the focus but stays selected, then item 2 gains
    // the focus: three changes, in that order.
    const Step steps[] = {
        {0, wintest::kNone, {{0, 0, S | F}}, {0}},
        {2, wintest::kCtrl, {{2, 0, S}, {0, S | F, S}, {2, S, S | F}}, {0, 2}},
        {2, wintest::kCtrl, {{2, S | F, F}}, {0}},                        // Ctrl+click again deselects
        {1, wintest::kNone, {{0, S, 0}, {2, F, 0}, {1, 0, S | F}}, {1}},  // a plain click leaves one
    };
    for (const Step& s : steps) {
        dlg.changes.clear();
        dlg.heard.clear();
        wintest::Click(list, RowCentre(list, s.item), wintest::Button::Left, s.modifiers);
        EXPECT_EQ(dlg.changes, s.want) << "click on " << s.item;
        std::vector<int> selected;
        // GetNextSelectedItem moves p on to the next selected item and makes it null after the
        // last, so the loop needs no step of its own.
        for (POSITION p = list->GetFirstSelectedItemPosition(); p;)
            selected.push_back(list->GetNextSelectedItem(p));
        EXPECT_EQ(selected, s.selected);
        EXPECT_EQ(list->GetSelectedCount(), s.selected.size());
        const auto codes = dlg.Codes(WM_NOTIFY);
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.back(), NM_CLICK) << "NM_CLICK comes at the release, after the changes";
    }
    // Keys move the selection and the focus together.
    dlg.changes.clear();
    wintest::PressKey(VK_DOWN);
    // Item 1 loses the selection and the focus in two separate changes, while item 2 gains both in
    // one.
    EXPECT_EQ(dlg.changes, (std::vector<ListDialog::Change>{{1, S | F, F}, {1, F, 0}, {2, 0, S | F}}));
    dlg.DestroyWindow();
}

// The program's changes are reported like the user's, and selecting one item takes the selection
// from the other without a separate call.
TEST_F(ListViewTest, ProgramChangesNotifyAndSingleSelectionStaysSingle) {
    const DialogTemplate t = OneControl(WC_LISTVIEW, 2069, LVS_REPORT | LVS_SINGLESEL, 180, 100);
    ListDialog dlg(t);
    CListCtrl* list = MakeList(dlg, t);
    constexpr UINT S = LVIS_SELECTED, F = LVIS_FOCUSED;
    list->SetItemState(0, S | F, S | F);
    dlg.changes.clear();
    // The mask names only the selection, so the focus stays on item 0 while the selection moves to
    // 1. The old item is cleared before the new one is set.
    list->SetItemState(1, S, S);
    EXPECT_EQ(dlg.changes, (std::vector<ListDialog::Change>{{0, S | F, F}, {1, 0, S}}));
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_FOCUSED), 0);

    // A refused change keeps the state.
    dlg.notifyAnswer = [](NMHDR* h) -> LRESULT { return h->code == LVN_ITEMCHANGING ? 1 : 0; };
    EXPECT_FALSE(list->SetItemState(2, S, S));
    EXPECT_EQ(list->GetItemState(2, S), 0u);
    // Ends the veto, so that the failures below come from the bad indexes alone.
    dlg.notifyAnswer = nullptr;

    // Bad indexes: clear failures, never a crash.
    EXPECT_FALSE(list->SetItemState(7, S, S));
    EXPECT_FALSE(list->SetItemText(3, 0, "x"));
    EXPECT_FALSE(list->SetItemText(0, 5, "x"));
    EXPECT_EQ(list->GetItemText(9, 0), "");
    EXPECT_FALSE(list->DeleteItem(-1));
    EXPECT_EQ(list->InsertItem(-4, "x"), -1);
    EXPECT_EQ(list->InsertItem(99, "last"), 3) << "past the end appends";

    list->SetItemData(0, 3);
    list->SetItemData(1, 1);
    list->SetItemData(2, 2);
    list->SetItemData(3, 0);
    // The callback gets the items' data, not their indexes. With the data 3, 1, 2, 0 the ascending
    // order is last, file1, file2, file0. The subtraction fits an int because these values are
    // small.
    list->SortItems([](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(a - b); }, 0);
    EXPECT_EQ(list->GetItemText(0, 0), "last");
    EXPECT_EQ(list->GetItemText(3, 0), "file0");
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 1) << "the selection follows its item";

    dlg.heard.clear();
    EXPECT_TRUE(list->DeleteAllItems());
    EXPECT_EQ(list->GetItemCount(), 0);
    const auto codes = dlg.Codes(WM_NOTIFY);
    // Each item is reported on its own: three from MakeList and the one appended here.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), LVN_DELETEITEM), 4);
    dlg.DestroyWindow();
}

TEST_F(ListViewTest, CheckBoxesToggleFromTheBoxAndTheProgram) {
    const DialogTemplate t = OneControl(WC_LISTVIEW, 2069, LVS_REPORT, 180, 100);
    ListDialog dlg(t);
    CListCtrl* list = MakeList(dlg, t);
    // The call sets the whole style, so the current bits are read and kept; passing the new one
    // alone would drop those set in MakeList.
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_CHECKBOXES);
    EXPECT_FALSE(list->GetCheck(1));
    EXPECT_TRUE(list->SetCheck(1));
    EXPECT_TRUE(list->GetCheck(1));
    RECT r{};
    ASSERT_TRUE(list->GetItemRect(1, &r, LVIR_BOUNDS));
    // Six pixels from the left edge falls on the check box; RowCentre, at 20, is not used because
    // the box itself must be hit. The hit test confirms this before the click.
    const POINT box{r.left + 6, (r.top + r.bottom) / 2};
    UINT flags = 0;
    EXPECT_EQ(list->HitTest(box, &flags), 1);
    EXPECT_EQ(flags, LVHT_ONITEMSTATEICON);
    // The program switched the box on above, so one click must switch it off.
    wintest::Click(list, box);
    EXPECT_FALSE(list->GetCheck(1));
    EXPECT_EQ(list->GetItemState(1, LVIS_SELECTED), 0u) << "the box does not select";
    dlg.DestroyWindow();
}

}  // namespace
