// The page template reader and the template's thumbnail.
#include "layout/PageTemplate.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "common/Numbers.h"
#include "common/PageNames.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "layout/TemplateElements.h"
#include "services/KeyValueFile.h"
#include "services/Trace.h"

namespace {

using namespace TemplateWords;

// Coordinates and sizes beyond this are refused, so that no sum of them overflows.
constexpr int kMaxCoordinate = 1000000;

// Guards testFolder, which the setter and both folder getters share.
std::mutex testFolderMutex;
// Empty means that the program's own folder is used.
std::string testFolder;

bool InRange(long long value) {
    return value >= -kMaxCoordinate && value <= kMaxCoordinate;
}

std::vector<std::string> Split(const std::string& value) {
    std::vector<std::string> tokens;
    SplitTokens(value, tokens, kListSeparators);
    return tokens;
}

}  // namespace

void SetTemplateFolderForTesting(const std::string& folder) {
    std::lock_guard<std::mutex> lock(testFolderMutex);
    testFolder = folder;
}

// The returned copy is made while the lock is held, so a later change of testFolder cannot affect
// it.
std::string GetTemplateFolder() {
    {
        std::lock_guard<std::mutex> lock(testFolderMutex);
        if (!testFolder.empty())
            return testFolder;
    }
    return JoinPath(GetModuleFolder(), PageLayoutPageName);
}

// Has to name the same folder as GetTemplateFolder: Load opens the file through this one first,
// while the narrow path serves the fallback, the trace line and the picture check.
std::u16string GetTemplateFolderW() {
    {
        std::lock_guard<std::mutex> lock(testFolderMutex);
        if (!testFolder.empty())
            return Utf8ToUtf16(testFolder);
    }
    return JoinPathW(GetModuleFolderW(), Utf8ToUtf16(PageLayoutPageName));
}

COLORREF PackTemplateColor(int r, int g, int b) {
    // Red goes to the lowest byte: 1, 2, 3 gives 0x030201. Masking wraps instead of clamping, so
    // 300 becomes 44 and -1 becomes 255.
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

bool IsSafeTemplatePictureName(const std::string& name) {
    // Two dots are refused anywhere in the name, so "a..b.png" fails too.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

CPageTemplate::CPageTemplate() = default;

// Defined here, where TemplateElements.h is included: destroying the unique_ptr elements needs the
// complete type, which the header only forward-declares.
CPageTemplate::~CPageTemplate() = default;

// The template keeps ownership; the pointer is valid only as long as the template lives.
CTemplateElement* CPageTemplate::GetElement(int index) const {
    if (index < 0 || index >= GetElementCount())
        return nullptr;
    return elements[static_cast<std::size_t>(index)].get();
}

// Returns false so that callers can record, trace and leave in one statement. The message may be
// lastError itself, as for a refused element line; assigning a string to itself is harmless.
bool CPageTemplate::Fail(const std::string& path, const std::string& message) {
    lastError = message;
    TraceText(FormatString("layout/template: %s: %s", path, message));
    return false;
}

bool CPageTemplate::Load(const std::string& name) {
    fileName = name;
    const std::u16string widePath = JoinPathW(GetTemplateFolderW(), Utf8ToUtf16(name));
    const std::string path = JoinPath(GetTemplateFolder(), name);
    std::vector<std::string> keys;
    std::vector<std::string> values;
    // The narrow path is tried only when the wide one fails. If both fail, no entry is parsed and
    // loaded stays false.
    if (!ReadKeyValueFileW(widePath, &keys, &values, kMaxEntries) &&
        !ReadKeyValueFileA(path, &keys, &values, kMaxEntries))
        return Fail(path, "the file cannot be read");
    return LoadFromLists(name, keys, values);
}

// Fills the members entry by entry, so keys may come in any order, but a refusal leaves what
// earlier entries set, elements included. Only loaded tells a complete template from a partial
// one, and a second call would append to the elements of the first.
bool CPageTemplate::LoadFromLists(const std::string& name, const std::vector<std::string>& keys,
                                  const std::vector<std::string>& values) {
    fileName = name;
    lastError.clear();
    const std::string path = JoinPath(GetTemplateFolder(), name);
    // Extra entries in the longer list are ignored, so each index used is valid in both.
    const std::size_t count = std::min(keys.size(), values.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& key = keys[i];
        const std::string& value = values[i];
        const std::string badValue = FormatString("bad value for %s: %s", key, value);
        if (key == kFormatKey) {
            if (value != kFormatValue)
                return Fail(path, badValue);
            format = value;
        } else if (key == kNameKey) {
            displayName = value;
        } else if (key == kStyleKey) {
            if (value == kStyleFree)
                style = 0;
            else if (value == kStyleFixed)
                style = 1;
            else
                return Fail(path, badValue);
            // Style 0 is both the default and the value for "free", so the number alone cannot
            // show that the key was present.
            styleSeen = true;
        } else if (key == kSizeKey) {
            const std::vector<std::string> tokens = Split(value);
            if (tokens.size() != 2)
                return Fail(path, badValue);
            const int w = StringToInt(tokens[0]);
            const int h = StringToInt(tokens[1]);
            if (w < 1 || h < 1 || w > kMaxCoordinate || h > kMaxCoordinate)
                return Fail(path, badValue);
            width = w;
            height = h;
            sizeSeen = true;
        } else if (key == kColorKey) {
            const std::vector<std::string> tokens = Split(value);
            if (tokens.size() != 3)
                return Fail(path, badValue);
            background =
                PackTemplateColor(StringToInt(tokens[0]), StringToInt(tokens[1]), StringToInt(tokens[2]));
            colorSeen = true;
        } else if (key == kElementKey) {
            if (!ParseElement(value))
                return Fail(path, lastError);
        }
    }
    // Required keys can be judged only after the whole list. A wrong format value has already been
    // refused above, so an empty format means that the key never came.
    if (format.empty())
        return Fail(path, "the format is missing");
    if (displayName.empty())
        return Fail(path, "the name is missing");
    if (!styleSeen)
        return Fail(path, "the style is missing");
    if (!sizeSeen)
        return Fail(path, "the size is missing");
    loaded = true;
    return true;
}

// The element joins the list in the last step, so a refused line adds nothing. Each refusal sets
// lastError, which LoadFromLists passes to Fail.
bool CPageTemplate::ParseElement(const std::string& value) {
    const std::string lineError = "bad element line: " + value;
    const std::vector<std::string> tokens = Split(value);
    // The kind, the shape word and four numbers are the least a line can hold.
    if (tokens.size() < 6) {
        lastError = lineError;
        return false;
    }
    const long long a = StringToInt(tokens[2]);
    const long long b = StringToInt(tokens[3]);
    const long long c = StringToInt(tokens[4]);
    const long long d = StringToInt(tokens[5]);
    bool corner = false;
    long long x3 = 0;
    long long y3 = 0;
    std::string picture;
    bool outerBorder = false;
    bool ownColor = false;
    COLORREF colour = 0xFFFFFF;
    const std::size_t n = tokens.size();
    // Each option checks that its arguments exist and then skips them; otherwise they would be
    // taken for option words. In "Photo Rect 0 0 100 80 Corner 10 80" there are 9 tokens, Corner
    // is at 6 and i moves to 8. With one number missing, Corner falls to the last branch and the
    // line is refused.
    for (std::size_t i = 6; i < n; ++i) {
        const std::string& word = tokens[i];
        if (word == kCornerOption && i + 2 < n) {
            corner = true;
            x3 = StringToInt(tokens[i + 1]);
            y3 = StringToInt(tokens[i + 2]);
            i += 2;
        } else if (word == kPictureOption && i + 1 < n) {
            // Split has already cut the line at spaces, commas, semicolons and tabs, so a picture
            // name cannot contain them.
            picture = tokens[i + 1];
            i += 1;
            if (!IsSafeTemplatePictureName(picture)) {
                lastError = "picture name not allowed: " + picture;
                return false;
            }
            // With the error_code overload, a file system error gives false and a refused line
            // instead of an exception.
            std::error_code error;
            if (!std::filesystem::is_regular_file(JoinPath(GetTemplateFolder(), picture), error)) {
                lastError = "picture not found: " + picture;
                return false;
            }
        } else if (word == kOuterBorderOption) {
            // The same word is also a kind; only its position, from the seventh token on, makes it
            // this option.
            outerBorder = true;
        } else if (word == kColorOption && i + 3 < n) {
            ownColor = true;
            colour = PackTemplateColor(StringToInt(tokens[i + 1]), StringToInt(tokens[i + 2]),
                                       StringToInt(tokens[i + 3]));
            i += 3;
        } else {
            lastError = lineError;
            return false;
        }
    }
    // Without Corner, x3 and y3 are still 0 and pass. The check comes before the casts to int and
    // the element constructors.
    if (!InRange(a) || !InRange(b) || !InRange(c) || !InRange(d) || !InRange(x3) || !InRange(y3)) {
        lastError = lineError;
        return false;
    }
    if (tokens[1] != kShapeWord) {
        lastError = lineError;
        return false;
    }
    std::unique_ptr<CTemplateElement> element;
    if (tokens[0] == kPhotoWord) {
        // Held as CPhotoElement until the picture and border are set, then moved into the base
        // pointer.
        std::unique_ptr<CPhotoElement> photo;
        if (corner)
            photo = std::make_unique<CPhotoElement>(int(a), int(b), int(c), int(d), int(x3), int(y3));
        else
            photo = std::make_unique<CPhotoElement>(int(a), int(b), int(c), int(d));
        photo->fixedPicture = picture;
        photo->outerBorder = outerBorder;
        element = std::move(photo);
    } else if (tokens[0] == kTextWord) {
        element = std::make_unique<CTextElement>(int(a), int(b), int(c), int(d));
    } else if (tokens[0] == kFillWord) {
        element = std::make_unique<CColorElement>(int(a), int(b), int(c), int(d));
    } else {
        lastError = lineError;
        return false;
    }
    // Measured on the built element, since with Corner the third and fourth numbers are a point,
    // not a size.
    if (element->width < 1 || element->height < 1) {
        lastError = "element smaller than one unit: " + value;
        return false;
    }
    element->ownColor = ownColor;
    element->color = colour;
    elements.push_back(std::move(element));
    return true;
}
