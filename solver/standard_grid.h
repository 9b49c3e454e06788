// The positions of a test-set file of the standard rules: for each, an optional line
// '# name', then 15 rows of 15 digits from 1 to 5, top row first. Other lines starting with
// '#' and blank lines are skipped.
#pragma once
#include <string>
#include <vector>

#include "solver/position.h"

constexpr int StandardSide = 15;
constexpr size_t LargestGridFile = 1 << 20;
constexpr size_t MostGrids = 1000;

struct NamedGrid {
  std::string name;
  Position position;
};

// False, with the reason in `error`, for anything but whole positions of that form.
bool ParseGrids(const std::string& text, std::vector<NamedGrid>& grids, std::string& error);
