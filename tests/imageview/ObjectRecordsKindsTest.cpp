// The records of rich text (kind 3), shape text (kind 4) and symbol (kind 5) objects, and what every kind
// shares: texts with the line's special characters come back whole, numbers come back in the written form
// whatever the locale, and a line one field short is refused without touching the caller's record.
#include "imageview/ObjectRecords.h"

#include <gtest/gtest.h>

#include <clocale>
#include <climits>
#include <functional>

#include "services/CsvLine.h"

namespace {

// Texts that the comma-separated line must escape or keep as they stand.
const std::string kAwkwardTexts[] = {"",
                                     "plain",
                                     "a,b,,c",
                                     "say \"hi\"",
                                     "back\\slash\\",
                                     "two\nlines",
                                     "\n\nend\n",
                                     "\\n is not a break",
                                     "\"\"",
                                     "mixed, \"q\"\\\n,",
                                     " padded ",
                                     "{\\rtf1 {\\b bold}\\par}"};

// Takes a text from record to line, back to a record and to a line again, so both the parsed
// fields and the written form are checked.
TEST(RichTextRecordTest, EveryTextAndTheKeptValuesComeBack) {
    for (const std::string& text : kAwkwardTexts) {
        // -32768 shows that the kept value carries its sign, and 1.5 has an exact binary form, so
        // the float can be compared with plain equality.
        const RichTextRecord r{text, -32768, 1.5f};
        const std::string line = BuildRichTextRecord(r);
        RichTextRecord back;
        ASSERT_TRUE(ParseRichTextRecord(line, back)) << line;
        EXPECT_EQ(back.richText, text);
        EXPECT_EQ(back.keptValue, -32768);
        EXPECT_EQ(back.keptNumber, 1.5f);
        // Building from the parsed record must give the same line, or an object would change a
        // little with each load and save.
        EXPECT_EQ(BuildRichTextRecord(back), line);
    }
}

TEST(ShapeTextRecordTest, EveryFieldComesBackInItsPlace) {
    // Fields of the same sort hold different values (shape colour and text colour, opacity 64 and
    // 255, option1 true and option2 false), so two of them swapped by the builder or the parser
    // fail a check.
    for (const std::string& text : kAwkwardTexts) {
        ShapeTextRecord r;
        r.shape = 17;
        r.anchor = 7;
        r.shapeColorOn = true;
        r.shapeColor = 0xFEDCBA;
        r.shapeOpacity = 64;
        r.text = text;
        // A second text on the same line, with a comma, quotes and a closing backslash: escaping
        // one text must not shift or swallow the other.
        r.face = "Face, \"Bold\"\\";
        r.size = 1024;
        r.alignment = 2;
        r.style = 7;
        r.color = 0x010203;
        r.option1 = true;
        r.option2 = false;
        r.opacity = 255;
        r.keptNumber = -0.125f;
        const std::string line = BuildShapeTextRecord(r);
        ShapeTextRecord back;
        ASSERT_TRUE(ParseShapeTextRecord(line, back)) << line;
        EXPECT_EQ(back.shape, 17);
        EXPECT_EQ(back.anchor, 7);
        EXPECT_TRUE(back.shapeColorOn);
        EXPECT_EQ(back.shapeColor, 0xFEDCBAu);
        EXPECT_EQ(back.shapeOpacity, 64);
        EXPECT_EQ(back.text, text);
        EXPECT_EQ(back.face, r.face);
        EXPECT_EQ(back.size, 1024);
        EXPECT_EQ(back.alignment, 2);
        EXPECT_EQ(back.style, 7);
        EXPECT_EQ(back.color, 0x010203u);
        EXPECT_TRUE(back.option1);
        EXPECT_FALSE(back.option2);
        EXPECT_EQ(back.opacity, 255);
        EXPECT_EQ(back.keptNumber, -0.125f);
        EXPECT_EQ(BuildShapeTextRecord(back), line);
    }
}

TEST(SymbolRecordTest, EveryFieldComesBackInItsPlace) {
    // The face is the text field here, so it takes the awkward texts.
    for (const std::string& face : kAwkwardTexts) {
        SymbolRecord r;
        // 0xF0FF is 61695, above the signed 16-bit range; a code squeezed into a signed short
        // would come back negative.
        r.code = 0xF0FF;
        r.face = face;
        r.color = 0xFFFFFF;
        r.opacity = 64;
        r.outlineOn = true;
        r.outlineWidth = 36;
        r.outlineColor = 0;
        r.outlineStyle = 2;
        // 0.001 has no exact binary form, yet equality holds because its short decimal form reads
        // back to the same nearest float.
        r.keptNumber = 1e-3f;
        const std::string line = BuildSymbolRecord(r);
        SymbolRecord back;
        ASSERT_TRUE(ParseSymbolRecord(line, back)) << line;
        EXPECT_EQ(back.code, 0xF0FF);
        EXPECT_EQ(back.face, face);
        EXPECT_EQ(back.color, 0xFFFFFFu);
        EXPECT_EQ(back.opacity, 64);
        EXPECT_TRUE(back.outlineOn);
        EXPECT_EQ(back.outlineWidth, 36);
        EXPECT_EQ(back.outlineColor, 0u);
        EXPECT_EQ(back.outlineStyle, 2);
        EXPECT_EQ(back.keptNumber, 1e-3f);
        EXPECT_EQ(BuildSymbolRecord(back), line);
    }
}

// One codec seen through its line: build the default record, parse a line into a record, build it again.
struct Codec {
    const char* name;
    // How many fields the default line must split into; one fewer must be refused.
    int fields;
    std::function<std::string()> buildDefault;
    // Parses into a record that holds a marker; returns whether it was taken and whether the marker stayed.
    std::function<bool(const std::string&, bool& markerKept)> parse;
};

// The kinds written as comma-separated lines. The marker sits in a text field that a successful
// parse overwrites with the default record's text, so finding it afterwards means the record was
// left alone. Shape records separate their values with spaces and have a test of their own below.
const Codec kCodecs[] = {
    {"text", kTextRecordFields, [] { return BuildTextRecord(TextRecord{}); },
     [](const std::string& line, bool& kept) {
         TextRecord r;
         r.text = "marker";
         const bool taken = ParseTextRecord(line, r);
         kept = r.text == "marker";
         return taken;
     }},
    {"rich text", kRichTextRecordFields, [] { return BuildRichTextRecord(RichTextRecord{}); },
     [](const std::string& line, bool& kept) {
         RichTextRecord r;
         r.richText = "marker";
         const bool taken = ParseRichTextRecord(line, r);
         kept = r.richText == "marker";
         return taken;
     }},
    {"shape text", kShapeTextRecordFields, [] { return BuildShapeTextRecord(ShapeTextRecord{}); },
     [](const std::string& line, bool& kept) {
         ShapeTextRecord r;
         r.text = "marker";
         const bool taken = ParseShapeTextRecord(line, r);
         kept = r.text == "marker";
         return taken;
     }},
    {"symbol", kSymbolRecordFields, [] { return BuildSymbolRecord(SymbolRecord{}); },
     [](const std::string& line, bool& kept) {
         SymbolRecord r;
         r.face = "marker";
         const bool taken = ParseSymbolRecord(line, r);
         kept = r.face == "marker";
         return taken;
     }},
};

TEST(ObjectRecordKindsTest, ALineOneFieldShortIsRefusedAndExtraFieldsAreIgnored) {
    for (const Codec& codec : kCodecs) {
        SCOPED_TRACE(codec.name);
        std::vector<std::string> fields;
        ASSERT_TRUE(SplitCsvLine(codec.buildDefault(), fields));
        // Stops here on a wrong count, which also guarantees that there is a last field to drop in
        // the next step.
        ASSERT_EQ(int(fields.size()), codec.fields);
        EXPECT_EQ(CountRecordFields(codec.buildDefault()), codec.fields);
        std::vector<std::string> shorter(fields.begin(), fields.end() - 1);
        std::vector<std::string> longer = fields;
        // The comma inside the extra field makes JoinCsvLine escape it, so the line is longer by
        // exactly one field.
        longer.push_back("extra, field");
        struct Case {
            std::string line;
            bool taken;
        };
        // The last two lines hold all the fields and are still refused: a broken escape at the
        // very end spoils the whole line, even behind the last field that is needed.
        const Case cases[] = {
            {"", false},
            {JoinCsvLine(shorter), false},
            {JoinCsvLine(fields), true},
            {JoinCsvLine(longer), true},
            {JoinCsvLine(fields) + "\\q", false},  // malformed escape
            {JoinCsvLine(fields) + "\\", false},   // ends in a backslash
        };
        for (const Case& c : cases) {
            bool kept = false;
            EXPECT_EQ(codec.parse(c.line, kept), c.taken) << c.line;
            // One flag decides both checks: a line that is taken replaces the marker, a refused
            // one leaves it.
            EXPECT_EQ(kept, !c.taken) << c.line;
        }
    }
}

TEST(ObjectRecordKindsTest, NumbersAreReadByAtoiAndAtofRules) {
    struct Case {
        const char* field;
        int asInt;
        float asFloat;
    };
    // Leading blanks are skipped and reading stops at the first character that does not fit, so
    // "1e2" is 1 as an integer but 100 as a float. Integers out of range stop at INT_MAX or
    // INT_MIN instead of wrapping. Unlike the C library's atof, "inf", "nan" and hexadecimal give
    // 0.
    const Case cases[] = {
        {"", 0, 0.0f},
        {"abc", 0, 0.0f},
        {"  42", 42, 42.0f},
        {"-7x", -7, -7.0f},
        {"+3", 3, 3.0f},
        {"0.75", 0, 0.75f},
        {"1e2", 1, 100.0f},
        {".5", 0, 0.5f},
        {"99999999999", INT_MAX, 1e11f},
        {"-99999999999", INT_MIN, -1e11f},
        {"inf", 0, 0.0f},
        {"nan", 0, 0.0f},
        {"0x10", 0, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecordInt(c.field), c.asInt) << c.field;
        EXPECT_EQ(RecordFloat(c.field), c.asFloat) << c.field;
    }
}

// The program runs under the user's locale; a decimal comma would break the comma-separated line.
TEST(ObjectRecordKindsTest, TheNumberIsWrittenWithAPointUnderEveryLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string that the pointer
    // refers to.
    const std::string saved = previous ? previous : "C";
    // French is tried only when German is not installed; a failed setlocale returns null and
    // leaves the locale as it was.
    const bool haveComma = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
    SymbolRecord r;
    r.keptNumber = 2.5f;
    const std::string line = BuildSymbolRecord(r);
    ShapeRecord s;
    s.keptNumber = 0.5f;
    const std::string shape = BuildShapeRecord(s);
    SymbolRecord back;
    const bool taken = ParseSymbolRecord(line, back);
    // The locale belongs to the whole process, so it is put back before the checks: a failing
    // ASSERT returns early and would leave it changed for later tests.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(line.substr(line.rfind(',') + 1), "2.5");
    // Shape values stand between spaces, so the search includes both of them.
    EXPECT_NE(shape.find(" 0.5 "), std::string::npos) << shape;
    ASSERT_TRUE(taken);
    EXPECT_EQ(back.keptNumber, 2.5f);
    if (!haveComma)
        GTEST_LOG_(INFO) << "no locale with a decimal comma is installed; checked under the C locale";
}

TEST(ObjectRecordKindsTest, TheKeptNumberComesBackInTheSinglePrecisionValueRead) {
    struct Case {
        const char* written;
        const char* back;
    };
    // Numbers are written with six significant digits: 1234567.8 becomes 1.23457e+06, which reads
    // back as 1234570. Negative zero keeps its sign.
    const Case cases[] = {{"0.1", "0.1"},    {"3", "3"},
                          {"-0", "-0"},      {"1234567.8", "1.23457e+06"},
                          {"1e-7", "1e-07"}, {"0.333333333", "0.333333"}};
    for (const Case& c : cases) {
        RichTextRecord r;
        ASSERT_TRUE(ParseRichTextRecord(std::string("x,0,") + c.written, r));
        const std::string line = BuildRichTextRecord(r);
        EXPECT_EQ(line.substr(line.rfind(',') + 1), c.back) << c.written;
    }
}

TEST(ShapeRecordTest, SeventeenEighteenAndNineteenValues) {
    ShapeRecord r;
    r.keptNumber = 0.5f;
    r.shapeType = 1;
    r.corner = 40;
    const std::string eighteen = BuildShapeRecord(r);
    struct Case {
        std::string line;
        bool taken;
    };
    // Unlike the comma-separated kinds, a shape line with one value too many is refused, while
    // blanks after the eighteenth value are accepted.
    const Case cases[] = {
        {eighteen.substr(0, eighteen.rfind(' ')), false},
        {eighteen, true},
        {eighteen + " 0", false},
        {eighteen + "   \t", true},
    };
    for (const Case& c : cases) {
        ShapeRecord back;
        // 7 differs from the 40 in the line, so it shows whether a refused parse touched the
        // record.
        back.corner = 7;
        EXPECT_EQ(ParseShapeRecord(c.line, back), c.taken) << c.line;
        EXPECT_EQ(back.corner, c.taken ? 40 : 7);
        if (c.taken) {
            EXPECT_EQ(BuildShapeRecord(back), eighteen);
        }
    }
}

TEST(TextBoxPresetTest, PresetsAreSharesOfTheReference) {
    struct Case {
        int preset;
        int width, height;
    };
    // The odd reference width shows the rounding: half of 401 is 200.5 and becomes 201. A 0 stands
    // for a side the preset does not set, and numbers outside the preset range give 0 for both.
    const Case cases[] = {
        {kTextBoxFit, 0, 0}, {kTextBoxTyped, 0, 0},      {2, 401, 0}, {3, 201, 0}, {4, 401, 301},
        {-1, 0, 0},          {kTextBoxPresetCount, 0, 0}};
    for (const Case& c : cases) {
        // Starting from -5 shows that both outputs are written, even where the result is 0.
        int w = -5, h = -5;
        TextBoxPresetSize(c.preset, 401, 301, w, h);
        EXPECT_EQ(w, c.width) << c.preset;
        EXPECT_EQ(h, c.height) << c.preset;
    }
}

}  // namespace
