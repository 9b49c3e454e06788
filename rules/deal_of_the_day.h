// The deal of the day: one deal number a mode for each UTC date, the same everywhere.
#pragma once
#include <cstdint>

#include "rules/game_state.h"

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar (month 1 to 12).
int64_t DayNumber(int year, int month, int day);

// The deal number of that day (DayNumber) in that mode: every day and mode its own.
uint32_t DealOfTheDay(int64_t dayNumber, GameMode mode);
