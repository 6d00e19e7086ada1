// Messages: the handler tables, sending and posting across threads, timers, registered messages, Default().
#include "WindowTestSupport.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <atomic>
#include <set>
#include <thread>

namespace {

using WindowMessageTest = WindowTest;

// The tests create real windows and check which handler a message reaches, on which thread and in
// which order. The window classes only write down what arrived, and the test compares the record
// afterwards. A sent message is handled before the call returns, while a posted one waits until
// the test runs the message loop. The number kept here is shared by the first test and the handler
// table of CBaseWnd, and it must be registered before that table is first used.
UINT progressMessage = 0;

// Each handler logs its own class as a prefix or its arguments, so the log shows which table entry
// was taken and what was passed along.
class CBaseWnd : public CWnd {
public:
    std::vector<std::string> calls;
    LRESULT progressAnswer = 0;

    void OnSave() { calls.push_back("base:save"); }
    void OnOpen() { calls.push_back("base:open"); }
    // A notification handler answers through `result`, not by a return value. The 77 must come
    // back from SendMessage.
    void OnClick(NMHDR* header, LRESULT* result) {
        calls.push_back("base:click:" + std::to_string(header->idFrom));
        *result = 77;
    }
    // The return value becomes the result of SendMessage, so the test can set the answer it
    // expects beforehand.
    LRESULT OnProgress(WPARAM total, LPARAM done) {
        calls.push_back("progress:" + std::to_string(total) + "/" + std::to_string(done));
        return progressAnswer;
    }
    LRESULT OnApp(WPARAM w, LPARAM) {
        calls.push_back("app:" + std::to_string(w));
        return 5;
    }
    const MessageMap* GetMessageMap() const override {
        // The table is built once, on the first call, and takes the value progressMessage has at
        // that moment. Registering the message later would leave the entry on the old number.
        static const MessageMap map(CWnd::GetMessageMap(),
                                    {
                                        on::Command(100, &CBaseWnd::OnSave),
                                        on::Command(101, &CBaseWnd::OnOpen),
                                        on::Notify(NM_CLICK, 5, &CBaseWnd::OnClick),
                                        on::Registered(progressMessage, &CBaseWnd::OnProgress),
                                        on::Message(WM_APP + 3, &CBaseWnd::OnApp),
                                    });
        return &map;
    }
};

class CDerivedWnd : public CBaseWnd {
public:
    void OnSaveHere() { calls.push_back("derived:save"); }
    // A range handler is told which id was used: 205 is logged as such, while 211 lies just past
    // the range and reaches nothing.
    void OnTool(UINT id) { calls.push_back("tool:" + std::to_string(id)); }
    void OnEdited() { calls.push_back("edited"); }
    const MessageMap* GetMessageMap() const override {
        // The base table is fetched with its class name. A plain virtual call would come back to
        // this function while its table is still being built.
        static const MessageMap map(CBaseWnd::GetMessageMap(),
                                    {
                                        on::Command(100, &CDerivedWnd::OnSaveHere),
                                        on::CommandRange(200, 210, &CDerivedWnd::OnTool),
                                        on::EnChange(300, &CDerivedWnd::OnEdited),
                                    });
        return &map;
    }
};

TEST_F(WindowMessageTest, HandlerTablesChainToTheirBaseAndTheMostDerivedEntryWins) {
    // This has to come before the window exists, because the first message may already build the
    // table.
    progressMessage = RegisterWindowMessage("OrvenlyTestProgress");
    CDerivedWnd w;
    ASSERT_TRUE(CreateTopLevel(w, 0, 0, 100, 100));
    w.progressAnswer = 9;
    NMHDR header{&w, 5, NM_CLICK};
    // Only the id differs from the header above, and no table has an entry for 6, so the
    // notification stays unhandled.
    NMHDR other{&w, 6, NM_CLICK};
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        std::vector<std::string> calls;
    };
    // Command 100 is in both tables and the derived entry wins, while 101 exists only in the base.
    // For edit controls the notification code sits in the high word, so EN_CHANGE is handled and
    // EN_UPDATE from the same id is not.
    const Case cases[] = {
        {WM_COMMAND, 100, 0, 0, {"derived:save"}},
        {WM_COMMAND, 101, 0, 0, {"base:open"}},
        {WM_COMMAND, 205, 0, 0, {"tool:205"}},
        {WM_COMMAND, 211, 0, 0, {}},
        {WM_COMMAND, MAKEWPARAM(300, EN_CHANGE), 0, 0, {"edited"}},
        {WM_COMMAND, MAKEWPARAM(300, EN_UPDATE), 0, 0, {}},
        {WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&header), 77, {"base:click:5"}},
        {WM_NOTIFY, 6, reinterpret_cast<LPARAM>(&other), 0, {}},
        {progressMessage, 100, 40, 9, {"progress:100/40"}},
        {WM_APP + 3, 8, 0, 5, {"app:8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message << " wParam " << c.wParam);
        w.calls.clear();
        EXPECT_EQ(w.SendMessage(c.message, c.wParam, c.lParam), c.result);
        EXPECT_EQ(w.calls, c.calls);
    }
}

TEST_F(WindowMessageTest, RegisteredMessagesAreStableNumbersFromC000) {
    const UINT a = RegisterWindowMessage("OrvenlyTestA");
    const UINT b = RegisterWindowMessage("OrvenlyTestB");
    // Registered names get numbers in the range 0xC000 to 0xFFFF, which keeps them apart from
    // WM_APP and the messages below it.
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterWindowMessage("OrvenlyTestA"), a);
    // Upper and lower case do not matter in a name.
    EXPECT_EQ(RegisterWindowMessage("orvenlytesta"), a);
    // Zero is no valid message number and stands for a failed registration, here for an empty or a
    // null name.
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
    // Threads that register one name at once all get the same number.
    std::vector<UINT> numbers(8);
    // The result vector already has its final size, so each thread writes its own element and
    // nothing moves while they run. The results are read only after all threads are joined.
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        threads.emplace_back([&numbers, i] { numbers[i] = RegisterWindowMessage("OrvenlyTestShared"); });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(std::set<UINT>(numbers.begin(), numbers.end()).size(), 1u);
}

class CPostTarget : public CWnd {
public:
    // The thread id is stored next to the parameter so that the test can tell where the handler
    // ran.
    std::vector<std::pair<WPARAM, std::thread::id>> received;
    LRESULT OnPosted(WPARAM w, LPARAM) {
        received.emplace_back(w, std::this_thread::get_id());
        return 0;
    }
    const MessageMap* GetMessageMap() const override {
        static const MessageMap map(CWnd::GetMessageMap(), {on::Message(WM_APP + 1, &CPostTarget::OnPosted)});
        return &map;
    }
};

TEST_F(WindowMessageTest, MessagePostedFromAWorkerArrivesOnTheUiThreadInOrder) {
    CPostTarget w;
    ASSERT_TRUE(CreateTopLevel(w, 0, 0, 100, 100));
    // The worker increases the counter, hence the atomic. Assertions stay on the test's own
    // thread.
    std::atomic<int> accepted{0};
    std::thread worker([&] {
        for (WPARAM i = 1; i <= 5; ++i)
            accepted += PostMessage(&w, WM_APP + 1, i, 0) ? 1 : 0;
    });
    // Waiting for the worker first means that all five messages are queued before the loop runs,
    // so the empty record below proves that none was handled directly.
    worker.join();
    EXPECT_EQ(accepted, 5);
    // Nothing is handled on the worker; all of it arrives through the loop.
    EXPECT_TRUE(w.received.empty());
    ASSERT_TRUE(wintest::RunUntil([&] { return w.received.size() == 5; }));
    for (std::size_t i = 0; i < 5; ++i) {
        // The worker counted from 1, so element 0 must hold 1. A message out of order would show
        // here.
        EXPECT_EQ(w.received[i].first, i + 1);
        EXPECT_EQ(w.received[i].second, std::this_thread::get_id());
    }
}

TEST_F(WindowMessageTest, MessageForADestroyedWindowIsDropped) {
    CPostTarget w;
    ASSERT_TRUE(CreateTopLevel(w, 0, 0, 100, 100));
    // Posted while alive, destroyed before it arrives.
    EXPECT_TRUE(w.PostMessage(WM_APP + 1, 1));
    // The loop has not run since the message was posted, so it is still waiting when its window
    // goes.
    w.DestroyWindow();
    EXPECT_FALSE(IsWindow(&w));
    // Posting to a window that is already gone is refused at once, in contrast to the earlier
    // message, which was accepted and dropped later.
    EXPECT_FALSE(PostMessage(&w, WM_APP + 1, 2, 0));
    // A new window on the same object is not the old one: the old message stays dropped.
    ASSERT_TRUE(CreateTopLevel(w, 0, 0, 100, 100));
    // The loop runs only now, with a new window on the same object. Message 1 could therefore be
    // delivered wrongly if windows were told apart by the object's address alone.
    wintest::RunUntilIdle();
    EXPECT_TRUE(w.received.empty());
    // This one must arrive, which shows that the new window does receive messages and that only
    // the old one was dropped.
    EXPECT_TRUE(w.PostMessage(WM_APP + 1, 3));
    wintest::RunUntilIdle();
    ASSERT_EQ(w.received.size(), 1u);
    EXPECT_EQ(w.received[0].first, 3u);
    // Sending to a handle that names no window does nothing.
    w.DestroyWindow();
    EXPECT_EQ(SendMessage(&w, WM_APP + 1, 4, 0), 0);
    EXPECT_EQ(w.received.size(), 1u);
}

class CTimerWnd : public CWnd {
public:
    std::map<UINT_PTR, int> fired;
    void OnTimer(UINT_PTR id) override { ++fired[id]; }
};

TEST_F(WindowMessageTest, TimersFireWithTheirIdsAndStopOnKillTimer) {
    CTimerWnd w;
    ASSERT_TRUE(CreateTopLevel(w, 0, 0, 100, 100));
    EXPECT_EQ(w.SetTimer(7, 15), 7u);
    EXPECT_EQ(w.SetTimer(9, 15), 9u);
    // Two firings of each id show that a timer repeats until it is stopped.
    ASSERT_TRUE(wintest::RunUntil([&] { return w.fired[7] >= 2 && w.fired[9] >= 2; }));
    EXPECT_TRUE(w.KillTimer(7));
    // The second attempt finds no such timer and says so.
    EXPECT_FALSE(w.KillTimer(7));
    const int sevenAtKill = w.fired[7];
    const int nineAtKill = w.fired[9];
    // Five periods of 15 milliseconds fit into this wait, so a timer that was still alive would
    // have fired.
    wintest::RunFor(80);
    EXPECT_EQ(w.fired[7], sevenAtKill);
    EXPECT_GT(w.fired[9], nineAtKill);
    // Destroying the window ends its timers.
    w.DestroyWindow();
    const int nineAtDestroy = w.fired[9];
    wintest::RunFor(50);
    EXPECT_EQ(w.fired[9], nineAtDestroy);
    // Uses count rather than the index operator, which would itself create an entry for 8.
    EXPECT_EQ(w.fired.count(8), 0u);
}

// An edit subclassed by a member object: digits are eaten unless the class passes them on with Default().
class CLettersEdit : public CEdit {
public:
    void OnChar(UINT ch, UINT repeat, UINT flags) override {
        // Returning without the base call swallows the character. Anything else goes on to the
        // edit, which inserts it.
        if (ch >= '0' && ch <= '9')
            return;
        CEdit::OnChar(ch, repeat, flags);
    }
};

TEST_F(WindowMessageTest, HandledMessageSkipsQtDefaultUnlessTheHandlerCallsDefault) {
    CWnd parent;
    ASSERT_TRUE(CreateTopLevel(parent, 0, 0, 200, 100));
    CEdit plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{5, 5, 150, 25}, &parent, 1));
    // Bound to another object, the same window now speaks for that object's class.
    CLettersEdit letters;
    // The window changes its object: `plain` loses its handle, and the parent now finds `letters`
    // under the same id. Typed characters thus pass through the OnChar of the new class.
    ASSERT_TRUE(letters.SubclassWindow(&plain));
    EXPECT_EQ(plain.m_hWnd, nullptr);
    EXPECT_EQ(parent.GetDlgItem(1), &letters);
    wintest::TypeText(&letters, "a1b2c");
    EXPECT_EQ(letters.GetWindowText(), "abc");
}

class CDestroyOrder : public CWnd {
public:
    // Parent and child write to one shared list, as only that shows their relative order. It must
    // be set before the window is destroyed.
    std::vector<std::string>* log = nullptr;
    std::string name;
    void OnDestroy() override {
        // The entry is written before the base call, so the log shows the order in which the calls
        // arrive.
        log->push_back("destroy:" + name);
        CWnd::OnDestroy();
    }
    void OnNcDestroy() override {
        log->push_back("ncdestroy:" + name);
        CWnd::OnNcDestroy();
    }
    void PostNcDestroy() override { log->push_back("post:" + name); }
};

TEST_F(WindowMessageTest, DestroyWindowTellsTheParentFirstAndItsChildrenAfter) {
    std::vector<std::string> log;
    CDestroyOrder parent, child;
    parent.log = child.log = &log;
    parent.name = "parent";
    child.name = "child";
    ASSERT_TRUE(CreateTopLevel(parent, 0, 0, 100, 100));
    ASSERT_TRUE(CreateChild(child, parent, 0, 0, 10, 10, 1));
    EXPECT_TRUE(parent.DestroyWindow());
    // The parent hears of its end while the child still exists. The child then goes through all
    // three steps before the parent gets its last two.
    EXPECT_EQ(log, (std::vector<std::string>{"destroy:parent", "destroy:child", "ncdestroy:child",
                                             "post:child", "ncdestroy:parent", "post:parent"}));
    EXPECT_FALSE(IsWindow(&child));
    EXPECT_FALSE(parent.DestroyWindow());
}

TEST_F(WindowMessageTest, DialogItemNumbersParseAsThePlatformDoes) {
    CWnd parent;
    ASSERT_TRUE(CreateTopLevel(parent, 0, 0, 200, 100));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, RECT{5, 5, 150, 25}, &parent, 7));
    struct Case {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    };
    // Spaces around a number are accepted and trailing letters are not. 4294967295 fits when read
    // as unsigned, while 2147483648 is one too large when signed. A failure gives the value 0, so
    // only `translated` tells it from a real zero.
    const Case cases[] = {
        {"42", TRUE, 42, TRUE},         {"  -17 ", TRUE, static_cast<UINT>(-17), TRUE},
        {"", TRUE, 0, FALSE},           {"12ab", TRUE, 0, FALSE},
        {"-1", FALSE, 0, FALSE},        {"4294967295", FALSE, 4294967295u, TRUE},
        {"2147483648", TRUE, 0, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        parent.SetDlgItemText(7, c.text);
        // The start value is neither TRUE nor FALSE, so the check fails if the call leaves it
        // untouched.
        BOOL translated = -1;
        EXPECT_EQ(parent.GetDlgItemInt(7, &translated, c.isSigned), c.value);
        EXPECT_EQ(translated, c.translated);
    }
    // The number travels as an unsigned value, and the last argument decides that it is written
    // with its sign.
    parent.SetDlgItemInt(7, static_cast<UINT>(-5), TRUE);
    EXPECT_EQ(parent.GetDlgItemText(7), "-5");
}

}  // namespace

namespace {

TEST_F(WindowMessageTest, SendMessageFromAWorkerIsRefused) {
    CPostTarget w;
    ASSERT_TRUE(CreateTopLevel(w, 0, 0, 100, 100));
    // The start value differs from 0, so the 0 below is known to come from the call.
    LRESULT answer = -1;
    std::thread worker([&] { answer = w.SendMessage(WM_APP + 1, 9, 0); });
    worker.join();
    EXPECT_EQ(answer, 0);
    // The handler would also have returned 0, so only the empty record proves the refusal. Running
    // the loop shows that the message was not queued instead.
    wintest::RunUntilIdle();
    EXPECT_TRUE(w.received.empty());
}

class CDropTarget : public CWnd {
public:
    std::vector<std::string> files;
    UINT count = 0;
    std::string cut;
    POINT at{};
    void OnDropFiles(HDROP drop) override {
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
        files = DragQueryFiles(drop);
        // Five bytes hold four characters and the terminator, so "/tmp/one photo.jpg" is cut to
        // "/tmp".
        char small[5];
        DragQueryFile(drop, 0, small, sizeof small);
        cut = small;
        DragQueryPoint(drop, &at);
        // Finishing comes last, after everything of interest has been copied into the members,
        // because the handle must not be used afterwards.
        DragFinish(drop);
    }
};

TEST_F(WindowMessageTest, DroppedFilesReachAWindowThatAcceptsThem) {
    CDropTarget w;
    ASSERT_TRUE(CreateTopLevel(w, 0, 0, 100, 100));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/one photo.jpg"), QUrl::fromLocalFile("/tmp/two.png")});
    // Plays one complete drop: the drag first enters the widget, then the files are released at
    // the same point.
    auto drop = [&] {
        QDragEnterEvent enter(QPoint(12, 34), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.GetWidget(), &enter);
        QDropEvent event(QPointF(12, 34), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.GetWidget(), &event);
    };
    drop();
    // The window has not asked for files yet, so the first drop must not reach the handler.
    EXPECT_EQ(w.count, 0u);
    w.DragAcceptFiles(TRUE);
    drop();
    EXPECT_EQ(w.count, 2u);
    EXPECT_EQ(w.files, (std::vector<std::string>{"/tmp/one photo.jpg", "/tmp/two.png"}));
    EXPECT_EQ(w.cut, "/tmp");
    // The point is the one given to the event, in coordinates of the window itself.
    EXPECT_EQ(w.at, (POINT{12, 34}));
}

}  // namespace
