// The standard rules written plainly, apart from the solver, to check its lines: a click takes the
// whole block (a search from the cell), cells fall, empty columns close up to the left.
#pragma once
#include <string>
#include <vector>

#include "solver/position.h"

// The final score of `moves` on a 15 x 15 grid given as rows of digits, top row first; -1000000
// when a move takes no block.
int PlayStandardRules(std::vector<std::string> rows, const std::vector<Move>& moves, bool& cleared);
// The rows of a position of the test set.
std::vector<std::string> GridRows(const Position& position);
