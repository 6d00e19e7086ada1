// The RTF of the rich-text objects: formatted texts read, written and read back to the same runs; damaged and
// hostile input read as far as it makes sense without failing.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include "services/RichTextRtf.h"

namespace {

// Every run of the document as "flags face size colour|text", paragraphs as "[align]".
std::string Runs(const QTextDocument& document) {
    std::string out;
    // The document's default font fills in whatever a run leaves unset, so the text shows the
    // effective face and size and not just what the run states itself.
    const QFont base = document.defaultFont();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The mask drops the vertical flags. A paragraph that is neither centred nor right
        // aligned, a justified one included, reports as [l].
        const Qt::Alignment a = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        out += (a & Qt::AlignHCenter) ? "[c]" : (a & Qt::AlignRight) ? "[r]" : "[l]";
        // A paragraph without text has no fragments and leaves only its alignment mark, as the
        // last [l] of the "paragraphs and alignment" case shows.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QFont font = f.font().resolve(base);
            std::string flags;
            flags += font.bold() ? 'B' : '-';
            flags += font.italic() ? 'I' : '-';
            flags += font.underline() ? 'U' : '-';
            // A run without a colour of its own has no foreground brush. That tells "auto" apart
            // from an explicit black, which would give #000000.
            const QString colour =
                f.foreground().style() == Qt::NoBrush ? "auto" : f.foreground().color().name();
            // The cast cuts the fraction off: \fs97 is 48.5 points and appears as 48.
            out += "(" + flags + " " + font.family().toStdString() + " " +
                   std::to_string(int(font.pointSizeF())) + " " + colour.toStdString() + "|" +
                   it.fragment().text().toStdString() + ")";
        }
    }
    return out;
}

// Reading must succeed here, so this helper suits only input below the size limit.
std::string Read(const std::string& rtf) {
    QTextDocument document;
    EXPECT_TRUE(RichTextRtf::ReadRtf(rtf, document));
    return Runs(document);
}

// Reads, writes and reads again, and returns the runs of the second reading. The first reading's
// result goes unchecked; a failure there shows up as wrong runs.
std::string RoundTrip(const std::string& rtf) {
    QTextDocument document;
    RichTextRtf::ReadRtf(rtf, document);
    const std::string written = RichTextRtf::WriteRtf(document);
    EXPECT_EQ(written.find_first_of("\r\n"), std::string::npos) << "records keep the text on one line";
    return Read(written);
}

// The outer group is left open, so each user appends its text and a closing brace. The first
// colour entry is empty, which makes \cf0 automatic, \cf1 #ff0000 and \cf2 #0080ff.
const std::string kHead =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}{\\f1 DejaVu Serif;}}"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}";

TEST(RichTextRtfTest, FormattedTextsReadAndComeBackTheSame) {
    struct Case {
        const char* name;
        std::string body;
        std::string runs;
    };
    const Case cases[] = {
        {"plain", "\\f0\\fs24 Plain\\par", "[l](--- DejaVu Sans 12 auto|Plain)"},
        {"bold", "\\f0\\fs24\\b Bold\\b0  not\\par",
         "[l](B-- DejaVu Sans 12 auto|Bold)(--- DejaVu Sans 12 auto| not)"},
        {"italic", "\\f0\\fs24\\i Slanted\\par", "[l](-I- DejaVu Sans 12 auto|Slanted)"},
        {"underline", "\\f0\\fs24\\ul Under\\ulnone  over\\par",
         "[l](--U DejaVu Sans 12 auto|Under)(--- DejaVu Sans 12 auto| over)"},
        {"face", "\\f1\\fs24 Serif\\par", "[l](--- DejaVu Serif 12 auto|Serif)"},
        {"size", "\\f0\\fs97 Big\\par", "[l](--- DejaVu Sans 48 auto|Big)"},
        {"colour", "\\f0\\fs24\\cf1 Red\\cf2  blue\\cf0  auto\\par",
         "[l](--- DejaVu Sans 12 #ff0000|Red)(--- DejaVu Sans 12 #0080ff| blue)(--- DejaVu Sans 12 auto| "
         "auto)"},
        {"mixed in a group", "\\f0\\fs24 a{\\b\\i\\ul\\f1\\fs48\\cf1 all}b\\par",
         "[l](--- DejaVu Sans 12 auto|a)(BIU DejaVu Serif 24 #ff0000|all)(--- DejaVu Sans 12 auto|b)"},
        {"paragraphs and alignment",
         "\\pard\\ql\\f0\\fs24 left\\par\\pard\\qc centre\\par\\pard\\qr right\\par\\pard\\par",
         "[l](--- DejaVu Sans 12 auto|left)[c](--- DejaVu Sans 12 auto|centre)[r](--- DejaVu Sans 12 "
         "auto|right)[l]"},
        {"beyond Latin-1", "\\f0\\fs24 \\u1055?\\u1088?\\u1080? \\u26481?\\u-10179?\\u-8704? \\'e9\\'80\\par",
         "[l](--- DejaVu Sans 12 auto|\xD0\x9F\xD1\x80\xD0\xB8 \xE6\x9D\xB1\xF0\x9F\x98\x80 "
         "\xC3\xA9\xE2\x82\xAC)"},
        {"braces and backslashes", "\\f0\\fs24 \\{a\\}\\\\b\\par", "[l](--- DejaVu Sans 12 auto|{a}\\b)"},
        {"line break and tab", "\\f0\\fs24 one\\line two\\tab three\\par",
         "[l](--- DejaVu Sans 12 auto|one\xE2\x80\xA8two\tthree)"},
        {"fallback of two", "\\f0\\fs24\\uc2 \\u8364\\'80\\'80 x\\par",
         "[l](--- DejaVu Sans 12 auto|\xE2\x82\xAC x)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string rtf = kHead + c.body + "}";
        // The first check holds the reader against runs written by hand; the second then shows
        // that the writer loses none of them.
        EXPECT_EQ(Read(rtf), c.runs);
        EXPECT_EQ(RoundTrip(rtf), c.runs);
    }
}

TEST(RichTextRtfTest, DamagedAndHostileInputReadsWithoutFailing) {
    struct Case {
        const char* name;
        std::string rtf;
        std::string text;
    };
    // In "binary within", \bin3 swallows the three bytes after its space, an opening brace, a
    // closing brace and the backslash, so the following b is plain text and the result is "ab".
    // The deep nesting case opens 200000 groups, which a reader that recursed for each group would
    // pay for in stack.
    const Case cases[] = {
        {"unclosed groups", "{\\rtf1 a{\\b b{\\i c", "abc"},
        {"closing braces too many", "{\\rtf1 a}}}b}", "ab"},
        {"deep nesting", "{\\rtf1 " + std::string(200000, '{') + "deep" + std::string(200000, '}') + " end}",
         "deep end"},
        {"binary beyond the end", "{\\rtf1 a\\bin999999999999 rest is data}", "a"},
        {"binary within", "{\\rtf1 a\\bin3 {}\\b}", "ab"},
        {"unknown destinations", "{\\rtf1 a{\\*\\made-up x{y}}{\\stylesheet{\\s0 Normal;}}b}", "ab"},
        {"embedded objects", "{\\rtf1 a{\\object{\\*\\objdata 0102}{\\result{\\pict ffd8}}}b}", "ab"},
        {"picture", "{\\rtf1 a{\\pict\\pngblip 89504e47}b}", "ab"},
        {"field keeps its result", "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}} end}",
         "link end"},
        {"overlong numbers", "{\\rtf1 \\fs99999999999999999999 a\\u99999999999? b\\cf-5 c}", "a bc"},
        {"cut after a backslash", "{\\rtf1 a\\", "a"},
        {"cut hex", "{\\rtf1 a\\'4", "a"},
        {"overlong control word", "{\\rtf1 \\" + std::string(5000, 'x') + " a}", "a"},
        {"not rtf", "plain {text}", "plain {text}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        // Damage alone is no failure: the reader returns true and keeps what it understood. False
        // is what the size limit gives, in the next test.
        EXPECT_TRUE(RichTextRtf::ReadRtf(c.rtf, document));
        EXPECT_EQ(document.toPlainText().toStdString(), c.text);
        // What was read writes again and reads to the same text.
        QTextDocument back;
        RichTextRtf::ReadRtf(RichTextRtf::WriteRtf(document), back);
        EXPECT_EQ(back.toPlainText(), document.toPlainText());
    }
}

TEST(RichTextRtfTest, InputAboveTheLimitIsRefused) {
    QTextDocument document;
    // The old text makes the last check meaningful: a refused read must leave the document empty,
    // not with its earlier content.
    document.setPlainText("old");
    // The letters alone reach the limit, and the header and closing brace add eight bytes, so the
    // input is just over it.
    EXPECT_FALSE(
        RichTextRtf::ReadRtf("{\\rtf1 " + std::string(RichTextRtf::kMaxRtfBytes, 'a') + "}", document));
    EXPECT_TRUE(document.isEmpty());
}

TEST(RichTextRtfTest, ScalingChangesEveryRunsSizeOnly) {
    // The sizes are 12, 24 and 1 points. Doubled they are 24, 48 and 2; at 0.01 they would be
    // 0.12, 0.24 and 0.01, and all three stop at 1. The bold and red of the middle run must
    // survive both.
    const std::string rtf = kHead + "\\f0\\fs24 a{\\b\\fs48\\cf1 b}\\fs2 c\\par}";
    EXPECT_EQ(Read(RichTextRtf::ScaleRtf(rtf, 2.0)),
              "[l](--- DejaVu Sans 24 auto|a)(B-- DejaVu Sans 48 #ff0000|b)(--- DejaVu Sans 2 auto|c)");
    // Never below one point.
    EXPECT_EQ(Read(RichTextRtf::ScaleRtf(rtf, 0.01)),
              "[l](--- DejaVu Sans 1 auto|a)(B-- DejaVu Sans 1 #ff0000|b)(--- DejaVu Sans 1 auto|c)");
}

}  // namespace
