// Comma-separated property lines (backslash escapes, double quotes) and quoted texts.
#pragma once

#include <string>
#include <vector>

std::string JoinCsvLine(const std::vector<std::string>& fields);
// Appends the fields of the line; false, with `fields` unchanged, when the line is malformed.
bool SplitCsvLine(const std::string& line, std::vector<std::string>& fields);

std::string QuoteText(const std::string& text);
std::string UnquoteText(const std::string& text);

// The escape pairs of QuoteText, in order: (character text, escape text).
struct QuotePair {
    const char* character;
    const char* escape;
};
extern const QuotePair kQuotePairs[3];
