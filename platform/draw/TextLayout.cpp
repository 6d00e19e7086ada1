// Internal: line layout for DrawText and DrawString.
#include "platform/draw/TextLayout.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace platform::draw::detail {

namespace {

// Turns a string into measured lines, with LayoutText driving the steps. The text is split at line
// breaks, each paragraph loses its '&' marks, and wrapping cuts it into pieces that remember where
// they started, so the underline can be moved to the right line. Surplus lines are then dropped
// for the height before the rest are trimmed to the width, because the last line kept may need an
// ellipsis to show the cut. Measure is shared by these steps and answers in the caller's units.
struct Paragraph {
    QString text;
    int underline = -1;
};

class Measure {
public:
    Measure(const QFont& font, qreal scale, qreal tabWidth)
        : metrics_(font), scale_(scale), tabWidth_(tabWidth) {}

    qreal Advance(const QString& s) const {
        // Without a tab width, a tab is measured as the font metrics see it.
        if (tabWidth_ <= 0 || !s.contains(u'\t'))
            return metrics_.horizontalAdvance(s) * scale_;
        qreal x = 0;
        int start = 0;
        // The loop runs one past the end so that the text after the last tab is added too.
        for (int i = 0; i <= s.size(); ++i) {
            if (i == s.size() || s[i] == u'\t') {
                x += metrics_.horizontalAdvance(s.mid(start, i - start)) * scale_;
                // A tab moves to the next stop, even from exactly on one: with a width of 40, x =
                // 25 goes to 40 and x = 40 goes to 80. The 1e-9 keeps a sum that rounding left
                // just under 40 from stopping at 40 again.
                if (i < s.size())
                    x = (std::floor(x / tabWidth_ + 1e-9) + 1) * tabWidth_;
                start = i + 1;
            }
        }
        return x;
    }
    // The advance without trailing spaces, unless they count.
    qreal LineAdvance(const QString& s, bool trailing) const {
        if (trailing)
            return Advance(s);
        // Spaces alone are dropped; a trailing tab still counts.
        int end = s.size();
        while (end > 0 && s[end - 1] == u' ')
            --end;
        return Advance(s.left(end));
    }

private:
    QFontMetricsF metrics_;
    qreal scale_;
    qreal tabWidth_;
};

// "Save &As && &Exit" in Show mode becomes "Save As & Exit" with underline 5. The first mark wins,
// "&&" gives one '&', and a lone '&' at the end disappears. Hide removes the marks in the same way
// but leaves underline at -1.
Paragraph ApplyPrefix(const QString& raw, PrefixMode mode) {
    Paragraph p;
    if (mode == PrefixMode::Literal) {
        p.text = raw;
        return p;
    }
    p.text.reserve(raw.size());
    for (int i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'&') {
            if (i + 1 < raw.size() && raw[i + 1] == u'&') {
                p.text += u'&';
                ++i;
            } else if (i + 1 < raw.size()) {
                // The marked character is not appended yet, so the current size is the index it
                // gets on the next pass.
                if (mode == PrefixMode::Show && p.underline < 0)
                    p.underline = static_cast<int>(p.text.size());
            }
            continue;
        }
        p.text += raw[i];
    }
    return p;
}

std::vector<QString> SplitParagraphs(const QString& text, bool singleLine) {
    std::vector<QString> out;
    // Breaks are removed with nothing put in their place, so "a\r\nb" becomes "ab".
    if (singleLine) {
        QString s = text;
        s.remove(u'\r');
        s.remove(u'\n');
        out.push_back(s);
        return out;
    }
    QString current;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            out.push_back(current);
            current.clear();
            // A CR LF pair is one break. A lone CR or LF is one as well.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            current += c;
        }
    }
    // The last paragraph is added even when empty: "a\n" gives "a" and "", and empty text gives
    // one empty paragraph, which still takes a line's height.
    out.push_back(current);
    return out;
}

// Index just past the longest prefix of s (at least one character) that fits width.
int FitCharacters(const Measure& m, const QString& s, qreal width, bool atLeastOne) {
    // Binary search for the longest fitting prefix, which relies on a longer prefix not being
    // narrower. The middle is rounded up so that lo = mid makes progress: with lo 3 and hi 4,
    // rounding down would try 3 forever.
    int lo = 0, hi = static_cast<int>(s.size());
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (m.Advance(s.left(mid)) <= width + 1e-6) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    if (lo == 0 && atLeastOne && !s.isEmpty())
        lo = 1;
    // Never split a surrogate pair.
    if (lo > 0 && lo < s.size() && s[lo - 1].isHighSurrogate())
        --lo;
    return lo;
}

struct Piece {
    QString text;
    int start = 0;  // index in the paragraph
};

std::vector<Piece> WrapParagraph(const Measure& m, const QString& text, const TextLayoutOptions& o) {
    std::vector<Piece> lines;
    if (!o.wordWrap || o.width < 0) {
        lines.push_back({text, 0});
        return lines;
    }
    // Words keep their trailing spaces.
    std::vector<Piece> words;
    // "ab  cd " gives "ab  " at 0 and "cd " at 4. The pieces joined together are the text again,
    // so their start indexes stay true.
    for (int i = 0; i < text.size();) {
        int j = i;
        while (j < text.size() && text[j] != u' ')
            ++j;
        while (j < text.size() && text[j] == u' ')
            ++j;
        words.push_back({text.mid(i, j - i), i});
        i = j;
    }
    // An empty paragraph still yields a blank line.
    if (words.empty()) {
        lines.push_back({QString(), 0});
        return lines;
    }
    Piece line;
    bool open = false;
    // The open flag tells a started line from none, so flushing twice does not add an empty line.
    auto flush = [&] {
        if (open)
            lines.push_back(line);
        line = Piece{};
        open = false;
    };
    for (Piece w : words) {
        if (open) {
            const QString candidate = line.text + w.text;
            // Trailing spaces are left out of the test, so a word is not pushed to the next line
            // because of the space behind it. They do stay in the line's text.
            if (m.LineAdvance(candidate, false) <= o.width + 1e-6) {
                line.text = candidate;
                continue;
            }
            flush();
        }
        // w starts a line; split it when it is too wide and long words may break.
        while (o.breakLongWords && m.LineAdvance(w.text, false) > o.width + 1e-6) {
            const int n = FitCharacters(m, w.text, o.width, true);
            // A single character wider than the width comes back as its whole size; it stays as a
            // line that is too wide.
            if (n >= w.text.size())
                break;
            lines.push_back({w.text.left(n), w.start});
            w.text = w.text.mid(n);
            w.start += n;
        }
        // What is left of a split word stays open, so the next word can still join it.
        line = w;
        open = true;
    }
    flush();
    return lines;
}

QString TrimWords(const Measure& m, const QString& s, qreal width, const QString& suffix) {
    // Drop whole words from the end until what is left (and the suffix) fits.
    QString t = s;
    // At 10 units a character, a width of 100 and the suffix "...", "one two three" is too wide at
    // 160, loses its last word and returns as "one two...", exactly 100.
    while (!t.isEmpty()) {
        QString trimmed = t;
        while (trimmed.endsWith(u' '))
            trimmed.chop(1);
        if (m.Advance(trimmed + suffix) <= width + 1e-6)
            return trimmed + suffix;
        const int space = trimmed.lastIndexOf(u' ');
        if (space <= 0)
            break;
        t = trimmed.left(space);
    }
    // A single word: fall back to characters.
    const int n = FitCharacters(m, s, std::max<qreal>(0, width - m.Advance(suffix)), false);
    // The cut is made in the original string. The suffix is added even when it is wider than the
    // width by itself.
    return s.left(n) + suffix;
}

QString TrimPath(const Measure& m, const QString& s, qreal width, const QString& ellipsis) {
    // Either kind of slash counts, whichever comes last. With none, or just one at the very start,
    // there is no folder part to shorten and the end is cut instead.
    const int sep = std::max(s.lastIndexOf(u'/'), s.lastIndexOf(u'\\'));
    if (sep <= 0) {
        const int n = FitCharacters(m, s, std::max<qreal>(0, width - m.Advance(ellipsis)), false);
        return s.left(n) + ellipsis;
    }
    // The tail keeps its separator. At 10 units a character and a width of 160,
    // "/home/user/notes.txt" has a tail of 100 and room for 30, which gives "/ho.../notes.txt".
    const QString tail = s.mid(sep);
    const qreal room = width - m.Advance(ellipsis + tail);
    if (room < 0) {
        // Not even the last part fits: keep its start.
        const int n = FitCharacters(m, tail, std::max<qreal>(0, width - 2 * m.Advance(ellipsis)), false);
        return ellipsis + tail.left(n) + ellipsis;
    }
    const int n = FitCharacters(m, s.left(sep), room, false);
    return s.left(n) + ellipsis + tail;
}

// Shortens a line to the width as the trimming says; returns whether it changed.
bool TrimLine(const Measure& m, LaidLine& line, qreal width, Trimming trimming, const QString& ellipsis,
              bool forceEllipsis) {
    const bool over = m.LineAdvance(line.text, false) > width + 1e-6;
    // A line that fits is changed only when forced, which LayoutText does for the last line left
    // after a cut in height.
    if (!over && !forceEllipsis)
        return false;
    QString t = line.text;
    switch (trimming) {
        case Trimming::None:
            return false;
        case Trimming::Character:
            // These two modes have no ellipsis to add, so a forced line that fits stays as it is.
            if (!over)
                return false;
            t = t.left(FitCharacters(m, t, width, false));
            break;
        case Trimming::Word:
            if (!over)
                return false;
            t = TrimWords(m, t, width, QString());
            break;
        case Trimming::EllipsisCharacter: {
            // A forced line that fits keeps all its words if the ellipsis fits behind them;
            // otherwise characters make way for it below.
            if (!over) {
                QString base = t;
                while (base.endsWith(u' '))
                    base.chop(1);
                if (m.Advance(base + ellipsis) <= width + 1e-6) {
                    t = base + ellipsis;
                    break;
                }
            }
            const int n = FitCharacters(m, t, std::max<qreal>(0, width - m.Advance(ellipsis)), false);
            t = t.left(n) + ellipsis;
            break;
        }
        case Trimming::EllipsisWord:
            t = TrimWords(m, t, width, ellipsis);
            break;
        case Trimming::EllipsisPath:
            t = TrimPath(m, t, width, ellipsis);
            break;
    }
    // A mark at or past the end of the kept text goes. If "Save file" with the mark at 5 becomes
    // "Save...", the kept text is 7 - 3 = 4 long, so the underline is cleared.
    if (line.underline >= t.size() - (t.endsWith(ellipsis) ? ellipsis.size() : 0))
        line.underline = -1;
    line.text = t;
    return true;
}

}  // namespace

qreal TextAdvance(const QFont& font, qreal scale, const QString& text) {
    return QFontMetricsF(font).horizontalAdvance(text) * scale;
}

LaidText LayoutText(const QString& text, const QFont& font, qreal scale, const TextLayoutOptions& o) {
    const Measure m(font, scale, o.tabWidth);
    LaidText out;
    for (const QString& raw : SplitParagraphs(text, o.singleLine)) {
        const Paragraph p = ApplyPrefix(raw, o.prefix);
        for (const Piece& piece : WrapParagraph(m, p.text, o)) {
            LaidLine line;
            line.text = piece.text;
            // The index counts from the paragraph's start, so the piece's own start is taken off:
            // underline 8 in a piece starting at 6 becomes 2.
            if (p.underline >= piece.start && p.underline < piece.start + piece.text.size())
                line.underline = p.underline - piece.start;
            out.lines.push_back(line);
        }
    }

    // The test on lineHeight also keeps the division below from dividing by zero.
    if (o.height >= 0 && o.lineHeight > 0) {
        const qreal fit = o.height / o.lineHeight;
        // With a height of 50 and lines of 20, fit is 2.5: lineLimit keeps 2 whole lines,
        // otherwise a third one shows in part. The 1e-6 keeps rounding errors from losing or
        // adding a line when the height is an exact multiple.
        const size_t maxLines = static_cast<size_t>(
            std::max<qreal>(0, o.lineLimit ? std::floor(fit + 1e-6) : std::ceil(fit - 1e-6)));
        if (out.lines.size() > maxLines) {
            out.lines.resize(maxLines);
            out.truncated = true;
        }
    }

    for (size_t i = 0; i < out.lines.size(); ++i) {
        LaidLine& line = out.lines[i];
        const bool lastOfCut = out.truncated && i + 1 == out.lines.size();
        if (o.width >= 0) {
            const bool ellipsisKind = o.trimming == Trimming::EllipsisCharacter ||
                                      o.trimming == Trimming::EllipsisWord ||
                                      o.trimming == Trimming::EllipsisPath;
            TrimLine(m, line, o.width, o.trimming, o.ellipsis, lastOfCut && ellipsisKind);
        }
        // Measured after trimming, so the width includes an added ellipsis.
        line.width = m.LineAdvance(line.text, o.measureTrailingSpaces);
        out.width = std::max(out.width, line.width);
        out.charactersFitted += static_cast<int>(line.text.size());
    }
    // Counts whole lines, so it can exceed the height asked for: three lines of 20 give 60 in a
    // height of 50.
    out.height = static_cast<qreal>(out.lines.size()) * o.lineHeight;
    return out;
}

}  // namespace platform::draw::detail
