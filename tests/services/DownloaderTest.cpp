// The downloader against a loopback server: the body and the completion message, failures reported as
// failures (HTTP errors, oversized bodies, silence past the time-out), and a Stop that cancels at once.
#include "services/Downloader.h"

#include "platform/window/Testing.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

// Runs CDownloader against a test server and waits in the message loop for the window message that
// ends a transfer. The window stores the kind carried by each message, and that is all the message
// tells; success, body and error text are then read from the downloader. A test that fetches more
// than once has to empty the stored kinds between fetches. A stopped transfer is the exception to
// this path: it ends without a message.
class MessageWindow : public CWnd {
public:
    std::vector<WPARAM> kinds;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == DownloadDoneMessage) {
            kinds.push_back(wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class DownloaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override {
        ASSERT_TRUE(server.Start());
        // The window is created without WS_VISIBLE; it serves only as the target of the messages.
        ASSERT_TRUE(window.CreateEx(0, nullptr, "w", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    }
    // Each downloader is local to its test body and is gone before the window it reports to. A
    // test may already have stopped the server, so Stop is called a second time here.
    void TearDown() override {
        window.DestroyWindow();
        server.Stop();
    }
    // Starts a download of `path` and waits for its message.
    bool Fetch(CDownloader& downloader, const std::string& path, int kind = 5) {
        // A refused start sends no message, so there is nothing to wait for.
        if (!downloader.Start(server.BaseUrl() + path, &window, DownloadDoneMessage, kind, 0))
            return false;
        // The wait ends as soon as one kind is stored, so one left from an earlier fetch would end
        // it at once.
        return wintest::RunUntil([&] { return !window.kinds.empty(); }, 10000);
    }
    LocalHttpServer server;
    MessageWindow window;
};

TEST_F(DownloaderTest, DeliversTheBodyAndReportsItsKind) {
    // The length is given because of the zero byte, which would end a plain literal early: 9 + 8
    // characters, the zero and 6 more make 24.
    const std::string body("line one\nline two\0binary", 24);
    server.SetReply("/info", body);
    CDownloader downloader;
    // The reply is registered under the bare path, while the recorded request keeps its query
    // string.
    ASSERT_TRUE(Fetch(downloader, "/info?version=1.0&x=y", 3));
    EXPECT_EQ(window.kinds, std::vector<WPARAM>{3});
    EXPECT_TRUE(downloader.Succeeded());
    EXPECT_TRUE(downloader.IsFinished());
    EXPECT_EQ(downloader.GetResult(), body);
    EXPECT_EQ(downloader.GetSize(), body.size());
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"/info?version=1.0&x=y"});
}

TEST_F(DownloaderTest, FailuresAreReportedAsFailuresWithNoBody) {
    struct Case {
        const char* name;
        LocalHttpServer::Reply reply;
    };
    LocalHttpServer::Reply notFound;
    notFound.status = 404;
    notFound.body = "error page";
    LocalHttpServer::Reply serverError;
    serverError.status = 500;
    serverError.body = "oops";
    LocalHttpServer::Reply tooBig;
    tooBig.body = std::string(5000, 'x');
    LocalHttpServer::Reply redirectToFile;
    redirectToFile.status = 302;
    // Following this would turn a web download into a read of a local file, so it has to end as a
    // failure with no body.
    redirectToFile.location = "file:///etc/passwd";
    const Case cases[] = {{"404", notFound},
                          {"500", serverError},
                          {"over the cap", tooBig},
                          {"redirect to a file", redirectToFile}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetReply("/r", c.reply);
        // Without this the second case would see the first case's message and be checked before
        // its own transfer ended.
        window.kinds.clear();
        CDownloader downloader;
        DownloadLimits limits;
        // Only the 5000-byte body exceeds this; the short error pages have to fail because of
        // their status.
        limits.maxBytes = 4096;
        downloader.SetLimits(limits);
        ASSERT_TRUE(Fetch(downloader, "/r"));
        EXPECT_FALSE(downloader.Succeeded());
        EXPECT_TRUE(downloader.GetResult().empty());
        EXPECT_FALSE(downloader.GetError().empty());
    }
}

TEST_F(DownloaderTest, ABodyJustAtTheCapIsKept) {
    server.SetReply("/r", std::string(4096, 'y'));
    CDownloader downloader;
    DownloadLimits limits;
    // The cap is inclusive: exactly 4096 bytes pass.
    limits.maxBytes = 4096;
    downloader.SetLimits(limits);
    ASSERT_TRUE(Fetch(downloader, "/r"));
    EXPECT_TRUE(downloader.Succeeded());
    EXPECT_EQ(downloader.GetSize(), 4096u);
}

TEST_F(DownloaderTest, ASilentServerEndsInATimeOutFailure) {
    LocalHttpServer::Reply silent;
    silent.silent = true;
    server.SetReply("/slow", silent);
    CDownloader downloader;
    DownloadLimits limits;
    limits.totalTimeoutMs = 300;
    downloader.SetLimits(limits);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(Fetch(downloader, "/slow"));
    // This bound is below the limit of the wait in Fetch, so it shows the downloader's own
    // time-out ended the transfer.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_FALSE(downloader.Succeeded());
    // Finished means that the transfer ended by itself, whether it succeeded or failed.
    EXPECT_TRUE(downloader.IsFinished());
}

TEST_F(DownloaderTest, AClosedPortFailsWithAMessage) {
    // The address is taken while the server still runs. Fetch would ask for it after the stop, so
    // Start is called directly.
    const std::string url = server.BaseUrl() + "/x";
    server.Stop();
    CDownloader downloader;
    // Start still returns true with nobody listening; the failure to connect shows up later,
    // through the message.
    ASSERT_TRUE(downloader.Start(url, &window, DownloadDoneMessage, 1, 0));
    ASSERT_TRUE(wintest::RunUntil([&] { return !window.kinds.empty(); }, 10000));
    EXPECT_FALSE(downloader.Succeeded());
}

TEST_F(DownloaderTest, StopCancelsAWaitingTransferAtOnceAndNoMessageFollows) {
    LocalHttpServer::Reply silent;
    silent.silent = true;
    server.SetReply("/slow", silent);
    CDownloader downloader;  // default limits: 30 s in all
    ASSERT_TRUE(downloader.Start(server.BaseUrl() + "/slow", &window, DownloadDoneMessage, 1, 0));
    // Once the server has the request, the transfer is known to be waiting for a reply, so Stop
    // meets it in that state.
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_TRUE(downloader.IsRunning());
    const auto started = std::chrono::steady_clock::now();
    downloader.Stop();
    // The worker waits up to 10 s between looks at its flag, so only a wake-up returns this soon.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_FALSE(downloader.IsRunning());
    EXPECT_FALSE(downloader.Succeeded());
    // Unlike a time-out, a cancelled transfer does not count as finished.
    EXPECT_FALSE(downloader.IsFinished());
    // The loop runs on for a while so that a message still under way would arrive and be seen by
    // the next check.
    wintest::RunFor(100);
    EXPECT_TRUE(window.kinds.empty());
}

TEST_F(DownloaderTest, RefusesOtherSchemesAndASecondStartWhileRunning) {
    CDownloader downloader;
    // These are refused by Start itself, with no transfer and no message, and the same downloader
    // can be started afterwards.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "", "javascript:alert(1)"})
        EXPECT_FALSE(downloader.Start(url, &window, DownloadDoneMessage, 1, 0)) << url;

    LocalHttpServer::Reply silent;
    silent.silent = true;
    server.SetReply("/slow", silent);
    ASSERT_TRUE(downloader.Start(server.BaseUrl() + "/slow", &window, DownloadDoneMessage, 1, 0));
    EXPECT_FALSE(downloader.Start(server.BaseUrl() + "/slow", &window, DownloadDoneMessage, 2, 0));
    // The server never answers this path, so the transfer is ended here and not left waiting.
    downloader.Stop();
}

TEST_F(DownloaderTest, ResetForgetsTheResult) {
    server.SetReply("/r", "body");
    CDownloader downloader;
    ASSERT_TRUE(Fetch(downloader, "/r"));
    // Makes sure there is a result to forget; otherwise the checks after Reset would prove
    // nothing.
    ASSERT_TRUE(downloader.Succeeded());
    downloader.Reset();
    EXPECT_FALSE(downloader.Succeeded());
    EXPECT_FALSE(downloader.IsFinished());
    EXPECT_TRUE(downloader.GetResult().empty());
}

}  // namespace
