// CFileTypeWriter: the desktop entry and mimeapps.list as lists of lines, edited in place so that lines the
// writer does not own keep their text and order.
#include "services/FileTypeWriter.h"

#include "platform/system/FileSystem.h"
#include "platform/system/ProcessRun.h"
#include "services/Trace.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

// Makes a program the default for image types by editing two key files: its own desktop entry and
// the user's mimeapps.list. KeyFile loads each as lines, changes single keys and writes the lines
// back; PutFirst and TakeOut edit the program lists of one type. Register notes in the desktop
// entry which list entries it added, and Unregister reads those notes to remove just these. The
// entry is therefore the writer's memory between runs: while it exists its records must survive
// every save, and without it Unregister has nothing to undo.
constexpr char kDesktopSection[] = "[Desktop Entry]";
constexpr char kDefaultSection[] = "[Default Applications]";
constexpr char kAddedSection[] = "[Added Associations]";
// Records of the desktop entry: the types whose default list and added list got the entry from us, and
// whether mimeapps.list was made by us.
constexpr char kOwnDefaultsKey[] = "X-Orvenly-Defaults";
// Kept apart from the default record, because a type may already have had the program in one list
// and not in the other.
constexpr char kOwnAddedKey[] = "X-Orvenly-Added";
// Written only together with a new desktop entry, and needed to decide whether the last Unregister
// may delete mimeapps.list.
constexpr char kMadeMimeAppsKey[] = "X-Orvenly-MadeMimeApps";
// 1 << 20 is 1,048,576 bytes, handed to the file layer as the limit when a key file is read.
constexpr std::int64_t kFileLimit = 1 << 20;

struct MimeType {
    const char* extension;
    const char* type;
};
// Extensions are lower case and without a dot. Several share a type, so the association is per
// type: registering "jpg" also makes "jpeg", "jpe" and "jfif" count as registered, and
// unregistering one ends it for all four.
constexpr MimeType kMimeTypes[] = {
    {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"}, {"jpe", "image/jpeg"}, {"jfif", "image/jpeg"},
    {"bmp", "image/bmp"},  {"dib", "image/bmp"},   {"gif", "image/gif"},  {"png", "image/png"},
    {"tif", "image/tiff"}, {"tiff", "image/tiff"},
};

std::string Lower(std::string text) {
    // The cast to unsigned char is required: tolower is undefined for the negative values that a
    // signed char can hold.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The id becomes a file name and a list item. Without '/' it cannot leave the applications folder,
// without ';' it cannot split a list, and without a leading '.' it makes no hidden file.
bool IsValidId(const std::string& id) {
    if (id.empty() || id.size() > 100 || id[0] == '.')
        return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    });
}

// Empty items are dropped and the last ';' is optional: "a;;b" and "a;b;" both give a and b.
std::vector<std::string> SplitList(const std::string& value) {
    std::vector<std::string> items;
    std::string current;
    for (char c : value) {
        if (c == ';') {
            if (!current.empty())
                items.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        items.push_back(current);
    return items;
}

// Ends each item with ';', the last one too, so a and b give "a;b;" and an empty list gives an
// empty value.
std::string JoinList(const std::vector<std::string>& items) {
    std::string value;
    for (const std::string& item : items)
        value += item + ";";
    return value;
}

// A key file (desktop entry or mimeapps.list) as lines.
class KeyFile {
public:
    // A missing file is no error: it loads as no lines with `existed` false. After a false result
    // the lines are empty although the file is there, so saving then would wipe its contents;
    // callers must give up instead.
    bool Load(const std::string& path) {
        lines.clear();
        existed = platform::PathExists(path);
        if (!existed)
            return true;
        std::string bytes;
        if (!platform::ReadWholeFile(path, &bytes, kFileLimit))
            return false;
        std::string line;
        for (char c : bytes) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        // Keeps a last line that has no newline. A final newline adds no empty line, so saving an
        // unchanged file does not make it grow.
        if (!line.empty())
            lines.push_back(line);
        return true;
    }
    bool Save(const std::string& path) const {
        std::string bytes;
        for (const std::string& line : lines)
            bytes += line + "\n";
        const std::size_t slash = path.rfind('/');
        // A new user account may lack the folder. If making it fails, the write below fails too
        // and reports it.
        if (slash != std::string::npos)
            platform::MakeFolders(path.substr(0, slash));
        return platform::WriteFileAtomically(path, bytes);
    }
    // Blank lines, comments and section headers do not count, so a file holding only these has no
    // setting worth keeping.
    bool HasKeys() const {
        return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return !line.empty() && line[0] != '#' && line[0] != '[';
        });
    }

    // A missing key and an empty value both give an empty text. The cut is at the first '=', so
    // the value may contain more of them.
    std::string Get(const std::string& section, const std::string& key) const {
        const int index = FindKey(section, key);
        if (index < 0)
            return {};
        const std::string& line = lines[static_cast<std::size_t>(index)];
        return line.substr(line.find('=') + 1);
    }
    // An existing key is replaced on its own line, which keeps its place. A missing section is
    // added at the end of the file, after a blank line.
    void Set(const std::string& section, const std::string& key, const std::string& value) {
        const int index = FindKey(section, key);
        if (index >= 0) {
            lines[static_cast<std::size_t>(index)] = key + "=" + value;
            return;
        }
        int header = FindSection(section);
        if (header < 0) {
            if (!lines.empty() && !lines.back().empty())
                lines.push_back("");
            lines.push_back(section);
            header = static_cast<int>(lines.size()) - 1;
        }
        // After the section's last key line.
        std::size_t at = static_cast<std::size_t>(header) + 1;
        // Moves past non-blank lines only, so the new key stays above the blank lines that part
        // the section from the next. With "[A]", "x=1", "", "[B]" it becomes 2, just after "x=1".
        std::size_t insertAt = at;
        for (; at < lines.size() && !IsHeader(lines[at]); ++at) {
            if (!lines[at].empty())
                insertAt = at + 1;
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), key + "=" + value);
    }
    void Remove(const std::string& section, const std::string& key) {
        const int index = FindKey(section, key);
        if (index >= 0)
            lines.erase(lines.begin() + index);
    }
    // Drops a section header that no longer has any line under it, with the blank line before it.
    void RemoveSectionIfEmpty(const std::string& section) {
        const int found = FindSection(section);
        if (found < 0)
            return;
        const std::size_t header = static_cast<std::size_t>(found);
        // A comment under the header counts as content and keeps the section.
        for (std::size_t i = header + 1; i < lines.size() && !IsHeader(lines[i]); ++i) {
            if (!lines[i].empty())
                return;
        }
        std::size_t end = header + 1;
        while (end < lines.size() && lines[end].empty())
            ++end;
        std::size_t begin = header;
        if (begin > 0 && lines[begin - 1].empty())
            --begin;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(begin),
                    lines.begin() + static_cast<std::ptrdiff_t>(end));
        // Puts back one blank line when text remains on both sides. From "x=1", "", "[S]", "",
        // "[T]" the erase leaves "x=1", "[T]", and this restores the gap between them.
        if (begin > 0 && begin < lines.size())
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(begin), "");
    }

    std::vector<std::string> lines;
    bool existed = false;

private:
    static bool IsHeader(const std::string& line) { return !line.empty() && line[0] == '['; }
    // The whole line must equal the header, brackets included, and the first match is used.
    int FindSection(const std::string& section) const {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == section)
                return static_cast<int>(i);
        }
        return -1;
    }
    int FindKey(const std::string& section, const std::string& key) const {
        const int header = FindSection(section);
        if (header < 0)
            return -1;
        // Stops at the next header, so the same key in another section is not found.
        for (std::size_t i = static_cast<std::size_t>(header) + 1; i < lines.size() && !IsHeader(lines[i]);
             ++i) {
            const std::string& line = lines[i];
            const std::size_t equals = line.find('=');
            if (equals == std::string::npos || line[0] == '#')
                continue;
            std::string name = line.substr(0, equals);
            // Spaces before '=' are not part of the name. A translated key such as "Name[de]"
            // differs from "Name" and is left alone.
            while (!name.empty() && name.back() == ' ')
                name.pop_back();
            if (name == key)
                return static_cast<int>(i);
        }
        return -1;
    }
};

// A text as a desktop entry string value: one line, backslashes doubled.
std::string EntryString(const std::string& text) {
    std::string value;
    // Bytes from 0x80 up pass the unsigned comparison, so UTF-8 text survives. Line breaks turn
    // into spaces because they would end the key's line; other control characters are dropped.
    for (char c : text) {
        if (c == '\\')
            value += "\\\\";
        else if (c == '\n' || c == '\r')
            value += ' ';
        else if (static_cast<unsigned char>(c) >= 0x20)
            value += c;
    }
    return value;
}

// The Exec value for a program path: quoted as the desktop entry rules ask, then escaped as a string value.
bool ExecValue(const std::string& programPath, std::string* value) {
    // Only an absolute path is accepted, so the entry does not depend on a search path or a
    // working folder.
    if (programPath.empty() || programPath[0] != '/')
        return false;
    std::string quoted = "\"";
    // First layer, the Exec quoting: these four characters stay special inside double quotes and
    // need a backslash. A control character refuses the path, since a newline would break the
    // entry.
    for (char c : programPath) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += "\"";
    std::string escaped;
    // Second layer, the string value: every backslash is doubled, those just added included. A '$'
    // in the path ends up behind two backslashes, and a backslash in the path becomes four.
    for (char c : quoted) {
        if (c == '\\')
            escaped += "\\\\";
        else
            escaped += c;
    }
    // A literal '%' would be read as a field code.
    std::string result;
    // "/opt/50%/v" becomes "/opt/50%%/v". The real field code is appended after this loop, so it
    // is not doubled.
    for (char c : escaped) {
        result += c;
        if (c == '%')
            result += '%';
    }
    *value = result + " %F";
    return true;
}

bool Contains(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

void Erase(std::vector<std::string>& items, const std::string& item) {
    items.erase(std::remove(items.begin(), items.end(), item), items.end());
}

// Puts `desktopId` first in a type's list. True when the writer added it (it was not in the list), so that
// undoing it is removing that one text again.
bool PutFirst(KeyFile& file, const std::string& section, const std::string& type,
              const std::string& desktopId) {
    const std::string raw = file.Get(section, type);
    std::vector<std::string> list = SplitList(raw);
    if (!Contains(list, desktopId)) {
        // The old text is kept as it was behind the new item, so that TakeOut can restore it
        // exactly: "a.desktop" becomes "v.desktop;a.desktop".
        file.Set(section, type, desktopId + ";" + raw);
        return true;
    }
    // The program was listed already and only moves to the front. The result stays false, so
    // Unregister will not take out an entry that was there before.
    if (list.front() != desktopId) {
        Erase(list, desktopId);
        list.insert(list.begin(), desktopId);
        file.Set(section, type, JoinList(list));
    }
    return false;
}

// Takes `desktopId` out of a type's list again; drops the key when nothing else is in it.
void TakeOut(KeyFile& file, const std::string& section, const std::string& type,
             const std::string& desktopId) {
    std::string raw = file.Get(section, type);
    const std::string own = desktopId + ";";
    // While our item still leads, cutting it off gives back the earlier text unchanged. If the
    // list was reordered since, the item is removed wherever it stands and the list is written
    // anew.
    if (raw.compare(0, own.size(), own) == 0) {
        raw.erase(0, own.size());
    } else {
        std::vector<std::string> list = SplitList(raw);
        Erase(list, desktopId);
        raw = JoinList(list);
    }
    if (SplitList(raw).empty())
        file.Remove(section, type);
    else
        file.Set(section, type, raw);
}

}  // namespace

// Case does not matter, but a dot does: "JPG" gives "image/jpeg", while ".jpg" and unknown
// extensions give an empty text, which the callers treat as a refusal.
std::string CFileTypeWriter::MimeTypeOf(const std::string& extension) {
    const std::string ext = Lower(extension);
    for (const MimeType& m : kMimeTypes) {
        if (ext == m.extension)
            return m.type;
    }
    return {};
}

std::string CFileTypeWriter::ApplicationsFolder() {
    return platform::XdgDataHome() + "/applications";
}

std::string CFileTypeWriter::DesktopEntryPath(const std::string& fixedText) {
    return ApplicationsFolder() + "/" + fixedText + ".desktop";
}

std::string CFileTypeWriter::MimeAppsPath() {
    return platform::XdgConfigHome() + "/mimeapps.list";
}

// Both files are loaded and changed in memory before either is written, so bad input or an
// unreadable file leaves the disk as it was. Calling it again for the same type adds no second
// list item.
bool CFileTypeWriter::Register(const std::string& extension, const std::string& programPath,
                               const std::string& fixedText, int) {
    const std::string type = MimeTypeOf(extension);
    std::string exec;
    if (type.empty() || !IsValidId(fixedText) || !ExecValue(programPath, &exec))
        return false;
    const std::string desktopId = fixedText + ".desktop";

    KeyFile entry;
    KeyFile apps;
    if (!entry.Load(DesktopEntryPath(fixedText)) || !apps.Load(MimeAppsPath())) {
        TraceText("file types: cannot read the desktop entry or mimeapps.list");
        return false;
    }
    // Whether mimeapps.list was there is noted only now: at a later registration it may exist
    // because of this writer, and the answer would be wrong.
    if (!entry.existed) {
        entry.lines = {kDesktopSection};
        if (!apps.existed)
            entry.Set(kDesktopSection, kMadeMimeAppsKey, "true");
    }
    // Every registration writes the whole entry: one of an earlier version gets what it lacked, and the texts
    // follow the program's language and the icon the program's folder.
    const std::pair<const char*, std::string> keys[] = {
        {"Type", "Application"},
        {"Name", EntryString(displayName)},
        {"GenericName", EntryString(genericName)},
        {"Comment", EntryString(comment)},
        {"Icon", EntryString(icon)},
        {"Terminal", "false"},
        {"Categories", "Graphics;Photography;Viewer;RasterGraphics;"},
    };
    for (const auto& [key, value] : keys) {
        // An empty text does not blank the key; a line from an earlier registration stays.
        if (!value.empty())
            entry.Set(kDesktopSection, key, value);
    }
    entry.Set(kDesktopSection, "Exec", exec);
    // Adds to the types already in the entry, so registering "png" after "jpg" keeps both.
    std::vector<std::string> types = SplitList(entry.Get(kDesktopSection, "MimeType"));
    if (!Contains(types, type))
        types.push_back(type);
    entry.Set(kDesktopSection, "MimeType", JoinList(types));

    // Starts from the stored record. On a repeated registration PutFirst finds the program listed
    // and returns false, and without the old record the ownership would be forgotten.
    std::vector<std::string> ownDefaults = SplitList(entry.Get(kDesktopSection, kOwnDefaultsKey));
    std::vector<std::string> ownAdded = SplitList(entry.Get(kDesktopSection, kOwnAddedKey));

    if (PutFirst(apps, kDefaultSection, type, desktopId) && !Contains(ownDefaults, type))
        ownDefaults.push_back(type);
    if (PutFirst(apps, kAddedSection, type, desktopId) && !Contains(ownAdded, type))
        ownAdded.push_back(type);
    if (ownDefaults.empty())
        entry.Remove(kDesktopSection, kOwnDefaultsKey);
    else
        entry.Set(kDesktopSection, kOwnDefaultsKey, JoinList(ownDefaults));
    if (ownAdded.empty())
        entry.Remove(kDesktopSection, kOwnAddedKey);
    else
        entry.Set(kDesktopSection, kOwnAddedKey, JoinList(ownAdded));

    // The entry first, so that mimeapps.list never names an entry that is not there.
    if (!entry.Save(DesktopEntryPath(fixedText)) || !apps.Save(MimeAppsPath())) {
        TraceText("file types: cannot write: " + platform::LastFileError());
        return false;
    }
    return true;
}

bool CFileTypeWriter::Unregister(const std::string& extension, const std::string& fixedText) {
    const std::string type = MimeTypeOf(extension);
    if (type.empty() || !IsValidId(fixedText))
        return false;
    const std::string desktopId = fixedText + ".desktop";
    const std::string entryPath = DesktopEntryPath(fixedText);
    KeyFile entry;
    KeyFile apps;
    if (!entry.Load(entryPath) || !apps.Load(MimeAppsPath()))
        return false;
    // No entry means no record of anything added, so there is nothing to undo and the call counts
    // as a success.
    if (!entry.existed)
        return true;

    std::vector<std::string> ownDefaults = SplitList(entry.Get(kDesktopSection, kOwnDefaultsKey));
    std::vector<std::string> ownAdded = SplitList(entry.Get(kDesktopSection, kOwnAddedKey));
    // Only lists that got the program from Register are touched; where it stood before, it stays.
    if (Contains(ownDefaults, type))
        TakeOut(apps, kDefaultSection, type, desktopId);
    if (Contains(ownAdded, type))
        TakeOut(apps, kAddedSection, type, desktopId);
    Erase(ownDefaults, type);
    Erase(ownAdded, type);
    std::vector<std::string> types = SplitList(entry.Get(kDesktopSection, "MimeType"));
    // The entry is shared by all registered types, so it is deleted only when this was the last
    // one.
    Erase(types, type);

    // Read from the loaded entry, so the answer is still at hand once the file has been removed.
    const bool madeApps = entry.Get(kDesktopSection, kMadeMimeAppsKey) == "true";
    if (types.empty()) {
        if (!platform::RemovePath(entryPath))
            return false;
    } else {
        entry.Set(kDesktopSection, "MimeType", JoinList(types));
        if (ownDefaults.empty())
            entry.Remove(kDesktopSection, kOwnDefaultsKey);
        else
            entry.Set(kDesktopSection, kOwnDefaultsKey, JoinList(ownDefaults));
        if (ownAdded.empty())
            entry.Remove(kDesktopSection, kOwnAddedKey);
        else
            entry.Set(kDesktopSection, kOwnAddedKey, JoinList(ownAdded));
        if (!entry.Save(entryPath))
            return false;
    }
    // Clears headers that the removals left bare; sections with other programs' keys stay.
    apps.RemoveSectionIfEmpty(kDefaultSection);
    apps.RemoveSectionIfEmpty(kAddedSection);
    bool ok = true;
    // The file is deleted only when the last type is gone, Register had made it and nobody else
    // has put a key in it. Otherwise it is saved if it existed, so unregistering never creates
    // one.
    if (types.empty() && madeApps && !apps.HasKeys() && apps.existed)
        ok = platform::RemovePath(MimeAppsPath());
    else if (apps.existed)
        ok = apps.Save(MimeAppsPath());
    return ok;
}

// Rebuilds the desktop's type cache from the applications folder. The tool may not be installed;
// the result is then false, but the files written by Register or Unregister stand regardless.
bool CFileTypeWriter::NotifyShell() {
    const platform::ProcessResult result =
        platform::RunAndWait({"update-desktop-database", ApplicationsFolder()}, 20000);
    if (!result.started)
        return false;
    return result.Succeeded();
}

// Asks for both halves: the entry must list the type and the program must come first among its
// defaults. If another program has since been put in front, the answer is false although the entry
// remains. The added associations are not consulted.
bool CFileTypeWriter::IsRegistered(const std::string& extension, const std::string& fixedText) {
    const std::string type = MimeTypeOf(extension);
    if (type.empty() || !IsValidId(fixedText))
        return false;
    KeyFile entry;
    KeyFile apps;
    if (!entry.Load(DesktopEntryPath(fixedText)) || !entry.existed || !apps.Load(MimeAppsPath()))
        return false;
    if (!Contains(SplitList(entry.Get(kDesktopSection, "MimeType")), type))
        return false;
    const std::vector<std::string> defaults = SplitList(apps.Get(kDefaultSection, type));
    return !defaults.empty() && defaults.front() == fixedText + ".desktop";
}
