// The descriptor table of the settings store and the name tables of its choice settings.
#include "common/SettingsTable.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/ToolScales.h"

const char kFixedOutputFolderName[] = "Orvenly Output";

namespace {

// Name tables of the choice settings. The names only appear in the settings file; each table is at least as
// long as the values its settings take, so every value survives a save and a load.

// Filter55Mode: the two modes of the filter dialog 402.
constexpr const char* kFilter55ModeNames[] = {"mode-0", "mode-1"};
// FullScreenModeA, FullScreenModeB, GifFitMode, PrintCanvasChoice: how a picture is placed in its area.
constexpr const char* kFitModeNames[] = {"mode-0", "mode-1", "mode-2", "mode-3", "mode-4"};
// BatchSaveChoice5: the batch output format (0 keeps the source format).
constexpr const char* kOutputFormatNames[] = {"keep", "jpeg", "png", "bmp", "gif"};
// BatchSaveChoice2A: where batch output goes: the first file's folder, each file's own folder, the chosen
// folder. The batch run knows three modes, so the table has three names.
constexpr const char* kOutputFolderModeNames[] = {"first-file", "each-file", "chosen"};
// BatchSaveChoice2B: keep the source names or compose new ones.
constexpr const char* kRenameModeNames[] = {"keep", "rename"};
// NamePatternKind, RenamePatternKind: which parts make up a composed name. All thirteen naming kinds are
// listed (the batch rename starts at kind 8).
constexpr const char* kNamingKindNames[] = {
    "title",           "title-counter",     "title-date",        "title-date-time", "counter",
    "counter-title",   "counter-date",      "counter-date-time", "date-title",      "date-counter",
    "date-time-title", "date-time-counter", "date-time"};
// NamePatternSource, RenamePatternSource: where the date of a name comes from.
constexpr const char* kDateSourceNames[] = {"now", "file-created", "recorded"};
// NamePatternSeparator, RenamePatternSeparator: the character between the parts of a name.
constexpr const char* kSeparatorNames[] = {"space", "hyphen", "underscore", "stop", "comma"};
// NamePatternDateStyle, RenamePatternDateStyle: the joiner between year, month and day.
constexpr const char* kDateStyleNames[] = {"space", "hyphen", "underscore", "stop", "comma", "none"};
// NamePatternTimeStyle, RenamePatternTimeStyle: the joiner between hour, minute and second.
constexpr const char* kTimeStyleNames[] = {"space", "hyphen", "underscore", "stop", "comma", "none"};
// GifSizeMode: the animated GIF's size: the first frame's, the largest, the smallest, or a custom size.
constexpr const char* kGifSizeModeNames[] = {"first", "largest", "smallest", "custom"};
// CaptureOutput: where a screen capture goes.
constexpr const char* kCaptureOutputNames[] = {"clipboard", "editor"};

template <std::size_t N>
constexpr ChoiceNames MakeChoices(const char* const (&names)[N]) {
    return ChoiceNames{names, static_cast<int>(N)};
}

constexpr ChoiceNames kFilter55Modes = MakeChoices(kFilter55ModeNames);
constexpr ChoiceNames kFitModes = MakeChoices(kFitModeNames);
constexpr ChoiceNames kOutputFormats = MakeChoices(kOutputFormatNames);
constexpr ChoiceNames kOutputFolderModes = MakeChoices(kOutputFolderModeNames);
constexpr ChoiceNames kRenameModes = MakeChoices(kRenameModeNames);
constexpr ChoiceNames kNamingKinds = MakeChoices(kNamingKindNames);
constexpr ChoiceNames kDateSources = MakeChoices(kDateSourceNames);
constexpr ChoiceNames kSeparators = MakeChoices(kSeparatorNames);
constexpr ChoiceNames kDateStyles = MakeChoices(kDateStyleNames);
constexpr ChoiceNames kTimeStyles = MakeChoices(kTimeStyleNames);
constexpr ChoiceNames kGifSizeModes = MakeChoices(kGifSizeModeNames);
constexpr ChoiceNames kCaptureOutputs = MakeChoices(kCaptureOutputNames);

template <class T>
constexpr SettingType TypeOf() {
    if constexpr (std::is_same_v<T, std::string>)
        return SettingType::Text;
    if constexpr (std::is_same_v<T, int>)
        return SettingType::Integer;
    if constexpr (std::is_same_v<T, bool>)
        return SettingType::Flag;
    if constexpr (std::is_same_v<T, float>)
        return SettingType::Real;
    if constexpr (std::is_same_v<T, COLORREF>)
        return SettingType::Colour;
    if constexpr (std::is_same_v<T, RECT>)
        return SettingType::Rectangle;
}

// The member decides the type; the default converts to it.
template <class T>
SettingDescriptor Row(const char* key, T CAppSettings::*member, std::type_identity_t<T> value) {
    return {key,
            TypeOf<T>(),
            member,
            nullptr,
            SettingValue(std::in_place_type<T>, std::move(value)),
            DefaultRule::None};
}
// A row whose default is computed when the store is made.
template <class T>
SettingDescriptor Row(const char* key, T CAppSettings::*member, DefaultRule rule) {
    SettingDescriptor row = Row(key, member, T{});
    row.rule = rule;
    return row;
}
SettingDescriptor Choice(const char* key, int CAppSettings::*member, const ChoiceNames& choices, int value) {
    return {key,
            SettingType::Choice,
            member,
            &choices,
            SettingValue(std::in_place_type<int>, value),
            DefaultRule::None};
}

// Stored sizes outside these ranges come from damaged files; loaded as they are, they could hide a panel or
// overflow layout arithmetic.
SettingDescriptor Within(SettingDescriptor row, int low, int high) {
    row.ranged = true;
    row.low = low;
    row.high = high;
    return row;
}
// The sliders' range of thumbnail sizes.
constexpr int kMinThumbnail = 35;
constexpr int kMaxThumbnail = 90;
// Side panels: the narrowest that still shows its controls; the widest and tallest beyond any screen's use.
constexpr int kMinPanelWidth = 120;
constexpr int kMaxPanelExtent = 4096;
// Window and screen coordinates: beyond any desktop of several screens.
constexpr int kMaxScreenExtent = 16384;
// Picture sizes: the image service's default limit.
constexpr int kMaxPictureSide = 40000;

// A setting's key is its member's name, written once.
#define SETTING(name) #name, &CAppSettings::name

const std::vector<SettingDescriptor>& Descriptors() {
    static const std::vector<SettingDescriptor> rows = {
        // Version and language.
        Row(SETTING(LastVersionText), ""),
        Row(SETTING(UiLanguage), ""),

        // Last folders per module (module names 6 and 9 belong to no window).
        Row(SETTING(ViewerFolder), DefaultRule::MyPictures),
        Row(SETTING(EditorFolder), DefaultRule::MyPictures),
        Row(SETTING(BatchEditorFolder), DefaultRule::MyPictures),
        Row(SETTING(PageLayoutFolder), DefaultRule::MyPictures),
        Row(SETTING(CombineFolder), DefaultRule::MyPictures),
        Row(SETTING(ReserveFolderA), DefaultRule::MyPictures),
        Row(SETTING(GifMakerFolder), DefaultRule::MyPictures),
        Row(SETTING(PrintFolder), DefaultRule::MyPictures),
        Row(SETTING(ReserveFolderB), DefaultRule::MyPictures),
        Row(SETTING(BatchProcessFolder), DefaultRule::MyPictures),
        Row(SETTING(RenameFolder), DefaultRule::MyPictures),
        Row(SETTING(ConvertFolder), DefaultRule::MyPictures),
        Row(SETTING(OpenPhotoFolder), DefaultRule::MyPictures),

        // Thumbnail sizes per module.
        Within(Row(SETTING(ViewerThumbnailSize), 90), kMinThumbnail, kMaxThumbnail),
        Within(Row(SETTING(EditorThumbnailSize), 46), kMinThumbnail, kMaxThumbnail),
        Within(Row(SETTING(BatchEditorThumbnailSize), 46), kMinThumbnail, kMaxThumbnail),
        Within(Row(SETTING(PageLayoutThumbnailSize), 46), kMinThumbnail, kMaxThumbnail),
        Within(Row(SETTING(CombineThumbnailSize), 46), kMinThumbnail, kMaxThumbnail),
        Within(Row(SETTING(ReserveThumbnailSizeA), 46), kMinThumbnail, kMaxThumbnail),
        Within(Row(SETTING(GifMakerThumbnailSize), 46), kMinThumbnail, kMaxThumbnail),
        Within(Row(SETTING(PrintThumbnailSize), 46), kMinThumbnail, kMaxThumbnail),
        Within(Row(SETTING(ReserveThumbnailSizeB), 46), kMinThumbnail, kMaxThumbnail),
        Within(Row(SETTING(PictureDialogThumbnailSize), 90), kMinThumbnail, kMaxThumbnail),

        // Side-panel layouts: width, folder-tree height, shown; the eighth record has no window.
        Within(Row(SETTING(ViewerPanelWidth), 252), kMinPanelWidth, kMaxPanelExtent),
        Within(Row(SETTING(ViewerPanelTreeHeight), 200), 0, kMaxPanelExtent),
        Row(SETTING(ViewerPanelShown), true),
        Within(Row(SETTING(EditorPanelWidth), 193), kMinPanelWidth, kMaxPanelExtent),
        Within(Row(SETTING(EditorPanelTreeHeight), 280), 0, kMaxPanelExtent),
        Row(SETTING(EditorPanelShown), true),
        Within(Row(SETTING(BatchEditorPanelWidth), 193), kMinPanelWidth, kMaxPanelExtent),
        Within(Row(SETTING(BatchEditorPanelTreeHeight), 280), 0, kMaxPanelExtent),
        Row(SETTING(BatchEditorPanelShown), true),
        Within(Row(SETTING(PageLayoutPanelWidth), 193), kMinPanelWidth, kMaxPanelExtent),
        Within(Row(SETTING(PageLayoutPanelTreeHeight), 280), 0, kMaxPanelExtent),
        Row(SETTING(PageLayoutPanelShown), true),
        Within(Row(SETTING(CombinePanelWidth), 193), kMinPanelWidth, kMaxPanelExtent),
        Within(Row(SETTING(CombinePanelTreeHeight), 280), 0, kMaxPanelExtent),
        Row(SETTING(CombinePanelShown), true),
        Within(Row(SETTING(GifMakerPanelWidth), 193), kMinPanelWidth, kMaxPanelExtent),
        Within(Row(SETTING(GifMakerPanelTreeHeight), 280), 0, kMaxPanelExtent),
        Row(SETTING(GifMakerPanelShown), true),
        Within(Row(SETTING(PrintPanelWidth), 193), kMinPanelWidth, kMaxPanelExtent),
        Within(Row(SETTING(PrintPanelTreeHeight), 280), 0, kMaxPanelExtent),
        Row(SETTING(PrintPanelShown), true),
        Within(Row(SETTING(ReservePanelWidth), 193), kMinPanelWidth, kMaxPanelExtent),
        Within(Row(SETTING(ReservePanelTreeHeight), 280), 0, kMaxPanelExtent),
        Row(SETTING(ReservePanelShown), true),

        // Home page notice and the general JPEG quality.
        Row(SETTING(UpdateNoticeTime), 0),
        Row(SETTING(JpegQuality), 95),

        // Editor choice colour and the tool dialogs' last values.
        Row(SETTING(SaveChoiceColor), RGB(255, 255, 255)),
        Row(SETTING(Effect336Value1), 2.0f),
        Row(SETTING(Effect336Value2), 1.0f),
        Row(SETTING(Filter11Amount), 1.0f),
        Row(SETTING(Filter12Amount), 4.0f),
        Row(SETTING(Effect338Type), 0),
        Row(SETTING(Effect338Value), 50),
        Row(SETTING(Effect338Strength), 4.0f),
        Row(SETTING(Effect338Amount), 50),
        Row(SETTING(ResizeOptionFlag), false),
        Row(SETTING(UseSystemFileDialog), DefaultRule::SystemFileDialog),
        Row(SETTING(UseThumbnailCache), true),
        Row(SETTING(PresetFilterIndex), 0),
        Row(SETTING(ToneAdjustMode), false),
        Row(SETTING(Filter9Mode), 2),
        Row(SETTING(Filter70Value1), kCentre),
        Row(SETTING(Filter70Value2), 1.2f),
        Row(SETTING(Filter70Value3), 0.0f),
        Row(SETTING(Filter70Color), RGB(255, 255, 255)),
        Choice(SETTING(Filter55Mode), kFilter55Modes, 0),
        Row(SETTING(Filter55Amount), kCentre),
        Row(SETTING(Filter55Color), RGB(255, 255, 255)),
        Row(SETTING(EffectListIndex), 16),

        // Main window placement.
        Row(SETTING(MainWindowMaximized), true),
        Within(Row(SETTING(MainWindowX), 0), -kMaxScreenExtent, kMaxScreenExtent),
        Within(Row(SETTING(MainWindowY), 0), -kMaxScreenExtent, kMaxScreenExtent),
        Within(Row(SETTING(MainWindowWidth), 0), 0, kMaxScreenExtent),
        Within(Row(SETTING(MainWindowHeight), 0), 0, kMaxScreenExtent),

        // Home page banner and launcher.
        Row(SETTING(HomeBannerFlag), true),
        Row(SETTING(HomeBannerCounter), 0),
        Row(SETTING(HomeBannerId), ""),
        Row(SETTING(LauncherEffects), true),

        // Full-screen viewer.
        Choice(SETTING(FullScreenModeA), kFitModes, 3),
        Choice(SETTING(FullScreenModeB), kFitModes, 1),
        Row(SETTING(FullScreenValue1), 3000),
        Row(SETTING(FullScreenValue2), 0),
        Row(SETTING(FullScreenBackColor), RGB(0, 0, 0)),
        Row(SETTING(FullScreenFlagA), true),
        Row(SETTING(FullScreenFlagB), true),
        Row(SETTING(FullScreenText), ""),
        Row(SETTING(FullScreenFlagC), false),

        // Tint tools.
        Row(SETTING(AdjustTintHue), 0),
        Row(SETTING(AdjustTintStrength), 50),
        Row(SETTING(HueTintHue), 175),
        Row(SETTING(HueTintStrength), 50),
        Row(SETTING(TintHue), 0),
        Row(SETTING(TintSaturation), 128),
        Row(SETTING(TintStrength), 50),

        // Background texture per page (-1 = none).
        Row(SETTING(EditorBackground), -1),
        Row(SETTING(CombineBackground), -1),
        Row(SETTING(PageLayoutBackground), -1),
        Row(SETTING(BatchEditorBackground), -1),
        Row(SETTING(GifMakerBackground), -1),
        Row(SETTING(PrintBackground), -1),

        // Options.
        Row(SETTING(ViewerDoubleClickFullScreen), true),

        // Batch save options and the batch naming pattern.
        Row(SETTING(BatchJpegQuality), 95),
        Row(SETTING(BatchSaveText), ""),
        Choice(SETTING(BatchSaveChoice5), kOutputFormats, 0),
        Choice(SETTING(BatchSaveChoice2A), kOutputFolderModes, 0),
        Row(SETTING(OutputFolder), DefaultRule::FixedFolder),
        Choice(SETTING(BatchSaveChoice2B), kRenameModes, 0),
        Row(SETTING(NamePatternText1), ""),
        Row(SETTING(NamePatternText2), ""),
        Choice(SETTING(NamePatternKind), kNamingKinds, 0),
        Choice(SETTING(NamePatternSource), kDateSources, 0),
        Choice(SETTING(NamePatternSeparator), kSeparators, 1),
        Choice(SETTING(NamePatternDateStyle), kDateStyles, 5),
        Choice(SETTING(NamePatternTimeStyle), kTimeStyles, 5),
        Row(SETTING(NamePatternCounterStart), 1),
        Row(SETTING(NamePatternCounterDigits), 3),
        Row(SETTING(BatchSaveFlagA), true),
        Row(SETTING(BatchSaveFlagB), false),
        Row(SETTING(BatchSaveFlagC), false),
        Row(SETTING(BatchSaveNumber), 72),

        // Batch editor.
        Row(SETTING(BatchEditorFlag), false),

        // Batch rename.
        Row(SETTING(RenameText1), ""),
        Row(SETTING(RenameText2), ""),
        Choice(SETTING(RenamePatternKind), kNamingKinds, 8),
        Choice(SETTING(RenamePatternSource), kDateSources, 0),
        Choice(SETTING(RenamePatternSeparator), kSeparators, 1),
        Choice(SETTING(RenamePatternDateStyle), kDateStyles, 5),
        Choice(SETTING(RenamePatternTimeStyle), kTimeStyles, 5),
        Row(SETTING(RenamePatternCounterDigits), 3),

        // Batch conversion.
        Row(SETTING(ConvertFlagA), false),
        Row(SETTING(ConvertFlagB), false),
        Row(SETTING(ConvertFlagC), true),
        Row(SETTING(ConvertFlagD), false),

        // Save options dialog.
        Row(SETTING(SaveOptionA), true),
        Row(SETTING(SaveOptionB), true),
        Row(SETTING(SaveOptionC), false),
        Row(SETTING(SaveOptionD), true),

        // Editor tool panel.
        Row(SETTING(EditorToolColor1), RGB(255, 255, 255)),
        Row(SETTING(EditorToolColor2), RGB(0, 0, 0)),
        Row(SETTING(EditorToolColor3), RGB(0, 0, 0)),
        Row(SETTING(EditorToolSize), 2),
        Row(SETTING(EditorToolLevel), 255),
        Row(SETTING(EditorToolChoice1), 0),
        Row(SETTING(EditorToolChoice2), DefaultRule::ViewToolChoice),
        Row(SETTING(EditorToolFlag1), true),
        Row(SETTING(EditorToolFlag2), true),
        Row(SETTING(EditorToolColor4), RGB(255, 255, 255)),
        Row(SETTING(EditorToolCount), 5),
        Within(Row(SETTING(EditorUndoMemory), 1024), 64, 16384),

        // Editor dialog 302.
        Row(SETTING(Dialog302Color), RGB(139, 0, 0)),
        Row(SETTING(Dialog302Flag), true),
        Row(SETTING(Dialog302Value1), 10),
        Row(SETTING(Dialog302Value2), 10),
        Row(SETTING(Dialog302Value3), 40),
        Row(SETTING(Dialog302Value4), 10),
        Row(SETTING(Dialog302Value5), 10),

        // Margins and frame-line dialog.
        Row(SETTING(MarginColor), RGB(255, 255, 255)),
        Row(SETTING(MarginLineWidth), 32),
        Row(SETTING(MarginUniform), true),
        Row(SETTING(MarginValue1), 0),
        Row(SETTING(MarginValue2), 10),
        Row(SETTING(MarginValue3), 40),
        Row(SETTING(MarginValue4), 10),
        Row(SETTING(MarginValue5), 10),
        Row(SETTING(MarginRadius), 0),
        Row(SETTING(MarginLineColor), RGB(50, 205, 50)),

        // Effect and filter tools.
        Row(SETTING(Effect266Color), RGB(0, 0, 0)),
        Row(SETTING(Filter35Value1), 10),
        Row(SETTING(Filter35Value2), 50),
        Row(SETTING(Filter35Value3), 20),
        Row(SETTING(Filter35Value4), 255),
        Row(SETTING(Filter35Color), RGB(255, 255, 255)),
        Row(SETTING(Filter35Flag), false),

        // Line-style dialog.
        Row(SETTING(LineStyleValue1), 1),
        Row(SETTING(LineStyleValue2), 18),
        Row(SETTING(LineStyleValue3), 8),
        Row(SETTING(LineStyleValue4), 255),
        Row(SETTING(LineStyleColor), RGB(57, 136, 83)),
        Row(SETTING(LineStyleValue5), 2),

        // Filter dialogs 344 and 355.
        Row(SETTING(Filter56Value1), 4),
        Row(SETTING(Filter56Value2), 4),
        Row(SETTING(Filter56Value3), 8),
        Row(SETTING(Filter56Value4), 16),
        Row(SETTING(Filter56Color), RGB(255, 255, 255)),
        Row(SETTING(Filter56Choice), 0),
        Row(SETTING(Filter8Choice), 2),
        Row(SETTING(Filter8Value), 1.0f),
        Row(SETTING(Filter8Color), RGB(255, 255, 255)),

        // New-image dialog.
        Within(Row(SETTING(NewImageWidth), 640), 1, kMaxPictureSide),
        Within(Row(SETTING(NewImageHeight), 480), 1, kMaxPictureSide),
        Row(SETTING(NewImageColor), RGB(255, 255, 255)),

        // Combine canvas.
        Row(SETTING(CombineLayout), 0),
        Row(SETTING(CombineValue1), 176),
        Row(SETTING(CombineValue2), 176),
        Row(SETTING(CombineValue3), 0),
        Row(SETTING(CombineValue4), 0),
        Row(SETTING(CombineValue5), 0),
        Row(SETTING(CombineColor1), RGB(0, 0, 0)),
        Row(SETTING(CombineValue6), 0),
        Row(SETTING(CombineColor2), RGB(128, 128, 128)),

        // Page layout.
        Row(SETTING(PageLayoutText), ""),
        Row(SETTING(PageLayoutColor), RGB(255, 255, 255)),
        Row(SETTING(PageLayoutValue1), 4),
        Row(SETTING(PageLayoutValue2), 0),

        // Animated GIF output.
        Choice(SETTING(GifSizeMode), kGifSizeModes, 0),
        Within(Row(SETTING(GifWidth), 128), 1, kMaxPictureSide),
        Within(Row(SETTING(GifHeight), 96), 1, kMaxPictureSide),
        Row(SETTING(GifValue3), 50),
        Choice(SETTING(GifFitMode), kFitModes, 2),
        Row(SETTING(GifValue4), 4),
        Row(SETTING(GifFlag), false),
        Row(SETTING(GifBackColor), RGB(255, 255, 255)),

        // Print page and canvas.
        Row(SETTING(PrintCanvasMode), 0),
        Row(SETTING(PrintSizeValue1), 25),
        Row(SETTING(PrintSizeValue2), 30),
        Row(SETTING(PrintValue2), 1),
        Row(SETTING(PrintCanvasValue1), 2),
        Row(SETTING(PrintCanvasValue2), 1),
        Row(SETTING(PrintFlag1), true),
        Row(SETTING(PrintValue3), 0),
        Row(SETTING(PrintCanvasFlag1), false),
        Row(SETTING(PrintCanvasFlag2), true),
        Row(SETTING(PrintCanvasNumber), 1.0f),
        Choice(SETTING(PrintCanvasChoice), kFitModes, 1),
        Row(SETTING(PrintCanvasValue3), 4),
        Row(SETTING(PrintCanvasValue4), 180),

        // Batch-processing window.
        Row(SETTING(BatchProcessQuality), 95),
        Row(SETTING(BatchProcessOutputFolder), DefaultRule::FixedFolder),

        // Screen capture.
        Choice(SETTING(CaptureOutput), kCaptureOutputs, 1),
        Within(Row(SETTING(CaptureRegion), RECT{0, 0, 0, 0}), -kMaxScreenExtent, kMaxScreenExtent),
        Row(SETTING(CaptureSound), true),

        // Screen colour picker: history newest first, sound.
        Row(SETTING(PickerColor1), RGB(0, 0, 0)),
        Row(SETTING(PickerColor2), RGB(128, 128, 128)),
        Row(SETTING(PickerColor3), RGB(255, 255, 255)),
        Row(SETTING(PickerSound), true),
    };
    return rows;
}

#undef SETTING

}  // namespace

std::span<const SettingDescriptor> GetSettingDescriptors() {
    return Descriptors();
}

const SettingDescriptor* FindSettingDescriptor(const std::string& key) {
    for (const SettingDescriptor& row : Descriptors()) {
        if (key == row.key)
            return &row;
    }
    return nullptr;
}

void ClampSettingValue(CAppSettings& settings, const SettingDescriptor& setting) {
    if (!setting.ranged)
        return;
    const auto clamp = [&](auto& value) { value = std::clamp<int>(value, setting.low, setting.high); };
    if (const auto* member = std::get_if<int CAppSettings::*>(&setting.member)) {
        clamp(settings.**member);
    } else if (const auto* rect = std::get_if<RECT CAppSettings::*>(&setting.member)) {
        RECT& r = settings.**rect;
        clamp(r.left);
        clamp(r.top);
        clamp(r.right);
        clamp(r.bottom);
    }
}

SettingValue GetSettingValue(const CAppSettings& settings, const SettingDescriptor& setting) {
    return std::visit(
        [&](auto member) {
            using Value = std::remove_cvref_t<decltype(settings.*member)>;
            return SettingValue(std::in_place_type<Value>, settings.*member);
        },
        setting.member);
}

void SetSettingValue(CAppSettings& settings, const SettingDescriptor& setting, const SettingValue& value) {
    std::visit(
        [&](auto member) {
            using Value = std::remove_reference_t<decltype(settings.*member)>;
            if (const Value* v = std::get_if<Value>(&value))
                settings.*member = *v;
        },
        setting.member);
}
