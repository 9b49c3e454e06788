// gribouk-solve: the best line the search finds for a deal of Gribouk or for the positions of a
// test-set file (all of them, or the P-th alone), each move printed as the cell clicked (twice),
// row then column from 0; the last line gives the positions the search made.
//   gribouk-solve --partie N --mode normal|fou --seconds S [--threads T] [--noeuds K]
//   gribouk-solve --grid FILE [--position P] --rules standard --seconds S [--threads T] [--noeuds K]
// A Crazy Shift game has no end under good play: it is played hint after hint (10 ms each, at
// most K positions each with --noeuds) for S seconds, and the score reached is printed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "solver/beam_search.h"
#include "solver/hint.h"
#include "solver/standard_grid.h"

namespace {

constexpr double LongestSearch = 24 * 3600;
constexpr int MostThreads = 256;
constexpr uint64_t MostNodes = uint64_t{1} << 40;
// A Crazy Shift game is played hint after hint, each with this budget, up to this many moves.
constexpr double CrazyMoveSeconds = 0.01;
constexpr int MostCrazyMoves = 100000;

struct Arguments {
  bool haveDeal = false;
  uint32_t deal = 0;
  RuleSet rules = RuleSet::Normal;
  bool haveMode = false;
  std::string gridFile;
  size_t position = 0;  // from 1; 0: every position of the file
  bool haveRules = false;
  SearchBudget budget;
};

int Usage(const std::string& problem) {
  fprintf(stderr, "gribouk-solve: %s\n", problem.c_str());
  fputs("usage: gribouk-solve --partie N --mode normal|fou --seconds S [--threads T] [--noeuds K]\n"
        "       gribouk-solve --grid FILE [--position P] --rules standard --seconds S [--threads T] [--noeuds K]\n",
        stderr);
  return 2;
}

// Whole decimal numbers only, within [low, high].
bool ReadUnsigned(const char* text, uint64_t high, uint64_t& value) {
  if (*text == '\0' || strlen(text) > 20) return false;
  value = 0;
  for (const char* c = text; *c; c++) {
    if (*c < '0' || *c > '9') return false;
    uint64_t digit = static_cast<uint64_t>(*c - '0');
    if (value > (high - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

bool ReadSeconds(const char* text, double& seconds) {
  char* end = nullptr;
  if (*text == '\0' || strlen(text) > 32) return false;
  seconds = strtod(text, &end);
  return *end == '\0' && seconds > 0 && seconds <= LongestSearch;
}

bool ParseArguments(int argc, char** argv, Arguments& args, std::string& problem) {
  args.budget.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  bool haveSeconds = false;
  for (int i = 1; i < argc; i++) {
    std::string option = argv[i];
    if (i + 1 >= argc) {
      problem = option.rfind("--", 0) == 0 ? option + " wants a value" : "unexpected argument";
      return false;
    }
    const char* value = argv[++i];
    uint64_t number = 0;
    if (option == "--partie") {
      if (!ReadUnsigned(value, UINT32_MAX, number)) {
        problem = "--partie wants a deal number from 0 to 4294967295";
        return false;
      }
      args.deal = static_cast<uint32_t>(number);
      args.haveDeal = true;
    } else if (option == "--mode") {
      if (strcmp(value, "normal") == 0)
        args.rules = RuleSet::Normal;
      else if (strcmp(value, "fou") == 0)
        args.rules = RuleSet::CrazyShift;
      else {
        problem = "--mode wants normal or fou";
        return false;
      }
      args.haveMode = true;
    } else if (option == "--grid") {
      args.gridFile = value;
    } else if (option == "--position") {
      if (!ReadUnsigned(value, MostGrids, number) || number == 0) {
        problem = "--position wants a number from 1 to " + std::to_string(MostGrids);
        return false;
      }
      args.position = static_cast<size_t>(number);
    } else if (option == "--rules") {
      if (strcmp(value, "standard") != 0) {
        problem = "--rules wants standard";
        return false;
      }
      args.haveRules = true;
    } else if (option == "--seconds") {
      if (!ReadSeconds(value, args.budget.seconds)) {
        problem = "--seconds wants a number of seconds above 0, at most 86400";
        return false;
      }
      haveSeconds = true;
    } else if (option == "--threads") {
      if (!ReadUnsigned(value, MostThreads, number) || number == 0) {
        problem = "--threads wants a number from 1 to 256";
        return false;
      }
      args.budget.threads = static_cast<int>(number);
    } else if (option == "--noeuds") {
      if (!ReadUnsigned(value, MostNodes, number) || number == 0) {
        problem = "--noeuds wants a number of positions above 0";
        return false;
      }
      args.budget.nodes = number;
    } else {
      problem = "unknown option";
      return false;
    }
  }
  if (args.haveDeal && !args.gridFile.empty()) {
    problem = "--partie and --grid do not go together";
    return false;
  }
  if (!args.haveDeal && args.gridFile.empty()) {
    problem = "--partie or --grid is needed";
    return false;
  }
  if (args.position != 0 && args.gridFile.empty()) {
    problem = "--position goes with --grid";
    return false;
  }
  if (args.haveDeal && (!args.haveMode || args.haveRules)) {
    problem = "--partie wants --mode normal|fou (and no --rules)";
    return false;
  }
  if (!args.gridFile.empty() && (!args.haveRules || args.haveMode)) {
    problem = "--grid wants --rules standard (and no --mode)";
    return false;
  }
  if (!haveSeconds && args.budget.nodes == 0) {
    problem = "--seconds or --noeuds is needed";
    return false;
  }
  if (args.rules == RuleSet::CrazyShift && !haveSeconds) {
    problem = "--mode fou wants --seconds: its game is played hint after hint until then";
    return false;
  }
  return true;
}

void PrintMoves(const std::vector<Move>& moves) {
  printf("coups");
  for (const Move& move : moves) printf(" %d,%d", move.row, move.column);
  printf("\n");
}

// What the search made in all, which a limit of positions passes by up to one depth's.
void PrintSearched(uint64_t positions) { printf("positions %llu\n", static_cast<unsigned long long>(positions)); }

int SolveDeal(const Arguments& args) {
  const Position start = DealPosition(args.deal, args.rules);
  if (args.rules == RuleSet::CrazyShift) {
    SearchBudget perMove = args.budget;
    perMove.threads = 1;
    perMove.seconds = CrazyMoveSeconds;
    HintedGame played = PlayHints(start, perMove, MostCrazyMoves, args.budget.seconds);
    printf("partie %u fou\nscore %d\n%s\n", args.deal, played.end.score,
           played.over ? "fin de partie" : "partie en cours");
    PrintMoves(played.moves);
    PrintSearched(played.searched);
    return 0;
  }
  Line line = SearchBestLine(start, args.budget, DefaultWeights(args.rules));
  printf("partie %u normal\nscore %d\n", args.deal, line.score);
  PrintMoves(line.moves);
  PrintSearched(line.searched);
  return 0;
}

int SolveGrids(const Arguments& args) {
  std::ifstream file(args.gridFile, std::ios::binary);
  if (!file) {
    fprintf(stderr, "gribouk-solve: cannot read the grid file\n");
    return 1;
  }
  std::string text(LargestGridFile + 1, '\0');
  file.read(&text[0], static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(file.gcount()));
  std::vector<NamedGrid> grids;
  std::string error;
  if (!ParseGrids(text, grids, error)) {
    fprintf(stderr, "gribouk-solve: the grid file is not valid: %s\n", error.c_str());
    return 1;
  }
  if (args.position > grids.size()) {
    fprintf(stderr, "gribouk-solve: --position %zu: the grid file has %zu positions\n", args.position, grids.size());
    return 2;
  }
  if (args.position != 0) grids = {grids[args.position - 1]};
  int64_t total = 0;
  uint64_t searched = 0;
  for (const NamedGrid& grid : grids) {
    auto begin = std::chrono::steady_clock::now();
    Line line = SearchBestLine(grid.position, args.budget, DefaultWeights(RuleSet::Standard));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    Position end = grid.position;
    for (const Move& move : line.moves) PlayMove(end, move);
    total += line.score;
    searched += line.searched;
    printf("position %s\nscore %d\n%s en %.1f s\n", grid.name.c_str(), line.score,
           CellsLeft(end) == 0 ? "vidée" : "non vidée", seconds);
    PrintMoves(line.moves);
    fflush(stdout);
  }
  printf("total %lld\n", static_cast<long long>(total));
  PrintSearched(searched);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  std::string problem;
  if (!ParseArguments(argc, argv, args, problem)) return Usage(problem);
  return args.gridFile.empty() ? SolveDeal(args) : SolveGrids(args);
}
