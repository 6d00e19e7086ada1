// Tests of the calendar functions against std::chrono's proleptic Gregorian calendar.
#include "common/Calendar.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono;

TEST(CalendarTest, Examples) {
    struct Case {
        int year, month, day, weekday;
    };
    const Case cases[] = {
        {2000, 1, 1, 6}, {2024, 3, 1, 5}, {2024, 2, 29, 4}, {1900, 3, 1, 4}, {2400, 12, 31, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetDayOfWeek(c.year, c.month, c.day), c.weekday)
            << c.year << "-" << c.month << "-" << c.day;
    }
    EXPECT_EQ(GetDaysInMonth(1900, 2), 28);
    EXPECT_EQ(GetDaysInMonth(2000, 2), 29);
    EXPECT_EQ(GetDaysInMonth(2023, 2), 28);
    EXPECT_EQ(GetDaysInMonth(2024, 13), 30);
    EXPECT_EQ(GetDaysInMonth(2024, 0), 30);
    EXPECT_EQ(GetDaysInMonth(2024, -1), 30);
}

// Checks one year's leap flag, month lengths and weekdays against std::chrono.
void CheckYear(int y) {
    ASSERT_EQ(IsLeapYear(y), year(y).is_leap()) << y;
    for (unsigned m = 1; m <= 12; ++m) {
        year_month_day_last last{year(y), month_day_last{month(m)}};
        int days = static_cast<int>(static_cast<unsigned>(last.day()));
        ASSERT_EQ(GetDaysInMonth(y, static_cast<int>(m)), days) << y << "-" << m;
        for (int d = 1; d <= days; ++d) {
            weekday expected{sys_days(year_month_day(year(y), month(m), day(static_cast<unsigned>(d))))};
            ASSERT_EQ(GetDayOfWeek(y, static_cast<int>(m), d), static_cast<int>(expected.c_encoding()))
                << y << "-" << m << "-" << d;
        }
    }
}

// Every day of 1600..2400, and the years before 1, where a truncating formula goes wrong or leaves 0..6.
TEST(CalendarTest, AgreesWithChronoOnEveryDay) {
    struct Range {
        int first, last;
    };
    for (Range range : {Range{1600, 2400}, Range{-800, 0}}) {
        for (int y = range.first; y <= range.last && !HasFatalFailure(); ++y) {
            CheckYear(y);
        }
    }
}

}  // namespace
