#include "rules/deal_of_the_day.h"

// Howard Hinnant's days_from_civil: March-based years, so that the leap day ends a year.
int64_t DayNumber(int year, int month, int day) {
  const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yearOfEra = y - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// Howard Hinnant's civil_from_days, the inverse of DayNumber.
CalendarDate DateOfDay(int64_t dayNumber) {
  const int64_t day = dayNumber + 719468;
  const int64_t era = (day >= 0 ? day : day - 146096) / 146097;
  const int64_t dayOfEra = day - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  const int dayOfMonth = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  return CalendarDate{yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, dayOfMonth};
}

int64_t DayOfTime(int64_t unixSeconds) {
  return unixSeconds >= 0 ? unixSeconds / SecondsADay : -((-unixSeconds + SecondsADay - 1) / SecondsADay);
}

// A bijection of 32-bit words that spreads neighbouring inputs far apart (MurmurHash3's
// finaliser), so that the deals of two days in a row look nothing alike.
static uint32_t Scatter(uint32_t x) {
  x ^= x >> 16;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  x *= 0xC2B2AE35u;
  x ^= x >> 16;
  return x;
}

uint32_t DealOfTheDay(int64_t dayNumber, GameMode mode) {
  const uint32_t dayAndMode = static_cast<uint32_t>(dayNumber) * 2u + static_cast<uint32_t>(mode);
  return Scatter(dayAndMode ^ 0x47524942u);  // "GRIB": day 0 is not deal 0
}
