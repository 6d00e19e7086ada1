// Key/value list files: round trips of awkward texts, locale-independent numbers, damaged values and files,
// entry limits and the atomic save.
#include "services/KeyValueFile.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <locale>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/system/FileSystem.h"
#include "tests/support/TempHome.h"

namespace {

using Texts = std::vector<std::string>;

// Reads without line-end translation, so carriage returns and line feeds are compared as stored. A
// file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Directory iteration has no fixed order, so the result is only fit for comparison with a single
// expected name. A leftover temporary file would appear as a second element.
Texts FolderEntries(const std::string& folder) {
    Texts names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    return names;
}

// Texts that break a naive line format: separators, comment marks, escapes, blanks at the ends, line ends.
const Texts kAwkwardTexts = {
    "",
    " ",
    "   ",
    "plain",
    "  leading",
    "trailing  ",
    " both ",
    "inner  spaces kept",
    "a=b",
    "=",
    "==start",
    "end=",
    "#",
    "#hash first",
    " #after a space",
    "mid#hash",
    "\\",
    "back\\slash",
    "trailing backslash\\",
    "\\n is not a line feed",
    "\\s\\=\\#\\t",
    "line\nfeed",
    "\n",
    "\r",
    "crlf\r\n",
    "\ttabs\t",
    "\t",
    "Grüße, 日本語, emoji \xF0\x9F\x98\x80",
    "\xEF\xBB\xBF"
    "byte order mark first",
    std::string("nul\0inside", 10),
    "C:\\Users\\Ann\\My Pictures\\a=b;c#d.jpg",
};

// Each pass makes one side awkward and keeps the other plain and numbered, so a failure tells
// whether keys or values are mishandled.
TEST(KeyValueTextTest, AwkwardTextsSurviveAsKeysAndAsValues) {
    for (const bool asKey : {true, false}) {
        Texts keys;
        Texts values;
        for (std::size_t i = 0; i < kAwkwardTexts.size(); ++i) {
            keys.push_back(asKey ? kAwkwardTexts[i] : "k" + std::to_string(i));
            values.push_back(asKey ? "v" + std::to_string(i) : kAwkwardTexts[i]);
        }
        Texts readKeys;
        Texts readValues;
        // The limit is far above the number of texts, so a missing entry can only come from the
        // format, not from truncation.
        ParseKeyValueText(FormatKeyValueText(keys, values), &readKeys, &readValues, 10000);
        EXPECT_EQ(readKeys, keys) << (asKey ? "as keys" : "as values");
        EXPECT_EQ(readValues, values) << (asKey ? "as keys" : "as values");
    }
}

// In the test above the file starts with an empty key or with k0, so the awkward texts never stand
// at the very beginning. Here each one does.
TEST(KeyValueTextTest, EachAwkwardTextAloneSurvivesAsTheFirstKey) {
    // The first line of a file is where a byte order mark or a comment mark would be taken for something
    // else.
    for (const std::string& text : kAwkwardTexts) {
        Texts keys;
        Texts values;
        ParseKeyValueText(FormatKeyValueText({text}, {text}), &keys, &values, 10);
        EXPECT_EQ(keys, Texts{text}) << "text: " << text;
        EXPECT_EQ(values, Texts{text}) << "text: " << text;
    }
}

TEST(KeyValueTextTest, RandomTextsOverTheAwkwardAlphabetSurvive) {
    // The letters are there because they can follow a backslash: the pieces "\\" and "n" drawn in
    // a row must come back as two characters, not as a line feed. The NUL is built with a length,
    // since a plain literal would end before it.
    const Texts alphabet = {" ",           "=", "#", "\\", "\n", "\r",       "\t",
                            "n",           "s", "r", "t",  "x",  "\xC3\xA9", std::string(1, '\0'),
                            "\xEF\xBB\xBF"};
    // The seed is fixed, so with the same standard library a failing round can be repeated.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 12);
    const auto randomText = [&] {
        std::string text;
        // The length is drawn once, before the loop. It may be 0, so empty keys and values occur
        // too, and repeated keys must come back in their places.
        for (int n = length(random); n > 0; --n)
            text += alphabet[pick(random)];
        return text;
    };
    for (int round = 0; round < 50; ++round) {
        Texts keys;
        Texts values;
        for (int i = 0; i < 40; ++i) {
            keys.push_back(randomText());
            values.push_back(randomText());
        }
        Texts readKeys;
        Texts readValues;
        ParseKeyValueText(FormatKeyValueText(keys, values), &readKeys, &readValues, 1000);
        // ASSERT stops at the first broken round, which keeps the output to one set of texts.
        ASSERT_EQ(readKeys, keys) << "round " << round;
        ASSERT_EQ(readValues, values) << "round " << round;
    }
}

TEST(KeyValueTextTest, DuplicateKeysKeepFileOrderAndGettersTakeTheFirst) {
    Texts keys;
    Texts values;
    // The parser keeps all three entries and does not merge them, so choosing among duplicates is
    // left to the getter.
    ParseKeyValueText("element=first\nother=x\nelement=second\nelement=third\n", &keys, &values, 512);
    EXPECT_EQ(keys, (Texts{"element", "other", "element", "element"}));
    EXPECT_EQ(values, (Texts{"first", "x", "second", "third"}));
    std::string text;
    // The first entry in file order wins, so a repeated line further down cannot override an
    // earlier one.
    ASSERT_TRUE(KvGetString(keys, values, "element", &text));
    EXPECT_EQ(text, "first");
}

TEST(KeyValueTextTest, MaxEntriesCountsOnlySoundEntries) {
    std::string text;
    // Every sound line is followed by a damaged one. If damaged lines counted, a limit of 512
    // would stop after 256 entries; instead key511, on the 1023rd line, must still be read.
    for (int i = 0; i < 600; ++i)
        text += "key" + std::to_string(i) + "=" + std::to_string(i) + "\nno equals\n";
    struct Case {
        int maxEntries;
        std::size_t expected;
    };
    // A limit above the 600 entries reads them all, while zero and negative limits read nothing.
    for (const Case& c :
         {Case{512, 512}, Case{600, 600}, Case{1000, 600}, Case{1, 1}, Case{0, 0}, Case{-1, 0}}) {
        Texts keys;
        Texts values;
        ParseKeyValueText(text, &keys, &values, c.maxEntries);
        ASSERT_EQ(keys.size(), c.expected) << "limit " << c.maxEntries;
        ASSERT_EQ(values.size(), c.expected);
        // back() on an empty list is undefined, hence the guard. The last key shows that the
        // entries kept are the first ones of the file.
        if (c.expected > 0) {
            EXPECT_EQ(keys.back(), "key" + std::to_string(c.expected - 1));
        }
    }
}

TEST(KeyValueTextTest, ReadResultTellsWhetherTheWholeTextWasRead) {
    const auto known = [](const std::string& key) { return key.starts_with("known"); };
    std::string manyUnknown;
    for (int i = 0; i < 600; ++i)
        manyUnknown += "unknown" + std::to_string(i) + "=x\n";
    const struct {
        const char* name;
        std::string text;
        int maxEntries;
        // When set, the request gets the known filter; otherwise accept keeps its default and any
        // key is taken.
        bool filtered;
        std::size_t count;
        const char* last;  // the last key read
        // True only if a sound entry was left out because of the limit. Two entries with a limit
        // of 2 are a complete read, a third makes it truncated.
        bool truncated;
        // Comments and blank lines are no damage, so the first case expects 0. A line without an
        // equals sign and one with an unknown escape count one each.
        int damaged;
    } cases[] = {
        {"sound", "a=1\n# note\n\nb=2\n", 512, false, 2, "b", false, 0},
        {"damaged lines", "a=1\nno equals\n\\q=bad\nb=2\n", 512, false, 2, "b", false, 2},
        {"over the limit", "a=1\nb=2\nc=3\n", 2, false, 2, "b", true, 0},
        {"just at the limit", "a=1\nb=2\n", 2, false, 2, "b", false, 0},
        // Refused keys do not use up the limit, so a known key after many unknown ones is still read.
        {"after unknown keys", manyUnknown + "known=1\n", 512, true, 1, "known", false, 0},
        {"unfiltered unknown keys", manyUnknown + "known=1\n", 512, false, 512, "unknown511", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyValueReadRequest request;
        request.maxEntries = c.maxEntries;
        if (c.filtered)
            request.accept = known;
        Texts keys;
        Texts values;
        KeyValueReadResult result;
        ParseKeyValueText(c.text, request, &keys, &values, &result);
        // This has to be an ASSERT, because back() on the next line needs at least one key.
        ASSERT_EQ(keys.size(), c.count);
        EXPECT_EQ(keys.back(), c.last);
        EXPECT_EQ(result.truncated, c.truncated);
        EXPECT_EQ(result.damagedLines, c.damaged);
        // A read is whole only without truncation and without damage. Keys refused by the filter
        // are neither, so the filtered case still counts as whole.
        EXPECT_EQ(result.IsWhole(), !c.truncated && c.damaged == 0);
    }
}

TEST(KeyValueTextTest, DamagedLinesAreSkippedAndSoundOnesRead) {
    // Sound and damaged lines are mixed so that each skip has to recover at the next line. The NUL
    // line has an explicit length of 15, since the literal would otherwise end at the NUL.
    const std::string text = std::string("\xEF\xBB\xBF") +
                             "first=1\r\n"
                             "no equals sign\r\n"
                             "bad=unknown \\q escape\n"
                             "bad=lone backslash at the end\\\n"
                             "\\x=bad key escape\n"
                             "\x01\x02\xFF\xFE binary junk\n" +
                             std::string("junk\0with=nul\xFF\n", 15) +
                             "# comment=not an entry\n"
                             "   # indented comment=not an entry\n"
                             "\n"
                             "   \t\n"
                             "spaced = \\s value kept \\s  \r\n"
                             "key\\=with=equals\n"
                             "\\#hash=escaped\n"
                             "empty=\n"
                             "=empty key\n"
                             "cr=inside\rstays\n"
                             "last=no line end";
    Texts keys;
    Texts values;
    ParseKeyValueText(text, &keys, &values, 512);
    // Odd bytes alone do not condemn a line: the one with a NUL has an equals sign and is read,
    // the binary junk has none and is skipped. In key\=with=equals the split falls on the first
    // equals sign that is not escaped.
    EXPECT_EQ(keys, (Texts{"first", std::string("junk\0with", 9), "spaced", "key=with", "#hash", "empty", "",
                           "cr", "last"}));
    // Plain blanks around the separator and at the line end are dropped, but \s stands for a blank
    // that stays. So "\s value kept \s" keeps two blanks on each side. A carriage return is
    // removed only right before the line feed, so the one inside a value stays.
    EXPECT_EQ(values, (Texts{"1", "nul\xFF", "  value kept  ", "equals", "escaped", "", "empty key",
                             "inside\rstays", "no line end"}));
}

TEST(KeyValueTextTest, FormatOfMismatchedListsWritesOnlyWholePairs) {
    // The shorter list sets the number of lines: three keys and one value give one pair.
    // WriteKeyValueFile is stricter and refuses such lists.
    EXPECT_EQ(FormatKeyValueText({"a", "b", "c"}, {"1"}), "a=1\n");
}

// One row per value text: whether the getter accepts it, and what it reads.
template <typename T>
struct GetterCase {
    // The raw value as it would stand in the list, handed straight to the getter without passing
    // through the parser.
    std::string text;
    std::optional<T> expected;  // empty: damaged, the target keeps its sentinel
};

// Checks the contract the getters share: true and the value on success, false and an unchanged
// target otherwise. Callers can therefore preset a default and ignore a failed read.
template <typename T>
void CheckGetter(const std::vector<GetterCase<T>>& cases, T sentinel,
                 const std::function<bool(const KvKeys&, const KvValues&, const std::string&, T*)>& get) {
    for (const auto& c : cases) {
        // A sound entry under another key comes first, so a getter that ignores the key would read
        // "0" instead of the case's text.
        const KvKeys keys = {"other", "k"};
        const KvValues values = {"0", c.text};
        T target = sentinel;
        EXPECT_EQ(get(keys, values, "k", &target), c.expected.has_value()) << "value '" << c.text << "'";
        EXPECT_EQ(target, c.expected.value_or(sentinel)) << "value '" << c.text << "'";
        // A missing key must behave like a damaged value: the result is false and the preset
        // stays.
        T untouched = sentinel;
        EXPECT_FALSE(get(keys, values, "missing", &untouched));
        EXPECT_EQ(untouched, sentinel);
    }
}

// The whole text must be a decimal number, so trailing letters, a leading blank and 0x10 fail, and
// 0042 is 42, not octal. One step beyond either int limit is refused and does not wrap round.
TEST(KeyValueGetterTest, Int) {
    CheckGetter<int>({{"0", 0},
                      {"-7", -7},
                      {"0042", 42},
                      {"2147483647", 2147483647},
                      {"-2147483648", std::numeric_limits<int>::min()},
                      {"12x", {}},
                      {"", {}},
                      {"2147483648", {}},
                      {"-2147483649", {}},
                      {"99999999999999999999", {}},
                      {"1.5", {}},
                      {"0x10", {}},
                      {" 3", {}},
                      {"-", {}}},
                     -12345, KvGetInt);
}

// The sentinel is true, so a damaged text wrongly read as false changes the target. For the rows
// that expect true, only the return value tells success from failure.
TEST(KeyValueGetterTest, Bool) {
    CheckGetter<bool>({{"1", true},
                       {"true", true},
                       {"0", false},
                       {"false", false},
                       {"2", {}},
                       {"yes", {}},
                       {"", {}},
                       {"1 ", {}},
                       {"-1", {}}},
                      true, KvGetBool);
}

// The smallest subnormal number must be accepted although it lies close to underflow, while 1e999
// is refused and not turned into infinity. Spelled-out infinities and nan are damage as well.
TEST(KeyValueGetterTest, Double) {
    CheckGetter<double>({{"1.5", 1.5},
                         {"-0.25", -0.25},
                         {"3", 3.0},
                         {"1e-300", 1e-300},
                         {"4.9406564584124654e-324", 4.9406564584124654e-324},
                         {"1.7976931348623157e308", DBL_MAX},
                         {"1,5", {}},
                         {"1.5x", {}},
                         {"", {}},
                         {"abc", {}},
                         {"inf", {}},
                         {"-inf", {}},
                         {"infinity", {}},
                         {"nan", {}},
                         {"1e999", {}}},
                        -99.0, KvGetDouble);
}

// 3.4028235e38 is slightly above FLT_MAX as a double but still rounds to it, so it is accepted.
// 1e39 is a sound double that no finite float can hold, so it is refused.
TEST(KeyValueGetterTest, FloatReadsTheDoubleAndNarrowsIt) {
    CheckGetter<float>({{"0.1", 0.1f},
                        {"-2.5", -2.5f},
                        {"3.4028234663852886e+38", FLT_MAX},
                        {"3.4028235e38", FLT_MAX},
                        {"-3.4028235e38", -FLT_MAX},
                        {"1e39", {}},
                        {"-1e39", {}},
                        {"1e300", {}},
                        {"nan", {}},
                        {"inf", {}},
                        {"0,5", {}}},
                       -99.0f, KvGetFloat);
}

// A colour needs exactly three parts from 0 to 255. Blanks around a part are allowed here, unlike
// in the int getter, and a single packed number such as 16777215 is refused.
TEST(KeyValueGetterTest, Color) {
    CheckGetter<COLORREF>({{"1,2,3", RGB(1, 2, 3)},
                           {"255,255,255", RGB(255, 255, 255)},
                           {"0, 128 ,255", RGB(0, 128, 255)},
                           {"1,2", {}},
                           {"1,2,3,4", {}},
                           {"256,0,0", {}},
                           {"-1,0,0", {}},
                           {"1,,3", {}},
                           {"a,b,c", {}},
                           {"1,2,3,", {}},
                           {"", {}},
                           {"16777215", {}}},
                          0xABCDEF, KvGetColor);
}

// In "1,2,3,x" three good numbers precede the bad one, yet the target must keep all its nines, so
// nothing may be stored before every part is read. 4294967296 is 2^32 and would become 0 if cut to
// 32 bits.
TEST(KeyValueGetterTest, Rectangle) {
    CheckGetter<RECT>({{"1,2,3,4", RECT{1, 2, 3, 4}},
                       {"-5,-6,7,8", RECT{-5, -6, 7, 8}},
                       {"1,2,3", {}},
                       {"1,2,3,x", {}},
                       {"1,2,3,4,5", {}},
                       {"1,2,3,4294967296", {}}},
                      RECT{9, 9, 9, 9}, KvGetRectangle);
}

TEST(KeyValueGetterTest, Point) {
    // Adapts the two int targets of KvGetPoint to the single target CheckGetter expects. The point
    // is written back even after a failure, so a getter that changed only x would be noticed.
    const auto get = [](const KvKeys& keys, const KvValues& values, const std::string& key, POINT* p) {
        int x = p->x;
        int y = p->y;
        const bool ok = KvGetPoint(keys, values, key, &x, &y);
        *p = POINT{x, y};
        return ok;
    };
    CheckGetter<POINT>({{"3,-4", POINT{3, -4}}, {"3", {}}, {"3,4,5", {}}, {"3;4", {}}, {"", {}}}, POINT{7, 7},
                       get);
}

// The table is passed with a count of 3 although it has four names. The last name lies just past
// the count, so any read beyond the end shows up as its text.
const char* const kFits[] = {"Fit", "Fill", "Center", "Poison: never read"};

TEST(KeyValueGetterTest, EnumTakesANameOrADecimalIndexInsideTheTable) {
    const auto get = [](const KvKeys& keys, const KvValues& values, const std::string& key, int* out) {
        return KvGetEnum(keys, values, key, out, kFits, 3);
    };
    // Names must match in case, so "fill" fails. An index must be below the count: 2 is the last
    // one accepted and 3 is refused, although the array has an element there.
    CheckGetter<int>({{"Fit", 0},
                      {"Center", 2},
                      {"1", 1},
                      {"2", 2},
                      {"3", {}},
                      {"-1", {}},
                      {"fill", {}},
                      {"Stretch", {}},
                      {"Poison: never read", {}},
                      {"", {}}},
                     -5, get);
}

TEST(KeyValueGetterTest, EnumGuardsAgainstNoTable) {
    const KvKeys keys = {"k"};
    const KvValues values = {"1"};
    int out = -5;
    // With a count of 0 no index is inside the table, so even a sound number fails.
    EXPECT_FALSE(KvGetEnum(keys, values, "k", &out, kFits, 0));
    // Without names a number can still be checked against the count, so the null table must not be
    // touched and 1 is accepted.
    EXPECT_TRUE(KvGetEnum(keys, values, "k", &out, nullptr, 3));
    EXPECT_EQ(out, 1);
    // A null target is reported as a failure, even though the key exists.
    EXPECT_FALSE(KvGetString(keys, values, "k", nullptr));
}

// An index without a name must not be lost: it is written as a decimal number. With a count of 3,
// index 3 would otherwise give the fourth name of kFits and index 8 would read past the array.
TEST(KeyValuePutterTest, EnumOutsideTheTableWritesTheIndexAndNeverReadsPastIt) {
    struct Case {
        int index;
        const char* const* names;
        int count;
        std::string written;
    };
    for (const Case& c : {Case{0, kFits, 3, "Fit"}, Case{2, kFits, 3, "Center"}, Case{3, kFits, 3, "3"},
                          Case{8, kFits, 3, "8"}, Case{-1, kFits, 3, "-1"}, Case{1, nullptr, 3, "1"},
                          Case{0, kFits, 0, "0"}}) {
        KvKeys keys;
        KvValues values;
        KvPutEnum(&keys, &values, "mode", c.index, c.names, c.count);
        ASSERT_EQ(values, Texts{c.written}) << "index " << c.index;
    }
    // A larger table reads back what a smaller one could only write as an index.
    const char* const kinds[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"};
    KvKeys keys;
    KvValues values;
    // With eight names, index 8 is one past the end and is stored as "8". The read below passes 13
    // names, so the same text is now a valid index and the value survives a table that has grown.
    KvPutEnum(&keys, &values, "kind", 8, kinds, 8);
    int kind = -1;
    ASSERT_TRUE(KvGetEnum(keys, values, "kind", &kind, kinds, 13));
    EXPECT_EQ(kind, 8);
}

TEST(KeyValuePutterTest, TypedValuesRoundTripThroughTheText) {
    // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
    // minus sign applies.
    const RECT rect{-2147483647 - 1, -1, 0, 2147483647};
    KvKeys keys;
    KvValues values;
    KvPutString(&keys, &values, "text", " two\nlines ");
    KvPutInt(&keys, &values, "min", std::numeric_limits<int>::min());
    KvPutInt(&keys, &values, "max", std::numeric_limits<int>::max());
    KvPutBool(&keys, &values, "yes", true);
    KvPutBool(&keys, &values, "no", false);
    KvPutDouble(&keys, &values, "third", 1.0 / 3.0);
    KvPutDouble(&keys, &values, "tiny", 4.9406564584124654e-324);
    KvPutColor(&keys, &values, "colour", RGB(10, 200, 255));
    KvPutPoint(&keys, &values, "point", -3, 4);
    KvPutRectangle(&keys, &values, "rect", rect);
    KvPutEnum(&keys, &values, "fit", 1, kFits, 3);

    KvKeys readKeys;
    KvValues readValues;
    // Going through the text also covers the escaping of what the putters wrote, such as the
    // blanks and the line feed in the first value.
    ParseKeyValueText(FormatKeyValueText(keys, values), &readKeys, &readValues, 512);
    ASSERT_EQ(readKeys, keys);

    std::string text;
    // The starting values differ from the expected ones, with yes and no preset the wrong way
    // round, so a getter that returns true without storing anything is caught.
    int min = 0, max = 0, x = 0, y = 0, fit = 0;
    bool yes = false, no = true;
    double third = 0, tiny = 0;
    COLORREF colour = 0;
    RECT readRect;
    EXPECT_TRUE(KvGetString(readKeys, readValues, "text", &text));
    EXPECT_TRUE(KvGetInt(readKeys, readValues, "min", &min));
    EXPECT_TRUE(KvGetInt(readKeys, readValues, "max", &max));
    EXPECT_TRUE(KvGetBool(readKeys, readValues, "yes", &yes));
    EXPECT_TRUE(KvGetBool(readKeys, readValues, "no", &no));
    EXPECT_TRUE(KvGetDouble(readKeys, readValues, "third", &third));
    EXPECT_TRUE(KvGetDouble(readKeys, readValues, "tiny", &tiny));
    EXPECT_TRUE(KvGetColor(readKeys, readValues, "colour", &colour));
    EXPECT_TRUE(KvGetPoint(readKeys, readValues, "point", &x, &y));
    EXPECT_TRUE(KvGetRectangle(readKeys, readValues, "rect", &readRect));
    EXPECT_TRUE(KvGetEnum(readKeys, readValues, "fit", &fit, kFits, 3));
    EXPECT_EQ(text, " two\nlines ");
    EXPECT_EQ(min, std::numeric_limits<int>::min());
    EXPECT_EQ(max, std::numeric_limits<int>::max());
    EXPECT_TRUE(yes);
    EXPECT_FALSE(no);
    // The comparison is exact on purpose: the written text must carry enough digits to give back
    // the same double.
    EXPECT_EQ(third, 1.0 / 3.0);
    EXPECT_EQ(tiny, 4.9406564584124654e-324);
    EXPECT_EQ(colour, RGB(10, 200, 255));
    EXPECT_EQ(x, -3);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(readRect, rect);
    EXPECT_EQ(fit, 1);
    // The enum was put last, as the eleventh value. It must be stored by name, because index 1
    // lies inside the table.
    EXPECT_EQ(values[10], "Fill");
}

TEST(KeyValuePutterTest, FloatsWidenedToDoubleReadBackBitForBit) {
    std::mt19937 random(7);
    // Random bit patterns reach subnormal numbers, both zeros and the extremes, which random
    // decimal values would hardly ever hit.
    std::uniform_int_distribution<std::uint32_t> bits;
    int checked = 0;
    while (checked < 20000) {
        const std::uint32_t pattern = bits(random);
        float value;
        std::memcpy(&value, &pattern, sizeof value);
        // Infinities and NaN are skipped because the getter refuses them. They do not count
        // towards the 20000 values checked.
        if (!std::isfinite(value))
            continue;
        KvKeys keys;
        KvValues values;
        KvPutDouble(&keys, &values, "f", value);
        float read = 0;
        ASSERT_TRUE(KvGetFloat(keys, values, "f", &read)) << values[0];
        // The bytes are compared because == treats 0.0 and -0.0 as equal and would miss a lost
        // sign.
        ASSERT_EQ(std::memcmp(&read, &value, sizeof value), 0) << values[0];
        ++checked;
    }
}

// A locale whose decimal point is ',', made from the locale sources into a private folder.
class CommaLocaleTest : public ::testing::Test {
protected:
    // Builds the locale on the spot, so the test does not depend on which locales are installed. A
    // failed ASSERT here keeps the test body from running, so a missing locale is reported as a
    // failure.
    void SetUp() override {
        const std::string folder = home.Path("locales");
        std::filesystem::create_directories(folder);
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
        // The exit status is only used in the message below. Whether the locale can be loaded
        // decides the outcome.
        const int status = std::system(command.c_str());
        // LOCPATH tells the C library where to look for locales, so it must be set before
        // setlocale is called.
        home.Set("LOCPATH", folder);
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "localedef gave " << status;
        // The C++ global locale is set as well, because newly made streams take their number
        // format from it.
        std::locale::global(std::locale("de_DE.UTF-8"));
        // If the decimal point were not a comma, the test would pass without proving anything.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    // GoogleTest also calls this after a fatal failure in SetUp.
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        std::locale::global(std::locale::classic());
    }

    TempHome home;
};

TEST_F(CommaLocaleTest, NumbersAreWrittenAndReadWithAPoint) {
    const double doubles[] = {1.5, -0.1, 123456.789, 1e-300, 6.02214076e23, -0.0};
    for (const double value : doubles) {
        KvKeys keys;
        KvValues values;
        KvPutDouble(&keys, &values, "d", value);
        // In this locale printf-style output would give "1,5", which KvGetDouble refuses, so a
        // comma here means the file could not be read back.
        EXPECT_EQ(values[0].find(','), std::string::npos) << values[0];
        double read = 0;
        ASSERT_TRUE(KvGetDouble(keys, values, "d", &read)) << values[0];
        EXPECT_EQ(read, value);
    }
    KvKeys keys;
    KvValues values;
    KvPutDouble(&keys, &values, "half", 0.5);
    KvPutInt(&keys, &values, "big", 1234567);
    // The exact texts also rule out digit grouping, which could turn the integer into "1.234.567".
    EXPECT_EQ(values, (Texts{"0.5", "1234567"}));

    const KvKeys readKeys = {"point", "comma"};
    const KvValues readValues = {"2.25", "2,25"};
    float value = -1;
    ASSERT_TRUE(KvGetFloat(readKeys, readValues, "point", &value));
    EXPECT_EQ(value, 2.25f);
    // The comma stays invalid even when the locale uses it, so a file means the same everywhere.
    // The target keeps the 2.25 from the read before.
    EXPECT_FALSE(KvGetFloat(readKeys, readValues, "comma", &value));
    EXPECT_EQ(value, 2.25f);
}

class KeyValueFileTest : public ::testing::Test {
protected:
    // Switches the simulated write failure off again. The setting outlives a test, and a failed
    // ASSERT could leave a test before its own reset.
    void TearDown() override { platform::testing::FailAtomicWritesAfter(-1); }
    TempHome home;
};

TEST_F(KeyValueFileTest, WriteThenReadGivesBackEveryText) {
    const std::string path = home.Path("settings.kv");
    Texts values = kAwkwardTexts;
    Texts keys;
    for (std::size_t i = 0; i < values.size(); ++i)
        keys.push_back("key " + std::to_string(i));
    ASSERT_TRUE(WriteKeyValueFile(path, keys, values)) << platform::LastFileError();

    // The lists start with an old entry to show that a successful read replaces their contents and
    // does not append to them.
    Texts readKeys = {"stale"};
    Texts readValues = {"stale"};
    ASSERT_TRUE(ReadKeyValueFile(path, &readKeys, &readValues, 512));
    EXPECT_EQ(readKeys, keys);
    EXPECT_EQ(readValues, values);
    // The A variant must read the same file alike. The lists are still full from the first read,
    // so replacing is tested again.
    ASSERT_TRUE(ReadKeyValueFileA(path, &readKeys, &readValues, 512));
    EXPECT_EQ(readValues, values);
}

TEST_F(KeyValueFileTest, Utf16PathsAreConverted) {
    // The name needs two, three and four bytes per character in UTF-8, and the last character is a
    // surrogate pair in UTF-16, so a conversion unit by unit would fail.
    const std::u16string name = u"Bilder-\u00e4\u65e5-\U0001F600.kv";
    // Widening char by char is only right for ASCII, so this relies on the path of the private
    // home being plain ASCII.
    const std::u16string folder(home.root.begin(), home.root.end());
    ASSERT_TRUE(WriteKeyValueFileW(folder + u"/" + name, {"k"}, {"v"}));
    const std::string utf8Path = home.Path("Bilder-\xC3\xA4\xE6\x97\xA5-\xF0\x9F\x98\x80.kv");
    // Reading through the UTF-8 path shows that the file really got that name. A round trip
    // through the W functions alone would hide an error made in both directions.
    EXPECT_EQ(ReadBytes(utf8Path), "k=v\n");

    Texts keys;
    Texts values;
    ASSERT_TRUE(ReadKeyValueFileW(folder + u"/" + name, &keys, &values, 512));
    EXPECT_EQ(values, Texts{"v"});
    EXPECT_FALSE(ReadKeyValueFileW(u"", &keys, &values, 512));
    EXPECT_FALSE(WriteKeyValueFileW(u"", {"k"}, {"v"}));
}

TEST_F(KeyValueFileTest, UnreadableFileLeavesTheListsAndFails) {
    const std::string folder = home.Path("a folder");
    std::filesystem::create_directories(folder);
    // A missing file, a folder and an empty path must all fail and leave the caller's lists as
    // they were.
    for (const std::string& path : {home.Path("missing.kv"), folder, std::string()}) {
        Texts keys = {"kept"};
        Texts values = {"kept"};
        EXPECT_FALSE(ReadKeyValueFile(path, &keys, &values, 512)) << path;
        EXPECT_EQ(keys, Texts{"kept"});
        EXPECT_EQ(values, Texts{"kept"});
    }
    const std::string empty = home.Write("empty.kv", "");
    Texts keys = {"stale"};
    Texts values = {"stale"};
    // An empty file is a successful read of nothing: it returns true and clears the lists, which
    // sets it apart from the failures above.
    EXPECT_TRUE(ReadKeyValueFile(empty, &keys, &values, 512));
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(values.empty());
}

TEST_F(KeyValueFileTest, FileAboveTheSizeLimitIsRefusedUnread) {
    // The file is 5003 bytes long: two for "a=", 5000 for the value and one for the line feed.
    // That is above the first limit of 4096 and below the second of 8192.
    const std::string path = home.Write("big.kv", "a=" + std::string(5000, 'x') + "\n");
    KeyValueReadRequest request;
    request.maxEntries = 512;
    request.maxBytes = 4096;
    Texts keys = {"kept"};
    Texts values = {"kept"};
    KeyValueReadResult result;
    EXPECT_FALSE(ReadKeyValueFile(path, request, &keys, &values, &result));
    EXPECT_EQ(keys, Texts{"kept"});
    // The error text must name the file, so that a message to the user can say which one was
    // refused.
    EXPECT_NE(platform::LastFileError().find("big.kv"), std::string::npos) << platform::LastFileError();
    request.maxBytes = 8192;
    // Only the size limit has changed since the refusal, so the success shows that the size was
    // its only cause.
    ASSERT_TRUE(ReadKeyValueFile(path, request, &keys, &values, &result));
    EXPECT_EQ(keys, Texts{"a"});
    EXPECT_TRUE(result.IsWhole());
}

TEST_F(KeyValueFileTest, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    const std::string path = home.Path("data/settings.kv");
    std::filesystem::create_directories(home.Path("data"));
    ASSERT_TRUE(WriteKeyValueFile(path, {"old"}, {"value"}));
    const std::string oldBytes = ReadBytes(path);

    Texts keys;
    Texts values;
    // The text comes to 5690 bytes: 490 for the keys, 5000 for the values and 200 for the equals
    // signs and line feeds. A failure after 4000 therefore strikes with a good part already
    // written.
    for (int i = 0; i < 100; ++i) {
        keys.push_back("key" + std::to_string(i));
        values.push_back(std::string(50, 'x'));
    }
    for (const std::int64_t failAfter : {std::int64_t{0}, std::int64_t{1}, std::int64_t{4000}}) {
        platform::testing::FailAtomicWritesAfter(failAfter);
        EXPECT_FALSE(WriteKeyValueFile(path, keys, values)) << "failing after " << failAfter;
        // The old file must be intact to the byte, so the new text may not go into it directly.
        // The folder check then shows that the partly written temporary file was removed.
        EXPECT_EQ(ReadBytes(path), oldBytes);
        EXPECT_EQ(FolderEntries(home.Path("data")), Texts{"settings.kv"});
    }
    platform::testing::FailAtomicWritesAfter(-1);

    // Lists of unequal length are refused and the old file stays, because saving only the whole
    // pairs would silently drop a key.
    EXPECT_FALSE(WriteKeyValueFile(path, {"a", "b"}, {"1"}));
    EXPECT_EQ(ReadBytes(path), oldBytes);
    // A missing folder is an error; the save does not create it.
    EXPECT_FALSE(WriteKeyValueFile(home.Path("no such folder/settings.kv"), keys, values));

    // With the failure switched off the same save succeeds, so the failed attempts left nothing
    // behind that blocks a later one.
    ASSERT_TRUE(WriteKeyValueFile(path, keys, values));
    Texts readKeys;
    Texts readValues;
    ASSERT_TRUE(ReadKeyValueFile(path, &readKeys, &readValues, 512));
    EXPECT_EQ(readKeys, keys);
    EXPECT_EQ(FolderEntries(home.Path("data")), Texts{"settings.kv"});
}

}  // namespace
