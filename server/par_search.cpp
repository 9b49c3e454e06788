#include "server/par_search.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "rules/deal_of_the_day.h"
#include "rules/game_record.h"
#include "server/game_check.h"
#include "server/scores_api.h"
#include "solver/beam_search.h"

int DefaultParThreads() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency() / 4)); }

ParSearch::ParSearch(ScoreStore& store, ParSettings settings, Clock clock, Found found,
                     std::chrono::milliseconds checkEvery)
    : store_(store), settings_(settings), clock_(std::move(clock)), found_(std::move(found)), checkEvery_(checkEvery) {
  thread_ = std::thread([this] { Run(); });
}

ParSearch::~ParSearch() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  cancel_ = true;
  stopped_.notify_all();
  thread_.join();
}

void ParSearch::Run() {
  // The search gives way to the threads that answer requests (its own threads inherit this).
  setpriority(PRIO_PROCESS, gettid(), 10);
  std::unique_lock<std::mutex> hold(lock_);
  bool toldFailure = false;
  while (!stopping_) {
    hold.unlock();
    const std::vector<int64_t> days = DaysTaken(clock_());
    unstored_.erase(unstored_.begin(), unstored_.lower_bound(days.back()));
    refused_.erase(refused_.begin(), refused_.lower_bound(days.back()));
    try {
      for (int64_t day : days) Settle(day);
      toldFailure = false;
    } catch (const std::exception& failure) {
      // Told once until it works again; tried again at the next look.
      if (!toldFailure) fprintf(stderr, "gribouk-server: the par waits: %s\n", failure.what());
      toldFailure = true;
    }
    hold.lock();
    stopped_.wait_for(hold, checkEvery_, [this] { return stopping_; });
  }
}

void ParSearch::Settle(int64_t day) {
  if (cancel_ || refused_.count(day)) return;
  auto unstored = unstored_.find(day);
  if (unstored == unstored_.end()) {
    Par kept;
    if (store_.FindPar(day, Normal, kept)) return;
    Par found;
    if (!Search(day, found)) return;
    unstored = unstored_.emplace(day, std::move(found)).first;
  }
  store_.AddPar(unstored->second);
  unstored_.erase(unstored);
  found_(day);
}

bool ParSearch::Search(int64_t day, Par& par) {
  const uint32_t deal = DealOfTheDay(day, Normal);
  SearchBudget budget;
  budget.seconds = settings_.seconds;
  budget.nodes = settings_.nodes;
  budget.threads = settings_.threads;
  budget.maxWidth = settings_.maxWidth;
  const auto begin = std::chrono::steady_clock::now();
  const Line line = SearchBestLine(DealPosition(deal, RuleSet::Normal), budget, DefaultWeights(RuleSet::Normal), &cancel_);
  // A search cut short by a stop is not kept: the next start searches it whole.
  if (cancel_) return false;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

  // The line is kept only if the rules play it to the end, to the score the search gave it,
  // as a player's game is.
  std::vector<uint8_t> actions;
  for (const Move& move : line.moves) actions.push_back(CellAction(move.row, move.column));
  int32_t score = 0;
  Refusal refusal;
  const bool replays = ReplayFinishedGame(deal, Normal, actions, score, refusal);
  if (!replays || score != line.score) {
    if (replays) refusal.error = "it makes " + std::to_string(score);
    fprintf(stderr, "gribouk-server: the par of %s (deal %u) does not replay to its score %d: %s\n",
            DayText(day).c_str(), deal, line.score, refusal.error.c_str());
    refused_.insert(day);
    return false;
  }
  fprintf(stderr, "gribouk-server: the par of %s (deal %u): %d points, %zu moves, in %.1f s\n", DayText(day).c_str(),
          deal, score, actions.size(), seconds);
  par = Par{day, Normal, deal, score, std::move(actions), clock_()};
  return true;
}
