// The start-up information request: the query and the reply's grammar as tables, then the whole component
// against a loopback web service: the request it sends, the banner's states and cache, the news and the
// update notice, with hostile and broken replies changing nothing.
#include "shell/StartupInfo.h"

#include "common/AppSettings.h"
#include "common/Paths.h"
#include "common/TranslationTable.h"
#include "imaging/ImageBuffer.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/Testing.h"
#include "services/NewsTicker.h"
#include "services/SingletonRegistry.h"
#include "shell/NoticeDlg.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempHome.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

// ---- Pure parts -----------------------------------------------------------------------------------

TEST(InfoQueryTest, MarkersFollowTheStoredVersionAndValuesAreEncoded) {
    // The query is expected without its version pair, which the request test further down shows in
    // front of it. The langid value splits a LANGID into primary and sublanguage: 0x0804 gives
    // 0x0804 & 0x3FF = 4 and 0x0804 >> 10 = 2, hence 4.2.
    struct Case {
        const char* version;
        const char* last;
        const char* language;
        LANGID id;
        const char* query;
        const char* clean;
    };
    // An empty stored version gives first=1, a different one gives new=1, and an equal one gives
    // no marker. Cleaning turns "2.1 (beta)" into "2.1beta". Were the raw text stored, the
    // comparison would never match and the new marker would go out with every start.
    const Case cases[] = {
        {"1.0.0", "", "en", 0x0409, "first=1&lang=en&langid=9.1", "1.0.0"},
        {"1.0.0", "0.9", "de", 0x0407, "new=1&lang=de&langid=7.1", "1.0.0"},
        {"1.0.0", "1.0.0", "zh-CN", 0x0804, "lang=zh-CN&langid=4.2", "1.0.0"},
        // The stored version is compared with the cleaned one.
        {"2.1 (beta)", "2.1beta", "en", 0x0409, "lang=en&langid=9.1", "2.1beta"},
        {"2.1 (beta)", "2.1 (beta)", "en", 0x0409, "new=1&lang=en&langid=9.1", "2.1beta"},
        // A language text cannot add a pair to the query.
        {"1.0.0", "1.0.0", "x&first=1", 0x0409, "lang=x%26first%3D1&langid=9.1", "1.0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version + std::string(" / ") + c.last);
        const InfoQuery q = BuildInfoQuery(c.version, c.last, c.language, c.id);
        EXPECT_EQ(q.query, c.query);
        // The cleaned text matters as much as the query, since it is what gets stored and compared
        // at the next start.
        EXPECT_EQ(q.cleanVersion, c.clean);
    }
}

TEST(InfoReplyTest, SectionsAreCollectedFromLineTwoOn) {
    // The three expected texts are the notice line and the two section bodies. A body is its
    // trimmed, non-blank lines joined with one line feed and no line end after the last; a section
    // that is absent or has no lines is an empty text.
    struct Case {
        const char* name;
        const char* reply;
        const char* notice;
        const char* banner;
        const char* news;
    };
    const Case cases[] = {
        {"one line", "update;https://a.example/;x", "update;https://a.example/;x", "", ""},
        {"all sections, CR LF and blank lines",
         "n\r\n\r\n[banner]\r\n  https://a/p.png "
         "\r\nhttps://a/l\r\n[news]\r\nnews\r\nnews;t;https://a/n;d;s\r\n",
         "n", "https://a/p.png\nhttps://a/l", "news\nnews;t;https://a/n;d;s"},
        {"another header closes the open section", "n\n[banner]\nhttps://a/p\n[other]\nhttps://a/l\n", "n",
         "https://a/p", ""},
        {"lines outside any section are ignored", "n\nstray\n[news]\nnews\n", "n", "", "news"},
        {"a header on line one is the notice line", "[banner]\nhttps://a/p\n", "[banner]", "", ""},
        {"sections may come back", "n\n[news]\nnews\n[banner]\nhttps://a/p\n[news]\nnews;a;https://a/;b;c\n",
         "n", "https://a/p", "news\nnews;a;https://a/;b;c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InfoReply reply = ParseInfoReply(c.reply);
        EXPECT_EQ(reply.noticeLine, c.notice);
        EXPECT_EQ(reply.bannerSection, c.banner);
        EXPECT_EQ(reply.newsSection, c.news);
    }
    // With nothing but line ends there is no first line either, so the reply counts as empty
    // instead of having a blank notice line.
    EXPECT_TRUE(ParseInfoReply("\r\n\n").lines.empty());
}

TEST(InfoReplyTest, OnlyWellFormedPartsAreAccepted) {
    struct BannerCase {
        const char* text;
        bool valid;
    };
    // A banner is exactly two lines, picture and then link, and both must be http or https
    // addresses. One line or three refuse the whole section, and so does a quote or a space inside
    // an address whose prefix is right.
    const BannerCase banners[] = {
        {"https://a/p.png\nhttps://a/l", true},
        {"http://a/p.png\nhttps://a/l", true},
        {"https://a/p.png", false},
        {"https://a/p.png\nhttps://a/l\nhttps://a/m", false},
        {"https://a/p.png\nfile:///etc/passwd", false},
        {"https://a/p.png\nhttps://a/l\" --new-window", false},
        {"httpx://a/p.png\nhttps://a/l", false},
    };
    for (const BannerCase& c : banners)
        EXPECT_EQ(ParseBannerSection(c.text).has_value(), c.valid) << c.text;

    struct NoticeCase {
        const char* line;
        const char* url;  // null: refused
    };
    // The line needs exactly three fields: the word update, a web address and a last field that
    // may be empty. So "update;address;" passes with two separators, while one separator or three
    // refuse the line.
    const NoticeCase notices[] = {
        {"update;https://a.example/get;x", "https://a.example/get"},
        {"update;https://a.example/get;", "https://a.example/get"},
        {"update;https://a.example/get", nullptr},
        {"update;https://a.example/get;x;y", nullptr},
        {"other;https://a.example/get;x", nullptr},
        {"update;file:///usr/bin/xterm;x", nullptr},
        {"update;/usr/bin/xterm;x", nullptr},
        {"update;https://a.example/\" -e sh;x", nullptr},
        {"update;https://a.example/a b;x", nullptr},
    };
    for (const NoticeCase& c : notices) {
        const std::optional<std::string> url = ParseNoticeLine(c.line);
        EXPECT_EQ(url.has_value(), c.url != nullptr) << c.line;
        // A mismatch has already been reported above. The guard keeps the comparison from reading
        // an empty optional or building a string from a null pointer.
        if (url && c.url) {
            EXPECT_EQ(*url, c.url);
        }
    }

    // The first line of the section must be the tag news. Without it the whole section is refused,
    // even when a well-formed item follows.
    EXPECT_FALSE(ParseNewsSection("nws\nnews;a;https://a/;b;c").has_value());
    // After the tag come five lines, of which two survive. "few" has three fields instead of five,
    // "other" has the wrong first word, and "bad link" is not a web address; each is skipped
    // without spoiling the section. T2 stays, because date and style may be empty.
    const auto items = ParseNewsSection(
        "news\nnews;Title;https://a/n;2026-12-01;new\nnews;few;https://a/\nother;a;https://a/;b;c\n"
        "news;bad link;javascript:alert(1);d;s\nnews;T2;http://b/;;");
    // These two checks stop the test, as the lines after them read through the optional and index
    // its first two items.
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[0].title, "Title");
    EXPECT_EQ((*items)[0].link, "https://a/n");
    EXPECT_EQ((*items)[0].date, "2026-12-01");
    EXPECT_EQ((*items)[0].style, "new");
    EXPECT_EQ((*items)[1].title, "T2");
}

TEST(WebServiceUrlTest, TheEnvironmentReplacesOnlyTheServiceAddressAndOnlyWithAWebAddress) {
    TempHome home;
    const std::string request = "https://orvenly.invalid/info?version=1";
    struct Case {
        const char* setting;
        std::string url;
        std::string expected;
    };
    // A web address in the variable replaces scheme and host of the service's own address, and
    // path and query stay. The setting may end in a slash or not, and the result has one slash
    // either way. An address on another host passes unchanged, as does any address while the
    // setting is empty or not a web address.
    const Case cases[] = {
        {"http://127.0.0.1:8080/", request, "http://127.0.0.1:8080/info?version=1"},
        {"http://127.0.0.1:8080", request, "http://127.0.0.1:8080/info?version=1"},
        {"http://127.0.0.1:8080", "https://cdn.example/p.png", "https://cdn.example/p.png"},
        {"file:///tmp/reply", request, request},
        {"", request, request},
    };
    for (const Case& c : cases) {
        home.Set(WebServiceVariable, c.setting);
        EXPECT_EQ(ToWebServiceUrl(c.url), c.expected) << c.setting;
    }
}

// ---- The component against a loopback service -------------------------------------------------------

std::string PngBytes(int width, int height) {
    // The bytes are a real encoded picture, so the code under test has to decode them, and a test
    // can recognise the picture by its width or compare the file byte for byte.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The length is passed explicitly because PNG data contains zero bytes, at which a plain C
    // string would end.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Reads in binary mode, so the result can be compared with the bytes that were served. A file that
// cannot be opened gives an empty string, which then differs from any expected picture.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Plays both roles the component needs from the home page: the window that receives its completion
// messages and the host it calls back. The host calls are only counted or remembered, so a test
// reads the outcome from the fields after the request has ended.
class FakeHomePage : public CWnd, public IStartupInfoHost {
public:
    // Not owned. It must name the component whose request is running, so tests that make their own
    // component point it there before starting and back to the fixture's before theirs goes out of
    // scope.
    CStartupInfo* info = nullptr;
    int bannersShown = 0;
    int bannerWidth = 0;
    std::string bannerLink;
    bool bannerVisible = false;
    bool requestEnabled = false;
    int quits = 0;

    CWnd* GetMessageWindow() override { return this; }
    void ShowBanner(const CImageBuffer& picture, const std::string& link) override {
        ++bannersShown;
        bannerWidth = picture.GetWidth();
        bannerLink = link;
    }
    // Only the latest state is kept: a test that wants the disabled state has to look while the
    // request still runs.
    void SetBannerControls(bool visible, bool enabled) override {
        bannerVisible = visible;
        requestEnabled = enabled;
    }
    void SetBannerToggleImage(bool) override {}
    void QuitForUpdate() override { ++quits; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Completion messages are posted to the window and not to the component, so the page must
        // hand them on. With no component set they take the default path.
        if (message == DownloadDoneMessage && info)
            return info->OnDownloadDone(wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Wires one component to a recording page, a real ticker and a local server. Requests are
// asynchronous, so a test sets the replies first, starts the request, pumps messages until it ends
// and only then checks the page, settings and ticker.
class StartupInfoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void SetUp() override {
        ASSERT_TRUE(server.Start());
        // The service address is redirected before any component exists, and the server must
        // already be running, as its base address is read here.
        home.Set(WebServiceVariable, server.BaseUrl());
        // This fixes the langid part of the query whatever the machine's language is: 0x0407 gives
        // primary 7 and sublanguage 1, the 7.1 expected below.
        home.Set("ORVENLY_UI_LANGID", "0x0407");
        home.Set("BROWSER", "");
        // Addresses to open end up in this list and no program starts. Returning true tells the
        // caller that the launch worked.
        platform::SetProcessLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
        // Each dialog request counts as a notice. The answer function is looked up at the time of
        // the call, so a test can set or clear it after this point; without one the notice is
        // cancelled.
        noticeHook = std::make_unique<ScopedModalHook>([this](const ModalRequest& r) {
            if (r.kind != ModalKind::Dialog)
                return ModalAnswer::Normal();
            ++noticesShown;
            return noticeAnswer ? noticeAnswer(r) : ModalAnswer::Answer(IDCANCEL);
        });
        ASSERT_TRUE(page.CreateEx(0, nullptr, "home", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(ticker.Create(&page, RECT{0, 270, 300, 294}, 1785));
        // The component is given the page and the ticker, so both windows are created before it.
        info = std::make_unique<CStartupInfo>(page, &ticker);
        page.info = info.get();
        // The clock reads the field at every call, so assigning to now moves the time for the code
        // under test.
        SetNoticeTimeForTesting([this] { return now; });
    }
    void TearDown() override {
        // Taken down in reverse order: the component goes before the ticker and page it works on,
        // and the server stops only once no component is left to ask it.
        info.reset();
        ticker.DestroyWindow();
        page.DestroyWindow();
        noticeHook.reset();
        SetNoticeTimeForTesting({});
        // The launcher captures this fixture, so it must not stay installed after the test.
        platform::SetProcessLauncher({});
        server.Stop();
        CSingletonRegistry::DestroyAll();
    }

    CAppSettings& Settings() { return *CAppSettings::GetInstance(true); }
    // A reply of the information request with a banner section for the server's /pic.
    std::string BannerReply(const std::string& notice = "-") {
        // The default notice "-" is no update line, so a banner test brings up no dialog.
        return notice + "\n[banner]\n" + server.BaseUrl() + "/pic\nhttps://orvenly.invalid/offer\n";
    }
    // Pumps messages for at most ten seconds until the component reports no request. The further
    // 30 ms let messages still in the queue take effect. The result is false on a timeout, which
    // is why callers assert it before checking anything.
    bool WaitUntilIdle() {
        const bool done = wintest::RunUntil([&] { return !info->IsRequestMade(); }, 10000);
        wintest::RunFor(30);
        return done;
    }

    TempHome home;
    LocalHttpServer server;
    FakeHomePage page;
    CNewsTicker ticker;
    std::unique_ptr<CStartupInfo> info;
    std::unique_ptr<ScopedModalHook> noticeHook;
    std::function<ModalAnswer(const ModalRequest&)> noticeAnswer;
    int noticesShown = 0;
    std::int64_t now = 1'800'000'000;
    std::vector<std::vector<std::string>> launched;
};

TEST_F(StartupInfoTest, SendsTheQueryToTheServiceAndStoresTheCleanVersion) {
    server.SetReply("/info", "-\n");
    info->SetVersionText("  1.0.0 ");
    info->StartInfoRequest();
    EXPECT_TRUE(info->IsRequestMade());
    ASSERT_TRUE(server.WaitForRequests(1));
    // The language depends on the translation settings in force, so it is asked for and not
    // written into the expected text.
    const std::string language = CTranslationTable::GetEffectiveLanguage();
    // The blanks around the version are gone, and first=1 appears because the new home has no
    // stored version yet.
    EXPECT_EQ(server.Requests().front(), "/info?version=1.0.0&first=1&lang=" + language + "&langid=7.1");
    EXPECT_EQ(Settings().LastVersionText, "1.0.0");
    EXPECT_TRUE(WaitUntilIdle());
}

TEST_F(StartupInfoTest, AnEmptyVersionSendsNothing) {
    // Blanks and a tab clean down to an empty version, and without a version no request is made.
    info->SetVersionText(" \t");
    info->StartInfoRequest();
    EXPECT_FALSE(info->IsRequestMade());
    // A request sent by mistake would need time to reach the server, so the empty list means
    // something only after this pause.
    wintest::RunFor(100);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(StartupInfoTest, ABannerThatDecodesIsCachedShownAndCounted) {
    const std::string png = PngBytes(30, 20);
    server.SetReply("/info", BannerReply());
    server.SetReply("/pic", png);
    Settings().HomeBannerCounter = 4;
    info->StartInfoRequest();
    EXPECT_FALSE(page.requestEnabled);
    ASSERT_TRUE(WaitUntilIdle());

    // One request for the information and one for the picture it names.
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(page.bannersShown, 1);
    EXPECT_EQ(page.bannerWidth, 30);
    EXPECT_EQ(page.bannerLink, "https://orvenly.invalid/offer");
    // The cache file holds the bytes as they were downloaded, not a picture encoded again.
    EXPECT_EQ(ReadFile(GetBannerCachePath()), png);
    // The stored id is the banner's link. LoadCachedBanner below returns it together with the
    // cached picture, so the file and this setting belong together.
    EXPECT_EQ(Settings().HomeBannerId, "https://orvenly.invalid/offer");
    EXPECT_EQ(Settings().HomeBannerCounter, 5);
    EXPECT_TRUE(page.requestEnabled);

    CImageBuffer cached;
    std::string link;
    ASSERT_TRUE(LoadCachedBanner(&cached, &link));
    EXPECT_EQ(cached.GetWidth(), 30);
    EXPECT_EQ(link, "https://orvenly.invalid/offer");
}

TEST_F(StartupInfoTest, ABannerThatDoesNotDecodeKeepsThePreviousBanner) {
    const std::string previous = PngBytes(8, 8);
    // The home is new, so the folder has to be made before a file can be written into it.
    platform::MakeFolders(GetAppDataFolder());
    ASSERT_TRUE(platform::WriteFileAtomically(GetBannerCachePath(), previous));
    Settings().HomeBannerId = "https://orvenly.invalid/old";
    Settings().HomeBannerCounter = 2;
    struct Case {
        const char* name;
        std::string body;
        int status;
    };
    // Each case fails at another point. The cut picture keeps 40 bytes: 8 of signature, 25 of
    // header chunk and 7 of what follows, so its size is readable but its pixels are not. With
    // status 500 the picture itself is whole, and the status alone refuses it.
    const Case cases[] = {
        {"an error page with status 200", "<html>maintenance</html>", 200},
        {"a cut picture", PngBytes(30, 20).substr(0, 40), 200},
        {"a status 500", PngBytes(30, 20), 500},
        {"an empty body", "", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetReply("/info", BannerReply());
        server.SetReply("/pic", c.body, c.status);
        CStartupInfo fresh(page, &ticker);
        page.info = &fresh;
        fresh.StartInfoRequest();
        ASSERT_TRUE(wintest::RunUntil([&] { return !fresh.IsRequestMade(); }, 10000));
        wintest::RunFor(30);
        // The count is not reset between cases, so a banner shown in one of them would fail this
        // check in the later ones too.
        EXPECT_EQ(page.bannersShown, 0);
        EXPECT_EQ(ReadFile(GetBannerCachePath()), previous);
        EXPECT_EQ(Settings().HomeBannerId, "https://orvenly.invalid/old");
        EXPECT_EQ(Settings().HomeBannerCounter, 2);
        EXPECT_TRUE(page.requestEnabled);
        // The local component ends with this pass of the loop, so the page must stop pointing at
        // it first.
        page.info = info.get();
    }
}

TEST_F(StartupInfoTest, RepliesWithoutAUsableBannerReleaseTheBannerButton) {
    struct Case {
        const char* name;
        std::string body;
        int status;
    };
    // The oversized reply has 300 * 1024 + 2 bytes. The noise is built with an explicit length,
    // because its first byte is zero and would otherwise end the text at once.
    const Case cases[] = {
        {"no banner section", "-\n[news]\nnews\n", 200},
        {"one banner line", "-\n[banner]\nhttps://a.example/p\n", 200},
        {"a line without the address prefix", "-\n[banner]\nhttps://a.example/p\nftp://a.example/l\n", 200},
        {"an empty reply", "", 200},
        {"a failed request", "gone", 404},
        {"a reply over the size limit", "-\n" + std::string(300 * 1024, 'x'), 200},
        {"binary noise", std::string("\0\xff\x01[banner]\n\0\0", 12), 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetReply("/info", c.body, c.status);
        // The server's list grows over all cases, so each case compares with the count from before
        // its own request.
        const std::size_t before = server.Requests().size();
        CStartupInfo fresh(page, &ticker);
        page.info = &fresh;
        fresh.StartInfoRequest();
        ASSERT_TRUE(wintest::RunUntil([&] { return !fresh.IsRequestMade(); }, 10000));
        wintest::RunFor(30);
        EXPECT_EQ(server.Requests().size(), before + 1);  // no picture was asked for
        EXPECT_TRUE(page.requestEnabled);
        EXPECT_EQ(page.bannersShown, 0);
        page.info = info.get();
    }
    EXPECT_EQ(noticesShown, 0);
    // The first case has a news section with only its tag. That is valid but empty, so it adds no
    // item either.
    EXPECT_EQ(ticker.GetItemCount(), 0);
}

TEST_F(StartupInfoTest, TheBannerButtonAsksForTheNextBannerOnlyWhenNoRequestRuns) {
    const std::string png = PngBytes(12, 12);
    server.SetReply("/info", "-\n");
    info->StartInfoRequest();
    ASSERT_TRUE(WaitUntilIdle());

    LocalHttpServer::Reply slowBanner;
    // A banner reply is the banner section's two lines.
    slowBanner.body = server.BaseUrl() + "/pic\nhttps://orvenly.invalid/next\n";
    // The delay keeps the banner request open long enough for the second call below to meet it
    // while it runs.
    slowBanner.delayMs = 200;
    server.SetReply("/banner", slowBanner);
    server.SetReply("/pic", png);
    Settings().HomeBannerCounter = 7;
    Settings().HomeBannerFlag = false;
    info->OnBannerRequestClicked();
    EXPECT_TRUE(Settings().HomeBannerFlag);
    EXPECT_TRUE(page.bannerVisible);
    EXPECT_FALSE(page.requestEnabled);
    info->RequestBanner();  // under way: nothing more
    ASSERT_TRUE(WaitUntilIdle());

    const std::vector<std::string> requests = server.Requests();
    // The information request, the banner list and the picture. Had the second call gone through,
    // there would be more.
    ASSERT_EQ(requests.size(), 3u);
    // The request carries the counter as it stood at the click, 7. It rises to 8 once the banner
    // has been shown, so the next click asks for the next one.
    EXPECT_EQ(requests[1], "/banner?n=7");
    EXPECT_EQ(requests[2], "/pic");
    EXPECT_EQ(Settings().HomeBannerCounter, 8);
    EXPECT_EQ(page.bannerLink, "https://orvenly.invalid/next");
    EXPECT_TRUE(page.requestEnabled);
}

TEST_F(StartupInfoTest, AValidNewsSectionReplacesTheTickerItemsAndAnInvalidOneKeepsThem) {
    ticker.AddItem("old", "https://a.example/old", "", "");
    ticker.Start(true);
    // The item line is well formed, but the section's first line is not the tag, so nothing of it
    // may reach the ticker.
    server.SetReply("/info", "-\n[news]\nnot the tag\nnews;A;https://a.example/a;1 Dec;\n");
    info->StartInfoRequest();
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_EQ(ticker.GetItemCount(), 1);
    EXPECT_EQ(ticker.GetItem(0).title, "old");

    server.SetReply(
        "/info",
        "-\n[news]\nnews\nnews;A;https://a.example/a;1 Dec;new\nnews;B;https://a.example/b;2 Dec;\n");
    CStartupInfo second(page, &ticker);
    page.info = &second;
    second.StartInfoRequest();
    ASSERT_TRUE(wintest::RunUntil([&] { return !second.IsRequestMade(); }, 10000));
    wintest::RunFor(30);
    ASSERT_EQ(ticker.GetItemCount(), 2);
    EXPECT_EQ(ticker.GetItem(0).title, "A");
    EXPECT_EQ(ticker.GetItem(1).link, "https://a.example/b");
    EXPECT_TRUE(ticker.IsRunning());
    page.info = info.get();
}

TEST_F(StartupInfoTest, TheNoticeOpensItsAddressAndQuitsOnOk) {
    server.SetReply("/info", "update;https://orvenly.invalid/download;x\n");
    noticeAnswer = [](const ModalRequest&) { return ModalAnswer::Answer(IDOK); };
    info->StartInfoRequest();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(noticesShown, 1);
    ASSERT_EQ(launched.size(), 1u);
    // Only the last argument is checked, as the program in front of it depends on how the address
    // is opened.
    EXPECT_EQ(launched[0].back(), "https://orvenly.invalid/download");
    EXPECT_EQ(page.quits, 1);
}

TEST_F(StartupInfoTest, NoNoticeForAHostileAddressOrWhileSilenced) {
    struct Case {
        const char* name;
        const char* reply;
        std::int64_t silencedUntil;
        int shown;
    };
    // The fixture's clock stands at 1'800'000'000. A silence includes its last second: until that
    // very time nothing shows, and with 1'799'999'999 the notice is back.
    const Case cases[] = {
        {"a file address", "update;file:///usr/bin/xterm;x\n", 0, 0},
        {"an address that breaks out of quotes", "update;https://a.example/\"--x;x\n", 0, 0},
        {"silenced until later", "update;https://a.example/d;x\n", 1'800'000'001, 0},
        {"silenced until now", "update;https://a.example/d;x\n", 1'800'000'000, 0},
        {"silence over", "update;https://a.example/d;x\n", 1'799'999'999, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SetNoticeSuppressedUntil(c.silencedUntil));
        noticesShown = 0;
        server.SetReply("/info", c.reply);
        CStartupInfo fresh(page, &ticker);
        page.info = &fresh;
        fresh.StartInfoRequest();
        ASSERT_TRUE(wintest::RunUntil([&] { return !fresh.IsRequestMade(); }, 10000));
        wintest::RunFor(30);
        EXPECT_EQ(noticesShown, c.shown);
        page.info = info.get();
    }
    // The one notice that did show was cancelled by the default answer, so it neither opened the
    // address nor quit.
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(page.quits, 0);
}

TEST_F(StartupInfoTest, TheSevenDaySilenceHoldsPast2038) {
    now = 2'147'483'647LL + 1000;  // after the 32-bit seconds run out
    server.SetReply("/info", "update;https://orvenly.invalid/download;x\n");
    noticeAnswer = [](const ModalRequest& r) {
        // The window pointer is copied because the clicks run after this function has returned,
        // when the request may be gone. The box is ticked before Cancel, which closes the dialog.
        return ModalAnswer::Driven([window = r.window] {
            wintest::Click(wintest::FindControl(window, CNoticeDlg::IDC_DONT_SHOW));
            wintest::Click(wintest::FindControl(window, IDCANCEL));
        });
    };
    info->StartInfoRequest();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(noticesShown, 1);
    // Seven days are 7 * 86400 = 604800 seconds. The stored time is 2'148'089'447, above the
    // 32-bit limit of 2'147'483'647, so a narrower type anywhere on the way would change it.
    EXPECT_EQ(GetNoticeSuppressedUntil(), now + 604800);
    EXPECT_EQ(page.quits, 0);

    // The loop below moves the clock, so the moment of the silence is kept apart from it.
    const std::int64_t silenced = now;
    for (const auto& [at, shown] :
         {std::pair<std::int64_t, int>{silenced + 604800, 0}, {silenced + 604801, 1}}) {
        now = at;
        noticesShown = 0;
        // Back to a plain Cancel without the tick, so the notice that shows does not start a new
        // silence.
        noticeAnswer = nullptr;
        CStartupInfo later(page, &ticker);
        page.info = &later;
        later.StartInfoRequest();
        ASSERT_TRUE(wintest::RunUntil([&] { return !later.IsRequestMade(); }, 10000));
        wintest::RunFor(30);
        EXPECT_EQ(noticesShown, shown) << at;
        page.info = info.get();
    }
}

TEST_F(StartupInfoTest, ACachedBannerWithAHostileStoredLinkLoadsWithoutItsLink) {
    platform::MakeFolders(GetAppDataFolder());
    ASSERT_TRUE(platform::WriteFileAtomically(GetBannerCachePath(), PngBytes(5, 5)));
    Settings().HomeBannerId = "file:///etc/passwd";
    CImageBuffer picture;
    // The text set beforehand proves that the link is really cleared and not just left alone. The
    // picture still loads, as only the stored link is refused.
    std::string link = "unchanged";
    ASSERT_TRUE(LoadCachedBanner(&picture, &link));
    EXPECT_EQ(link, "");

    ASSERT_TRUE(platform::WriteFileAtomically(GetBannerCachePath(), "not a picture"));
    EXPECT_FALSE(LoadCachedBanner(&picture, &link));
}

TEST_F(StartupInfoTest, StopEndsBothTransfersAtOnce) {
    LocalHttpServer::Reply silent;
    silent.silent = true;
    server.SetReply("/info", silent);
    info->StartInfoRequest();
    // Stop is to cut a transfer already under way, so the test first waits until the request has
    // reached the server.
    ASSERT_TRUE(server.WaitForRequests(1));
    info->Stop();
    EXPECT_FALSE(info->GetInfoDownloader().IsRunning());
    // A completion message still in the queue would be handled during this pause and could bring
    // up a notice.
    wintest::RunFor(50);
    EXPECT_EQ(noticesShown, 0);
}

}  // namespace
