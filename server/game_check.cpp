#include "server/game_check.h"

#include "rules/deal_of_the_day.h"
#include "rules/game_record.h"
#include "rules/settling.h"

std::vector<int64_t> DaysTaken(int64_t now) {
  const int64_t today = DayOfTime(now);
  if (now - today * SecondsADay < GraceSeconds) return {today, today - 1};
  return {today};
}

static bool FindDay(uint32_t deal, GameMode mode, int64_t now, int64_t& day) {
  for (int64_t candidate : DaysTaken(now)) {
    if (DealOfTheDay(candidate, mode) == deal) {
      day = candidate;
      return true;
    }
  }
  return false;
}

static std::string MoveName(size_t index, uint8_t action) {
  return "move " + std::to_string(index + 1) + " (row " + std::to_string(action / BoardSize) + ", column " +
         std::to_string(action % BoardSize) + ")";
}

bool CheckGame(const Submission& submission, int64_t now, CheckedGame& checked, Refusal& refusal) {
  if (!FindDay(submission.deal, submission.mode, now, checked.day)) {
    int64_t otherDay;
    const GameMode other = submission.mode == Normal ? CrazyShift : Normal;
    refusal = FindDay(submission.deal, other, now, otherDay)
                  ? Refusal{RefusedDealOtherMode, "deal: the deal of the day of the other mode"}
                  : Refusal{RefusedDeal, "deal: not a deal of the day"};
    return false;
  }
  return ReplayFinishedGame(submission.deal, submission.mode, submission.actions, checked.score, refusal);
}

bool ReplayFinishedGame(uint32_t deal, GameMode mode, const std::vector<uint8_t>& actions, int32_t& score,
                        Refusal& refusal) {
  GameState game;
  const size_t played = ReplayRecord(game, deal, mode, actions.data(), actions.size());
  if (played < actions.size()) {
    const uint8_t action = actions[played];
    refusal.code = RefusedMoves;
    if (action != UndoAction && action >= CellCount)
      refusal.error = "move " + std::to_string(played + 1) + ": off the board (" + std::to_string(action) + ")";
    else
      refusal.error = MoveName(played, action) + ": destroys no block";
    return false;
  }
  if (CountPairs(game) != 0) {
    refusal = Refusal{RefusedUnfinished, "the game is not finished: pairs are left on the board"};
    return false;
  }
  score = game.score;
  return true;
}
