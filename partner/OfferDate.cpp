// Dates as YYYYMMDD numbers and the offer-date rule over the registry store.
#include "partner/OfferDate.h"

#include "platform/system/Registry.h"

#include <cstdint>

namespace partner {

namespace {

constexpr char kCaption[] = "setNoDriveOfferUntil()";

}  // namespace

int DateOf(const std::tm& time) {
    return (time.tm_year + 1900) * 10000 + (time.tm_mon + 1) * 100 + time.tm_mday;
}

int SixMonthsAfter(int date) {
    if (date <= 0)
        return 0;
    int year = date / 10000;
    int month = date / 100 % 100 + 6;
    const int day = date % 100;
    if (month > 12) {
        month -= 12;
        ++year;
    }
    return year * 10000 + month * 100 + day;
}

int GetTodayDate() {
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1))
        return 0;
    const std::tm* local = std::localtime(&now);
    return local ? DateOf(*local) : 0;
}

int GetDateSixMonthsLater() {
    return SixMonthsAfter(GetTodayDate());
}

void setNoDriveOfferUntil(const MessageSink& messages) {
    HKEY key = nullptr;
    const REGSAM access = KEY_QUERY_VALUE | KEY_SET_VALUE;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kOfferKeyPath, 0, access, &key) != ERROR_SUCCESS &&
        RegOpenKeyEx(HKEY_LOCAL_MACHINE, kOfferKeyPath32, 0, access, &key) != ERROR_SUCCESS)
        return;

    // One reading of the clock for both dates, so that they agree across midnight.
    const int today = GetTodayDate();
    const int later = SixMonthsAfter(today);
    DWORD type = REG_NONE;
    DWORD stored = 0;
    DWORD size = sizeof stored;
    // Read as four bytes, whatever type the value was written with; a value of another length is unreadable.
    const bool readable = RegQueryValueEx(key, kOfferValueName, nullptr, &type,
                                          reinterpret_cast<BYTE*>(&stored), &size) == ERROR_SUCCESS &&
                          size == sizeof stored;

    // An unknown date writes nothing: a bogus date would hold the offer back or let it through at random.
    if (today == 0 || (readable && static_cast<std::int64_t>(stored) >= today)) {
        RegCloseKey(key);
        return;
    }
    if (messages) {
        if (readable) {
            messages(kCaption, FormatText("NoDriveOfferUntil/Zarve:%d < today:%d, sixMonthsLater:%d",
                                          static_cast<int>(stored), today, later));
        } else {
            messages(kCaption,
                     FormatText("NoDriveOfferUntil/Zarve:None, today:%d, sixMonthsLater:%d", today, later));
        }
    }
    const DWORD value = static_cast<DWORD>(later);
    RegSetValueEx(key, kOfferValueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

}  // namespace partner
