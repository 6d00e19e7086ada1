// CObjectDefaults: the store, its file and the default records.
#include "editor/ObjectDefaults.h"

#include <algorithm>

#include "common/Paths.h"
#include "platform/system/FileSystem.h"
#include "services/KeyValueFile.h"

namespace {

// Set by GetInstance and cleared by the destructor, so it is null before the first creation and
// again after the store is destroyed.
CObjectDefaults* instance = nullptr;

constexpr char kFileName[] = "object-defaults.kv";
constexpr int kMaxEntries = 256;

// One key per value; the prefix names the kind.
template <class Visit>
void VisitValues(CObjectDefaults& d, Visit&& visit) {
    // Load and Save both go through this list, so a value added here is read and written alike.
    // The keys are the file's format: after a renaming, values saved under the old key are no
    // longer found. The member's type selects the Reader or Writer overload; COLORREF is unsigned
    // and so stays apart from int.
    TextRecord& t = d.text;
    visit("Text.Text", t.text);
    visit("Text.Face", t.face);
    visit("Text.Size", t.size);
    visit("Text.Alignment", t.alignment);
    visit("Text.Style", t.style);
    visit("Text.Color", t.color);
    visit("Text.Option1", t.option1);
    visit("Text.Option2", t.option2);
    visit("Text.Opacity", t.opacity);
    visit("Text.OutlineOn", t.outlineOn);
    visit("Text.OutlineWidth", t.outlineWidth);
    visit("Text.OutlineColor", t.outlineColor);
    visit("Text.OutlineStyle", t.outlineStyle);
    visit("Text.ShadowOn", t.shadowOn);
    visit("Text.ShadowColor", t.shadowColor);
    visit("Text.ShadowDx", t.shadowDx);
    visit("Text.ShadowDy", t.shadowDy);
    visit("Text.ShadowOpacity", t.shadowOpacity);
    visit("Text.ShadowSoftness", t.shadowSoftness);
    // The shape text's own text has no key here, because GetDefaultShapeTextRecord replaces it
    // with the record's initial text anyway.
    ShapeTextRecord& s = d.shapeText;
    visit("ShapeText.Shape", s.shape);
    visit("ShapeText.Anchor", s.anchor);
    visit("ShapeText.ShapeColorOn", s.shapeColorOn);
    visit("ShapeText.ShapeColor", s.shapeColor);
    visit("ShapeText.ShapeOpacity", s.shapeOpacity);
    visit("ShapeText.Face", s.face);
    visit("ShapeText.Size", s.size);
    visit("ShapeText.Alignment", s.alignment);
    visit("ShapeText.Style", s.style);
    visit("ShapeText.Color", s.color);
    visit("ShapeText.Option1", s.option1);
    visit("ShapeText.Option2", s.option2);
    visit("ShapeText.Opacity", s.opacity);
    SymbolRecord& y = d.symbol;
    visit("Symbol.Code", y.code);
    visit("Symbol.Face", y.face);
    visit("Symbol.Color", y.color);
    visit("Symbol.Opacity", y.opacity);
    visit("Symbol.OutlineOn", y.outlineOn);
    visit("Symbol.OutlineWidth", y.outlineWidth);
    visit("Symbol.OutlineColor", y.outlineColor);
    visit("Symbol.OutlineStyle", y.outlineStyle);
    visit("RichText.Text", d.richText);
    visit("RichText.ColorIndex", d.colorIndex);
}

struct Reader {
    const KvKeys& keys;
    const KvValues& values;
    void operator()(const char* key, std::string& v) const { KvGetString(keys, values, key, &v); }
    void operator()(const char* key, int& v) const { KvGetInt(keys, values, key, &v); }
    void operator()(const char* key, bool& v) const { KvGetBool(keys, values, key, &v); }
    // Colours are kept as the record writes them: the decimal COLORREF.
    void operator()(const char* key, COLORREF& v) const {
        // Read into an int of its own, so the colour changes only when the key gives a number. The
        // mask keeps the three colour bytes: -1 becomes 0xFFFFFF, white.
        int value = 0;
        if (KvGetInt(keys, values, key, &value))
            v = static_cast<COLORREF>(value) & 0xFFFFFF;
    }
};

struct Writer {
    KvKeys* keys;
    KvValues* values;
    void operator()(const char* key, const std::string& v) const { KvPutString(keys, values, key, v); }
    void operator()(const char* key, int v) const { KvPutInt(keys, values, key, v); }
    void operator()(const char* key, bool v) const { KvPutBool(keys, values, key, v); }
    void operator()(const char* key, COLORREF v) const { KvPutInt(keys, values, key, static_cast<int>(v)); }
};

}  // namespace

CObjectDefaults::CObjectDefaults() : CRegisteredSingleton(3) {}

CObjectDefaults::~CObjectDefaults() {
    // Without this, GetInstance would hand out a pointer to a destroyed store; with it, a later
    // call that may create makes and loads a new one.
    if (instance == this)
        instance = nullptr;
}

CObjectDefaults* CObjectDefaults::GetInstance(bool create) {
    if (!instance && create) {
        instance = new CObjectDefaults();
        // The result is ignored on purpose of use: with no readable file the store simply keeps
        // its initial values.
        instance->Load();
    }
    return instance;
}

std::string CObjectDefaults::GetFilePath() {
    return JoinPath(GetAppDataFolder(), kFileName);
}

bool CObjectDefaults::Load() {
    KvKeys keys;
    KvValues values;
    // Returns before any member is touched, so a failed read leaves the present values whole.
    if (!ReadKeyValueFile(GetFilePath(), &keys, &values, kMaxEntries))
        return false;
    VisitValues(*this, Reader{keys, values});
    // Has to follow the visit, since Reader stores numbers without checking their range.
    Sanitise();
    return true;
}

// A hand-edited or damaged file never gives a new object values its dialog would refuse.
void CObjectDefaults::Sanitise() {
    // Both ends are allowed values, and a number outside moves to the nearer one: a text size of
    // 5000 becomes 1024, an opacity of 10 becomes 64.
    auto clamp = [](int& value, int low, int high) { value = std::clamp(value, low, high); };
    clamp(text.size, 1, 1024);
    clamp(text.alignment, 0, 2);
    clamp(text.style, 0, 7);
    clamp(text.opacity, 64, 255);
    clamp(text.outlineWidth, 1, 36);
    clamp(text.outlineStyle, 0, 2);
    clamp(text.shadowDx, -20, 20);
    clamp(text.shadowDy, -20, 20);
    clamp(text.shadowOpacity, 64, 255);
    clamp(text.shadowSoftness, 0, 5);
    // Also true for an empty string. A text of nothing but blanks and line breaks would start an
    // object with nothing to see, so the record's initial text takes its place.
    if (text.text.find_first_not_of(" \r\n\t") == std::string::npos)
        text.text = TextRecord{}.text;
    clamp(shapeText.anchor, 0, 7);
    clamp(shapeText.shapeOpacity, 64, 255);
    clamp(shapeText.size, 1, 1024);
    clamp(shapeText.alignment, 0, 2);
    clamp(shapeText.style, 0, 7);
    clamp(shapeText.opacity, 64, 255);
    clamp(symbol.opacity, 64, 255);
    clamp(symbol.outlineWidth, 1, 36);
    clamp(symbol.outlineStyle, 0, 2);
}

bool CObjectDefaults::Save() const {
    const std::string folder = GetAppDataFolder();
    // Checked before anything is written, as GetFilePath would otherwise join the file name to an
    // empty folder.
    if (folder.empty())
        return false;
    platform::MakeFolders(folder);
    KvKeys keys;
    KvValues values;
    // The cast is needed because VisitValues takes a non-const store for Reader's sake; Writer
    // takes the values by copy or const reference and changes none.
    VisitValues(const_cast<CObjectDefaults&>(*this), Writer{&keys, &values});
    return WriteKeyValueFile(GetFilePath(), keys, values);
}

void GetDefaultStyleText(std::string& out, int) {
    // A copy, so resetting the kept fields below leaves the store as it is.
    TextRecord record = CObjectDefaults::GetInstance(true)->text;
    record.keptFlag = false;
    record.sizeInRecord = false;
    record.keptNumber = 0.0f;
    out = BuildTextRecord(record);
}

void GetDefaultRichTextRecord(std::string& out) {
    // Only the text comes from the store; colorIndex belongs to the dialog and is not part of the
    // record.
    out = BuildRichTextRecord(RichTextRecord{CObjectDefaults::GetInstance(true)->richText, 0, 0.0f});
}

void GetDefaultShapeTextRecord(std::string& out) {
    ShapeTextRecord record = CObjectDefaults::GetInstance(true)->shapeText;
    record.text = ShapeTextRecord{}.text;
    record.keptNumber = 0.0f;
    out = BuildShapeTextRecord(record);
}

void GetDefaultSymbolRecord(std::string& out) {
    // As with the other kinds, the first call may create the store and read its file.
    SymbolRecord record = CObjectDefaults::GetInstance(true)->symbol;
    record.keptNumber = 0.0f;
    out = BuildSymbolRecord(record);
}
