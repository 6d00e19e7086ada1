// The property records of the view's objects: one text line per object. Text (kind 2, 25 fields), rich text
// (kind 3, 3 fields), shape text (kind 4, 15 fields) and symbol (kind 5, 9 fields) are comma-separated lines
// (services/CsvLine.h); shape (kind 8) is 18 values separated by white space; picture (kind 1) 14 plain
// comma-separated numbers. The batch editor keeps the same lines in its object slots, so the layouts never
// change.
//
// Reading: integers and colours by atoi rules (leading digits, 0 without any), booleans true when that
// integer is not 0, the last field of kinds 2 to 5 and the seventh value of kind 8 as a single-precision
// number; texts as they stand. Writing: decimal integers, booleans as 0 or 1, colours as the decimal
// COLORREF, the number in the %g form with a '.' whatever the locale. A line with too few fields (or a
// malformed one) is refused and leaves the caller's record as it was; fields beyond the kind's count are
// ignored.
#pragma once

#include <string>

#include "platform/system/PlatformTypes.h"

namespace ObjectKind {
inline constexpr int kPicture = 1;
inline constexpr int kText = 2;
inline constexpr int kRichText = 3;
inline constexpr int kShapeText = 4;
inline constexpr int kSymbol = 5;
inline constexpr int kShape = 8;
}  // namespace ObjectKind

// Kind 2. Colours are plain COLORREF values (0x00BBGGRR).
struct TextRecord {
    std::string text = "Text";  // line breaks are single line feeds
    std::string face = "DejaVu Sans";
    int size = 48;      // pixels of the picture
    int alignment = 0;  // 0 left, 1 centre, 2 right
    int style = 0;      // bits: 1 bold, 2 italic, 4 underline
    COLORREF color = 0x000000;
    bool option1 = false;  // struck out
    bool option2 = false;  // capitals
    int opacity = 255;
    bool keptFlag = false;
    bool sizeInRecord = false;  // fields 11..13 hold the box; otherwise the box fits the text
    int preset = 0;
    int width = 0;
    int height = 0;
    bool outlineOn = false;
    int outlineWidth = 2;
    COLORREF outlineColor = 0xFFFFFF;
    int outlineStyle = 0;  // 0 solid, 1 dashed, 2 dotted
    bool shadowOn = false;
    COLORREF shadowColor = 0x000000;
    int shadowDx = 3;
    int shadowDy = 3;
    int shadowOpacity = 128;
    int shadowSoftness = 2;
    float keptNumber = 0.0f;
};
inline constexpr int kTextRecordFields = 25;

// False, with `out` unchanged, when the line is malformed or holds fewer than 25 fields; extra fields are
// ignored.
bool ParseTextRecord(const std::string& line, TextRecord& out);
std::string BuildTextRecord(const TextRecord& record);

// Kind 8. The first six values are the view's: the corner count of polygons and stars, the fill flag and the
// fill pattern; the other three are written back as read.
struct ShapeRecord {
    int cornerCount = 5;
    bool filled = true;
    int fillPattern = 0;
    int kept[3] = {0, 0, 0};
    float keptNumber = 0.0f;
    int shapeType = 0;  // 0 rectangle, 1 rounded rectangle, 2 ellipse, 3 polygon, 4 star
    COLORREF color = 0x000000;
    bool opacityOn = true;
    int opacity = 255;
    int lineWidth = 2;
    int linePattern = 0;  // dash style index
    bool secondColorOn = true;
    COLORREF secondColor = 0xFFFFFF;
    bool lineOff = false;  // no outline at all
    int corner = 0;        // rounding of kind 1, in percent of the shorter side, 0..40
    int keptLast = 0;
};
inline constexpr int kShapeRecordValues = 18;

// Exactly 18 values are taken; any other line leaves `out` unchanged and gives false.
bool ParseShapeRecord(const std::string& line, ShapeRecord& out);
std::string BuildShapeRecord(const ShapeRecord& record);

// The size presets of a text's box (text field 11). 0 fits the box to the text and 1 takes the typed width
// and height; the others are shares of the picture's (or the selection frame's) width and height, where a
// share of 0 leaves that side to the text.
struct TextBoxPreset {
    double widthShare;
    double heightShare;
};
inline constexpr TextBoxPreset kTextBoxPresets[] = {{0, 0}, {0, 0}, {1, 0}, {0.5, 0}, {1, 1}};
inline constexpr int kTextBoxPresetCount = 5;
inline constexpr int kTextBoxFit = 0;
inline constexpr int kTextBoxTyped = 1;
// The box of `preset` within a reference of width x height: 0 for a side the preset leaves to the text, and
// 0 x 0 for the fitted and typed presets and any index outside the table.
void TextBoxPresetSize(int preset, int width, int height, int& boxWidth, int& boxHeight);

// Kind 3: the rich text as the editor's rich-text control writes it (RTF), and two values written back.
struct RichTextRecord {
    std::string richText;
    int keptValue = 0;
    float keptNumber = 0.0f;
};
inline constexpr int kRichTextRecordFields = 3;
bool ParseRichTextRecord(const std::string& line, RichTextRecord& out);
std::string BuildRichTextRecord(const RichTextRecord& record);

// Kind 4: a text laid along a shape of the text-shape library.
struct ShapeTextRecord {
    int shape = 0;   // index into the text-shape library
    int anchor = 0;  // 0..7
    bool shapeColorOn = false;
    COLORREF shapeColor = 0xFFFFFF;
    int shapeOpacity = 255;
    std::string text = "Text";  // line breaks are single line feeds
    std::string face = "DejaVu Sans";
    int size = 48;
    int alignment = 1;
    int style = 0;
    COLORREF color = 0x000000;
    bool option1 = false;
    bool option2 = false;
    int opacity = 255;
    float keptNumber = 0.0f;
};
inline constexpr int kShapeTextRecordFields = 15;
bool ParseShapeTextRecord(const std::string& line, ShapeTextRecord& out);
std::string BuildShapeTextRecord(const ShapeTextRecord& record);

// Kind 5: one character of a symbol font.
struct SymbolRecord {
    int code = 0x2665;  // the character's code point (a heart)
    std::string face = "OpenSymbol";  // installed with the program's dependencies
    COLORREF color = 0x000000;
    int opacity = 255;
    bool outlineOn = false;
    int outlineWidth = 2;
    COLORREF outlineColor = 0xFFFFFF;
    int outlineStyle = 0;
    float keptNumber = 0.0f;
};
inline constexpr int kSymbolRecordFields = 9;
bool ParseSymbolRecord(const std::string& line, SymbolRecord& out);
std::string BuildSymbolRecord(const SymbolRecord& record);

// Kind 1, picture: 14 comma-separated fields, left, top, right, bottom, width, height (picture pixels),
// number, level (the opacity, 64..255 in the dialog), flag B, flag A, preset placement, preset index, preset
// value 1, preset value 2. An older 13-field form has no flag B (read as false) and holds flag A, preset
// placement, index and the two values in fields 9 to 13; it is always written back with 14. Fields keep their
// places: an empty field reads 0. The three preset fields are written as 0 unless preset placement is set.
struct PictureRecord {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width = 0;
    int height = 0;
    float number = 0.0f;
    int level = 255;
    bool flagB = false;
    bool flagA = false;
    bool presetPlacement = false;
    int presetIndex = 0;
    int presetValue1 = 0;
    int presetValue2 = 0;
};
inline constexpr int kPictureRecordFields = 14;
inline constexpr int kPictureRecordShortFields = 13;
// False, with `out` unchanged, for any other number of fields.
bool ParsePictureRecord(const std::string& line, PictureRecord& out);
std::string BuildPictureRecord(const PictureRecord& record);

// The integer and float readings of record fields: leading digits after optional blanks and a sign, 0
// without any (integers saturate); the float reads decimal numbers only, so it is always finite.
int RecordInt(const std::string& field);
float RecordFloat(const std::string& field);
// The written form of a record's number: %g with a '.', the same under every locale.
std::string RecordFloatText(float value);

// The number of fields a comma-separated record holds; -1 when the line is malformed.
int CountRecordFields(const std::string& line);
