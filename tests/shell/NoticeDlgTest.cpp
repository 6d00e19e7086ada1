// The update notice: its box switches OK off and on, and the box with either button keeps the notice away
// for seven days in 64-bit seconds.
#include "shell/NoticeDlg.h"

#include "common/WindowText.h"
#include "tests/shell/ShellDialogFixture.h"

namespace {

// The tests here replace the notice's clock with the member now, so the end of a silence is a
// fixed number: 3,000,000,000 plus seven days of 86,400 seconds gives 3,000,604,800.
class NoticeDlgTest : public ShellDialogTest {
protected:
    void SetUp() override {
        ShellDialogTest::SetUp();
        SetNoticeTimeForTesting([this] { return now; });
    }
    void TearDown() override {
        // The installed function holds this fixture's address, so it is taken out before the
        // fixture is destroyed.
        SetNoticeTimeForTesting({});
        ShellDialogTest::TearDown();
    }
    // Above 2,147,483,647, so a time cut down to a signed 32-bit value would fail the comparisons.
    std::int64_t now = 3'000'000'000;  // past the 32-bit limit
};

TEST_F(NoticeDlgTest, TheBoxWithEitherButtonSilencesAndNeverEndsAsOk) {
    struct Case {
        const char* name;
        bool check;
        UINT command;
        INT_PTR result;
        std::int64_t silencedUntil;
    };
    const Case cases[] = {
        {"OK", false, IDOK, IDOK, 0},
        {"Cancel", false, IDCANCEL, IDCANCEL, 0},
        {"box and Cancel", true, IDCANCEL, IDCANCEL, 3'000'604'800},
        {"box and OK (by its command)", true, IDOK, IDCANCEL, 3'000'604'800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case stored, so the value read at the end comes from this
        // case's dialog.
        ASSERT_TRUE(SetNoticeSuppressedUntil(0));
        CNoticeDlg dialog(nullptr);
        const INT_PTR result = RunDialog(dialog, [&](CDialog& d) {
            if (c.check)
                wintest::Click(Item(d, CNoticeDlg::IDC_DONT_SHOW));
            // The command is sent straight to the dialog because the ticked box disables OK. The
            // last case reaches the handler this way and still has to end as IDCANCEL.
            d.SendMessage(WM_COMMAND, c.command, 0);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(GetNoticeSuppressedUntil(), c.silencedUntil);
    }
}

TEST_F(NoticeDlgTest, TheBoxSwitchesOkOffAndOnAndTheTextsAreTranslated) {
    CNoticeDlg dialog(nullptr);
    RunDialog(dialog, [&](CDialog& d) {
        SaveScreenshot(d, "notice-dialog");
        CWnd* ok = Item(d, IDOK);
        ASSERT_TRUE(ok->IsWindowEnabled());
        wintest::Click(Item(d, CNoticeDlg::IDC_DONT_SHOW));
        EXPECT_FALSE(ok->IsWindowEnabled());
        wintest::Click(Item(d, CNoticeDlg::IDC_DONT_SHOW));
        EXPECT_TRUE(ok->IsWindowEnabled());
        for (CWnd* w : {static_cast<CWnd*>(&d), ok, Item(d, IDCANCEL), Item(d, CNoticeDlg::IDC_NOTICE_TEXT),
                        Item(d, CNoticeDlg::IDC_NOTICE_HINT), Item(d, CNoticeDlg::IDC_DONT_SHOW)}) {
            const std::string text = GetWindowTextStr(w);
            EXPECT_FALSE(text.empty());
            // A text with "[[" in it counts as untranslated.
            EXPECT_EQ(text.find("[["), std::string::npos) << text;
        }
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(NoticeDlgTest, AStoredSilenceThatIsNoNumberCountsAsNone) {
    // Digits with a letter behind them must not be read as 12, nor a number too large for 64 bits
    // be clipped to the largest one.
    for (const char* stored : {"", "abc", "12x", "99999999999999999999999"}) {
        home.Write(".local/share/Orvenly/notice-silence.txt", stored);
        EXPECT_EQ(GetNoticeSuppressedUntil(), 0) << stored;
    }
    // A valid value replaces the bad text and comes back whole, though it is above 4,294,967,295.
    ASSERT_TRUE(SetNoticeSuppressedUntil(5'000'000'000));
    EXPECT_EQ(GetNoticeSuppressedUntil(), 5'000'000'000);
}

}  // namespace
