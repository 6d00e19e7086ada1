// Gregorian calendar arithmetic for the printable calendars.
#include "common/Calendar.h"

namespace {

// Division and remainder rounding toward minus infinity; for the years from 1 on they agree with the
// truncating ones, and below they keep the weekday formula right and its result within 0..6.
long long FloorDiv(long long a, long long b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

long long FloorMod(long long a, long long b) {
    return a - FloorDiv(a, b) * b;
}

}  // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int GetDaysInMonth(int year, int month) {
    switch (month) {
        case 1:
        case 3:
        case 5:
        case 7:
        case 8:
        case 10:
        case 12:
            return 31;
        case 2:
            return IsLeapYear(year) ? 29 : 28;
        default:
            return 30;
    }
}

int GetDayOfWeek(int year, int month, int day) {
    // January and February count as months 13 and 14 of the year before.
    long long y = year;
    long long m = month;
    if (m < 3) {
        y -= 1;
        m += 12;
    }
    long long sum = FloorDiv(m * 13 - 27, 5) + FloorDiv(y, 400) + y + FloorDiv(y, 4) + day - FloorDiv(y, 100);
    return static_cast<int>(FloorMod(sum, 7));
}
