// The offer-date value in the machine registry: the cloud-drive offer is not repeated before that date.
#pragma once

#include "partner/DebugText.h"

#include <ctime>

namespace partner {

// Key paths below HKEY_LOCAL_MACHINE (the native one first, then the 32-bit view) and the value name; the
// value is a DWORD holding a date as the decimal number YYYYMMDD. A peer reads them: they stay as they are.
inline constexpr char kOfferKeyPath[] = "SOFTWARE\\Google\\No Drive Offer Until";
inline constexpr char kOfferKeyPath32[] = "SOFTWARE\\Wow6432Node\\Google\\No Drive Offer Until";
inline constexpr char kOfferValueName[] = "Zarve";

// year * 10000 + month * 100 + day of a broken-down time.
int DateOf(const std::tm& time);
// Six months after a YYYYMMDD date: the month moves on by six, into the next year past December; the day is
// kept, so 31 August gives the 31st of February, which still compares correctly as a number. 0 stays 0.
int SixMonthsAfter(int date);

// From the local time; 0 when it is not available.
int GetTodayDate();
int GetDateSixMonthsLater();

// Opens the key (never creates it) and, unless it already holds a date from today on, writes today plus six
// months. Nothing is done when neither key opens or the date is unknown. Messages go to `messages` when it
// is set.
void setNoDriveOfferUntil(const MessageSink& messages);

}  // namespace partner
