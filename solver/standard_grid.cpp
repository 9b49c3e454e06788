#include "solver/standard_grid.h"

namespace {

constexpr size_t LongestName = 64;

std::string LineNumber(size_t line) { return "line " + std::to_string(line) + ": "; }

bool IsNameChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_' || c == '.'; }

}  // namespace

bool ParseGrids(const std::string& text, std::vector<NamedGrid>& grids, std::string& error) {
  grids.clear();
  if (text.size() > LargestGridFile) {
    error = "file larger than " + std::to_string(LargestGridFile) + " bytes";
    return false;
  }
  std::string name;
  Position position{};
  int rows = 0;
  size_t lineNumber = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    lineNumber++;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') {
      if (rows != 0) {
        error = LineNumber(lineNumber) + "a position has " + std::to_string(rows) + " rows, not 15";
        return false;
      }
      // '# name': the name of the next position, when it is one plain word.
      std::string word = line.size() > 2 && line[1] == ' ' ? line.substr(2) : "";
      bool plain = !word.empty() && word.size() <= LongestName;
      for (char c : word) plain = plain && IsNameChar(c);
      if (plain) name = word;
      continue;
    }
    if (line.size() != StandardSide) {
      error = LineNumber(lineNumber) + "a row has " + std::to_string(line.size()) + " characters, not 15";
      return false;
    }
    for (int c = 0; c < StandardSide; c++) {
      if (line[c] < '1' || line[c] > '5') {
        error = LineNumber(lineNumber) + "a cell is not a colour from 1 to 5";
        return false;
      }
      position.cell[rows][c] = static_cast<uint8_t>(line[c] - '0');
    }
    if (++rows < StandardSide) continue;
    if (grids.size() == MostGrids) {
      error = "more than " + std::to_string(MostGrids) + " positions";
      return false;
    }
    position.side = StandardSide;
    position.rules = RuleSet::Standard;
    grids.push_back({name.empty() ? "position" + std::to_string(grids.size() + 1) : name, position});
    name.clear();
    position = Position{};
    rows = 0;
  }
  if (rows != 0) {
    error = "the last position has " + std::to_string(rows) + " rows, not 15";
    return false;
  }
  if (grids.empty()) {
    error = "no position";
    return false;
  }
  return true;
}
