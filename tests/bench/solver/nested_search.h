// Nested Monte-Carlo search, measured against the beam on the same deals: each level plays every
// move and judges it by a search of the level below, level 0 being one random game that keeps
// the most numerous colour for the end. The best line seen is always followed.
#pragma once
#include <chrono>
#include <cstdint>

#include "solver/beam_search.h"

// The colour with the most cells on the board, the one a random game keeps for the end.
int MostNumerousColour(const Blocks& blocks);

// Runs searches of `level` one after the other, each with its own seed, until `seconds` pass;
// returns the best line of all.
Line NestedSearchLine(const Position& start, int level, double seconds, uint64_t seed);
