// The check of a submitted game: the deal of the day, replayed through the rules to its end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "rules/deal_of_the_day.h"
#include "server/refusal.h"
#include "server/submission.h"

// A game of yesterday's deal is still taken for the first 12 hours of a UTC day, for
// players whose own day is behind.
constexpr int64_t GraceSeconds = 12 * 3600;

struct CheckedGame {
  int64_t day;    // DayNumber of the deal's day
  int32_t score;  // as the replay scored it
};

// The days whose deals are taken at that time: today, and yesterday during the grace.
std::vector<int64_t> DaysTaken(int64_t unixSeconds);

// Plays the actions from the deal through the rules: true, with the score reached, when every
// action plays and no pair is left after the last; false, saying why, otherwise. Plays on
// a game of its own.
bool ReplayFinishedGame(uint32_t deal, GameMode mode, const std::vector<uint8_t>& actions, int32_t& score,
                        Refusal& refusal);

// True when the submission's deal is a deal of the day at that time in its mode, its every
// action plays and it leaves no pair; the game's day and score are then in checked. False,
// saying why, otherwise.
bool CheckGame(const Submission& submission, int64_t nowUnixSeconds, CheckedGame& checked, Refusal& refusal);
