// Dialogs built from templates, driven by typed text, clicks and keys.
#include "WindowTestSupport.h"
#include "platform/window/Monitors.h"

#include <QDir>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace {

// Runs template dialogs through whole modal loops and compares the callbacks, results, focus and
// geometry they leave behind. RunDriven installs a modal hook that picks out one dialog by its
// address, and the driver it hands over types, clicks and sends messages while DoModal is still on
// the stack. CFormDlg logs its callbacks into a vector that stays readable after its window is
// destroyed, so order can be checked once DoModal has returned. The later tests measure placement,
// frames and style flags, where a real frame exists only after the window is shown.
constexpr int IDC_NAME = 1001;
constexpr int IDC_COUNT = 1002;
constexpr int IDC_AGREE = 1003;
constexpr int IDC_APPLY = 1004;

// The order of the controls is also the tab order that the Tab test expects, so moving an entry
// changes that test. IDOK carries BS_DEFPUSHBUTTON, which is why Enter in an edit ends the dialog
// with OK.
const DialogTemplate kFormTemplate{
    .id = 9001,
    .caption = "Form",
    .cx = 200,
    .cy = 100,
    .controls =
        {
            {"STATIC", IDC_STATIC, "&Name:", 10, 12, 40, 8, SS_LEFT},
            {"EDIT", IDC_NAME, "", 55, 10, 100, 14, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
            {"EDIT", IDC_COUNT, "", 55, 30, 40, 14, WS_TABSTOP | WS_BORDER | ES_NUMBER},
            {"BUTTON", IDC_AGREE, "&Agree", 10, 50, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
            {"BUTTON", IDC_APPLY, "Apply", 100, 50, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
            {"BUTTON", IDOK, "OK", 90, 80, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
            {"BUTTON", IDCANCEL, "Cancel", 145, 80, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        },
};

class CFormDlg : public CDialog {
public:
    explicit CFormDlg(const DialogTemplate& t = kFormTemplate) : CDialog(t) {}

    std::vector<std::string> log;
    std::string name;
    int count = 0;
    int agree = 0;
    // The Tab test counts these five characters as the length of the selection, so another default
    // text needs another number there.
    std::string startText = "start";

    CEdit* Edit(int id) { return static_cast<CEdit*>(GetDlgItem(id)); }

    BOOL OnInitDialog() override {
        log.push_back("init");
        // The base call runs the loading exchange, so "ddx:load" follows "init" in the log. It has
        // to come before the start text is set, because the exchange puts the still empty name
        // into the edit.
        CDialog::OnInitDialog();
        // The program's own change notifies, as a typed one does.
        SetDlgItemText(IDC_NAME, startText);
        return TRUE;
    }
    // One function serves both directions: with m_bSaveAndValidate set the controls are copied
    // into the members, otherwise the members into the controls. A count that is not a number,
    // such as "seven", is refused while saving and keeps the dialog open.
    void DoDataExchange(CDataExchange* dx) override {
        log.push_back(dx->m_bSaveAndValidate ? "ddx:save" : "ddx:load");
        DDX_Text(dx, IDC_NAME, name);
        DDX_Text(dx, IDC_COUNT, count);
        DDX_Check(dx, IDC_AGREE, agree);
    }
    // Logs before calling the base, because the base runs the saving exchange and ends the dialog
    // only if that succeeds. So "ok" precedes "ddx:save", and a refused value leaves "ok" in the
    // log of a dialog that is still open.
    void OnOK() override {
        log.push_back("ok");
        CDialog::OnOK();
    }
    void OnCancel() override {
        log.push_back("cancel");
        CDialog::OnCancel();
    }
    void OnDestroy() override {
        log.push_back("destroy");
        CDialog::OnDestroy();
    }
    // Reads the edit at the moment of the notification, so each entry shows the text so far:
    // typing "Bob" over the selected start text logs "change:B", "change:Bo" and "change:Bob".
    void OnNameChanged() { log.push_back("change:" + GetDlgItemText(IDC_NAME)); }
    // An auto check box has already toggled when its click is reported, so the first click logs
    // "agree:1".
    void OnAgree() { log.push_back("agree:" + std::to_string(IsDlgButtonChecked(IDC_AGREE))); }
    void OnApply() { log.push_back("apply"); }

    const MessageMap* GetMessageMap() const override {
        // Built on the first call and shared by the objects of this class. The base map comes
        // first so that a command without an entry here can still be found in CDialog's map.
        static const MessageMap map(CDialog::GetMessageMap(),
                                    {
                                        on::EnChange(IDC_NAME, &CFormDlg::OnNameChanged),
                                        on::BnClicked(IDC_AGREE, &CFormDlg::OnAgree),
                                        on::BnClicked(IDC_APPLY, &CFormDlg::OnApply),
                                    });
        return &map;
    }
};

// Whether `expected` appears in `log` in this order (other entries may come between).
bool InOrder(const std::vector<std::string>& log, const std::vector<std::string>& expected) {
    // Searches onward from the previous match and never back. With the log {a, x, b}, the expected
    // {a, b} is found, but {b, a} fails because no "a" follows "b".
    auto it = log.begin();
    for (const std::string& e : expected) {
        it = std::find(it, log.end(), e);
        if (it == log.end())
            return false;
        // Steps past the match so that a repeated entry needs its own occurrence: {a, a} is not
        // satisfied by a single "a".
        ++it;
    }
    return true;
}

std::string Joined(const std::vector<std::string>& log) {
    std::string out;
    for (const std::string& s : log)
        out += s + " | ";
    return out;
}

// Runs `dialog` modally with `drive` acting on the live dialog.
INT_PTR RunDriven(CDialog& dialog, std::function<void()> drive) {
    // The hook lives until this function returns and so covers the whole DoModal call. Comparing
    // addresses leaves other modal requests raised meanwhile to run normally.
    ScopedModalHook hook([&dialog, drive](const ModalRequest& r) {
        return r.window == &dialog ? ModalAnswer::Driven(drive) : ModalAnswer::Normal();
    });
    return dialog.DoModal();
}

using WindowDialogTest = WindowTest;

TEST_F(WindowDialogTest, TypedTextClicksAndEnterRunInThePlatformOrder) {
    CFormDlg dlg;
    const INT_PTR result = RunDriven(dlg, [&] {
        CEdit* nameEdit = dlg.Edit(IDC_NAME);
        nameEdit->SetFocus();
        // Selects the whole start text so that the first typed letter replaces it. Without this
        // the edit would not go through "B", "Bo" and "Bob".
        nameEdit->SetSel(0, -1);
        wintest::TypeText(nameEdit, "Bob");
        wintest::Click(dlg.GetDlgItem(IDC_AGREE));
        wintest::Click(dlg.GetDlgItem(IDC_APPLY));
        wintest::TypeText(dlg.Edit(IDC_COUNT), "42");
        // The focus is in the count edit, which does not take Enter itself, so the key presses the
        // default button, OK.
        wintest::PressKey(VK_RETURN);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.log.front(), "init") << Joined(dlg.log);
    EXPECT_TRUE(InOrder(dlg.log, {"init", "ddx:load", "change:start", "change:B", "change:Bo", "change:Bob",
                                  "agree:1", "apply", "ok", "ddx:save", "destroy"}))
        << Joined(dlg.log);
    // The window is gone, the object and its members live on.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.name, "Bob");
    EXPECT_EQ(dlg.count, 42);
    // BST_CHECKED is 1, the same state that "agree:1" shows in the log above.
    EXPECT_EQ(dlg.agree, BST_CHECKED);
}

TEST_F(WindowDialogTest, KeysEndTheDialogAsTheDialogManagerDoes) {
    struct Case {
        const char* what;
        UINT key;
        int focus;
        bool setDefToApply;
        INT_PTR result;
        bool applied;
    };
    // The two rows that press Apply expect IDCANCEL although Cancel is not pressed: OnApply only
    // logs, so the dialog is still open when the driver returns.
    const Case cases[] = {
        {"Enter in an edit is the default button", VK_RETURN, IDC_NAME, false, IDOK, false},
        {"Esc is Cancel", VK_ESCAPE, IDC_NAME, false, IDCANCEL, false},
        {"Enter on a focused push button presses it", VK_RETURN, IDC_APPLY, false, IDCANCEL, true},
        {"SetDefID moves Enter to another button", VK_RETURN, IDC_NAME, true, IDCANCEL, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each case starts with an empty log and the template's default button,
        // so a SetDefID from one case cannot reach another.
        CFormDlg dlg;
        const INT_PTR result = RunDriven(dlg, [&] {
            if (c.setDefToApply)
                dlg.SetDefID(IDC_APPLY);
            dlg.GetDlgItem(c.focus)->SetFocus();
            wintest::PressKey(c.key);
            // A dialog the key left open is cancelled when the driver returns.
        });
        EXPECT_EQ(result, c.result) << Joined(dlg.log);
        // Counts the entries instead of looking for one, so a key that pressed Apply twice would
        // fail as well.
        EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "apply"), c.applied ? 1 : 0) << Joined(dlg.log);
    }
}

TEST_F(WindowDialogTest, DisabledCancelButtonStopsEscAndTheCloseBox) {
    CFormDlg dlg;
    bool openAfterEsc = false;
    bool openAfterClose = false;
    const INT_PTR result = RunDriven(dlg, [&] {
        // Esc and the close box both act through the Cancel button, so disabling it has to block
        // both of them.
        dlg.GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
        dlg.GetDlgItem(IDC_NAME)->SetFocus();
        wintest::PressKey(VK_ESCAPE);
        // The handle is checked first, so visibility is asked only of a window that still exists.
        openAfterEsc = dlg.m_hWnd && dlg.IsWindowVisible();
        dlg.SendMessage(WM_CLOSE);
        // Lets queued work run before the handle is read, so a close that finishes late is still
        // noticed.
        wintest::RunUntilIdle();
        openAfterClose = dlg.m_hWnd != nullptr;
        dlg.GetDlgItem(IDCANCEL)->EnableWindow(TRUE);
        dlg.SendMessage(WM_CLOSE);
        wintest::RunUntilIdle();
    });
    EXPECT_TRUE(openAfterEsc);
    EXPECT_TRUE(openAfterClose);
    // With Cancel enabled again the close box is Cancel.
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(WindowDialogTest, RefusedValueKeepsTheDialogOpenWithTheFocusOnTheControl) {
    CFormDlg dlg;
    bool stayedOpen = false;
    bool focusOnCount = false;
    const INT_PTR result = RunDriven(dlg, [&] {
        CWnd* countEdit = dlg.GetDlgItem(IDC_COUNT);
        // ES_NUMBER stops typed letters; the program may still set them.
        countEdit->SetWindowText("");
        // Typing goes through the ES_NUMBER filter, so the "x" is dropped and only "7" arrives.
        wintest::TypeText(countEdit, "x7");
        EXPECT_EQ(countEdit->GetWindowText(), "7");
        countEdit->SetWindowText("seven");
        // Moves the focus away from the count edit. Only then does finding it there after Enter
        // prove that the refused exchange moved it back.
        dlg.GetDlgItem(IDC_NAME)->SetFocus();
        wintest::PressKey(VK_RETURN);
        stayedOpen = dlg.m_hWnd != nullptr;
        // Compared while the dialog is alive, because the focus and the control's window are gone
        // once DoModal returns.
        focusOnCount = CWnd::GetFocus() == countEdit;
        // The refused text is selected, so typing replaces it.
        wintest::TypeText(countEdit, "12");
        wintest::PressKey(VK_RETURN);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(focusOnCount);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.count, 12);
}

TEST_F(WindowDialogTest, HookCanAnswerWithoutShowingTheDialog) {
    CFormDlg dlg;
    ScopedModalHook hook([](const ModalRequest& r) {
        // Matches the kind of request instead of one window. An Answer becomes the result of
        // DoModal at once, with no driver and no loop.
        return r.kind == ModalKind::Dialog ? ModalAnswer::Answer(IDCANCEL) : ModalAnswer::Normal();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Not even "init" was logged, so neither the initialisation nor the data exchange ran.
    EXPECT_TRUE(dlg.log.empty());
}

TEST_F(WindowDialogTest, PostQuitMessageEndsEveryNestedModalLoop) {
    CFormDlg outer;
    CFormDlg inner;
    std::vector<std::string> order;
    INT_PTR innerResult = 0;
    ScopedModalHook hook([&](const ModalRequest& r) {
        if (r.window == &outer) {
            // The outer dialog's driver starts the inner one, so the inner loop runs inside the
            // outer loop, and the quit has to unwind both in turn.
            return ModalAnswer::Driven([&] {
                innerResult = inner.DoModal();
                // Runs after the inner loop has ended but before control returns to the outer one,
                // whose window must still exist at this point.
                order.push_back(outer.m_hWnd ? "outer alive after inner" : "outer gone");
            });
        }
        return ModalAnswer::Driven([&] {
            order.push_back("inner running");
            PostQuitMessage(3);
        });
    });
    const INT_PTR outerResult = outer.DoModal();
    // A loop ended by the quit returns -1. The exit code 3 given to PostQuitMessage does not
    // appear as a dialog result.
    EXPECT_EQ(innerResult, -1);
    EXPECT_EQ(outerResult, -1);
    EXPECT_EQ(order, (std::vector<std::string>{"inner running", "outer alive after inner"}));
    // Both windows were destroyed: their OnDestroy ran.
    EXPECT_EQ(inner.log.back(), "destroy");
    EXPECT_EQ(outer.log.back(), "destroy");
    EXPECT_EQ(inner.m_hWnd, nullptr);
    EXPECT_EQ(outer.m_hWnd, nullptr);
    // A loop started while the quit is pending ends at once.
    CFormDlg late;
    EXPECT_EQ(late.DoModal(), -1);
}

TEST_F(WindowDialogTest, ModalDialogDisablesItsOwnerUntilItEnds) {
    CWnd owner;
    ASSERT_TRUE(CreateTopLevel(owner, 50, 50, 300, 200));
    CFormDlg dlg;
    // The constructor of CFormDlg takes no parent, so the owner is set directly, before DoModal
    // starts.
    dlg.m_pParentWnd = &owner;
    bool disabledWhileRunning = false;
    RunDriven(dlg, [&] {
        // Has to be read while the loop runs, since the owner is enabled again by the time
        // RunDriven returns.
        disabledWhileRunning = !owner.IsWindowEnabled();
        dlg.EndDialog(IDOK);
    });
    EXPECT_TRUE(disabledWhileRunning);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

const DialogTemplate kPageTemplate{
    .id = 9002,
    .style = WS_CHILD | DS_CONTROL,
    .x = 5,
    .y = 5,
    .cx = 100,
    .cy = 50,
    .controls = {{"EDIT", 1101, "page", 5, 5, 60, 14, WS_TABSTOP | WS_BORDER}},
};

class CPageDlg : public CDialog {
public:
    CPageDlg() : CDialog(kPageTemplate) {}
    int inits = 0;
    BOOL OnInitDialog() override {
        // Counted so that the test can tell one initialisation from none or from a second one.
        ++inits;
        return CDialog::OnInitDialog();
    }
};

TEST_F(WindowDialogTest, ModelessChildDialogFromItsTemplateId) {
    CWnd parent;
    ASSERT_TRUE(CreateTopLevel(parent, 100, 100, 400, 300));
    CPageDlg page;
    ASSERT_TRUE(page.Create(kPageTemplate.id, &parent));
    EXPECT_TRUE(IsWindow(&page));
    EXPECT_EQ(page.inits, 1);
    EXPECT_EQ(page.GetParent(), &parent);
    EXPECT_TRUE(page.GetStyle() & WS_CHILD);
    EXPECT_EQ(page.GetWidget()->parentWidget(), parent.GetWidget());
    // Hidden until shown: the template has no WS_VISIBLE.
    EXPECT_FALSE(page.IsWindowVisible());
    page.ShowWindow(SW_SHOW);
    EXPECT_TRUE(page.IsWindowVisible());
    // Placed in the parent's client coordinates, in dialog units.
    RECT pageRect, parentClient{0, 0, 0, 0};
    page.GetWindowRect(&pageRect);
    // Mapping a rectangle at 0,0 yields the screen position of the parent's client origin.
    // Subtracting it below turns the page's screen position into client coordinates.
    parent.ClientToScreen(&parentClient);
    // The template's rectangle as edges, still in dialog units: 5 + 100 = 105 on the right and 5 +
    // 50 = 55 at the bottom. MapDialogRect then turns it into pixels.
    RECT expected{5, 5, 105, 55};
    page.MapDialogRect(&expected);
    EXPECT_EQ(pageRect.left - parentClient.left, expected.left);
    EXPECT_EQ(pageRect.top - parentClient.top, expected.top);
    EXPECT_EQ(page.GetDlgItemText(1101), "page");
    // A child dialog needs a parent.
    CPageDlg orphan;
    EXPECT_FALSE(orphan.Create(kPageTemplate.id, nullptr));
}

TEST_F(WindowDialogTest, DialogUnitsBecomePixelsFromTheDialogFont) {
    CFormDlg dlg;
    RunDriven(dlg, [&] {
        const DialogBaseUnits units = dlg.GetBaseUnits();
        // Computed from the template's font without the dialog, so it checks the units that the
        // live dialog reports.
        const DialogBaseUnits fromFont = DialogBaseUnitsOf(DialogFontOf(kFormTemplate));
        EXPECT_EQ(units.x, fromFont.x);
        EXPECT_EQ(units.y, fromFont.y);
        // Two values taken from the same font would agree even if both were wrong, so these loose
        // bounds check the size itself.
        EXPECT_GE(units.x, 4);
        EXPECT_LE(units.x, 10);
        EXPECT_GE(units.y, 10);
        EXPECT_LE(units.y, 20);
        // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of
        // the base height. The values 4 and 8, then 8 and 16, therefore map to exactly one and two
        // base units, with no rounding.
        RECT r{4, 8, 8, 16};
        dlg.MapDialogRect(&r);
        EXPECT_EQ(r.left, units.x);
        EXPECT_EQ(r.top, units.y);
        EXPECT_EQ(r.right, 2 * units.x);
        EXPECT_EQ(r.bottom, 2 * units.y);
        // Each control sits where its template rectangle maps.
        for (const DialogControl& c : kFormTemplate.controls) {
            // Labels share IDC_STATIC, so the id does not identify one control to look up.
            if (c.id == IDC_STATIC)
                continue;
            CWnd* control = dlg.GetDlgItem(c.id);
            // A failed assertion returns from this lambda only. The dialog is then cancelled as
            // its driver has returned, so the run still ends.
            ASSERT_NE(control, nullptr);
            RECT wr;
            control->GetWindowRect(&wr);
            // GetWindowRect gives screen coordinates, while the template places its controls
            // relative to the dialog's client area.
            dlg.ScreenToClient(&wr);
            EXPECT_EQ(wr, MapDialogUnits(RECT{c.x, c.y, c.x + c.cx, c.y + c.cy}, units)) << c.id;
        }
        RECT client;
        dlg.GetClientRect(&client);
        // The template's size is that of the client area, without the frame. With a base width of
        // 6, the 200 units become 200 * 6 / 4 = 300 pixels.
        EXPECT_EQ(client.right, MulDiv(kFormTemplate.cx, units.x, 4));
        // MulDiv rounds to the nearest integer: a base height of 13 gives 100 * 13 / 8 = 162.5,
        // which becomes 163. A plain integer division would give 162 and miss by a pixel.
        EXPECT_EQ(client.bottom, MulDiv(kFormTemplate.cy, units.y, 8));
        dlg.EndDialog(IDOK);
    });
}

TEST_F(WindowDialogTest, TabMovesAmongTabStopsAndSelectsEditText) {
    CFormDlg dlg;
    std::vector<int> visited;
    RunDriven(dlg, [&] {
        dlg.GetDlgItem(IDC_NAME)->SetFocus();
        // Six steps make one full round: the five other tab stops, then the name edit again.
        for (int i = 0; i < 6; ++i) {
            wintest::PressKey(VK_TAB);
            visited.push_back(CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : 0);
        }
        // Equal starting values give a length of 0, not 5, should GetSel leave them untouched.
        int start = -1, end = -1;
        dlg.Edit(IDC_NAME)->GetSel(start, end);
        visited.push_back(end - start);
        wintest::PressKey(VK_TAB, wintest::kShift);
        visited.push_back(CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : 0);
        dlg.EndDialog(IDOK);
    });
    // The label is no tab stop; the order wraps and selects the edit's text ("start"); Shift+Tab goes back.
    EXPECT_EQ(visited,
              (std::vector<int>{IDC_COUNT, IDC_AGREE, IDC_APPLY, IDOK, IDCANCEL, IDC_NAME, 5, IDCANCEL}));
}

}  // namespace

namespace {

TEST_F(WindowDialogTest, TemplateTextsFitTheirControlsAndTheDialogIsWrittenForLooking) {
    CFormDlg dlg;
    RunDriven(dlg, [&] {
        for (const DialogControl& c : kFormTemplate.controls) {
            if (std::string(c.className) == "EDIT")
                continue;
            QWidget* w =
                wintest::FindControl(&dlg, c.id) ? wintest::FindControl(&dlg, c.id)->GetWidget() : nullptr;
            if (c.id == IDC_STATIC)
                continue;
            ASSERT_NE(w, nullptr);
            // The "&" marks the access key and is not drawn, so "&Agree" is measured as "Agree".
            const QString text = QString(c.text).remove('&');
            EXPECT_LE(QFontMetrics(w->font()).horizontalAdvance(text), w->width()) << c.text;
        }
        const std::string dir = std::string(ORVENLY_BIN_DIR) + "/../screens";
        // Creates missing parent folders too and accepts a folder that already exists, so the test
        // can be repeated.
        QDir().mkpath(QString::fromStdString(dir));
        // The picture has to be taken before EndDialog, while the dialog still has its widget.
        EXPECT_TRUE(wintest::GrabToPng(&dlg, dir + "/form-dialog.png"));
        dlg.EndDialog(IDOK);
    });
}

}  // namespace

namespace {

using WindowDialogPlacementTest = WindowTest;

// A window whose button runs a modal dialog from its click, as a page's button does.
class CLauncherWnd : public CWnd {
public:
    std::function<void()> onClick;
    // onClick must be set before the first click, because calling an empty std::function throws.
    void OnLaunch() { onClick(); }
    const MessageMap* GetMessageMap() const override {
        // The 77 has to match the id given to the button in the test below, or the click finds no
        // handler.
        static const MessageMap map(CWnd::GetMessageMap(), {on::BnClicked(77, &CLauncherWnd::OnLaunch)});
        return &map;
    }
};

// The click comes from Qt's handling of the button's release; the dialog's loop still filters its keys.
TEST_F(WindowDialogPlacementTest, ADialogOpenedFromAButtonClickTakesItsKeys) {
    CLauncherWnd top;
    ASSERT_TRUE(CreateTopLevel(top, 10, 10, 300, 200));
    CButton button;
    ASSERT_TRUE(button.Create("Open", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, RECT{10, 10, 90, 40}, &top, 77));
    CFormDlg dlg;
    dlg.m_pParentWnd = &top;
    INT_PTR result = 0;
    // DoModal runs inside the click handler, so Click returns only after the dialog has ended.
    // That is why the result can be checked right after it.
    top.onClick = [&] { result = RunDriven(dlg, [] { wintest::PressKey(VK_RETURN); }); };
    wintest::Click(&button);
    EXPECT_EQ(result, IDOK) << Joined(dlg.log);
}

RECT WindowRectOf(CWnd& window) {
    RECT r;
    window.GetWindowRect(&r);
    return r;
}

// A dialog opens centred on its owner, pulled inside the work area; one its initialisation placed stays.
TEST_F(WindowDialogPlacementTest, DialogsOpenCentredOnTheOwnerInsideTheWorkArea) {
    MONITORINFO info;
    ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info));
    const RECT work = info.rcWork;
    struct Case {
        const char* name;
        POINT owner;
        bool placesItself;
    };
    // The second owner is 400 wide but starts 120 before the right edge, so its centre lies 80
    // pixels beyond the work area. A dialog centred there has to be pulled back.
    const Case cases[] = {
        {"in the middle", {work.left + 100, work.top + 80}, false},
        {"at the right edge", {work.right - 120, work.top + 40}, false},
        {"placed by its initialisation", {work.left + 100, work.top + 80}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd owner;
        ASSERT_TRUE(CreateTopLevel(owner, c.owner.x, c.owner.y, 400, 300));
        struct CPlacingDlg : CFormDlg {
            bool placesItself = false;
            BOOL OnInitDialog() override {
                // The base initialisation runs first, so the position set here is the last one
                // before the dialog opens.
                CFormDlg::OnInitDialog();
                if (placesItself)
                    SetWindowPos(nullptr, 7, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                return TRUE;
            }
        } dlg;
        dlg.placesItself = c.placesItself;
        dlg.m_pParentWnd = &owner;
        RECT placed{};
        RunDriven(dlg, [&] {
            // Measured from inside the loop, because the window no longer exists after RunDriven.
            placed = WindowRectOf(dlg);
            dlg.EndDialog(IDOK);
        });
        const RECT o = WindowRectOf(owner);
        if (c.placesItself) {
            EXPECT_EQ(placed.left, 7);
            EXPECT_EQ(placed.top, 9);
            continue;
        }
        EXPECT_GE(placed.left, work.left);
        EXPECT_GE(placed.top, work.top);
        EXPECT_LE(placed.right, work.right);
        EXPECT_LE(placed.bottom, work.bottom);
        // The expected centre is the owner's, kept half a dialog width away from either edge. In a
        // work area from 0 to 1000, a dialog 200 wide and an owner centred at 1080 give
        // clamp(1080, 100, 900) = 900.
        const LONG centreX =
            std::clamp<LONG>((o.left + o.right) / 2, work.left + (placed.right - placed.left) / 2,
                             work.right - (placed.right - placed.left) / 2);
        // Halving odd sizes can shift either centre by a pixel, hence the tolerance of 1.
        EXPECT_LE(std::abs((placed.left + placed.right) / 2 - centreX), 1);
        EXPECT_LE(std::abs((placed.top + placed.bottom) / 2 - (o.top + o.bottom) / 2), 1);
    }
}

// A size set before the first show includes the frame, which is known only once the window is shown.
TEST_F(WindowDialogPlacementTest, ASizeSetBeforeTheFirstShowIncludesTheFrame) {
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "w", WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 80}, nullptr, 0));
    window.SetWindowPos(nullptr, 30, 40, 400, 300, SWP_NOZORDER);
    window.ShowWindow(SW_SHOW);
    // Qt reports the same frame and client geometry until the frame is known. Measuring before
    // they differ would test the size without any frame.
    ASSERT_TRUE(wintest::RunUntil(
        [&] { return window.GetWidget()->frameGeometry() != window.GetWidget()->geometry(); }));
    wintest::RunUntilIdle();
    const RECT r = WindowRectOf(window);
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 300);
    window.DestroyWindow();
}

// A window that sizes itself from its window rectangle before its first show keeps the client area it asked
// for once the frame is there, over an owner or alone.
TEST_F(WindowDialogPlacementTest, AWindowGrownBeforeTheFirstShowKeepsItsClientArea) {
    CWnd owner;
    ASSERT_TRUE(CreateTopLevel(owner, 10, 10, 300, 200));
    // The cast gives both entries the type CWnd*; a bare nullptr beside &owner would leave the
    // list without a common type.
    for (CWnd* over : {&owner, static_cast<CWnd*>(nullptr)}) {
        SCOPED_TRACE(over ? "owned" : "alone");
        CWnd window;
        ASSERT_TRUE(window.CreateEx(0, nullptr, "w", WS_POPUP | WS_CAPTION | WS_SYSMENU, RECT{0, 0, 100, 80},
                                    over, 0));
        RECT before{}, client{};
        window.GetClientRect(&client);
        window.GetWindowRect(&before);
        // Only the outer height grows, by 30. If the frame counted here differed from the real
        // one, the client area would later be off by the difference.
        window.SetWindowPos(nullptr, 0, 0, before.right - before.left, before.bottom - before.top + 30,
                            SWP_NOMOVE | SWP_NOZORDER);
        window.ShowWindow(SW_SHOW);
        ASSERT_TRUE(wintest::RunUntil(
            [&] { return window.GetWidget()->frameGeometry() != window.GetWidget()->geometry(); }));
        wintest::RunUntilIdle();
        RECT after{};
        window.GetClientRect(&after);
        // The width was passed back unchanged, so the client width must come out as before, while
        // the height gains exactly the 30.
        EXPECT_EQ(after.right, client.right);
        EXPECT_EQ(after.bottom, client.bottom + 30);
        window.DestroyWindow();
    }
}

// The frame offers minimise and maximise only when the style asks, with or without an owner; without a
// sizing border the size is fixed (the program still sets it).
TEST_F(WindowDialogPlacementTest, FrameButtonsAndSizingFollowTheStyle) {
    CWnd owner;
    ASSERT_TRUE(CreateTopLevel(owner, 10, 10, 300, 200));
    struct Case {
        const char* name;
        DWORD style;
        bool owned;
        bool minimise, maximise, close, fixed;
    };
    const Case cases[] = {
        {"dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, true, false, false, true, true},
        {"dialog without owner", WS_POPUP | WS_CAPTION | WS_SYSMENU, false, false, false, true, true},
        {"main window", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME,
         false, true, true, true, false},
        {"caption only", WS_POPUP | WS_CAPTION, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd window;
        ASSERT_TRUE(
            window.CreateEx(0, nullptr, "w", c.style, RECT{0, 0, 100, 80}, c.owned ? &owner : nullptr, 0));
        QWidget* widget = window.GetWidget();
        const Qt::WindowFlags flags = widget->windowFlags();
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimise);
        EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), c.maximise);
        // The close button depends on WS_SYSMENU: the "caption only" row lacks that style and
        // expects no button.
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.close);
        // Qt expresses a fixed size as equal minimum and maximum sizes.
        EXPECT_EQ(widget->minimumSize() == widget->maximumSize(), c.fixed);
        // Qt holds a widget within its size limits, so on the fixed windows those limits have to
        // give way for the new size to take effect.
        window.MoveWindow(0, 0, 150, 90, TRUE);
        RECT r{};
        window.GetWindowRect(&r);
        EXPECT_EQ(r.right - r.left, 150);
        EXPECT_EQ(r.bottom - r.top, 90);
        window.DestroyWindow();
    }
}

}  // namespace
