// Ten thousand moves on the real window: nothing leaks, and the game ends where the rules say.
#include <windows.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <random>
#include <vector>

#include "data_folder/data_folder.h"
#include "resources/resource.h"
#include "rules/board_click.h"
#include "rules/game_state.h"
#include "rules/undo.h"
#include "shell/shell.h"
#include "storage/high_scores.h"
#include "storage/settings.h"
#include "tests/reliability/reliability_support.h"
#include "tests/shell/shell_fixture.h"

namespace {

struct Move {
  enum Kind { Click, NewGame, Undo } kind;
  int x, y;              // Click: client position
  GameMode pendingMode;  // NewGame: the mode chosen before it
};

// Mostly the moves of a player: highlight a block, destroy it, now and then an undo or a new
// game; one move in ten a click anywhere in and around the board, its edges included.
Move ChooseMove(std::mt19937& random) {
  auto below = [&](int n) { return static_cast<int>(random() % n); };
  int roll = below(1000);
  int row, column;
  if (roll < 3 || !FindBlockCell(&row, &column)) return {Move::NewGame, 0, 0, below(2) ? CrazyShift : Normal};
  if (roll < 40) return {Move::Undo, 0, 0, Normal};
  if (roll < 140) return {Move::Click, below(360), below(340), Normal};
  std::vector<POINT> cells;
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++)
      if (game.selectionValue > 0 ? game.selectionMask[r][c] != 0 : game.board[r][c] != 0) cells.push_back({c, r});
  POINT cell = cells[below(static_cast<int>(cells.size()))];
  return {Move::Click, 5 + 20 * cell.x + below(20), 58 + 20 * cell.y + below(16), Normal};
}

void StartRun(unsigned seed) {
  game = GameState{};
  settings.pendingMode = Normal;
  SeedRandom(game, seed);
  NewBoard(game);
}

// The same moves straight through the rules, with no window.
void Replay(const std::vector<Move>& moves) {
  for (const Move& move : moves) {
    switch (move.kind) {
      case Move::Click: ActOnDestruction(ClickBoardAt(game, settings, move.x, move.y)); break;
      case Move::NewGame:
        settings.pendingMode = move.pendingMode;
        StartNewGame(game, settings);
        break;
      case Move::Undo: UndoLastAction(game); break;
    }
  }
}

class EnduranceTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    MoveAside(window);
    // The real pictures, as the game draws them. The sound stays off: with no sound device,
    // Wine's sound thread comes and goes with a window and a megabyte of buffers, which
    // would hide or mimic a leak of the game's own.
    snprintf(dataDir, sizeof dataDir, "%s", BuildDataFolder().c_str());
    SetTileDir();
    settings.soundOn = 0;
    // No score ranks, so no game end opens a dialog in the middle of the run.
    for (HighScoreTable* table : {&normalScores, &crazyScores})
      for (HighScoreEntry& entry : table->entries) entry.score = INT_MAX;
  }

  void Play(const Move& move) {
    switch (move.kind) {
      case Move::Click: PressAt(window, move.x, move.y); break;
      case Move::NewGame:
        settings.pendingMode = move.pendingMode;  // as the Options dialog leaves it
        PostCommand(window, CmdNewGame);
        break;
      case Move::Undo: PostCommand(window, CmdUndo); break;
    }
    DrainMessages();
    UpdateWindow(window);
  }
};

TEST_F(EnduranceTest, TenThousandMovesLeakNothingAndEndWhereTheRulesDo) {
  // The counters see a leak of one object.
  int before = GdiObjectCount();
  HBITMAP probe = CreateBitmap(1, 1, 1, 32, nullptr);
  EXPECT_EQ(GdiObjectCount(), before + 1);
  DeleteObject(probe);

  const unsigned seed = 20240611;
  const int warmUp = 2000, total = 10000;
  std::mt19937 random(seed);
  std::vector<Move> moves;
  StartRun(seed);
  int destroyed = 0, gamesEnded = 0;
  int gdiObjects = 0, userObjects = 0;
  size_t privateBytes = 0;
  for (int i = 0; i < total; i++) {
    if (i == warmUp) {
      gdiObjects = GdiObjectCount();
      userObjects = UserObjectCount();
      privateBytes = PrivateBytes();
    }
    int scoreBefore = game.score;
    moves.push_back(ChooseMove(random));
    Play(moves[i]);
    ASSERT_TRUE(GameStateIsConsistent()) << "after move " << i;
    ASSERT_FALSE(GetUpdateRect(window, nullptr, FALSE)) << "move " << i << " left a paint waiting";
    if (moves[i].kind == Move::Click && game.score > scoreBefore) {
      destroyed++;
      int row, column;
      if (!FindBlockCell(&row, &column)) gamesEnded++;
    }
  }
  EXPECT_EQ(GdiObjectCount(), gdiObjects);
  EXPECT_EQ(UserObjectCount(), userObjects);
  long long growth = static_cast<long long>(PrivateBytes()) - static_cast<long long>(privateBytes);
  // The heap of a steady run goes up and down by some hundred kilobytes; a leak of a path
  // buffer per move would add two megabytes.
  EXPECT_LT(growth, 1024 * 1024) << "private bytes grew by " << growth;
  printf("%d moves: %d blocks destroyed, %d games ended; %d GDI and %d USER objects; private bytes %+lld\n",
         total, destroyed, gamesEnded, gdiObjects, userObjects, growth);
  // Some games ended, or the run did not reach the end-of-game path.
  EXPECT_GT(gamesEnded, 0);

  GameState played;
  memcpy(&played, &game, sizeof game);
  int nextDraw = NextRandom(game);
  StartRun(seed);
  Replay(moves);
  EXPECT_EQ(memcmp(&played, &game, sizeof game), 0) << "the window's game differs from the rules' own";
  EXPECT_EQ(NextRandom(game), nextDraw) << "the window's game drew another number of times";
}

}  // namespace
