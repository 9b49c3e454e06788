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

// A server replays many games at once, one a thread: it builds the rules with
// GRIBOUK_GAME_PER_THREAD, so that each thread has a game and a generator of its own.
#ifdef GRIBOUK_GAME_PER_THREAD
#define GAME_STORAGE thread_local
#else
#define GAME_STORAGE
#endif

extern GAME_STORAGE GameState game;

// The number of the deal on the board: the generator's state right before NewBoard drew it.
// Seeding the generator with it and drawing in the same mode deals the same board and next row.
extern GAME_STORAGE uint32_t dealNumber;

void SeedRandom(uint32_t seed);
int NextRandom();
// The generator's state now: the number of the deal the next NewBoard will draw.
uint32_t RandomState();

void NewBoard();
void ClearSelection();
void StartNewGame();
