// Key/value list files: escaping, parsing, atomic writing and the typed getters and putters.
#include "services/KeyValueFile.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "platform/system/FileSystem.h"
#include "platform/system/Unicode.h"

namespace {

// The three bytes that encode U+FEFF in UTF-8. The formatter and the parser share this constant so
// that what one adds, the other strips.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Appends to `out` without clearing it, so the formatter can build the whole file in one string.
// The escaping keeps an entry on one line with its first unescaped '=' as the separator. For
// example, " a=b" becomes "\sa\=b" as a key and "\sa=b" as a value.
void AppendEscaped(std::string* out, const std::string& text, bool isKey) {
    // `first` and `end` enclose the text without its outer spaces. For a text of spaces only,
    // `first` reaches the size, so each space counts as leading and two spaces become "\s\s".
    std::size_t first = 0;
    while (first < text.size() && text[first] == ' ')
        ++first;
    std::size_t end = text.size();
    while (end > first && text[end - 1] == ' ')
        --end;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '\\':
                out->append("\\\\");
                break;
            case '\n':
                out->append("\\n");
                break;
            case '\r':
                out->append("\\r");
                break;
            case '\t':
                out->append("\\t");
                break;
            case ' ':
                // Inner spaces stay raw to keep the file readable; only the outer ones would be
                // trimmed on reading.
                out->append(i < first || i >= end ? "\\s" : " ");
                break;
            case '=':
                // A raw '=' in a key would end the key too early. In a value it is harmless,
                // because the parser has already split the line at an earlier one.
                out->append(isKey ? "\\=" : "=");
                break;
            case '#':
                // Only a '#' that opens the line would turn the entry into a comment. After a
                // leading space no escape is needed: " #a" is written as "\s#a", which starts with
                // a backslash.
                out->append(isKey && i == 0 ? "\\#" : "#");
                break;
            default:
                // Multi-byte UTF-8 characters pass through byte by byte; none of their bytes can
                // equal the ASCII characters handled above.
                out->push_back(c);
        }
    }
}

// Decodes one escaped key or value; false for an unknown escape or a backslash at the end. Raw blanks at
// either end are not part of the text (written files never have them: spaces there are written as \s, tabs as
// \t).
bool Unescape(std::string_view raw, std::string* out) {
    out->clear();
    std::size_t i = 0;
    while (i < raw.size() && IsBlank(raw[i]))
        ++i;
    std::size_t protectedLength = 0;  // trailing trimming stops at the last escaped character
    for (; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '\\') {
            // Steps onto the character after the backslash; the loop's own increment then moves
            // past it. Without the end check, the switch would read beyond the view.
            if (++i == raw.size())
                return false;
            switch (raw[i]) {
                case '\\':
                    c = '\\';
                    break;
                case 'n':
                    c = '\n';
                    break;
                case 'r':
                    c = '\r';
                    break;
                case 't':
                    c = '\t';
                    break;
                case '=':
                    c = '=';
                    break;
                case 's':
                    c = ' ';
                    break;
                case '#':
                    c = '#';
                    break;
                default:
                    // `out` holds a half-decoded text at this point, so callers must not use it
                    // after a false return.
                    return false;
            }
            out->push_back(c);
            // Keeps an escaped blank at the end from being trimmed below. For `a\s` followed by a
            // raw space, the decoded text is "a" and two spaces, the protected length is 2, and
            // only the raw space is removed.
            protectedLength = out->size();
        } else {
            out->push_back(c);
        }
    }
    while (out->size() > protectedLength && IsBlank(out->back()))
        out->pop_back();
    return true;
}

// Damaged is kept apart from Comment because the parser skips both but counts only the damaged
// lines.
enum class LineKind { Entry, Comment, Damaged };

// One line without its line end; blank lines count as comments.
LineKind ParseLine(std::string_view line, std::string* key, std::string* value) {
    std::size_t start = 0;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    if (start == line.size() || line[start] == '#')
        return LineKind::Comment;
    // Looks for the separator in the raw text, before any decoding, so that an escaped '=' can
    // still be told from a real one. In `a\=b=c` the scan jumps over the first '=' and splits the
    // line into `a\=b` and `c`.
    std::size_t equals = start;
    while (equals < line.size() && line[equals] != '=') {
        if (line[equals] == '\\')
            ++equals;
        ++equals;
    }
    // The test is >= because a backslash as the last character pushes `equals` to one past the
    // size.
    if (equals >= line.size())
        return LineKind::Damaged;
    // An empty key is sound: "=x" gives an entry with the key "". When either half fails, `key`
    // and `value` may hold partial or earlier text, which the caller ignores for a damaged line.
    const bool sound =
        Unescape(line.substr(start, equals - start), key) && Unescape(line.substr(equals + 1), value);
    return sound ? LineKind::Entry : LineKind::Damaged;
}

// Linear search from the front, which is what makes the first of duplicate keys win. Surplus keys
// or values of unequal lists are not looked at. The pointer refers into `values` and is valid only
// while that list is unchanged; null means that the key is missing.
const std::string* FindValue(const KvKeys& keys, const KvValues& values, const std::string& key) {
    const std::size_t count = std::min(keys.size(), values.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (keys[i] == key)
            return &values[i];
    }
    return nullptr;
}

// Accepts a text only when the number fills it completely: "12px", " 5" and "+5" are refused, and
// so is a number that does not fit the type. `out` is written only on success, on which the
// getters rely to leave their target alone.
template <typename T>
bool ParseNumber(std::string_view text, T* out) {
    if (text.empty())
        return false;
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end)
        return false;
    // from_chars also accepts spellings such as "inf" and "nan", which must not reach the callers.
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value))
            return false;
    }
    *out = value;
    return true;
}

// Exactly `count` comma-separated 32-bit integers; blanks around each are allowed.
bool ParseIntList(std::string_view text, std::int32_t* out, int count) {
    // May fill part of `out` before it fails, so callers pass a local array and copy from it only
    // after success.
    for (int i = 0; i < count; ++i) {
        const std::size_t comma = text.find(',');
        const bool last = i == count - 1;
        // A comma must follow each field but the last. With a count of 3, "1,2" fails at the
        // second field for want of a comma, and "1,2,3,4" fails at the third because one is left
        // over.
        if (last != (comma == std::string_view::npos))
            return false;
        std::string_view field = text.substr(0, comma);
        while (!field.empty() && IsBlank(field.front()))
            field.remove_prefix(1);
        while (!field.empty() && IsBlank(field.back()))
            field.remove_suffix(1);
        if (!ParseNumber(field, &out[i]))
            return false;
        if (!last)
            text.remove_prefix(comma + 1);
    }
    return true;
}

// to_chars does not depend on the locale and, without a precision, gives the shortest text that
// reads back to the same real. 64 bytes are ample for the int and double values passed here. No
// terminating zero is written, hence the string is built from the end pointer.
template <typename T>
std::string NumberText(T value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// An empty `text` marks the first number, which works because NumberText never returns an empty
// string. {255, 0, 10} gives "255,0,10".
std::string IntListText(std::initializer_list<std::int32_t> numbers) {
    std::string text;
    for (const std::int32_t n : numbers) {
        if (!text.empty())
            text.push_back(',');
        text += NumberText(n);
    }
    return text;
}

// The one place where the putters add an entry, so both lists grow together and stay parallel. It
// does not look for an existing key: putting a key twice leaves both entries, and the getters go
// on seeing the first.
void Append(KvKeys* keys, KvValues* values, const std::string& key, std::string value) {
    if (!keys || !values)
        return;
    keys->push_back(key);
    values->push_back(std::move(value));
}

}  // namespace

// Pairs the lists by index and drops the surplus of the longer one. Each entry ends with a line
// feed, the last included; empty lists give an empty text.
std::string FormatKeyValueText(const std::vector<std::string>& keys, const std::vector<std::string>& values) {
    std::string text;
    const std::size_t count = std::min(keys.size(), values.size());
    // The reader skips one byte order mark, so a first key that starts with one needs another in front of it.
    if (count > 0 && keys[0].starts_with(kByteOrderMark))
        text.append(kByteOrderMark);
    for (std::size_t i = 0; i < count; ++i) {
        AppendEscaped(&text, keys[i], true);
        text.push_back('=');
        AppendEscaped(&text, values[i], false);
        text.push_back('\n');
    }
    return text;
}

void ParseKeyValueText(const std::string& text, std::vector<std::string>* keys,
                       std::vector<std::string>* values, int maxEntries) {
    KeyValueReadRequest request;
    request.maxEntries = maxEntries;
    // The full overload does nothing without a result object, so one is supplied here and its
    // damage and truncation counts are dropped.
    KeyValueReadResult ignored;
    ParseKeyValueText(text, request, keys, values, &ignored);
}

void ParseKeyValueText(const std::string& text, const KeyValueReadRequest& request,
                       std::vector<std::string>* keys, std::vector<std::string>* values,
                       KeyValueReadResult* result) {
    if (!keys || !values || !result)
        return;
    keys->clear();
    values->clear();
    *result = {};
    // A view into `text`: the lines are cut from it without copying, and only decoded keys and
    // values are stored.
    std::string_view rest(text);
    if (rest.starts_with(kByteOrderMark))
        rest.remove_prefix(kByteOrderMark.size());
    // Declared outside the loop so that their storage is reused; ParseLine overwrites both for
    // each entry.
    std::string key;
    std::string value;
    while (!rest.empty()) {
        const std::size_t lineFeed = rest.find('\n');
        std::string_view line = rest.substr(0, lineFeed);
        // A last line without a line feed takes all that remains, which also ends the loop.
        rest.remove_prefix(lineFeed == std::string_view::npos ? rest.size() : lineFeed + 1);
        // Only one carriage return is dropped. Those that belong to a text are stored as an
        // escape, so a raw one here is part of the line end.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        switch (ParseLine(line, &key, &value)) {
            case LineKind::Entry:
                break;
            case LineKind::Damaged:
                ++result->damagedLines;
                continue;
            case LineKind::Comment:
                continue;
        }
        if (request.accept && !request.accept(key))
            continue;
        // The limit is tested only when a further accepted entry turns up, so a file with exactly
        // maxEntries of them is not reported as truncated. With a limit of 2, the third entry sets
        // the flag and ends the parse; damaged lines after it are not counted.
        if (static_cast<int>(keys->size()) >= request.maxEntries) {
            result->truncated = true;
            return;
        }
        keys->push_back(key);
        values->push_back(value);
    }
}

bool ReadKeyValueFile(const std::string& path, const KeyValueReadRequest& request,
                      std::vector<std::string>* keys, std::vector<std::string>* values,
                      KeyValueReadResult* result) {
    if (!keys || !values || !result)
        return false;
    std::string bytes;
    // The bytes are read in full before the parser clears the lists, which is how a failed read
    // leaves them untouched.
    if (!platform::ReadWholeFile(path, &bytes, request.maxBytes))
        return false;
    ParseKeyValueText(bytes, request, keys, values, result);
    // True means only that the file was read. Callers that must not lose entries also have to
    // check the result's IsWhole().
    return true;
}

bool ReadKeyValueFile(const std::string& path, std::vector<std::string>* keys,
                      std::vector<std::string>* values, int maxEntries) {
    KeyValueReadRequest request;
    request.maxEntries = maxEntries;
    KeyValueReadResult ignored;
    return ReadKeyValueFile(path, request, keys, values, &ignored);
}

bool ReadKeyValueFileA(const std::string& path, std::vector<std::string>* keys,
                       std::vector<std::string>* values, int maxEntries) {
    return ReadKeyValueFile(path, keys, values, maxEntries);
}

bool ReadKeyValueFileW(const std::u16string& path, std::vector<std::string>* keys,
                       std::vector<std::string>* values, int maxEntries) {
    if (path.empty())
        return false;
    return ReadKeyValueFile(Utf16ToUtf8(path), keys, values, maxEntries);
}

bool WriteKeyValueFile(const std::string& path, const std::vector<std::string>& keys,
                       const std::vector<std::string>& values) {
    // FormatKeyValueText would silently drop the surplus entries, so unequal lists are refused
    // before the existing file is touched.
    if (keys.size() != values.size()) {
        platform::SetLastFileError("write: " + path + ": the key and value lists differ in length");
        return false;
    }
    return platform::WriteFileAtomically(path, FormatKeyValueText(keys, values));
}

bool WriteKeyValueFileW(const std::u16string& path, const std::vector<std::string>& keys,
                        const std::vector<std::string>& values) {
    if (path.empty()) {
        platform::SetLastFileError("write: (empty path)");
        return false;
    }
    return WriteKeyValueFile(Utf16ToUtf8(path), keys, values);
}

bool KvGetString(const KvKeys& keys, const KvValues& values, const std::string& key, std::string* out) {
    const std::string* value = FindValue(keys, values, key);
    if (!value || !out)
        return false;
    *out = *value;
    return true;
}

// A number too large for an int counts as missing; it is not clamped.
bool KvGetInt(const KvKeys& keys, const KvValues& values, const std::string& key, int* out) {
    const std::string* value = FindValue(keys, values, key);
    return value && out && ParseNumber(*value, out);
}

bool KvGetBool(const KvKeys& keys, const KvValues& values, const std::string& key, bool* out) {
    const std::string* value = FindValue(keys, values, key);
    if (!value || !out)
        return false;
    // The comparison is exact, so "True" or "yes" counts as missing.
    if (*value == "1" || *value == "true") {
        *out = true;
    } else if (*value == "0" || *value == "false") {
        *out = false;
    } else {
        return false;
    }
    return true;
}

bool KvGetDouble(const KvKeys& keys, const KvValues& values, const std::string& key, double* out) {
    const std::string* value = FindValue(keys, values, key);
    return value && out && ParseNumber(*value, out);
}

// Reads a double and narrows it, so a value with more digits than a float holds is rounded, while
// one beyond the float range, such as 1e39, is refused.
bool KvGetFloat(const KvKeys& keys, const KvValues& values, const std::string& key, float* out) {
    double wide = 0;
    if (!out || !KvGetDouble(keys, values, key, &wide))
        return false;
    // Doubles below FLT_MAX plus half a float step round to FLT_MAX; from there on they would become
    // infinite.
    constexpr double kLimit = static_cast<double>(FLT_MAX) + 0x1p103;
    // Values between FLT_MAX and the limit pass this test but are still outside the float range,
    // so the clamp below brings them to FLT_MAX before the cast. NaN cannot arrive here because
    // ParseNumber refuses it.
    if (std::fabs(wide) >= kLimit)
        return false;
    *out = static_cast<float>(std::clamp(wide, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
    return true;
}

bool KvGetColor(const KvKeys& keys, const KvValues& values, const std::string& key, COLORREF* out) {
    const std::string* value = FindValue(keys, values, key);
    std::int32_t rgb[3];
    if (!value || !out || !ParseIntList(*value, rgb, 3))
        return false;
    // Checked before packing, since a colour part has only eight bits: "300,0,0" is refused and
    // the target keeps its colour.
    for (const std::int32_t part : rgb) {
        if (part < 0 || part > 255)
            return false;
    }
    *out = RGB(rgb[0], rgb[1], rgb[2]);
    return true;
}

// Sets both coordinates or neither.
bool KvGetPoint(const KvKeys& keys, const KvValues& values, const std::string& key, int* x, int* y) {
    const std::string* value = FindValue(keys, values, key);
    std::int32_t xy[2];
    if (!value || !x || !y || !ParseIntList(*value, xy, 2))
        return false;
    *x = xy[0];
    *y = xy[1];
    return true;
}

// The sides are taken as stored; nothing checks that left is below right or top below bottom.
bool KvGetRectangle(const KvKeys& keys, const KvValues& values, const std::string& key, RECT* out) {
    const std::string* value = FindValue(keys, values, key);
    std::int32_t sides[4];
    if (!value || !out || !ParseIntList(*value, sides, 4))
        return false;
    *out = RECT{sides[0], sides[1], sides[2], sides[3]};
    return true;
}

// Names are tried before numbers, so a name made of digits wins over the index it spells. With the
// names "Fit" and "Fill", both "Fill" and "1" give 1, while "2" is refused. Null names in the
// table are skipped, and a null table leaves only the numeric form.
bool KvGetEnum(const KvKeys& keys, const KvValues& values, const std::string& key, int* out,
               const char* const* names, int count) {
    const std::string* value = FindValue(keys, values, key);
    if (!value || !out || count <= 0)
        return false;
    if (names) {
        for (int i = 0; i < count; ++i) {
            if (names[i] && *value == names[i]) {
                *out = i;
                return true;
            }
        }
    }
    int index = 0;
    if (!ParseNumber(*value, &index) || index < 0 || index >= count)
        return false;
    *out = index;
    return true;
}

void KvPutString(KvKeys* keys, KvValues* values, const std::string& key, const std::string& value) {
    Append(keys, values, key, value);
}

void KvPutInt(KvKeys* keys, KvValues* values, const std::string& key, int value) {
    Append(keys, values, key, NumberText(value));
}

void KvPutBool(KvKeys* keys, KvValues* values, const std::string& key, bool value) {
    Append(keys, values, key, value ? "1" : "0");
}

void KvPutDouble(KvKeys* keys, KvValues* values, const std::string& key, double value) {
    Append(keys, values, key, NumberText(value));
}

// Stores the three parts separately, so the file does not depend on how COLORREF packs them.
void KvPutColor(KvKeys* keys, KvValues* values, const std::string& key, COLORREF value) {
    Append(keys, values, key, IntListText({GetRValue(value), GetGValue(value), GetBValue(value)}));
}

void KvPutPoint(KvKeys* keys, KvValues* values, const std::string& key, int x, int y) {
    Append(keys, values, key, IntListText({x, y}));
}

void KvPutRectangle(KvKeys* keys, KvValues* values, const std::string& key, const RECT& value) {
    Append(keys, values, key, IntListText({value.left, value.top, value.right, value.bottom}));
}

// A null name inside the table is also written as its index, which KvGetEnum accepts back. An
// index outside the table is kept in the file as a number, but KvGetEnum with the same count
// treats it as missing.
void KvPutEnum(KvKeys* keys, KvValues* values, const std::string& key, int index, const char* const* names,
               int count) {
    if (names && index >= 0 && index < count && names[index]) {
        Append(keys, values, key, names[index]);
    } else {
        Append(keys, values, key, NumberText(index));
    }
}
