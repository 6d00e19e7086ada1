// Text encodings: UTF-8 and UTF-16 for the few places that take UTF-16 paths, and percent-encoding.
#pragma once

#include <string>
#include <string_view>

std::string Utf16ToUtf8(const std::u16string& text);
std::u16string Utf8ToUtf16(const std::string& text);

namespace platform {
// Every byte but the unreserved A-Z a-z 0-9 - . _ ~ (and the bytes of `keep`) written as %XX.
std::string PercentEncode(std::string_view text, std::string_view keep = {});
}  // namespace platform
