// The output-name builder: every kind with its separators, joiners, counter widths and extensions under a
// fixed clock and fixed file dates, the date sources and their fall-backs, forbidden name parts (a name never
// leaves its folder), user text that looks like a format, and the option tables.
#include "batch/FileNamePattern.h"

#include "../support/TempHome.h"

#include "common/Paths.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageMetadata.h"
#include "platform/system/FileSystem.h"

#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>

#include <fstream>
#include <map>

namespace {

bool WriteDateTaken(const std::string& path, const std::string& value) {
    auto image = Exiv2::ImageFactory::open(path);
    if (image.get() == nullptr)
        return false;
    image->readMetadata();
    image->exifData()["Exif.Photo.DateTimeOriginal"] = value;
    image->writeMetadata();
    return true;
}

// 5 March 2024 09:07:03 now; files may have a creation time and a recorded date of their own.
class FakeDates : public INameDateSource {
public:
    NameDateTime now{2024, 3, 5, 9, 7, 3};
    std::map<std::string, NameDateTime> created;
    std::map<std::string, NameDateTime> recorded;
    mutable std::vector<std::string> reads;

    NameDateTime Now() const override { return now; }
    std::optional<NameDateTime> FileCreated(const std::string& path) const override {
        reads.push_back("created " + path);
        auto it = created.find(path);
        return it == created.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<NameDateTime> Recorded(const std::string& path) const override {
        reads.push_back("recorded " + path);
        auto it = recorded.find(path);
        return it == recorded.end() ? std::nullopt : std::optional(it->second);
    }
};

class FileNamePatternTest : public ::testing::Test {
protected:
    // The program folder with the language files.
    static void SetUpTestSuite() {
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void SetUp() override { SetNameDateSource(&dates); }
    void TearDown() override { SetNameDateSource(nullptr); }

    static NamingOptions Renaming(int kind) {
        NamingOptions o;
        o.rename = true;
        o.kind = kind;
        return o;
    }
    FakeDates dates;
};

TEST_F(FileNamePatternTest, EveryKindBuildsItsBody) {
    // Separator '_', date and time joined by '-' and '.', counter 7 in three digits.
    NamingOptions o = Renaming(0);
    o.separator = 2;
    o.dateStyle = 1;
    o.timeStyle = 3;
    o.digits = 3;
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "a.png"},
        {1, "a_007.png"},
        {2, "a_2024-03-05.png"},
        {3, "a_2024-03-05_09.07.03.png"},
        {4, "007.png"},
        {5, "007_a.png"},
        {6, "007_2024-03-05.png"},
        {7, "007_2024-03-05_09.07.03.png"},
        {8, "2024-03-05_a.png"},
        {9, "2024-03-05_007.png"},
        {10, "2024-03-05_09.07.03_a.png"},
        {11, "2024-03-05_09.07.03_007.png"},
        {12, "2024-03-05_09.07.03.png"},
        {13, "a.png"},  // out of range: the title
        {-1, "a.png"},
    };
    for (const auto& [kind, expected] : cases) {
        SCOPED_TRACE(kind);
        o.kind = kind;
        EXPECT_EQ(BuildOutputFileName("/photos/a.png", o, 7), expected);
        // The kind table says which parts it has.
        const NamingKindParts parts = GetNamingKindParts(kind);
        EXPECT_EQ(parts.counter, expected.find("007") != std::string::npos);
        EXPECT_EQ(parts.date, expected.find("2024") != std::string::npos);
        EXPECT_EQ(parts.time, expected.find("09.07") != std::string::npos);
        EXPECT_EQ(parts.separator, expected.find('_') != std::string::npos);
    }
}

TEST_F(FileNamePatternTest, SeparatorsAndJoiners) {
    struct Case {
        int separator, dateStyle, timeStyle;
        const char* expected;
    };
    const Case cases[] = {
        {0, 1, 3, "a 2024-03-05 09.07.03.jpg"}, {1, 0, 0, "a-2024 03 05-09 07 03.jpg"},
        {2, 2, 2, "a_2024_03_05_09_07_03.jpg"}, {3, 3, 1, "a.2024.03.05.09-07-03.jpg"},
        {4, 4, 4, "a,2024,03,05,09,07,03.jpg"}, {0, 5, 5, "a 20240305 090703.jpg"},
        {9, 7, -1, "a-20240305-090703.jpg"},  // out of range: hyphen, no joiners
        {-1, 6, 6, "a-20240305-090703.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(
            BuildOutputFileName("a.jpg", 0, true, 3, 0, c.separator, c.dateStyle, c.timeStyle, "", "", 1, 3),
            c.expected);
    }
}

TEST_F(FileNamePatternTest, CounterDigitsAndExtensionModes) {
    struct Case {
        int counter, digits, extensionMode;
        const char* expected;
    };
    const Case cases[] = {
        {7, 3, 0, "007.PNG"},    // mode 0 keeps the source's extension as it is
        {150, 2, 1, "150.jpg"},  // a longer number is written whole
        {1, 1, 2, "1.png"},
        {42, 4, 3, "0042.bmp"},
        {0, 2, 4, "00.gif"},
        {5, 3, 9, "005.gif"},  // any other mode: the fourth format
        {5, 3, -2, "005.gif"},
        {32767, 4, 1, "32767.jpg"},
        {3, 0, 1, "3.jpg"},
        {3, -5, 1, "3.jpg"},  // no left-justifying width from a negative count
        {3, 999, 1, "0000000003.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(BuildOutputFileName("IMG_1.PNG", c.extensionMode, true, 4, 0, 1, 5, 5, "", "", c.counter,
                                      c.digits),
                  c.expected);
    }
}

TEST_F(FileNamePatternTest, WithoutRenamingOnlyTheExtensionChanges) {
    struct Case {
        const char* source;
        int extensionMode;
        const char* expected;
    };
    const Case cases[] = {
        {"IMG_1.png", 1, "IMG_1.jpg"},
        {"/a/b.c/IMG_1.tar.png", 0, "IMG_1.tar.png"},
        {"/a/b.c/IMG_1", 0, "IMG_1"},  // no extension, no trailing full stop
        {"/a/b.c/IMG_1", 3, "IMG_1.bmp"},
        {"100% sure.jpg", 4, "100% sure.gif"},
        {"/a/..", 0, ""},  // never a name that leaves its folder
        {"/a/.", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // Prefix, suffix, kind and counter have no effect, and a forbidden prefix is not looked at.
        EXPECT_EQ(BuildOutputFileName(c.source, c.extensionMode, false, 11, 1, 2, 1, 1, "x/../", "y", 9, 4),
                  c.expected);
    }
    EXPECT_TRUE(dates.reads.empty());
}

TEST_F(FileNamePatternTest, PrefixAndSuffixFrameTheBody) {
    EXPECT_EQ(BuildOutputFileName("a.jpg", 0, true, 0, 0, 1, 5, 5, "x", "y", 1, 3), "xay.jpg");
    // Leading and inner blanks, dots and '%' are ordinary characters of the user's text.
    EXPECT_EQ(BuildOutputFileName("a.jpg", 0, true, 1, 0, 0, 5, 5, "%s%d%n ", " %%.", 5, 2),
              "%s%d%n a 05 %%..jpg");
    EXPECT_EQ(BuildOutputFileName("%x.jpg", 1, true, 5, 0, 1, 5, 5, "..", "", 1, 1), "..1-%x.jpg");
}

TEST_F(FileNamePatternTest, ForbiddenPartsGiveNoNameWhateverTheOtherOptions) {
    const std::string nul("a\0b", 3);
    const std::vector<std::string> parts = {"../", "a/b", "/", nul, "tab\there", "line\n", "\x7F"};
    for (const std::string& part : parts) {
        for (int kind : {0, 4, 12}) {
            SCOPED_TRACE(part + " kind " + std::to_string(kind));
            EXPECT_FALSE(IsValidNamePart(part));
            EXPECT_EQ(BuildOutputFileName("a.jpg", 1, true, kind, 0, 1, 5, 5, part, "", 1, 3), "");
            EXPECT_EQ(BuildOutputFileName("a.jpg", 1, true, kind, 0, 1, 5, 5, "", part, 1, 3), "");
        }
    }
    for (const char* fine : {"", ".", "..", "a b", "ü", "%s", "\\"})
        EXPECT_TRUE(IsValidNamePart(fine)) << fine;
    // The message names the characters.
    EXPECT_NE(FormatForbiddenCharsMessage().find('/'), std::string::npos);
}

TEST_F(FileNamePatternTest, DateSourcesAndTheirFallBacks) {
    dates.created["/p/made.jpg"] = {2020, 1, 2, 3, 4, 5};
    dates.recorded["/p/made.jpg"] = {2019, 12, 31, 23, 59, 58};
    dates.created["/p/plain.jpg"] = {2021, 6, 7, 8, 9, 10};
    struct Case {
        const char* source;
        int dateSource;
        const char* expected;
    };
    const Case cases[] = {
        {"/p/made.jpg", 0, "20240305-090703.jpg"},
        {"/p/made.jpg", 1, "20200102-030405.jpg"},
        {"/p/made.jpg", 2, "20191231-235958.jpg"},
        {"/p/plain.jpg", 2, "20210607-080910.jpg"},  // no recorded date: its creation
        {"/p/gone.jpg", 2, "20240305-090703.jpg"},   // nothing readable: now
        {"/p/gone.jpg", 1, "20240305-090703.jpg"},
        {"/p/made.jpg", 7, "20240305-090703.jpg"},  // other sources: now
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.dateSource));
        EXPECT_EQ(BuildOutputFileName(c.source, 0, true, 12, c.dateSource, 1, 5, 5, "", "", 1, 3),
                  c.expected);
    }
    // Kinds without a date read no file.
    dates.reads.clear();
    EXPECT_EQ(BuildOutputFileName("/p/made.jpg", 0, true, 5, 2, 1, 5, 5, "", "", 1, 3), "001-made.jpg");
    EXPECT_TRUE(dates.reads.empty());
}

TEST_F(FileNamePatternTest, DatesReadOnceServeManyNames) {
    dates.created["/p/a.jpg"] = {2022, 2, 2, 2, 2, 2};
    const NameFileDates once = ReadNameFileDates("/p/a.jpg", 1);
    dates.reads.clear();
    NamingOptions o = Renaming(9);
    o.dateSource = 1;
    for (int counter = 1; counter <= 3; ++counter)
        EXPECT_EQ(ComposeOutputFileName("/p/a.jpg", o, counter, dates.now, once),
                  "20220202-00" + std::to_string(counter) + ".jpg");
    EXPECT_TRUE(dates.reads.empty());
    EXPECT_FALSE(ReadNameFileDates("/p/a.jpg", 0).created);
}

TEST_F(FileNamePatternTest, SystemSourceReadsTheFileAndItsRecordedDate) {
    SetNameDateSource(nullptr);
    TempHome home;
    const std::string path = home.Path("dated.jpg");
    CImageBuffer picture(8, 8);
    picture.Fill(0xFF808080);
    ASSERT_TRUE(picture.SaveToFile(path));
    const INameDateSource& system = GetSystemNameDateSource();
    // A fresh file was made today, give or take a day across time zones.
    const auto created = system.FileCreated(path);
    ASSERT_TRUE(created);
    EXPECT_GE(created->year, 2024);
    EXPECT_FALSE(system.FileCreated(home.Path("missing.jpg")));
    EXPECT_FALSE(system.Recorded(path));

    ASSERT_TRUE(WriteDateTaken(path, "2001:02:03 04:05:06"));
    EXPECT_EQ(system.Recorded(path), (NameDateTime{2001, 2, 3, 4, 5, 6}));
    EXPECT_EQ(BuildOutputFileName(path, 0, true, 8, 2, 0, 1, 5, "", "", 1, 3), "2001-02-03 dated.jpg");
}

TEST_F(FileNamePatternTest, OptionTables) {
    struct Table {
        const char* name;
        int count;
        int expectedCount;
        std::string (*text)(int);
    };
    const Table tables[] = {
        {"kinds", GetNamingKindCount(), 13, GetNamingKindText},
        {"separators", GetNameSeparatorCount(), 5, GetNameSeparatorText},
        {"date styles", GetDateTimeStyleCount(), 6, GetDateStyleText},
        {"time styles", GetDateTimeStyleCount(), 6, GetTimeStyleText},
    };
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.count, t.expectedCount);
        for (int i = 0; i < t.count; ++i) {
            EXPECT_FALSE(t.text(i).empty()) << i;
            EXPECT_EQ(t.text(i).find("[["), std::string::npos) << "untranslated " << i;
        }
        EXPECT_EQ(t.text(-1), "");
        EXPECT_EQ(t.text(t.count), "");
    }
    // The style samples are the joiners of the builder.
    for (int style = 0; style < GetDateTimeStyleCount(); ++style) {
        NamingOptions o = Renaming(12);
        o.dateStyle = o.timeStyle = style;
        o.separator = 1;
        EXPECT_EQ(ComposeOutputFileName("a", o, 0, dates.now, {}),
                  GetDateStyleText(style) + "-" + GetTimeStyleText(style));
    }
}

}  // namespace
