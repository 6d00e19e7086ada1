// The registry store over hive files; the format and the locking rules are described in Registry.h.
#include "platform/system/Registry.h"

#include "platform/system/FileSystem.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Keeps a registry of keys and typed values in two text files, one per hive. A handle holds a
// hive, a path and access rights but no data, so a read loads and parses the whole file anew
// through Load. Changes go through Modify, which locks the hive, reads it again, applies a
// callback and writes the result back. The public Reg calls hold storeMutex from the handle check
// onwards, and the helpers that touch handles rely on it. Paths and names are looked up by folded
// text, with their spelling stored beside it.
enum class Hive { User, Machine };

// Must be the first line of a hive file, letter for letter; Parse refuses a file without it, an
// empty file included.
constexpr const char* kHeader = "Orvenly registry hive 1";
constexpr std::int64_t kMaxHiveBytes = 64 * 1024 * 1024;
constexpr REGSAM kViewFlags = KEY_WOW64_32KEY | KEY_WOW64_64KEY;

}  // namespace

// What an HKEY points to. It names its key by path, so the key can vanish while the handle is
// open; calls then give ERROR_KEY_DELETED.
struct HKEY__ {
    Hive hive;
    std::string path;  // below the hive, components joined by '\'
    REGSAM access;
    // Marks the three static roots: they pass every access check, are never deleted, and exist
    // even when the hive has no such key yet.
    bool predefined;
};

namespace {

// The predefined keys (constant-initialised where the compiler can; nothing uses the registry from a static
// initialiser).
HKEY__ classesRoot{Hive::User, {}, KEY_ALL_ACCESS, true};
HKEY__ currentUserRoot{Hive::User, {}, KEY_ALL_ACCESS, true};
HKEY__ localMachineRoot{Hive::Machine, {}, KEY_ALL_ACCESS, true};

}  // namespace

// These are compared by address. HKEY_CLASSES_ROOT has an empty path of its own; PathOf places it
// at Software\Classes in the user hive.
HKEY const HKEY_CLASSES_ROOT = &classesRoot;
HKEY const HKEY_CURRENT_USER = &currentUserRoot;
HKEY const HKEY_LOCAL_MACHINE = &localMachineRoot;

namespace {

std::mutex storeMutex;  // guards the open handles and serialises this process's hive changes
std::set<HKEY> openHandles;
// Separate from storeMutex because the registry calls ask for the machine folder while they hold
// that one, and locking a std::mutex twice in one thread would deadlock.
std::mutex settingMutex;
std::string machineFolderSetting;

struct Value {
    // The spelling as last written; the map around it uses the folded name.
    std::string name;
    DWORD type = REG_NONE;
    std::string data;  // the text of a string, 4 bytes of a DWORD, the bytes of a binary value
};

struct Key {
    std::string path;
    std::map<std::string, Value> values;  // by folded name
};

struct HiveData {
    std::map<std::string, Key> keys;  // by folded path; the hive's top key "" is always present
    HiveData() { keys[""] = Key{}; }
};

// Missing and Damaged both leave an empty hive that a change may build on. Unreadable must stay
// apart from them: the file may hold good data, so Modify refuses to write over it.
enum class LoadState { Read, Missing, Damaged, Unreadable };

// ASCII letters only, so names differing in the case of other letters, such as Ä and ä, are
// different names.
std::string Fold(const std::string& text) {
    std::string folded = text;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '\\') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

std::string JoinParts(const std::vector<std::string>& parts) {
    std::string path;
    for (const auto& part : parts) {
        if (!path.empty())
            path += '\\';
        path += part;
    }
    return path;
}

// The path of `subKey` below a key, with empty components dropped.
std::string Combine(const std::string& base, const char* subKey) {
    std::vector<std::string> parts = SplitPath(base);
    if (subKey) {
        for (auto& part : SplitPath(subKey))
            parts.push_back(std::move(part));
    }
    return JoinParts(parts);
}

// Software\Classes gives Software, and Software gives the empty path of the top key.
std::string ParentOf(const std::string& path) {
    const auto slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Adds the key and every missing key above it, keeping the case of keys that exist.
void AddKey(HiveData& data, const std::string& path) {
    // Ends the recursion: ParentOf shortens the path at each step until it reaches the top key,
    // which HiveData always holds.
    if (path.empty())
        return;
    const std::string folded = Fold(path);
    if (data.keys.count(folded))
        return;
    AddKey(data, ParentOf(path));
    data.keys[folded] = Key{path, {}};
}

// Null when there is no such key. The pointer stays good while other keys are added, because map
// nodes don't move, but not once its own key is erased.
Key* FindKey(HiveData& data, const std::string& path) {
    const auto found = data.keys.find(Fold(path));
    return found == data.keys.end() ? nullptr : &found->second;
}

bool HasSubKeys(const HiveData& data, const std::string& path) {
    // The trailing separator keeps siblings out: for Soft the prefix is soft\, which software
    // doesn't match. Keys are sorted, so the first one not below the prefix settles the question.
    const std::string prefix = Fold(path) + '\\';
    const auto next = data.keys.lower_bound(prefix);
    return next != data.keys.end() && next->first.compare(0, prefix.size(), prefix) == 0;
}

// --- the hive file ---

std::string HiveFolder(Hive hive) {
    return hive == Hive::User ? platform::UserHiveFolder() : platform::MachineHiveFolder();
}

std::string HiveFile(Hive hive) {
    const std::string folder = HiveFolder(hive);
    // Without a folder there is no file name; Load then reports Missing and Modify denies access.
    if (folder.empty())
        return {};
    return folder + (hive == Hive::User ? "/user.hive" : "/machine.hive");
}

// '%' starts an escape, control characters would break the line format, and '=' ends a name but is
// harmless in data. Bytes from 0x80 up stay as they are, so UTF-8 text remains readable in the
// file.
bool MustEncode(unsigned char c, bool name) {
    return c < 0x20 || c == 0x7F || c == '%' || (name && c == '=');
}

// The name a=b becomes a%3Db, since '=' is 0x3D; as data it would stay a=b.
std::string Encode(const std::string& text, bool name) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (MustEncode(c, name)) {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Undoes Encode, turning %3D into 3 * 16 + 13 = 61, which is '='. Raw control characters and
// cut-off or malformed escapes fail, and out may then hold part of the text.
bool Decode(const std::string& text, std::string* out) {
    out->clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c != '%') {
            *out += static_cast<char>(c);
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        *out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// Values keep a DWORD in this machine's byte order, as callers pass it. The file holds it as a
// decimal number, so the order doesn't reach the disk.
std::string DwordBytes(DWORD value) {
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

DWORD BytesDword(const std::string& bytes) {
    DWORD value = 0;
    // Copies at most four bytes; with fewer, the rest of value stays zero.
    std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
    return value;
}

// Splits at the first space and the first '=' after it: dword My Size=1031 gives the name My Size
// and the number 1031. A further '=' belongs to the data, which is why Encode escapes it in names.
bool ParseValueLine(const std::string& line, Value* value) {
    const auto space = line.find(' ');
    if (space == std::string::npos)
        return false;
    const std::string kind = line.substr(0, space);
    const auto equals = line.find('=', space + 1);
    if (equals == std::string::npos)
        return false;
    const std::string text = line.substr(equals + 1);
    if (!Decode(line.substr(space + 1, equals - space - 1), &value->name))
        return false;
    if (kind == "sz" || kind == "expandsz") {
        value->type = kind == "sz" ? REG_SZ : REG_EXPAND_SZ;
        // An escape such as %00 could bring a zero byte into the text. It is refused, since
        // strings are stored without a terminator and RegQueryValueEx adds the only one.
        return Decode(text, &value->data) && value->data.find('\0') == std::string::npos;
    }
    if (kind == "dword") {
        // Read in 64 bits so that 4294967296 is seen as too large instead of wrapping to 0.
        // from_chars accepts neither a sign nor spaces for an unsigned number.
        std::uint64_t number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
            number > 0xFFFFFFFFu) {
            return false;
        }
        value->type = REG_DWORD;
        value->data = DwordBytes(static_cast<DWORD>(number));
        return true;
    }
    if (kind == "binary") {
        // Two digits make a byte: 0aff gives 0x0A and 0xFF. Empty text is a valid value of no
        // bytes.
        if (text.size() % 2 != 0)
            return false;
        value->type = REG_BINARY;
        value->data.clear();
        for (std::size_t i = 0; i < text.size(); i += 2) {
            const int high = HexDigit(text[i]);
            const int low = HexDigit(text[i + 1]);
            if (high < 0 || low < 0)
                return false;
            value->data += static_cast<char>(high * 16 + low);
        }
        return true;
    }
    return false;
}

// One bad line fails the whole file, and data may then be half filled; Load resets it.
bool Parse(const std::string& bytes, HiveData* data) {
    std::size_t start = 0;
    bool first = true;
    Key* current = nullptr;
    while (start < bytes.size()) {
        auto end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        // Accepts files saved with CRLF line ends. No data is lost, because Encode writes a
        // carriage return as %0D.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (first) {
            if (line != kHeader)
                return false;
            first = false;
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            std::string path;
            if (line.size() < 2 || line.back() != ']' || !Decode(line.substr(1, line.size() - 2), &path)) {
                return false;
            }
            const std::vector<std::string> parts = SplitPath(path);
            // Combine never produces such a path, so a stored key with empty components could not
            // be found again.
            if (JoinParts(parts) != path)
                return false;  // empty components
            AddKey(*data, path);
            // A section that appears twice adds to the same key, and a value named twice keeps the
            // later line.
            current = FindKey(*data, path);
            continue;
        }
        Value value;
        if (!current || !ParseValueLine(line, &value))
            return false;
        current->values[Fold(value.name)] = std::move(value);
    }
    // Still true when the input had no line at all, so an empty file counts as damaged.
    return !first;
}

std::string Serialise(const HiveData& data) {
    std::string out = std::string(kHeader) + "\n";
    // Keys come out sorted by folded path, which puts a parent before its children. On reading,
    // the parent's own line is thus met first and its spelling is the one AddKey keeps.
    for (const auto& [folded, key] : data.keys) {
        // The top key always exists, so it is written, as [], only when it has values. Other empty
        // keys are written, or they would be gone at the next load.
        if (folded.empty() && key.values.empty())
            continue;
        out += "[" + Encode(key.path, false) + "]\n";
        for (const auto& [foldedName, value] : key.values) {
            const std::string name = Encode(value.name, true);
            switch (value.type) {
                case REG_SZ:
                    out += "sz " + name + "=" + Encode(value.data, false) + "\n";
                    break;
                case REG_EXPAND_SZ:
                    out += "expandsz " + name + "=" + Encode(value.data, false) + "\n";
                    break;
                case REG_DWORD:
                    out += "dword " + name + "=" + std::to_string(BytesDword(value.data)) + "\n";
                    break;
                default: {
                    static const char digits[] = "0123456789abcdef";
                    out += "binary " + name + "=";
                    for (unsigned char c : value.data) {
                        out += digits[c >> 4];
                        out += digits[c & 15];
                    }
                    out += "\n";
                    break;
                }
            }
        }
    }
    return out;
}

// Leaves data as an empty hive on every result but Read. It takes no file lock itself; Modify
// holds one around its call.
LoadState Load(Hive hive, HiveData* data) {
    *data = HiveData();
    const std::string file = HiveFile(hive);
    if (file.empty())
        return LoadState::Missing;
    std::string bytes;
    if (!platform::ReadWholeFile(file, &bytes, kMaxHiveBytes)) {
        if (!platform::PathExists(file))
            return LoadState::Missing;
        platform::PathStatus status;
        // A file over the size limit counts as damaged, so a change may set it aside and start
        // anew. Other read failures of an existing file give Unreadable.
        if (platform::GetPathStatus(file, &status) && status.isFile && status.size > kMaxHiveBytes) {
            return LoadState::Damaged;
        }
        return LoadState::Unreadable;
    }
    if (!Parse(bytes, data)) {
        *data = HiveData();
        return LoadState::Damaged;
    }
    return LoadState::Read;
}

// Copies a damaged hive file to a name of its own, so that the write that follows loses nothing.
bool KeepDamagedFile(const std::string& file) {
    // Tries .damaged, then .damaged-2 up to .damaged-999, skipping names in use so that earlier
    // copies survive. With all of them taken it fails, and Modify then writes nothing.
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = file + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
        if (platform::PathExists(aside))
            continue;
        return platform::CopyFile(file, aside, false);
    }
    return false;
}

// An exclusive flock held for the object's lifetime; closing the descriptor releases it. Callers
// must ask Held(), since the constructor can't report failure.
class HiveLock {
public:
    explicit HiveLock(const std::string& path) {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // flock needs just an open descriptor, so a lock file that may not be written can still be
        // locked through a read-only one.
        if (fd < 0 && (errno == EACCES || errno == EROFS))
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd);
                fd = -1;
                return;
            }
        }
    }
    ~HiveLock() {
        if (fd >= 0)
            ::close(fd);
    }
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;
    bool Held() const { return fd >= 0; }

private:
    int fd = -1;
};

// Checks the file as well as the folder: replacing a file by rename needs rights to the folder
// alone and would pass over a read-only hive.
bool CanWrite(const std::string& folder, const std::string& file) {
    if (::access(folder.c_str(), W_OK) != 0)
        return false;
    if (!platform::PathExists(file))
        return true;
    platform::PathStatus status;
    return platform::GetPathStatus(file, &status) && status.isFile && status.writable;
}

// Re-reads the hive under its lock, lets `change` edit it and writes it back when `change` says it changed.
LONG Modify(Hive hive, const std::function<LONG(HiveData&, bool&)>& change) {
    const std::string folder = HiveFolder(hive);
    const std::string file = HiveFile(hive);
    // The folder has to exist before the lock file can be created in it.
    if (file.empty() || !platform::MakeFolders(folder))
        return ERROR_ACCESS_DENIED;
    HiveLock lock(file + ".lock");
    if (!lock.Held() || !CanWrite(folder, file))
        return ERROR_ACCESS_DENIED;
    HiveData data;
    // Read again even if the caller has just loaded the hive: another process may have changed it
    // before the lock was held, and writing the older data back would undo that change.
    const LoadState state = Load(hive, &data);
    if (state == LoadState::Unreadable)
        return ERROR_ACCESS_DENIED;
    bool changed = false;
    const LONG result = change(data, changed);
    // A failed or idle change leaves the file untouched, so setting a value to what it already is
    // costs no write.
    if (result != ERROR_SUCCESS || !changed)
        return result;
    // The hive in hand started empty here, so the write would wipe out the old contents. If the
    // copy can't be made, the damaged file stays.
    if (state == LoadState::Damaged && !KeepDamagedFile(file))
        return ERROR_WRITE_FAULT;
    return platform::WriteFileAtomically(file, Serialise(data)) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

std::string PathOf(HKEY key) {
    return key == HKEY_CLASSES_ROOT ? std::string("Software\\Classes") : key->path;
}

// Looks the pointer up without following it, so a closed or made-up handle gives an error instead
// of a read of freed memory. storeMutex must be held.
bool IsValid(HKEY key) {
    return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE ||
           (key && openHandles.count(key));
}

HKEY NewHandle(Hive hive, const std::string& path, REGSAM access) {
    // The flags for the 32-bit and 64-bit views are dropped because both views share one store.
    // The handle is owned by openHandles until RegCloseKey deletes it.
    HKEY handle = new HKEY__{hive, path, access & ~kViewFlags, false};
    openHandles.insert(handle);
    return handle;
}

bool Allows(HKEY key, REGSAM right) {
    // All bits asked for must be present; having some of them is not enough.
    return key->predefined || (key->access & right) == right;
}

// Finds the key of a handle; a predefined key is made on demand when `create` is set.
LONG KeyOfHandle(HiveData& data, HKEY key, bool create, Key** found) {
    *found = FindKey(data, PathOf(key));
    if (*found)
        return ERROR_SUCCESS;
    // A handle from open or create once had a key at this path, so its absence means deletion. A
    // predefined key may simply not have been written yet.
    if (!key->predefined)
        return ERROR_KEY_DELETED;
    if (!create)
        return ERROR_FILE_NOT_FOUND;
    AddKey(data, PathOf(key));
    *found = FindKey(data, PathOf(key));
    return ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard guard(storeMutex);
    if (!IsValid(key))
        return ERROR_INVALID_HANDLE;
    // A null or empty subKey leaves the path of key itself, which gives a second handle to the
    // same key.
    const std::string path = Combine(PathOf(key), subKey);
    HiveData data;
    // The state is ignored, so a missing, damaged or unreadable hive looks empty to a reader.
    Load(key->hive, &data);
    const Key* found = FindKey(data, path);
    if (!found) {
        // A predefined key is there even before anything was written under it.
        if (!(key->predefined && path == PathOf(key)))
            return ERROR_FILE_NOT_FOUND;
        *result = NewHandle(key->hive, path, access);
        return ERROR_SUCCESS;
    }
    *result = NewHandle(key->hive, found->path, access);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                    REGSAM access, const void* security, HKEY* result, DWORD* disposition) {
    if (!result || !subKey)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard guard(storeMutex);
    if (!IsValid(key))
        return ERROR_INVALID_HANDLE;
    const std::string path = Combine(PathOf(key), subKey);
    HiveData data;
    Load(key->hive, &data);
    // An existing key is opened without going through Modify, so this works on a hive that can't
    // be written and needs no right to create.
    if (const Key* found = FindKey(data, path)) {
        *result = NewHandle(key->hive, found->path, access);
        if (disposition)
            *disposition = REG_OPENED_EXISTING_KEY;
        return ERROR_SUCCESS;
    }
    if (!Allows(key, KEY_CREATE_SUB_KEY))
        return ERROR_ACCESS_DENIED;
    std::string stored = path;
    DWORD made = REG_OPENED_EXISTING_KEY;
    const LONG status = Modify(key->hive, [&](HiveData& current, bool& changed) {
        // Looked up again under the file lock, since another process may have deleted the parent
        // or made the key after the load above.
        if (!key->predefined && !FindKey(current, PathOf(key)))
            return static_cast<LONG>(ERROR_KEY_DELETED);
        if (!FindKey(current, path)) {
            AddKey(current, path);
            made = REG_CREATED_NEW_KEY;
            changed = true;
        }
        // Takes the spelling of the stored key, which can differ in case from the path asked for.
        stored = FindKey(current, path)->path;
        return static_cast<LONG>(ERROR_SUCCESS);
    });
    if (status != ERROR_SUCCESS)
        return status;
    *result = NewHandle(key->hive, stored, access);
    if (disposition)
        *disposition = made;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    std::lock_guard guard(storeMutex);
    // The roots are static objects, so closing them succeeds without freeing anything.
    if (key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE)
        return ERROR_SUCCESS;
    if (!key || !openHandles.erase(key))
        return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size) {
    // With data null the call only reports type and size, so a caller can ask for the size first.
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(storeMutex);
    if (!IsValid(key))
        return ERROR_INVALID_HANDLE;
    if (!Allows(key, KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    HiveData hive;
    Load(key->hive, &hive);
    Key* found = nullptr;
    if (const LONG status = KeyOfHandle(hive, key, false, &found); status != ERROR_SUCCESS)
        return status;
    const auto value = found->values.find(Fold(valueName ? valueName : ""));
    if (value == found->values.end())
        return ERROR_FILE_NOT_FOUND;
    std::string bytes = value->second.data;
    // Strings are handed out with their terminator, and the size counts it: abc needs 4 bytes.
    if (value->second.type == REG_SZ || value->second.type == REG_EXPAND_SZ)
        bytes += '\0';
    const auto needed = static_cast<DWORD>(bytes.size());
    if (type)
        *type = value->second.type;
    if (data) {
        // Nothing is copied into a buffer that is too small. The type is already set and size
        // receives the length for a second try.
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        std::memcpy(data, bytes.data(), bytes.size());
    }
    if (size)
        *size = needed;
    return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD size) {
    Value value;
    value.name = valueName ? valueName : "";
    value.type = type;
    if (!data && size > 0)
        return ERROR_INVALID_PARAMETER;
    const char* bytes = reinterpret_cast<const char*>(data);
    switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ:
            // Ends at the first zero byte or at size, whichever comes first, so the terminator may
            // be passed or left out.
            value.data = bytes ? std::string(bytes, ::strnlen(bytes, size)) : std::string();
            break;
        case REG_DWORD:
            // Together with the null check above this also ensures that bytes is not null: null
            // data needs size 0, which fails here.
            if (size != sizeof(DWORD))
                return ERROR_INVALID_PARAMETER;
            value.data.assign(bytes, size);
            break;
        case REG_BINARY:
            if (bytes)
                value.data.assign(bytes, size);
            break;
        default:
            return ERROR_INVALID_PARAMETER;
    }
    std::lock_guard guard(storeMutex);
    if (!IsValid(key))
        return ERROR_INVALID_HANDLE;
    if (!Allows(key, KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    return Modify(key->hive, [&](HiveData& hive, bool& changed) {
        Key* found = nullptr;
        if (const LONG status = KeyOfHandle(hive, key, true, &found); status != ERROR_SUCCESS)
            return status;
        Value& stored = found->values[Fold(value.name)];
        // operator[] makes a missing entry with type REG_NONE, which the switch above never lets
        // through, so a new value always counts as a change. Comparing the name lets a new
        // spelling be stored.
        changed = stored.name != value.name || stored.type != value.type || stored.data != value.data;
        stored = value;
        return static_cast<LONG>(ERROR_SUCCESS);
    });
}

LONG RegDeleteValue(HKEY key, const char* valueName) {
    std::lock_guard guard(storeMutex);
    if (!IsValid(key))
        return ERROR_INVALID_HANDLE;
    if (!Allows(key, KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    return Modify(key->hive, [&](HiveData& hive, bool& changed) {
        Key* found = nullptr;
        if (const LONG status = KeyOfHandle(hive, key, false, &found); status != ERROR_SUCCESS)
            return status;
        if (!found->values.erase(Fold(valueName ? valueName : "")))
            return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
        changed = true;
        return static_cast<LONG>(ERROR_SUCCESS);
    });
}

LONG RegDeleteKey(HKEY key, const char* subKey) {
    // A path of nothing but separators would mean the handle's own key, so it is refused.
    if (!subKey || SplitPath(subKey).empty())
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(storeMutex);
    if (!IsValid(key))
        return ERROR_INVALID_HANDLE;
    const std::string path = Combine(PathOf(key), subKey);
    HiveData data;
    Load(key->hive, &data);
    // Checked before Modify, so that a key that isn't there doesn't cause a folder and a lock file
    // to be made.
    if (!FindKey(data, path))
        return ERROR_FILE_NOT_FOUND;
    return Modify(key->hive, [&](HiveData& hive, bool& changed) {
        if (!FindKey(hive, path))
            return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
        // Only a key without keys below it can go; callers must delete a tree from the leaves up.
        // Its values go with it.
        if (HasSubKeys(hive, path))
            return static_cast<LONG>(ERROR_ACCESS_DENIED);
        hive.keys.erase(Fold(path));
        changed = true;
        return static_cast<LONG>(ERROR_SUCCESS);
    });
}

namespace platform {

// Handles store no folder, so the new one applies from the next call on, to open handles too. An
// empty folder brings back the environment variable and the default.
void SetMachineHiveFolder(const std::string& folder) {
    std::lock_guard guard(settingMutex);
    machineFolderSetting = folder;
}

std::string MachineHiveFolder() {
    {
        std::lock_guard guard(settingMutex);
        if (!machineFolderSetting.empty())
            return machineFolderSetting;
    }
    const char* environment = std::getenv("ORVENLY_MACHINE_REGISTRY");
    if (environment && *environment)
        return environment;
    return "/etc/xdg/Orvenly/registry";
}

std::string UserHiveFolder() {
    const std::string config = XdgConfigHome();
    // Stays empty when there is no configuration folder, which HiveFile passes on; it must not
    // turn into a path at the root.
    return config.empty() ? std::string() : config + "/Orvenly/registry";
}

}  // namespace platform
