#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "rules/board_click.h"
#include "rules/deal_of_the_day.h"
#include "rules/game_record.h"
#include "rules/game_state.h"
#include "rules/settling.h"
#include "rules/undo.h"
#include "storage/settings.h"
#include "tests/rules/rules_fixture.h"
#include "tests/support/platform_recorder.h"

using GameRecord = RulesTest;

TEST_F(GameRecord, TheDealNumberIsTheGeneratorStateBeforeTheDraw) {
  SeedRandom(game, 4242);
  NewBoard(game);
  EXPECT_EQ(4242u, game.dealNumber);
  const uint32_t next = game.randomState;
  StartNewGame(game, settings);  // continues the generator
  EXPECT_EQ(next, game.dealNumber);
}

TEST_F(GameRecord, StartDealDealsWhatTheSeedDeals) {
  for (GameMode mode : {Normal, CrazyShift})
    for (uint32_t deal : {0u, 1u, 1766664013u, 4294967295u}) {
      SeedRandom(game, deal);
      game.mode = mode;
      NewBoard(game);
      const GameState dealt = game;
      const uint32_t after = game.randomState;
      game = GameState{};
      StartDeal(game, deal, mode);
      EXPECT_EQ(0, memcmp(dealt.board, game.board, sizeof game.board)) << deal;
      EXPECT_EQ(0, memcmp(dealt.nextRow, game.nextRow, sizeof game.nextRow)) << deal;
      EXPECT_EQ(after, game.randomState);
      EXPECT_EQ(deal, game.dealNumber);
      EXPECT_EQ(0, game.score);
    }
}

// Plays a game by clicks as a player would (a block lit from one cell, destroyed by a click on
// any of its cells, and now and then an undo), keeping its record; then replays the record.
static std::vector<uint8_t> PlayByClicks(uint32_t deal, GameMode mode, unsigned seed, int maxActions) {
  std::mt19937 pick(seed);
  game.popSoundIndex = 1;
  StartDeal(game, deal, mode);
  std::vector<uint8_t> record;
  for (int step = 0; step < maxActions && CountPairs(game) > 0; step++) {
    if (pick() % 7 == 0) {
      UndoLastAction(game);
      record.push_back(UndoAction);
      continue;
    }
    int row = pick() % BoardSize, column = pick() % BoardSize;
    ClickCell(row, column);
    if (game.selectionValue == 0) continue;
    // The destroying click lands on another lit cell where there is one.
    int lit = 0;
    for (int r = 0; r < BoardSize; r++)
      for (int c = 0; c < BoardSize; c++)
        if (game.selectionMask[r][c] != 0 && (lit++ == 0 || pick() % 3 == 0)) {
          game.lastRow = r;  // only to remember where the click goes
          game.lastColumn = c;
        }
    int destroyRow = game.lastRow, destroyColumn = game.lastColumn;
    record.push_back(CellAction(row, column));
    ClickCell(destroyRow, destroyColumn);
  }
  return record;
}

TEST_F(GameRecord, ReplayGivesTheSameGameInBothModes) {
  nameDialogDeferred = true;  // a game end only asks the name
  for (GameMode mode : {Normal, CrazyShift})
    for (unsigned seed = 1; seed <= 40; seed++) {
      const uint32_t deal = seed * 2654435761u;
      const std::vector<uint8_t> record = PlayByClicks(deal, mode, seed, 400);
      ASSERT_GT(record.size(), 10u);
      GameState replayed;  // a game of its own: the one played stays as it is
      ASSERT_EQ(record.size(), ReplayRecord(replayed, deal, mode, record.data(), record.size())) << "deal " << deal;
      EXPECT_EQ(0, memcmp(game.board, replayed.board, sizeof game.board)) << deal;
      EXPECT_EQ(0, memcmp(game.undoBoard, replayed.undoBoard, sizeof game.board)) << deal;
      EXPECT_EQ(0, memcmp(game.nextRow, replayed.nextRow, sizeof game.nextRow)) << deal;
      EXPECT_EQ(game.score, replayed.score);
      EXPECT_EQ(game.undoScore, replayed.undoScore);
      EXPECT_EQ(game.popSoundIndex, replayed.popSoundIndex);
      EXPECT_EQ(game.randomState, replayed.randomState);
      EXPECT_EQ(deal, replayed.dealNumber);
    }
}

TEST_F(GameRecord, AReplayStopsAtTheFirstActionThatDoesNotPlay) {
  nameDialogDeferred = true;
  const uint32_t deal = 99;
  std::vector<uint8_t> record = PlayByClicks(deal, CrazyShift, 3, 400);
  ASSERT_GT(record.size(), 10u);
  GameState before;
  ReplayRecord(before, deal, CrazyShift, record.data(), 5);
  record.insert(record.begin() + 5, CellCount);  // off the board
  GameState replayed;
  EXPECT_EQ(5u, ReplayRecord(replayed, deal, CrazyShift, record.data(), record.size()));
  EXPECT_EQ(BoardRows(before.board), BoardRows(replayed.board));
  EXPECT_EQ(RowCells(before.nextRow), RowCells(replayed.nextRow));
  EXPECT_EQ(before.score, replayed.score);
  EXPECT_EQ(before.randomState, replayed.randomState);
}

TEST_F(GameRecord, AnActionThatLightsNoBlockChangesNothing) {
  std::vector<std::string> rows = Chessboard();
  rows[11][0] = '0';
  rows[11][2] = '2';  // the one block: (11, 1), (11, 2), (11, 3) and (10, 2)
  PlaceBoard(rows);
  game.score = 7;
  ResetPlatformRecorder();
  const GameState before = game;
  for (int action : {int{CellAction(11, 0)}, int{CellAction(0, 0)}, int{CellAction(5, 5)}, CellCount, 200, 254}) {
    EXPECT_FALSE(PlayAction(game, static_cast<uint8_t>(action))) << action;
    EXPECT_EQ(0, memcmp(before.board, game.board, sizeof game.board)) << action;
    EXPECT_EQ(7, game.score);
    EXPECT_EQ(0, game.selectionValue);
    EXPECT_EQ(BoardRows(game.board), BoardRows(game.shownBoard));
  }
  EXPECT_TRUE(PlayAction(game, CellAction(11, 1)));
  EXPECT_EQ(7 + 4 * 3, game.score);
  EXPECT_TRUE(platformCalls.empty());  // no sound, no name asked
}

// README.md gives these numbers: changing them changes every day's deal for everyone.
TEST(DealOfTheDay, DatesAndTheirNumbers) {
  struct Case {
    int year, month, day;
    int64_t dayNumber;
    uint32_t normal, crazyShift;
  };
  const Case cases[] = {
      {1970, 1, 1, 0, 367370689u, 3199138947u},
      {2000, 2, 29, 11016, 342348329u, 2882318951u},
      {2026, 12, 25, 20812, 3272651647u, 3789525421u},
      {2026, 12, 26, 20813, 2568616263u, 3936020689u},
      {2027, 1, 1, 20819, 1950280738u, 4093651093u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.dayNumber, DayNumber(c.year, c.month, c.day)) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(c.normal, DealOfTheDay(c.dayNumber, Normal)) << c.dayNumber;
    EXPECT_EQ(c.crazyShift, DealOfTheDay(c.dayNumber, CrazyShift)) << c.dayNumber;
  }
}

TEST(DealOfTheDay, DatesComeBackFromTheirNumbersAndTimesFallInTheirDay) {
  for (int64_t day = -800000; day <= 800000; day += 997) {
    const CalendarDate date = DateOfDay(day);
    ASSERT_EQ(day, DayNumber(static_cast<int>(date.year), date.month, date.day)) << day;
  }
  const CalendarDate leapDay = DateOfDay(11016);
  EXPECT_EQ(2000, leapDay.year);
  EXPECT_EQ(2, leapDay.month);
  EXPECT_EQ(29, leapDay.day);
  const std::pair<int64_t, int64_t> times[] = {{-86401, -2}, {-86400, -1}, {-1, -1}, {0, 0}, {86399, 0}, {86400, 1}};
  for (const auto& [seconds, day] : times) EXPECT_EQ(day, DayOfTime(seconds)) << seconds;
}

TEST(DealOfTheDay, EveryDayAndModeItsOwn) {
  std::vector<uint32_t> seen;
  for (int64_t day = 20000; day < 22000; day++)
    for (GameMode mode : {Normal, CrazyShift}) seen.push_back(DealOfTheDay(day, mode));
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen.end(), std::adjacent_find(seen.begin(), seen.end()));
}
