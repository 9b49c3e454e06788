#include "solver/position.h"

#include <algorithm>
#include <cstring>

#include "rules/game_state.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The passes of a Gribouk click; a standard click lights the whole block.
constexpr int MarkingPasses = 25;
constexpr int UnlimitedPasses = MaxCells;
// A block of at most this many cells lies within the passes' reach from any of its cells.
constexpr int AlwaysLitWhole = MarkingPasses + 1;

// The game's generator, step for step, so that a position carries its own.
static int NextDraw(uint32_t& state) {
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFF);
}

Position GamePosition(const GameState& game, RuleSet rules) {
  Position position{};
  position.side = BoardSize;
  position.rules = rules;
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++) position.cell[r][c] = static_cast<uint8_t>(game.board[r][c]);
  for (int i = 0; i < WaitingCells; i++) position.nextRow[i] = static_cast<uint8_t>(game.nextRow[i]);
  position.randomState = game.randomState;
  return position;
}

Position DealPosition(uint32_t seed, RuleSet rules) {
  GameState game;
  game.mode = rules == RuleSet::CrazyShift ? CrazyShift : Normal;
  SeedRandom(game, seed);
  NewBoard(game);
  return GamePosition(game, rules);
}

// The first row holding a cell: after a fall, every row above it is empty.
static int TopRow(const Position& position) {
  const uint8_t* cells = &position.cell[0][0];
  const int end = position.side * MaxSide;
  int i = 0;
#if defined(__SSE2__)
  // Sixteen cells at a time; what lies past the board is not taken for a cell.
  for (; i < end; i += 16) {
    const uint32_t filled =
        ~static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + i)), _mm_setzero_si128()))) & 0xFFFF;
    if (filled != 0) {
      i += __builtin_ctz(filled);
      break;
    }
  }
  if (i > end) i = end;
#else
  for (uint64_t word; i + 8 <= end; i += 8) {
    memcpy(&word, cells + i, 8);
    if (word != 0) break;
  }
  while (i < end && cells[i] == 0) i++;
#endif
  return i / MaxSide;
}

// The cells of a row of `colour`, one bit a column.
static uint32_t CellsOfColour(const Position& position, int r, uint8_t colour) {
#if defined(__SSE2__)
  const __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(position.cell[r]));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(cells, _mm_set1_epi8(static_cast<char>(colour))))) &
         ((1u << position.side) - 1);
#else
  uint32_t bits = 0;
  for (int c = 0; c < position.side; c++) bits |= static_cast<uint32_t>(position.cell[r][c] == colour) << c;
  return bits;
#endif
}

// The bits set in a row, in a few steps: x86-64 as such has no instruction for it.
static int CountBits(uint32_t bits) {
  bits -= (bits >> 1) & 0x5555;
  bits = (bits & 0x3333) + ((bits >> 2) & 0x3333);
  bits = (bits + (bits >> 4)) & 0x0F0F;
  return static_cast<int>((bits + (bits >> 8)) & 0x1F);
}

// Spreads marks towards higher bits along runs of bits of `within` (an occluded fill).
static uint16_t SpreadRight(uint32_t marks, uint32_t within) {
  marks |= within & (marks << 1);
  within &= within << 1;
  marks |= within & (marks << 2);
  within &= within << 2;
  marks |= within & (marks << 4);
  within &= within << 4;
  marks |= within & (marks << 8);
  return static_cast<uint16_t>(marks);
}

// The rules' marking passes on bit rows: row by row from the top, each row left to right, a cell
// sees the new marks above and to its left and the old ones below and to its right.
Selection LightBlock(const Position& position, Move click) {
  Selection lit{};
  const int side = position.side;
  const uint8_t colour = position.cell[click.row][click.column];
  if (colour == 0) return lit;
  // Rows without a cell of the colour keep no mark: the passes run over the rows between the
  // first and the last that have one.
  uint32_t ofColour[MaxSide];
  int first = side, last = -1;
  for (int r = 0; r < side; r++) {
    ofColour[r] = CellsOfColour(position, r, colour);
    if (ofColour[r] != 0) {
      if (first == side) first = r;
      last = r;
    }
  }
  lit.rows[click.row] = static_cast<uint16_t>(1u << click.column);
  // Nor does a row with no mark beside it, above or below: a pass runs from the row above the
  // first marked to the row under the last, as it stands when the pass gets there.
  int marked = click.row, lastMarked = click.row;
  const int passes = position.rules == RuleSet::Standard ? UnlimitedPasses : MarkingPasses;
  for (int pass = 0; pass < passes; pass++) {
    bool changed = false;
    for (int r = std::max(first, marked - 1); r <= last && r <= lastMarked + 1; r++) {
      uint32_t old = lit.rows[r];
      uint32_t above = r > 0 ? lit.rows[r - 1] : 0;
      uint32_t below = r + 1 < side ? lit.rows[r + 1] : 0;
      uint32_t seeds = old | (ofColour[r] & (above | below | (old >> 1)));
      uint16_t marks = SpreadRight(seeds, ofColour[r]);
      if (marks != old) {
        changed = true;
        marked = std::min(marked, r);
        lastMarked = std::max(lastMarked, r);
      }
      lit.rows[r] = marks;
    }
    if (!changed) break;  // every further pass would be the same
  }
  for (int r = marked; r <= lastMarked; r++) lit.count += CountBits(lit.rows[r]);
  if (lit.count < 2) lit = Selection{};
  return lit;
}

// Cells fall to the bottom of their column, keeping their order; only columns `left` to `right`
// have lost cells.
static void FallColumns(Position& position, int left, int right) {
  const int side = position.side, top = TopRow(position);
  for (int c = left; c <= right; c++) {
    int to = side - 1;
    while (to >= top && position.cell[to][c] != 0) to--;
    for (int r = to - 1; r >= top; r--)
      if (position.cell[r][c] != 0) position.cell[to--][c] = position.cell[r][c];
    for (; to >= top; to--) position.cell[to][c] = 0;
  }
}

// Crazy shift: cells slide to the right end of their row.
static void SlideRows(Position& position) {
  for (int r = 0; r < BoardSize; r++) {
    int to = BoardSize - 1;
    for (int c = BoardSize - 1; c >= 0; c--)
      if (position.cell[r][c] != 0) position.cell[r][to--] = position.cell[r][c];
    for (; to >= 0; to--) position.cell[r][to] = 0;
  }
}

// Standard rules: an empty column goes and those right of it close up to the left.
static void CloseColumns(Position& position) {
  const int side = position.side;
  int to = 0;
  for (int c = 0; c < side; c++) {
    if (position.cell[side - 1][c] == 0) continue;
    if (to != c)
      for (int r = 0; r < side; r++) {
        position.cell[r][to] = position.cell[r][c];
        position.cell[r][c] = 0;
      }
    to++;
  }
}

// Column 0 takes the waiting row when the bottom-left cell is empty, and a new one is drawn.
static bool FeedWaitingRow(Position& position) {
  if (position.cell[BoardSize - 1][0] != 0) return false;
  for (int r = 0; r < BoardSize; r++) position.cell[r][0] = position.nextRow[r];
  for (int i = 0; i < WaitingCells; i++) {
    position.nextRow[i] = static_cast<uint8_t>(NextDraw(position.randomState) % 5);
    if (NextDraw(position.randomState) % 2 != 0) position.nextRow[i] = 0;
  }
  return true;
}

static int32_t BlockValue(RuleSet rules, int count) {
  return rules == RuleSet::Standard ? (count - 2) * (count - 2) : count * (count - 1);
}

// The columns a selection has cells in, as the lowest and the highest.
static void SelectionColumns(const Selection& selection, int& left, int& right) {
  // Twelve rows as three words, then the last three.
  static_assert(MaxSide == 15, "the rows of a selection as words");
  uint64_t words[3];
  memcpy(words, selection.rows, sizeof words);
  uint64_t folded = words[0] | words[1] | words[2];
  folded |= folded >> 32;
  folded |= folded >> 16;
  const uint32_t columns = static_cast<uint16_t>(folded | selection.rows[12] | selection.rows[13] | selection.rows[14]);
  left = columns ? __builtin_ctz(columns) : 0;
  right = columns ? 31 - __builtin_clz(columns) : -1;
}

void DestroySelection(Position& position, const Selection& selection) {
  for (int r = 0; r < position.side; r++)
    for (uint32_t bits = selection.rows[r]; bits != 0; bits &= bits - 1) position.cell[r][__builtin_ctz(bits)] = 0;
  position.score += BlockValue(position.rules, selection.count);
  int left, right;
  SelectionColumns(selection, left, right);
  switch (position.rules) {
    case RuleSet::Normal:
      FallColumns(position, left, right);
      break;
    case RuleSet::CrazyShift:
      for (FallColumns(position, left, right);; FallColumns(position, 0, BoardSize - 1)) {
        SlideRows(position);
        if (!FeedWaitingRow(position)) break;
      }
      break;
    case RuleSet::Standard:
      FallColumns(position, left, right);
      CloseColumns(position);
      break;
  }
}

bool PlayMove(Position& position, Move click) {
  if (click.row >= position.side || click.column >= position.side) return false;
  Selection lit = LightBlock(position, click);
  if (lit.count == 0) return false;
  DestroySelection(position, lit);
  return true;
}

// The cells of row r that have the colour of the cell on their left, and (withAbove) of the
// cell above, as bits.
[[gnu::always_inline]] static inline void FindPairs(const Position& position, int r, bool withAbove,
                                                   uint32_t& toLeft, uint32_t& toAbove) {
  const int side = position.side;
  const uint8_t* row = position.cell[r];
#if defined(__SSE2__)
  // Sixteen bytes from the row's first: what lies past its end is masked off.
  const __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
  const uint32_t filled = ~static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(cells, _mm_setzero_si128()))) &
                          ((1u << side) - 1);
  toLeft = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(cells, _mm_slli_si128(cells, 1)))) & filled & ~1u;
  toAbove = withAbove ? static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(
                            cells, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row - MaxSide))))) &
                            filled
                      : 0;
#else
  toLeft = toAbove = 0;
  for (int c = 1; c < side; c++) toLeft |= static_cast<uint32_t>(row[c] != 0 && row[c] == row[c - 1]) << c;
  if (withAbove)
    for (int c = 0; c < side; c++) toAbove |= static_cast<uint32_t>(row[c] != 0 && row[c] == row[c - MaxSide]) << c;
#endif
}

// The runs of a board: cells of a colour side by side in a row, that touch one of their colour,
// numbered from the bottom row up and from the right in each row, and united into blocks, each
// rooted at its run numbered last: its first cell is the block's first, row by row.
struct Runs {
  uint8_t root[MaxCells];
  uint8_t size[MaxCells];    // the cells of a block, at its root
  uint8_t first[MaxCells];   // a run's first cell, row * MaxSide + column (kept for the blocks only)
  uint8_t length[MaxCells];
  // The run that holds each paired cell of the row below and of this one, by column: each run
  // writes its number from its first cell on, and the next run overwrites it from its own.
  uint8_t runAt[2][2 * MaxSide + 2];
  RunCounts counts;
};

static int FindRoot(uint8_t root[], int i) {
  while (root[i] != i) i = root[i] = root[root[i]];
  return i;
}

// Union-find over the runs, found as bits row by row: most cells touch none of their colour, and
// a row's pairs are found without a branch. A run is one set from the start; runs are united
// where one lies on another, once for each such contact. Rows `from` up to `top` are added to
// what `runs` holds of the rows below; `record` keeps the state after each row. Where each run
// lies is kept only for the blocks themselves (keepRuns): the sums do without.
template <bool keepRuns>
static void UniteRuns(const Position& position, int top, int from, Runs& runs, RowsBelow* record) {
  const int side = position.side;
  uint8_t* root = runs.root;
  uint8_t* size = runs.size;
  int count = runs.counts.count, cells = runs.counts.cells, unions = runs.counts.unions;
  int64_t crossed = runs.counts.crossed;
  // The pairs of the row below (its cells like the one on their left, and like the one above),
  // of this row, and of the row above.
  uint32_t belowToLeft = 0, belowToAbove = 0, toLeft = 0, toAbove = 0;
  if (from + 1 < side) FindPairs(position, from + 1, true, belowToLeft, belowToAbove);
  if (from >= top) FindPairs(position, from, from > top, toLeft, toAbove);
  for (int r = from; r >= top; r--) {
    uint32_t aboveToLeft = 0, aboveToAbove = 0;
    if (r > top) FindPairs(position, r - 1, r - 1 > top, aboveToLeft, aboveToAbove);
    const uint32_t paired = toLeft | toLeft >> 1 | toAbove | belowToAbove;
    uint8_t* here = runs.runAt[r & 1];
    const uint32_t starts = paired & ~toLeft;
    // The row's runs from the left, numbered down to the row's first number.
    int run = count + CountBits(starts);
    count = run;
    for (uint32_t bits = starts; bits != 0; bits &= bits - 1) {
      const int c = __builtin_ctz(bits);
      const int length = 1 + __builtin_ctz(~(toLeft >> (c + 1)));
      run--;
      root[run] = static_cast<uint8_t>(run);
      size[run] = static_cast<uint8_t>(length);
      if (keepRuns) {
        runs.first[run] = static_cast<uint8_t>(r * MaxSide + c);
        runs.length[run] = static_cast<uint8_t>(length);
      }
      const uint64_t number = 0x0101010101010101ull * static_cast<uint8_t>(run);
      memcpy(here + c, &number, 8);
      memcpy(here + c + 8, &number, 8);
      cells += length;
      crossed += length * (length - 1);
    }
    const uint8_t* under = runs.runAt[(r + 1) & 1];
    // Two cells side by side on two of their colour: the one on the right joins the same runs.
    for (uint32_t contacts = belowToAbove & ~(belowToAbove << 1 & belowToLeft); contacts != 0;
         contacts &= contacts - 1) {
      const int c = __builtin_ctz(contacts);
      int a = FindRoot(root, under[c]), b = FindRoot(root, here[c]);
      if (a == b) continue;
      if (a < b) std::swap(a, b);
      root[b] = static_cast<uint8_t>(a);
      crossed += 2 * size[a] * size[b];
      size[a] = static_cast<uint8_t>(size[a] + size[b]);
      unions++;
    }
    if (record) {
      record->counts[r] = RunCounts{count, cells, unions, crossed};
      memcpy(record->root[r], root, count);
      memcpy(record->size[r], size, count);
      memcpy(record->runAt[r], here, sizeof record->runAt[r]);
    }
    belowToLeft = toLeft;
    belowToAbove = toAbove;
    toLeft = aboveToLeft;
    toAbove = aboveToAbove;
  }
  runs.counts = RunCounts{count, cells, unions, crossed};
}

// The cells of each colour, from the top row down.
static void CountColours(const Position& position, int top, int counts[8]) {
  const int side = position.side;
#if defined(__SSE2__)
  alignas(16) static const uint8_t lanes[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const __m128i inRow = _mm_cmplt_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(lanes)),
                                       _mm_set1_epi8(static_cast<char>(side)));
  const __m128i low = _mm_set1_epi8(7);
  __m128i tally[8];
  for (int colour = 1; colour < 8; colour++) tally[colour] = _mm_setzero_si128();
  for (int r = top; r < side; r++) {
    const __m128i cells =
        _mm_and_si128(_mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(position.cell[r])), inRow), low);
    for (int colour = 1; colour < 8; colour++)
      tally[colour] = _mm_sub_epi8(tally[colour], _mm_cmpeq_epi8(cells, _mm_set1_epi8(static_cast<char>(colour))));
  }
  counts[0] = 0;
  for (int colour = 1; colour < 8; colour++) {
    const __m128i sum = _mm_sad_epu8(tally[colour], _mm_setzero_si128());
    counts[colour] = _mm_cvtsi128_si32(sum) + _mm_cvtsi128_si32(_mm_srli_si128(sum, 8));
  }
#else
  for (int colour = 0; colour < 8; colour++) counts[colour] = 0;
  for (int r = top; r < side; r++)
    for (int c = 0; c < side; c++) counts[position.cell[r][c] & 7]++;
  counts[0] = 0;
#endif
}

void FindBlocks(const Position& position, Blocks& blocks) {
  const int top = TopRow(position);
  Runs runs;
  runs.counts = RunCounts{};
  UniteRuns<true>(position, top, position.side - 1, runs, &blocks.below);
  CountColours(position, top, blocks.colourCount);
  blocks.count = 0;
  blocks.points = 0;
  blocks.inBlocks = 0;
  uint8_t index[MaxCells];
  memset(blocks.label, NoBlock, sizeof blocks.label);
  // From the last run numbered: the top row first, each from the left.
  for (int run = runs.counts.count - 1; run >= 0; run--) {
    const int root = FindRoot(runs.root, run);
    const int r = runs.first[run] / MaxSide, c = runs.first[run] % MaxSide, last = c + runs.length[run] - 1;
    // A block's root is its first run, and holds its first cell.
    if (root == run) {
      const int b = blocks.count++;
      index[run] = static_cast<uint8_t>(b);
      blocks.size[b] = runs.size[run];
      blocks.first[b] = Move{static_cast<uint8_t>(r), static_cast<uint8_t>(c)};
      blocks.firstColumn[b] = static_cast<uint8_t>(c);
      blocks.lastColumn[b] = static_cast<uint8_t>(last);
      blocks.points += BlockValue(position.rules, runs.size[run]);
      blocks.inBlocks += runs.size[run];
      memset(blocks.cells[b], 0, sizeof blocks.cells[b]);
    }
    const int b = index[root];
    memset(&blocks.label[r][c], b, runs.length[run]);
    blocks.cells[b][r] = static_cast<uint16_t>(blocks.cells[b][r] | ((1u << runs.length[run]) - 1) << c);
    if (c < blocks.firstColumn[b]) blocks.firstColumn[b] = static_cast<uint8_t>(c);
    if (last > blocks.lastColumn[b]) blocks.lastColumn[b] = static_cast<uint8_t>(last);
  }
}

BlockSums SumsOf(const Blocks& blocks) {
  BlockSums sums{blocks.count, blocks.points, {}, blocks.inBlocks};
  for (int colour = 1; colour < 8; colour++) sums.colourCount[colour] = blocks.colourCount[colour];
  return sums;
}

static BlockSums SumsOfRuns(const Position& position, const Runs& runs, BlockSums sums) {
  const RunCounts& counts = runs.counts;
  sums.count = counts.count - counts.unions;
  sums.inBlocks = counts.cells;
  // n(n - 1) summed is the squares less the cells; (n - 2)^2 the squares less 4n, plus 4 a block.
  const int64_t squares = counts.cells + counts.crossed;
  sums.points = position.rules == RuleSet::Standard ? squares - 4 * counts.cells + 4 * sums.count
                                                     : squares - counts.cells;
  return sums;
}

static BlockSums SumRuns(const Position& position, int top, BlockSums sums) {
  Runs runs;
  runs.counts = RunCounts{};
  UniteRuns<false>(position, top, position.side - 1, runs, nullptr);
  return SumsOfRuns(position, runs, sums);
}

BlockSums SumBlocks(const Position& position) {
  const int top = TopRow(position);
  BlockSums sums{};
  CountColours(position, top, sums.colourCount);
  return SumRuns(position, top, sums);
}

BlockSums SumBlocks(const Position& position, const int colourCount[8]) {
  BlockSums sums{};
  for (int colour = 1; colour < 8; colour++) sums.colourCount[colour] = colourCount[colour];
  return SumRuns(position, TopRow(position), sums);
}

BlockSums SumBlocks(const Position& child, const int colourCount[8], const Blocks& parent, const Selection& taken) {
  BlockSums sums{};
  for (int colour = 1; colour < 8; colour++) sums.colourCount[colour] = colourCount[colour];
  const int top = TopRow(child);
  int lowest = child.side - 1;
  while (lowest >= 0 && taken.rows[lowest] == 0) lowest--;
  // The row under the lowest cell taken keeps its cells but may have lost a pair; the rows under
  // that one are as they were. (A standard move that empties a column takes its bottom cell.)
  const int from = lowest + 1, kept = lowest + 2;
  if (kept >= child.side || from < top) return SumRuns(child, top, sums);
  Runs runs;
  runs.counts = parent.below.counts[kept];
  memcpy(runs.root, parent.below.root[kept], runs.counts.count);
  memcpy(runs.size, parent.below.size[kept], runs.counts.count);
  memcpy(runs.runAt[kept & 1], parent.below.runAt[kept], sizeof runs.runAt[kept & 1]);
  UniteRuns<false>(child, top, from, runs, nullptr);
  return SumsOfRuns(child, runs, sums);
}

Selection BlockCells(const Blocks& blocks, int block) {
  Selection cells;
  memcpy(cells.rows, blocks.cells[block], sizeof cells.rows);
  cells.count = blocks.size[block];
  return cells;
}

static bool SameCells(const Selection& a, const Selection& b) {
  return a.count == b.count && memcmp(a.rows, b.rows, sizeof a.rows) == 0;
}

// A long winding block may light differently from each cell: a click that lights it whole is
// its one move, and failing that every distinct part that some click lights is one.
static int ListPartialLights(const Position& position, Move start, Move moves[]) {
  Position whole = position;
  whole.rules = RuleSet::Standard;
  const Selection block = LightBlock(whole, start);
  Selection found[MaxCells];
  int count = 0;
  for (int r = 0; r < position.side; r++)
    for (int c = 0; c < position.side; c++) {
      if (!(block.rows[r] & (1u << c))) continue;
      Move click{static_cast<uint8_t>(r), static_cast<uint8_t>(c)};
      Selection lit = LightBlock(position, click);
      if (SameCells(lit, block)) {
        moves[0] = click;
        return 1;
      }
      bool known = false;
      for (int i = 0; i < count && !known; i++) known = SameCells(found[i], lit);
      if (known) continue;
      found[count] = lit;
      moves[count++] = click;
    }
  return count;
}

int ListMoves(const Position& position, const Blocks& blocks, Move moves[], bool lightsWhole[]) {
  int count = 0;
  for (int b = 0; b < blocks.count; b++) {
    if (position.rules == RuleSet::Standard || blocks.size[b] <= AlwaysLitWhole ||
        LightBlock(position, blocks.first[b]).count == blocks.size[b]) {
      lightsWhole[count] = true;
      moves[count++] = blocks.first[b];
      continue;
    }
    int parts = ListPartialLights(position, blocks.first[b], moves + count);
    // One part is the whole block: every click lights the cell clicked.
    for (int i = 0; i < parts; i++) lightsWhole[count + i] = parts == 1;
    count += parts;
  }
  return count;
}

int CellsLeft(const Position& position) {
  int cells = 0;
  for (int r = 0; r < position.side; r++)
    for (int c = 0; c < position.side; c++) cells += position.cell[r][c] != 0;
  return cells;
}

int32_t FinalScore(const Position& position) {
  if (position.rules != RuleSet::Standard) return position.score;
  int left = CellsLeft(position);
  if (left == 0) return position.score + 1000;
  return position.score - (left - 2) * (left - 2);
}

static constexpr uint64_t Mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Keys for each row's two words of cells.
struct RowKeys {
  uint64_t low[MaxSide], high[MaxSide];
  constexpr RowKeys() : low(), high() {
    for (int r = 0; r < MaxSide; r++) {
      low[r] = Mix(2 * r + 1 + 0x9e3779b97f4a7c15ull);
      high[r] = Mix(2 * r + 2 + 0x9e3779b97f4a7c15ull);
    }
  }
};
constexpr RowKeys Keys;

// Each row's two words of cells, each with a key of its own, multiplied into 128 bits and folded:
// the rows do not wait for each other, where one mix after another did.
uint64_t PositionHash(const Position& position) {
  const int top = TopRow(position);
  uint64_t hash = position.randomState + static_cast<uint64_t>(top);
  for (int r = top; r < position.side; r++) {
    uint64_t low, high;
    memcpy(&low, position.cell[r], 8);
    memcpy(&high, position.cell[r] + MaxSide - 8, 8);
    high >>= 8;  // the row's last seven cells, read as one word
    const unsigned __int128 product =
        static_cast<unsigned __int128>(low ^ Keys.low[r]) * (high ^ Keys.high[r]);
    hash += static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
  }
  return Mix(hash);
}
