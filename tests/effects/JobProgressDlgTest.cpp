// The progress window: the percent rules (64-bit, clamped), the bar driven by posted progress messages, and
// the main window disabled only while the window exists.
#include "common/WindowText.h"
#include "effects/JobProgressDlg.h"
#include "tests/effects/EffectsTestSupport.h"

namespace {

using D = CJobProgressDlg;

TEST(JobProgressRulesTest, PercentOfEachReport) {
    const struct Case {
        int total, done, percent;
    } cases[] = {
        {-1, 0, 0},
        {-1, 1, 100},
        {-1, 7, 0},
        {-1, -3, 0},  // the -1 pairs
        {0, 5, 0},
        {-2, 1, 0},  // no total
        {3, 1, 33},
        {200, 300, 100},
        {100, -5, 0},
        {100, 100, 100},
        {30'000'000, 25'000'000, 83},  // done * 100 needs 64 bits
        {2'000'000'000, 1'999'999'999, 99},
        {2'147'483'647, 2'147'483'647, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(D::PercentFor(c.total, c.done), c.percent) << c.total << ", " << c.done;
}

class JobProgressDlgTest : public EffectsTest {};

TEST_F(JobProgressDlgTest, PostedReportsMoveTheBarAndTheCaptionIsTranslated) {
    D dialog;
    ASSERT_TRUE(dialog.Create(D::IDD, nullptr));
    EXPECT_EQ(GetWindowTextStr(&dialog), "Working...");
    const struct Step {
        int total, done, position;
    } steps[] = {{-1, 0, 0}, {40'000'000, 30'000'000, 75}, {10, 20, 100}, {0, 3, 0}, {-1, 1, 100}};
    for (const Step& s : steps) {
        ::PostMessage(&dialog, GetViewProgressMessage(), static_cast<WPARAM>(static_cast<LPARAM>(s.total)),
                      s.done);
        wintest::RunUntilIdle();
        EXPECT_EQ(dialog.bar.GetPos(), s.position) << s.total << ", " << s.done;
    }
    dialog.DestroyWindow();
}

class ProgressApp : public CWinApp {};

TEST_F(JobProgressDlgTest, TheMainWindowIsDisabledOnlyWhileTheWindowExists) {
    ProgressApp app;
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200},
                              nullptr, 0));
    app.m_pMainWnd = &main;
    {
        D dialog;
        ASSERT_TRUE(dialog.Create(D::IDD, &main));
        EXPECT_FALSE(main.IsWindowEnabled());
        dialog.DestroyWindow();
        EXPECT_TRUE(main.IsWindowEnabled());
    }
    {
        // Destroyed with its object, the window still gives the main window back.
        D dialog;
        ASSERT_TRUE(dialog.Create(D::IDD, &main));
        EXPECT_FALSE(main.IsWindowEnabled());
    }
    EXPECT_TRUE(main.IsWindowEnabled());

    // A main window that a modal dialog disabled stays disabled: the window gives back only what it took.
    main.EnableWindow(FALSE);
    {
        D dialog;
        ASSERT_TRUE(dialog.Create(D::IDD, &main));
        dialog.DestroyWindow();
    }
    EXPECT_FALSE(main.IsWindowEnabled());
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

}  // namespace
