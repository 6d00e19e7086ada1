// The object records' codecs.
#include "imageview/ObjectRecords.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "services/CsvLine.h"

namespace {

std::string Bool(bool value) {
    return value ? "1" : "0";
}
std::string Int(long long value) {
    return std::to_string(value);
}
std::string Float(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

std::vector<std::string> SplitBlanks(const std::string& line) {
    std::vector<std::string> tokens;
    std::istringstream in(line);
    std::string token;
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
    if (end == p) {
        return 0;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return int(value);
}

float RecordFloat(const std::string& field) {
    return float(std::atof(field.c_str()));
}

bool ParseTextRecord(const std::string& line, TextRecord& out) {
    std::vector<std::string> f;
    if (!SplitCsvLine(line, f) || int(f.size()) < kTextRecordFields) {
        return false;
    }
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
    if (int(v.size()) != kShapeRecordValues) {
        return false;
    }
    ShapeRecord r;
    r.cornerCount = RecordInt(v[0]);
    r.filled = RecordInt(v[1]) != 0;
    r.fillPattern = RecordInt(v[2]);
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
    char text[320];
    std::snprintf(text, sizeof text, "%d %d %d %d %d %d %g %d %d %d %d %d %d %d %d %d %d %d", r.cornerCount,
                  int(r.filled), r.fillPattern, r.kept[0], r.kept[1], r.kept[2], double(r.keptNumber),
                  r.shapeType, int(r.color), int(r.opacityOn), r.opacity, r.lineWidth, r.linePattern,
                  int(r.secondColorOn), int(r.secondColor), int(r.lineOff), r.corner, r.keptLast);
    return text;
}

bool ParsePictureRecord(const std::string& line, PictureRecord& out) {
    std::vector<std::string> v = SplitBlanks(line);
    if (v.size() != 5) {
        return false;
    }
    PictureRecord r{RecordInt(v[0]), RecordInt(v[1]), RecordInt(v[2]), RecordInt(v[3]), RecordInt(v[4])};
    if (r.width < 1 || r.height < 1) {
        return false;
    }
    out = r;
    return true;
}

std::string BuildPictureRecord(const PictureRecord& r) {
    return Int(r.left) + " " + Int(r.top) + " " + Int(r.width) + " " + Int(r.height) + " " + Int(r.opacity);
}
