// CProcessingRecord: everything the batch editor does to a picture (frame, resize rules, adjustments,
// overlay, margins and the four object slots), saved to and loaded from a key/value list file
// (services/KeyValueFile.h).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "imageview/BatchObjects.h"
#include "platform/system/PlatformTypes.h"

class CFrameCatalog;
class CFrameCatalogItem;
struct MarginValues;

// The ranges of the record's choices. A record loaded from a file holds every value inside them.
namespace RecordRange {
inline constexpr int kResampleQualityLast = 2;
inline constexpr int kResizeModeLast = 10;
inline constexpr int kSpareChoice4Last = 3;
inline constexpr int kSpareChoice3Last = 2;
// 0 off, n = level preset n - 1 (imaging/PresetTables.h).
inline constexpr int kLevelPresetLast = 9;
inline constexpr int kPairLimit = 10;  // -10..10
inline constexpr int kChannelAdjustLast = 6;
inline constexpr int kStepAmountLast = 16;
inline constexpr int kGradeLevelLast = 3;
inline constexpr int kShiftLevelFirst = -10;  // -10..0
inline constexpr int kStrengthLast = 3;
// 0 off, n = channel preset n - 1.
inline constexpr int kChannelPresetLast = 3;
inline constexpr int kEffectPresetLast = 18;
inline constexpr int kFrameScaleFirst = 50;
inline constexpr int kFrameScaleLast = 200;
}  // namespace RecordRange

// The resize modes of the record (m_resizeMode and m_portraitResizeMode); the value is the index.
enum ResizeMode : int {
    kResizeNone = 0,
    kResizeWidth = 1,
    kResizeHeight = 2,
    kResizeLongSide = 3,
    kResizeShortSide = 4,
    kResizeWidthShrink = 5,
    kResizeHeightShrink = 6,
    kResizeLongSideShrink = 7,
    kResizeShortSideShrink = 8,
    kResizeToBox = 9,
    kResizeFillBox = 10,
};

class CProcessingRecord {
public:
    static constexpr int kSlotCount = 4;
    // The keys of the main set's resize mode, width and height; the page's labels use them as translation
    // keys.
    static constexpr char kResizeModeKey[] = "Batch.ResizeMode";
    static constexpr char kWidthKey[] = "Batch.Width";
    static constexpr char kHeightKey[] = "Batch.Height";

    // Defaults, then four disabled picture objects and four disabled text objects.
    CProcessingRecord();
    virtual ~CProcessingRecord();
    CProcessingRecord(const CProcessingRecord&) = delete;
    CProcessingRecord& operator=(const CProcessingRecord&) = delete;

    // Every value below to its default; the slot objects and slot picture paths stay.
    void SetDefaults();
    // SetDefaults, then the eight slot objects disabled.
    bool Reset();
    // Copies every value below from other (the frame item included); the slot objects and paths stay. A
    // worker takes such a copy, so the page may edit its record while the copy is processed.
    void CopyValuesFrom(const CProcessingRecord& other);

    // A frame item of kind 3 becomes the frame (its path the frame name); anything else clears the frame. A
    // listed item (kind 2) is prepared first.
    void SetFrame(CFrameCatalogItem* item);
    // Left, top, right, bottom: the uniform margin four times when uniform margins are set.
    RECT GetMargins() const;
    // The ten margin values in the margins dialog's form, and back (clamped to the dialog's ranges).
    MarginValues GetMarginValues() const;
    void SetMarginValues(const MarginValues& values);
    std::string GetOverlayName() const { return m_overlayName; }
    std::string GetSlotImagePath(int slot) const;
    void SetSlotImagePath(int slot, const std::string& path);
    CPictureObject* GetPictureObject(int slot) const;
    CTextObject* GetTextObject(int slot) const;
    // The eight slot objects as a view shows them: the four picture objects, then the four text objects.
    BatchObjectList GetSlotObjects() const;

    // Writes the record (the folder is created when missing); false when the file could not be written.
    bool Save(const std::string& path) const;
    // Reads a record written by Save. False, with the record unchanged, when the file cannot be read.
    // Otherwise every value starts from its default, each key present replaces it, every choice is held
    // inside its range and the frame is looked up in `catalog` (null: the program's catalogue).
    bool Load(const std::string& path, CFrameCatalog* catalog = nullptr);

    // The per-user folder of the batch editor's presets (files matching BatchPresetPattern); the caller
    // creates it when missing.
    static std::string GetPresetsFolder();
    // The last-used record's file in the per-user data folder.
    static std::string GetLastRecordPath();

    // ---- The values (defaults in SetDefaults). Colours are COLORREF (0x00BBGGRR).
    CFrameCatalogItem* m_frameItem = nullptr;  // not stored; derived from m_frameName on load
    std::string m_frameName;
    int m_frameScale = 100;
    int m_resampleQuality = 2;  // 0, 1, 2: resampling methods 3, 4, 5
    int m_resizeMode = kResizeNone;
    int m_resizeWidth = 400;
    int m_resizeHeight = 400;
    int m_longSide = 400;
    int m_shortSide = 400;
    bool m_portraitRules = false;
    int m_portraitResizeMode = kResizeNone;
    int m_portraitWidth = 400;
    int m_portraitHeight = 400;
    int m_portraitLongSide = 400;
    int m_portraitShortSide = 400;
    int m_spareChoice4 = 0;
    int m_spareChoice3 = 0;
    bool m_adjustEnabled = true;  // gates steps 4..21
    int m_levelPreset = 0;
    int m_pairA = 0;
    int m_pairB = 0;
    int m_channelAdjust4 = 0;
    int m_channelAdjust3 = 0;
    int m_channelAdjust2 = 0;
    int m_stepAmount = 0;
    int m_gradeLevel = 0;
    int m_shiftLevel = 0;
    int m_strengthB = 0;
    int m_strengthA = 0;
    int m_channelPreset = 0;
    int m_effectPreset = 0;
    int m_decorationIndex = 0;
    std::string m_overlayName;
    bool m_tone1 = false;
    bool m_tone2 = false;
    bool m_floatStepOn = false;
    bool m_tone3 = false;
    bool m_levelStepOn = false;
    bool m_radiusStepOn = false;
    bool m_marginsOn = false;
    COLORREF m_marginColor = 0xFFFFFF;
    int m_cornerRadius = 32;
    bool m_uniformMargins = true;
    int m_uniformMargin = 32;
    int m_marginLeft = 10;
    int m_marginTop = 10;
    int m_marginRight = 10;
    int m_marginBottom = 40;
    int m_lineWidth = 0;
    COLORREF m_lineColor = 0x000000;

    // ---- The object slots: slot i is picture object i, text object i and picture path i.
    std::array<std::string, kSlotCount> m_slotPicturePaths;
    // The record holds its objects for its whole life; a view shares them while it shows them.
    std::array<std::shared_ptr<CPictureObject>, kSlotCount> m_pictureObjects;
    std::array<std::shared_ptr<CTextObject>, kSlotCount> m_textObjects;

private:
    // Every choice and size inside its range.
    void ClampValues();
};
