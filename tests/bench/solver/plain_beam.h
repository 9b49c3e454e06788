// The plain beam the solver is measured against: one beam of a fixed width from the start and no
// budget, each depth keeping the best positions by points made + n(n - 1) for each block on the
// board + k(k - 1) / 16 for each colour of k cells, one position for each board and generator
// state. One thread.
#pragma once
#include "solver/beam_search.h"

Line PlainBeamLine(const Position& start, int width);
