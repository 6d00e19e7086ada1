// Internal: lays text out in lines for DrawText and DrawString (line breaks, word wrapping, '&' prefixes,
// tabs, trimming and ellipses), measuring with a font scaled into the caller's units.
#pragma once

#include <QFont>
#include <QString>

#include <vector>

namespace platform::draw::detail {

enum class PrefixMode { Literal, Show, Hide };
enum class Trimming { None, Character, Word, EllipsisCharacter, EllipsisWord, EllipsisPath };

struct TextLayoutOptions {
    qreal width = -1;             // layout width; negative means unbounded
    qreal height = -1;            // layout height; negative means unbounded
    qreal lineHeight = 0;         // distance between baselines
    bool singleLine = false;      // line breaks in the text do not break lines
    bool wordWrap = false;        // break lines between words to fit the width
    bool breakLongWords = false;  // a word wider than the width is split between characters
    bool lineLimit = false;       // show only lines that fit the height completely
    PrefixMode prefix = PrefixMode::Literal;
    Trimming trimming = Trimming::None;
    QString ellipsis = QStringLiteral("...");
    qreal tabWidth = 0;  // > 0: tabs advance to the next multiple of this
    bool measureTrailingSpaces = false;
};

struct LaidLine {
    QString text;
    qreal width = 0;     // advance, in the caller's units
    int underline = -1;  // index in text of the character that a '&' prefix marks
};

struct LaidText {
    std::vector<LaidLine> lines;
    qreal width = 0;   // the widest line
    qreal height = 0;  // lines * lineHeight
    int charactersFitted = 0;
    bool truncated = false;  // lines were dropped for the height
};

// font is measured at its own size and the results multiplied by scale (1 for device pixels).
LaidText LayoutText(const QString& text, const QFont& font, qreal scale, const TextLayoutOptions& options);

// The advance of text in font, times scale.
qreal TextAdvance(const QFont& font, qreal scale, const QString& text);

}  // namespace platform::draw::detail
