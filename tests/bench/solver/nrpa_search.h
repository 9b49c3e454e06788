// Nested rollout policy adaptation, measured against the beam on the same deals: a policy gives
// each move code (the block's colour and its first cell) a weight; random games draw moves in
// proportion to exp(weight); each level runs the level below `iterations` times and after each
// moves the policy towards the best line it has seen.
#pragma once
#include <cstdint>

#include "solver/beam_search.h"

struct NrpaSettings {
  int level = 2;
  int iterations = 100;
  double alpha = 1.0;       // how far one adaptation moves the policy
  bool keepColour = false;  // random games keep the most numerous colour for the end
};

// Runs searches of `settings.level`, each from an untaught policy with its own seed, until
// `seconds` pass; returns the best line of all (never below the greedy one).
Line NrpaSearchLine(const Position& start, const NrpaSettings& settings, double seconds, uint64_t seed);
