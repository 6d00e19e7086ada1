// The output-name builder of the batch operations, its date sources and its option tables.
#include "batch/FileNamePattern.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>

#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "imaging/ImageMetadata.h"
#include "platform/system/FileSystem.h"

namespace {

std::string Tr(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// Separators and joiners share their first five characters; the joiners' sixth entry is "nothing".
constexpr std::array<char, 5> kSeparatorChars = {' ', '-', '_', '.', ','};

// Any style outside 0..4 joins with nothing: style 1 gives 2024-03-05, style 5 gives 20240305.
// SeparatorOf shares the table but not this fallback.
std::string JoinerOf(int style) {
    if (style < 0 || style >= static_cast<int>(kSeparatorChars.size()))
        return {};
    return std::string(1, kSeparatorChars[static_cast<std::size_t>(style)]);
}

// Falls back to '-' and not to nothing, so the parts of a name stay apart even with an unknown
// setting.
char SeparatorOf(int separator) {
    if (separator < 0 || separator >= static_cast<int>(kSeparatorChars.size()))
        return '-';
    return kSeparatorChars[static_cast<std::size_t>(separator)];
}

// Seconds since 1970 UTC as local calendar time; empty when the value is outside the run-time's range.
std::optional<NameDateTime> LocalCalendar(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // Comparing the cast value with the original catches a time_t too narrow for the seconds;
    // localtime_r returns null when the year does not fit its field.
    if (static_cast<std::int64_t>(t) != seconds || !localtime_r(&t, &local))
        return std::nullopt;
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 become 2024 and 3.
    return NameDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                        local.tm_hour,        local.tm_min,     local.tm_sec};
}

// "2024:03:05 09:07:03", the EXIF form; the date is read as the camera's local time.
std::optional<NameDateTime> ParseExifDateTime(const std::string& text) {
    // The length check keeps every fixed offset below inside the text. Anything after the 19th
    // character is ignored.
    if (text.size() < 19)
        return std::nullopt;
    // Gives -1 as soon as a character is not a digit, a value that all the range checks below
    // reject. The characters between the numbers are not looked at.
    auto number = [&text](std::size_t at, std::size_t width) {
        int value = 0;
        for (std::size_t i = at; i < at + width; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const NameDateTime t{number(0, 4),  number(5, 2),  number(8, 2),
                         number(11, 2), number(14, 2), number(17, 2)};
    // An unset date such as "0000:00:00 00:00:00" fails on its year, so the caller moves on to its
    // next date. The upper bound of 60 lets a leap second through.
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 ||
        t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 60)
        return std::nullopt;
    return t;
}

class CSystemNameDateSource : public INameDateSource {
public:
    // Callers always get a date: if the clock value cannot be converted, it is the default
    // 1970-01-01 00:00:00.
    NameDateTime Now() const override {
        if (const auto now = LocalCalendar(static_cast<std::int64_t>(std::time(nullptr))))
            return *now;
        return NameDateTime{};
    }
    std::optional<NameDateTime> FileCreated(const std::string& path) const override {
        platform::PathTimes times;
        if (path.empty() || !platform::GetPathTimes(path, &times))
            return std::nullopt;
        const std::int64_t nanoseconds = times.birth ? *times.birth : times.modification;
        // Floor division, so a time before 1970 keeps its second.
        std::int64_t seconds = nanoseconds / 1'000'000'000;
        // Division truncates towards zero, so -1.5 seconds (-1500000000 ns) gives -1 with a
        // negative remainder, and the step down makes it -2.
        if (nanoseconds % 1'000'000'000 < 0)
            --seconds;
        return LocalCalendar(seconds);
    }
    std::optional<NameDateTime> Recorded(const std::string& path) const override {
        CImageMetadata metadata;
        if (path.empty() || !metadata.ReadFromFile(path))
            return std::nullopt;
        // The order is the priority: the first entry whose text parses wins, and a malformed one
        // falls through to the next instead of ending the search.
        for (const char* key :
             {"Exif.Photo.DateTimeOriginal", "Exif.Photo.DateTimeDigitized", "Exif.Image.DateTime"})
            if (const auto t = ParseExifDateTime(metadata.GetValue(key)))
                return t;
        return std::nullopt;
    }
};

const CSystemNameDateSource kSystemSource;
// One pointer shared by all the name building here and changed without a lock. A replacement
// source must outlive its use, or be taken out again with SetNameDateSource(nullptr).
const INameDateSource* currentSource = &kSystemSource;

// Indexed by kind, in step with kKindLayouts and kKindKeys; a new kind needs a row in all three.
// The flags follow from the layout: counter, date and time are set when it holds C, D or H,
// separator when it has two parts or more. Each kind with a time also has a date, which lets
// ComposeOutputFileName test the date flag alone.
constexpr std::array<NamingKindParts, 13> kKindParts = {{
    {false, false, false, false},  // title
    {true, false, false, true},    // title S counter
    {false, true, false, true},    // title S date
    {false, true, true, true},     // title S date S time
    {true, false, false, false},   // counter
    {true, false, false, true},    // counter S title
    {true, true, false, true},     // counter S date
    {true, true, true, true},      // counter S date S time
    {false, true, false, true},    // date S title
    {true, true, false, true},     // date S counter
    {false, true, true, true},     // date S time S title
    {true, true, true, true},      // date S time S counter
    {false, true, true, true},     // date S time
}};

// The parts of each kind in order: T title, C counter, D date, H time.
constexpr std::array<const char*, 13> kKindLayouts = {"T",   "TC", "TD", "TDH", "C",   "CT", "CD",
                                                      "CDH", "DT", "DC", "DHT", "DHC", "DH"};

// Both the flags and the layout are looked up through this, so an unknown kind is treated as a
// plain title in both places and never indexes past a table.
int NormalKind(int kind) {
    return kind >= 0 && kind < static_cast<int>(kKindParts.size()) ? kind : 0;
}

constexpr std::array<const char*, 13> kKindKeys = {
    "Batch.Naming.Kind0", "Batch.Naming.Kind1", "Batch.Naming.Kind2",  "Batch.Naming.Kind3",
    "Batch.Naming.Kind4", "Batch.Naming.Kind5", "Batch.Naming.Kind6",  "Batch.Naming.Kind7",
    "Batch.Naming.Kind8", "Batch.Naming.Kind9", "Batch.Naming.Kind10", "Batch.Naming.Kind11",
    "Batch.Naming.Kind12"};
// Samples of 5 March 2024 and of 09:07:03 written in each style.
constexpr std::array<const char*, 6> kDateStyleSamples = {"2024 03 05", "2024-03-05", "2024_03_05",
                                                          "2024.03.05", "2024,03,05", "20240305"};
constexpr std::array<const char*, 6> kTimeStyleSamples = {"09 07 03", "09-07-03", "09_07_03",
                                                          "09.07.03", "09,07,03", "090703"};
// Holds separators 1 to 4 only; 0 is the space, whose name has to be translated. The order must
// match kSeparatorChars.
constexpr std::array<const char*, 4> kFixedSeparatorTexts = {"-", "_", ".", ","};
constexpr std::array<const char*, 4> kOutputExtensions = {"jpg", "png", "bmp", "gif"};
constexpr std::array<const char*, 4> kOutputFormatNames = {"JPG", "PNG", "BMP", "GIF"};

// N is deduced from the table passed in, so the bounds check follows each table's own length.
template <std::size_t N>
std::string TableText(const std::array<const char*, N>& table, int index) {
    if (index < 0 || index >= static_cast<int>(N))
        return {};
    return table[static_cast<std::size_t>(index)];
}

}  // namespace

const INameDateSource& GetSystemNameDateSource() {
    return kSystemSource;
}

void SetNameDateSource(const INameDateSource* source) {
    currentSource = source ? source : &kSystemSource;
}

// For source 2 the creation time is read only when no recorded date was found, which spares a file
// access. When both stay empty, the name takes the current time.
NameFileDates ReadNameFileDates(const std::string& path, int dateSource) {
    NameFileDates dates;
    if (dateSource == 2)
        dates.recorded = currentSource->Recorded(path);
    if (dateSource == 1 || (dateSource == 2 && !dates.recorded))
        dates.created = currentSource->FileCreated(path);
    return dates;
}

NamingKindParts GetNamingKindParts(int kind) {
    return kKindParts[static_cast<std::size_t>(NormalKind(kind))];
}

std::string GetOutputExtension(int extensionMode) {
    // Mode 0 also lands on 4, gif, so a caller that wants to keep the source's extension must
    // handle 0 before calling, as ComposeOutputFileName does.
    const int format = extensionMode >= 1 && extensionMode <= 3 ? extensionMode : 4;
    return kOutputExtensions[static_cast<std::size_t>(format - 1)];
}

std::string GetOutputFormatName(int format) {
    return TableText(kOutputFormatNames, format - 1);
}

bool IsValidNamePart(const std::string& text) {
    // The file-name rule on the text between two ordinary characters: only its characters count, so "."
    // or ".." may stand in front of a title.
    return text.empty() || IsValidFileName("x" + text + "x");
}

std::string FormatForbiddenCharsMessage() {
    // The translated text is itself the format, so each translation must keep the placeholder that
    // receives the characters.
    return FormatString(Tr("Batch.Naming.Forbidden"), GetInvalidFileNameChars());
}

// Works from its arguments alone, reading neither clock nor file, so the same input gives the same
// name. With "/pics/IMG_0001.jpg", mode 2, renaming on, kind 1, separator 2, prefix "a-", counter
// 7 and 3 digits, the result is "a-IMG_0001_007.png".
std::string ComposeOutputFileName(const std::string& source, const NamingOptions& options, int counter,
                                  const NameDateTime& now, const NameFileDates& dates) {
    const std::string name = GetFileNamePart(source);
    const std::string title = GetFileTitlePart(name);
    const std::string extension =
        options.extensionMode == 0 ? GetFileExt(name) : GetOutputExtension(options.extensionMode);
    // A source without an extension keeps none (Linux keeps a trailing full stop in a name).
    const std::string dotted = extension.empty() ? std::string() : FormatString(".%s", extension);
    std::string result;
    // The counter plays no part here, so a.jpg and a.bmp saved as png both give a.png; telling
    // such outputs apart is left to the caller.
    if (!options.rename) {
        result = FormatString("%s%s", title, dotted);
    } else {
        // Checked before anything is composed; the empty name is the failure signal callers must
        // test for.
        if (!IsValidNamePart(options.prefix) || !IsValidNamePart(options.suffix))
            return {};
        const int kind = NormalKind(options.kind);
        NameDateTime when = now;
        if (kKindParts[static_cast<std::size_t>(kind)].date) {
            // Recorded date first, then creation, then the current time already in `when`. Source
            // 1 ignores a recorded date even if the caller supplies one.
            if (options.dateSource == 2 && dates.recorded)
                when = *dates.recorded;
            else if ((options.dateSource == 1 || options.dateSource == 2) && dates.created)
                when = *dates.created;
        }
        const std::string dateJoin = JoinerOf(options.dateStyle);
        const std::string timeJoin = JoinerOf(options.timeStyle);
        const std::string date =
            FormatString("%04d%s%02d%s%02d", when.year, dateJoin, when.month, dateJoin, when.day);
        const std::string time =
            FormatString("%02d%s%02d%s%02d", when.hour, timeJoin, when.minute, timeJoin, when.second);
        // The width is a minimum: counter 7 with 3 digits gives 007, while 1234 stays whole.
        // Clamping also keeps out a negative width, which the format would take as a request to
        // pad on the right.
        const std::string number = FormatString("%0*d", std::clamp(options.digits, 0, 10), counter);
        std::string body;
        for (const char* part = kKindLayouts[static_cast<std::size_t>(kind)]; *part; ++part) {
            // Added only once something has been written, so the name does not start with a
            // separator even when an empty title comes first.
            if (!body.empty())
                body += SeparatorOf(options.separator);
            switch (*part) {
                case 'T':
                    body += title;
                    break;
                case 'C':
                    body += number;
                    break;
                case 'D':
                    body += date;
                    break;
                default:
                    body += time;
                    break;
            }
        }
        // Prefix and suffix are attached without a separator; any joiner wanted there must be part
        // of the typed text.
        result = FormatString("%s%s%s%s", options.prefix, body, options.suffix, dotted);
    }
    // Whatever the source held, the result names one file inside the output folder.
    return IsValidFileName(result) ? result : std::string();
}

std::string BuildOutputFileName(const std::string& source, const NamingOptions& options, int counter) {
    NameFileDates dates;
    // Files are examined only when the kind shows a date, so plain or counter-only names cost no
    // metadata read. The clock, however, is read at every call, so the names of one long batch can
    // carry different times.
    if (options.rename && GetNamingKindParts(options.kind).date)
        dates = ReadNameFileDates(source, options.dateSource);
    return ComposeOutputFileName(source, options, counter, currentSource->Now(), dates);
}

// Only packs its arguments into NamingOptions. Several neighbouring parameters are ints, so
// swapping two of them at a call still compiles and yields a wrong name.
std::string BuildOutputFileName(const std::string& source, int extensionMode, bool rename, int kind,
                                int dateSource, int separator, int dateStyle, int timeStyle,
                                const std::string& prefix, const std::string& suffix, int counter,
                                int digits) {
    NamingOptions options;
    options.extensionMode = extensionMode;
    options.rename = rename;
    options.kind = kind;
    options.dateSource = dateSource;
    options.separator = separator;
    options.dateStyle = dateStyle;
    options.timeStyle = timeStyle;
    options.prefix = prefix;
    options.suffix = suffix;
    options.digits = digits;
    return BuildOutputFileName(source, options, counter);
}

int GetNamingKindCount() {
    return static_cast<int>(kKindKeys.size());
}

// Unlike the name builder, this does not turn an unknown kind into kind 0; it returns an empty
// text.
std::string GetNamingKindText(int index) {
    if (index < 0 || index >= GetNamingKindCount())
        return {};
    return Tr(kKindKeys[static_cast<std::size_t>(index)]);
}

int GetNameSeparatorCount() {
    return static_cast<int>(kSeparatorChars.size());
}

std::string GetNameSeparatorText(int index) {
    if (index == 0)
        return Tr("Batch.Naming.Space");
    return TableText(kFixedSeparatorTexts, index - 1);
}

// One count serves both the date and the time list, so the two sample tables must keep the same
// length. Row 5 shows the form without joiners, matching JoinerOf.
int GetDateTimeStyleCount() {
    return static_cast<int>(kDateStyleSamples.size());
}

std::string GetDateStyleText(int index) {
    return TableText(kDateStyleSamples, index);
}

std::string GetTimeStyleText(int index) {
    return TableText(kTimeStyleSamples, index);
}
