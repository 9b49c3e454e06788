#include "solver/beam_search.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "solver/children.h"
#include "solver/search_threads.h"

namespace {

using Clock = std::chrono::steady_clock;

// Below this many positions a depth is expanded on one thread: handing out shares costs more.
constexpr size_t ThreadedFrom = 256;
// Parents a thread takes at a time to expand, and positions to make of the chosen children.
constexpr size_t ParentsATake = 16;
constexpr size_t PositionsATake = 256;
// Beams up to this width are too quick to measure the cost of a wider one by.
constexpr int DoublingUpTo = 64;
// How much wider than the last the next beam may be: a bound for a search with no limit.
constexpr double MostGrowth = 1000;
// The share of what its plan has left that the next beam is sized to. A beam costs a little less
// than its width foretells, so when a search follows that it can draw on (the tail's), a beam
// sized past the plan lands about on it; alone, a beam that passes the limit is cut short and
// lost, so it is sized within it.
constexpr double ShareWithReserve = 1.15;
constexpr double ShareAlone = 0.85;

struct Back {
  uint32_t parent;
  Move move;
};

// A game that ended while a depth was expanded; the first of the best is kept.
struct Ending {
  int32_t score = INT32_MIN;
  uint32_t parent = 0;
  Move move{};
};

// The boards a share of a depth has evaluated, by hash, with what their blocks and colours are
// worth (all but the points made): moves played in another order make the same board from
// another parent, and it is summed once. The hash is the one that merges boards into one.
class BoardWorths {
 public:
  struct Known {
    uint64_t hash;  // 0: a free slot
    int64_t worth;  // Ends: no block is left, the game ends there
  };
  static constexpr int64_t Ends = INT64_MIN;

  void Clear(size_t boards) {
    size_t size = 16;
    while (size < 2 * boards) size *= 2;
    slots_.assign(size, Known{0, 0});
    filled_ = 0;
  }
  // The slot of a board, its hash 0 when it is not known yet; null when the table is full.
  Known* Find(uint64_t hash) {
    if (hash == 0) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      if (slots_[slot].hash == hash) return &slots_[slot];
      if (slots_[slot].hash == 0) return 2 * filled_ < slots_.size() ? &slots_[slot] : nullptr;
    }
  }
  // Asks for a board's first slot ahead of Find.
  void Prefetch(uint64_t hash) const { __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]); }
  void Keep(Known* slot, uint64_t hash, int64_t worth) {
    *slot = Known{hash, worth};
    filled_++;
  }

 private:
  std::vector<Known> slots_;
  size_t filled_ = 0;
};

struct Expansion {
  std::vector<Candidate> candidates;
  size_t sorted = 0;  // how many of the best candidates lie first, in order
  Ending ending;
  uint64_t nodes = 0;
  BoardWorths known;
  // The children of a parent and of the next, whose boards are asked for while these are read.
  std::unique_ptr<ChildBatch[]> batches{new ChildBatch[2]};
};

// About how many children a position has, to size the table of boards known.
constexpr size_t ChildrenSized = 12;

// The parents from `from` to `to`; out.known is cleared by the caller, once for all its parents.
void Expand(const std::vector<Position>& beam, size_t from, size_t to, const Weights& weights,
            Expansion& out) {
  const auto makeChildren = [&](size_t p, ChildBatch& batch) {
    MakeChildren(beam[p], batch);
    for (int m = 0; m < batch.count; m++) out.known.Prefetch(batch.hash[m]);
  };
  if (from < to) makeChildren(from, out.batches[from & 1]);
  for (size_t p = from; p < to; p++) {
    if (p + 1 < to) makeChildren(p + 1, out.batches[(p + 1) & 1]);
    const ChildBatch& batch = out.batches[p & 1];
    for (int m = 0; m < batch.count; m++) {
      out.nodes++;
      const Position& child = batch.child[m];
      const Move move = batch.moves[m];
      const uint64_t hash = batch.hash[m];
      const int64_t made = weights.score * child.score;
      BoardWorths::Known* known = out.known.Find(hash);
      if (!known || known->hash == 0) {
        const BlockSums sums = ChildSums(child, batch.blocks, batch.removed[m], batch.colour[m]);
        const int64_t worth = Evaluate(child, sums, weights) - made;
        if (known) out.known.Keep(known, hash, sums.count == 0 ? BoardWorths::Ends : worth);
        if (sums.count == 0) {
          int32_t score = FinalScore(child);
          if (score > out.ending.score) out.ending = {score, static_cast<uint32_t>(p), move};
          continue;
        }
        out.candidates.push_back({made + worth, hash, static_cast<uint32_t>(p), move});
        continue;
      }
      if (known->worth == BoardWorths::Ends) {
        int32_t score = FinalScore(child);
        if (score > out.ending.score) out.ending = {score, static_cast<uint32_t>(p), move};
        continue;
      }
      out.candidates.push_back({made + known->worth, hash, static_cast<uint32_t>(p), move});
    }
  }
}

// Better as a type the sorts can inline.
constexpr auto BetterFirst = [](const Candidate& a, const Candidate& b) { return Better(a, b); };

// One beam search of a given width, stopped early when the budget runs out.
class BeamRun {
 public:
  BeamRun(const SearchBudget& budget, const Weights& weights, const std::atomic<bool>* cancel,
          Clock::time_point deadline, uint64_t nodeLimit, SearchThreads& workers)
      : budget_(budget),
        weights_(weights),
        cancel_(cancel),
        deadline_(deadline),
        nodeLimit_(nodeLimit),
        workers_(workers) {}

  // Improves `best` with what a beam of `width` finds; false when the budget ran out first.
  bool Run(const Position& start, int width, Line& best, uint64_t& nodes) {
    std::vector<Position> beam{start};
    history_.clear();
    for (int depth = 1;; depth++) {
      // The first line is always finished: a hint under load still has a move to give.
      if (!best.moves.empty() && OutOfBudget(nodes)) return false;
      const int threads = ExpandAll(beam, 2 * static_cast<size_t>(width));
      Ending ending;
      for (int t = 0; t < threads; t++) {
        const Expansion& part = parts_[t];
        nodes += part.nodes;
        // The first of the best: no parent is expanded by two threads.
        if (part.ending.score > ending.score ||
            (part.ending.score == ending.score && part.ending.parent < ending.parent))
          ending = part.ending;
      }
      if (ending.score != INT32_MIN) {
        // Past a depth limit a game that ends is a loss: a later end is the lesser one.
        int64_t value = budget_.depth > 0 ? INT64_MIN / 2 + depth : ending.score;
        if (value > best.value) {
          best.value = value;
          best.score = ending.score;
          best.moves = LineTo(ending.parent);
          best.moves.push_back(ending.move);
          best.width = width;
          best.nodes = nodes;
        }
      }
      std::vector<Back> backs = Choose(threads, 2 * static_cast<size_t>(width), static_cast<size_t>(width));
      if (backs.empty()) return true;
      beam = Materialize(beam, backs);
      history_.push_back(std::move(backs));
      if (budget_.depth > 0 && depth == budget_.depth) {
        KeepBestLeaf(beam, width, best, nodes);
        return true;
      }
    }
  }

 private:
  bool OutOfBudget(uint64_t nodes) const {
    if (cancel_ && cancel_->load(std::memory_order_relaxed)) return true;
    if (nodeLimit_ && nodes >= nodeLimit_) return true;
    return budget_.seconds > 0 && Clock::now() >= deadline_;
  }

  int ThreadsFor(size_t positions) const {
    if (positions < ThreadedFrom) return 1;
    return std::max(1, std::min<int>(workers_.Threads(), static_cast<int>(positions / (ThreadedFrom / 4))));
  }

  // Expands the beam on the threads, each taking a few parents at a time, so that one slowed by
  // other work takes fewer; each then sorts about its share of the best `considered` children of
  // the depth. Returns the number of parts_ filled. Their storage is kept from depth to depth: a
  // wide beam's is too large to be given back to the system each time.
  int ExpandAll(const std::vector<Position>& beam, size_t considered) {
    const int threads = ThreadsFor(beam.size());
    if (parts_.size() < static_cast<size_t>(threads)) parts_.resize(threads);
    const size_t share = threads == 1 ? considered : considered / threads + considered / (4 * threads) + 64;
    std::atomic<size_t> next{0};
    workers_.Run(threads, [&](int t) {
      Expansion& part = parts_[t];
      part.candidates.clear();
      part.sorted = 0;
      part.ending = {};
      part.nodes = 0;
      part.known.Clear(beam.size() / threads * ChildrenSized);
      for (size_t from; (from = next.fetch_add(ParentsATake)) < beam.size();)
        Expand(beam, from, std::min(beam.size(), from + ParentsATake), weights_, part);
      SortMore(part, share);
    });
    return threads;
  }

  // Sorts the next `count` best of a part's children after those sorted already, which are
  // better than all the others.
  static void SortMore(Expansion& part, size_t count) {
    std::vector<Candidate>& all = part.candidates;
    const auto from = all.begin() + static_cast<std::ptrdiff_t>(part.sorted);
    const auto to = all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), part.sorted + count));
    if (to < all.end()) std::nth_element(from, to, all.end(), BetterFirst);
    std::sort(from, to, BetterFirst);
    part.sorted = static_cast<size_t>(to - all.begin());
  }

  // The first child of each board among the first `considered` of the depth in the order of
  // Better, up to `width` boards: the threads' lists merged, a list sorted further if it runs out
  // before the others.
  std::vector<Back> Choose(int threads, size_t considered, size_t width) {
    std::vector<Back> chosen;
    BoardsSeen seen(considered);
    std::vector<size_t> at(threads, 0);
    for (size_t taken = 0; taken < considered && chosen.size() < width; taken++) {
      int from = -1;
      for (int t = 0; t < threads; t++) {
        Expansion& part = parts_[t];
        if (at[t] == part.sorted && part.sorted < part.candidates.size()) SortMore(part, considered / threads + 64);
        if (at[t] < part.sorted &&
            (from < 0 || Better(part.candidates[at[t]], parts_[from].candidates[at[from]])))
          from = t;
      }
      if (from < 0) break;
      const Candidate& next = parts_[from].candidates[at[from]++];
      if (seen.First(next.hash)) chosen.push_back({next.parent, next.move});
    }
    return chosen;
  }

  std::vector<Position> Materialize(const std::vector<Position>& beam, const std::vector<Back>& backs) const {
    std::vector<Position> next(backs.size());
    std::atomic<size_t> taken{0};
    workers_.Run(ThreadsFor(backs.size()), [&](int) {
      for (size_t from; (from = taken.fetch_add(PositionsATake)) < backs.size();)
        for (size_t i = from, to = std::min(backs.size(), from + PositionsATake); i < to; i++) {
          next[i] = beam[backs[i].parent];
          PlayMove(next[i], backs[i].move);
        }
    });
    return next;
  }

  // A search to a fixed depth ends on the best position it reached there.
  void KeepBestLeaf(const std::vector<Position>& beam, int width, Line& best, uint64_t nodes) {
    Blocks blocks;
    int64_t bestValue = INT64_MIN;
    size_t bestIndex = 0;
    for (size_t i = 0; i < beam.size(); i++) {
      FindBlocks(beam[i], blocks);
      int64_t value = Evaluate(beam[i], blocks, weights_);
      if (value > bestValue) bestValue = value, bestIndex = i;
    }
    if (bestValue > best.value) {
      best.value = bestValue;
      best.score = beam[bestIndex].score;
      best.moves = LineTo(static_cast<uint32_t>(bestIndex));
      best.width = width;
      best.nodes = nodes;
    }
  }

  // The moves to position `index` of the last depth kept.
  std::vector<Move> LineTo(uint32_t index) const {
    std::vector<Move> moves(history_.size());
    for (size_t d = moves.size(); d-- > 0;) {
      moves[d] = history_[d][index].move;
      index = history_[d][index].parent;
    }
    return moves;
  }

  const SearchBudget& budget_;
  const Weights& weights_;
  const std::atomic<bool>* cancel_;
  Clock::time_point deadline_;
  uint64_t nodeLimit_;
  SearchThreads& workers_;
  std::vector<std::vector<Back>> history_;
  std::vector<Expansion> parts_;  // each thread's children
};

}  // namespace

Line GreedyLine(const Position& start) {
  Line line;
  Position position = start;
  Blocks blocks;
  for (;;) {
    FindBlocks(position, blocks);
    if (blocks.count == 0) break;
    int largest = 0;
    for (int b = 1; b < blocks.count; b++)
      if (blocks.size[b] > blocks.size[largest]) largest = b;
    // A block that no click lights whole is played as the part its first cell lights.
    PlayMove(position, blocks.first[largest]);
    line.moves.push_back(blocks.first[largest]);
    line.nodes++;
  }
  line.score = FinalScore(position);
  line.value = line.score;
  line.width = 1;
  line.searched = line.nodes;
  return line;
}

namespace {

Clock::time_point After(Clock::time_point begin, double seconds) {
  return begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Plans to spend the share `planned` of the budget, and stops only at its whole: what is left
// goes to the search that follows.
Line SearchFromStart(const Position& start, const SearchBudget& budget, double planned, const Weights& weights,
                     const std::atomic<bool>* cancel, SearchThreads& workers) {
  const Clock::time_point begin = Clock::now();
  const Clock::time_point planEnd = After(begin, budget.seconds * planned);
  const uint64_t planNodes = static_cast<uint64_t>(static_cast<double>(budget.nodes) * planned);
  const double share = planned < 1 ? ShareWithReserve : ShareAlone;
  Line best = budget.depth > 0 ? Line{} : GreedyLine(start);
  uint64_t nodes = best.nodes;
  BeamRun run(budget, weights, cancel, After(begin, budget.seconds), budget.nodes, workers);
  // Narrow beams double their width; once one costs a measurable share of the budget, the next
  // is as wide as what the plan has left allows (the cost of a beam grows about as its width).
  // What it has left then goes to one last, narrower beam, which often finds another line.
  int width = 1;
  bool last = false;
  for (;;) {
    uint64_t nodesBefore = nodes;
    Clock::time_point runStart = Clock::now();
    if (!run.Run(start, width, best, nodes) || last || width >= budget.maxWidth) break;
    double spentSeconds = std::chrono::duration<double>(Clock::now() - runStart).count();
    uint64_t spentNodes = nodes - nodesBefore;
    double grow = width < DoublingUpTo ? 2 : MostGrowth;
    if (budget.seconds > 0) {
      double left = std::chrono::duration<double>(planEnd - Clock::now()).count();
      if (spentSeconds > 0) grow = std::min(grow, share * left / spentSeconds);
    }
    if (budget.nodes > 0 && spentNodes > 0)
      grow = std::min(grow, share * static_cast<double>(planNodes - std::min(planNodes, nodes)) /
                                static_cast<double>(spentNodes));
    if (grow < 1.2) {
      if (grow < 0.25 || width < 16) break;
      last = true;
    }
    int next = static_cast<int>(std::min(width * grow, static_cast<double>(budget.maxWidth)));
    width = std::min(budget.maxWidth, std::max(last ? 1 : width + 1, next));
  }
  best.searched = nodes;
  return best;
}

// Where the tail's search starts: after this share of the moves of the first search's line. A
// Normal line is short (about 25 moves), and its tail is searched again after its third move or so
// (Normal deals 1 to 200 at 2,540,000 positions, solver/README.md); a standard one is some 65 moves.
double TailFrom(RuleSet rules) { return rules == RuleSet::Normal ? 0.15 : 0.2; }

// A Normal game's first tail, after the third move or so, is where a line lost by the beam from the
// start is found again, and it pays to give it a little more of the budget than the tails within
// it have (Normal deals 1 to 200 at 3,900,000 positions: 3.2 points more than 40%, solver/README.md).
constexpr double NormalFirstTailShare = 0.45;

// Past a few moves the tree is narrower, so the same positions make a wider beam there: once the
// search from the start has had its share, the best line's tail is searched again from a few
// moves in, by a search that does the same in turn, and the better of the two ends is kept
// (Normal deals 1 to 200: 8 to 21 points more at 12,000,000 positions; the js-games positions:
// 72 to 2,484 more at 10,000,000 to 100,000,000, solver/README.md). Not in Crazy Shift, whose
// games are played hint after hint. `tailShare` is this search's tail's share; the tails within
// it have the budget's.
Line SearchWithTail(const Position& start, const SearchBudget& budget, double tailShare, const Weights& weights,
                    const std::atomic<bool>* cancel, SearchThreads& workers) {
  const bool limited = budget.nodes > 0 || budget.seconds > 0;
  if (start.rules == RuleSet::CrazyShift || budget.depth > 0 || tailShare <= 0 || !limited)
    return SearchFromStart(start, budget, 1, weights, cancel, workers);
  const Clock::time_point begin = Clock::now();
  Line best = SearchFromStart(start, budget, 1 - tailShare, weights, cancel, workers);
  const uint64_t firstNodes = best.searched;
  const double secondsLeft = budget.seconds - std::chrono::duration<double>(Clock::now() - begin).count();
  const size_t kept = static_cast<size_t>(static_cast<double>(best.moves.size()) * TailFrom(start.rules));
  if (kept == 0 || (cancel && cancel->load(std::memory_order_relaxed))) return best;
  if ((budget.nodes > 0 && firstNodes >= budget.nodes) || (budget.seconds > 0 && secondsLeft <= 0)) return best;
  Position from = start;
  for (size_t i = 0; i < kept; i++) PlayMove(from, best.moves[i]);
  SearchBudget tail = budget;
  tail.nodes = budget.nodes > 0 ? budget.nodes - firstNodes : 0;
  tail.seconds = budget.seconds > 0 ? secondsLeft : 0;
  const Line end = SearchWithTail(from, tail, budget.tailShare, weights, cancel, workers);
  best.searched += end.searched;
  if (end.value > best.value) {
    best.moves.resize(kept);
    best.moves.insert(best.moves.end(), end.moves.begin(), end.moves.end());
    best.score = end.score;
    best.value = end.value;
    best.width = end.width;
    best.nodes = firstNodes + end.nodes;
  }
  return best;
}

}  // namespace

Line SearchBestLine(const Position& start, const SearchBudget& budget, const Weights& weights,
                    const std::atomic<bool>* cancel) {
  SearchThreads workers(budget.threads);
  const double firstTail =
      start.rules == RuleSet::Normal && budget.tailShare > 0 ? NormalFirstTailShare : budget.tailShare;
  return SearchWithTail(start, budget, firstTail, weights, cancel, workers);
}
