// Tests of the registry store: opening and creating keys, values and their sizes, access rights, the hive
// folders, concurrent writers and damaged hive files.
#include "platform/system/Registry.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that bytes can be compared exactly. A file that cannot be opened gives
// an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

LONG SetString(HKEY key, const char* name, const std::string& text) {
    // The size counts the terminating zero, so "abcdef" is stored as 7 bytes.
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>(text.size() + 1));
}

LONG SetDword(HKEY key, const char* name, DWORD value) {
    return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// Leaves the text untouched unless the query succeeds, so callers must check the status first. The
// buffer holds 511 characters and the zero; a longer value would come back as ERROR_MORE_DATA.
LONG GetString(HKEY key, const char* name, std::string* text) {
    char buffer[512];
    DWORD size = sizeof buffer;
    DWORD type = REG_NONE;
    const LONG status = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    if (status == ERROR_SUCCESS) {
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        EXPECT_GT(size, 0u);
        EXPECT_EQ(buffer[size - 1], '\0');
        // The reported size includes the terminating zero, which is dropped here. Using the size
        // rather than the first zero means a stray inner zero would show up in the comparison.
        text->assign(buffer, size - 1);
    }
    return status;
}

// Passes the caller's variable as the data buffer. The size has to start at 4, since the query
// takes it as the room available and then replaces it with the size of the value.
LONG GetDword(HKEY key, const char* name, DWORD* value) {
    DWORD size = sizeof *value;
    DWORD type = REG_NONE;
    const LONG status = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    if (status == ERROR_SUCCESS) {
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(size, 4u);
    }
    return status;
}

// Gives each test a home of its own, with the user hive below it and the machine hive in a
// separate folder named by an environment variable. Tests can therefore check the hive files on
// disk as well as the results of the calls.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        machineFolder = home.Path("machine-registry");
        home.Set("ORVENLY_MACHINE_REGISTRY", machineFolder);
        // A folder set from code takes precedence over the environment variable and lasts for the
        // whole process. Clearing it lets the variable set just above decide.
        platform::SetMachineHiveFolder("");
        userHive = home.Path(".config/Orvenly/registry/user.hive");
    }
    // Runs even when a test stops early at a failed ASSERT, so a folder set in the middle of a
    // test does not reach the next one.
    void TearDown() override { platform::SetMachineHiveFolder(""); }

    // Creates a key with full access and returns its handle.
    HKEY Create(HKEY root, const char* path) {
        // Stays null if creation fails; the failure is recorded but the caller carries on. The
        // caller has to close the returned handle.
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                 &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }

    TempHome home;
    std::string machineFolder;
    std::string userHive;
};

TEST_F(RegistryTest, OpenNeverCreates) {
    // Starts as a non-null junk value, so that the null check after the failed open proves the
    // call cleared it.
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Orvenly", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Orvenly", 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key),
              ERROR_FILE_NOT_FOUND);
    // Failed opens must leave the disk alone, even the one that asked for write access: no user
    // hive and not even an empty machine folder.
    EXPECT_FALSE(fs::exists(userHive));
    EXPECT_FALSE(fs::exists(machineFolder));

    RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Orvenly"));
    // Now that a hive exists, its bytes are compared around another failed open, which shows that
    // asking for full access to a missing key does not add it or rewrite the file.
    const std::string before = ReadFile(userHive);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Orvenly\\Missing", 0, KEY_ALL_ACCESS, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ReadFile(userHive), before);
}

TEST_F(RegistryTest, CreateWriteAndReadBackIgnoringCase) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Orvenly\\Settings", 0, nullptr, 0, KEY_WRITE,
                             nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    EXPECT_EQ(SetDword(key, "Count", 0xDEADBEEF), ERROR_SUCCESS);
    EXPECT_EQ(SetString(key, "Folder", "/home/anna/Pictures"), ERROR_SUCCESS);
    // A null name addresses the key's default value. It is read back below with an empty name, so
    // both spellings must reach the same value.
    EXPECT_EQ(SetString(key, nullptr, "default text"), ERROR_SUCCESS);
    EXPECT_EQ(SetString(key, "folder", "/srv/photos"), ERROR_SUCCESS);  // the same value as "Folder"
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // The same path in other letter case has to report an existing key. A second key differing
    // only in case would report REG_CREATED_NEW_KEY and hide the values written above.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\orvenly\\settings", 0, nullptr, 0, KEY_READ,
                             nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(key);

    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\ORVENLY\\Settings", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD count = 0;
    EXPECT_EQ(GetDword(key, "COUNT", &count), ERROR_SUCCESS);
    EXPECT_EQ(count, 0xDEADBEEFu);
    std::string text;
    EXPECT_EQ(GetString(key, "FOLDER", &text), ERROR_SUCCESS);
    EXPECT_EQ(text, "/srv/photos");
    EXPECT_EQ(GetString(key, "", &text), ERROR_SUCCESS);
    EXPECT_EQ(text, "default text");
    EXPECT_EQ(GetString(key, "Missing", &text), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryTest, QuerySizes) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Sizes");
    ASSERT_EQ(SetString(key, "Text", "abcdef"), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "Number", 7), ERROR_SUCCESS);
    // Stored without its zero, or with text after an inner zero: read back terminated and cut at the zero.
    ASSERT_EQ(RegSetValueEx(key, "Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>("xyz"), 3), ERROR_SUCCESS);
    // The six bytes are a, b, zero, c, d and the literal's own zero. Reading stops after the first
    // zero, so the table below expects 3 bytes.
    ASSERT_EQ(RegSetValueEx(key, "Inner", 0, REG_SZ, reinterpret_cast<const BYTE*>("ab\0cd"), 6),
              ERROR_SUCCESS);

    struct Case {
        const char* name;
        DWORD bufferSize;
        bool nullData;
        LONG status;
        DWORD reportedSize;
    };
    // "Text" is 6 characters and a zero, so 7 bytes. A null buffer asks only for the size and
    // succeeds; a buffer of 6 fails but still reports the 7 needed; exactly 7 is enough. "Bare"
    // was stored as 3 bytes and reports 4 because the missing zero is added on reading.
    const Case cases[] = {
        {"Text", 0, true, ERROR_SUCCESS, 7},      {"Text", 6, false, ERROR_MORE_DATA, 7},
        {"Text", 7, false, ERROR_SUCCESS, 7},     {"Text", 100, false, ERROR_SUCCESS, 7},
        {"Number", 3, false, ERROR_MORE_DATA, 4}, {"Number", 0, true, ERROR_SUCCESS, 4},
        {"Bare", 100, false, ERROR_SUCCESS, 4},   {"Inner", 100, false, ERROR_SUCCESS, 3},
    };
    for (const Case& c : cases) {
        BYTE buffer[128];
        // The filler makes untouched bytes recognisable, both in a buffer that was too short and
        // just past the end of a value. The array is larger than any size in the table, so looking
        // one byte past the value stays inside it.
        std::memset(buffer, 'Q', sizeof buffer);
        // Goes in as the room available and comes out as the size of the value, so it must be set
        // again for each case.
        DWORD size = c.bufferSize;
        DWORD type = REG_NONE;
        EXPECT_EQ(RegQueryValueEx(key, c.name, nullptr, &type, c.nullData ? nullptr : buffer, &size),
                  c.status)
            << c.name << " " << c.bufferSize;
        EXPECT_EQ(size, c.reportedSize) << c.name << " " << c.bufferSize;
        // The type is filled in even when no data is copied, so a caller can learn type and size
        // in one call before allocating.
        EXPECT_NE(type, static_cast<DWORD>(REG_NONE)) << c.name;
        if (c.status == ERROR_MORE_DATA) {
            EXPECT_EQ(buffer[0], 'Q') << "a short buffer is left alone";
        }
        if (c.status == ERROR_SUCCESS && !c.nullData && type == REG_SZ) {
            EXPECT_EQ(buffer[size - 1], 0) << c.name;
            EXPECT_EQ(buffer[size], 'Q') << c.name << ": nothing written past the value";
        }
    }
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(key, "Nothing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    BYTE buffer[4];
    // A buffer without a size is refused, since there is no way to know how much may be written to
    // it.
    EXPECT_EQ(RegQueryValueEx(key, "Text", nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
    const DWORD value = 1;
    // A REG_DWORD must be exactly 4 bytes; 2 bytes are refused rather than padded.
    EXPECT_EQ(RegSetValueEx(key, "Short", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 2),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(RegistryTest, AccessRights) {
    RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Rights"));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Rights", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(key, "Value", 1), ERROR_ACCESS_DENIED);
    // No such value exists yet, so this answer instead of ERROR_FILE_NOT_FOUND shows that the
    // handle's rights are checked before the value is looked up.
    EXPECT_EQ(RegDeleteValue(key, "Value"), ERROR_ACCESS_DENIED);
    RegCloseKey(key);

    // Rights do not imply one another: a handle opened only for setting can write a value but not
    // read it back.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Rights", 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(key, "Value", 1), ERROR_SUCCESS);
    DWORD value = 0;
    EXPECT_EQ(GetDword(key, "Value", &value), ERROR_ACCESS_DENIED);
    RegCloseKey(key);

    // The view flags change nothing.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Rights", 0,
                           KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_32KEY, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(SetDword(key, "Value", 2), ERROR_SUCCESS);
    EXPECT_EQ(GetDword(key, "Value", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, 2u);

    // A hive file marked read-only is not written, even by the superuser.
    fs::permissions(userHive, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The handle was opened with write access before the file became read-only, so the permission
    // has to be checked at each write and not just on opening. The failed write must change
    // neither the file nor the value read through the same handle.
    const std::string before = ReadFile(userHive);
    EXPECT_EQ(SetDword(key, "Value", 3), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadFile(userHive), before);
    EXPECT_EQ(GetDword(key, "Value", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, 2u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, MachineHiveFolderSetting) {
    EXPECT_EQ(platform::MachineHiveFolder(), machineFolder);
    HKEY key = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Partner\\Offer");
    ASSERT_EQ(SetDword(key, "Until", 20250101), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(fs::exists(machineFolder + "/machine.hive"));
    EXPECT_FALSE(fs::exists(userHive));

    const std::string other = home.Path("other-machine");
    // The folder set from code overrides the environment variable at once. The new folder has no
    // hive, so finding the key there would mean that data from the earlier folder was still in
    // use.
    platform::SetMachineHiveFolder(other);
    EXPECT_EQ(platform::MachineHiveFolder(), other);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Partner\\Offer", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);

    // An empty folder hands the choice back to the environment variable, and the key written
    // before the switch must still be there.
    platform::SetMachineHiveFolder("");
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Partner\\Offer", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD until = 0;
    EXPECT_EQ(GetDword(key, "Until", &until), ERROR_SUCCESS);
    EXPECT_EQ(until, 20250101u);
    RegCloseKey(key);

    // With neither setting present the system-wide default applies. Only the path is asked for; no
    // key is opened there.
    home.Set("ORVENLY_MACHINE_REGISTRY", "");
    EXPECT_EQ(platform::MachineHiveFolder(), "/etc/xdg/Orvenly/registry");
}

TEST_F(RegistryTest, ClassesRootIsTheUserClassesKey) {
    // The classes root has no store of its own: what is written here is found under
    // Software\Classes of the current user. The second path also differs in letter case.
    HKEY key = Create(HKEY_CLASSES_ROOT, "orvenly.photo\\shell\\open\\command");
    ASSERT_EQ(SetString(key, nullptr, "orvenly %1"), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Classes\\Orvenly.Photo\\shell\\open\\command", 0,
                           KEY_READ, &key),
              ERROR_SUCCESS);
    std::string text;
    EXPECT_EQ(GetString(key, nullptr, &text), ERROR_SUCCESS);
    EXPECT_EQ(text, "orvenly %1");
    RegCloseKey(key);
}

TEST_F(RegistryTest, TwoHandlesWritingKeepBothValues) {
    HKEY first = Create(HKEY_CURRENT_USER, "Software\\Shared");
    HKEY second = nullptr;
    // Both handles are open before either writes. If each kept its own copy of the hive from
    // opening time, the second write would drop "A" and the first handle would not see "B". Each
    // handle therefore reads the value the other wrote.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Shared", 0, KEY_ALL_ACCESS, &second), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(first, "A", 1), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(second, "B", 2), ERROR_SUCCESS);
    DWORD value = 0;
    EXPECT_EQ(GetDword(first, "B", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, 2u);
    EXPECT_EQ(GetDword(second, "A", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);
    RegCloseKey(first);
    RegCloseKey(second);
}

TEST_F(RegistryTest, ProgramsWritingAtOnceLoseNothing) {
    // The key is made and its handle closed before forking, so every child opens a handle of its
    // own, as separate programs would.
    RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Race"));
    constexpr int kWriters = 4;
    constexpr int kValuesEach = 25;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must end inside this block. Otherwise it would carry on with the loop, fork
        // further writers and run the rest of the tests beside the parent. Leaving with _exit also
        // skips the exit handlers and buffered output inherited from the parent.
        if (child == 0) {
            HKEY key = nullptr;
            // A failed check in the child would not reach the parent's results, so failures are
            // counted and reported through the exit status. A failed open counts as one.
            int failures = RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Race", 0, KEY_SET_VALUE, &key) != 0;
            for (int i = 0; i < kValuesEach; ++i) {
                const std::string name = "w" + std::to_string(w) + "-" + std::to_string(i);
                // Name and number are both unique to one write: writer 2 at step 7 stores 2007
                // under "w2-7". A lost or mixed-up write can be traced to its writer.
                failures += SetDword(key, name.c_str(), static_cast<DWORD>(w * 1000 + i)) != ERROR_SUCCESS;
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        // All writers have to be finished before the values are read, or a missing value might
        // just not have been written yet.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Race", 0, KEY_READ, &key), ERROR_SUCCESS);
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kValuesEach; ++i) {
            const std::string name = "w" + std::to_string(w) + "-" + std::to_string(i);
            DWORD value = 0;
            EXPECT_EQ(GetDword(key, name.c_str(), &value), ERROR_SUCCESS) << name;
            EXPECT_EQ(value, static_cast<DWORD>(w * 1000 + i)) << name;
        }
    }
    RegCloseKey(key);
}

TEST_F(RegistryTest, TextsWithAnyBytesComeBackWhole) {
    // The path carries characters that also have a meaning in the hive file, such as brackets, the
    // equals sign and the percent sign, together with bytes outside ASCII.
    const std::string keyPath = "Software\\Odd [names] = 100%\\Ünïcode key";
    // Names and texts that look like the file's own syntax. An equals sign inside a name must not
    // split it early, "%41" has to return as three characters and not as the letter A, and line
    // breaks must not start a new entry. The empty text still has one stored byte, its zero.
    const struct {
        const char* name;
        std::string text;
    } values[] = {
        {"plain", "hello world"},
        {"a=b", "x=y=z"},
        {"100%", "%41 is not A"},
        {"lines", "one\ntwo\r\nthree\ttab"},
        {" spaced ", "  leading and trailing  "},
        {"empty", ""},
        {"utf8", "Grüße, 写真"},
        {"[key]", "[not a key]"},
        {"# comment", "# not a comment"},
    };
    HKEY key = Create(HKEY_CURRENT_USER, keyPath.c_str());
    for (const auto& v : values)
        ASSERT_EQ(SetString(key, v.name, v.text), ERROR_SUCCESS) << v.name;
    // Zeros at the start and the end check that binary data is neither cut at a zero nor given an
    // extra one, unlike REG_SZ: six bytes go in and six must come out.
    const BYTE blob[] = {0, 1, 0xFF, '\n', '%', 0};
    ASSERT_EQ(RegSetValueEx(key, "blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    RegCloseKey(key);

    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    for (const auto& v : values) {
        std::string text;
        EXPECT_EQ(GetString(key, v.name, &text), ERROR_SUCCESS) << v.name;
        EXPECT_EQ(text, v.text) << v.name;
    }
    BYTE read[16];
    DWORD size = sizeof read;
    DWORD type = REG_NONE;
    EXPECT_EQ(RegQueryValueEx(key, "blob", nullptr, &type, read, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    ASSERT_EQ(size, sizeof blob);
    EXPECT_EQ(std::memcmp(read, blob, sizeof blob), 0);
    RegCloseKey(key);
}

TEST_F(RegistryTest, DeletingValuesAndKeys) {
    HKEY leaf = Create(HKEY_CURRENT_USER, "Software\\Tree\\Leaf");
    ASSERT_EQ(SetDword(leaf, "Value", 5), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(leaf, "value"), ERROR_SUCCESS);
    DWORD value = 0;
    EXPECT_EQ(GetDword(leaf, "Value", &value), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValue(leaf, "Value"), ERROR_FILE_NOT_FOUND);

    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Tree"), ERROR_ACCESS_DENIED) << "it has a sub-key";
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Tree\\Nothing"), ERROR_FILE_NOT_FOUND);
    // Deletion works while a handle to the key is still open. The leaf has to go before its
    // parent, which was refused above while it had a sub-key.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "software\\tree\\leaf"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Tree"), ERROR_SUCCESS);

    // A handle to a deleted key neither reads nor brings the key back.
    EXPECT_EQ(GetDword(leaf, "Value", &value), ERROR_KEY_DELETED);
    EXPECT_EQ(SetDword(leaf, "Value", 6), ERROR_KEY_DELETED);
    HKEY key = nullptr;
    // Checks that the refused write through the old handle did not bring the key back.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Tree\\Leaf", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(leaf);
}

TEST_F(RegistryTest, BadHandles) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Handles");
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A second close of the same handle is reported as an error instead of passing unnoticed.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
    // Closing a predefined root succeeds, so code that closes whatever key it was given needs no
    // special case.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    DWORD value = 0;
    EXPECT_EQ(GetDword(nullptr, "Value", &value), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetDword(nullptr, "Value", 1), ERROR_INVALID_HANDLE);
    HKEY sub = nullptr;
    EXPECT_EQ(RegOpenKeyEx(nullptr, "Software", 0, KEY_READ, &sub), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, DamagedHiveReadsAsEmptyAndIsKeptAside) {
    const std::string header = "Orvenly registry hive 1\n";
    // Most rows start with a valid header and then break one rule, for example an unfinished or
    // non-hexadecimal percent escape, an unknown type, an unclosed bracket or an empty part in a
    // key path. 4294967296 is one more than 32 bits can hold. The first literal is split because
    // the E would otherwise be read as part of the hexadecimal escape, and its length is given
    // because it contains zeros.
    const std::string damaged[] = {
        std::string("\x7f"
                    "ELF\0\0\x01\xff garbage",
                    16),
        "Some other format\n[Software\\A]\nsz Name=x\n",
        header + "sz Name=value before any key\n",
        header + "[Software\\A]\nsz Name=bad %4\n",
        header + "[Software\\A]\nsz Name=bad %zz\n",
        header + "[Software\\A]\ndword Name=12x\n",
        header + "[Software\\A]\ndword Name=4294967296\n",
        header + "[Software\\A]\nbinary Name=abc\n",
        header + "[Software\\A]\nqword Name=1\n",
        header + "[Software\\A\n",
        header + "[Software\\\\A]\n",
        header + "[Software\\A]\nsz no equals sign\n",
        header + "[Software\\A]\nsz Name=raw\x01control\n",
        "",
    };
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        // Removes the hive and the copy set aside by the previous row, so the check below cannot
        // be met by an old copy.
        fs::remove_all(home.Path(".config/Orvenly/registry"));
        home.Write(".config/Orvenly/registry/user.hive", bytes);
        HKEY key = nullptr;
        // Several rows have a well-formed line for this key, yet it is not found: one bad line
        // discards the whole file, not just the entry it is in.
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\A", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

        key = Create(HKEY_CURRENT_USER, "Software\\B");
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(SetDword(key, "Fresh", 1), ERROR_SUCCESS);
        RegCloseKey(key);
        // By now a new key and value have been written to the hive. The old content must survive
        // byte for byte under the added suffix, so it can still be recovered by hand.
        EXPECT_EQ(ReadFile(userHive + ".damaged"), bytes);
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\B", 0, KEY_READ, &key), ERROR_SUCCESS);
        DWORD value = 0;
        EXPECT_EQ(GetDword(key, "Fresh", &value), ERROR_SUCCESS);
        RegCloseKey(key);
    }
}

TEST_F(RegistryTest, HandWrittenHiveIsRead) {
    // Windows line ends, comment lines and blank lines are accepted. The entry with nothing before
    // its equals sign is the default value, and its escapes stand for a percent sign and a line
    // feed. 4294967295 is the largest number a dword can hold and must be read as 0xFFFFFFFF.
    home.Write(".config/Orvenly/registry/user.hive",
               "Orvenly registry hive 1\r\n"
               "# written by an administrator\r\n"
               "\r\n"
               "[Software\\Deep\\Key]\r\n"
               "dword Number=4294967295\r\n"
               "sz =%25 and %0A\r\n");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Deep", 0, KEY_READ, &key), ERROR_SUCCESS)
        << "keys above a listed key exist";
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Deep\\Key", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD number = 0;
    EXPECT_EQ(GetDword(key, "Number", &number), ERROR_SUCCESS);
    EXPECT_EQ(number, 0xFFFFFFFFu);
    std::string text;
    EXPECT_EQ(GetString(key, nullptr, &text), ERROR_SUCCESS);
    EXPECT_EQ(text, "% and \n");
    RegCloseKey(key);
}

}  // namespace
