// Message boxes: answers through the hook, real clicks and keys on the shown box, button texts, the owner.
#include "WindowTestSupport.h"

#include "platform/window/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>

namespace {

// The tests answer message boxes in two ways: the hook returns a button id without showing
// anything, or Driven shows a real Qt box and runs a driver on it. A driver finds its button by
// the exact label, ampersand included, and sends mouse or key events straight to the widgets. The
// call returns the id of the button once the box has closed. The lookup gives null when no box is
// up or no label matches, and ClickWidget turns that into a test failure. The title and the button
// texts are shared by all boxes, so the fixture puts them back after each test.
QAbstractButton* ButtonWithText(const std::string& text) {
    auto* box = qobject_cast<QMessageBox*>(GetShownMessageBox());
    if (!box)
        return nullptr;
    for (QAbstractButton* b : box->buttons())
        if (b->text().toStdString() == text)
            return b;
    return nullptr;
}

// A real press and release in the middle of the widget.
void ClickWidget(QWidget* widget) {
    // A button that was not found ends up here as null and fails the test instead of being used.
    ASSERT_NE(widget, nullptr);
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(local);
    // A mouse event carries the buttons held after it: the left one for the press, none for the
    // release.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Keys go to the widget that has the focus inside the box, as they would from a real keyboard, or
// to the box itself when none has it.
void PressOnBox(int key) {
    QWidget* box = GetShownMessageBox();
    ASSERT_NE(box, nullptr);
    QWidget* target = box->focusWidget() ? box->focusWidget() : box;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

class MessageBoxTest : public WindowTest {
protected:
    // Later tests compare the labels, so a translated text left behind would break them. The list
    // fills the structure's fields by position.
    void TearDown() override {
        SetMessageBoxTitle("");
        SetStandardButtonTexts(
            {"OK", "Cancel", "&Abort", "&Retry", "&Ignore", "&Yes", "&No", "&Try Again", "&Continue"});
        WindowTest::TearDown();
    }
    // Shows a real box of `type` and runs `driver` on it.
    static int Driven(UINT type, std::function<void()> driver, HWND owner = nullptr) {
        // Only message boxes are driven; any other modal request runs normally. The hook goes away
        // on return, so one Driven call does not influence the next.
        ScopedModalHook hook([&](const ModalRequest& r) {
            return r.kind == ModalKind::MessageBox ? ModalAnswer::Driven(driver) : ModalAnswer::Normal();
        });
        return MessageBox(owner, "Question?", "Caption", type);
    }
};

TEST_F(MessageBoxTest, TheHookSeesTheBoxAndAnswersWithAButton) {
    struct Case {
        UINT type;
        INT_PTR answer;
        int result;
    };
    const Case cases[] = {
        {MB_OK, IDOK, IDOK},
        {MB_OKCANCEL | MB_ICONWARNING, IDCANCEL, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDNO, IDNO},
        {MB_YESNOCANCEL, IDYES, IDYES},
        {MB_RETRYCANCEL, IDRETRY, IDRETRY},
        {MB_ABORTRETRYIGNORE, IDIGNORE, IDIGNORE},
        // An answer that is no button of the box: Cancel where there is one, else the last button.
        {MB_YESNOCANCEL, IDOK, IDCANCEL},
        {MB_YESNO, IDOK, IDNO},
    };
    SetMessageBoxTitle("Orvenly Test");
    for (const Case& c : cases) {
        // The request is copied out of the hook and checked after the box call has returned.
        ModalRequest seen;
        ScopedModalHook hook([&](const ModalRequest& r) {
            seen = r;
            return ModalAnswer::Answer(c.answer);
        });
        // This function takes no caption, which is why the title set above must appear in the
        // request.
        EXPECT_EQ(AfxMessageBox("Delete it?", c.type), c.result) << c.type;
        EXPECT_EQ(seen.kind, ModalKind::MessageBox);
        EXPECT_EQ(seen.text, "Delete it?");
        EXPECT_EQ(seen.caption, "Orvenly Test");  // the application's title
        // The type arrives whole, icon bits included, and not reduced to the button set.
        EXPECT_EQ(seen.type, c.type);
    }
}

TEST_F(MessageBoxTest, ButtonsOfEachType) {
    EXPECT_EQ(StandardButtonsOf(MB_OK), std::vector<int>{IDOK});
    // The icon bit has no influence on the list. The order counts, since the default button is
    // chosen by its place in it.
    EXPECT_EQ(StandardButtonsOf(MB_YESNOCANCEL | MB_ICONERROR), (std::vector<int>{IDYES, IDNO, IDCANCEL}));
    EXPECT_EQ(StandardButtonsOf(MB_ABORTRETRYIGNORE), (std::vector<int>{IDABORT, IDRETRY, IDIGNORE}));
    EXPECT_EQ(StandardButtonsOf(MB_CANCELTRYCONTINUE), (std::vector<int>{IDCANCEL, IDTRYAGAIN, IDCONTINUE}));
}

TEST_F(MessageBoxTest, ARealClickOnTheShownBoxAnswers) {
    // Only two texts are set. The third button must still read "Cancel", which shows that a
    // partial set leaves the others at their standard text.
    StandardButtonTexts german{};
    german.yes = "&Ja";
    german.no = "&Nein";
    SetStandardButtonTexts(german);
    std::string title;
    std::vector<std::string> texts;
    const int result = Driven(MB_YESNOCANCEL | MB_ICONQUESTION, [&] {
        auto* box = qobject_cast<QMessageBox*>(GetShownMessageBox());
        // If this assertion fails, the driver ends early with the box open, and the box is then
        // cancelled.
        ASSERT_NE(box, nullptr);
        title = box->windowTitle().toStdString();
        // The labels are collected while the box is up, in the order in which it shows its
        // buttons.
        for (QAbstractButton* b : box->buttons())
            texts.push_back(b->text().toStdString());
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        ClickWidget(ButtonWithText("&Nein"));
    });
    EXPECT_EQ(result, IDNO);
    EXPECT_EQ(title, "Caption");
    EXPECT_EQ(texts, (std::vector<std::string>{"&Ja", "&Nein", "Cancel"}));
    EXPECT_EQ(GetShownMessageBox(), nullptr);
}

TEST_F(MessageBoxTest, KeysFollowTheDefaultAndTheEscapeButton) {
    struct Case {
        const char* name;
        UINT type;
        std::vector<int> keys;
        int result;
    };
    // The default button is counted from the first one of the type, so MB_DEFBUTTON3 on Yes, No
    // and Cancel makes Enter answer Cancel.
    const Case cases[] = {
        {"enter on the first button", MB_YESNO, {Qt::Key_Return}, IDYES},
        {"enter on the second button", MB_YESNO | MB_DEFBUTTON2, {Qt::Key_Return}, IDNO},
        {"enter on the third button", MB_YESNOCANCEL | MB_DEFBUTTON3, {Qt::Key_Return}, IDCANCEL},
        {"esc is cancel", MB_YESNOCANCEL, {Qt::Key_Escape}, IDCANCEL},
        {"esc is ok for a plain box", MB_OK, {Qt::Key_Escape}, IDOK},
        // Yes/No has no Cancel: Esc does nothing, the box is still there for Enter.
        {"esc does nothing without cancel", MB_YESNO | MB_DEFBUTTON2, {Qt::Key_Escape, Qt::Key_Return}, IDNO},
    };
    for (const Case& c : cases) {
        const int result = Driven(c.type, [&] {
            for (int key : c.keys)
                PressOnBox(key);
        });
        EXPECT_EQ(result, c.result) << c.name;
    }
}

TEST_F(MessageBoxTest, TheOwnerIsDisabledWhileTheBoxIsUp) {
    CWnd owner;
    ASSERT_TRUE(CreateTopLevel(owner, 50, 50, 300, 200));
    // Starts as true so that a driver that never ran would fail the test. The real value is taken
    // while the box is up.
    bool enabledDuring = true;
    const int result = Driven(
        MB_OKCANCEL,
        [&] {
            enabledDuring = owner.IsWindowEnabled() != FALSE;
            ClickWidget(ButtonWithText("OK"));
        },
        &owner);
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(enabledDuring);
    // The owner has to be usable again as soon as the call returns.
    EXPECT_TRUE(owner.IsWindowEnabled());
    owner.DestroyWindow();
}

TEST_F(MessageBoxTest, ADriverThatLeavesTheBoxOpenHasItCancelled) {
    // The empty driver presses nothing, yet the call returns, with Cancel as the answer, instead
    // of waiting for input.
    EXPECT_EQ(Driven(MB_YESNOCANCEL, [] {}), IDCANCEL);
    EXPECT_EQ(GetShownMessageBox(), nullptr);
}

TEST_F(MessageBoxTest, OwnButtons) {
    // Standard ids and an id of the caller's own can be mixed. The box returns 100 for the middle
    // button just as it would return IDYES.
    const std::vector<MessageBoxButton> buttons = {{IDYES, "Yes"}, {100, "Yes to all"}, {IDNO, "No"}};
    // The lambda is called on the spot to end the hook's life before the check below, which has to
    // give 0 without any hook.
    const int result = [&] {
        ScopedModalHook hook([&](const ModalRequest&) {
            return ModalAnswer::Driven([] { ClickWidget(ButtonWithText("Yes to all")); });
        });
        return MessageBoxWithButtons(nullptr, "Replace?", "", MB_ICONWARNING, buttons, 0, IDNO);
    }();
    EXPECT_EQ(result, 100);
    EXPECT_EQ(MessageBoxWithButtons(nullptr, "x", "", 0, {}, 0, 0), 0);  // no buttons: nothing shown
}

}  // namespace
