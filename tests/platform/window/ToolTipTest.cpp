// Tool tips driven by real pointer moves relayed from the dialog's PreTranslateMessage: the tip window shows
// after the initial delay, hides after the auto-pop delay or when the pointer leaves, and the next tool's tip
// comes after the reshow delay.
#include "ControlsTestSupport.h"

#include "platform/window/ToolTip.h"

#include <QLabel>

#include <cstring>
#include <memory>

namespace {

using ToolTipTest = WindowTest;

constexpr int kFirst = 1310;
constexpr int kSecond = 1311;
// No test adds a tool for this control, so moving the pointer onto it means leaving the tools.
constexpr int kPlain = 1312;

DialogTemplate TwoButtons() {
    DialogTemplate t = OneControl("BUTTON", kFirst, BS_PUSHBUTTON, 40, 20, "one");
    t.controls.push_back({"BUTTON", kSecond, "two", 60, 10, 40, 20, WS_TABSTOP | BS_PUSHBUTTON});
    t.controls.push_back({"STATIC", kPlain, "none", 10, 60, 60, 20, 0});
    return t;
}

// Owns the tip and feeds it: messages for the dialog pass through PreTranslateMessage, which
// relays them to the tip before normal handling. The tests then only move the pointer, let time
// run and look at Shown and Text.
class TipDialog : public RecordingDialog {
public:
    explicit TipDialog(DWORD tipStyle = TTS_ALWAYSTIP) : RecordingDialog(TwoButtons()) {
        EXPECT_TRUE(CreateIndirect(TwoButtons()));
        EXPECT_TRUE(tip.Create(this, tipStyle));
        first = GetDlgItem(kFirst);
        second = GetDlgItem(kSecond);
        plain = GetDlgItem(kPlain);
        // The waits in the tests are chosen around these milliseconds: 60 is still inside the
        // initial 150, 300 is well past it, and 1500 outlasts the 600 of the auto-pop. Changing a
        // delay means checking those waits.
        tip.SetDelayTime(TTDT_INITIAL, 150);
        tip.SetDelayTime(TTDT_AUTOPOP, 600);
        tip.SetDelayTime(TTDT_RESHOW, 10);
        wintest::RunUntilIdle();
    }
    ~TipDialog() override {
        // The tip goes first, while the dialog that owns it still exists.
        tip.DestroyWindow();
        DestroyWindow();
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        // Messages can arrive before the tip is created or after it is destroyed, so relaying
        // depends on its window.
        if (tip.m_hWnd)
            tip.RelayEvent(msg);
        return RecordingDialog::PreTranslateMessage(msg);
    }
    bool Shown() const { return tip.IsWindowVisible() != FALSE; }
    // Reads what the label displays, which can differ from the text stored for the tool, as the
    // prefix test shows.
    std::string Text() const { return qobject_cast<QLabel*>(tip.GetWidget())->text().toStdString(); }
    void Over(CWnd* w) { wintest::MouseMove(w, POINT{8, 8}); }

    CToolTipCtrl tip;
    CWnd* first = nullptr;
    CWnd* second = nullptr;
    CWnd* plain = nullptr;
};

TEST_F(ToolTipTest, ShowsAfterTheInitialDelayAndPopsAfterTheAutoPopDelay) {
    TipDialog d;
    ASSERT_TRUE(d.tip.AddTool(d.first, "Open a picture"));
    EXPECT_EQ(d.tip.GetToolCount(), 1);
    d.Over(d.first);
    // 60 of the 150 milliseconds pass, so the tip must still be hidden.
    wintest::RunFor(60);
    EXPECT_FALSE(d.Shown());  // still inside the initial delay
    // Moving within the tool does not restart the wait.
    wintest::MouseMove(d.first, POINT{12, 9});
    EXPECT_TRUE(wintest::RunUntil([&] { return d.Shown(); }, 400));
    EXPECT_EQ(d.Text(), "Open a picture");
    // The pointer does not move here; the 600 millisecond auto-pop alone must hide the tip within
    // the limit.
    EXPECT_TRUE(wintest::RunUntil([&] { return !d.Shown(); }, 1500));
    // Once popped, it stays away while the pointer stays on the tool.
    wintest::MouseMove(d.first, POINT{10, 10});
    // Twice the initial delay, long enough for a wrongly restarted wait to show the tip.
    wintest::RunFor(300);
    EXPECT_FALSE(d.Shown());
    // Leaving and coming back waits the initial delay again.
    d.Over(d.plain);
    wintest::RunFor(300);
    d.Over(d.first);
    EXPECT_TRUE(wintest::RunUntil([&] { return d.Shown(); }, 400));
}

TEST_F(ToolTipTest, NextToolComesAfterTheReshowDelayAndLeavingHides) {
    TipDialog d;
    // Raised far above the 400 millisecond limit used for the second tool, so a tip that appears
    // in that time can only come from the 10 millisecond reshow delay.
    d.tip.SetDelayTime(TTDT_INITIAL, 1000);
    d.tip.AddTool(d.first, "first");
    d.tip.AddTool(d.second, "second");
    d.Over(d.first);
    ASSERT_TRUE(wintest::RunUntil([&] { return d.Shown(); }, 2000));
    d.Over(d.second);
    EXPECT_FALSE(d.Shown());  // the first tip goes at once
    // Well before the initial delay: the reshow delay applies.
    EXPECT_TRUE(wintest::RunUntil([&] { return d.Shown(); }, 400));
    EXPECT_EQ(d.Text(), "second");
    d.Over(d.plain);
    // Moving to a control without a tool hides the tip without waiting for a timer.
    EXPECT_FALSE(d.Shown());
}

TEST_F(ToolTipTest, ClicksKeysAndDeactivationPutTheTipAway) {
    struct Case {
        const char* what;
        std::function<void(TipDialog&)> act;
    };
    // Each action is tried twice in the loop below, once while the tip is pending and once while
    // it is visible.
    const Case cases[] = {
        {"click",
         [](TipDialog& d) {
             wintest::MouseDown(d.first, POINT{8, 8});
         }},
        {"key", [](TipDialog& d) { wintest::PressKey(VK_SPACE, wintest::kNone, d.first); }},
        {"deactivate", [](TipDialog& d) { d.tip.Activate(FALSE); }},
        {"pop", [](TipDialog& d) { d.tip.Pop(); }},
    };
    for (const Case& c : cases) {
        // A new dialog for each row keeps one action's state, such as a pressed button or a
        // deactivated tip, out of the next.
        TipDialog d;
        d.tip.AddTool(d.first, "tip");
        // Before the tip shows: the pending show is cancelled.
        d.Over(d.first);
        c.act(d);
        // Outlasts the 150 millisecond initial delay, so a show that was not cancelled would be
        // seen.
        wintest::RunFor(300);
        EXPECT_FALSE(d.Shown()) << c.what;
        // Releases the button pressed by the click row; the other rows get it as well.
        wintest::MouseUp(d.first, POINT{8, 8});
        // Once shown: it hides at once.
        d.Over(d.plain);
        // Needed for the deactivate row, whose tip would otherwise stay off. The pointer has just
        // left the tool, so coming back counts as a fresh entry.
        d.tip.Activate(TRUE);
        d.Over(d.first);
        ASSERT_TRUE(wintest::RunUntil([&] { return d.Shown(); }, 600)) << c.what;
        c.act(d);
        EXPECT_FALSE(d.Shown()) << c.what;
        wintest::MouseUp(d.first, POINT{8, 8});
    }
}

TEST_F(ToolTipTest, CallbackTextIsAskedOfTheOwnerEachTime) {
    TipDialog d;
    ASSERT_TRUE(d.tip.AddTool(d.first));  // the window itself, its text asked for
    int asked = 0;
    std::string answer = "from the owner";
    UINT_PTR askedFor = 0;
    // Plays the owner that supplies the text. It counts the requests and notes which tool they are
    // for; the other notifications are just answered with 0.
    d.notifyAnswer = [&](NMHDR* h) -> LRESULT {
        if (h->code == TTN_GETDISPINFO) {
            ++asked;
            askedFor = h->idFrom;
            auto* info = reinterpret_cast<NMTTDISPINFO*>(h);
            std::strncpy(info->szText, answer.c_str(), sizeof(info->szText) - 1);
        }
        return 0;
    };
    d.Over(d.first);
    ASSERT_TRUE(wintest::RunUntil([&] { return d.Shown(); }, 600));
    EXPECT_EQ(d.Text(), "from the owner");
    // A tool added as a whole window, without an id, is identified by its window pointer.
    EXPECT_EQ(askedFor, reinterpret_cast<UINT_PTR>(d.first));
    d.Over(d.plain);
    // One showing gives exactly one request, then the show and the pop. The text is asked for
    // before the tip appears, so the owner can still decide it.
    EXPECT_EQ(d.Codes(WM_NOTIFY), (std::vector<UINT>{TTN_GETDISPINFO, TTN_SHOW, TTN_POP}));
    // An empty answer shows no tip.
    answer.clear();
    d.Over(d.first);
    wintest::RunFor(400);
    // The second hover asked again instead of reusing the first answer, and the request alone
    // shows nothing when the text is empty.
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(d.Shown());
}

TEST_F(ToolTipTest, RectangleToolsAnswerOnlyInsideTheirRectangle) {
    TipDialog d;
    // The rectangle covers x from 0 to 15 in the button: x = 5 hits it, while x = 30 misses it but
    // is still over the button.
    const RECT left{0, 0, 15, 20};
    ASSERT_TRUE(d.tip.AddTool(d.first, "left part", &left, 1));
    wintest::MouseMove(d.first, POINT{30, 8});
    wintest::RunFor(350);
    EXPECT_FALSE(d.Shown());
    wintest::MouseMove(d.first, POINT{5, 8});
    ASSERT_TRUE(wintest::RunUntil([&] { return d.Shown(); }, 600));
    // Moving out of the rectangle but not out of the window hides it.
    wintest::MouseMove(d.first, POINT{30, 8});
    EXPECT_FALSE(d.Shown());
}

TEST_F(ToolTipTest, TextUpdatesWhileShownAndPrefixesFollowTheStyle) {
    struct Case {
        DWORD style;
        const char* text;
        const char* shown;
    };
    // "&Save" is shown as "Save" and "&&" as a single "&", unless TTS_NOPREFIX leaves the text
    // alone.
    const Case cases[] = {
        {TTS_ALWAYSTIP, "&Save", "Save"},
        {TTS_ALWAYSTIP, "Fish && chips", "Fish & chips"},
        {TTS_ALWAYSTIP | TTS_NOPREFIX, "&Save", "&Save"},
    };
    for (const Case& c : cases) {
        TipDialog d(c.style);
        d.tip.AddTool(d.first, "before");
        d.Over(d.first);
        ASSERT_TRUE(wintest::RunUntil([&] { return d.Shown(); }, 600));
        // The tip is already visible with "before", so the label has to change in place, without
        // another hover.
        d.tip.UpdateTipText(c.text, d.first);
        EXPECT_EQ(d.Text(), c.shown) << c.text;
        std::string stored;
        d.tip.GetText(stored, d.first);
        // The stored text keeps its ampersands; only the displayed one is converted.
        EXPECT_EQ(stored, c.text);
    }
}

TEST_F(ToolTipTest, MaxTipWidthWrapsLongTexts) {
    TipDialog d;
    // Returns the previous width; -1 means that no limit was set.
    EXPECT_EQ(d.tip.SetMaxTipWidth(90), -1);
    EXPECT_EQ(d.tip.GetMaxTipWidth(), 90);
    d.tip.AddTool(d.first, "a rather long tip text that cannot fit on one narrow line");
    d.Over(d.first);
    ASSERT_TRUE(wintest::RunUntil([&] { return d.Shown(); }, 600));
    QWidget* w = d.tip.GetWidget();
    EXPECT_LE(w->width(), 90);
    // Taller than two lines of its own font, so the text was wrapped and not merely cut at 90.
    EXPECT_GT(w->height(), 2 * w->fontMetrics().height());
}

TEST_F(ToolTipTest, DelaysDefaultFromTheInitialDelay) {
    TipDialog d;
    struct Case {
        DWORD duration;
        int time;
        int initial, autopop, reshow;
    };
    // The rows build on each other. TTDT_AUTOMATIC sets all three delays from one time t: t, 10t
    // and t/5, so 400 gives 400, 4000 and 80. The next two rows change one delay each and leave
    // the rest. A time of -1 goes back to the double-click time, so 500 there would give 500, 5000
    // and 100.
    const Case cases[] = {
        {TTDT_AUTOMATIC, 400, 400, 4000, 80},
        {TTDT_AUTOPOP, 10000, 400, 10000, 80},
        {TTDT_RESHOW, 500, 400, 10000, 500},
        {TTDT_AUTOMATIC, -1, static_cast<int>(GetDoubleClickTime()),
         static_cast<int>(GetDoubleClickTime()) * 10, static_cast<int>(GetDoubleClickTime()) / 5},
    };
    for (const Case& c : cases) {
        d.tip.SetDelayTime(c.duration, c.time);
        EXPECT_EQ(d.tip.GetDelayTime(TTDT_INITIAL), c.initial) << c.duration << " " << c.time;
        EXPECT_EQ(d.tip.GetDelayTime(TTDT_AUTOPOP), c.autopop) << c.duration << " " << c.time;
        EXPECT_EQ(d.tip.GetDelayTime(TTDT_RESHOW), c.reshow) << c.duration << " " << c.time;
    }
}

TEST_F(ToolTipTest, ToolsOfDestroyedOrRemovedWindowsShowNothing) {
    struct Case {
        const char* what;
        bool destroy;  // the tool window goes; otherwise the tool is deleted
    };
    for (const Case c : {Case{"destroyed", true}, Case{"deleted", false}}) {
        TipDialog d;
        const RECT all{0, 0, 40, 20};
        d.tip.AddTool(d.second, "rect", &all, 5);
        d.tip.AddTool(d.first, "window");
        d.Over(d.second);
        // Done while the tip is still pending, so the wait already started must come to nothing.
        if (c.destroy)
            d.second->DestroyWindow();
        else
            d.tip.DelTool(d.second, 5);
        wintest::RunFor(350);
        EXPECT_FALSE(d.Shown()) << c.what;
        // Destroying the window hides its tip but leaves the tool in the count; only DelTool takes
        // it out.
        EXPECT_EQ(d.tip.GetToolCount(), c.destroy ? 2 : 1) << c.what;
        // The other tool still works.
        d.Over(d.first);
        EXPECT_TRUE(wintest::RunUntil([&] { return d.Shown(); }, 600)) << c.what;
    }
}

}  // namespace

namespace {

TEST_F(ToolTipTest, WithoutAlwaysTipOnlyTheActiveWindowShowsTips) {
    // Style 0 leaves out TTS_ALWAYSTIP, which the other tests get by default or pass themselves.
    TipDialog d(0);
    d.tip.AddTool(d.first, "tip");
    d.SetActiveWindow();
    // Activation may take effect only after events have run, so the test waits for it before
    // hovering.
    ASSERT_TRUE(wintest::RunUntil([&] { return d.GetWidget()->isActiveWindow(); }, 1000));
    d.Over(d.first);
    ASSERT_TRUE(wintest::RunUntil([&] { return d.Shown(); }, 600));
    // Leaves the tool first, so the later move onto it is a new entry and would start a tip if the
    // dialog were still active.
    d.Over(d.plain);
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, "", "other", WS_POPUP | WS_VISIBLE, RECT{300, 300, 400, 400}, nullptr, 0));
    other.SetActiveWindow();
    ASSERT_TRUE(wintest::RunUntil([&] { return other.GetWidget()->isActiveWindow(); }, 1000));
    d.Over(d.first);
    wintest::RunFor(350);
    EXPECT_FALSE(d.Shown());
    other.DestroyWindow();
}

TEST_F(ToolTipTest, OwnerDestroyedFirstLeavesNothingBehind) {
    // The dialog is held by pointer so that it can be deleted while the tip object lives on, the
    // reverse of the order in TipDialog.
    auto dlg = std::make_unique<RecordingDialog>(TwoButtons());
    ASSERT_TRUE(dlg->CreateIndirect(TwoButtons()));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(dlg.get(), TTS_ALWAYSTIP));
    tip.SetDelayTime(TTDT_INITIAL, 50);
    CWnd* button = dlg->GetDlgItem(kFirst);
    tip.AddTool(button, "tip");
    // This dialog does not relay messages itself, so the pointer move is built by hand and given
    // to the tip directly.
    MSG move;
    move.hwnd = button;
    move.message = WM_MOUSEMOVE;
    move.lParam = MAKELPARAM(5, 5);
    tip.RelayEvent(&move);
    // The 50 millisecond wait has just started; destroying the owner now leaves a show pending,
    // and the 150 milliseconds that follow outlast it.
    dlg->DestroyWindow();
    wintest::RunFor(150);
    // Either outcome passes: the tip window went with its owner, or it remains but is hidden.
    EXPECT_FALSE(tip.m_hWnd && tip.IsWindowVisible());
    dlg.reset();
    // A message relayed for a window that is gone is ignored.
    tip.RelayEvent(&move);
    wintest::RunFor(100);
    if (tip.m_hWnd)
        tip.DestroyWindow();
}

}  // namespace
