// Any bytes as a test-set file of the standard rules: reading never misbehaves, and every position
// read holds only colours 1 to 5 and plays a move of the solver's to a board no worse formed.
#include <string>
#include <vector>

#include "solver/position.h"
#include "solver/standard_grid.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<NamedGrid> grids;
  std::string error;
  const bool read = ParseGrids(std::string(reinterpret_cast<const char*>(data), size), grids, error);
  if (read != error.empty()) Fail("a result and its error disagree");
  if (read && grids.empty()) Fail("a file read with no position");
  for (const NamedGrid& grid : grids) {
    if (grid.position.side != StandardSide || grid.position.rules != RuleSet::Standard) Fail("a position of another form");
    for (int r = 0; r < StandardSide; r++)
      for (int c = 0; c < StandardSide; c++)
        if (grid.position.cell[r][c] < 1 || grid.position.cell[r][c] > 5) Fail("a cell that is no colour");
    Blocks blocks;
    FindBlocks(grid.position, blocks);
    Move moves[MaxCells];
    bool lightsWhole[MaxCells];
    int count = ListMoves(grid.position, blocks, moves, lightsWhole);
    if (count > 0) {
      Position next = grid.position;
      if (!PlayMove(next, moves[0]) || CellsLeft(next) >= CellsLeft(grid.position)) Fail("a listed move that takes nothing");
    }
  }
  return 0;
}
