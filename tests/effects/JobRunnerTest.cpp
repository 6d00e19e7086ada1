// The job runner: the job runs on its own thread, its progress reaches the target between (-1, 0) and
// (-1, 1), job-done follows everything else and carries the failure of a throwing job, and the destructor
// waits for the job.
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "effects/JobRunner.h"
#include "imaging/Progress.h"
#include "tests/effects/EffectsTestSupport.h"

namespace {

class JobRunnerTest : public EffectsTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(receiver.Make());
        receiver.watched = {GetViewProgressMessage(), GetJobDoneMessage()};
    }
    void TearDown() override {
        receiver.DestroyWindow();
        EffectsTest::TearDown();
    }
    bool WaitForDone() {
        return wintest::RunUntil([&] {
            for (const auto& m : receiver.seen)
                if (m.message == GetJobDoneMessage())
                    return true;
            return false;
        });
    }
    // The progress pairs as they arrived, up to the job-done message.
    std::vector<std::pair<int, int>> Progress() const {
        std::vector<std::pair<int, int>> pairs;
        for (const auto& m : receiver.seen)
            if (m.message == GetViewProgressMessage())
                pairs.push_back(
                    {static_cast<int>(static_cast<LPARAM>(m.wParam)), static_cast<int>(m.lParam)});
        return pairs;
    }
    MessageRecorder receiver;
};

// Reports `steps` steps of `total` through the thread's sink.
class CountingJob : public IImageJob {
public:
    CountingJob(int total, int steps, bool throws, int passes = 1)
        : total(total), steps(steps), throws(throws), passes(passes) {}
    void Execute() override {
        thread = std::this_thread::get_id();
        imaging::ProgressSink* sink = imaging::CurrentProgress();
        for (int pass = 0; pass < passes; ++pass)
            for (int i = 1; i <= steps; ++i)
                if (sink)
                    sink->Report(total, static_cast<int>(static_cast<long long>(total) * i / steps));
        if (throws)
            throw std::runtime_error("broken");
    }
    int total;
    int steps;
    bool throws;
    int passes;
    std::thread::id thread;
};

TEST_F(JobRunnerTest, ProgressRunsFromStartToEndAndDoneComesLastOnTheJobsOwnThread) {
    // Totals above 21 million would overflow a 32-bit percent; the reports still climb to the end.
    for (const int total : {1000, 30'000'000, 2'000'000'000}) {
        receiver.seen.clear();
        CJobRunner runner;
        runner.SetProgressTarget(&receiver);
        CountingJob job(total, 1000, false);
        runner.RunJob(&receiver, &job);
        ASSERT_TRUE(WaitForDone()) << total;
        EXPECT_NE(job.thread, std::this_thread::get_id());
        EXPECT_FALSE(runner.IsRunning());
        EXPECT_FALSE(runner.LastJobFailed());

        ASSERT_FALSE(receiver.seen.empty());
        EXPECT_EQ(receiver.seen.back().message, GetJobDoneMessage()) << "done follows every report";
        EXPECT_EQ(receiver.seen.back().wParam, 0u);
        const auto pairs = Progress();
        ASSERT_GE(pairs.size(), 3u);
        EXPECT_EQ(pairs.front(), std::make_pair(-1, 0));
        EXPECT_EQ(pairs.back(), std::make_pair(-1, 1));
        // Throttled to a report per percent: 1000 steps give at most 101 between the two ends.
        EXPECT_LE(pairs.size(), 103u) << total;
        EXPECT_EQ(pairs[pairs.size() - 2], std::make_pair(total, total)) << "the last step is reported";
        for (std::size_t i = 2; i + 1 < pairs.size(); ++i)
            EXPECT_GT(pairs[i].second, pairs[i - 1].second) << total << " at " << i;
    }
}

TEST_F(JobRunnerTest, EachOperationOfAJobIsReportedFromItsStart) {
    CJobRunner runner;
    runner.SetProgressTarget(&receiver);
    CountingJob job(50, 10, false, 2);
    runner.RunJob(&receiver, &job);
    ASSERT_TRUE(WaitForDone());
    const auto pairs = Progress();
    ASSERT_EQ(pairs.size(), 22u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(pairs[1 + i], std::make_pair(50, 5 * (i + 1)));
        EXPECT_EQ(pairs[11 + i], std::make_pair(50, 5 * (i + 1))) << "the second pass";
    }
}

TEST_F(JobRunnerTest, AThrowingJobStillEndsItsProgressAndPostsDoneWithTheFailure) {
    CJobRunner runner;
    runner.SetProgressTarget(&receiver);
    CountingJob job(10, 5, true);
    runner.RunJob(&receiver, &job);
    ASSERT_TRUE(WaitForDone());
    EXPECT_TRUE(runner.LastJobFailed());
    EXPECT_EQ(receiver.seen.back().wParam, 1u);
    EXPECT_EQ(Progress().back(), std::make_pair(-1, 1));

    // The runner is usable again, and a job that succeeds clears the flag.
    receiver.seen.clear();
    CountingJob good(10, 5, false);
    runner.RunJob(&receiver, &good);
    ASSERT_TRUE(WaitForDone());
    EXPECT_FALSE(runner.LastJobFailed());
    EXPECT_EQ(receiver.seen.back().wParam, 0u);
}

TEST_F(JobRunnerTest, AnOperationThatFailsOrAnEmptyPictureIsReportedAsAFailure) {
    CJobRunner runner;
    runner.Start(&receiver, [] { return false; });
    ASSERT_TRUE(WaitForDone());
    EXPECT_TRUE(runner.LastJobFailed());

    receiver.seen.clear();
    runner.RunFilter34(&receiver, nullptr, 10);
    ASSERT_TRUE(WaitForDone());
    EXPECT_EQ(receiver.seen.back().wParam, 1u);
    EXPECT_TRUE(Progress().empty()) << "no target, no progress";
}

TEST_F(JobRunnerTest, TheDestructorWaitsForTheRunningJob) {
    std::atomic<bool> finished{false};
    {
        CJobRunner runner;
        runner.Start(&receiver, [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            finished = true;
            return true;
        });
        EXPECT_TRUE(runner.IsRunning());
    }
    EXPECT_TRUE(finished.load());
    // The message to a window that is still there arrives afterwards all the same.
    EXPECT_TRUE(WaitForDone());
}

TEST_F(JobRunnerTest, DoneToAWindowThatIsGoneIsDropped) {
    MessageRecorder gone;
    ASSERT_TRUE(gone.Make());
    gone.watched = {GetJobDoneMessage()};
    CJobRunner runner;
    runner.Start(&gone, [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return true;
    });
    gone.DestroyWindow();
    wintest::RunFor(150);
    EXPECT_TRUE(gone.seen.empty());
}

}  // namespace
