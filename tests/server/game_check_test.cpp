// The check of a submitted game against forged ones, with the clock in the test's hands.
#include <gtest/gtest.h>

#include "rules/deal_of_the_day.h"
#include "rules/game_record.h"
#include "server/game_check.h"
#include "server/random_play.h"
#include "server/wire_record.h"

namespace {

GameState game;  // the test's own, on which it plays the games it submits

const int64_t Day = DayNumber(2026, 6, 15);
const int64_t Morning = Day * SecondsADay + 11 * 3600 + 59 * 60;  // within yesterday's grace
const int64_t Afternoon = Day * SecondsADay + 12 * 3600;          // past it

Submission Finished(int64_t day, GameMode mode, uint32_t seed) {
  Submission submission{DealOfTheDay(day, mode), mode, {}, "A"};
  submission.actions = PlayRandomGame(game, submission.deal, mode, seed, MaxActions);
  return submission;
}

TEST(GameCheck, AFinishedGameOfTheDayIsTakenWithTheScoreOfItsReplay) {
  for (GameMode mode : {Normal, CrazyShift})
    for (int64_t now : {Morning, Afternoon, Day * SecondsADay, Day * SecondsADay + SecondsADay - 1}) {
      Submission submission = Finished(Day, mode, 3);
      const int32_t played = game.score;
      game.score = -1;
      CheckedGame checked;
      Refusal refusal;
      ASSERT_TRUE(CheckGame(submission, now, checked, refusal)) << refusal.error;
      EXPECT_EQ(Day, checked.day);
      EXPECT_EQ(played, checked.score);
      EXPECT_GT(checked.score, 0);
    }
}

TEST(GameCheck, AnUndoThatIsPlayedAgainReplays) {
  Submission submission = Finished(Day, Normal, 8);
  const int32_t played = game.score;
  const uint8_t third = submission.actions[2];
  submission.actions.insert(submission.actions.begin() + 3, {UndoAction, third});
  CheckedGame checked;
  Refusal refusal;
  ASSERT_TRUE(CheckGame(submission, Afternoon, checked, refusal)) << refusal.error;
  EXPECT_EQ(played, checked.score);
}

TEST(GameCheck, ForgedGamesAreRefusedSayingWhy) {
  const Submission good = Finished(Day, Normal, 5);
  struct Forgery {
    const char* what;
    Submission submission;
    int64_t now;
    const char* says;
    const char* code;
  };
  std::vector<Forgery> forgeries;
  auto forge = [&](const char* what, int64_t now, const char* says, const char* code, auto change) {
    Submission submission = good;
    change(submission);
    forgeries.push_back({what, submission, now, says, code});
  };
  forge("a deal of no day", Afternoon, "not a deal of the day", RefusedDeal, [](Submission& s) { s.deal ^= 1; });
  forge("tomorrow's deal", Afternoon, "not a deal of the day", RefusedDeal,
        [](Submission& s) { s.deal = DealOfTheDay(Day + 1, Normal); });
  forge("the other mode's deal", Afternoon, "other mode", RefusedDealOtherMode,
        [](Submission& s) { s.mode = CrazyShift; });
  forge("a move that destroys nothing", Afternoon, "destroys no block", RefusedMoves,
        [](Submission& s) { s.actions.push_back(0); });
  forge("a move off the board", Afternoon, "off the board", RefusedMoves,
        [](Submission& s) { s.actions[4] = CellCount; });
  forge("an unfinished game", Afternoon, "not finished", RefusedUnfinished, [](Submission& s) { s.actions.pop_back(); });
  forge("no move at all", Afternoon, "not finished", RefusedUnfinished, [](Submission& s) { s.actions.clear(); });
  forgeries.push_back({"yesterday's deal past the grace period", Finished(Day - 1, Normal, 5), Afternoon,
                       "not a deal of the day", RefusedDeal});
  forgeries.push_back({"the day before yesterday's deal", Finished(Day - 2, Normal, 5), Morning,
                       "not a deal of the day", RefusedDeal});
  // A game of a deal the generator reaches again by chance is no way around the check:
  // a single cell cannot destroy anything.
  forge("a lone cell", Afternoon, "destroys no block", RefusedMoves, [](Submission& s) {
    StartDeal(game, s.deal, s.mode);
    for (uint8_t cell = 0; cell < CellCount; cell++) {
      StartDeal(game, s.deal, s.mode);
      if (!PlayAction(game, cell)) {
        s.actions.insert(s.actions.begin(), cell);
        return;
      }
    }
  });

  for (const Forgery& forgery : forgeries) {
    CheckedGame checked;
    Refusal refusal;
    EXPECT_FALSE(CheckGame(forgery.submission, forgery.now, checked, refusal)) << forgery.what;
    EXPECT_NE(std::string::npos, refusal.error.find(forgery.says)) << forgery.what << ": " << refusal.error;
    EXPECT_STREQ(forgery.code, refusal.code) << forgery.what;
  }
}

TEST(GameCheck, YesterdaysGameCountsForYesterdayInTheGracePeriod) {
  for (GameMode mode : {Normal, CrazyShift}) {
    CheckedGame checked;
    Refusal refusal;
    ASSERT_TRUE(CheckGame(Finished(Day - 1, mode, 6), Morning, checked, refusal)) << refusal.error;
    EXPECT_EQ(Day - 1, checked.day);
  }
}

TEST(GameCheck, DaysOfTimesBeforeAndAfter1970) {
  EXPECT_EQ(0, DayOfTime(0));
  EXPECT_EQ(0, DayOfTime(SecondsADay - 1));
  EXPECT_EQ(-1, DayOfTime(-1));
  EXPECT_EQ(Day, DayOfTime(Afternoon));
}

}  // namespace
