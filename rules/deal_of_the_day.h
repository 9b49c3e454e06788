// The deal of the day: one deal number a mode for each UTC date, the same everywhere.
#pragma once
#include <cstdint>

#include "rules/game_state.h"

constexpr int64_t SecondsADay = 86400;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar (month 1 to 12).
int64_t DayNumber(int year, int month, int day);

// The date of a day number: DayNumber's inverse.
struct CalendarDate {
  int64_t year;
  int month;  // 1 to 12
  int day;    // 1 to 31
};
CalendarDate DateOfDay(int64_t dayNumber);

// The UTC day (DayNumber) of a time in seconds since 1970.
int64_t DayOfTime(int64_t unixSeconds);

// The deal number of that day (DayNumber) in that mode: every day and mode its own.
uint32_t DealOfTheDay(int64_t dayNumber, GameMode mode);
