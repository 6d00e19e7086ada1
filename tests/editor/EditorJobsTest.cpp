// The editor's background jobs with a recording view: the wait cursor, the progress window and the main
// window disabled from the start until the job's done message; the done table by the job's kind (a failed
// job commits nothing); the view's progress shown in the progress window; the menus' jobs end to end; and
// the runner waited for at exit.
#include <gtest/gtest.h>

#include <chrono>

#include "effects/JobRunner.h"
#include "platform/window/Input.h"
#include "tests/editor/EffectMenuSupport.h"

namespace {

using P = CEditorPage;

class JobApp : public CWinApp {};

class EditorJobsTest : public EffectMenuTest {
protected:
    void SetUp() override {
        EffectMenuTest::SetUp();
        app.m_pMainWnd = &host;
    }
    void TearDown() override {
        app.m_pMainWnd = nullptr;
        EffectMenuTest::TearDown();
    }
    // Pumps messages until the page has no job (or five seconds went by).
    void WaitForJob() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (page->jobKind != P::kNoJob && std::chrono::steady_clock::now() < until)
            wintest::RunUntilIdle();
    }
    void ExpectAllGivenBack() {
        EXPECT_EQ(page->jobKind, P::kNoJob);
        EXPECT_FALSE(page->IsJobProgressShown());
        EXPECT_TRUE(host.IsWindowEnabled());
        EXPECT_EQ(WaitCursorDepth(), 0);
        EXPECT_FALSE(page->jobImage.IsValid());
        EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
    }
    JobApp app;
};

TEST_F(EditorJobsTest, TheDoneMessageCommitsByTheJobsKindAndAlwaysGivesEverythingBack) {
    const struct Case {
        const char* name;
        int kind;
        WPARAM failed;
        const char* call;  // null: nothing committed
    } cases[] = {
        {"adjust variant", P::kJobAdjustVariant, 0, "ApplyJobResult8(-1) 20x10"},
        {"cartoon", P::kJobCartoon, 0, "ApplyJobResult1() 20x10"},
        {"rotation", P::kJobRotation, 0, "CommitRotated(12.5) 20x10"},
        {"a kind without a commit", 6, 0, nullptr},
        {"a failed adjust variant", P::kJobAdjustVariant, 1, nullptr},
        {"a failed cartoon", P::kJobCartoon, 1, nullptr},
    };
    OpenEffects();
    const UINT done = GetJobDoneMessage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->calls.clear();
        page->BeginJob();
        EXPECT_TRUE(page->IsJobProgressShown());
        EXPECT_FALSE(host.IsWindowEnabled()) << "the main window waits for the job";
        EXPECT_EQ(WaitCursorDepth(), 1);
        page->jobKind = c.kind;
        page->jobAngle = 12.5f;
        page->jobImage = CImageBuffer(20, 10);
        page->SendMessage(done, c.failed, 0);
        EXPECT_EQ(effects->Changes(), c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        ExpectAllGivenBack();
    }
    // A done message of another runner (no job of the page's) leaves the cursor and the windows alone.
    page->SendMessage(done, 0, 0);
    EXPECT_EQ(WaitCursorDepth(), 0);
    EXPECT_TRUE(effects->Changes().empty());
}

TEST_F(EditorJobsTest, TheMenusJobsRunOnACopyAndCommitWhenDone) {
    const struct Case {
        int button;
        int id;
        const char* call;
    } cases[] = {
        {P::kEffect2Id, 3, "ApplyJobResult8(-1) 20x10"},
        {P::kEffect2Id, 5, "ApplyJobResult8(-1) 20x10"},
        {P::kEffect2Id, 43, "ApplyJobResult1() 20x10"},
        {P::kEffect2Id, 44, "ApplyJobResult1() 20x10"},
    };
    OpenEffects();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        view->calls.clear();
        Choose(c.button, c.id);
        EXPECT_NE(page->jobKind, P::kNoJob);
        EXPECT_TRUE(effects->Changes().empty()) << "nothing before the job is done";
        WaitForJob();
        EXPECT_EQ(effects->Changes(), std::vector<std::string>{c.call});
        ExpectAllGivenBack();
    }
}

TEST_F(EditorJobsTest, TheViewsProgressGoesToTheProgressWindowWhileItIsThere) {
    OpenEffects();
    const UINT progress = GetViewProgressMessage();
    page->BeginJob();
    page->SendMessage(progress, WPARAM(-1), 0);
    page->SendMessage(progress, 50, 25);
    EXPECT_EQ(page->jobProgress.bar.GetPos(), 50);
    EXPECT_FALSE(Shown(P::kProgressId)) << "the page's own bar stays hidden";
    page->jobKind = P::kJobAdjustVariant;
    page->SendMessage(GetJobDoneMessage(), 1, 0);
    page->SendMessage(progress, WPARAM(-1), 0);
    EXPECT_TRUE(Shown(P::kProgressId)) << "afterwards the page shows the reports itself";
    page->SendMessage(progress, WPARAM(-1), 1);
}

TEST_F(EditorJobsTest, ExitWaitsForTheRunningJob) {
    OpenEffects();
    effects->picture = CImageBuffer(1200, 900);
    effects->picture.Fill(0xFF336699);
    Choose(P::kEffect2Id, 43);
    page->OnExit();
    EXPECT_FALSE(page->jobRunner.IsRunning());
    WaitForJob();
    ExpectAllGivenBack();
}

}  // namespace
