// The object records' codecs.
#include "imageview/ObjectRecords.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <system_error>
#include <vector>

#include "services/CsvLine.h"

namespace {

// Converts the object records between their structs and single text lines. Each Parse function
// splits its line, checks the number of fields and only then writes the caller's record, so a
// refused line changes nothing. Each Build function writes the fields in the order in which its
// Parse partner indexes them, so a change of order must be made in both. Single fields go through
// RecordInt and RecordFloat, which report no errors but fall back to 0 or a limit.
std::string Bool(bool value) {
    return value ? "1" : "0";
}
std::string Int(long long value) {
    return std::to_string(value);
}
std::string Float(float value) {
    return RecordFloatText(value);
}
// Written as one decimal number: white, 0xFFFFFF, becomes 16777215.
std::string Colour(COLORREF value) {
    return std::to_string(value);
}
// The number passes through RecordInt and shares its limits: text without digits gives colour 0,
// and values above INT_MAX stop there.
COLORREF ReadColour(const std::string& field) {
    return COLORREF(RecordInt(field));
}
bool ReadBool(const std::string& field) {
    return RecordInt(field) != 0;
}

// The fields of a comma-separated record when it holds at least `count`; false otherwise.
bool SplitRecord(const std::string& line, int count, std::vector<std::string>& fields) {
    return SplitCsvLine(line, fields) && int(fields.size()) >= count;
}

std::vector<std::string> SplitBlanks(const std::string& line) {
    std::vector<std::string> tokens;
    std::istringstream in(line);
    std::string token;
    // Extraction skips any run of white space, so double, leading or trailing blanks give no empty
    // tokens, and a blank line gives none at all.
    while (in >> token) {
        tokens.push_back(token);
    }
    return tokens;
}

}  // namespace

int RecordInt(const std::string& field) {
    const char* p = field.c_str();
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(p, &end, 10);
    // strtoll leaves `end` at the start when it finds no number, so "" and "abc" give 0. Trailing
    // text is ignored: "12px" gives 12.
    if (end == p) {
        return 0;
    }
    // The value is read as long long so that it can be compared before narrowing: 9999999999
    // becomes INT_MAX instead of wrapping. Numbers too long even for long long are already held at
    // that type's limits by strtoll and end here too.
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return int(value);
}

float RecordFloat(const std::string& field) {
    size_t i = 0;
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over by hand.
    // It is used because it ignores the locale, so '.' is the decimal point everywhere. The cast
    // matters because isspace is undefined for negative char values.
    while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i]))) {
        ++i;
    }
    if (i < field.size() && field[i] == '+') {
        ++i;
    }
    const char* begin = field.data() + i;
    const char* end = field.data() + field.size();
    // Only a number in decimal form: no "inf", "nan" or hex.
    const char* digits = begin + (begin < end && *begin == '-' ? 1 : 0);
    // `digits` looks past a minus sign while `begin` stays on it, so the sign is still parsed.
    // "-.5" passes; "-inf" stops at the 'i' and gives 0.
    if (digits >= end || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.')) {
        return 0.0f;
    }
    float value = 0.0f;
    const std::from_chars_result result = std::from_chars(begin, end, value, std::chars_format::general);
    // On this error from_chars leaves `value` unset and does not say which limit was passed, so
    // the text is read again as a double. "1e40" is then large and gives FLT_MAX, while "1e-50" is
    // below 1 and gives 0.
    if (result.ec == std::errc::result_out_of_range) {
        // Too large saturates; too small for a float is 0.
        double wide = 0.0;
        std::from_chars(begin, end, wide, std::chars_format::general);
        if (std::fabs(wide) < 1.0) {
            return 0.0f;
        }
        return *begin == '-' ? -FLT_MAX : FLT_MAX;
    }
    // Text after the number is ignored, so "2.5x" gives 2.5. A lone "." passes the check above but
    // is no number, and gives 0.
    return result.ec == std::errc() && std::isfinite(value) ? value : 0.0f;
}

std::string RecordFloatText(float value) {
    char text[48];
    // Six significant digits fit easily in the buffer, and the string is built from the returned
    // end because to_chars adds no terminator. 0.1f gives "0.1"; 1234567 gives "1.23457e+06",
    // which reads back as 1234570, so longer numbers are rounded by a round trip.
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof text, double(value), std::chars_format::general, 6);
    return std::string(text, result.ptr);
}

void TextBoxPresetSize(int preset, int width, int height, int& boxWidth, int& boxHeight) {
    // Both sides are cleared first, so an index outside the table returns 0 x 0 and not the
    // caller's old values.
    boxWidth = boxHeight = 0;
    if (preset < 0 || preset >= kTextBoxPresetCount) {
        return;
    }
    const TextBoxPreset& p = kTextBoxPresets[preset];
    // Halves round away from zero: preset 3 on a 1001 x 600 reference gives 501 for the width and
    // 0 for the height. A negative reference side counts as 0.
    boxWidth = int(std::lround(std::max(0, width) * p.widthShare));
    boxHeight = int(std::lround(std::max(0, height) * p.heightShare));
}

int CountRecordFields(const std::string& line) {
    std::vector<std::string> fields;
    // Keeps a malformed line, -1, apart from any real count.
    return SplitCsvLine(line, fields) ? int(fields.size()) : -1;
}

bool ParseTextRecord(const std::string& line, TextRecord& out) {
    std::vector<std::string> f;
    if (!SplitRecord(line, kTextRecordFields, f)) {
        return false;
    }
    // The numbers are stored as read, without range checks, so code that uses a size, style or
    // opacity has to limit it itself.
    TextRecord r;
    r.text = f[0];
    r.face = f[1];
    r.size = RecordInt(f[2]);
    r.alignment = RecordInt(f[3]);
    r.style = RecordInt(f[4]);
    r.color = COLORREF(RecordInt(f[5]));
    r.option1 = RecordInt(f[6]) != 0;
    r.option2 = RecordInt(f[7]) != 0;
    r.opacity = RecordInt(f[8]);
    r.keptFlag = RecordInt(f[9]) != 0;
    // The preset, width and height that follow are read even when this flag is off, so users of
    // the record must test it before trusting the box.
    r.sizeInRecord = RecordInt(f[10]) != 0;
    r.preset = RecordInt(f[11]);
    r.width = RecordInt(f[12]);
    r.height = RecordInt(f[13]);
    r.outlineOn = RecordInt(f[14]) != 0;
    r.outlineWidth = RecordInt(f[15]);
    r.outlineColor = COLORREF(RecordInt(f[16]));
    r.outlineStyle = RecordInt(f[17]);
    r.shadowOn = RecordInt(f[18]) != 0;
    r.shadowColor = COLORREF(RecordInt(f[19]));
    r.shadowDx = RecordInt(f[20]);
    r.shadowDy = RecordInt(f[21]);
    r.shadowOpacity = RecordInt(f[22]);
    r.shadowSoftness = RecordInt(f[23]);
    r.keptNumber = RecordFloat(f[24]);
    out = r;
    return true;
}

std::string BuildTextRecord(const TextRecord& r) {
    // Without a held box its three fields are written as 0 but not left out, because the later
    // fields are found by position. A record with width 300 and the flag off thus comes back with
    // width 0.
    const bool held = r.sizeInRecord;
    return JoinCsvLine({r.text,
                        r.face,
                        Int(r.size),
                        Int(r.alignment),
                        Int(r.style),
                        Int(r.color),
                        Bool(r.option1),
                        Bool(r.option2),
                        Int(r.opacity),
                        Bool(r.keptFlag),
                        Bool(held),
                        Int(held ? r.preset : 0),
                        Int(held ? r.width : 0),
                        Int(held ? r.height : 0),
                        Bool(r.outlineOn),
                        Int(r.outlineWidth),
                        Int(r.outlineColor),
                        Int(r.outlineStyle),
                        Bool(r.shadowOn),
                        Int(r.shadowColor),
                        Int(r.shadowDx),
                        Int(r.shadowDy),
                        Int(r.shadowOpacity),
                        Int(r.shadowSoftness),
                        Float(r.keptNumber)});
}

bool ParseShapeRecord(const std::string& line, ShapeRecord& out) {
    std::vector<std::string> v = SplitBlanks(line);
    // Blank-separated values cannot show a gap: a missing one would shift all that follow. The
    // count must therefore match exactly, and 17 or 19 values are refused.
    if (int(v.size()) != kShapeRecordValues) {
        return false;
    }
    ShapeRecord r;
    r.cornerCount = RecordInt(v[0]);
    r.filled = RecordInt(v[1]) != 0;
    r.fillPattern = RecordInt(v[2]);
    // Values 3 to 5 are carried through so that a rebuilt line still holds them.
    for (int i = 0; i < 3; ++i) {
        r.kept[i] = RecordInt(v[3 + i]);
    }
    r.keptNumber = RecordFloat(v[6]);
    r.shapeType = RecordInt(v[7]);
    r.color = COLORREF(RecordInt(v[8]));
    r.opacityOn = RecordInt(v[9]) != 0;
    r.opacity = RecordInt(v[10]);
    r.lineWidth = RecordInt(v[11]);
    r.linePattern = RecordInt(v[12]);
    r.secondColorOn = RecordInt(v[13]) != 0;
    r.secondColor = COLORREF(RecordInt(v[14]));
    r.lineOff = RecordInt(v[15]) != 0;
    r.corner = RecordInt(v[16]);
    r.keptLast = RecordInt(v[17]);
    out = r;
    return true;
}

std::string BuildShapeRecord(const ShapeRecord& r) {
    // One space between values; the colours are written as the int the record reads them back into.
    const long long values[] = {r.cornerCount, int(r.filled), r.fillPattern, r.kept[0], r.kept[1], r.kept[2]};
    std::string text;
    // The record is written in two runs because a float stands between the integers. Six values
    // come first, each followed by a space, so the float can be appended directly.
    for (long long value : values) {
        text += Int(value) + " ";
    }
    text += Float(r.keptNumber);
    const long long rest[] = {
        r.shapeType,          int(r.color),       int(r.opacityOn), r.opacity, r.lineWidth, r.linePattern,
        int(r.secondColorOn), int(r.secondColor), int(r.lineOff),   r.corner,  r.keptLast};
    // These 11 values put the space in front, so the line ends without one. With the six before
    // and the float that makes 18, the count ParseShapeRecord demands.
    for (long long value : rest) {
        text += " " + Int(value);
    }
    return text;
}

bool ParseRichTextRecord(const std::string& line, RichTextRecord& out) {
    std::vector<std::string> f;
    if (!SplitRecord(line, kRichTextRecordFields, f)) {
        return false;
    }
    // The braces fill the members in declaration order, so reordering RichTextRecord would change
    // which field goes where.
    out = RichTextRecord{f[0], RecordInt(f[1]), RecordFloat(f[2])};
    return true;
}

std::string BuildRichTextRecord(const RichTextRecord& r) {
    return JoinCsvLine({r.richText, Int(r.keptValue), Float(r.keptNumber)});
}

bool ParseShapeTextRecord(const std::string& line, ShapeTextRecord& out) {
    std::vector<std::string> f;
    if (!SplitRecord(line, kShapeTextRecordFields, f)) {
        return false;
    }
    ShapeTextRecord r;
    // The shape's own five fields come first, so the text is field 5 here, not field 0 as in a
    // text record.
    r.shape = RecordInt(f[0]);
    r.anchor = RecordInt(f[1]);
    r.shapeColorOn = ReadBool(f[2]);
    r.shapeColor = ReadColour(f[3]);
    r.shapeOpacity = RecordInt(f[4]);
    r.text = f[5];
    r.face = f[6];
    r.size = RecordInt(f[7]);
    r.alignment = RecordInt(f[8]);
    r.style = RecordInt(f[9]);
    r.color = ReadColour(f[10]);
    r.option1 = ReadBool(f[11]);
    r.option2 = ReadBool(f[12]);
    r.opacity = RecordInt(f[13]);
    r.keptNumber = RecordFloat(f[14]);
    out = r;
    return true;
}

std::string BuildShapeTextRecord(const ShapeTextRecord& r) {
    // Position alone gives a field its meaning: the first colour written is the shape's, field 3,
    // and the second the text's, field 10.
    return JoinCsvLine({Int(r.shape), Int(r.anchor), Bool(r.shapeColorOn), Colour(r.shapeColor),
                        Int(r.shapeOpacity), r.text, r.face, Int(r.size), Int(r.alignment), Int(r.style),
                        Colour(r.color), Bool(r.option1), Bool(r.option2), Int(r.opacity),
                        Float(r.keptNumber)});
}

bool ParseSymbolRecord(const std::string& line, SymbolRecord& out) {
    std::vector<std::string> f;
    if (!SplitRecord(line, kSymbolRecordFields, f)) {
        return false;
    }
    SymbolRecord r;
    // The code point is a decimal number in the line: the default 0x2665 is stored as 9829.
    r.code = RecordInt(f[0]);
    r.face = f[1];
    r.color = ReadColour(f[2]);
    r.opacity = RecordInt(f[3]);
    r.outlineOn = ReadBool(f[4]);
    r.outlineWidth = RecordInt(f[5]);
    r.outlineColor = ReadColour(f[6]);
    r.outlineStyle = RecordInt(f[7]);
    r.keptNumber = RecordFloat(f[8]);
    out = r;
    return true;
}

std::string BuildSymbolRecord(const SymbolRecord& r) {
    // The nine values must stay in the order read above, with the face second.
    return JoinCsvLine({Int(r.code), r.face, Colour(r.color), Int(r.opacity), Bool(r.outlineOn),
                        Int(r.outlineWidth), Colour(r.outlineColor), Int(r.outlineStyle),
                        Float(r.keptNumber)});
}

bool ParsePictureRecord(const std::string& line, PictureRecord& out) {
    // Plain numbers, split at every comma so that an empty field keeps its place.
    std::vector<std::string> f(1);
    // `f` starts with one empty field, so back() is valid from the first character. "5,,7" gives
    // three fields with the middle one empty, which reads as 0; an empty line gives one field and
    // is refused below.
    for (char c : line) {
        if (c == ',')
            f.emplace_back();
        else
            f.back().push_back(c);
    }
    const int count = int(f.size());
    if (count != kPictureRecordFields && count != kPictureRecordShortFields)
        return false;
    PictureRecord r;
    r.left = RecordInt(f[0]);
    r.top = RecordInt(f[1]);
    r.right = RecordInt(f[2]);
    r.bottom = RecordInt(f[3]);
    r.width = RecordInt(f[4]);
    r.height = RecordInt(f[5]);
    r.number = RecordFloat(f[6]);
    r.level = RecordInt(f[7]);
    // The short form has no flag B: everything after the level moves up by one.
    const int k = count == kPictureRecordFields ? 9 : 8;
    // The count is tested first because field 8 of the short form is flag A and must not be taken
    // for flag B.
    r.flagB = count == kPictureRecordFields && RecordInt(f[8]) != 0;
    // From here `k` shifts the indexes: the long form reads fields 9 to 13 and the short form 8 to
    // 12, so k + 4 is the last field in both.
    r.flagA = RecordInt(f[k]) != 0;
    r.presetPlacement = RecordInt(f[k + 1]) != 0;
    r.presetIndex = RecordInt(f[k + 2]);
    r.presetValue1 = RecordInt(f[k + 3]);
    r.presetValue2 = RecordInt(f[k + 4]);
    out = r;
    return true;
}

std::string BuildPictureRecord(const PictureRecord& r) {
    const bool p = r.presetPlacement;
    std::string line;
    // Each of the six numbers brings its own trailing comma, so the float follows directly.
    for (int value : {r.left, r.top, r.right, r.bottom, r.width, r.height})
        line += Int(value) + ",";
    line += Float(r.number) + "," + Int(r.level) + "," + Bool(r.flagB) + "," + Bool(r.flagA) + "," + Bool(p);
    // These three bring a leading comma instead, so the line does not end in one, which the reader
    // would count as an extra empty field.
    for (int value : {r.presetIndex, r.presetValue1, r.presetValue2})
        line += "," + Int(p ? value : 0);
    return line;
}
