#include "server/random_play.h"

#include <algorithm>
#include <random>

#include "rules/game_record.h"
#include "rules/settling.h"

// Plays one action: the first cell, in a random order, that destroys a block.
static bool PlayRandomBlock(GameState& game, std::mt19937& pick, std::vector<uint8_t>& record) {
  uint8_t cells[CellCount];
  for (int i = 0; i < CellCount; i++) cells[i] = static_cast<uint8_t>(i);
  std::shuffle(cells, cells + CellCount, pick);
  for (uint8_t cell : cells)
    if (PlayAction(game, cell)) {
      record.push_back(cell);
      return true;
    }
  return false;
}

std::vector<uint8_t> PlayRandomGame(GameState& game, uint32_t deal, GameMode mode, uint32_t seed, size_t maxActions) {
  std::mt19937 pick(seed);
  StartDeal(game, deal, mode);
  std::vector<uint8_t> record;
  while (CountPairs(game) > 0 && record.size() < maxActions && PlayRandomBlock(game, pick, record)) {
  }
  return record;
}
