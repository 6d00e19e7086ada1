// Comma-separated property lines over the escaped-list tokenizer, and quoted texts.
#include "common/CsvLine.h"

#include <boost/token_functions.hpp>
#include <boost/tokenizer.hpp>

#include "common/Text.h"

const QuotePair kQuotePairs[3] = {{"\n", "\\n"}, {"\r", "\\r"}, {"\t", "\\t"}};

std::string JoinCsvLine(const std::vector<std::string>& fields) {
    // A line with nothing in it reads back as no field at all, so a lone empty field is written as an empty
    // quoted text.
    if (fields.size() == 1 && fields[0].empty()) {
        return "\"\"";
    }
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            line += ',';
        }
        const std::string& field = fields[i];
        if (field.find_first_of(",\"\\") == std::string::npos) {
            line += field;
            continue;
        }
        // Backslashes first, so the ones the later passes insert are not doubled.
        std::string escaped = ReplaceAll(field, "\\", "\\\\");
        escaped = ReplaceAll(escaped, "\"", "\\\"");
        escaped = ReplaceAll(escaped, ",", "\\,");
        line += escaped;
    }
    return line;
}

bool SplitCsvLine(const std::string& line, std::vector<std::string>& fields) {
    using Separator = boost::escaped_list_separator<char>;
    std::vector<std::string> parsed;
    try {
        boost::tokenizer<Separator> tokens(line, Separator('\\', ',', '"'));
        for (const std::string& token : tokens) {
            parsed.push_back(token);
        }
    } catch (const boost::escaped_list_error&) {
        return false;
    }
    fields.insert(fields.end(), parsed.begin(), parsed.end());
    return true;
}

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
