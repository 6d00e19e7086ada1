// Combo box, list box and the multi-line edit: the user's changes notify, the program's do not (except the
// edit's text, as on the platform).
#include "ControlsTestSupport.h"

#include "platform/window/ControlsCombo.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace {

using ListControlTest = WindowTest;

// The program's calls are checked first against an empty WM_COMMAND list, then a key press stands
// for the user. The drop-down list style has no edit part, so the window text is that of the
// selected item.
TEST_F(ListControlTest, ComboNotifiesTheUsersSelectionButNotSetCurSel) {
    const DialogTemplate t = OneControl("COMBOBOX", 1473, CBS_DROPDOWNLIST | WS_VSCROLL, 100, 80);
    RecordingDialog dlg(t);
    ASSERT_TRUE(dlg.CreateIndirect(t));
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(1473));
    for (const char* s : {"Nearest", "Bilinear", "Bicubic"})
        combo->AddString(s);
    EXPECT_EQ(combo->GetCurSel(), CB_ERR) << "a filled combo starts without a selection";
    EXPECT_EQ(combo->SetCurSel(1), 1);
    EXPECT_EQ(combo->GetWindowText(), "Bilinear");
    // An index past the end does not just fail: it also clears the selection, so item 1 is not
    // kept.
    EXPECT_EQ(combo->SetCurSel(7), CB_ERR);
    EXPECT_EQ(combo->GetCurSel(), CB_ERR);
    EXPECT_TRUE(dlg.Codes(WM_COMMAND).empty());

    // Gives the key a known start, since the failed call above left nothing selected. Down then
    // moves from 0 to 1.
    combo->SetCurSel(0);
    wintest::PressKey(VK_DOWN, wintest::kNone, combo);
    EXPECT_EQ(combo->GetCurSel(), 1);
    const std::vector<UINT> want = {CBN_SELCHANGE};
    std::vector<UINT> got;
    // Only selection changes are compared, so other notifications that come with the key do not
    // matter; exactly one must remain.
    for (UINT c : dlg.Codes(WM_COMMAND))
        if (c == CBN_SELCHANGE)
            got.push_back(c);
    EXPECT_EQ(got, want);

    combo->ShowDropDown(TRUE);
    EXPECT_TRUE(combo->GetDroppedState());
    combo->ShowDropDown(FALSE);
    EXPECT_FALSE(combo->GetDroppedState());
    // The list has been growing since the dialog was created, so the two codes are searched for
    // and not compared by position.
    const auto codes = dlg.Codes(WM_COMMAND);
    EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_DROPDOWN), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_CLOSEUP), codes.end());
    dlg.DestroyWindow();
}

// The items inserted first form the list that the later searches and deletions count on: Apple,
// banana, pear, aardvark at 0 to 3.
TEST_F(ListControlTest, ComboSortsFindsAndKeepsItemData) {
    const DialogTemplate t = OneControl("COMBOBOX", 1019, CBS_DROPDOWN | CBS_SORT, 100, 80);
    RecordingDialog dlg(t);
    ASSERT_TRUE(dlg.CreateIndirect(t));
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(1019));
    // Each result is the sorted position at that moment: pear goes to 0, Apple goes before it at
    // 0, and banana lands between them at 1.
    EXPECT_EQ(combo->AddString("pear"), 0);
    EXPECT_EQ(combo->AddString("Apple"), 0);
    EXPECT_EQ(combo->AddString("banana"), 1);
    // Index -1 appends. The item stays at 3 although it would sort first, and the wrap-around
    // searches below rely on that.
    EXPECT_EQ(combo->InsertString(-1, "aardvark"), 3) << "InsertString does not sort";
    EXPECT_EQ(combo->SetItemData(1, 0xBEEF), CB_OKAY);
    EXPECT_EQ(combo->GetItemData(1), 0xBEEFu);
    EXPECT_EQ(combo->GetLBText(2), "pear");
    EXPECT_EQ(combo->SetItemData(9, 1), CB_ERR);
    struct Case {
        int after;
        const char* text;
        bool exact;
        int want;
    };
    // A search starts after the given index, wraps around and ignores case. For "a", starting
    // after 0 finds aardvark at 3, and starting after 3 wraps to Apple at 0. FindString matches
    // prefixes, so "BAN" finds banana, while the exact search for "ban" finds nothing. An empty
    // prefix matches the first item.
    const Case cases[] = {
        {-1, "a", false, 0},   {0, "a", false, 3},    {3, "a", false, 0},      {-1, "BAN", false, 1},
        {-1, "ban", true, -1}, {-1, "PEAR", true, 2}, {-1, "kiwi", false, -1}, {-1, "", false, 0},
    };
    for (const Case& c : cases) {
        const int got =
            c.exact ? combo->FindStringExact(c.after, c.text) : combo->FindString(c.after, c.text);
        EXPECT_EQ(got, c.want) << c.after << " " << c.text;
    }
    EXPECT_EQ(combo->SelectString(-1, "pe"), 2);
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(combo->SelectString(-1, "kiwi"), CB_ERR);
    EXPECT_EQ(combo->GetCurSel(), 2) << "a failed SelectString keeps the selection";
    // Typing into the edit part notifies; the program's text does not.
    dlg.heard.clear();
    combo->SetWindowText("plum");
    EXPECT_EQ(combo->GetWindowText(), "plum");
    EXPECT_TRUE(dlg.Codes(WM_COMMAND).empty());
    QComboBox* q = qobject_cast<QComboBox*>(combo->GetWidget());
    // One typed character gives the update code and then the change code, in that order.
    wintest::TypeText(combo, "s");
    const std::vector<UINT> typed = {CBN_EDITUPDATE, CBN_EDITCHANGE};
    EXPECT_EQ(dlg.Codes(WM_COMMAND), typed);
    EXPECT_EQ(q->lineEdit()->text().toStdString(), combo->GetWindowText());
    // Typed text is not completed from the list: "b" stays "b" beside "banana".
    combo->SetWindowText("");
    wintest::TypeText(combo, "b");
    EXPECT_EQ(combo->GetWindowText(), "b");
    // The result is the number of items left, here 4 - 1 = 3, and not the index removed.
    EXPECT_EQ(combo->DeleteString(0), 3);
    EXPECT_EQ(combo->DeleteString(5), CB_ERR);
    dlg.DestroyWindow();
}

// Takes the place from the control's own item rectangle, so clicks follow the real row height and
// font.
POINT ItemCentre(CListBox* box, int index) {
    RECT r;
    EXPECT_EQ(box->GetItemRect(index, &r), LB_OKAY);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Both passes do the same things and the selection moves in both; the style only decides whether
// the parent hears of it.
TEST_F(ListControlTest, ListBoxNotifiesClicksOnlyWithNotifyStyle) {
    for (const DWORD notify : {LBS_NOTIFY, DWORD{0}}) {
        const DialogTemplate t = OneControl("LISTBOX", 2078, WS_BORDER | WS_VSCROLL | notify, 100, 80);
        RecordingDialog dlg(t);
        ASSERT_TRUE(dlg.CreateIndirect(t));
        auto* box = static_cast<CListBox*>(dlg.GetDlgItem(2078));
        for (const char* s : {"one", "two", "three"})
            box->AddString(s);
        dlg.heard.clear();
        EXPECT_EQ(box->SetCurSel(1), 1);
        EXPECT_EQ(box->GetCurSel(), 1);
        EXPECT_TRUE(dlg.heard.empty());
        wintest::Click(box, ItemCentre(box, 2));
        EXPECT_EQ(box->GetCurSel(), 2);
        wintest::Click(box, ItemCentre(box, 2));  // the same item again: no change
        wintest::DoubleClick(box, ItemCentre(box, 0));
        // From item 1, the click on 2 is one change and the repeated click none. The double click
        // on 0 first changes the selection and then reports itself, which makes three codes.
        const std::vector<UINT> want =
            notify ? std::vector<UINT>{LBN_SELCHANGE, LBN_SELCHANGE, LBN_DBLCLK} : std::vector<UINT>{};
        std::vector<UINT> got;
        for (UINT c : dlg.Codes(WM_COMMAND))
            if (c == LBN_SELCHANGE || c == LBN_DBLCLK)
                got.push_back(c);
        EXPECT_EQ(got, want) << notify;
        dlg.DestroyWindow();
    }
}

// With LBS_MULTIPLESEL a plain click toggles one item and leaves the others alone, so program
// calls and clicks add up to one shared selection.
TEST_F(ListControlTest, ListBoxSelectionKindsAnswerAsThePlatform) {
    const DialogTemplate t = OneControl("LISTBOX", 2079, LBS_MULTIPLESEL | LBS_NOTIFY, 100, 80);
    RecordingDialog dlg(t);
    ASSERT_TRUE(dlg.CreateIndirect(t));
    auto* box = static_cast<CListBox*>(dlg.GetDlgItem(2079));
    for (const char* s : {"a", "b", "c", "d"})
        box->AddString(s);
    EXPECT_EQ(box->SetCurSel(1), LB_ERR) << "SetCurSel is for single selection";
    // SetSel answers 0 for success, unlike SetCurSel, which returns the index. Items 1 and 3 are
    // now selected.
    EXPECT_EQ(box->SetSel(1), 0);
    EXPECT_EQ(box->SetSel(3), 0);
    wintest::Click(box, ItemCentre(box, 0));  // toggles item 0 on
    wintest::Click(box, ItemCentre(box, 3));  // and item 3 off
    EXPECT_EQ(box->GetSelCount(), 2);
    int items[4] = {-1, -1, -1, -1};
    // The clicks turned {1, 3} into {0, 1}. The result is the number of indexes written, in list
    // order and not in the order of selection.
    EXPECT_EQ(box->GetSelItems(4, items), 2);
    EXPECT_EQ(items[0], 0);
    EXPECT_EQ(items[1], 1);
    // Index -1 addresses all the items at once, so this clears the whole selection.
    EXPECT_EQ(box->SetSel(-1, FALSE), 0);
    EXPECT_EQ(box->GetSelCount(), 0);
    EXPECT_EQ(box->GetSel(9), LB_ERR);
    EXPECT_EQ(box->GetText(9), "");
    EXPECT_EQ(box->GetTextLen(9), LB_ERR);
    BOOL outside = FALSE;
    const POINT p = ItemCentre(box, 2);
    EXPECT_EQ(box->ItemFromPoint(CPoint(p.x, p.y), outside), 2u);
    EXPECT_FALSE(outside);
    RECT client;
    box->GetClientRect(&client);
    // Two pixels above the bottom edge lies below the last row. The nearest item, 3, is still
    // returned, and only the outside flag tells this from a real hit.
    EXPECT_EQ(box->ItemFromPoint(CPoint(5, client.bottom - 2), outside), 3u);
    EXPECT_TRUE(outside);
    dlg.DestroyWindow();
}

// Positions and lengths count a line break as two characters, CR and LF, in both directions: text
// set, text read, selection and limit.
TEST_F(ListControlTest, MultiLineEditSpeaksCrLfAndCountsItTwice) {
    const DialogTemplate t = OneControl(
        "EDIT", 1083, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER, 150, 60);
    RecordingDialog dlg(t);
    ASSERT_TRUE(dlg.CreateIndirect(t));
    auto* edit = static_cast<CEdit*>(dlg.GetDlgItem(1083));
    dlg.heard.clear();
    edit->SetWindowText("ab\r\ncd\r\nef");
    // The program's text notifies too.
    const std::vector<UINT> set = {EN_UPDATE, EN_CHANGE};
    EXPECT_EQ(dlg.Codes(WM_COMMAND), set);
    EXPECT_EQ(edit->GetWindowText(), "ab\r\ncd\r\nef");
    EXPECT_EQ(edit->GetWindowTextLength(), 10);
    EXPECT_EQ(edit->GetLineCount(), 3);
    EXPECT_EQ(edit->LineIndex(2), 8);
    EXPECT_EQ(edit->LineFromChar(5), 1);
    edit->SetSel(4, 6);  // "cd"
    int s = 0, e = 0;
    edit->GetSel(s, e);
    EXPECT_EQ(s, 4);
    EXPECT_EQ(e, 6);
    edit->ReplaceSel("XY\r\nZ");
    EXPECT_EQ(edit->GetWindowText(), "ab\r\nXY\r\nZ\r\nef");
    // A start of -1 removes the selection and leaves only a caret, so both ends read the same.
    edit->SetSel(-1, 0);
    edit->GetSel(s, e);
    EXPECT_EQ(s, e);
    // Enter types a line break with ES_WANTRETURN; the limit refuses more with EN_MAXTEXT.
    edit->SetWindowText("");
    // The limit counts the break as two as well: "a" and Enter use 1 + 2 = 3, which leaves no room
    // for the "b".
    edit->SetLimitText(3);
    dlg.heard.clear();
    wintest::TypeText(edit, "a");
    wintest::PressKey(VK_RETURN, wintest::kNone, edit);
    EXPECT_EQ(edit->GetWindowText(), "a\r\n");
    wintest::TypeText(edit, "b");
    EXPECT_EQ(edit->GetWindowText(), "a\r\n");
    const auto codes = dlg.Codes(WM_COMMAND);
    EXPECT_NE(std::find(codes.begin(), codes.end(), EN_MAXTEXT), codes.end());
    EXPECT_EQ(edit->GetLimitText(), 3u);
    dlg.DestroyWindow();
}

// The first two characters fit the limit of 2 and only the third is refused, so exactly one
// EN_MAXTEXT is expected, not one for each key.
TEST_F(ListControlTest, SingleLineEditRefusesTypingPastItsLimit) {
    const DialogTemplate t = OneControl("EDIT", 1708, WS_BORDER);
    RecordingDialog dlg(t);
    ASSERT_TRUE(dlg.CreateIndirect(t));
    auto* edit = static_cast<CEdit*>(dlg.GetDlgItem(1708));
    edit->SetLimitText(2);
    wintest::TypeText(edit, "abc");
    EXPECT_EQ(edit->GetWindowText(), "ab");
    const auto codes = dlg.Codes(WM_COMMAND);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT), 1);
    dlg.DestroyWindow();
}

}  // namespace
