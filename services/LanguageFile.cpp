// The language-file loader: "key=text" lines of one language added to a table of texts.
#include "services/LanguageFile.h"

#include <cstdint>
#include <string_view>

#include "platform/system/FileSystem.h"

namespace {

// A full language file is a few hundred kilobytes; anything far larger is not one.
constexpr std::int64_t kMaxFileBytes = std::int64_t{16} << 20;
// The view's length comes from the literal, so it covers the three bytes of the mark without the
// terminator.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The result is a view into the caller's characters, valid only as long as they are. Text made up
// only of blanks comes back empty.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::string GetLanguageFolder() {
    const std::string program = platform::ExecutablePath();
    const std::size_t slash = program.rfind('/');
    if (slash == std::string::npos)
        return {};
    // A program at "/opt/demo/run" gives "/opt/demo/lang". A program path without a slash gives an
    // empty string, which LoadLanguageFile reports as an error.
    return program.substr(0, slash) + "/lang";
}

bool LoadLanguageFile(const std::string& nameOrPath, std::map<std::string, std::string>& texts,
                      int maxEntries) {
    if (nameOrPath.empty()) {
        platform::SetLastFileError("read: (empty language file name)");
        return false;
    }
    std::string path = nameOrPath;
    if (nameOrPath.find('/') == std::string::npos) {
        const std::string folder = GetLanguageFolder();
        if (folder.empty()) {
            platform::SetLastFileError("read: " + nameOrPath + ": the program folder is unknown");
            return false;
        }
        path = folder + "/" + nameOrPath;
    }
    std::string bytes;
    if (!platform::ReadWholeFile(path, &bytes, kMaxFileBytes))
        return false;

    std::string_view rest(bytes);
    if (rest.starts_with(kByteOrderMark))
        rest.remove_prefix(kByteOrderMark.size());
    int entries = 0;
    while (!rest.empty() && entries < maxEntries) {
        const std::size_t lineFeed = rest.find('\n');
        std::string_view line = rest.substr(0, lineFeed);
        // The line is taken off before any `continue`, so every pass shortens `rest` and the loop
        // ends. A last line without a line feed takes all that is left.
        rest.remove_prefix(lineFeed == std::string_view::npos ? rest.size() : lineFeed + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::string_view content = Trim(line);
        if (content.empty() || content.front() == '#')
            continue;
        // The search runs over `line`, not the trimmed `content`, because the text after '=' must
        // keep its blanks: " name = Hello " gives the key "name" and the text " Hello ".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = Trim(line.substr(0, equals));
        if (key.empty())
            continue;
        texts.insert_or_assign(std::string(key), std::string(line.substr(equals + 1)));
        // A repeated key counts again although it only replaces the earlier text. Skipped lines do
        // not count towards maxEntries.
        ++entries;
    }
    return true;
}
