// The processing record: defaults, the frame rule, and its file written and read back, damaged or sparse.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "batch/Decorations.h"
#include "batch/ProcessingRecord.h"
#include "controls/FrameCatalog.h"
#include "editor/MarginsDlg.h"
#include "imageview/BatchObjects.h"
#include "imaging/ImageBuffer.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Testing.h"
#include "services/KeyValueFile.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

// Every value of the record and its slots as text, so two records compare in one line and a failure shows
// which value differs.
std::string Describe(const CProcessingRecord& r) {
    // The first line of the result holds the record's own values and each slot adds a line that
    // begins with "\nslot". Tests that compare values without slots cut the text at its first line
    // break, so a new value belongs before the slot loop and must not print a break. The frame
    // item is printed as present or absent, because its address would differ between equal
    // records. std::hex stays in force on a stream, which is why std::dec follows each colour.
    std::ostringstream s;
    s << "frame=" << r.m_frameName << " item=" << (r.m_frameItem != nullptr) << " scale=" << r.m_frameScale
      << " quality=" << r.m_resampleQuality << " mode=" << r.m_resizeMode << " size=" << r.m_resizeWidth
      << 'x' << r.m_resizeHeight << " long=" << r.m_longSide << " short=" << r.m_shortSide
      << " portrait=" << r.m_portraitRules << '/' << r.m_portraitResizeMode << '/' << r.m_portraitWidth << 'x'
      << r.m_portraitHeight << '/' << r.m_portraitLongSide << '/' << r.m_portraitShortSide
      << " spare=" << r.m_spareChoice4 << '/' << r.m_spareChoice3 << " adjust=" << r.m_adjustEnabled
      << " level=" << r.m_levelPreset << " pair=" << r.m_pairA << ',' << r.m_pairB
      << " channels=" << r.m_channelAdjust4 << r.m_channelAdjust3 << r.m_channelAdjust2
      << " step=" << r.m_stepAmount << " grade=" << r.m_gradeLevel << " shift=" << r.m_shiftLevel
      << " strength=" << r.m_strengthA << ',' << r.m_strengthB << " channelPreset=" << r.m_channelPreset
      << " effect=" << r.m_effectPreset << " decoration=" << r.m_decorationIndex
      << " overlay=" << r.m_overlayName << " toggles=" << r.m_tone1 << r.m_tone2 << r.m_floatStepOn
      << r.m_tone3 << r.m_levelStepOn << r.m_radiusStepOn << r.m_marginsOn << " marginColour=" << std::hex
      << r.m_marginColor << std::dec << " corner=" << r.m_cornerRadius << " uniform=" << r.m_uniformMargins
      << '/' << r.m_uniformMargin << " margins=" << r.m_marginLeft << ',' << r.m_marginTop << ','
      << r.m_marginRight << ',' << r.m_marginBottom << " line=" << r.m_lineWidth << '/' << std::hex
      << r.m_lineColor << std::dec;
    // One index addresses both the picture and the text of a slot, so each slot line shows the two
    // objects together with the slot's image path.
    for (int i = 0; i < CProcessingRecord::kSlotCount; ++i) {
        const CPictureObject& p = *r.GetPictureObject(i);
        const CTextObject& t = *r.GetTextObject(i);
        s << "\nslot" << i << " picture=" << p.IsEnabled() << ' ' << p.GetLevel() << ' '
          << p.GetPresetPlacement() << ' ' << p.GetPresetIndex() << ' ' << p.GetPresetValue1() << ' '
          << p.GetPresetValue2() << ' ' << p.GetWidth() << 'x' << p.GetHeight() << ' ' << p.GetRatio() << ' '
          << p.GetFlagB() << ' ' << r.GetSlotImagePath(i) << " text=" << t.IsEnabled() << " '" << t.GetText()
          << "' " << t.GetFace() << ' ' << t.GetFontSize() << ' ' << t.GetColor() << ' ' << t.GetAlignment()
          << ' ' << t.GetStyle() << ' ' << t.GetOption1() << t.GetOption2() << ' ' << t.GetOpacity() << ' '
          << t.GetBoxInRecord() << ' ' << t.GetBoxPreset() << ' ' << t.GetBoxWidth() << 'x'
          << t.GetBoxHeight() << ' ' << t.GetOutlineOn() << ' ' << t.GetOutlineWidth() << ' '
          << t.GetOutlineColor() << ' ' << t.GetOutlineStyle() << ' ' << t.GetShadowOn() << ' '
          << t.GetShadowColor() << ' ' << t.GetShadowDx() << ',' << t.GetShadowDy() << ' '
          << t.GetShadowOpacity() << ' ' << t.GetShadowSoftness() << ' ' << t.GetRatio();
    }
    return s.str();
}

// Shared ground for the record tests: an application for text measuring, a registry emptied around
// each test, and a temporary home for the files. The helpers write input files there and return
// their paths.
class ProcessingRecordTest : public ::testing::Test {
protected:
    // Text objects measure their text with the application's fonts.
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    // The frame catalog is a singleton, so frames loaded by one test would still be found by the
    // next if the registry were not emptied. Pointers to catalog items must not be used after
    // TearDown for the same reason.
    void SetUp() override { CSingletonRegistry::DestroyAll(); }
    void TearDown() override { CSingletonRegistry::DestroyAll(); }

    // The name is fixed, so a test that needs two record files at the same time has to choose its
    // own path for one of them.
    std::string WriteRecordText(const std::string& text) const { return home.Write("record.batch", text); }
    // A failed save is reported with EXPECT_TRUE because the ASSERT macros return without a value
    // and cannot be used in a function that returns a string.
    std::string WritePicture(const std::string& name, int width, int height) const {
        CImageBuffer picture(width, height);
        picture.Fill(0xFF336699);
        const std::string path = home.Path(name);
        EXPECT_TRUE(picture.SaveToFile(path));
        return path;
    }
    // Keys of the file at path, one a line.
    static std::string KeysOf(const std::string& path) {
        // Each key is followed by a line break, the last one too, so reading the result with
        // getline gives one line for each key and none for a file without keys.
        KvKeys keys;
        KvValues values;
        EXPECT_TRUE(ReadKeyValueFile(path, &keys, &values, 1000));
        std::string out;
        for (const std::string& key : keys)
            out += key + "\n";
        return out;
    }

    // GoogleTest builds a new fixture object for each test, so files written here are not shared
    // between tests.
    TempHome home;
};

// A record with every value away from its default, and the spare choices at their last names.
void FillRecord(CProcessingRecord& r, const std::string& picturePath) {
    // The numbers have to lie inside the ranges that Load enforces, or the round trip would return
    // a bound instead of the saved value. For example 150 fits the frame scale's 50 to 200, 13
    // fits the step amount's limit of 16, and -4 fits the shift level's -10 to 0. m_frameName is
    // not set here; how a name loads is tested with the frame catalog.
    r.m_frameScale = 150;
    r.m_resampleQuality = 0;
    r.m_resizeMode = kResizeFillBox;
    r.m_resizeWidth = 1920;
    r.m_resizeHeight = 1080;
    r.m_longSide = 2048;
    r.m_shortSide = 512;
    r.m_portraitRules = true;
    r.m_portraitResizeMode = kResizeShortSideShrink;
    r.m_portraitWidth = 700;
    r.m_portraitHeight = 900;
    r.m_portraitLongSide = 1000;
    r.m_portraitShortSide = 300;
    r.m_spareChoice4 = 3;
    r.m_spareChoice3 = 2;
    r.m_adjustEnabled = false;
    r.m_levelPreset = 4;
    r.m_pairA = -7;
    r.m_pairB = 10;
    r.m_channelAdjust4 = 6;
    r.m_channelAdjust3 = 2;
    r.m_channelAdjust2 = 4;
    r.m_stepAmount = 13;
    r.m_gradeLevel = 3;
    r.m_shiftLevel = -4;
    r.m_strengthB = 2;
    r.m_strengthA = 1;
    r.m_channelPreset = 3;
    r.m_effectPreset = 17;
    r.m_decorationIndex = 2;
    // The name contains '=' and '#', which have a meaning in the record file as separator and
    // comment mark. Inside a value they must come back unchanged.
    r.m_overlayName = "Light leak = warm #1";
    // The toggles alternate, so two keys read into each other's places would show.
    r.m_tone1 = true;
    r.m_tone2 = false;
    r.m_floatStepOn = true;
    r.m_tone3 = true;
    r.m_levelStepOn = false;
    r.m_radiusStepOn = true;
    r.m_marginsOn = true;
    r.m_marginColor = 0x123456;
    r.m_cornerRadius = 7;
    // The uniform width and the four sides are all different numbers, so a side stored under
    // another side's key shows up in the comparison.
    r.m_uniformMargins = false;
    r.m_uniformMargin = 3;
    r.m_marginLeft = 1;
    r.m_marginTop = 2;
    r.m_marginRight = 4;
    r.m_marginBottom = 5;
    r.m_lineWidth = 6;
    r.m_lineColor = 0xABCDEF;

    CPictureObject& p = *r.GetPictureObject(1);
    CImageBuffer picture;
    // ASSERT_TRUE leaves this function only and the calling test goes on, with the slots below
    // still unset. The macro also requires this function to return void.
    ASSERT_TRUE(picture.LoadFromFile(picturePath, nullptr, 1));
    r.SetSlotImagePath(1, picturePath);
    p.SetImage(picture);
    // The size of 30 by 20 differs from the 12 by 8 picture the tests pass in. A load that ignored
    // the stored size and used the picture's own would therefore be noticed.
    p.rect = QRectF(0, 0, 30, 20);
    p.SetEnabled(true);
    p.SetLevel(128);
    p.SetPresetPlacement(true);
    p.SetPresetIndex(3);
    p.SetPresetValue1(40);
    p.SetPresetValue2(60);
    // 0.25 here and 1.5 for the text have exact binary forms, so writing them as text and reading
    // them back cannot introduce a rounding difference.
    p.SetRatio(0.25);
    p.SetFlagB(true);

    CTextObject& t = *r.GetTextObject(2);
    t.SetEnabled(true);
    // The text has a line break, an '=' and one closing backslash. Entries in the file take a line
    // each, so the break must survive without splitting the entry, and the backslash must come
    // back as a single one.
    t.SetText("Taken [Date]\nline two, with = and \\");
    t.SetFace("DejaVu Serif");
    t.SetFontSize(30);
    t.SetColor(0x0000FF);
    t.SetAlignment(2);
    t.SetStyle(3);
    t.SetOption1(true);
    t.SetOption2(true);
    t.SetOpacity(200);
    t.SetBoxInRecord(true);
    t.SetBoxPreset(2);
    t.SetBoxWidth(321);
    t.SetBoxHeight(123);
    t.SetOutlineOn(true);
    t.SetOutlineWidth(4);
    t.SetOutlineColor(0x00FF00);
    t.SetOutlineStyle(1);
    t.SetShadowOn(true);
    t.SetShadowColor(0x808080);
    // The two shadow offsets differ in sign and size, so a lost minus or a swap of the two would
    // show.
    t.SetShadowDx(-2);
    t.SetShadowDy(5);
    t.SetShadowOpacity(90);
    t.SetShadowSoftness(4);
    t.SetRatio(1.5);
}

TEST_F(ProcessingRecordTest, ANewRecordHasTheDefaultsAndDisabledSlots) {
    const CProcessingRecord r;
    EXPECT_EQ(r.m_frameItem, nullptr);
    EXPECT_EQ(r.m_frameScale, 100);
    EXPECT_EQ(r.m_resampleQuality, 2);
    EXPECT_EQ(r.m_portraitShortSide, 400);
    EXPECT_TRUE(r.m_adjustEnabled);
    EXPECT_EQ(r.m_marginColor, 0xFFFFFFu);
    EXPECT_EQ(r.m_marginBottom, 40);
    for (const auto& object : r.GetSlotObjects()) {
        // A null object ends the test here, before the next line would dereference it.
        ASSERT_NE(object, nullptr);
        EXPECT_FALSE(object->enabled);
    }
    // The size is asserted before the list is indexed, since reading element 4 of a shorter vector
    // is undefined. The pictures start at element 0 and the texts at element 4, so with four slots
    // the eight objects are one picture and one text for each.
    ASSERT_EQ(r.GetSlotObjects().size(), 8u);
    EXPECT_EQ(r.GetSlotObjects()[0]->kind, ObjectKind::kPicture);
    EXPECT_EQ(r.GetSlotObjects()[4]->kind, ObjectKind::kText);
}

TEST_F(ProcessingRecordTest, EveryValueAndSlotSurvivesSaveAndLoad) {
    CProcessingRecord saved;
    FillRecord(saved, WritePicture("stamp.png", 12, 8));
    const std::string path = home.Path("presets/sub/holiday.batch");  // folders missing: Save makes them
    ASSERT_TRUE(saved.Save(path));

    CProcessingRecord loaded;
    // The target is a new record, so every value that FillRecord changed has to come from the
    // file. No catalog is passed; that argument can be left out.
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(Describe(loaded), Describe(saved));

    // Every key once: 49 values, 36 a slot, less the sizes of the three empty picture rectangles.
    std::istringstream keys(KeysOf(path));
    // The set is compared with the count because a total alone would still match if one key were
    // written twice and another left out.
    std::set<std::string> distinct;
    int count = 0;
    for (std::string key; std::getline(keys, key); ++count)
        distinct.insert(key);
    // FillRecord gives a rectangle to slot 1 only, so slots 0, 2 and 3 each lack a width and a
    // height: 49 + 144 - 6 = 187 keys. Adding a value to the file changes this sum.
    EXPECT_EQ(count, 49 + 4 * 36 - 3 * 2);
    EXPECT_EQ(int(distinct.size()), count);

    // A worker's copy holds the same values; the slots are not part of it.
    CProcessingRecord copy;
    copy.CopyValuesFrom(saved);
    // Taking the text up to the first line break drops the slots, which are expected to differ
    // between the copy and the saved record.
    const std::string values = Describe(saved).substr(0, Describe(saved).find('\n'));
    EXPECT_EQ(Describe(copy).substr(0, Describe(copy).find('\n')), values);
    // Text slot 2 is enabled in the saved record, so finding it disabled in the copy shows that
    // the slots were not carried over.
    EXPECT_FALSE(copy.GetTextObject(2)->IsEnabled());
}

TEST_F(ProcessingRecordTest, AFileWithoutKeysLoadsTheDefaults) {
    CProcessingRecord r;
    FillRecord(r, WritePicture("stamp.png", 12, 8));
    // The record is filled first so that a value which Load merely left alone would differ from
    // the default. A file with a comment and no entries still counts as a successful load.
    ASSERT_TRUE(r.Load(WriteRecordText("# no entries\n\n")));
    CProcessingRecord defaults;
    // The slots are kept as they were; every value is the default.
    const std::string loaded = Describe(r), expected = Describe(defaults);
    EXPECT_EQ(loaded.substr(0, loaded.find('\n')), expected.substr(0, expected.find('\n')));
}

TEST_F(ProcessingRecordTest, AFileThatCannotBeReadLeavesTheRecord) {
    CProcessingRecord r;
    // Both values differ from the defaults, so a Load that reset the record before finding that
    // the file is missing would be caught.
    r.m_resizeWidth = 777;
    r.m_overlayName = "Bokeh";
    const std::string before = Describe(r);
    EXPECT_FALSE(r.Load(home.Path("missing.batch")));
    EXPECT_EQ(Describe(r), before);
}

// Values from a file are held inside the ranges the page offers; damaged values count as missing.
TEST_F(ProcessingRecordTest, LoadedValuesAreHeldInTheirRanges) {
    // Each case is one file line, a reader for the value it affects and the number expected. The
    // readers return int so that switches, choices and sizes fit in the same table.
    struct Case {
        const char* line;
        std::function<int(const CProcessingRecord&)> value;
        int expected;
    };
    // A number beyond a range goes to the nearest bound, while a word that cannot be read gives
    // the default: "Width=0" becomes 1 but "Width=wide" becomes 400. Resize modes behave
    // differently. They are accepted by name or number, and 11 falls back to kResizeNone instead
    // of the highest mode. The decoration's upper bound is kDecorationCount itself, not one less.
    const Case cases[] = {
        {"Batch.Width=0", [](auto& r) { return r.m_resizeWidth; }, 1},
        {"Batch.Height=-40", [](auto& r) { return r.m_resizeHeight; }, 1},
        {"Batch.ShortSide=-1", [](auto& r) { return r.m_shortSide; }, 1},
        {"Batch.PortraitLongSide=0", [](auto& r) { return r.m_portraitLongSide; }, 1},
        {"Batch.PortraitWidth=50000", [](auto& r) { return r.m_portraitWidth; }, 50000},  // no upper bound
        {"Batch.Width=wide", [](auto& r) { return r.m_resizeWidth; }, 400},
        {"Batch.ResizeMode=fill-box", [](auto& r) { return r.m_resizeMode; }, kResizeFillBox},
        {"Batch.ResizeMode=sideways", [](auto& r) { return r.m_resizeMode; }, kResizeNone},
        {"Batch.ResizeMode=11", [](auto& r) { return r.m_resizeMode; }, kResizeNone},
        {"Batch.PortraitResizeMode=7", [](auto& r) { return r.m_portraitResizeMode; }, 7},
        {"Batch.ResampleQuality=area", [](auto& r) { return r.m_resampleQuality; }, 0},
        {"Batch.FrameScale=0", [](auto& r) { return r.m_frameScale; }, 50},
        {"Batch.FrameScale=900", [](auto& r) { return r.m_frameScale; }, 200},
        {"Batch.StrengthA=99", [](auto& r) { return r.m_strengthA; }, 3},
        {"Batch.StrengthB=-3", [](auto& r) { return r.m_strengthB; }, 0},
        {"Batch.StepAmount=400", [](auto& r) { return r.m_stepAmount; }, 16},
        {"Batch.GradeLevel=8", [](auto& r) { return r.m_gradeLevel; }, 3},
        {"Batch.ShiftLevel=5", [](auto& r) { return r.m_shiftLevel; }, 0},
        {"Batch.ShiftLevel=-50", [](auto& r) { return r.m_shiftLevel; }, -10},
        {"Batch.PairA=-99", [](auto& r) { return r.m_pairA; }, -10},
        {"Batch.PairB=11", [](auto& r) { return r.m_pairB; }, 10},
        {"Batch.ChannelAdjust3=7", [](auto& r) { return r.m_channelAdjust3; }, 6},
        {"Batch.ChannelPreset=12", [](auto& r) { return r.m_channelPreset; }, 3},
        {"Batch.LevelPreset=30", [](auto& r) { return r.m_levelPreset; }, 9},
        {"Batch.EffectPreset=40", [](auto& r) { return r.m_effectPreset; }, 18},
        {"Batch.Decoration=99", [](auto& r) { return r.m_decorationIndex; }, kDecorationCount},
        {"Batch.MarginLeft=9999", [](auto& r) { return r.m_marginLeft; }, MarginValues::kMaxWidth},
        {"Batch.CornerRadius=-5", [](auto& r) { return r.m_cornerRadius; }, 0},
        {"Batch.UniformMargins=0", [](auto& r) { return int(r.m_uniformMargins); }, 0},
        {"Batch.MarginsOn=true", [](auto& r) { return int(r.m_marginsOn); }, 1},
        {"Batch.SpareChoice4=fourth", [](auto& r) { return r.m_spareChoice4; }, 3},
    };
    for (const Case& c : cases) {
        // A new record for each line keeps a value from one case from satisfying the next. Load is
        // expected to return true even for damaged values, as they do not make the file
        // unreadable.
        CProcessingRecord r;
        ASSERT_TRUE(r.Load(WriteRecordText(std::string(c.line) + "\n")));
        EXPECT_EQ(c.value(r), c.expected) << c.line;
    }
}

TEST_F(ProcessingRecordTest, MarginsAreUniformOrTheFourSides) {
    CProcessingRecord r;
    // The rectangle carries four widths, not coordinates. The bottom is checked as well as the
    // left because its separate default is 40 and the others are 10, so a mix of the two rules
    // would show there.
    const RECT uniform = r.GetMargins();
    EXPECT_EQ(uniform.left, 32);
    EXPECT_EQ(uniform.bottom, 32);
    // Only the switch changes between the two calls. GetMargins chooses by it on each call, and
    // the uniform width and the four sides keep their own values whichever is in use.
    r.m_uniformMargins = false;
    const RECT sides = r.GetMargins();
    EXPECT_EQ(sides.left, 10);
    EXPECT_EQ(sides.top, 10);
    EXPECT_EQ(sides.right, 10);
    EXPECT_EQ(sides.bottom, 40);
}

TEST_F(ProcessingRecordTest, ResetGivesTheDefaultsAndDisablesTheSlots) {
    CProcessingRecord r;
    FillRecord(r, WritePicture("stamp.png", 12, 8));
    // After this call slot 1 is disabled but still has its path, so a path alone does not mean
    // that the slot is in use.
    EXPECT_TRUE(r.Reset());
    for (const auto& object : r.GetSlotObjects())
        EXPECT_FALSE(object->enabled);
    EXPECT_EQ(r.m_resizeMode, kResizeNone);
    EXPECT_EQ(r.GetSlotImagePath(1), home.Path("stamp.png"));  // the picture paths stay
}

// An empty rectangle is written without its size; the loaded object takes its picture's own size.
TEST_F(ProcessingRecordTest, AnEmptyPictureRectangleLoadsAtThePictureSize) {
    CProcessingRecord saved;
    const std::string picture = WritePicture("logo.png", 14, 9);
    CImageBuffer image;
    ASSERT_TRUE(image.LoadFromFile(picture, nullptr, 1));
    saved.SetSlotImagePath(0, picture);
    // Only the image is set and the rectangle is left empty, which is the state that Save writes
    // without a size.
    saved.GetPictureObject(0)->SetImage(image);
    saved.GetPictureObject(0)->SetEnabled(true);
    const std::string path = home.Path("r.batch");
    ASSERT_TRUE(saved.Save(path));
    const std::string keys = KeysOf(path);
    EXPECT_EQ(keys.find("Batch.Slot0.PictureWidth"), std::string::npos);
    EXPECT_EQ(keys.find("Batch.Slot0.PictureHeight"), std::string::npos);
    // The path key shows that the slot was written and that just the two size keys were left out,
    // not the whole slot.
    EXPECT_NE(keys.find("Batch.Slot0.PicturePath"), std::string::npos);

    CProcessingRecord loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_TRUE(loaded.GetPictureObject(0)->IsEnabled());
    EXPECT_EQ(loaded.GetPictureObject(0)->GetWidth(), 14);
    EXPECT_EQ(loaded.GetPictureObject(0)->GetHeight(), 9);
    EXPECT_EQ(loaded.GetSlotImagePath(0), picture);
}

// A slot picture that no longer loads clears that slot's path and disables it; the rest of the file applies.
TEST_F(ProcessingRecordTest, AMissingSlotPictureDisablesItsSlotOnly) {
    CProcessingRecord saved;
    FillRecord(saved, WritePicture("stamp.png", 12, 8));
    saved.GetPictureObject(1)->SetPresetPlacement(false);
    const std::string path = home.Path("r.batch");
    ASSERT_TRUE(saved.Save(path));
    // The picture is removed after the save, so the record file still names it and the failure
    // happens inside Load.
    std::filesystem::remove(home.Path("stamp.png"));

    CProcessingRecord loaded;
    // A lost slot picture does not make Load fail, so a caller who needs to know has to look at
    // the slot.
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded.GetSlotImagePath(1), "");
    EXPECT_FALSE(loaded.GetPictureObject(1)->IsEnabled());
    EXPECT_FALSE(loaded.GetPictureObject(1)->HasImage());
    EXPECT_FALSE(loaded.GetPictureObject(1)->GetPresetPlacement());
    // The level is still applied to the slot that lost its picture. The text slot and the resize
    // width below show that reading went on past the failure.
    EXPECT_EQ(loaded.GetPictureObject(1)->GetLevel(), 128);
    EXPECT_TRUE(loaded.GetTextObject(2)->IsEnabled());
    EXPECT_EQ(loaded.m_resizeWidth, 1920);
}

// Picture flag 2 is false when its key is missing, whatever the object held before the load.
TEST_F(ProcessingRecordTest, AMissingPictureFlagLoadsAsCleared) {
    CProcessingRecord r;
    // The flag is set beforehand because a new record could not tell a cleared flag from one that
    // was never touched.
    r.GetPictureObject(3)->SetFlagB(true);
    ASSERT_TRUE(r.Load(WriteRecordText("Batch.Slot3.PictureLevel=90\n")));
    EXPECT_FALSE(r.GetPictureObject(3)->GetFlagB());
    EXPECT_EQ(r.GetPictureObject(3)->GetLevel(), 90);
}

// Adds a builder for catalog items to the base fixture, whose registry reset also discards the
// catalog between these tests.
class RecordFrameTest : public ProcessingRecordTest {
protected:
    static CFrameCatalogItem Item(int kind, bool drawable) {
        CFrameCatalogItem item;
        item.kind = kind;
        item.path = kind == CFrameCatalogItem::NoFrame ? "" : "wood";
        // Insets of 4 on each side leave an 8 by 8 middle in the 16 by 16 picture below. An item
        // that is not drawable gets the same insets and path but no picture, so the picture is the
        // one difference.
        item.insets = RECT{4, 4, 4, 4};
        if (drawable)
            item.framePicture = CImageBuffer(16, 16);
        return item;
    }
};

TEST_F(RecordFrameTest, OnlyADrawableFrameBecomesTheFrame) {
    struct Case {
        const char* name;
        int kind;
        bool drawable;
        bool becomesFrame;
    };
    // The no-frame entry is given a picture on purpose, to show that its kind alone rules it out.
    // The two listed entries differ only in the picture, which decides between them.
    const Case cases[] = {
        {"the no-frame entry", CFrameCatalogItem::NoFrame, true, false},
        {"a frame", CFrameCatalogItem::Frame, true, true},
        {"a listed frame that prepares", CFrameCatalogItem::Listed, true, true},
        {"a listed frame without its picture", CFrameCatalogItem::Listed, false, false},
    };
    for (const Case& c : cases) {
        // The record keeps the address of the item and no copy of it, so the item must live longer
        // than the record. Declared first, it is destroyed last.
        CFrameCatalogItem item = Item(c.kind, c.drawable);
        CProcessingRecord r;
        // The earlier name shows that a refused frame clears the name instead of leaving the old
        // one beside a null item.
        r.m_frameName = "before";
        r.SetFrame(&item);
        EXPECT_EQ(r.m_frameItem == &item, c.becomesFrame) << c.name;
        EXPECT_EQ(r.m_frameName, c.becomesFrame ? "wood" : "") << c.name;
    }
    CProcessingRecord r;
    // Null is an accepted argument and means no frame.
    r.SetFrame(nullptr);
    EXPECT_EQ(r.m_frameItem, nullptr);
    EXPECT_EQ(r.m_frameName, "");
}

TEST_F(RecordFrameTest, TheFrameIsLookedUpByNameOnLoad) {
    CFrameCatalog* catalog = CFrameCatalog::GetInstance();
    // The assertion stops the test if the folder yields no frames, since the item taken next is
    // the one the lookup has to find.
    ASSERT_GT(catalog->LoadFolder(std::string(ORVENLY_SOURCE_DIR) + "/resources/frames"), 0);
    CFrameCatalogItem* frame = catalog->GetItem(1);
    ASSERT_NE(frame, nullptr);

    struct Case {
        std::string name;
        CFrameCatalogItem* expected;
    };
    const Case cases[] = {{frame->GetPath(), frame}, {"no such frame", nullptr}, {"", nullptr}};
    for (const Case& c : cases) {
        CProcessingRecord saved;
        // The name is set directly and not through SetFrame, which makes it possible to save a
        // name that no catalog item has.
        saved.m_frameName = c.name;
        const std::string path = home.Path("frame.batch");
        ASSERT_TRUE(saved.Save(path));
        CProcessingRecord loaded;
        ASSERT_TRUE(loaded.Load(path, catalog));
        // The pointers are compared, so the loaded record must refer to the catalog's own item. A
        // name that is not found is cleared along with the item, which keeps the two in agreement.
        EXPECT_EQ(loaded.m_frameItem, c.expected) << c.name;
        EXPECT_EQ(loaded.m_frameName, c.expected ? c.name : "") << c.name;
    }
}

}  // namespace
