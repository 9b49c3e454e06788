// A game: its board, what is drawn of it, the undo copy, the score, the mode, its generator and
// its deal. Every rule works on the game it is given; each front end keeps its own.
#pragma once
#include <cstdint>

enum GameMode : uint8_t { Normal = 0, CrazyShift = 1 };

constexpr int BoardSize = 12;

// Row 0 at the top, column 0 at the left. 0 empty, 1 to 4 a colour,
// 10 to 40 (in shownBoard only) a highlighted cell of that colour.
typedef int32_t Board[BoardSize][BoardSize];

struct Settings;

// GameState{} is a game as at program start: nothing dealt, Normal, pop sound 1 next.
struct GameState {
  Board board;
  Board shownBoard;
  Board selectionMask;
  Board undoBoard;
  int32_t nextRow[BoardSize];
  int32_t score;
  int32_t undoScore;
  int32_t selectionValue;
  GameMode mode = Normal;
  int32_t lastRow;
  int32_t lastColumn;
  int32_t popSoundIndex = 1;
  // The generator every deal and feed of this game draws from.
  uint32_t randomState;
  // The number of the deal on the board: the generator's state right before NewBoard drew it.
  // Seeding the generator with it and drawing in the same mode deals the same board and next row.
  uint32_t dealNumber;
};

void SeedRandom(GameState& game, uint32_t seed);
int NextRandom(GameState& game);

void NewBoard(GameState& game);
void ClearSelection(GameState& game);
// A new game in the mode the settings give for the next one.
void StartNewGame(GameState& game, const Settings& settings);
