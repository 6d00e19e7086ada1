// CPageTemplate: one collage page read from a template file of the template folder, with its elements
// (TemplateElements.h). The library (TemplateLibrary.h) loads every file of the folder and draws the
// thumbnails.
//
// A template file is a key/value list file (services/KeyValueFile.h), at most kMaxEntries entries:
//   format=PG1                       required; the same key and value as page-layout project files
//   name=Two portraits               required, not empty: the display name the library sorts by
//   style=free | fixed               required; free pages take the user's spacing and rounding, fixed ones
//   none size=300,200                     required; width and height in page units, each at least 1
//   color=240,240,240                optional (white); r,g,b, each taken to its low 8 bits
//   element=<line>                   any number, in drawing order (the last is on top)
// Keys are compared exactly; other keys are ignored; a key given twice is taken twice (the later value wins,
// every element line adds an element). Lists are split at any of kListSeparators; runs give no empty items.
// Numbers are read like atoi. An element line:
//   <kind> Rect <x> <y> <w> <h> [options]          kind Photo, Text or Fill; w and h at least 1
//   <kind> Rect <x1> <y1> <x2> <y2> Corner <x3> <y3> ...  a parallelogram P1, P2, P3, P4 = P2 + P3 - P1
// Options, in any order: Corner x3 y3; Picture <file> (a picture file of the template folder shown instead of
// the user's photo: a bare name, no '/', '\' or ".."); Fill (the photo's border band is also drawn outside
// it); Rgb r g b (the cell's own colour). Text and Fill cells keep only the colour.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "imaging/ImageBuffer.h"
#include "platform/system/PlatformTypes.h"

class CTemplateElement;

namespace TemplateWords {
inline constexpr char kFormatKey[] = "format";
inline constexpr char kFormatValue[] = "PG1";
inline constexpr char kNameKey[] = "name";
inline constexpr char kStyleKey[] = "style";
inline constexpr char kSizeKey[] = "size";
inline constexpr char kColorKey[] = "color";
inline constexpr char kElementKey[] = "element";
inline constexpr char kStyleFree[] = "free";
inline constexpr char kStyleFixed[] = "fixed";
inline constexpr char kPhotoWord[] = "Photo";
inline constexpr char kTextWord[] = "Text";
inline constexpr char kFillWord[] = "Fill";
inline constexpr char kShapeWord[] = "Rect";
inline constexpr char kCornerOption[] = "Corner";
inline constexpr char kPictureOption[] = "Picture";
inline constexpr char kOuterBorderOption[] = "Fill";
inline constexpr char kColorOption[] = "Rgb";
}  // namespace TemplateWords

// The separators of the program's list-valued texts.
inline constexpr char kListSeparators[] = " ,;\t";
// The template files of the template folder.
inline constexpr char kTemplateFilePattern[] = "*.tpl";

// The template folder: the program folder joined with the page-layout page's name.
std::string GetTemplateFolder();
std::u16string GetTemplateFolderW();

// The colour r + 256 g + 65536 b of three numbers, each taken to its low 8 bits.
COLORREF PackTemplateColor(int r, int g, int b);
// Whether `name` may name a picture of the template folder: not empty, no folder separator, no "..".
bool IsSafeTemplatePictureName(const std::string& name);

class CPageTemplate {
public:
    static constexpr int kMaxEntries = 512;

    CPageTemplate();
    virtual ~CPageTemplate();
    CPageTemplate(const CPageTemplate&) = delete;
    CPageTemplate& operator=(const CPageTemplate&) = delete;

    // Reads the file of that name in the template folder; true when the whole file was accepted. A refused
    // file writes one trace line naming the file and the cause. Called once, on a fresh object.
    bool Load(const std::string& fileName);
    // Reads key/value lists already in memory as the file `fileName` (Load and the fuzzer use it).
    bool LoadFromLists(const std::string& fileName, const std::vector<std::string>& keys,
                       const std::vector<std::string>& values);
    // The error text of the last refused load (the text of the trace line), empty after a success.
    const std::string& GetLastError() const { return lastError; }

    // Draws the thumbnail: the page scaled into width x height (never enlarged), centred on white.
    void MakeThumbnail(int width, int height);
    // Where MakeThumbnail puts the page inside a width x height picture; false for a template without size.
    bool GetThumbnailPlacement(int width, int height, double* scale, RECT* page) const;

    bool IsLoaded() const { return loaded; }
    const std::string& GetFileName() const { return fileName; }
    const std::string& GetFormat() const { return format; }
    const std::string& GetDisplayName() const { return displayName; }
    int GetStyle() const { return style; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    COLORREF GetBackground() const { return background; }
    int GetElementCount() const { return static_cast<int>(elements.size()); }
    // Null outside 0..count-1.
    CTemplateElement* GetElement(int index) const;
    const CImageBuffer& GetThumbnail() const { return thumbnail; }

private:
    // Reads one element line; false with the error text set.
    bool ParseElement(const std::string& value);
    bool Fail(const std::string& path, const std::string& message);

    bool loaded = false;
    std::string fileName;
    CImageBuffer thumbnail;
    std::string format;
    std::string displayName;
    int style = 0;
    int width = 0;
    int height = 0;
    COLORREF background = 0xFFFFFF;
    std::vector<std::unique_ptr<CTemplateElement>> elements;
    bool styleSeen = false;
    bool sizeSeen = false;
    bool colorSeen = false;
    std::string lastError;
};

// Makes GetTemplateFolder return `folder` (for tests); empty restores the program's own.
void SetTemplateFolderForTesting(const std::string& folder);
