// A game played to its end by the rules, a random block at a time: finished games for the
// tests, the benchmarks and the demonstration.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rules/game_state.h"

// The record of a game of that deal, played from its start on game; it ends when no pair is
// left, or after maxActions actions.
std::vector<uint8_t> PlayRandomGame(GameState& game, uint32_t deal, GameMode mode, uint32_t seed, size_t maxActions);
