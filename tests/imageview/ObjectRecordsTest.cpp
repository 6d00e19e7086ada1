// The object records: text lines through the comma-separated codec, shape lines of exactly 18 values, picture
// lines, and how fields that are not what they should be read back.
#include "imageview/ObjectRecords.h"

#include <gtest/gtest.h>

#include "services/CsvLine.h"

namespace {

// Checks the three record codecs by parsing lines, comparing single fields and building the line
// again. Text and picture records travel as comma-separated lines, shape records as values split
// by white space. A refused line must leave the caller's record as it was, so the refusal tests
// put a marker in one field before parsing. Fields splits a built line so that a test can look at
// or replace one position, and JoinCsvLine turns the changed fields back into a line.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    EXPECT_TRUE(SplitCsvLine(line, fields)) << line;
    return fields;
}

TEST(TextRecordTest, EveryTextComesBackThroughTheLine) {
    const std::string texts[] = {
        "",           "plain",     "a,b,,c",          "say \"hi\"", "back\\slash\\",
        "two\nlines", "\n\nend\n", "\\n not a break", "\"\"",       "mixed, \"q\"\\\n,"};
    for (const std::string& text : texts) {
        TextRecord r;
        r.text = text;
        r.face = "Face, with \"comma\"";
        r.size = 120;
        r.alignment = 2;
        r.style = 5;
        r.color = 0x123456;
        r.opacity = 99;
        r.outlineOn = true;
        r.shadowDx = -7;
        r.keptNumber = 0.25f;
        const std::string line = BuildTextRecord(r);
        // A line break in the text goes into the line as a raw break and is neither escaped nor
        // added, so one record can span several physical lines.
        EXPECT_EQ(line.find('\n') == std::string::npos, text.find('\n') == std::string::npos);
        TextRecord back;
        ASSERT_TRUE(ParseTextRecord(line, back)) << line;
        EXPECT_EQ(back.text, text);
        EXPECT_EQ(back.face, r.face);
        EXPECT_EQ(back.size, 120);
        EXPECT_EQ(back.alignment, 2);
        EXPECT_EQ(back.style, 5);
        EXPECT_EQ(back.color, 0x123456u);
        EXPECT_EQ(back.opacity, 99);
        EXPECT_TRUE(back.outlineOn);
        EXPECT_EQ(back.shadowDx, -7);
        EXPECT_EQ(back.keptNumber, 0.25f);
        // Comparing whole lines also covers the fields that were not set above, which travel with
        // their default values.
        EXPECT_EQ(BuildTextRecord(back), line);
    }
}

TEST(TextRecordTest, TheBoxFieldsAreWrittenOnlyWhenTheRecordHoldsTheSize) {
    TextRecord r;
    r.preset = 3;
    r.width = 200;
    r.height = -40;
    // The struct holds 3, 200 and -40 in both rounds. Without the flag the line carries zeros
    // instead, so parsing that line cannot bring the values back.
    for (bool held : {false, true}) {
        r.sizeInRecord = held;
        const std::vector<std::string> f = Fields(BuildTextRecord(r));
        // The fields are numbered 0 to 24 and keptNumber is the last, at 24.
        ASSERT_EQ(f.size(), 25u);
        EXPECT_EQ(f[10], held ? "1" : "0");
        EXPECT_EQ(f[11], held ? "3" : "0");
        EXPECT_EQ(f[12], held ? "200" : "0");
        EXPECT_EQ(f[13], held ? "-40" : "0");
    }
}

TEST(TextRecordTest, FieldsAreReadByNumberRulesAndWrittenBackNormalised) {
    std::vector<std::string> f = Fields(BuildTextRecord(TextRecord{}));
    f[2] = "36px";  // leading digits count
    f[6] = "yes";   // no digits: false
    f[9] = "5";     // any other number: true, written as 1
    // A lone sign has no digits, so it reads as 0 and does not fail the record.
    f[8] = "-";
    f[24] = "0.1";
    TextRecord r;
    ASSERT_TRUE(ParseTextRecord(JoinCsvLine(f), r));
    EXPECT_EQ(r.size, 36);
    EXPECT_FALSE(r.option1);
    EXPECT_TRUE(r.keptFlag);
    EXPECT_EQ(r.opacity, 0);
    EXPECT_EQ(r.keptNumber, 0.1f);
    const std::vector<std::string> back = Fields(BuildTextRecord(r));
    EXPECT_EQ(back[9], "1");
    EXPECT_EQ(back[6], "0");
    // 0.1 has no exact float, so the writer has to print the short form and not something like
    // 0.100000001.
    EXPECT_EQ(back[24], "0.1");
}

TEST(TextRecordTest, ShortOrBrokenLinesAreNotRecords) {
    std::vector<std::string> f = Fields(BuildTextRecord(TextRecord{}));
    std::vector<std::string> shorter(f.begin(), f.end() - 1);
    std::vector<std::string> longer = f;
    longer.push_back("extra");
    struct Case {
        std::string line;
        bool taken;
    };
    // The text line sets a minimum: 24 fields are refused, 26 are taken. The last case has enough
    // fields, but its backslash before q is no valid escape and fails the whole line.
    const Case cases[] = {{"", false},
                          {JoinCsvLine(shorter), false},
                          {JoinCsvLine(longer), true},
                          {"a\\q" + JoinCsvLine(f), false}};
    for (const Case& c : cases) {
        TextRecord r;
        r.text = "kept";
        EXPECT_EQ(ParseTextRecord(c.line, r), c.taken) << c.line;
        if (!c.taken) {
            EXPECT_EQ(r.text, "kept");
        }
    }
}

TEST(ShapeRecordTest, OnlyEighteenValuesAreTaken) {
    const std::string eighteen = "7 0 3 11 12 13 2.5 4 255 1 128 9 2 0 16777215 1 33 44";
    struct Case {
        std::string line;
        bool taken;
    };
    // Spaces, tabs and a final newline only separate values, and the count decides. Cutting at the
    // last space leaves 17 values, adding " 5" makes 19, and both are refused.
    const Case cases[] = {
        {eighteen, true},
        {"  7\t0 3 11 12 13 2.5 4 255 1 128 9 2 0 16777215 1 33   44\n", true},
        {eighteen.substr(0, eighteen.rfind(' ')), false},
        {eighteen + " 5", false},
        {"", false},
    };
    for (const Case& c : cases) {
        ShapeRecord r;
        r.shapeType = 99;
        EXPECT_EQ(ParseShapeRecord(c.line, r), c.taken) << c.line;
        // The shape type is the eighth value, 4 in this line, so 99 still standing there shows
        // that a refused line did not write it.
        EXPECT_EQ(r.shapeType, c.taken ? 4 : 99) << c.line;
    }
    ShapeRecord r;
    ASSERT_TRUE(ParseShapeRecord(eighteen, r));
    EXPECT_EQ(r.cornerCount, 7);
    EXPECT_FALSE(r.filled);
    EXPECT_EQ(r.fillPattern, 3);
    EXPECT_EQ(r.kept[2], 13);
    EXPECT_EQ(r.keptNumber, 2.5f);
    EXPECT_EQ(r.color, 255u);
    EXPECT_EQ(r.opacity, 128);
    EXPECT_EQ(r.lineWidth, 9);
    EXPECT_EQ(r.secondColor, 0xFFFFFFu);
    EXPECT_TRUE(r.lineOff);
    EXPECT_EQ(r.corner, 33);
    EXPECT_EQ(r.keptLast, 44);
    EXPECT_EQ(BuildShapeRecord(r), eighteen);
}

// ---- Picture records (kind 1)
TEST(PictureRecordTest, FourteenAndThirteenFieldLines) {
    struct Case {
        const char* line;
        bool read;
        const char* written;  // what the values read are written back as
    };
    const Case cases[] = {
        // Fourteen fields come back as they were.
        {"-5,7,115,87,120,80,1.5,200,1,0,1,2,30,40", true, "-5,7,115,87,120,80,1.5,200,1,0,1,2,30,40"},
        // Without preset placement the preset fields are written as zeros.
        {"0,0,10,10,10,10,0,64,0,1,0,3,30,40", true, "0,0,10,10,10,10,0,64,0,1,0,0,0,0"},
        // Thirteen fields: no flag B, so flag A and the preset fields sit one place earlier.
        {"1,2,11,12,10,10,0.25,128,1,1,4,5,6", true, "1,2,11,12,10,10,0.25,128,0,1,1,4,5,6"},
        // An empty field keeps its place and reads 0; nothing after it moves.
        {"1,2,,12,10,10,,128,,1,1,4,5,6", true, "1,2,0,12,10,10,0,128,0,1,1,4,5,6"},
        {"1,2,11,12,10,10,0,255,0,0,1,,5,", true, "1,2,11,12,10,10,0,255,0,0,1,0,5,0"},
        // Other field counts are refused.
        {"", false, ""},
        {"1 2 3 4 5", false, ""},
        {"1,2,3,4,5,6,7,8,9,10,11,12", false, ""},
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", false, ""},
    };
    for (const Case& c : cases) {
        PictureRecord r;
        r.left = 99;
        EXPECT_EQ(ParsePictureRecord(c.line, r), c.read) << c.line;
        if (!c.read) {
            EXPECT_EQ(r.left, 99) << "untouched: " << c.line;
            continue;
        }
        EXPECT_EQ(BuildPictureRecord(r), c.written) << c.line;
        // A line of thirteen fields comes out with fourteen, and that longer line must then read
        // and write as itself.
        PictureRecord again;
        ASSERT_TRUE(ParsePictureRecord(BuildPictureRecord(r), again));
        EXPECT_EQ(BuildPictureRecord(again), c.written) << "stable: " << c.line;
    }
    // In the short form the value after 128 is flag A, where the full form has flag B. The rest
    // follows in order: preset placement 1, then index 4 and the values 5 and 6.
    PictureRecord shortForm;
    ASSERT_TRUE(ParsePictureRecord("1,2,11,12,10,10,0.25,128,1,1,4,5,6", shortForm));
    EXPECT_FALSE(shortForm.flagB);
    EXPECT_TRUE(shortForm.flagA);
    EXPECT_TRUE(shortForm.presetPlacement);
    EXPECT_EQ(shortForm.presetIndex, 4);
    EXPECT_EQ(shortForm.presetValue2, 6);
}

}  // namespace
