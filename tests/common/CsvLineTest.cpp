// Tests of quoted texts.
#include "common/CsvLine.h"

#include <gtest/gtest.h>

#include <random>

#include "../support/RandomText.h"

namespace {

using List = std::vector<std::string>;

TEST(QuoteTextTest, Quote) {
    struct Case {
        std::string text;
        std::string quoted;
    };
    const Case cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"a\nb\\c", "a\nb\\c"},  // nothing calls for quotes, so nothing is escaped
        {" lead", "\" lead"},
        {"trail\t", "\"trail\\t"},
        {"\"q", "\"\"q"},
        {"q\"", "\"q\""},
        {"a  b", "\"a  b"},
        {" a\\n\nb\r", "\" a\\\\n\\nb\\r"},
        {" ", "\" "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuoteText(c.text), c.quoted) << c.text;
    }
}

TEST(QuoteTextTest, Unquote) {
    struct Case {
        std::string text;
        std::string unquoted;
    };
    const Case cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"a\\n", "a\\n"},
        {"\"", ""},
        {"\" a\\tb\\r\\n", " a\tb\r\n"},
        {"\"\\\\n", "\\n"},  // an escaped backslash, then a plain n
        {"\"\\\\\\n", "\\\n"},
        {"\"a\\q", "a\\q"},  // an unknown escape stays as it is
        {"\"a\\", "a\\"},
        {"\"\"b", "\"b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnquoteText(c.text), c.unquoted) << c.text;
    }
    // Unquoting undoes one level only.
    EXPECT_EQ(UnquoteText(UnquoteText(QuoteText(" a"))), " a");
}

// Unquote undoes Quote for every text, and a quoted text holds no line breaks or tabs.
TEST(QuoteTextTest, RandomRoundTrip) {
    std::mt19937 random(5);
    for (int i = 0; i < 50000; ++i) {
        std::string text = RandomText(random, "a \t\"\\nrt\n\r", 8);
        std::string quoted = QuoteText(text);
        ASSERT_EQ(UnquoteText(quoted), text) << quoted;
        if (!quoted.empty() && quoted[0] == '"') {
            EXPECT_EQ(quoted.find_first_of("\n\r\t"), std::string::npos) << quoted;
        }
    }
}

}  // namespace
