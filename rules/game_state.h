// The game in progress, the random generator and the deal.
#pragma once
#include <cstdint>

enum GameMode : uint8_t { Normal = 0, CrazyShift = 1 };

constexpr int BoardSize = 12;

// Row 0 at the top, column 0 at the left. 0 empty, 1 to 4 a colour,
// 10 to 40 (in shownBoard only) a highlighted cell of that colour.
typedef int32_t Board[BoardSize][BoardSize];

struct GameState {
  Board board;
  Board shownBoard;
  Board selectionMask;
  Board undoBoard;
  int32_t nextRow[BoardSize];
  int32_t score;
  int32_t undoScore;
  int32_t selectionValue;
  GameMode mode;
  int32_t lastRow;
  int32_t lastColumn;
  int32_t popSoundIndex;
};

extern GameState game;

void SeedRandom(uint32_t seed);
int NextRandom();

void NewBoard();
void ClearSelection();
void StartNewGame();
