// The property records of the view's objects: one text line per object. Text (kind 2) is a comma-separated
// line of 25 fields, shape (kind 8) 18 values separated by white space, picture (kind 1) the view's own short
// line.
#pragma once

#include <string>

#include "platform/system/PlatformTypes.h"

namespace ObjectKind {
inline constexpr int kPicture = 1;
inline constexpr int kText = 2;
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

// Kind 1: "left top width height opacity" in picture pixels, white-space separated.
struct PictureRecord {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int opacity = 255;
};
bool ParsePictureRecord(const std::string& line, PictureRecord& out);
std::string BuildPictureRecord(const PictureRecord& record);

// The integer and float readings of record fields: leading digits after an optional sign, 0 without any.
int RecordInt(const std::string& field);
float RecordFloat(const std::string& field);
