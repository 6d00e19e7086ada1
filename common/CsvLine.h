// Quoted texts, and the comma-separated property lines of services/ (the image view reads them too).
#pragma once

#include <string>

#include "services/CsvLine.h"

std::string QuoteText(const std::string& text);
std::string UnquoteText(const std::string& text);

// The escape pairs of QuoteText, in order: (character text, escape text).
struct QuotePair {
    const char* character;
    const char* escape;
};
extern const QuotePair kQuotePairs[3];
