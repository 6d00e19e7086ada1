// Key/value list files: the format of the settings file, presets, processing records, page templates and projects.
//
// The file is UTF-8 text, one entry per line:   key=value
//   - Lines are ended by LF (a CR before it is ignored); a UTF-8 byte order mark at the start is skipped.
//   - Blank lines and lines whose first character other than a blank is '#' are comments; they are skipped.
//   - Raw spaces and tabs around a key or a value are not part of it (the writer never leaves any: hence \s).
//   - The key ends at the first '=' that is not escaped. Keys and values are written with these escapes, so that
//     any text survives a write and a read:  \\ backslash   \n line feed   \r carriage return   \t tab
//     \= equals sign (keys only need it)   \s a space (written for leading and trailing spaces)   \# a '#' that
//     starts a key.  A line with any other escape, or with no '=', is damaged and is skipped.
//   - Numbers are written and read the same under any locale: integers in decimal, reals in the shortest form that
//     reads back to the same double, flags as 1 or 0 (true and false are read too), colours as r,g,b, points as
//     x,y, rectangles as left,top,right,bottom, choices by their name.
//   - Entries keep file order, duplicate keys included; getters take the first entry of a key.
//   - A value that does not parse as its type counts as missing: the getter returns false and leaves the target.
// Writing goes through a temporary file that is renamed over the target, so a crash never leaves a torn file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/system/PlatformTypes.h"

struct KeyValueLists {
    std::vector<std::string> keys;
    std::vector<std::string> values;
};

// Replaces the lists with at most maxEntries sound entries (the rest of the file is ignored); false, with the
// lists untouched, when the file cannot be read.
bool ReadKeyValueFile(const std::string& path, std::vector<std::string>* keys, std::vector<std::string>* values,
                      int maxEntries);
bool ReadKeyValueFileA(const std::string& path, std::vector<std::string>* keys, std::vector<std::string>* values,
                       int maxEntries);
bool ReadKeyValueFileW(const std::u16string& path, std::vector<std::string>* keys,
                       std::vector<std::string>* values, int maxEntries);
bool WriteKeyValueFile(const std::string& path, const std::vector<std::string>& keys,
                       const std::vector<std::string>& values);
bool WriteKeyValueFileW(const std::u16string& path, const std::vector<std::string>& keys,
                        const std::vector<std::string>& values);

// A read that tells how it went, for files that must not be lost unnoticed (the settings file).
struct KeyValueReadRequest {
    int maxEntries = 0;
    // Files above this are refused unread.
    std::int64_t maxBytes = std::int64_t{64} << 20;
    // When set, entries whose key it refuses are skipped and do not count towards maxEntries.
    std::function<bool(const std::string& key)> accept;
};
struct KeyValueReadResult {
    bool truncated = false;  // more than maxEntries entries were kept: the rest of the file was not read
    int damagedLines = 0;    // lines that are neither entries, comments nor blank
    // The whole file was read and every line was sound.
    bool IsWhole() const { return !truncated && damagedLines == 0; }
};
// False, with the lists untouched and the reason in platform::LastFileError(), when the file cannot be read.
bool ReadKeyValueFile(const std::string& path, const KeyValueReadRequest& request,
                      std::vector<std::string>* keys, std::vector<std::string>* values,
                      KeyValueReadResult* result);

// The file's text for given lists, and the lists of a text (used by the file functions and by tests).
std::string FormatKeyValueText(const std::vector<std::string>& keys, const std::vector<std::string>& values);
void ParseKeyValueText(const std::string& text, std::vector<std::string>* keys, std::vector<std::string>* values,
                       int maxEntries);
void ParseKeyValueText(const std::string& text, const KeyValueReadRequest& request,
                       std::vector<std::string>* keys, std::vector<std::string>* values,
                       KeyValueReadResult* result);

using KvKeys = std::vector<std::string>;
using KvValues = std::vector<std::string>;

bool KvGetString(const KvKeys& keys, const KvValues& values, const std::string& key, std::string* out);
bool KvGetInt(const KvKeys& keys, const KvValues& values, const std::string& key, int* out);
bool KvGetBool(const KvKeys& keys, const KvValues& values, const std::string& key, bool* out);
bool KvGetFloat(const KvKeys& keys, const KvValues& values, const std::string& key, float* out);
bool KvGetDouble(const KvKeys& keys, const KvValues& values, const std::string& key, double* out);
bool KvGetColor(const KvKeys& keys, const KvValues& values, const std::string& key, COLORREF* out);
bool KvGetPoint(const KvKeys& keys, const KvValues& values, const std::string& key, int* x, int* y);
bool KvGetRectangle(const KvKeys& keys, const KvValues& values, const std::string& key, RECT* out);
// The stored name becomes its index in names[0..count-1]; a decimal index inside the table is accepted too.
bool KvGetEnum(const KvKeys& keys, const KvValues& values, const std::string& key, int* out,
               const char* const* names, int count);

void KvPutString(KvKeys* keys, KvValues* values, const std::string& key, const std::string& value);
void KvPutInt(KvKeys* keys, KvValues* values, const std::string& key, int value);
void KvPutBool(KvKeys* keys, KvValues* values, const std::string& key, bool value);
void KvPutDouble(KvKeys* keys, KvValues* values, const std::string& key, double value);
void KvPutColor(KvKeys* keys, KvValues* values, const std::string& key, COLORREF value);
void KvPutPoint(KvKeys* keys, KvValues* values, const std::string& key, int x, int y);
void KvPutRectangle(KvKeys* keys, KvValues* values, const std::string& key, const RECT& value);
// Writes the name at the index; an index outside the table is written as its decimal text, never read past it.
void KvPutEnum(KvKeys* keys, KvValues* values, const std::string& key, int index, const char* const* names,
               int count);
