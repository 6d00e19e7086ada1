// The addresses of the program's web pages: their parts, the encoding of stored texts, the language they ask
// for and the information request.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/AppSettings.h"
#include "common/Browser.h"
#include "common/PageNames.h"
#include "common/TranslationTable.h"
#include "platform/system/FileSystem.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

// Turns each "%XX" into one byte, so "a%20b" becomes "a b". A plus sign stays a plus sign. Two
// characters that are no hexadecimal number after '%' make std::stoi throw, which fails the test.
std::string Decode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Two more characters must follow the '%'. In "%41" the test is 0 + 2 < 3 and gives 'A',
        // while in "%4" it is 0 + 2 < 2 and the '%' is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            // Together with the loop's own step this passes over all three characters.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// An address taken apart: what stands before '?', and the decoded name=value pairs after it in order.
struct Address {
    std::string base;
    // A vector rather than a map, so that order and repeated names survive and a test can notice
    // an extra pair.
    std::vector<std::pair<std::string, std::string>> pairs;
    // Gives the first match. The text for an absent name differs from "", so a pair with an empty
    // value can be told from no pair at all.
    std::string Value(const std::string& name) const {
        for (const auto& [key, value] : pairs) {
            if (key == name)
                return value;
        }
        return "(missing)";
    }
};

// Splits at '&' and '=' first and decodes the pieces afterwards. An encoded "%26" inside a value
// therefore stays part of that value. Without a '?' the whole address is the base and there are no
// pairs.
Address Parse(const std::string& url) {
    Address address;
    const auto question = url.find('?');
    address.base = url.substr(0, question);
    if (question == std::string::npos)
        return address;
    const std::string query = url.substr(question + 1);
    std::size_t start = 0;
    // The comparison includes the end of the query, so a stray separator shows up. "a=1&" has size
    // 4: the first round ends at 3, the second starts at 4 and adds a pair with an empty name, and
    // the third start, 5, ends the loop.
    while (start <= query.size()) {
        auto end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(start, end - start);
        // Only the first '=' separates, so later ones belong to the value. Without one the whole
        // piece is the name and the value is empty.
        const auto equals = pair.find('=');
        address.pairs.emplace_back(Decode(pair.substr(0, equals)),
                                   equals == std::string::npos ? "" : Decode(pair.substr(equals + 1)));
        start = end + 1;
    }
    return address;
}

std::vector<std::string> Names(const Address& address) {
    std::vector<std::string> names;
    for (const auto& pair : address.pairs)
        names.push_back(pair.first);
    return names;
}

// A LANGID has 16 bits, so the text is six characters and a terminator, as in "0x0407", and fits
// the buffer.
std::string IdText(LANGID id) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(id));
    return text;
}

// The singletons are destroyed before and after each test, so settings and language state are
// built anew from the test's own program directory and system language and do not leak into the
// next test.
class WebLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        CSingletonRegistry::DestroyAll();
        platform::testing::SetExecutablePath(home.Path("program/orvenly"));
        home.Write("program/lang/en.lang", "A=base\n");
        SetSystemLanguage(0x0409);
    }
    void TearDown() override {
        CSingletonRegistry::DestroyAll();
        platform::testing::SetExecutablePath("");
    }

    // Singletons that exist already may have read the old value, so the tests that change the
    // language call DestroyAll first.
    void SetSystemLanguage(LANGID id) { home.Set("ORVENLY_UI_LANGID", IdText(id)); }
    // Fetched anew at each call, because a reference kept over DestroyAll would dangle.
    CAppSettings& Settings() { return *CAppSettings::GetInstance(true); }

    TempHome home;
};

// Every builder that carries the version text, with the pairs its address holds.
struct Builder {
    const char* name;
    std::function<std::string(const CAppSettings&)> build;
    // The expected names in order; Names must return exactly this list.
    std::vector<std::string> pairs;
    const char* page;  // the page pair's value, or null
};

// The two tests that loop over this list cover a builder only if it has an entry here. A null page
// skips just the check of the page's value: the localized entries without one must still carry a
// pair named "page".
std::vector<Builder> Builders() {
    const std::vector<std::string> help = {"version", "page"};
    const std::vector<std::string> localized = {"version", "page", "lang"};
    return {
        {"GetWebPageUrl", [](const CAppSettings& s) { return s.GetWebPageUrl(EditorPageName); }, help,
         EditorPageName},
        {"GetLocalizedWebPageUrl",
         [](const CAppSettings& s) { return s.GetLocalizedWebPageUrl(PrintPageName); }, localized,
         PrintPageName},
        {"GetCommandPageUrl", [](const CAppSettings& s) { return s.GetCommandPageUrl(); }, localized,
         CommandPageCommand},
        {"GetServicePageUrl", [](const CAppSettings& s) { return s.GetServicePageUrl(); }, localized,
         ServicePageCommand},
        {"GetServicePageUrlKorean", [](const CAppSettings& s) { return s.GetServicePageUrlKorean(); },
         localized, nullptr},
        {"GetMoreLanguagesUrl", [](const CAppSettings& s) { return s.GetMoreLanguagesUrl(); }, localized,
         nullptr},
        {"BuildInfoRequestUrl",
         [](const CAppSettings& s) { return s.BuildInfoRequestUrl(""); },
         {"version"},
         nullptr},
    };
}

// Each stored text must come back unchanged as the value of "version" and leave the rest of the
// address alone. Put in unencoded, "1&page=evil" would add a pair named "page", and the list of
// names would no longer match.
TEST_F(WebLinksTest, StoredVersionTextCannotChangeAnAddress) {
    const std::string versions[] = {
        "",           "4.2.1", "4.2 beta", "1&page=evil", "a/b/../c",
        "x#fragment", "50%",   "a+b=c",    "v?x",         "\xC3\xBC\"'<>",
    };
    const std::string home = CTranslationTable::GetHomePageUrl();
    // rfind with position 0 looks only at the start, so this is a test for a prefix. It is fatal
    // because the checks below build on this address.
    ASSERT_EQ(home.rfind("https://", 0), 0u);
    for (const Builder& builder : Builders()) {
        for (const std::string& version : versions) {
            SCOPED_TRACE(std::string(builder.name) + " with version '" + version + "'");
            Settings().LastVersionText = version;
            const std::string url = builder.build(Settings());
            const Address address = Parse(url);
            // The slash matters: without it a longer host name that begins with the same text
            // would also match.
            EXPECT_EQ(url.rfind(home + "/", 0), 0u) << url;
            EXPECT_TRUE(IsWebAddress(url)) << url;
            EXPECT_EQ(url.find('#'), std::string::npos) << url;
            // Any of these characters before the '?' would mean that encoded text or a pair had
            // landed in the path.
            EXPECT_EQ(address.base.find_first_of("%&="), std::string::npos) << url;
            EXPECT_EQ(Names(address), builder.pairs) << url;
            // For the empty version this demands a pair with an empty value, since a missing pair
            // would give "(missing)".
            EXPECT_EQ(address.Value("version"), version);
            if (builder.page) {
                EXPECT_EQ(address.Value("page"), builder.page);
            }
        }
    }
}

// Pages are compared by base and page name. Builders without a page pair all get "(missing)"
// there, so their bases have to differ.
TEST_F(WebLinksTest, PagesOfDifferentBuildersDiffer) {
    std::map<std::string, std::string> seen;
    for (const Builder& builder : Builders()) {
        const std::string url = builder.build(Settings());
        // emplace leaves an existing entry alone and returns it, so on a clash where->second names
        // the earlier builder.
        const auto [where, fresh] =
            seen.emplace(Parse(url).base + "|" + Parse(url).Value("page"), builder.name);
        EXPECT_TRUE(fresh) << builder.name << " gives the page of " << where->second;
    }
    EXPECT_NE(Settings().GetWebPageUrl(ViewerPageName), Settings().GetWebPageUrl(EditorPageName));
}

// The name holds a separator, a space, a slash and a fragment sign, and must still arrive as one
// value.
TEST_F(WebLinksTest, PageNamesAreEncodedToo) {
    const Address address = Parse(Settings().GetWebPageUrl("a&b c/#"));
    EXPECT_EQ(Names(address), (std::vector<std::string>{"version", "page"}));
    EXPECT_EQ(address.Value("page"), "a&b c/#");
}

// The version is the last pair of the bare request, and the given query follows after a '&'
// exactly as passed. Its own '&' and '=' stay separators, so a caller has to encode the values in
// it beforehand.
TEST_F(WebLinksTest, InformationRequestAppendsTheQueryAfterTheVersionText) {
    Settings().LastVersionText = "3.0.7";
    const std::string bare = Settings().BuildInfoRequestUrl("");
    EXPECT_TRUE(bare.ends_with("=3.0.7")) << bare;
    EXPECT_EQ(Settings().BuildInfoRequestUrl("first=1&lang=de"), bare + "&first=1&lang=de");

    Settings().LastVersionText = "3.0 & more";
    const std::string encoded = Settings().BuildInfoRequestUrl("");
    EXPECT_TRUE(encoded.ends_with("=" + PercentEncode("3.0 & more"))) << encoded;
    // The encoded '&' of the version does not split it: two pairs come back, not three.
    EXPECT_EQ(Parse(Settings().BuildInfoRequestUrl("a=1")).pairs,
              (std::vector<std::pair<std::string, std::string>>{{"version", "3.0 & more"}, {"a", "1"}}));
}

// A stored language wins over the system's, as with "en" on a German system. When a user file is
// in effect the pages ask for the system language, because "user" names no language a web page
// could be given in.
TEST_F(WebLinksTest, LocalizedPagesAskForTheLanguageInEffectAndNeverForTheUserFile) {
    const struct {
        const char* stored;
        LANGID system;
        bool userFile;
        const char* language;
    } cases[] = {
        {"", 0x0407, false, "de"},     {"en", 0x0407, false, "en"}, {"fr", 0x040C, false, "fr"},
        {"user", 0x0411, true, "ja"},   // the user file in effect: the system language instead
        {"", 0x0415, true, "pl"},       // a user file that stands in for another choice, likewise
        {"user", 0x0409, false, "en"},  // no user file: the system language is in effect anyway
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("stored '") + c.stored + "', system " + IdText(c.system) +
                     (c.userFile ? ", with a user file" : ""));
        // Must come before the files and the language change, so that the next GetInstance builds
        // its state from this case and not from the previous one.
        CSingletonRegistry::DestroyAll();
        const std::string userFile = home.Path("program/user.lang");
        // The temporary home lasts for the whole test, so the file of an earlier case would still
        // be there.
        std::remove(userFile.c_str());
        if (c.userFile)
            home.Write("program/user.lang", "A=mine\n");
        SetSystemLanguage(c.system);
        Settings().UiLanguage = c.stored;
        for (const std::string& url :
             {Settings().GetLocalizedWebPageUrl(HomePageName), Settings().GetCommandPageUrl(),
              Settings().GetServicePageUrl(), Settings().GetMoreLanguagesUrl()}) {
            EXPECT_EQ(Parse(url).Value("lang"), c.language) << url;
        }
    }
}

// The Korean page needs both the Korean system language and its language file. The second case
// lacks the file and the third the language, and both get the ordinary page.
TEST_F(WebLinksTest, RegionalServicePageFollowsTheSupplementFlag) {
    const struct {
        LANGID system;
        bool koreanFile;
        bool korean;
    } cases[] = {
        {0x0412, true, true},
        {0x0412, false, false},
        {0x0407, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(IdText(c.system) +
                     (c.koreanFile ? " with its language file" : " without its language file"));
        CSingletonRegistry::DestroyAll();
        const std::string koreanFile = home.Path("program/lang/ko.lang");
        std::remove(koreanFile.c_str());
        if (c.koreanFile)
            home.Write("program/lang/ko.lang", "A=korean\n");
        SetSystemLanguage(c.system);
        // Checks the flag first, so that a failure in loading the file is not mistaken for a wrong
        // choice of address.
        ASSERT_EQ(CTranslationTable::GetInstance(true)->supplementLoaded, c.korean);
        const std::string url = Settings().GetRegionalServicePageUrl();
        EXPECT_EQ(url, c.korean ? Settings().GetServicePageUrlKorean() : Settings().GetServicePageUrl());
    }
    // If the two addresses were equal, the comparison in the loop would pass whichever was chosen.
    EXPECT_NE(Settings().GetServicePageUrlKorean(), Settings().GetServicePageUrl());
}

// The number is the only pair, without the version text. The values include zero, a negative
// number and the largest int.
TEST_F(WebLinksTest, BannerRequestCarriesTheNumber) {
    for (const int n : {0, 7, -1, 2147483647}) {
        const std::string url = Settings().GetBannerRequestUrl(n);
        SCOPED_TRACE(url);
        EXPECT_TRUE(IsWebAddress(url));
        EXPECT_EQ(Parse(url).pairs,
                  (std::vector<std::pair<std::string, std::string>>{{"n", std::to_string(n)}}));
    }
}

// Letters, digits and "-._~" pass through, and every other byte in the table becomes '%' with two
// uppercase digits. A space is "%20", not '+', a newline keeps its leading zero as "%0A", and a
// two-byte UTF-8 character gives two groups.
TEST(PercentEncodeTest, KeepsOnlyUnreservedCharacters) {
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"&=?#/+%", "%26%3D%3F%23%2F%2B%25"},
        {"\"'\\", "%22%27%5C"},
        {"\xC3\xA9", "%C3%A9"},
        {"\n\x7F", "%0A%7F"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PercentEncode(c.text), c.encoded) << c.text;
    }
    // The explicit length keeps the null byte in the string; built from the bare literal it would
    // end after "a".
    EXPECT_EQ(PercentEncode(std::string("a\0b", 3)), "a%00b");
}

}  // namespace
