// The cost of the game rules: a selection click, a destruction with its settling,
// and whole games, in both modes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "rules/board_click.h"
#include "rules/settings.h"

namespace {

// The rules hand sounds and game ends to their front end; here nothing acts on them.
GameState game;
Settings settings;

struct Cell {
  int row;
  int column;
};

// The middle of a cell, in client pixels.
void Click(Cell cell) { ClickBoardAt(game, settings, 5 + 20 * cell.column + 10, 55 + 20 * cell.row + 10); }

void DealFreshGame(uint32_t seed, GameMode mode) {
  settings.pendingMode = mode;
  SeedRandom(game, seed);
  StartNewGame(game, settings);
}

// The player's choice: the cell whose click highlights the most, found through the rules
// themselves so that it is the block they would destroy. Row 0 column 0 when none is left.
Cell LargestBlock() {
  Cell best = {-1, -1};
  int bestValue = 0;
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++) {
      if (game.board[r][c] == 0) continue;
      ClearSelection(game);
      Click({r, c});
      if (game.selectionValue > bestValue) {
        bestValue = game.selectionValue;
        best = {r, c};
      }
    }
  ClearSelection(game);
  return best;
}

constexpr int RecordedGames = 32;
constexpr int MoveLimit = 10000;  // a game that never ends would stop here

// One game per seed, played by always taking the largest block: the clicks are recorded once
// and replayed while timed, so that choosing them costs nothing there.
struct RecordedGame {
  uint32_t seed;
  std::vector<Cell> moves;
  int32_t finalScore;
};

std::vector<RecordedGame> RecordGames(GameMode mode) {
  std::vector<RecordedGame> games;
  for (uint32_t seed = 1; seed <= RecordedGames; seed++) {
    RecordedGame recorded = {seed, {}, 0};
    DealFreshGame(seed, mode);
    for (int move = 0; move < MoveLimit; move++) {
      // The choice itself draws nothing; only the destruction does.
      Cell cell = LargestBlock();
      if (cell.row < 0) break;
      recorded.moves.push_back(cell);
      Click(cell);
      Click(cell);
    }
    recorded.finalScore = game.score;
    games.push_back(recorded);
  }
  return games;
}

// Two cells of different colours, each in a block: clicking them in turn highlights one
// block after the other and never destroys, so the board stays as dealt.
bool FindTwoBlocks(Cell& first, Cell& second) {
  first = {-1, -1};
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c + 1 < BoardSize; c++) {
      if (game.board[r][c] != game.board[r][c + 1]) continue;
      if (first.row < 0) {
        first = {r, c};
      } else if (game.board[r][c] != game.board[first.row][first.column]) {
        second = {r, c};
        return true;
      }
    }
  return false;
}

void SelectionClick(benchmark::State& state) {
  DealFreshGame(1, Normal);
  Cell first, second;
  if (!FindTwoBlocks(first, second)) {
    state.SkipWithError("the deal has no two blocks of different colours");
    return;
  }
  bool odd = false;
  for (auto _ : state) {
    Click(odd ? first : second);
    odd = !odd;
    benchmark::DoNotOptimize(game.selectionValue);
  }
  if (game.selectionValue == 0) state.SkipWithError("the click highlighted nothing");
}
BENCHMARK(SelectionClick);

// A destruction of the largest block of a fresh deal, over several deals. Each round first
// puts back the game as it stood with the block highlighted: that copy is timed too, and
// RestoreGame below times it alone.
struct ArmedGame {
  GameState state;
  uint32_t seed;
  Cell cell;
};

std::vector<ArmedGame> ArmGames(GameMode mode) {
  std::vector<ArmedGame> armed;
  for (uint32_t seed = 1; seed <= RecordedGames; seed++) {
    DealFreshGame(seed, mode);
    Cell cell = LargestBlock();
    Click(cell);
    armed.push_back({game, seed, cell});
  }
  return armed;
}

void DestroyWithSettling(benchmark::State& state) {
  const GameMode mode = static_cast<GameMode>(state.range(0));
  const std::vector<ArmedGame> armed = ArmGames(mode);
  size_t next = 0;
  for (auto _ : state) {
    const ArmedGame& round = armed[next];
    next = (next + 1) % armed.size();
    game = round.state;
    SeedRandom(game, round.seed);
    Click(round.cell);
    benchmark::DoNotOptimize(game.score);
  }
  state.SetLabel(mode == CrazyShift ? "CrazyShift" : "Normal");
}
BENCHMARK(DestroyWithSettling)->Arg(Normal)->Arg(CrazyShift);

void RestoreGame(benchmark::State& state) {
  const std::vector<ArmedGame> armed = ArmGames(Normal);
  size_t next = 0;
  for (auto _ : state) {
    game = armed[next].state;
    next = (next + 1) % armed.size();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(RestoreGame);

// A whole game from the deal to its end, two clicks a move.
void WholeGame(benchmark::State& state) {
  const GameMode mode = static_cast<GameMode>(state.range(0));
  const std::vector<RecordedGame> games = RecordGames(mode);
  size_t next = 0;
  int64_t moves = 0;
  for (auto _ : state) {
    const RecordedGame& recorded = games[next];
    next = (next + 1) % games.size();
    DealFreshGame(recorded.seed, mode);
    for (Cell cell : recorded.moves) {
      Click(cell);
      Click(cell);
    }
    moves += static_cast<int64_t>(recorded.moves.size());
    if (game.score != recorded.finalScore) {
      state.SkipWithError("the replay ended with another score than the game recorded");
      break;
    }
  }
  state.counters["moves"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kAvgIterations);
  state.SetLabel(mode == CrazyShift ? "CrazyShift" : "Normal");
}
BENCHMARK(WholeGame)->Arg(Normal)->Arg(CrazyShift)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
