// Text and number functions on narrow UTF-8 texts: formatting, conversion, trimming, case, prefixes, replacing,
// splitting, natural order and byte sizes. They never change their inputs and keep no state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// One argument of FormatString. Formatting checks each conversion against the argument's kind, so a wrong
// placeholder (in a language file, say) gives a wrong text, never a fault.
class FormatArg {
public:
    FormatArg(int v) : value(static_cast<long long>(v)) {}
    FormatArg(long v) : value(static_cast<long long>(v)) {}
    FormatArg(long long v) : value(v) {}
    FormatArg(unsigned v) : value(static_cast<unsigned long long>(v)) {}
    FormatArg(unsigned long v) : value(static_cast<unsigned long long>(v)) {}
    FormatArg(unsigned long long v) : value(v) {}
    FormatArg(double v) : value(v) {}
    FormatArg(float v) : value(static_cast<double>(v)) {}
    FormatArg(char v) : value(static_cast<long long>(v)) {}
    FormatArg(bool v) : value(static_cast<long long>(v)) {}
    FormatArg(const char* v) : value(std::string(v ? v : "")) {}
    FormatArg(const std::string& v) : value(v) {}
    FormatArg(std::string_view v) : value(std::string(v)) {}

    std::variant<long long, unsigned long long, double, std::string> value;
};

// printf-style formatting (flags, width, precision, d i u x X o c s f F e E g G %). Reals are written with '.'
// whatever the locale. A conversion whose argument is missing writes nothing; %n is not supported.
std::string FormatStringArgs(std::string_view format, const std::vector<FormatArg>& args);

template <class... Args>
std::string FormatString(std::string_view format, const Args&... args) {
    return FormatStringArgs(format, std::vector<FormatArg>{FormatArg(args)...});
}

std::string IntToString(long long n);
std::string DoubleToString(double x);
// atoi and atof: leading blanks, an optional sign, then as many digits as there are; 0 when there are none.
// Out-of-range integers saturate. Decimal points are always '.', whatever the locale.
int StringToInt(std::string_view text);
double StringToDouble(std::string_view text);

std::string FormatWithThousands(long long n);
std::string FormatByteSize(std::int64_t n);
int MulDivRoundUp(int a, int b, int c);

std::string TrimLeft(std::string_view text, std::string_view set);
std::string TrimRight(std::string_view text, std::string_view set);
std::string Trim(std::string_view text, std::string_view set);
std::string RemoveChars(std::string_view text, std::string_view set);
// ASCII letters only, so UTF-8 texts stay intact.
std::string MakeUpper(std::string_view text);
std::string MakeLower(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string LeftChars(std::string_view text, long long n);
std::string RightChars(std::string_view text, long long n);
std::string MidChars(std::string_view text, long long start, long long count = -1);
bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);
std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement);
void SplitTokens(std::string_view text, std::vector<std::string>& out, std::string_view delimiters);
void SplitFields(std::string_view text, std::vector<std::string>& out, char separator);

// Natural order: digit runs compare by value (any length), letters without regard to case.
int CompareNatural(std::string_view a, std::string_view b);
bool NaturalLess(std::string_view a, std::string_view b);
void SortNatural(std::vector<std::string>& list);
