// UTF-8 and UTF-16 conversions for the few places that take UTF-16 paths.
#pragma once

#include <string>

std::string Utf16ToUtf8(const std::u16string& text);
std::u16string Utf8ToUtf16(const std::string& text);
