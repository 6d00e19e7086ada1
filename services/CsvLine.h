// Comma-separated property lines: comma separator, backslash escapes, double-quote quoting.
#pragma once

#include <string>
#include <vector>

std::string JoinCsvLine(const std::vector<std::string>& fields);
// Appends the fields of the line; false, with `fields` unchanged, when the line is malformed.
bool SplitCsvLine(const std::string& line, std::vector<std::string>& fields);
