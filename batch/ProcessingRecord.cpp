// CProcessingRecord: defaults, the frame rule, and the record's key/value list file.
#include "batch/ProcessingRecord.h"

#include <algorithm>

#include "common/DataFiles.h"
#include "common/Files.h"
#include "batch/Decorations.h"
#include "common/PageNames.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "controls/FrameCatalog.h"
#include "editor/MarginsDlg.h"
#include "imaging/ImageBuffer.h"
#include "services/KeyValueFile.h"

namespace {

// The named choices, laid out one table after another: resampling quality, resize mode, the two spare
// choices, then the text object's two three-way choices.
// clang-format off
constexpr const char* kChoiceNames[] = {
    "area", "bicubic", "lanczos",
    "none", "width", "height", "long-side", "short-side", "width-shrink", "height-shrink", "long-side-shrink",
    "short-side-shrink", "box", "fill-box",
    "first", "second", "third", "fourth",
    "first", "second", "third",
    "left", "centre", "right",
    "solid", "dashed", "dotted",
};
// clang-format on
constexpr const char* const* kQualityNames = kChoiceNames;
// Each offset is the sum of the table lengths before it: 3 qualities, then 11 modes give 14, 4
// choices give 18, and two tables of 3 give 21 and 24. A name added to one table moves the offsets
// of the tables after it and changes the count passed in Save and Load.
constexpr const char* const* kResizeModeNames = kChoiceNames + 3;
constexpr const char* const* kSpare4Names = kChoiceNames + 14;
constexpr const char* const* kSpare3Names = kChoiceNames + 18;
constexpr const char* const* kAlignmentNames = kChoiceNames + 21;
constexpr const char* const* kOutlineStyleNames = kChoiceNames + 24;

// The top-level keys, in the order Save writes them.
constexpr char kFrameNameKey[] = "Batch.FrameName";
// These strings are the file format. Load looks the values up by key, so a renamed key makes it
// pass over that value in files saved earlier, and the default stays.
constexpr char kFrameScaleKey[] = "Batch.FrameScale";
constexpr char kQualityKey[] = "Batch.ResampleQuality";
constexpr char kLongSideKey[] = "Batch.LongSide";
constexpr char kShortSideKey[] = "Batch.ShortSide";
constexpr char kPortraitRulesKey[] = "Batch.PortraitRules";
constexpr char kPortraitModeKey[] = "Batch.PortraitResizeMode";
constexpr char kPortraitWidthKey[] = "Batch.PortraitWidth";
constexpr char kPortraitHeightKey[] = "Batch.PortraitHeight";
constexpr char kPortraitLongSideKey[] = "Batch.PortraitLongSide";
constexpr char kPortraitShortSideKey[] = "Batch.PortraitShortSide";
constexpr char kSpare4Key[] = "Batch.SpareChoice4";
constexpr char kSpare3Key[] = "Batch.SpareChoice3";
constexpr char kAdjustEnabledKey[] = "Batch.AdjustEnabled";
constexpr char kLevelPresetKey[] = "Batch.LevelPreset";
constexpr char kPairAKey[] = "Batch.PairA";
constexpr char kPairBKey[] = "Batch.PairB";
constexpr char kChannelAdjust4Key[] = "Batch.ChannelAdjust4";
constexpr char kChannelAdjust3Key[] = "Batch.ChannelAdjust3";
constexpr char kChannelAdjust2Key[] = "Batch.ChannelAdjust2";
constexpr char kStepAmountKey[] = "Batch.StepAmount";
constexpr char kGradeLevelKey[] = "Batch.GradeLevel";
constexpr char kShiftLevelKey[] = "Batch.ShiftLevel";
constexpr char kStrengthBKey[] = "Batch.StrengthB";
constexpr char kStrengthAKey[] = "Batch.StrengthA";
constexpr char kChannelPresetKey[] = "Batch.ChannelPreset";
constexpr char kEffectPresetKey[] = "Batch.EffectPreset";
constexpr char kDecorationKey[] = "Batch.Decoration";
constexpr char kOverlayKey[] = "Batch.Overlay";
constexpr char kTone1Key[] = "Batch.Tone1";
constexpr char kTone2Key[] = "Batch.Tone2";
constexpr char kFloatStepKey[] = "Batch.FloatStep";
constexpr char kTone3Key[] = "Batch.Tone3";
constexpr char kLevelStepKey[] = "Batch.LevelStep";
constexpr char kRadiusStepKey[] = "Batch.RadiusStep";
constexpr char kMarginsOnKey[] = "Batch.MarginsOn";
constexpr char kMarginColorKey[] = "Batch.MarginColor";
constexpr char kCornerRadiusKey[] = "Batch.CornerRadius";
constexpr char kUniformMarginsKey[] = "Batch.UniformMargins";
constexpr char kUniformMarginKey[] = "Batch.UniformMargin";
constexpr char kMarginLeftKey[] = "Batch.MarginLeft";
constexpr char kMarginTopKey[] = "Batch.MarginTop";
constexpr char kMarginRightKey[] = "Batch.MarginRight";
constexpr char kMarginBottomKey[] = "Batch.MarginBottom";
constexpr char kLineWidthKey[] = "Batch.LineWidth";
constexpr char kLineColorKey[] = "Batch.LineColor";

// The reader keeps at most this many entries of a file (a record writes at most 193).
constexpr int kMaxEntries = 512;

// The member pointer lets one table drive several loops. A row in kAdjustInts or kToggles is reset
// by SetDefaults, copied by CopyValuesFrom, written by Save and read by Load. Limits are not part
// of a row; a new field needs its own line in ClampValues.
struct IntField {
    const char* key;
    int CProcessingRecord::*field;
};
struct BoolField {
    const char* key;
    bool CProcessingRecord::*field;
};

// The ints of keys 18..31 and 43..48, and the seven toggles of keys 33..39, each in write order.
constexpr IntField kAdjustInts[] = {
    {kLevelPresetKey, &CProcessingRecord::m_levelPreset},
    {kPairAKey, &CProcessingRecord::m_pairA},
    {kPairBKey, &CProcessingRecord::m_pairB},
    {kChannelAdjust4Key, &CProcessingRecord::m_channelAdjust4},
    {kChannelAdjust3Key, &CProcessingRecord::m_channelAdjust3},
    {kChannelAdjust2Key, &CProcessingRecord::m_channelAdjust2},
    {kStepAmountKey, &CProcessingRecord::m_stepAmount},
    {kGradeLevelKey, &CProcessingRecord::m_gradeLevel},
    {kShiftLevelKey, &CProcessingRecord::m_shiftLevel},
    {kStrengthBKey, &CProcessingRecord::m_strengthB},
    {kStrengthAKey, &CProcessingRecord::m_strengthA},
    {kChannelPresetKey, &CProcessingRecord::m_channelPreset},
    {kEffectPresetKey, &CProcessingRecord::m_effectPreset},
    {kDecorationKey, &CProcessingRecord::m_decorationIndex},
};
// SetDefaults turns each of these off in one loop, so a toggle that should start as on does not
// belong in this table.
constexpr BoolField kToggles[] = {
    {kTone1Key, &CProcessingRecord::m_tone1},           {kTone2Key, &CProcessingRecord::m_tone2},
    {kFloatStepKey, &CProcessingRecord::m_floatStepOn}, {kTone3Key, &CProcessingRecord::m_tone3},
    {kLevelStepKey, &CProcessingRecord::m_levelStepOn}, {kRadiusStepKey, &CProcessingRecord::m_radiusStepOn},
    {kMarginsOnKey, &CProcessingRecord::m_marginsOn},
};
// Copied, saved and loaded by loop, but the defaults differ from field to field, so SetDefaults
// sets them one by one. A new row needs a default there.
constexpr IntField kMarginInts[] = {
    {kUniformMarginKey, &CProcessingRecord::m_uniformMargin},
    {kMarginLeftKey, &CProcessingRecord::m_marginLeft},
    {kMarginTopKey, &CProcessingRecord::m_marginTop},
    {kMarginRightKey, &CProcessingRecord::m_marginRight},
    {kMarginBottomKey, &CProcessingRecord::m_marginBottom},
    {kLineWidthKey, &CProcessingRecord::m_lineWidth},
};
// As with the margins, SetDefaults does not use this table; it gives these sizes their 400 by
// name.
constexpr IntField kPortraitSizes[] = {
    {kPortraitWidthKey, &CProcessingRecord::m_portraitWidth},
    {kPortraitHeightKey, &CProcessingRecord::m_portraitHeight},
    {kPortraitLongSideKey, &CProcessingRecord::m_portraitLongSide},
    {kPortraitShortSideKey, &CProcessingRecord::m_portraitShortSide},
};

// The slot keys: a base key and the slot number 0..3 by kSlotKeyFormat.
constexpr char kSlotKeyFormat[] = "Batch.Slot%d.%s";
// The base keys are shared by the slots. The words Picture and Text at the front keep the two
// objects of one slot apart, since both are written under the same slot number.
constexpr char kPictureEnabledKey[] = "PictureEnabled";
constexpr char kPictureLevelKey[] = "PictureLevel";
constexpr char kPicturePlacementKey[] = "PicturePlacement";
constexpr char kPicturePresetKey[] = "PicturePreset";
constexpr char kPictureValue1Key[] = "PictureValue1";
constexpr char kPictureValue2Key[] = "PictureValue2";
constexpr char kPictureWidthKey[] = "PictureWidth";
constexpr char kPictureHeightKey[] = "PictureHeight";
constexpr char kPictureRatioKey[] = "PictureRatio";
constexpr char kPictureFlagKey[] = "PictureFlag";
constexpr char kPicturePathKey[] = "PicturePath";
constexpr char kTextEnabledKey[] = "TextEnabled";
constexpr char kTextKey[] = "Text";
constexpr char kTextFaceKey[] = "TextFace";
constexpr char kTextSizeKey[] = "TextSize";
constexpr char kTextColorKey[] = "TextColor";
constexpr char kTextAlignmentKey[] = "TextAlignment";
constexpr char kTextStyleKey[] = "TextStyle";
constexpr char kTextOption1Key[] = "TextOption1";
constexpr char kTextOption2Key[] = "TextOption2";
constexpr char kTextOpacityKey[] = "TextOpacity";
constexpr char kTextBoxKeptKey[] = "TextBoxKept";
constexpr char kTextBoxPresetKey[] = "TextBoxPreset";
constexpr char kTextBoxWidthKey[] = "TextBoxWidth";
constexpr char kTextBoxHeightKey[] = "TextBoxHeight";
constexpr char kTextOutlineKey[] = "TextOutline";
constexpr char kTextOutlineWidthKey[] = "TextOutlineWidth";
constexpr char kTextOutlineColorKey[] = "TextOutlineColor";
constexpr char kTextOutlineStyleKey[] = "TextOutlineStyle";
constexpr char kTextShadowKey[] = "TextShadow";
constexpr char kTextShadowColorKey[] = "TextShadowColor";
constexpr char kTextShadowDxKey[] = "TextShadowDx";
constexpr char kTextShadowDyKey[] = "TextShadowDy";
constexpr char kTextShadowOpacityKey[] = "TextShadowOpacity";
constexpr char kTextShadowSoftnessKey[] = "TextShadowSoftness";
constexpr char kTextRatioKey[] = "TextRatio";

// Slot 2 with kPictureLevelKey gives Batch.Slot2.PictureLevel. PutPictureSlot, PutTextSlot and
// SlotReader build their keys here, so writing and reading agree on the form.
std::string SlotKey(int slot, const char* base) {
    return FormatString(kSlotKeyFormat, slot, base);
}

// The text object's ints and flags by accessor, for the runs of keys that share a type.
struct TextInt {
    // PutTextSlot uses get and ReadTextSlot uses set, so one row covers both directions for a
    // value.
    const char* key;
    int (CTextObject::*get)() const;
    void (CTextObject::*set)(int);
};
struct TextFlag {
    const char* key;
    bool (CTextObject::*get)() const;
    void (CTextObject::*set)(bool);
};
constexpr TextInt kTextBoxInts[] = {
    {kTextBoxPresetKey, &CTextObject::GetBoxPreset, &CTextObject::SetBoxPreset},
    {kTextBoxWidthKey, &CTextObject::GetBoxWidth, &CTextObject::SetBoxWidth},
    {kTextBoxHeightKey, &CTextObject::GetBoxHeight, &CTextObject::SetBoxHeight},
};
constexpr TextInt kTextShadowInts[] = {
    {kTextShadowDxKey, &CTextObject::GetShadowDx, &CTextObject::SetShadowDx},
    {kTextShadowDyKey, &CTextObject::GetShadowDy, &CTextObject::SetShadowDy},
    {kTextShadowOpacityKey, &CTextObject::GetShadowOpacity, &CTextObject::SetShadowOpacity},
    {kTextShadowSoftnessKey, &CTextObject::GetShadowSoftness, &CTextObject::SetShadowSoftness},
};

void PutPictureSlot(KvKeys* keys, KvValues* values, int slot, const CPictureObject& o,
                    const std::string& path) {
    // The path is a parameter because the record keeps it in m_slotPicturePaths, beside the object
    // and not in it.
    KvPutBool(keys, values, SlotKey(slot, kPictureEnabledKey), o.IsEnabled());
    KvPutInt(keys, values, SlotKey(slot, kPictureLevelKey), o.GetLevel());
    KvPutBool(keys, values, SlotKey(slot, kPicturePlacementKey), o.GetPresetPlacement());
    KvPutInt(keys, values, SlotKey(slot, kPicturePresetKey), o.GetPresetIndex());
    KvPutInt(keys, values, SlotKey(slot, kPictureValue1Key), o.GetPresetValue1());
    KvPutInt(keys, values, SlotKey(slot, kPictureValue2Key), o.GetPresetValue2());
    // The size is written as a pair or not at all. When the keys are absent, ReadPictureSlot falls
    // back to the size of the picture file, which an empty object could not supply.
    if (o.GetWidth() > 0 && o.GetHeight() > 0) {
        KvPutInt(keys, values, SlotKey(slot, kPictureWidthKey), o.GetWidth());
        KvPutInt(keys, values, SlotKey(slot, kPictureHeightKey), o.GetHeight());
    }
    KvPutDouble(keys, values, SlotKey(slot, kPictureRatioKey), o.GetRatio());
    KvPutBool(keys, values, SlotKey(slot, kPictureFlagKey), o.GetFlagB());
    KvPutString(keys, values, SlotKey(slot, kPicturePathKey), path);
}

void PutTextSlot(KvKeys* keys, KvValues* values, int slot, const CTextObject& o) {
    KvPutBool(keys, values, SlotKey(slot, kTextEnabledKey), o.IsEnabled());
    KvPutString(keys, values, SlotKey(slot, kTextKey), o.GetText());
    KvPutString(keys, values, SlotKey(slot, kTextFaceKey), o.GetFace());
    KvPutInt(keys, values, SlotKey(slot, kTextSizeKey), o.GetFontSize());
    KvPutColor(keys, values, SlotKey(slot, kTextColorKey), o.GetColor());
    KvPutEnum(keys, values, SlotKey(slot, kTextAlignmentKey), o.GetAlignment(), kAlignmentNames, 3);
    KvPutInt(keys, values, SlotKey(slot, kTextStyleKey), o.GetStyle());
    KvPutBool(keys, values, SlotKey(slot, kTextOption1Key), o.GetOption1());
    KvPutBool(keys, values, SlotKey(slot, kTextOption2Key), o.GetOption2());
    KvPutInt(keys, values, SlotKey(slot, kTextOpacityKey), o.GetOpacity());
    KvPutBool(keys, values, SlotKey(slot, kTextBoxKeptKey), o.GetBoxInRecord());
    // The getter is called through a member pointer; the outer brackets are needed because a call
    // binds tighter than the .* operator.
    for (const TextInt& f : kTextBoxInts)
        KvPutInt(keys, values, SlotKey(slot, f.key), (o.*f.get)());
    KvPutBool(keys, values, SlotKey(slot, kTextOutlineKey), o.GetOutlineOn());
    KvPutInt(keys, values, SlotKey(slot, kTextOutlineWidthKey), o.GetOutlineWidth());
    KvPutColor(keys, values, SlotKey(slot, kTextOutlineColorKey), o.GetOutlineColor());
    KvPutEnum(keys, values, SlotKey(slot, kTextOutlineStyleKey), o.GetOutlineStyle(), kOutlineStyleNames, 3);
    KvPutBool(keys, values, SlotKey(slot, kTextShadowKey), o.GetShadowOn());
    KvPutColor(keys, values, SlotKey(slot, kTextShadowColorKey), o.GetShadowColor());
    for (const TextInt& f : kTextShadowInts)
        KvPutInt(keys, values, SlotKey(slot, f.key), (o.*f.get)());
    KvPutDouble(keys, values, SlotKey(slot, kTextRatioKey), o.GetRatio());
}

// Each value applies only when its key is present.
class SlotReader {
public:
    // The reader keeps references and copies nothing, so both lists must outlive it. Load makes
    // one reader per slot inside the loop, while its own lists are still alive.
    SlotReader(const KvKeys& keys, const KvValues& values, int slot)
        : keys(keys), values(values), slot(slot) {}

    // The object type is deduced from the arguments, so the same method serves picture and text
    // objects. A missing key means that the setter is not called and the object keeps the value it
    // had.
    template <class Object>
    void Flag(const char* base, Object& o, void (Object::*set)(bool)) {
        bool v = false;
        if (KvGetBool(keys, values, SlotKey(slot, base), &v))
            (o.*set)(v);
    }
    template <class Object>
    void Int(const char* base, Object& o, void (Object::*set)(int)) {
        int v = 0;
        if (KvGetInt(keys, values, SlotKey(slot, base), &v))
            (o.*set)(v);
    }
    template <class Object>
    void Colour(const char* base, Object& o, void (Object::*set)(COLORREF)) {
        COLORREF v = 0;
        if (KvGetColor(keys, values, SlotKey(slot, base), &v))
            (o.*set)(v);
    }
    template <class Object>
    void Ratio(const char* base, Object& o, void (Object::*set)(double)) {
        float v = 0;
        if (KvGetFloat(keys, values, SlotKey(slot, base), &v))
            (o.*set)(v);
    }
    void Text(const char* base, CTextObject& o, void (CTextObject::*set)(const std::string&)) {
        std::string v;
        if (KvGetString(keys, values, SlotKey(slot, base), &v))
            (o.*set)(v);
    }
    // The count of 3 is fixed, which fits the alignment and outline tables used here. A table of
    // another length would need its own count.
    void Choice(const char* base, CTextObject& o, void (CTextObject::*set)(int), const char* const* names) {
        int v = 0;
        if (KvGetEnum(keys, values, SlotKey(slot, base), &v, names, 3))
            (o.*set)(v);
    }
    // These three hand the value back instead of calling a setter. ReadPictureSlot needs that for
    // the flag, the size and the path, which it checks or combines before the object is changed.
    bool GetInt(const char* base, int* out) const { return KvGetInt(keys, values, SlotKey(slot, base), out); }
    bool GetBool(const char* base, bool* out) const {
        return KvGetBool(keys, values, SlotKey(slot, base), out);
    }
    bool GetString(const char* base, std::string* out) const {
        return KvGetString(keys, values, SlotKey(slot, base), out);
    }

private:
    const KvKeys& keys;
    const KvValues& values;
    int slot;
};

// The picture path is a unit: a picture that no longer loads clears the path and disables the object.
void ReadPictureSlot(SlotReader& in, CPictureObject& o, std::string& slotPath) {
    in.Flag(kPictureEnabledKey, o, &CPictureObject::SetEnabled);
    in.Int(kPictureLevelKey, o, &CPictureObject::SetLevel);
    in.Flag(kPicturePlacementKey, o, &CPictureObject::SetPresetPlacement);
    in.Int(kPicturePresetKey, o, &CPictureObject::SetPresetIndex);
    in.Int(kPictureValue1Key, o, &CPictureObject::SetPresetValue1);
    in.Int(kPictureValue2Key, o, &CPictureObject::SetPresetValue2);
    in.Ratio(kPictureRatioKey, o, &CPictureObject::SetRatio);
    // Unlike the values above, a missing key here sets the flag to false and does not leave the
    // object's former value.
    bool flag = false;
    in.GetBool(kPictureFlagKey, &flag);
    o.SetFlagB(flag);

    std::string path;
    // A file without the path key leaves the current picture and path alone. A key with an empty
    // path is different: it goes to the else branch and clears the slot.
    if (!in.GetString(kPicturePathKey, &path))
        return;
    CImageBuffer picture;
    // The tests run from left to right, so an empty path is never loaded and the size is asked
    // only after a successful load. Any failure leads to the cleared slot below.
    if (!path.empty() && picture.LoadFromFile(path, nullptr, 1) && picture.GetWidth() > 0 &&
        picture.GetHeight() > 0) {
        slotPath = path;
        o.SetImage(picture);
        // The file's own size is the starting value and the saved size replaces it where present.
        // A file of 800 x 600 with a saved 400 x 300 gets a 400 x 300 rectangle; without the keys
        // it gets 800 x 600.
        int width = picture.GetWidth(), height = picture.GetHeight();
        in.GetInt(kPictureWidthKey, &width);
        in.GetInt(kPictureHeightKey, &height);
        // The rectangle is set after SetImage, so the saved size has the last word, and before
        // Refresh, so that call works with the final rectangle. Negative saved sizes become 0.
        o.rect = QRectF(0, 0, std::max(width, 0), std::max(height, 0));
        o.Refresh();
    } else {
        // The three lines belong together: path, picture and enabled state are cleared as one.
        // Disabling has to happen here, after the enabled key was read at the top, or a slot saved
        // as enabled would stay on without a picture.
        slotPath.clear();
        o.SetImage(CImageBuffer());
        o.SetEnabled(false);
    }
}

// The order follows PutTextSlot, but lookups go by key, so the order of the entries in the file
// does not matter.
void ReadTextSlot(SlotReader& in, CTextObject& o) {
    in.Flag(kTextEnabledKey, o, &CTextObject::SetEnabled);
    in.Text(kTextKey, o, &CTextObject::SetText);
    in.Text(kTextFaceKey, o, &CTextObject::SetFace);
    in.Int(kTextSizeKey, o, &CTextObject::SetFontSize);
    in.Colour(kTextColorKey, o, &CTextObject::SetColor);
    in.Choice(kTextAlignmentKey, o, &CTextObject::SetAlignment, kAlignmentNames);
    in.Int(kTextStyleKey, o, &CTextObject::SetStyle);
    in.Flag(kTextOption1Key, o, &CTextObject::SetOption1);
    in.Flag(kTextOption2Key, o, &CTextObject::SetOption2);
    in.Int(kTextOpacityKey, o, &CTextObject::SetOpacity);
    in.Flag(kTextBoxKeptKey, o, &CTextObject::SetBoxInRecord);
    for (const TextInt& f : kTextBoxInts)
        in.Int(f.key, o, f.set);
    in.Flag(kTextOutlineKey, o, &CTextObject::SetOutlineOn);
    in.Int(kTextOutlineWidthKey, o, &CTextObject::SetOutlineWidth);
    in.Colour(kTextOutlineColorKey, o, &CTextObject::SetOutlineColor);
    in.Choice(kTextOutlineStyleKey, o, &CTextObject::SetOutlineStyle, kOutlineStyleNames);
    in.Flag(kTextShadowKey, o, &CTextObject::SetShadowOn);
    in.Colour(kTextShadowColorKey, o, &CTextObject::SetShadowColor);
    for (const TextInt& f : kTextShadowInts)
        in.Int(f.key, o, f.set);
    in.Ratio(kTextRatioKey, o, &CTextObject::SetRatio);
    // Called once after the last setter, so the object is refreshed with the full set of values
    // and not with a mix of old and new ones.
    o.Refresh();
}

}  // namespace

CProcessingRecord::CProcessingRecord() {
    SetDefaults();
    // The objects are made once here and then kept. Save, Load and Reset use them without a null
    // test, so no slot may be left empty.
    for (int i = 0; i < kSlotCount; ++i) {
        m_pictureObjects[i] = CreatePictureObject();
        m_textObjects[i] = CreateTextObject();
    }
}

CProcessingRecord::~CProcessingRecord() = default;

void CProcessingRecord::SetDefaults() {
    // The frame pointer and the frame name are reset together, as SetFrame also does. The slot
    // objects and slot paths are not touched here; Reset and Load deal with them on their own.
    m_frameItem = nullptr;
    m_frameName.clear();
    m_frameScale = 100;
    m_resampleQuality = 2;
    m_resizeMode = kResizeNone;
    m_resizeWidth = m_resizeHeight = m_longSide = m_shortSide = 400;
    m_portraitRules = false;
    m_portraitResizeMode = kResizeNone;
    m_portraitWidth = m_portraitHeight = m_portraitLongSide = m_portraitShortSide = 400;
    m_spareChoice4 = m_spareChoice3 = 0;
    m_adjustEnabled = true;
    // Zero means off for each of these values: the steps in ApplyPictureStep that read them return
    // false on 0. With the toggles off and no overlay, a default record therefore leaves the
    // picture as it is, although adjustments are enabled.
    for (const IntField& f : kAdjustInts)
        this->*f.field = 0;
    m_overlayName.clear();
    for (const BoolField& f : kToggles)
        this->*f.field = false;
    // Colours are COLORREF values, with red in the low byte. White and black read the same either
    // way round, but another default would have to be written as 0x00BBGGRR.
    m_marginColor = 0xFFFFFF;
    m_cornerRadius = 32;
    m_uniformMargins = true;
    m_uniformMargin = 32;
    // The four separate margins take effect only once m_uniformMargins is false. Until then
    // GetMargins returns 32 for each side.
    m_marginLeft = m_marginTop = m_marginRight = 10;
    m_marginBottom = 40;
    m_lineWidth = 0;
    m_lineColor = 0x000000;
}

bool CProcessingRecord::Reset() {
    SetDefaults();
    // The slots are switched off but not emptied: text, pictures and slot paths stay, so enabling
    // an object again brings back what it held.
    for (int i = 0; i < kSlotCount; ++i) {
        m_pictureObjects[i]->SetEnabled(false);
        m_textObjects[i]->SetEnabled(false);
    }
    return true;
}

void CProcessingRecord::CopyValuesFrom(const CProcessingRecord& other) {
    // A record copied to itself has nothing to do.
    if (&other == this)
        return;
    // The pointer is copied, not the frame, so both records then refer to the same catalogue item.
    // Slot objects and slot paths are not part of this copy; they stay as they are in the target.
    m_frameItem = other.m_frameItem;
    m_frameName = other.m_frameName;
    m_frameScale = other.m_frameScale;
    m_resampleQuality = other.m_resampleQuality;
    m_resizeMode = other.m_resizeMode;
    m_resizeWidth = other.m_resizeWidth;
    m_resizeHeight = other.m_resizeHeight;
    m_longSide = other.m_longSide;
    m_shortSide = other.m_shortSide;
    m_portraitRules = other.m_portraitRules;
    m_portraitResizeMode = other.m_portraitResizeMode;
    // Rows added to the four tables are copied without further change here. A field outside the
    // tables needs its own line, or the copy would keep the old value.
    for (const IntField& f : kPortraitSizes)
        this->*f.field = other.*f.field;
    m_spareChoice4 = other.m_spareChoice4;
    m_spareChoice3 = other.m_spareChoice3;
    m_adjustEnabled = other.m_adjustEnabled;
    for (const IntField& f : kAdjustInts)
        this->*f.field = other.*f.field;
    m_overlayName = other.m_overlayName;
    for (const BoolField& f : kToggles)
        this->*f.field = other.*f.field;
    m_marginColor = other.m_marginColor;
    m_cornerRadius = other.m_cornerRadius;
    m_uniformMargins = other.m_uniformMargins;
    for (const IntField& f : kMarginInts)
        this->*f.field = other.*f.field;
    m_lineColor = other.m_lineColor;
}

void CProcessingRecord::SetFrame(CFrameCatalogItem* item) {
    // Prepare may change the kind of a listed item, which is why the kind is read again below and
    // not in an else branch. An item that is still no frame afterwards is treated like null.
    if (item && item->kind == CFrameCatalogItem::Listed)
        item->Prepare();
    if (item && item->kind == CFrameCatalogItem::Frame) {
        // Pointer and name are set as a pair: the steps use the pointer and Save writes the name.
        // The record does not own the item, so the item has to live for as long as the record uses
        // it.
        m_frameItem = item;
        m_frameName = item->GetPath();
    } else {
        // Null and any other kind of item both mean no frame, and step 22 is then skipped.
        m_frameItem = nullptr;
        m_frameName.clear();
    }
}

RECT CProcessingRecord::GetMargins() const {
    // The RECT carries four border widths, not a rectangle with corners. With the default values
    // the result is 32, 32, 32, 32; with separate margins it is 10, 10, 10, 40 for left, top,
    // right and bottom.
    if (m_uniformMargins)
        return RECT{m_uniformMargin, m_uniformMargin, m_uniformMargin, m_uniformMargin};
    return RECT{m_marginLeft, m_marginTop, m_marginRight, m_marginBottom};
}

MarginValues CProcessingRecord::GetMarginValues() const {
    // The counterpart of SetMarginValues, and the two must cover the same fields. ClampValues
    // sends the record through both, so a field filled in only one of them would be lost or
    // overwritten there.
    MarginValues v;
    v.colour1 = m_marginColor;
    v.radius = m_cornerRadius;
    v.sameForAll = m_uniformMargins;
    v.single = m_uniformMargin;
    v.left = m_marginLeft;
    v.top = m_marginTop;
    v.right = m_marginRight;
    v.bottom = m_marginBottom;
    v.lineWidth = m_lineWidth;
    v.colour2 = m_lineColor;
    return v;
}

void CProcessingRecord::SetMarginValues(const MarginValues& values) {
    // The clamped copy is what gets stored, so values set through this method are within the
    // limits of MarginValues whatever the caller passes.
    const MarginValues v = values.Clamped();
    m_marginColor = v.colour1;
    m_cornerRadius = v.radius;
    m_uniformMargins = v.sameForAll;
    m_uniformMargin = v.single;
    m_marginLeft = v.left;
    m_marginTop = v.top;
    m_marginRight = v.right;
    m_marginBottom = v.bottom;
    m_lineWidth = v.lineWidth;
    m_lineColor = v.colour2;
}

std::string CProcessingRecord::GetSlotImagePath(int slot) const {
    // A slot outside 0 to kSlotCount - 1 gives an empty path, the same answer as a slot without a
    // picture.
    if (slot < 0 || slot >= kSlotCount)
        return {};
    return m_slotPicturePaths[slot];
}

void CProcessingRecord::SetSlotImagePath(int slot, const std::string& path) {
    // Only the path is stored. The picture object is not loaded or changed, so a caller that sets
    // a new path also has to give the object its image. A slot out of range is ignored.
    if (slot >= 0 && slot < kSlotCount)
        m_slotPicturePaths[slot] = path;
}

CPictureObject* CProcessingRecord::GetPictureObject(int slot) const {
    // The record keeps ownership. Callers must not delete the object, and they get null for a slot
    // out of range.
    return slot >= 0 && slot < kSlotCount ? m_pictureObjects[slot].get() : nullptr;
}

CTextObject* CProcessingRecord::GetTextObject(int slot) const {
    return slot >= 0 && slot < kSlotCount ? m_textObjects[slot].get() : nullptr;
}

BatchObjectList CProcessingRecord::GetSlotObjects() const {
    BatchObjectList objects;
    // Pictures come first and texts after them, each in slot order. The entries refer to the
    // record's own objects, so a change made through the list changes the record.
    for (const auto& o : m_pictureObjects)
        objects.push_back(o);
    for (const auto& o : m_textObjects)
        objects.push_back(o);
    return objects;
}

bool CProcessingRecord::Save(const std::string& path) const {
    // Keys and values are filled side by side. There are 49 top-level entries and 36 per slot, 11
    // for the picture and 25 for the text; four slots give 49 + 144 = 193, well below the 512 that
    // the reader keeps.
    KvKeys keys;
    KvValues values;
    KvPutString(&keys, &values, kFrameNameKey, m_frameName);
    KvPutInt(&keys, &values, kFrameScaleKey, m_frameScale);
    KvPutEnum(&keys, &values, kQualityKey, m_resampleQuality, kQualityNames, 3);
    // The name table and its count have to match the ones in Load, or a saved mode would not be
    // found again. The portrait mode uses the same table.
    KvPutEnum(&keys, &values, kResizeModeKey, m_resizeMode, kResizeModeNames, 11);
    KvPutInt(&keys, &values, kWidthKey, m_resizeWidth);
    KvPutInt(&keys, &values, kHeightKey, m_resizeHeight);
    KvPutInt(&keys, &values, kLongSideKey, m_longSide);
    KvPutInt(&keys, &values, kShortSideKey, m_shortSide);
    KvPutBool(&keys, &values, kPortraitRulesKey, m_portraitRules);
    KvPutEnum(&keys, &values, kPortraitModeKey, m_portraitResizeMode, kResizeModeNames, 11);
    for (const IntField& f : kPortraitSizes)
        KvPutInt(&keys, &values, f.key, this->*f.field);
    KvPutEnum(&keys, &values, kSpare4Key, m_spareChoice4, kSpare4Names, 4);
    KvPutEnum(&keys, &values, kSpare3Key, m_spareChoice3, kSpare3Names, 3);
    KvPutBool(&keys, &values, kAdjustEnabledKey, m_adjustEnabled);
    for (const IntField& f : kAdjustInts)
        KvPutInt(&keys, &values, f.key, this->*f.field);
    KvPutString(&keys, &values, kOverlayKey, m_overlayName);
    for (const BoolField& f : kToggles)
        KvPutBool(&keys, &values, f.key, this->*f.field);
    KvPutColor(&keys, &values, kMarginColorKey, m_marginColor);
    KvPutInt(&keys, &values, kCornerRadiusKey, m_cornerRadius);
    KvPutBool(&keys, &values, kUniformMarginsKey, m_uniformMargins);
    for (const IntField& f : kMarginInts)
        KvPutInt(&keys, &values, f.key, this->*f.field);
    KvPutColor(&keys, &values, kLineColorKey, m_lineColor);
    for (int i = 0; i < kSlotCount; ++i) {
        PutPictureSlot(&keys, &values, i, *m_pictureObjects[i], m_slotPicturePaths[i]);
        PutTextSlot(&keys, &values, i, *m_textObjects[i]);
    }

    // A path without a folder part needs no folder. The result of CreateFolder is not looked at;
    // what the caller learns is whether the file itself was written.
    const std::string folder = GetFolderPart(path);
    if (!folder.empty() && !FolderExists(folder))
        CreateFolder(folder);
    return WriteKeyValueFile(path, keys, values);
}

bool CProcessingRecord::Load(const std::string& path, CFrameCatalog* catalog) {
    KvKeys keys;
    KvValues values;
    // The file is read before anything in the record changes, so a file that cannot be read leaves
    // the record as it was.
    if (!ReadKeyValueFile(path, &keys, &values, kMaxEntries))
        return false;
    // The defaults go in first, so a key that the file lacks ends up with its default and not with
    // the value of the record loaded before. Slot objects are not covered by this: for most of
    // their values a missing key keeps what the object had.
    SetDefaults();
    // For the moment the field holds the raw name from the file. It is resolved into a catalogue
    // item at the end, which also decides whether the name stays.
    KvGetString(keys, values, kFrameNameKey, &m_frameName);
    KvGetInt(keys, values, kFrameScaleKey, &m_frameScale);
    KvGetEnum(keys, values, kQualityKey, &m_resampleQuality, kQualityNames, 3);
    KvGetEnum(keys, values, kResizeModeKey, &m_resizeMode, kResizeModeNames, 11);
    KvGetInt(keys, values, kWidthKey, &m_resizeWidth);
    KvGetInt(keys, values, kHeightKey, &m_resizeHeight);
    KvGetInt(keys, values, kLongSideKey, &m_longSide);
    KvGetInt(keys, values, kShortSideKey, &m_shortSide);
    KvGetBool(keys, values, kPortraitRulesKey, &m_portraitRules);
    KvGetEnum(keys, values, kPortraitModeKey, &m_portraitResizeMode, kResizeModeNames, 11);
    for (const IntField& f : kPortraitSizes)
        KvGetInt(keys, values, f.key, &(this->*f.field));
    KvGetEnum(keys, values, kSpare4Key, &m_spareChoice4, kSpare4Names, 4);
    KvGetEnum(keys, values, kSpare3Key, &m_spareChoice3, kSpare3Names, 3);
    KvGetBool(keys, values, kAdjustEnabledKey, &m_adjustEnabled);
    for (const IntField& f : kAdjustInts)
        KvGetInt(keys, values, f.key, &(this->*f.field));
    KvGetString(keys, values, kOverlayKey, &m_overlayName);
    for (const BoolField& f : kToggles)
        KvGetBool(keys, values, f.key, &(this->*f.field));
    KvGetColor(keys, values, kMarginColorKey, &m_marginColor);
    KvGetInt(keys, values, kCornerRadiusKey, &m_cornerRadius);
    KvGetBool(keys, values, kUniformMarginsKey, &m_uniformMargins);
    for (const IntField& f : kMarginInts)
        KvGetInt(keys, values, f.key, &(this->*f.field));
    KvGetColor(keys, values, kLineColorKey, &m_lineColor);
    for (int i = 0; i < kSlotCount; ++i) {
        SlotReader in(keys, values, i);
        ReadPictureSlot(in, *m_pictureObjects[i], m_slotPicturePaths[i]);
        ReadTextSlot(in, *m_textObjects[i]);
    }

    // Numbers in the file can be anything, so the limits are applied once after the last read and
    // before the record is used.
    ClampValues();

    // An empty name is no frame: the catalogue's no-frame entry has an empty name too.
    const std::string name = m_frameName;
    // Both fields are cleared before the lookup, so a name that the catalogue does not know leaves
    // no frame and no name behind. Only SetFrame fills them again.
    m_frameItem = nullptr;
    m_frameName.clear();
    if (!name.empty()) {
        // The shared catalogue is asked for only when a name has to be found, so a record without
        // a frame does not need one.
        if (!catalog)
            catalog = CFrameCatalog::GetInstance();
        const int index = catalog ? catalog->FindByName(name) : 0;
        // Index 0 counts as no frame, like a negative one, and it is also the value used when
        // there is no catalogue. Through SetFrame a listed item gets prepared, and m_frameName
        // becomes the item's path.
        if (index > 0)
            SetFrame(catalog->GetItem(index));
    }
    return true;
}

void CProcessingRecord::ClampValues() {
    // The sizes get a lower limit of 1 and no upper one here. A zero or negative size from a file
    // would otherwise reach PlanResize as a target.
    for (int* size : {&m_resizeWidth, &m_resizeHeight, &m_longSide, &m_shortSide, &m_portraitWidth,
                      &m_portraitHeight, &m_portraitLongSide, &m_portraitShortSide})
        *size = std::max(*size, 1);
    using namespace RecordRange;
    m_frameScale = std::clamp(m_frameScale, kFrameScaleFirst, kFrameScaleLast);
    m_resampleQuality = std::clamp(m_resampleQuality, 0, kResampleQualityLast);
    m_resizeMode = std::clamp(m_resizeMode, 0, kResizeModeLast);
    m_portraitResizeMode = std::clamp(m_portraitResizeMode, 0, kResizeModeLast);
    m_spareChoice4 = std::clamp(m_spareChoice4, 0, kSpareChoice4Last);
    m_spareChoice3 = std::clamp(m_spareChoice3, 0, kSpareChoice3Last);
    m_levelPreset = std::clamp(m_levelPreset, 0, kLevelPresetLast);
    m_pairA = std::clamp(m_pairA, -kPairLimit, kPairLimit);
    // The pair values work in both directions, so the limits are symmetric around zero, which
    // stands for no change.
    m_pairB = std::clamp(m_pairB, -kPairLimit, kPairLimit);
    for (int* adjust : {&m_channelAdjust4, &m_channelAdjust3, &m_channelAdjust2})
        *adjust = std::clamp(*adjust, 0, kChannelAdjustLast);
    m_stepAmount = std::clamp(m_stepAmount, 0, kStepAmountLast);
    m_gradeLevel = std::clamp(m_gradeLevel, 0, kGradeLevelLast);
    // This range ends at 0 instead of starting there: the level is zero or negative, and step 10
    // multiplies it by 20.
    m_shiftLevel = std::clamp(m_shiftLevel, kShiftLevelFirst, 0);
    m_strengthB = std::clamp(m_strengthB, 0, kStrengthLast);
    m_strengthA = std::clamp(m_strengthA, 0, kStrengthLast);
    m_channelPreset = std::clamp(m_channelPreset, 0, kChannelPresetLast);
    m_effectPreset = std::clamp(m_effectPreset, 0, kEffectPresetLast);
    // The upper limit is the count itself, not count minus one, because 0 means none and the
    // decorations are numbered from 1. DecorationStep takes the one off again.
    m_decorationIndex = std::clamp(m_decorationIndex, 0, kDecorationCount);
    // Reading the margins out and setting them again looks idle, but SetMarginValues clamps. That
    // keeps the margin limits in MarginValues alone, where other callers of SetMarginValues use
    // them too.
    SetMarginValues(GetMarginValues());
}

std::string CProcessingRecord::GetPresetsFolder() {
    // This only builds the path and does not create the folder. Save creates the folder of the
    // path it is given when that folder does not exist.
    return JoinPath(GetAppDataFolder(), BatchEditorPageName);
}

std::string CProcessingRecord::GetLastRecordPath() {
    // The last record lies directly in the application data folder, beside the presets folder and
    // not in it, so a listing of the presets does not include it.
    return JoinPath(GetAppDataFolder(), BatchLastRecordFileName);
}
