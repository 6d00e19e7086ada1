// The rich text of the editor's rich-text objects as RTF: a reader into a Qt text document and a writer back.
// The subset is what the rich-text dialog produces: bold, italic, underline, face, size, colour, paragraph
// alignment, paragraphs and line breaks, and every Unicode character (\uN with a one-character fallback).
// Anything else (style sheets, pictures, embedded objects, fields' instructions, unknown destinations) is
// skipped. Sizes are points; a document laid out at 72 dots per inch gives one picture pixel per point.
//
// The reader never fails on damaged input: braces that do not balance, nesting deeper than kMaxRtfDepth,
// \binN beyond the end and overlong numbers are all read as far as they make sense. Input above
// kMaxRtfBytes is refused.
#pragma once

#include <cstddef>
#include <string>

class QTextDocument;

namespace RichTextRtf {

inline constexpr std::size_t kMaxRtfBytes = 8 * 1024 * 1024;
inline constexpr int kMaxRtfDepth = 200;
// The face and size a run without its own takes.
inline constexpr char kDefaultFace[] = "DejaVu Sans";
inline constexpr int kDefaultPointSize = 12;
inline constexpr int kMaxPointSize = 1024;

// True when the text starts as RTF does ("{\rtf", blanks before it allowed).
bool IsRtf(const std::string& text);
// Replaces the document's content. RTF is read as above; other text is taken as plain text. False, with the
// document emptied, only for input above kMaxRtfBytes.
bool ReadRtf(const std::string& text, QTextDocument& document);
// The document as one line of RTF (no carriage returns or line feeds in it).
std::string WriteRtf(const QTextDocument& document);
// The same RTF with every run's size multiplied by `factor` (at least 1 point each).
std::string ScaleRtf(const std::string& rtf, double factor);

}  // namespace RichTextRtf
