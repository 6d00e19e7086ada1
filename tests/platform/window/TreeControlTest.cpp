// The tree: selection and expansion through the mouse and keys, each asked of the parent first, lazy
// filling, exact handles and label editing.
#include "ControlsTestSupport.h"

#include "platform/window/ControlsTree.h"

#include <string>

namespace {

using TreeControlTest = WindowTest;

// Root items get an expand button only when TVS_LINESATROOT accompanies TVS_HASBUTTONS, and the
// expansion test clicks the button of a root item.
constexpr DWORD kTreeStyle = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER;

// Logs the details of tree notifications before handing them to the base class, so a notification
// is logged whatever answer it then gets. Clearing heard does not clear these lists.
struct TreeDialog : RecordingDialog {
    using RecordingDialog::RecordingDialog;
    std::vector<UINT> actions;     // NMTREEVIEW action of each selection and expansion notification
    std::vector<UINT> selectionActions;
    // Filled together with actions, so the same index in both describes one notification.
    std::vector<HTREEITEM> items;  // its itemNew
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        auto* h = reinterpret_cast<NMHDR*>(lParam);
        // The cast below is valid only for notifications that carry an NMTREEVIEW. Others, such as
        // NM_CLICK, bring a smaller structure, so the code is checked first.
        if (h->code == TVN_SELCHANGING || h->code == TVN_SELCHANGED || h->code == TVN_ITEMEXPANDING ||
            h->code == TVN_ITEMEXPANDED) {
            auto* nm = reinterpret_cast<NMTREEVIEW*>(lParam);
            actions.push_back(nm->action);
            items.push_back(nm->itemNew.hItem);
            if (h->code == TVN_SELCHANGED)
                selectionActions.push_back(nm->action);
        }
        return RecordingDialog::OnNotify(wParam, lParam, result);
    }
    // Drops focus and key notifications, which depend on how the control got its input, so that
    // tests can compare exact lists of the rest.
    std::vector<UINT> TreeCodes() const {
        std::vector<UINT> out;
        for (UINT c : Codes(WM_NOTIFY))
            if (c != NM_SETFOCUS && c != NM_KILLFOCUS && c != TVN_KEYDOWN)
                out.push_back(c);
        return out;
    }
};

POINT LabelCentre(CTreeCtrl* tree, HTREEITEM item) {
    RECT r{};
    // TRUE asks for the label's rectangle instead of the whole row, so the centre falls on the
    // text and not on the button or empty space.
    EXPECT_TRUE(tree->GetItemRect(item, &r, TRUE));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST_F(TreeControlTest, ClickSendsClickThenSelectionChangeByMouseAndRefusalKeepsIt) {
    const DialogTemplate t = OneControl(WC_TREEVIEW, 1300, kTreeStyle, 160, 100);
    TreeDialog dlg(t);
    ASSERT_TRUE(dlg.CreateIndirect(t));
    auto* tree = static_cast<CTreeCtrl*>(dlg.GetDlgItem(1300));
    const HTREEITEM a = tree->InsertItem("Pictures");
    const HTREEITEM b = tree->InsertItem("Music");
    ASSERT_TRUE(a && b);
    // Unlike the tab control, the tree selects nothing when its first item is inserted.
    EXPECT_EQ(tree->GetSelectedItem(), nullptr);

    wintest::Click(tree, LabelCentre(tree, b));
    EXPECT_EQ(tree->GetSelectedItem(), b);
    EXPECT_EQ(dlg.TreeCodes(), (std::vector<UINT>{NM_CLICK, TVN_SELCHANGING, TVN_SELCHANGED}));
    // One entry for the question and one for the report, both naming the mouse as the cause.
    EXPECT_EQ(dlg.actions, (std::vector<UINT>{TVC_BYMOUSE, TVC_BYMOUSE}));
    EXPECT_EQ(dlg.items.back(), b);
    EXPECT_EQ(tree->GetItemState(b, TVIS_SELECTED), TVIS_SELECTED);

    dlg.heard.clear();
    // A nonzero answer to TVN_SELCHANGING refuses the change. The click itself is still reported,
    // but TVN_SELCHANGED does not follow.
    dlg.notifyAnswer = [](NMHDR* h) -> LRESULT { return h->code == TVN_SELCHANGING ? 1 : 0; };
    wintest::Click(tree, LabelCentre(tree, a));
    EXPECT_EQ(tree->GetSelectedItem(), b) << "a refused change keeps the selection";
    EXPECT_EQ(dlg.TreeCodes(), (std::vector<UINT>{NM_CLICK, TVN_SELCHANGING}));
    dlg.DestroyWindow();
}

TEST_F(TreeControlTest, KeysMoveAndOpenTheTree) {
    const DialogTemplate t = OneControl(WC_TREEVIEW, 1300, kTreeStyle, 160, 100);
    TreeDialog dlg(t);
    ASSERT_TRUE(dlg.CreateIndirect(t));
    auto* tree = static_cast<CTreeCtrl*>(dlg.GetDlgItem(1300));
    const HTREEITEM root = tree->InsertItem("Root");
    const HTREEITEM child = tree->InsertItem("Child", root);
    const HTREEITEM next = tree->InsertItem("Next");
    // Gives the keys a known start: Root selected and closed, with Child hidden inside it and Next
    // below it.
    tree->SelectItem(root);
    EXPECT_EQ(dlg.actions.back(), TVC_UNKNOWN) << "the program's selection notifies too";
    tree->SetFocus();

    struct Step {
        UINT vk;
        HTREEITEM selected;
        bool rootOpen;
    };
    // Each step starts where the last one ended. Right and Left each have two meanings: Right
    // opens a closed item and enters an open one, while Left goes from a child to its parent and
    // closes an open parent. That is why both appear twice in a row.
    const Step steps[] = {
        {VK_DOWN, next, false},                           // the closed branch is skipped
        {VK_UP, root, false},    {VK_RIGHT, root, true},  // opens
        {VK_RIGHT, child, true},                          // then enters
        {VK_LEFT, root, true},                            // back to the parent
        {VK_LEFT, root, false},                           // closes
    };
    for (const Step& s : steps) {
        // Only the changes caused by this key are checked. Opening or closing Root leaves the list
        // empty, and the loop over it then checks nothing.
        dlg.selectionActions.clear();
        wintest::PressKey(s.vk);
        EXPECT_EQ(tree->GetSelectedItem(), s.selected) << "key " << s.vk;
        EXPECT_EQ(tree->GetItemState(root, TVIS_EXPANDED) != 0, s.rootOpen) << "key " << s.vk;
        for (UINT a : dlg.selectionActions)
            EXPECT_EQ(a, TVC_BYKEYBOARD) << "key " << s.vk;
    }
    const auto codes = dlg.Codes(WM_NOTIFY);
    EXPECT_NE(std::find(codes.begin(), codes.end(), TVN_KEYDOWN), codes.end());
    dlg.DestroyWindow();
}

TEST_F(TreeControlTest, ExpandingAnEmptyItemAsksBeforeItsChildrenExist) {
    const DialogTemplate t = OneControl(WC_TREEVIEW, 1300, kTreeStyle, 160, 100);
    TreeDialog dlg(t);
    ASSERT_TRUE(dlg.CreateIndirect(t));
    auto* tree = static_cast<CTreeCtrl*>(dlg.GetDlgItem(1300));
    TVINSERTSTRUCT insert;
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_PARAM;
    char text[] = "Folder";
    insert.item.pszText = text;
    // Claims children although none are inserted. The item therefore gets a button and can be
    // expanded, which gives the parent the chance to fill it.
    insert.item.cChildren = 1;
    insert.item.lParam = 77;
    const HTREEITEM folder = tree->InsertItem(&insert);
    EXPECT_TRUE(tree->ItemHasChildren(folder));
    EXPECT_EQ(tree->GetChildItem(folder), nullptr);

    int fills = 0;
    // Fills the folder the first time it is about to open, the usual way to load a branch on
    // demand. The return value of 0 allows the expansion.
    dlg.notifyAnswer = [&](NMHDR* h) -> LRESULT {
        if (h->code == TVN_ITEMEXPANDING) {
            auto* nm = reinterpret_cast<NMTREEVIEW*>(h);
            EXPECT_EQ(nm->itemNew.lParam, 77);
            if (fills == 0) {
                EXPECT_EQ(tree->GetChildItem(folder), nullptr) << "asked before the children exist";
            }
            // The check for an existing child keeps a later expansion from adding the items twice.
            if (nm->action == TVE_EXPAND && tree->GetChildItem(folder) == nullptr) {
                ++fills;
                // Inserted as "b" then "a", so finding "a" first below proves that TVI_SORT did
                // the ordering.
                tree->InsertItem("b", folder, TVI_SORT);
                tree->InsertItem("a", folder, TVI_SORT);
            }
        }
        return 0;
    };
    // The button sits one indentation left of the label.
    RECT r{};
    ASSERT_TRUE(tree->GetItemRect(folder, &r, TRUE));
    // Half an indentation left of the label is the middle of the button: a label starting at 40
    // with an indentation of 20 gives x = 30. The cast keeps the subtraction in signed numbers.
    const POINT button{r.left - static_cast<int>(tree->GetIndent()) / 2, (r.top + r.bottom) / 2};
    UINT flags = 0;
    EXPECT_EQ(tree->HitTest(button, &flags), folder);
    EXPECT_EQ(flags, TVHT_ONITEMBUTTON);
    wintest::Click(tree, button);
    EXPECT_EQ(fills, 1);
    // For the button NM_CLICK comes after the expansion, whereas for a label it comes before the
    // selection change.
    EXPECT_EQ(dlg.TreeCodes(), (std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED, NM_CLICK}));
    EXPECT_EQ(tree->GetItemState(folder, TVIS_EXPANDED | TVIS_EXPANDEDONCE),
              TVIS_EXPANDED | TVIS_EXPANDEDONCE);
    const HTREEITEM first = tree->GetChildItem(folder);
    EXPECT_EQ(tree->GetItemText(first), "a") << "TVI_SORT keeps the children in order";
    EXPECT_EQ(tree->GetItemText(tree->GetNextSiblingItem(first)), "b");
    EXPECT_EQ(tree->GetSelectedItem(), nullptr) << "the button does not select";

    // The program's expansion asks only until the item was once expanded.
    dlg.heard.clear();
    // The click has already set TVIS_EXPANDEDONCE, so the program can close and reopen the folder
    // without the parent hearing of it.
    tree->Expand(folder, TVE_COLLAPSE);
    tree->Expand(folder, TVE_EXPAND);
    EXPECT_TRUE(dlg.TreeCodes().empty());
    // A state of 0 under this mask clears just that one flag, after which the next expansion by
    // the program asks again. The collapse in between remains silent, so only two notifications
    // are expected.
    tree->SetItemState(folder, 0, TVIS_EXPANDEDONCE);
    tree->Expand(folder, TVE_COLLAPSE);
    tree->Expand(folder, TVE_EXPAND);
    EXPECT_EQ(dlg.TreeCodes(), (std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));

    // A refused expansion stays closed.
    tree->Expand(folder, TVE_COLLAPSE);
    dlg.notifyAnswer = [](NMHDR* h) -> LRESULT { return h->code == TVN_ITEMEXPANDING ? 1 : 0; };
    // A click asks even though the item was expanded before, unlike the program's Expand, so the
    // refusal takes effect.
    wintest::Click(tree, button);
    EXPECT_EQ(tree->GetItemState(folder, TVIS_EXPANDED), 0u);
    dlg.DestroyWindow();
}

TEST_F(TreeControlTest, DeletedHandlesAreRefusedAndTheSelectionMovesOn) {
    const DialogTemplate t = OneControl(WC_TREEVIEW, 1300, kTreeStyle, 160, 100);
    TreeDialog dlg(t);
    ASSERT_TRUE(dlg.CreateIndirect(t));
    auto* tree = static_cast<CTreeCtrl*>(dlg.GetDlgItem(1300));
    const HTREEITEM a = tree->InsertItem("a");
    const HTREEITEM b = tree->InsertItem("b");
    const HTREEITEM inner = tree->InsertItem("inner", b);
    tree->SetItemData(inner, 5);
    // The item sits in a closed branch, so selecting it has to open its parent first.
    tree->SelectItem(inner);
    EXPECT_EQ(tree->GetItemState(b, TVIS_EXPANDED), TVIS_EXPANDED) << "selecting shows the item";
    dlg.heard.clear();
    EXPECT_TRUE(tree->DeleteItem(b));
    EXPECT_EQ(tree->GetSelectedItem(), a) << "the previous sibling takes the selection";
    // The selection moves to "a" while the old items still exist, and only then are the deletions
    // reported. There are two because "inner" goes with its parent.
    EXPECT_EQ(dlg.TreeCodes(),
              (std::vector<UINT>{TVN_SELCHANGING, TVN_SELCHANGED, TVN_DELETEITEM, TVN_DELETEITEM}));
    EXPECT_EQ(tree->GetCount(), 1u);
    // Stale handles: no crash, clear failures.
    EXPECT_FALSE(tree->DeleteItem(inner));
    // From here both handles name deleted items. Each call reports failure in its own way: FALSE,
    // an empty string, 0 or a null handle.
    EXPECT_FALSE(tree->SelectItem(b));
    EXPECT_FALSE(tree->SetItemText(inner, "x"));
    EXPECT_EQ(tree->GetItemText(inner), "");
    EXPECT_EQ(tree->GetItemData(inner), 0u);
    EXPECT_EQ(tree->GetParentItem(inner), nullptr);
    EXPECT_EQ(tree->InsertItem("orphan", b), nullptr);
    // A deleted item as the insertion point makes the insert fail; it does not fall back to
    // appending at the root.
    EXPECT_EQ(tree->InsertItem("after", TVI_ROOT, b), nullptr);
    RECT r{};
    EXPECT_FALSE(tree->GetItemRect(inner, &r, FALSE));
    dlg.DestroyWindow();
}

TEST_F(TreeControlTest, LabelEditingKeepsTheTextOnlyWhenTheParentAccepts) {
    const DialogTemplate t = OneControl(WC_TREEVIEW, 1300, kTreeStyle | TVS_EDITLABELS, 160, 100);
    TreeDialog dlg(t);
    ASSERT_TRUE(dlg.CreateIndirect(t));
    auto* tree = static_cast<CTreeCtrl*>(dlg.GetDlgItem(1300));
    const HTREEITEM item = tree->InsertItem("New folder");
    struct Case {
        UINT endKey;
        LRESULT answer;
        const char* want;
        bool textGiven;
    };
    // All rows edit the same item. The first turns "New folder" into "Trips"; "Other" is then
    // refused and "Again" cancelled, so "Trips" stays. In the last row the parent answers TRUE,
    // but Esc has already dropped the text.
    const Case cases[] = {
        {VK_RETURN, TRUE, "Trips", true},
        {VK_RETURN, FALSE, "Trips", true},  // refused: the old text stays
        {VK_ESCAPE, TRUE, "Trips", false},  // cancelled: no text offered
    };
    const char* typed[] = {"Trips", "Other", "Again"};
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        bool gotText = false;
        // Set again for each row, because it refers to that row's case and flag.
        dlg.notifyAnswer = [&](NMHDR* h) -> LRESULT {
            if (h->code != TVN_ENDLABELEDIT)
                return 0;
            // A null text is how the parent learns that the edit was cancelled.
            gotText = reinterpret_cast<NMTVDISPINFO*>(h)->item.pszText != nullptr;
            return c.answer;
        };
        CEdit* edit = tree->EditLabel(item);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(tree->GetEditControl(), edit);
        wintest::TypeText(edit, typed[i]);  // replaces the selected old text
        wintest::PressKey(c.endKey);
        EXPECT_TRUE(IsWindow(dlg.m_hWnd)) << "Enter and Esc stay with the editor, not the dialog";
        // The editor is gone once the key has been handled, so the edit pointer must not be used
        // after this.
        EXPECT_EQ(tree->GetEditControl(), nullptr);
        EXPECT_EQ(tree->GetItemText(item), c.want) << i;
        EXPECT_EQ(gotText, c.textGiven) << i;
        wintest::RunUntilIdle();
    }
    // TVN_BEGINLABELEDIT may refuse.
    dlg.notifyAnswer = [](NMHDR* h) -> LRESULT { return h->code == TVN_BEGINLABELEDIT ? 1 : 0; };
    // A refused start returns null, so callers must check the result before using the editor.
    EXPECT_EQ(tree->EditLabel(item), nullptr);
    dlg.DestroyWindow();
}

}  // namespace
