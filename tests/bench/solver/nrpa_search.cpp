#include "nrpa_search.h"

#include <chrono>
#include <cmath>
#include <vector>

#include "nested_search.h"
#include "random_games.h"

namespace {

constexpr int Codes = 8 * MaxCells;

struct Policy {
  double weight[Codes] = {};
};

struct Rollouts {
  const NrpaSettings& settings;
  RolloutBudget budget;
};

int MoveCode(const Position& position, Move move) {
  return position.cell[move.row][move.column] * MaxCells + move.row * MaxSide + move.column;
}

// The moves a random game may draw at one position, and their odds under the policy.
struct Choice {
  int count = 0;
  Move move[MaxCells];
  double odds[MaxCells];
  double sum = 0;
};

// All the blocks, or, when a colour is kept, those of the other colours while any is left.
void ListChoices(const Position& position, const Blocks& blocks, int kept, const Policy& policy, Choice& choice) {
  choice.count = 0;
  for (int pass = 0; pass < 2 && choice.count == 0; pass++)
    for (int b = 0; b < blocks.count; b++) {
      const Move move = blocks.first[b];
      if (pass == 0 && position.cell[move.row][move.column] == kept) continue;
      choice.move[choice.count++] = move;
    }
  choice.sum = 0;
  for (int c = 0; c < choice.count; c++) {
    choice.odds[c] = std::exp(policy.weight[MoveCode(position, choice.move[c])]);
    choice.sum += choice.odds[c];
  }
}

Scored Playout(Position position, const Policy& policy, Rollouts& rollouts) {
  Scored played;
  Blocks blocks;
  FindBlocks(position, blocks);
  const int kept = rollouts.settings.keepColour ? MostNumerousColour(blocks) : 0;
  Choice choice;
  while (blocks.count > 0) {
    ListChoices(position, blocks, kept, policy, choice);
    double draw = rollouts.budget.Uniform() * choice.sum;
    int pick = 0;
    while (pick < choice.count - 1 && (draw -= choice.odds[pick]) > 0) pick++;
    const Move move = choice.move[pick];
    PlayMove(position, move);
    played.moves.push_back(move);
    FindBlocks(position, blocks);
  }
  played.score = FinalScore(position);
  return played;
}

// Moves the policy towards `line`: at each of its positions the move played gains alpha, and
// every move the game could have drawn loses alpha times the chance it had.
void Adapt(Policy& policy, const Position& start, const std::vector<Move>& line, Rollouts& rollouts) {
  const Policy before = policy;
  Position position = start;
  Blocks blocks;
  FindBlocks(position, blocks);
  const int kept = rollouts.settings.keepColour ? MostNumerousColour(blocks) : 0;
  const double alpha = rollouts.settings.alpha;
  Choice choice;
  for (const Move& move : line) {
    ListChoices(position, blocks, kept, before, choice);
    policy.weight[MoveCode(position, move)] += alpha;
    for (int c = 0; c < choice.count; c++)
      policy.weight[MoveCode(position, choice.move[c])] -= alpha * choice.odds[c] / choice.sum;
    PlayMove(position, move);
    FindBlocks(position, blocks);
  }
}

Scored Nrpa(const Position& start, int level, Policy policy, Rollouts& rollouts) {
  if (level == 0) {
    Scored played = Playout(start, policy, rollouts);
    rollouts.budget.OutOfTime();
    return played;
  }
  Scored best;
  for (int i = 0; i < rollouts.settings.iterations && !rollouts.budget.late; i++) {
    Scored found = Nrpa(start, level - 1, policy, rollouts);
    if (found.score >= best.score) best = std::move(found);
    Adapt(policy, start, best.moves, rollouts);
  }
  return best;
}

}  // namespace

Line NrpaSearchLine(const Position& start, const NrpaSettings& settings, double seconds, uint64_t seed) {
  Rollouts rollouts{settings, RolloutBudget(seconds, seed, 16)};  // the clock read every 16 games
  return BestOfSearches(start, rollouts.budget, settings.level,
                        [&] { return Nrpa(start, settings.level, Policy{}, rollouts); });
}
