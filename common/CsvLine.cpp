// Quoted texts.
#include "common/CsvLine.h"

#include "common/Text.h"

const QuotePair kQuotePairs[3] = {{"\n", "\\n"}, {"\r", "\\r"}, {"\t", "\\t"}};

namespace {

// The first or last character that makes a text need quoting, and the inner text that does.
constexpr std::string_view kEdgeChars = " \t\"";
constexpr std::string_view kInnerText = "  ";

}  // namespace

std::string QuoteText(const std::string& text) {
    if (text.empty()) {
        return text;
    }
    bool quote = kEdgeChars.find(text.front()) != std::string_view::npos ||
                 kEdgeChars.find(text.back()) != std::string_view::npos ||
                 text.find(kInnerText) != std::string::npos;
    if (!quote) {
        return text;
    }
    std::string escaped = ReplaceAll(text, "\\", "\\\\");
    for (const QuotePair& pair : kQuotePairs) {
        escaped = ReplaceAll(escaped, pair.character, pair.escape);
    }
    return "\"" + escaped;
}

std::string UnquoteText(const std::string& text) {
    if (text.empty() || text.front() != '"') {
        return text;
    }
    // One pass, left to right, so an escaped backslash is never read again as the start of an escape.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            char next = text[i + 1];
            if (next == '\\') {
                out += '\\';
                ++i;
                continue;
            }
            bool matched = false;
            for (const QuotePair& pair : kQuotePairs) {
                if (next == pair.escape[1]) {
                    out += pair.character;
                    matched = true;
                    break;
                }
            }
            if (matched) {
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}
