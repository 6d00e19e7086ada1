// The offer date: six months on as a YYYYMMDD number, and the registry value that the default mode keeps
// when the cloud drive may be offered and the set flag is on.
#include "partner/OfferDate.h"

#include "platform/system/Registry.h"
#include "tests/partner/ProgramFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(OfferDate, SixMonthsOnKeepsTheDay) {
    const std::pair<int, int> cases[] = {
        {20240831, 20250231},  // no such day, but later than every day before it
        {20241215, 20250615}, {20240701, 20250101}, {20240601, 20241201},
        {20240101, 20240701}, {20241231, 20250631}, {0, 0},
    };
    for (const auto& [date, expected] : cases)
        EXPECT_EQ(partner::SixMonthsAfter(date), expected) << date;

    std::tm time{};
    time.tm_year = 2024 - 1900;
    time.tm_mon = 7;
    time.tm_mday = 31;
    EXPECT_EQ(partner::DateOf(time), 20240831);
}

const std::string kNativeKey = std::string("[") + partner::kOfferKeyPath + "]\n";
const std::string k32BitKey = std::string("[") + partner::kOfferKeyPath32 + "]\n";

// What the hive holds at a key path: "absent" (no key), "none" (no value), a date, or the value's type.
std::string ValueAt(const char* path) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return "absent";
    DWORD type = REG_NONE;
    BYTE data[64] = {};
    DWORD size = sizeof data;
    const LONG status = RegQueryValueEx(key, partner::kOfferValueName, nullptr, &type, data, &size);
    RegCloseKey(key);
    if (status == ERROR_FILE_NOT_FOUND)
        return "none";
    if (status != ERROR_SUCCESS)
        return "error " + std::to_string(status);
    if (type != REG_DWORD || size != 4)
        return "type " + std::to_string(type) + " size " + std::to_string(size);
    DWORD value = 0;
    std::memcpy(&value, data, sizeof value);
    return std::to_string(value);
}

std::string ReadHive(const std::string& path) {
    std::string bytes;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "(no file)";
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(OfferDate, KeptInTheMachineRegistry) {
    struct StoreCase {
        const char* name;
        std::string hive;  // after the first line; empty: no hive file; "{today}" stands for today's date
        std::vector<std::string> arguments;
        std::string nativeAfter;  // "later": today plus six months
        std::string view32After;
    };
    const StoreCase cases[] = {
        {"value missing", kNativeKey, {"/set"}, "later", "absent"},
        {"earlier", kNativeKey + "dword Zarve=20000101\n", {"/set"}, "later", "absent"},
        {"zero", kNativeKey + "dword Zarve=0\n", {"/set"}, "later", "absent"},
        {"later", kNativeKey + "dword Zarve=29991231\n", {"/set"}, "29991231", "absent"},
        {"today", kNativeKey + "dword Zarve={today}\n", {"/set"}, "{today}", "absent"},
        {"a text", kNativeKey + "sz Zarve=29991231\n", {"/set"}, "later", "absent"},
        {"two bytes", kNativeKey + "binary Zarve=ffff\n", {"/set"}, "later", "absent"},
        // Four bytes are read as the date (29991231 here) whatever their type.
        {"four bytes", kNativeKey + "binary Zarve=3fa1c901\n", {"/set"}, "type 3 size 4", "absent"},
        {"without the set flag", kNativeKey + "dword Zarve=20000101\n", {}, "20000101", "absent"},
        {"only the 32-bit view", k32BitKey, {"/set"}, "absent", "later"},
        {"both keys", kNativeKey + k32BitKey + "dword Zarve=20000101\n", {"/set"}, "later", "20000101"},
        {"key absent", "[SOFTWARE\\Google]\nsz Other=1\n", {"/set"}, "absent", "absent"},
        {"no hive", "", {"/set"}, "absent", "absent"},
    };
    for (const StoreCase& c : cases) {
        ProgramFolder folder;
        folder.Install(Partner::Drive);
        folder.Answer("GoogleDriveCompatibilityCheck", "1 0");
        const std::string today = std::to_string(partner::GetTodayDate());
        auto withToday = [&](std::string text) {
            if (const auto at = text.find("{today}"); at != std::string::npos)
                text.replace(at, 7, today);
            return text;
        };
        const std::string hivePath = folder.MachineFolder() + "/machine.hive";
        if (!c.hive.empty())
            folder.home.Write("machine/machine.hive", "Orvenly registry hive 1\n" + withToday(c.hive));
        const std::string hiveBefore = ReadHive(hivePath);

        const int before = partner::GetTodayDate();
        const platform::ProcessResult result = folder.Run(c.arguments);
        const int after = partner::GetTodayDate();
        EXPECT_EQ(result.exitCode, 3) << c.name << result.errors;

        platform::SetMachineHiveFolder(folder.MachineFolder());
        const std::pair<const char*, std::string> expectations[] = {
            {partner::kOfferKeyPath, c.nativeAfter}, {partner::kOfferKeyPath32, c.view32After}};
        for (const auto& [path, expected] : expectations) {
            const std::string actual = ValueAt(path);
            if (expected == "later") {
                EXPECT_TRUE(actual == std::to_string(partner::SixMonthsAfter(before)) ||
                            actual == std::to_string(partner::SixMonthsAfter(after)))
                    << c.name << " at " << path << ": " << actual;
            } else {
                EXPECT_EQ(actual, withToday(expected)) << c.name << " at " << path;
            }
        }
        platform::SetMachineHiveFolder("");
        // The keys are opened, never created.
        if (c.nativeAfter == "absent" && c.view32After == "absent") {
            EXPECT_EQ(ReadHive(hivePath), hiveBefore) << c.name;
        }
    }
}

// With no room to write (a file size limit of zero), keeping the date fails and the answer still comes.
TEST(OfferDate, AFileSizeLimitFailsTheWriteWithoutEndingTheProgram) {
    ProgramFolder folder;
    folder.Install(Partner::Drive);
    folder.Answer("GoogleDriveCompatibilityCheck", "1 0");
    const std::string hive = "Orvenly registry hive 1\n" + kNativeKey + "dword Zarve=20000101\n";
    folder.home.Write("machine/machine.hive", hive);
    const platform::ProcessResult result =
        platform::RunAndWait({"/bin/sh", "-c", "ulimit -f 0 && exec \"$0\" /set", folder.program}, 60000);
    EXPECT_TRUE(result.finished) << result.errors;
    EXPECT_EQ(result.exitCode, 3) << result.errors;
    EXPECT_EQ(ReadHive(folder.MachineFolder() + "/machine.hive"), hive);
}

}  // namespace
