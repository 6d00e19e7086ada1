// The output names of the batch operations: a source title, a counter, a date and a time joined by a
// separator between a prefix and a suffix, with the extension of the chosen output format. Free functions
// without state; the dates come from the clock and the files through a replaceable source (for tests).
//
// Naming kinds (S the separator): 0 title, 1 title S counter, 2 title S date, 3 title S date S time,
// 4 counter, 5 counter S title, 6 counter S date, 7 counter S date S time, 8 date S title, 9 date S counter,
// 10 date S time S title, 11 date S time S counter, 12 date S time; any other kind is 0.
// User text (prefix, suffix, title) is only ever an argument of a format, and a composed name is always a
// single name inside its folder: prefix and suffix with '/' or control characters give no name at all.
#pragma once

#include <optional>
#include <string>

// A local calendar time: year, month 1..12, day 1..31, hour 0..23, minute and second 0..59.
struct NameDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend bool operator==(const NameDateTime&, const NameDateTime&) = default;
};

// Where the dates of names come from.
class INameDateSource {
public:
    virtual ~INameDateSource() = default;
    virtual NameDateTime Now() const = 0;
    // The file's creation time (its modification time where the file system keeps no creation time);
    // empty when the file cannot be examined.
    virtual std::optional<NameDateTime> FileCreated(const std::string& path) const = 0;
    // The date and time the picture file records for its taking; empty when it has none.
    virtual std::optional<NameDateTime> Recorded(const std::string& path) const = 0;
};
// The clock, the file system and the picture's metadata.
const INameDateSource& GetSystemNameDateSource();
// Replaces the source of every later name (null restores the system's); for tests, on the thread that
// builds the names. The source is not owned.
void SetNameDateSource(const INameDateSource* source);

// The naming options of BuildOutputFileName.
struct NamingOptions {
    int extensionMode = 0;  // 0 keeps the source's; 1 jpg, 2 png, 3 bmp, anything else gif
    bool rename = false;    // false: the source title with the chosen extension, nothing else applies
    int kind = 0;           // 0..12, see above
    int dateSource = 0;     // 0 now, 1 the file's creation, 2 the recorded date else the creation
    int separator = 1;      // 0 space, 1 '-', 2 '_', 3 '.', 4 ','; anything else '-'
    int dateStyle = 5;      // joiner inside the date: 0..4 as the separators, anything else none
    int timeStyle = 5;      // joiner inside the time, by the same rule
    std::string prefix;
    std::string suffix;
    int digits = 3;  // the counter's least number of digits (clamped to 0..10)
};

// The dates one file's names may use, read once so that a window can rebuild its names at each keystroke.
struct NameFileDates {
    std::optional<NameDateTime> created;
    std::optional<NameDateTime> recorded;
};
// Reads only what the date source needs (nothing for 0).
NameFileDates ReadNameFileDates(const std::string& path, int dateSource);

// Which controls of a naming dialog apply to a kind.
struct NamingKindParts {
    bool counter = false;
    bool date = false;
    bool time = false;
    bool separator = false;
};
NamingKindParts GetNamingKindParts(int kind);

// The new name (title and extension, no folder) of `source` (a bare name or a path), or empty when the prefix
// or suffix fails IsValidNamePart while renaming, or when the result would not be a file name. `counter` is
// written where the kind has one.
std::string BuildOutputFileName(const std::string& source, int extensionMode, bool rename, int kind,
                                int dateSource, int separator, int dateStyle, int timeStyle,
                                const std::string& prefix, const std::string& suffix, int counter,
                                int digits);
std::string BuildOutputFileName(const std::string& source, const NamingOptions& options, int counter);
// The same with the time and the file's dates given.
std::string ComposeOutputFileName(const std::string& source, const NamingOptions& options, int counter,
                                  const NameDateTime& now, const NameFileDates& dates);

// The extension (without its dot, lower case) of output format 1..4; mode 0 and others as for the names.
std::string GetOutputExtension(int extensionMode);
// The display name of output format 1..4 ("JPG", "PNG", "BMP", "GIF"); empty for others.
std::string GetOutputFormatName(int format);

// True when the text may stand in a file name (the empty text may).
bool IsValidNamePart(const std::string& text);
// The translated message naming the characters file names may not contain.
std::string FormatForbiddenCharsMessage();

// The option tables of the naming combo boxes; a text function gives "" for an index outside its table.
int GetNamingKindCount();
std::string GetNamingKindText(int index);
int GetNameSeparatorCount();
std::string GetNameSeparatorText(int index);
int GetDateTimeStyleCount();
std::string GetDateStyleText(int index);
std::string GetTimeStyleText(int index);
