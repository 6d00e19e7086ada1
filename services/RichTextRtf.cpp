// The RTF reader (a tokenizer with a stack of group states) and writer of the rich-text objects.
#include "services/RichTextRtf.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

namespace RichTextRtf {
namespace {

// Destinations whose content is never text of the document, each between blanks.
constexpr std::string_view kSkippedDestinations =
    " stylesheet info pict object objdata header headerl headerr headerf footer footerl footerr footerf"
    " footnote fldinst listtable listoverridetable rsidtbl generator themedata colorschememapping datastore"
    " latentstyles xmlnstbl filetbl revtbl pgdsctbl nonshppict shppict bkmkstart bkmkend annotation atnid"
    " atnauthor template userprops mmathPr pn pntext do shp result ";

// The blanks around the word make it match whole entries only: "pn" is not found inside "pntext".
// Control words consist of letters, so a word cannot bring in a blank of its own.
bool IsSkippedDestination(const std::string& word) {
    return kSkippedDestinations.find(" " + word + " ") != std::string_view::npos;
}

// The characters 0x80..0x9F of the ANSI code page; the rest of the page is Latin-1.
constexpr char16_t kAnsiHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Only 0x80..0x9F go through the table: 0x85 reads entry 5, while 0xE9 passes unchanged as U+00E9.
// The mask keeps the result within one byte.
char16_t AnsiChar(int byte) {
    return byte >= 0x80 && byte < 0xA0 ? kAnsiHigh[byte - 0x80] : char16_t(byte & 0xFF);
}

// Tells Character what to do with the characters of a group: add them to the document, to a font
// name, use them to separate colours, or drop them.
enum class Destination { Text, FontTable, ColorTable, Skip };

// The state that a group inherits. Opening a brace pushes a copy and closing it pops that copy, so
// changes made inside a group end with it.
struct GroupState {
    Destination destination = Destination::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // -1 means that no font was chosen and the header's default font applies. That differs from 0,
    // which is the entry numbered 0.
    int font = -1;
    // Half points, the unit of \fs: 21 stands for 10.5 points.
    int halfPoints = 2 * kDefaultPointSize;
    int color = 0;
    int alignment = 0;      // 0 left, 1 centre, 2 right, 3 justified
    int fallbackCount = 1;  // \ucN
};

// Characters gather in `pending` and Flush inserts them with the format of the current state. So
// the text must be flushed before that state changes or is popped, or it would take on the wrong
// format. The reader keeps a reference to the RTF text, which must outlive it.
class Reader {
public:
    Reader(const std::string& text, QTextDocument& document) : in(text), cursor(&document) {}

    void Run() {
        // This bottom state is never popped, so State() is valid even for text outside all braces.
        states.push_back(GroupState{});
        while (pos < in.size()) {
            const char c = in[pos];
            if (c == '{') {
                ++pos;
                OpenGroup();
            } else if (c == '}') {
                ++pos;
                CloseGroup();
            } else if (c == '\\') {
                ++pos;
                ControlWord();
            } else if (c == '\r' || c == '\n') {
                // Line ends in the source only break up the file and are not text.
                ++pos;
            } else {
                ++pos;
                // Without the cast a byte above 0x7F could be negative and miss the table in
                // AnsiChar.
                Character(AnsiChar(static_cast<unsigned char>(c)));
            }
        }
        Flush();
    }

private:
    GroupState& State() { return states.back(); }

    void OpenGroup() {
        Flush();
        pendingFallback = 0;
        // Groups beyond the depth limit are read as if their braces were not there.
        if (int(states.size()) > kMaxRtfDepth) {
            // The count lets CloseGroup match the closing braces of these groups, so they do not
            // pop states that belong to outer ones.
            ++ignoredDepth;
            return;
        }
        states.push_back(states.back());
        groupStart = true;
    }

    void CloseGroup() {
        // The text belongs to the group that is closing, so it is inserted before that group's
        // state is popped.
        Flush();
        pendingFallback = 0;
        if (ignoredDepth > 0) {
            --ignoredDepth;
            return;
        }
        // A closing brace too many is dropped: the outermost state stays.
        if (states.size() > 1) {
            // Takes in a font name that the brace ends without a ';'. If the ';' was there, the
            // entry is already closed and this does nothing.
            if (State().destination == Destination::FontTable)
                EndFontEntry();
            states.pop_back();
        }
    }

    // Reads the letters and the number of a control word after its backslash, or a control symbol.
    void ControlWord() {
        if (pos >= in.size())
            return;
        const char first = in[pos];
        if (!std::isalpha(static_cast<unsigned char>(first))) {
            ++pos;
            ControlSymbol(first);
            return;
        }
        std::string word;
        while (pos < in.size() && std::isalpha(static_cast<unsigned char>(in[pos]))) {
            // Letters beyond 32 are still consumed, otherwise the rest of an overlong word would
            // show up as text.
            if (word.size() < 32)
                word += in[pos];
            ++pos;
        }
        bool hasNumber = false;
        bool negative = false;
        long long number = 0;
        // A minus sign belongs to the number only when a digit follows. In "\par-x" the hyphen
        // stays text.
        if (pos < in.size() && in[pos] == '-' && pos + 1 < in.size() &&
            std::isdigit(static_cast<unsigned char>(in[pos + 1]))) {
            negative = true;
            ++pos;
        }
        while (pos < in.size() && std::isdigit(static_cast<unsigned char>(in[pos]))) {
            hasNumber = true;
            // Further digits are consumed but no longer added, so the value stays below about
            // 10^12 and cannot overflow.
            if (number < 100000000000LL)
                number = number * 10 + (in[pos] - '0');
            ++pos;
        }
        // One blank after a control word is its delimiter; a second one is text.
        if (pos < in.size() && in[pos] == ' ')
            ++pos;
        // The clamp makes the conversion to int below well defined for any run of digits.
        number = std::clamp(negative ? -number : number, -2147483647LL, 2147483647LL);
        const bool wasGroupStart = groupStart;
        // Cleared before Word runs, so only the first control word of a group counts as standing
        // at its start.
        groupStart = false;
        Word(word, hasNumber, int(number), wasGroupStart);
    }

    void ControlSymbol(char symbol) {
        const bool wasGroupStart = groupStart;
        groupStart = false;
        switch (symbol) {
            case '\\':
            case '{':
            case '}':
                Character(char16_t(symbol));
                break;
            case '~':
                Character(u'\u00A0');
                break;
            case '_':
                Character(u'\u2011');
                break;
            case '\'': {
                int value = 0, digits = 0;
                // Reads two hex digits at most: "\'e9" gives 0xE9. With no digit the value stays
                // 0, which Character drops as a control character.
                while (digits < 2 && pos < in.size() && std::isxdigit(static_cast<unsigned char>(in[pos]))) {
                    const char h = char(std::tolower(static_cast<unsigned char>(in[pos])));
                    value = value * 16 + (h <= '9' ? h - '0' : h - 'a' + 10);
                    ++pos;
                    ++digits;
                }
                Character(AnsiChar(value));
                break;
            }
            case '*':
                // "{\*\word": the group is a destination that readers without it skip.
                starred = wasGroupStart;
                // Stays set so that the word after \* still counts as the first of its group; Word
                // needs both flags to recognise the destination.
                groupStart = wasGroupStart;
                break;
            case '\r':
            case '\n':
                // A backslash at a line end means the same as \par.
                Paragraph();
                break;
            default:
                // \- (an optional hyphen), \: and the rest carry no text.
                break;
        }
    }

    void Word(const std::string& w, bool hasNumber, int n, bool atGroupStart) {
        GroupState& s = State();
        // A switch is on without a number or with a nonzero one: \b and \b1 turn bold on, \b0
        // turns it off.
        const bool on = !hasNumber || n != 0;
        if (s.destination == Destination::Skip) {
            // Binary data is jumped over in skipped groups too, because its bytes may contain
            // braces that would upset the group count.
            if (w == "bin" && hasNumber)
                SkipBinary(n);
            return;
        }
        // Any destination opened with \* that is not known is skipped whole.
        if (atGroupStart && starred) {
            starred = false;
            // This one holds the visible result of a field, so its text is read even behind \*.
            if (w != "fldrslt") {
                s.destination = Destination::Skip;
                return;
            }
        }
        starred = false;
        if (IsSkippedDestination(w)) {
            Flush();
            s.destination = Destination::Skip;
            return;
        }
        if (w == "bin") {
            SkipBinary(hasNumber ? n : 0);
        } else if (w == "fonttbl") {
            Flush();
            s.destination = Destination::FontTable;
        } else if (w == "colortbl") {
            Flush();
            s.destination = Destination::ColorTable;
            colorEntry = {};
        } else if (s.destination == Destination::ColorTable) {
            // In the colour table every word is handled in this branch, so none of them reaches
            // Format. Components outside 0..255 are clamped.
            const int component = std::clamp(n, 0, 255);
            if (w == "red")
                colorEntry.setRed(component);
            else if (w == "green")
                colorEntry.setGreen(component);
            else if (w == "blue")
                colorEntry.setBlue(component);
            colorEntrySet = true;
        } else if (s.destination == Destination::FontTable) {
            if (w == "f" && hasNumber) {
                // A new \f number also closes the entry before it, for tables that list several
                // fonts in one group.
                EndFontEntry();
                fontEntry = n;
            }
        } else if (w == "u" && hasNumber) {
            // A value beyond 16 bits is no character; its fallback is skipped all the same.
            if (n >= -32768 && n <= 65535)
                Character(char16_t(std::uint16_t(n < 0 ? n + 65536 : n)));
            // Set only after the call above, otherwise Character would take the character itself
            // for a fallback and drop it.
            pendingFallback = s.fallbackCount;
        } else if (w == "uc") {
            s.fallbackCount = std::clamp(hasNumber ? n : 1, 0, 8);
        } else if (w == "par" || w == "sect") {
            Paragraph();
        } else if (w == "line") {
            Character(u'\u2028');
        } else if (w == "tab") {
            Character(u'\t');
        } else if (w == "emdash") {
            Character(u'\u2014');
        } else if (w == "endash") {
            Character(u'\u2013');
        } else if (w == "bullet") {
            Character(u'\u2022');
        } else if (w == "lquote") {
            Character(u'\u2018');
        } else if (w == "rquote") {
            Character(u'\u2019');
        } else if (w == "ldblquote") {
            Character(u'\u201C');
        } else if (w == "rdblquote") {
            Character(u'\u201D');
        } else {
            Format(w, hasNumber, n, on);
        }
    }

    void Format(const std::string& w, bool hasNumber, int n, bool on) {
        GroupState& s = State();
        // Kept so that waiting text can still be inserted with the old format. A word not known
        // here returns before that, so it does not split the run.
        GroupState before = s;
        if (w == "b")
            s.bold = on;
        else if (w == "i")
            s.italic = on;
        else if (w == "ul")
            s.underline = on;
        else if (w == "ulnone")
            s.underline = false;
        else if (w == "f" && hasNumber)
            s.font = n;
        else if (w == "fs" && hasNumber)
            s.halfPoints = std::clamp(n, 2, 2 * kMaxPointSize);
        else if (w == "cf" && hasNumber)
            s.color = n;
        else if (w == "plain") {
            // \plain resets the character format only; the alignment is left to \pard.
            s.bold = s.italic = s.underline = false;
            s.font = -1;
            s.halfPoints = 2 * kDefaultPointSize;
            s.color = 0;
        } else if (w == "pard")
            s.alignment = 0;
        else if (w == "ql")
            s.alignment = 0;
        else if (w == "qc")
            s.alignment = 1;
        else if (w == "qr")
            s.alignment = 2;
        else if (w == "qj")
            s.alignment = 3;
        else
            return;
        // The text so far keeps the format it was read with.
        if (!pending.isEmpty()) {
            // Flush reads its format from State(), so the old values are put back while it runs
            // and the new ones restored after it.
            GroupState now = s;
            s = before;
            Flush();
            s = now;
        }
    }

    void SkipBinary(int count) {
        const std::size_t n = count > 0 ? std::size_t(count) : 0;
        // The count is compared with the bytes left rather than added first, so a huge number ends
        // the reading instead of moving `pos` past the end.
        pos = n > in.size() - pos ? in.size() : pos + n;
    }

    void Character(char16_t c) {
        // This comes before all other tests: a fallback character counts whatever it is and
        // whichever destination it falls in.
        if (pendingFallback > 0) {
            --pendingFallback;
            return;
        }
        // Control characters other than the tab carry nothing; U+FFFF is no character.
        if ((c < 0x20 && c != u'\t') || c == 0xFFFF)
            return;
        GroupState& s = State();
        switch (s.destination) {
            case Destination::Text:
                // A paragraph break takes effect only when text follows. "a\par b\par" thus gives
                // two paragraphs, not a third empty one, which matches WriteRtf ending every
                // paragraph with \par.
                if (paragraphPending) {
                    Flush();
                    InsertBlock();
                }
                pending += QChar(c);
                break;
            case Destination::FontTable:
                if (c == u';')
                    EndFontEntry();
                else if (fontEntry >= 0)
                    fontName += QChar(c);
                break;
            case Destination::ColorTable:
                if (c == u';') {
                    // An entry without components is stored as an invalid colour so that the later
                    // ones keep their numbers. In "{\colortbl;\red255\green0\blue0;}" entry 0 is
                    // invalid and entry 1 is red.
                    colors.push_back(colorEntrySet ? colorEntry : QColor());
                    // Starting from black makes a component that is not given count as 0.
                    colorEntry = QColor(0, 0, 0);
                    colorEntrySet = false;
                }
                break;
            case Destination::Skip:
                break;
        }
    }

    // Stores the entry being read, if there is one, and resets for the next. It can be called when
    // none is open, as happens after a ';' followed by a closing brace. Blank names are dropped
    // and the list stops at 4096 fonts.
    void EndFontEntry() {
        if (fontEntry >= 0) {
            const QString name = fontName.trimmed();
            if (!name.isEmpty() && fonts.size() < 4096)
                fonts.push_back({fontEntry, name});
        }
        fontEntry = -1;
        fontName.clear();
    }

    void Paragraph() {
        if (State().destination != Destination::Text)
            return;
        Flush();
        // A second \par in a row has to make the earlier break real: "a\par\par b" gives "a", an
        // empty paragraph and "b".
        if (paragraphPending)
            InsertBlock();
        // The alignment in force at the end of a paragraph counts for it, which also covers a
        // paragraph without text.
        ApplyAlignment();
        paragraphPending = true;
    }

    void InsertBlock() {
        cursor.insertBlock();
        paragraphPending = false;
        // The new block starts with the format of the one before it, so the alignment is set again
        // from the current state.
        ApplyAlignment();
    }

    void ApplyAlignment() {
        static constexpr Qt::Alignment kAlignments[4] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                                         Qt::AlignJustify};
        QTextBlockFormat block = cursor.blockFormat();
        const Qt::Alignment wanted = kAlignments[std::clamp(State().alignment, 0, 3)];
        if (block.alignment() != wanted) {
            block.setAlignment(wanted);
            cursor.setBlockFormat(block);
        }
    }

    QString FaceOf(int font) const {
        // The first entry with the number wins. An unknown number gives an empty name, which Flush
        // replaces with the default face.
        for (const auto& [number, name] : fonts)
            if (number == font)
                return name;
        return {};
    }

    // Inserts the waiting text as one run with the current state's format. Does nothing when no
    // text waits, so callers need not check.
    void Flush() {
        if (pending.isEmpty())
            return;
        const GroupState& s = State();
        QTextCharFormat format;
        format.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(s.italic);
        format.setFontUnderline(s.underline);
        format.setFontPointSize(s.halfPoints / 2.0);
        QString face = FaceOf(s.font < 0 ? defaultFont : s.font);
        if (face.isEmpty())
            face = QString::fromLatin1(kDefaultFace);
        format.setFontFamilies({face});
        // Index 0, a number outside the table and an entry without components all leave the text
        // without a colour of its own.
        if (s.color > 0 && s.color < int(colors.size()) && colors[s.color].isValid())
            format.setForeground(colors[s.color]);
        ApplyAlignment();
        cursor.insertText(pending, format);
        pending.clear();
    }

public:
    // ReadRtf sets this before Run, from the \deff of the header.
    int defaultFont = 0;

private:
    const std::string& in;
    std::size_t pos = 0;
    QTextCursor cursor;
    std::vector<GroupState> states;
    int ignoredDepth = 0;
    bool groupStart = false;
    bool starred = false;
    int pendingFallback = 0;
    bool paragraphPending = false;
    QString pending;
    std::vector<std::pair<int, QString>> fonts;
    int fontEntry = -1;
    QString fontName;
    std::vector<QColor> colors;
    QColor colorEntry{0, 0, 0};
    bool colorEntrySet = false;
};

// \deffN of the header, when the text has one before its font table.
int DefaultFontOf(const std::string& text) {
    // Only an occurrence that begins within the first 65 bytes counts, so the same letters further
    // down are not mistaken for the header. At most seven digits are read, which an int can hold.
    const std::size_t at = text.find("\\deff");
    if (at == std::string::npos || at > 64)
        return 0;
    int value = 0;
    for (std::size_t i = at + 5;
         i < text.size() && i < at + 12 && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// Writes text so that Reader takes it as characters, not as markup. The blank after words such as
// \tab is their delimiter and is not read back as text.
void AppendEscaped(std::string& out, const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u == u'\u2028' || u == u'\n' || u == u'\r') {
            // Line breaks inside a paragraph are all written as \line, which Reader turns into
            // U+2028.
            out += "\\line ";
        } else if (u == u'\u00A0') {
            out += "\\~";
        } else if (u == QChar::ObjectReplacementCharacter) {
            // An embedded object has no RTF here.
        } else if (u >= 0x20 && u < 0x7F) {
            out += char(u);
        } else if (u < 0x20) {
            // Other control characters are dropped.
        } else {
            out += "\\u" + std::to_string(int(std::int16_t(u))) + "?";
        }
    }
}

// These characters would end the font entry or read as markup. The name is cleaned before it is
// looked up in the face list, so names that become equal share one entry.
QString CleanFace(QString face) {
    face.remove(QLatin1Char(';'));
    face.remove(QLatin1Char('{'));
    face.remove(QLatin1Char('}'));
    face.remove(QLatin1Char('\\'));
    return face.trimmed();
}

}  // namespace

bool IsRtf(const std::string& text) {
    // Leading white space is accepted. An empty or blank text finds no start and is not RTF.
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    return start != std::string::npos && text.compare(start, 5, "{\\rtf") == 0;
}

bool ReadRtf(const std::string& text, QTextDocument& document) {
    // The document is emptied and given its default font before any check, so after a return of
    // false it holds no text.
    document.clear();
    QFont base(QString::fromLatin1(kDefaultFace));
    base.setPointSize(kDefaultPointSize);
    document.setDefaultFont(base);
    if (text.size() > kMaxRtfBytes)
        return false;
    if (!IsRtf(text)) {
        // Text without the RTF signature counts as plain UTF-8 text and is a successful read.
        document.setPlainText(QString::fromStdString(text));
        return true;
    }
    Reader reader(text, document);
    reader.defaultFont = DefaultFontOf(text);
    reader.Run();
    return true;
}

std::string WriteRtf(const QTextDocument& document) {
    const QFont base = document.defaultFont();
    // Faces and colours are gathered while the body is built, though their tables must stand
    // before it in the output. That is why the body goes into a string of its own.
    std::vector<QString> faces;
    std::vector<QColor> colors;
    auto faceIndex = [&](const QString& face) {
        const auto found = std::find(faces.begin(), faces.end(), face);
        if (found != faces.end())
            return int(found - faces.begin());
        faces.push_back(face);
        return int(faces.size()) - 1;
    };
    // Numbers start at 1, because entry 0 of the written table is the empty one that stands for no
    // colour. Face numbers start at 0.
    auto colorIndex = [&](const QColor& colour) {
        const auto found = std::find(colors.begin(), colors.end(), colour);
        if (found != colors.end())
            return int(found - colors.begin()) + 1;
        colors.push_back(colour);
        return int(colors.size());
    };

    std::string body;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        // \pard and the explicit alignment keep a paragraph from depending on the one before it.
        body += "\\pard";
        body += (align & Qt::AlignHCenter)   ? "\\qc"
                : (align & Qt::AlignRight)   ? "\\qr"
                : (align & Qt::AlignJustify) ? "\\qj"
                                             : "\\ql";
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            const QFont font = format.font().resolve(base);
            QString face = CleanFace(font.family());
            if (face.isEmpty())
                face = QString::fromLatin1(kDefaultFace);
            const double points = font.pointSizeF() > 0 ? font.pointSizeF() : kDefaultPointSize;
            // Rounded to half points and held to the same range that the reader accepts: 10.5
            // points become \fs21.
            const int halfPoints = std::clamp(int(std::lround(points * 2)), 2, 2 * kMaxPointSize);
            // \plain clears what the previous run set, so only the styles that are on need to be
            // written.
            body += "\\plain\\f" + std::to_string(faceIndex(face)) + "\\fs" + std::to_string(halfPoints);
            if (format.hasProperty(QTextFormat::ForegroundBrush) &&
                format.foreground().style() != Qt::NoBrush) {
                QColor colour = format.foreground().color();
                // With the alpha value levelled, colours that differ only in it share one table
                // entry.
                colour.setAlpha(255);
                body += "\\cf" + std::to_string(colorIndex(colour));
            }
            if (font.bold())
                body += "\\b";
            if (font.italic())
                body += "\\i";
            if (font.underline())
                body += "\\ul";
            // The blank ends the last control word. Without it a text starting with a digit would
            // run on into the number of \fs or \cf.
            body += ' ';
            AppendEscaped(body, fragment.text());
        }
        // No blank is needed, since a backslash or the closing brace always follows.
        body += "\\par";
    }

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    // The header names font 0 as the default, so the table needs an entry even when no run used a
    // face.
    if (faces.empty())
        faces.push_back(QString::fromLatin1(kDefaultFace));
    for (std::size_t i = 0; i < faces.size(); ++i) {
        out += "{\\f" + std::to_string(i) + "\\fnil ";
        AppendEscaped(out, faces[i]);
        out += ";}";
    }
    out += "}";
    if (!colors.empty()) {
        // The ';' right at the start makes the empty entry 0, so the first colour gets number 1 as
        // colorIndex counts.
        out += "{\\colortbl;";
        for (const QColor& c : colors)
            out += "\\red" + std::to_string(c.red()) + "\\green" + std::to_string(c.green()) + "\\blue" +
                   std::to_string(c.blue()) + ";";
        out += "}";
    }
    out += body;
    out += "}";
    return out;
}

std::string ScaleRtf(const std::string& rtf, double factor) {
    QTextDocument document;
    // A text that is too long to read, or a factor that is not a finite positive number, gives the
    // input back unchanged. Plain text is readable, so it comes back as RTF.
    if (!ReadRtf(rtf, document) || !std::isfinite(factor) || factor <= 0)
        return rtf;
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            const double points = format.fontPointSize() > 0 ? format.fontPointSize() : kDefaultPointSize;
            // Rounded to the nearest half point, the finest step RTF can hold: 11 points times 1.3
            // is 14.3, which becomes 14.5. The limits keep the size from 1 to kMaxPointSize.
            format.setFontPointSize(
                std::clamp(std::round(points * factor * 2) / 2, 1.0, double(kMaxPointSize)));
            cursor.setPosition(fragment.position());
            // Keeping the anchor selects exactly this fragment. The format set on it began as a
            // copy of its own, so everything but the size stays.
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    return WriteRtf(document);
}

}  // namespace RichTextRtf
