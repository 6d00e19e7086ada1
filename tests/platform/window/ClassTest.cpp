// Window classes: registration, creation by class name (also from a template), and binding a member object
// to a template's control.
#include "WindowTestSupport.h"

#include <QLabel>
#include <cctype>
#include <QWidget>

namespace {

using WindowClassTest = WindowTest;

// Registers window classes and creates windows from their names, either directly or through a
// dialog template, and checks which object and widget end up behind each window. A class has to be
// registered before a window or template names it; otherwise creation fails and leaves no window.
// Data exchange then ties the dialog's members to the template's controls: a window object to a
// custom control, and an integer to a radio group. Modal dialogs are driven by a hook that acts
// while they are open, and the results are checked after DoModal returns.
constexpr const char* kStripClass = "OrvenlyTestStrip";
constexpr int IDC_STRIP = 1522;

// The member object a dialog binds to its template's placeholder.
class CStrip : public CWnd {
public:
    std::vector<UINT> seen;
    void OnLButtonDown(UINT, CPoint) override { seen.push_back(WM_LBUTTONDOWN); }
    void OnLButtonDblClk(UINT, CPoint) override { seen.push_back(WM_LBUTTONDBLCLK); }
};

const DialogTemplate kStripTemplate{
    .id = 9101,
    .caption = "Strip",
    .cx = 160,
    .cy = 80,
    .controls =
        {
            {kStripClass, IDC_STRIP, "", 5, 5, 150, 40, WS_BORDER},
            {"BUTTON", IDOK, "OK", 105, 60, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        },
};

class CStripDlg : public CDialog {
public:
    CStripDlg() : CDialog(kStripTemplate) {}
    CStrip strip;
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, IDC_STRIP, strip); }
};

// Class names are process-wide; each run of a test takes a new one.
std::string FreshName(const char* stem) {
    static int counter = 0;
    return std::string(stem) + std::to_string(++counter);
}

std::string Upper(std::string s) {
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

TEST_F(WindowClassTest, RegistrationIsOncePerNameWithoutCase) {
    const std::string name = FreshName("OrvenlyTestOnce");
    EXPECT_TRUE(RegisterWindowClass(name, nullptr, CS_DBLCLKS));
    // The same name in capitals is refused, and the checks below show that the first registration
    // with its CS_DBLCLKS style is still in force.
    EXPECT_FALSE(RegisterWindowClass(Upper(name)));
    EXPECT_FALSE(RegisterWindowClass(""));
    // Fatal on null, because the next line dereferences the result.
    ASSERT_NE(FindWindowClass(Upper(name)), nullptr);
    EXPECT_EQ(FindWindowClass(Upper(name))->style, CS_DBLCLKS);
    EXPECT_TRUE(IsWindowClassRegistered("button"));
    EXPECT_FALSE(IsWindowClassRegistered("OrvenlyTestNever"));
}

TEST_F(WindowClassTest, UnknownClassIsAnErrorNotACrash) {
    CWnd parent;
    ASSERT_TRUE(CreateTopLevel(parent, 0, 0, 100, 100));
    CWnd w;
    EXPECT_FALSE(CreateChild(w, parent, 0, 0, 10, 10, 1, "OrvenlyTestNever"));
    EXPECT_FALSE(IsWindow(&w));
    // A template naming an unknown class does not open.
    DialogTemplate broken = kStripTemplate;
    broken.id = 9102;
    broken.controls[0].className = "OrvenlyTestNever";
    CDialog dlg(broken);
    // -1 reports that the dialog could not be created, which sets it apart from a button's id. No
    // hook is needed, as the dialog never opens.
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_FALSE(IsWindow(&dlg));
}

TEST_F(WindowClassTest, FactoryMakesTheWidgetOfItsClass) {
    WindowClassInfo info;
    info.name = FreshName("OrvenlyTestLabel");
    info.selfPainting = false;
    info.factory = [](const CREATESTRUCT& cs, QWidget* parent) -> QWidget* {
        auto* label = new WindowBridge<QLabel>(parent);
        // For a child window the hMenu field carries the control id, so the 12 passed to Create
        // below turns into the text "made for 12".
        label->setText(QString("made for %1").arg(reinterpret_cast<std::uintptr_t>(cs.hMenu)));
        return label;
    };
    ASSERT_TRUE(RegisterWindowClass(info));
    CWnd parent;
    ASSERT_TRUE(CreateTopLevel(parent, 0, 0, 100, 100));
    CWnd w;
    ASSERT_TRUE(w.Create(info.name.c_str(), nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 20}, &parent, 12));
    auto* label = qobject_cast<QLabel*>(w.GetWidget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), "made for 12");
}

TEST_F(WindowClassTest, DataExchangeBindsTheMemberToTheTemplatesCustomControl) {
    // The class stays registered for the life of the process. When the test is repeated the
    // registration returns false, and the second condition accepts the class already there.
    ASSERT_TRUE(RegisterWindowClass(kStripClass, nullptr, CS_DBLCLKS) ||
                IsWindowClassRegistered(kStripClass));
    CStripDlg dlg;
    std::vector<UINT> seenWhileOpen;
    CWnd* itemWhileOpen = nullptr;
    // DoModal does not return until the dialog ends, so the hook supplies the input: it notes the
    // bound item, double-clicks the strip and closes the dialog with Return, which presses the
    // default OK button.
    ScopedModalHook hook([&](const ModalRequest&) {
        return ModalAnswer::Driven([&] {
            itemWhileOpen = dlg.GetDlgItem(IDC_STRIP);
            wintest::DoubleClick(&dlg.strip, POINT{10, 10});
            seenWhileOpen = dlg.strip.seen;
            wintest::PressKey(VK_RETURN, wintest::kNone, &dlg);
        });
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The template's window became the member: its messages reached the member's class.
    EXPECT_EQ(itemWhileOpen, &dlg.strip);
    // The second press arrives as WM_LBUTTONDBLCLK because the class was registered with
    // CS_DBLCLKS.
    EXPECT_EQ(seenWhileOpen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
    // The control id can still be read from the member after the dialog has closed.
    EXPECT_EQ(dlg.strip.GetDlgCtrlID(), IDC_STRIP);
    // Unbound again when the dialog's window went; the object lives on and can be bound anew.
    EXPECT_EQ(dlg.strip.m_hWnd, nullptr);
    ScopedModalHook again([&](const ModalRequest&) {
        return ModalAnswer::Driven([&] {
            itemWhileOpen = dlg.GetDlgItem(IDC_STRIP);
            dlg.EndDialog(IDCANCEL);
        });
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(itemWhileOpen, &dlg.strip);
}

TEST_F(WindowClassTest, LabelsLetTheMouseThroughToTheWindowBeneath) {
    RecordingWnd parent;
    ASSERT_TRUE(CreateTopLevel(parent, 0, 0, 200, 100));
    CStatic label, clickable;
    ASSERT_TRUE(label.Create("&Name", WS_CHILD | WS_VISIBLE | SS_LEFT, RECT{10, 10, 90, 30}, &parent, 1));
    ASSERT_TRUE(
        clickable.Create("Link", WS_CHILD | WS_VISIBLE | SS_NOTIFY, RECT{100, 10, 190, 30}, &parent, 2));
    // The mnemonic marker is kept in the text and not shown.
    EXPECT_EQ(label.GetWindowText(), "&Name");
    EXPECT_EQ(qobject_cast<QLabel*>(label.GetWidget())->text().toStdString(), "Name");
    wintest::Click(&label, POINT{5, 5});
    EXPECT_EQ(parent.Messages(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    // The label's corner is at 10, 10 in the parent, so a click at 5, 5 in the label reaches the
    // parent at 15, 15.
    EXPECT_EQ(parent.seen[0].point, CPoint(15, 15));
    parent.Clear();
    wintest::Click(&clickable, POINT{5, 5});
    // With SS_NOTIFY the static takes the mouse itself, and nothing reaches the parent.
    EXPECT_TRUE(parent.seen.empty());
}

}  // namespace

namespace {

// WS_GROUP on 2001 and 2004 splits the buttons into a group of three and a group of one.
const DialogTemplate kRadioTemplate{
    .id = 9103,
    .style = WS_POPUP | WS_CAPTION | WS_VISIBLE,
    .caption = "Radios",
    .cx = 120,
    .cy = 80,
    .controls =
        {
            {"BUTTON", 2001, "One", 5, 5, 60, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
            {"BUTTON", 2002, "Two", 5, 17, 60, 10, BS_AUTORADIOBUTTON},
            {"BUTTON", 2003, "Three", 5, 29, 60, 10, BS_AUTORADIOBUTTON},
            {"BUTTON", 2004, "Apart", 5, 45, 60, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        },
};

class CRadioDlg : public CDialog {
public:
    CRadioDlg() : CDialog(kRadioTemplate) {}
    // A zero-based position in the group that starts at 2001, so 1 selects 2002.
    int choice = 1;
    void DoDataExchange(CDataExchange* dx) override { DDX_Radio(dx, 2001, choice); }
};

TEST_F(WindowClassTest, AutomaticRadioButtonsKeepOneCheckedPerGroup) {
    CRadioDlg dlg;
    ASSERT_TRUE(dlg.Create(kRadioTemplate.id, nullptr));
    auto checked = [&] {
        std::vector<UINT> out;
        for (int id = 2001; id <= 2004; ++id)
            out.push_back(dlg.IsDlgButtonChecked(id));
        return out;
    };
    // Loaded from the member, the group shows the second one.
    EXPECT_EQ(checked(), (std::vector<UINT>{0, 1, 0, 0}));
    dlg.CheckDlgButton(2004, BST_CHECKED);
    wintest::Click(dlg.GetDlgItem(2003));
    // 2003 replaces 2002 within its group, while 2004 in the other group stays checked.
    EXPECT_EQ(checked(), (std::vector<UINT>{0, 0, 1, 1}));
    // Clicking a checked one keeps it checked.
    wintest::Click(dlg.GetDlgItem(2003));
    EXPECT_EQ(dlg.IsDlgButtonChecked(2003), BST_CHECKED);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    // UpdateData(TRUE) copies from the controls to the member: 2003 is at position 2003 - 2001 =
    // 2.
    EXPECT_EQ(dlg.choice, 2);
    // Checks the third id and clears the others between the first two. 2004 lies outside that
    // range and keeps its state.
    dlg.CheckRadioButton(2001, 2003, 2001);
    EXPECT_EQ(checked(), (std::vector<UINT>{1, 0, 0, 1}));
    EXPECT_EQ(dlg.GetCheckedRadioButton(2001, 2003), 2001);
}

}  // namespace
