// The settings store: defaults, the settings file round trip, and the store's life as a registered singleton.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/AppSettings.h"
#include "common/SettingsTable.h"
#include "common/ToolScales.h"
#include "services/KeyValueFile.h"
#include "platform/system/FileSystem.h"
#include "services/SingletonRegistry.h"
#include "services/Trace.h"
#include "tests/support/TempHome.h"

#include <sys/stat.h>

namespace {

// A fixed real default is free, as long as its dialog's slider can show it.
struct SliderRange {
    // The stored real is multiplied by this to get the slider position, which must lie between low
    // and high, both included.
    float scale;
    int low;
    int high;
};

// When range is set, only the range is checked and value is ignored. Otherwise the setting must
// equal value exactly.
struct ExpectedValue {
    SettingValue value;
    std::optional<SliderRange> range;
};

// Naming the alternative fixes the kind held by the variant. Variants of different kinds compare
// unequal, so a default of 0 stored as an integer does not match an expected false.
ExpectedValue Is(int v) {
    return {SettingValue(std::in_place_type<int>, v), {}};
}
ExpectedValue Is(bool v) {
    return {SettingValue(std::in_place_type<bool>, v), {}};
}
ExpectedValue Is(float v) {
    return {SettingValue(std::in_place_type<float>, v), {}};
}
// Colours are an alternative of their own, so RGB(0, 0, 0) expected here does not match an integer
// setting that holds 0.
ExpectedValue Is(COLORREF v) {
    return {SettingValue(std::in_place_type<COLORREF>, v), {}};
}
ExpectedValue Is(RECT v) {
    return {SettingValue(std::in_place_type<RECT>, v), {}};
}
ExpectedValue Text(const std::string& v) {
    return {SettingValue(std::in_place_type<std::string>, v), {}};
}
// The 0.0f only fills the value field and is not compared. InRange(kScale, 1, 80), for example,
// accepts any default whose product with kScale is from 1 to 80.
ExpectedValue InRange(float scale, int low, int high) {
    return {SettingValue(std::in_place_type<float>, 0.0f), SliderRange{scale, low, high}};
}

struct ExpectedRow {
    const char* key;
    ExpectedValue expected;
};

// The record's settings in file order with their documented defaults.
std::vector<ExpectedRow> ExpectedDefaults(const std::string& pictures, const std::string& outputFolder) {
    // Order matters as much as content: ExpectDefaults compares row i with descriptor i. A setting
    // added to the table needs a row at the same position here, or the size check fails before any
    // value is compared.
    return {
        {"LastVersionText", Text("")},
        {"UiLanguage", Text("")},
        {"ViewerFolder", Text(pictures)},
        {"EditorFolder", Text(pictures)},
        {"BatchEditorFolder", Text(pictures)},
        {"PageLayoutFolder", Text(pictures)},
        {"CombineFolder", Text(pictures)},
        {"ReserveFolderA", Text(pictures)},
        {"GifMakerFolder", Text(pictures)},
        {"PrintFolder", Text(pictures)},
        {"ReserveFolderB", Text(pictures)},
        {"BatchProcessFolder", Text(pictures)},
        {"RenameFolder", Text(pictures)},
        {"ConvertFolder", Text(pictures)},
        {"OpenPhotoFolder", Text(pictures)},
        {"ViewerThumbnailSize", Is(90)},
        {"EditorThumbnailSize", Is(46)},
        {"BatchEditorThumbnailSize", Is(46)},
        {"PageLayoutThumbnailSize", Is(46)},
        {"CombineThumbnailSize", Is(46)},
        {"ReserveThumbnailSizeA", Is(46)},
        {"GifMakerThumbnailSize", Is(46)},
        {"PrintThumbnailSize", Is(46)},
        {"ReserveThumbnailSizeB", Is(46)},
        {"PictureDialogThumbnailSize", Is(90)},
        {"ViewerPanelWidth", Is(252)},
        {"ViewerPanelTreeHeight", Is(200)},
        {"ViewerPanelShown", Is(true)},
        {"EditorPanelWidth", Is(193)},
        {"EditorPanelTreeHeight", Is(280)},
        {"EditorPanelShown", Is(true)},
        {"BatchEditorPanelWidth", Is(193)},
        {"BatchEditorPanelTreeHeight", Is(280)},
        {"BatchEditorPanelShown", Is(true)},
        {"PageLayoutPanelWidth", Is(193)},
        {"PageLayoutPanelTreeHeight", Is(280)},
        {"PageLayoutPanelShown", Is(true)},
        {"CombinePanelWidth", Is(193)},
        {"CombinePanelTreeHeight", Is(280)},
        {"CombinePanelShown", Is(true)},
        {"GifMakerPanelWidth", Is(193)},
        {"GifMakerPanelTreeHeight", Is(280)},
        {"GifMakerPanelShown", Is(true)},
        {"PrintPanelWidth", Is(193)},
        {"PrintPanelTreeHeight", Is(280)},
        {"PrintPanelShown", Is(true)},
        {"ReservePanelWidth", Is(193)},
        {"ReservePanelTreeHeight", Is(280)},
        {"ReservePanelShown", Is(true)},
        {"UpdateNoticeTime", Is(0)},
        {"JpegQuality", Is(95)},
        {"SaveChoiceColor", Is(RGB(255, 255, 255))},
        {"Effect336Value1", InRange(kScale, 1, 80)},
        {"Effect336Value2", InRange(kScale, 1, 50)},
        {"Filter11Amount", Is(1.0f)},
        {"Filter12Amount", InRange(kScale, 1, 80)},
        {"Effect338Type", Is(0)},
        {"Effect338Value", Is(50)},
        {"Effect338Strength", InRange(kScale, 0, 80)},
        {"Effect338Amount", Is(50)},
        {"ResizeOptionFlag", Is(false)},
        {"UseSystemFileDialog", Is(true)},
        {"UseThumbnailCache", Is(true)},
        {"PresetFilterIndex", Is(0)},
        {"ToneAdjustMode", Is(false)},
        {"Filter9Mode", Is(2)},
        {"Filter70Value1", Is(kCentre)},
        {"Filter70Value2", InRange(kPercentScale, 100, 200)},
        {"Filter70Value3", Is(0.0f)},
        {"Filter70Color", Is(RGB(255, 255, 255))},
        {"Filter55Mode", Is(0)},
        {"Filter55Amount", Is(kCentre)},
        {"Filter55Color", Is(RGB(255, 255, 255))},
        {"EffectListIndex", Is(16)},
        {"MainWindowMaximized", Is(true)},
        {"MainWindowX", Is(0)},
        {"MainWindowY", Is(0)},
        {"MainWindowWidth", Is(0)},
        {"MainWindowHeight", Is(0)},
        {"HomeBannerFlag", Is(true)},
        {"HomeBannerCounter", Is(0)},
        {"HomeBannerId", Text("")},
        {"LauncherEffects", Is(true)},
        {"FullScreenModeA", Is(3)},
        {"FullScreenModeB", Is(1)},
        {"FullScreenValue1", Is(3000)},
        {"FullScreenValue2", Is(0)},
        {"FullScreenBackColor", Is(RGB(0, 0, 0))},
        {"FullScreenFlagA", Is(true)},
        {"FullScreenFlagB", Is(true)},
        {"FullScreenText", Text("")},
        {"FullScreenFlagC", Is(false)},
        {"AdjustTintHue", Is(0)},
        {"AdjustTintStrength", Is(50)},
        {"HueTintHue", Is(175)},
        {"HueTintStrength", Is(50)},
        {"TintHue", Is(0)},
        {"TintSaturation", Is(128)},
        {"TintStrength", Is(50)},
        {"EditorBackground", Is(-1)},
        {"CombineBackground", Is(-1)},
        {"PageLayoutBackground", Is(-1)},
        {"BatchEditorBackground", Is(-1)},
        {"GifMakerBackground", Is(-1)},
        {"PrintBackground", Is(-1)},
        {"ViewerDoubleClickFullScreen", Is(true)},
        {"BatchJpegQuality", Is(95)},
        {"BatchSaveText", Text("")},
        {"BatchSaveChoice5", Is(0)},
        {"BatchSaveChoice2A", Is(0)},
        {"OutputFolder", Text(outputFolder)},
        {"BatchSaveChoice2B", Is(0)},
        {"NamePatternText1", Text("")},
        {"NamePatternText2", Text("")},
        {"NamePatternKind", Is(0)},
        {"NamePatternSource", Is(0)},
        {"NamePatternSeparator", Is(1)},
        {"NamePatternDateStyle", Is(5)},
        {"NamePatternTimeStyle", Is(5)},
        {"NamePatternCounterStart", Is(1)},
        {"NamePatternCounterDigits", Is(3)},
        {"BatchSaveFlagA", Is(true)},
        {"BatchSaveFlagB", Is(false)},
        {"BatchSaveFlagC", Is(false)},
        {"BatchSaveNumber", Is(72)},
        {"BatchEditorFlag", Is(false)},
        {"RenameText1", Text("")},
        {"RenameText2", Text("")},
        {"RenamePatternKind", Is(8)},
        {"RenamePatternSource", Is(0)},
        {"RenamePatternSeparator", Is(1)},
        {"RenamePatternDateStyle", Is(5)},
        {"RenamePatternTimeStyle", Is(5)},
        {"RenamePatternCounterDigits", Is(3)},
        {"ConvertFlagA", Is(false)},
        {"ConvertFlagB", Is(false)},
        {"ConvertFlagC", Is(true)},
        {"ConvertFlagD", Is(false)},
        {"SaveOptionA", Is(true)},
        {"SaveOptionB", Is(true)},
        {"SaveOptionC", Is(false)},
        {"SaveOptionD", Is(true)},
        {"EditorToolColor1", Is(RGB(255, 255, 255))},
        {"EditorToolColor2", Is(RGB(0, 0, 0))},
        {"EditorToolColor3", Is(RGB(0, 0, 0))},
        {"EditorToolSize", Is(2)},
        {"EditorToolLevel", Is(255)},
        {"EditorToolChoice1", Is(0)},
        {"EditorToolChoice2", Is(0)},
        {"EditorToolFlag1", Is(true)},
        {"EditorToolFlag2", Is(true)},
        {"EditorToolColor4", Is(RGB(255, 255, 255))},
        {"EditorToolCount", Is(5)},
        {"EditorUndoMemory", Is(1024)},
        {"Dialog302Color", Is(RGB(139, 0, 0))},
        {"Dialog302Flag", Is(true)},
        {"Dialog302Value1", Is(10)},
        {"Dialog302Value2", Is(10)},
        {"Dialog302Value3", Is(40)},
        {"Dialog302Value4", Is(10)},
        {"Dialog302Value5", Is(10)},
        {"MarginColor", Is(RGB(255, 255, 255))},
        {"MarginLineWidth", Is(32)},
        {"MarginUniform", Is(true)},
        {"MarginValue1", Is(0)},
        {"MarginValue2", Is(10)},
        {"MarginValue3", Is(40)},
        {"MarginValue4", Is(10)},
        {"MarginValue5", Is(10)},
        {"MarginRadius", Is(0)},
        {"MarginLineColor", Is(RGB(50, 205, 50))},
        {"Effect266Color", Is(RGB(0, 0, 0))},
        {"Filter35Value1", Is(10)},
        {"Filter35Value2", Is(50)},
        {"Filter35Value3", Is(20)},
        {"Filter35Value4", Is(255)},
        {"Filter35Color", Is(RGB(255, 255, 255))},
        {"Filter35Flag", Is(false)},
        {"LineStyleValue1", Is(1)},
        {"LineStyleValue2", Is(18)},
        {"LineStyleValue3", Is(8)},
        {"LineStyleValue4", Is(255)},
        {"LineStyleColor", Is(RGB(57, 136, 83))},
        {"LineStyleValue5", Is(2)},
        {"Filter56Value1", Is(4)},
        {"Filter56Value2", Is(4)},
        {"Filter56Value3", Is(8)},
        {"Filter56Value4", Is(16)},
        {"Filter56Color", Is(RGB(255, 255, 255))},
        {"Filter56Choice", Is(0)},
        {"Filter8Choice", Is(2)},
        {"Filter8Value", InRange(kPercentScale, 5, 180)},
        {"Filter8Color", Is(RGB(255, 255, 255))},
        {"NewImageWidth", Is(640)},
        {"NewImageHeight", Is(480)},
        {"NewImageColor", Is(RGB(255, 255, 255))},
        {"CombineLayout", Is(0)},
        {"CombineValue1", Is(176)},
        {"CombineValue2", Is(176)},
        {"CombineValue3", Is(0)},
        {"CombineValue4", Is(0)},
        {"CombineValue5", Is(0)},
        {"CombineColor1", Is(RGB(0, 0, 0))},
        {"CombineValue6", Is(0)},
        {"CombineColor2", Is(RGB(128, 128, 128))},
        {"PageLayoutText", Text("")},
        {"PageLayoutColor", Is(RGB(255, 255, 255))},
        {"PageLayoutValue1", Is(4)},
        {"PageLayoutValue2", Is(0)},
        {"GifSizeMode", Is(0)},
        {"GifWidth", Is(128)},
        {"GifHeight", Is(96)},
        {"GifValue3", Is(50)},
        {"GifFitMode", Is(2)},
        {"GifValue4", Is(4)},
        {"GifFlag", Is(false)},
        {"GifBackColor", Is(RGB(255, 255, 255))},
        {"PrintCanvasMode", Is(0)},
        {"PrintSizeValue1", Is(25)},
        {"PrintSizeValue2", Is(30)},
        {"PrintValue2", Is(1)},
        {"PrintCanvasValue1", Is(2)},
        {"PrintCanvasValue2", Is(1)},
        {"PrintFlag1", Is(true)},
        {"PrintValue3", Is(0)},
        {"PrintCanvasFlag1", Is(false)},
        {"PrintCanvasFlag2", Is(true)},
        {"PrintCanvasNumber", Is(1.0f)},
        {"PrintCanvasChoice", Is(1)},
        {"PrintCanvasValue3", Is(4)},
        {"PrintCanvasValue4", Is(180)},
        {"BatchProcessQuality", Is(95)},
        {"BatchProcessOutputFolder", Text(outputFolder)},
        {"CaptureOutput", Is(1)},
        {"CaptureRegion", Is(RECT{0, 0, 0, 0})},
        {"CaptureSound", Is(true)},
        {"PickerColor1", Is(RGB(0, 0, 0))},
        {"PickerColor2", Is(RGB(128, 128, 128))},
        {"PickerColor3", Is(RGB(255, 255, 255))},
        {"PickerSound", Is(true)},
    };
}

// Makes a readable text for failure messages, since a variant cannot be streamed directly. The
// kinds are told apart at compile time, and what has no branch of its own is printed as a number.
std::string Describe(const SettingValue& value) {
    std::ostringstream out;
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, RECT>) {
                out << "rect(" << v.left << "," << v.top << "," << v.right << "," << v.bottom << ")";
            } else if constexpr (std::is_same_v<T, std::string>) {
                // The quotes make empty text and leading or trailing blanks visible in a message.
                out << "\"" << v << "\"";
            } else if constexpr (std::is_same_v<T, bool>) {
                // Flags need their own branch before the numeric one, which would print them as 1
                // and 0.
                out << (v ? "true" : "false");
            } else {
                // The unary plus promotes small integer types, so they print as numbers rather
                // than characters. A colour appears as its packed value: RGB(255, 0, 0) prints
                // 255.
                out << +v;
            }
        },
        value);
    return out.str();
}

// A value of the same kind that differs from `current`, made from the row's position so every row differs.
SettingValue Changed(const SettingDescriptor& row, int index, const SettingValue& current) {
    switch (row.type) {
        case SettingType::Text:
            // Leading and trailing blanks, quotes, a backslash, a tab, a line break, '=' and '#'
            // could each upset a file of key=value lines, so the text survives only if writing and
            // reading agree on how they are escaped.
            return std::string(" lead ") + row.key + " = \"quoted\" \\ back\tslash\nline #hash ";
        case SettingType::Integer: {
            const int value = std::get<int>(current);
            // Without a range, the value moves by 1000 plus the row's index: 0 at index 5 becomes
            // 1005. The index keeps rows with equal defaults apart, so two settings stored under
            // each other's keys would show.
            if (!row.ranged)
                return value + 1000 + index;
            // Inside the range, which loading keeps to.
            return value < row.high ? value + 1 : value - 1;
        }
        case SettingType::Flag:
            // With only two values a flag cannot be made different for every row, so this shows
            // that the flag is stored but not that it is stored apart from other flags.
            return !std::get<bool>(current);
        case SettingType::Real:
            // The fraction makes the file carry real decimals. The round trip is compared exactly,
            // so saving has to write enough digits to restore the same float.
            return std::get<float>(current) + 0.37f + static_cast<float>(index);
        case SettingType::Colour:
            // No expected default has a blue part of 17, so the result differs from all of them.
            // Red and green stay within a byte as long as the index is at most 255.
            return RGB(index, 255 - index, 17);
        case SettingType::Choice:
            // The last choice wraps to the first: with 13 choices, 8 becomes 9 and 12 becomes 0.
            // The result stays a valid index, which it must, because the file stores a choice by
            // its name.
            return (std::get<int>(current) + 1) % row.choices->count;
        case SettingType::Rectangle:
            // Four different formulas make swapped edges visible, and the top edge tests a
            // negative number. Index 3 gives 3, -3, 11, 16. The edges stay well inside the 16384
            // limit applied on loading.
            return RECT{index, -index, 2 * index + 5, 3 * index + 7};
    }
    // Reached only by a type with no case above. The unchanged value then trips the caller's check
    // that before and after differ.
    return current;
}

class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CSingletonRegistry::DestroyAll();
        // The pictures folder is the system's, wherever the user keeps it.
        home.Write(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Photos\"\n");
        // WriteSettingsFile opens the file without making folders, so the data folder has to exist
        // before a test writes settings.
        std::filesystem::create_directories(home.Path(".local/share/Orvenly"));
    }
    void TearDown() override { CSingletonRegistry::DestroyAll(); }

    std::string Pictures() const { return home.Path("Photos"); }

    void WriteSettingsFile(const std::string& text) const {
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before a following Reopen reads it. Earlier content is replaced, and binary mode keeps
        // line ends as given.
        std::ofstream(CAppSettings::GetSettingsFilePath(), std::ios::binary) << text;
    }

    // A store made anew from the settings file, as at the next start of the program.
    CAppSettings& Reopen() {
        // This destroys the current store, so references and pointers to it from before the call
        // must not be used again. Changes that were not saved are lost, as the teardown test below
        // shows.
        CSingletonRegistry::DestroyAll();
        return *CAppSettings::GetInstance(true);
    }

    // Every setting holds its default, but for the one named `except`.
    void ExpectDefaults(const CAppSettings& settings, const std::string& except = {}) const {
        const auto expected = ExpectedDefaults(Pictures(), Pictures() + "/Orvenly Output");
        const auto rows = GetSettingDescriptors();
        // Checked first so that index i is valid in both lists. A failed ASSERT leaves this helper
        // only, and the calling test carries on.
        ASSERT_EQ(rows.size(), expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(expected[i].key);
            ASSERT_STREQ(rows[i].key, expected[i].key) << "settings out of file order at row " << i + 1;
            // The skip comes after the key check, so the excepted setting must still stand in its
            // place in the table.
            if (except == rows[i].key)
                continue;
            const SettingValue actual = GetSettingValue(settings, rows[i]);
            if (const auto& range = expected[i].expected.range) {
                // The row must hold a float, or std::get throws. A range in the expected row
                // therefore also fixes the setting's kind.
                const float value = std::get<float>(actual);
                const float position = value * range->scale;
                EXPECT_GE(position, static_cast<float>(range->low)) << value;
                EXPECT_LE(position, static_cast<float>(range->high)) << value;
            } else {
                EXPECT_TRUE(actual == expected[i].expected.value)
                    << Describe(actual) << " instead of " << Describe(expected[i].expected.value);
            }
        }
    }

    TempHome home;
};

TEST_F(AppSettingsTest, WithoutFileEverySettingHasItsDefault) {
    // Guards the premise: SetUp makes the data folder but no settings file, so the values checked
    // below cannot come from a file.
    ASSERT_FALSE(std::filesystem::exists(CAppSettings::GetSettingsFilePath()));
    ExpectDefaults(*CAppSettings::GetInstance(true));
}

TEST_F(AppSettingsTest, EverySettingSurvivesSaveAndLoad) {
    CAppSettings& settings = *CAppSettings::GetInstance(true);
    const auto rows = GetSettingDescriptors();
    std::vector<SettingValue> written;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SettingValue before = GetSettingValue(settings, rows[i]);
        written.push_back(Changed(rows[i], static_cast<int>(i), before));
        // A setting that still held its default would pass the round trip even if it were not
        // saved at all, so a value that did not change ends the test here.
        ASSERT_FALSE(written.back() == before) << rows[i].key;
        SetSettingValue(settings, rows[i], written.back());
    }
    ASSERT_TRUE(settings.Save());

    // The file holds one entry per setting, in table order.
    KvKeys keys;
    KvValues values;
    // The last argument limits the number of entries. The table has fewer than 512 rows, so a file
    // with one entry per setting fits.
    ASSERT_TRUE(ReadKeyValueFile(CAppSettings::GetSettingsFilePath(), &keys, &values, 512));
    ASSERT_EQ(keys.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(keys[i], rows[i].key);

    // From here on settings refers to a destroyed store. The comparison uses the values kept in
    // written and the new store only.
    CAppSettings& reloaded = Reopen();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SettingValue actual = GetSettingValue(reloaded, rows[i]);
        EXPECT_TRUE(actual == written[i])
            << rows[i].key << ": " << Describe(actual) << " instead of " << Describe(written[i]);
    }
}

TEST_F(AppSettingsTest, ChoicesBeyondTheirOldTablesSurviveByName) {
    // Naming kinds run to 12 (the batch rename starts at 8) and batch output goes to one of three folders.
    const struct {
        const char* key;
        int value;
    } cases[] = {
        {"NamePatternKind", 8},    {"NamePatternKind", 12},   {"RenamePatternKind", 8},
        {"RenamePatternKind", 9},  {"RenamePatternKind", 10}, {"RenamePatternKind", 11},
        {"RenamePatternKind", 12}, {"BatchSaveChoice2A", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
        // The descriptor is still used after Reopen below, so it must not belong to the store,
        // which is replaced there.
        const SettingDescriptor* row = FindSettingDescriptor(c.key);
        ASSERT_NE(row, nullptr);
        // Each case starts from the store the previous one reloaded, so earlier choices stay in
        // the file. That does no harm, because only the key of the current case is checked.
        SetSettingValue(*CAppSettings::GetInstance(true), *row, c.value);
        ASSERT_TRUE(CAppSettings::GetInstance(true)->Save());

        KvKeys keys;
        KvValues values;
        ASSERT_TRUE(ReadKeyValueFile(CAppSettings::GetSettingsFilePath(), &keys, &values, 512));
        std::string stored;
        ASSERT_TRUE(KvGetString(keys, values, c.key, &stored));
        // The raw file is read to show that it holds the choice's name. The reload alone would
        // also pass if the number had been written.
        EXPECT_EQ(stored, row->choices->names[c.value]);

        EXPECT_TRUE(GetSettingValue(Reopen(), *row) == SettingValue(c.value));
    }
}

TEST_F(AppSettingsTest, LoadRaisesNarrowPanelsAfterARead) {
    const char* widths[] = {"ViewerPanelWidth",     "EditorPanelWidth",  "BatchEditorPanelWidth",
                            "PageLayoutPanelWidth", "CombinePanelWidth", "GifMakerPanelWidth",
                            "PrintPanelWidth",      "ReservePanelWidth"};
    // A width below 120 is raised to 120 and one above 4096 is lowered to it. The pair 120 and 121
    // shows that the lower limit itself and the value just above it are left alone.
    const struct {
        int stored;
        int loaded;
    } cases[] = {{50, 120}, {-4, 120}, {120, 120}, {121, 121}, {900, 900}, {2000000000, 4096}};
    for (const auto& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        std::string file;
        for (const char* key : widths)
            file += std::string(key) + "=" + std::to_string(c.stored) + "\n";
        // All eight widths go into one file, so a panel left out of the correction shows up by its
        // key in the same run.
        WriteSettingsFile(file);
        CAppSettings& settings = Reopen();
        for (const char* key : widths) {
            EXPECT_TRUE(GetSettingValue(settings, *FindSettingDescriptor(key)) == SettingValue(c.loaded))
                << key;
        }
    }
}

// Out-of-range numbers are moved to the nearest limit, not replaced by the default: a thumbnail
// size of 10 loads as 35 and 500 as 90. A rectangle is limited edge by edge, so the 5 in
// CaptureRegion stays while its other three edges move. MainWindowY=300 lies inside its range and
// is kept.
TEST_F(AppSettingsTest, StoredSizesAreBroughtIntoRangeOnLoad) {
    const struct {
        const char* line;
        const char* key;
        SettingValue loaded;
    } cases[] = {
        {"ViewerPanelTreeHeight=-7", "ViewerPanelTreeHeight", 0},
        {"EditorPanelTreeHeight=2000000000", "EditorPanelTreeHeight", 4096},
        {"ViewerThumbnailSize=10", "ViewerThumbnailSize", 35},
        {"PrintThumbnailSize=500", "PrintThumbnailSize", 90},
        {"PictureDialogThumbnailSize=-1", "PictureDialogThumbnailSize", 35},
        {"MainWindowX=-2000000000", "MainWindowX", -16384},
        {"MainWindowY=300", "MainWindowY", 300},
        {"MainWindowWidth=2000000000", "MainWindowWidth", 16384},
        {"MainWindowHeight=-3", "MainWindowHeight", 0},
        {"NewImageWidth=0", "NewImageWidth", 1},
        {"GifHeight=99999999", "GifHeight", 40000},
        {"CaptureRegion=-99999,5,99999,2000000000", "CaptureRegion", RECT{-16384, 5, 16384, 16384}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case replaces the whole file, so a value from an earlier case cannot affect the
        // next one.
        WriteSettingsFile(std::string(c.line) + "\n");
        const SettingValue actual = GetSettingValue(Reopen(), *FindSettingDescriptor(c.key));
        EXPECT_TRUE(actual == c.loaded) << Describe(actual);
    }
}

// Damaged settings files are never reset silently: what could not be read whole is kept aside and traced.
class DamagedSettingsTest : public AppSettingsTest {
protected:
    void SetUp() override {
        // The base class prepares the home folder and drops an old store first. The trace is set
        // up after that but before any test makes a store, so messages from loading are caught.
        AppSettingsTest::SetUp();
        InitTrace(home.Path("trace.log"), u"test");
    }
    std::string Trace() const {
        std::string text;
        // Reads at most 1048576 bytes. The log keeps growing through a test, so a test that loads
        // several files has to cut off the earlier part itself.
        platform::ReadWholeFile(home.Path("trace.log"), &text, 1 << 20);
        return text;
    }
    static std::string Bytes(const std::string& path) {
        std::string bytes;
        // The limit of 16777216 bytes is well above the largest file written here, which is a
        // little over 2 MiB, so whole files can be compared.
        platform::ReadWholeFile(path, &bytes, 1 << 24);
        return bytes;
    }
};

TEST_F(DamagedSettingsTest, FilesThatCannotBeReadWholeAreKeptAsideAndTraced) {
    std::string unknownKeys;
    // The keys outnumber the 512 entry limit, yet the sound key after them must load and the file
    // must count as read whole. Unknown keys therefore must not use up entries.
    for (int i = 0; i < 1000; ++i)
        unknownKeys += "FutureSetting" + std::to_string(i) + "=1\n";
    std::string duplicates;
    // Here 600 entries carry a known key, so the limit is passed and the file counts as not read
    // whole. The 80 is still loaded from the entries before the limit.
    for (int i = 0; i < 600; ++i)
        duplicates += "JpegQuality=80\n";
    enum class Make { File, Folder, Pipe };
    // Sound lines of a damaged file are still used, such as the quality of 70 beside one bad line,
    // but the oversized file gives the default of 95 although its first line is sound. The garbage
    // contains zero bytes, so its length of 19 is passed explicitly, and its three line feeds make
    // the three damaged lines.
    const struct {
        const char* name;
        Make make;
        std::string bytes;
        int jpegQuality;   // as loaded
        const char* kept;  // the reason in the trace, or null when the file is read whole
    } cases[] = {
        {"oversized", Make::File, "JpegQuality=80\n# " + std::string(2 << 20, 'x') + "\n", 95,
         "File too large"},
        {"too many entries", Make::File, duplicates, 80, "more than 512 entries"},
        {"a folder", Make::Folder, "", 95, "Is a directory"},
        {"a named pipe", Make::Pipe, "", 95, "Invalid argument"},
        {"binary garbage", Make::File, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe\n", 19), 95,
         "damaged lines: 3"},
        {"damaged lines among sound ones", Make::File, "JpegQuality=70\nno equals sign\n", 70,
         "damaged lines: 1"},
        {"sound key after unknown ones", Make::File, unknownKeys + "JpegQuality=81\n", 81, nullptr},
        {"out-of-range width", Make::File, "ViewerPanelWidth=2000000000\nJpegQuality=82\n", 82, nullptr},
    };
    const std::string path = CAppSettings::GetSettingsFilePath();
    const std::string aside = path + ".damaged";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The kept name must be free again, or this case's file would be kept under a numbered
        // name and the checks on aside would look at the wrong one. remove_all is used because the
        // last case may have left a folder.
        std::filesystem::remove_all(aside);
        std::filesystem::remove_all(path);
        switch (c.make) {
            case Make::File:
                WriteSettingsFile(c.bytes);
                break;
            case Make::Folder:
                std::filesystem::create_directories(path);
                break;
            case Make::Pipe:
                // Opening a pipe for reading normally waits until something writes to it, and
                // nothing does here. Loading has to turn the pipe away rather than wait, or the
                // test would hang.
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                break;
        }
        // All cases share one log, so its length is noted here and only the part added by this
        // load is examined.
        const std::size_t traceBefore = Trace().size();
        CAppSettings& settings = Reopen();
        EXPECT_EQ(settings.JpegQuality, c.jpegQuality);
        const std::string trace = Trace().substr(traceBefore);
        // A file read whole must stay where it is, byte for byte, with no copy beside it and no
        // message. A width of 2000000000 belongs here: it is corrected on loading but does not
        // count as damage.
        if (!c.kept) {
            EXPECT_EQ(Bytes(path), c.bytes);
            EXPECT_FALSE(platform::PathExists(aside));
            EXPECT_EQ(trace, "");
            continue;
        }
        // The file is moved and not copied, so nothing is left under the settings name until the
        // next save.
        EXPECT_FALSE(platform::PathExists(path));
        EXPECT_NE(trace.find("settings: " + path + " could not be read whole ("), std::string::npos) << trace;
        EXPECT_NE(trace.find(c.kept), std::string::npos) << trace;
        EXPECT_NE(trace.find("kept as " + aside), std::string::npos) << trace;
        // Only a regular file has bytes to compare. Reading the kept pipe could block, so for a
        // pipe or a folder existence alone is checked.
        if (c.make == Make::File)
            EXPECT_EQ(Bytes(aside), c.bytes);
        // The next save writes a fresh file and leaves the kept one alone.
        ASSERT_TRUE(settings.Save());
        // Saving must not reuse or delete the kept name, whichever kind of entry stands there.
        EXPECT_TRUE(platform::PathExists(aside));
        if (c.make == Make::File)
            EXPECT_EQ(Bytes(aside), c.bytes);
    }
}

TEST_F(DamagedSettingsTest, AKeptFileIsNeverReplacedByTheNext) {
    const std::string path = CAppSettings::GetSettingsFilePath();
    for (const char* bytes : {"first\n", "second\n", "third\n"}) {
        // Each text lacks an equals sign and so counts as damaged. Loading moves it away, which
        // frees the settings name for the next round, and the kept names go from .damaged to
        // .damaged-2 and .damaged-3.
        WriteSettingsFile(bytes);
        Reopen();
    }
    EXPECT_EQ(Bytes(path + ".damaged"), "first\n");
    EXPECT_EQ(Bytes(path + ".damaged-2"), "second\n");
    EXPECT_EQ(Bytes(path + ".damaged-3"), "third\n");
}

TEST_F(DamagedSettingsTest, AFileThatCannotBeKeptAsideIsNotSavedOver) {
    const std::string path = CAppSettings::GetSettingsFilePath();
    // Every name for a kept file is taken.
    WriteSettingsFile("taken\n");
    std::filesystem::copy_file(path, path + ".damaged");
    // Together with the plain .damaged this fills 1000 names, the last being .damaged-1000. If
    // more names were tried when keeping a file, this loop would have to grow with them.
    for (int n = 2; n <= 1000; ++n)
        std::filesystem::copy_file(path, path + ".damaged-" + std::to_string(n));
    // Written after the copies, so the settings file differs from every kept one. One sound and
    // one damaged line show that loading still takes what it can when the file cannot be moved.
    WriteSettingsFile("JpegQuality=60\ndamaged line\n");
    CAppSettings& settings = Reopen();
    EXPECT_EQ(settings.JpegQuality, 60);
    EXPECT_NE(Trace().find("nor kept aside"), std::string::npos) << Trace();
    // Saving now would destroy the only copy of the damaged file, so it must be refused. The
    // checks after it confirm that the error names the path, the bytes are unchanged and the
    // refusal is traced.
    EXPECT_FALSE(settings.Save());
    EXPECT_NE(platform::LastFileError().find(path), std::string::npos) << platform::LastFileError();
    EXPECT_EQ(Bytes(path), "JpegQuality=60\ndamaged line\n");
    EXPECT_NE(Trace().find("settings: not saved over " + path), std::string::npos) << Trace();
}

TEST_F(DamagedSettingsTest, AFailedSaveIsTraced) {
    // With a plain file in place of the data folder, nothing can be created beneath it, so the
    // save has to fail. The trace log lies directly in the home folder and can still be written.
    std::filesystem::remove_all(home.Path(".local/share/Orvenly"));
    home.Write(".local/share/Orvenly", "a file where the data folder belongs");
    EXPECT_FALSE(CAppSettings::GetInstance(true)->Save());
    EXPECT_NE(Trace().find("settings: not saved: "), std::string::npos) << Trace();
}

TEST_F(AppSettingsTest, FailedReadRaisesNothing) {
    CAppSettings& settings = *CAppSettings::GetInstance(true);
    // The width of 50 is below the minimum of 120, so a load that succeeded would raise it. There
    // is no settings file, so Load returns false and must leave the store as it was, without
    // running the correction.
    settings.EditorPanelWidth = 50;
    EXPECT_FALSE(settings.Load());
    EXPECT_EQ(settings.EditorPanelWidth, 50);
}

TEST_F(AppSettingsTest, FileLackingKeysLoadsTheOthers) {
    // A number, a text and a flag stand for the kinds of value here. The flag defaults to true, so
    // its 0 shows that the file was really used. The settings checked last have no line and keep
    // their defaults.
    WriteSettingsFile("ViewerThumbnailSize=60\nEditorFolder=/srv/photos\nPickerSound=0\n");
    CAppSettings& settings = Reopen();
    EXPECT_EQ(settings.ViewerThumbnailSize, 60);
    EXPECT_EQ(settings.EditorFolder, "/srv/photos");
    EXPECT_FALSE(settings.PickerSound);
    EXPECT_EQ(settings.JpegQuality, 95);
    EXPECT_EQ(settings.ViewerFolder, Pictures());
    EXPECT_EQ(settings.ViewerPanelWidth, 252);
}

TEST_F(AppSettingsTest, UnknownKeysAreIgnoredAndNotWrittenBack) {
    // The unknown key comes first and a line with an empty key comes last, so neither may stop the
    // known key between them from loading.
    WriteSettingsFile("FutureSetting=5\nViewerThumbnailSize=77\n=orphan\n");
    CAppSettings& settings = Reopen();
    EXPECT_EQ(settings.ViewerThumbnailSize, 77);
    ASSERT_TRUE(settings.Save());
    KvKeys keys;
    KvValues values;
    ASSERT_TRUE(ReadKeyValueFile(CAppSettings::GetSettingsFilePath(), &keys, &values, 512));
    // Saving writes the table's settings and nothing else, so the entry count equals the number of
    // descriptors. Settings that were missing from the loaded file are written too.
    EXPECT_EQ(keys.size(), GetSettingDescriptors().size());
    std::string ignored;
    EXPECT_FALSE(KvGetString(keys, values, "FutureSetting", &ignored));
}

TEST_F(AppSettingsTest, DamagedFileLeavesTheDefaults) {
    // The three texts fail in different ways: binary data with zero bytes, which needs its length
    // of 18 given, lines with no equals sign or an unknown escape, and 100000 empty lines that
    // hold no entry at all.
    const std::string garbage[] = {
        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18),
        "no equals sign on this line\n\\q=bad escape\n",
        std::string(100000, '\n'),
    };
    for (const std::string& bytes : garbage) {
        WriteSettingsFile(bytes);
        // The full comparison shows that no part of the garbage ended up in any setting.
        ExpectDefaults(Reopen());
    }
}

TEST_F(AppSettingsTest, SettingsPathThatIsAFolderLeavesTheDefaults) {
    // Made before the store, so the first load already meets a folder where a file is expected.
    // Making the store must still succeed, and a later Load reports false without an exception.
    std::filesystem::create_directories(CAppSettings::GetSettingsFilePath());
    CAppSettings& settings = *CAppSettings::GetInstance(true);
    ExpectDefaults(settings);
    EXPECT_FALSE(settings.Load());
}

TEST_F(AppSettingsTest, DamagedValuesKeepTheirDefaults) {
    // Each text fails for its own kind: words or nothing for a number, reals that are not finite,
    // too few parts for a colour or a rectangle, and unknown names for a choice. 1e999 is too
    // large for a float, and 13 lies just past the last naming kind, 12.
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"ViewerThumbnailSize", "ninety"},   {"ViewerThumbnailSize", ""},  {"MainWindowMaximized", "perhaps"},
        {"Filter11Amount", "nan"},           {"Filter11Amount", "inf"},    {"PrintCanvasNumber", "1e999"},
        {"Effect338Strength", "-nan"},       {"SaveChoiceColor", "red"},   {"SaveChoiceColor", "1,2"},
        {"NamePatternKind", "no-such-kind"}, {"NamePatternKind", "13"},    {"BatchSaveChoice2A", "-1"},
        {"CaptureRegion", "1,2,3"},          {"CaptureRegion", "a,b,c,d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        // The sound line follows the damaged one, so it loads only if reading goes on after a
        // value that was turned down.
        WriteSettingsFile(std::string(c.key) + "=" + c.text + "\nJpegQuality=80\n");
        CAppSettings& settings = Reopen();
        EXPECT_EQ(settings.JpegQuality, 80);  // the rest of the file still loads
        // JpegQuality is left out because it was just loaded as 80 and its default is 95. Every
        // other setting, the damaged one included, must hold its default.
        ExpectDefaults(settings, "JpegQuality");
    }
}

TEST_F(AppSettingsTest, SaveReportsAFailedWrite) {
    std::filesystem::remove_all(home.Path(".local/share/Orvenly"));
    // The data folder's name is taken by a plain file, so the save can neither make the folder nor
    // write into it, and the failure must come back as false.
    home.Write(".local/share/Orvenly", "a file where the data folder belongs");
    EXPECT_FALSE(CAppSettings::GetInstance(true)->Save());
}

TEST_F(AppSettingsTest, SaveMakesAMissingDataFolder) {
    // This removes the parent as well, so saving has to make two levels of folders, share and the
    // one inside it.
    std::filesystem::remove_all(home.Path(".local/share"));
    CAppSettings& settings = *CAppSettings::GetInstance(true);
    settings.JpegQuality = 77;
    ASSERT_TRUE(settings.Save());
    // Reading the value back through a new store shows that the file was written where loading
    // looks for it.
    EXPECT_EQ(Reopen().JpegQuality, 77);
}

TEST_F(AppSettingsTest, GetInstanceMakesOneRegisteredStore) {
    EXPECT_EQ(CAppSettings::GetInstance(false), nullptr);
    // Counted relative to what is registered already, so other singletons do not disturb the
    // check.
    const int before = CSingletonRegistry::GetCount();
    CAppSettings* first = CAppSettings::GetInstance(true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CAppSettings::GetInstance(true), first);
    // With a store in place, CreateInstance gives null and not the existing store. Code that wants
    // the shared store has to call GetInstance.
    EXPECT_EQ(CAppSettings::CreateInstance(), nullptr);
    EXPECT_EQ(CAppSettings::GetInstance(false), first);
    // One more than before, after several calls: the store is registered once, and the refused
    // creation adds no entry.
    EXPECT_EQ(CSingletonRegistry::GetCount(), before + 1);
    EXPECT_EQ(first->level, 2);
}

TEST_F(AppSettingsTest, TeardownNeitherSavesNorLeavesTheOldStore) {
    CAppSettings::GetInstance(true)->JpegQuality = 70;
    CSingletonRegistry::DestroyAll();
    EXPECT_EQ(CAppSettings::GetInstance(false), nullptr);
    // The changed quality of 70 must not reach the disk, so destroying the registry does not save.
    // Code that wants to keep changes has to call Save before that.
    EXPECT_FALSE(std::filesystem::exists(CAppSettings::GetSettingsFilePath()));
    // A new store starts at the default of 95, which shows that neither the old object nor a file
    // carried the 70 over.
    EXPECT_EQ(CAppSettings::GetInstance(true)->JpegQuality, 95);
}

}  // namespace
