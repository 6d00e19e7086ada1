// Formatting and writing debug messages.
#include "partner/DebugText.h"

#include <cstdarg>
#include <cstdio>

namespace partner {

// Builds debug text by measuring it before writing it, masks control bytes, and sends the finished
// line to standard error in a single write.
std::string FormatText(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf uses up the list it is given, so measuring takes the copy and `arguments` stays
    // unread for the second pass.
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        // The extra byte takes the terminating null and is then dropped: "abc" goes to 4, then 3.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, arguments);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(arguments);
    return text;
}

std::string PrintableText(const std::string& text) {
    std::string printable = text;
    for (char& c : printable) {
        // As unsigned, bytes from 0x80 up (UTF-8 letters) are kept, not taken for values below
        // 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = '?';
    }
    return printable;
}

void WriteToStandardError(const std::string& caption, const std::string& text) {
    const std::string line = caption + ": " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace partner
