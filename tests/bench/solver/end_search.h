// An exhaustive search of a game's last moves: from a position with few cells left, the best
// finish there is, every order of moves tried, boards met twice looked up.
#pragma once
#include <cstdint>
#include <vector>

#include "solver/beam_search.h"

// `line` from `start` with its moves after the first position of at most `cells` cells left
// replaced by the best finish from there, when that scores more; at most `nodes` positions made.
Line WithBestFinish(const Position& start, const Line& line, int cells, uint64_t nodes);
