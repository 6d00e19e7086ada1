// Comma-separated property lines over the escaped-list tokenizer.
#include "services/CsvLine.h"

#include <boost/token_functions.hpp>
#include <boost/tokenizer.hpp>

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
        for (char c : fields[i]) {
            if (c == '\\' || c == '"' || c == ',') {
                line += '\\';
            }
            line += c;
        }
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
