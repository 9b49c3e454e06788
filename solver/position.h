// A position of the search: a board, the waiting row and the generator state, copied by value
// and played without touching the game in progress. It plays Gribouk's two modes exactly as
// rules/ does (a test replays random games through both) and the standard rules that
// solvers of the genre are compared on.
#pragma once
#include <cstdint>

enum class RuleSet : uint8_t {
  Normal,      // Gribouk: cells fall, n(n-1) for n cells
  CrazyShift,  // Gribouk: they also slide right and the waiting row comes in at the left
  Standard,    // 15 x 15, (n-2)^2, columns close up to the left, +1000 for a cleared board
};

constexpr int MaxSide = 15;
constexpr int MaxCells = MaxSide * MaxSide;
constexpr int WaitingCells = 12;

struct Position {
  uint8_t cell[MaxSide][MaxSide];  // row 0 at the top; 0 empty, else a colour
  uint8_t nextRow[WaitingCells];
  uint32_t randomState;  // the generator right after the waiting row was drawn
  int32_t score;
  uint8_t side;
  RuleSet rules;
};

// A move is the cell clicked, twice: the first click lights the block, the second destroys it.
struct Move {
  uint8_t row, column;
};

// The cells one click lights, one bit per column in each row.
struct Selection {
  uint16_t rows[MaxSide];
  int count;
};

constexpr uint8_t NoBlock = 255;

// How far the union-find over a board's runs has gone, from the bottom row up.
struct RunCounts {
  int count = 0;        // runs numbered
  int cells = 0;        // cells in them
  int unions = 0;       // runs joined to a block
  int64_t crossed = 0;  // 2ab for each union of blocks of a and b cells: the squares of the
                        // sizes add up to cells + crossed
};

// A board's union-find as it stood after each row, from the bottom: a move changes no row below
// the lowest cell it takes, so a child takes its parent's rows from the second row under it on.
struct RowsBelow {
  RunCounts counts[MaxSide];  // after rows k and below
  uint8_t root[MaxSide][MaxCells], size[MaxSide][MaxCells];
  uint8_t runAt[MaxSide][2 * MaxSide + 2];  // each run's number, by column
};

// The connected blocks of a board, found once for move listing and evaluation.
struct Blocks {
  uint8_t label[MaxSide][MaxSide];  // the block of each cell, NoBlock for an empty or lone one
  int count;                // blocks of two cells or more
  uint8_t size[MaxCells];   // their sizes
  Move first[MaxCells];     // their first cell, row by row
  uint8_t firstColumn[MaxCells], lastColumn[MaxCells];  // the columns they span
  uint16_t cells[MaxCells][MaxSide];  // their cells, one bit a column in each row
  int colourCount[8];       // cells of each colour
  int64_t points;           // what the blocks would score, one by one
  int inBlocks;             // cells in the blocks; the others touch none of their colour
  RowsBelow below;          // for the children's sums
};

// What the evaluation needs of a board's blocks, without the blocks themselves.
struct BlockSums {
  int count;          // blocks of two cells or more
  int64_t points;     // what they would score, one by one
  int colourCount[8];  // cells of each colour, 1 to 7 (none counted as 0)
  int inBlocks;        // cells in the blocks
};

struct GameState;
// A game of Gribouk as a position: its board, waiting row and generator (its points start at 0).
Position GamePosition(const GameState& game, RuleSet rules);

// The deal of Gribouk for a seed, as SeedRandom(seed) then NewBoard() in the given mode make it,
// dealt on a game of its own.
Position DealPosition(uint32_t seed, RuleSet rules);

// What the click on (row, column) lights: nothing (count 0) on an empty cell or a lone one.
Selection LightBlock(const Position& position, Move click);
// Destroys a lit block and lets the board settle (both modes feed and draw as the rules do).
void DestroySelection(Position& position, const Selection& selection);
// Both clicks at once; false when the click lights nothing.
bool PlayMove(Position& position, Move click);

void FindBlocks(const Position& position, Blocks& blocks);
// The same sums as those of FindBlocks, without the blocks.
BlockSums SumBlocks(const Position& position);
// The same, the cells of each colour given: a Normal or standard move takes cells of one colour
// off and brings none, so a child's counts follow from its parent's.
BlockSums SumBlocks(const Position& position, const int colourCount[8]);
// The same for a Normal or standard child of the position whose blocks are `parent`, made by
// taking `taken`: the rows its fall left alone are summed as its parent's.
BlockSums SumBlocks(const Position& child, const int colourCount[8], const Blocks& parent, const Selection& taken);
BlockSums SumsOf(const Blocks& blocks);
// The cells of one of the blocks found.
Selection BlockCells(const Blocks& blocks, int block);
// The clicks worth playing: one for each block, more for a block that no single click lights
// whole; lightsWhole tells which of them light their whole block. Returns how many were
// written (at most MaxCells).
int ListMoves(const Position& position, const Blocks& blocks, Move moves[], bool lightsWhole[]);

int CellsLeft(const Position& position);
// The score of a game that ends here: the standard rules add the bonus or take the penalty.
int32_t FinalScore(const Position& position);
uint64_t PositionHash(const Position& position);
