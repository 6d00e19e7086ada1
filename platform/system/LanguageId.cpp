// Locale names to language ids: one table of languages with their primary ids, one of the territories (and
// the script modifiers) that have ids of their own.
#include "platform/system/LanguageId.h"

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

// Turns a locale name such as de_CH.UTF-8 into the 16-bit language id of the interface.
// GetUserDefaultUILanguage takes a valid override from the environment first, else the first
// locale variable with text in it, and hands that text to LanguageIdFromLocale. That function cuts
// the text into language, territory and modifier, requires the language to be in kLanguages, then
// tries kVariants through FindVariant, starting with the exact match. Where no row fits, it builds
// the id from the primary number and sub-language 1. Nothing is cached, so each call reads the
// environment afresh.
constexpr LANGID kEnglishUs = 0x0409;

// A language is accepted only if it stands in the table of these, so a kVariants row whose code is
// missing there can't be reached.
struct Language {
    const char* code;
    // The low ten bits of an id; the sub-language sits in the six bits above. 0x0807 is primary
    // 0x07 with sub-language 2, since 2 << 10 is 0x0800.
    WORD primary;
};

// ISO 639 codes and the platform's primary language numbers. Old codes (iw, in, ji) are kept as glibc knows
// them.
constexpr Language kLanguages[] = {
    {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06},  {"de", 0x07},
    {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C}, {"he", 0x0D},  {"iw", 0x0D},
    {"hu", 0x0E}, {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12}, {"nl", 0x13},  {"nb", 0x14},
    {"no", 0x14}, {"nn", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"rm", 0x17}, {"ro", 0x18},  {"ru", 0x19},
    {"hr", 0x1A}, {"sr", 0x1A}, {"bs", 0x1A}, {"sk", 0x1B}, {"sq", 0x1C}, {"sv", 0x1D},  {"th", 0x1E},
    {"tr", 0x1F}, {"ur", 0x20}, {"id", 0x21}, {"in", 0x21}, {"uk", 0x22}, {"be", 0x23},  {"sl", 0x24},
    {"et", 0x25}, {"lv", 0x26}, {"lt", 0x27}, {"tg", 0x28}, {"fa", 0x29}, {"vi", 0x2A},  {"hy", 0x2B},
    {"az", 0x2C}, {"eu", 0x2D}, {"mk", 0x2F}, {"af", 0x36}, {"ka", 0x37}, {"fo", 0x38},  {"hi", 0x39},
    {"mt", 0x3A}, {"ga", 0x3C}, {"ms", 0x3E}, {"kk", 0x3F}, {"ky", 0x40}, {"sw", 0x41},  {"uz", 0x43},
    {"tt", 0x44}, {"bn", 0x45}, {"pa", 0x46}, {"gu", 0x47}, {"ta", 0x49}, {"te", 0x4A},  {"kn", 0x4B},
    {"ml", 0x4C}, {"mr", 0x4E}, {"mn", 0x50}, {"cy", 0x52}, {"km", 0x53}, {"lo", 0x54},  {"gl", 0x56},
    {"si", 0x5B}, {"am", 0x5E}, {"ne", 0x61}, {"fy", 0x62}, {"ps", 0x63}, {"fil", 0x64}, {"yo", 0x6A},
    {"zu", 0x35}, {"xh", 0x34}, {"gd", 0x91},
};

// Codes and modifiers are written in lower case and territories in upper case, because FindVariant
// compares them as they stand and LanguageIdFromLocale folds its input to match.
struct Variant {
    const char* code;
    const char* territory;  // empty: the language's own default where sub-language 1 would name another
    const char* modifier;   // empty, or a script modifier such as "latin"
    LANGID id;
};

// A territory needs a row only where its id differs from the language's default: in_ID has none
// and still gets 0x0421 from primary 0x21 and sub-language 1. The three texts of a row must stay
// unique, since the search stops at the first match. Territories may share an id, as de_BE and
// de_DE do.
constexpr Variant kVariants[] = {
    {"ar", "SA", "", 0x0401},
    {"ar", "IQ", "", 0x0801},
    {"ar", "EG", "", 0x0C01},
    {"ar", "LY", "", 0x1001},
    {"ar", "DZ", "", 0x1401},
    {"ar", "MA", "", 0x1801},
    {"ar", "TN", "", 0x1C01},
    {"ar", "OM", "", 0x2001},
    {"ar", "YE", "", 0x2401},
    {"ar", "SY", "", 0x2801},
    {"ar", "JO", "", 0x2C01},
    {"ar", "LB", "", 0x3001},
    {"ar", "KW", "", 0x3401},
    {"ar", "AE", "", 0x3801},
    {"ar", "BH", "", 0x3C01},
    {"ar", "QA", "", 0x4001},
    {"bg", "BG", "", 0x0402},
    {"ca", "ES", "", 0x0403},
    {"ca", "AD", "", 0x0403},
    {"zh", "TW", "", 0x0404},
    {"zh", "CN", "", 0x0804},
    {"zh", "HK", "", 0x0C04},
    {"zh", "SG", "", 0x1004},
    {"zh", "MO", "", 0x1404},
    {"cs", "CZ", "", 0x0405},
    {"da", "DK", "", 0x0406},
    {"de", "DE", "", 0x0407},
    {"de", "CH", "", 0x0807},
    {"de", "AT", "", 0x0C07},
    {"de", "LU", "", 0x1007},
    {"de", "LI", "", 0x1407},
    {"de", "BE", "", 0x0407},
    {"el", "GR", "", 0x0408},
    {"el", "CY", "", 0x0408},
    {"en", "US", "", 0x0409},
    {"en", "GB", "", 0x0809},
    {"en", "AU", "", 0x0C09},
    {"en", "CA", "", 0x1009},
    {"en", "NZ", "", 0x1409},
    {"en", "IE", "", 0x1809},
    {"en", "ZA", "", 0x1C09},
    {"en", "JM", "", 0x2009},
    {"en", "BZ", "", 0x2809},
    {"en", "TT", "", 0x2C09},
    {"en", "ZW", "", 0x3009},
    {"en", "PH", "", 0x3409},
    {"en", "IN", "", 0x4009},
    {"en", "MY", "", 0x4409},
    {"en", "SG", "", 0x4809},
    {"es", "ES", "", 0x0C0A},
    {"es", "MX", "", 0x080A},
    {"es", "GT", "", 0x100A},
    {"es", "CR", "", 0x140A},
    {"es", "PA", "", 0x180A},
    {"es", "DO", "", 0x1C0A},
    {"es", "VE", "", 0x200A},
    {"es", "CO", "", 0x240A},
    {"es", "PE", "", 0x280A},
    {"es", "AR", "", 0x2C0A},
    {"es", "EC", "", 0x300A},
    {"es", "CL", "", 0x340A},
    {"es", "UY", "", 0x380A},
    {"es", "PY", "", 0x3C0A},
    {"es", "BO", "", 0x400A},
    {"es", "SV", "", 0x440A},
    {"es", "HN", "", 0x480A},
    {"es", "NI", "", 0x4C0A},
    {"es", "PR", "", 0x500A},
    {"es", "US", "", 0x540A},
    {"fi", "FI", "", 0x040B},
    {"fr", "FR", "", 0x040C},
    {"fr", "BE", "", 0x080C},
    {"fr", "CA", "", 0x0C0C},
    {"fr", "CH", "", 0x100C},
    {"fr", "LU", "", 0x140C},
    {"fr", "MC", "", 0x180C},
    {"he", "IL", "", 0x040D},
    {"iw", "IL", "", 0x040D},
    {"hu", "HU", "", 0x040E},
    {"is", "IS", "", 0x040F},
    {"it", "IT", "", 0x0410},
    {"it", "CH", "", 0x0810},
    {"ja", "JP", "", 0x0411},
    {"ko", "KR", "", 0x0412},
    {"nl", "NL", "", 0x0413},
    {"nl", "BE", "", 0x0813},
    {"nb", "NO", "", 0x0414},
    {"no", "NO", "", 0x0414},
    {"nn", "NO", "", 0x0814},
    {"nn", "", "", 0x0814},
    {"pl", "PL", "", 0x0415},
    {"pt", "BR", "", 0x0416},
    {"pt", "PT", "", 0x0816},
    {"ro", "RO", "", 0x0418},
    {"ro", "MD", "", 0x0818},
    {"ru", "RU", "", 0x0419},
    {"ru", "MD", "", 0x0819},
    {"hr", "HR", "", 0x041A},
    {"hr", "BA", "", 0x101A},
    // Serbian and Bosnian share the primary number of Croatian; sub-language 1 would read as Croatian.
    {"sr", "", "", 0x0C1A},
    {"sr", "", "latin", 0x081A},
    {"sr", "RS", "", 0x0C1A},
    {"sr", "RS", "latin", 0x081A},
    {"sr", "CS", "", 0x0C1A},
    {"sr", "CS", "latin", 0x081A},
    {"sr", "BA", "", 0x1C1A},
    {"sr", "BA", "latin", 0x181A},
    {"bs", "", "", 0x141A},
    {"bs", "BA", "", 0x141A},
    {"bs", "BA", "cyrillic", 0x201A},
    {"sk", "SK", "", 0x041B},
    {"sq", "AL", "", 0x041C},
    {"sv", "SE", "", 0x041D},
    {"sv", "FI", "", 0x081D},
    {"th", "TH", "", 0x041E},
    {"tr", "TR", "", 0x041F},
    {"ur", "PK", "", 0x0420},
    {"ur", "IN", "", 0x0820},
    {"id", "ID", "", 0x0421},
    {"uk", "UA", "", 0x0422},
    {"be", "BY", "", 0x0423},
    {"sl", "SI", "", 0x0424},
    {"et", "EE", "", 0x0425},
    {"lv", "LV", "", 0x0426},
    {"lt", "LT", "", 0x0427},
    {"fa", "IR", "", 0x0429},
    {"vi", "VN", "", 0x042A},
    {"hy", "AM", "", 0x042B},
    {"az", "AZ", "", 0x042C},
    {"eu", "ES", "", 0x042D},
    {"mk", "MK", "", 0x042F},
    {"af", "ZA", "", 0x0436},
    {"ka", "GE", "", 0x0437},
    {"fo", "FO", "", 0x0438},
    {"hi", "IN", "", 0x0439},
    {"mt", "MT", "", 0x043A},
    {"ga", "IE", "", 0x083C},
    {"ms", "MY", "", 0x043E},
    {"ms", "BN", "", 0x083E},
    {"kk", "KZ", "", 0x043F},
    {"sw", "KE", "", 0x0441},
    {"uz", "UZ", "", 0x0443},
    {"bn", "IN", "", 0x0445},
    {"bn", "BD", "", 0x0845},
    {"ta", "IN", "", 0x0449},
    {"gl", "ES", "", 0x0456},
    {"cy", "GB", "", 0x0452},
    {"gd", "GB", "", 0x0491},
    {"mn", "MN", "", 0x0450},
    {"fil", "PH", "", 0x0464},
};

// Folds A to Z by character value, so the result doesn't depend on the C locale as tolower's
// would; other bytes pass unchanged.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// An empty territory or modifier matches only an empty field; it is no wildcard. The result points
// into the constant table, so it stays valid and must not be freed.
const Variant* FindVariant(const std::string& code, const std::string& territory,
                           const std::string& modifier) {
    for (const auto& v : kVariants) {
        if (code == v.code && territory == v.territory && modifier == v.modifier)
            return &v;
    }
    return nullptr;
}

// A value of ORVENLY_UI_LANGID: hexadecimal after 0x, else decimal; 0 when it is not a language id.
LANGID ParseOverride(const char* text) {
    // strtoul accepts a sign and wraps a negative number into a large positive one, so signs are
    // refused here, and again below for text such as 0x-1.
    if (!text || !*text || *text == '-' || *text == '+')
        return 0;
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    // The prefix is skipped by hand and the base passed outright, so a leading zero doesn't mean
    // octal: 0407 is read as decimal 407.
    const char* digits = hex ? text + 2 : text;
    if (!*digits)
        return 0;
    char* end = nullptr;
    // strtoul reports overflow through errno but never clears it, so an older error would
    // otherwise look like a failed parse.
    errno = 0;
    const unsigned long value = std::strtoul(digits, &end, hex ? 16 : 10);
    // Text left after the number, as in 1031x, refuses the whole value. Zero is refused because
    // the caller reads 0 as no override. 1031 passes and gives 0x0407.
    if (errno != 0 || *end != '\0' || *digits == '-' || *digits == '+' || value == 0 || value > 0xFFFF)
        return 0;
    return static_cast<LANGID>(value);
}

}  // namespace

LANGID LanguageIdFromLocale(const std::string& locale) {
    // language[_TERRITORY][.codeset][@modifier]; a '-' is taken as '_' for names written as language tags.
    std::string rest = locale;
    std::string modifier;
    if (const auto at = rest.find('@'); at != std::string::npos) {
        modifier = Lower(rest.substr(at + 1));
        rest.erase(at);
    }
    // The codeset must be gone before the search for '-' below. In de.UTF-8 that search would
    // otherwise split inside the codeset and leave de.UTF as the language.
    if (const auto dot = rest.find('.'); dot != std::string::npos)
        rest.erase(dot);
    std::string territory;
    if (const auto sep = rest.find_first_of("_-"); sep != std::string::npos) {
        territory = Upper(rest.substr(sep + 1));
        rest.erase(sep);
    }
    const std::string code = Lower(rest);
    // The codeset is already cut off, so C.UTF-8 is caught here as well.
    if (code.empty() || code == "c" || code == "posix")
        return kEnglishUs;

    const Language* language = nullptr;
    for (const auto& l : kLanguages) {
        if (code == l.code)
            language = &l;
    }
    if (!language)
        return kEnglishUs;

    // The exact variant, then the territory without its modifier, then the language's own default.
    if (const Variant* v = FindVariant(code, territory, modifier))
        return v->id;
    // de_DE@euro lands here: no row knows the modifier euro, so it is dropped and de_DE gives
    // 0x0407. Where the language has a row for the modifier alone, that row wins over the plain
    // territory, which would lose the script.
    if (!modifier.empty()) {
        if (const Variant* v = FindVariant(code, territory, "")) {
            if (!FindVariant(code, "", modifier))
                return v->id;
        }
        // sr_ME@latin has no row for ME and takes 0x081A here.
        if (const Variant* v = FindVariant(code, "", modifier))
            return v->id;
    }
    // sr_ME without a modifier ends here with 0x0C1A; sub-language 1 would have made it 0x041A,
    // the id of hr_HR.
    if (const Variant* v = FindVariant(code, "", ""))
        return v->id;
    // For de_IT this is (1 << 10) | 0x07, which is 0x0407.
    return MAKELANGID(language->primary, 1);
}

}  // namespace platform

LANGID GetUserDefaultUILanguage() {
    // 0 stands for an unset and for a malformed override alike; both fall through to the locale.
    if (const LANGID id = platform::ParseOverride(std::getenv("ORVENLY_UI_LANGID")))
        return id;
    // The first variable with text decides alone, even if its locale is unknown: LC_ALL=C gives
    // English whatever LANG says.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return platform::LanguageIdFromLocale(value);
    }
    return 0x0409;
}
