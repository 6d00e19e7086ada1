// Tests of opening web addresses: which addresses are accepted, the browser command, what is started, and the
// registry's default values.
#include "common/Browser.h"

#include "platform/system/FileSystem.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace {

using Command = std::vector<std::string>;

TEST(BrowserTest, WebAddressAcceptance) {
    const struct {
        std::string url;
        bool accepted;
    } cases[] = {
        {"http://example.com", true},
        {"https://example.com/path/page.html?q=1&r=2#part", true},
        {"HTTPS://Example.COM/", true},
        {"hTtP://x", true},
        {"https://user@host.example:8080/a", true},
        {"http://[::1]:8080/", true},
        {"https://example.com/caf%C3%A9%20and%22quotes%22", true},
        {"", false},
        {"example.com", false},
        {"www.example.com/page", false},
        {"/home/anna/page.html", false},
        {"C:\\Program Files\\tool.exe", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<b>x</b>", false},
        {"mailto:anna@example.com", false},
        {"ftp://example.com/file", false},
        {"xdg-open", false},
        {"http:/example.com", false},
        {"http://", false},
        {"https:///path", false},
        {"http://?q=1", false},
        {"http://#top", false},
        {"http://user@/", false},
        {"http://:80/", false},
        {"https://[]/", false},
        {"https://example.com/\"--new-window", false},
        {"https://example.com/it's", false},
        {"https://example.com/a b", false},
        {" https://example.com", false},
        {"https://example.com/a\\b", false},
        {"http:\\\\example.com", false},
        {"https://example.com/\x01", false},
        {"https://example.com/\x1f", false},
        {"https://example.com/\x7f", false},
        {"https://example.com/a\tb", false},
        {"https://example.com/\r\nHost: other", false},
        {std::string("https://example.com/\0.exe", 25), false},
        {"https://example.com/caf\xc3\xa9", false},
        {"https://\xe4\xbe\x8b\xe5\xad\x90.com/", false},
    };
    for (const auto& c : cases) {
        // PrintToString escapes control bytes, so a failing case stays readable in the message.
        EXPECT_EQ(IsWebAddress(c.url), c.accepted) << testing::PrintToString(c.url);
    }
}

// The setting is a colon-separated list whose first non-blank entry is used and split at blanks;
// with none, xdg-open is used. %s becomes the address, which is appended when no %s is present. %%
// gives one percent sign, and a lone % stays. Quoting is not supported, so a path with a space
// splits in two.
TEST(BrowserTest, BrowserCommandFromTheSetting) {
    const std::string url = "https://example.com/a?b=1";
    const struct {
        std::string setting;
        Command command;
    } cases[] = {
        {"", {"xdg-open", url}},
        {"   ", {"xdg-open", url}},
        {" : ", {"xdg-open", url}},
        {"firefox", {"firefox", url}},
        {"firefox --new-window", {"firefox", "--new-window", url}},
        {"  chromium \t --incognito  ", {"chromium", "--incognito", url}},
        {"browser %s --flag", {"browser", url, "--flag"}},
        {"browser --url=%s", {"browser", "--url=" + url}},
        {"/opt/My Browser/run", {"/opt/My", "Browser/run", url}},
        {"w3m:firefox", {"w3m", url}},
        {":firefox %s", {"firefox", url}},
        {"echo 100%% %s", {"echo", "100%", url}},
        {"echo 50%", {"echo", "50%", url}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuildBrowserCommand(c.setting, url), c.command) << "'" << c.setting << "'";
    }
    // Only the setting's placeholders are replaced, never text inside the address.
    EXPECT_EQ(BuildBrowserCommand("b %s", "https://x/%s"), (Command{"b", "https://x/%s"}));
    // Without a placeholder the address is appended whole, and its own %s must survive.
    EXPECT_EQ(BuildBrowserCommand("b", "https://x/%s"), (Command{"b", "https://x/%s"}));
}

// Replaces the process launcher with one that records each command and returns a scripted answer,
// so these tests start no real program.
class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetProcessLauncher([this](const Command& argv) {
            launched.push_back(argv);
            // The command is already recorded, so the first launch has turn 0. Clearing launched
            // therefore also restarts the answers from the first one.
            const std::size_t turn = launched.size() - 1;
            return turn < launches.size() ? launches[turn] : true;
        });
    }
    // The installed lambda holds this fixture's address, so it must be replaced before the fixture
    // is destroyed.
    void TearDown() override { platform::SetProcessLauncher(nullptr); }

    TempHome home;
    std::vector<Command> launched;
    std::vector<bool> launches;  // the launcher's answers in turn; launches past its end start
};

TEST_F(OpenUrlTest, OnlyWebAddressesAreStartedAsOneArgument) {
    home.Set("BROWSER", "mybrowser --private");
    const struct {
        std::string url;
        bool opened;
    } cases[] = {
        {"https://example.com/help?page=editor", true},
        {"HTTP://example.com", true},
        {"https://example.com/x\" --load-extension=/tmp/evil", false},
        {"/usr/bin/xterm", false},
        {"file:///home/anna/.ssh/id_rsa", false},
        {"javascript:alert(document.cookie)", false},
        {"https://example.com/\n--flag", false},
        {"https://example.com/$(reboot)", true},  // harmless: no shell ever sees it
    };
    for (const auto& c : cases) {
        // launches stays empty here, so each launch succeeds at once and an accepted address gives
        // exactly one command.
        launched.clear();
        EXPECT_EQ(OpenUrl(c.url, SW_SHOW), c.opened) << c.url;
        // Returning false is not enough for a refused address: neither the browser nor the
        // fallback may have been launched.
        if (!c.opened) {
            EXPECT_TRUE(launched.empty()) << c.url;
            continue;
        }
        // An assertion that ends the test, since indexing launched[0] below needs an element.
        ASSERT_EQ(launched.size(), 1u) << c.url;
        EXPECT_EQ(launched[0], (Command{"mybrowser", "--private", c.url}));
    }
}

TEST_F(OpenUrlTest, FallsBackToTheDesktopOpenerAndReportsTheRealResult) {
    const std::string url = "https://example.com/";
    home.Set("BROWSER", "missing-browser");
    // The configured browser fails on turn 0 and xdg-open succeeds on turn 1, so the overall
    // result is true.
    launches = {false, true};
    EXPECT_TRUE(OpenUrl(url, SW_SHOW));
    EXPECT_EQ(launched, (std::vector<Command>{{"missing-browser", url}, {"xdg-open", url}}));

    launched.clear();
    launches = {false, false};
    EXPECT_FALSE(OpenUrl(url, SW_SHOW));
    EXPECT_EQ(launched.size(), 2u);

    home.Set("BROWSER", "");
    launched.clear();
    // An empty setting already yields xdg-open, the same command as the fallback. A second try
    // would run past this one answer, count as started and turn the result true.
    launches = {false};
    EXPECT_FALSE(OpenLink(url));
    EXPECT_EQ(launched, (std::vector<Command>{{"xdg-open", url}})) << "the same command is not tried twice";

    launched.clear();
    launches = {};
    EXPECT_TRUE(OpenLink(url, 0));
    EXPECT_EQ(launched, (std::vector<Command>{{"xdg-open", url}}));
}

TEST_F(OpenUrlTest, OnlyAnExistingLocalFileOpensByItsEncodedAddress) {
    home.Set("BROWSER", "mybrowser");
    // The name holds characters that are special in an address or a command: an ampersand, blanks,
    // quotes and a percent sign.
    const std::string page = home.Write("data/R&D \"x\" 50%/preview.html", "<p>x</p>");
    // Encoding works on UTF-8 bytes, so é becomes %C3%A9. An unencoded # would start a fragment
    // and cut the path short; slashes stay as separators.
    EXPECT_EQ(MakeFileUrl("/tmp/a b/été #1.html"), "file:///tmp/a%20b/%C3%A9t%C3%A9%20%231.html");
    EXPECT_TRUE(OpenLocalPageInBrowser(page));
    EXPECT_EQ(launched, (std::vector<Command>{{"mybrowser", MakeFileUrl(page)}}));
    // An empty path, a relative path, a missing file and a directory; the last exists because page
    // was written below it.
    for (const std::string& refused : {std::string(), std::string("data/preview.html"),
                                       home.Path("data/missing.html"), home.Path("data")}) {
        launched.clear();
        EXPECT_FALSE(OpenLocalPageInBrowser(refused)) << refused;
        EXPECT_TRUE(launched.empty()) << refused;
    }
}

TEST(ReadRegistryDefaultTest, DefaultValues) {
    TempHome home;
    // Shared by both lambdas: create opens a key into it, and setText writes one value and closes
    // it, so the two are called in pairs.
    HKEY key = nullptr;
    const auto create = [&](const char* path) {
        EXPECT_EQ(
            RegCreateKeyEx(HKEY_CLASSES_ROOT, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
    };
    const auto setText = [&](const char* name, const std::string& text) {
        // The size includes the terminating NUL.
        EXPECT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>(text.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    };
    create("Orvenly.Page\\shell\\open\\command");
    setText(nullptr, "viewer --open");
    create("Longest");
    // With its NUL this text takes 260 bytes, the longest that can be read; one more character
    // gives ERROR_MORE_DATA.
    setText("", std::string(259, 'x'));
    create("TooLong");
    setText("", std::string(260, 'x'));
    create("OnlyNamed");
    setText("Named", "not the default");
    create("Number");
    const DWORD number = 5;
    // Written directly because setText stores REG_SZ, and this case needs a default value of
    // another type.
    RegSetValueEx(key, nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegCloseKey(key);

    const struct {
        const char* subKey;
        LONG status;
        std::string text;
    } cases[] = {
        {"orvenly.page\\Shell\\Open\\Command", ERROR_SUCCESS, "viewer --open"},
        {"Longest", ERROR_SUCCESS, std::string(259, 'x')},
        {"TooLong", ERROR_MORE_DATA, ""},
        {"OnlyNamed", ERROR_FILE_NOT_FOUND, ""},
        {"Number", ERROR_INVALID_DATA, ""},
        {"Missing\\Key", ERROR_FILE_NOT_FOUND, ""},
    };
    for (const auto& c : cases) {
        // Filled beforehand to show that a failed read empties the output instead of leaving the
        // old text.
        std::string out = "left over";
        EXPECT_EQ(ReadRegistryDefault(HKEY_CLASSES_ROOT, c.subKey, &out), c.status) << c.subKey;
        EXPECT_EQ(out, c.text) << c.subKey;
    }
    std::string out;
    // The subkey exists under HKEY_CLASSES_ROOT, so the error comes from the null root handle.
    EXPECT_EQ(ReadRegistryDefault(nullptr, "Longest", &out), ERROR_INVALID_HANDLE);
}

}  // namespace
