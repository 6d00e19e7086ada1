// Tests of the text functions: FormatString against the C formatter and on bad formats, conversions,
// grouped numbers, byte sizes, the text operations and natural order.
#include "common/Text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <random>
#include <type_traits>

namespace {

// Checks the text functions mostly through tables: each row holds an input and the exact text or
// number expected, and a loop runs the rows and names the failing one. For formats that C defines,
// CFormat runs the same format and value through snprintf and serves as the reference; where C
// leaves the result undefined, the expected text is written out by hand. Random tests with fixed
// seeds add inputs that no table would list, and judge them by a rule such as a round trip or the
// sign of a comparison. The tests share no state, so they can run in any order.
template <class T>
std::string CFormat(const char* format, T value) {
    char buffer[1024];
    // The longest text asked of this helper is DBL_MAX under a six-digit %f: 309 digits, a point
    // and 6 decimals, 316 characters. A new row with a large width or precision must still fit in
    // the buffer, or the reference itself would be cut.
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Where the C formatter is defined, ours must write the same text.
TEST(FormatStringTest, IntegersMatchTheCFormatter) {
    // Flags are combined on purpose, since some cancel others: '+' beats the blank in "% +d" style
    // formats, '-' beats '0', and a precision switches off zero padding, so "%08.3d" of 7 gives
    // five blanks and 007.
    const char* formats[] = {"%d",   "%i",   "%5d",    "%-5d|", "%05d",   "%+d", "% d",  "%+ d",
                             "%.3d", "%.0d", "%08.3d", "%x",    "%#x",    "%#X", "%08X", "%#08x",
                             "%o",   "%#o",  "%#.0o",  "%u",    "%-#6x|", "%c"};
    // INT_MIN has no positive counterpart in an int, so a formatter that simply negates the value
    // would overflow here.
    const int values[] = {0, 1, -1, 7, 42, -42, 255, 4096, 65, INT_MAX, INT_MIN};
    for (const char* format : formats) {
        for (int value : values) {
            // The C formatter turns the %c value into one byte, so 4096 becomes byte 0 and ends
            // the buffer early. Only 1 to 127 give a single ASCII character on both sides.
            // Building a std::string makes this a comparison of text, not of pointers.
            if (format == std::string("%c") && (value <= 0 || value > 127)) {
                continue;
            }
            EXPECT_EQ(FormatString(format, value), CFormat(format, value)) << format << " of " << value;
        }
    }
    // These values reach past 32 bits, so a length modifier that is read but not applied would
    // show up as a cut number. The negative ones also check that %llx writes all 64 bits of the
    // two's complement form.
    for (long long value : {LLONG_MIN, LLONG_MAX, 0LL, -5000000000LL}) {
        EXPECT_EQ(FormatString("%lld", value), CFormat("%lld", value));
        EXPECT_EQ(FormatString("%+20lld|", value), CFormat("%+20lld|", value));
        EXPECT_EQ(FormatString("%llx", value), CFormat("%llx", value)) << value;
    }
    EXPECT_EQ(FormatString("%llu", ULLONG_MAX), CFormat("%llu", ULLONG_MAX));
}

TEST(FormatStringTest, RealsMatchTheCFormatter) {
    const char* formats[] = {"%f",   "%.0f", "%.2f",  "%10.3f", "%-10.1f|", "%+08.2f",   "% .1f", "%#.0f",
                             "%F",   "%e",   "%.0e",  "%#.0e",  "%E",       "%+.3e",     "%g",    "%.10g",
                             "%.0g", "%#g",  "%#.3g", "%G",     "%012g",    "%-+12.4e|", "%.17g", "%lf"};
    // 0.5, 1.5 and 2.5 are exact ties, which "%.0f" rounds to the even neighbour: 0, 2 and 2. The
    // list also holds both zeros, the smallest subnormal, the largest finite value, the infinities
    // and NAN, for which the '0' flag must pad with blanks.
    const double values[] = {0.0,       -0.0,     0.5,       1.0,      1.5,      2.5,  -2.675,
                             1e-5,      0.0001,   123.456,   999999.5, 1e15,     1e16, 1e22,
                             9.9999995, 1e300,    5e-324,    DBL_MAX,  -DBL_MIN, 0.1,  1.0 / 3.0,
                             100.0,     INFINITY, -INFINITY, NAN};
    for (const char* format : formats) {
        for (double value : values) {
            // glibc loses the zeros of %#g when rounding carries into a new digit; the C rule keeps them.
            if (format == std::string("%#g") && value == 999999.5) {
                EXPECT_EQ(FormatString(format, value), "1.00000e+06");
                continue;
            }
            // Texts are compared, not numbers, so NAN can be checked like the rest and "-0"
            // differs from "0".
            EXPECT_EQ(FormatString(format, value), CFormat(format, value)) << format << " of " << value;
        }
    }
}

TEST(FormatStringTest, TextsWidthsAndStars) {
    struct Case {
        std::string format;
        std::vector<FormatArg> args;
        std::string expected;
    };
    // A star takes its number from the arguments ahead of the value itself. A negative width means
    // left alignment, so -5 and 42 give 42 and three blanks; a negative precision counts as none
    // given, which brings back six decimals. In "[%*.*s]" the precision first cuts the text to
    // abc, then width 6 pads it.
    const Case cases[] = {
        {"%s and %s", {"this", std::string("that")}, "this and that"},
        {"[%5s][%-5s][%.2s]", {"ab", "ab", "abcdef"}, "[   ab][ab   ][ab]"},
        {"[%05s]", {"ab"}, "[   ab]"},
        {"100%% of %d", {7}, "100% of 7"},
        {"[%*d]", {5, 42}, "[   42]"},
        {"[%*d]", {-5, 42}, "[42   ]"},
        {"[%-*d]", {4, 1}, "[1   ]"},
        {"[%.*f]", {2, 3.14159}, "[3.14]"},
        {"[%.*f]", {-1, 3.14159}, "[3.141590]"},
        {"[%*.*s]", {6, 3, "abcdef"}, "[   abc]"},
        {"%hhd %zd %jd %td %Lf", {1, 2, 3, 4, 0.5}, "1 2 3 4 0.500000"},
        {"%c%c", {'o', 'k'}, "ok"},
        {"", {1}, ""},
        {"no conversions", {}, "no conversions"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatStringArgs(c.format, c.args), c.expected) << c.format;
    }
}

// A language file may pair any conversion with any argument; the result is a sensible text, never a fault.
TEST(FormatStringTest, BadFormatsGiveTextNotFaults) {
    struct Case {
        std::string format;
        std::vector<FormatArg> args;
        std::string expected;
    };
    // Real to integer rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3, and values
    // out of range stop at the 64-bit limit. Without a length modifier, %x writes a negative that
    // fits an int as 32 bits, while -4294967296 keeps all 64. In "%-%d" the first three characters
    // form a percent conversion, so the d is plain text and the argument goes unused. A star that
    // finds its width but no value writes nothing, not even padding.
    const Case cases[] = {
        // Arguments of another kind.
        {"%s", {42}, "42"},
        {"%s", {-7LL}, "-7"},
        {"%s", {18446744073709551615ULL}, "18446744073709551615"},
        {"%s", {2.5}, "2.5"},
        {"%d", {"  12 apples"}, "12"},
        {"%d", {"none"}, "0"},
        {"%d", {2.5}, "3"},
        {"%d", {-2.5}, "-3"},
        {"%05d", {1e300}, "9223372036854775807"},
        {"%d", {NAN}, "0"},
        {"%x", {255.4}, "ff"},
        {"%.1f", {"2.25"}, "2.2"},
        {"%.1f", {3}, "3.0"},
        {"%g", {"junk"}, "0"},
        {"%c", {"\xc3\xa9t\xc3\xa9"}, "\xc3\xa9"},
        {"[%c]", {""}, "[]"},
        {"[%c]", {0}, "[]"},
        {"%d", {true}, "1"},
        {"%u", {18446744073709551615ULL}, "18446744073709551615"},
        {"%d", {18446744073709551615ULL}, "18446744073709551615"},
        {"%x", {-1LL}, "ffffffff"},
        {"%x", {-4294967296LL}, "ffffffff00000000"},
        // Missing arguments write nothing, surplus ones are ignored.
        {"%d and %s.", {5}, "5 and ."},
        {"[%5d]", {}, "[]"},
        {"[%*d]", {}, "[]"},
        {"[%*d]", {5}, "[]"},
        {"%d", {1, 2, 3}, "1"},
        // %n writes nothing and takes no argument.
        {"a%nb%d", {9}, "ab9"},
        // Malformed conversions stay as text.
        {"100%", {1}, "100%"},
        {"50%!", {1}, "50%!"},
        {"%1$s", {"x"}, "%1$s"},
        {"%-", {1}, "%-"},
        {"%5.2", {1}, "%5.2"},
        {"%p", {1}, "%p"},
        {"%ll", {1}, "%ll"},
        {"%-%d", {4}, "%d"},
        {"%q%d", {4}, "%q4"},
        // A precision never cuts through a UTF-8 sequence.
        {"[%.2s]", {"\xc3\xa9t\xc3\xa9"}, "[\xc3\xa9]"},
        {"[%.1s]", {"\xc3\xa9t\xc3\xa9"}, "[]"},
        {"[%.3s]", {"\xc3\xa9t\xc3\xa9"}, "[\xc3\xa9t]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatStringArgs(c.format, c.args), c.expected) << c.format;
    }
}

// Whatever a language file holds, formatting returns a text.
TEST(FormatStringTest, RandomFormatsNeverFault) {
    // The percent sign is repeated to make conversions frequent. The last character is the lead
    // byte of a two-byte UTF-8 sequence with nothing after it, so broken text gets into the
    // formats too.
    const std::string_view alphabet = "%%%%-+ #0*.19hlzjtLdiuxXocsfFeEgGnp$a\xc3";
    // The pool favours limits: integers that overflow when negated, reals too large for an
    // integer, NAN, and texts that are empty or only partly a number.
    const std::vector<FormatArg> pool = {0,   -1,       INT_MIN, LLONG_MIN, ULLONG_MAX, 2.5,       -1e308,
                                         NAN, INFINITY, DBL_MIN, "",        "12x",      "\xc3\xa9"};
    // A fixed seed repeats the same formats on each run with the same library, so a failure can be
    // reproduced.
    std::mt19937 random(13);
    std::uniform_int_distribution<int> length(0, 12);
    std::uniform_int_distribution<size_t> pickChar(0, alphabet.size() - 1);
    std::uniform_int_distribution<size_t> pickArg(0, pool.size() - 1);
    for (int i = 0; i < 50000; ++i) {
        std::string format;
        for (int n = length(random); n > 0; --n) {
            format += alphabet[pickChar(random)];
        }
        std::vector<FormatArg> args;
        // The remainder gives 0 to 3 arguments, often fewer than the format asks for, which
        // exercises the path for missing arguments.
        for (int n = length(random) % 4; n > 0; --n) {
            args.push_back(pool[pickArg(random)]);
        }
        EXPECT_NO_THROW(FormatStringArgs(format, args)) << format;
    }
}

// The result has to grow with its input: two texts of 5000 and the bar make 10001 characters. Only
// widths and precisions have a ceiling, 4096. With "%.999999999f", 1.0 gives "1." and 4096
// decimals, while a precision of 1000 lies under the ceiling and is honoured in full after the 309
// digits of DBL_MAX.
TEST(FormatStringTest, NoLengthLimit) {
    std::string longText(5000, 'x');
    EXPECT_EQ(FormatString("%s", longText), longText);
    EXPECT_EQ(FormatString("%s|%s", longText, longText).size(), 10001u);
    // Absurd widths and precisions are clamped instead of allocating without end.
    EXPECT_EQ(FormatString("%999999999999d", 1).size(), 4096u);
    EXPECT_EQ(FormatString("%*d", INT_MAX, 1).size(), 4096u);
    EXPECT_EQ(FormatString("%.999999999f", 1.0).size(), 2u + 4096u);
    EXPECT_EQ(FormatString("%.1000f", DBL_MAX).size(), 309u + 1u + 1000u);
}

// Any object pointer converts to bool by itself in C++, so an open bool constructor would let an
// int* through and print a truth value. The assertions stop the build if that becomes possible.
// Character pointers remain allowed as text, and a null one reads as empty.
TEST(FormatStringTest, PointersDoNotPassAsBool) {
    static_assert(!std::is_constructible_v<FormatArg, int*>);
    static_assert(!std::is_constructible_v<FormatArg, const void*>);
    static_assert(std::is_constructible_v<FormatArg, char*>);
    EXPECT_EQ(FormatString("%s", static_cast<const char*>(nullptr)), "");
}

// Reals get six significant digits in the manner of %g: 100000 stays plain, while 1234567 has
// seven digits and becomes 1.23457e+06. LLONG_MIN is included because its magnitude does not fit a
// long long.
TEST(ConversionTest, IntToStringAndDoubleToString) {
    EXPECT_EQ(IntToString(0), "0");
    EXPECT_EQ(IntToString(-1234), "-1234");
    EXPECT_EQ(IntToString(LLONG_MIN), "-9223372036854775808");
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.1, "0.1"},    {-0.5, "-0.5"},  {100000, "100000"},        {1234567, "1.23457e+06"},
        {1e20, "1e+20"}, {1e-5, "1e-05"}, {2.0f / 3.0f, "0.666667"}, {-0.0, "-0"}};
    for (const Case& c : cases) {
        EXPECT_EQ(DoubleToString(c.value), c.text);
    }
}

TEST(ConversionTest, StringToInt) {
    struct Case {
        const char* text;
        int expected;
    };
    // The rule is leading white space, one optional sign, then digits up to the first other
    // character; with no digit the result is 0. Values outside int stop at INT_MAX or INT_MIN
    // instead of wrapping. The limit goes by value and not by digit count, so a long run of zeros
    // before 12 still gives 12.
    const Case cases[] = {
        {"42", 42},
        {"  -17abc", -17},
        {"\t\n\v\f\r+5", 5},
        {"", 0},
        {"abc", 0},
        {"- 5", 0},
        {"--1", 0},
        {"1.9", 1},
        {"0x1A", 0},
        {"1,234", 1},
        {"0000000000000000000000012", 12},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringToInt(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(ConversionTest, StringToDouble) {
    struct Case {
        const char* text;
        double expected;
    };
    // Only decimal notation counts: "inf", "nan" and hexadecimal give 0, unlike with strtod. An
    // exponent without digits is dropped, so "1e+" reads as 1. Overflow stops at DBL_MAX:
    // 123456789e301 is about 1.23e309, above the limit of about 1.8e308, though its exponent alone
    // looks harmless.
    const Case cases[] = {
        {"1.5", 1.5},
        {"  -2.25e2x", -225.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"+.5e-1", 0.05},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"3E2", 300.0},
        {"1,5", 1.0},
        {"", 0.0},
        {"abc", 0.0},
        {".", 0.0},
        {"-", 0.0},
        {"+-1", 0.0},
        {"0x10", 0.0},
        {"inf", 0.0},
        {"-infinity", 0.0},
        {"nan", 0.0},
        {"1e999", DBL_MAX},
        {"-1e999", -DBL_MAX},
        {"1e-999", 0.0},
        {"0.0000001e-400", 0.0},
        {"123456789e301", DBL_MAX},
    };
    for (const Case& c : cases) {
        // The comparison is exact, without a tolerance, so the conversion must find the same
        // nearest double as the compiler does for the literal.
        EXPECT_EQ(StringToDouble(c.text), c.expected) << '"' << c.text << '"';
    }
}

// Writing a real with 17 significant digits and reading it back gives the same real.
TEST(ConversionTest, RealsSurviveTextRoundTrip) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 20000; ++i) {
        // Random bits rather than random values spread the samples evenly over all exponents,
        // subnormals included. The bytes are copied because reading an integer through a double
        // pointer is undefined behaviour.
        std::uint64_t pattern = bits(random);
        double x;
        std::memcpy(&x, &pattern, sizeof x);
        // Infinity and NAN have no numeric text that StringToDouble accepts, and NAN would not
        // equal itself anyway.
        if (!std::isfinite(x)) {
            continue;
        }
        EXPECT_EQ(StringToDouble(FormatString("%.17g", x)), x) << FormatString("%.17g", x);
    }
}

TEST(NumberTextTest, FormatWithThousands) {
    struct Case {
        long long n;
        const char* text;
    };
    // Grouping applies from 1000 upwards; negative numbers come back without commas, as -1234
    // shows.
    const Case cases[] = {{1234567, "1,234,567"},
                          {1000, "1,000"},
                          {1000001, "1,000,001"},
                          {999, "999"},
                          {0, "0"},
                          {-5, "-5"},
                          {-1234, "-1234"},
                          {LLONG_MAX, "9,223,372,036,854,775,807"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FormatWithThousands(c.n), c.text);
    }
}

TEST(NumberTextTest, FormatByteSize) {
    struct Case {
        std::int64_t n;
        const char* text;
    };
    // Tenths are rounded up, so a single byte over 1024 already shows as 1.1 KB. The tenth stops
    // at 9 and does not carry: 1023 KB and 1023 bytes would be ten tenths but show as 1,023.9 KB.
    // MB is the largest unit, so 3 GB reads 3,072.0 MB, and negative sizes stay in bytes.
    const Case cases[] = {
        {0, "0 B"},
        {-5, "-5 B"},
        {999, "999 B"},
        {1023, "1,023 B"},
        {1024, "1.0 KB"},
        {1025, "1.1 KB"},
        {1536, "1.5 KB"},
        {1024 * 1023 + 1023, "1,023.9 KB"},  // ten tenths rounded up show as 9
        {1048576, "1.0 MB"},
        {1048577, "1.1 MB"},
        {1048576 + 524288, "1.5 MB"},
        {3221225472LL, "3,072.0 MB"},
        {INT64_MAX, "8,796,093,022,207.9 MB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatByteSize(c.n), c.text) << c.n;
    }
}

TEST(NumberTextTest, MulDivRoundUp) {
    struct Case {
        int a, b, c, expected;
    };
    // The result is a * c / b rounded up: 1 * 10 / 1024 gives 1, and 512 * 10 / 1024 gives exactly
    // 5. A zero divisor gives 0 and a result beyond int stops at INT_MAX. The last row needs a
    // product wider than 32 bits, although its result is only 10.
    const Case cases[] = {
        {1, 1024, 10, 1},
        {512, 1024, 10, 5},
        {0, 5, 10, 0},
        {1023, 1024, 10, 10},
        {7, 0, 3, 0},
        {INT_MAX, 1, INT_MAX, INT_MAX},
        {1048575, 1048576, 10, 10},
        {INT_MAX, INT_MAX, 10, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MulDivRoundUp(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
    }
}

// The second argument is a set of single characters, not a prefix or suffix to match as a whole,
// and an empty set removes nothing. The trims stop at the first character outside the set, so the
// inner dash of "--a-b--" stays, whereas RemoveChars also takes out inner ones.
TEST(TextOperationTest, TrimAndRemove) {
    EXPECT_EQ(TrimLeft("  \tab c ", " \t"), "ab c ");
    EXPECT_EQ(TrimLeft("    ", " "), "");
    EXPECT_EQ(TrimLeft("abc", ""), "abc");
    EXPECT_EQ(TrimRight(" ab c\t ", " \t"), " ab c");
    EXPECT_EQ(TrimRight("xx", "x"), "");
    EXPECT_EQ(Trim("--a-b--", "-"), "a-b");
    EXPECT_EQ(Trim("", "-"), "");
    EXPECT_EQ(RemoveChars("1,234,567", ","), "1234567");
    EXPECT_EQ(RemoveChars("a b\tc", " \t"), "abc");
    EXPECT_EQ(RemoveChars("abc", ""), "abc");
    EXPECT_EQ(RemoveChars("aaa", "a"), "");
}

TEST(TextOperationTest, CaseIsAsciiOnly) {
    // The bytes of "Ä" and "é" must stay untouched whatever the locale.
    EXPECT_EQ(MakeUpper("h\xc3\xa9llo World 1"), "H\xc3\xa9LLO WORLD 1");
    EXPECT_EQ(MakeLower("\xc3\x84RGER Abc"), "\xc3\x84rger abc");
    EXPECT_EQ(MakeUpper(""), "");
    // These four characters sit directly before and after the ranges A to Z and a to z, so a range
    // check that is off by one would change them.
    EXPECT_EQ(MakeLower("@[`{"), "@[`{");
    EXPECT_TRUE(EqualsNoCase("Photo.JPG", "photo.jpg"));
    EXPECT_TRUE(EqualsNoCase("", ""));
    EXPECT_FALSE(EqualsNoCase("photo", "photos"));
    // The second bytes, A9 and 89, differ by 0x20, just like the two cases of an ASCII letter; so
    // do '@' and '`'. Ignoring that bit without first checking for a letter would make both pairs
    // equal.
    EXPECT_FALSE(EqualsNoCase("\xc3\xa9", "\xc3\x89"));
    EXPECT_FALSE(EqualsNoCase("@", "`"));
}

// Counts past the end are cut to the text. Negative numbers mean something different in each
// function: LeftChars drops that many from the end, so -2 leaves abcd; RightChars returns nothing;
// MidChars treats a negative start as 0 and keeps the full count.
TEST(TextOperationTest, LeftRightMid) {
    EXPECT_EQ(LeftChars("abcdef", 2), "ab");
    EXPECT_EQ(LeftChars("abcdef", 0), "");
    EXPECT_EQ(LeftChars("abcdef", 99), "abcdef");
    EXPECT_EQ(LeftChars("abcdef", -2), "abcd");
    EXPECT_EQ(LeftChars("abcdef", -99), "");
    EXPECT_EQ(RightChars("abcdef", 2), "ef");
    EXPECT_EQ(RightChars("abcdef", 99), "abcdef");
    EXPECT_EQ(RightChars("abcdef", 0), "");
    EXPECT_EQ(RightChars("abcdef", -3), "");
    EXPECT_EQ(MidChars("abcdef", 2), "cdef");
    EXPECT_EQ(MidChars("abcdef", 2, 3), "cde");
    EXPECT_EQ(MidChars("abcdef", 4, 99), "ef");
    EXPECT_EQ(MidChars("abcdef", 6, 1), "");
    EXPECT_EQ(MidChars("abcdef", 99), "");
    EXPECT_EQ(MidChars("abcdef", -3, 2), "ab");
    EXPECT_EQ(MidChars("abcdef", 1, 0), "");
}

// The comparison is case-sensitive, an empty prefix or suffix matches, and a text shorter than the
// part sought is a plain no.
TEST(TextOperationTest, StartsAndEndsWith) {
    EXPECT_TRUE(StartsWith("photo.jpg", "photo"));
    EXPECT_TRUE(StartsWith("photo.jpg", ""));
    EXPECT_FALSE(StartsWith("photo.jpg", "Photo"));
    EXPECT_FALSE(StartsWith("ph", "photo"));
    EXPECT_TRUE(EndsWith("photo.jpg", ".jpg"));
    EXPECT_TRUE(EndsWith("photo.jpg", ""));
    EXPECT_FALSE(EndsWith("photo.jpg", ".JPG"));
    EXPECT_FALSE(EndsWith("g", ".jpg"));
}

TEST(TextOperationTest, ReplaceAll) {
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        const char* expected;
    };
    // The search runs once from left to right without overlaps, so "aaa" with "aa" replaced gives
    // ba. An empty search text leaves the text alone, as it would otherwise match at each position
    // without end.
    const Case cases[] = {
        {"a-b-c", "-", "+", "a+b+c"},
        {"aaa", "a", "aa", "aaaaaa"},  // inserted text holds the search text and is not searched again
        {"aaaa", "aa", "b", "bb"},
        {"aaa", "aa", "b", "ba"},
        {"aabb", "ab", "", "ab"},  // removal does not join a new occurrence from the pieces
        {"abc", "", "x", "abc"},
        {"", "a", "b", ""},
        {"abc", "abcd", "x", "abc"},
        {"\\n\\n", "\\n", "\n", "\n\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReplaceAll(c.text, c.search, c.replacement), c.expected) << c.text;
    }
}

TEST(TextOperationTest, SplitTokensAndFields) {
    using List = std::vector<std::string>;
    struct Case {
        const char* text;
        List tokens;  // delimiters ", "
        List fields;  // separator ','
    };
    // Tokens skip empty pieces and treat each delimiter character alike; fields keep empty pieces
    // and blanks. The four commas in ",,a, b," therefore make five fields but only two tokens. An
    // empty text is the exception for fields: it gives none, not one empty field.
    const Case cases[] = {
        {"", {}, {}},
        {",", {}, {"", ""}},
        {"a", {"a"}, {"a"}},
        {"a,b", {"a", "b"}, {"a", "b"}},
        {",,a, b,", {"a", "b"}, {"", "", "a", " b", ""}},
        {"  ", {}, {"  "}},
    };
    for (const Case& c : cases) {
        // Both functions append to the list they are given, and this first entry would vanish if
        // one of them cleared it.
        List tokens{"kept"};
        SplitTokens(c.text, tokens, ", ");
        List expectedTokens{"kept"};
        expectedTokens.insert(expectedTokens.end(), c.tokens.begin(), c.tokens.end());
        EXPECT_EQ(tokens, expectedTokens) << '"' << c.text << '"';
        List fields{"kept"};
        SplitFields(c.text, fields, ',');
        List expectedFields{"kept"};
        expectedFields.insert(expectedFields.end(), c.fields.begin(), c.fields.end());
        EXPECT_EQ(fields, expectedFields) << '"' << c.text << '"';
    }
}

TEST(NaturalOrderTest, Table) {
    struct Case {
        std::string a, b;
        int expected;
    };
    // Case is ignored by comparing as lower case, which puts '_' before a; as upper case it would
    // come after. Numbers have no size limit: 18446744073709551616 is 2 to the power 64 and would
    // wrap to 0 in a 64-bit integer. Bytes above 127 count as large, not negative, so the accented
    // letter follows z.
    const Case cases[] = {
        {"file2", "file10", -1},
        {"a", "1", -1},  // a letter before a digit
        {"~", "0", -1},
        {"\xff", "0", -1},  // a number after any single character
        {"abc", "abcd", -1},
        {"", "a", -1},
        {"", "", 0},
        {"ABC", "abc", 0},
        {"Z", "a", 1},
        {"_", "a", -1},  // '_' lies between the upper and lower case letters
        {"x007", "x7", 0},
        {"x00", "x0", 0},
        {"x0", "x", 1},
        {"a10b2", "a10b10", -1},
        {"a 1", "a1", -1},
        {"99999999999999999999", "100000000000000000000", -1},
        {"12345678901234567890123", "12345678901234567890124", -1},
        {"00000000000000000000000000001", "2", -1},
        {"18446744073709551616", "18446744073709551615", 1},
        {"\xc3\xa9", "z", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareNatural(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // The swapped call must give the exact opposite, as sorting needs an order that does not
        // depend on which side a name stands.
        EXPECT_EQ(CompareNatural(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
        EXPECT_EQ(NaturalLess(c.a, c.b), c.expected < 0);
    }
}

// Digit runs order as the numbers they spell, with any leading zeros.
TEST(NaturalOrderTest, NumbersOrderByValue) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> number(0, 1000000);
    std::uniform_int_distribution<int> zeros(0, 3);
    for (int i = 0; i < 5000; ++i) {
        int x = number(random);
        // Two random numbers up to a million hardly ever match, so each tenth pair is made equal
        // on purpose. Its names then differ only in case and leading zeros and must compare as 0.
        int y = i % 10 == 0 ? x : number(random);
        std::string a = "img" + std::string(zeros(random), '0') + std::to_string(x) + ".png";
        std::string b = "IMG" + std::string(zeros(random), '0') + std::to_string(y) + ".PNG";
        EXPECT_EQ(CompareNatural(a, b), (x > y) - (x < y)) << a << " vs " << b;
    }
}

TEST(NaturalOrderTest, SortIsNaturalAndStable) {
    std::vector<std::string> list = {"img10.png", "img2.png", "img02.png", "IMG1.png",
                                     "img",       "img1.png", "Img"};
    SortNatural(list);
    // Names that compare equal keep their input order: img before Img, IMG1.png before img1.png,
    // img2.png before img02.png. An unstable sort could swap them and still be in natural order.
    const std::vector<std::string> expected = {"img",      "Img",       "IMG1.png", "img1.png",
                                               "img2.png", "img02.png", "img10.png"};
    EXPECT_EQ(list, expected);
}

}  // namespace
