// Placeholder tags of text objects ("[FileName]", "[DateTaken]" and the others of the text dialog's tag
// menu): filled from the photo's file, its metadata and the clock when the text is drawn; the record keeps
// them typed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QLocale>

class CImageMetadata;

// What the tags of one photo are filled from. Everything may be missing: an untitled picture has no file, a
// picture without metadata no camera values.
struct ObjectTagFacts {
    std::string path;            // the photo's file; empty for an untitled picture
    std::int64_t fileSize = -1;  // bytes; -1 when unknown
    QDateTime fileTime;          // the last write; invalid when unknown
    int width = 0;               // the picture as it stands upright; 0 when unknown
    int height = 0;
    int resolution = 0;  // dots per inch; 0 when unknown
    // The metadata's values as text by key ("Exif.Photo.FNumber" -> "F2.8"), repeated keys in file order.
    std::vector<std::pair<std::string, std::string>> metadata;

    // The facts of the file at `path` (its size and time read now, nothing for an empty path or a missing
    // file) with the picture's size and resolution and the metadata's values (none for null).
    static ObjectTagFacts Collect(const std::string& path, const CImageMetadata* metadata, int width,
                                  int height, int resolution);
};

// The tag names of the text dialog's menu, in its order ("FileName", ...).
const std::vector<std::string>& ObjectTagNames();

// `text` with every tag "[Name]" of ObjectTagNames (letter case aside) replaced by its value: dates and times
// in the locale's short formats, [Today], [Now] and [Year] from `now`. A value the photo lacks gives an empty
// text; an unknown name, and brackets with a line break between them, stay as typed.
std::string FillObjectTags(const std::string& text, const ObjectTagFacts& facts, const QDateTime& now,
                           const QLocale& locale);
