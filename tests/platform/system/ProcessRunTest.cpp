// Tests of running a program to its end: exit status, arguments as given, output, the time limit.
#include "platform/system/ProcessRun.h"

#include "platform/system/FileSystem.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using platform::ProcessResult;
using platform::RunAndWait;

TEST(ProcessRunTest, ExitStatusAndOutput) {
    const struct {
        std::vector<std::string> argv;
        bool succeeded;
        int exitCode;
        // Standard output only. The shell case also writes "err" to standard error, which must not
        // be mixed in here.
        std::string output;
    } cases[] = {
        {{"true"}, true, 0, ""},
        {{"false"}, false, 1, ""},
        {{"sh", "-c", "echo out; echo err >&2; exit 7"}, false, 7, "out\n"},
        // Each argument arrives as it is: no shell splits, quotes or expands anything.
        {{"printf", "[%s]", "two words", "\"quoted\"", "$HOME", "*", "a;b"},
         true,
         0,
         "[two words][\"quoted\"][$HOME][*][a;b]"},
    };
    for (const auto& c : cases) {
        const ProcessResult result = RunAndWait(c.argv, 10000);
        EXPECT_TRUE(result.started) << c.argv[0];
        EXPECT_TRUE(result.finished) << c.argv[0];
        EXPECT_EQ(result.Succeeded(), c.succeeded) << c.argv[0];
        EXPECT_EQ(result.exitCode, c.exitCode) << c.argv[0];
        EXPECT_EQ(result.output, c.output) << c.argv[0];
    }
    // Error text is collected separately, and is kept when the program fails.
    EXPECT_EQ(RunAndWait({"sh", "-c", "echo problem >&2; exit 2"}, 10000).errors, "problem\n");
}

TEST(ProcessRunTest, ProgramsThatCannotStart) {
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{}, {""}, {"orvenly-no-such-program"}, {"/nonexistent/tool", "x"}}) {
        // An empty argument list, an empty name, a name not found and a missing path must all be
        // reported as not started, with a reason left in LastFileError, rather than as a program
        // that ran and failed.
        const ProcessResult result = RunAndWait(argv, 1000);
        EXPECT_FALSE(result.started);
        EXPECT_FALSE(result.Succeeded());
        EXPECT_FALSE(platform::LastFileError().empty());
    }
}

TEST(ProcessRunTest, StoppedAtTheTimeLimit) {
    const auto start = std::chrono::steady_clock::now();
    // The shell runs sleep as its own child, which inherits the output. A runner that stopped only
    // the shell and then read to the end of the output would wait the full 30 seconds and miss the
    // 5 second bound below.
    const ProcessResult result = RunAndWait({"sh", "-c", "sleep 30; echo late"}, 200);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.finished);
    EXPECT_FALSE(result.Succeeded());
    EXPECT_EQ(result.output, "");
    EXPECT_LT(elapsed, std::chrono::seconds(5));
}

TEST(ProcessRunTest, OutputPastTheCapIsDroppedWithoutBlocking) {
    // The last argument caps the kept output at 1000 bytes. The program writes far more than a
    // pipe usually holds, so the runner has to go on reading and discarding after the cap;
    // otherwise the program would block and hit the time limit instead of succeeding.
    const ProcessResult result = RunAndWait({"head", "-c", "1000000", "/dev/zero"}, 10000, 1000);
    EXPECT_TRUE(result.Succeeded());
    EXPECT_EQ(result.output.size(), 1000u);
}

TEST(ProcessRunTest, RunnerCanBeReplaced) {
    std::vector<std::string> seen;
    // The replacement captures a local by reference, so it must be removed before this test
    // returns.
    platform::SetProcessRunner([&](const std::vector<std::string>& argv, int) {
        seen = argv;
        ProcessResult result;
        result.started = result.finished = true;
        result.exitCode = 3;
        return result;
    });
    const ProcessResult result = RunAndWait({"anything", "--flag"}, 100);
    // A null runner restores the real one. The setting outlives the test, so later tests in this
    // process depend on this call.
    platform::SetProcessRunner(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"anything", "--flag"}));
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_TRUE(RunAndWait({"true"}, 10000).Succeeded()) << "the real runner is back";
}

}  // namespace
