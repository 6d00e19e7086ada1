// The worker thread: the job runs off the user-interface thread, its message arrives once when it ends, and
// Stop cancels the job and keeps its message away.
#include "services/WorkerThread.h"

#include "platform/window/Testing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Runs small jobs on a CWorkerThread and watches which messages reach a real window. A posted
// message waits in the queue of the window's thread, so the tests pump messages before they look
// at received. That list is filled on the test's own thread and needs no lock, while flags shared
// with a job are atomic. Jobs capture locals by reference, so each test lets its job end before it
// returns.
const UINT kDoneMessage = RegisterWindowMessage("WorkerThreadTestDone");

class MessageWindow : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> received;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // A registered message gets its number at run time, so it cannot be a case label in a
        // switch.
        if (message == kDoneMessage) {
            received.emplace_back(wParam, lParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class WorkerThreadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override {
        ASSERT_TRUE(window.CreateEx(0, nullptr, "w", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    }
    void TearDown() override { window.DestroyWindow(); }
    MessageWindow window;
};

TEST_F(WorkerThreadTest, RunsOffTheCallingThreadAndPostsItsMessageOnce) {
    CWorkerThread worker;
    std::atomic<bool> ranElsewhere{false};
    const auto caller = std::this_thread::get_id();
    ASSERT_TRUE(worker.Start(
        [&](const CWorkerThread::CancelToken&) { ranElsewhere = std::this_thread::get_id() != caller; },
        &window, kDoneMessage, 7, 9));
    ASSERT_TRUE(wintest::RunUntil([&] { return !window.received.empty(); }));
    // Pumps on after the first message, so that a second one would arrive before the count is
    // checked.
    wintest::RunFor(50);
    EXPECT_TRUE(ranElsewhere);
    ASSERT_EQ(window.received.size(), 1u);
    EXPECT_EQ(window.received[0], (std::pair<WPARAM, LPARAM>(7, 9)));
    EXPECT_FALSE(worker.IsRunning());
}

TEST_F(WorkerThreadTest, RefusesASecondJobWhileOneRunsAndAcceptsOneAfterwards) {
    CWorkerThread worker;
    std::atomic<bool> release{false};
    ASSERT_TRUE(worker.Start(
        [&](const CWorkerThread::CancelToken&) {
            // Holds the job until the test lets go, so the second Start is certain to meet a
            // running one.
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        &window, kDoneMessage, 1));
    EXPECT_FALSE(worker.Start([](const CWorkerThread::CancelToken&) {}, &window, kDoneMessage, 2));
    release = true;
    // Waits for the first job to end; only then is a new one accepted.
    worker.Wait();
    EXPECT_TRUE(worker.Start([](const CWorkerThread::CancelToken&) {}, &window, kDoneMessage, 3));
    worker.Wait();
    wintest::RunUntilIdle();
    ASSERT_EQ(window.received.size(), 2u);
    // The values 1 and 3 arrive in the order of the jobs. The 2 of the refused job must not turn
    // up.
    EXPECT_EQ(window.received[0].first, 1u);
    EXPECT_EQ(window.received[1].first, 3u);
}

TEST_F(WorkerThreadTest, StopCancelsTheJobAndNoMessageFollows) {
    CWorkerThread worker;
    std::atomic<bool> sawCancel{false};
    ASSERT_TRUE(worker.Start(
        [&](const CWorkerThread::CancelToken& cancel) {
            // Nothing but the cancel token ends this loop, so the test can only go on if Stop sets
            // it.
            while (!cancel.IsCancelled())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sawCancel = true;
        },
        &window, kDoneMessage, 1));
    const auto started = std::chrono::steady_clock::now();
    worker.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    // Read straight after Stop with no further waiting, so Stop must not return before the job has
    // ended.
    EXPECT_TRUE(sawCancel);
    wintest::RunFor(50);
    EXPECT_TRUE(window.received.empty());
}

TEST_F(WorkerThreadTest, AMessageForAWindowDestroyedMeanwhileIsDropped) {
    CWorkerThread worker;
    std::atomic<bool> release{false};
    ASSERT_TRUE(worker.Start(
        [&](const CWorkerThread::CancelToken&) {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        &window, kDoneMessage, 1));
    // The window goes while the job is still held back, so the target no longer exists when the
    // message falls due.
    window.DestroyWindow();
    release = true;
    worker.Wait();
    wintest::RunFor(50);
    EXPECT_TRUE(window.received.empty());
}

}  // namespace
