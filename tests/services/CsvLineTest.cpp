// Tests of property lines (join, split, round trips, malformed lines).
#include "services/CsvLine.h"

#include <gtest/gtest.h>

#include <random>

#include "../support/RandomText.h"

namespace {

using List = std::vector<std::string>;

// Checks that JoinCsvLine and SplitCsvLine are inverses. Joining puts a backslash before commas,
// quotes and backslashes and leaves line feeds and spaces as they are. An empty list gives an
// empty line, so a single empty field has to be written as a pair of quotes to stay distinct.
// Splitting accepts more forms than joining writes, appends to the list it is given, and changes
// nothing when the line is malformed.
TEST(CsvLineTest, JoinWritesTheLineAndSplitReadsItBack) {
    struct Case {
        List fields;
        std::string line;
    };
    const Case cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"", ""}, ","},
        {{"", "b", "c"}, ",b,c"},
        {{"a", ""}, "a,"},
        {{"plain", "12", "-3.5"}, "plain,12,-3.5"},
        {{"a,b"}, "a\\,b"},
        {{"say \"hi\""}, "say \\\"hi\\\""},
        {{"c:\\x"}, "c:\\\\x"},
        {{"\",\\"}, "\\\"\\,\\\\"},
        {{"\\n"}, "\\\\n"},  // a backslash before n, not a line feed
        {{"two\nlines", " spaced "}, "two\nlines, spaced "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JoinCsvLine(c.fields), c.line);
        List fields;
        ASSERT_TRUE(SplitCsvLine(c.line, fields)) << c.line;
        EXPECT_EQ(fields, c.fields) << c.line;
    }
}

TEST(CsvLineTest, SplitReadsQuotesAndEscapes) {
    struct Case {
        std::string line;
        List fields;
    };
    // Quotes may open and close in the middle of a field and are dropped: "a"b"c" reads as abc. An
    // escaped n becomes a line feed, though joining writes that character raw.
    const Case cases[] = {
        {"a,\"b,c\",d", {"a", "b,c", "d"}},
        {"\"a\"b\"c\"", {"abc"}},
        {"\"\",x", {"", "x"}},
        {"x\\ny", {"x\ny"}},
        {"\"a\\,b\"", {"a,b"}},
        {"a\",\"b", {"a,b"}},
    };
    for (const Case& c : cases) {
        List fields;
        ASSERT_TRUE(SplitCsvLine(c.line, fields)) << c.line;
        EXPECT_EQ(fields, c.fields) << c.line;
    }
}

TEST(CsvLineTest, SplitAppends) {
    List fields{"kept"};
    ASSERT_TRUE(SplitCsvLine("a,b", fields));
    EXPECT_EQ(fields, (List{"kept", "a", "b"}));
    // An empty line holds no fields, so nothing is added, not even an empty one.
    ASSERT_TRUE(SplitCsvLine("", fields));
    EXPECT_EQ(fields, (List{"kept", "a", "b"}));
}

TEST(CsvLineTest, MalformedLineFailsAndLeavesFieldsAlone) {
    // In the fourth line a good field comes before the bad escape; it must not reach the list
    // either.
    for (const std::string line : {"a\\q", "abc\\", "\\", "good,bad\\x,more", "x,\"\\t\""}) {
        List fields{"kept"};
        EXPECT_FALSE(SplitCsvLine(line, fields)) << line;
        EXPECT_EQ(fields, List{"kept"}) << line;
    }
}

// Any non-empty list of fields over the characters that matter comes back unchanged.
TEST(CsvLineTest, RandomRoundTrip) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(3);
    std::uniform_int_distribution<int> count(1, 5);
    for (int i = 0; i < 20000; ++i) {
        List fields(count(random));
        for (std::string& field : fields) {
            field = RandomText(random, "a,\"\\\n ", 6);
        }
        std::string line = JoinCsvLine(fields);
        List back;
        // Fatal checks stop at the first bad line instead of reporting up to 20000 of them.
        ASSERT_TRUE(SplitCsvLine(line, back)) << line;
        ASSERT_EQ(back, fields) << line;
    }
}

}  // namespace
