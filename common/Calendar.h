// Gregorian calendar arithmetic for the printable calendars.
#pragma once

bool IsLeapYear(int year);
int GetDaysInMonth(int year, int month);
// 0 = Sunday .. 6 = Saturday.
int GetDayOfWeek(int year, int month, int day);
