// Buttons and statics beyond plain push buttons and text: push-like check and radio buttons, three-state
// boxes, pictures set with SetBitmap, and owner-drawn statics, combo boxes and list boxes drawn through
// their owner's WM_DRAWITEM.
#include "ControlsTestSupport.h"

#include "platform/draw/DC.h"
#include "platform/draw/Gdi.h"
#include "platform/window/ControlsCombo.h"

#include <QPushButton>

#include <memory>

namespace {

using ButtonStaticTest = WindowTest;

// Builds small dialogs from in-memory templates, drives their controls with simulated clicks or
// direct calls, and compares the reported states, the notifications the dialog recorded and the
// pixels grabbed from the widgets. Owner drawing goes through a dialog subclass that stores a copy
// of each measure and draw request and fills the item with a colour taken from its data, so a test
// can check both the request and the picture. Most tests are tables of cases, and each case
// creates and destroys its own dialog.
constexpr int kButton = 1401;

TEST_F(ButtonStaticTest, ClicksStepTheCheckStateOfEachKind) {
    struct Case {
        const char* what;
        DWORD style;
        std::vector<int> afterClicks;  // the check state after each click
    };
    // The plain check box only notifies and leaves its state to the program, so it stays unchecked
    // after both clicks. The three-state box needs four clicks in its row to show the full cycle
    // and the return to checked.
    const Case cases[] = {
        {"automatic check box", BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED}},
        {"push-like check box", BS_AUTOCHECKBOX | BS_PUSHLIKE, {BST_CHECKED, BST_UNCHECKED}},
        {"plain check box is the program's", BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED}},
        {"automatic three-state",
         BS_AUTO3STATE,
         {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED, BST_CHECKED}},
        {"push-like radio stays checked", BS_AUTORADIOBUTTON | BS_PUSHLIKE, {BST_CHECKED, BST_CHECKED}},
    };
    for (const Case& c : cases) {
        RecordingDialog dlg(OneControl("BUTTON", kButton, c.style, 60, 16, "Bold"));
        ASSERT_TRUE(dlg.CreateIndirect(OneControl("BUTTON", kButton, c.style, 60, 16, "Bold")));
        auto* button = static_cast<CButton*>(dlg.GetDlgItem(kButton));
        for (std::size_t i = 0; i < c.afterClicks.size(); ++i) {
            wintest::Click(button);
            EXPECT_EQ(button->GetCheck(), c.afterClicks[i]) << c.what << " click " << i + 1;
            // The low two bits of the button state hold the check state (0, 1 or 2). The mask
            // drops the higher bits, such as pushed and focus, which a click can change.
            EXPECT_EQ(button->GetState() & 3u, static_cast<UINT>(c.afterClicks[i])) << c.what;
        }
        // Expects one BN_CLICKED per click and no other code, also for the plain box whose state
        // does not move. The comparison comes before the SetCheck calls below, so they cannot
        // affect it.
        EXPECT_EQ(dlg.Codes(WM_COMMAND), std::vector<UINT>(c.afterClicks.size(), BN_CLICKED)) << c.what;
        if (c.style & BS_PUSHLIKE) {
            // It looks like a push button, held down while checked.
            auto* push = qobject_cast<QPushButton*>(button->GetWidget());
            ASSERT_NE(push, nullptr) << c.what;
            button->SetCheck(BST_CHECKED);
            EXPECT_TRUE(push->isChecked()) << c.what;
            button->SetCheck(BST_UNCHECKED);
            EXPECT_FALSE(push->isChecked()) << c.what;
        }
        dlg.DestroyWindow();
    }
}

TEST_F(ButtonStaticTest, PushLikeRadiosOfAGroupReleaseEachOther) {
    // WS_GROUP opens a group that runs up to the next control with that style, so 1411 to 1413
    // belong together and 1414 is a group of its own.
    DialogTemplate t =
        OneControl("BUTTON", 1411, BS_AUTORADIOBUTTON | BS_PUSHLIKE | WS_GROUP, 40, 16, "Left");
    t.controls.push_back({"BUTTON", 1412, "Centre", 55, 10, 40, 16, BS_AUTORADIOBUTTON | BS_PUSHLIKE});
    t.controls.push_back({"BUTTON", 1413, "Right", 100, 10, 40, 16, BS_AUTORADIOBUTTON | BS_PUSHLIKE});
    t.controls.push_back(
        {"BUTTON", 1414, "Other", 10, 40, 40, 16, BS_AUTORADIOBUTTON | BS_PUSHLIKE | WS_GROUP});
    RecordingDialog dlg(t);
    ASSERT_TRUE(dlg.CreateIndirect(t));
    // Checked in advance so that the last column of the table, which stays 1, shows that clicks in
    // the first group do not reach into the second.
    dlg.CheckDlgButton(1414, BST_CHECKED);
    // Each row gives the clicked id and the states of 1411 to 1414 in order. Clicking 1413 after
    // 1411, for example, gives 0, 0, 1, 1.
    const std::pair<int, std::vector<UINT>> steps[] = {
        {1411, {1, 0, 0, 1}},
        {1413, {0, 0, 1, 1}},
        {1412, {0, 1, 0, 1}},
    };
    for (const auto& [id, expected] : steps) {
        wintest::Click(dlg.GetDlgItem(id));
        std::vector<UINT> checked;
        for (int i = 1411; i <= 1414; ++i)
            checked.push_back(dlg.IsDlgButtonChecked(i));
        EXPECT_EQ(checked, expected) << id;
    }
    dlg.DestroyWindow();
}

// A 12 x 12 picture of one colour.
std::unique_ptr<CBitmap> Swatch(COLORREF colour) {
    // A row takes 12 x 3 = 36 bytes, already a multiple of 4, so the buffer needs no padding at
    // the row ends.
    std::vector<unsigned char> bits(12 * 12 * 3);
    for (std::size_t i = 0; i < bits.size(); i += 3) {
        // 24-bit pixels are stored blue first, then green and red.
        bits[i] = GetBValue(colour);
        bits[i + 1] = GetGValue(colour);
        bits[i + 2] = GetRValue(colour);
    }
    auto bitmap = std::make_unique<CBitmap>();
    // An ASSERT would not compile here, because it returns without a value and this function has
    // to return the bitmap.
    EXPECT_TRUE(bitmap->CreateBitmap(12, 12, 1, 24, bits.data()));
    return bitmap;
}

TEST_F(ButtonStaticTest, PicturesShowWhereTheStyleSaysAndOutliveTheirBitmap) {
    enum Where { kCentre, kTopLeft };
    struct Case {
        const char* what;
        const char* className;
        DWORD style;
        Where picture;  // where the 12 x 12 picture shows; the other place stays clear
    };
    const Case cases[] = {
        {"bitmap button, centred", "BUTTON", BS_PUSHBUTTON | BS_BITMAP, kCentre},
        {"bitmap static, top left", "STATIC", SS_BITMAP, kTopLeft},
        {"bitmap static, centred", "STATIC", SS_BITMAP | SS_CENTERIMAGE, kCentre},
    };
    for (const Case& c : cases) {
        DialogTemplate t = OneControl(c.className, kButton, c.style, 60, 40);
        t.controls[0].style &= ~WS_TABSTOP;
        CDialog dlg(t, nullptr);
        ASSERT_TRUE(dlg.CreateIndirect(t));
        CWnd* control = dlg.GetDlgItem(kButton);
        RECT client;
        control->GetClientRect(&client);
        // A centred picture reaches 6 pixels to each side of the centre and one in the corner
        // covers about the first 12, so each probe point lies inside one placement and outside the
        // other.
        const QPoint centre(client.right / 2, client.bottom / 2);
        const QPoint topLeft(4, 4);
        const QPoint probe = c.picture == kCentre ? centre : topLeft;
        const QPoint clear = c.picture == kCentre ? topLeft : centre;
        auto red = Swatch(RGB(255, 0, 0));
        auto blue = Swatch(RGB(0, 0, 255));
        const bool isButton = std::string(c.className) == "BUTTON";
        // The dialog hands out a plain CWnd, so both helpers pick the cast from the class name of
        // the case.
        auto set = [&](CBitmap* b) {
            return isButton ? static_cast<CButton*>(control)->SetBitmap(b)
                            : static_cast<CStatic*>(control)->SetBitmap(b);
        };
        auto get = [&] {
            return isButton ? static_cast<CButton*>(control)->GetBitmap()
                            : static_cast<CStatic*>(control)->GetBitmap();
        };
        // SetBitmap returns the bitmap it replaces: null the first time, then the red one.
        EXPECT_EQ(set(red.get()), nullptr) << c.what;
        EXPECT_EQ(set(blue.get()), red.get()) << c.what;
        EXPECT_EQ(get(), blue.get()) << c.what;
        // The control shows a copy: the program may delete its bitmap.
        blue.reset();
        // Lets pending repaints run before the picture is taken.
        wintest::RunUntilIdle();
        const QImage shot = wintest::Grab(control);
        EXPECT_EQ(shot.pixelColor(probe), QColor(0, 0, 255)) << c.what;
        EXPECT_NE(shot.pixelColor(clear), QColor(0, 0, 255)) << c.what;
        dlg.DestroyWindow();
    }
}

// Records the owner-drawing messages and paints each item in a colour of its data.
class DrawingOwner : public RecordingDialog {
public:
    using RecordingDialog::RecordingDialog;
    // Copies made during the callbacks. The tests later read ids, states, rectangles and data from
    // them, but not the device context, which serves only for the drawing itself.
    std::vector<DRAWITEMSTRUCT> drawn;
    std::vector<MEASUREITEMSTRUCT> measured;
    // Zero means that the height proposed by the control is left alone.
    UINT itemHeight = 0;
    void OnDrawItem(int, LPDRAWITEMSTRUCT item) override {
        drawn.push_back(*item);
        CDC* dc = CDC::FromHandle(item->hDC);
        // Items without data are painted green, which the static test relies on. Black is also 0
        // as a COLORREF and would count as no data.
        const COLORREF colour = item->itemData ? static_cast<COLORREF>(item->itemData) : RGB(0, 160, 0);
        dc->FillSolidRect(&item->rcItem, colour);
    }
    void OnMeasureItem(int, LPMEASUREITEMSTRUCT item) override {
        // Recorded before the height is changed, so the copy holds the values the control sent.
        measured.push_back(*item);
        if (itemHeight)
            item->itemHeight = itemHeight;
    }
};

TEST_F(ButtonStaticTest, OwnerDrawnStaticAsksItsOwnerToPaint) {
    const DialogTemplate t = OneControl("STATIC", 1297, SS_OWNERDRAW, 50, 30);
    DrawingOwner dlg(t);
    ASSERT_TRUE(dlg.CreateIndirect(t));
    CWnd* label = dlg.GetDlgItem(1297);
    const QImage shot = wintest::Grab(label);
    // Must be fatal, since back() on an empty vector is undefined.
    ASSERT_FALSE(dlg.drawn.empty());
    const DRAWITEMSTRUCT& d = dlg.drawn.back();
    EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_STATIC));
    EXPECT_EQ(d.CtlID, 1297u);
    EXPECT_EQ(d.hwndItem, static_cast<HWND>(label));
    RECT client;
    label->GetClientRect(&client);
    EXPECT_EQ(d.rcItem.right, client.right);
    EXPECT_EQ(d.rcItem.bottom, client.bottom);
    EXPECT_EQ(shot.pixelColor(client.right / 2, client.bottom / 2), QColor(0, 160, 0));
    // The right and bottom edges of a RECT are exclusive, so this is the last pixel of the client
    // area. With the centre also green, the fill is shown to reach the corner.
    EXPECT_EQ(shot.pixelColor(client.right - 1, client.bottom - 1), QColor(0, 160, 0));
    label->EnableWindow(FALSE);
    // Grabbing paints the control again, and the newest record must then carry the disabled state.
    wintest::Grab(label);
    EXPECT_TRUE(dlg.drawn.back().itemState & ODS_DISABLED);
    dlg.DestroyWindow();
}

TEST_F(ButtonStaticTest, OwnerDrawnListsMeasureOnceAndDrawEachItemWithItsData) {
    struct Case {
        const char* what;
        const char* className;
        DWORD style;
        UINT type;
    };
    const Case cases[] = {
        {"list box", "LISTBOX", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_VSCROLL, ODT_LISTBOX},
        {"combo box", "COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, ODT_COMBOBOX},
    };
    // All three values are non-zero, so the owner's green fallback never stands in for an item's
    // data.
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
    for (const Case& c : cases) {
        const DialogTemplate t = OneControl(c.className, 1420, c.style, 120, 90);
        DrawingOwner dlg(t);
        // Set before the dialog is created, so that the height is in place whenever the control
        // asks for it.
        dlg.itemHeight = 22;
        ASSERT_TRUE(dlg.CreateIndirect(t));
        CWnd* control = dlg.GetDlgItem(1420);
        const bool list = c.type == ODT_LISTBOX;
        for (int i = 0; i < 3; ++i) {
            const std::string text = "line " + std::to_string(i);
            if (list) {
                auto* box = static_cast<CListBox*>(control);
                box->AddString(text);
                // Neither style asks for sorting, so the string just added has index i and gets
                // the matching colour.
                box->SetItemData(i, colours[i]);
            } else {
                auto* combo = static_cast<CComboBox*>(control);
                combo->AddString(text);
                combo->SetItemData(i, colours[i]);
            }
        }
        ASSERT_FALSE(dlg.measured.empty()) << c.what;
        EXPECT_EQ(dlg.measured.front().CtlType, c.type) << c.what;
        EXPECT_EQ(dlg.measured.front().CtlID, 1420u) << c.what;
        if (list) {
            auto* box = static_cast<CListBox*>(control);
            box->SetCurSel(1);
            RECT r;
            ASSERT_NE(box->GetItemRect(2, &r), LB_ERR);
            EXPECT_EQ(r.bottom - r.top, 22) << c.what;  // the owner's height
            const QImage shot = wintest::Grab(control);
            // Item 2 carries yellow. The owner fills only the rectangle and draws no text, so a
            // point 30 pixels in shows the plain colour.
            EXPECT_EQ(shot.pixelColor(r.left + 30, (r.top + r.bottom) / 2), QColor(255, 255, 0)) << c.what;
        } else {
            auto* combo = static_cast<CComboBox*>(control);
            combo->SetCurSel(1);
            // A closed combo box shows only its selection. Opening the list gives the other items
            // a reason to be drawn.
            combo->ShowDropDown(TRUE);
            wintest::RunUntilIdle();
            combo->ShowDropDown(FALSE);
        }
        wintest::Grab(control);
        // Each item was drawn with its own index and data; the selected one as selected.
        for (UINT i = 0; i < 3; ++i) {
            // Searches from the newest record backwards, because an item drawn before SetCurSel
            // has a record with the old selection state.
            auto it = std::find_if(dlg.drawn.rbegin(), dlg.drawn.rend(),
                                   [&](const DRAWITEMSTRUCT& d) { return d.itemID == i; });
            ASSERT_NE(it, dlg.drawn.rend()) << c.what << " item " << i;
            EXPECT_EQ(it->CtlType, c.type) << c.what;
            EXPECT_EQ(it->itemData, static_cast<ULONG_PTR>(colours[i])) << c.what << " item " << i;
            EXPECT_EQ((it->itemState & ODS_SELECTED) != 0, i == 1) << c.what << " item " << i;
        }
        // With the fixed owner-draw styles one height serves the whole control, so three items
        // still lead to a single measure request.
        EXPECT_EQ(dlg.measured.size(), 1u) << c.what;
        dlg.DestroyWindow();
    }
}

}  // namespace

// An owner-drawn button that, like many of the program's, takes rapid clicks as separate clicks.
class SeparateClicksButton : public CButton {
public:
    BOOL PreTranslateMessage(MSG* msg) override {
        // Changes the message in place before the base class sees it, so the rest of the handling
        // treats the second press as an ordinary one.
        if (msg->message == WM_LBUTTONDBLCLK)
            msg->message = WM_LBUTTONDOWN;
        return CButton::PreTranslateMessage(msg);
    }
};

TEST_F(ButtonStaticTest, AnOwnerDrawnDoubleClickNotifiesUnlessPreTranslatedToAPress) {
    struct Case {
        const char* what;
        bool separate;
        std::vector<UINT> codes;
    };
    // Left alone, the double click adds BN_DOUBLECLICKED between the two clicks. Turned into a
    // press, it leaves two plain clicks.
    const Case cases[] = {
        {"as it comes", false, {BN_CLICKED, BN_DOUBLECLICKED, BN_CLICKED}},
        {"turned into a press", true, {BN_CLICKED, BN_CLICKED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DialogTemplate t = OneControl("BUTTON", kButton, BS_OWNERDRAW, 60, 16, "Draw");
        RecordingDialog dlg(t);
        ASSERT_TRUE(dlg.CreateIndirect(t));
        SeparateClicksButton separate;
        CWnd* button = dlg.GetDlgItem(kButton);
        if (c.separate) {
            // Subclassing attaches this object to the existing control, which brings its
            // PreTranslateMessage into play. The clicks are then aimed at it instead of the
            // dialog's own item.
            ASSERT_TRUE(separate.SubclassDlgItem(kButton, &dlg));
            button = &separate;
        }
        wintest::DoubleClick(button, POINT{10, 8});
        wintest::RunUntilIdle();
        EXPECT_EQ(dlg.Codes(WM_COMMAND), c.codes);
        // The local object is detached while the control's window still exists, before the dialog
        // destroys it.
        if (c.separate)
            separate.UnsubclassWindow();
        dlg.DestroyWindow();
    }
}
