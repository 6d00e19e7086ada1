// Text and number functions on narrow UTF-8 texts: formatting, conversion, trimming, case, prefixes,
// replacing, splitting, natural order and byte sizes. They never change their inputs and keep no state.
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
    // Other pointers would otherwise pass silently as bool.
    FormatArg(const void*) = delete;

    std::variant<long long, unsigned long long, double, std::string> value;
};

// printf-style formatting: flags - + space # 0, width and precision (digits or '*'), the length modifiers
// hh h l ll z j t L (accepted and ignored) and the conversions d i u x X o c s f F e E g G and %%. Reals are
// written with '.' whatever the locale, and the result has no length limit.
// A translated format can never fault; what does not fit gives a wrong text instead:
// - an argument of another kind is converted: an integer or a real for %s gives its decimal text (a real as
//   by DoubleToString); a text for d i u x X o gives StringToInt of it, for the real conversions
//   StringToDouble of it; a real for an integer conversion gives its rounded value (Round);
// - u x X o of a negative value give its two's complement, in 32 bits when it fits an int;
// - %c writes the low byte of a number (nothing for 0) or the first UTF-8 character of a text;
// - a conversion whose argument (or '*' argument) is missing writes nothing; %n writes nothing and takes
//   no argument; surplus arguments are ignored;
// - a malformed conversion ("%!", "%1$s", a '%' at the end) is copied as text;
// - widths and numeric precisions are clamped to 4096; %.Ns never cuts through a UTF-8 sequence.
std::string FormatStringArgs(std::string_view format, const std::vector<FormatArg>& args);

template <class... Args>
std::string FormatString(std::string_view format, const Args&... args) {
    return FormatStringArgs(format, std::vector<FormatArg>{FormatArg(args)...});
}

std::string IntToString(long long n);
std::string DoubleToString(double x);
// atoi and atof: leading blanks, an optional sign, then as many digits as there are; 0 when there are none.
// Out-of-range integers saturate. Decimal points are always '.', whatever the locale. StringToDouble reads
// decimal numbers only (digits, a fraction, an exponent), so its result is always finite: "inf", "nan" and
// hex give 0, a number beyond the double range saturates at the largest double, one too small for it gives 0.
int StringToInt(std::string_view text);
double StringToDouble(std::string_view text);

// Groups of three digits separated by ','; negative numbers and 0..999 plain.
std::string FormatWithThousands(long long n);
// "999 B", "1,023 B", "1.5 KB", "3,072.0 MB": the tenth rounded up, at most 9.
std::string FormatByteSize(std::int64_t n);
// (a * c + b - 1) / b in 64 bits, saturated to int; 0 when b is 0.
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

// Natural order: digit runs compare by value (any length) and after any single character, letters without
// regard to case; a text sorts before a longer text that begins with it.
int CompareNatural(std::string_view a, std::string_view b);
bool NaturalLess(std::string_view a, std::string_view b);
void SortNatural(std::vector<std::string>& list);
