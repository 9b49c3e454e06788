#include "tests/solver/standard_reference.h"

#include <utility>

constexpr int Side = 15;
constexpr int NoBlockTaken = -1000000;

static int TakeBlock(std::vector<std::string>& rows, int row, int column) {
  const char colour = rows[row][column];
  if (colour == '0') return 0;
  std::vector<std::pair<int, int>> todo{{row, column}};
  std::vector<std::pair<int, int>> block;
  std::vector<std::vector<bool>> seen(Side, std::vector<bool>(Side, false));
  seen[row][column] = true;
  while (!todo.empty()) {
    auto [r, c] = todo.back();
    todo.pop_back();
    block.push_back({r, c});
    const std::pair<int, int> next[] = {{r + 1, c}, {r - 1, c}, {r, c + 1}, {r, c - 1}};
    for (auto [nr, nc] : next)
      if (nr >= 0 && nr < Side && nc >= 0 && nc < Side && !seen[nr][nc] && rows[nr][nc] == colour) {
        seen[nr][nc] = true;
        todo.push_back({nr, nc});
      }
  }
  if (block.size() < 2) return 0;
  for (auto [r, c] : block) rows[r][c] = '0';
  return static_cast<int>(block.size());
}

static void Settle(std::vector<std::string>& rows) {
  std::vector<std::string> columns;
  for (int c = 0; c < Side; c++) {
    std::string kept;
    for (int r = 0; r < Side; r++)
      if (rows[r][c] != '0') kept += rows[r][c];
    if (!kept.empty()) columns.push_back(std::string(Side - kept.size(), '0') + kept);
  }
  while (columns.size() < Side) columns.push_back(std::string(Side, '0'));
  for (int c = 0; c < Side; c++)
    for (int r = 0; r < Side; r++) rows[r][c] = columns[c][r];
}

int PlayStandardRules(std::vector<std::string> rows, const std::vector<Move>& moves, bool& cleared) {
  int score = 0;
  for (const Move& move : moves) {
    int taken = TakeBlock(rows, move.row, move.column);
    if (taken == 0) return NoBlockTaken;
    score += (taken - 2) * (taken - 2);
    Settle(rows);
  }
  int left = 0;
  for (const std::string& row : rows)
    for (char cell : row) left += cell != '0';
  cleared = left == 0;
  return cleared ? score + 1000 : score - (left - 2) * (left - 2);
}

std::vector<std::string> GridRows(const Position& position) {
  std::vector<std::string> rows(Side, std::string(Side, '0'));
  for (int r = 0; r < Side; r++)
    for (int c = 0; c < Side; c++) rows[r][c] = static_cast<char>('0' + position.cell[r][c]);
  return rows;
}
