// Path texts and the program's folders on Linux.
#include "common/Paths.h"

#include <thread>

#include "platform/system/FileSystem.h"
#include "services/ControlTextTable.h"

namespace {

// The name joined to both sides by IsSamePath, so that one trailing '/' does not matter.
constexpr const char* kSameNameProbe = "x";

// Keys of the display names in the control text table, used by GetDisplayPath.
constexpr const char* kDocumentsKey = "Path.Documents";
constexpr const char* kDesktopKey = "Path.Desktop";

// The last component: the text after the last '/'.
std::string::size_type NameStart(const std::string& path) {
    const auto slash = path.rfind('/');
    // "a/b.txt" gives 2. A path ending in '/' gives its length, so its name is empty.
    return slash == std::string::npos ? 0 : slash + 1;
}

// Where the extension's dot is in the path, or npos. A name's leading dot (".profile") and names made of dots
// only ("..") have none.
std::string::size_type ExtensionDot(const std::string& path) {
    const auto start = NameStart(path);
    const auto dot = path.rfind('.');
    // A dot before the name belongs to a folder, as in "a.d/b".
    if (dot == std::string::npos || dot < start)
        return std::string::npos;
    // Needed beside the next test: in ".." the last dot is not the first character, so that test
    // alone would take it for an extension.
    if (path.find_first_not_of('.', start) == std::string::npos)
        return std::string::npos;
    if (dot == start)
        return std::string::npos;
    return dot;
}

// Folds only A to Z, so the result does not depend on the locale and the bytes of other UTF-8
// letters must match exactly.
bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string WithoutTrailingSlash(std::string path) {
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The path with a leading `folder` replaced by `text`, when the path lies in that folder. A folder that is
// the home folder itself or the root (the user-dirs way of switching a folder off) is never replaced.
bool ReplaceLeadingFolder(const std::string& path, const std::string& folder, const std::string& text,
                          std::string* result) {
    if (folder.empty() || folder == "/" || IsSamePath(folder, platform::HomeFolder()))
        return false;
    if (!IsInFolder(folder, path))
        return false;
    // With the slash gone the rest starts with '/': "/h/Documents/" and "/h/Documents/a.png" leave
    // "/a.png", which goes straight behind the text.
    const std::string base = WithoutTrailingSlash(folder);
    *result = text + (path.size() > base.size() ? path.substr(base.size()) : std::string());
    return true;
}

}  // namespace

std::string GetModulePath() {
    return platform::ExecutablePath();
}

std::string GetModuleFolder() {
    const std::string path = GetModulePath();
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    // A program directly in the root would otherwise get an empty folder.
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::u16string GetModuleFolderW() {
    return Utf8ToUtf16(GetModuleFolder());
}

std::string GetAppDataFolder() {
    const std::string data = platform::XdgDataHome();
    // Joining to an empty folder would return the bare name, a path relative to the current
    // folder; empty tells the caller there is none.
    return data.empty() ? std::string() : JoinPath(data, "Orvenly");
}

// An unknown number gives an empty text. CSIDL_APPDATA is the common data folder, not the
// program's own one inside it.
std::string GetSpecialFolderPath(int csidl) {
    switch (csidl) {
        case CSIDL_DESKTOP:
            return platform::UserFolderPath(platform::UserFolder::Desktop);
        case CSIDL_PERSONAL:
            return platform::UserFolderPath(platform::UserFolder::Documents);
        case CSIDL_MYPICTURES:
            return platform::UserFolderPath(platform::UserFolder::Pictures);
        case CSIDL_APPDATA:
            return platform::XdgDataHome();
        default:
            return {};
    }
}

bool IsWindowsNT() {
    return true;
}

bool IsVistaOrLater() {
    return true;
}

int GetProcessorCount() {
    const unsigned count = std::thread::hardware_concurrency();
    // The standard library returns 0 when the count is unknown; callers get at least 1.
    return count == 0 ? 1 : static_cast<int>(count);
}

// Puts one '/' at the seam: "/a/" and "/b" give "/a/b", so a name with a leading slash does not
// replace the folder. If either side is empty the other comes back unchanged, without a slash.
std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    if (name.empty())
        return folder;
    const bool folderSlash = folder.back() == '/';
    const bool nameSlash = name.front() == '/';
    if (folderSlash && nameSlash)
        return folder + name.substr(1);
    if (folderSlash || nameSlash)
        return folder + name;
    return folder + "/" + name;
}

std::u16string JoinPathW(const std::u16string& folder, const std::u16string& name) {
    return Utf8ToUtf16(JoinPath(Utf16ToUtf8(folder), Utf16ToUtf8(name)));
}

std::string GetFolderPart(const std::string& path) {
    return path.substr(0, NameStart(path));
}

std::string GetFileNamePart(const std::string& path) {
    return path.substr(NameStart(path));
}

// Only the last extension goes: "a/b.tar.gz" gives "b.tar".
std::string GetFileTitlePart(const std::string& path) {
    const auto start = NameStart(path);
    const auto dot = ExtensionDot(path);
    return path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
}

std::string GetFileExtWithDot(const std::string& path) {
    const auto dot = ExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

std::string GetFileExt(const std::string& path) {
    const auto dot = ExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

// The extension is given without its dot; an empty one matches names that have none.
bool HasExtension(const std::string& path, const std::string& ext) {
    return EqualsIgnoringAsciiCase(GetFileExt(path), ext);
}

// Compares texts only, without asking the file system: "/a" and "/a/" both become "/a/x" and
// match, while links, ".." and doubled slashes are not resolved.
bool IsSamePath(const std::string& a, const std::string& b) {
    return JoinPath(a, kSameNameProbe) == JoinPath(b, kSameNameProbe);
}

bool PathEquals(const std::string& a, const std::string& b) {
    return IsSamePath(a, b);
}

// A folder counts as lying in itself. Like IsSamePath, this looks only at the text.
bool IsInFolder(const std::string& folder, const std::string& path) {
    if (folder.empty())
        return false;
    if (IsSamePath(folder, path))
        return true;
    // The length test also keeps the index in the last line within the path.
    if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    // The prefix must end at a separator: "/a/bc" starts with "/a/b" but has 'c' at that place, so
    // it is not inside.
    return folder.back() == '/' || path[folder.size()] == '/';
}

// The result is for showing only: "Documents/a.png" no longer opens the file. The documents folder
// is tried first, so it wins if the desktop lies in it.
std::string GetDisplayPath(const std::string& path) {
    CControlTextTable* texts = CControlTextTable::GetInstance(true);
    // Fills in the English name only when the table has none, so a translated text stays.
    if (texts->FindText(kDocumentsKey).empty())
        texts->SetText(kDocumentsKey, "Documents");
    if (texts->FindText(kDesktopKey).empty())
        texts->SetText(kDesktopKey, "Desktop");

    std::string result;
    if (ReplaceLeadingFolder(path, GetSpecialFolderPath(CSIDL_PERSONAL), texts->FindText(kDocumentsKey),
                             &result)) {
        return result;
    }
    if (ReplaceLeadingFolder(path, GetSpecialFolderPath(CSIDL_DESKTOP), texts->FindText(kDesktopKey),
                             &result)) {
        return result;
    }
    return path;
}

// Lists less than IsValidFileName refuses, which also turns down control characters, "." and "..".
std::string GetInvalidFileNameChars() {
    return "/";
}

bool IsValidFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    // Read as unsigned: where char is signed, the bytes of non-ASCII UTF-8 letters would be
    // negative and fail the test against 0x20.
    for (unsigned char c : name) {
        if (c == '/' || c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

