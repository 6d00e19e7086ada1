// Text and number functions on narrow UTF-8 texts, with our own printf-style interpreter behind FormatString.
#include "common/Text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

#include "common/Numbers.h"

namespace {

// Widths and numeric precisions above this are clamped, so a stray "%999999999d" in a language file cannot
// ask for a gigabyte of padding.
constexpr int kMaxField = 4096;

// One parsed % specification. FormatStringArgs fills it and resolves any '*' width or precision
// before a formatter sees it, so formatters read only final values. A width of 0 means no padding.
struct Conversion {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    bool widthFromArg = false;
    bool precisionFromArg = false;
    int width = 0;
    int precision = -1;  // -1: none given
    char type = 0;
};

// An integer argument as sign and magnitude, so that every signed and unsigned 64-bit value fits.
struct Integer {
    bool negative = false;
    unsigned long long magnitude = 0;
};

// The negation is done in unsigned arithmetic, so the smallest 64-bit value yields magnitude 2^63
// instead of overflowing.
Integer FromSigned(long long v) {
    if (v < 0) {
        return {true, 0ULL - static_cast<unsigned long long>(v)};
    }
    return {false, static_cast<unsigned long long>(v)};
}

// Lets an integer conversion accept whatever kind of argument was passed. Reals go through Round.
// Text goes through StringToInt and so saturates at the int range: "5000000000" becomes
// 2147483647.
Integer ToInteger(const FormatArg& arg) {
    if (const auto* v = std::get_if<long long>(&arg.value)) {
        return FromSigned(*v);
    }
    if (const auto* v = std::get_if<unsigned long long>(&arg.value)) {
        return {false, *v};
    }
    if (const auto* v = std::get_if<double>(&arg.value)) {
        return FromSigned(static_cast<long long>(Round(*v)));
    }
    return FromSigned(StringToInt(std::get<std::string>(arg.value)));
}

// Counterpart of ToInteger for the real conversions. Integers above 2^53 may lose their lowest
// digits here, since a double cannot hold them all.
double ToReal(const FormatArg& arg) {
    if (const auto* v = std::get_if<long long>(&arg.value)) {
        return static_cast<double>(*v);
    }
    if (const auto* v = std::get_if<unsigned long long>(&arg.value)) {
        return static_cast<double>(*v);
    }
    if (const auto* v = std::get_if<double>(&arg.value)) {
        return *v;
    }
    return StringToDouble(std::get<std::string>(arg.value));
}

// Gives %s a text for any argument kind. Reals get the six significant digits of DoubleToString,
// so 0.1234567 reads "0.123457".
std::string ToText(const FormatArg& arg) {
    if (const auto* v = std::get_if<long long>(&arg.value)) {
        return IntToString(*v);
    }
    // Unsigned values are written directly, because IntToString takes a signed number and would
    // show those above the signed range as negative.
    if (const auto* v = std::get_if<unsigned long long>(&arg.value)) {
        char buffer[24];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, *v);
        return std::string(buffer, result.ptr);
    }
    if (const auto* v = std::get_if<double>(&arg.value)) {
        return DoubleToString(*v);
    }
    return std::get<std::string>(arg.value);
}

// Reads the argument of a '*'. The magnitude is clamped before the cast, so -5000 becomes -4096.
// The sign survives because the caller gives a negative width or precision its own meaning.
int ToWidth(const FormatArg& arg) {
    Integer v = ToInteger(arg);
    int magnitude = static_cast<int>(std::min<unsigned long long>(v.magnitude, kMaxField));
    return v.negative ? -magnitude : magnitude;
}

// Unsigned conversions of a negative value show its two's complement: in 32 bits when it fits an int, as the
// C formatter does for an int, else in 64 bits.
unsigned long long AsUnsigned(Integer v) {
    if (!v.negative) {
        return v.magnitude;
    }
    // -1 gives 2^32 - 1, or ffffffff in hex. The limit is the magnitude of INT_MIN, so -2147483649
    // is the first value shown with 64 bits, as ffffffff7fffffff.
    if (v.magnitude <= 0x80000000ULL) {
        return (1ULL << 32) - v.magnitude;
    }
    return 0ULL - v.magnitude;
}

// Writes prefix and body into the field: spaces on the left or right, or zeros between prefix and body.
void Emit(std::string& out, std::string_view prefix, std::string_view body, const Conversion& conversion,
          bool zeroPad) {
    // Lengths are counted in bytes, so a multi-byte UTF-8 character takes up more than one unit of
    // the width.
    size_t length = prefix.size() + body.size();
    // The comparison comes first because the subtraction is unsigned and would wrap for a body
    // longer than the field. Text that is too long is written whole.
    size_t fill = conversion.width > 0 && static_cast<size_t>(conversion.width) > length
                      ? conversion.width - length
                      : 0;
    if (conversion.left) {
        out.append(prefix).append(body).append(fill, ' ');
    } else if (zeroPad) {
        // The prefix stays in front of the zeros: "%05d" of -42 gives "-0042", not "00-42".
        out.append(prefix).append(fill, '0').append(body);
    } else {
        out.append(fill, ' ').append(prefix).append(body);
    }
}

// Signed types print the magnitude and carry the sign in the prefix, while the unsigned types
// print AsUnsigned and never get a sign. Digits, precision zeros and prefix are built in that
// order, then Emit pads the result.
void FormatInteger(std::string& out, const FormatArg& arg, const Conversion& conversion) {
    Integer v = ToInteger(arg);
    char type = conversion.type;
    bool isSigned = type == 'd' || type == 'i';
    unsigned long long value = isSigned ? v.magnitude : AsUnsigned(v);
    int base = type == 'o' ? 8 : (type == 'x' || type == 'X') ? 16 : 10;

    std::string digits;
    // As in C, an explicit precision of 0 prints no digits for the value 0; the field is then only
    // prefix and padding.
    if (!(conversion.precision == 0 && value == 0)) {
        // Ample for the longest case, a 64-bit value in octal, which has 22 digits.
        char buffer[72];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value, base);
        digits.assign(buffer, result.ptr);
        if (type == 'X') {
            std::transform(digits.begin(), digits.end(), digits.begin(),
                           [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
        }
    }
    int precision = std::min(conversion.precision, kMaxField);
    // For integers the precision is a minimum digit count: "%.5d" of 42 gives "00042".
    if (precision > 0 && static_cast<size_t>(precision) > digits.size()) {
        digits.insert(0, precision - digits.size(), '0');
    }

    std::string_view prefix;
    if (isSigned) {
        // '+' wins over the space flag when both are given.
        prefix = v.negative && value != 0 ? "-" : conversion.plus ? "+" : conversion.space ? " " : "";
    } else if (conversion.alternate && value != 0 && base == 16) {
        prefix = type == 'x' ? "0x" : "0X";
    }
    // Runs after the precision zeros, so a leading zero is added only if none is there yet: "%#o"
    // of 8 gives "010", and "%#.4o" of 8 stays "0010". It also restores the single "0" for "%#.0o"
    // of 0.
    if (conversion.alternate && base == 8 && (digits.empty() || digits[0] != '0')) {
        digits.insert(0, 1, '0');
    }
    // A given precision switches the '0' flag off, so "%08.3d" of 5 is padded with spaces in front
    // of "005".
    Emit(out, prefix, digits, conversion, conversion.zero && !conversion.left && conversion.precision < 0);
}

std::string RealChars(double magnitude, std::chars_format format, int precision) {
    // Fixed notation of the largest double needs 309 digits before the point.
    std::string buffer(static_cast<size_t>(precision) + 400, '\0');
    // The error code needs no check: callers pass a finite magnitude and a precision derived from
    // the clamped one, which the buffer size covers.
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, format, precision);
    buffer.resize(result.ptr - buffer.data());
    return buffer;
}

// %g with the '#' flag: like %g, but trailing zeros and the decimal point stay.
std::string AlternateGeneral(double magnitude, int precision) {
    // The exponent is taken from the already rounded number, since rounding can raise it. With
    // precision 3, 999.9 becomes "1.00e+03", whose exponent 3 is no longer below the precision, so
    // the scientific form is kept. With precision 6, 100 has exponent 2 and becomes fixed with 3
    // decimals, "100.000".
    std::string scientific = RealChars(magnitude, std::chars_format::scientific, precision - 1);
    size_t e = scientific.find('e');
    int exponent = 0;
    // from_chars reads a minus sign but rejects a plus, so the plus has to be stepped over.
    std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1),
                    scientific.data() + scientific.size(), exponent);
    if (exponent < precision && exponent >= -4) {
        return RealChars(magnitude, std::chars_format::fixed, precision - 1 - exponent);
    }
    return scientific;
}

// Formats the magnitude alone and returns the sign through the prefix, so that zero padding can go
// between them. The NaN and infinity branches come first because the later helpers expect finite
// numbers.
void FormatReal(std::string& out, const FormatArg& arg, const Conversion& conversion) {
    double x = ToReal(arg);
    char type = conversion.type;
    // Setting this bit turns an ASCII capital into its small letter, so each conversion is tested
    // once and the case is applied at the end.
    char lower = static_cast<char>(type | 0x20);
    int precision = conversion.precision < 0 ? 6 : std::min(conversion.precision, kMaxField);
    double magnitude = std::fabs(x);
    bool finite = std::isfinite(x);

    std::string body;
    if (std::isnan(x)) {
        body = "nan";
    } else if (!finite) {
        body = "inf";
    } else if (lower == 'f') {
        body = RealChars(magnitude, std::chars_format::fixed, precision);
    } else if (lower == 'e') {
        body = RealChars(magnitude, std::chars_format::scientific, precision);
    } else {
        // %g counts significant digits, so a precision of 0 is treated as 1.
        precision = std::max(precision, 1);
        body = conversion.alternate ? AlternateGeneral(magnitude, precision)
                                    : RealChars(magnitude, std::chars_format::general, precision);
    }
    // '#' demands a decimal point even without decimals. It goes before any exponent: "%#.0f" of 3
    // gives "3." and "%#.0e" gives "3.e+00".
    if (finite && conversion.alternate && body.find('.') == std::string::npos) {
        size_t e = body.find('e');
        body.insert(e == std::string::npos ? body.size() : e, 1, '.');
    }
    if (type != lower) {
        std::transform(body.begin(), body.end(), body.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    }
    // signbit rather than a comparison with zero, so that negative zero keeps its minus.
    std::string_view prefix = std::signbit(x) ? "-" : conversion.plus ? "+" : conversion.space ? " " : "";
    // Infinity and NaN are padded with spaces even under the '0' flag.
    Emit(out, prefix, body, conversion, conversion.zero && !conversion.left && finite);
}

// Here the precision is a maximum length in bytes, not characters.
void FormatText(std::string& out, const FormatArg& arg, const Conversion& conversion) {
    std::string text = ToText(arg);
    // The strict comparison also guarantees that text[cut] below exists.
    if (conversion.precision >= 0 && static_cast<size_t>(conversion.precision) < text.size()) {
        // Cut before a UTF-8 sequence rather than through it.
        size_t cut = conversion.precision;
        // Steps back over continuation bytes. With "%.2s" and "aé", which is three bytes, the cut
        // at 2 falls inside the é and moves to 1, leaving "a".
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        text.resize(cut);
    }
    Emit(out, "", text, conversion, false);
}

void FormatChar(std::string& out, const FormatArg& arg, const Conversion& conversion) {
    std::string text;
    if (const auto* s = std::get_if<std::string>(&arg.value)) {
        // The first character of the text, a whole UTF-8 sequence.
        size_t end = s->empty() ? 0 : 1;
        while (end < s->size() && (static_cast<unsigned char>((*s)[end]) & 0xC0) == 0x80) {
            ++end;
        }
        text = s->substr(0, end);
    } else {
        // A number stands for one byte, its low eight bits, so 321 gives 'A' (65). A zero byte is
        // left out to keep NULs out of the text, but the field width is still filled.
        Integer v = ToInteger(arg);
        char c = static_cast<char>(AsUnsigned(v) & 0xFF);
        if (c != '\0') {
            text.assign(1, c);
        }
    }
    Emit(out, "", text, conversion, false);
}

// Returns whether the character was a flag, which is what ends the caller's flag loop. Flags may
// come in any order and repeat.
bool SetFlag(char c, Conversion& conversion) {
    switch (c) {
        case '-':
            conversion.left = true;
            return true;
        case '+':
            conversion.plus = true;
            return true;
        case ' ':
            conversion.space = true;
            return true;
        case '#':
            conversion.alternate = true;
            return true;
        case '0':
            conversion.zero = true;
            return true;
        default:
            return false;
    }
}

// Reads a run of digits as a field size, clamped to kMaxField.
int ReadNumber(std::string_view format, size_t& i) {
    int value = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        // Clamping at each digit keeps the int from overflowing, as the largest intermediate value
        // is 40969. The rest of the run is still consumed, so i ends behind it. No digits at all
        // give 0, hence "%.f" means precision 0.
        value = std::min(value * 10 + (format[i] - '0'), kMaxField);
        ++i;
    }
    return value;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Changes ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 sequences pass
// through intact.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Whether a decimal number that is out of the double range is too large (rather than too small).
bool IsHugeNumber(std::string_view number) {
    // Expects the unsigned number that from_chars matched. It estimates the decimal order from the
    // position of the first nonzero digit plus the exponent.
    size_t e = number.find_first_of("eE");
    std::string_view mantissa = number.substr(0, e);
    // StringToInt saturates, so even an absurdly long exponent keeps its sign and cannot overflow
    // the sum below.
    long long exponent = e == std::string_view::npos ? 0 : StringToInt(number.substr(e + 1));
    size_t point = mantissa.find('.');
    size_t integerDigits = point == std::string_view::npos ? mantissa.size() : point;
    size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos) {
        return false;
    }
    // The power of ten of the first significant digit, plus one.
    long long order = first < integerDigits ? static_cast<long long>(integerDigits - first)
                                            : -static_cast<long long>(first - integerDigits - 1);
    // The sign is enough, since out-of-range numbers lie far from 1. "123e400" gives 3 + 400, too
    // large; "0.001e-400" gives -2 - 400, too small.
    return order + exponent > 0;
}

}  // namespace

// Copies literal text and handles one % specification per round: flags, width, precision, length
// modifier, type. The type picks the formatter, and only then are arguments taken, left to right.
// Surplus arguments are ignored, and a conversion whose argument is missing writes nothing.
std::string FormatStringArgs(std::string_view format, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(format.size() + 16);
    size_t nextArg = 0;
    size_t i = 0;
    const size_t n = format.size();
    while (i < n) {
        size_t percent = format.find('%', i);
        if (percent == std::string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        out.append(format.substr(i, percent - i));
        i = percent + 1;

        Conversion conversion;
        // Runs before the width is read, so the 0 in "%08d" is taken as a flag and 8 as the width.
        while (i < n && SetFlag(format[i], conversion)) {
            ++i;
        }
        if (i < n && format[i] == '*') {
            conversion.widthFromArg = true;
            ++i;
        } else {
            conversion.width = ReadNumber(format, i);
        }
        if (i < n && format[i] == '.') {
            ++i;
            if (i < n && format[i] == '*') {
                conversion.precisionFromArg = true;
                ++i;
            } else {
                conversion.precision = ReadNumber(format, i);
            }
        }
        // Length modifiers are skipped without effect, because each FormatArg already knows its
        // own kind. The inner test takes the doubled forms "hh" and "ll".
        if (i < n && (format[i] == 'h' || format[i] == 'l')) {
            char modifier = format[i++];
            if (i < n && format[i] == modifier) {
                ++i;
            }
        } else if (i < n && (format[i] == 'z' || format[i] == 'j' || format[i] == 't' || format[i] == 'L')) {
            ++i;
        }
        // The format ended inside a specification, so its text is kept literally: "100%" prints as
        // "100%".
        if (i >= n) {
            out.append(format.substr(percent));
            break;
        }

        conversion.type = format[i];
        void (*formatter)(std::string&, const FormatArg&, const Conversion&) = nullptr;
        switch (conversion.type) {
            case '%':
                out += '%';
                ++i;
                continue;
            // Writes nothing and takes no argument; unlike in C, nothing is stored through a
            // pointer.
            case 'n':
                ++i;
                continue;
            case 'd':
            case 'i':
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                formatter = FormatInteger;
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
                formatter = FormatReal;
                break;
            case 's':
                formatter = FormatText;
                break;
            case 'c':
                formatter = FormatChar;
                break;
            default:
                // Not a conversion: the text so far stays as it is and the scan goes on at this character.
                out.append(format.substr(percent, i - percent));
                // i is already past the percent sign, so the loop moves forward even if nothing
                // else was read. No argument has been used either.
                continue;
        }
        ++i;

        // The order of arguments is width, precision, value, as in C. A negative width means
        // left-aligned: "%*d" with -6 and 42 gives "42" and four spaces.
        if (conversion.widthFromArg) {
            conversion.width = nextArg < args.size() ? ToWidth(args[nextArg]) : 0;
            ++nextArg;
            if (conversion.width < 0) {
                conversion.left = true;
                conversion.width = -conversion.width;
            }
        }
        if (conversion.precisionFromArg) {
            conversion.precision = nextArg < args.size() ? ToWidth(args[nextArg]) : -1;
            ++nextArg;
            // A negative precision counts as none given, so the conversion's default applies.
            if (conversion.precision < 0) {
                conversion.precision = -1;
            }
        }
        if (nextArg < args.size()) {
            formatter(out, args[nextArg], conversion);
        }
        // Counts on even when the argument was missing, so later conversions find none either.
        ++nextArg;
    }
    return out;
}

std::string IntToString(long long n) {
    // Holds the longest case, the 19 digits and minus sign of the smallest 64-bit value.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    return std::string(buffer, result.ptr);
}

// Six significant digits with trailing zeros dropped: 2.50 gives "2.5" and 1234567 gives
// "1.23457e+06".
std::string DoubleToString(double x) {
    return FormatString("%g", x);
}

// Reads blanks, one optional sign and digits, and stops at the first other character. "12abc" is
// 12, and text without a leading number is 0. Values outside the int range saturate.
int StringToInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // One past INT_MAX is enough to saturate either way.
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        // The cap holds the value at 2147483648, so further digits cannot overflow the product.
        // Negated, that is exactly INT_MIN; the positive case is lowered to INT_MAX on return.
        value = std::min(value * 10 + (text[i] - '0'), kLimit);
    }
    if (negative) {
        return static_cast<int>(-value);
    }
    return static_cast<int>(std::min<long long>(value, INT_MAX));
}

// Skips blanks and one sign itself, then leaves the digits to from_chars, which always uses a
// point, whatever the locale. Trailing text is ignored, and text without a number gives 0.
double StringToDouble(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Decimal numbers only: from_chars would also take "inf", "nan" and a second minus sign.
    std::string_view rest = text.substr(i);
    bool number =
        !rest.empty() && (IsDigit(rest[0]) || (rest[0] == '.' && rest.size() > 1 && IsDigit(rest[1])));
    if (!number) {
        return 0.0;
    }
    double value = 0.0;
    auto result = std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::general);
    // from_chars leaves value untouched when out of range and does not say which way, so
    // IsHugeNumber decides: "1e999" becomes DBL_MAX and "1e-999" becomes 0.
    if (result.ec == std::errc::result_out_of_range) {
        value = IsHugeNumber(rest.substr(0, result.ptr - rest.data())) ? DBL_MAX : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

std::string FormatWithThousands(long long n) {
    // Each level splits off the last three digits: 1234567 becomes "1", ",234", ",567". "%03d"
    // keeps inner zeros, as in "1,005". Negative numbers are written without separators.
    if (n > 999) {
        return FormatWithThousands(n / 1000) + FormatString(",%03d", n % 1000);
    }
    return IntToString(n);
}

std::string FormatByteSize(std::int64_t n) {
    if (n <= 1023) {
        return FormatWithThousands(n) + " B";
    }
    // MB is the largest unit, so a gibibyte reads "1,024.0 MB".
    const std::int64_t unit = n > 1048575 ? 1048576 : 1024;
    // The remainder is below the unit and so fits an int. 1536 leaves 512, and 512 * 10 / 1024
    // gives "1.5 KB". Rounding up can reach 10, as for 2047, so it is capped at 9: "1.9 KB" rather
    // than "1.10 KB".
    int tenth = std::min(MulDivRoundUp(static_cast<int>(n % unit), static_cast<int>(unit), 10), 9);
    return FormatWithThousands(n / unit) + "." + IntToString(tenth) + (unit == 1024 ? " KB" : " MB");
}

// Computes a * c / b with the product in 64 bits. Adding b - 1 before the division rounds up for a
// positive b and a product that is not negative. A zero divisor gives 0, and the result saturates
// at the int range.
int MulDivRoundUp(int a, int b, int c) {
    if (b == 0) {
        return 0;
    }
    long long result = (static_cast<long long>(a) * c + b - 1) / b;
    return static_cast<int>(std::clamp<long long>(result, INT_MIN, INT_MAX));
}

// The set is matched byte by byte, so it should hold ASCII characters. A text made up only of set
// characters becomes empty.
std::string TrimLeft(std::string_view text, std::string_view set) {
    size_t first = text.find_first_not_of(set);
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string TrimRight(std::string_view text, std::string_view set) {
    size_t last = text.find_last_not_of(set);
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string Trim(std::string_view text, std::string_view set) {
    return TrimRight(TrimLeft(text, set), set);
}

std::string RemoveChars(std::string_view text, std::string_view set) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (set.find(c) == std::string_view::npos) {
            out += c;
        }
    }
    return out;
}

std::string MakeUpper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), UpperAscii);
    return out;
}

std::string MakeLower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), LowerAscii);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The size test must come first: this form of std::equal reads as many characters from b as a
    // has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::string LeftChars(std::string_view text, long long n) {
    long long length = static_cast<long long>(text.size());
    if (n < 0) {
        // A negative n drops that many from the end: "hello" with -2 gives "hel", and with -9 an
        // empty text.
        n = std::max(0LL, n + length);
    }
    return std::string(text.substr(0, static_cast<size_t>(std::min(n, length))));
}

std::string RightChars(std::string_view text, long long n) {
    long long length = static_cast<long long>(text.size());
    // Unlike in LeftChars, a negative n gives an empty text.
    n = std::clamp(n, 0LL, length);
    return std::string(text.substr(static_cast<size_t>(length - n)));
}

std::string MidChars(std::string_view text, long long start, long long count) {
    long long length = static_cast<long long>(text.size());
    // Clamping the start keeps substr from throwing when it lies past the end. A negative count
    // takes everything that is left.
    start = std::clamp(start, 0LL, length);
    long long available = length - start;
    long long taken = count < 0 ? available : std::min(count, available);
    return std::string(text.substr(static_cast<size_t>(start), static_cast<size_t>(taken)));
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix);
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.ends_with(suffix);
}

std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement) {
    // An empty search text matches at every position without moving forward, so the loop would not
    // end.
    if (search.empty()) {
        return std::string(text);
    }
    // Building a new text from the original means inserted text is never searched again.
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (size_t found = text.find(search); found != std::string_view::npos; found = text.find(search, from)) {
        out.append(text.substr(from, found - from)).append(replacement);
        from = found + search.size();
    }
    out.append(text.substr(from));
    return out;
}

// Appends to out and keeps what is there. Runs of delimiters count as one, so ",a,,b" gives "a"
// and "b" and no token is empty.
void SplitTokens(std::string_view text, std::vector<std::string>& out, std::string_view delimiters) {
    size_t start = text.find_first_not_of(delimiters);
    while (start != std::string_view::npos) {
        size_t end = text.find_first_of(delimiters, start);
        out.emplace_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        start = end == std::string_view::npos ? end : text.find_first_not_of(delimiters, end);
    }
}

// Unlike SplitTokens, this keeps empty fields: "a,,b," appends "a", "", "b" and "". Only an empty
// text appends nothing.
void SplitFields(std::string_view text, std::vector<std::string>& out, char separator) {
    if (text.empty()) {
        return;
    }
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return;
        }
        out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// Walks both texts at once and compares digit runs as numbers and the rest by ASCII-folded bytes,
// so "img9" comes before "img10". Zero means equal in order, not identical: "a07" and "A7" compare
// equal.
int CompareNatural(std::string_view a, std::string_view b) {
    if (a.data() == b.data() && a.size() == b.size()) {
        return 0;
    }
    size_t i = 0;
    size_t j = 0;
    while (i < a.size()) {
        if (j >= b.size()) {
            return 1;
        }
        bool digitA = IsDigit(a[i]);
        bool digitB = IsDigit(b[j]);
        if (digitA && digitB) {
            // Digit runs compare by value: leading zeros dropped, then the longer run is the larger number,
            // then digit by digit.
            size_t endA = i;
            while (endA < a.size() && IsDigit(a[endA])) {
                ++endA;
            }
            size_t endB = j;
            while (endB < b.size() && IsDigit(b[endB])) {
                ++endB;
            }
            // Stops one short of the end of the run so that "000" keeps a digit and still compares
            // as zero.
            while (i + 1 < endA && a[i] == '0') {
                ++i;
            }
            while (j + 1 < endB && b[j] == '0') {
                ++j;
            }
            std::string_view runA = a.substr(i, endA - i);
            std::string_view runB = b.substr(j, endB - j);
            if (runA.size() != runB.size()) {
                return runA.size() < runB.size() ? -1 : 1;
            }
            if (int order = runA.compare(runB); order != 0) {
                return order < 0 ? -1 : 1;
            }
            i = endA;
            j = endB;
        } else if (digitA || digitB) {
            // A number sorts after any single character.
            return digitA ? 1 : -1;
        } else {
            // Unsigned bytes make non-ASCII characters sort after ASCII ones, whether or not char
            // is signed.
            unsigned char ca = static_cast<unsigned char>(LowerAscii(a[i]));
            unsigned char cb = static_cast<unsigned char>(LowerAscii(b[j]));
            if (ca != cb) {
                return ca < cb ? -1 : 1;
            }
            ++i;
            ++j;
        }
    }
    // Everything in a matched, so any rest makes b the later one.
    return j < b.size() ? -1 : 0;
}

bool NaturalLess(std::string_view a, std::string_view b) {
    return CompareNatural(a, b) < 0;
}

void SortNatural(std::vector<std::string>& list) {
    // A stable sort keeps the incoming order of entries that compare equal, such as "a07" and
    // "a7".
    std::stable_sort(list.begin(), list.end(),
                     [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
}
