// The texts of the debug mode: formatted to their full length, and written to standard error.
#pragma once

#include <functional>
#include <string>

namespace partner {

// printf-style formatting into a string as long as the text needs. The format is always a literal of the
// program; outside text goes in through %s only.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
std::string
FormatText(const char* format, ...);

// The text with every control character (line breaks too) replaced by '?', so that outside text (the
// arguments, a window title) can neither drive the terminal nor make lines of its own.
std::string PrintableText(const std::string& text);

// Receives one debug message: its caption and its text.
using MessageSink = std::function<void(const std::string& caption, const std::string& text)>;

// Writes "caption: text" and a line break to standard error.
void WriteToStandardError(const std::string& caption, const std::string& text);

}  // namespace partner
