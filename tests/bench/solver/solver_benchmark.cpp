// Runs the solver on deals FIRST to LAST, JOBS of them side by side, each on THREADS threads:
//   solver_benchmark normal FIRST LAST SECONDS JOBS [THREADS] [NODES] [WIDTH]
//   solver_benchmark greedy FIRST LAST
//   solver_benchmark jsgames FIRST LAST SECONDS JOBS [THREADS] [NODES]   (positions of the js-games set,
//                                                                      in the standard rules)
//   solver_benchmark plain FIRST LAST WIDTH JOBS   (the plain beam the solver is measured against)
//   solver_benchmark fou FIRST LAST MOVE_SECONDS JOBS MOVES
//   solver_benchmark nested FIRST LAST SECONDS JOBS LEVEL   (nested Monte-Carlo search)
//   solver_benchmark nrpa FIRST LAST SECONDS JOBS LEVEL [ITERATIONS]   (nested rollout policy adaptation)
// NRPA="alpha,keep" tries another adaptation step, or random games that keep the most numerous
// colour for the end (keep 1).
// W="blocks=26,lone=-300" tries other weights than the solver's, each named (the standard ones
// for jsgames), TAIL=0.3 another share of the budget for the tail's search, and END=25 the best
// line's last moves from 25 cells left searched exhaustively (end_search.h).
// One line per deal (deal, score, greedy score, seconds, width, positions made to find the line,
// positions made in all), then the means.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <mutex>
#include <thread>
#include <vector>

#include "solver/beam_search.h"
#include "solver/hint.h"
#include "solver/standard_grid.h"
#include "end_search.h"
#include "nested_search.h"
#include "nrpa_search.h"
#include "plain_beam.h"

namespace {

// "name=value,..." over the solver's weights; false for a name it does not have.
bool ReadWeights(const char* text, Weights& weights) {
  const struct {
    const char* name;
    int64_t Weights::*field;
  } fields[] = {{"score", &Weights::score}, {"blocks", &Weights::blocks}, {"colours", &Weights::colours},
                {"clearable", &Weights::clearable}, {"lone", &Weights::lone},
                {"lesserColours", &Weights::lesserColours}};
  for (const char* at = text; *at;) {
    const char* equals = strchr(at, '=');
    if (!equals) return false;
    bool known = false;
    for (const auto& field : fields)
      if (strlen(field.name) == static_cast<size_t>(equals - at) && strncmp(at, field.name, equals - at) == 0) {
        weights.*field.field = strtoll(equals + 1, nullptr, 10);
        known = true;
      }
    if (!known) return false;
    const char* comma = strchr(equals, ',');
    at = comma ? comma + 1 : equals + strlen(equals);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: solver_benchmark normal|greedy|fou|nested|nrpa FIRST LAST [SECONDS JOBS ...]\n");
    return 2;
  }
  const std::string what = argv[1];
  const uint32_t first = static_cast<uint32_t>(atol(argv[2])), last = static_cast<uint32_t>(atol(argv[3]));
  const double seconds = argc > 4 ? atof(argv[4]) : 0;
  const int jobs = argc > 5 ? atoi(argv[5]) : 1;
  const long extra = argc > 6 ? atol(argv[6]) : 1;
  const uint64_t nodes = argc > 7 ? strtoull(argv[7], nullptr, 10) : 0;
  const int width = what == "plain" ? static_cast<int>(seconds) : argc > 8 ? atoi(argv[8]) : 1 << 20;
  const bool jsgames = what == "jsgames";
  Weights weights = DefaultWeights(jsgames ? RuleSet::Standard : RuleSet::Normal);
  if (const char* w = getenv("W"); w && !ReadWeights(w, weights)) {
    fprintf(stderr, "W: unknown weight in %s\n", w);
    return 2;
  }
  // Deals are made on the core's one game record: one at a time.
  std::vector<Position> deals;
  if (jsgames) {
    std::ifstream file(JSGAMES_FILE);
    std::stringstream text;
    text << file.rdbuf();
    std::vector<NamedGrid> grids;
    std::string error;
    if (!ParseGrids(text.str(), grids, error) || last > grids.size() || first < 1) {
      fprintf(stderr, "%s: %s, or no positions %u to %u\n", JSGAMES_FILE, error.c_str(), first, last);
      return 2;
    }
    for (uint32_t position = first; position <= last; position++) deals.push_back(grids[position - 1].position);
  } else {
    for (uint32_t deal = first; deal <= last; deal++)
      deals.push_back(DealPosition(deal, what == "fou" ? RuleSet::CrazyShift : RuleSet::Normal));
  }
  std::atomic<size_t> next{0};
  std::mutex printing;
  double total = 0, totalGreedy = 0, totalSearched = 0;
  int alive = 0;
  auto work = [&] {
    for (size_t i; (i = next++) < deals.size();) {
      auto begin = std::chrono::steady_clock::now();
      Line greedy = GreedyLine(deals[i]);
      Line line = greedy;
      long moves = 0;
      bool over = false;
      if (what == "normal" || jsgames) {
        SearchBudget budget;
        if (const char* tail = getenv("TAIL")) budget.tailShare = atof(tail);
        budget.seconds = seconds;
        budget.threads = static_cast<int>(extra);
        budget.nodes = nodes;
        budget.maxWidth = width;
        line = SearchBestLine(deals[i], budget, weights);
        if (const char* end = getenv("END")) {
          const int32_t before = line.score;
          line = WithBestFinish(deals[i], line, atoi(end), 20000000);
          if (line.score != before) fprintf(stderr, "end search: %d to %d\n", before, line.score);
        }
      } else if (what == "plain") {
        line = PlainBeamLine(deals[i], width);
      } else if (what == "nested") {
        line = NestedSearchLine(deals[i], static_cast<int>(extra), seconds, first + i);
      } else if (what == "nrpa") {
        NrpaSettings settings;
        settings.level = static_cast<int>(extra);
        if (nodes > 0) settings.iterations = static_cast<int>(nodes);
        int keep = 0;
        if (const char* n = getenv("NRPA")) sscanf(n, "%lf,%d", &settings.alpha, &keep);
        settings.keepColour = keep != 0;
        line = NrpaSearchLine(deals[i], settings, seconds, first + i);
      } else if (what == "fou") {
        SearchBudget perMove;
        perMove.seconds = seconds;
        HintedGame played = PlayHints(deals[i], perMove, static_cast<int>(extra), 0);
        line.score = played.end.score;
        moves = static_cast<long>(played.moves.size());
        over = played.over;
        line.searched = played.searched;
      }
      double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      std::lock_guard<std::mutex> lock(printing);
      total += line.score;
      totalGreedy += greedy.score;
      totalSearched += static_cast<double>(line.searched);
      alive += !over;
      if (what == "fou")
        printf("deal %u score %d moves %ld %s seconds %.1f\n", first + static_cast<uint32_t>(i), line.score,
               moves, over ? "ended" : "alive", spent);
      else if (jsgames) {
        Position end = deals[i];
        for (const Move& move : line.moves) PlayMove(end, move);
        printf("position %u score %d %s greedy %d seconds %.2f width %d nodes %llu searched %llu\n",
               first + static_cast<uint32_t>(i), line.score, CellsLeft(end) == 0 ? "cleared" : "left",
               greedy.score, spent, line.width, static_cast<unsigned long long>(line.nodes),
               static_cast<unsigned long long>(line.searched));
      } else
        printf("deal %u score %d greedy %d seconds %.2f width %d nodes %llu searched %llu\n",
               first + static_cast<uint32_t>(i), line.score, greedy.score, spent, line.width,
               static_cast<unsigned long long>(line.nodes), static_cast<unsigned long long>(line.searched));
      fflush(stdout);
    }
  };
  std::vector<std::thread> workers;
  for (int j = 0; j < jobs; j++) workers.emplace_back(work);
  for (std::thread& worker : workers) worker.join();
  if (jsgames) printf("total %.0f ", total);
  printf("mean %.1f greedy mean %.1f deals %zu alive %d searched mean %.0f\n", total / deals.size(),
         totalGreedy / deals.size(), deals.size(), alive, totalSearched / deals.size());
}
